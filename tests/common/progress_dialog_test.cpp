// The progress box: its bar drawn piece by piece without a message loop,
// Cancel found by polling, other input left queued, and the activation
// given back when it goes.
#include "common/progress_dialog.h"

#include "common/colour_scheme.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "shell/app_globals.h"

#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

class Progress : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(800, 600);
        ScreenWidth = 800;
        ScreenHeight = 600;
        SetUpColourScheme();
        owner = new owl::Window(nullptr, "Character");
        owner->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        owner->Attr.X = 10;
        owner->Attr.Y = 10;
        owner->Attr.W = 400;
        owner->Attr.H = 300;
        ASSERT_TRUE(owner->Create());
        SetActiveWindow(owner->Handle());
        hl::RunUntilIdle();
        box = new ProgressDialog(owner, "BREAK", nullptr);
        ASSERT_TRUE(box->Create());
        ShowWindow(box->Handle(), SW_SHOWNORMAL);
        hl::RunUntilIdle();
        bar = GetDlgItem(box->Handle(), ID_PROGRESS_BAR);
        ASSERT_NE(bar, 0);
        GetClientRect(bar, &barRect);
    }
    void TearDown() override {
        if (box) {
            box->Destroy();
            delete box;
        }
        delete owner;
        FreeColorScheme();
        platform::UseHeadlessBackend(800, 600);
    }
    // Whether the bar shows progress at `percent` of its width.
    bool FilledAt(int percent) {
        int x = (barRect.right * percent) / 100;
        return hl::ClientPixel(bar, x, barRect.bottom / 2) != 0xFFFFFF;
    }
    owl::Window* owner = nullptr;
    ProgressDialog* box = nullptr;
    HWND bar = 0;
    RECT barRect{};
};

TEST_F(Progress, BarGrowsWithoutAMessageLoop) {
    EXPECT_EQ(box->CurrentPercent, -1);
    EXPECT_FALSE(FilledAt(5));
    box->SetProgress(30);
    EXPECT_TRUE(FilledAt(5));
    EXPECT_TRUE(FilledAt(25));
    EXPECT_FALSE(FilledAt(40));
    box->SetProgress(60);
    EXPECT_EQ(box->PreviousPercent, 30);
    EXPECT_TRUE(FilledAt(45));
    EXPECT_TRUE(FilledAt(5)); // the earlier part stays
    EXPECT_FALSE(FilledAt(75));
}

TEST_F(Progress, PercentagesAreClamped) {
    box->SetProgress(-5);
    EXPECT_EQ(box->CurrentPercent, 0);
    box->SetProgress(250);
    EXPECT_EQ(box->CurrentPercent, 100);
    EXPECT_TRUE(FilledAt(98));
}

TEST_F(Progress, BoxIsCentredOnTheScreen) {
    RECT r{};
    GetWindowRect(box->Handle(), &r);
    EXPECT_NEAR((r.left + r.right) / 2, 400, 1);
}

TEST_F(Progress, CancelIsFoundByPollingAndOtherInputStays) {
    EXPECT_FALSE(ProgressAborted(box));
    RECT cancel = platform::test::DlgItemScreenRect(box->Handle(), IDCANCEL);
    RECT text{};
    GetWindowRect(box->Handle(), &text);
    // A press elsewhere in the box is no Cancel and is left queued.
    hl::MouseDown(text.left + 4, text.bottom - 4);
    EXPECT_FALSE(ProgressAborted(box));
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, box->Handle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    hl::RunUntilIdle();
    hl::MouseDown((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    EXPECT_TRUE(ProgressAborted(box));
    EXPECT_FALSE(ProgressAborted(box)); // the press was taken
    hl::MouseUp((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    hl::RunUntilIdle();
}

TEST_F(Progress, ALongLoopStopsAtTheStepWhereCancelWasPressed) {
    RECT cancel = platform::test::DlgItemScreenRect(box->Handle(), IDCANCEL);
    int stoppedAt = -1;
    for (int step = 0; step <= 100; ++step) {
        box->SetProgress(step);
        if (step == 40) // the user clicks Cancel while the work goes on
            hl::MouseDown((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
        if (ProgressAborted(box)) {
            stoppedAt = step;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 40);
    EXPECT_TRUE(FilledAt(35));
    EXPECT_FALSE(FilledAt(60));
    hl::MouseUp((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    hl::RunUntilIdle();
}

TEST_F(Progress, AKeyOnTheFocusedCancelCounts) {
    SetFocus(GetDlgItem(box->Handle(), IDCANCEL));
    hl::KeyDown(VK_SPACE);
    EXPECT_TRUE(ProgressAborted(box));
    hl::KeyUp(VK_SPACE);
    hl::RunUntilIdle();
}

TEST_F(Progress, TheWindowActiveBeforeIsOnTopAgainAfterwards) {
    EXPECT_NE(GetActiveWindow(), owner->Handle());
    box->Destroy();
    delete box;
    box = nullptr;
    hl::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), owner->Handle());
}

} // namespace
