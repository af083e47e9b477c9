// The kerning window's dialogs as the user reaches them: the AutoKern
// dialog (Test, Cancel, OK, the group run), the pair list with its menu
// (built-in sets, KRN save and load through the file dialogs, load pair),
// and the step, sample text and underline dialogs.
#include "tests/kerning/kern_window_fixture.h"

#include "common/text_routines.h"
#include "editor/glyph_preview.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/kern_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace kern_window_test;
namespace fs = std::filesystem;

namespace {

using PairMap = std::map<std::pair<int, int>, int>;

// Takes a copy, so it serves as a snapshot that later changes to the font's list do not touch.
// Keyed by the two codes, two snapshots compare equal when pairs and amounts agree, whatever the
// order in the list.
PairMap PairsOf(const KernPairList& list) {
    PairMap p;
    for (int i = 1; i <= list.PairCount(); ++i)
        p[{list.PairAt(i).FirstCode, list.PairAt(i).SecondCode}] = list.PairAt(i).KernValue;
    return p;
}

// The dark pixels of the radio button's mark at its left end.
int RadioMark(HWND dlg, int id) {
    // GetWindowRect gives screen coordinates, which is what the pixel reads below need; the button
    // therefore has to be visible and uncovered.
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.left + 12; ++x) { // the circle, not the label
            uint32_t p = hl::ScreenPixel(x, y);
            // The comparison binds looser than the sums and yields 0 or 1. The three channels
            // together must stay below 192: grey 3F3F3F gives 189 and counts as dark, 404040 gives
            // exactly 192 and does not.
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x40;
        }
    return dark;
}

} // namespace

// As in the tests below, the steps for a dialog are handed to OnDialog first and run when the key
// after them opens it. Expectations about what the dialog left behind therefore stand after that
// key.
TEST_F(KerningWindow, TheKerningModesAreOneGroupWithOneButtonOn) {
    OpenKernWindow();
    const int modes[] = {IDC_AUTOKERN_MODE_AUTO, IDC_AUTOKERN_MODE_FIXED,
                         IDC_AUTOKERN_MODE_PROPORTIONAL};
    OnDialog("AUTOKERN", [&](HWND dlg) {
        // Both counts are taken before any click, while Auto is on and Fixed is off. They are the
        // reference for the exact comparisons in the loop, which would mean nothing if the two
        // were equal, hence the assertion.
        const int on = RadioMark(dlg, IDC_AUTOKERN_MODE_AUTO);
        const int off = RadioMark(dlg, IDC_AUTOKERN_MODE_FIXED);
        ASSERT_GT(on, off) << "the dot";
        // Auto comes last because it is on at the start; pressed first, it would change nothing.
        // In this order each press has to move the dot away from another button.
        for (int chosen :
             {IDC_AUTOKERN_MODE_FIXED, IDC_AUTOKERN_MODE_PROPORTIONAL, IDC_AUTOKERN_MODE_AUTO}) {
            Press(dlg, chosen);
            for (int id : modes) {
                EXPECT_EQ(IsDlgButtonChecked(dlg, id) != 0, id == chosen) << chosen << " " << id;
                EXPECT_EQ(RadioMark(dlg, id), id == chosen ? on : off) << chosen << " " << id;
            }
        }
        Press(dlg, IDCANCEL);
    });
    KeyWith(VK_CONTROL, 'K');
}

