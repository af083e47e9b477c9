// The kerning window on NimbusSans-Regular, driven by clicks and keys: it
// opens on the pair of the sample text with its stored amount, steps
// through the stored pairs, changes the amount by the step buttons, the
// arrow keys and a drag (kept within the range the pair list takes),
// undoes back to the stored amount, stores it, and auto-kerns the pair.
#include "tests/kerning/kern_window_fixture.h"

#include "font/type1_font.h"

#include <map>

using namespace kern_window_test;

namespace {

std::string Signed(int v) {
    return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

} // namespace

TEST_F(KerningWindow, OpensOnThePairOfTheSampleTextWithItsStoredAmount) {
    int16_t av = StoredAmount("A", "V");
    ASSERT_NE(av, INT16_MIN) << "the font's own pairs hold A V";
    OpenKernWindow("AVATAR To");
    char caption[128] = "";
    GetWindowText(Kern(), caption, sizeof caption);
    EXPECT_STREQ(caption, "NimbusSans-Regular.pfb - Kerning");
    EXPECT_EQ(Pair(), "A V");
    EXPECT_EQ(AmountShown(), Signed(av));
    EXPECT_EQ(Font().KerningShown, 1);
    // A second request while it is open makes no second window.
    HWND first = Kern();
    SendMessage(frame->Handle(), UM_OPENKERNWINDOW, chars->Handle(),
                reinterpret_cast<LPARAM>(&Record()));
    Run();
    EXPECT_EQ(Font().KernWindowHandle, first);
    int kerningWindows = 0;
    for (owl::MDIChild* child : frame->MDIChildren())
        kerningWindows += dynamic_cast<KernWindow*>(child) != nullptr;
    EXPECT_EQ(kerningWindows, 1);
    // Closed, it gives the font back; opened again, it takes the new sample text's pair.
    SendMessage(Kern(), WM_CLOSE, 0, 0);
    Run();
    EXPECT_EQ(Font().KernWindowOpen, 0);
    EXPECT_EQ(Font().KernWindowHandle, 0);
    EXPECT_EQ(Font().ActiveRecord, &Record());
    kern = nullptr;
    std::string text;
    for (const char* candidate : {"LT", "AT", "AY", "Ty", "Yo"})
        if (text.empty() && StoredAmount({candidate[0]}, {candidate[1]}) != INT16_MIN)
            text = candidate;
    ASSERT_FALSE(text.empty());
    OpenKernWindow(text);
    const std::string left = text.substr(0, 1), right = text.substr(1, 1);
    EXPECT_EQ(Pair(), left + " " + right);
    EXPECT_EQ(AmountShown(), Signed(StoredAmount(left, right)));
}

TEST_F(KerningWindow, NextAndPreviousStepThroughTheStoredPairsAndBeepAtTheEnds) {
    OpenKernWindow();
    KernPairList& pairs = *Font().KernPairs;
    const EncodingTable& e = *Font().FontEncoding;
    auto nameOf = [&](int i) {
        return e.NameOfCode(pairs.PairAt(i).FirstCode) + " " +
               e.NameOfCode(pairs.PairAt(i).SecondCode);
    };
    int n = pairs.PairCount();
    ASSERT_GT(n, 100);
    int index = 0;
    ASSERT_TRUE(pairs.FindPair(static_cast<uint8_t>(e.CodeOfName("A")),
                               static_cast<uint8_t>(e.CodeOfName("V")), index));
    Key(VK_F7);
    EXPECT_EQ(Pair(), nameOf(index + 1));
    EXPECT_EQ(AmountShown(), Signed(pairs.PairAt(index + 1).KernValue));
    Key(VK_F6);
    Key(VK_F6);
    EXPECT_EQ(Pair(), nameOf(index - 1));

    struct Case {
        const char* left;
        const char* right;
        UINT key;
        int expected; // pair index; 0: the last
    } cases[] = {
        {nullptr, nullptr, VK_F7, 0}, // from the last pair: stays, beeps
        {nullptr, nullptr, VK_F6, 1}, // from the first pair: stays, beeps
        {"x", "x", VK_F7, 0},         // a pair not stored goes to the last
        {"x", "x", VK_F6, 1},         //   or to the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == VK_F7 ? "next" : "previous");
        int start = c.expected == 0 ? n : 1;
        if (c.left) {
            Record().KernLeftGlyph->BufferGlyphName = c.left;
            Record().KernRightGlyph->BufferGlyphName = c.right;
        } else {
            Record().KernLeftGlyph->BufferGlyphName = e.NameOfCode(pairs.PairAt(start).FirstCode);
            Record().KernRightGlyph->BufferGlyphName = e.NameOfCode(pairs.PairAt(start).SecondCode);
        }
        int beeps = hl::BeepCount();
        Key(c.key);
        EXPECT_EQ(Pair(), nameOf(c.expected == 0 ? n : 1));
        EXPECT_EQ(hl::BeepCount(), beeps + 1);
    }
}

TEST_F(KerningWindow, AFontWithoutPairsShowsZeroAndOnlyBeeps) {
    Font().KernPairs->Clear();
    OpenKernWindow();
    EXPECT_EQ(AmountShown(), "0");
    int beeps = hl::BeepCount();
    Key(VK_F7);
    Key(VK_F6);
    EXPECT_EQ(hl::BeepCount(), beeps + 2);
    EXPECT_EQ(Pair(), "A V");
    Font().FontModified = 0;
    Key(VK_DELETE);
    EXPECT_EQ(Font().FontModified, 0);
}

TEST_F(KerningWindow, TheAmountChangesByButtonsKeysAndDragAndUndoGoesBackToTheStoredOne) {
    OpenKernWindow();
    int16_t stored = StoredAmount("A", "V");
    Font().KernStep = 10;
    ClickControl(ID_KERN_RIGHTSTEP);
    EXPECT_EQ(Font().CurrentKernAmount, stored + 10);
    ClickControl(ID_KERN_LEFTSTEP);
    ClickControl(ID_KERN_LEFTSTEP);
    EXPECT_EQ(Font().CurrentKernAmount, stored - 10);
    Key(VK_RIGHT);
    EXPECT_EQ(Font().CurrentKernAmount, stored);
    EXPECT_EQ(AmountShown(), Signed(stored));

    DragInPairView(-20);
    EXPECT_EQ(Font().CurrentKernAmount, stored - 80);
    DragInPairView(300); // too far: nothing
    EXPECT_EQ(Font().CurrentKernAmount, stored - 80);
    // Only the release changes the amount; nothing was stored yet.
    EXPECT_EQ(StoredAmount("A", "V"), stored);

    KeyWith(VK_MENU, VK_BACK);
    EXPECT_EQ(Font().CurrentKernAmount, stored);
    EXPECT_EQ(AmountShown(), Signed(stored));

    Key(VK_LEFT);
    Font().FontModified = 0;
    Key(VK_F2);
    EXPECT_EQ(StoredAmount("A", "V"), stored - 10);
    EXPECT_EQ(Font().FontModified, 1);
    // The store holds the mouse for a moment with the hourglass.
    EXPECT_EQ(GetCapture(), Kern());
    hl::Advance(700);
    Run();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(KerningWindow, TheAmountFieldShowsEveryCharacterOfAFourCharacterAmount) {
    OpenKernWindow();
    // The first and last screen columns with ink of the field's text, its
    // drop button left out.
    auto inkColumns = [&] {
        RECT r{};
        GetWindowRect(Item(ID_KERN_AMOUNTLIST), &r);
        std::pair<int, int> columns{r.right, r.left};
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 20; ++x) {
                uint32_t p = hl::ScreenPixel(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) {
                    columns.first = std::min(columns.first, x);
                    columns.second = std::max(columns.second, x);
                }
            }
        return columns;
    };
    const std::pair<int, const char*> cases[] = {
        {-88, "-88"}, {-114, "-114"}, {-129, "-129"}, {-888, "-888"}, {-20, "-20"}};
    std::map<std::string, std::pair<int, int>> ink;
    for (const auto& [amount, shown] : cases) {
        // The amount as a drag sets it, 4 units a pixel, then steps of 1.
        Font().KernStep = 1;
        DragInPairView((amount - Font().CurrentKernAmount) / 4);
        while (Font().CurrentKernAmount > amount)
            Key(VK_LEFT);
        while (Font().CurrentKernAmount < amount)
            Key(VK_RIGHT);
        ASSERT_EQ(AmountShown(), shown);
        ink[shown] = inkColumns();
    }
    // Every text starts at the field's left margin with its minus sign, and
    // the fourth character reaches further right than three do.
    for (const auto& [amount, shown] : cases)
        EXPECT_EQ(ink[shown].first, ink["-88"].first) << shown;
    EXPECT_GE(ink["-888"].second, ink["-88"].second + 4);
}

TEST_F(KerningWindow, KerningOffStopsTheStepsAndAClickOnTheHeaderTurnsItBackOn) {
    OpenKernWindow();
    int16_t amount = Font().CurrentKernAmount;
    Key(VK_SPACE);
    EXPECT_EQ(Font().KerningShown, 0);
    EXPECT_FALSE(IsWindowEnabled(Item(ID_KERN_AMOUNTLIST)));
    ClickControl(ID_KERN_RIGHTSTEP);
    Key(VK_LEFT);
    DragInPairView(-40);
    EXPECT_EQ(Font().CurrentKernAmount, amount);
    // The background of the header strip.
    RECT r;
    GetWindowRect(Kern(), &r);
    POINT p{700, 10};
    ClientToScreen(Kern(), &p);
    hl::Click(p.x, p.y);
    Run();
    EXPECT_EQ(Font().KerningShown, 1);
    ClickControl(ID_KERN_ONOFF);
    EXPECT_EQ(Font().KerningShown, 0);
}

TEST_F(KerningWindow, AmountsStayWithinTheRangeThePairListKeeps) {
    OpenKernWindow();
    for (int i = 0; i < 4; ++i)
        DragInPairView(299);
    EXPECT_EQ(Font().CurrentKernAmount, 2000);
    Key(VK_F2);
    hl::Advance(700);
    Run();
    EXPECT_EQ(StoredAmount("A", "V"), 2000);
    EXPECT_FALSE(Font().KernPairs->HasInvalidPairs(*Font().FontEncoding));
    Font().KernStep = 100;
    for (int i = 0; i < 40; ++i)
        Key(VK_LEFT);
    EXPECT_EQ(Font().CurrentKernAmount, -1000);
}

TEST_F(KerningWindow, StoringIntoAFullListSaysSoAndChangesNothing) {
    KernPairList& pairs = *Font().KernPairs;
    for (int a = 1; a < 256 && pairs.PairCount() < MAX_KERN_PAIRS; ++a)
        for (int b = 1; b < 256 && pairs.PairCount() < MAX_KERN_PAIRS; ++b)
            pairs.SetPair(static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0);
    pairs.DeletePair(static_cast<uint8_t>(Font().FontEncoding->CodeOfName("A")),
                     static_cast<uint8_t>(Font().FontEncoding->CodeOfName("V")));
    pairs.SetPair(250, 250, 0);
    ASSERT_EQ(pairs.PairCount(), MAX_KERN_PAIRS);
    platform::test::AnswerMessageBox("invalid kernpairs", IDNO);
    OpenKernWindow();
    Font().FontModified = 0;
    Key(VK_LEFT);
    platform::test::AnswerMessageBox("10000 kernpairs", IDOK);
    Key(VK_F2);
    EXPECT_EQ(StoredAmount("A", "V"), INT16_MIN);
    EXPECT_EQ(Font().FontModified, 0);
    EXPECT_NE(GetCapture(), Kern());
}

TEST_F(KerningWindow, APairWithAnUnencodedGlyphCannotBeStored) {
    OpenKernWindow();
    Record().KernLeftGlyph->BufferGlyphName = "Aogonek"; // in the font, not in its encoding
    platform::test::AnswerMessageBox("not encoded", IDOK);
    Key(VK_F2);
    EXPECT_EQ(platform::test::MessageBoxRecords().back().caption, "Tessaril - Message");
}

TEST_F(KerningWindow, EnterAutoKernsThePairAndDeleteRemovesIt) {
    OpenKernWindow("AV");
    Font().CurrentKernAmount = 0;
    Key(VK_RETURN);
    EXPECT_LT(Font().CurrentKernAmount, -20) << "A V needs a clear negative kern";
    EXPECT_EQ(AmountShown(), Signed(Font().CurrentKernAmount));
    Key(VK_DELETE);
    EXPECT_EQ(StoredAmount("A", "V"), INT16_MIN);
    EXPECT_EQ(AmountShown(), "0");
    EXPECT_EQ(Font().FontModified, 1);
}

TEST_F(KerningWindow, DeleteAllPairsAsksFirst) {
    OpenKernWindow();
    platform::test::AnswerMessageBox("delete all kernpairs", IDCANCEL);
    ChooseFromMenu(frame->Handle(), CM_KERNPAIRDELETEALL);
    Run();
    EXPECT_GT(Font().KernPairs->PairCount(), 0);
    platform::test::AnswerMessageBox("delete all kernpairs", IDOK);
    ChooseFromMenu(frame->Handle(), CM_KERNPAIRDELETEALL);
    Run();
    EXPECT_EQ(Font().KernPairs->PairCount(), 0);
    EXPECT_EQ(AmountShown(), "0");
    EXPECT_EQ(Font().FontModified, 1);
}

TEST_F(KerningWindow, FontCommandsArePostedToTheCharacterWindow) {
    OpenKernWindow();
    KeyWith(VK_CONTROL, 'I');
    Key(VK_F8);
    EXPECT_EQ(chars->Commands, (std::vector<UINT>{CM_FILEINFO, CM_ENCODING}));
}

namespace {

// Answers the next popup menu: checks that its item at `position` is the
// command `id` and chooses it with a click (or, with `key`, that key).
void ChoosePopupItem(int position, UINT id, UINT key = 0, RECT* shown = nullptr) {
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [=](HWND, const std::string&) {
        ASSERT_FALSE(platform::OpenMenus().empty());
        HMENU popup = platform::OpenMenus().back();
        ASSERT_EQ(GetMenuItemID(popup, position), id);
        RECT item;
        ASSERT_TRUE(platform::PopupItemRect(popup, position, &item));
        if (shown)
            *shown = item;
        if (key) {
            hl::PressKey(key);
            return;
        }
        int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
        hl::MouseMove(x, y);
        hl::Click(x, y);
    });
}

} // namespace

