// The Print dialog and its preview pane, the printing box, the printer choice
// and the PDF file dialog.
#include "exchange/print_dialogs.h"

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "exchange/char_printing.h"
#include "exchange/sample_text_printing.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets the user set the print options beside a live preview, choose the default printer and name
// the PDF file, and shows a box with a Cancel button during a job. PrintDialog edits Working, a
// copy of the settings; a redraw reads the controls back, copies Working over the settings and has
// the engine of the chosen subject draw into the pane. OK and Cancel read the same controls
// strictly. After a change of printer or driver set-up both engines reopen their DCs before the
// pane is shaped and drawn again. PrintCancelRequested finds a cancel by polling the messages
// queued for the box's button.
constexpr int HEIGHT_MIN = 10, HEIGHT_MAX = 1000;
constexpr int SIZE1000_FALLBACK = 170, SIZECAP_FALLBACK = 110;
constexpr int GREY_FALLBACK = 100;
constexpr int DEVICE_VALUE_LIMIT = 80;

std::string ItemText(HWND dialog, int id) {
    char buffer[64] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// A whole number with blanks around it; false for anything else.
bool ReadWhole(const std::string& text, int& value) {
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos)
        return false;
    std::string s = text.substr(a, b - a + 1);
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    // Six digits at most, so that stoi cannot overflow. A lone sign is refused, and so is "1 0"
    // with its inner blank, while " 100" passes; on refusal value stays untouched.
    if (i == s.size() || s.size() - i > 6 ||
        s.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    value = std::stoi(s);
    return true;
}

// The default ",,," stands for a missing entry, and callers recognise it by that text. The buffer
// has one place more than the limit, for the closing zero.
std::string ProfileText(const char* section, const char* key, int limit) {
    std::vector<char> buffer(static_cast<size_t>(limit) + 1);
    GetProfileString(section, key, ",,,", buffer.data(), limit + 1);
    return buffer.data();
}

// The key names of [devices], in order; empty when none are listed.
std::vector<std::string> DeviceKeys() {
    char buffer[1024] = "";
    int n = GetProfileString("devices", nullptr, ",,,", buffer, sizeof buffer);
    std::vector<std::string> keys;
    if (std::strcmp(buffer, ",,,") == 0)
        return keys;
    // With a null key the names arrive one after another, each closed by a zero: for the names A
    // and BC the loop reads at 0 and at 2, then stops at 5.
    for (int at = 0; at < n && buffer[at];) {
        keys.emplace_back(buffer + at);
        at += static_cast<int>(keys.back().size()) + 1;
    }
    return keys;
}

void ShowMessage(HWND owner, UINT id, UINT icon) {
    std::string text = LoadText(id);
    BWCCMessageBox(owner, text.c_str(), MessageCaption, MB_OK | icon);
}

// Shows the wait cursor and directs mouse input to the window for as long as it lives; the
// destructor undoes both on leaving the block, early returns included. It sets the arrow and drops
// the capture outright, without restoring an earlier state.
struct WaitScope {
    HWND window;
    explicit WaitScope(HWND w) : window(w) {
        SetCursor(WaitCursor);
        SetCapture(window);
    }
    ~WaitScope() {
        SetCursor(ArrowCursor);
        ReleaseCapture();
    }
};

} // namespace

DialogPosition* PrintingBoxPosition() {
    return DialogPositions[PRINTING_BOX_POSITION];
}

// Loads the driver's module by name, PSCRIPT becoming PSCRIPT.DRV, and calls its exported
// DEVICEMODE function, which shows the driver's own set-up. A driver that cannot be loaded or
// lacks the export is passed over without a message.
void OpenPrinterDriverSetup(HWND owner, const std::string& driver, const std::string& device,
                            const std::string& port) {
    if (driver.empty() || device.empty() || port.empty())
        return;
    SetCursor(WaitCursor);
    HINSTANCE lib = LoadLibrary((driver + ".DRV").c_str());
    // Values below 32 are error codes of LoadLibrary, not modules, and must not be freed.
    if (lib >= 32) {
        using DeviceMode = int (*)(HWND, HINSTANCE, const char*, const char*);
        if (FARPROC proc = GetProcAddress(lib, "DEVICEMODE"))
            reinterpret_cast<DeviceMode>(proc)(owner, lib, device.c_str(), port.c_str());
        FreeLibrary(lib);
    }
    SetCursor(ArrowCursor);
}