TEST_F(KerningWindow, AutoKernTestShowsTheAmountAndCancelPutsEverythingBack) {
    OpenKernWindow();
    // Kept from before the dialog opens, because Test writes to the font at once and Cancel is
    // measured against this value.
    int16_t before = Font().CurrentKernAmount;
    OnDialog("AUTOKERN", [&](HWND dlg) {
        EXPECT_EQ(std::stoi(Text(dlg, IDC_AUTOKERN_FIXED)), before);
        EXPECT_EQ(Text(dlg, IDC_AUTOKERN_RELATIVE), " 100");
        EXPECT_EQ(Text(dlg, IDC_AUTOKERN_ABSOLUTE), "   0");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_AUTOKERN_FIXED)));
        // A bad intensity blocks Test even in another mode.
        Press(dlg, IDC_AUTOKERN_MODE_FIXED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_AUTOKERN_FIXED)));
        SetDlgItemText(dlg, IDC_AUTOKERN_INTENSITY, "0");
        SetDlgItemText(dlg, IDC_AUTOKERN_FIXED, "-55");
        // The answer has to be laid down before the press, since the message box comes up while
        // the press is still being handled. The same order holds wherever a box is expected.
        platform::test::AnswerMessageBox("intensity", IDOK);
        Press(dlg, IDC_AUTOKERN_TEST);
        // The -55 was a usable amount, yet nothing was applied: one refused field holds back the
        // whole Test.
        EXPECT_EQ(Font().CurrentKernAmount, before);
        SetDlgItemText(dlg, IDC_AUTOKERN_INTENSITY, "140");
        Press(dlg, IDC_AUTOKERN_TEST);
        EXPECT_EQ(Font().CurrentKernAmount, -55);
        EXPECT_EQ(Font().AutoKernIntensity, 140);
        Press(dlg, IDCANCEL);
    });
    KeyWith(VK_CONTROL, 'K');
    // Test had already changed the amount and the intensity, so Cancel has to restore values in
    // the font and not merely drop the fields. The mode, which lives outside the font, must be
    // back as well.
    EXPECT_EQ(Font().CurrentKernAmount, before);
    EXPECT_EQ(Font().AutoKernIntensity, 100);
    EXPECT_EQ(Font().FixedKernAmount, 0);
    EXPECT_EQ(AutoKernMode, AUTOKERN_AUTO);

    OnDialog("AUTOKERN", [&](HWND dlg) {
        Press(dlg, IDC_AUTOKERN_MODE_FIXED);
        SetDlgItemText(dlg, IDC_AUTOKERN_FIXED, "-40");
        Press(dlg, IDOK);
    });
    // This time the dialog is reached with F12 instead of Ctrl+K, and OK has to carry the amount
    // both into the font and into the window's display.
    hl::PressKey(VK_F12);
    Run();
    EXPECT_EQ(Font().CurrentKernAmount, -40);
    EXPECT_EQ(AmountShown(), "-40");
}

TEST_F(KerningWindow, AGroupRunKernsOnlyTheSelectedPairs) {
    OpenKernWindow();
    // The run rewrites amounts in the font's own list, so the old values must be copied out first
    // to work out the expected ones.
    PairMap before = PairsOf(*Font().KernPairs);
    const EncodingTable& e = *Font().FontEncoding;
    OnDialog("AUTOKERN", [&](HWND dlg) {
        // OK with nothing selected ends the group dialog like Cancel.
        OnDialog("KERNGROUP", [&](HWND group) {
            ChooseFromMenu(group, CM_KERNSELECTNONE);
            Press(group, IDOK);
        });
        Press(dlg, IDC_AUTOKERN_GROUP);
        // Only the group dialog has ended. The AutoKern dialog must still be there, because the
        // second round goes on in it.
        ASSERT_TRUE(IsWindow(dlg));
        Press(dlg, IDC_AUTOKERN_MODE_PROPORTIONAL);
        SetDlgItemText(dlg, IDC_AUTOKERN_RELATIVE, "50");
        OnDialog("KERNGROUP", [&](HWND group) {
            // Clearing the selection first makes the capitals the whole selection, not an addition
            // to what was selected before.
            ChooseFromMenu(group, CM_KERNSELECTNONE);
            ChooseFromMenu(group, CM_KERNSELECTUPPERUPPER);
            EXPECT_NE(Text(group, IDC_KERN_SELECTED_COUNT), "   0");
            Press(group, IDOK);
        });
        Press(dlg, IDC_AUTOKERN_GROUP);
    });
    KeyWith(VK_CONTROL, 'K');
    PairMap after = PairsOf(*Font().KernPairs);
    // Compared before the loop, because after[codes] would quietly insert a zero for a missing
    // pair.
    ASSERT_EQ(after.size(), before.size());
    int halved = 0;
    for (const auto& [codes, value] : before) {
        bool upper = IsCapitalName(e.NameOfCode(static_cast<uint8_t>(codes.first))) &&
                     IsCapitalName(e.NameOfCode(static_cast<uint8_t>(codes.second)));
        // A selected pair gets 50 percent of its old amount, in integer arithmetic that cuts
        // towards zero: -75 gives -3750 / 100 = -37. A pair with only one capital, or none, keeps
        // its amount.
        EXPECT_EQ(after[codes], upper ? value * 50 / 100 : value)
            << e.NameOfCode(static_cast<uint8_t>(codes.first)) << " "
            << e.NameOfCode(static_cast<uint8_t>(codes.second));
        halved += upper;
    }
    // Without a fair number of capital pairs the loop would pass having proved next to nothing
    // about the scaling.
    EXPECT_GT(halved, 20);
    EXPECT_EQ(Font().FontModified, 1);
}

