// The window system: window classes, windows, the message queue, input,
// focus, capture, cursors, timers, painting and MDI, with the Windows names,
// numbers and parameter packings the program's code is written against.
#pragma once

#include "platform/kernel.h" // GetTickCount, MessageBeep and the show commands live there
#include "platform/wintypes.h"

#include <cstdint>

using LONG_PTR = intptr_t; // a pointer-sized signed value (window longs that hold procedures)
using HTASK = WORD;        // a task; there is only one
using TIMERPROC = void (*)(HWND, UINT, UINT,
                           DWORD); // a timer callback (window, WM_TIMER, id, time)
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM); // a hook procedure

// ---------------------------------------------------------------------------
// Records

struct MSG {       // one message as the queue hands it out
    HWND hwnd = 0; // receiving window (0 for thread messages such as WM_QUIT)
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0; // clock time in ms when it was queued
    POINT pt;       // cursor position in screen pixels when it was queued
};

struct WNDCLASS {                  // a window class to register
    UINT style = 0;                // CS_ bits
    WNDPROC lpfnWndProc = nullptr; // the class's window procedure
    int cbClsExtra = 0;            // extra class bytes
    int cbWndExtra = 0;       // extra bytes per window (Get/SetWindowWord/Long at offsets >= 0)
    HINSTANCE hInstance = 0;  // registering module
    HICON hIcon = 0;          // icon drawn for minimised windows (0: the window paints itself)
    HCURSOR hCursor = 0;      // cursor set on mouse moves in the client area (0: none)
    HBRUSH hbrBackground = 0; // brush of the default WM_ERASEBKGND (0: no erasing)
    const char* lpszMenuName = nullptr; // menu resource name (kept, used by the menu layer)
    const char* lpszClassName = nullptr;
};