// ---------------------------------------------------------------------------
// The preview pane

PrintPreviewPane::PrintPreviewPane(owl::Window* parent, EditRecord* record, Type1Font* font)
    : owl::Window(parent, ""), Record(record), Font(font) {
    // A provisional rectangle: PlacePreviewPane gives the pane the shape of the printer's page
    // once it exists. Without a printer DC this one stays.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    Attr.X = 20, Attr.Y = 20, Attr.W = 100, Attr.H = 100;
}

OWL_DEFINE_RESPONSE_TABLE(PrintPreviewPane, owl::Window,
                          owl::OnMessage(WM_LBUTTONDOWN, &PrintPreviewPane::WMLButtonDown));

void PrintPreviewPane::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    // Without CS_DBLCLKS the second press of a quick double click arrives as another
    // WM_LBUTTONDOWN and so redraws too.
    wc.style &= ~CS_DBLCLKS;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// The page is drawn by the dialog: the message makes it run RedrawPreview, so an uncovered pane is
// refreshed along the same path as a clicked one.
void PrintPreviewPane::Paint(HDC dc, PAINTSTRUCT& ps) {
    SendMessage(GetParent(Handle()), UM_PRINTPREVIEWCLICK, 0, 0);
    owl::Window::Paint(dc, ps);
}

void PrintPreviewPane::WMLButtonDown(owl::Message&) {
    SendMessage(GetParent(Handle()), UM_PRINTPREVIEWCLICK, 0, 0);
}

// The four arguments are converted in place, and PlacePreviewPane goes on to correct the resulting
// pixels.
void PrintPreviewPane::PlaceInDialogUnits(int& x, int& y, int& width, int& height) {
    DialogUnitsToPixels(GetParent(Handle()), x, y, width, height);
    SetWindowPos(Handle(), 0, x, y, width, height, SWP_NOZORDER);
}

// ---------------------------------------------------------------------------
// The Print dialog

PrintDialog::PrintDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                         CharPrinter* charEngine, SampleTextPrinter* textEngine,
                         const char* templateName, DialogPosition* position, Settings* settings)
    : DialogBase(parent, templateName, position), Record(record), Font(font), SettingsRef(settings),
      CharEngine(charEngine), TextEngine(textEngine),
      Working(std::make_unique<Settings>(*settings)) {}

PrintDialog::~PrintDialog() = default;

OWL_DEFINE_RESPONSE_TABLE(PrintDialog, DialogBase, owl::OnCommand(IDOK, &PrintDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &PrintDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &PrintDialog::CmHelp),
                          owl::OnChild(IDC_PRINT_PRINTER, &PrintDialog::IdPrinter),
                          owl::OnChild(IDC_PRINT_SETUP, &PrintDialog::IdSetup),
                          owl::OnChild(IDC_PRINT_AUTO, &PrintDialog::IdSizeMode),
                          owl::OnChild(IDC_PRINT_UNITS1000, &PrintDialog::IdSizeMode),
                          owl::OnChild(IDC_PRINT_CAPHEIGHT, &PrintDialog::IdSizeMode),
                          owl::OnChild(IDC_PRINT_BLACK, &PrintDialog::IdSurface),
                          owl::OnChild(IDC_PRINT_WHITE, &PrintDialog::IdSurface),
                          owl::OnChild(IDC_PRINT_TRANSPARENT, &PrintDialog::IdSurface),
                          owl::OnChild(IDC_PRINT_LEGEND, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_CROSSES, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_ANCHORS, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_GUIDES, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_STEMS, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_CONTROLS, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_KERNING, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_COORDS, &PrintDialog::IdAccessory),
                          owl::OnChild(IDC_PRINT_SUBJECT, &PrintDialog::IdSubject),
                          owl::OnChild(IDC_PRINT_SIZE1000_SPIN, &PrintDialog::IdSize1000Spin),
                          owl::OnChild(IDC_PRINT_SIZECAP_SPIN, &PrintDialog::IdSizeCapSpin),
                          owl::OnChild(IDC_PRINT_GREY_SPIN, &PrintDialog::IdGreySpin),
                          owl::OnMessage(UM_PRINTPREVIEWCLICK, &PrintDialog::UMPreviewClick));

