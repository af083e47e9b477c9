// The headless backend: the screen in memory, a clock that only moves when a
// test moves it, and input injected by tests through the real queue.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/user/wm.h"

#include "platform/gdi.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// Implements the backend interface over an array of pixels in memory, so the window system runs
// with no display and no real waiting. The functions in the headless namespace that need the clock
// or the host window reach the running backend through Headless(), which throws for any other
// kind. Injected mouse and key input is queued until RunUntilIdle dispatches it; Advance does the
// same at each timer expiry while it moves the clock. Pixel reads and screenshots see what the
// painting dispatched so far has left on the surface.
class HeadlessBackend : public Backend {
  public:
    // The surface only points into pixels_, which owns the memory, so the two must change
    // together. The stride counts pixels, not bytes, and equals the width because rows have no
    // padding.
    HeadlessBackend(int w, int h) : pixels_(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {
        surface_.width = w;
        surface_.height = h;
        surface_.stride = w;
        surface_.pixels = pixels_.data();
    }
    bool IsHeadless() const override { return true; }
    Surface& Screen() override { return surface_; }
    DWORD Now() override { return now_; }
    void Poll() override {}
    // Returns at once: no outside source could deliver an event, and the clock would stand still
    // during a wait.
    bool Wait(int) override { return false; }
    void Present(const RECT*) override {}
    void SetCursor(const CursorImage*, bool) override {}
    void WarpPointer(POINT) override {}
    void ConfinePointer(const RECT*) override {}
    void SetNow(DWORD t) { now_ = t; }

    // The host window is imagined on a desktop of its own; the screen keeps its size.
    void SetHostTitle(const std::string& title) override { title_ = title; }
    // Records the clamped rectangle without touching the surface. With the 1 x 1 minimum, {1800,
    // 0, 2100, 300} keeps its width of 300 and is pushed left to {1620, 0, 1920, 300}.
    void PlaceHost(const RECT& normal) override {
        host_.normal = ClampToDesktop(normal, headless::kDesktop, minimum_);
    }
    void SetMinimumScreenSize(int w, int h) override { minimum_ = SIZE{w, h}; }
    // The imagined host window has no frame: its screen takes the placement's size.
    bool PlaceHostNow(const RECT& normal) override {
        RECT r = ClampToDesktop(normal, headless::kDesktop, minimum_);
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w == surface_.width && h == surface_.height)
            return false;
        ResizeScreen(w, h);
        // ResizeScreen works out right and bottom from the old left and top, so the clamped
        // rectangle is stored after it. The window system is told last, when the new surface is in
        // place.
        host_.normal = r;
        user::ScreenResized();
        return true;
    }
    void ShowHost(int cmd) override {
        if (cmd == SW_SHOWMAXIMIZED) {
            host_.maximized = true;
            host_.minimized = false;
        } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
            host_.minimized = true;
        } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
            // Restoring undoes one step: a window minimised while maximised becomes maximised
            // again, and a second restore makes it normal.
            if (host_.minimized)
                host_.minimized = false;
            else
                host_.maximized = false;
        }
    }
    HostPlacement Host() override { return host_; }
    const std::string& Title() const { return title_; }
    void MoveHost(const RECT& normal) { host_.normal = normal; }
    // Starts with an all-zero screen and keeps none of the old contents. The old buffer is freed
    // on return, so a pixel pointer taken earlier is stale. Callers must follow with ScreenResized
    // so that the window system learns the new size.
    void ResizeScreen(int w, int h) {
        std::vector<uint32_t> fresh(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        pixels_.swap(fresh);
        surface_.width = w;
        surface_.height = h;
        surface_.stride = w;
        surface_.pixels = pixels_.data();
        host_.normal.right = host_.normal.left + w;
        host_.normal.bottom = host_.normal.top + h;
    }

  private:
    std::vector<uint32_t> pixels_;
    Surface surface_;
    DWORD now_ = 0;
    std::string title_;
    HostPlacement host_{RECT{0, 0, 1024, 768}, false, false};
    SIZE minimum_{1, 1};
};

