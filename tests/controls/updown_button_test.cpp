// The spin button as a dialog sees it: one command per press, repeats on the
// clock while a half is held, hit areas, pressed and disabled pictures.
#include "tests/controls/svcc_fixture.h"

namespace svcc_test {
namespace {

using platform::headless::Advance;
using platform::headless::ClientPixel;

// Each test presses, drags or releases at client coordinates through the fixture, moves a headless
// clock with Advance, then reads Commands(), which holds what the button sent with the time of
// each. Pictures are checked by sampling single pixels of the button. Commands() keeps growing
// within a test, so a test that counts a second press clears it first. The four colours have equal
// red, green and blue, so their byte order does not matter.
constexpr uint32_t White = 0xFFFFFF, Shadow = 0x808080, Face = 0xC0C0C0, Black = 0x000000;

TEST_F(SvccTest, LoadingRegistersTheGlobalClassAndFreeingRemovesIt) {
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(0, UPDOWN_CLASS, &wc));
    // CS_GLOBALCLASS lets programs other than the registering library create the control by class
    // name.
    EXPECT_EQ(wc.style, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(wc.cbWndExtra, 10);
    // Without a class brush Windows erases nothing, so the button has to paint its own background.
    EXPECT_EQ(wc.hbrBackground, 0);
    EXPECT_EQ(wc.lpfnWndProc,
              reinterpret_cast<WNDPROC>(GetProcAddress(library, "UPDOWNBUTTONWINFN")));

    // The button goes with its parent. No window of the class may remain when the library unloads,
    // as its window procedure lives there.
    DestroyWindow(parent);
    FreeLibrary(library);
    library = 0;
    EXPECT_FALSE(GetClassInfo(0, UPDOWN_CLASS, &wc));

    // Loaded again, the library registers the class again.
    library = LoadLibrary("SVCC.DLL");
    // Win16 LoadLibrary reports failure as a value below 32, not only as 0.
    ASSERT_GE(library, 32);
    EXPECT_TRUE(GetClassInfo(0, UPDOWN_CLASS, &wc));
}

TEST_F(SvccTest, ShortClickSendsOneCommandWithIdAndWindowInTheWin16Packing) {
    Down(7, 5);
    // 300 ms stays short of the first repeat at 500.
    Advance(300);
    Up(7, 5);
    Advance(2000);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].id, static_cast<WPARAM>(ButtonId));
    EXPECT_EQ(Commands()[0].control, button);
    EXPECT_EQ(Commands()[0].code, UBN_UP);
    // Time 0 is the press; a command sent on release would carry 300.
    EXPECT_EQ(Commands()[0].time, 0u);

    Commands().clear();
    Down(7, 18);
    Up(7, 18);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].code, UBN_DOWN);
}

TEST_F(SvccTest, HoldingRepeatsAfterFiveHundredThenEveryFiftyMilliseconds) {
    Down(7, 5);
    Advance(1000);
    Up(7, 5);
    std::vector<DWORD> times;
    for (const Command& c : Commands()) {
        EXPECT_EQ(c.code, UBN_UP);
        times.push_back(c.time);
    }
    std::vector<DWORD> expected{0, 500};
    // The bound is inclusive: a repeat due exactly at 1000 counts, giving 12 commands in all.
    for (DWORD t = 550; t <= 1000; t += 50) {
        expected.push_back(t);
    }
    EXPECT_EQ(times, expected);
    // Released: nothing more comes.
    Advance(500);
    EXPECT_EQ(Commands().size(), expected.size());
}