// This and the next two return references to the fields of the current subject, so the character
// and the sample text each keep their own mode and heights. After PrintSubject changes, the same
// call reaches the other set.
uint8_t& PrintDialog::SubjectMode() {
    return Options().PrintSubject ? Options().StringSizeMode : Options().CharSizeMode;
}
int16_t& PrintDialog::SubjectSize1000() {
    return Options().PrintSubject ? Options().StringSize1000 : Options().CharSize1000;
}
int16_t& PrintDialog::SubjectSizeCap() {
    return Options().PrintSubject ? Options().StringSizeCap : Options().CharSizeCap;
}

// The controls are filled before RedrawPreview, which reads them back into the options: a size
// field still empty would turn into its fallback, 170 or 110. The pane needs the dialog as its
// parent and is placed before the first drawing.
void PrintDialog::SetupWindow() {
    FillControls();
    EnableFields();
    ShowSubjectControls();
    DialogBase::SetupWindow();
    Pane = std::make_unique<PrintPreviewPane>(this, Record, Font);
    Pane->Create();
    PlacePreviewPane();
    RedrawPreview();
}

void PrintDialog::FillControls() {
    HWND h = Handle();
    const PrintOptionsBlock& o = Options();
    SetDlgItemText(h, IDC_PRINT_NAME, PrinterDisplayName.c_str());
    // The mode is used as an offset from IDC_PRINT_AUTO here and in ReadCheckBoxes and IdSizeMode,
    // so the numbers of the three buttons must stay consecutive and in this order.
    CheckRadioButton(h, IDC_PRINT_AUTO, IDC_PRINT_CAPHEIGHT, IDC_PRINT_AUTO + SubjectMode());
    SetEditInt(IDC_PRINT_SIZE1000, SubjectSize1000());
    SetEditInt(IDC_PRINT_SIZECAP, SubjectSizeCap());
    // Some fields are named differently from their boxes: FillChar keeps the legend, ComDots the
    // anchor points and HelpDots the control points. ReadCheckBoxes must use the same pairs.
    const std::pair<int, uint8_t> checks[] = {
        {IDC_PRINT_LEGEND, o.FillChar}, {IDC_PRINT_CROSSES, o.Crosses},
        {IDC_PRINT_ANCHORS, o.ComDots}, {IDC_PRINT_GUIDES, o.Helplines},
        {IDC_PRINT_STEMS, o.Stems},     {IDC_PRINT_CONTROLS, o.HelpDots},
        {IDC_PRINT_KERNING, o.Kerning}, {IDC_PRINT_COORDS, o.Coords},
    };
    for (const auto& [id, on] : checks)
        CheckDlgButton(h, id, on ? BST_CHECKED : BST_UNCHECKED);
    // Entered even when no grey is in use, so that a later change to Black starts from full.
    SetDlgItemText(h, IDC_PRINT_GREY, " 100");
    int surface = IDC_PRINT_TRANSPARENT;
    if (o.FillPattern == 0) {
        surface = IDC_PRINT_WHITE;
    } else if (o.FillPattern > 0) {
        surface = IDC_PRINT_BLACK;
        SetEditInt(IDC_PRINT_GREY, o.FillPattern);
    }
    CheckRadioButton(h, IDC_PRINT_BLACK, IDC_PRINT_TRANSPARENT, surface);
    SendDlgItemMessage(h, IDC_PRINT_SUBJECT, CB_RESETCONTENT, 0, 0);
    // The order matters: the index of an entry is the value of PrintSubject, 0 for the character
    // and 1 for the sample text.
    for (const char* item : {" Print character", " Print sample txt"})
        SendDlgItemMessage(h, IDC_PRINT_SUBJECT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessage(h, IDC_PRINT_SUBJECT, CB_SETCURSEL, o.PrintSubject, 0);
}

// Hidden boxes keep their marks and ReadCheckBoxes still reads them, so the accessories of one
// subject survive a switch to the other and back.
void PrintDialog::ShowSubjectControls() {
    bool character = Options().PrintSubject == 0;
    for (int id : {IDC_PRINT_ANCHORS, IDC_PRINT_CONTROLS, IDC_PRINT_STEMS, IDC_PRINT_COORDS})
        ShowWindow(GetDlgItem(Handle(), id), character ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(Handle(), IDC_PRINT_KERNING), character ? SW_HIDE : SW_SHOW);
}

// Mode 0 needs no height and disables both size fields. The grey edit is open while FillPattern is
// above 0, and IdSurface takes its state as the sign that Black was already chosen.
void PrintDialog::EnableFields() {
    HWND h = Handle();
    int mode = SubjectMode();
    for (int id : {IDC_PRINT_SIZE1000, IDC_PRINT_SIZE1000_SPIN, IDC_PRINT_SIZE1000_MM})
        EnableWindow(GetDlgItem(h, id), mode == 1);
    for (int id : {IDC_PRINT_SIZECAP, IDC_PRINT_SIZECAP_SPIN, IDC_PRINT_SIZECAP_MM})
        EnableWindow(GetDlgItem(h, id), mode == 2);
    bool grey = Options().FillPattern > 0;
    for (int id : {IDC_PRINT_GREY, IDC_PRINT_GREY_SPIN, IDC_PRINT_GREY_PERCENT})
        EnableWindow(GetDlgItem(h, id), grey);
}

// Strict reading shows the message for a bad value and leaves the field as it was. Lenient reading
// pulls the value into 10 to 1000 and writes it back to the edit: 5 becomes 10, 2000 becomes 1000,
// and text that is no number becomes the fallback.
bool PrintDialog::ReadHeight(int id, int fallback, int16_t& field, bool strict, UINT message) {
    int value;
    bool number = ReadWhole(ItemText(Handle(), id), value);
    if (strict) {
        if (!number || value < HEIGHT_MIN || value > HEIGHT_MAX) {
            ShowMessage(Handle(), message, MB_ICONEXCLAMATION);
            return false;
        }
    } else {
        value = number ? std::clamp(value, HEIGHT_MIN, HEIGHT_MAX) : fallback;
        SetEditInt(id, value);
    }
    field = static_cast<int16_t>(value);
    return true;
}

// Returns true when neither Transparent nor White is checked. FillPattern is then left as it was,
// and the caller must take the grey from its edit, since the two callers treat a bad number
// differently.
bool PrintDialog::ReadCheckBoxes() {
    HWND h = Handle();
    for (int mode = 0; mode < 3; ++mode)
        if (IsDlgButtonChecked(h, IDC_PRINT_AUTO + mode) == BST_CHECKED)
            SubjectMode() = static_cast<uint8_t>(mode);
    PrintOptionsBlock& o = Options();
    auto checked = [h](int id) -> uint8_t { return IsDlgButtonChecked(h, id) == BST_CHECKED; };
    o.FillChar = checked(IDC_PRINT_LEGEND);
    o.Crosses = checked(IDC_PRINT_CROSSES);
    o.ComDots = checked(IDC_PRINT_ANCHORS);
    o.Helplines = checked(IDC_PRINT_GUIDES);
    o.Stems = checked(IDC_PRINT_STEMS);
    o.HelpDots = checked(IDC_PRINT_CONTROLS);
    o.Kerning = checked(IDC_PRINT_KERNING);
    o.Coords = checked(IDC_PRINT_COORDS);
    if (checked(IDC_PRINT_TRANSPARENT))
        o.FillPattern = -1;
    else if (checked(IDC_PRINT_WHITE))
        o.FillPattern = 0;
    else
        return true;
    return false;
}

// Serves the redraws, where a half-typed number must not bring up a message. Corrected values go
// back into the edits, so that these agree with the preview.
void PrintDialog::ReadControlsLeniently() {
    HWND h = Handle();
    ReadHeight(IDC_PRINT_SIZE1000, SIZE1000_FALLBACK, SubjectSize1000(), false, 0);
    ReadHeight(IDC_PRINT_SIZECAP, SIZECAP_FALLBACK, SubjectSizeCap(), false, 0);
    PrintOptionsBlock& o = Options();
    if (ReadCheckBoxes()) {
        int value = 0;
        // 150 becomes 100, -5 becomes 0, and an empty field counts as full.
        value = ReadWhole(ItemText(h, IDC_PRINT_GREY), value) ? std::clamp(value, 0, 100)
                                                              : GREY_FALLBACK;
        o.FillPattern = static_cast<int16_t>(value);
        SetEditInt(IDC_PRINT_GREY, value);
    }
}

// Stops at the first bad field, after its message. Both heights are checked whichever size mode is
// chosen. Fields read before the failure already hold their new values, but CmOk and CmCancel then
// return without copying Working to the settings.
bool PrintDialog::ReadAndValidate() {
    HWND h = Handle();
    if (!ReadHeight(IDC_PRINT_SIZE1000, 0, SubjectSize1000(), true, IDS_PRINT_BAD_SIZE1000) ||
        !ReadHeight(IDC_PRINT_SIZECAP, 0, SubjectSizeCap(), true, IDS_PRINT_BAD_SIZECAP))
        return false;
    PrintOptionsBlock& o = Options();
    if (ReadCheckBoxes()) {
        int value;
        if (!ReadWhole(ItemText(h, IDC_PRINT_GREY), value) || value < 0 || value > 100) {
            ShowMessage(h, IDS_PRINT_BAD_GREY, MB_ICONEXCLAMATION);
            return false;
        }
        o.FillPattern = static_cast<int16_t>(value);
    }
    return true;
}

void PrintDialog::PlacePreviewPane() {
    HDC printer = CharEngine ? CharEngine->PrinterDC : 0;
    if (!printer || !Pane)
        return;
    // The page in millimetres, at least 1 each way because both sides serve as divisors below.
    int hs = std::max(1, GetDeviceCaps(printer, HORZSIZE));
    int vs = std::max(1, GetDeviceCaps(printer, VERTSIZE));
    // Width to height in thousandths: a page of 210 by 297 gives 707.
    int r = hs * 1000 / vs;
    int x = PREVIEW_BOX_X, y = PREVIEW_BOX_Y;
    // The full width of the box is tried first. If the page would then be too high, the height is
    // filled instead and the pane is centred sideways.
    int w = PREVIEW_BOX_W, h = vs * PREVIEW_BOX_W / hs;
    if (h > PREVIEW_BOX_H) {
        h = PREVIEW_BOX_H;
        w = hs * PREVIEW_BOX_H / vs;
        x += (PREVIEW_BOX_W - w) / 2;
    } else {
        y += (PREVIEW_BOX_H - h) / 2;
    }
    Pane->PlaceInDialogUnits(x, y, w, h);
    // The dialog units' own aspect is not the page's: correct it in pixels.
    if (r > 1000) {
        int h2 = w * 1000 / r;
        y += (h - h2) / 2;
        h = h2;
    } else {
        // With r at 707 and a pane of 290 by 400 pixels, w2 is 282 and x moves right by 4, which
        // keeps the pane centred.
        int w2 = h * r / 1000;
        x += (w - w2) / 2;
        w = w2;
    }
    SetWindowPos(Pane->Handle(), 0, x, y, w, h, SWP_NOZORDER);
}

void PrintDialog::RedrawPreview() {
    // Until SetupWindow has made the pane, the controls are not read back either.
    if (!Pane || !Pane->Handle())
        return;
    // The order counts: controls into the options, Working into the settings, then the drawing,
    // because the engines read their options from the settings at each drawing call.
    ReadControlsLeniently();
    *SettingsRef = *Working;
    CharPrinter* engine = Options().PrintSubject == 0 ? CharEngine : TextEngine;
    if (!engine)
        return;
    HDC dc = 0;
    if (engine->CreatePreviewDC(dc, Pane->Handle()) != 0 || !dc)
        return;
    HPALETTE old = AppPalette ? SelectPalette(dc, AppPalette, FALSE) : 0;
    engine->DrawPrintPreview(dc, Pane->Handle());
    // The former palette goes back before the DC is released.
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(Pane->Handle(), dc);
}

// Each engine has its own printer DC, so both look up the default again. Their results are not
// examined here; PrintCharacter repeats the checks after OK. The pane takes the new page's shape
// before it is drawn.
void PrintDialog::TakeNewDefaultPrinter() {
    WaitScope wait(Handle());
    for (CharPrinter* engine : {CharEngine, static_cast<CharPrinter*>(TextEngine)}) {
        if (engine) {
            engine->FindDefaultPrinter();
            engine->CreatePrinterDC();
        }
    }
    PlacePreviewPane();
    RedrawPreview();
    // Cleared first, so that an incomplete device value leaves the line blank instead of naming
    // the former printer.
    PrinterDisplayName.clear();
    SetDlgItemText(Handle(), IDC_PRINT_NAME, "");
    std::string device, driver, port;
    if (SplitDeviceValue(ProfileText("windows", "device", DEVICE_VALUE_LIMIT), device, driver,
                         port) == 0) {
        PrinterDisplayName = MakePrinterDisplayName(device, port);
        SetDlgItemText(Handle(), IDC_PRINT_NAME, PrinterDisplayName.c_str());
    }
}

void PrintDialog::OpenDriverSetup() {
    if (CharEngine)
        OpenPrinterDriverSetup(Handle(), CharEngine->DriverName, CharEngine->DeviceName,
                               CharEngine->PortName);
}

// A bad field keeps the dialog open. The settings are written before the close because
// PrintCharacter reads the chosen subject from them afterwards.
void PrintDialog::CmOk(owl::Message&) {
    if (!ReadAndValidate())
        return;
    *SettingsRef = *Working;
    CloseDialog(IDOK);
}

// Cancel validates and keeps the options as OK does; only OK prints.
void PrintDialog::CmCancel(owl::Message&) {
    if (!ReadAndValidate())
        return;
    *SettingsRef = *Working;
    CloseDialog(IDCANCEL);
}

void PrintDialog::CmHelp(owl::Message&) {
    // HELP_KEY looks these words up among the help file's keywords, so they must match entries
    // there and cannot be reworded like other dialog text.
    const char* key = Options().PrintSubject ? "Testwort drucken" : "Zeichen drucken";
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(key));
}