struct CREATESTRUCT {               // lParam of WM_NCCREATE and WM_CREATE
    void* lpCreateParams = nullptr; // the creation parameter (MDI children: the MDICREATESTRUCT)
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0; // menu, or the child id for WS_CHILD windows
    HWND hwndParent = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct PAINTSTRUCT {     // filled by BeginPaint
    HDC hdc = 0;         // a client DC clipped to the update area
    BOOL fErase = FALSE; // TRUE when the background still needs erasing (WM_ERASEBKGND returned 0)
    RECT rcPaint;        // the update rectangle in client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[16] = {};
};

struct MINMAXINFO { // lParam of WM_GETMINMAXINFO
    POINT ptReserved;
    POINT ptMaxSize;      // size of the maximised window
    POINT ptMaxPosition;  // position of the maximised window
    POINT ptMinTrackSize; // smallest size the user can drag to
    POINT ptMaxTrackSize; // largest size the user can drag to
};

struct WINDOWPOS { // lParam of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0; // SWP_ bits
};

struct CLIENTCREATESTRUCT { // creation parameter of an MDICLIENT window
    HMENU hWindowMenu = 0;  // the Window popup that lists the children
    UINT idFirstChild = 0;  // id of the first child (its Window-menu item id)
};

struct MDICREATESTRUCT { // lParam of WM_MDICREATE
    const char* szClass = nullptr;
    const char* szTitle = nullptr;
    HINSTANCE hOwner = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // CW_USEDEFAULT allowed
    LONG style = 0;    // WS_MINIMIZE, WS_MAXIMIZE, WS_HSCROLL, WS_VSCROLL are honoured
    LPARAM lParam = 0; // passed on to the child
};

// ---------------------------------------------------------------------------
// Window messages (Windows numbers)

constexpr UINT WM_NULL = 0x0000;    // does nothing
constexpr UINT WM_CREATE = 0x0001;  // the window exists; lParam = CREATESTRUCT*; -1 fails creation
constexpr UINT WM_DESTROY = 0x0002; // the window is being destroyed (children still exist)
constexpr UINT WM_MOVE = 0x0003;    // moved; lParam = client origin in parent client coordinates
constexpr UINT WM_SIZE = 0x0005;    // sized; wParam = SIZE_ type, lParam = client width, height
constexpr UINT WM_ACTIVATE =
    0x0006; // wParam = WA_ state, lParam = MAKELONG(other window, minimised)
constexpr UINT WM_SETFOCUS = 0x0007;        // got the keyboard focus; wParam = window that lost it
constexpr UINT WM_KILLFOCUS = 0x0008;       // lost the focus; wParam = window that gets it
constexpr UINT WM_ENABLE = 0x000A;          // enabled state changed; wParam = new state
constexpr UINT WM_SETREDRAW = 0x000B;       // allow or stop redrawing (controls)
constexpr UINT WM_SETTEXT = 0x000C;         // set the window text; lParam = const char* (UTF-8)
constexpr UINT WM_GETTEXT = 0x000D;         // copy the text; wParam = buffer size, lParam = char*
constexpr UINT WM_GETTEXTLENGTH = 0x000E;   // length of the text in bytes
constexpr UINT WM_PAINT = 0x000F;           // paint the invalid part of the client area
constexpr UINT WM_CLOSE = 0x0010;           // close request; default destroys the window
constexpr UINT WM_QUERYENDSESSION = 0x0011; // session end request
constexpr UINT WM_QUIT = 0x0012;            // ends the message loop; wParam = exit code
constexpr UINT WM_ERASEBKGND = 0x0014; // erase the background; wParam = DC; nonzero result = erased
constexpr UINT WM_SYSCOLORCHANGE = 0x0015; // system colours changed
constexpr UINT WM_SHOWWINDOW = 0x0018;     // about to be shown or hidden; wParam = shown
constexpr UINT WM_CTLCOLOR =
    0x0019; // control colours; wParam = DC, lParam = MAKELONG(control, CTLCOLOR_ type)
constexpr UINT WM_WININICHANGE = 0x001A; // WIN.INI changed
constexpr UINT WM_ACTIVATEAPP = 0x001C;  // the program became active or inactive
constexpr UINT WM_CANCELMODE = 0x001F;   // cancel modes such as capture
constexpr UINT WM_SETCURSOR =
    0x0020; // set the cursor; wParam = window under it, lParam = MAKELONG(hit, mouse message)
constexpr UINT WM_MOUSEACTIVATE =
    0x0021; // click in an inactive window; wParam = top-level, lParam = MAKELONG(hit, message)
constexpr UINT WM_CHILDACTIVATE =
    0x0022; // a child (MDI child, captioned child) was activated, moved or sized
constexpr UINT WM_GETMINMAXINFO = 0x0024;     // lParam = MINMAXINFO* to adjust
constexpr UINT WM_PAINTICON = 0x0026;         // paint a minimised window that has a class icon
constexpr UINT WM_ICONERASEBKGND = 0x0027;    // erase behind a class icon
constexpr UINT WM_NEXTDLGCTL = 0x0028;        // dialog focus move
constexpr UINT WM_DRAWITEM = 0x002B;          // owner draw; lParam = DRAWITEMSTRUCT*
constexpr UINT WM_MEASUREITEM = 0x002C;       // owner draw sizes; lParam = MEASUREITEMSTRUCT*
constexpr UINT WM_DELETEITEM = 0x002D;        // owner-drawn list item removed
constexpr UINT WM_VKEYTOITEM = 0x002E;        // list box keyboard notification
constexpr UINT WM_CHARTOITEM = 0x002F;        // list box character notification
constexpr UINT WM_SETFONT = 0x0030;           // set a control's font; wParam = font
constexpr UINT WM_GETFONT = 0x0031;           // the control's font
constexpr UINT WM_QUERYDRAGICON = 0x0037;     // cursor for dragging a minimised window
constexpr UINT WM_COMPAREITEM = 0x0039;       // owner-drawn sorted list comparison
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046; // about to move/size/reorder; lParam = WINDOWPOS*
constexpr UINT WM_WINDOWPOSCHANGED =
    0x0047;                           // moved/sized/reordered; default sends WM_MOVE and WM_SIZE
constexpr UINT WM_NCCREATE = 0x0081;  // first message of a window; FALSE fails creation
constexpr UINT WM_NCDESTROY = 0x0082; // last message of a window
constexpr UINT WM_NCCALCSIZE =
    0x0083; // client area calculation (not sent; the frame is fixed by styles)
constexpr UINT WM_NCHITTEST =
    0x0084; // which part lies under a screen point (lParam); returns HT_ code
constexpr UINT WM_NCPAINT = 0x0085;    // paint the frame, caption and boxes
constexpr UINT WM_NCACTIVATE = 0x0086; // caption look; wParam = TRUE active look
constexpr UINT WM_GETDLGCODE = 0x0087; // which keys a control wants in a dialog
constexpr UINT WM_NCMOUSEMOVE =
    0x00A0; // mouse move over the frame; wParam = HT_, lParam = screen point
constexpr UINT WM_NCLBUTTONDOWN =
    0x00A1; // left press on the frame; default starts SC_MOVE/SC_SIZE, boxes
constexpr UINT WM_NCLBUTTONUP = 0x00A2;     // left release on the frame
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3; // left double click on the frame (every class)
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;   // right press on the frame
constexpr UINT WM_NCRBUTTONUP = 0x00A5;     // right release on the frame
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6; // right double click on the frame
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;   // middle press on the frame
constexpr UINT WM_NCMBUTTONUP = 0x00A8;     // middle release on the frame
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9; // middle double click on the frame
constexpr UINT WM_KEYFIRST = 0x0100;        // first keyboard message
constexpr UINT WM_KEYDOWN = 0x0100;  // key pressed; wParam = VK_, lParam = repeat, scan code, flags
constexpr UINT WM_KEYUP = 0x0101;    // key released
constexpr UINT WM_CHAR = 0x0102;     // typed character (Windows-1252 code) from TranslateMessage
constexpr UINT WM_DEADCHAR = 0x0103; // dead key character
constexpr UINT WM_SYSKEYDOWN = 0x0104;  // key pressed with Alt (and not Ctrl), or F10
constexpr UINT WM_SYSKEYUP = 0x0105;    // key released with Alt
constexpr UINT WM_SYSCHAR = 0x0106;     // character typed with Alt
constexpr UINT WM_SYSDEADCHAR = 0x0107; // dead key with Alt
constexpr UINT WM_KEYLAST = 0x0108;     // last keyboard message
constexpr UINT WM_INITDIALOG = 0x0110;  // dialog controls exist; wParam = focus control
constexpr UINT WM_COMMAND = 0x0111;     // wParam = id, lParam = MAKELONG(control, notification)
constexpr UINT WM_SYSCOMMAND = 0x0112;  // system command; wParam = SC_ value (low 4 bits: hit code)
constexpr UINT WM_TIMER = 0x0113;       // wParam = timer id, lParam = TIMERPROC or 0
constexpr UINT WM_HSCROLL = 0x0114;  // wParam = SB_ code, lParam = MAKELONG(position, scroll bar)
constexpr UINT WM_VSCROLL = 0x0115;  // as WM_HSCROLL
constexpr UINT WM_INITMENU = 0x0116; // a menu is about to open
constexpr UINT WM_INITMENUPOPUP = 0x0117; // a popup is about to open
constexpr UINT WM_MENUSELECT = 0x011F;    // wParam = item, lParam = MAKELONG(flags, menu)
constexpr UINT WM_MENUCHAR = 0x0120;      // unmatched mnemonic in a menu
constexpr UINT WM_ENTERIDLE = 0x0121;     // a modal loop became idle
constexpr UINT WM_MOUSEFIRST = 0x0200;    // first client mouse message
constexpr UINT WM_MOUSEMOVE = 0x0200;   // wParam = MK_ flags, lParam = client point (signed 16-bit)
constexpr UINT WM_LBUTTONDOWN = 0x0201; // left press
constexpr UINT WM_LBUTTONUP = 0x0202;   // left release
constexpr UINT WM_LBUTTONDBLCLK =
    0x0203;                             // second left press of a double click (CS_DBLCLKS classes)
constexpr UINT WM_RBUTTONDOWN = 0x0204; // right press
constexpr UINT WM_RBUTTONUP = 0x0205;   // right release
constexpr UINT WM_RBUTTONDBLCLK = 0x0206; // right double click (CS_DBLCLKS classes)
constexpr UINT WM_MBUTTONDOWN = 0x0207;   // middle press
constexpr UINT WM_MBUTTONUP = 0x0208;     // middle release
constexpr UINT WM_MBUTTONDBLCLK = 0x0209; // middle double click (CS_DBLCLKS classes)
constexpr UINT WM_MOUSEWHEEL =
    0x020A; // wheel; HIWORD(wParam) = signed delta (120 a notch), lParam = screen point
constexpr UINT WM_MOUSELAST = 0x020A;    // last client mouse message
constexpr UINT WM_PARENTNOTIFY = 0x0210; // a child was created or destroyed, or clicked
constexpr UINT WM_MDICREATE =
    0x0220; // to the MDI client: create a child; lParam = MDICREATESTRUCT*; returns it
constexpr UINT WM_MDIDESTROY = 0x0221; // to the MDI client: destroy child wParam
constexpr UINT WM_MDIACTIVATE =
    0x0222; // to the client: activate child wParam. To a child: wParam TRUE when
            // activated, lParam = MAKELONG(activated, deactivated)
constexpr UINT WM_MDIRESTORE = 0x0223; // to the client: restore child wParam
constexpr UINT WM_MDINEXT =
    0x0224; // to the client: activate the child after wParam (lParam 1: before)
constexpr UINT WM_MDIMAXIMIZE = 0x0225;    // to the client: maximise child wParam
constexpr UINT WM_MDITILE = 0x0226;        // to the client: tile the children (wParam MDITILE_)
constexpr UINT WM_MDICASCADE = 0x0227;     // to the client: cascade the children
constexpr UINT WM_MDIICONARRANGE = 0x0228; // to the client: line up the minimised children
constexpr UINT WM_MDIGETACTIVE = 0x0229;   // to the client: MAKELONG(active child, maximised flag)
constexpr UINT WM_MDISETMENU =
    0x0230; // to the client: wParam refresh, lParam = MAKELONG(frame menu, Window popup)
constexpr UINT WM_DROPFILES = 0x0233;        // files dropped; wParam = HDROP
constexpr UINT WM_CUT = 0x0300;              // edit control: cut
constexpr UINT WM_COPY = 0x0301;             // edit control: copy
constexpr UINT WM_PASTE = 0x0302;            // edit control: paste
constexpr UINT WM_CLEAR = 0x0303;            // edit control: clear
constexpr UINT WM_UNDO = 0x0304;             // edit control: undo
constexpr UINT WM_RENDERFORMAT = 0x0305;     // clipboard: render a delayed format
constexpr UINT WM_RENDERALLFORMATS = 0x0306; // clipboard: render everything
constexpr UINT WM_DESTROYCLIPBOARD = 0x0307; // clipboard emptied
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;  // realise the palette on activation
constexpr UINT WM_PALETTECHANGED = 0x0311;   // the system palette changed
constexpr UINT WM_USER = 0x0400;             // first private message

// ---------------------------------------------------------------------------
// Styles

constexpr DWORD WS_OVERLAPPED = 0x00000000; // a top-level window with caption and border
constexpr DWORD WS_POPUP =
    0x80000000; // a top-level window positioned in screen pixels; parent = owner
constexpr DWORD WS_CHILD = 0x40000000;        // a child inside its parent's client area
constexpr DWORD WS_MINIMIZE = 0x20000000;     // minimised (iconic)
constexpr DWORD WS_VISIBLE = 0x10000000;      // shown
constexpr DWORD WS_DISABLED = 0x08000000;     // takes no mouse or keyboard input
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000; // drawing leaves out overlapping siblings
constexpr DWORD WS_CLIPCHILDREN = 0x02000000; // drawing leaves out the children
constexpr DWORD WS_MAXIMIZE = 0x01000000;     // maximised
constexpr DWORD WS_CAPTION =
    0x00C00000;                         // caption bar plus 1-pixel border (WS_BORDER | WS_DLGFRAME)
constexpr DWORD WS_BORDER = 0x00800000; // 1-pixel border
constexpr DWORD WS_DLGFRAME = 0x00400000;    // dialog frame (without WS_BORDER)
constexpr DWORD WS_VSCROLL = 0x00200000;     // vertical scroll bar
constexpr DWORD WS_HSCROLL = 0x00100000;     // horizontal scroll bar
constexpr DWORD WS_SYSMENU = 0x00080000;     // system-menu box in the caption
constexpr DWORD WS_THICKFRAME = 0x00040000;  // sizing frame
constexpr DWORD WS_GROUP = 0x00020000;       // first control of a group
constexpr DWORD WS_TABSTOP = 0x00010000;     // Tab stops here
constexpr DWORD WS_MINIMIZEBOX = 0x00020000; // minimise box (captioned windows)
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000; // maximise box (captioned windows)
constexpr DWORD WS_OVERLAPPEDWINDOW =        // the usual main window
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU; // the usual popup
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;                          // same as WS_CHILD

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;  // double (dialog) frame
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004; // no WM_PARENTNOTIFY
constexpr DWORD WS_EX_TOPMOST = 0x00000008;        // stays above other top-level windows
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;    // accepts dropped files
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;    // painted after its siblings

constexpr UINT CS_VREDRAW = 0x0001;         // redraw all on height change
constexpr UINT CS_HREDRAW = 0x0002;         // redraw all on width change
constexpr UINT CS_DBLCLKS = 0x0008;         // client double clicks arrive as WM_xBUTTONDBLCLK
constexpr UINT CS_OWNDC = 0x0020;           // (accepted; DCs are made per call)
constexpr UINT CS_CLASSDC = 0x0040;         // (accepted)
constexpr UINT CS_PARENTDC = 0x0080;        // (accepted)
constexpr UINT CS_NOCLOSE = 0x0200;         // Close is disabled in the system menu
constexpr UINT CS_SAVEBITS = 0x0800;        // (accepted)
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000; // (accepted)
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000; // (accepted)
constexpr UINT CS_GLOBALCLASS = 0x4000;     // usable by every module (a library's control class)

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u); // let the system choose position/size

