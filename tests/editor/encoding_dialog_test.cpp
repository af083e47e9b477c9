// The encoding dialog over Tools > Encoding of a NimbusSans document, as the
// user works it: where it opens, its preview, the Set Character and Set Key
// pickers, whole code pages from its menu, the vector copied and pasted, a
// double click as OK, and the font untouched until OK.
#include "editor/encoding_dialog.h"

#include "document/encoding_spacing.h"
#include "editor/char_name_dialogs.h"
#include "editor/encoding_pickers.h"
#include "font/encoding_table.h"
#include "font/glyph_program.h"
#include "platform/services.h"
#include "tests/editor/dialog_test_support.h"
#include "tests/editor/glyph_dialog_fixture.h"
#include "tests/support/urw_fonts.h"

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace glyph_dialogs {
namespace {

LRESULT Selected(HWND dlg, int id) {
    return SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
}
// The first visible row; compared with Selected, it tells how many lines the list keeps above the
// selection.
LRESULT Top(HWND dlg, int id) {
    return SendDlgItemMessage(dlg, id, LB_GETTOPINDEX, 0, 0);
}
// Reads a row as it is displayed. The dialog's name list puts one blank before a name while the
// glyph picker shows it bare, so the expected text depends on the list.
std::string Line(HWND dlg, int id, int line) {
    return ListItemText(GetDlgItem(dlg, id), line, false);
}
// Looks the item up by command id and not by position, so the answer holds wherever the item
// stands in the menu.
bool Grayed(HWND dlg, UINT command) {
    return (GetMenuState(GetMenu(dlg), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Adds to the glyph dialog fixture a way to queue steps for the encoding dialog and to foresee its
// notice about lost names. Tests work on the real font of the document, so they compare it before
// and after the dialog.
class EncodingDialogTest : public GlyphDialogTest {
  protected:
    void SetUp() override {
        GlyphDialogTest::SetUp();
        Open();
        // Cleared after Open, so that a 1 found later comes from the dialog under test and a 0
        // proves that Cancel left the font alone.
        Font().FontModified = 0;
    }
    // Each step runs when the dialog is idle again, in turn.
    int Edit(std::initializer_list<std::function<void(HWND)>> steps) {
        // All steps are queued before the dialog exists, because EditEncoding does not return
        // until one of them closes it. The last step must therefore end the dialog, by OK, Cancel
        // or a double click.
        for (const auto& step : steps)
            When("KEYCHARS", step);
        return EditEncoding(*document, window->Handle());
    }
    // Would the table lose names in this font? Then its notice comes once.
    bool Loses(const EncodingTable& table) {
        // Codes without a name are passed over, since there is nothing to lose there. One name
        // that the font has no glyph for is enough for the notice.
        for (int code = 32; code < 256; ++code) {
            const std::string& n = table.NameOfCode(code);
            if (!n.empty() && Font().IndexOfGlyph(n) < 0)
                return true;
        }
        return false;
    }
    // To be called before the table is applied: the answer must be waiting when the box comes up.
    // Where the font has all names nothing is queued, as no box is expected.
    void ExpectNotice(const EncodingTable& table) {
        if (Loses(table))
            platform::test::AnswerMessageBox(LoadText(IDS_ENCODING_REDUCED), IDOK);
    }
    // A line of a list clicked; both lists then select it.
    static void ClickLine(HWND dlg, int id, int line) {
        tessaril_test::ClickListItem(GetDlgItem(dlg, id), line);
    }
};

// Shows the opening state and the Cancel path. The key and name lists both select row 33 (65 - 32)
// and start at row 30, three lines above it.
TEST_F(EncodingDialogTest, OpensOnTheKeyAAndCancelLeavesTheFontAlone) {
    // Makes the font differ from the Windows table at 65. Without this, applying that table would
    // leave "A" where it was and the check on the work copy would prove nothing.
    Font().FontEncoding->SetName(65, "B");
    // A copy by value, taken after the change to "B", so the comparison at the end is against what
    // the dialog was given.
    const EncodingTable before = *Font().FontEncoding;
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), 65 - 32);
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), 65 - 32);
                  EXPECT_EQ(Top(dlg, IDC_ENCODING_KEYS), 65 - 32 - 3);
                  EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, 65 - 32), " B");
                  // A threshold well above zero shows that a glyph was drawn, without tying the
                  // test to exact pixels.
                  EXPECT_GT(InkPixels(PreviewOf(dlg)), 50);
                  ExpectNotice(WinAnsiTable);
                  Press(dlg, IDC_ENCODING_STANDARD);
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(65), "A");
                  Press(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    EXPECT_EQ(Font().FontEncoding->GlyphNames, before.GlyphNames);
    EXPECT_EQ(Font().FontModified, 0);
    // Counts the notice as well: exactly one box if the table names a glyph the font lacks,
    // otherwise none.
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), Loses(WinAnsiTable) ? 1u : 0u);
}