void PrintDialog::IdPrinter(owl::Message& msg) {
    if (msg.NotifyCode() != BN_CLICKED)
        return;
    PrinterSetupDialog setup(this, "SELECT_PRINTER", DialogPositions[PRINTER_SETUP_POSITION]);
    setup.Execute();
    // Done after a Cancel as well, since the driver set-up offered in that dialog may have changed
    // the page.
    TakeNewDefaultPrinter();
}

void PrintDialog::IdSetup(owl::Message& msg) {
    if (msg.NotifyCode() != BN_CLICKED)
        return;
    OpenDriverSetup();
    // The driver's set-up may have changed the paper or its orientation, so the DCs opened earlier
    // are replaced.
    TakeNewDefaultPrinter();
}

void PrintDialog::IdSizeMode(owl::Message& msg) {
    if (msg.NotifyCode() != BN_CLICKED)
        return;
    SubjectMode() = static_cast<uint8_t>(msg.CommandId() - IDC_PRINT_AUTO);
    EnableFields();
    RedrawPreview();
}

void PrintDialog::IdSurface(owl::Message& msg) {
    if (msg.NotifyCode() != BN_CLICKED)
        return;
    int id = msg.CommandId();
    if (id == IDC_PRINT_TRANSPARENT) {
        Options().FillPattern = -1;
    } else if (id == IDC_PRINT_WHITE) {
        Options().FillPattern = 0;
    } else {
        // A second click on Black toggles the grey between full and none.
        if (IsWindowEnabled(GetDlgItem(Handle(), IDC_PRINT_GREY))) {
            // A number other than 100, such as 40, goes to 100 first; the next click then gives 0.
            int value = 0;
            bool full = ReadWhole(ItemText(Handle(), IDC_PRINT_GREY), value) && value == 100;
            SetDlgItemText(Handle(), IDC_PRINT_GREY, full ? "   0" : " 100");
        }
        // A positive value is needed here to make EnableFields open the grey fields. RedrawPreview
        // then replaces it with the number in the edit.
        Options().FillPattern = 100;
    }
    EnableFields();
    RedrawPreview();
}

