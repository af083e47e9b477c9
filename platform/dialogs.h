// Dialogs, the standard controls, the custom-control kit's look and the
// message box: dialog boxes built from a module's templates (in dialog units
// with one dialog font and base units of 8 x 16), their keyboard interface,
// the control classes with their styles, messages and notifications, window
// scroll bars, and MessageBox / BWCCMessageBox.
#pragma once

#include "platform/resource.h"
#include "platform/user.h"
#include "platform/wintypes.h"

#include <functional>
#include <string>
#include <vector>

// A dialog procedure: non-zero when it handled the message (WM_CTLCOLOR and the
// other value-returning messages return their value: the brush, ...; WM_INITDIALOG
// returns TRUE to have the focus set to the first tab stop).
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// ---------------------------------------------------------------------------
// Dialog styles, messages and keyboard codes

constexpr DWORD DS_ABSALIGN = 0x0001;   // template position in screen pixels, not owner-relative
constexpr DWORD DS_SYSMODAL = 0x0002;   // system-modal (every top-level window disabled)
constexpr DWORD DS_LOCALEDIT = 0x0020;  // (accepted)
constexpr DWORD DS_SETFONT = 0x0040;    // the template names a font (the dialog font is used)
constexpr DWORD DS_MODALFRAME = 0x0080; // double frame
constexpr DWORD DS_NOIDLEMSG = 0x0100;  // no WM_ENTERIDLE to the owner
constexpr DWORD DS_CENTER = 0x0800;     // centred over the owner (the screen without one)

constexpr UINT DM_GETDEFID = WM_USER + 0; // MAKELONG(default button id, DC_HASDEFID), or 0
constexpr UINT DM_SETDEFID = WM_USER + 1; // wParam = id of the new default push button
constexpr WORD DC_HASDEFID = 0x534B;      // high word of DM_GETDEFID's answer

// WM_GETDLGCODE answers: which keys a control keeps from the dialog manager.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;      // arrow keys
constexpr LRESULT DLGC_WANTTAB = 0x0002;         // Tab
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;     // every key (Enter and Escape too)
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;     // same as DLGC_WANTALLKEYS
constexpr LRESULT DLGC_HASSETSEL = 0x0008;       // takes EM_SETSEL (text selected on Tab)
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;   // the default push button
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020; // a push button that is not the default
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;     // a radio button
constexpr LRESULT DLGC_WANTCHARS = 0x0080;       // typed characters (no plain-letter mnemonics)
constexpr LRESULT DLGC_STATIC = 0x0100;          // a static: never focused
constexpr LRESULT DLGC_BUTTON = 0x2000;          // a button of any kind

// Command ids of the standard buttons (and the results of MessageBox).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The MDI "Select Window" dialog ("More Windows..."): its name for the test responders and
// the id of its list of child titles.
constexpr const char* kMdiSelectWindowDialog = "MDI_SELECTWINDOW";
constexpr int kMdiSelectWindowList = 100;

// WM_CTLCOLOR types: HIWORD(lParam); wParam is the DC, LOWORD(lParam) the control.
constexpr WORD CTLCOLOR_MSGBOX = 0;    // the message box's background
constexpr WORD CTLCOLOR_EDIT = 1;      // edit controls
constexpr WORD CTLCOLOR_LISTBOX = 2;   // list boxes (and a combo's list)
constexpr WORD CTLCOLOR_BTN = 3;       // buttons
constexpr WORD CTLCOLOR_DLG = 4;       // the dialog's own background
constexpr WORD CTLCOLOR_SCROLLBAR = 5; // scroll-bar controls
constexpr WORD CTLCOLOR_STATIC = 6;    // static controls

// ---------------------------------------------------------------------------
// Owner draw

constexpr UINT ODT_MENU = 1;    // CtlType: a menu item
constexpr UINT ODT_LISTBOX = 2; // a list box item
constexpr UINT ODT_COMBOBOX =
    3; // a combo box item (or its selection field, itemState ODS_COMBOBOXEDIT)