// ShowWindow commands (SW_HIDE 0, SW_SHOWNORMAL/SW_NORMAL 1 and SW_SHOW 5 come with the kernel)
constexpr int SW_SHOWMINIMIZED = 2;   // show minimised, activated
constexpr int SW_SHOWMAXIMIZED = 3;   // show maximised, activated
constexpr int SW_MAXIMIZE = 3;        // same as SW_SHOWMAXIMIZED
constexpr int SW_SHOWNOACTIVATE = 4;  // show restored without activating
constexpr int SW_MINIMIZE = 6;        // minimise and activate the next window
constexpr int SW_SHOWMINNOACTIVE = 7; // show minimised without activating
constexpr int SW_SHOWNA = 8;          // show in its present state without activating
constexpr int SW_RESTORE = 9;         // restore from minimised or maximised, activated

// SetWindowPos flags and insert-after values
constexpr UINT SWP_NOSIZE = 0x0001;       // keep the size
constexpr UINT SWP_NOMOVE = 0x0002;       // keep the position
constexpr UINT SWP_NOZORDER = 0x0004;     // keep the Z order
constexpr UINT SWP_NOREDRAW = 0x0008;     // invalidate nothing
constexpr UINT SWP_NOACTIVATE = 0x0010;   // do not activate
constexpr UINT SWP_FRAMECHANGED = 0x0020; // repaint the frame
constexpr UINT SWP_DRAWFRAME = 0x0020;    // same as SWP_FRAMECHANGED
constexpr UINT SWP_SHOWWINDOW = 0x0040;   // show
constexpr UINT SWP_HIDEWINDOW = 0x0080;   // hide
constexpr UINT SWP_NOCOPYBITS = 0x0100;   // (accepted; moved windows are repainted)
constexpr HWND HWND_TOP = 0;              // top of the siblings
constexpr HWND HWND_BOTTOM = 1;           // bottom of the siblings
constexpr HWND HWND_TOPMOST = 0xFFFF;     // above every non-topmost top-level window
constexpr HWND HWND_NOTOPMOST = 0xFFFE;   // back among the non-topmost windows
constexpr HWND HWND_DESKTOP = 0;          // the screen as parent (coordinates of MapWindowPoints)