void PrintDialog::IdAccessory(owl::Message& msg) {
    if (msg.NotifyCode() == BN_CLICKED)
        RedrawPreview();
}

void PrintDialog::IdSubject(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    // Read while the old subject is still set, so that its heights land in its own fields;
    // FillControls then shows those of the new one.
    ReadControlsLeniently();
    LRESULT selected = SendDlgItemMessage(Handle(), IDC_PRINT_SUBJECT, CB_GETCURSEL, 0, 0);
    Options().PrintSubject = selected == 1 ? 1 : 0;
    FillControls();
    EnableFields();
    ShowSubjectControls();
    RedrawPreview();
}

void PrintDialog::IdSize1000Spin(owl::Message& msg) {
    // The bounds are those ReadHeight applies when the redraw reads the edit back.
    StepRealEditOnGrid(msg, IDC_PRINT_SIZE1000, HEIGHT_MIN, HEIGHT_MAX, SIZE1000_FALLBACK,
                       Options().PrintSubject ? 1 : 5);
    RedrawPreview();
}

void PrintDialog::IdSizeCapSpin(owl::Message& msg) {
    StepRealEditOnGrid(msg, IDC_PRINT_SIZECAP, HEIGHT_MIN, HEIGHT_MAX, SIZECAP_FALLBACK,
                       Options().PrintSubject ? 1 : 5);
    RedrawPreview();
}