constexpr UINT ODT_BUTTON = 4; // an owner-drawn button

constexpr UINT ODA_DRAWENTIRE = 0x0001; // itemAction: draw the whole item
constexpr UINT ODA_SELECT = 0x0002;     // the selection (or the button's pressed state) changed
constexpr UINT ODA_FOCUS = 0x0004;      // the focus changed

constexpr UINT ODS_SELECTED = 0x0001;     // itemState: selected (a button: pressed)
constexpr UINT ODS_GRAYED = 0x0002;       // grayed (menus)
constexpr UINT ODS_DISABLED = 0x0004;     // the control is disabled
constexpr UINT ODS_CHECKED = 0x0008;      // checked (menus)
constexpr UINT ODS_FOCUS = 0x0010;        // the item or button has the focus
constexpr UINT ODS_COMBOBOXEDIT = 0x1000; // the selection field of an owner-drawn combo box

struct DRAWITEMSTRUCT { // lParam of WM_DRAWITEM
    UINT CtlType = 0;   // ODT_ type
    UINT CtlID = 0;     // control id
    UINT itemID = 0;    // item index ((UINT)-1 for an empty list or combo field)
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = 0; // the control
    HDC hDC = 0;       // a DC of the control, clipped to it
    RECT rcItem;       // the item's rectangle in the control's client coordinates
    uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT { // lParam of WM_MEASUREITEM; the owner fills in the sizes
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;     // fixed lists: 0; variable combos: the item (or (UINT)-1 for the field)
    UINT itemWidth = 0;  // preset to the control's width (multi-column lists: the column width)
    UINT itemHeight = 0; // preset to the font's height
    uintptr_t itemData = 0;
};

struct DELETEITEMSTRUCT { // lParam of WM_DELETEITEM (owner-drawn lists and combos)
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    HWND hwndItem = 0;
    uintptr_t itemData = 0;
};

// ---------------------------------------------------------------------------
// Buttons ("BUTTON", and the kit's "BorBtn", "BorCheck", "BorRadio")

constexpr DWORD BS_PUSHBUTTON = 0x00;      // push button
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;   // default push button (thick frame; Enter)
constexpr DWORD BS_CHECKBOX = 0x02;        // check box; the program sets the check
constexpr DWORD BS_AUTOCHECKBOX = 0x03;    // check box that toggles itself
constexpr DWORD BS_RADIOBUTTON = 0x04;     // radio button; the program sets the check
constexpr DWORD BS_3STATE = 0x05;          // three-state check box
constexpr DWORD BS_AUTO3STATE = 0x06;      // three-state check box that cycles itself
constexpr DWORD BS_GROUPBOX = 0x07;        // frame with a caption
constexpr DWORD BS_USERBUTTON = 0x08;      // (treated as a push button)
constexpr DWORD BS_AUTORADIOBUTTON = 0x09; // radio button that checks itself, unchecking its group
constexpr DWORD BS_OWNERDRAW = 0x0B;       // drawn by the parent through WM_DRAWITEM
constexpr DWORD BS_TYPEMASK = 0x0F;        // the type bits above
constexpr DWORD BS_LEFTTEXT = 0x20;        // check/radio text on the left of the box

constexpr UINT BM_GETCHECK = 0x00F0; // 0 unchecked, 1 checked, 2 indeterminate
constexpr UINT BM_SETCHECK = 0x00F1; // wParam = check state
constexpr UINT BM_GETSTATE = 0x00F2; // check | BST_PUSHED | BST_FOCUS
constexpr UINT BM_SETSTATE = 0x00F3; // wParam TRUE: shown pushed
constexpr UINT BM_SETSTYLE = 0x00F4; // wParam = new BS_ type (default or not), lParam TRUE: redraw
constexpr UINT BM_CLICK = 0x00F5;    // acts as a click of the user

constexpr UINT BST_UNCHECKED = 0x0000; // BM_GETCHECK / BM_GETSTATE bits
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

constexpr WORD BN_CLICKED = 0;  // notification: clicked (mouse, Space, mnemonic, BM_CLICK)
constexpr WORD BN_PAINT = 1;    // (not sent)
constexpr WORD BN_HILITE = 2;   // (not sent)
constexpr WORD BN_UNHILITE = 3; // (not sent)
constexpr WORD BN_DISABLE = 4;  // (not sent)
constexpr WORD BN_DOUBLECLICKED =
    5; // owner-drawn and radio buttons: second click of a double click

// ---------------------------------------------------------------------------
// Statics ("STATIC", and the kit's "BorStatic")

constexpr DWORD SS_LEFT = 0x00;           // left-aligned, word-wrapped text
constexpr DWORD SS_CENTER = 0x01;         // centred, word-wrapped text
constexpr DWORD SS_RIGHT = 0x02;          // right-aligned, word-wrapped text
constexpr DWORD SS_ICON = 0x03;           // an icon named by the text
constexpr DWORD SS_BLACKRECT = 0x04;      // filled rectangle in the frame colour
constexpr DWORD SS_GRAYRECT = 0x05;       // filled rectangle in the shadow colour
constexpr DWORD SS_WHITERECT = 0x06;      // filled rectangle in white
constexpr DWORD SS_BLACKFRAME = 0x07;     // frame in the frame colour
constexpr DWORD SS_GRAYFRAME = 0x08;      // frame in the shadow colour
constexpr DWORD SS_WHITEFRAME = 0x09;     // frame in white
constexpr DWORD SS_SIMPLE = 0x0B;         // one line, left-aligned
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C; // left-aligned, lines not wrapped
constexpr DWORD SS_BITMAP = 0x0E;         // a bitmap named by the text
constexpr DWORD SS_TYPEMASK = 0x1F;       // the type bits above
constexpr DWORD SS_NOPREFIX = 0x80;       // '&' is shown as it stands

// ---------------------------------------------------------------------------
// Edits ("EDIT")

constexpr DWORD ES_LEFT = 0x0000;        // text left-aligned
constexpr DWORD ES_CENTER = 0x0001;      // (multi-line) centred
constexpr DWORD ES_RIGHT = 0x0002;       // (multi-line) right-aligned
constexpr DWORD ES_MULTILINE = 0x0004;   // several lines (CR LF between them)
constexpr DWORD ES_UPPERCASE = 0x0008;   // typed letters become upper case
constexpr DWORD ES_LOWERCASE = 0x0010;   // typed letters become lower case
constexpr DWORD ES_PASSWORD = 0x0020;    // shows '*' for each character
constexpr DWORD ES_AUTOVSCROLL = 0x0040; // scrolls up at the last line
constexpr DWORD ES_AUTOHSCROLL = 0x0080; // scrolls sideways instead of wrapping lines
constexpr DWORD ES_NOHIDESEL = 0x0100;   // the selection shows without the focus
constexpr DWORD ES_OEMCONVERT = 0x0400;  // (accepted)
constexpr DWORD ES_READONLY = 0x0800;    // the user cannot change the text
constexpr DWORD ES_WANTRETURN = 0x1000;  // (multi-line) Enter starts a new line in a dialog

constexpr UINT EM_GETSEL = 0x00B0; // MAKELONG(start, end) in characters
// Selects characters start..end: wParam = start, lParam = end (-1: to the end; start -1 removes
// the selection). The classic packing, wParam 0 and lParam = MAKELONG(start, end) with 0xFFFF
// for the end, works too.
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;      // lParam = RECT* of the text area
constexpr UINT EM_LINESCROLL = 0x00B6;   // scrolls by lParam lines (multi-line)
constexpr UINT EM_GETMODIFY = 0x00B8;    // TRUE when the user changed the text since it was set
constexpr UINT EM_SETMODIFY = 0x00B9;    // wParam = the modify flag
constexpr UINT EM_GETLINECOUNT = 0x00BA; // lines of a multi-line edit (1 for single-line)
constexpr UINT EM_LINEINDEX = 0x00BB;    // first character of line wParam (-1: the caret's)
constexpr UINT EM_LINELENGTH = 0x00C1;   // characters of the line holding character wParam
constexpr UINT EM_REPLACESEL = 0x00C2;   // replaces the selection with lParam's text
constexpr UINT EM_GETLINE = 0x00C4;      // copies line wParam; the buffer's first WORD is its size
constexpr UINT EM_LIMITTEXT = 0x00C5;    // wParam = most characters (0: no limit but the largest)
constexpr UINT EM_CANUNDO = 0x00C6;      // FALSE: there is no undo
constexpr UINT EM_LINEFROMCHAR = 0x00C9; // line of character wParam (-1: the caret's)
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE; // top line of a multi-line edit
constexpr UINT EM_SETREADONLY = 0x00CF;         // wParam TRUE: read-only

constexpr WORD EN_SETFOCUS = 0x0100;  // got the focus
constexpr WORD EN_KILLFOCUS = 0x0200; // lost the focus
constexpr WORD EN_CHANGE = 0x0300;    // the text changed (typing, or a single-line edit's new text)
constexpr WORD EN_UPDATE = 0x0400;    // the user changed the text (before it is redrawn)
constexpr WORD EN_ERRSPACE = 0x0500;  // out of memory
constexpr WORD EN_MAXTEXT = 0x0501;   // typing stopped at the limit
constexpr WORD EN_HSCROLL = 0x0601;   // scrolled sideways
constexpr WORD EN_VSCROLL = 0x0602;   // scrolled up or down

// ---------------------------------------------------------------------------
// List boxes ("LISTBOX")

constexpr DWORD LBS_NOTIFY = 0x0001;            // LBN_SELCHANGE and LBN_DBLCLK to the parent
constexpr DWORD LBS_SORT = 0x0002;              // strings sorted without regard to case
constexpr DWORD LBS_NOREDRAW = 0x0004;          // (accepted)
constexpr DWORD LBS_MULTIPLESEL = 0x0008;       // each click toggles an item
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;    // items drawn by the parent, one height
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020; // items drawn by the parent, heights per item
constexpr DWORD LBS_HASSTRINGS = 0x0040;        // an owner-drawn list keeps strings too
constexpr DWORD LBS_USETABSTOPS = 0x0080;       // tabs in strings go to the tab stops
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;  // (the height is kept as given)
constexpr DWORD LBS_MULTICOLUMN = 0x0200;       // columns side by side, scrolled sideways
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400; // WM_VKEYTOITEM / WM_CHARTOITEM to the parent
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;       // ranges with Shift, single items with Ctrl
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;   // (accepted)
constexpr DWORD LBS_STANDARD = 0x00A00003;      // LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER

constexpr UINT LB_ADDSTRING = 0x0180;    // lParam = text (or item data without strings); index
constexpr UINT LB_INSERTSTRING = 0x0181; // wParam = index (-1: the end); index
constexpr UINT LB_DELETESTRING = 0x0182; // wParam = index; items left
constexpr UINT LB_RESETCONTENT = 0x0184; // removes every item
constexpr UINT LB_SETSEL = 0x0185; // multiple selection: wParam = select, lParam = index (-1 all)
constexpr UINT LB_SETCURSEL = 0x0186; // single selection: wParam = index (-1: none)
constexpr UINT LB_GETSEL = 0x0187;    // wParam = index; selected or not
constexpr UINT LB_GETCURSEL = 0x0188; // the selection (multiple: the caret item), LB_ERR if none
constexpr UINT LB_GETTEXT =
    0x0189; // wParam = index, lParam = buffer; length (no strings: the data, 8 bytes)
constexpr UINT LB_GETTEXTLEN = 0x018A;   // wParam = index; length in bytes
constexpr UINT LB_GETCOUNT = 0x018B;     // number of items
constexpr UINT LB_SELECTSTRING = 0x018C; // LB_FINDSTRING, then selects the hit
constexpr UINT LB_GETTOPINDEX = 0x018E;  // first visible item
constexpr UINT LB_FINDSTRING = 0x018F; // wParam = start (-1: all), lParam = prefix; index or LB_ERR
constexpr UINT LB_GETSELCOUNT = 0x0190;     // selected items (multiple selection)
constexpr UINT LB_GETSELITEMS = 0x0191;     // wParam = room, lParam = int*; indices copied
constexpr UINT LB_SETTABSTOPS = 0x0192;     // wParam = count, lParam = int* in dialog units
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;  // wParam = column width in pixels
constexpr UINT LB_SETTOPINDEX = 0x0197;     // wParam = item to show first
constexpr UINT LB_GETITEMRECT = 0x0198;     // wParam = index, lParam = RECT*
constexpr UINT LB_GETITEMDATA = 0x0199;     // wParam = index
constexpr UINT LB_SETITEMDATA = 0x019A;     // wParam = index, lParam = data
constexpr UINT LB_SELITEMRANGE = 0x019B;    // wParam = select, lParam = MAKELONG(first, last)
constexpr UINT LB_SETCARETINDEX = 0x019E;   // wParam = index of the focus item
constexpr UINT LB_GETCARETINDEX = 0x019F;   // the focus item
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;   // wParam = index, lParam = height
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;   // wParam = index
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2; // as LB_FINDSTRING, the whole text

constexpr LRESULT LB_OKAY = 0;      // success
constexpr LRESULT LB_ERR = -1;      // bad index, not found, no selection
constexpr LRESULT LB_ERRSPACE = -2; // out of room

constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2); // out of room
constexpr WORD LBN_SELCHANGE = 1;                    // the user changed the selection
constexpr WORD LBN_DBLCLK = 2;                       // the user double-clicked an item
constexpr WORD LBN_SELCANCEL = 3;                    // (not sent)
constexpr WORD LBN_SETFOCUS = 4;                     // got the focus
constexpr WORD LBN_KILLFOCUS = 5;                    // lost the focus