TEST_F(KerningWindow, LoadPairShowsTheChosenLineAndStartsOnTheCurrentPair) {
    OpenKernWindow();
    const EncodingTable& e = *Font().FontEncoding;
    const KernPairList& pairs = *Font().KernPairs;
    int index = 0;
    // FindPair hands back an index counted from 1, as PairAt expects it, while the list box counts
    // its lines from 0. That is the reason for index - 1 in the caret check.
    pairs.FindPair(static_cast<uint8_t>(e.CodeOfName("A")), static_cast<uint8_t>(e.CodeOfName("V")),
                   index);
    OnDialog("KERNLOAD", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_KERN_PAIR_LIST);
        EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), index - 1);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), std::max(0, index - 6));
        HWND previewWindow = ChildOfClass(dlg, "SV_PreviewWindow");
        // From the bare window handle back to the C++ object, whose fields tell what the preview
        // shows. The cast gives null for an object of another class, so the test stops before
        // using it.
        auto* preview = dynamic_cast<KernPairPreview*>(owl::Window::FromHandle(previewWindow));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->LeftName + " " + preview->RightName, "A V");
        // The arrow keys go to the window with the focus, and the preview follows only once the
        // resulting messages are handled, so both the focus and the run until idle are needed.
        SetFocus(list);
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_DOWN);
        hl::RunUntilIdle();
        // Two steps down from line index - 1 lead to line index + 1, which is pair index + 2 when
        // counted from 1.
        EXPECT_EQ(preview->LeftName + " " + preview->RightName,
                  e.NameOfCode(pairs.PairAt(index + 2).FirstCode) + " " +
                      e.NameOfCode(pairs.PairAt(index + 2).SecondCode));
        EXPECT_EQ(preview->KernValue, pairs.PairAt(index + 2).KernValue);
        Press(dlg, IDOK);
    });
    Key(VK_F5);
    EXPECT_EQ(Pair(), e.NameOfCode(pairs.PairAt(index + 2).FirstCode) + " " +
                          e.NameOfCode(pairs.PairAt(index + 2).SecondCode));
    EXPECT_EQ(Font().CurrentKernAmount, pairs.PairAt(index + 2).KernValue);

    // A pair not stored opens on the first line.
    Record().KernLeftGlyph->BufferGlyphName = "x";
    // With both names set straight in the record, the window stands on a pair the list does not
    // have. The search finds no line, and Cancel afterwards must leave this pair in place.
    Record().KernRightGlyph->BufferGlyphName = "x";
    OnDialog("KERNLOAD", [&](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDC_KERN_PAIR_LIST), LB_GETCARETINDEX, 0, 0), 0);
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    EXPECT_EQ(Pair(), "x x");
}

