// The seam between the window system and the host: one screen surface, the
// clock, host input, presentation and the pointer. The headless backend keeps
// the screen off-screen and its clock still; the SDL2 backend shows the
// screen in one host window and runs on real time.
#pragma once

#include "platform/surface.h"
#include "platform/wintypes.h"

#include <memory>
#include <string>

namespace platform {

// Stock cursor shapes the backends know how to show.
enum class CursorShape {
    None,
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    Size,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    Custom
};

// Where the host window stands on the desktop (the program's pixels, which are the desktop's
// divided by the screen's scale): its rectangle when it is
// neither maximised nor minimised, and whether it is either.
struct HostPlacement {
    RECT normal{0, 0, 0, 0};
    bool maximized = false;
    bool minimized = false;
};

// The normal rectangle moved and cut so that it lies on the desktop: at least `minimum` (as
// far as the desktop allows), no wider or higher than the desktop, and no side beyond it.
RECT ClampToDesktop(RECT normal, const RECT& desktop, SIZE minimum = SIZE{1, 1});

// A cursor image: Windows AND and XOR planes, rows padded to 16 bits, most significant bit first.
struct CursorImage {
    CursorShape shape = CursorShape::Arrow;
    int width = 0, height = 0, xHot = 0, yHot = 0;
    std::unique_ptr<uint8_t[]> andPlane, xorPlane;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    virtual Surface& Screen() = 0;
    virtual DWORD Now() = 0; // the clock in ms
    // Moves pending host input into the queue without dispatching anything.
    virtual void Poll() = 0;
    // Waits at most timeoutMs for host input (then queues it); false when nothing came.
    // The headless backend never waits.
    virtual bool Wait(int timeoutMs) = 0;
    // Shows the screen (the part inside `dirty`, or all of it).
    virtual void Present(const RECT* dirty) = 0;
    virtual void SetCursor(const CursorImage* cursor, bool visible) = 0;
    virtual void WarpPointer(POINT screenPt) = 0;
    virtual void ConfinePointer(const RECT* rect) = 0; // nullptr frees it
    // The smallest screen a maximised main window accepts (its WM_GETMINMAXINFO).
    virtual void SetMinimumScreenSize(int, int) {}
    // True when typed characters come from the host's own text input (its layout, dead
    // keys and input method) rather than from the keys by the German layout.
    virtual bool TypesHostText() const { return false; }

    // The host window around the screen: its title, its place on the desktop and its state.
    virtual void SetHostTitle(const std::string& title) = 0;
    // Moves and sizes the host window to `normal` (the program's pixels, clamped to the desktop).
    virtual void PlaceHost(const RECT& normal) = 0;
    // SW_SHOWMAXIMIZED, SW_MINIMIZE (or SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE) or SW_RESTORE
    // (SW_SHOWNORMAL) on the host window; any other command only shows it.
    virtual void ShowHost(int showCmd) = 0;
    virtual HostPlacement Host() = 0;
    // Moves and sizes the host window to `normal` (made reachable on the desktop) and returns
    // once the screen has its new size (or a short wait passed); false when nothing changed.
    virtual bool PlaceHostNow(const RECT&) { return false; }
    // What the host window's frame adds to the screen across and down (the program's pixels).
    virtual SIZE HostFrame() { return SIZE{0, 0}; }
};

// The backend in use; made at first use from TESSARIL_BACKEND (headless|sdl, default sdl,
// headless when the display cannot be opened).
Backend& CurrentBackend();
bool HasBackend();
// The program's own screen, made from TESSARIL_BACKEND as CurrentBackend makes it but without
// the headless stand-in: false (with SDL's reason in `why`) when no display can be opened.
bool OpenProgramScreen(std::string* why);
// Closes the screen before the program ends: its windows go, then the host window and the
// display connection, while the libraries they need are still loaded. Later use finds a
// headless screen.
void CloseProgramScreen();
void InstallBackend(std::unique_ptr<Backend> backend); // replaces the backend in use

std::unique_ptr<Backend> MakeHeadlessBackend(int width, int height);
// nullptr when SDL cannot open a window; the reason then goes to `why` (or to stderr when
// `why` is null).
std::unique_ptr<Backend> MakeSdlBackend(std::string* why = nullptr);

// Writes 0x00RRGGBB pixels as a PNG file.
bool WritePng(const char* path, const uint32_t* pixels, int width, int height, int stride);

} // namespace platform
