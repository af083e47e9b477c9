/*
 * Builds up and tears down the program's main window together with the global objects and GDI
 * resources that the other windows share. The constructor loads settings first, then resources,
 * all before a window exists; SetupWindow adds what needs a handle and posts UM_STARTUP, which
 * opens the command line's files. The response table routes messages and commands to the frame's
 * handlers. Closing asks each character window first, WMDestroy records the window's placement,
 * and the destructor saves it and releases what the constructor acquired.
 */
#include "shell/frame_window.h"

#include "common/colour_scheme.h"
#include "common/dialog_base.h"
#include "common/private_messages.h"
#include "common/settings.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "font/clipboard_formats.h"
#include "font/operand_stack.h"
#include "outline/drag_feedback.h"
#include "outline/point_transformer.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/services.h"
#include "shell/app_globals.h"
#include "shell/splash_window.h"

#include <cstring>

// When set, receives the name of each step of the frame's start and end in the order reached; null
// switches this off. The vector belongs to whoever sets the pointer.
std::vector<std::string>* FrameLifeLog = nullptr;

namespace {

void Log(const char* step) {
    if (FrameLifeLog)
        FrameLifeLog->push_back(step);
}

HINSTANCE Program() {
    return platform::ProgramInstance();
}

bool HasClassName(HWND hwnd, const char* name) {
    char buffer[64] = {};
    GetClassName(hwnd, buffer, sizeof buffer);
    return strcasecmp(buffer, name) == 0;
}

} // namespace

// ---------------------------------------------------------------------------

MdiClient::MdiClient(owl::MDIFrame* frame) : owl::MDIClient(frame) {
    // Keeps the client from painting over sibling windows that overlap it.
    Attr.Style |= WS_CLIPSIBLINGS;
}

OWL_DEFINE_RESPONSE_TABLE(MdiClient, owl::MDIClient,
                          owl::OnMessage(WM_RBUTTONDOWN, &MdiClient::WMRButtonDown));

// First leg of a right click's way: the client reports it to the frame with its own handle in
// WParam, and UMWindowPopup there hands it to the active child.
void MdiClient::WMRButtonDown(owl::Message& msg) {
    if (Parent() && Parent()->Handle())
        SendMessage(Parent()->Handle(), UM_WINDOWPOPUP, Handle(), msg.LParam);
    DefaultProcessing(msg);
}

// ---------------------------------------------------------------------------