// GetWindow relations
constexpr UINT GW_HWNDFIRST = 0; // topmost sibling
constexpr UINT GW_HWNDLAST = 1;  // bottom sibling
constexpr UINT GW_HWNDNEXT = 2;  // the sibling below
constexpr UINT GW_HWNDPREV = 3;  // the sibling above
constexpr UINT GW_OWNER = 4;     // the owner of a popup
constexpr UINT GW_CHILD = 5;     // the topmost child

// Window longs and words
constexpr int GWL_WNDPROC = -4;    // the window procedure (subclassing); pointer-sized
constexpr int GWW_HINSTANCE = -6;  // the module
constexpr int GWW_HWNDPARENT = -8; // the parent (owner of a popup)
constexpr int GWW_ID = -12;        // the child id
constexpr int GWL_ID = -12;        // same as GWW_ID
constexpr int GWL_STYLE = -16;     // WS_ bits
constexpr int GWL_EXSTYLE = -20;   // WS_EX_ bits
constexpr int GWL_USERDATA = -21;  // one pointer-sized value free for the class library

// Class longs and words
constexpr int GCW_HBRBACKGROUND = -10; // background brush
constexpr int GCW_HCURSOR = -12;       // class cursor
constexpr int GCW_HICON = -14;         // class icon
constexpr int GCW_STYLE = -26;         // CS_ bits
constexpr int GCL_WNDPROC = -24;       // class window procedure (pointer-sized)

// Hit-test codes of WM_NCHITTEST
constexpr int HTERROR = -2;       // nowhere; a press beeps
constexpr int HTTRANSPARENT = -1; // let the window below take it (its parent)
constexpr int HTNOWHERE = 0;      // outside every part
constexpr int HTCLIENT = 1;       // client area
constexpr int HTCAPTION = 2;      // caption bar
constexpr int HTSYSMENU = 3;      // system-menu box
constexpr int HTGROWBOX = 4;      // size box
constexpr int HTSIZE = 4;         // same as HTGROWBOX
constexpr int HTMENU = 5;         // menu bar
constexpr int HTHSCROLL = 6;      // horizontal scroll bar
constexpr int HTVSCROLL = 7;      // vertical scroll bar
constexpr int HTMINBUTTON = 8;    // minimise box
constexpr int HTREDUCE = 8;       // same as HTMINBUTTON
constexpr int HTMAXBUTTON = 9;    // maximise box
constexpr int HTZOOM = 9;         // same as HTMAXBUTTON
constexpr int HTLEFT = 10;        // sizing border, left
constexpr int HTRIGHT = 11;       // right
constexpr int HTTOP = 12;         // top
constexpr int HTTOPLEFT = 13;     // top-left corner
constexpr int HTTOPRIGHT = 14;    // top-right corner
constexpr int HTBOTTOM = 15;      // bottom
constexpr int HTBOTTOMLEFT = 16;  // bottom-left corner
constexpr int HTBOTTOMRIGHT = 17; // bottom-right corner
constexpr int HTBORDER = 18;      // a border that does not size

// System commands (WM_SYSCOMMAND wParam; the low 4 bits are for the system's own use)
constexpr UINT SC_SIZE = 0xF000;       // size with the mouse or keys
constexpr UINT SC_MOVE = 0xF010;       // move with the mouse or keys
constexpr UINT SC_MINIMIZE = 0xF020;   // minimise
constexpr UINT SC_MAXIMIZE = 0xF030;   // maximise
constexpr UINT SC_NEXTWINDOW = 0xF040; // next window (MDI: next child)
constexpr UINT SC_PREVWINDOW = 0xF050; // previous window
constexpr UINT SC_CLOSE = 0xF060;      // close (sends WM_CLOSE)
constexpr UINT SC_VSCROLL = 0xF070;    // scroll vertically
constexpr UINT SC_HSCROLL = 0xF080;    // scroll horizontally
constexpr UINT SC_MOUSEMENU = 0xF090;  // open the system menu with the mouse
constexpr UINT SC_KEYMENU = 0xF100;    // open the menu with the keyboard
constexpr UINT SC_ARRANGE = 0xF110;    // arrange icons
constexpr UINT SC_RESTORE = 0xF120;    // restore