// The counterpart of the Cancel test: the same "B" at 65 and the same button, but OK copies the
// table to the font and marks it modified.
TEST_F(EncodingDialogTest, AppliedCodePageReachesTheFontOnOkOnly) {
    Font().FontEncoding->SetName(65, "B");
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  ExpectNotice(WinAnsiTable);
                  Press(dlg, IDC_ENCODING_STANDARD);
                  Press(dlg, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(65), "A");
    EXPECT_EQ(Font().FontModified, 1);
}

TEST_F(EncodingDialogTest, LongGlyphNamesSurviveTheDialogWhole) {
    const std::string name = "A.alternate_form_with_a_long_name";
    // A second glyph is made from the outline of "A" under a name of 33 characters, so that the
    // name belongs to a real glyph and is not dropped as missing.
    GlyphProgram program("", 1000);
    ASSERT_EQ(Font().LoadCharstring("A", program), 0);
    ASSERT_EQ(Font().StoreGlyph(name, program, true), 0);
    Font().FontEncoding->SetName(65, name);
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, 65 - 32), " " + name);
                  // Picked for a second key, it stays whole there too.
                  When("KEYCHARS_CHARLIST", [&](HWND pick) {
                      ClickLine(pick, IDC_PICKER_LIST,
                                FindExactItem(GetDlgItem(pick, IDC_PICKER_LIST), name, false));
                      // Assigning closes the picker, which lets the press of Set Character in the
                      // outer step return.
                      Press(pick, IDC_PICKER_ASSIGN_CHARACTER);
                  });
                  // The picker acts on the selected key, so key 66 is selected first; the dialog
                  // had opened on 65.
                  ClickLine(dlg, IDC_ENCODING_KEYS, 66 - 32);
                  Press(dlg, IDC_ENCODING_SET_CHARACTER);
                  Press(dlg, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(65), name);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(66), name);
}

// No step presses a button, so the return of Edit already shows that the double click closed the
// dialog. The chosen name then tells which line it took.
TEST_F(EncodingDialogTest, DoubleClickOnALineIsOkWithItsGlyphChosen) {
    // Moves the opening selection from "A" to "n", row 78, so that the list is scrolled and has
    // rows above the selection to click.
    ASSERT_EQ(document->LoadCharacter("n"), 0);
    Edit({[&](HWND dlg) {
        EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), 'n' - 32);
        // The top line stands three above the selection; a click there
        // selects it and scrolls it six lines down, where the double click goes.
        RECT list = platform::test::DlgItemScreenRect(dlg, IDC_ENCODING_NAMES);
        hl::Click(list.left + 20, list.top + 4);
        // Lets the headless clock run on, so that the selecting click is not paired with the next
        // one as a double click.
        hl::Advance(600);
        const LRESULT line = Selected(dlg, IDC_ENCODING_NAMES);
        // The top row was 78 - 3 = 75, which is code 107, "k".
        EXPECT_EQ(line, 'n' - 3 - 32);
        EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), line);
        // The row has moved under the scrolled list, so its place is asked for again. The
        // rectangle is relative to the list, hence the list's screen position is added for the
        // clicks.
        RECT item{};
        SendDlgItemMessage(dlg, IDC_ENCODING_NAMES, LB_GETITEMRECT, static_cast<WPARAM>(line),
                           reinterpret_cast<LPARAM>(&item));
        hl::Click(list.left + 20, list.top + (item.top + item.bottom) / 2 + 1);
        hl::Click(list.left + 20, list.top + (item.top + item.bottom) / 2 + 1);
        // Clicks are only queued by the headless screen; running until idle delivers them while
        // this step is still active.
        hl::RunUntilIdle();
    }});
    EXPECT_EQ(Record().ChosenCharacterName, Font().FontEncoding->NameOfCode('n' - 3));
}

