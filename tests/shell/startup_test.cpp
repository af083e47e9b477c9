// The program's start-up checks and their questions, and a whole run on the
// headless screen: frame built, settings written, library and font given back.
#include "shell/startup.h"

#include "document/document_dialogs.h"
#include "document/spacing_dialog_values.h"
#include "kerning/auto_kern_mode.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/owl.h"
#include "platform/user/modal.h"
#include "tests/support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

namespace {

// Runs the whole start-up inside the test process. The faked conditions and the recorded message
// boxes are process-wide, so SetUp and TearDown put them back around each test.
class Startup : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        // Settings are written below this scratch folder, which lets a test check for the file and
        // keeps the user's own settings out of it.
        tessaril_test::SetConfigHome(config.path());
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::test::ClearMessageBoxRecords();
    }
    void TearDown() override {
        platform::SetFreeSpaceOverride(std::nullopt);
        for (UINT kind : {GFSR_GDIRESOURCES, GFSR_SYSTEMRESOURCES, GFSR_USERRESOURCES})
            platform::SetFreeSystemResourcesOverride(kind, std::nullopt);
        // An error code of 0 lifts the load failure that a test has set.
        platform::FailLoadLibrary("SVCC.DLL", 0);
        platform::FailLoadLibrary(nullptr, 0);
        // The responder added by Run holds a pointer to this fixture, so it must be gone before
        // the fixture is.
        platform::ClearModalResponders();
        platform::UseHeadlessBackend(1024, 768);
    }
    // Runs the program; the frame's class is looked for while its loop runs.
    StartupReport Run(const StartupOptions& options = {}) {
        // Cleared for each run, because a start that is refused never reaches the main loop and
        // would otherwise keep the answer of the run before.
        frameSeen = false;
        // The frame exists only while the program runs, so it has to be examined from inside the
        // main loop; after RunTessaril returns it is too late.
        platform::AddModalResponder(
            platform::ModalKind::MainLoop, "", [this](HWND, const std::string&) {
                owl::Application* app = owl::Application::Current();
                // Each test guards the next against a null pointer. The class name is compared as
                // a std::string, by content and not by address.
                frameSeen = app && app->MainWindow && app->MainWindow->Handle() &&
                            IsWindowVisible(app->MainWindow->Handle()) &&
                            std::string(app->MainWindow->ClassName()) == "SV_MDIWindow";
            });
        return RunTessaril(options);
    }
    const std::vector<platform::MessageBoxRecord>& Boxes() {
        return platform::test::MessageBoxRecords();
    }
    std::filesystem::path IniFile() const { return config.path() / "tessaril" / "TESSARIL.INI"; }

    tessaril_test::ScratchFolder config{"startup-config"};
    bool frameSeen = false;
};

// The style shared by the start-up questions: No is the default button. Each check adds how
// strictly the box blocks: system modal for free memory, application modal for the others.
constexpr UINT QUESTION = MB_YESNO | MB_DEFBUTTON2 | MB_ICONSTOP;

TEST_F(Startup, RunsToTheFrameWithoutAQuestionAndWritesTheSettings) {
    // These three are set to values that the start must replace, so that the checks after the run
    // prove it did so and do not just see what was there before.
    SetDocumentDialogs(nullptr);
    AutoKernMode = AUTOKERN_PROPORTIONAL;
    SpacingDialogValues = {};
    StartupReport report = Run();
    // The dialogs' remembered values start afresh.
    EXPECT_EQ(AutoKernMode, AUTOKERN_AUTO);
    EXPECT_EQ(SpacingDialogValues.Values[3], 100);
    // The editor provides the dialogs that document operations open.
    EXPECT_NE(GetDocumentDialogs(), nullptr);
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_TRUE(report.applicationRan);
    EXPECT_TRUE(frameSeen);
    EXPECT_TRUE(report.libraryLoaded);
    EXPECT_TRUE(report.fontAdded);
    // The text after << is evaluated only when the check fails, and then there is a first box to
    // show.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
    EXPECT_TRUE(std::filesystem::exists(IniFile()));
    // The library is given back at the end.
    EXPECT_EQ(GetModuleHandle("SVCC"), 0);
}

