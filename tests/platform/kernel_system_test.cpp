// System queries, the clock, memory blocks, help and the desktop's viewer.
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "tests/platform/kernel_test_support.h"

#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace kernel_test;

namespace {

TEST(System, VersionDirectoriesAndFreeSpace) {
    DWORD v = GetVersion();
    // The low byte holds the main version and the high byte the part after the point, so this is
    // 3.10.
    EXPECT_EQ(LOBYTE(v), 3);
    EXPECT_EQ(HIBYTE(v), 10);
    platform::SetVersionOverride(0x0004);
    EXPECT_EQ(GetVersion(), 0x0004u);
    // Overrides outlive the test that sets them, so each is taken back before the next test can
    // see it.
    platform::SetVersionOverride(std::nullopt);

    char dir[512];
    UINT n = GetWindowsDirectory(dir, sizeof dir);
    std::string expected = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tessaril";
    EXPECT_EQ(std::string(dir, n), expected);
    char tiny[4];
    // On success the result leaves out the closing NUL; for a buffer that is too small it is the
    // full size needed, with the NUL.
    EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), expected.size() + 1); // the size needed
    // The value is copied because the pointer from getenv may no longer hold it after setenv.
    std::string old = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    GetWindowsDirectory(dir, sizeof dir);
    // A relative path in XDG_CONFIG_HOME is ignored, and the folder falls back to .config in the
    // home directory.
    EXPECT_EQ(std::string(dir), std::string(std::getenv("HOME")) + "/.config/tessaril");
    setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    EXPECT_GT(GetSystemDirectory(dir, sizeof dir), 0u);
    EXPECT_TRUE(platform::IsDirectory(dir));

    EXPECT_GT(GetFreeSpace(0), 1800000u);
    platform::SetFreeSpaceOverride(1800000);
    EXPECT_EQ(GetFreeSpace(0), 1800000u);
    platform::SetFreeSpaceOverride(std::nullopt);
}

TEST(System, FreeResourcesComeFromTheReportedTables) {
    using platform::ResourceTable;
    // The free shares are 90, 75 and 92.5 percent. The user figure is the smaller of windows and
    // menus, 75; the drawing figure drops its fraction to 92; the system figure is the smaller of
    // those two, 75.
    platform::ReportTableUse(ResourceTable::Windows, 100, 1000);
    platform::ReportTableUse(ResourceTable::Menus, 250, 1000);
    platform::ReportTableUse(ResourceTable::DrawingObjects, 300, 4000);
    EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), 75u);
    EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), 92u);
    EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 75u);
    platform::SetFreeSystemResourcesOverride(GFSR_GDIRESOURCES, 9);
    EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), 9u);
    // The override of 9 answers only the question it was set for and does not pull the system
    // figure down.
    EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 75u);
    platform::SetFreeSystemResourcesOverride(GFSR_GDIRESOURCES, std::nullopt);
    // A table of size 0 counts as entirely free, which clears the reports for later tests.
    platform::ReportTableUse(ResourceTable::Windows, 0, 0);
    platform::ReportTableUse(ResourceTable::Menus, 0, 0);
    platform::ReportTableUse(ResourceTable::DrawingObjects, 0, 0);
    EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 100u);
}

TEST(System, ClockDateAndBeeps) {
    DWORD fake = 1000;
    // The source refers to the local variable, so it must be removed before the test ends.
    platform::SetTickSource([&] { return fake; });
    EXPECT_EQ(GetTickCount(), 1000u);
    fake += 250;
    // Both calls read the same clock: 1000 + 250.
    EXPECT_EQ(GetCurrentTime(), 1250u);
    platform::SetTickSource(nullptr);
    DWORD a = GetTickCount();
    EXPECT_GE(GetTickCount(), a);

    platform::SetDateTimeOverride(platform::DateTime{2026, 12, 27, 9, 5, 7, 0});
    EXPECT_EQ(platform::CurrentDateTime().hour, 9);
    platform::SetDateTimeOverride(std::nullopt);
    // With the override gone this reads the clock of the machine.
    EXPECT_GE(platform::CurrentDateTime().year, 2026);

    platform::ClearRecordedBeeps();
    MessageBeep(0x30);
    MessageBeep(0);
    EXPECT_EQ(platform::RecordedBeeps(), (std::vector<UINT>{0x30, 0}));
}

