// Which backend runs, and the screen surface the window system composes into.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/user/wm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
std::unique_ptr<Backend> g_backend;
bool g_closed = false; // the program's screen was closed at its end

void ScreenSizeFromEnvironment(int* w, int* h) {
    const char* s = std::getenv("TESSARIL_SCREEN");
    int a = 0, b = 0;
    if (s && std::sscanf(s, "%dx%d", &a, &b) == 2 && a >= 320 && b >= 200 && a <= 8192 &&
        b <= 8192) {
        *w = a;
        *h = b;
    }
}
} // namespace

// GetTickCount (a kernel service) runs on the backend's clock once there is one.
static void FollowBackendClock() {
    SetTickSource([]() -> DWORD { return g_backend ? g_backend->Now() : 0; });
}

Backend& CurrentBackend() {
    if (!g_backend) {
        FollowBackendClock();
        int w = 1024, h = 768;
        ScreenSizeFromEnvironment(&w, &h);
        const char* choice = std::getenv("TESSARIL_BACKEND");
        if (g_closed || (choice && std::strcmp(choice, "headless") == 0)) {
            g_backend = MakeHeadlessBackend(w, h);
        } else {
            g_backend = MakeSdlBackend(nullptr);
            if (!g_backend) {
                std::fprintf(stderr, "tessaril: no display; running without a screen\n");
                g_backend = MakeHeadlessBackend(w, h);
            }
        }
    }
    return *g_backend;
}

bool OpenProgramScreen(std::string* why) {
    if (g_backend)
        return true;
    const char* choice = std::getenv("TESSARIL_BACKEND");
    if (choice && std::strcmp(choice, "headless") == 0) {
        CurrentBackend();
        return true;
    }
    std::string reason;
    auto backend = MakeSdlBackend(&reason);
    if (!backend) {
        if (why)
            *why = reason;
        return false;
    }
    InstallBackend(std::move(backend));
    return true;
}

void CloseProgramScreen() {
    if (!g_backend)
        return;
    // The screen's host resources (the X connection, SDL's threads) go while every library is
    // still there; what static destruction still draws lands on a headless screen.
    user::ResetWM();
    g_backend.reset();
    g_closed = true;
}

bool HasBackend() {
    return g_backend != nullptr;
}

void InstallBackend(std::unique_ptr<Backend> backend) {
    user::ResetWM();
    g_backend = std::move(backend);
    FollowBackendClock();
}

Surface& ScreenSurface() {
    return CurrentBackend().Screen();
}

void UseHeadlessBackend(int width, int height) {
    ClearRecordedBeeps();
    width = std::max(64, std::min(width, 8192));
    height = std::max(64, std::min(height, 8192));
    InstallBackend(MakeHeadlessBackend(width, height));
    user::WM();
}

RECT ClampToDesktop(RECT r, const RECT& desktop, SIZE minimum) {
    LONG dw = std::max<LONG>(1, desktop.right - desktop.left);
    LONG dh = std::max<LONG>(1, desktop.bottom - desktop.top);
    LONG w = std::clamp<LONG>(std::max<LONG>(r.right - r.left, minimum.cx), 1, dw);
    LONG h = std::clamp<LONG>(std::max<LONG>(r.bottom - r.top, minimum.cy), 1, dh);
    LONG x = std::clamp<LONG>(r.left, desktop.left, desktop.right - w);
    LONG y = std::clamp<LONG>(r.top, desktop.top, desktop.bottom - h);
    return RECT{x, y, x + w, y + h};
}

bool HeadlessBackendActive() {
    return g_backend && g_backend->IsHeadless();
}

} // namespace platform
