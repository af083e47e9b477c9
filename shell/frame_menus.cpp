// The frame's menu bars and their state, the menu help in the status line,
// the status panes and the frame's application-wide commands (grid, help,
// about, memory warning).
#include "common/colour_scheme.h"
#include "common/edit_record.h"
#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "editor/grid_dialog.h"
#include "font/clipboard_formats.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/services.h"
#include "shell/app_globals.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/menu_state.h"
#include "shell/preferences_dialog.h"
#include "shell/status_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

// Ids of the frame's timers; WMTimer tells them apart and leaves other ids to the library.
constexpr UINT IDT_RELEASECAPTURE = 997;
constexpr UINT IDT_STATUSCLEAR = 998;
constexpr UINT IDT_SPLASH = 999;

namespace {

bool IsClass(HWND hwnd, const char* name) {
    char buffer[64] = {};
    GetClassName(hwnd, buffer, sizeof buffer);
    return strcasecmp(buffer, name) == 0;
}

// Asks the clipboard afresh on each call, so menu state and help follow what it holds at that
// moment. Before AppClipboard exists the result is a default-built ClipboardContents.
ClipboardContents ReadClipboard() {
    ClipboardContents c;
    if (AppClipboard) {
        c.Commands = AppClipboard->HasCommandsFormat();
        c.Character = AppClipboard->HasCharacterFormat();
        c.Bitmap = AppClipboard->HasBitmapFormat();
        c.AiPath = AppClipboard->HasAiFormat();
    }
    return c;
}

// A character wins over commands when the clipboard holds both. Bitmaps and AI paths do not count
// here and give Nothing.
ClipboardPasteKind PasteKind() {
    ClipboardContents c = ReadClipboard();
    if (c.Character)
        return ClipboardPasteKind::Character;
    if (c.Commands)
        return ClipboardPasteKind::Commands;
    return ClipboardPasteKind::Nothing;
}

// Indexed by command id minus CM_HELPMENUS, so the order must follow the ids up to
// CM_HELPGLOSSARY. The strings are search keys of the help file and must match it exactly.
const char* const HelpKeys[] = {"Menüpunkte", "Dialoge", "Button", "Verfahren", "Glossar"};

} // namespace

// The start menu has no window popup, so 0 is passed and the MDI client lists its children
// nowhere. WM_MDISETMENU takes both handles packed in lParam, the 16-bit form of the message. The
// bar is not redrawn here, and callers rebuild the recent file entries afterwards.
void FrameWindow::SetMenuBar(HMENU bar) {
    CurrentMenu = bar;
    HMENU windowPopup = 0;
    if (bar == SV_MainMenu)
        windowPopup = SV_MainMenuWindowPopup;
    else if (bar == KerningMenu)
        windowPopup = KerningMenuWindowPopup;
    if (ClientWnd && ClientWnd->Handle())
        SendMessage(ClientWnd->Handle(), WM_MDISETMENU, 0, MAKELONG(bar, windowPopup));
    else
        SetMenu(Handle(), bar);
}

// Chooses the bar from ActiveChildKind, where 1 means the character menu and any other kind the
// kerning menu. With no character window open the start menu returns and the toolbar hides, even
// if a kerning window is still there.
void FrameWindow::UMSelectMenu(owl::Message&) {
    int count = 0;
    CountCharWindows(count);
    if (count == 0) {
        ActiveChildKind = 0;
        SetMenuBar(SV_StartMenu);
        ShowToolbar(0);
    } else {
        ShowToolbar(1);
        SetMenuBar(ActiveChildKind == 1 ? SV_MainMenu : KerningMenu);
    }
    Perform(UM_REBUILDMRUMENU);
    DrawMenuBar(Handle());
}