// ---------------------------------------------------------------------------
// Combo boxes ("COMBOBOX")

constexpr DWORD CBS_SIMPLE = 0x0001;            // edit field over a list always shown
constexpr DWORD CBS_DROPDOWN = 0x0002;          // edit field with a list that drops down
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;      // selection field with a list that drops down
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;    // items drawn by the parent, one height
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020; // items drawn by the parent, heights per item
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;       // the edit field scrolls sideways
constexpr DWORD CBS_OEMCONVERT = 0x0080;        // (accepted)
constexpr DWORD CBS_SORT = 0x0100;              // strings sorted without regard to case
constexpr DWORD CBS_HASSTRINGS = 0x0200;        // an owner-drawn combo keeps strings too
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;  // (the dropped height is kept as given)
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;   // (accepted)

constexpr UINT CB_GETEDITSEL = 0x0140;            // MAKELONG(start, end) of the edit field
constexpr UINT CB_LIMITTEXT = 0x0141;             // wParam = most characters of the edit field
constexpr UINT CB_SETEDITSEL = 0x0142;            // lParam = MAKELONG(start, end)
constexpr UINT CB_ADDSTRING = 0x0143;             // as LB_ADDSTRING
constexpr UINT CB_DELETESTRING = 0x0144;          // as LB_DELETESTRING
constexpr UINT CB_GETCOUNT = 0x0146;              // as LB_GETCOUNT
constexpr UINT CB_GETCURSEL = 0x0147;             // the selected item, CB_ERR if none
constexpr UINT CB_GETLBTEXT = 0x0148;             // as LB_GETTEXT
constexpr UINT CB_GETLBTEXTLEN = 0x0149;          // as LB_GETTEXTLEN
constexpr UINT CB_INSERTSTRING = 0x014A;          // as LB_INSERTSTRING
constexpr UINT CB_RESETCONTENT = 0x014B;          // removes every item and clears the field
constexpr UINT CB_FINDSTRING = 0x014C;            // as LB_FINDSTRING
constexpr UINT CB_SELECTSTRING = 0x014D;          // finds and selects; the field shows it
constexpr UINT CB_SETCURSEL = 0x014E;             // wParam = index (-1: none); the field shows it
constexpr UINT CB_SHOWDROPDOWN = 0x014F;          // wParam TRUE drops the list, FALSE closes it
constexpr UINT CB_GETITEMDATA = 0x0150;           // as LB_GETITEMDATA
constexpr UINT CB_SETITEMDATA = 0x0151;           // as LB_SETITEMDATA
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152; // lParam = RECT* of the dropped list (screen)
constexpr UINT CB_SETITEMHEIGHT = 0x0153;         // wParam = index (-1: the field), lParam = height
constexpr UINT CB_GETITEMHEIGHT = 0x0154;         // wParam = index (-1: the field)
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;       // TRUE while the list is dropped
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;       // as LB_FINDSTRINGEXACT