// Runs the picker twice from the same key: once cancelled, which must leave no trace, and once
// with "B" assigned. The work copy, list line, selection and preview are checked before OK, the
// font after it.
TEST_F(EncodingDialogTest, SetCharacterGivesTheSelectedKeyTheGlyphPicked) {
    const int n = 'n';
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  ClickLine(dlg, IDC_ENCODING_KEYS, n - 32);
                  // Cancel in the picker changes nothing.
                  When("KEYCHARS_CHARLIST", [&](HWND pick) { Press(pick, IDCANCEL); });
                  Press(dlg, IDC_ENCODING_SET_CHARACTER);
                  // An empty name is how a cancelled picker reports that nothing was picked.
                  EXPECT_EQ(PickedGlyphName, "");
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(n), "n");

                  When("KEYCHARS_CHARLIST", [&](HWND pick) {
                      EXPECT_EQ(Text(pick), "Set Character");
                      EXPECT_EQ(ItemText(pick, IDC_PICKER_SUBJECT),
                                "\"" + CharLabelTable.NameOfCode(n) + "\"");
                      // Every glyph of the font, the key's own one selected
                      // with four lines above it.
                      EXPECT_EQ(SendDlgItemMessage(pick, IDC_PICKER_LIST, LB_GETCOUNT, 0, 0),
                                Font().GlyphCount);
                      // Rows of this list are glyphs of the font and not codes, so the row is
                      // looked up by its text and no code minus 32 applies.
                      const LRESULT a = Selected(pick, IDC_PICKER_LIST);
                      EXPECT_EQ(Line(pick, IDC_PICKER_LIST, static_cast<int>(a)), "n");
                      EXPECT_EQ(Top(pick, IDC_PICKER_LIST), a - 4);
                      const int inkN = InkPixels(PreviewOf(pick));
                      EXPECT_GT(inkN, 50);
                      // A start of -1 makes the search cover the list from its first row. The bare
                      // name matches here because picker lines have no leading blank.
                      const int b = static_cast<int>(SendDlgItemMessage(
                          pick, IDC_PICKER_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("B")));
                      // LB_ERR is -1, so a glyph that is not found stops here and is not clicked
                      // as a row.
                      ASSERT_GE(b, 0);
                      ClickLine(pick, IDC_PICKER_LIST, b);
                      // Compares amounts of ink, which is enough to see that the preview was
                      // redrawn for another glyph: "n" and "B" cover different numbers of pixels.
                      EXPECT_NE(InkPixels(PreviewOf(pick)), inkN);
                      Press(pick, IDC_PICKER_ASSIGN_CHARACTER);
                  });
                  // Measured before the press, because the dialog's own preview has changed by the
                  // time the press returns.
                  const int inkBefore = InkPixels(PreviewOf(dlg));
                  Press(dlg, IDC_ENCODING_SET_CHARACTER);
                  EXPECT_EQ(PickedGlyphName, "B");
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(n), "B");
                  EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, n - 32), " B");
                  // The assignment rewrites the line in place; both lists must stay on the key
                  // that was edited.
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), n - 32);
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), n - 32);
                  EXPECT_NE(InkPixels(PreviewOf(dlg)), inkBefore);
                  EXPECT_EQ(Font().FontEncoding->NameOfCode(n), "n") << "a copy until OK";
                  Press(dlg, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(n), "B");
    EXPECT_EQ(Font().FontModified, 1);
}