// WParam 1 selects the kerning bar and 0 the character bar; any other value keeps the current bar
// and only refreshes its state. LParam is the character's EditRecord and may be 0, in which case
// the recent file entries are still rebuilt.
void FrameWindow::UMUpdateMenuState(owl::Message& msg) {
    if (msg.WParam == 1) {
        SetMenuBar(KerningMenu);
        Perform(UM_REBUILDMRUMENU);
        return;
    }
    if (msg.WParam == 0)
        SetMenuBar(SV_MainMenu);
    // Reached with the kerning bar when WParam is neither 0 nor 1; the character menu state must
    // not be applied to that bar.
    if (CurrentMenu == KerningMenu)
        return;
    auto* record = reinterpret_cast<const EditRecord*>(msg.LParam);
    if (!record || !AppSettings) {
        Perform(UM_REBUILDMRUMENU);
        return;
    }
    HMENU listPopup = LB_PopupMenu ? GetSubMenu(LB_PopupMenu, 0) : 0;
    ApplyCharacterMenuState(CurrentMenu, listPopup, *record, ReadClipboard(), *AppSettings);
    // Without a loaded character, coordinates and zoom left from an earlier one would mislead, so
    // both panes are emptied.
    if (!record->CharacterLoaded) {
        if (CoordinatesPane)
            CoordinatesPane->ShowPaneText("", STATUS_POINTER_BITMAP);
        if (ZoomPane)
            ZoomPane->ShowPaneText("");
    }
    Perform(UM_REBUILDMRUMENU);
}

void FrameWindow::UMRebuildMruMenu(owl::Message&) {
    if (CurrentMenu && AppSettings)
        RebuildRecentFileMenu(CurrentMenu, CurrentMenu == SV_StartMenu, *AppSettings);
}

// Uses the 16-bit layout: the flags are in the low word of LParam, and WParam is a popup handle or
// an item id. The closing value 0xFFFF must be tested first, as it contains the MF_POPUP bit too.
// A plain item leaves SelectedPopup alone, so the help text can use both.
void FrameWindow::WMMenuSelect(owl::Message& msg) {
    UINT flags = LOWORD(static_cast<uintptr_t>(msg.LParam));
    if (flags == 0xFFFF) {
        SelectedPopup = 0;
        SelectedMenuItem = 0;
    } else if (flags & MF_POPUP) {
        SelectedPopup = static_cast<HMENU>(msg.WParam);
        SelectedMenuItem = 0;
    } else {
        SelectedMenuItem = static_cast<WORD>(msg.WParam);
    }
    ShowMenuHelp();
    msg.Result = 0;
}

void FrameWindow::ShowMenuHelp() {
    if (!StatusLineOn() || !HelpPane)
        return;
    HelpPane->ShowPaneText(MenuHelpText(SelectedMenuItem, SelectedPopup, PasteKind()));
}

void FrameWindow::WMInitMenu(owl::Message& msg) {
    DrawMenuBar(Handle());
    DefaultProcessing(msg);
}

// ---------------------------------------------------------------------------
// Status line

void FrameWindow::BuildStatusPanes() {
    // Frees the old panes first, so the method can run again without leaking. The panes lie side
    // by side: 0 + 164 = 164, 164 + 85 = 249, 249 + 60 = 309. The help pane starts at 309, and its
    // width of 10000 takes it past the right edge of the frame. Changing one width means moving
    // every pane after it.
    FreeStatusPanes();
    HWND frame = Handle();
    InfoPane = new StatusPane(frame, &StatusBackground, 0, 164, 8, TA_LEFT);
    CoordinatesPane = new StatusBitmapPane(frame, &StatusBackground, 164, 85, 48, TA_CENTER,
                                           STATUS_POINTER_BITMAP);
    ZoomPane = new StatusIconPane(frame, &StatusBackground, 249, 60, 20, TA_LEFT);
    HelpPane = new StatusPane(frame, &StatusBackground, 309, 10000, 8, TA_LEFT);
    InvalidateRect(frame, nullptr, TRUE);
}

// The pointers are cleared because the status handlers test them before use, and because a second
// call must find nothing to delete.
void FrameWindow::FreeStatusPanes() {
    delete InfoPane;
    delete CoordinatesPane;
    delete ZoomPane;
    delete HelpPane;
    InfoPane = nullptr;
    CoordinatesPane = nullptr;
    ZoomPane = nullptr;
    HelpPane = nullptr;
}

void FrameWindow::PaintStatusPanes(HDC dc) {
    if (!StatusLineOn())
        return;
    StatusPane* panes[] = {HelpPane, CoordinatesPane, ZoomPane, InfoPane};
    for (StatusPane* pane : panes)
        if (pane)
            pane->Repaint(dc);
}