TEST(System, GlobalBlocks) {
    // GHND asks for zeroed memory, which the check of the last byte, 9999, relies on.
    HGLOBAL h = GlobalAlloc(GHND, 10000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 10000u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[9999], 0);
    p[0] = 7;
    // FALSE here means that the lock count has reached zero, not that the call failed.
    EXPECT_EQ(GlobalUnlock(h), FALSE); // no lock left
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[0], 7);
    // The block is still locked from the line above and is freed all the same. Zero means success;
    // the second GlobalFree below reports failure by returning the handle.
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu), 0);
}

// Gives each test a help folder with an index, and records launches instead of opening anything
// unless the test switches the mode.
class LaunchTest : public WindowsDirTest {
  protected:
    void SetUp() override {
        WindowsDirTest::SetUp();
        help_ = WinDir() + "/help/";
        // The index mixes a comment line, an entry that ends in CR LF and one that leads out of
        // the help folder. The tests depend on each of them.
        WriteText(help_ + "index.txt", "# keyword<TAB>page\n"
                                       "Themen\tthemen.html\n"
                                       "Menüpunkte\tmenues.html\n"
                                       "Zeichen sichern unter...\tsave_as.html\r\n"
                                       "Bad\t../outside.html\n");
        // This is the one page that exists on disk; themen.html is left out for the launching
        // test.
        WriteText(help_ + "index.html", "<p>contents</p>");
        platform::SetHelpFolder(help_);
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::ClearRecordedLaunches();
    }
    void TearDown() override {
        platform::SetHelpFolder("");
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::SetRecordedLaunchSucceeds(true);
        WindowsDirTest::TearDown();
    }
    // WinHelp takes the keyword as an integer, so the text behind the pointer must last until the
    // call returns, as literals do.
    static uintptr_t Key(const char* k) { return reinterpret_cast<uintptr_t>(k); }
    std::string help_;
};

TEST_F(LaunchTest, HelpCallsOpenTheKeywordsPage) {
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_KEY, Key("MENÜPUNKTE")));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_KEY, Key("Zeichen sichern unter...")));
    // An unknown keyword, an empty partial one and the entry that leads outside all open
    // index.html. The partial keyword "them" finds Themen by its beginning.
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_KEY, Key("Unbekannt")));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_PARTIALKEY, Key("")));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_PARTIALKEY, Key("them")));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_KEY, Key("Bad")));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(7, "Tessaril.hlp", HELP_QUIT, 0));
    const auto& calls = platform::RecordedHelpCalls();
    ASSERT_EQ(calls.size(), 8u);
    const char* pages[] = {"menues.html", "save_as.html", "index.html", "index.html",
                           "themen.html", "index.html",   "index.html", nullptr};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].owner, 7);
        EXPECT_EQ(calls[i].file, "Tessaril.hlp");
        // HELP_QUIT opens no page, so its null entry stands for an empty path.
        EXPECT_EQ(calls[i].page, pages[i] ? help_ + pages[i] : std::string()) << i;
    }
    EXPECT_EQ(calls[0].key, "MENÜPUNKTE");
    EXPECT_EQ(calls[0].command, HELP_KEY);
    EXPECT_EQ(calls[7].command, HELP_QUIT);

    platform::SetRecordedLaunchSucceeds(false);
    EXPECT_FALSE(WinHelp(7, "Tessaril.hlp", HELP_KEY, Key("Themen")));
}

