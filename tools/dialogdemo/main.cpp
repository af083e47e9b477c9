// Shows a dialog with every control type in the chiseled look and, over it, a
// message box. With --png FILE it draws the same on the headless screen and
// writes a screenshot; otherwise it runs on the display until the dialog is
// closed (or --seconds N have passed).
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/user/modal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds a dialog template and a bitmap in memory, registers them as module resources and lets
// CreateDialog find them by name, so no resource file is needed. The classes, the resources and
// the background brush have to be ready before the dialog is created, because DemoProc fills the
// controls and hands out the brush from then on. main then either takes three screenshots, the
// last from inside a modal message box, or shows the box and runs a message loop for the modeless
// dialog.
platform::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x,
                                  int y, int cx, int cy) {
    platform::DialogItemTemplate it;
    it.className = cls;
    it.text = text;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

// Registered by address, hence a global that lives as long as the program's windows.
platform::ModuleResources g_resources;
// Made by MakePattern and owned here: DemoProc only lends it to the dialog, and main deletes it
// after the dialog is destroyed.
HBRUSH g_pattern = 0;

void BuildResources() {
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.className = "BorDlg";
    t.caption = "Preferences...   ";
    t.x = 24;
    t.y = 16;
    t.cx = 300;
    t.cy = 196;
    DWORD tab = WS_TABSTOP;
    // The order of the items matters: Tab follows it, a label's & key goes to the control after
    // the label, and WS_GROUP opens a group that lasts until the next item with that style. The
    // radio buttons 141 to 143 form one group this way. Items with id -1 are never looked up.
    t.items = {
        Item("BUTTON", " Default Character", -1, BS_GROUPBOX, 6, 4, 140, 62),
        Item("BorStatic", "&Name:", -1, SS_LEFT, 12, 18, 34, 10),
        Item("EDIT", "Grotesk Bold", 100, WS_BORDER | ES_AUTOHSCROLL | tab | WS_GROUP, 48, 16, 92,
             12),
        Item("BorStatic", "&Size:", -1, SS_LEFT, 12, 34, 34, 10),
        Item("COMBOBOX", "", 101, CBS_DROPDOWN | WS_VSCROLL | tab | WS_GROUP, 48, 32, 40, 60),
        Item("COMBOBOX", "", 102, CBS_DROPDOWNLIST | WS_VSCROLL | tab | WS_GROUP, 94, 32, 46, 60),
        Item("BorCheck", "Show &Stems", 155, BS_AUTOCHECKBOX | tab | WS_GROUP, 12, 50, 64, 10),
        Item("BorCheck", "&Rulers", 159, BS_AUTOCHECKBOX | tab, 80, 50, 60, 10),
        Item("BUTTON", " Coordinates", -1, BS_GROUPBOX, 152, 4, 88, 62),
        Item("BorRadio", "&Absolute", 141, BS_AUTORADIOBUTTON | tab | WS_GROUP, 158, 18, 70, 10),
        Item("BorRadio", "R&elative", 142, BS_AUTORADIOBUTTON, 158, 32, 70, 10),
        Item("BorRadio", "&Off", 143, BS_AUTORADIOBUTTON | WS_DISABLED, 158, 46, 70, 10),
        Item("BorShade", "", -1, BSS_GROUP, 6, 72, 234, 94),
        Item("BorStatic", "&Glyphs:", -1, SS_LEFT, 12, 76, 60, 10),
        Item("LISTBOX", "", 150, LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | tab | WS_GROUP,
             12, 87, 70, 72),
        Item("BorStatic", "Called from:", -1, SS_LEFT, 88, 76, 70, 10),
        Item("EDIT", "Subr 5\r\nSubr 12\r\nglyph A\r\nglyph Adieresis\r\nglyph Aring", 151,
             WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL | tab, 88, 87, 90, 50),
        Item("STATIC", "Scale:", -1, SS_LEFT, 88, 142, 30, 10),
        Item("SCROLLBAR", "", 160, SBS_HORZ | tab, 118, 142, 60, 10),
        Item("STATIC", "multi-line centred text that wraps", -1, SS_CENTER | WS_BORDER, 184, 76, 50,
             40),
        Item("BorBtn", "", 400, BBS_BITMAP, 196, 124, 24, 24),
        Item("BorShade", "", -1, BSS_VDIP, 244, 6, 4, 184),
        Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | tab | WS_GROUP, 252, 8, 42, 20),
        Item("BorBtn", "&Abbruch", IDCANCEL, tab, 252, 34, 42, 20),
        Item("BorBtn", "&Help", 99, tab, 252, 60, 42, 20),
        Item("BUTTON", "&Save prefs", 147, tab, 252, 86, 42, 14),
        Item("UpDownButton", "", 251, 0, 142, 16, 8, 12), // not registered here: left out
    };
    platform::NamedResource<platform::DialogTemplate> d;
    // The name CreateDialog asks for in main; the two must agree.
    d.id.name = "DEMO";
    d.value = t;
    g_resources.dialogs.push_back(d);

    // The picture button's face: bitmap 1400 (control id + 1000), a small hourglass.
    platform::NamedResource<platform::BitmapResource> b;
    b.id.number = 1400;
    b.value.width = 48;
    b.value.height = 48;
    b.value.pixels.assign(48 * 48, 0xC0C0C0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            int dx = x - 24, dy = y - 24;
            // The half width grows with the distance from the waist: 2 pixels at dy = 0, and 17 *
            // 2 / 3 + 2 = 13 at dy = 17.
            bool glass = std::abs(dx) <= std::abs(dy) * 2 / 3 + 2 && std::abs(dy) < 18;
            bool sand = glass &&
                        ((dy > 6 && std::abs(dx) < std::abs(dy) * 2 / 3) || (dy < -10 && dy > -14));
            bool frame = std::abs(dy) >= 18 && std::abs(dy) < 21 && std::abs(dx) < 16;
            // Later tests overwrite earlier ones. Sand is always inside the glass, so it has to be
            // painted after it; the frame's rows start at 18, where the glass has ended.
            uint32_t c = 0xC0C0C0;
            if (glass)
                c = 0xFFFFFF;
            if (sand)
                c = 0xC08000;
            if (frame)
                c = 0x804000;
            b.value.pixels[static_cast<size_t>(y * 48 + x)] = c;
        }
    g_resources.bitmaps.push_back(b);
    platform::RegisterModuleResources(0, &g_resources);
}

