// The window manager's own state: classes, the window tree, the queue, the
// input state and timers, in one object behind the USER calls. Only the
// files of platform/user and the backends include this.
#pragma once

#include "platform/backend/backend.h"
#include "platform/surface.h"
#include "platform/user.h"
#include "platform/user/extension.h"
#include "platform/user/modal.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform::user {

// A set of disjoint rectangles (screen pixels).
struct Region {
    std::vector<RECT> rects;
    bool Empty() const { return rects.empty(); }
    void Intersect(const RECT& r);
    void Subtract(const RECT& r);
    void Add(const RECT& r); // keeps the rectangles disjoint
    RECT Bounds() const;
};

bool RectEmpty(const RECT& r);
RECT RectIntersect(const RECT& a, const RECT& b);
RECT RectUnion(const RECT& a, const RECT& b); // empty rectangles do not count
RECT RectOffset(RECT r, int dx, int dy);
bool RectContains(const RECT& r, POINT p);
bool RectEqualOrInside(const RECT& inner, const RECT& outer);

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0, wndExtra = 0;
    HINSTANCE inst = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName;
    bool system = false; // registered by the platform itself (survives a backend reset)
    std::vector<uint8_t> extra;
    int users = 0;
};

struct MdiClientData {
    HMENU windowMenu = 0;
    UINT idFirstChild = 0;
    HMENU frameMenu = 0;
    HWND active = 0;
    std::vector<HWND> order; // creation order: the Window-menu order
    bool activating = false;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = 0;            // the desktop for top-level windows
    HWND owner = 0;             // the owner of a top-level window
    std::vector<HWND> children; // Z order, topmost first
    uint64_t seq = 0;           // creation order
    RECT rect;                  // window rectangle in the parent's client coordinates
    RECT normalRect;            // rectangle when restored
    RECT asked;                 // the rectangle CreateWindow was asked for, before any limit
    POINT iconPos{-1, -1};      // remembered icon position (minimised)
    bool hasIconPos = false;
    WORD id = 0;    // child id
    HMENU menu = 0; // menu bar of a top-level window
    HINSTANCE inst = 0;
    std::string text;
    std::vector<uint8_t> extra;
    LONG_PTR userData = 0;
    std::vector<std::pair<std::string, HANDLE>> props;
    RECT update;             // update rectangle, client coordinates (empty: none)
    bool erase = false;      // the update area still needs WM_ERASEBKGND
    bool ncDirty = false;    // the frame needs WM_NCPAINT
    bool activeLook = false; // caption drawn active (WM_NCACTIVATE)
    bool sizeSent = false;   // WM_SIZE/WM_MOVE went out (top-level: at the first showing)
    bool destroyed = false;
    bool destroying = false;
    bool fillsScreen = false;           // the screen window: the host draws its caption and frame
    HWND mdiClient = 0;                 // a frame: its MDI client
    std::unique_ptr<MdiClientData> mdi; // an MDI client's data
};

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    UINT interval = 0;
    DWORD next = 0;
    TIMERPROC proc = nullptr;
};

struct Cursor {
    CursorImage image;
    bool stock = false;
};

struct Hook {
    HHOOK handle = 0;
    HOOKPROC proc = nullptr;
};

struct Responder {
    ModalKind kind;
    std::string key;
    ModalResponder fn;
    int times = 1;
};

// A modal loop while it runs; `cancelled` once it was asked to end for a waiting close.
struct RunningLoop {
    const ModalLoop* loop = nullptr;
    bool cancelled = false;
};

struct ClickRecord {
    HWND hwnd = 0;
    UINT button = 0;
    DWORD time = 0;
    POINT pt;
    bool nc = false;
    bool valid = false;
};

// A queued message with what its routing needs later (mouse key flags and hit code).
struct QueuedMsg {
    MSG msg;
    WPARAM mk = 0;
    int hit = HTCLIENT;
    bool input = false; // from the mouse or the keyboard, not posted
};

