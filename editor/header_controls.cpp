/*
 * These child controls of a header or toolbar keep little behaviour of their own and hand most
 * input on. Keys go to the window that holds the control, so its shortcuts work whichever control
 * has the focus. Help requests go one level higher, to the parent's parent, and are cleared when
 * the mouse button comes up. Two button ids also ask the parent for a popup menu on a left press,
 * and the parent sends the release back once the menu has closed. The picture buttons draw their
 * bitmap when their background is erased.
 */
#include "editor/header_controls.h"

#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/services.h"

namespace {

// Lets the senders below pass on a window that may be missing, for which the handle is 0.
HWND HandleOf(owl::Window* w) {
    return w ? w->Handle() : 0;
}

// The window that shows a header control's help: its parent's parent.
HWND HelpReceiver(owl::Window* control) {
    // A control without a parent, or whose parent has none, gives 0.
    owl::Window* parent = control->Parent();
    return parent ? HandleOf(parent->Parent()) : 0;
}

} // namespace

// ---------------------------------------------------------------------------

CommandListBox::CommandListBox(owl::Window* parent, int id, int x, int y, int w, int h, DWORD style)
    : owl::ListBox(parent, id, x, y, w, h, style), Owner(parent) {}

// One method serves both key messages, since it forwards the number it was called with.
OWL_DEFINE_RESPONSE_TABLE(CommandListBox, owl::ListBox,
                          owl::OnMessage(WM_KEYDOWN, &CommandListBox::WMKey),
                          owl::OnMessage(WM_KEYUP, &CommandListBox::WMKey),
                          owl::OnMessage(WM_DELETEITEM, &CommandListBox::WMDeleteItem),
                          owl::OnMessage(WM_RBUTTONDOWN, &CommandListBox::WMRButtonDown));

void CommandListBox::WMKey(owl::Message& msg) {
    // The key is not given to DefaultProcessing, so arrows do not move the list's own selection.
    // In the character window they reach WMKeyDown and move the selected points instead.
    msg.Result = SendMessage(HandleOf(Owner), msg.Msg, msg.WParam, msg.LParam);
}

void CommandListBox::WMDeleteItem(owl::Message& msg) {
    msg.Result = 0;
}

void CommandListBox::WMRButtonDown(owl::Message& msg) {
    // The menu is a shared one that is only borrowed here, so it is not destroyed after use.
    HMENU popup = LB_PopupMenu ? GetSubMenu(LB_PopupMenu, 0) : 0;
    if (popup) {
        // The casts keep the sign of each coordinate, which an unsigned word would turn into a
        // large positive number. TrackPopupMenu expects screen positions, hence the conversion
        // that follows.
        POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(msg.LParam))),
                static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(msg.LParam)))};
        ClientToScreen(Handle(), &p);
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, HandleOf(Parent()), nullptr);
    }
    DefaultProcessing(msg);
}

// ---------------------------------------------------------------------------

PanelComboBox::PanelComboBox(owl::Window* parent, int id, int x, int y, int w, int h, DWORD style,
                             int textLength)
    : owl::ComboBox(parent, id, x, y, w, h, style, textLength), Owner(parent) {}

// Swallowing WM_CHAR keeps the box from jumping to an item that starts with the typed letter. The
// key itself has already gone to the owner through WMKey, where it may open a glyph.
OWL_DEFINE_RESPONSE_TABLE(PanelComboBox, owl::ComboBox,
                          owl::OnMessage(WM_CHAR, &PanelComboBox::WMSwallow),
                          owl::OnMessage(WM_VKEYTOITEM, &PanelComboBox::WMSwallow),
                          owl::OnMessage(WM_KEYDOWN, &PanelComboBox::WMKey),
                          owl::OnMessage(WM_KEYUP, &PanelComboBox::WMKey),
                          owl::OnMessage(WM_LBUTTONDOWN, &PanelComboBox::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &PanelComboBox::WMLButtonUp),
                          owl::OnMessage(WM_RBUTTONDOWN, &PanelComboBox::WMRButtonDown),
                          owl::OnMessage(WM_RBUTTONUP, &PanelComboBox::WMRButtonUp),
                          owl::OnMessage(WM_ERASEBKGND, &PanelComboBox::WMEraseBkgnd));

void PanelComboBox::WMSwallow(owl::Message& msg) {
    msg.Result = 0;
}

void PanelComboBox::WMKey(owl::Message& msg) {
    msg.Result = SendMessage(HandleOf(Owner), msg.Msg, msg.WParam, msg.LParam);
}

void PanelComboBox::WMLButtonDown(owl::Message& msg) {
    // With the mouse captured, the release arrives here even if the pointer has left the box, so
    // the help text does get cleared.
    SetCapture(Handle());
    DefaultProcessing(msg);
    SendMessage(HelpReceiver(this), UM_CONTROLHELP, Id(), 0);
}

void PanelComboBox::WMLButtonUp(owl::Message& msg) {
    // The box finishes its own handling first, and the capture is given up last.
    DefaultProcessing(msg);
    SendMessage(HelpReceiver(this), UM_CONTROLHELPCLEAR, Id(), 0);
    ReleaseCapture();
}

