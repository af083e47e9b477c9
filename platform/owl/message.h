// The message record that window objects' handlers receive by reference:
// the receiving window, the message and its parameters, and the result the
// handler leaves for the sender. Handlers and the operations they call may
// also write into WParam to pass an answer back (a document's verdict).
#pragma once

#include "platform/wintypes.h"

namespace owl {

struct Message {
    HWND Receiver = 0;  // the window the message was sent or dispatched to
    UINT Msg = 0;       // message number (WM_, UM_)
    WPARAM WParam = 0;  // first parameter (also an answer slot for handlers)
    LPARAM LParam = 0;  // second parameter
    LRESULT Result = 0; // what the window procedure returns

    // WM_COMMAND: the menu, accelerator or control id.
    WORD CommandId() const { return LOWORD(WParam); }
    // WM_COMMAND from a control: the notification code (high word of lParam).
    WORD NotifyCode() const { return HIWORD(static_cast<uintptr_t>(LParam)); }
    // WM_COMMAND from a control: the control's window (low word of lParam), 0 for menus.
    HWND ControlWindow() const { return LOWORD(static_cast<uintptr_t>(LParam)); }
    // WM_COMMAND came from an accelerator (no control, high word 1).
    bool FromAccelerator() const { return ControlWindow() == 0 && NotifyCode() == 1; }
    // WM_HSCROLL / WM_VSCROLL: the scroll-bar control (high word of lParam), 0 for window bars.
    HWND ScrollBarWindow() const { return HIWORD(static_cast<uintptr_t>(LParam)); }
    // Low and high 16 bits of lParam.
    WORD LowLParam() const { return LOWORD(static_cast<uintptr_t>(LParam)); }
    WORD HighLParam() const { return HIWORD(static_cast<uintptr_t>(LParam)); }
    // Mouse messages: the point in lParam (signed 16-bit x and y).
    POINT Point() const { return MAKEPOINT(LParam); }
};

} // namespace owl
