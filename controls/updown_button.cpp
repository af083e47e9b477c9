// The UpDownButton window class: two halves that ask the parent dialog to step
// its field up or down, once on the press and then repeating while held.
#include "controls/svcc_internal.h"
#include "platform/gdi.h"
#include "platform/resource.h"

#if __has_include("platform/dialogs.h")
#include "platform/dialogs.h"
#define SVCC_HAVE_DIALOGS 1
#endif

namespace svcc {
namespace {

// The press state is one set for the whole library: the mouse capture lets
// only one button be held at a time.
struct PressState {
    bool upperPressed = false;
    bool lowerPressed = false;
    bool upperCaptured = false;
    bool lowerCaptured = false;
    bool created = false; // set when a button is made; nothing reads it
    HWND held = 0;        // the button that holds the capture
};
PressState press;

HINSTANCE libraryInstance = 0;
LONG baseUnitsOverride = 0; // test hook: dialog base units to assume, 0 for the real ones

RECT InsetClient(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    return r;
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool HitUpperHalf(HWND hwnd, POINT p) {
    RECT r = InsetClient(hwnd);
    r.bottom = r.bottom / 2;
    return Inside(r, p);
}

bool HitLowerHalf(HWND hwnd, POINT p) {
    RECT r = InsetClient(hwnd);
    r.top = r.bottom / 2;
    return Inside(r, p);
}

void NotifyUpDownParent(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(hwnd));
    if (press.upperPressed) {
        SendMessage(parent, WM_COMMAND, id, MAKELONG(hwnd, UBN_UP));
    }
    if (press.lowerPressed) {
        SendMessage(parent, WM_COMMAND, id, MAKELONG(hwnd, UBN_DOWN));
    }
}

void KillTimers(HWND hwnd) {
    KillTimer(hwnd, IDT_UPDOWN_DELAY);
    KillTimer(hwnd, IDT_UPDOWN_REPEAT);
}

void BlitButtonBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    if (!dc) {
        MessageBeep(0);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A fixed block, larger than every bitmap: a blit past the source copies
    // only what lies inside it.
    BitBlt(dc, x, y, 28, 26, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawBitmapNumber(HDC dc, WORD number, int x, int y) {
    HBITMAP bitmap = LoadLibraryBitmap(number);
    BlitButtonBitmap(dc, bitmap, x, y);
    DeleteObject(bitmap);
}

// The window may be larger than the bitmaps: what they leave free shows the
// button face, so no stale pixels remain beside them.
void FillBeyond(HWND hwnd, HDC dc, int width, int height) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (client.right > width) {
        RECT r{width, 0, client.right, client.bottom};
        FillRect(dc, &r, face);
    }
    if (client.bottom > height) {
        RECT r{0, height, width, client.bottom};
        FillRect(dc, &r, face);
    }
    DeleteObject(face);
}

void DrawUpDown(HWND hwnd, HDC dc, bool large) {
    const WORD disabled = large ? BMP_UPDOWN_LARGE_DISABLED : BMP_UPDOWN_SMALL_DISABLED;
    const WORD upper = large ? BMP_UPDOWN_LARGE_UP : BMP_UPDOWN_SMALL_UP;
    const WORD lower = large ? BMP_UPDOWN_LARGE_DOWN : BMP_UPDOWN_SMALL_DOWN;
    const int half = large ? 12 : 10;
    FillBeyond(hwnd, dc, large ? 17 : 14, 2 * half);
    if (!IsWindowEnabled(hwnd)) {
        DrawBitmapNumber(dc, disabled, 0, 0);
        return;
    }
    DrawBitmapNumber(dc, press.upperPressed ? upper + BMP_UPDOWN_PRESSED_OFFSET : upper, 0, 0);
    DrawBitmapNumber(dc, press.lowerPressed ? lower + BMP_UPDOWN_PRESSED_OFFSET : lower, 0, half);
}

void DrawUpDownButton(HWND hwnd, HDC dc) {
    DrawUpDown(hwnd, dc, IsLargeDialogFont());
}

// Drawn at once on the window's own DC, without waiting for a paint.
void RepaintUpDownButton(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    DrawUpDownButton(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

void Press(HWND hwnd, bool upper) {
    (upper ? press.upperPressed : press.lowerPressed) = true;
    RepaintUpDownButton(hwnd);
    SetCapture(hwnd);
    (upper ? press.upperCaptured : press.lowerCaptured) = true;
    press.held = hwnd;
    NotifyUpDownParent(hwnd);
    SetTimer(hwnd, IDT_UPDOWN_DELAY, UPDOWN_FIRST_DELAY, nullptr);
}

// While a half holds the capture: leaving it stops the repeats, coming back
// starts them again after one repeat period.
void Track(HWND hwnd, bool upper, POINT p) {
    bool& pressed = upper ? press.upperPressed : press.lowerPressed;
    bool inside = upper ? HitUpperHalf(hwnd, p) : HitLowerHalf(hwnd, p);
    if (inside && !pressed) {
        pressed = true;
        KillTimers(hwnd);
        SetTimer(hwnd, IDT_UPDOWN_DELAY, UPDOWN_REPEAT_DELAY, nullptr);
        RepaintUpDownButton(hwnd);
    } else if (!inside && pressed) {
        KillTimers(hwnd);
        pressed = false;
        RepaintUpDownButton(hwnd);
    }
}

} // namespace

HINSTANCE LibraryInstance() {
    return libraryInstance;
}

void SetLibraryInstance(HINSTANCE module) {
    libraryInstance = module;
}

bool IsLargeDialogFont() {
    LONG units = baseUnitsOverride;
#ifdef SVCC_HAVE_DIALOGS
    if (!units) {
        units = GetDialogBaseUnits();
    }
#endif
    return HIWORD(static_cast<DWORD>(units)) >= 20;
}

HBITMAP LoadLibraryBitmap(WORD number) {
    const platform::BitmapResource* b =
        platform::FindBitmapResource(libraryInstance, MAKEINTRESOURCE(number));
    if (!b || b->width <= 0 || b->height <= 0) {
        return 0;
    }
    return platform::CreateBitmapFromPixels(b->width, b->height, 32, b->pixels.data());
}

void RegisterUpDownClass() {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &UpDownButtonWinFn;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 10;
    wc.hInstance = libraryInstance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = 0;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = UPDOWN_CLASS;
    RegisterClass(&wc);
}

LRESULT UpDownButtonWinFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        press.upperPressed = false;
        press.lowerPressed = false;
        press.created = true;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawUpDownButton(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        RepaintUpDownButton(hwnd);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT p = MAKEPOINT(lParam);
        if (!press.lowerCaptured && HitUpperHalf(hwnd, p)) {
            Press(hwnd, true);
        }
        if (!press.upperCaptured && HitLowerHalf(hwnd, p)) {
            Press(hwnd, false);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p = MAKEPOINT(lParam);
        if (press.upperCaptured) {
            Track(hwnd, true, p);
        }
        if (press.lowerCaptured) {
            Track(hwnd, false, p);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == IDT_UPDOWN_DELAY || wParam == IDT_UPDOWN_REPEAT) {
            KillTimers(hwnd);
            if (press.upperPressed || press.lowerPressed) {
                NotifyUpDownParent(hwnd);
                SetTimer(hwnd, IDT_UPDOWN_REPEAT, UPDOWN_REPEAT_DELAY, nullptr);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        KillTimers(hwnd);
        press.upperPressed = press.lowerPressed = false;
        press.upperCaptured = press.lowerCaptured = false;
        press.held = 0;
        RepaintUpDownButton(hwnd);
        ReleaseCapture();
        return 0;
    case WM_NCDESTROY:
        KillTimers(hwnd);
        // A button destroyed while held must not leave its half captured:
        // every other button would then ignore presses on the other half.
        if (press.held == hwnd) {
            press.upperPressed = press.lowerPressed = false;
            press.upperCaptured = press.lowerCaptured = false;
            press.held = 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND:
    case WM_GETDLGCODE:
    case WM_KEYDOWN:
    case WM_KEYUP:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace svcc

// Test hook: the dialog base units the bitmaps and default sizes follow
// (MAKELONG(x, y)); 0 returns to the dialog manager's.
extern "C" void SvccOverrideDialogBaseUnits(LONG units) {
    svcc::baseUnitsOverride = units;
}
