/*
 * Gives dialogs a remembered screen position, number edits stepped by up and down buttons, a
 * background brush and help on F1. CloseDialog stores the window's corner in the DialogPosition
 * handed to the constructor, and the next SetupWindow with the same record moves the dialog back
 * there, fitted to the screen. The four Step...Edit methods pass a button's notification to Step,
 * which reads the edit's text, changes the number and writes it back through FormatEditReal. F1
 * travels from HelpHookProc as UM_HELPREQUEST to the active window, where it becomes a press of
 * the help button and reaches IdHelp.
 */
#include "common/dialog_base.h"

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings.h"
#include "common/window_routines.h"
#include "platform/dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

DialogPosition* DialogPositions[DIALOG_POSITION_COUNT] = {};

// Fills only empty slots, so a repeated call keeps the positions already remembered.
void CreateDialogPositions() {
    for (auto& p : DialogPositions)
        if (!p)
            p = new DialogPosition();
}

// Dialogs hold plain pointers to these records and CloseDialog writes through them, so no dialog
// using one may still be open.
void FreeDialogPositions() {
    for (auto& p : DialogPositions) {
        delete p;
        p = nullptr;
    }
}

// `position` is borrowed, not owned, and may be null: the dialog is then centred and nothing is
// remembered.
DialogBase::DialogBase(owl::Window* parent, const char* templateName, DialogPosition* position)
    : owl::Dialog(parent, templateName), Position(position) {
    if (parent) {
        std::string name = parent->ClassName() ? parent->ClassName() : "";
        if (name.size() > 255)
            name.resize(255);
        FromKernWindow = name == "SV_KernWindow" ? 1 : 0;
    }
}

DialogBase::~DialogBase() = default;

OWL_DEFINE_RESPONSE_TABLE(DialogBase, owl::Dialog,
                          owl::OnMessage(WM_CTLCOLOR, &DialogBase::WMCtlColor),
                          owl::OnMessage(WM_ACTIVATE, &DialogBase::WMActivateDialog),
                          owl::OnMessage(UM_HELPREQUEST, &DialogBase::UMHelpRequest),
                          owl::OnChild(ID_HELP_BUTTON, &DialogBase::IdHelp));

// The base call comes first because the placement needs the finished window and its size.
void DialogBase::SetupWindow() {
    owl::Dialog::SetupWindow();
    PlaceDialog();
}

void DialogBase::CloseDialog(int result) {
    // The rectangle is read before the base call, while the window still exists.
    if (Position && Handle()) {
        RECT r{};
        GetWindowRect(Handle(), &r);
        Position->X = static_cast<int16_t>(r.left);
        Position->Y = static_cast<int16_t>(r.top);
        Position->Valid = 1;
    }
    owl::Dialog::CloseDialog(result);
}

void DialogBase::PlaceDialog() {
    if (Position && Position->Valid)
        RestoreDialogPosition();
    else
        DefaultDialogPlacement();
    if (Position)
        Position->Valid = 1;
}

