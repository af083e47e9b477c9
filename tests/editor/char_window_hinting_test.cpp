// Tools > Hinting in the character window as the user drives it, on a copy
// of NimbusSans whose hints were all taken out: the dialog's Test, OK and
// Cancel, the group run, and the stem histogram with its bars and lists.
#include "tests/editor/char_window_fixture.h"

#include "document/autohint.h"
#include "document/glyph_tool_dialogs.h"
#include "document/hinting_commands.h"
#include "editor/hinting_dialog.h"
#include "editor/histogram_dialog.h"
#include "font/font_files.h"
#include "tests/editor/dialog_input.h"

#include <functional>

namespace {

using Stems = std::vector<HintStem>;

// Takes the stems out of a copied font before the program opens it, so that stems found later come
// from the Hinting dialog's Test, its OK or the group run. OnDialog queues a responder for a
// dialog template before the command is sent, and the responders run inside the modal loops,
// nested where one dialog opens another. A pending count of zero afterwards shows that the queued
// ones were used. The histogram tests read the same counts as the dialog and find bars on the
// screen through the view's own mapping.
struct NeverStop : RunProgressSink {
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

class CharWindowHinting : public CharWindowRun {
  protected:
    // The start file is the font with every glyph's stems removed.
    fs::path StartFile() override {
        // SetUp calls this after copying the font and before the application exists, so the stems
        // are removed in a document separate from the window's.
        auto doc = CharDocument::InitWithFontFile();
        EXPECT_EQ(doc->OpenFontFile(pfb.string()), 0);
        // The run asks its sink whether to stop. This one answers no, so the run is not cut short.
        doc->MakeRunProgress = [](HWND) { return std::make_unique<NeverStop>(); };
        CharacterRun unhint;
        unhint.Step = [](CharDocument& d, HWND) {
            // Two empty lists leave the glyph without stems: the old ones go and none come in.
            if (!d.Record->IsCompositeFlag)
                InsertStemHints(*d.Record, d.Record->CommandList, {}, {});
        };
        EXPECT_EQ(doc->RunOnAllCharacters(unhint, 0), 0);
        std::vector<std::string> messages;
        // replace_extension changes the path it is called on, so it works on a copy and leaves pfb
        // intact for the return below.
        const fs::path pfm = fs::path(pfb).replace_extension(".pfm");
        EXPECT_EQ(WriteFontFiles(*doc->GetFont(), pfb.string(), pfm.string(), messages), 0);
        return pfb;
    }
    // SetUp has just set this to A; the change is in time because the file is opened after this
    // call.
    void BeforeOpen() override { AppSettings->LoadCharString = "H"; }