// Set Key works the other way round from Set Character: the glyph stays fixed and the user picks a
// further code for it. The dialog is then cancelled, so the font must still have its old name at
// 200.
TEST_F(EncodingDialogTest, SetKeyPutsTheNameAtASecondCodeAndCancelDropsIt) {
    const std::string at200 = Font().FontEncoding->NameOfCode(200);
    // If the font already had "A" at 200, neither the assignment nor its loss on Cancel could be
    // seen.
    ASSERT_NE(at200, "A");
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  When("KEYCHARS_KEYLIST", [&](HWND pick) {
                      EXPECT_EQ(Text(pick), "Set Key");
                      EXPECT_EQ(ItemText(pick, IDC_PICKER_SUBJECT), "\"A\"");
                      EXPECT_EQ(Selected(pick, IDC_PICKER_LIST), 65 - 32);
                      // Six lines stand above the selection here, so the list starts at code 59
                      // while 65 is selected.
                      EXPECT_EQ(Top(pick, IDC_PICKER_LIST), 59 - 32);
                      EXPECT_EQ(Line(pick, IDC_PICKER_LIST, 65 - 32),
                                " 65  " + CharLabelTable.NameOfCode(65));
                      EXPECT_GT(InkPixels(PreviewOf(pick)), 50);
                      // A double click assigns the key.
                      const int line = 200 - 32;
                      ClickLine(pick, IDC_PICKER_LIST, line);
                      RECT item{};
                      SendDlgItemMessage(pick, IDC_PICKER_LIST, LB_GETITEMRECT, line,
                                         reinterpret_cast<LPARAM>(&item));
                      // The rectangle is in the list's client coordinates, while the clicks take
                      // screen pixels; the middle of the row is converted before use.
                      POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
                      ClientToScreen(GetDlgItem(pick, IDC_PICKER_LIST), &p);
                      hl::Click(p.x, p.y);
                      hl::Click(p.x, p.y);
                      hl::RunUntilIdle();
                  });
                  Press(dlg, IDC_ENCODING_SET_KEY);
                  EXPECT_EQ(PickedKeyCode, 200);
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(200), "A");
                  // The name is added at 200 and not moved there, so one glyph may have several
                  // codes.
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(65), "A");
                  // After an assignment the dialog goes to the new code, row 168, and scrolls to
                  // row 162 to leave six lines above it.
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), 200 - 32);
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), 200 - 32);
                  EXPECT_EQ(Top(dlg, IDC_ENCODING_NAMES), 200 - 32 - 6);

                  // Cancel in the picker leaves the code at -1 and the copy alone.
                  When("KEYCHARS_KEYLIST", [&](HWND pick) { Press(pick, IDCANCEL); });
                  Press(dlg, IDC_ENCODING_SET_KEY);
                  EXPECT_EQ(PickedKeyCode, -1);
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(200), "A");
                  // The copy still has "A" at 200 at this point, so Cancel has something to throw
                  // away.
                  Press(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(200), at200);
    EXPECT_EQ(Font().FontModified, 0);
}