// CurrentBackend starts a backend when none is running, so this call may create one before its
// type is checked.
HeadlessBackend* Headless() {
    auto* h = dynamic_cast<HeadlessBackend*>(&CurrentBackend());
    if (!h)
        throw std::logic_error("the headless backend is not running");
    return h;
}

} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(int width, int height) {
    return std::make_unique<HeadlessBackend>(width, height);
}

namespace headless {

using namespace platform::user;

int RunUntilIdle() {
    // Called only for its check: throws unless the headless backend runs.
    Headless();
    int n = 0;
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // PeekMessage has already removed the quit message, so it is posted again with its
            // exit code. Without the break this loop would fetch it over and over.
            PostQuitMessage(static_cast<int>(m.wParam)); // left for the message loop
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        // Stops a handler that keeps causing new messages, such as one that invalidates its window
        // on every paint, from hanging the test.
        if (++n > 1000000)
            throw std::runtime_error("the queue never became idle");
    }
    return n;
}

void Advance(DWORD ms) {
    HeadlessBackend* h = Headless();
    DWORD target = h->Now() + ms;
    // Input and timers already due are handled at the old time first, so timers set by their
    // handlers count in the search below.
    RunUntilIdle();
    for (int guard = 0; guard < 10000000; ++guard) {
        WindowManager& wm = WM();
        bool any = false;
        DWORD next = target;
        // Picks the earliest expiry after now and up to the target. The signed differences survive
        // the wrap of the 32-bit clock: from 0xFFFFFFF0 with ms 0x20 the target is 0x10, and an
        // expiry at 0x05 is 21 ahead of now and 11 before the target. The list is searched anew
        // each round because handlers may set or kill timers.
        for (const Timer& t : wm.timers)
            if (static_cast<int32_t>(t.next - h->Now()) > 0 &&
                static_cast<int32_t>(t.next - target) <= 0 &&
                (!any || static_cast<int32_t>(t.next - next) < 0)) {
                next = t.next;
                any = true;
            }
        // No expiry is left on the way, so the clock takes the last step. A 30 ms timer set at 0
        // makes Advance(100) stop at 30, 60 and 90, then end here at 100.
        if (!any) {
            h->SetNow(target);
            RunUntilIdle();
            return;
        }
        h->SetNow(next);
        RunUntilIdle();
    }
}

DWORD Now() {
    return Headless()->Now();
}

std::string HostTitle() {
    return Headless()->Title();
}

HostPlacement Host() {
    return Headless()->Host();
}

void MoveHost(const RECT& normal) {
    Headless()->MoveHost(normal);
}

void HostCommand(UINT command) {
    Headless();
    HostSystemCommand(command);
}

// Sizes are held to 64 to 8192 a side, so 10 x 9000 becomes 64 x 8192. The surface changes before
// the window system is told, and the queue then runs so that windows can react.
void ResizeHost(int width, int height) {
    Headless()->ResizeScreen(std::clamp(width, 64, 8192), std::clamp(height, 64, 8192));
    ScreenResized();
    RunUntilIdle();
}

void MoveClock(DWORD ms) {
    Headless()->SetNow(Headless()->Now() + ms);
}

// QueueMouse's first argument selects the event: 0 move, 1 press, 2 release, 3 wheel. Its last is
// the wheel delta, 0 for the others.
void MouseMove(int x, int y) {
    QueueMouse(0, POINT{x, y}, 0, 0);
}
void MouseDown(int x, int y, int button) {
    QueueMouse(1, POINT{x, y}, button, 0);
}
void MouseUp(int x, int y, int button) {
    QueueMouse(2, POINT{x, y}, button, 0);
}
void Click(int x, int y, int button) {
    MouseDown(x, y, button);
    MouseUp(x, y, button);
}
void MouseWheel(int x, int y, int delta) {
    QueueMouse(3, POINT{x, y}, 0, delta);
}