void PrintDialog::IdGreySpin(owl::Message& msg) {
    StepRealEditOnGrid(msg, IDC_PRINT_GREY, 0, 100, GREY_FALLBACK, 5);
    RedrawPreview();
}

// Reached from the pane's Paint as well as from a click in it.
void PrintDialog::UMPreviewClick(owl::Message&) {
    RedrawPreview();
}

// ---------------------------------------------------------------------------
// The printing box

PrintingDialog::PrintingDialog(EditRecord* record, const std::string& firstLine,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record),
      FirstLine(firstLine.substr(0, 255)) {}

void PrintingDialog::SetupWindow() {
    HWND h = Handle();
    // The four lines are numbered consecutively from IDC_PRINTING_FIRST. Without a record the font
    // name and the path stay blank.
    SetDlgItemText(h, IDC_PRINTING_FIRST, FirstLine.c_str());
    SetDlgItemText(h, IDC_PRINTING_FIRST + 1, Record ? Record->FontNameString.c_str() : "");
    SetDlgItemText(h, IDC_PRINTING_FIRST + 2, Record ? Record->PfbPath.c_str() : "");
    SetDlgItemText(h, IDC_PRINTING_FIRST + 3, PrinterDisplayName.c_str());
    DialogBase::SetupWindow();
}