// An unused code is held as an empty string and displayed as ".notdef". The test reaches that
// state at "B" by both pickers and checks that the displayed word is never stored in the table.
TEST_F(EncodingDialogTest, AnEmptySlotMovedOrPickedAsNotdefEmptiesTheCode) {
    // Searches for the first unused code, so the test does not depend on which one the font leaves
    // free. A font with all codes filled would end at 256 and fail the assertion.
    int empty = 32;
    while (empty < 256 && !Font().FontEncoding->NameOfCode(empty).empty())
        ++empty;
    ASSERT_LT(empty, 256) << "a code without a glyph";
    EXPECT_EQ(Edit({[&](HWND dlg) {
                  ClickLine(dlg, IDC_ENCODING_NAMES, empty - 32);
                  EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, empty - 32), "          .notdef");
                  // An empty code leaves the preview blank, in contrast to the ink expected for
                  // real glyphs elsewhere.
                  EXPECT_EQ(InkPixels(PreviewOf(dlg)), 0);
                  When("KEYCHARS_KEYLIST", [&](HWND pick) {
                      EXPECT_EQ(ItemText(pick, IDC_PICKER_SUBJECT), "\"          .notdef\"");
                      ClickLine(pick, IDC_PICKER_LIST, 'B' - 32);
                      Press(pick, IDC_PICKER_ASSIGN_KEY);
                  });
                  Press(dlg, IDC_ENCODING_SET_KEY);
                  // The empty slot overwrites the name that "B" had. Assigning an empty code thus
                  // clears the target and is not ignored.
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode('B'), "");
                  EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, 'B' - 32), "          .notdef");

                  When("KEYCHARS_CHARLIST", [&](HWND pick) {
                      const int notdef = static_cast<int>(SendDlgItemMessage(
                          pick, IDC_PICKER_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(".notdef")));
                      ASSERT_GE(notdef, 0);
                      // Set Key has moved the dialog's selection to "B", which is empty by now, so
                      // the picker has no row to select.
                      EXPECT_EQ(Selected(pick, IDC_PICKER_LIST), LB_ERR) << "the code has no glyph";
                      ClickLine(pick, IDC_PICKER_LIST, notdef);
                      Press(pick, IDC_PICKER_ASSIGN_CHARACTER);
                  });
                  Press(dlg, IDC_ENCODING_SET_CHARACTER);
                  // The picker hands over ".notdef" as the name picked; the dialog turns it into
                  // an empty string when it stores it, as the next check shows.
                  EXPECT_EQ(PickedGlyphName, ".notdef");
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode('B'), "");
                  Press(dlg, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(Font().FontEncoding->NameOfCode('B'), "");
}

