// Shared inside the dialog module: the 3-D grey look, text with mnemonics,
// per-window state of the controls, notifications to the parent and the
// scroll-bar geometry every bar (control, window, list box) uses.
#pragma once

#include "platform/dialogs.h"
#include "platform/gdi.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::dlg {

// Colours of the look (the classic 16-colour grey scheme).
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHilite = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kSelBack = RGB(0, 0, 128);
constexpr COLORREF kSelText = RGB(255, 255, 255);

// Base units of the dialog font.
constexpr int kBaseX = 8;
constexpr int kBaseY = 16;

// A resource named by number, as MAKEINTRESOURCE makes it.
inline const char* IntResource(WORD id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}
inline bool IsIntResource(const char* name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// --- per-window state -------------------------------------------------------

// Every control and dialog keeps its state in one object per window, found by
// handle; the table keeps them reachable until WM_NCDESTROY.
struct WindowState {
    virtual ~WindowState() = default;
};
void SetState(HWND hwnd, std::unique_ptr<WindowState> state);
WindowState* GetState(HWND hwnd);
void DropState(HWND hwnd);
template <class T> T* StateOf(HWND hwnd) {
    return dynamic_cast<T*>(GetState(hwnd));
}
// WM_NCCREATE of a control that draws its border and bars inside its own
// client area: takes those styles off the window, so the frame adds none, and
// returns the style the window was created with.
DWORD TakeOverFrameStyles(HWND hwnd);
// WM_NCDESTROY of a control: stops its timer (0: none), runs the default
// handling and then frees the control's state.
LRESULT DestroyControlState(HWND hwnd, UINT timer, WPARAM wParam, LPARAM lParam);

// --- drawing ------------------------------------------------------------------

void Fill(HDC dc, const RECT& r, COLORREF c);
void HLine(HDC dc, int x0, int x1, int y, COLORREF c); // x0..x1-1
void VLine(HDC dc, int x, int y0, int y1, COLORREF c); // y0..y1-1
// A one-pixel frame: top and left in `tl`, bottom and right in `br`.
void Frame(HDC dc, const RECT& r, COLORREF tl, COLORREF br);
// Two-pixel sunken border (edits, lists); shrinks r to the inside.
void SunkenBorder(HDC dc, RECT* r);
// Raised grey surface with a two-pixel bevel (buttons, scroll arrows, thumbs).
void RaisedBox(HDC dc, const RECT& r, bool pressed);
void DrawFocusRect(HDC dc, const RECT& r); // dotted
// Small solid triangles for arrows: dir 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c);

// WM_PAINT of a control that draws itself: `paint(dc)` between BeginPaint and EndPaint.
template <class PaintFn> LRESULT PaintControl(HWND hwnd, PaintFn paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// --- text -----------------------------------------------------------------------

HFONT DialogFont();                  // the one dialog font
HFONT ControlFont(HWND hwnd);        // WM_GETFONT, or the dialog font
std::string WindowTextOf(HWND hwnd); // the whole window text

struct Mnemonic {
    std::string shown;  // the text with "&x" as "x" and "&&" as "&"
    int underline = -1; // byte offset of the underlined character in `shown`
    int underlineLen = 0;
    char32_t key = 0; // the mnemonic character folded to lower case, 0 if none
};
Mnemonic ParseMnemonic(const std::string& text, bool prefix = true);

int TextWidth(HDC dc, const std::string& s);
int LineHeight(HDC dc);
int Ascent(HDC dc);
// Draws one line transparently; the mnemonic character is underlined.
void DrawLine(HDC dc, int x, int y, const std::string& s, COLORREF color, int underline = -1,
              int underlineLen = 0);
// Grey text with a white shadow, the classic look of disabled labels.
void DrawDisabledLine(HDC dc, int x, int y, const std::string& s, int underline, int underlineLen);

// Lines of a text: breaks at "\n" (a "\r" before it dropped) and, with wrap, at blanks so that
// each line fits `width`. Byte ranges into the text.
struct LineSpan {
    size_t begin = 0, end = 0;
};
std::vector<LineSpan> BreakLines(HDC dc, const std::string& text, int width, bool wrap);

// UTF-8 helpers.
std::u32string ToU32(const std::string& s);
std::string ToU8(const std::u32string& s);
std::string ToU8(char32_t c);
char32_t FoldCase(char32_t c); // lower case for ASCII and Latin-1 letters
// Compares without regard to case (ASCII and Latin-1 letters).
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
char32_t Cp1252ToUnicode(unsigned code); // WM_CHAR codes

// --- messages ---------------------------------------------------------------------

// WM_COMMAND to the parent: id in wParam, MAKELONG(control, code) in lParam.
void Notify(HWND ctl, WORD code);
// Asks the parent for the control's colours (WM_CTLCOLOR); sets up the DC and returns the
// background brush (a default one when the parent answers 0).
HBRUSH ControlColors(HWND ctl, HDC dc, WORD type);
// The dialog manager's default colours for a type.
HBRUSH DefaultColors(HWND dlg, HDC dc, WORD type, HWND ctl);
// Called by controls when they get the focus: the dialog moves its default-button look
// and remembers the control.
void ControlGotFocus(HWND ctl);
// The module a control's dialog was built from (for picture-button bitmaps).
HINSTANCE ModuleOf(HWND hwnd);

// --- scroll bars ---------------------------------------------------------------

struct BarInfo {
    int min = 0, max = 100, pos = 0;
    bool visible = true;
};
// Parts of a bar drawn in `r`.
struct BarParts {
    RECT up, down, thumb, pageUp, pageDown;
    bool hasThumb = false;
};
BarParts LayoutBar(const RECT& r, bool vertical, const BarInfo& info);
void DrawBar(HDC dc, const RECT& r, bool vertical, const BarInfo& info, int pressedPart,
             bool enabled = true);
// Hit parts: 0 up arrow, 1 down arrow, 2 page up, 3 page down, 5 thumb, -1 none.
int HitBar(const RECT& r, bool vertical, const BarInfo& info, POINT p);
// Position for a thumb dragged so that its leading edge sits at `coord` (pixels along the bar).
int ThumbPosition(const RECT& r, bool vertical, const BarInfo& info, int thumbStart);

// Metrics.
constexpr int kBarSize = 17; // width of a vertical bar, height of a horizontal one

// A bar drawn inside a control's own client area (list boxes, multi-line edits).
struct InnerBar {
    bool vertical = true;
    bool shown = false;
    RECT rect{};
    BarInfo info;
    int pressed = -1; // the part held down, -1 none
    int grab = 0;     // pointer offset inside the thumb while it is dragged
};
// Mouse on an inner bar. Each returns the scroll code to apply (SB_...) or -1; thumb codes put
// the position in *pos.
int InnerBarDown(InnerBar& bar, POINT p, int* pos);
int InnerBarMove(InnerBar& bar, POINT p, int* pos);
int InnerBarUp(InnerBar& bar, POINT p, int* pos);
// Applies a scroll code to a position (line 1, page `page`), clamped to the range.
int ApplyScrollCode(int code, int pos, int thumbPos, int min, int max, int page);

// Paints an invalidated control at once (after any ancestor that still has to paint, whose
// background would cover it); a hidden control waits until it shows.
void PaintNowUnlessParentPending(HWND hwnd);

// Registration helpers of each class.
void RegisterButtonClasses();
void RegisterStaticClasses();
void RegisterEditClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterDialogWindowClasses();
bool ClassExists(const char* name);

// Message-box icons (MB_ICON... value), 32 x 32 at (x, y).
void DrawMessageIcon(HDC dc, int x, int y, UINT icon);

// The edit controls' clipboard.
void ClipboardSet(const std::string& text);
bool ClipboardGet(std::string* text);

} // namespace platform::dlg