struct DcRecord {
    HDC dc = 0;
    HWND hwnd = 0;
    bool window = false;  // a whole-window DC
    bool own = false;     // the lasting DC of a CS_OWNDC window
    bool clipped = false; // limited to `clip` (a paint's update area), screen pixels
    RECT clip;
};

class WindowManager {
  public:
    WindowManager();
    ~WindowManager();

    // handles
    Window* Get(HWND h);    // live windows only
    Window* GetAny(HWND h); // destroyed ones too, until freed
    HWND NewHandle();
    void FreeGraveyard();

    Backend& backend();

    std::vector<std::shared_ptr<WindowClass>> classes;
    std::vector<std::unique_ptr<Window>> table; // by handle - kFirstHandle
    std::vector<std::unique_ptr<Window>> graveyard;
    HWND desktop = 0;
    uint64_t nextSeq = 1;
    size_t nextSlot = 0;

    std::deque<QueuedMsg> queue;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT nextTimerId = 1;

    HWND focus = 0, active = 0, capture = 0;
    HCURSOR cursor = 0;
    int showCount = 0;
    POINT cursorPos{0, 0};
    bool clipping = false;
    RECT clipRect;
    std::array<BYTE, 256> syncKeys{};  // GetKeyState: 0x80 down, 0x01 toggled
    std::array<BYTE, 256> asyncKeys{}; // GetAsyncKeyState
    ClickRecord lastClick;
    MSG current{}; // the message last taken from the queue
    std::vector<Hook> hooks;
    WORD nextHook = 1;
    std::vector<Responder> responders;
    ModalStarvedHandler starved;
    std::vector<RunningLoop> modalLoops; // innermost last
    HWND waitingClose = 0;               // closed while modal loops ran: closed after them
    std::vector<DcRecord> dcs;
    std::vector<std::unique_ptr<Cursor>> cursors; // by handle - 1
    int dispatchDepth = 0;
    int paintDepth = 0; // inside BeginPaint..EndPaint
    DWORD lastPresent = 0;
    bool dirty = false;
    RECT dirtyRect;
    HWND screenWindow = 0; // the window that fills the screen (SetScreenWindow)
    // The host window grown for dialogs larger than the screen: its place before, the screen
    // size it was grown to, and the dialogs shown at that size.
    struct {
        bool active = false;
        RECT from{0, 0, 0, 0};
        SIZE to{0, 0};
        std::vector<HWND> dialogs;
    } growth;
    std::string hostTitle; // the title the host window was given last
};

WindowManager& WM();
bool WMExists();
void ResetWM(); // drops every window, timer, hook and program class

constexpr HWND kFirstHandle = 0x0100;

// ---- windows.cpp
int ClampPos(int v);  // a window coordinate kept within +-2^20
int ClampSize(int v); // a window extent kept within 0..2^20
RECT WindowScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
RECT ClientRectInWindow(const Window* w); // client area relative to the window's corner
bool Visible(const Window* w);            // it and its ancestors are shown
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
bool IsMdiClient(const Window* w);
Window* MdiClientOf(Window* child); // the MDI client the window is a child of, or nullptr
void LinkChild(Window* parent, Window* child, HWND after);
void UnlinkChild(Window* parent, Window* child);
std::vector<Window*> ChildrenInCreationOrder(Window* w);
bool SetWindowPosInternal(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags);
void MinimizeWindow(Window* w);
void MaximizeWindow(Window* w, const RECT& rect);
void RestoreWindow(Window* w);
void ScreenResized();
// A minimised window: its icon (SM_CXICON x SM_CYICON, the client area) with its title
// beneath, in one icon cell.
SIZE IconWindowSize();
constexpr int kIconTitleHeight = 18;
Window* ScreenWindow(); // the window that fills the screen, or nullptr
// The host window asks for one of its system commands (SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE,
// SC_RESTORE): it goes to the screen window, or else to the first top-level window.
void HostSystemCommand(UINT command);

// ---- screen_fit.cpp
// A dialog about to show: when it does not fit the screen, the host window grows where the
// desktop allows; the dialog is moved onto the screen, its buttons into view when the screen
// stays too small.
void FitDialogOnScreen(Window* w);
// A dialog hid or went: the last one the host window grew for gives the host its old place.
void DialogLeftScreen(HWND h);