// Moves a saved corner so that the dialog fits. At ScreenWidth 1024, a 300 wide dialog saved at x
// 900 would end at 1200, so x becomes 724.
void DialogBase::RestoreDialogPosition() {
    if (!Position || !Handle())
        return;
    RECT r{};
    GetWindowRect(Handle(), &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = Position->X, y = Position->Y;
    if (x + w > ScreenWidth)
        x = ScreenWidth - w;
    if (y + h > ScreenHeight)
        y = ScreenHeight - h;
    // The left and top limits are applied last, so a dialog larger than the screen keeps its top
    // left corner visible.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    Position->X = static_cast<int16_t>(x);
    Position->Y = static_cast<int16_t>(y);
    SetWindowPos(Handle(), 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogBase::DefaultDialogPlacement() {
    if (Handle())
        CenterOnScreen(Handle());
}

void DialogBase::PlaceBesideMainWindow(HWND reference) {
    // The :: is needed: without it the name would find this member, which takes one argument, and
    // not the free function.
    if (Handle())
        ::PlaceBesideMainWindow(Handle(), reference);
}

namespace {

std::string PadLeft(std::string text, size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

// Decimals are held to 0 to 9, and the text is padded to four characters but never cut to them:
// 2.5 with one decimal and a sign gives "+2.5", 7 with none gives "   7".
std::string FormatEditReal(double value, int decimals, bool isSigned) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // "-0.5" passes this test too, but its 5 keeps the sign; "-0.0" holds nothing but zeros and
    // becomes "0.0".
    if (text == "-0" || text.rfind("-0.", 0) == 0) {
        // A value that rounds to zero is shown without its sign.
        bool allZero = text.find_first_not_of("-0.") == std::string::npos;
        if (allZero)
            text.erase(0, 1);
    }
    if (isSigned && value > 0)
        text.insert(0, "+");
    return PadLeft(text, 4);
}

void DialogBase::SetEditInt(int id, int value) {
    // Just the low 16 bits are shown, as a signed number: 40000 would appear as -25536.
    SetDlgItemText(Handle(), id, PadLeft(std::to_string(static_cast<int16_t>(value)), 4).c_str());
}

void DialogBase::SetEditSignedInt(int id, int value) {
    std::string text = std::to_string(value);
    // The plus is added only where the text still fits four characters: 12 gives " +12", 1000
    // stays "1000".
    if (value >= 1 && value <= 999)
        text.insert(0, "+");
    SetDlgItemText(Handle(), id, PadLeft(text, 4).c_str());
}

void DialogBase::SetEditReal(int id, double value, int decimals) {
    SetDlgItemText(Handle(), id, FormatEditReal(value, decimals, false).c_str());
}

void DialogBase::SetEditSignedReal(int id, double value, int decimals) {
    SetDlgItemText(Handle(), id, FormatEditReal(value, decimals, true).c_str());
}

namespace {

// The edit's text as a number: blanks around it are allowed, anything else
// makes it no number.
bool ReadEditNumber(HWND dialog, int id, double& value) {
    char buffer[10] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer); // at most 9 characters
    const char* p = buffer;
    while (*p == ' ')
        ++p;
    // A blank edit is no number. `value` is left untouched on each failure, and Step then uses its
    // default.
    if (!*p)
        return false;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p)
        return false;
    while (*end == ' ')
        ++end;
    // Text left over, as in "12a", is refused, and so are "inf" and "nan", which strtod accepts.
    if (*end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

void DialogBase::Step(const owl::Message& msg, int editId, double minimum, double maximum,
                      double defaultValue, double step, bool onGrid, bool isSigned) {
    WORD code = msg.NotifyCode();
    if (code != UBN_UP && code != UBN_DOWN)
        return;
    // Taken from the caller's step before Shift replaces it, so an edit with step 0.5 keeps its
    // decimal place when stepped by 1.
    int decimals = step != std::trunc(step) ? 1 : 0;
    if (IsShiftDown())
        step = 1;
    double value = 0;
    // Unreadable text is replaced by the default as it stands, without a step in either direction.
    if (!ReadEditNumber(Handle(), editId, value)) {
        value = defaultValue;
    } else if (!onGrid || step == 0) {
        if (code == UBN_UP) {
            value = value >= maximum ? maximum : value + step;
            if (value < minimum)
                value = minimum;
        } else {
            value = value <= minimum ? minimum : value - step;
            if (value > maximum)
                value = maximum;
        }
    } else {
        // Moves to the next multiple of the step; a zero step took the branch above, as this one
        // divides by it. trunc rounds towards zero, hence separate formulas by sign. For whole
        // numbers with step 5, up takes 13 to 15 and -13 to -10; down takes 13 to 10 and -13 to
        // -15.
        if (code == UBN_UP) {
            if (value >= maximum)
                value = maximum;
            else if (value >= 0)
                value = std::trunc(value / step) * step + step;
            else
                value = std::trunc((value - step + 1) / step) * step + step;
            if (value < minimum)
                value = minimum;
        } else {
            if (value <= minimum)
                value = minimum;
            else if (value >= 0)
                value = std::trunc((value + step - 1) / step) * step - step;
            else
                value = std::trunc(value / step) * step - step;
            if (value > maximum)
                value = maximum;
        }
    }
    if (isSigned)
        SetEditSignedReal(editId, value, decimals);
    else
        SetEditReal(editId, value, decimals);
}

// Off the grid the distance is simply added: 13 with step 5 goes up to 18, where the OnGrid
// variants give 15.
void DialogBase::StepRealEdit(const owl::Message& msg, int editId, double minimum, double maximum,
                              double defaultValue, double step) {
    Step(msg, editId, minimum, maximum, defaultValue, step, false, false);
}

void DialogBase::StepSignedRealEdit(const owl::Message& msg, int editId, double minimum,
                                    double maximum, double defaultValue, double step) {
    Step(msg, editId, minimum, maximum, defaultValue, step, false, true);
}

void DialogBase::StepRealEditOnGrid(const owl::Message& msg, int editId, double minimum,
                                    double maximum, double defaultValue, double step) {
    Step(msg, editId, minimum, maximum, defaultValue, step, true, false);
}

void DialogBase::StepSignedRealEditOnGrid(const owl::Message& msg, int editId, double minimum,
                                          double maximum, double defaultValue, double step) {
    Step(msg, editId, minimum, maximum, defaultValue, step, true, true);
}

void DialogBase::WMCtlColor(owl::Message& msg) {
    if (msg.HighLParam() == CTLCOLOR_DLG && DialogBackgroundBrush) {
        // Unrealizing the brush before its origin is set makes GDI align its pattern anew with the
        // dialog's corner.
        UnrealizeObject(DialogBackgroundBrush);
        SetBrushOrg(static_cast<HDC>(msg.WParam), 0, 0);
        msg.Result = static_cast<LRESULT>(DialogBackgroundBrush);
        return;
    }
    DefaultProcessing(msg);
}

void DialogBase::WMActivateDialog(owl::Message& msg) {
    WMActivate(msg);
    // A zero low word means the dialog is losing activation; only on gaining it is the palette
    // realised.
    if (LOWORD(msg.WParam) != 0 && AppPalette)
        RealizeAppPalette(Handle());
}

void DialogBase::UMHelpRequest(owl::Message& msg) {
    PerformChild(ID_HELP_BUTTON);
    msg.Result = 0;
}

void DialogBase::IdHelp(owl::Message&) {}

// Reads lParam as a MSG, so it suits only hook types that pass one, such as WH_GETMESSAGE or
// WH_MSGFILTER. Negative codes are passed on, as the hook rules demand.
LRESULT HelpHookProc(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && m && m->message == WM_KEYDOWN && m->wParam == VK_F1 && !HelpHookBusy) {
        // SendMessage returns only when the help is done, and a message loop run meanwhile can
        // enter this hook again; the flag lets a further F1 pass on instead of nesting.
        HelpHookBusy = 1;
        SendMessage(GetActiveWindow(), UM_HELPREQUEST, 0, 0);
        HelpHookBusy = 0;
        return 1;
    }
    return CallNextHookEx(HelpHookHandle, code, wParam, lParam);
}