void PanelComboBox::WMRButtonDown(owl::Message& msg) {
    SetCapture(Handle());
    SendMessage(HelpReceiver(this), UM_CONTROLHELP, Id(), 0);
    DefaultProcessing(msg);
}

void PanelComboBox::WMRButtonUp(owl::Message& msg) {
    DefaultProcessing(msg);
    SendMessage(HelpReceiver(this), UM_CONTROLHELPCLEAR, Id(), 0);
    ReleaseCapture();
}

void PanelComboBox::WMEraseBkgnd(owl::Message& msg) {
    HDC dc = static_cast<HDC>(msg.WParam);
    RECT r;
    GetClientRect(Handle(), &r);
    // Only the brush is replaced, so Rectangle draws its outline with the pen already in the DC.
    // The result of 1 tells Windows that the background is done.
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old);
    msg.Result = 1;
}

// ---------------------------------------------------------------------------

PanelButton::PanelButton(owl::Window* parent, int id, const char* text, int x, int y, int w, int h,
                         bool isDefault)
    : owl::Button(parent, id, text, x, y, w, h, isDefault) {}

// The value is only stored, and no repaint follows. The result is 0 for any value.
int PanelButton::SetPanelState(int16_t value) {
    State = value;
    return 0;
}

OWL_DEFINE_RESPONSE_TABLE(PanelButton, owl::Button, owl::OnMessage(WM_KEYDOWN, &PanelButton::WMKey),
                          owl::OnMessage(WM_KEYUP, &PanelButton::WMKey),
                          owl::OnMessage(WM_LBUTTONDOWN, &PanelButton::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &PanelButton::WMLButtonUp),
                          owl::OnMessage(WM_RBUTTONDOWN, &PanelButton::WMRButtonDown),
                          owl::OnMessage(WM_RBUTTONUP, &PanelButton::WMRButtonUp));

void PanelButton::WMKey(owl::Message& msg) {
    msg.Result = SendMessage(HandleOf(Parent()), msg.Msg, msg.WParam, msg.LParam);
}

void PanelButton::WMLButtonDown(owl::Message& msg) {
    // The button must take its pressed state before the popup opens. SendMessage returns only
    // after the menu has closed, and by then the parent has sent WM_LBUTTONUP, so WMLButtonUp runs
    // inside this call.
    DefaultProcessing(msg);
    if (Id() == 10931)
        SendMessage(HandleOf(Parent()), UM_GRIDPOPUP, msg.WParam, msg.LParam);
    else if (Id() == 103)
        SendMessage(HandleOf(Parent()), UM_FILEPOPUP, msg.WParam, msg.LParam);
}

void PanelButton::WMLButtonUp(owl::Message& msg) {
    DefaultProcessing(msg);
    // A click leaves the keyboard focus on the button. The receiver gets the button's handle with
    // this message so that it can move the focus on.
    SendMessage(HelpReceiver(this), UM_FOCUSCLIENT, Handle(), 0);
}

void PanelButton::WMRButtonDown(owl::Message& msg) {
    SetCapture(Handle());
    SendMessage(HelpReceiver(this), UM_CONTROLHELP, Id(), 0);
    DefaultProcessing(msg);
}

void PanelButton::WMRButtonUp(owl::Message& msg) {
    DefaultProcessing(msg);
    SendMessage(HelpReceiver(this), UM_CONTROLHELPCLEAR, Id(), 0);
    ReleaseCapture();
}

// ---------------------------------------------------------------------------

OWL_DEFINE_RESPONSE_TABLE(BitmapPanelButton, PanelButton,
                          owl::OnMessage(WM_ERASEBKGND, &BitmapPanelButton::WMEraseBkgnd));

// A result of 0 tells Windows that the background still counts as not erased. Without a bitmap
// nothing is drawn.
void BitmapPanelButton::WMEraseBkgnd(owl::Message& msg) {
    if (Bitmap)
        DrawPanelBitmap(static_cast<HDC>(msg.WParam), Bitmap, 0, 0);
    msg.Result = 0;
}

// A null bitmap name becomes an empty one, since a std::string cannot be built from null. Names
// are cut to 20 characters, so a longer resource name would not be found.
ToolbarButtonWindow::ToolbarButtonWindow(owl::Window* parent, int id, const char* text, int x,
                                         int y, int w, int h, bool isDefault,
                                         const char* bitmapName)
    : PanelButton(parent, id, text, x, y, w, h, isDefault),
      BitmapName(std::string(bitmapName ? bitmapName : "").substr(0, 20)) {}

OWL_DEFINE_RESPONSE_TABLE(ToolbarButtonWindow, PanelButton,
                          owl::OnMessage(WM_ERASEBKGND, &ToolbarButtonWindow::WMEraseBkgnd));

void ToolbarButtonWindow::WMEraseBkgnd(owl::Message& msg) {
    // The bitmap is loaded for each erase and freed when the statement ends. If it cannot be
    // loaded nothing is drawn, yet the background is still reported as erased.
    if (GdiObject bitmap(LoadBitmap(platform::ProgramInstance(), BitmapName.c_str())); bitmap)
        DrawButtonBitmap(static_cast<HDC>(msg.WParam), bitmap, 0, 0);
    msg.Result = 1;
}