constexpr LRESULT CB_OKAY = 0;      // success
constexpr LRESULT CB_ERR = -1;      // bad index, not found, no selection
constexpr LRESULT CB_ERRSPACE = -2; // out of room

constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1); // out of room
constexpr WORD CBN_SELCHANGE = 1;                    // the user changed the selection
constexpr WORD CBN_DBLCLK = 2;                       // double click on a simple combo's list
constexpr WORD CBN_SETFOCUS = 3;                     // got the focus
constexpr WORD CBN_KILLFOCUS = 4;                    // lost the focus
constexpr WORD CBN_EDITCHANGE = 5;                   // the user changed the edit field
constexpr WORD CBN_EDITUPDATE = 6;                   // the edit field is about to show a change
constexpr WORD CBN_DROPDOWN = 7;                     // the list is about to drop down
constexpr WORD CBN_CLOSEUP = 8;                      // the list closed

// ---------------------------------------------------------------------------
// Scroll bars: window bars (WS_HSCROLL / WS_VSCROLL) and the "SCROLLBAR" control

constexpr DWORD SBS_HORZ = 0x0000; // control style: horizontal bar
constexpr DWORD SBS_VERT = 0x0001; // control style: vertical bar

constexpr int SB_HORZ = 0; // bar: the window's horizontal bar
constexpr int SB_VERT = 1; // bar: the window's vertical bar
constexpr int SB_CTL = 2;  // bar: the scroll-bar control itself
constexpr int SB_BOTH = 3; // bar: both window bars (ShowScrollBar)