// A key missing from the layout table is still queued, with scan code 0 and not extended.
void KeyDown(UINT vk) {
    const KeyInfo* k = KeyByVk(vk);
    QueueKey(vk, k ? k->scan : 0, k && k->extended, true);
}

void KeyUp(UINT vk) {
    const KeyInfo* k = KeyByVk(vk);
    QueueKey(vk, k ? k->scan : 0, k && k->extended, false);
}

void PressKey(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

// Goes from UTF-8 to a code page 1252 byte and from there to a key, and queues nothing when either
// step fails. For @ on the German layout the order is Ctrl, Alt and Q down, then Q, Alt and Ctrl
// up.
bool TypeChar(const char* utf8Char) {
    int used = 0;
    int code = Utf8ToCp1252(utf8Char, &used);
    const KeyInfo* key = nullptr;
    bool shift = false, altgr = false;
    if (code < 0 || !KeyForChar(static_cast<BYTE>(code), &key, &shift, &altgr))
        return false;
    if (altgr) {
        // AltGr is Ctrl+Alt, the right Alt key.
        QueueKey(VK_CONTROL, 0x1D, false, true);
        QueueKey(VK_MENU, 0x38, true, true);
    }
    if (shift)
        QueueKey(VK_SHIFT, 0x2A, false, true);
    QueueKey(key->vk, key->scan, key->extended, true);
    QueueKey(key->vk, key->scan, key->extended, false);
    if (shift)
        QueueKey(VK_SHIFT, 0x2A, false, false);
    if (altgr) {
        QueueKey(VK_MENU, 0x38, true, false);
        QueueKey(VK_CONTROL, 0x1D, false, false);
    }
    return true;
}

bool TypeText(const char* utf8) {
    if (!utf8)
        return false;
    bool all = true;
    while (*utf8) {
        int used = 0;
        Utf8ToCp1252(utf8, &used);
        if (used <= 0)
            break;
        std::string one(utf8, static_cast<size_t>(used));
        // TypeChar stands left of && so that it runs even after an earlier character failed; one
        // failure still makes the result false.
        all = TypeChar(one.c_str()) && all;
        utf8 += used;
    }
    return all;
}

// Gives 0 outside the screen, which cannot be told from a black pixel.
uint32_t ScreenPixel(int x, int y) {
    Surface& s = Headless()->Screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    return s
        .pixels[static_cast<size_t>(y) * static_cast<size_t>(s.stride) + static_cast<size_t>(x)];
}

// Where another window covers this one, the result is the covering window's pixel.
uint32_t ClientPixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return ScreenPixel(p.x, p.y);
}

uint32_t BitmapPixel(HBITMAP bitmap, int x, int y) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!platform::ReadBitmapPixels(bitmap, &w, &h, &px) || x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
}

bool SaveScreenPng(const std::string& path) {
    Surface& s = CurrentBackend().Screen();
    return WritePng(path.c_str(), s.pixels, s.width, s.height, s.stride);
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
    RECT r;
    if (!GetWindowRect(hwnd, &r))
        return false;
    Surface& s = CurrentBackend().Screen();
    // Clipping keeps the read inside the surface, so a window partly off screen gives a smaller
    // picture: {-20, 10, 180, 110} is saved as 180 x 100. The stride passed on stays the screen's.
    r = RectIntersect(r, RECT{0, 0, s.width, s.height});
    if (RectEmpty(r))
        return false;
    return WritePng(path.c_str(),
                    s.pixels + static_cast<size_t>(r.top) * static_cast<size_t>(s.stride) +
                        static_cast<size_t>(r.left),
                    r.right - r.left, r.bottom - r.top, s.stride);
}

int BeepCount() {
    return static_cast<int>(platform::RecordedBeeps().size());
}

} // namespace headless
} // namespace platform
