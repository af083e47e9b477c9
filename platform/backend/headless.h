// Test support of the headless backend: a fresh off-screen screen, input
// injected through the real queue (hit testing, capture, double clicks and
// the German key layout applied), the controllable clock, the message pump,
// pixel read-back and PNG screenshots.
#pragma once

#include "platform/backend/backend.h"
#include "platform/user.h"

#include <string>

namespace platform {

// Starts a fresh window system on an off-screen screen of w x h pixels: every window,
// timer, hook, responder and class registered by the program goes; the clock starts at 0.
void UseHeadlessBackend(int width = 1024, int height = 768);
bool HeadlessBackendActive();

namespace headless {

// Dispatches queued, paint and due timer messages until the queue is empty.
// Returns the number of messages dispatched.
int RunUntilIdle();
// Moves the clock on by ms, stopping at every timer expiry on the way and running the
// queue until idle there, so periodic timers fire once per period in due order.
void Advance(DWORD ms);
DWORD Now();
void MoveClock(DWORD ms); // moves the clock on without running anything

// The imagined host window: its title and where it would stand on a desktop of kDesktop.
constexpr RECT kDesktop{0, 0, 1920, 1080};
std::string HostTitle();
HostPlacement Host();
// The user moves or sizes the imagined host window: its normal rectangle changes (the
// screen keeps its size); or the host window's client area becomes w x h pixels, and the
// screen with it, as a desktop's resize does (the queue is run afterwards).
void MoveHost(const RECT& normal);
void ResizeHost(int width, int height);
// A press on the host window's close, minimise or maximise button (SC_CLOSE, SC_MINIMIZE,
// SC_MAXIMIZE, SC_RESTORE), queued as the desktop backend queues it.
void HostCommand(UINT command);

// Mouse at screen pixels; button 0 left, 1 right, 2 middle. Each call queues what
// Windows would queue (after hit testing and capture); nothing is dispatched. A capture
// set while the queue runs still takes the input queued before it. Caption drags and
// frame sizing run a nested loop that ends when the queued mouse input does, so queue
// the whole drag (down, moves, up) before running the queue.
void MouseMove(int x, int y);
void MouseDown(int x, int y, int button = 0);
void MouseUp(int x, int y, int button = 0);
void Click(int x, int y, int button = 0); // down and up at the same point
void MouseWheel(int x, int y, int delta); // delta in WHEEL units (120 a notch)

// Keys by virtual key (scan code from the German layout); extended keys flagged as Windows does.
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void PressKey(UINT vk); // down then up
// Types one character (UTF-8, one code point) as the German layout types it: the modifiers
// it needs (Shift, AltGr = Ctrl+Alt) go down and up around the key. False when the layout
// has no key for it.
bool TypeChar(const char* utf8Char);
bool TypeText(const char* utf8); // each character in turn

// Pixels of the screen (0x00RRGGBB).
uint32_t ScreenPixel(int x, int y);
// A pixel of a window's client area in client coordinates, read from the screen.
uint32_t ClientPixel(HWND hwnd, int x, int y);
// A pixel of a device bitmap (0x00RRGGBB); 0 outside it or for a bad handle.
uint32_t BitmapPixel(HBITMAP bitmap, int x, int y);
// Writes the screen, or a window's whole rectangle, as a PNG file; false on failure.
bool SaveScreenPng(const std::string& path);
bool SaveWindowPng(HWND hwnd, const std::string& path);

// Beeps made by MessageBeep since the backend started.
int BeepCount();

} // namespace headless
} // namespace platform
