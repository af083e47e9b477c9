// Our printer driver, loaded as TSPRINT.DRV by the printer set-up buttons:
// its DEVICEMODE export shows the device's set-up (paper, orientation and
// resolution) and remembers the choice for the device in WIN.INI, where the
// device's next DC takes its metrics from.
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/resource.h"
#include "platform/user.h"

#include <string>
#include <vector>

namespace {

// DeviceMode gathers a device's stored settings and the two choice lists in a SetupState on its
// stack and hands the address to a modal dialog. WM_INITDIALOG publishes it in `shown`, Fill turns
// the state into control contents, and on OK Store reads the controls back and writes the
// settings. Combo box positions double as indexes into the vectors, so the lists and the vectors
// must keep the same order.
constexpr int IDC_PAPER = 101;
// CheckRadioButton in Fill takes the two orientation ids as a range, so they must stay
// consecutive.
constexpr int IDC_PORTRAIT = 102;
constexpr int IDC_LANDSCAPE = 103;
constexpr int IDC_RESOLUTION = 104;

struct SetupState {
    std::string device;
    platform::PrinterSettings settings;
    std::vector<platform::PaperSize> papers;
    std::vector<platform::PrinterResolution> resolutions;
};

const platform::DialogTemplate& SetupTemplate() {
    static const platform::DialogTemplate t = [] {
        using platform::DialogItemTemplate;
        platform::DialogTemplate d;
        d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d.x = 0, d.y = 0, d.cx = 196, d.cy = 96;
        d.caption = "Printer Setup";
        d.fontSize = 8;
        d.fontFace = "DejaVu Sans";
        DWORD child = WS_CHILD | WS_VISIBLE;
        // WS_GROUP on Portrait opens the radio group and WS_GROUP on the resolution label closes
        // it, so the auto radio buttons clear only each other. Neither combo box has CBS_SORT,
        // which would break the match between list position and vector index.
        d.items = {
            {"STATIC", "&Paper:", -1, child | SS_LEFT, 0, 8, 10, 48, 10},
            {"COMBOBOX", "", IDC_PAPER, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 58,
             8, 76, 120},
            {"BUTTON", "P&ortrait", IDC_PORTRAIT,
             child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 58, 26, 76, 10},
            {"BUTTON", "&Landscape", IDC_LANDSCAPE, child | BS_AUTORADIOBUTTON, 0, 58, 38, 76, 10},
            {"STATIC", "&Resolution:", -1, child | WS_GROUP | SS_LEFT, 0, 8, 56, 48, 10},
            {"COMBOBOX", "", IDC_RESOLUTION, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
             58, 54, 76, 80},
            {"BUTTON", "OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 140, 8, 50, 14},
            {"BUTTON", "&Abbruch", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 0, 140, 26, 50,
             14},
        };
        return d;
    }();
    return t;
}

// 600 by 600 gives "600 dpi", 600 by 300 gives "600 x 300 dpi".
std::string ResolutionText(const platform::PrinterResolution& r) {
    return r.x == r.y ? std::to_string(r.x) + " dpi"
                      : std::to_string(r.x) + " x " + std::to_string(r.y) + " dpi";
}

void Fill(HWND dlg, SetupState& s) {
    // Index 0 stands when the stored paper is not in the list: with A4 and Letter, a stored
    // "Letter" selects 1, an unknown name selects A4, and OK then saves A4.
    int paper = 0;
    for (size_t i = 0; i < s.papers.size(); ++i) {
        SendDlgItemMessage(dlg, IDC_PAPER, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(s.papers[i].name.c_str()));
        if (s.papers[i].name == s.settings.paper) {
            paper = static_cast<int>(i);
        }
    }
    SendDlgItemMessage(dlg, IDC_PAPER, CB_SETCURSEL, paper, 0);
    CheckRadioButton(dlg, IDC_PORTRAIT, IDC_LANDSCAPE,
                     s.settings.landscape ? IDC_LANDSCAPE : IDC_PORTRAIT);
    int resolution = 0;
    for (size_t i = 0; i < s.resolutions.size(); ++i) {
        std::string text = ResolutionText(s.resolutions[i]);
        SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(text.c_str()));
        if (s.resolutions[i].x == s.settings.resolution.x &&
            s.resolutions[i].y == s.settings.resolution.y) {
            resolution = static_cast<int>(i);
        }
    }
    SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_SETCURSEL, resolution, 0);
}

bool Store(HWND dlg, SetupState& s) {
    LRESULT paper = SendDlgItemMessage(dlg, IDC_PAPER, CB_GETCURSEL, 0, 0);
    LRESULT resolution = SendDlgItemMessage(dlg, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers CB_ERR (-1) when nothing is selected, so the sign is tested before the
    // cast to size_t; the earlier setting then stays.
    if (paper >= 0 && static_cast<size_t>(paper) < s.papers.size()) {
        s.settings.paper = s.papers[paper].name;
    }
    if (resolution >= 0 && static_cast<size_t>(resolution) < s.resolutions.size()) {
        s.settings.resolution = s.resolutions[resolution];
    }
    s.settings.landscape = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) == BST_CHECKED;
    return platform::WritePrinterSettings(s.device, s.settings);
}

// The set-up shown now (the dialog is modal: one at a time).
SetupState* shown = nullptr;

LRESULT SetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Taken before the switch, so it is still the previous value during WM_INITDIALOG; that case
    // therefore works through `shown`.
    SetupState* s = shown;
    switch (msg) {
    case WM_INITDIALOG:
        shown = reinterpret_cast<SetupState*>(lParam);
        Fill(dlg, *shown);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && s) {
            if (!Store(dlg, *s)) {
                MessageBox(dlg, "The printer settings could not be written to WIN.INI.",
                           "Printer Setup", MB_OK | MB_ICONEXCLAMATION);
                // Without EndDialog the dialog stays open, so the user can press OK again or
                // cancel.
                return TRUE;
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// DEVICEMODE(window, library, device, port): the set-up of one device.
int DeviceMode(HWND owner, HINSTANCE module, const char* device, const char*) {
    // Answers 0, the same as a cancelled dialog; a null name must not reach the std::string below.
    if (!device || !*device) {
        return 0;
    }
    SetupState s;
    s.device = device;
    s.settings = platform::ReadPrinterSettings(device);
    s.papers = platform::PrinterPapers(device);
    s.resolutions = platform::PrinterResolutions();
    // `s` dies with this call, so `shown` is put back afterwards rather than left pointing at it;
    // a nested call gives the outer dialog its state back.
    SetupState* outer = shown;
    int result = DialogBoxIndirectParam(module, &SetupTemplate(), "PRINTER_DEVICEMODE", owner,
                                        &SetupProc, reinterpret_cast<LPARAM>(&s));
    shown = outer;
    // 1 only after a successful Store; cancelling or a dialog that could not be made gives 0.
    return result == IDOK;
}

const platform::ModuleExport exports[] = {
    {13, "DEVICEMODE", reinterpret_cast<FARPROC>(&DeviceMode)},
};

struct Registration {
    // Runs during static initialisation, after `exports` because that is defined earlier in the
    // same source file. The 1 matches the table's single entry and has to grow with it.
    Registration() { platform::RegisterModuleOrdinals(exports, 1); }
} registration;

} // namespace