    // Runs `respond` inside the dialog of that template when it opens.
    void OnDialog(const char* name, std::function<void(HWND)> respond) {
        // The callable is copied into the responder, which outlives this call. What it captured by
        // reference must still live when the command is sent, so the tests keep such variables in
        // their own scope.
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [respond](HWND dlg, const std::string&) { respond(dlg); });
    }
    // A vertical stem has its edges in the x of P0 and P1, a horizontal one in the y. The H's left
    // leg therefore reads {83, 176}, 93 units wide, and its right leg {551, 644}, also 93.
    static Stems StemsOf(const EditRecord& r, int16_t kind) {
        Stems stems;
        for (const OutlineCommand* c : r.CommandList)
            if (c->Kind == kind)
                stems.push_back(kind == KIND_VSTEM ? HintStem{c->P0.x, c->P1.x}
                                                   : HintStem{c->P0.y, c->P1.y});
        return stems;
    }
    static Stems VStems(const EditRecord& r) { return StemsOf(r, KIND_VSTEM); }
    static Stems HStems(const EditRecord& r) { return StemsOf(r, KIND_HSTEM); }
    int StemLines() {
        int n = 0;
        // The comparison adds 0 or 1 per line, and the one word covers horizontal and vertical
        // stems alike.
        for (const std::string& line : ListLines())
            n += line.find("stem") != std::string::npos;
        return n;
    }
};

// The two stems of the capital H's legs.
const Stems H_LEGS = {{83, 176}, {551, 644}};

TEST_F(CharWindowHinting, CtrlHTestPreviewsTheStemsOkKeepsThemAndUndoTakesThemAway) {
    ASSERT_EQ(record->CharacterName, "H");
    ASSERT_TRUE(VStems(*record).empty());
    ASSERT_TRUE(HStems(*record).empty());
    // Off at the start, so that the 1 read inside the dialog must have been set by Test.
    AppSettings->Stems = 0;
    OnDialog("HINTING", [&](HWND dlg) {
        tessaril_test::PressDlgItem(dlg, IDC_HINT_TEST);
        EXPECT_EQ(VStems(*record), H_LEGS) << "Test shows the stems at once";
        EXPECT_EQ(AppSettings->Stems, 1) << "and switches their display on";
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Keys({VK_CONTROL}, 'H');
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(VStems(*record), H_LEGS);
    EXPECT_FALSE(HStems(*record).empty());
    EXPECT_TRUE(record->CharacterModified);
    EXPECT_EQ(StemLines(), static_cast<int>(VStems(*record).size() + HStems(*record).size()))
        << "the command list shows them";
    // The stems come straight after the hsbw, horizontal ones first.
    std::vector<const OutlineCommand*> list;
    // The low byte of Kind holds the command's type. Leaving out the types from KIND_DESCENDER up
    // makes the hsbw the first entry, so the positions below can be checked by index.
    for (const OutlineCommand* c : record->CommandList)
        if ((c->Kind & 0xFF) < KIND_DESCENDER) // guides and zones aside
            list.push_back(c);
    ASSERT_GT(list.size(), 3u);
    EXPECT_EQ(list[0]->Kind & 0xFF, KIND_HSBW);
    EXPECT_EQ(list[1]->Kind, KIND_HSTEM);
    // Alt+Backspace is undo. A single step has to take back the stems of both directions.
    Keys({VK_MENU}, VK_BACK);
    EXPECT_TRUE(VStems(*record).empty());
    EXPECT_TRUE(HStems(*record).empty());
}

TEST_F(CharWindowHinting, CancelAfterTestLeavesTheGlyphAsItWasAndKeepsTheTestedSettings) {
    OnDialog("HINTING", [&](HWND dlg) {
        tessaril_test::PressDlgItem(dlg, IDC_HINT_VERTICAL); // vertical stems off
        tessaril_test::PressDlgItem(dlg, IDC_HINT_TEST);
        EXPECT_EQ(record->HintingBlock.VerticalStemsOn, 0);
        EXPECT_TRUE(VStems(*record).empty()) << "the test ran with vertical stems off";
        // The glyph had no vertical stems to begin with, so their absence proves little alone. The
        // horizontal stems show that Test did run.
        EXPECT_FALSE(HStems(*record).empty()) << "the test hinted the glyph";
        tessaril_test::PressDlgItem(dlg, IDCANCEL);
    });
    Command(CM_HINTING);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_TRUE(VStems(*record).empty());
    EXPECT_TRUE(HStems(*record).empty());
    EXPECT_FALSE(record->CharacterModified);
    // Cancel puts the glyph back but not the settings: the switch turned off before Test is still
    // 0.
    EXPECT_EQ(record->HintingBlock.VerticalStemsOn, 0);
}

TEST_F(CharWindowHinting, TheGroupRunHintsTheGroupsGlyphsOnly) {
    Type1Font& font = *window->Font;
    font.CharacterGroup = {"H", "I"};
    // The Group button leads to a second dialog with a template of its own, so both responders are
    // queued before the command goes out.
    OnDialog("HINTING", [&](HWND dlg) { tessaril_test::PressDlgItem(dlg, ID_WHOLE_FILE); });
    OnDialog("CHARGROUP", [&](HWND dlg) {
        char caption[128] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Group for function <Hinting...   >  ");
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Command(CM_HINTING);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_TRUE(font.FontModified);
    EXPECT_EQ(record->CharacterName, "H");
    EXPECT_EQ(VStems(*record), H_LEGS) << "the open character shows its new stems";
    CharDocument& doc = *window->Document;
    ASSERT_EQ(doc.LoadCharacter("I"), 0);
    EXPECT_EQ(VStems(*record).size(), 1u);
    ASSERT_EQ(doc.LoadCharacter("E"), 0);
    EXPECT_TRUE(VStems(*record).empty()) << "outside the group";
}

// On a screen wide enough to drag the group dialog off the Group button of a dialog that
// stands in the middle of it.
class CharWindowHintingWide : public CharWindowHinting {
  protected:
    void InstallScreen() override { platform::UseHeadlessBackend(2400, 900); }
};

// However the Hinting or Spacing dialog's Group button is pressed again (the second click
// of a double click, Space typed twice, a click on it while the group dialog is open), one
// group dialog opens; when it is gone the dialog takes keys again.
TEST_F(CharWindowHintingWide, TheGroupButtonOpensOneGroupDialogAtATime) {
    // GetWindowRect gives screen coordinates, which is what the mouse calls take.
    auto middle = [](HWND dlg, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> presses = {
        {"double click",
         [&](HWND dlg) {
             POINT p = middle(dlg, ID_WHOLE_FILE);
             hl::MouseMove(p.x, p.y);
             hl::Click(p.x, p.y);
             // The clock is not advanced between the two clicks, so they count as a double click.
             hl::Click(p.x, p.y);
         }},
        {"Space twice",
         [&](HWND dlg) {
             SetFocus(GetDlgItem(dlg, ID_WHOLE_FILE));
             hl::PressKey(VK_SPACE);
             hl::PressKey(VK_SPACE);
         }},
    };
    const std::pair<const char*, UINT> dialogs[] = {{"HINTING", CM_HINTING},
                                                    {"SPACING", CM_SPACING}};
    for (const auto& [dialog, command] : dialogs)
        for (const auto& [how, press] : presses) {
            SCOPED_TRACE(std::string(dialog) + ", " + how);
            // Filled in by the first responder and read by the group dialog's, which needs the
            // handle of the dialog underneath.
            HWND asking = 0;
            int groups = 0;
            // Two responders are queued for the asking dialog. This one presses Group; the later
            // one gets its turn when the group dialog has closed.
            OnDialog(dialog, [&](HWND dlg) {
                asking = dlg;
                press(dlg);
            });
            // Good for three openings although one is expected, so a surplus group dialog would be
            // answered and counted in groups.
            platform::AddModalResponder(
                platform::ModalKind::Dialog, "CHARGROUP",
                [&](HWND group, const std::string&) {
                    ++groups;
                    EXPECT_FALSE(IsWindowEnabled(asking));
                    // The group dialog moved off the asking dialog's Group button, which is
                    // clicked once more.
                    POINT p = middle(asking, ID_WHOLE_FILE);
                    RECT g{};
                    GetWindowRect(group, &g);
                    // Dragging by dx puts the left edge 20 pixels right of the button's middle.
                    // With p.x at 1200 and g.left at 1000, dx is 220 and the edge lands at 1220.
                    // The grip y is half a caption's height below the top, inside the title bar.
                    const int dx = p.x + 20 - g.left,
                              y = g.top + GetSystemMetrics(SM_CYCAPTION) / 2;
                    hl::MouseMove(g.left + 100, y);
                    hl::MouseDown(g.left + 100, y);
                    hl::MouseMove(g.left + 100 + dx / 2, y);
                    hl::MouseMove(g.left + 100 + dx, y);
                    hl::MouseUp(g.left + 100 + dx, y);
                    hl::RunUntilIdle();
                    GetWindowRect(group, &g);
                    ASSERT_GT(g.left, p.x) << "the group dialog was dragged aside";
                    // The button is now uncovered, so this click falls on the disabled asking
                    // dialog. Without the drag the group dialog could have caught it.
                    hl::MouseMove(p.x, p.y);
                    hl::Click(p.x, p.y);
                    hl::RunUntilIdle();
                    hl::Advance(600);
                    tessaril_test::PressDlgItem(group, IDCANCEL);
                },
                3);
            OnDialog(dialog, [&](HWND dlg) {
                EXPECT_TRUE(IsWindowEnabled(dlg));
                hl::PressKey(VK_ESCAPE);
            });
            Command(command);
            EXPECT_EQ(groups, 1);
            // Three openings were allowed and one was used. Both responders of the asking dialog
            // must be gone as well, or the count would be higher.
            EXPECT_EQ(platform::PendingModalResponders(), 2) << "two of the group dialog's";
            // The two left over would otherwise still be queued in the next round.
            platform::ClearModalResponders();
            EXPECT_FALSE(IsWindow(asking)) << "Escape reached the dialog";
            hl::Advance(600);
        }
}

class HistogramInWindow : public CharWindowHinting {
  protected:
    // Meant for use inside a HISTOGRAMM responder, where dlg is an open histogram dialog.
    static StemHistogramView& ViewOf(HWND dlg) {
        auto* dialog = dynamic_cast<HistogramDialog*>(owl::Window::FromHandle(dlg));
        EXPECT_NE(dialog, nullptr);
        return *dialog->View;
    }
    // The client pixel of a logical point of the view.
    static POINT PixelOf(StemHistogramView& view, int width, int count) {
        HDC dc = GetDC(view.Handle());
        // Using the view's own mapping keeps the test in step with the drawing at whatever size
        // the view has. Logical x is a stem width and logical y a count.
        view.SetHistogramMapping(dc);
        POINT p{width, count};
        LPtoDP(dc, &p, 1);
        ReleaseDC(view.Handle(), dc);
        return p;
    }
    // The highest bar of the view as drawn last.
    static int Peak(const StemHistogramView& view) {
        // Width 0 is left out, and a tie goes to the smaller width: 5 stems at both 60 and 70 give
        // 60. With no bars at all the result is 1.
        int best = 1;
        for (int w = 1; w < HISTOGRAM_WIDTHS; ++w)
            if (view.Heights[static_cast<size_t>(w)] > view.Heights[static_cast<size_t>(best)])
                best = w;
        return best;
    }
    void HoverAndClick(StemHistogramView& view, int width, bool click) {
        // A count of 1 lies just above the axis, so the point belongs to the bar even where it is
        // low.
        POINT p = PixelOf(view, width, 1);
        ClientToScreen(view.Handle(), &p);
        hl::MouseMove(p.x, p.y);
        if (click)
            hl::Click(p.x, p.y);
        hl::RunUntilIdle();
        hl::Advance(600);
    }
};

TEST_F(HistogramInWindow, TheBarsShowTheCountsHoverTellsThemAndAClickedPeakJoinsTheList) {
    int shownPeak = 0, verticalPeak = 0;
    OnDialog("HINTING", [&](HWND dlg) {
        // The histogram's responder runs to its end within this press, so shownPeak is set when
        // the next check reads it.
        tessaril_test::PressDlgItem(dlg, IDC_HINT_HISTOGRAM);
        EXPECT_NE(tessaril_test::DlgText(dlg, IDC_HINT_HLIST).find(std::to_string(shownPeak)),
                  std::string::npos)
            << "the Hinting dialog takes the list back";
        // Again, on the counts made before: Cancel keeps the list.
        const std::string list = tessaril_test::DlgText(dlg, IDC_HINT_HLIST);
        // This opening is met by the second HISTOGRAMM responder, which types 77 and cancels. The
        // list must come back without it.
        tessaril_test::PressDlgItem(dlg, IDC_HINT_HISTOGRAM);
        EXPECT_EQ(tessaril_test::DlgText(dlg, IDC_HINT_HLIST), list);
        tessaril_test::PressDlgItem(dlg, IDCANCEL);
    });
    OnDialog("HISTOGRAMM", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_HISTOGRAM_HORIZONTAL), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_HISTOGRAM_UPPERCASE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_HISTOGRAM_LOWERCASE), BST_UNCHECKED);
        StemHistogramView& view = ViewOf(dlg);
        const StemHistogram& h = *ActiveStemHistogram();
        // Matches the check boxes tested above: capitals are counted, the other two classes are
        // not.
        const bool capitals[HISTOGRAM_CLASSES] = {true, false, false};
        shownPeak = Peak(view);
        const int count = h.Sum(HISTOGRAM_HORIZONTAL, shownPeak, capitals);
        // A count of at least 3 keeps the inside point off the axis. For 3 the points below are at
        // 1, within the bar, and at 6, clear of its top.
        ASSERT_GE(count, 3);
        EXPECT_EQ(view.Heights[static_cast<size_t>(shownPeak)], count);
        // The bar is drawn up to its count and no further.
        const POINT inside = PixelOf(view, shownPeak, count / 2);
        const POINT above = PixelOf(view, shownPeak, count + 3);
        const uint32_t background = hl::ClientPixel(view.Handle(), above.x, above.y);
        EXPECT_NE(hl::ClientPixel(view.Handle(), inside.x, inside.y), background);
        // The label strips left of and below the axes stand out.
        for (POINT strip : {PixelOf(view, -4, 50), PixelOf(view, 100, -12)})
            EXPECT_NE(hl::ClientPixel(view.Handle(), strip.x, strip.y), background)
                << strip.x << "," << strip.y;

        // The font's twelve StemSnapH values fill the list: the user
        // starts it anew.
        tessaril_test::input::TypeInto(dlg, IDC_HINT_HLIST, "50");
        HoverAndClick(view, shownPeak, true);
        // The width is shown right-aligned in three places, so a peak of 84 reads " 84" and one of
        // 112 reads "112".
        EXPECT_EQ(tessaril_test::DlgText(dlg, IDC_HISTOGRAM_WIDTH),
                  (shownPeak < 100 ? " " : "") + std::to_string(shownPeak));
        // stoi skips leading blanks, so the padding of the count does not matter here.
        EXPECT_EQ(std::stoi(tessaril_test::DlgText(dlg, IDC_HISTOGRAM_COUNT)), count);
        EXPECT_EQ(GetCursor(), view.HStemCursor);
        EXPECT_NE(tessaril_test::DlgText(dlg, IDC_HINT_HLIST).find(std::to_string(shownPeak)),
                  std::string::npos);

        // Left of the axis there is neither width nor count.
        POINT left = PixelOf(view, -3, 1);
        ClientToScreen(view.Handle(), &left);
        hl::MouseMove(left.x, left.y);
        hl::RunUntilIdle();
        EXPECT_EQ(tessaril_test::DlgText(dlg, IDC_HISTOGRAM_WIDTH), "  0");
        EXPECT_EQ(tessaril_test::DlgText(dlg, IDC_HISTOGRAM_COUNT), "  0");

        // Vertical Hints repaints at once with the vertical counts.
        tessaril_test::PressDlgItem(dlg, IDC_HISTOGRAM_VERTICAL);
        // The choice is kept outside the dialog, which is why the next opening starts with
        // Vertical checked.
        EXPECT_TRUE(HistogramDisplay.ShowVertical);
        verticalPeak = Peak(view);
        EXPECT_EQ(view.Heights[static_cast<size_t>(verticalPeak)],
                  h.Sum(HISTOGRAM_VERTICAL, verticalPeak, capitals));
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    // Responders for the same template are used in the order they were queued, so this one serves
    // the second opening.
    OnDialog("HISTOGRAMM", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_HISTOGRAM_VERTICAL), BST_CHECKED);
        tessaril_test::input::TypeInto(dlg, IDC_HINT_HLIST, "77");
        tessaril_test::PressDlgItem(dlg, IDCANCEL);
    });
    Command(CM_HINTING);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    // Peak returns at least 1, so a value above the initial 0 shows that the first histogram
    // responder got as far as the vertical counts.
    EXPECT_GT(verticalPeak, 0);
    // The typed 50 and the clicked peak reached the Hinting dialog's list, but cancelling there
    // leaves the record with the font's own twelve values.
    EXPECT_EQ(record->HintingBlock.StemSnapHCount, 12) << "Cancel in the Hinting dialog";
    EXPECT_TRUE(HStems(*record).empty());
}

} // namespace