// Applies four tables in a row and then reverts. The effect of a menu choice is read in the
// following step, so each step checks the previous page before it chooses the next one.
TEST_F(EncodingDialogTest, CodePagesFromTheMenuKeepTheNamesTheFontHas) {
    const struct {
        UINT command;
        const EncodingTable& table;
    } pages[] = {{CM_ENCODING_437, CodePage437Table},
                 {CM_ENCODING_850, CodePage850Table},
                 {CM_ENCODING_SYMBOL, SymbolTable},
                 {CM_ENCODING_WINDOWS, WinAnsiTable}};
    // This code lies in row 123 (155 - 32). It is the one whose line and preview are followed
    // through all pages.
    const int code = 0x9B; // cent in 437, oslash in 850
    // The number of steps depends on the table list, so they are collected in a vector and queued
    // by hand where other tests use Edit.
    std::vector<std::function<void(HWND)>> steps;
    int ink = -1;
    std::string shown;
    // Selects the code and notes its ink and name as the baseline for the first page.
    steps.push_back([&](HWND dlg) {
        ClickLine(dlg, IDC_ENCODING_KEYS, code - 32);
        ink = InkPixels(PreviewOf(dlg));
        shown = EncodingWorkCopy.NameOfCode(code);
    });
    // Runs one round more than there are pages. With four pages, round 0 only chooses, rounds 1 to
    // 3 check and choose, and round 4 checks the last page and reverts.
    for (size_t i = 0; i <= std::size(pages); ++i)
        steps.push_back([&, i](HWND dlg) {
            // The index is captured by value because the loop has finished by the time the step
            // runs; the other variables are shared by reference and carry the last ink and name
            // from step to step.
            if (i > 0) {
                SCOPED_TRACE(pages[i - 1].command);
                const EncodingTable& table = pages[i - 1].table;
                for (int c = 32; c < 256; ++c) {
                    const std::string& n = table.NameOfCode(c);
                    // A name is kept if the font has the glyph and is otherwise emptied. Codes
                    // unused in the page come out empty either way.
                    ASSERT_EQ(EncodingWorkCopy.NameOfCode(c), Font().IndexOfGlyph(n) >= 0 ? n : "")
                        << c;
                }
                EXPECT_EQ(platform::test::MessageBoxRecords().size(), Loses(table) ? 1u : 0u);
                // Cleared after each page, so the next count covers one page and not the sum of
                // them.
                platform::test::ClearMessageBoxRecords();
                const std::string& n = EncodingWorkCopy.NameOfCode(code);
                EXPECT_EQ(Line(dlg, IDC_ENCODING_NAMES, code - 32),
                          n.empty() ? "          .notdef" : " " + n);
                EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), code - 32);
                const int now = InkPixels(PreviewOf(dlg));
                EXPECT_EQ(now > 0, !n.empty());
                // Two pages may give this code the same glyph, and then equal ink is right; a
                // difference is asked for just when the name has changed.
                if (n != shown) {
                    EXPECT_NE(now, ink) << "the preview shows the new glyph";
                }
                ink = now;
                shown = n;
            }
            if (i < std::size(pages)) {
                ExpectNotice(pages[i].table);
                ChooseFromMenu(dlg, 0, pages[i].command);
            } else {
                // Revert: the file's own values.
                ChooseFromMenu(dlg, 0, CM_ENCODING_REVERT);
            }
        });
    steps.push_back([&](HWND dlg) {
        // Revert goes back to the encoding loaded from the file, not to the page applied before.
        EXPECT_EQ(EncodingWorkCopy.GlyphNames, Font().LoadedEncoding->GlyphNames);
        Press(dlg, IDCANCEL);
    });
    for (const auto& step : steps)
        When("KEYCHARS", step);
    EXPECT_EQ(EditEncoding(*document, window->Handle()), IDCANCEL);
}

// Pairs are stored by character code, so a new encoding would silently attach them to other
// glyphs. The test compares them by glyph name before and after, which makes such a shift visible.
TEST_F(EncodingDialogTest, KernPairsStayWithTheirGlyphsWhenACodePageIsApplied) {
    // The font's pairs by glyph names, checked against the URW AFM's KPX lines.
    std::set<std::tuple<std::string, std::string, int>> afm;
    std::ifstream in(urw_fonts::AFM_DIR / "NimbusSans-Regular.afm");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kpx, a, b;
        int value = 0;
        // Lines with other keywords, or without two names and a number after the keyword, fail
        // this condition and are skipped.
        if (words >> kpx >> a >> b >> value && kpx == "KPX")
            afm.insert({a, b, value});
    }
    // Translates the pairs to names through the table given. Pairs that are invalid in that table
    // are left out, since they have no names to compare.
    auto named = [&](const EncodingTable& e) {
        std::set<std::tuple<std::string, std::string, int>> pairs;
        const KernPairList& list = *Font().KernPairs;
        // The pair list counts from 1, so the last valid index is PairCount itself.
        for (int i = 1; i <= list.PairCount(); ++i) {
            const KernPair& p = list.PairAt(i);
            if (!p.IsInvalidPair(e))
                pairs.insert({e.NameOfCode(p.FirstCode), e.NameOfCode(p.SecondCode), p.KernValue});
        }
        return pairs;
    };
    const auto before = named(*Font().FontEncoding);
    // Guards against an empty or tiny list, for which the later comparisons would succeed without
    // testing anything.
    ASSERT_GT(before.size(), 500u);
    for (const auto& p : before)
        ASSERT_TRUE(afm.count(p)) << std::get<0>(p) << " " << std::get<1>(p);
    EXPECT_EQ(Edit({[&](HWND dlg) {
                        ExpectNotice(CodePage850Table);
                        ChooseFromMenu(dlg, 0, CM_ENCODING_850);
                    },
                    [&](HWND dlg) { Press(dlg, IDOK); }}),
              IDOK);
    const EncodingTable& now = *Font().FontEncoding;
    // Every pair whose two glyphs still have a code is on them with its
    // amount; the others are left invalid for the kerning window to ask.
    std::set<std::tuple<std::string, std::string, int>> kept;
    for (const auto& p : before)
        if (now.CodeOfName(std::get<0>(p)) >= 0 && now.CodeOfName(std::get<1>(p)) >= 0)
            kept.insert(p);
    // Both outcomes must occur: some pairs lose a glyph in this page, and a good number keep both.
    ASSERT_LT(kept.size(), before.size());
    ASSERT_GT(kept.size(), 300u);
    EXPECT_EQ(named(now), kept);
    // Pairs that lost a glyph stay in the list; the total is unchanged although fewer of them can
    // be named.
    EXPECT_EQ(Font().KernPairs->PairCount(), static_cast<int>(before.size()));
    EXPECT_TRUE(Font().KernPairs->HasInvalidPairs(now));
}