TEST_F(KerningWindow, KernTablesAreSavedAndLoadedThroughTheFileDialogs) {
    OpenKernWindow();
    PairMap original = PairsOf(*Font().KernPairs);
    // The path ends in a slash because file names are appended to it directly, and because the
    // setting is compared with exactly this text at the end.
    const std::string folder = dir.path().string() + "/";
    AppSettings->KrnPath = folder;
    OnDialog("KERNLOAD", [&](HWND dlg) {
        OnDialog("KERNTABLESAVE", [&](HWND save) {
            EXPECT_EQ(Text(save, ID_FILE_NAME), "*.krn");
            SetDlgItemText(save, ID_FILE_NAME, (folder + "pairs.krn").c_str());
            Press(save, IDOK);
        });
        // Saving must come before deleting, as the file is then the sole source from which the
        // pairs can return.
        ChooseFromMenu(dlg, CM_KERNSAVEALL);
        ChooseFromMenu(dlg, CM_KERNDELETEALL);
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDC_KERN_PAIR_LIST), LB_GETCOUNT, 0, 0), 0);
        OnDialog("KERNTABLELOAD", [&](HWND load) {
            HWND formats = GetDlgItem(load, ID_FILE_FORMAT);
            EXPECT_EQ(SendMessage(formats, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(SendMessage(formats, CB_GETCOUNT, 0, 0), 4);
            // The one line is the file just saved.
            EXPECT_EQ(SendMessage(GetDlgItem(load, ID_FILE_LIST), LB_GETCOUNT, 0, 0), 1);
            // A bare name is enough here: it is looked up in the folder the dialog stands in,
            // whereas the save above gave the full path.
            SetDlgItemText(load, ID_FILE_NAME, "pairs.krn");
            Press(load, IDOK);
        });
        ChooseFromMenu(dlg, CM_KERNLOADFILE);
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDC_KERN_PAIR_LIST), LB_GETCOUNT, 0, 0),
                  static_cast<LRESULT>(original.size()));
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    EXPECT_TRUE(fs::exists(dir.path() / "pairs.krn"));
    // The dialog was left with Cancel, yet the loaded pairs are in the font. Deleting and loading
    // act on the list at once and are not undone by it.
    EXPECT_EQ(PairsOf(*Font().KernPairs), original);
    EXPECT_EQ(AppSettings->KrnFormat, "krn");
    EXPECT_EQ(AppSettings->KrnPath, folder);
}

