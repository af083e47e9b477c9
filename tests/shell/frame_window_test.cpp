// The frame's single-instance objects built and freed in their order, the
// pictures it loads for every window, its smallest size and its close.
#include "shell/frame_window.h"

#include "common/dialog_base.h"
#include "common/private_messages.h"
#include "common/settings.h"
#include "font/clipboard_formats.h"
#include "platform/backend/headless.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"
#include "shell/main_application.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace hl = platform::headless;

namespace {

// A stand-in for a character or kerning window as the frame sees it.
class FakeChild : public owl::MDIChild {
  public:
    // The class name is kept as a pointer, so the text must outlive the window; the tests here
    // pass string literals.
    FakeChild(owl::MDIFrame* frame, const char* cls, bool refuse)
        : owl::MDIChild(frame, cls), cls_(cls), refuse_(refuse) {}
    const char* ClassName() override { return cls_; }
    // Counts the question before answering it, so a test can tell a window that was not asked from
    // one that agreed.
    bool CanClose() override {
        ++asked;
        return !refuse_;
    }
    int asked = 0;
    int popups = 0;
    OWL_DECLARE_RESPONSE_TABLE()
    void UMWindowPopup(owl::Message&) { ++popups; }

  private:
    const char* cls_;
    bool refuse_;
};

// Without this entry UM_WINDOWPOPUP would not reach the counter and popups would stay 0.
OWL_DEFINE_RESPONSE_TABLE(FakeChild, owl::MDIChild,
                          owl::OnMessage(UM_WINDOWPOPUP, &FakeChild::UMWindowPopup));

class Frame : public testing::Test {
  protected:
    // The config home has to be set before a test builds its MainApplication, because the settings
    // file is read from there during start-up. FrameLifeLog points into this fixture, so what the
    // program builds and frees is noted straight in log.
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        tessaril_test::SetConfigHome(config.path());
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        FrameLifeLog = &log;
    }
    // A test's MainApplication is a local of the test body and is gone by now, so its last entries
    // have still reached log. The global is cleared here because log dies with the fixture.
    void TearDown() override {
        FrameLifeLog = nullptr;
        platform::UseHeadlessBackend(1024, 768);
    }
    // A missing file gives an empty string, not an error.
    std::string Ini() const {
        std::ifstream in(config.path() / "tessaril" / "TESSARIL.INI");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    tessaril_test::ScratchFolder config{"frame-config"};
    std::vector<std::string> log;
};

// The inner block ends the application's life before the test does: its closing brace runs the
// destructor, and the checks after it look at what that left behind.
TEST_F(Frame, BuildsAndFreesItsObjectsInOrder) {
    {
        MainApplication app("Tessaril");
        ASSERT_TRUE(app.InitInstance());
        hl::RunUntilIdle();
        const std::vector<std::string> built = {
            "settings",       "operands",        "encoder",          "feedback",
            "transformer",    "polar",           "subr call stack",  "selected subr stack",
            "flatten buffer", "encoding tables", "dialog positions", "colour scheme",
            "icons",          "cursors",         "header bitmaps",   "status font",
            "clipboard",      "help hook",       "dialog background"};
        // Comparing whole vectors fixes the order and also catches a missing, extra or repeated
        // entry.
        EXPECT_EQ(log, built);
        ASSERT_NE(app.MainWindow, nullptr);
        EXPECT_STREQ(app.MainWindow->ClassName(), "SV_MDIWindow");
        EXPECT_TRUE(IsWindowVisible(app.MainWindow->Handle()));
        EXPECT_EQ(app.HAccTable, Acc_KernWindow);
        EXPECT_NE(SV_StartMenu, 0);
        EXPECT_EQ(GetMenu(app.MainWindow->Handle()), SV_StartMenu);
        EXPECT_NE(AppSettingsStore, nullptr);
        EXPECT_NE(AppClipboard, nullptr);
        EXPECT_NE(HelpHookHandle, 0);
        EXPECT_NE(DialogBackgroundBrush, 0);
        for (int i = 0; i < DIALOG_POSITION_COUNT; ++i)
            EXPECT_NE(DialogPositions[i], nullptr);
        for (int i = 0; i < PROGRAM_CURSOR_COUNT; ++i)
            EXPECT_NE(ProgramCursors[i], 0) << ProgramCursorNames[i];
        for (int i = 0; i < PROGRAM_ICON_COUNT; ++i)
            EXPECT_NE(ProgramIcons[i], 0) << ProgramIconNames[i];
        for (int i = 0; i < CHAR_HEADER_BITMAP_COUNT; ++i)
            EXPECT_NE(CharHeaderBitmaps[i], 0) << CharHeaderBitmapNames[i];
        for (int i = 0; i < KERN_HEADER_BITMAP_COUNT; ++i)
            EXPECT_NE(KernHeaderBitmaps[i], 0) << KernHeaderBitmapNames[i];
        // Drops the build entries, so that after the brace log holds just what the destructor
        // added.
        log.clear();
    }
    // Not the build order reversed: "settings" is built first yet freed third, after the help hook
    // and the dialog background.
    const std::vector<std::string> freed = {"help hook",
                                            "dialog background",
                                            "settings",
                                            "status line",
                                            "colour scheme",
                                            "single-instance objects",
                                            "icons, cursors and bitmaps"};
    EXPECT_EQ(log, freed);
    EXPECT_EQ(AppSettingsStore, nullptr);
    EXPECT_EQ(AppClipboard, nullptr);
    EXPECT_EQ(HelpHookHandle, 0);
    EXPECT_EQ(DialogBackgroundBrush, 0);
    EXPECT_EQ(DialogPositions[0], nullptr);
    EXPECT_EQ(ProgramCursors[0], 0);
    EXPECT_EQ(SV_StartMenu, 0);
    // The settings were written once, by the frame's end.
    EXPECT_NE(Ini().find("Tessaril Configuration File"), std::string::npos);
}

// The identification is compared without regard to case: the lower-case spelling is accepted and
// its 77 is used, while "Another Program" makes the frame fall back on 5.
TEST_F(Frame, AFileOfAnotherProgramGivesWayToTheDefaults) {
    for (const char* identification : {"tessaril configuration file", "Another Program"}) {
        SCOPED_TRACE(identification);
        std::filesystem::create_directories(config.path() / "tessaril");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the application reads it. Opening it also empties whatever the first round left
        // there.
        std::ofstream(config.path() / "tessaril" / "TESSARIL.INI")
            << "[Tessaril]\r\nIdentification=" << identification << "\r\nWndPosX=77\r\n";
        MainApplication app("Tessaril");
        ASSERT_TRUE(app.InitInstance());
        bool ours = std::string(identification) != "Another Program";
        EXPECT_EQ(AppSettings->WndPosX, ours ? 77 : 5);
        // The remembered place is the host window's; the frame fills the screen.
        EXPECT_EQ(hl::Host().normal.left, ours ? 77 : 5);
        RECT r{};
        GetWindowRect(app.MainWindow->Handle(), &r);
        EXPECT_EQ(r.left, 0);
    }
}

TEST_F(Frame, AnAbsurdRememberedPlaceKeepsTheWholeFrameOnTheDesktop) {
    std::filesystem::create_directories(config.path() / "tessaril");
    std::ofstream(config.path() / "tessaril" / "TESSARIL.INI")
        << "[Tessaril]\r\nIdentification=Tessaril Configuration File\r\nWndPosX=30000\r\n"
           "WndPosY=1070\r\nWndWidth=5\r\nWndHeight=-20\r\n";
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    // The checks are bounds, not exact numbers, so the correction may choose the place. A width of
    // at least 400 whose right edge is on the desktop puts the left edge at kDesktop.right - 400
    // or less, far from the stored 30000.
    RECT r = hl::Host().normal;
    EXPECT_GE(r.right - r.left, 400) << "at least the frame's smallest size";
    EXPECT_GE(r.bottom - r.top, 300);
    EXPECT_GE(r.left, hl::kDesktop.left);
    EXPECT_GE(r.top, hl::kDesktop.top);
    EXPECT_LE(r.right, hl::kDesktop.right);
    EXPECT_LE(r.bottom, hl::kDesktop.bottom);
}

TEST_F(Frame, TheStartupPictureComesFirstAndGoesAfterThreeSeconds) {
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    hl::RunUntilIdle();
    HWND top = 0;
    // The picture is found by class name among the frame's children; top stays 0 if there is none,
    // and the check below ends the test.
    for (owl::Window* child : app.MainWindow->Children())
        if (std::string(child->ClassName()) == "SV_SplashWindow")
            top = child->Handle();
    ASSERT_NE(top, 0);
    EXPECT_TRUE(IsWindowVisible(top));
    // 2999 leaves the picture standing and one more takes it down, which pins the limit at exactly
    // 3000 milliseconds.
    hl::Advance(2999);
    EXPECT_TRUE(IsWindow(top));
    hl::Advance(1);
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(Frame, CannotBeMadeSmallerThan400By300) {
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    // Zeroed first, so that 400 and 300 must come from the frame's answer.
    MINMAXINFO info{};
    SendMessage(app.MainWindow->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 400);
    EXPECT_EQ(info.ptMinTrackSize.y, 300);
}

TEST_F(Frame, ExitClosesTheFrameAndStoresItsPlace) {
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    hl::RunUntilIdle();
    // Kept now because MainWindow is null once the frame has closed.
    HWND frame = app.MainWindow->Handle();
    hl::MoveHost(RECT{40, 50, 640, 470}); // the user moves and sizes the host window
    hl::Advance(3000);                    // the start-up picture goes
    hl::KeyDown(VK_MENU);                 // Alt+F4: File > Exit
    hl::PressKey(VK_F4);
    hl::KeyUp(VK_MENU);
    app.RunUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(app.MainWindow, nullptr);
    // app is still alive here, so the file was written by the closing of the frame and not by the
    // application's destructor. The width is the host's 640 - 40 = 600.
    std::string ini = Ini();
    EXPECT_NE(ini.find("WndPosX=40"), std::string::npos) << ini;
    EXPECT_NE(ini.find("WndWidth=600"), std::string::npos) << ini;
}

TEST_F(Frame, WithoutAutomaticUpdateOnlyThatKeyIsWritten) {
    {
        MainApplication app("Tessaril");
        ASSERT_TRUE(app.InitInstance());
        // Switched off in the running settings. The move that follows gives the window a new
        // place, which would show up as WndPosX if places were still stored.
        AppSettings->AutoUpdateIniFile = 0;
        hl::MoveHost(RECT{40, 50, 640, 470});
    }
    std::string ini = Ini();
    // This check gives the next one its meaning: with no file at all, WndPosX would be missing
    // too.
    EXPECT_NE(ini.find("AutoUpdateIniFile"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("WndPosX"), std::string::npos) << ini;
}

TEST_F(Frame, ARefusingCharacterWindowStopsTheWholeClose) {
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    auto* frame = static_cast<FrameWindow*>(app.MainWindow);
    // The refusing window stands second, so one that agrees comes before it and others come after
    // it that must stay open.
    auto* first = new FakeChild(frame, "SV_FileWindow", false);
    auto* second = new FakeChild(frame, "SV_FileWindow", true);
    auto* third = new FakeChild(frame, "SV_FileWindow", false);
    auto* kern = new FakeChild(frame, "SV_KernWindow", false);
    for (owl::MDIChild* child : std::vector<owl::MDIChild*>{first, second, third, kern})
        ASSERT_TRUE(child->Create());
    hl::RunUntilIdle();
    int count = 0;
    // Both methods set count rather than add to it: the same variable gives 3 for the file windows
    // and then 4 with the kerning window, not 7.
    frame->CountCharWindows(count);
    EXPECT_EQ(count, 3);
    frame->CountChildWindows(count);
    EXPECT_EQ(count, 4);
    // Handles are taken before the close, so the checks after it need no pointer to a window
    // object that might be gone.
    HWND secondWindow = second->Handle(), thirdWindow = third->Handle();
    HWND kernWindow = kern->Handle();
    EXPECT_EQ(third->asked, 0);
    SendMessage(frame->Handle(), WM_CLOSE, 0, 0);
    hl::RunUntilIdle();
    EXPECT_TRUE(IsWindow(frame->Handle()));
    EXPECT_EQ(frame->CloseCancelled, 1);
    EXPECT_TRUE(IsWindow(secondWindow));
    EXPECT_TRUE(IsWindow(thirdWindow));
    EXPECT_TRUE(IsWindow(kernWindow));
    EXPECT_EQ(third->asked, 0); // no one after the refusal is asked
    frame->CountCharWindows(count);
    EXPECT_EQ(count, 2); // the first is closed already
}

TEST_F(Frame, ARightClickOnTheClientReachesTheActiveChild) {
    MainApplication app("Tessaril");
    ASSERT_TRUE(app.InitInstance());
    auto* frame = static_cast<FrameWindow*>(app.MainWindow);
    hl::Advance(3000); // the start-up picture holds the mouse until it goes
    HWND client = frame->ClientWnd->Handle();
    RECT r{};
    GetWindowRect(client, &r);
    // With no child open the click must pass without effect; a popup kept for later would raise
    // the final count to 2.
    hl::Click(r.right - 20, r.bottom - 40, 1); // nobody to tell yet
    hl::RunUntilIdle();
    auto* child = new FakeChild(frame, "SV_FileWindow", false);
    ASSERT_TRUE(child->Create());
    // Keeps the child in the top left corner, 100 by 80, so that the next click, near the bottom
    // right, lands on the client window, which has to pass it on.
    MoveWindow(child->Handle(), 0, 0, 100, 80, TRUE);
    hl::RunUntilIdle();
    hl::Click(r.right - 30, r.bottom - 40, 1);
    hl::RunUntilIdle();
    EXPECT_EQ(child->popups, 1);
}

} // namespace