// WM_SIZE types
constexpr UINT SIZE_RESTORED = 0;  // normal size
constexpr UINT SIZE_MINIMIZED = 1; // minimised
constexpr UINT SIZE_MAXIMIZED = 2; // maximised
constexpr UINT SIZE_MAXSHOW = 3;   // another window was restored
constexpr UINT SIZE_MAXHIDE = 4;   // another window was maximised

// WM_ACTIVATE states and WM_MOUSEACTIVATE answers
constexpr UINT WA_INACTIVE = 0;        // deactivated
constexpr UINT WA_ACTIVE = 1;          // activated other than by a click
constexpr UINT WA_CLICKACTIVE = 2;     // activated by a click
constexpr int MA_ACTIVATE = 1;         // activate and pass the click on
constexpr int MA_ACTIVATEANDEAT = 2;   // activate and drop the click
constexpr int MA_NOACTIVATE = 3;       // do not activate; pass the click on
constexpr int MA_NOACTIVATEANDEAT = 4; // do not activate; drop the click

// Mouse key flags (wParam of mouse messages)
constexpr WPARAM MK_LBUTTON = 0x0001; // left button down
constexpr WPARAM MK_RBUTTON = 0x0002; // right button down
constexpr WPARAM MK_SHIFT = 0x0004;   // Shift down
constexpr WPARAM MK_CONTROL = 0x0008; // Ctrl down
constexpr WPARAM MK_MBUTTON = 0x0010; // middle button down

// PeekMessage flags
constexpr UINT PM_NOREMOVE = 0x0000; // leave the message queued
constexpr UINT PM_REMOVE = 0x0001;   // take it out of the queue
constexpr UINT PM_NOYIELD = 0x0002;  // (accepted)

// MDI
constexpr UINT MDIS_ALLCHILDSTYLES = 0x0001;  // client style: children keep their own styles
constexpr UINT MDITILE_VERTICAL = 0x0000;     // tile side by side
constexpr UINT MDITILE_HORIZONTAL = 0x0001;   // tile one above the other
constexpr UINT MDITILE_SKIPDISABLED = 0x0002; // leave disabled children out

// Message-filter hook
constexpr int WH_MSGFILTER = -1;   // hook called by modal loops with each message
constexpr int MSGF_DIALOGBOX = 0;  // code: a dialog's modal loop
constexpr int MSGF_MESSAGEBOX = 1; // code: a message box's loop
constexpr int MSGF_MENU = 2;       // code: a menu's loop
constexpr int MSGF_MOVE = 3;       // code: moving a window
constexpr int MSGF_SIZE = 4;       // code: sizing a window
constexpr int MSGF_SCROLLBAR = 5;  // code: scroll bar tracking
constexpr int MSGF_NEXTWINDOW = 6; // code: window switching

// Virtual keys (German layout: the OEM codes are those Windows reports for its keys)
constexpr UINT VK_LBUTTON = 0x01;  // left mouse button
constexpr UINT VK_RBUTTON = 0x02;  // right mouse button
constexpr UINT VK_CANCEL = 0x03;   // Ctrl+Break
constexpr UINT VK_MBUTTON = 0x04;  // middle mouse button
constexpr UINT VK_BACK = 0x08;     // Backspace
constexpr UINT VK_TAB = 0x09;      // Tab
constexpr UINT VK_CLEAR = 0x0C;    // keypad 5 without Num Lock
constexpr UINT VK_RETURN = 0x0D;   // Enter
constexpr UINT VK_SHIFT = 0x10;    // Shift
constexpr UINT VK_CONTROL = 0x11;  // Ctrl
constexpr UINT VK_MENU = 0x12;     // Alt
constexpr UINT VK_PAUSE = 0x13;    // Pause
constexpr UINT VK_CAPITAL = 0x14;  // Caps Lock (GetKeyState low bit: toggled on)
constexpr UINT VK_ESCAPE = 0x1B;   // Esc
constexpr UINT VK_SPACE = 0x20;    // space bar
constexpr UINT VK_PRIOR = 0x21;    // Page Up
constexpr UINT VK_NEXT = 0x22;     // Page Down
constexpr UINT VK_END = 0x23;      // End
constexpr UINT VK_HOME = 0x24;     // Home
constexpr UINT VK_LEFT = 0x25;     // Left arrow
constexpr UINT VK_UP = 0x26;       // Up arrow
constexpr UINT VK_RIGHT = 0x27;    // Right arrow
constexpr UINT VK_DOWN = 0x28;     // Down arrow
constexpr UINT VK_SELECT = 0x29;   // Select
constexpr UINT VK_PRINT = 0x2A;    // Print
constexpr UINT VK_EXECUTE = 0x2B;  // Execute
constexpr UINT VK_SNAPSHOT = 0x2C; // Print Screen
constexpr UINT VK_INSERT = 0x2D;   // Ins
constexpr UINT VK_DELETE = 0x2E;   // Del
constexpr UINT VK_HELP = 0x2F;     // Help
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their ASCII codes.
constexpr UINT VK_NUMPAD0 = 0x60; // keypad 0 (VK_NUMPAD1..9 follow)
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;  // keypad *
constexpr UINT VK_ADD = 0x6B;       // keypad +
constexpr UINT VK_SEPARATOR = 0x6C; // keypad separator
constexpr UINT VK_SUBTRACT = 0x6D;  // keypad -
constexpr UINT VK_DECIMAL = 0x6E;   // keypad decimal (a comma on the German layout)
constexpr UINT VK_DIVIDE = 0x6F;    // keypad /
constexpr UINT VK_F1 = 0x70;        // F1 (VK_F2..VK_F12 follow)
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;    // Num Lock
constexpr UINT VK_SCROLL = 0x91;     // Scroll Lock
constexpr UINT VK_OEM_1 = 0xBA;      // German: ü Ü
constexpr UINT VK_OEM_PLUS = 0xBB;   // German: + * ~
constexpr UINT VK_OEM_COMMA = 0xBC;  // , ;
constexpr UINT VK_OEM_MINUS = 0xBD;  // - _
constexpr UINT VK_OEM_PERIOD = 0xBE; // . :
constexpr UINT VK_OEM_2 = 0xBF;      // German: # '
constexpr UINT VK_OEM_3 = 0xC0;      // German: ö Ö
constexpr UINT VK_OEM_4 = 0xDB;      // German: ß ? backslash
constexpr UINT VK_OEM_5 = 0xDC;      // German: ^ °
constexpr UINT VK_OEM_6 = 0xDD;      // German: ´ `
constexpr UINT VK_OEM_7 = 0xDE;      // German: ä Ä
constexpr UINT VK_OEM_102 = 0xE2;    // German: < > |