FrameWindow::FrameWindow(const char* title, HMENU menu) : owl::MDIFrame(title, menu) {
    // Zero stands for no active child here; UMSelectMenu returns ActiveChildKind to it when the
    // last character window has gone.
    ActiveChildKind = 0;
    ChildKind = 0;

    // The settings come first because later steps read them, such as the window's size below.
    // Defaults replace them both when loading fails and when the stored version is not "2.0", so
    // values of another format are not used.
    AppSettingsStore = new SettingsStore();
    if (AppSettingsStore->LoadSettings() < 0)
        AppSettingsStore->SetDefaultSettings();
    if (AppSettings->Version != "2.0")
        AppSettingsStore->SetDefaultSettings();
    Log("settings");

    // The charstring machinery and the feedback objects live in place; the
    // frame gives each a fresh start.
    Operands.ClearOperands();
    Log("operands");
    Encoder.ResetEncoder();
    Log("encoder");
    Feedback.ClearFeedback();
    Log("feedback");
    Transformer.ResetTransform();
    Log("transformer");
    Polar = PolarOffset();
    Log("polar");
    SubrCallStack.ResetBoundedStack();
    Log("subr call stack");
    SelectedSubrStack.ResetBoundedStack();
    Log("selected subr stack");
    Log("flatten buffer");
    Log("encoding tables");

    std::string folder;
    ReadAtmPfbDir(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    OpenDialogMask = folder + "*.pfb";

    // Keeps the frame's own painting, such as the status panes, off its child windows. Attr is
    // read when the window is created, so style and placement have to be set by now.
    Attr.Style |= WS_CLIPCHILDREN;
    Attr.X = AppSettings->WndPosX;
    Attr.Y = AppSettings->WndPosY;
    Attr.W = AppSettings->WndWidth;
    Attr.H = AppSettings->WndHeight;

    ScreenMetrics();
    CreateDialogPositions();
    Log("dialog positions");

    SetUpColourScheme();
    Log("colour scheme");

    // A failed load leaves 0 in its slot, which GetWindowClass and the destructor test for. The
    // icons must be loaded before the window is created, as its class takes one of them.
    for (int i = 0; i < PROGRAM_ICON_COUNT; ++i)
        ProgramIcons[i] = LoadIcon(Program(), ProgramIconNames[i]);
    Log("icons");
    // These two are the system's shared cursors, so the destructor leaves them alone; the
    // program's own cursors below are destroyed there.
    WaitCursor = LoadCursor(0, IDC_WAIT);
    ArrowCursor = LoadCursor(0, IDC_ARROW);
    for (int i = 0; i < PROGRAM_CURSOR_COUNT; ++i)
        ProgramCursors[i] = platform::LoadResourceCursor(Program(), ProgramCursorNames[i]);
    SetCursor(ArrowCursor);
    Log("cursors");

    for (int i = 0; i < CHAR_HEADER_BITMAP_COUNT; ++i)
        CharHeaderBitmaps[i] = LoadBitmap(Program(), CharHeaderBitmapNames[i]);
    for (int i = 0; i < KERN_HEADER_BITMAP_COUNT; ++i)
        KernHeaderBitmaps[i] = LoadBitmap(Program(), KernHeaderBitmapNames[i]);
    Log("header bitmaps");

    LOGFONT lf{};
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    // The stock font serves as a pattern: fields not set below, such as the character set, keep
    // its values. Width 0 lets Windows choose one to suit the height. The new font belongs to the
    // program and is deleted in the destructor, while the stock font is not.
    if (stock && GetObject(stock, sizeof lf, &lf) > 0) {
        lf.lfHeight = 14;
        lf.lfWidth = 0;
        lf.lfWeight = 700;
        lf.lfPitchAndFamily = 0x28;
        std::strncpy(lf.lfFaceName, "SVStatusFont", sizeof lf.lfFaceName - 1);
        BoldStatusFont = CreateFontIndirect(&lf);
    } else {
        BoldStatusFont = 0;
    }
    Log("status font");

    AppClipboard = new ClipboardFormats(Handle()); // no window yet: opened without an owner
    Log("clipboard");

    // Cleared before the hook is installed, since the hook can be called from then on.
    HelpHookBusy = 0;
    HelpHookInstance = MakeProcInstance(&HelpHookProc, Program());
    HelpHookHandle = SetWindowsHookEx(WH_MSGFILTER, HelpHookInstance, Program(), 0);
    Log("help hook");

    DialogBackgroundBitmap = LoadBitmap(Program(), "DlgBkgrd");
    DialogBackgroundBrush = DialogBackgroundBitmap ? CreatePatternBrush(DialogBackgroundBitmap) : 0;
    Log("dialog background");
}

// Frees things by dependence: the panes before the status background they point to, the hook
// before the other shared objects, the settings while the placement can still be read. Handles are
// set to 0 once freed, so later tests see that they are gone.
FrameWindow::~FrameWindow() {
    FreeStatusPanes();
    if (Handle())
        DragAcceptFiles(Handle(), FALSE);
    SetCursor(WaitCursor);

    if (HelpHookHandle)
        UnhookWindowsHookEx(HelpHookHandle);
    HelpHookHandle = 0;
    HelpHookInstance = nullptr;
    Log("help hook");

    // The brush does not depend on the bitmap once it is made, so their order does not matter.
    if (DialogBackgroundBitmap)
        DeleteObject(DialogBackgroundBitmap);
    if (DialogBackgroundBrush)
        DeleteObject(DialogBackgroundBrush);
    DialogBackgroundBitmap = 0;
    DialogBackgroundBrush = 0;
    Log("dialog background");

    if (AppSettingsStore) {
        // If the window still exists its placement is read now; otherwise WMDestroy has already
        // kept it. A frame that never had a window leaves placementKnown_ false, and the stored
        // placement stays as it was.
        if (Handle())
            KeepPlacement();
        if (AppSettings->AutoUpdateIniFile && placementKnown_)
            AppSettingsStore->TakeWindowPlacement(lastRect_, lastMaximized_);
        // AutoUpdateIniFile governs the placement alone; the other settings are saved in either
        // case.
        AppSettingsStore->SaveSettings();
        delete AppSettingsStore;
        AppSettingsStore = nullptr;
    }
    Log("settings");

    // Tells Windows Help that this program no longer needs it, so the help window can close when
    // no one else uses it.
    WinHelp(Handle(), HELP_FILE, HELP_QUIT, 0);
    StatusBackground.Reset();
    Log("status line");

    // The library's MDI frame destructor runs after this body; the windows
    // go with it. What follows needs no window.
    FreeColorScheme();
    if (BoldStatusFont)
        DeleteObject(BoldStatusFont);
    BoldStatusFont = 0;
    Log("colour scheme");

    // Empties the same objects that the constructor started afresh, so a frame made later in this
    // process begins without leftovers.
    Operands.ClearOperands();
    Encoder.ResetEncoder();
    Feedback.ClearFeedback();
    Transformer.ResetTransform();
    FreeDialogPositions();
    SubrCallStack.ResetBoundedStack();
    SelectedSubrStack.ResetBoundedStack();
    delete AppClipboard;
    AppClipboard = nullptr;
    Log("single-instance objects");

    for (auto& icon : ProgramIcons) {
        if (icon)
            DestroyIcon(icon);
        icon = 0;
    }
    for (auto& cursor : ProgramCursors) {
        if (cursor)
            DestroyCursor(cursor);
        cursor = 0;
    }
    for (auto& bitmap : CharHeaderBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = 0;
    }
    for (auto& bitmap : KernHeaderBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = 0;
    }
    Log("icons, cursors and bitmaps");
    // Ends the wait cursor set at the start of the destructor; the arrow is a system cursor and
    // outlives the loop that destroys the program's own.
    SetCursor(ArrowCursor);
}

// Several ids share a handler that tells them apart itself: CMGridChoice and CMHelp by command id.
// CMPreferences serves both a command and UM_OPENPREFERENCES. A new grid width needs an entry here
// and one in the table of CMGridChoice.
OWL_DEFINE_RESPONSE_TABLE(FrameWindow, owl::MDIFrame,
                          owl::OnMessage(WM_GETMINMAXINFO, &FrameWindow::WMGetMinMaxInfo),
                          owl::OnMessage(WM_DESTROY, &FrameWindow::WMDestroy),
                          owl::OnMessage(UM_STARTUP, &FrameWindow::UMStartup),
                          owl::OnMessage(UM_WINDOWPOPUP, &FrameWindow::UMWindowPopup),
                          owl::OnCommand(CM_EXIT, &FrameWindow::CMExit),
                          owl::OnMessage(UM_SELECTMENU, &FrameWindow::UMSelectMenu),
                          owl::OnMessage(UM_UPDATEMENUSTATE, &FrameWindow::UMUpdateMenuState),
                          owl::OnMessage(UM_REBUILDMRUMENU, &FrameWindow::UMRebuildMruMenu),
                          owl::OnMessage(WM_MENUSELECT, &FrameWindow::WMMenuSelect),
                          owl::OnMessage(WM_INITMENU, &FrameWindow::WMInitMenu),
                          owl::OnMessage(WM_SIZE, &FrameWindow::WMSize),
                          owl::OnMessage(WM_PAINT, &FrameWindow::WMPaint),
                          owl::OnMessage(WM_TIMER, &FrameWindow::WMTimer),
                          owl::OnMessage(UM_STATUSHELP, &FrameWindow::UMStatusHelp),
                          owl::OnMessage(UM_STATUSCOORDS, &FrameWindow::UMStatusCoords),
                          owl::OnMessage(UM_STATUSZOOM, &FrameWindow::UMStatusZoom),
                          owl::OnMessage(UM_STATUSTEXT, &FrameWindow::UMStatusText),
                          owl::OnMessage(UM_CONTROLHELP, &FrameWindow::UMControlHelp),
                          owl::OnMessage(UM_CONTROLHELPCLEAR, &FrameWindow::UMControlHelpClear),
                          owl::OnMessage(UM_BROADCASTGRID, &FrameWindow::UMBroadcastGrid),
                          owl::OnCommand(CM_GRIDTOGGLE, &FrameWindow::CMGridToggle),
                          owl::OnCommand(CM_GRIDOFF, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRID2, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRID3, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRID4, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRID5, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRID10, &FrameWindow::CMGridChoice),
                          owl::OnCommand(CM_GRIDCUSTOM, &FrameWindow::CMGridCustom),
                          owl::OnCommand(CM_HELPINDEX, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPMENUS, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPDIALOGS, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPTOOLBAR, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPTUTORIALS, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPGLOSSARY, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_HELPSEARCH, &FrameWindow::CMHelp),
                          owl::OnCommand(CM_ABOUT, &FrameWindow::CMAbout),
                          owl::OnCommand(CM_MEMORYWARNING, &FrameWindow::CMMemoryWarning),
                          owl::OnCommand(CM_FILENEW, &FrameWindow::CMFileNew),
                          owl::OnCommand(CM_FILEOPEN, &FrameWindow::CMFileOpen),
                          owl::OnCommand(CM_RECENTFILE1, &FrameWindow::CMRecentFile),
                          owl::OnCommand(CM_RECENTFILE2, &FrameWindow::CMRecentFile),
                          owl::OnCommand(CM_RECENTFILE3, &FrameWindow::CMRecentFile),
                          owl::OnCommand(CM_RECENTFILE4, &FrameWindow::CMRecentFile),
                          owl::OnCommand(CM_RECENTFILE5, &FrameWindow::CMRecentFile),
                          owl::OnMessage(WM_DROPFILES, &FrameWindow::WMDropFiles),
                          owl::OnMessage(UM_OPENKERNWINDOW, &FrameWindow::UMChildRequest),
                          owl::OnCommand(CM_PRINTSETUP, &FrameWindow::CMPrintSetup),
                          owl::OnMessage(WM_ACTIVATE, &FrameWindow::WMActivate),
                          owl::OnMessage(UM_NEWVIEW, &FrameWindow::UMChildRequest),
                          owl::OnMessage(UM_NEWCHARWINDOW, &FrameWindow::UMChildRequest),
                          owl::OnCommand(owl::CM_TILECHILDREN, &FrameWindow::CMTileChildren),
                          owl::OnCommand(CM_PREFERENCES, &FrameWindow::CMPreferences),
                          owl::OnMessage(UM_OPENPREFERENCES, &FrameWindow::CMPreferences),
                          owl::OnMessage(UM_TOOLBARBUTTON, &FrameWindow::UMToolbarButton),
                          owl::OnMessage(UM_REFRESH, &FrameWindow::UMRefresh),
                          owl::OnMessage(UM_CHILDMINIMIZED, &FrameWindow::UMChildMinimized),
                          owl::OnMessage(UM_SETTOOLBARSET, &FrameWindow::UMSetToolbarSet),
                          owl::OnMessage(UM_FOCUSCLIENT, &FrameWindow::UMFocusClient),
                          owl::OnMessage(UM_TOOLBARDOCK, &FrameWindow::UMToolbarDock),
                          owl::OnMessage(WM_LBUTTONDOWN, &FrameWindow::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &FrameWindow::WMLButtonUp),
                          owl::OnMessage(WM_LBUTTONDBLCLK, &FrameWindow::WMLButtonDblClk),
                          owl::OnMessage(WM_RBUTTONDOWN, &FrameWindow::WMRButtonDown));

// WMSize calls this again, so the two globals follow a change of the screen's size while the
// program runs.
void FrameWindow::ScreenMetrics() {
    ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// The leading :: reaches the global function of the same name; without it the method would call
// itself without end.
void FrameWindow::CreateDialogPositions() {
    ::CreateDialogPositions();
}
void FrameWindow::FreeDialogPositions() {
    ::FreeDialogPositions();
}

// Sets the count to 0 itself, so callers need not. A child object that has no window yet, or no
// longer has one, is not counted.
void FrameWindow::CountCharWindows(int& count) {
    count = 0;
    for (owl::MDIChild* child : MDIChildren())
        if (child->Handle() && HasClassName(child->Handle(), "SV_FileWindow"))
            ++count;
}

// Counts kerning windows as well as character windows, so WMActivate also updates the menu when
// only a kerning window is open.
void FrameWindow::CountChildWindows(int& count) {
    count = 0;
    for (owl::MDIChild* child : MDIChildren())
        if (child->Handle() && (HasClassName(child->Handle(), "SV_FileWindow") ||
                                HasClassName(child->Handle(), "SV_KernWindow")))
            ++count;
}

// The base class fills the structure first and the changes go on top. A missing brush or icon
// leaves the library's choice in place.
void FrameWindow::GetWindowClass(WNDCLASS& wc) {
    owl::MDIFrame::GetWindowClass(wc);
    if (WorkspaceBrush)
        wc.hbrBackground = WorkspaceBrush;
    if (ProgramIcons[2])
        wc.hIcon = ProgramIcons[2];
    wc.style |= CS_DBLCLKS;
}

owl::MDIClient* FrameWindow::InitClientWindow() {
    return new MdiClient(this);
}

// The base call comes first because placing the toolbar and the client needs their windows.
// UM_STARTUP is posted, not sent, so files open once creation is complete and the message loop
// runs.
void FrameWindow::SetupWindow() {
    owl::MDIFrame::SetupWindow();
    BuildToolbar();
    DragAcceptFiles(Handle(), TRUE);
    CurrentMenu = SV_StartMenu;
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

// Asks the character windows one by one and closes each that agrees. The first refusal stops the
// whole process; windows closed before it stay closed, and the frame remains open.
void FrameWindow::CloseWindow() {
    CloseCancelled = 0;
    // Closing changes the child list, so the windows to ask are copied first, ten at most.
    std::vector<owl::MDIChild*> charWindows;
    for (owl::MDIChild* child : MDIChildren())
        if (child->Handle() && HasClassName(child->Handle(), "SV_FileWindow") &&
            charWindows.size() < 10)
            charWindows.push_back(child);
    for (owl::MDIChild* child : charWindows) {
        HWND hwnd = child->Handle();
        if (!hwnd || !IsWindow(hwnd))
            continue;
        if (!child->CanClose()) {
            CloseCancelled = 1;
            return;
        }
        SendMessage(hwnd, WM_CLOSE, 0, 0);
    }
    // Takes the children still open, kerning windows among them. The frame itself goes only if
    // CloseCancelled is still 0.
    CloseChildren();
    if (!CloseCancelled)
        owl::MDIFrame::CloseWindow();
}

// The user cannot drag the frame smaller than 400 by 300; the other limits keep the values Windows
// filled in.
void FrameWindow::WMGetMinMaxInfo(owl::Message& msg) {
    auto* info = reinterpret_cast<MINMAXINFO*>(msg.LParam);
    if (info) {
        info->ptMinTrackSize.x = 400;
        info->ptMinTrackSize.y = 300;
    }
    msg.Result = 0;
}

// Needs a live window. For a maximised frame it keeps the size to restore to and sets
// lastMaximized_, so both can be brought back at the next start.
void FrameWindow::KeepPlacement() {
    // The normal rectangle, also while the window is maximised or minimised.
    WINDOWPLACEMENT placement{};
    GetWindowPlacement(Handle(), &placement);
    lastRect_ = placement.rcNormalPosition;
    lastMaximized_ = placement.showCmd == SW_SHOWMAXIMIZED;
    placementKnown_ = true;
}

void FrameWindow::WMDestroy(owl::Message& msg) {
    // Must precede the default processing, while the handle can still be asked for its placement.
    KeepPlacement();
    DefaultProcessing(msg);
}

void FrameWindow::UMStartup(owl::Message&) {
    OpenFromCommandLine();
}

void FrameWindow::UMWindowPopup(owl::Message& msg) {
    owl::MDIChild* child = GetActiveChild();
    if (child && child->Handle())
        SendMessage(child->Handle(), UM_WINDOWPOPUP, msg.WParam, msg.LParam);
}

// Takes the same way as closing the frame from its title bar, so the children can still refuse.
void FrameWindow::CMExit(owl::Message&) {
    Perform(WM_CLOSE);
}

// With an application object, MakeWindow creates the window and a failed splash is left to it;
// without one, Create is called directly and a failed splash is deleted here.
void FrameWindow::ShowSplash(int lifeTime) {
    auto* splash = new SplashWindow(this, "", SplashBitmapName(), lifeTime);
    owl::Application* app = owl::Application::Current();
    owl::Window* made = app ? app->MakeWindow(splash) : (splash->Create() ? splash : nullptr);
    if (!made) {
        if (!app)
            delete splash;
        return;
    }
    ShowWindow(made->Handle(), SW_SHOWNORMAL);
    // Paints at once instead of waiting for the message loop, so the picture shows even while the
    // program is busy.
    UpdateWindow(made->Handle());
}