// Follows one vector through paste, edit, copy, revert and a second paste, and ends with a block
// that cannot be read. Menu choices end a step so that their result can be read in the next.
TEST_F(EncodingDialogTest, CopiedVectorPastesBackAndAForeignOneLosesMissingNames) {
    AppClipboard = new ClipboardFormats(window->Handle());
    EncodingTable foreign;
    // One name the font has and one it lacks: the first must arrive at 65, the second must leave
    // 66 empty and bring the notice.
    foreign.SetName(65, "B");
    foreign.SetName(66, "Zeta-not-here");
    ASSERT_EQ(AppClipboard->PutClipboardEncoding(foreign), 0);
    EncodingTable copied;
    EXPECT_EQ(
        Edit({[&](HWND dlg) {
                  EXPECT_FALSE(Grayed(dlg, CM_ENCODING_PASTE));
                  platform::test::AnswerMessageBox(LoadText(IDS_ENCODING_REDUCED), IDOK);
                  ChooseFromMenu(dlg, 0, CM_ENCODING_PASTE);
              },
              [&](HWND dlg) {
                  EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u);
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(65), "B");
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(66), "");
                  // The foreign vector has nothing at 67, and the paste clears that code too: it
                  // replaces the whole table and does not merge.
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(67), "");
                  // Set a code and copy the copy.
                  When("KEYCHARS_CHARLIST", [&](HWND pick) {
                      ClickLine(pick, IDC_PICKER_LIST,
                                static_cast<int>(
                                    SendDlgItemMessage(pick, IDC_PICKER_LIST, LB_FINDSTRINGEXACT,
                                                       static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>("ampersand"))));
                      Press(pick, IDC_PICKER_ASSIGN_CHARACTER);
                  });
                  Press(dlg, IDC_ENCODING_SET_CHARACTER);
                  // Kept for comparison before Copy is chosen, because the revert that follows
                  // replaces the work copy.
                  copied = EncodingWorkCopy;
                  ChooseFromMenu(dlg, 0, CM_ENCODING_COPY);
              },
              [&](HWND dlg) {
                  EXPECT_EQ(GetCapture(), dlg) << "the short wait after Copy";
                  hl::Advance(400);
                  // The capture is gone once the clock has passed the wait, and the dialog takes
                  // input again.
                  EXPECT_EQ(GetCapture(), 0);
                  // Brings the work copy away from the copied vector, so that the next paste has a
                  // visible effect.
                  ChooseFromMenu(dlg, 0, CM_ENCODING_REVERT);
              },
              [&](HWND dlg) {
                  EXPECT_EQ(EncodingWorkCopy.GlyphNames, Font().LoadedEncoding->GlyphNames);
                  ChooseFromMenu(dlg, 0, CM_ENCODING_PASTE);
              },
              [&](HWND dlg) {
                  EXPECT_EQ(EncodingWorkCopy.GlyphNames, copied.GlyphNames);
                  EXPECT_EQ(copied.NameOfCode(65), "ampersand");
                  // A damaged block is refused with a message; the copy stays.
                  ASSERT_TRUE(OpenClipboard(window->Handle()));
                  EmptyClipboard();
                  // Twelve zeroed bytes under the encoding format: the format is found, so Paste
                  // can be chosen, but the content is no usable vector.
                  SetClipboardData(AppClipboard->EncodingFormat, GlobalAlloc(GHND, 12));
                  // Closed before the paste, since the clipboard can be opened by one window at a
                  // time.
                  CloseClipboard();
                  platform::test::AnswerMessageBox(LoadText(IDS_ENCODING_CLIPBOARD_BAD), IDOK);
                  ChooseFromMenu(dlg, 0, CM_ENCODING_PASTE);
              },
              [&](HWND dlg) {
                  EXPECT_EQ(EncodingWorkCopy.GlyphNames, copied.GlyphNames);
                  Press(dlg, IDOK);
              }}),
        IDOK);
    EXPECT_EQ(Font().FontEncoding->NameOfCode(65), "ampersand");
}