// Key message lParam bits
constexpr LPARAM KF_EXTENDED_BIT =
    LPARAM(1) << 24; // extended key (right Alt/Ctrl, arrows block, keypad Enter)
constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29; // context code: Alt was down (also with AltGr)
constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;  // previous key state: it was already down
constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;      // transition: the key is being released

// Stock cursors (LoadCursor(0, IDC_...)); the values are integer resource ids.
#define IDC_ARROW (reinterpret_cast<const char*>(uintptr_t{32512}))    // arrow
#define IDC_IBEAM (reinterpret_cast<const char*>(uintptr_t{32513}))    // text I-beam
#define IDC_WAIT (reinterpret_cast<const char*>(uintptr_t{32514}))     // hourglass
#define IDC_CROSS (reinterpret_cast<const char*>(uintptr_t{32515}))    // cross hair
#define IDC_UPARROW (reinterpret_cast<const char*>(uintptr_t{32516}))  // upward arrow
#define IDC_SIZE (reinterpret_cast<const char*>(uintptr_t{32640}))     // four-way sizing
#define IDC_ICON (reinterpret_cast<const char*>(uintptr_t{32641}))     // empty icon
#define IDC_SIZENWSE (reinterpret_cast<const char*>(uintptr_t{32642})) // sizing \ diagonal
#define IDC_SIZENESW (reinterpret_cast<const char*>(uintptr_t{32643})) // sizing / diagonal
#define IDC_SIZEWE (reinterpret_cast<const char*>(uintptr_t{32644}))   // sizing left-right
#define IDC_SIZENS (reinterpret_cast<const char*>(uintptr_t{32645}))   // sizing up-down

// System metrics (GetSystemMetrics indexes)
constexpr int SM_CXSCREEN = 0;       // screen width
constexpr int SM_CYSCREEN = 1;       // screen height
constexpr int SM_CXVSCROLL = 2;      // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3;      // height of a horizontal scroll bar
constexpr int SM_CYCAPTION = 4;      // caption height including its top border line
constexpr int SM_CXBORDER = 5;       // WS_BORDER width (1)
constexpr int SM_CYBORDER = 6;       // WS_BORDER height (1)
constexpr int SM_CXDLGFRAME = 7;     // dialog frame width
constexpr int SM_CYDLGFRAME = 8;     // dialog frame height
constexpr int SM_CYVTHUMB = 9;       // vertical scroll thumb height
constexpr int SM_CXHTHUMB = 10;      // horizontal scroll thumb width
constexpr int SM_CXICON = 11;        // icon width
constexpr int SM_CYICON = 12;        // icon height
constexpr int SM_CXCURSOR = 13;      // cursor width
constexpr int SM_CYCURSOR = 14;      // cursor height
constexpr int SM_CYMENU = 15;        // menu bar height
constexpr int SM_CXFULLSCREEN = 16;  // client width of a maximised window
constexpr int SM_CYFULLSCREEN = 17;  // client height of a maximised window
constexpr int SM_MOUSEPRESENT = 19;  // a mouse is present
constexpr int SM_CYVSCROLL = 20;     // height of a vertical scroll bar's arrow
constexpr int SM_CXHSCROLL = 21;     // width of a horizontal scroll bar's arrow
constexpr int SM_DEBUG = 22;         // debugging version (0)
constexpr int SM_SWAPBUTTON = 23;    // buttons swapped (0)
constexpr int SM_CXMIN = 28;         // smallest window width
constexpr int SM_CYMIN = 29;         // smallest window height
constexpr int SM_CXSIZE = 30;        // caption box width
constexpr int SM_CYSIZE = 31;        // caption box height
constexpr int SM_CXFRAME = 32;       // sizing frame width
constexpr int SM_CYFRAME = 33;       // sizing frame height
constexpr int SM_CXMINTRACK = 34;    // smallest tracking width
constexpr int SM_CYMINTRACK = 35;    // smallest tracking height
constexpr int SM_CXDOUBLECLK = 36;   // double-click box width
constexpr int SM_CYDOUBLECLK = 37;   // double-click box height
constexpr int SM_CXICONSPACING = 38; // icon cell width
constexpr int SM_CYICONSPACING = 39; // icon cell height