TEST_F(KerningWindow, ADamagedKernFileSaysSoAndLeavesThePairs) {
    OpenKernWindow();
    PairMap original = PairsOf(*Font().KernPairs);
    // The header announces three pairs, but the only line stops after the first name. The stream
    // is a temporary, closed at the end of this statement, so the file is complete on disk before
    // the dialog reads it.
    std::ofstream(dir.path() / "broken.afm") << "StartKernPairs 3\nKPX A\n";
    AppSettings->KrnPath = dir.path().string() + "/";
    AppSettings->KrnFormat = "AFM";
    OnDialog("KERNLOAD", [&](HWND dlg) {
        OnDialog("KERNTABLELOAD", [&](HWND load) {
            // The stored format decides which entry the dialog opens with; AFM is the third,
            // counted from 0.
            EXPECT_EQ(SendMessage(GetDlgItem(load, ID_FILE_FORMAT), CB_GETCURSEL, 0, 0), 2);
            SetDlgItemText(load, ID_FILE_NAME, "broken.afm");
            Press(load, IDOK);
        });
        platform::test::AnswerMessageBox("damaged", IDOK);
        ChooseFromMenu(dlg, CM_KERNLOADFILE);
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    EXPECT_EQ(PairsOf(*Font().KernPairs), original);
}

TEST_F(KerningWindow, AnAfmLoadTellsHowManyPairsCameAndHowManyNamesHaveNoCode) {
    OpenKernWindow();
    // What the URW AFM's KPX lines give this font, worked out from the file.
    const EncodingTable& e = *Font().FontEncoding;
    // Sets on purpose: a pair given twice counts once, and so does a name without a code however
    // many lines use it. Two lines that pair A and V with the same uncoded name add nothing to the
    // loaded pairs and one to the names.
    std::set<std::pair<int, int>> loaded;
    std::set<std::string> unnamed;
    const std::vector<kern_test::AfmPair> lines = kern_test::UrwAfmPairs("NimbusSans-Regular");
    for (const kern_test::AfmPair& p : lines) {
        // A result below 1 counts as no code, so one unencoded name is enough to drop the line.
        if (e.CodeOfName(p.first) > 0 && e.CodeOfName(p.second) > 0)
            loaded.insert({e.CodeOfName(p.first), e.CodeOfName(p.second)});
        for (const std::string& name : {p.first, p.second})
            if (e.CodeOfName(name) < 1)
                unnamed.insert(name);
    }
    // The font must lack at least one name, or the second half of the message would go untested.
    ASSERT_FALSE(unnamed.empty());
    // The first number counts distinct pairs, the second the lines of the file, whether or not
    // they could be used.
    const std::string told = std::to_string(loaded.size()) + " of " + std::to_string(lines.size()) +
                             " kern pairs were loaded; " + std::to_string(unnamed.size()) +
                             " name characters without a code in this font.";
    dir.Copy(urw_fonts::AFM_DIR / "NimbusSans-Regular.afm", "metrics.afm");
    AppSettings->KrnPath = dir.path().string() + "/";
    AppSettings->KrnFormat = "AFM";
    OnDialog("KERNLOAD", [&](HWND dlg) {
        OnDialog("KERNTABLELOAD", [&](HWND load) {
            SetDlgItemText(load, ID_FILE_NAME, "metrics.afm");
            Press(load, IDOK);
        });
        platform::test::AnswerMessageBox(told, IDOK);
        ChooseFromMenu(dlg, CM_KERNLOADFILE);
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    std::vector<std::string> shown;
    for (const auto& box : platform::test::MessageBoxRecords())
        shown.push_back(box.text);
    // The full text is compared and must occur exactly once, so neither a differing number nor a
    // repeated message passes.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), told), 1);
    // Only presence is asked for. Pairs that the font had before and the file does not name do not
    // matter here.
    for (const auto& [first, second] : loaded) {
        int index = 0;
        EXPECT_TRUE(Font().KernPairs->FindPair(static_cast<uint8_t>(first),
                                               static_cast<uint8_t>(second), index))
            << e.NameOfCode(first) << " " << e.NameOfCode(second);
    }
}

TEST_F(KerningWindow, TheBuiltInSetsAddTheirMissingPairsSelectedAndWithoutAmount) {
    OpenKernWindow();
    const EncodingTable& e = *Font().FontEncoding;
    int ay = 0;
    const auto a = static_cast<uint8_t>(e.CodeOfName("A")),
               quote = static_cast<uint8_t>(e.CodeOfName("quoteright"));
    // This pair belongs to the Normal set, so adding the set meets an amount already given, which
    // has to survive.
    Font().KernPairs->SetPair(a, quote, -77);
    // Counted after SetPair, which may itself have added a pair; otherwise that one would pass as
    // coming from the set.
    int before = Font().KernPairs->PairCount();
    OnDialog("KERNLOAD", [&](HWND dlg) {
        ChooseFromMenu(dlg, CM_KERNSELECTNONE);
        ChooseFromMenu(dlg, CM_KERNADDNORMAL);
        // Read while the dialog is open, since the list box is gone once it closes.
        ay = static_cast<int>(
            SendMessage(GetDlgItem(dlg, IDC_KERN_PAIR_LIST), LB_GETSELCOUNT, 0, 0));
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    const KernPairList& pairs = *Font().KernPairs;
    int added = pairs.PairCount() - before;
    EXPECT_GT(added, 0);
    EXPECT_EQ(ay, added) << "the new pairs, and only they, are selected";
    // New pairs are appended, so those the set brought stand behind the first "before" pairs. With
    // 100 pairs earlier, the check starts at 101.
    for (int i = before + 1; i <= pairs.PairCount(); ++i)
        EXPECT_EQ(pairs.PairAt(i).KernValue, 0);
    int16_t kept = 0;
    pairs.GetPairValue(a, quote, kept);
    EXPECT_EQ(kept, -77);
    EXPECT_FALSE(pairs.HasInvalidPairs(e));
}

TEST_F(KerningWindow, TheStepDialogTakesOnlyStepsFromOneToAHundred) {
    OpenKernWindow();
    OnDialog("SETKERNSTEPS", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_KERN_STEP), "10");
        // The values just outside either end of 1 to 100, and a text that is no number. Each needs
        // its own answer, as each raises a box, and the dialog must stay open for the next try.
        for (const char* bad : {"0", "101", "x"}) {
            SetDlgItemText(dlg, IDC_KERN_STEP, bad);
            platform::test::AnswerMessageBox("outside allowed range", IDOK);
            Press(dlg, IDOK);
            EXPECT_TRUE(IsWindow(dlg)) << bad;
        }
        SetDlgItemText(dlg, IDC_KERN_STEP, "4");
        Press(dlg, IDOK);
    });
    ChooseFromMenu(frame->Handle(), CM_FONTSPACINGCUSTOM);
    Run();
    // The step goes to the font and to the settings alike.
    EXPECT_EQ(Font().KernStep, 4);
    EXPECT_EQ(AppSettings->KernStepWidth, 4);
    HMENU menu = GetMenu(frame->Handle());
    // The mark behaves like a radio button: it sits on Custom after the dialog and has to leave it
    // when a fixed step is chosen. The mask singles out the check bit from the other state flags.
    EXPECT_EQ(GetMenuState(menu, CM_FONTSPACINGCUSTOM, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    ChooseFromMenu(frame->Handle(), CM_FONTSPACING5);
    Run();
    EXPECT_EQ(Font().KernStep, 5);
    EXPECT_EQ(GetMenuState(menu, CM_FONTSPACING5, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, CM_FONTSPACINGCUSTOM, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(KerningWindow, SampleTextsAreRememberedMostRecentFirstAndCancelUndoesATest) {
    // Distinct texts in each slot make it visible which entry moved and which one fell out.
    for (int i = 0; i < TEST_STRING_COUNT; ++i)
        AppSettings->TestString[i] = "text" + std::to_string(i + 1);
    OpenKernWindow("AVATAR");
    OnDialog("TESTSTRING", [&](HWND dlg) {
        SetDlgItemText(dlg, IDC_SAMPLE_TEXT, "  Tower ");
        Press(dlg, IDC_SAMPLE_TEST);
        // Test applies the text at once, with the blanks around it removed. After Cancel it must
        // be gone from the font and must not have entered the remembered texts.
        EXPECT_EQ(Font().SampleText, "Tower");
        Press(dlg, IDCANCEL);
    });
    KeyWith(VK_CONTROL, 'T');
    EXPECT_EQ(Font().SampleText, "AVATAR");
    // AVATAR stands in the first slot in place of text1, so the list now reads AVATAR, text2,
    // text3, text4 and so on.
    EXPECT_EQ(AppSettings->TestString[0], "AVATAR");

    OnDialog("TESTSTRING", [&](HWND dlg) {
        SetDlgItemText(dlg, IDC_SAMPLE_TEXT, "text3");
        Press(dlg, IDOK);
    });
    KeyWith(VK_CONTROL, 'T');
    EXPECT_EQ(Font().SampleText, "text3");
    // A text already in the list moves to the front instead of being entered twice. text3 leaves
    // its place, AVATAR and text2 slide down by one, and text4 stays where it was.
    EXPECT_EQ(AppSettings->TestString[0], "text3");
    EXPECT_EQ(AppSettings->TestString[1], "AVATAR");
    EXPECT_EQ(AppSettings->TestString[2], "text2");
    EXPECT_EQ(AppSettings->TestString[3], "text4");

    OnDialog("TESTSTRING", [&](HWND dlg) {
        SetDlgItemText(dlg, IDC_SAMPLE_TEXT, "new");
        Press(dlg, IDOK);
    });
    KeyWith(VK_CONTROL, 'T');
    // A text not yet known pushes the rest down by one: new, text3, AVATAR, text2, text4 and so on
    // up to text9 in the last slot.
    EXPECT_EQ(AppSettings->TestString[0], "new");
    EXPECT_EQ(AppSettings->TestString[9], "text9"); // text10 went
}

TEST_F(KerningWindow, TheUnderlineDialogShowsTheBandWhileOpenAndCancelHidesIt) {
    OpenKernWindow();
    // A reference to the font's live dictionary, so later reads see what the dialog wrote. The
    // thickness is copied, because Test is about to overwrite it.
    FontDictionary& d = *Font().CurrentDictionary;
    int16_t thickness = d.UnderlineThickness;
    OnDialog("UNDERLINE", [&](HWND dlg) {
        EXPECT_EQ(Font().UnderlineShown, 1);
        // A refused position brings up a box and keeps the dialog open, whereas a thickness of 0
        // further down is accepted and reaches the dictionary through Test.
        SetDlgItemText(dlg, IDC_UNDERLINE_POSITION, "-501");
        platform::test::AnswerMessageBox("Position", IDOK);
        Press(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        SetDlgItemText(dlg, IDC_UNDERLINE_POSITION, "-120");
        SetDlgItemText(dlg, IDC_UNDERLINE_THICKNESS, "0");
        Press(dlg, IDC_SAMPLE_TEST);
        EXPECT_EQ(d.UnderlineThickness, 0);
        Press(dlg, IDCANCEL);
    });
    KeyWith(VK_CONTROL, 'U');
    EXPECT_EQ(Font().UnderlineShown, 0);
    EXPECT_EQ(d.UnderlineThickness, thickness);
    OnDialog("UNDERLINE", [&](HWND dlg) {
        // Opening the dialog shows the band in any case; only with this box checked does it remain
        // after OK.
        CheckDlgButton(dlg, IDC_UNDERLINE_SHOW, BST_CHECKED);
        SetDlgItemText(dlg, IDC_UNDERLINE_POSITION, "-120");
        Press(dlg, IDOK);
    });
    KeyWith(VK_CONTROL, 'U');
    EXPECT_EQ(Font().UnderlineShown, 1);
    EXPECT_EQ(d.UnderlinePosition, -120);
}

TEST_F(KerningWindow, LeftAndRightCharacterComeFromTheLoadDialog) {
    OpenKernWindow();
    OnDialog("CHARLOAD", [&](HWND dlg) {
        char caption[80] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Kerning  -  Rechtes Zeichen laden");
        Press(dlg, IDOK); // the list starts on A
    });
    KeyWith(VK_CONTROL, 'R');
    EXPECT_EQ(Pair(), "A A");
    int16_t aa = StoredAmount("A", "A");
    // INT16_MIN stands for a pair that is not stored, which the window treats as an amount of 0.
    EXPECT_EQ(Font().CurrentKernAmount, aa == INT16_MIN ? 0 : aa);
    OnDialog("CHARLOAD", [&](HWND dlg) {
        char caption[80] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Kerning  -  Linkes Zeichen laden");
        Press(dlg, IDCANCEL);
    });
    KeyWith(VK_CONTROL, 'L');
    EXPECT_EQ(Pair(), "A A");
}

TEST_F(KerningWindow, PasteAddsOnlyThePairsSelectedWhereTheyWereCopied) {
    OpenKernWindow();
    const EncodingTable& e = *Font().FontEncoding;
    // The expected result is worked out before the dialog deletes anything: each pair of two
    // capitals with its amount.
    PairMap upper;
    for (const auto& [codes, value] : PairsOf(*Font().KernPairs))
        if (IsCapitalName(e.NameOfCode(static_cast<uint8_t>(codes.first))) &&
            IsCapitalName(e.NameOfCode(static_cast<uint8_t>(codes.second))))
            upper[codes] = value;
    ASSERT_GT(upper.size(), 10u);
    OnDialog("KERNLOAD", [&](HWND dlg) {
        ChooseFromMenu(dlg, CM_KERNSELECTNONE);
        ChooseFromMenu(dlg, CM_KERNSELECTUPPERUPPER);
        // Copying must come before deleting, and what was copied has to outlive the emptied list.
        // The pasted pairs then come back selected, which the count confirms.
        ChooseFromMenu(dlg, CM_KERNCOPY);
        ChooseFromMenu(dlg, CM_KERNDELETEALL);
        ChooseFromMenu(dlg, CM_KERNPASTE);
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDC_KERN_PAIR_LIST), LB_GETSELCOUNT, 0, 0),
                  static_cast<LRESULT>(upper.size()));
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    EXPECT_EQ(PairsOf(*Font().KernPairs), upper);
}

TEST_F(KerningWindow, LinesSelectedByHandCanBeDeleted) {
    OpenKernWindow();
    int before = Font().KernPairs->PairCount();
    OnDialog("KERNLOAD", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_KERN_PAIR_LIST);
        ChooseFromMenu(dlg, CM_KERNSELECTNONE);
        SetFocus(list);
        // Shift held down makes the arrow keys extend the selection. It has to be released again
        // before the menu is used, or later input would still arrive with Shift.
        hl::KeyDown(VK_SHIFT);
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_DOWN);
        hl::KeyUp(VK_SHIFT);
        hl::RunUntilIdle();
        // The number of lines is read, not assumed, because it depends on where the caret stood.
        // Whatever it is, exactly that many must vanish.
        int selected = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
        ASSERT_GE(selected, 2);
        ChooseFromMenu(dlg, CM_KERNDELETESELECTION);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), before - selected);
        Press(dlg, IDCANCEL);
    });
    Key(VK_F5);
    EXPECT_LT(Font().KernPairs->PairCount(), before);
}

TEST_F(KerningWindow, HelpOpensTheKerningPageUnderEachDialogsKeyword) {
    // Help calls are recorded instead of opening a viewer, and the record is cleared so that the
    // counts below start from nothing.
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    platform::ClearRecordedLaunches();
    OpenKernWindow();
    // A modifier of 0 marks a key pressed on its own, which the loop sends through Key instead of
    // KeyWith.
    struct Case {
        const char* dialog;
        UINT modifier, key;
        const char* keyword;
    } cases[] = {
        {"TESTSTRING", VK_CONTROL, 'T', "Testwort-Dialog"},
        {"AUTOKERN", VK_CONTROL, 'K', "Auto-Kerning"},
        {"KERNLOAD", 0, VK_F5, "Kerningpaar laden"},
    };
    for (const Case& c : cases) {
        // The step refers to the loop variable, which works because the key pressed in the same
        // pass opens the dialog and runs it.
        OnDialog(c.dialog, [&](HWND dlg) {
            Press(dlg, ID_HELP_BUTTON);
            Press(dlg, IDCANCEL);
        });
        if (c.modifier)
            KeyWith(c.modifier, c.key);
        else
            Key(c.key);
    }
    const auto& calls = platform::RecordedHelpCalls();
    // Must hold before the loop, which uses the index of a call to pick its case. The calls are
    // expected in the order of the table, one for each dialog, all on the same page.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].key, cases[i].keyword);
        EXPECT_EQ(fs::path(calls[i].page).filename(), "kerning.html") << cases[i].keyword;
    }
}
