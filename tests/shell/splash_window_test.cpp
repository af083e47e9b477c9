// The start-up and About picture: its time, a full click or a key closes it;
// a release whose press came before it does not.
#include "shell/splash_window.h"

#include "platform/backend/headless.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

class Splash : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        frame = new owl::Window(nullptr, "Frame");
        frame->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(frame->Create());
    }
    void TearDown() override {
        delete frame;
        platform::UseHeadlessBackend(1024, 768);
    }
    HWND Show(int lifeTime) {
        auto* splash = new SplashWindow(frame, "", SplashBitmapName(), lifeTime);
        EXPECT_NE(splash->Picture, 0);
        EXPECT_TRUE(splash->Create());
        ShowWindow(splash->Handle(), SW_SHOWNORMAL);
        hl::RunUntilIdle();
        return splash->Handle();
    }
    owl::Window* frame = nullptr;
};

TEST_F(Splash, ShowsThePictureCentredForItsTime) {
    HWND splash = Show(3000);
    RECT r{};
    GetWindowRect(splash, &r);
    EXPECT_EQ(r.right - r.left, 420 + 2);
    EXPECT_EQ(r.bottom - r.top, 260 + 2);
    EXPECT_NEAR((r.left + r.right) / 2, 512, 1);
    // The picture's own pixels, not a background.
    EXPECT_NE(hl::ClientPixel(splash, 3, 3), 0xFFFFFFu);
    hl::Advance(2999);
    EXPECT_TRUE(IsWindow(splash));
    hl::Advance(1);
    EXPECT_FALSE(IsWindow(splash));
}

TEST_F(Splash, WithoutATimeItWaitsForAKey) {
    HWND splash = Show(0);
    hl::Advance(60000);
    EXPECT_TRUE(IsWindow(splash));
    hl::PressKey('A');
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(splash));
}

TEST_F(Splash, AReleaseWithoutItsPressDoesNotClose) {
    hl::MouseDown(5, 5);
    hl::RunUntilIdle();
    HWND splash = Show(0);
    hl::MouseUp(5, 5);
    hl::RunUntilIdle();
    EXPECT_TRUE(IsWindow(splash));
    // Any full click closes it, even outside the picture: it holds the mouse.
    hl::Click(1000, 700);
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(splash));
}

TEST_F(Splash, TheScreenDepthChoosesThePicture) {
    EXPECT_STREQ(SplashBitmapName(), "ABOUTBITMAP256");
}

} // namespace