// System colours (GetSysColor indexes)
constexpr int COLOR_SCROLLBAR = 0;            // scroll bar background
constexpr int COLOR_BACKGROUND = 1;           // the desktop
constexpr int COLOR_ACTIVECAPTION = 2;        // active caption
constexpr int COLOR_INACTIVECAPTION = 3;      // inactive caption
constexpr int COLOR_MENU = 4;                 // menu background
constexpr int COLOR_WINDOW = 5;               // window background
constexpr int COLOR_WINDOWFRAME = 6;          // frame lines
constexpr int COLOR_MENUTEXT = 7;             // menu text
constexpr int COLOR_WINDOWTEXT = 8;           // window text
constexpr int COLOR_CAPTIONTEXT = 9;          // active caption text
constexpr int COLOR_ACTIVEBORDER = 10;        // active sizing frame
constexpr int COLOR_INACTIVEBORDER = 11;      // inactive sizing frame
constexpr int COLOR_APPWORKSPACE = 12;        // the MDI client's background
constexpr int COLOR_HIGHLIGHT = 13;           // selection background
constexpr int COLOR_HIGHLIGHTTEXT = 14;       // selection text
constexpr int COLOR_BTNFACE = 15;             // button face
constexpr int COLOR_BTNSHADOW = 16;           // button shadow
constexpr int COLOR_GRAYTEXT = 17;            // disabled text
constexpr int COLOR_BTNTEXT = 18;             // button text
constexpr int COLOR_INACTIVECAPTIONTEXT = 19; // inactive caption text
constexpr int COLOR_BTNHIGHLIGHT = 20;        // button highlight

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClass(
    const WNDCLASS* wc); // registers a class (name compared without case); 0 if taken
BOOL UnregisterClass(const char* className, HINSTANCE inst); // removes a class no window uses
BOOL GetClassInfo(HINSTANCE inst, const char* className,
                  WNDCLASS* out);                        // a registered class's data
int GetClassName(HWND hwnd, char* buffer, int maxCount); // the window's class name as registered
WORD GetClassWord(HWND hwnd, int index);                 // GCW_ value or an extra class word
WORD SetClassWord(HWND hwnd, int index, WORD value);     // changes it; returns the old one
LONG_PTR GetClassLong(HWND hwnd, int index);             // GCL_WNDPROC or an extra class long
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value); // changes it; returns the old one

// ---------------------------------------------------------------------------
// Windows

// Creates a window of a registered class; sends WM_GETMINMAXINFO (top-level), WM_NCCREATE,
// WM_CREATE, then WM_SIZE and WM_MOVE; shows it when WS_VISIBLE is given. Child: hMenu is the child
// id.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                    void* param);
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE inst,
                  void* param); // exStyle 0
BOOL DestroyWindow(
    HWND hwnd); // hides, destroys owned popups and children, sends WM_DESTROY/WM_NCDESTROY
BOOL IsWindow(HWND hwnd);             // the handle names a live window
BOOL IsChild(HWND parent, HWND hwnd); // hwnd is a descendant of parent
HWND GetParent(HWND hwnd);            // the parent of a child, the owner of a popup
HWND SetParent(HWND child,
               HWND newParent);           // moves a child under another parent; returns the old one
HWND GetWindow(HWND hwnd, UINT relation); // GW_ relation in Z order
HWND GetTopWindow(HWND hwnd);             // topmost child (0: topmost top-level window)
HWND GetNextWindow(HWND hwnd, UINT relation); // GW_HWNDNEXT / GW_HWNDPREV
HWND GetDesktopWindow();                      // the window that is the whole screen
HWND WindowFromPoint(POINT screenPt);         // the visible, enabled window under a screen point
HWND ChildWindowFromPoint(HWND parent,
                          POINT clientPt); // the child under a point of parent's client area
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc,
                      LPARAM lParam); // every descendant, creation order
HWND GetDlgItem(HWND parent, int id); // the child with that id (0 if none)
int GetDlgCtrlID(HWND hwnd);          // the child id of a window

BOOL ShowWindow(HWND hwnd, int cmd); // SW_ command; returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);     // it and all its ancestors are shown
BOOL IsIconic(HWND hwnd);            // minimised
BOOL IsZoomed(HWND hwnd);            // maximised
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height,
                BOOL repaint); // new window rectangle
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                  UINT flags);    // SWP_ flags
BOOL BringWindowToTop(HWND hwnd); // top of its siblings (a top-level window is also activated)
BOOL GetClientRect(HWND hwnd, RECT* rect); // 0,0 to the client size
BOOL GetWindowRect(HWND hwnd, RECT* rect); // whole window in screen pixels
void ClientToScreen(HWND hwnd, POINT* pt); // client to screen coordinates
void ScreenToClient(HWND hwnd, POINT* pt); // screen to client coordinates
void MapWindowPoints(HWND from, HWND to, POINT* pts,
                     UINT count);                          // between client spaces (0: screen)
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu); // client rectangle to window rectangle
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu,
                        DWORD exStyle); // with the extended style

struct WINDOWPLACEMENT { // GetWindowPlacement: the remembered normal position
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition; // window rectangle when restored (parent client coordinates)
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);       // show state and normal rectangle
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp); // sets both
// The program's main window becomes the screen's own: it fills the screen (on a desktop the
// host window's client area) and follows its size; the host draws its caption and frame and
// shows its caption text as the title, and the host's close, minimise and maximise buttons
// reach it as WM_SYSCOMMAND. Where the window stood when called becomes the host window's
// place; its show commands, IsZoomed, IsIconic and the placement calls are the host window's.
BOOL SetScreenWindow(HWND hwnd);
HWND GetScreenWindow(); // 0 when there is none

BOOL EnableWindow(HWND hwnd,
                  BOOL enable);  // sends WM_ENABLE; returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd); // takes input

BOOL SetWindowText(HWND hwnd, const char* text); // sends WM_SETTEXT (UTF-8)
int GetWindowText(HWND hwnd, char* buffer,
                  int maxCount);    // sends WM_GETTEXT; never splits a character
int GetWindowTextLength(HWND hwnd); // sends WM_GETTEXTLENGTH (bytes)

LONG_PTR GetWindowLong(HWND hwnd, int index); // GWL_ value, or 4 extra bytes at an offset
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR v); // changes it; GWL_WNDPROC subclasses
LONG_PTR GetWindowLongPtr(HWND hwnd, int index); // a pointer-sized value of extra bytes or GWL_
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR v); // changes it
WORD GetWindowWord(HWND hwnd, int index);         // GWW_ value or 2 extra bytes at an offset
WORD SetWindowWord(HWND hwnd, int index, WORD v); // changes it

BOOL SetProp(HWND hwnd, const char* name,
             HANDLE data);                      // attaches a named value (names without case)