// The limit is 1800000 bytes: one byte less asks, exactly that many does not. Refusing is a normal
// end, with exit code 0.
TEST_F(Startup, FreeMemoryBelowTheThresholdAsksAndNoEndsTheStart) {
    struct Case {
        // The case that asks has to come first. All cases share one config folder, and the later
        // runs write the settings file that this one expects to be absent.
        DWORD freeBytes;
        bool asks;
    } cases[] = {{1799999, true}, {1800000, false}, {50000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        platform::test::ClearMessageBoxRecords();
        platform::SetFreeSpaceOverride(c.freeBytes);
        // The answer is tied to a piece of the box's text, so it applies to this question and not
        // to another one.
        if (c.asks)
            platform::test::AnswerMessageBox("Not enough memory", IDNO);
        StartupReport report = Run();
        EXPECT_EQ(report.exitCode, 0);
        // Ends the test on a wrong count, because the checks below read the first box.
        ASSERT_EQ(Boxes().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(report.applicationRan, !c.asks);
        EXPECT_EQ(frameSeen, !c.asks);
        if (c.asks) {
            EXPECT_EQ(
                Boxes()[0].text,
                "Not enough memory to start Tessaril.\r\n\nContinue starting Tessaril anyway?");
            EXPECT_EQ(Boxes()[0].caption, "Tessaril - Message");
            EXPECT_EQ(Boxes()[0].style, QUESTION | MB_SYSTEMMODAL);
            EXPECT_FALSE(std::filesystem::exists(IniFile()));
        }
        platform::UseHeadlessBackend(1024, 768);
    }
}

TEST_F(Startup, LowFreeMemoryAnsweredYesGoesOn) {
    platform::SetFreeSpaceOverride(1000);
    platform::test::AnswerMessageBox("Not enough memory", IDYES);
    StartupReport report = Run();
    EXPECT_TRUE(report.applicationRan);
    // Once answered with Yes, the shortage is not asked about a second time.
    EXPECT_EQ(Boxes().size(), 1u);
}

// One resource class is lowered at a time and restored at the end of its round, so each is shown
// to raise the question by itself. The limit is ten percent: 9 asks and 10 does not.
TEST_F(Startup, AnyResourceClassBelowTenPercentAsksOnce) {
    for (UINT kind : {GFSR_GDIRESOURCES, GFSR_SYSTEMRESOURCES, GFSR_USERRESOURCES}) {
        SCOPED_TRACE(kind);
        platform::test::ClearMessageBoxRecords();
        platform::SetFreeSystemResourcesOverride(kind, 9);
        platform::test::AnswerMessageBox("Not enough memory", IDNO);
        StartupReport report = Run();
        EXPECT_FALSE(report.applicationRan);
        EXPECT_FALSE(frameSeen);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].style, QUESTION | MB_APPLMODAL);
        // At exactly ten percent the start goes on without a question.
        platform::test::ClearMessageBoxRecords();
        platform::SetFreeSystemResourcesOverride(kind, 10);
        EXPECT_TRUE(Run().applicationRan);
        EXPECT_TRUE(Boxes().empty());
        platform::SetFreeSystemResourcesOverride(kind, std::nullopt);
        platform::UseHeadlessBackend(1024, 768);
    }
}

// Without the library the program still runs in full; the report just notes that it was not
// loaded.
TEST_F(Startup, MissingControlLibraryAnsweredYesStartsWithoutIt) {
    platform::FailLoadLibrary("SVCC.DLL", 2);
    platform::test::AnswerMessageBox("svcc.dll", IDYES);
    StartupReport report = Run();
    EXPECT_TRUE(report.applicationRan);
    EXPECT_TRUE(frameSeen);
    EXPECT_FALSE(report.libraryLoaded);
    EXPECT_TRUE(report.fontAdded); // the screen font is still added
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Error loading library svcc.dll.\r\n\nContinue anyway?");
    EXPECT_EQ(Boxes()[0].style, QUESTION | MB_APPLMODAL);
}

// The library is tried before the screen font, so a No here means that the font is never added.
TEST_F(Startup, MissingControlLibraryAnsweredNoEndsBeforeTheFont) {
    platform::FailLoadLibrary("SVCC.DLL", 2);
    platform::test::AnswerMessageBox("svcc.dll", IDNO);
    StartupReport report = Run();
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_FALSE(report.applicationRan);
    EXPECT_FALSE(frameSeen);
    EXPECT_FALSE(report.fontAdded);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(Startup, ScreenFontFailingAsks) {
    StartupOptions options;
    // The file is never created in the scratch folder, so adding the font must fail.
    options.screenFont = (config.path() / "missing.fon").string();
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        platform::test::ClearMessageBoxRecords();
        // The box names svfonts.fon although another path was given, so the answer has to be
        // matched by that fixed name.
        platform::test::AnswerMessageBox("svfonts.fon", answer);
        StartupReport report = Run(options);
        EXPECT_EQ(report.exitCode, 0);
        EXPECT_FALSE(report.fontAdded);
        EXPECT_EQ(report.applicationRan, answer == IDYES);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Error loading library svfonts.fon.\r\n\nContinue anyway?");
        // A start stopped here leaves the library to the system; give it back for the next run.
        if (answer == IDNO && GetModuleHandle("SVCC"))
            FreeLibrary(GetModuleHandle("SVCC"));
        platform::UseHeadlessBackend(1024, 768);
    }
}

} // namespace

namespace {

// The program itself, started where no display can be opened: it says so and fails, at once.
TEST(StartupWithoutDisplay, SaysNoDisplayCanBeOpenedAndExitsWithAFailure) {
    // The program is looked for in the current folder, so the test has to be started from where it
    // was built; elsewhere it is skipped.
    const std::filesystem::path program = std::filesystem::current_path() / "tessaril";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "the program is not built beside the tests";
    tessaril_test::ScratchFolder home("nodisplay");
    const std::string err = (home.path() / "stderr.txt").string();
    // Removes the display variables and the backend choice and makes SDL use X11, which cannot
    // work without a display. The timeout ends a program that hangs after 20 seconds, and the
    // quotes keep paths with spaces together.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u TESSARIL_BACKEND SDL_VIDEODRIVER=x11 "
        "XDG_CONFIG_HOME='" +
        home.path().string() + "' timeout 20 '" + program.string() + "' 2>'" + err + "'";
    // std::system returns a wait status and not the exit code, so it has to be taken apart with
    // the macros below.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 would be the time-out";
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Searches for the message within the output, since other lines may be written to the same
    // stream.
    EXPECT_NE(text.find("tessaril: no display could be opened"), std::string::npos) << text;
}

} // namespace
