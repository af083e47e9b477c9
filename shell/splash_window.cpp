/*
 * Shows one bitmap in a popup sized to fit it and closes on a timer, a completed click or a key.
 * The constructor loads the picture and derives the window size from it, so SetupWindow only has
 * to take the mouse capture, start the timer and centre the window. The three ways of closing meet
 * in ShutDownWindow.
 */
#include "shell/splash_window.h"

#include "common/window_routines.h"
#include "platform/kernel.h"
#include "platform/services.h"

// The life time is kept in 16 bits, so longer values are cut: 40000 ms becomes 32767.
SplashWindow::SplashWindow(owl::Window* parent, const char* caption, const char* bitmapName,
                           int lifeTime)
    : owl::Window(parent, caption),
      LifeTime(static_cast<int16_t>(lifeTime > 32767 ? 32767 : lifeTime)),
      BitmapName(bitmapName ? bitmapName : "") {
    if (BitmapName.size() > 255)
        BitmapName.resize(255);
    Picture = LoadBitmap(platform::ProgramInstance(), BitmapName.c_str());
    if (Picture)
        GetObject(Picture, sizeof PictureInfo, &PictureInfo);
    // A popup of its own: no child style even though the frame is its parent.
    Attr.Style = WS_POPUP | WS_BORDER;
    Attr.X = 100;
    Attr.Y = 100;
    // Two pixels more than the picture leave room for a one-pixel border on both sides.
    Attr.W = PictureInfo.bmWidth + 2;
    Attr.H = PictureInfo.bmHeight + 2;
}

SplashWindow::~SplashWindow() {
    if (Picture)
        DeleteObject(Picture);
    if (TimerRunning && Handle())
        KillTimer(Handle(), IDT_SPLASH);
}

OWL_DEFINE_RESPONSE_TABLE(SplashWindow, owl::Window,
                          owl::OnMessage(WM_ERASEBKGND, &SplashWindow::WMEraseBkgnd),
                          owl::OnMessage(WM_LBUTTONDOWN, &SplashWindow::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &SplashWindow::WMLButtonUp),
                          owl::OnMessage(WM_KEYDOWN, &SplashWindow::WMKeyDown),
                          owl::OnMessage(WM_SYSKEYDOWN, &SplashWindow::WMKeyDown),
                          owl::OnMessage(WM_TIMER, &SplashWindow::WMTimer));

// With no class brush and WMEraseBkgnd reporting the work as done, the picture is painted without
// a flash of background first.
void SplashWindow::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    wc.hbrBackground = 0;
}

void SplashWindow::SetupWindow() {
    owl::Window::SetupWindow();
    // The capture brings mouse clicks outside the popup here as well.
    SetCapture(Handle());
    // If no timer can be had, TimerRunning stays 0 and the picture waits for a click or key.
    if (LifeTime > 0 && SetTimer(Handle(), IDT_SPLASH, static_cast<UINT>(LifeTime), nullptr))
        TimerRunning = 1;
    CenterOnScreen(Handle());
}

void SplashWindow::Paint(HDC dc, PAINTSTRUCT&) {
    if (!Picture)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, Picture);
    BitBlt(dc, 0, 0, PictureInfo.bmWidth, PictureInfo.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void SplashWindow::WMEraseBkgnd(owl::Message& msg) {
    msg.Result = 1;
}

void SplashWindow::WMLButtonDown(owl::Message& msg) {
    PressedInside = 1;
    DefaultProcessing(msg);
}

// A release counts only after a press seen by this window, so letting go of a button pressed
// earlier does not close it.
void SplashWindow::WMLButtonUp(owl::Message&) {
    if (PressedInside)
        ShutDownWindow();
}

void SplashWindow::WMKeyDown(owl::Message&) {
    ShutDownWindow();
}

void SplashWindow::WMTimer(owl::Message& msg) {
    if (msg.WParam == IDT_SPLASH)
        ShutDownWindow();
}

const char* SplashBitmapName() {
    return ScreenBitsPerPixel() > 8 ? "ABOUTBITMAP256" : "ABOUTBITMAP16";
}
