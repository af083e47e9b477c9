// The character chooser and the character group dialog as the user works
// them: the start pick, cells clicked and double-clicked, keys in grid and
// combo, the cells drawn and cached, delete, duplicate, copy and paste
// carried out by the window, sorting, the wheel, and the group made, kept
// and stored.
#include "editor/char_chooser.h"

#include "editor/char_name_dialogs.h"
#include "font/glyph_names.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "platform/menus.h"
#include "tests/editor/glyph_dialog_fixture.h"

#include <algorithm>

namespace glyph_dialogs {
namespace {

// Both dialogs tested here carry their grid under this id, so the helpers built on it serve the
// chooser and the group dialog alike.
HWND Grid(HWND dlg) {
    return GetDlgItem(dlg, IDC_CHOOSER_GRID);
}
// Gives -1 when no cell is picked, which is what the test of an unstored character expects.
int Current(HWND dlg) {
    return static_cast<int>(SendMessage(Grid(dlg), LB_GETCURSEL, 0, 0));
}
// The combo's entries begin with a space, so callers compare with " A" or cut the first character
// off before they look the name up in the font.
std::string ComboPick(HWND dlg) {
    HWND combo = GetDlgItem(dlg, IDC_CHOOSER_COMBO);
    return ListItemText(combo, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)), true);
}
// The rectangle is in the grid's client coordinates and moves as the grid scrolls, so it has to be
// asked for again after anything that may scroll.
RECT CellRect(HWND dlg, int index) {
    RECT r{};
    SendMessage(Grid(dlg), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}
// Mouse input is given in screen coordinates while the cell rectangle belongs to the grid's client
// area. The conversion therefore goes through the grid and not through the dialog.
POINT CellCentre(HWND dlg, int index) {
    RECT r = CellRect(dlg, index);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Grid(dlg), &p);
    return p;
}
// Tests read the pick on the line after this call, so they depend on the click having been handled
// by the time it returns.
void ClickCell(HWND dlg, int index) {
    POINT p = CellCentre(dlg, index);
    ClickAt(p.x, p.y);
}
// Two clicks on one spot with nothing run in between. A caller that goes on to check the dialog in
// the same step has to run the queue first, as the group tests do with RunUntilIdle.
void DoubleClick(POINT p) {
    hl::Click(p.x, p.y);
    hl::Click(p.x, p.y);
}
// GetWindowRect already answers in screen coordinates, so no conversion follows here, unlike in
// CellCentre.
POINT Middle(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// The cell's corner colour and whether it holds pixels of another colour.
struct CellLook {
    uint32_t background = 0;
    int ink = 0;
};
// Counting the pixels that differ from the corner, instead of those of one fixed colour, lets the
// same count serve a picked cell on black and a plain cell on grey. It presumes that the glyph
// leaves the top left pixel of its cell free.
CellLook LookOf(HWND dlg, int index) {
    RECT r = CellRect(dlg, index);
    CellLook look;
    look.background = hl::ClientPixel(Grid(dlg), r.left, r.top);
    for (int y = r.top; y < r.top + ChooserCellSize; ++y)
        for (int x = r.left; x < r.left + ChooserCellSize; ++x)
            look.ink += hl::ClientPixel(Grid(dlg), x, y) != look.background;
    return look;
}
// GetMenuState answers with all bits set for a command the menu lacks, which would also count as
// grayed. The paste test later expects false for the same command and so proves that it is there.
bool Grayed(HWND dlg, UINT command) {
    return (GetMenuState(GetMenu(dlg), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}
// The position of a name in the result is its cell index, and since the grid follows the font
// order it can be compared with an index from IndexOfGlyph.
std::vector<std::string> GridNames(HWND dlg) {
    std::vector<std::string> names;
    int n = static_cast<int>(SendMessage(Grid(dlg), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        names.push_back(ListItemText(Grid(dlg), i, false));
    return names;
}

// Runs the modal chooser on the fixture's document with a script of steps, each of which gets the
// dialog's window.
class Chooser : public GlyphDialogTest {
  protected:
    // Each step runs when the chooser is idle again, in turn.
    int Choose(std::initializer_list<std::function<void(HWND)>> steps) {
        // The steps are queued before the dialog opens, because ChooseCharacter does not return
        // until it closes. One of them therefore has to close it.
        for (const auto& step : steps)
            When("PREVIEW", step);
        return document->Chooser->ChooseCharacter(window->Handle());
    }
    // Negative when the font has no such glyph, which the delete test uses. Deleting, pasting and
    // sorting can shift the indices, so the steps look a name up again instead of keeping an old
    // index.
    int IndexOf(const std::string& name) { return Font().IndexOfGlyph(name); }
};

TEST_F(Chooser, OpensOnAAndAClickedCellBecomesThePick) {
    Open();
    const int a = IndexOf("A"), b = IndexOf("B");
    // Without this stop a missing "A" would give a negative index, the same kind of value that
    // Current returns for no pick, and the checks below could agree by accident.
    ASSERT_GE(a, 0);
    EXPECT_EQ(Choose({[&](HWND dlg) {
                  EXPECT_EQ(Text(dlg), "Load Character...");
                  EXPECT_EQ(Current(dlg), a);
                  EXPECT_EQ(ComboPick(dlg), " A");
                  // Kept for the comparison after the click: another glyph fills another number of
                  // pixels, so a changed count shows that the preview followed the pick.
                  const int inkA = InkPixels(PreviewOf(dlg));
                  EXPECT_GT(inkA, 500);
                  // The names in font order, as many as the font has.
                  EXPECT_EQ(GridNames(dlg).size(), static_cast<size_t>(Font().GlyphCount));

                  // The pick shows white on black, the others black on grey.
                  CellLook picked = LookOf(dlg, a), other = LookOf(dlg, b);
                  EXPECT_EQ(picked.background, 0x000000u);
                  EXPECT_EQ(other.background, 0xC0C0C0u);
                  EXPECT_GT(picked.ink, 30);
                  EXPECT_GT(other.ink, 30);

                  ClickCell(dlg, b);
                  EXPECT_EQ(Current(dlg), b);
                  EXPECT_EQ(ComboPick(dlg), " B");
                  EXPECT_NE(InkPixels(PreviewOf(dlg)), inkA);
                  EXPECT_EQ(LookOf(dlg, b).background, 0x000000u);
                  EXPECT_EQ(LookOf(dlg, a).background, 0xC0C0C0u);
                  Press(dlg, IDCANCEL);
              }}),
              IDCANCEL);
    // B was the pick when the dialog was cancelled, yet it does not reach the record: a name is
    // handed over on confirming.
    EXPECT_EQ(Record().ChosenCharacterName, "");
    // The tests that delete or paste a glyph find 1 here instead.
    EXPECT_EQ(ChooserMode, 2) << "nothing changed the glyph set";
}

TEST_F(Chooser, AnUnstoredCharacterOpensWithoutAPick) {
    Open();
    // A character being made that the font does not hold yet.
    Record().CharacterLoaded = 1;
    // A loaded character is the start pick, as the test with "H" shows. One that the font lacks
    // leaves the grid without a pick and does not fall back to "A".
    Record().CharacterName = "notyetstored";
    EXPECT_EQ(Choose({[&](HWND dlg) {
                  EXPECT_EQ(Current(dlg), -1);
                  EXPECT_EQ(InkPixels(PreviewOf(dlg)), 0);
                  Press(dlg, IDOK);
              }}),
              IDOK);
    EXPECT_EQ(Record().ChosenCharacterName, "") << "OK without a pick chooses nothing";
    Record().CharacterLoaded = 0;
    Record().CharacterName.clear();
}

TEST_F(Chooser, CellsAreCachedOnlyWhenDrawnUnselected) {
    Open();
    const int a = IndexOf("A"), b = IndexOf("B");
    Choose({[&](HWND dlg) {
        // On opening, "A" is the start pick and has been drawn in the picked colours alone, so it
        // has no thumbnail yet, while "B" was drawn plain and has one.
        EXPECT_TRUE(Font().GlyphTable[static_cast<size_t>(b)]->ThumbnailValid);
        EXPECT_FALSE(Font().GlyphTable[static_cast<size_t>(a)]->ThumbnailValid);
        ClickCell(dlg, b);
        // A was drawn again unselected: cached now; B, selected, is not
        // cached again but keeps its plain cell.
        EXPECT_TRUE(Font().GlyphTable[static_cast<size_t>(a)]->ThumbnailValid);
        Press(dlg, IDCANCEL);
    }});
    // A changed glyph drops its cell; the next opening draws it again, the
    // cached cells look the same as rendered ones.
    GlyphProgram program("B", 1000);
    // The program named "B" is filled with the charstring of "O" and stored over "B", so from here
    // on both cells must show the same shape.
    ASSERT_EQ(Font().LoadCharstring("O", program), 0);
    ASSERT_EQ(Font().StoreGlyph("B", program, true), 0);
    // The flag falls as soon as the glyph is stored, before a chooser is open. The index still
    // fits because "B" was replaced and not added.
    EXPECT_FALSE(Font().GlyphTable[static_cast<size_t>(b)]->ThumbnailValid);
    Choose({[&](HWND dlg) {
        const int o = IndexOf("O");
        // "A" is the start pick again, so both cells are drawn plain. "O" can come from the
        // thumbnail of the first opening while "B" has to be rendered afresh, and equal ink shows
        // that the two ways agree.
        CellLook cachedO = LookOf(dlg, o), renderedB = LookOf(dlg, b);
        EXPECT_EQ(cachedO.background, renderedB.background);
        EXPECT_EQ(cachedO.ink, renderedB.ink) << "B is drawn as O now";
        Press(dlg, IDCANCEL);
    }});
}

TEST_F(Chooser, EveryWayOfConfirmingTakesThePick) {
    Open();
    // The loop below runs every case on the same glyph "Q" and expects the same outcome, so a new
    // way of confirming needs no more than an entry here.
    struct Case {
        const char* name;
        std::function<void(HWND, int)> confirm; // the dialog and the cell to take
    } cases[] = {
        {"double click on a cell", [](HWND dlg, int i) { DoubleClick(CellCentre(dlg, i)); }},
        {"double click on the preview",
         [](HWND dlg, int i) {
             // The preview shows the current pick, so the cell has to be clicked first; otherwise
             // the double click would confirm the start character "A".
             ClickCell(dlg, i);
             DoubleClick(Middle(PreviewOf(dlg)));
         }},
        {"OK button",
         [](HWND dlg, int i) {
             ClickCell(dlg, i);
             Press(dlg, IDOK);
         }},
        {"Character > Open",
         [](HWND dlg, int i) {
             ClickCell(dlg, i);
             ChooseFromMenu(dlg, 0, CM_CHOOSER_OPEN);
         }},
        {"Enter", [](HWND dlg, int i) {
             ClickCell(dlg, i);
             // The key goes to the window that has the focus, so this covers Enter as it arrives
             // right after a click in the grid.
             hl::PressKey(VK_RETURN);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "Q" left by the case before would let a way of confirming that does nothing pass.
        Record().ChosenCharacterName.clear();
        // The step has no Cancel to fall back on: the confirming action itself must end the
        // dialog, and with IDOK.
        EXPECT_EQ(Choose({[&](HWND dlg) { c.confirm(dlg, IndexOf("Q")); }}), IDOK);
        EXPECT_EQ(Record().ChosenCharacterName, "Q");
    }
}

TEST_F(Chooser, KeysMoveThePickInGridAndCombo) {
    CharDocument& doc = Open();
    // With a character loaded the chooser starts on it, so the moves below are counted from "H"
    // and not from "A".
    ASSERT_EQ(doc.LoadCharacter("H"), 0);
    const int h = IndexOf("H");
    EXPECT_EQ(Choose({[&](HWND dlg) {
                          EXPECT_EQ(Current(dlg), h) << "the loaded character";
                          EXPECT_EQ(GetFocus(), Grid(dlg));
                          Key(VK_DOWN);
                          EXPECT_EQ(Current(dlg), h + 1);
                          EXPECT_EQ(ComboPick(dlg), " " + GridNames(dlg)[h + 1]);
                          // Left in the queue as the last act of the step. The next step starts
                          // when the dialog is idle again, and by then the focus has moved.
                          hl::PressKey(VK_TAB); // to the combo
                      },
                      [&](HWND dlg) {
                          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_CHOOSER_COMBO));
                          // A name picked in the combo moves the grid and the focus there.
                          Key(VK_DOWN);
                          Key(VK_DOWN);
                          Key(VK_DOWN);
                      },
                      [&](HWND dlg) {
                          // The name is read back from the combo and looked up in the font, not
                          // computed as h + 4, so the check holds whatever order the combo lists
                          // its names in.
                          const std::string picked = ComboPick(dlg).substr(1);
                          EXPECT_EQ(Current(dlg), IndexOf(picked));
                          EXPECT_EQ(GetFocus(), Grid(dlg));
                          Record().EnteredName = picked; // remembered for below
                          hl::PressKey(VK_RETURN);
                      }}),
              IDOK);
    EXPECT_EQ(Record().ChosenCharacterName, Record().EnteredName);
    // The comparison above would also hold if both names were still "H", so this shows that the
    // keys really moved the pick.
    EXPECT_NE(Record().ChosenCharacterName, "H");
}

TEST_F(Chooser, TheWheelScrollsTheGrid) {
    Open();
    Choose({[&](HWND dlg) {
        EXPECT_EQ(SendMessage(Grid(dlg), LB_GETTOPINDEX, 0, 0), 0);
        POINT p = Middle(Grid(dlg));
        // A delta of -120 is one wheel notch towards the user, which scrolls down. The event is
        // queued, so the top index can be read only after the queue has run.
        hl::MouseWheel(p.x, p.y, -120);
        hl::RunUntilIdle();
        EXPECT_GT(SendMessage(Grid(dlg), LB_GETTOPINDEX, 0, 0), 0);
        hl::MouseWheel(p.x, p.y, 120);
        hl::RunUntilIdle();
        EXPECT_EQ(SendMessage(Grid(dlg), LB_GETTOPINDEX, 0, 0), 0);
        Press(dlg, IDCANCEL);
    }});
}

TEST_F(Chooser, DeletingThePickRefillsAndTellsTheWindowEvenOnCancel) {
    Open();
    const int before = Font().GlyphCount;
    Choose({[&](HWND dlg) {
                ClickCell(dlg, IndexOf("B"));
                // The answer must be waiting before the command is chosen, because the
                // confirmation box blocks until somebody answers it.
                platform::test::AnswerMessageBox("B", IDOK);
                ChooseFromMenu(dlg, 0, CM_CHOOSER_DELETE);
            },
            [&](HWND dlg) {
                EXPECT_LT(IndexOf("B"), 0);
                const std::vector<std::string> names = GridNames(dlg);
                EXPECT_EQ(names.size(), static_cast<size_t>(before - 1));
                EXPECT_EQ(std::count(names.begin(), names.end(), "B"), 0);
                // The deleted glyph was the pick, so the refilled dialog needs a new one and takes
                // the character it would also open on.
                EXPECT_EQ(ComboPick(dlg), " A") << "the start character again";
                // A refused delete changes nothing.
                platform::test::AnswerMessageBox("C", IDCANCEL);
                // This time the box is answered with Cancel. The next step finds "C" still in the
                // font and still picked, so a refusal does not send the pick back to "A".
                ClickCell(dlg, IndexOf("C"));
                ChooseFromMenu(dlg, 0, CM_CHOOSER_DELETE);
            },
            [&](HWND dlg) {
                EXPECT_GE(IndexOf("C"), 0);
                EXPECT_EQ(ComboPick(dlg), " C");
                Press(dlg, IDCANCEL);
            }});
    // One request for each delete command, the refused one included: the chooser passes the
    // command on, and the question is asked while the window carries it out.
    EXPECT_EQ(window->Requests, (std::vector<UINT>{307, 307}));
    EXPECT_EQ(ChooserMode, 1) << "the window learns that the glyph set changed";
    EXPECT_EQ(Record().ChosenCharacterName, "");
}

TEST_F(Chooser, ADuplicateBecomesThePick) {
    Open();
    // Queued under the name of the other dialog, so it waits for the name box that the duplicate
    // command opens and leaves the order of the chooser's own steps alone.
    When("CHARSAVEAS", [](HWND dlg) {
        // The box comes up filled with the name of the source glyph, which the typed "R.alt" then
        // replaces.
        EXPECT_EQ(ItemText(dlg, IDC_CHARNAME_BOX), "R");
        TypeInto(dlg, IDC_CHARNAME_BOX, "R.alt");
        Press(dlg, IDOK);
    });
    Choose({[&](HWND dlg) {
                ClickCell(dlg, IndexOf("R"));
                ChooseFromMenu(dlg, 0, CM_CHOOSER_DUPLICATE);
            },
            [&](HWND dlg) {
                EXPECT_GE(IndexOf("R.alt"), 0);
                EXPECT_EQ(ComboPick(dlg), " R.alt");
                EXPECT_EQ(Current(dlg), IndexOf("R.alt"));
                // Confirms without another click, so the name that reaches the record shows that
                // the duplicate is the real pick and not just displayed.
                hl::PressKey(VK_RETURN);
            }});
    EXPECT_EQ(Record().ChosenCharacterName, "R.alt");
}

TEST_F(Chooser, CopiedCharactersCanBePastedAndThePasteBecomesThePick) {
    Open();
    AppClipboard = new ClipboardFormats(window->Handle());
    const int before = Font().GlyphCount;
    Choose({[&](HWND dlg) {
                EXPECT_TRUE(Grayed(dlg, CM_CHOOSER_PASTE)) << "no character on the clipboard";
                ClickCell(dlg, IndexOf("G"));
                // The menu is looked at in the next step, after the copy has been carried out, and
                // Paste is then enabled.
                ChooseFromMenu(dlg, 1, CM_CHOOSER_COPY);
            },
            [&](HWND dlg) {
                EXPECT_FALSE(Grayed(dlg, CM_CHOOSER_PASTE));
                ChooseFromMenu(dlg, 1, CM_CHOOSER_PASTE);
            },
            [&](HWND dlg) {
                // The copy of "G" arrives under the name "pasted", so the font grows by one glyph
                // and "G" is not replaced.
                EXPECT_EQ(GridNames(dlg).size(), static_cast<size_t>(before + 1));
                EXPECT_EQ(ComboPick(dlg), " pasted");
                EXPECT_EQ(Current(dlg), IndexOf("pasted"));
                // The grid scrolled to the pasted glyph at its end, drawn as the pick.
                CellLook pasted = LookOf(dlg, IndexOf("pasted"));
                EXPECT_EQ(pasted.background, 0x000000u);
                EXPECT_GT(pasted.ink, 30);
                Press(dlg, IDCANCEL);
            }});
    // The copy and then the paste reach the window as requests, in the order in which they were
    // chosen.
    EXPECT_EQ(window->Requests, (std::vector<UINT>{4032, 2002}));
    EXPECT_EQ(ChooserMode, 1) << "the glyph set changed";
}

TEST_F(Chooser, StatisticsAndNewWindowAskTheWindowForThePick) {
    Open();
    std::string asked;
    Choose({[&](HWND dlg) {
        ClickCell(dlg, IndexOf("K"));
        Press(dlg, IDC_CHOOSER_STATISTICS);
        // Read while the dialog is still open: the record holds the pick for the length of the
        // request, and by the end of the test the name is empty again.
        asked = Record().ChosenCharacterName;
        EXPECT_TRUE(IsWindow(dlg));
        ClickCell(dlg, IndexOf("M"));
        // No step presses Cancel after this, because the command closes the chooser itself.
        ChooseFromMenu(dlg, 0, CM_CHOOSER_NEWWINDOW);
    }});
    EXPECT_EQ(asked, "K");
    EXPECT_EQ(window->Requests, (std::vector<UINT>{355, 0}));
    EXPECT_EQ(Record().ChosenCharacterName, "") << "then as Cancel";
}

TEST_F(Chooser, SortingReordersTheFontAndKeepsThePick) {
    Open();
    Choose({[&](HWND dlg) {
                ClickCell(dlg, IndexOf("b"));
                ChooseFromMenu(dlg, 2, CM_CHOOSER_SORT_NAME_LOWER);
            },
            [&](HWND dlg) {
                EXPECT_EQ(ComboPick(dlg), " b");
                // Sorting gives the glyphs new indices, so the pick has to be carried over by
                // name; the old index would now point at whatever glyph took that place.
                EXPECT_EQ(Current(dlg), IndexOf("b"));
                std::vector<std::string> names = GridNames(dlg);
                std::string first;
                ASSERT_EQ(Font().FirstGlyphName(first), 0);
                EXPECT_EQ(names[0], first) << "the grid shows the font's new order";
                // Lower case before capitals, so "a" comes before "A".
                EXPECT_LT(IndexOf("a"), IndexOf("A"));
                // With the line above this fixes the order a, A, b: letters are compared without
                // regard to case, and case decides between equals. Plain byte order would put all
                // capitals first.
                EXPECT_LT(IndexOf("A"), IndexOf("b"));
                Press(dlg, IDCANCEL);
            }});
}

TEST_F(Chooser, WithoutAnEditorTheLauncherCancels) {
    CharDocument& doc = Open();
    // Taken away after Open, so the document still has its launcher but the launcher finds no
    // dialogs to run.
    SetDocumentDialogs(nullptr);
    // A name is put in beforehand so that the check below can tell a cleared record from one that
    // was never touched.
    Record().ChosenCharacterName = "A";
    EXPECT_EQ(doc.Chooser->ChooseCharacter(window->Handle()), IDCANCEL);
    EXPECT_EQ(Record().ChosenCharacterName, "");
    // A further document on the font gets its launcher from its window.
    auto further = CharDocument::InitWithOpenFont(Font(), doc);
    EXPECT_EQ(further->Chooser, nullptr);
}

// The group dialog uses the same grid and combo but allows many cells to be selected, so these
// tests compare sets of names where the chooser tests compare one pick.
class GroupDialog : public GlyphDialogTest {
  protected:
    int Run(const std::string& functionName,
            std::initializer_list<std::function<void(HWND)>> steps) {
        for (const auto& step : steps)
            When("CHARGROUP", step);
        return Dialogs().RunCharGroupDialog(window->Handle(), Record(), &Font(), functionName);
    }
    // LB_GETSEL gives a positive value for a selected cell, 0 for an unselected one and -1 on
    // error, hence the comparison with 0. The names come out in grid order.
    static std::vector<std::string> Selection(HWND dlg) {
        std::vector<std::string> names;
        std::vector<std::string> all = GridNames(dlg);
        for (size_t i = 0; i < all.size(); ++i)
            if (SendMessage(Grid(dlg), LB_GETSEL, i, 0) > 0)
                names.push_back(all[i]);
        return names;
    }
    // Collected in font order, the order Selection returns too, so the two lists can be compared
    // without sorting.
    std::vector<std::string> Capitals() {
        std::vector<std::string> names;
        for (int i = 0; i < Font().GlyphCount; ++i)
            if (IsCapitalName(Font().GlyphTable[static_cast<size_t>(i)]->ProgramName))
                names.push_back(Font().GlyphTable[static_cast<size_t>(i)]->ProgramName);
        return names;
    }
};

TEST_F(GroupDialog, AnEmptyGroupStartsWholeAndTheSelectionBecomesTheGroup) {
    CharDocument& doc = Open();
    // An empty group stands for the whole font: the first step finds every cell selected.
    Font().CharacterGroup.clear();
    // Set to 1 beforehand so that the 0 expected at the end proves that the dialog wrote the
    // value.
    Font().GroupCorrectDirections = 1;
    // Select Group, as the character window's command opens it.
    When("CHARGROUP", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg), "Group...   ");
        // Opened without a function name the direction switch is disabled; the next test names a
        // function and can click it.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_GROUP_DIRECTIONS)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_GROUP_DIRECTIONS), BST_UNCHECKED);
        EXPECT_EQ(Selection(dlg).size(), static_cast<size_t>(Font().GlyphCount));
        // None, Invert, None, Uppercase; then a click adds "a" and one on
        // "B" takes it out again.
        ChooseFromMenu(dlg, 0, CM_GROUP_NONE);
    });
    When("CHARGROUP", [&](HWND dlg) {
        EXPECT_TRUE(Selection(dlg).empty());
        // Inverting an empty selection must give every glyph, which the next step checks before it
        // clears the grid again.
        ChooseFromMenu(dlg, 0, CM_GROUP_INVERT);
    });
    When("CHARGROUP", [&](HWND dlg) {
        EXPECT_EQ(Selection(dlg).size(), static_cast<size_t>(Font().GlyphCount));
        // Uppercase is tried from an empty selection, so the result is exactly the capitals
        // whether the command adds to the selection or replaces it.
        ChooseFromMenu(dlg, 0, CM_GROUP_NONE);
    });
    When("CHARGROUP", [&](HWND dlg) { ChooseFromMenu(dlg, 0, CM_GROUP_UPPERCASE); });
    When("CHARGROUP", [&](HWND dlg) {
        EXPECT_EQ(Selection(dlg), Capitals());
        // A click toggles its cell and leaves the others as they are. "a" was unselected and comes
        // in, while "B" below was selected as a capital and goes out.
        ClickCell(dlg, Font().IndexOfGlyph("a"));
        EXPECT_EQ(ComboPick(dlg), " a");
        ClickCell(dlg, Font().IndexOfGlyph("B"));
        // A double click only toggles twice; the dialog stays.
        DoubleClick(CellCentre(dlg, Font().IndexOfGlyph("C")));
        // DoubleClick leaves its messages in the queue. Without this the dialog would still stand
        // simply because nothing had been handled yet.
        hl::RunUntilIdle();
        EXPECT_TRUE(IsWindow(dlg));
        Press(dlg, IDOK);
    });
    doc.SelectCharacterGroup(window->Handle());
    std::vector<std::string> want = Capitals();
    // The capitals without "B" and with "a". "C" stays in the list, since its double click toggled
    // it out and in again.
    want.erase(std::find(want.begin(), want.end(), "B"));
    want.push_back("a");
    std::vector<std::string> group = Font().CharacterGroup;
    // Both lists are sorted because "a" was appended to the expected names at the end, while the
    // group may hold it anywhere.
    std::sort(group.begin(), group.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(group, want);
    EXPECT_EQ(Font().GroupCorrectDirections, 0) << "the box starts unchecked";
}

TEST_F(GroupDialog, AFunctionsGroupShowsItsNameAndTheDirectionSwitch) {
    Open();
    // The last name has no glyph in the font. It selects no cell, and it is gone from the group
    // once OK has stored the selection.
    Font().CharacterGroup = {"A", "O", "nosuchglyph"};
    EXPECT_EQ(Run("Spacing...", {[&](HWND dlg) {
                      EXPECT_EQ(Text(dlg), "Group for function <Spacing...>  ");
                      EXPECT_EQ(Selection(dlg), (std::vector<std::string>{"A", "O"}));
                      // The box shares its id with the chooser's Open: a click only checks it.
                      Press(dlg, IDC_GROUP_DIRECTIONS);
                      EXPECT_TRUE(IsWindow(dlg));
                      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_GROUP_DIRECTIONS), BST_CHECKED);
                      DoubleClick(Middle(PreviewOf(dlg)));
                      hl::RunUntilIdle();
                      EXPECT_TRUE(IsWindow(dlg)) << "the preview's double click does nothing";
                      Press(dlg, IDOK);
                  }}),
              IDOK);
    EXPECT_EQ(Font().CharacterGroup, (std::vector<std::string>{"A", "O"}));
    EXPECT_EQ(Font().GroupCorrectDirections, 1);
}

TEST_F(GroupDialog, SortingKeepsTheSelectionAndStoresItEvenOnCancel) {
    Open();
    Font().CharacterGroup = {"Z", "a"};
    EXPECT_EQ(Run("", {[&](HWND dlg) {
                           // Adds "m" to the two glyphs selected from the group, before the sort
                           // moves all cells to new places.
                           ClickCell(dlg, Font().IndexOfGlyph("m"));
                           ChooseFromMenu(dlg, 1, CM_CHOOSER_SORT_NAME_LOWER);
                       },
                       [&](HWND dlg) {
                           std::vector<std::string> selected = Selection(dlg);
                           std::sort(selected.begin(), selected.end());
                           EXPECT_EQ(selected, (std::vector<std::string>{"Z", "a", "m"}));
                           Press(dlg, IDCANCEL);
                       }}),
              IDCANCEL);
    // The group now includes the "m" clicked before the sort, although the dialog ended with
    // Cancel.
    std::vector<std::string> group = Font().CharacterGroup;
    std::sort(group.begin(), group.end());
    EXPECT_EQ(group, (std::vector<std::string>{"Z", "a", "m"}));
}

} // namespace
} // namespace glyph_dialogs