void PrintingDialog::PlaceDialog() {
    DefaultDialogPlacement();
    if (Position)
        Position->Valid = 1;
}

void PrintingDialog::CloseBox() {
    // A box without a window has nothing to close, so the call does no harm then.
    if (Handle())
        CloseDialog(IDCANCEL);
}

// Takes input meant for the Cancel button straight from the queue, so a cancel can be noticed
// without returning to a message loop. The filters leave other messages queued. A mouse press
// counts at once, before its release; a key counts only while the button has the focus.
bool PrintCancelRequested(PrintingDialog& box) {
    HWND button = box.Handle() ? GetDlgItem(box.Handle(), IDCANCEL) : 0;
    if (!button)
        return false;
    MSG msg;
    bool pressed = PeekMessage(&msg, button, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE) != 0;
    // Runs even after a press was found, so that a waiting key message is removed too.
    bool key = PeekMessage(&msg, button, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0;
    return pressed || (key && GetFocus() == button);
}

// ---------------------------------------------------------------------------
// The printer choice

PrinterSetupDialog::PrinterSetupDialog(owl::Window* parent, const char* templateName,
                                       DialogPosition* position)
    : DialogBase(parent, templateName, position) {}

OWL_DEFINE_RESPONSE_TABLE(PrinterSetupDialog, DialogBase,
                          owl::OnCommand(IDOK, &PrinterSetupDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &PrinterSetupDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &PrinterSetupDialog::CmHelp),
                          owl::OnChild(IDC_PRINT_SETUP, &PrinterSetupDialog::IdSetup));

// Lists the usable printers and keeps the key of each in EntryKeys at the same index, which
// requires a list that keeps the order of insertion. When no printer is listed, the message
// appears and the dialog still opens, with an empty list.
void PrinterSetupDialog::SetupWindow() {
    HWND h = Handle();
    std::vector<std::string> keys = DeviceKeys();
    if (keys.empty())
        ShowMessage(h, IDS_PRINT_NO_PRINTER, MB_ICONSTOP);
    // Cut to 80 characters by the reading, which is why the joined text below is cut to the same
    // length before the two are compared.
    std::string current = ProfileText("windows", "device", DEVICE_VALUE_LIMIT);
    EntryKeys.clear();
    for (const std::string& key : keys) {
        std::string value = ProfileText("devices", key.c_str(), DEVICE_VALUE_LIMIT);
        // The value holds the driver, then the port: PSCRIPT,LPT1: under the key Laser is listed
        // as "Laser an LPT1:".
        size_t comma = value.find(',');
        if (value == ",,," || comma == std::string::npos)
            continue;
        std::string entry = key + " an " + value.substr(comma + 1);
        SendDlgItemMessage(h, IDC_PRINTER_LIST, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(entry.c_str()));
        // The entry, not the key, is selected: skipped keys do not shift the choice.
        if ((key + "," + value).substr(0, DEVICE_VALUE_LIMIT) == current)
            SendDlgItemMessage(h, IDC_PRINTER_LIST, CB_SETCURSEL, EntryKeys.size(), 0);
        // Added last, because until here the size of EntryKeys is the index of the entry just
        // listed.
        EntryKeys.push_back(key);
    }
    DialogBase::SetupWindow();
}

bool PrinterSetupDialog::SelectedPrinter(std::string& device, std::string& driver,
                                         std::string& ports) {
    LRESULT i = SendDlgItemMessage(Handle(), IDC_PRINTER_LIST, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected. The value is read afresh
    // below, so an entry that has since lost its driver or comma is refused as well.
    if (i < 0 || static_cast<size_t>(i) >= EntryKeys.size())
        return false;
    device = EntryKeys[i];
    std::string value = ProfileText("devices", device.c_str(), DEVICE_VALUE_LIMIT);
    size_t comma = value.find(',');
    if (value == ",,," || comma == std::string::npos)
        return false;
    driver = value.substr(0, comma);
    // Everything after the first comma, so several ports stay together.
    ports = value.substr(comma + 1);
    return true;
}

void PrinterSetupDialog::OpenDriverSetup(const std::string& driver, const std::string& device,
                                         const std::string& port) {
    OpenPrinterDriverSetup(Handle(), driver, device, port);
}

void PrinterSetupDialog::IdSetup(owl::Message& msg) {
    std::string device, driver, ports;
    // Sets up the selected printer, which need not be the default. Device and driver change places
    // between the two calls, and as both are strings a mix-up would still build.
    if (msg.NotifyCode() == BN_CLICKED && SelectedPrinter(device, driver, ports))
        OpenDriverSetup(driver, device, ports);
}

void PrinterSetupDialog::CmOk(owl::Message&) {
    std::string device, driver, ports;
    // With nothing selected, OK has no effect and the dialog stays open.
    if (!SelectedPrinter(device, driver, ports))
        return;
    // The order here is device, driver, port, as SplitDeviceValue expects, whereas a [devices]
    // value starts with the driver. TakeNewDefaultPrinter reads this entry afterwards; a failed
    // write keeps the dialog open.
    if (!WriteProfileString("windows", "device", (device + "," + driver + "," + ports).c_str())) {
        ShowMessage(Handle(), IDS_PRINT_SETUP_UNWRITABLE, MB_ICONEXCLAMATION);
        return;
    }
    CloseDialog(IDOK);
}

void PrinterSetupDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void PrinterSetupDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Druckereinrichtung"));
}

// ---------------------------------------------------------------------------
// The PDF file

PrintFileDialog::PrintFileDialog(owl::Window* parent, std::string* path)
    : FileDialogBase(parent, "PRINT_TO_FILE", path, DialogPositions[PRINT_FILE_POSITION]) {}

void PrintFileDialog::SetupWindow() {
    FileDialogBase::SetupWindow();
    // Set after the base's set-up, so that .pdf stands whatever the base puts there.
    DefaultExt = ".pdf";
}