// Collects three help requests and compares their keys in the order made: glyph picker, key
// picker, then the dialog's menu. They share one page and differ in the key.
TEST_F(EncodingDialogTest, HelpFromTheMenuAndF1InThePickersOpenTheirOwnPages) {
    // A message filter hook sees the input of modal dialog loops, which is how a key pressed
    // inside a picker can be noticed. It is removed again below so that later tests run without
    // it.
    HelpHookHandle = SetWindowsHookEx(WH_MSGFILTER, HelpHookProc, 0, 0);
    Edit({[&](HWND dlg) {
              // F1 reaches the picker's own loop, as a key the user presses.
              When("KEYCHARS_CHARLIST", [](HWND) { hl::PressKey(VK_F1); });
              // A second step for the same picker: F1 must first pass through the picker's loop,
              // and then the picker is closed so that the outer press can return.
              When("KEYCHARS_CHARLIST", [](HWND pick) { Press(pick, IDCANCEL); });
              Press(dlg, IDC_ENCODING_SET_CHARACTER);
              When("KEYCHARS_KEYLIST", [](HWND) { hl::PressKey(VK_F1); });
              When("KEYCHARS_KEYLIST", [](HWND pick) { Press(pick, IDCANCEL); });
              Press(dlg, IDC_ENCODING_SET_KEY);
              ChooseFromMenu(dlg, 0, CM_ENCODING_HELP);
          },
          [&](HWND dlg) { Press(dlg, IDCANCEL); }});
    UnhookWindowsHookEx(HelpHookHandle);
    HelpHookHandle = 0;
    std::vector<std::string> keys;
    for (const auto& call : platform::RecordedHelpCalls()) {
        keys.push_back(call.key);
        EXPECT_NE(call.page.find("encoding.html"), std::string::npos) << call.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeichen zuordnen", "Taste zuordnen",
                                              "Tastaturbelegung-Dialog"}));
}

// The clipboard helper exists here but no vector was put on the clipboard, which separates this
// case from the paste test, where the item is enabled.
TEST_F(EncodingDialogTest, PasteIsGrayedWithoutAVectorOnTheClipboard) {
    AppClipboard = new ClipboardFormats(window->Handle());
    Edit({[&](HWND dlg) {
        EXPECT_TRUE(Grayed(dlg, CM_ENCODING_PASTE));
        Press(dlg, IDCANCEL);
    }});
}

} // namespace
} // namespace glyph_dialogs
