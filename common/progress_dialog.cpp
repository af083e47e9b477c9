/*
 * Shows the progress of a long operation by painting the bar piece by piece. SetProgress shifts
 * the current percent into the previous one and resets the bar's text to trigger a redraw;
 * WMDrawItem then paints only the stretch between the two. ProgressAborted looks straight into the
 * message queue for input to the Cancel button.
 */
#include "common/progress_dialog.h"

#include "common/colour_scheme.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"

// The active window is noted at construction, because once the box is up it could be the box
// itself.
ProgressDialog::ProgressDialog(owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), SavedActiveWindow(GetActiveWindow()) {}

ProgressDialog::~ProgressDialog() {
    // The saved window may have been destroyed while the operation ran, so its handle is tested
    // first.
    if (SavedActiveWindow && IsWindow(SavedActiveWindow))
        BringWindowToTop(SavedActiveWindow);
}

OWL_DEFINE_RESPONSE_TABLE(ProgressDialog, DialogBase,
                          owl::OnMessage(WM_DRAWITEM, &ProgressDialog::WMDrawItem));

void ProgressDialog::PlaceDialog() {
    if (Handle())
        CenterOnScreen(Handle());
}

void ProgressDialog::SetupWindow() {
    DialogBase::SetupWindow();
    SetCursor(ArrowCursor ? ArrowCursor : LoadCursor(0, IDC_ARROW));
}

void ProgressDialog::SetProgress(int percent) {
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    PreviousPercent = CurrentPercent;
    CurrentPercent = static_cast<int16_t>(percent);
    if (Handle())
        SetDlgItemText(Handle(), ID_PROGRESS_BAR, "");
}

void ProgressDialog::WMDrawItem(owl::Message& msg) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
    if (!item || item->CtlID != ID_PROGRESS_BAR) {
        DefaultProcessing(msg);
        return;
    }
    HDC dc = item->hDC;
    int r = item->rcItem.right, b = item->rcItem.bottom;
    // Before the first SetProgress the percent is -1 and the bar is cleared to white, with the
    // outline pushed outside the control.
    if (CurrentPercent == -1) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, -1, -1, r + 2, b + 2);
        SelectObject(dc, old);
    } else {
        // With r = 199, a step from 20 to 35 percent gives x0 = 40 and x1 = 70, so the new block
        // starts at 41, right after the old one.
        int x0 = static_cast<int16_t>(((r + 1) * PreviousPercent) / 100);
        int x1 = static_cast<int16_t>(((r + 1) * CurrentPercent) / 100);
        HGDIOBJ oldPen = SelectObject(dc, NodePen ? NodePen : GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, NodeBrush ? NodeBrush : GetStockObject(GRAY_BRUSH));
        Rectangle(dc, x0 + 1, 0, x1 + 1, b + 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    msg.Result = TRUE;
}

bool ProgressAborted(ProgressDialog* box) {
    if (!box || !box->Handle())
        return false;
    HWND cancel = GetDlgItem(box->Handle(), IDCANCEL);
    // Without a box or a Cancel button the operation simply goes on.
    if (!cancel)
        return false;
    MSG m;
    bool pressed = PeekMessage(&m, cancel, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE) != 0;
    bool keyed = PeekMessage(&m, cancel, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0;
    return pressed || keyed;
}