TEST_F(KerningWindow, LabelStatusLineAndWindowPopupsChooseTheirCommands) {
    OpenKernWindow();
    // A press on the font label: the file menu just below it.
    RECT item{}, label{};
    GetWindowRect(Item(ID_KERN_LABEL), &label);
    ChoosePopupItem(1, CM_FILEHEADER, 0, &item);
    ClickControl(ID_KERN_LABEL);
    EXPECT_EQ(chars->Commands, std::vector<UINT>{CM_FILEHEADER});
    EXPECT_NEAR(item.left, label.left + 1, 3) << "the menu at the label's lower left corner";
    EXPECT_GT(item.top, label.bottom);

    // A right click on the status line: kerning and the font spacing, the
    // current step checked; "5 units" chosen by its key.
    ASSERT_EQ(Font().KernStep, 10);
    RECT client;
    GetClientRect(frame->Handle(), &client);
    POINT status{client.right / 2, client.bottom - 8};
    ClientToScreen(frame->Handle(), &status);
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [](HWND, const std::string&) {
        HMENU popup = platform::OpenMenus().back();
        EXPECT_TRUE(GetMenuState(popup, CM_FONTSPACING10, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(GetMenuState(popup, CM_KERNINGONOFF, MF_BYCOMMAND) & MF_CHECKED);
        hl::PressKey('5');
    });
    hl::Click(status.x, status.y, 1);
    Run();
    EXPECT_EQ(Font().KernStep, 5);

    // A right click beside the header's controls: the View menu.
    RECT save;
    GetWindowRect(Item(ID_KERN_SAVEPAIR), &save);
    ChoosePopupItem(0, CM_KERNINGONOFF);
    hl::Click(save.right + 20, save.top + 5, 1);
    Run();
    EXPECT_EQ(Font().KerningShown, 0);

    // A right click on the MDI client where no child covers it: the Window menu.
    HWND mdi = frame->ClientWnd->Handle();
    GetClientRect(mdi, &client);
    POINT edge{-1, -1};
    for (POINT p : {POINT{2, 2}, POINT{client.right - 2, 2}, POINT{2, client.bottom - 2},
                    POINT{client.right - 2, client.bottom - 2}}) {
        ClientToScreen(mdi, &p);
        if (edge.x < 0 && WindowFromPoint(p) == mdi)
            edge = p;
    }
    ASSERT_GE(edge.x, 0) << "the children cover the whole client";
    ChoosePopupItem(0, CM_CHARACTERWINDOW);
    hl::Click(edge.x, edge.y, 1);
    Run();
    EXPECT_EQ(frame->GetActiveChild(), chars);
}

namespace {

// The rightmost column of a view that is not all background.
int RightmostInk(HWND view) {
    RECT r;
    GetClientRect(view, &r);
    uint32_t background = hl::ClientPixel(view, 1, 1);
    for (int x = r.right - 1; x >= 0; --x)
        for (int y = 0; y < r.bottom; ++y)
            if (hl::ClientPixel(view, x, y) != background)
                return x;
    return -1;
}

} // namespace

TEST_F(KerningWindow, BothViewsDrawThePairWithTheKerningApplied) {
    OpenKernWindow("AV");
    ASSERT_LT(Font().CurrentKernAmount, -30);
    HWND pair = kern->PairView->Handle(), sample = kern->SampleView->Handle();
    int pairKerned = RightmostInk(pair), sampleKerned = RightmostInk(sample);
    Key(VK_SPACE);
    int pairPlain = RightmostInk(pair), samplePlain = RightmostInk(sample);
    EXPECT_GT(pairPlain, pairKerned);
    EXPECT_GT(samplePlain, sampleKerned);
    // The amount being edited wins over the stored one in the sample too.
    Key(VK_SPACE);
    DragInPairView(-50);
    EXPECT_LT(RightmostInk(sample), sampleKerned);
    EXPECT_LT(RightmostInk(pair), pairKerned);
}

TEST_F(KerningWindow, TheSampleLeavesOutCharactersTheFontCannotDraw) {
    // A snowman has no code page 1252 code; the a-umlaut arrives as UTF-8.
    OpenKernWindow("A\xE2\x98\x83V\xC3\xA4");
    ASSERT_EQ(kern->SampleView->GlyphCount(), 3);
    EXPECT_EQ(kern->SampleView->GlyphAt(0).BufferGlyphName, "A");
    EXPECT_EQ(kern->SampleView->GlyphAt(1).BufferGlyphName, "V");
    EXPECT_EQ(kern->SampleView->GlyphAt(2).BufferGlyphName, "adieresis");
}

TEST_F(KerningWindow, ADragOutOfTheSampleTextPicksThePairAroundThePress) {
    AppSettings->KernPairTop = 0; // the sample above, the pair below
    OpenKernWindow("AVATAR");
    const auto& centres = kern->SampleView->Centres();
    ASSERT_EQ(centres.size(), 6u);
    HWND sample = kern->SampleView->Handle();
    RECT pairRect;
    GetWindowRect(kern->PairView->Handle(), &pairRect);
    auto dragFrom = [&](int x, int releaseY) {
        POINT p{x, 5};
        ClientToScreen(sample, &p);
        hl::MouseDown(p.x, p.y);
        hl::MouseUp(p.x, releaseY);
        Run();
        hl::Advance(600);
    };
    POINT origin{0, 0};
    ClientToScreen(sample, &origin);
    // Released inside the sample view: nothing.
    dragFrom((centres[1] + centres[2]) / 2, origin.y + 5);
    EXPECT_EQ(Pair(), "A V");
    dragFrom((centres[1] + centres[2]) / 2, (pairRect.top + pairRect.bottom) / 2);
    EXPECT_EQ(Pair(), "V A");
    dragFrom(centres[5] + 5, (pairRect.top + pairRect.bottom) / 2);
    EXPECT_EQ(Pair(), "A R");
    dragFrom(centres[0] - 5 > 0 ? centres[0] - 5 : 0, (pairRect.top + pairRect.bottom) / 2);
    EXPECT_EQ(Pair(), "A R") << "left of the first centre picks nothing";
    EXPECT_EQ(Font().CurrentKernAmount,
              StoredAmount("A", "R") == INT16_MIN ? 0 : StoredAmount("A", "R"));
}

TEST_F(KerningWindow, TheSplitKeysMoveTheShareWithinItsBounds) {
    OpenKernWindow();
    for (int i = 0; i < 60; ++i)
        Key(VK_SUBTRACT);
    EXPECT_GE(kern->SplitShare, KERN_SPLIT_SHARE_MIN);
    RECT sample;
    GetWindowRect(kern->SampleView->Handle(), &sample);
    int small = sample.bottom - sample.top;
    for (int i = 0; i < 60; ++i)
        Key(VK_ADD);
    EXPECT_LE(kern->SplitShare, KERN_SPLIT_SHARE_MAX);
    GetWindowRect(kern->SampleView->Handle(), &sample);
    EXPECT_GT(sample.bottom - sample.top, small + 200);
    EXPECT_EQ(AppSettings->RelTeststringHeight, kern->SplitShare);
    // Fitting to the text gives the sample view the height it needs.
    Key(VK_MULTIPLY);
    GetWindowRect(kern->SampleView->Handle(), &sample);
    int needed = kern->SampleView->NeededHeight(kern->SampleView->TotalWidth());
    EXPECT_NEAR(sample.bottom - sample.top, needed + 2, 3);
}

TEST_F(KerningWindow, TheGlyphListsChooseThePair) {
    OpenKernWindow();
    HWND right = Item(ID_KERN_RIGHTLIST);
    SetFocus(right);
    hl::TypeChar("T");
    Run();
    char chosen[32] = "";
    GetWindowText(right, chosen, sizeof chosen);
    ASSERT_EQ(chosen[0], 'T');
    EXPECT_EQ(Record().KernRightGlyph->BufferGlyphName, chosen);
    int16_t stored = StoredAmount("A", chosen);
    EXPECT_EQ(Font().CurrentKernAmount, stored == INT16_MIN ? 0 : stored);
    // The window's keys still work with the focus in the list.
    Key(VK_F7);
    EXPECT_NE(Pair(), std::string("A ") + chosen);
}

TEST_F(KerningWindow, DoubleClicksOpenTheLoadAndSampleTextDialogsAndThePairCanStandOnTop) {
    AppSettings->KernPairTop = 1;
    OpenKernWindow();
    RECT pair, sample;
    GetWindowRect(kern->PairView->Handle(), &pair);
    GetWindowRect(kern->SampleView->Handle(), &sample);
    EXPECT_LT(pair.top, sample.top);
    auto doubleClick = [&](const RECT& r) {
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        hl::Click(x, y);
        hl::Click(x, y);
        Run();
        hl::Advance(600);
    };
    OnDialog("KERNLOAD", [&](HWND dlg) { Press(dlg, IDCANCEL); });
    doubleClick(pair);
    OnDialog("TESTSTRING", [&](HWND dlg) { Press(dlg, IDCANCEL); });
    doubleClick(sample);
}

namespace {

// The colours of a dropped list's item, counted by pixel.
std::map<uint32_t, int> ItemColours(HWND combo, int index) {
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    HWND list = WindowFromPoint({(dropped.left + dropped.right) / 2, dropped.bottom - 4});
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    std::map<uint32_t, int> colours;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ++colours[hl::ClientPixel(list, x, y)];
    return colours;
}

} // namespace

TEST_F(KerningWindow, GlyphAndAmountListItemsAreBlueOnWhiteAndTheChoiceWhiteOnGrey) {
    OpenKernWindow();
    constexpr uint32_t white = 0xFFFFFF, grey = 0x808080, blue = 0x0000FF;
    for (int id : {ID_KERN_LEFTLIST, ID_KERN_AMOUNTLIST, ID_KERN_RIGHTLIST}) {
        SCOPED_TRACE(id);
        HWND combo = Item(id);
        RECT r;
        GetWindowRect(combo, &r);
        hl::Click(r.right - 5, (r.top + r.bottom) / 2); // its arrow
        Run();
        ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        int chosen = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
        if (id != ID_KERN_AMOUNTLIST) { // the amount shown may be none of the steps
            ASSERT_GE(chosen, 0);
        }
        int other = chosen + 1; // shown below the choice the list scrolled to
        auto selected = ItemColours(combo, chosen), plain = ItemColours(combo, other);
        if (chosen >= 0) {
            EXPECT_GT(selected[grey], selected[white]);
            EXPECT_GT(selected[white], 0);
            EXPECT_EQ(selected[blue], 0);
        }
        EXPECT_GT(plain[white], plain[blue]);
        EXPECT_GT(plain[blue], 0);
        EXPECT_EQ(plain[grey], 0);
        Key(VK_ESCAPE);
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    }
}