TEST_F(LaunchTest, ShellExecuteOpensTheDocument) {
    // When parameters are given, they name the document that opens, and the program in the file
    // argument is only recorded.
    EXPECT_GT(ShellExecute(3, "open", "write.exe", "/tmp/font.dfb", "/tmp", SW_SHOW), 32);
    // Without parameters the file itself opens, and its relative name is completed with the
    // folder.
    EXPECT_GT(ShellExecute(3, "open", "font.dfm", nullptr, "/data", SW_SHOW), 32);
    // Results up to 32 mean failure. The refused print is still recorded, which makes three calls.
    EXPECT_LE(ShellExecute(3, "print", "/tmp/a.txt", nullptr, nullptr, SW_SHOW), 32);
    const auto& calls = platform::RecordedShellCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opened, "/tmp/font.dfb");
    EXPECT_EQ(calls[0].file, "write.exe");
    EXPECT_EQ(calls[1].opened, "/data/font.dfm");
    platform::SetRecordedLaunchSucceeds(false);
    EXPECT_LE(ShellExecute(3, "open", "/tmp/a.txt", nullptr, nullptr, SW_SHOW), 32);
}

TEST_F(LaunchTest, LaunchingReportsMissingFilesAndViewer) {
    platform::UseHeadlessBackend();
    platform::test::ClearMessageBoxRecords();
    // Three boxes are answered in advance, one for each WinHelp call below that fails.
    platform::test::AnswerMessageBox("cannot be shown", IDOK, 3);
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Launch);
    EXPECT_EQ(
        ShellExecute(0, "open", (WinDir() + "/missing.txt").c_str(), nullptr, nullptr, SW_SHOW),
        SE_ERR_FNF);
    std::string oldPath = std::getenv("PATH");
    // With this folder as the whole PATH, the test decides whether a viewer exists and how it
    // behaves by writing xdg-open there.
    setenv("PATH", WinDir().c_str(), 1); // no xdg-open there
    EXPECT_EQ(ShellExecute(0, "open", (help_ + "index.html").c_str(), nullptr, nullptr, SW_SHOW),
              SE_ERR_NOASSOC);
    EXPECT_FALSE(WinHelp(0, "Tessaril.hlp", HELP_CONTENTS, 0));
    // A viewer that ends with an error (xdg-open finding no program for the page).
    std::string viewer = WinDir() + "/xdg-open";
    WriteText(viewer, "#!/bin/sh\nexit 3\n");
    chmod(viewer.c_str(), 0755);
    EXPECT_FALSE(WinHelp(0, "Tessaril.hlp", HELP_CONTENTS, 0));
    // Each failure was told, with the page's path.
    const auto& boxes = platform::test::MessageBoxRecords();
    // Only the two WinHelp failures opened a box; ShellExecute reports through its result alone.
    // The reference also sees the third box added later.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find(help_ + "index.html"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("No viewer (xdg-open) could be started."), std::string::npos);
    EXPECT_NE(boxes[1].text.find("ended with error 3"), std::string::npos) << boxes[1].text;
    // A stand-in viewer that only leaves a mark shows the page path arrives as one argument.
    WriteText(viewer, "#!/bin/sh\necho \"$1\" > \"" + WinDir() + "/opened\"\n");
    chmod(viewer.c_str(), 0755);
    // themen.html is in the index but not on disk: nothing is launched, and the user is told.
    EXPECT_FALSE(WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("Themen")));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].text.find(help_ + "themen.html"), std::string::npos) << boxes[2].text;
    EXPECT_TRUE(WinHelp(0, "Tessaril.hlp", HELP_CONTENTS, 0));
    // The viewer may still be running when WinHelp returns, so the test waits up to 200 * 10 ms =
    // 2 seconds for its mark.
    for (int i = 0; i < 200 && !platform::PathExists(WinDir() + "/opened"); ++i)
        usleep(10000);
    setenv("PATH", oldPath.c_str(), 1);
    // The line break at the end comes from echo.
    EXPECT_EQ(ReadText(WinDir() + "/opened"), help_ + "index.html\n");
}

} // namespace