// ---- paint.cpp
struct NcLayout {
    int left = 0, top = 0, right = 0, bottom = 0; // frame thickness on each side
    int border = 0;                               // outer frame width
    bool caption = false;                         // a caption bar from `border` to captionBottom
    int captionBottom = 0; // first row below the caption (its separator line is the row above)
    int menuTop = 0, menuHeight = 0;
    int vscroll = 0, hscroll = 0;
};
NcLayout ComputeNcLayout(DWORD style, DWORD exStyle, bool menu, bool iconic);
NcLayout NcLayoutOf(const Window* w);
Region VisibleRegion(Window* w, bool clientOnly);
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children);
void InvalidateBelow(Window* parent, const RECT& screenRect, Window* except);
void InvalidateWhole(Window* w); // frame, client and every descendant
Window* FindPaintWindow(HWND filter);
// WM_PAINTICON for a minimised window whose class has an icon (the system draws it), else
// WM_PAINT.
UINT PaintMessageOf(const Window* w);
void PaintNonClient(Window* w);
void PaintDesktop(const Region& r);
int NcHitTest(Window* w, POINT screenPt);
void FillScreen(const Region& clip, const RECT& r, COLORREF c);
void NoteDrawn(const RECT& screenRect); // the screen changed there (present soon)
void PresentIfDirty(bool force);
LRESULT DefaultWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
HDC MakeDC(Window* w, bool whole, const RECT* clipScreen);
void FreeDC(HDC dc);
void RefreshDCs();         // windows moved or were uncovered: every live DC gets its new clip
void DropDCsOf(Window* w); // the window goes: its own DC goes with it
void InstallDrawnHook();
void DrawCaptionText(Window* w, const Region& clip, const RECT& screenRect,
                     const std::string& text);
void UpdateHostTitle(Window* w); // the screen window's caption text becomes the host's title

// ---- queue.cpp
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, POINT pt);
void QueueMouse(UINT kind, POINT screenPt, int button,
                int wheelDelta); // kind: 0 move 1 down 2 up 3 wheel
void QueueKey(UINT vk, BYTE scan, bool extended, bool down);
// Text the host typed (UTF-8) as the WM_CHARs of the key last pressed.
void QueueTypedText(const char* utf8);
void ActivateTopLevel(Window* w, UINT how);
void WindowGone(Window* w);    // focus, capture, activation, timers of a destroyed window
void ActivateOther(Window* w); // w was hidden or minimised while active: activate the next
bool BelongsTo(HWND hwnd, HWND filter);
HCURSOR StockCursor(CursorShape shape);
void ApplyCursor();
int RunNestedTracking(Window* w, int hit, bool sizing, POINT start); // caption drag / sizing

// A close (SC_CLOSE) of the window while modal loops run that it would tear down under
// them: the loops are ended as their Cancel would, and the close comes once they have
// returned. True when the close was kept back so.
bool CloseWaitsForModalLoops(Window* w);

// ---- mdi.cpp
void RegisterMdiClientClass();
void MdiChildStateRequest(Window* client, Window* child, int showCmd); // from ShowWindow
void MdiChildDestroyed(Window* client, Window* child);
bool MdiMaximizedCaption(Window* frame, std::string* text); // "Frame - [Child]"

// ---- keyboard.cpp
struct KeyInfo {
    UINT vk;
    BYTE scan;
    bool extended;
    BYTE normal, shift, altgr; // Windows-1252 codes typed (0: none)
};
const KeyInfo* KeyByVk(UINT vk);
// The key and modifiers that type a Windows-1252 character; false when none does.
bool KeyForChar(BYTE code, const KeyInfo** key, bool* shift, bool* altgr);
// The character a key-down types with the given key state (0 none).
BYTE CharForKey(UINT vk, bool shift, bool caps, bool ctrl, bool alt);
int Utf8ToCp1252(const char* utf8, int* consumed); // -1 when not representable
const KeyInfo* KeyByScan(BYTE scan, bool extended);

} // namespace platform::user