// The library's own handling comes first since it sizes the MDI client to the whole frame;
// PlaceClient then corrects that. In the other order the client would cover the docked bar and the
// status line.
void FrameWindow::WMSize(owl::Message& msg) {
    DefaultProcessing(msg);
    ScreenMetrics(); // the frame fills the screen, which follows the host window's size
    RebuildStatusBackground(Handle(), StatusBackground);
    PlaceClient();
    PlaceDockedToolbar();
}

void FrameWindow::WMPaint(owl::Message&) {
    PAINTSTRUCT ps;
    // BeginPaint runs even with the status line off, because it marks the area as painted;
    // otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(Handle(), &ps);
    PaintStatusPanes(dc);
    EndPaint(Handle(), &ps);
}

// SetTimer timers repeat, so each branch kills its timer on the first tick and turns it into a
// single delay.
void FrameWindow::WMTimer(owl::Message& msg) {
    UINT id = static_cast<UINT>(msg.WParam);
    if (id == IDT_STATUSCLEAR) {
        KillTimer(Handle(), IDT_STATUSCLEAR);
        if (HelpPane)
            HelpPane->ShowPaneText("");
    } else if (id == IDT_SPLASH) {
        KillTimer(Handle(), IDT_SPLASH);
    } else if (id == IDT_RELEASECAPTURE) {
        KillTimer(Handle(), IDT_RELEASECAPTURE);
        ReleaseCapture();
        SetCursor(ArrowCursor);
    } else {
        DefaultProcessing(msg);
    }
}

// With WParam 2 the text is erased after four seconds; setting the same timer again restarts the
// wait, so a second such message gets its full time. A null text empties the pane. The pointer has
// to be valid during the call, which is why senders use SendMessage and not PostMessage.
void FrameWindow::UMStatusHelp(owl::Message& msg) {
    if (!StatusLineOn())
        return;
    const char* text = reinterpret_cast<const char*>(msg.LParam);
    if (HelpPane)
        HelpPane->ShowPaneText(text ? text : "");
    if (msg.WParam == 2)
        SetTimer(Handle(), IDT_STATUSCLEAR, 4000, nullptr);
}

// WParam 0 empties the pane, 1 shows the position with the pointer picture and 2 with the cross;
// other values change nothing.
void FrameWindow::UMStatusCoords(owl::Message& msg) {
    if (!StatusLineOn() || !CoordinatesPane)
        return;
    if (msg.WParam == 0) {
        CoordinatesPane->ShowPaneText("", STATUS_POINTER_BITMAP);
    } else if (msg.WParam == 1 || msg.WParam == 2) {
        auto packed = static_cast<uintptr_t>(msg.LParam);
        // Each half is a signed 16-bit number, and the cast restores its sign. A low word of 120
        // and a high word of 65516 show as "120; -20"; without the cast y would read 65516.
        int x = static_cast<int16_t>(LOWORD(packed));
        int y = static_cast<int16_t>(HIWORD(packed));
        CoordinatesPane->ShowPaneText(std::to_string(x) + "; " + std::to_string(y),
                                      msg.WParam == 1 ? STATUS_POINTER_BITMAP
                                                      : STATUS_CROSS_BITMAP);
    }
}

// WParam 0 empties the pane. With 1, LParam points to a double, which must live until the call
// returns.
void FrameWindow::UMStatusZoom(owl::Message& msg) {
    if (!StatusLineOn() || !ZoomPane)
        return;
    if (msg.WParam == 0) {
        ZoomPane->ShowPaneText("");
    } else if (msg.WParam == 1 && msg.LParam) {
        double zoom = *reinterpret_cast<const double*>(msg.LParam);
        char text[32];
        double percent = zoom * 100.0;
        if (!std::isfinite(percent) || percent > 99999 || percent < -9999)
            percent = 0; // a wild value from a view shows as 0, never overflows
        // A factor of 1.5 becomes 150 and prints as " 150%", padded to four digits. The range test
        // above keeps the text well within the buffer.
        std::snprintf(text, sizeof text, "%4.0f%%", percent);
        ZoomPane->ShowPaneText(text);
    }
}

