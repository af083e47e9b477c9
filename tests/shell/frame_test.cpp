// The frame's menu bar follows its children, the status line shows the help
// of the selected menu item and the frame's status messages, the grid
// commands keep the settings, the check marks and the character windows in
// step, and children are made only after the frame's checks. Children here
// are small stand-ins of the two window classes.
#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "font/encoding_table.h"
#include "font/outline_buffer.h"
#include "font/type1_font.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/owl.h"
#include "platform/services.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/main_application.h"
#include "shell/status_line.h"
#include "shell/toolbar.h"
#include "tests/support/test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace hl = platform::headless;

namespace {

int GridChanges = 0;
int ViewRebuilds = 0;
std::vector<WPARAM> ToolbarPresses;

// A character window (kind 1) or kerning window (kind 2) that tells the
// frame about itself the way the real ones do.
class StandIn : public owl::MDIChild {
  public:
    StandIn(owl::MDIFrame* frame, int kind) : MDIChild(frame, "stand-in"), kind(kind) {}
    const char* ClassName() override { return kind == 1 ? "SV_FileWindow" : "SV_KernWindow"; }
    void SetupWindow() override {
        // The base class sets the window up before anything is reported. ActiveChildKind is
        // written before the message goes out because SendMessage returns only after the frame has
        // handled it, so the frame already finds the new kind. A kerning window sends nothing here
        // and reports itself through WMMdiActivate.
        MDIChild::SetupWindow();
        ActiveChildKind = static_cast<uint8_t>(kind);
        if (kind == 1)
            SendMessage(Parent()->Handle(), UM_SELECTMENU, 0, 0);
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void WMMdiActivate(owl::Message& msg) {
        DefaultProcessing(msg);
        // The message goes to the child losing the activation as well as to the one gaining it.
        // The low word of LParam names the one gaining it, so only that child reports itself, and
        // the loser cannot overwrite the kind.
        if (static_cast<HWND>(LOWORD(static_cast<uintptr_t>(msg.LParam))) == Handle()) {
            ActiveChildKind = static_cast<uint8_t>(kind);
            // WParam tells the frame which kind of window speaks: 1 for kerning, 0 for characters.
            // LParam carries the address of the window's own record, not a copy, so the frame sees
            // whatever a test has written into it by then.
            SendMessage(Parent()->Handle(), UM_UPDATEMENUSTATE, kind == 2 ? 1 : 0,
                        reinterpret_cast<LPARAM>(&record));
        }
    }
    void UMGridChanged(owl::Message&) { ++GridChanges; }
    void UMRebuildAllViews(owl::Message&) { ++ViewRebuilds; }
    void UMToolbarButton(owl::Message& msg) { ToolbarPresses.push_back(msg.WParam); }
    void UMGetEditContext(owl::Message& msg) {
        // The answer travels back through the sender's structure, whose address comes in LParam.
        // The record stays a member of this window, so the pointer handed out is good only as long
        // as the window lives.
        auto* context = reinterpret_cast<EditContext*>(msg.LParam);
        context->Record = &record;
    }
    int kind;
    // Tests write to this record directly. That notifies nobody, so a test has to send the frame a
    // message afterwards before menus or toolbar can follow the change.
    EditRecord record;
};
// A handler is reached only through its entry here. A new UM... method on the class without a
// matching line would compile and never be called.
OWL_DEFINE_RESPONSE_TABLE(StandIn, owl::MDIChild,
                          owl::OnMessage(WM_MDIACTIVATE, &StandIn::WMMdiActivate),
                          owl::OnMessage(UM_GRIDCHANGED, &StandIn::UMGridChanged),
                          owl::OnMessage(UM_GETEDITCONTEXT, &StandIn::UMGetEditContext),
                          owl::OnMessage(UM_REBUILDALLVIEWS, &StandIn::UMRebuildAllViews),
                          owl::OnMessage(UM_TOOLBARBUTTON, &StandIn::UMToolbarButton))

// Files whose name holds "missing" fail to load, as a character window
// reports it.
void InstallStandInBuilders() {
    // Clearing the whole set first leaves builders not named below empty, so nothing stays from an
    // earlier test. A test that needs another one, such as OpenDialog or PrinterSetup, puts it in
    // itself.
    ChildBuilders = {};
    ChildBuilders.OpenFile = [](FrameWindow& f, const std::string& path) -> owl::MDIChild* {
        if (path.find("missing") != std::string::npos) {
            // A failed load is told by two things together: the flag and the null result. The
            // recent files test relies on this to see the entry leave the list.
            LastOpenFailed = 1;
            return nullptr;
        }
        auto* child = new StandIn(&f, 1);
        // No file is read, so paths that do not exist open as well. The path kept here is what the
        // window gives out with its record on UM_GETEDITCONTEXT, and what a test reads to see
        // which file was opened.
        child->record.PfbPath = path;
        return child;
    };
    ChildBuilders.NewFont = [](FrameWindow& f) -> owl::MDIChild* { return new StandIn(&f, 1); };
    // The font and the title are dropped here. The test that cares about the title replaces this
    // builder with one that records it.
    ChildBuilders.Kerning = [](FrameWindow& f, Type1Font*, const std::string&) -> owl::MDIChild* {
        return new StandIn(&f, 2);
    };
}

class WorkingFrame : public testing::Test {
  protected:
    void SetUp() override {
        // The settings the program writes at its end stay with this test.
        if (const char* home = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = home;
        // The switch comes before the defaults are set and the application starts, so the settings
        // file in use is the one in the scratch folder and not the user's own.
        tessaril_test::SetConfigHome(config.path());
        platform::UseHeadlessBackend(800, 600);
        platform::RegisterDialogClasses();
        InitUtilityDefaults();
        GridChanges = 0;
        ViewRebuilds = 0;
        ToolbarPresses.clear();
        InstallStandInBuilders();
        BeforeStart();
        app = std::make_unique<MainApplication>("Tessaril");
        // When this fails, SetUp ends here with frame still null. GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(app->InitInstance());
        frame = static_cast<FrameWindow*>(app->MainWindow);
        app->RunUntilIdle();
        // Moves the backend's clock on instead of waiting in real time. The idle run before it
        // lets the start-up messages through, and the one after it handles what the elapsed time
        // set off.
        hl::Advance(3500); // the start-up picture goes
        app->RunUntilIdle();
    }
    void TearDown() override {
        // The application goes first, while the config home still points at the scratch folder,
        // because the program writes its settings as it ends. Putting the old config home back
        // earlier would send that write to the user's folder.
        app.reset();
        // Some tests install builders that capture their local variables by reference. Those
        // locals are gone once the test body returns, so the builders must not live on into the
        // next test.
        ChildBuilders = {};
        ProgramArguments.clear();
        // The low memory test leaves its override set and relies on this line. Without it, later
        // tests would run with that pretended amount of free memory.
        platform::SetFreeSpaceOverride(std::nullopt);
        if (!savedConfigHome.empty())
            tessaril_test::SetConfigHome(savedConfigHome);
    }
    virtual void BeforeStart() {}
    int CharWindows() {
        int n = 0;
        // The count comes back through the reference argument, so it starts from zero here.
        frame->CountCharWindows(n);
        return n;
    }
    // Chooses the command as the user does: Preferences with its key F9, anything else in
    // the frame's menu bar, opened with F10.
    void Command(UINT id) {
        if (id == CM_PREFERENCES) {
            hl::PressKey(VK_F9);
        } else {
            // GetMenuState gives -1 for an id the menu does not hold. The current menu bar depends
            // on the active child, so a test must first bring up the right window. A failed check
            // leaves this helper before a responder is queued, but the test itself goes on.
            ASSERT_NE(GetMenuState(GetMenu(frame->Handle()), id, MF_BYCOMMAND), UINT(-1)) << id;
            // The responder has to be queued before the key press, since it acts while the menu is
            // open. It captures the id by value, as it runs from inside the menu's own handling
            // and not from here.
            platform::AddModalResponder(platform::ModalKind::PopupMenu, "*",
                                        [id](HWND, const std::string&) {
                                            EXPECT_TRUE(platform::ChooseMenuItem(id)) << id;
                                        });
            hl::PressKey(VK_F10);
        }
        app->RunUntilIdle();
    }

    StandIn* Open(int kind) {
        // Makes the window directly, past ChildBuilders and the frame's checks for too many files
        // or low memory. Tests of those checks go through Command(CM_FILENEW) instead.
        auto* child = new StandIn(frame, kind);
        app->MakeWindow(child);
        app->RunUntilIdle();
        return child;
    }
    void Close(StandIn* child) {
        SendMessage(frame->ClientWnd->Handle(), WM_MDIDESTROY, child->Handle(), 0);
        SendMessage(frame->Handle(), UM_SELECTMENU, 0, 0);
        app->RunUntilIdle();
    }
    // An absent pane gives a text of its own, so a failed comparison shows the difference between
    // a pane that was never made and one that is merely empty.
    std::string Help() { return frame->HelpPane ? frame->HelpPane->Text() : "(no pane)"; }
    void Select(UINT item, UINT flags, HMENU menu) {
        // WM_MENUSELECT in its 16-bit form: WParam holds the item id, or the popup's handle when
        // MF_POPUP is set, and LParam holds the flags in the low word and the owning menu in the
        // high word.
        SendMessage(frame->Handle(), WM_MENUSELECT, item, MAKELONG(flags, menu));
    }

    tessaril_test::ScratchFolder config{"frame-config"};
    std::string savedConfigHome;
    std::unique_ptr<MainApplication> app;
    FrameWindow* frame = nullptr;
};

} // namespace

TEST_F(WorkingFrame, MenuBarFollowsTheActiveChild) {
    EXPECT_EQ(GetMenu(frame->Handle()), SV_StartMenu);
    StandIn* chars = Open(1);
    EXPECT_EQ(frame->CurrentMenu, SV_MainMenu);
    EXPECT_EQ(GetMenu(frame->Handle()), SV_MainMenu);
    StandIn* kern = Open(2);
    EXPECT_EQ(GetMenu(frame->Handle()), KerningMenu);
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, chars->Handle(), 0);
    app->RunUntilIdle();
    EXPECT_EQ(GetMenu(frame->Handle()), SV_MainMenu);
    Close(kern);
    Close(chars);
    EXPECT_EQ(GetMenu(frame->Handle()), SV_StartMenu);
    EXPECT_EQ(ActiveChildKind, 0);
}

TEST_F(WorkingFrame, CharacterWindowActivationSetsTheItemStates) {
    StandIn* chars = Open(1);
    chars->record.CharacterLoaded = 1;
    chars->record.UndoAvailable = 1;
    chars->record.UndoStepName = "Delete";
    // The frame has not seen the three fields change, so the message is sent by hand. The name of
    // the undo step ends up inside the item's caption, and the tab in that caption sets off the
    // shortcut.
    SendMessage(frame->Handle(), UM_UPDATEMENUSTATE, 0, reinterpret_cast<LPARAM>(&chars->record));
    EXPECT_FALSE(GetMenuState(SV_MainMenu, CM_CHARSAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(SV_MainMenu, CM_UNDO, MF_BYCOMMAND) & MF_GRAYED);
    char text[64];
    GetMenuString(SV_MainMenu, CM_UNDO, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Undo:       Delete\tAlt+Back");
    chars->record.CharacterLoaded = 0;
    SendMessage(frame->Handle(), UM_UPDATEMENUSTATE, 0, reinterpret_cast<LPARAM>(&chars->record));
    EXPECT_TRUE(GetMenuState(SV_MainMenu, CM_CHARSAVE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(WorkingFrame, StatusLineShowsTheHelpOfTheSelectedMenuItem) {
    ASSERT_NE(frame->HelpPane, nullptr);
    Select(CM_FILEOPEN, MF_HILITE, SV_StartMenu);
    EXPECT_EQ(Help(), "@ Open PFB and PFM File");
    // For a popup the handle takes the place of the command id, so the frame must look the help up
    // by the popup. SelectedMenuItem stays 0, because a popup is no command that could be carried
    // out.
    Select(GetSubMenu(SV_StartMenu, 1), MF_POPUP | MF_HILITE, SV_StartMenu);
    EXPECT_EQ(Help(), "@ Online Help");
    EXPECT_EQ(frame->SelectedMenuItem, 0);
    Select(0, 0xFFFF, 0); // the menu closed
    EXPECT_EQ(Help(), "");
    EXPECT_EQ(frame->SelectedPopup, 0);

    // The switch is a shared setting, so its old value is kept and put back at the end of the
    // test. Both ways to a help text, menu selection and UM_STATUSHELP, have to respect it.
    const uint8_t statusLine = AppSettings->StatusLine;
    AppSettings->StatusLine = 0; // with the status line off nothing is shown
    Select(CM_EXIT, MF_HILITE, SV_StartMenu);
    EXPECT_EQ(Help(), "");
    SendMessage(frame->Handle(), UM_STATUSHELP, 2, reinterpret_cast<LPARAM>("@ x"));
    EXPECT_EQ(Help(), "");
    AppSettings->StatusLine = statusLine;
}

TEST_F(WorkingFrame, StatusMessagesFillTheirPanes) {
    SendMessage(frame->Handle(), UM_STATUSHELP, 2, reinterpret_cast<LPARAM>("@ Working"));
    EXPECT_EQ(Help(), "@ Working");
    // The two steps close in on the limit from both sides: after 3900 ms the text must still
    // stand, and after 3900 + 200 = 4100 ms it must be gone.
    hl::Advance(3900);
    app->RunUntilIdle();
    EXPECT_EQ(Help(), "@ Working");
    hl::Advance(200);
    app->RunUntilIdle();
    EXPECT_EQ(Help(), ""); // cleared 4000 ms later

    // A double goes by address, which is fine for a local because SendMessage waits for the
    // handler. The pane shows the factor times 100: 24.8 gives 2480%, while 0.3875 gives 38.75,
    // rounded to 39 and padded to four places so the width stays the same.
    double zoom = 24.8;
    SendMessage(frame->Handle(), UM_STATUSZOOM, 1, reinterpret_cast<LPARAM>(&zoom));
    EXPECT_EQ(frame->ZoomPane->Text(), "2480%");
    zoom = 0.3875;
    SendMessage(frame->Handle(), UM_STATUSZOOM, 1, reinterpret_cast<LPARAM>(&zoom));
    EXPECT_EQ(frame->ZoomPane->Text(), "  39%");

    // Both coordinates share one LPARAM, x in the low word and y in the high word. As a WORD, -12
    // becomes 0xFFF4, so the frame has to read the halves back as signed 16-bit numbers, or the
    // pane would show 65524.
    SendMessage(frame->Handle(), UM_STATUSCOORDS, 2, MAKELONG(static_cast<WORD>(-12), 340));
    EXPECT_EQ(frame->CoordinatesPane->Text(), "-12; 340");
    EXPECT_EQ(frame->CoordinatesPane->BitmapId(), STATUS_CROSS_BITMAP);
    SendMessage(frame->Handle(), UM_STATUSCOORDS, 0, 0);
    EXPECT_EQ(frame->CoordinatesPane->Text(), "");
    EXPECT_EQ(frame->CoordinatesPane->BitmapId(), STATUS_POINTER_BITMAP);

    SendMessage(frame->Handle(), UM_CONTROLHELP, TB_KNIFE, 0);
    EXPECT_EQ(Help(), "@ Slice paths with straight lines");
    // An id without a help text empties the pane. It must not leave the knife's text from the line
    // before.
    SendMessage(frame->Handle(), UM_CONTROLHELP, 4711, 0);
    EXPECT_EQ(Help(), "");
}

TEST_F(WorkingFrame, GridCommandsSetTheSettingsMarksAndTellTheCharacterWindows) {
    StandIn* chars = Open(1);
    Open(2);
    // The kerning window was opened last and is the active one, with its own menu bar. The
    // character window has to come back to the front because Command picks the grid items from the
    // frame's current menu.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, chars->Handle(), 0);
    app->RunUntilIdle();
    ASSERT_EQ(frame->CurrentMenu, SV_MainMenu);
    Command(CM_GRID3);
    EXPECT_EQ(AppSettings->RasterOn, 1);
    EXPECT_EQ(AppSettings->RasterWidth, 3);
    EXPECT_TRUE(GetMenuState(frame->CurrentMenu, CM_GRID3, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(GridChanges, 1); // the character window only
    Command(CM_GRIDOFF);
    EXPECT_EQ(AppSettings->RasterOn, 0);
    EXPECT_TRUE(GetMenuState(frame->CurrentMenu, CM_GRIDOFF, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(frame->CurrentMenu, CM_GRID3, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(GridChanges, 2);

    // The custom grid: its dialog sets the distance, and the grid is on.
    platform::AddModalResponder(platform::ModalKind::Dialog, "SETRASTERWIDTH",
                                [](HWND dlg, const std::string&) {
                                    // Runs while CM_GRIDCUSTOM is being carried out with the
                                    // dialog open. The number typed here is the one expected in
                                    // RasterWidth afterwards, and OK alone must switch the grid on
                                    // again, since the step before turned it off.
                                    SetDlgItemText(dlg, 150, "25");
                                    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, IDOK));
                                    hl::RunUntilIdle();
                                });
    Command(CM_GRIDCUSTOM);
    EXPECT_EQ(AppSettings->RasterOn, 1);
    EXPECT_EQ(AppSettings->RasterWidth, 25);
    EXPECT_TRUE(GetMenuState(frame->CurrentMenu, CM_GRIDCUSTOM, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(GridChanges, 3);
}

TEST_F(WorkingFrame, RecentFilesAppearInTheStartMenu) {
    AppSettings->OldFiles = 1;
    AppSettings->OldFile[0] = "/fonts/Serif.pfb";
    // Writing to the settings does not touch the menu, so the rebuild is asked for. Each entry
    // starts with its number as the mnemonic, here &1 for the first file.
    SendMessage(frame->Handle(), UM_REBUILDMRUMENU, 0, 0);
    char text[64] = "";
    GetMenuString(SV_StartMenu, CM_RECENTFILE1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&1 /fonts/Serif.pfb");
}

// ---------------------------------------------------------------------------
// Making children

TEST_F(WorkingFrame, TheEleventhCharacterWindowIsRefusedAndSoIsAKerningWindowThen) {
    for (int i = 0; i < 10; ++i)
        Command(CM_FILENEW);
    EXPECT_EQ(CharWindows(), 10);
    // Two answers are queued: one for the eleventh CM_FILENEW and one for the direct
    // CreateChildWindow call below. The check that no responder is pending proves both boxes
    // really came up.
    platform::test::AnswerMessageBox("Too many files open.", IDOK, 2);
    Command(CM_FILENEW);
    EXPECT_EQ(CharWindows(), 10);
    frame->ChildKind = 1; // a kerning window counts nothing but is refused as well
    EXPECT_EQ(frame->CreateChildWindow(), nullptr);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    int all = 0;
    frame->CountChildWindows(all);
    EXPECT_EQ(all, 10);
}

TEST_F(WorkingFrame, AnOpenFileIsNotOpenedTwiceAndDroppedNonFontsAreIgnored) {
    RECT r;
    GetWindowRect(frame->Handle(), &r);
    POINT inside{r.left + 100, r.top + 100};
    // Of the three files dropped together only the .pfb gives a window. The other two share its
    // base name but must neither open nor raise a message.
    platform::DropFiles(inside, {"/fonts/Serif.pfb", "/fonts/Serif.pfm", "/fonts/Serif.afm"});
    app->RunUntilIdle();
    EXPECT_EQ(CharWindows(), 1);
    // The path differs from the open one in letter case alone and still counts as the same file.
    // The message quotes the name as it was dropped, not as it was first opened.
    platform::test::AnswerMessageBox("File \"/FONTS/serif.PFB\" already open.", IDOK);
    platform::DropFiles(inside, {"/FONTS/serif.PFB"});
    app->RunUntilIdle();
    EXPECT_EQ(CharWindows(), 1);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(WorkingFrame, FileOpenOpensTheFontTypedIntoTheOpenDialog) {
    tessaril_test::ScratchFolder fonts("frame-open");
    fonts.Copy(tessaril_test::UrwFontDir() / "NimbusSans-Bold.pfb");
    ChildBuilders.OpenDialog = RunFontOpenDialog;
    OpenDialogMask = fonts.path().string() + "/*.pfb";
    platform::AddModalResponder(platform::ModalKind::Dialog, "FILEOPEN",
                                [](HWND dlg, const std::string&) {
                                    SetFocus(GetDlgItem(dlg, 100));
                                    hl::TypeText("NimbusSans-Bold");
                                    hl::PressKey(VK_RETURN);
                                });
    hl::PressKey(VK_F4);
    app->RunUntilIdle();
    ASSERT_EQ(CharWindows(), 1);
    auto* child = dynamic_cast<StandIn*>(frame->GetActiveChild());
    ASSERT_NE(child, nullptr);
    // The name was typed without folder or extension, so the dialog has to complete both: the
    // folder and .pfb match those of the mask set above.
    EXPECT_EQ(child->record.PfbPath, fonts.path().string() + "/NimbusSans-Bold.pfb");
}

TEST_F(WorkingFrame, LowMemoryAsksWhetherToAbort) {
    // One byte under the limit of 900000. Yes gives up the window, so the count stays 0, and No
    // goes on and makes it. At exactly 900000 no answer is queued, because no question may come.
    platform::SetFreeSpaceOverride(899999);
    platform::test::AnswerMessageBox("Not enough memory to open window.", IDYES);
    Command(CM_FILENEW);
    EXPECT_EQ(CharWindows(), 0);
    platform::test::AnswerMessageBox("Not enough memory to open window.", IDNO);
    Command(CM_FILENEW);
    EXPECT_EQ(CharWindows(), 1);
    platform::SetFreeSpaceOverride(900000);
    Command(CM_FILENEW); // at the threshold: no question
    EXPECT_EQ(CharWindows(), 2);
}

TEST_F(WorkingFrame, ARecentFileThatFailsLeavesTheListAndTheListIsKeptInTheIniFile) {
    for (const char* path :
         {"/f/a.pfb", "/f/missing.pfb", "/f/c.pfb", "/f/d.pfb", "/f/e.pfb", "/f/f.pfb"})
        AppSettingsStore->AddRecentFile(path);
    // Six files went in, the newest on top, so /f/a.pfb dropped off the end. What remains is f, e,
    // d, c, missing, which puts the file that cannot be opened at index 4, under CM_RECENTFILE5.
    EXPECT_EQ(AppSettings->OldFiles, 5); // at most five
    EXPECT_EQ(AppSettings->OldFile[0], "/f/f.pfb");
    EXPECT_EQ(AppSettings->OldFile[4], "/f/missing.pfb");
    SendMessage(frame->Handle(), UM_REBUILDMRUMENU, 0, 0);
    Command(CM_RECENTFILE5);
    EXPECT_EQ(CharWindows(), 0);
    // The failed open removes its own entry and renumbers nothing above it, so c stays at index 3.
    // The menu must follow without another UM_REBUILDMRUMENU, and the state -1 shows that the
    // fifth item is gone, not just greyed.
    EXPECT_EQ(AppSettings->OldFiles, 4);
    EXPECT_EQ(AppSettings->OldFile[3], "/f/c.pfb");
    char text[64] = "";
    GetMenuString(SV_StartMenu, CM_RECENTFILE4, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&4 /f/c.pfb");
    EXPECT_EQ(GetMenuState(SV_StartMenu, CM_RECENTFILE5, MF_BYCOMMAND), static_cast<UINT>(-1));

    ASSERT_EQ(AppSettingsStore->SaveSettings(), 0);
    // The count and the first name are wiped in memory after saving, so the values checked after
    // LoadSettings can only have come from the file.
    AppSettings->OldFiles = 0;
    AppSettings->OldFile[0].clear();
    ASSERT_EQ(AppSettingsStore->LoadSettings(), 0);
    EXPECT_EQ(AppSettings->OldFiles, 4);
    EXPECT_EQ(AppSettings->OldFile[0], "/f/f.pfb");
    EXPECT_EQ(AppSettings->OldFile[3], "/f/c.pfb");

    Command(CM_RECENTFILE1);
    EXPECT_EQ(CharWindows(), 1);
}

TEST_F(WorkingFrame, TilingTwoWindowsGivesEachTheFullWidthAndHalfTheHeight) {
    Command(CM_FILENEW);
    Command(CM_FILENEW);
    Command(owl::CM_TILECHILDREN);
    RECT client;
    GetClientRect(frame->ClientWnd->Handle(), &client);
    // The expected top edge of the next child. Halving is whole-number division, so with a client
    // height of 501 each window would get 250 rows, the second would start at 250, and one row
    // would stay free at the bottom.
    int y = 0;
    for (owl::MDIChild* child : frame->MDIChildren()) {
        RECT r;
        GetWindowRect(child->Handle(), &r);
        POINT p{r.left, r.top};
        // GetWindowRect answers in screen coordinates, while tiling places the children relative
        // to the MDI client, so the corner is converted first. Width and height need no
        // conversion.
        ScreenToClient(frame->ClientWnd->Handle(), &p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(r.right - r.left, client.right);
        EXPECT_EQ(r.bottom - r.top, client.bottom / 2);
        y += client.bottom / 2;
    }
}

namespace {

class FrameStartedWithAFile : public WorkingFrame {
  protected:
    void BeforeStart() override { ProgramArguments = {"/fonts/Sans.pfb"}; }
};

} // namespace

TEST_F(FrameStartedWithAFile, OpensItWithoutTheStartPicture) {
    EXPECT_EQ(CharWindows(), 1);
    EXPECT_EQ(GetMenu(frame->Handle()), SV_MainMenu);
}

// ---------------------------------------------------------------------------
// Preferences

namespace {

void Choose(HWND dialog, int id, int index) {
    // CB_SETCURSEL changes the selection without sending the dialog a CBN_SELCHANGE notification,
    // so the dialog has to read the box itself when OK or Save prefs is pressed.
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, index, 0);
}

// A click at the middle of a dialog's button, as the user makes it.
void Press(HWND dialog, int id) {
    EXPECT_TRUE(platform::test::ClickDlgItem(dialog, id)) << id;
}

} // namespace

TEST_F(WorkingFrame, PreferencesOkStoresTheControlsAndTheFrameAppliesThem) {
    // A character window must be open, because it is the one that counts UM_REBUILDALLVIEWS when
    // the frame applies the preferences.
    Command(CM_FILENEW);
    AppSettings->LoadCharString = "A";
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "PREFS", [](HWND d, const std::string&) {
            char text[64] = "";
            GetDlgItemText(d, 104, text, sizeof text);
            EXPECT_STREQ(text, " A");
            EXPECT_GT(SendDlgItemMessage(d, 104, CB_GETCOUNT, 0, 0), 200); // the WinAnsi names
            // The list index is not the stored value: index 3 ends up as BtnMoveable 0 and
            // BtnStaticPos 1, the top edge, while index 0 stands for the floating toolbar.
            Choose(d, 102, 3);                                             // " Align up"
            Choose(d, 101, 1);
            // The spaces have to go before the cut to 20 characters. Cutting first would count the
            // three leading spaces and leave just 17 characters of the name.
            SetDlgItemText(d, 104, "   adieresis_and_a_very_long_name   ");
            CheckDlgButton(d, 159, BST_CHECKED);
            CheckDlgButton(d, 155, BST_UNCHECKED);
            Press(d, IDOK);
        });
    Command(CM_PREFERENCES);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(AppSettings->BtnMoveable, 0);
    EXPECT_EQ(AppSettings->BtnStaticPos, 1);
    EXPECT_EQ(AppSettings->ListPos, 1);
    EXPECT_EQ(AppSettings->LoadCharString, "adieresis_and_a_very"); // trimmed, 20 characters
    EXPECT_EQ(AppSettings->Scales, 1);
    EXPECT_EQ(AppSettings->Stems, 0);
    EXPECT_EQ(ViewRebuilds, 1);
}

TEST_F(WorkingFrame, SavePrefsWritesEveryKeyAndCancelAppliesNothing) {
    Command(CM_FILENEW);
    AppSettings->AutoUpdateIniFile = 0;
    AppSettings->AutoFileOpen = 1;
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "PREFS", [](HWND d, const std::string&) {
            EXPECT_EQ(IsDlgButtonChecked(d, 151), BST_CHECKED); // OK keeps the start-up Open dialog
            Choose(d, 102, 0);                                  // floating
            Choose(d, 103, 2);
            Press(d, 147); // Save prefs: the dialog stays
        });
    // Save prefs leaves the dialog open, so a second responder under the same name is needed to
    // end it. The two are used in the order they were queued.
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [](HWND d, const std::string&) { Press(d, IDCANCEL); });
    Command(CM_PREFERENCES);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(AppSettings->AutoUpdateIniFile, 0); // back to its own value
    EXPECT_EQ(AppSettings->BtnMoveable, 1);       // the record holds the saved values
    EXPECT_EQ(ViewRebuilds, 0);                   // but the frame applied nothing

    // The file holds them too, although saving on exit is off.
    AppSettings->BtnMoveable = 0;
    // The three settings are set to something other than what was saved, so that the load has to
    // bring each of them back from the file.
    AppSettings->ColorSet = 0;
    AppSettings->AutoFileOpen = 0;
    ASSERT_EQ(AppSettingsStore->LoadSettings(), 0);
    EXPECT_EQ(AppSettings->BtnMoveable, 1);
    EXPECT_EQ(AppSettings->ColorSet, 2);
    EXPECT_EQ(AppSettings->AutoFileOpen, 1);
}

TEST_F(WorkingFrame, PreferencesOpenFromTheToolbarMessageAndItsHelpButtonOpensItsPage) {
    // Recorded launches are kept outside the fixture, so calls made before this point are dropped.
    // Otherwise the count of one below could include them.
    platform::ClearRecordedLaunches();
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [](HWND d, const std::string&) { Press(d, ID_HELP_BUTTON); });
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [](HWND d, const std::string&) { Press(d, IDCANCEL); });
    SendMessage(frame->Handle(), UM_OPENPREFERENCES, 0, 0);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    const auto& calls = platform::RecordedHelpCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HELP_KEY);
    EXPECT_EQ(calls[0].key, "Vorgaben");
}

// ---------------------------------------------------------------------------
// Toolbar

namespace {

// Gives a window's outer rectangle in the client coordinates of another one. Both corners are
// converted, and the result may be negative: a bar docked at the top left starts at -1, just
// outside the client area.
RECT WindowRectIn(HWND window, HWND parent) {
    RECT r;
    GetWindowRect(window, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(parent, &a);
    ScreenToClient(parent, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

} // namespace

TEST_F(WorkingFrame, ToolbarShowsWithACharacterWindowAndItsButtonsReachTheActiveChild) {
    ASSERT_NE(frame->FrameToolbar, nullptr);
    HWND bar = frame->FrameToolbar->Handle();
    EXPECT_FALSE(IsWindowVisible(bar));
    StandIn* chars = Open(1);
    EXPECT_TRUE(IsWindowVisible(bar));
    HWND knife = frame->FrameToolbar->Button(TB_KNIFE)->Window;
    RECT r;
    GetWindowRect(knife, &r);
    // A real click through the backend, ten pixels inside the button, so that hit testing, the
    // button and the frame's passing on to the active child are exercised together.
    hl::Click(r.left + 10, r.top + 10);
    app->RunUntilIdle();
    EXPECT_EQ(ToolbarPresses, std::vector<WPARAM>{TB_KNIFE});
    HWND focus = GetFocus(); // the client (or the child it hands it to) has the keyboard again
    EXPECT_TRUE(focus == frame->ClientWnd->Handle() || IsChild(frame->ClientWnd->Handle(), focus));
    Command(CM_FILENEW);
    // The window made by CM_FILENEW is the active one and is closed first. The toolbar has to be
    // hidden once the last character window has gone too.
    Close(static_cast<StandIn*>(frame->GetActiveChild()));
    Close(chars);
    EXPECT_FALSE(IsWindowVisible(frame->FrameToolbar->Handle()));
}

TEST_F(WorkingFrame, ToolbarFloatsAndDocksAtEachEdge) {
    Open(1);
    RECT client;
    GetClientRect(frame->Handle(), &client);
    struct Case {
        WPARAM how;
        int edge;
        RECT bar; // the toolbar in the frame's client coordinates
        RECT mdi; // the MDI client
    };
    int W = client.right, H = client.bottom, s = STATUS_LINE_HEIGHT;
    // The bar's outer border lies one pixel outside the frame on its docked side. At the top it
    // runs from -1 to 26, so the MDI client starts at 26, and on the left from -1 to 27, so the
    // client starts at 27. At the bottom both keep clear of the status line's height s.
    const Case cases[] = {
        {102, 1, {-1, -1, W + 1, 26}, {0, 26, W, H - s}},
        {104, 2, {-1, H - 26 - s, W + 1, H + 1 - s}, {0, 0, W, H - 26 - s}},
        {103, 4, {W - 27, -1, W + 1, H + 1 - s}, {0, 0, W - 27, H - s}},
        {101, 3, {-1, -1, 27, H + 1 - s}, {27, 0, W, H - s}},
    };
    // The cases run one after another on the same frame, so each one also shows that the edge used
    // before was given back to the MDI client.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SendMessage(frame->Handle(), UM_TOOLBARDOCK, c.how, 0);
        app->RunUntilIdle();
        EXPECT_EQ(AppSettings->BtnMoveable, 0);
        EXPECT_EQ(AppSettings->BtnStaticPos, c.edge);
        // The handle is fetched again after each docking message and not kept from before, so the
        // checks hold even if the toolbar's window is made anew for its new place.
        HWND bar = frame->FrameToolbar->Handle();
        EXPECT_TRUE(IsWindowVisible(bar));
        RECT b = WindowRectIn(bar, frame->Handle());
        EXPECT_EQ(b.left, c.bar.left);
        EXPECT_EQ(b.top, c.bar.top);
        EXPECT_EQ(b.right, c.bar.right);
        EXPECT_EQ(b.bottom, c.bar.bottom);
        RECT m = WindowRectIn(frame->ClientWnd->Handle(), frame->Handle());
        EXPECT_EQ(m.left, c.mdi.left);
        EXPECT_EQ(m.top, c.mdi.top);
        EXPECT_EQ(m.right, c.mdi.right);
        EXPECT_EQ(m.bottom, c.mdi.bottom);
    }
    SendMessage(frame->Handle(), UM_TOOLBARDOCK, 100, 0);
    app->RunUntilIdle();
    EXPECT_EQ(AppSettings->BtnMoveable, 1);
    HWND bar = frame->FrameToolbar->Handle();
    EXPECT_TRUE(GetWindowLong(bar, GWL_STYLE) & WS_CAPTION);
    RECT m = WindowRectIn(frame->ClientWnd->Handle(), frame->Handle());
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.top, 0);
    // The count covers all five dock messages, so the four dockings at an edge added nothing to
    // it.
    EXPECT_EQ(ViewRebuilds, 1); // floating rebuilds the views

    // A double click on the caption rolls it up, a second one down again.
    int caption = GetSystemMetrics(SM_CYCAPTION);
    SendMessage(bar, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.bottom - r.top, caption);
    SendMessage(bar, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.bottom - r.top, caption + TOOLBAR_FLOAT_HEIGHT);
}

TEST_F(WorkingFrame, ToolbarButtonsFollowTheActiveCharacterWindow) {
    StandIn* chars = Open(1);
    Toolbar* bar = frame->FrameToolbar;
    auto state = [bar](UINT id) { return bar->Button(id)->State; };
    for (UINT id : {TB_ZOOMIN, TB_KNIFE, TB_UNDO})
        EXPECT_EQ(state(id), ToolbarButton::Inactive); // every button starts inactive
    EditRecord& r = chars->record;
    r.CharacterLoaded = 1;
    r.ZoomFactor = 24.8;
    r.IsCompositeFlag = 1;
    // One selected command is enough for Delete, even in a composite character, while Copy and the
    // drawing tools stay off because of the composite flag.
    r.SelectionStatistics.SelectedCommands = 1;
    // WParam names the window the record belongs to. The frame takes the states over only when
    // that is the active child, which the later message with the handle 4711 checks.
    SendMessage(frame->Handle(), UM_REFRESH, chars->Handle(), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(state(TB_ZOOMIN), ToolbarButton::Inactive); // at the maximum zoom
    EXPECT_EQ(state(TB_MAGNIFIER), ToolbarButton::Inactive);
    EXPECT_EQ(state(TB_ZOOMOUT), ToolbarButton::Up);
    EXPECT_EQ(state(TB_DELETE), ToolbarButton::Up);
    for (UINT id : {TB_VSTEM, TB_HSTEM, TB_PASTE, TB_DIVIDE, TB_PURGE, TB_FLIP, TB_LINES,
                    TB_FREEHAND, TB_KNIFE, TB_RECTANGLE, TB_ELLIPSE, TB_UNDO, TB_COPY})
        EXPECT_EQ(state(id), ToolbarButton::Inactive) << id;

    r.IsCompositeFlag = 0;
    r.ZoomFactor = 0.3875;
    SendMessage(frame->Handle(), UM_REFRESH, 4711, reinterpret_cast<LPARAM>(&r)); // not the active
    EXPECT_EQ(state(TB_KNIFE), ToolbarButton::Inactive);
    SendMessage(frame->Handle(), UM_REFRESH, chars->Handle(), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(state(TB_KNIFE), ToolbarButton::Up);
    EXPECT_EQ(state(TB_ZOOMOUT), ToolbarButton::Inactive); // at the minimum zoom
    EXPECT_EQ(state(TB_ZOOMIN), ToolbarButton::Up);

    // The record has not changed and would still allow zooming in, so it is the minimizing alone
    // that makes the button inactive.
    SendMessage(frame->Handle(), UM_CHILDMINIMIZED, chars->Handle(), 0);
    EXPECT_EQ(state(TB_ZOOMIN), ToolbarButton::Inactive);
}

TEST_F(WorkingFrame, AKerningWindowRequestNamesThePairFromTheSampleText) {
    StandIn* chars = Open(1);
    EditRecord record;
    Type1Font font(record, FontOrigin::New);
    EncodingTable encoding = MakeWinAnsiTable();
    OutlineBuffer left, right;
    record.FontEncoding = &encoding;
    record.KernLeftGlyph = &left;
    record.KernRightGlyph = &right;
    record.PfbPath = "/f/serif.pfb";
    // The document handed to the frame below is only the record's address under another type and
    // must not be read as a document. This builder therefore ignores its argument and supplies the
    // font and the record directly.
    ChildBuilders.DocumentParts = [&](CharDocument*, Type1Font*& f, EditRecord*& r) {
        f = &font;
        r = &record;
    };
    std::string title;
    ChildBuilders.Kerning = [&](FrameWindow& f, Type1Font*,
                                const std::string& t) -> owl::MDIChild* {
        title = t;
        return new StandIn(&f, 2);
    };
    // The first two characters form the pair. The encoding table turns them into glyph names, Ä
    // into Adieresis and v into v, and the rest stays as sample text in the font.
    AppSettings->TestString[0] = "Äv and more";
    AppSettings->KernStepWidth = 5;
    auto* doc = reinterpret_cast<CharDocument*>(&record); // only passed through
    SendMessage(frame->Handle(), UM_OPENKERNWINDOW, chars->Handle(), reinterpret_cast<LPARAM>(doc));
    app->RunUntilIdle();
    EXPECT_EQ(left.BufferGlyphName, "Adieresis");
    EXPECT_EQ(right.BufferGlyphName, "v");
    EXPECT_EQ(font.SampleText, "Äv and more");
    EXPECT_EQ(font.KernStep, 5);
    EXPECT_EQ(title, "/f/serif.pfb - Kerning");
    EXPECT_EQ(GetMenu(frame->Handle()), KerningMenu);
}

TEST_F(WorkingFrame, PrinterSetupWithoutAPrinterSaysSoAndOpensNoDialog) {
    int dialogs = 0;
    ChildBuilders.PrinterSetup = [&](FrameWindow&) { return ++dialogs; };
    Open(1); // Character > Print Setup
    platform::test::AnswerMessageBox("No printer installed.", IDOK);
    Command(CM_PRINTSETUP);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(dialogs, 0);
    // An entry in the devices section, a name followed by driver and port, is how Windows lists an
    // installed printer. The second command finds it without a restart, so the list must be looked
    // up each time.
    WriteProfileString("devices", "Laser", "lp,LPT1:");
    Command(CM_PRINTSETUP);
    EXPECT_EQ(dialogs, 1);
}

namespace {

// The help pane's pixels along the bottom of the frame, from x to its right end.
std::vector<uint32_t> HelpPanePixels(FrameWindow* frame, int fromX) {
    // The rows are read from the bottom of the client area, STATUS_LINE_HEIGHT of them. Two
    // results can be compared only when they were taken from the same x and with the frame at the
    // same size.
    RECT c;
    GetClientRect(frame->Handle(), &c);
    std::vector<uint32_t> pixels;
    for (int y = c.bottom - STATUS_LINE_HEIGHT; y < c.bottom; ++y)
        for (int x = fromX; x < c.right; ++x)
            pixels.push_back(hl::ClientPixel(frame->Handle(), x, y));
    return pixels;
}

} // namespace

TEST_F(WorkingFrame, WalkingThroughTheMenuShowsEachItemsHelpAndEscapeClearsIt) {
    int paneX = frame->HelpPane->X();
    const std::vector<uint32_t> empty = HelpPanePixels(frame, paneX);
    // Leaves out the first 60 pixels, where the short text at the end of the test will stand. What
    // lies beyond must look as empty then as it does now.
    const std::vector<uint32_t> emptyBesideShortText = HelpPanePixels(frame, paneX + 60);
    std::vector<std::string> shown;
    const UINT keys[] = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE};
    size_t next = 0;
    platform::AddModalResponder(
        platform::ModalKind::PopupMenu, "*",
        [&](HWND, const std::string&) {
            // The help is noted before the next key is pressed, so shown[0] belongs to the item
            // selected on opening and shown[1] to the one after the first Down. When the keys have
            // run out, Escape closes what is still open, so the menu cannot keep the test waiting.
            shown.push_back(Help());
            if (next < std::size(keys))
                hl::PressKey(keys[next++]);
            else
                hl::PressKey(VK_ESCAPE);
        },
        8);
    hl::KeyDown(VK_MENU);
    hl::PressKey('F');
    hl::KeyUp(VK_MENU);
    app->RunUntilIdle();
    // Up to eight calls were allowed and fewer may have been used. Those left over would otherwise
    // answer the next popup menu.
    platform::ClearModalResponders();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "@ Create an empty new file");
    EXPECT_EQ(shown[1], "@ Open PFB and PFM File");
    EXPECT_EQ(shown[2], "@ Quit Tessaril");
    EXPECT_EQ(shown[3], "@ Open Tessaril Help Topics");
    EXPECT_EQ(Help(), ""); // the menu closed
    EXPECT_TRUE(HelpPanePixels(frame, paneX) == empty) << "the old help text is still shown";
    // A short text afterwards leaves nothing of a longer one beside it.
    SendMessage(frame->Handle(), UM_STATUSHELP, 0, reinterpret_cast<LPARAM>("@ x"));
    EXPECT_TRUE(HelpPanePixels(frame, paneX + 60) == emptyBesideShortText);
}

TEST_F(WorkingFrame, AHiddenDockedToolbarLeavesItsEdgeToTheClient) {
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [](HWND d, const std::string&) {
                                    Choose(d, 102, 1); // " Align left"
                                    Press(d, IDOK);
                                });
    Command(CM_PREFERENCES); // no character window: the toolbar stays hidden
    ASSERT_EQ(AppSettings->BtnMoveable, 0);
    HWND client = frame->ClientWnd->Handle();
    EXPECT_EQ(WindowRectIn(client, frame->Handle()).left, 0);
    COLORREF workspace = hl::ClientPixel(client, 100, 100);
    // The point lies inside the 27 pixels a bar docked on the left would cover. It must have the
    // workspace colour sampled from the MDI client, since the hidden bar may not keep that strip
    // for itself.
    EXPECT_EQ(hl::ClientPixel(frame->Handle(), 10, 100), workspace); // no unpainted strip
    StandIn* chars = Open(1); // shown with the character window, on the left edge
    EXPECT_EQ(WindowRectIn(client, frame->Handle()).left, 27);
    Close(chars);
    EXPECT_EQ(WindowRectIn(client, frame->Handle()).left, 0);
}

namespace {

// A file named on the command line, in a build without character windows.
class StartWithAFile : public WorkingFrame {
  protected:
    // The message box comes up during start-up, inside SetUp, so its answer has to be queued here
    // already. The call to the virtual File is sound because the derived fixture is fully built by
    // the time SetUp runs.
    void BeforeStart() override {
        ChildBuilders.OpenFile = nullptr;
        ProgramArguments = {File()};
        platform::test::ClearMessageBoxRecords();
        platform::test::AnswerMessageBox("Cannot open file", IDOK);
    }
    virtual std::string File() = 0;
};

class StartWithAMissingFile : public StartWithAFile {
    std::string File() override { return "/nonexistent/folder/NOSUCHFILE.pfb"; }
};

class StartWithAFont : public StartWithAFile {
    std::string File() override {
        // The font is a real file in a scratch folder that lives as long as the fixture, so a
        // refusal to open it cannot be put down to the file not being there.
        return font.Copy(tessaril_test::UrwFontDir() / "NimbusSans-Regular.pfb").string();
    }
    tessaril_test::ScratchFolder font{"cmdline"};
};

} // namespace

TEST_F(StartWithAMissingFile, SaysTheFileCannotBeOpenedAndWhy) {
    // Exactly one box, although there are two grounds for refusal here: no such file and no
    // builder to open it. The reason given must be that of the file.
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].text,
              "Cannot open file \"/nonexistent/folder/NOSUCHFILE.pfb\":\r\n\n- No such file or "
              "directory");
    EXPECT_EQ(CharWindows(), 0);
}

TEST_F(StartWithAFont, SaysFontsNeedACharacterWindow) {
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    const std::string& text = platform::test::MessageBoxRecords()[0].text;
    // Only parts of the text are compared because the scratch folder's path is not fixed. The
    // closing quote and colon in the search make sure the file name ends the quoted path.
    EXPECT_NE(text.find("NimbusSans-Regular.pfb\":"), std::string::npos) << text;
    EXPECT_NE(text.find("character windows"), std::string::npos) << text;
}