// Reads messages in the 16-bit packing: the notification code, the scroll bar's handle and the
// control colour type are in the high word of lParam, and the thumb position is in its low word.
LRESULT DemoProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* s : {"10", "12", "14", "24"})
            SendDlgItemMessage(h, 101, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SetDlgItemText(h, 101, "12");
        for (const char* s : {"Roman", "Italic", "Bold"})
            SendDlgItemMessage(h, 102, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(h, 102, CB_SETCURSEL, 0, 0);
        for (const char* s : {"A", "Adieresis", "ampersand", "B", "germandbls", "C", "Ccedilla",
                              "guillemotright", "section", "D", "E", "F"})
            SendDlgItemMessage(h, 150, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The list has LBS_SORT, so index 2 counts in sorted order and is set only after the last
        // string is in.
        SendDlgItemMessage(h, 150, LB_SETCURSEL, 2, 0);
        CheckDlgButton(h, 155, 1);
        CheckRadioButton(h, 141, 143, 141);
        SetScrollRange(GetDlgItem(h, 160), SB_CTL, 0, 100, FALSE);
        SetScrollPos(GetDlgItem(h, 160), SB_CTL, 30, FALSE);
        return TRUE;
    case WM_CTLCOLOR:
        // The program's background pattern for the dialog.
        if (HIWORD(lParam) == CTLCOLOR_DLG && g_pattern)
            return g_pattern;
        return 0;
    // A scroll bar control does not move its own thumb, so the new position is worked out and set
    // here. From 30, a page down gives 40; the codes not listed set the old position again.
    case WM_HSCROLL: {
        HWND bar = static_cast<HWND>(HIWORD(lParam));
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            pos -= 1;
            break;
        case SB_LINEDOWN:
            pos += 1;
            break;
        case SB_PAGEUP:
            pos -= 10;
            break;
        case SB_PAGEDOWN:
            pos += 10;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = LOWORD(lParam);
            break;
        default:
            break;
        }
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The dialog is modeless, so this only has to hide it: main's loop stops when it is no
            // longer visible, and main destroys it.
            EndDialog(h, static_cast<int>(LOWORD(wParam)));
            return TRUE;
        }
        if (LOWORD(wParam) == 99 && HIWORD(lParam) == BN_CLICKED) {
            BWCCMessageBox(h, "Help for this dialog is not installed.", "Tessaril - Message",
                           MB_OK | MB_ICONINFORMATION);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Lights the pixels whose row and column add up to a multiple of 4, which gives diagonal stripes:
// columns 0 and 4 in row 0, 3 and 7 in row 1. As 8 is a multiple of 4, the stripes meet at the
// tile edges.
void MakePattern() {
    uint32_t px[64];
    for (int i = 0; i < 64; ++i)
        px[i] = ((i / 8 + i % 8) % 4 == 0) ? 0xD0D0D0 : 0xC0C0C0;
    HBITMAP bm = platform::CreateBitmapFromPixels(8, 8, 32, px);
    g_pattern = CreatePatternBrush(bm);
    DeleteObject(bm);
}

// Shared by the message box and the responder registered for it, so that the two texts cannot
// drift apart.
const char* kQuestion = "Do you want to save changes to file \"grotesk.pfb\" ?\r\n\nThe font was "
                        "changed since it was opened.";

} // namespace

int main(int argc, char** argv) {
    std::string png;
    int seconds = 0;
    // An option without its value, like an unknown argument, is passed over in silence.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
    }
    // The backend is chosen before the first class, bitmap or window is made.
    if (!png.empty())
        platform::UseHeadlessBackend(1024, 768);
    platform::RegisterDialogClasses();
    BuildResources();
    MakePattern();
    HWND dlg = CreateDialog(0, "DEMO", 0, DemoProc);
    if (!dlg) {
        std::fprintf(stderr, "dialogdemo: the dialog could not be made\n");
        return 1;
    }
    if (!png.empty()) {
        namespace hl = platform::headless;
        hl::RunUntilIdle();
        // Cuts the last four characters whatever they are: "shot.png" gives "shot-dialog.png" and
        // "shot-combo.png". A name of four characters or fewer is kept whole.
        std::string stem = png.substr(0, png.size() > 4 ? png.size() - 4 : png.size());
        std::string alone = stem + "-dialog.png";
        hl::SaveScreenPng(alone);
        std::printf("wrote %s\n", alone.c_str());
        // The style list dropped down.
        SendDlgItemMessage(dlg, 102, CB_SHOWDROPDOWN, TRUE, 0);
        hl::RunUntilIdle();
        std::string dropped = stem + "-combo.png";
        hl::SaveScreenPng(dropped);
        std::printf("wrote %s\n", dropped.c_str());
        // Closed again so that the list does not show in the last picture.
        SendDlgItemMessage(dlg, 102, CB_SHOWDROPDOWN, FALSE, 0);
        hl::RunUntilIdle();
        // Over the dialog, the message box; the screenshot is taken while it is up.
        platform::AddModalResponder(platform::ModalKind::MessageBox, kQuestion,
                                    [png](HWND box, const std::string&) {
                                        hl::RunUntilIdle();
                                        hl::SaveScreenPng(png);
                                        // Posted, not sent, so the box handles the answer after
                                        // this responder has returned.
                                        PostMessage(box, WM_COMMAND, IDYES, 0);
                                    });
        // Blocks until the box is answered, which is why the responder has to be in place
        // beforehand.
        BWCCMessageBox(dlg, kQuestion, "Tessaril-[grotesk.pfb]", MB_YESNOCANCEL | MB_ICONQUESTION);
        std::printf("wrote %s\n", png.c_str());
        DestroyWindow(dlg);
        DeleteObject(g_pattern);
        return 0;
    }
    // Started before the message box, so the time the box stays open counts as well. Zero, or text
    // that atoi cannot read, means no limit.
    if (seconds > 0)
        SetTimer(0, 1, static_cast<UINT>(seconds) * 1000,
                 [](HWND, UINT, UINT, DWORD) { PostQuitMessage(0); });
    BWCCMessageBox(dlg, kQuestion, "Tessaril-[grotesk.pfb]", MB_YESNOCANCEL | MB_ICONQUESTION);
    MSG m;
    // The window is tested before each wait: closing the dialog posts no quit message, so
    // GetMessage alone could wait forever.
    while (IsWindow(dlg) && IsWindowVisible(dlg) && GetMessage(&m, 0, 0, 0)) {
        // Handles Tab, the arrows, Enter and Esc; a message it has used must not be dispatched
        // again.
        if (IsDialogMessage(dlg, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    DeleteObject(g_pattern);
    return 0;
}