void FrameWindow::UMStatusText(owl::Message& msg) {
    if (!StatusLineOn() || !InfoPane)
        return;
    const char* text = reinterpret_cast<const char*>(msg.LParam);
    InfoPane->ShowPaneText(text ? text : "");
}

// A control without a help string gives empty text, so the previous control's help does not
// linger. Going through UM_STATUSHELP leaves the status line check in one place, and WParam 1 sets
// no erase timer.
void FrameWindow::UMControlHelp(owl::Message& msg) {
    UINT sid = ControlHelpStringId(static_cast<UINT>(msg.WParam));
    std::string text = sid ? LoadText(sid) : std::string();
    SendMessage(Handle(), UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

void FrameWindow::UMControlHelpClear(owl::Message&) {
    SendMessage(Handle(), UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(""));
}

// ---------------------------------------------------------------------------
// Grid, help, about

void FrameWindow::UMBroadcastGrid(owl::Message&) {
    for (owl::MDIChild* child : MDIChildren())
        if (child->Handle() && IsClass(child->Handle(), "SV_FileWindow"))
            SendMessage(child->Handle(), UM_GRIDCHANGED, 0, 0);
}

// Toggles the grid without touching RasterWidth, so switching it on again brings back the last
// width.
void FrameWindow::CMGridToggle(owl::Message&) {
    if (!AppSettings)
        return;
    AppSettings->RasterOn = !AppSettings->RasterOn;
    CheckMenuItem(CurrentMenu, CM_GRIDTOGGLE,
                  MF_BYCOMMAND | (AppSettings->RasterOn ? MF_CHECKED : MF_UNCHECKED));
    Perform(UM_BROADCASTGRID);
}

void FrameWindow::CMGridChoice(owl::Message& msg) {
    if (!AppSettings)
        return;
    static const int16_t widths[] = {0, 2, 3, 4, 5, 10};
    UINT id = msg.CommandId();
    if (id == CM_GRIDOFF) {
        AppSettings->RasterOn = 0;
    } else {
        AppSettings->RasterOn = 1;
        // The ids from CM_GRIDOFF to CM_GRID10 must be consecutive and in the order of the table:
        // CM_GRID5 is index 4 and gives width 5. Switching the grid off leaves the stored width
        // unchanged.
        AppSettings->RasterWidth = widths[id - CM_GRIDOFF];
    }
    CheckGridMenu(CurrentMenu, *AppSettings);
    Perform(UM_BROADCASTGRID);
}

void FrameWindow::CMGridCustom(owl::Message&) {
    if (!AppSettings)
        return;
    AppSettings->RasterOn = 1;
    GridDialog dialog(this, "SETRASTERWIDTH", DialogPositions[GRID_DIALOG_POSITION]);
    if (dialog.Execute() == IDOK)
        CheckGridMenu(CurrentMenu, *AppSettings);
    Perform(UM_BROADCASTGRID);
}

void FrameWindow::CMHelp(owl::Message& msg) {
    UINT id = msg.CommandId();
    if (id == CM_HELPINDEX)
        WinHelp(Handle(), "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("Themen"));
    else if (id == CM_HELPSEARCH)
        WinHelp(Handle(), "Tessaril.hlp", HELP_PARTIALKEY, reinterpret_cast<uintptr_t>(""));
    else if (id >= CM_HELPMENUS && id <= CM_HELPGLOSSARY)
        WinHelp(Handle(), "Tessaril.hlp", HELP_KEY,
                reinterpret_cast<uintptr_t>(HelpKeys[id - CM_HELPMENUS]));
}

// The about box is the splash window with its own lifetime.
void FrameWindow::CMAbout(owl::Message&) {
    ShowSplash(20000);
}

void FrameWindow::CMMemoryWarning(owl::Message&) {
    std::string text = LoadText(IDS_MEMORY_PROBLEMS);
    BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

// ---------------------------------------------------------------------------
// Preferences

void FrameWindow::CMPreferences(owl::Message&) {
    if (!AppSettings)
        return;
    PrefsDialog dialog(this, DialogPositions[PREFS_DIALOG_POSITION]);
    if (dialog.Execute() != IDOK)
        return;
    // The colours go first, so that the views and the toolbar rebuilt below already use the new
    // set. A cancelled dialog has returned before this and redraws nothing.
    ApplyColorSet(AppSettings->ColorSet, Handle());
    // Collected before any message is sent, so that the child list is not walked while children
    // react.
    std::vector<HWND> chars, kerns;
    for (owl::MDIChild* child : MDIChildren()) {
        HWND hwnd = child->Handle();
        if (!hwnd)
            continue;
        if (IsClass(hwnd, "SV_FileWindow"))
            chars.push_back(hwnd);
        else if (IsClass(hwnd, "SV_KernWindow"))
            kerns.push_back(hwnd);
    }
    for (HWND hwnd : chars) {
        SendMessage(hwnd, UM_REBUILDALLVIEWS, 0, 0);
        SendMessage(hwnd, UM_REDRAWALLVIEWS, 0, 0);
    }
    for (HWND hwnd : kerns)
        SendMessage(hwnd, UM_KERNREFRESH, 0, 0);
    // The new toolbar has no docked position yet, and its settings may have changed the space left
    // for the client. Both are therefore placed before the children compute their layout below.
    RebuildToolbar();
    PlaceDockedToolbar();
    PlaceClient();
    InvalidateRect(Handle(), nullptr, TRUE);
    for (HWND hwnd : chars) {
        SendMessage(hwnd, UM_COMPUTELAYOUT, 0, 0);
        SendMessage(hwnd, UM_LAYOUTCHILDREN, 0, 0);
    }
    for (HWND hwnd : kerns) {
        SendMessage(hwnd, UM_COMPUTELAYOUT, 0, 0);
        SendMessage(hwnd, UM_LAYOUTCHILDREN, 0, 0);
    }
    SendMessage(Handle(), UM_BROADCASTGRID, 0, 0);
    // The active child is asked last, when the new toolbar stands in place.
    if (owl::MDIChild* active = GetActiveChild())
        if (active->Handle())
            SendMessage(active->Handle(), UM_REFRESH, 0, 0);
}

// ---------------------------------------------------------------------------
// Printer set-up and the frame's activation

void FrameWindow::CMPrintSetup(owl::Message&) {
    char devices[256] = "";
    // A null key asks for the names of all entries in the section. The default ",,," comes back
    // when there are none, so finding it unchanged means that no printer is installed.
    GetProfileString("devices", nullptr, ",,,", devices, sizeof devices);
    if (std::strcmp(devices, ",,,") != 0) {
        if (ChildBuilders.PrinterSetup)
            ChildBuilders.PrinterSetup(*this);
        return;
    }
    std::string text = LoadText(IDS_NO_PRINTER);
    BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

void FrameWindow::WMActivate(owl::Message& msg) {
    DefaultProcessing(msg);
    if (LOWORD(msg.WParam) == WA_INACTIVE)
        return;
    // Realizes the program's palette as the foreground one when the frame becomes active, since
    // another program may have changed the system colours. The old palette goes back into the
    // device context before that is released.
    if (AppPalette) {
        WindowDC dc(Handle());
        HPALETTE old = SelectPalette(dc, AppPalette, FALSE);
        RealizePalette(dc);
        SelectPalette(dc, old, FALSE);
    }
    int count = 0;
    CountChildWindows(count);
    owl::MDIChild* active = GetActiveChild();
    if (count < 1 || !active || !active->Handle())
        return;
    // Filled by the child during SendMessage, so it can live on the stack. If the child does not
    // answer, Record stays null and UMUpdateMenuState handles that case.
    EditContext context;
    SendMessage(active->Handle(), UM_GETEDITCONTEXT, 0, reinterpret_cast<LPARAM>(&context));
    bool isChar = IsClass(active->Handle(), "SV_FileWindow");
    // The 0 or 1 picks the character or the kerning bar in UMUpdateMenuState.
    SendMessage(Handle(), UM_UPDATEMENUSTATE, isChar ? 0 : 1,
                reinterpret_cast<LPARAM>(context.Record));
}