HANDLE GetProp(HWND hwnd, const char* name);    // the value, 0 if none
HANDLE RemoveProp(HWND hwnd, const char* name); // removes it; returns the value

// ---------------------------------------------------------------------------
// Messages

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam); // calls the procedure now
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);    // queues it (FIFO)
void PostQuitMessage(int exitCode); // GetMessage returns 0 with WM_QUIT once the queue is empty
// Takes the next message for hwnd or one of its descendants (0: any) in [first, last] (0,0: all):
// queued messages in order, then WM_QUIT, then WM_PAINT, then due WM_TIMER; pulls host input first.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
// As PeekMessage, waiting; 0 on WM_QUIT. Headless, it never waits: with nothing left it asks
// the main-loop responders, then returns 0 as if WM_QUIT came.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL WaitMessage();                      // waits until a message is available
LRESULT DispatchMessage(const MSG* msg); // calls the receiver's procedure (WM_TIMER: its TIMERPROC)
BOOL TranslateMessage(
    const MSG* msg); // key-downs that type a character queue WM_CHAR/WM_SYSCHAR next
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam); // the default handling
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam,
                       LPARAM lParam); // calls proc
BOOL InSendMessage();                  // FALSE: one thread, sends are calls
DWORD GetMessageTime();                // time of the message last taken from the queue
DWORD GetMessagePos();                 // MAKELONG(x, y) screen cursor position of that message

// ---------------------------------------------------------------------------
// Focus, activation, capture

HWND SetFocus(HWND hwnd); // keyboard focus (activates its top-level window); returns the old one
HWND GetFocus();          // the focus window, 0 if none
HWND SetActiveWindow(HWND hwnd); // activates a top-level window; returns the old active one
HWND GetActiveWindow();          // the active top-level window
HWND SetCapture(HWND hwnd);      // all mouse input goes to hwnd (client coordinates) until released
BOOL ReleaseCapture();           // ends the capture
HWND GetCapture();               // the capture window, 0 if none

// ---------------------------------------------------------------------------
// Cursor

HCURSOR LoadCursor(HINSTANCE inst,
                   const char* name); // stock IDC_ cursor (inst 0) or a module's cursor
HCURSOR
CreateCursor(HINSTANCE inst, int xHot, int yHot, int width, int height, const void* andPlane,
             const void* xorPlane); // a monochrome cursor; planes are rows padded to 16 bits
BOOL DestroyCursor(HCURSOR cursor); // frees a created cursor
HCURSOR SetCursor(HCURSOR cursor);  // the shape shown now (0 hides it); returns the old one
HCURSOR GetCursor();                // the shape set last
int ShowCursor(BOOL show);          // show counter; the cursor shows while it is >= 0
BOOL GetCursorPos(POINT* pt);       // position in screen pixels
BOOL SetCursorPos(int x, int y);    // moves the cursor (a mouse move reaches the window under it)
void ClipCursor(const RECT* rect);  // confines the cursor to a screen rectangle (nullptr: frees it)
void GetClipCursor(RECT* rect);     // the confinement (the screen when free)

// ---------------------------------------------------------------------------
// Timers and keyboard

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc); // periodic; returns id (0 fails)
BOOL KillTimer(HWND hwnd, UINT id); // stops it; a WM_TIMER not yet taken does not arrive
UINT GetDoubleClickTime();          // 500 ms
short GetKeyState(int vk);      // at the time of the current message: bit 15 down, bit 0 toggled
short GetAsyncKeyState(int vk); // now: bit 15 down
BOOL GetKeyboardState(BYTE* state256); // the GetKeyState of every key (0x80 down, 0x01 toggled)

// ---------------------------------------------------------------------------
// Painting

BOOL InvalidateRect(HWND hwnd, const RECT* rect,
                    BOOL erase);                // adds to the update area (nullptr: all)
BOOL ValidateRect(HWND hwnd, const RECT* rect); // removes from the update area (nullptr: all)
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase); // adds a region (0: all) to the update area
BOOL ValidateRgn(HWND hwnd, HRGN region);               // removes a region (0: all) from it
BOOL UpdateWindow(HWND hwnd); // sends WM_PAINT now when the update area is not empty; presents
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase); // the update rectangle; TRUE when not empty
BOOL RedrawWindowFrame(HWND hwnd);                     // repaints the non-client area at once
HDC BeginPaint(HWND hwnd,
               PAINTSTRUCT* ps); // DC clipped to the update area; sends WM_ERASEBKGND; validates
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps); // frees the DC and presents
HDC GetDC(HWND hwnd);             // client-area DC clipped to the visible part (0: the screen)
HDC GetWindowDC(HWND hwnd);       // whole-window DC (caption and frame included)
int ReleaseDC(HWND hwnd, HDC dc); // frees a GetDC/GetWindowDC DC

// ---------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE inst, HTASK task); // WH_MSGFILTER only
BOOL UnhookWindowsHookEx(HHOOK hook);                                          // removes it
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam,
                       LPARAM lParam); // next hook in the chain
BOOL CallMsgFilter(MSG* msg,
                   int code); // offers msg to the WH_MSGFILTER hooks; TRUE when one took it

// ---------------------------------------------------------------------------
// MDI

// Default frame handling: WM_SIZE fits the client, WM_SETFOCUS goes to the client, WM_COMMAND of a
// child's Window-menu id activates it, WM_NCACTIVATE reaches the active child, the rest
// DefWindowProc.
LRESULT DefFrameProc(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam);
// Default child handling: WM_CHILDACTIVATE/WM_SETFOCUS activate it, WM_SYSCOMMAND maximise,
// restore, minimise, close and next go through the client, WM_GETMINMAXINFO fits the client, the
// rest DefWindowProc.
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND mdiClient, const MSG* msg); // Ctrl+F4 close, Ctrl+F6 next child

// ---------------------------------------------------------------------------
// System values

int GetSystemMetrics(int index); // SM_ value (screen size follows the backend's screen)
COLORREF GetSysColor(int index); // COLOR_ value