TEST_F(SvccTest, DraggingOffStopsRepeatsAndComingBackResumesAfterFiftyMilliseconds) {
    Down(7, 18); // lower half
    // Commands came at 0 and 500; the next would be due at 550, 30 ms after the drag leaves.
    Advance(520);
    ASSERT_EQ(Commands().size(), 2u);
    Move(7, 40); // below the button, still captured
    Advance(400);
    EXPECT_EQ(Commands().size(), 2u);
    // Back over the upper half: it belongs to the other half, so still nothing.
    Move(7, 5);
    Advance(200);
    EXPECT_EQ(Commands().size(), 2u);
    Move(7, 18);
    DWORD back = platform::headless::Now();
    // The wait starts afresh on return. Back at 1120, the command comes at 1170; counting on in
    // steps of 50 from 500 would give 1150 and fail here.
    Advance(49);
    EXPECT_EQ(Commands().size(), 2u);
    Advance(1);
    ASSERT_EQ(Commands().size(), 3u);
    EXPECT_EQ(Commands()[2].time, back + 50);
    EXPECT_EQ(Commands()[2].code, UBN_DOWN);
    // Released outside: the press ends; the capture goes.
    Up(7, 60);
    EXPECT_EQ(GetCapture(), 0);
    Advance(500);
    EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(SvccTest, BorderBelongsToNeitherHalfAndTheMiddleRowToTheLowerOne) {
    // Inset client rectangle: 1..15 across, 1..23 down; the halves meet at 23 / 2 = 11.
    struct Case {
        // Right and bottom edges are exclusive: x 14 and y 22 still hit, x 15 and y 23 do not. Row
        // 10 is the last of the upper half.
        int x, y;
        int code; // -1: no command
    } cases[] = {{0, 5, -1},     {15, 5, -1},      {7, 0, -1},        {7, 23, -1},
                 {1, 1, UBN_UP}, {14, 10, UBN_UP}, {7, 11, UBN_DOWN}, {14, 22, UBN_DOWN}};
    for (const Case& c : cases) {
        Commands().clear();
        Down(c.x, c.y);
        Up(c.x, c.y);
        if (c.code < 0) {
            EXPECT_TRUE(Commands().empty()) << c.x << "," << c.y;
        } else {
            ASSERT_EQ(Commands().size(), 1u) << c.x << "," << c.y;
            EXPECT_EQ(Commands()[0].code, c.code) << c.x << "," << c.y;
        }
    }
}

TEST_F(SvccTest, PressedHalfIsDrawnSunkenAndReleasedRaised) {
    // Released: white highlight inside the frame of both halves.
    EXPECT_EQ(ClientPixel(button, 0, 0), Black);
    EXPECT_EQ(ClientPixel(button, 2, 1), White);
    EXPECT_EQ(ClientPixel(button, 2, 10), White);
    // The arrows point up and down.
    EXPECT_EQ(ClientPixel(button, 6, 3), Black);
    EXPECT_EQ(ClientPixel(button, 5, 3), Face);
    EXPECT_EQ(ClientPixel(button, 6, 15), Black);

    Down(7, 5);
    EXPECT_EQ(ClientPixel(button, 2, 1), Shadow);
    // Row 10 shows the lower half's highlight, although a press on that row counts for the upper
    // half.
    EXPECT_EQ(ClientPixel(button, 2, 10), White) << "the other half stays raised";
    EXPECT_EQ(ClientPixel(button, 7, 4), Black) << "the arrow moves with the press";
    Move(7, 40);
    EXPECT_EQ(ClientPixel(button, 2, 1), White) << "dragged off, the half is released";
    Move(7, 5);
    EXPECT_EQ(ClientPixel(button, 2, 1), Shadow);
    Up(7, 5);
    EXPECT_EQ(ClientPixel(button, 2, 1), White);
}

TEST_F(SvccTest, DisabledButtonShowsGreyArrowsAndIgnoresPresses) {
    EnableWindow(button, FALSE);
    EXPECT_EQ(ClientPixel(button, 6, 3), Shadow);
    EXPECT_EQ(ClientPixel(button, 6, 15), Shadow);
    Down(7, 5);
    Up(7, 5);
    // Long enough to pass the 500 ms delay, so a repeat timer started by the ignored press would
    // show.
    Advance(600);
    EXPECT_TRUE(Commands().empty());
    EnableWindow(button, TRUE);
    EXPECT_EQ(ClientPixel(button, 6, 3), Black);
}

TEST_F(SvccTest, PaintingLeavesNoDrawingObjectsBehind) {
    // Counts are taken with the button already in place, so only growth from here on matters.
    int bitmaps = platform::LiveGdiObjectCount(OBJ_BITMAP);
    int brushes = platform::LiveGdiObjectCount(OBJ_BRUSH);
    int dcs = platform::LiveGdiObjectCount(OBJ_MEMDC);
    for (int i = 0; i < 3; ++i) {
        Down(7, 5);
        Up(7, 5);
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        // i % 2 disables, enables, then disables again, so the second pass paints the grey picture
        // and the others the enabled one.
        EnableWindow(button, i % 2);
    }
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BITMAP), bitmaps);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_BRUSH), brushes);
    EXPECT_EQ(platform::LiveGdiObjectCount(OBJ_MEMDC), dcs);
}

TEST_F(SvccTest, TakesNoKeysAndNoFocus) {
    // A result of 0 asks for no keys, so the dialog keeps arrows and Tab for itself.
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), 0);
    EXPECT_EQ(SendMessage(button, WM_KEYDOWN, VK_UP, 0), 0);
    EXPECT_TRUE(Commands().empty());
    Down(7, 5);
    Up(7, 5);
    EXPECT_NE(GetFocus(), button);
}

TEST_F(SvccTest, DestroyingAHeldButtonStopsItsTimersAndFreesThePress) {
    Down(7, 5);
    DestroyWindow(button);
    Advance(1000);
    // The one command is from the press itself; a surviving timer would have added repeats from
    // 500 on.
    EXPECT_EQ(Commands().size(), 1u);
    // The next button's lower half answers, though the press never saw its release.
    button = CreateWindow(UPDOWN_CLASS, "UpDown", WS_CHILD | WS_VISIBLE, ButtonX, ButtonY, ButtonW,
                          ButtonH, parent, static_cast<HMENU>(ButtonId), 0, nullptr);
    platform::headless::RunUntilIdle();
    Commands().clear();
    // The unfinished press was on the upper half, so a hold left over from it would show here as a
    // missing or wrong command.
    Down(7, 18);
    Up(7, 18);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].code, UBN_DOWN);
}

} // namespace
} // namespace svcc_test