// WM_HSCROLL / WM_VSCROLL codes (wParam); lParam = MAKELONG(thumb position, bar control or 0).
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4; // the thumb was let go at the position
constexpr WORD SB_THUMBTRACK = 5;    // the thumb is being dragged through the position
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8; // the button was let go

constexpr UINT SBM_SETPOS = 0x00E0;   // control: wParam = position, lParam TRUE: redraw; old one
constexpr UINT SBM_GETPOS = 0x00E1;   // control: the position
constexpr UINT SBM_SETRANGE = 0x00E2; // control: wParam = min, lParam = max
constexpr UINT SBM_GETRANGE = 0x00E3; // control: wParam = int* min, lParam = int* max

// Sets a bar's thumb position (clamped to the range); returns the previous one.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar); // the thumb position
// Sets a bar's range; min == max hides a window bar (the position is clamped).
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max); // the range
void ShowScrollBar(HWND hwnd, int bar, BOOL show);           // shows or hides window bars

// ---------------------------------------------------------------------------
// The dialog manager

// A modeless dialog from the module's template (name or MAKEINTRESOURCE, without regard to
// case); shown when the template has WS_VISIBLE. 0 when the template is missing.
HWND CreateDialog(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc);
// The same with a creation parameter, passed to WM_INITDIALOG as lParam.
HWND CreateDialogParam(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
// Runs a modal dialog (the owner disabled meanwhile) and returns EndDialog's result; -1 when the
// template is missing.
int DialogBox(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE module, const char* templateName, HWND owner, DLGPROC proc,
                   LPARAM param);
// The same from a template held in memory; `name` is what the test responders see.
HWND CreateDialogIndirectParam(HINSTANCE module, const platform::DialogTemplate* tmpl,
                               const char* name, HWND owner, DLGPROC proc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE module, const platform::DialogTemplate* tmpl, const char* name,
                           HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog with the result (its loop returns it; the windows it disabled come back
// at once); a modeless dialog is only hidden, its user destroys it. FALSE when hdlg is not a
// dialog. A modal dialog destroyed instead ends its loop with -1.
BOOL EndDialog(HWND hdlg, int result);
// The dialog class's default handling (keyboard focus, colours, default button, Close).
LRESULT DefDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Gives a message of a modeless dialog the dialog keyboard interface (Tab, arrows, Enter,
// Escape, mnemonics) and dispatches it; FALSE when the message is not for hdlg or its controls.
BOOL IsDialogMessage(HWND hdlg, MSG* msg);
// Dialog units to pixels: x * 8 / 4, y * 16 / 8.
void MapDialogRect(HWND hdlg, RECT* rect);
// MAKELONG(8, 16): the dialog font's base units, the same for every dialog.
LONG GetDialogBaseUnits();

// Text and numbers of a dialog's controls; a missing control does nothing and reads as 0 / "".
BOOL SetDlgItemText(HWND hdlg, int id, const char* text);
int GetDlgItemText(HWND hdlg, int id, char* buffer, int size);
void SetDlgItemInt(HWND hdlg, int id, UINT value, BOOL isSigned);
// The control's text as a number (blanks around it allowed); *translated FALSE when it is not one.
UINT GetDlgItemInt(HWND hdlg, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND hdlg, int id, UINT check); // BM_SETCHECK
UINT IsDlgButtonChecked(HWND hdlg, int id);         // BM_GETCHECK (0 for a missing control)
// Checks `check` and unchecks the other radio buttons with ids first..last.
void CheckRadioButton(HWND hdlg, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND hdlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The next (previous) visible, enabled WS_TABSTOP control after ctl, round the dialog.
HWND GetNextDlgTabItem(HWND hdlg, HWND ctl, BOOL previous);
// The next (previous) visible, enabled control of ctl's WS_GROUP group, round the group.
HWND GetNextDlgGroupItem(HWND hdlg, HWND ctl, BOOL previous);

// ---------------------------------------------------------------------------
// Message boxes

constexpr UINT MB_OK = 0x0000;               // OK
constexpr UINT MB_OKCANCEL = 0x0001;         // OK, Cancel
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002; // Abort, Retry, Ignore
constexpr UINT MB_YESNOCANCEL = 0x0003;      // Yes, No, Cancel
constexpr UINT MB_YESNO = 0x0004;            // Yes, No
constexpr UINT MB_RETRYCANCEL = 0x0005;      // Retry, Cancel
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;        // stop sign
constexpr UINT MB_ICONSTOP = 0x0010;        // same as MB_ICONHAND
constexpr UINT MB_ICONQUESTION = 0x0020;    // question mark
constexpr UINT MB_ICONEXCLAMATION = 0x0030; // exclamation mark
constexpr UINT MB_ICONASTERISK = 0x0040;    // information sign
constexpr UINT MB_ICONINFORMATION = 0x0040; // same as MB_ICONASTERISK
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000; // the first button is the default
constexpr UINT MB_DEFBUTTON2 = 0x0100; // the second
constexpr UINT MB_DEFBUTTON3 = 0x0200; // the third
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;   // the owner is disabled while the box is up
constexpr UINT MB_SYSTEMMODAL = 0x1000; // every top-level window is disabled; the box stays on top
constexpr UINT MB_TASKMODAL = 0x2000;   // every top-level window of the program is disabled
constexpr UINT MB_MODEMASK = 0x3000;
constexpr UINT MB_NOFOCUS = 0x8000; // (accepted)

// Shows a box with the text (lines broken at "\n" and wrapped), the caption ("Error" when null),
// an icon and the buttons of `type`; returns the id of the button chosen (IDOK, IDCANCEL,
// IDYES, IDNO, ...). Escape gives IDCANCEL where there is a Cancel button (IDOK for an OK box).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The custom-control kit's message box: the same box in the kit's look.
int BWCCMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---------------------------------------------------------------------------
// The custom-control kit: class names "BorDlg" (the chiseled grey dialog, whose background
// brush the program can supply through WM_CTLCOLOR / CTLCOLOR_DLG), "BorBtn" (push buttons
// with the kit's glyphs for the standard ids, and picture buttons), "BorCheck", "BorRadio",
// "BorStatic" and "BorShade" (group frames, dips and bumps).

constexpr DWORD BBS_BITMAP = 0x8000;       // BorBtn: a picture button (bitmaps by control id)
constexpr DWORD BBS_PARENTNOTIFY = 0x2000; // (accepted)
constexpr DWORD BBS_OWNERDRAW = 0x1000;    // (accepted)
// Picture buttons show the module's bitmap numbered control id + BWCC_BITMAP_UP, + _DOWN while
// pressed and + _FOCUS while focused (the up face when those are missing).
constexpr int BWCC_BITMAP_UP = 1000;
constexpr int BWCC_BITMAP_DOWN = 3000;
constexpr int BWCC_BITMAP_FOCUS = 5000;

constexpr DWORD BSS_GROUP = 0x0001;  // BorShade: recessed group frame
constexpr DWORD BSS_HDIP = 0x0002;   // horizontal dividing dip
constexpr DWORD BSS_VDIP = 0x0003;   // vertical dividing dip
constexpr DWORD BSS_HBUMP = 0x0004;  // horizontal raised line
constexpr DWORD BSS_VBUMP = 0x0005;  // vertical raised line
constexpr DWORD BSS_RGROUP = 0x0006; // raised group frame

namespace platform {

// Registers the control classes ("BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
// "SCROLLBAR") and the kit's classes as global classes; does nothing when they exist. The
// dialog and message-box calls do it themselves.
void RegisterDialogClasses();

// Where the edit controls' Cut, Copy and Paste go; without hooks they use a private buffer.
struct EditClipboardHooks {
    std::function<void(const std::string&)> setText; // Cut / Copy
    std::function<bool(std::string*)> getText;       // Paste; false when there is no text
};
void SetEditClipboardHooks(EditClipboardHooks hooks);

// One message box as it was shown.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT style = 0;
    HWND owner = 0;
    int result = 0; // the button chosen (0 while the box is up)
};

namespace test {
// Answers the next message box whose text contains `textPart` by pressing the button `answer`
// (IDOK, IDYES, ...), as a user would; `times` boxes in turn. A box without that button fails the
// test with the box's text.
void AnswerMessageBox(const std::string& textPart, int answer, int times = 1);
// Every message box shown since the last ClearMessageBoxRecords, in order.
const std::vector<MessageBoxRecord>& MessageBoxRecords();
void ClearMessageBoxRecords();
// The screen rectangle of a dialog's control (for clicks); empty when it is missing.
RECT DlgItemScreenRect(HWND hdlg, int id);
// Queues a left click at the middle of a dialog's control, as the user would make it;
// false when the control is missing.
bool ClickDlgItem(HWND hdlg, int id);
} // namespace test

} // namespace platform
