// The SDL2 backend: one resizable host window is the program's screen. A host
// key that types a character becomes the key of a German Windows layout that
// types it, with the Shift and AltGr (Ctrl+Alt) that layout needs; other keys
// keep the German virtual key and scan code of their physical position
// (letters by the letter they type). Typed characters are the host's text.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_api.h"
#include "platform/services.h"
#include "platform/services/host_drop.h"
#include "platform/user/wm.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using namespace platform::user;

struct ScanCode {
    BYTE scan;
    bool extended;
};

// USB usage (SDL scancode) to PC set-1 scan code: the key's position.
bool ToSet1(SDL_Scancode sc, ScanCode* out) {
    static const BYTE letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        *out = {letters[sc - SDL_SCANCODE_A], false};
        return true;
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
        *out = {static_cast<BYTE>(0x02 + (sc - SDL_SCANCODE_1)), false};
        return true;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        *out = {static_cast<BYTE>(0x3B + (sc - SDL_SCANCODE_F1)), false};
        return true;
    }
    static const std::map<int, ScanCode> others = {
        {SDL_SCANCODE_RETURN, {0x1C, false}},
        {SDL_SCANCODE_ESCAPE, {0x01, false}},
        {SDL_SCANCODE_BACKSPACE, {0x0E, false}},
        {SDL_SCANCODE_TAB, {0x0F, false}},
        {SDL_SCANCODE_SPACE, {0x39, false}},
        {SDL_SCANCODE_MINUS, {0x0C, false}},
        {SDL_SCANCODE_EQUALS, {0x0D, false}},
        {SDL_SCANCODE_LEFTBRACKET, {0x1A, false}},
        {SDL_SCANCODE_RIGHTBRACKET, {0x1B, false}},
        {SDL_SCANCODE_BACKSLASH, {0x2B, false}},
        {SDL_SCANCODE_NONUSHASH, {0x2B, false}},
        {SDL_SCANCODE_SEMICOLON, {0x27, false}},
        {SDL_SCANCODE_APOSTROPHE, {0x28, false}},
        {SDL_SCANCODE_GRAVE, {0x29, false}},
        {SDL_SCANCODE_COMMA, {0x33, false}},
        {SDL_SCANCODE_PERIOD, {0x34, false}},
        {SDL_SCANCODE_SLASH, {0x35, false}},
        {SDL_SCANCODE_CAPSLOCK, {0x3A, false}},
        {SDL_SCANCODE_F11, {0x57, false}},
        {SDL_SCANCODE_F12, {0x58, false}},
        {SDL_SCANCODE_PRINTSCREEN, {0x37, true}},
        {SDL_SCANCODE_SCROLLLOCK, {0x46, false}},
        {SDL_SCANCODE_PAUSE, {0x45, true}},
        {SDL_SCANCODE_INSERT, {0x52, true}},
        {SDL_SCANCODE_HOME, {0x47, true}},
        {SDL_SCANCODE_PAGEUP, {0x49, true}},
        {SDL_SCANCODE_DELETE, {0x53, true}},
        {SDL_SCANCODE_END, {0x4F, true}},
        {SDL_SCANCODE_PAGEDOWN, {0x51, true}},
        {SDL_SCANCODE_RIGHT, {0x4D, true}},
        {SDL_SCANCODE_LEFT, {0x4B, true}},
        {SDL_SCANCODE_DOWN, {0x50, true}},
        {SDL_SCANCODE_UP, {0x48, true}},
        {SDL_SCANCODE_NUMLOCKCLEAR, {0x45, false}},
        {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
        {SDL_SCANCODE_KP_MULTIPLY, {0x37, false}},
        {SDL_SCANCODE_KP_MINUS, {0x4A, false}},
        {SDL_SCANCODE_KP_PLUS, {0x4E, false}},
        {SDL_SCANCODE_KP_ENTER, {0x1C, true}},
        {SDL_SCANCODE_KP_1, {0x4F, false}},
        {SDL_SCANCODE_KP_2, {0x50, false}},
        {SDL_SCANCODE_KP_3, {0x51, false}},
        {SDL_SCANCODE_KP_4, {0x4B, false}},
        {SDL_SCANCODE_KP_5, {0x4C, false}},
        {SDL_SCANCODE_KP_6, {0x4D, false}},
        {SDL_SCANCODE_KP_7, {0x47, false}},
        {SDL_SCANCODE_KP_8, {0x48, false}},
        {SDL_SCANCODE_KP_9, {0x49, false}},
        {SDL_SCANCODE_KP_0, {0x52, false}},
        {SDL_SCANCODE_KP_PERIOD, {0x53, false}},
        {SDL_SCANCODE_NONUSBACKSLASH, {0x56, false}},
    };
    auto it = others.find(sc);
    if (it == others.end())
        return false;
    *out = it->second;
    return true;
}

// When the X display goes away, Xlib's default handler calls exit() from
// inside the event call; the program's objects would then be destroyed on a
// screen and tables that are already gone, and the process would abort.
// Ending at once is all that can be done then.
int EndWhenTheDisplayIsLost(void*) {
    static const char text[] = "tessaril: the connection to the display was lost\n";
    ssize_t written = write(2, text, sizeof text - 1);
    (void)written;
    _exit(1);
}

void HandleLostDisplay() {
    // libX11 is already loaded by SDL's X11 driver; it is not loaded here.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11)
        return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler")))
        set(EndWhenTheDisplayIsLost);
    dlclose(x11);
}

// The desktop's scale for the screen: GDK_SCALE when it is set, else 2 on a display of
// 144 dpi or more. The screen is drawn at that many host pixels per pixel.
int DesktopScale(int display) {
    if (const char* s = std::getenv("GDK_SCALE")) {
        int v = std::atoi(s);
        if (v >= 1 && v <= 4)
            return v;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (Sdl().GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && hdpi >= 144.0f)
        return 2;
    return 1;
}

class SdlBackend : public Backend {
  public:
    bool Open() {
        // The window surface is drawn in software; without this SDL would make it a texture
        // of a GL renderer, and load the whole GL stack for nothing.
        Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Closing the window is the frame's question, not the end of the program.
        Sdl().SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
        if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        const char* driver = Sdl().GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0) {
            HandleLostDisplay();
            // SDL carries the clipboard's text; its pictures come on a connection of their own.
            pictures_ = OpenX11Pictures(nullptr);
            SetHostPictures(pictures_.get());
        }
        scale_ = DesktopScale(0);
        int w = 1024, h = 768;
        if (const char* s = std::getenv("TESSARIL_SCREEN")) {
            int a = 0, b = 0;
            if (std::sscanf(s, "%dx%d", &a, &b) == 2 && a >= 320 && b >= 200 && a <= 8192 &&
                b <= 8192) {
                w = a;
                h = b;
            }
        }
        // Hidden until the program places and shows it (or first draws on it).
        window_ =
            Sdl().CreateWindow("Tessaril", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               w * scale_, h * scale_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!window_)
            return false;
        Sdl().GetWindowSize(window_, &w, &h);
        int x = 0, y = 0;
        Sdl().GetWindowPosition(window_, &x, &y);
        host_.normal = RECT{x, y, x + w, y + h};
        Resize(w, h);
        // The characters typed come from the host's text input (its layout and input method).
        Sdl().StartTextInput();
        return true;
    }

    ~SdlBackend() override {
        if (pictures_) {
            SetHostPictures(nullptr);
            pictures_.reset();
        }
        for (auto& c : cursors_)
            Sdl().FreeCursor(c.second);
        if (window_)
            Sdl().DestroyWindow(window_);
        Sdl().QuitSubSystem(SDL_INIT_VIDEO);
        Sdl().Quit();
    }

    bool IsHeadless() const override { return false; }
    bool TypesHostText() const override { return true; }
    Surface& Screen() override { return surface_; }
    DWORD Now() override { return Sdl().GetTicks(); }

    void Poll() override {
        // Long loops peek very often; asking the host once a millisecond is enough.
        Uint32 now = Sdl().GetTicks();
        if (now == lastPoll_)
            return;
        lastPoll_ = now;
        SDL_Event ev;
        while (Sdl().PollEvent(&ev))
            Handle(ev);
        PressStaleHeld();
        CorrectFirstPlacement();
    }

    bool Wait(int timeoutMs) override {
        SDL_Event ev;
        // While the first placement waits for the frame's size, or a key-down for its
        // text, the loop looks again soon.
        int wait = timeoutMs < 0 ? 250 : timeoutMs;
        if (placing_ || held_)
            wait = std::min(wait, 20);
        if (!Sdl().WaitEventTimeout(&ev, wait)) {
            bool pressed = held_;
            PressStaleHeld();
            CorrectFirstPlacement();
            return pressed && !held_;
        }
        Handle(ev);
        while (Sdl().PollEvent(&ev))
            Handle(ev);
        PressStaleHeld();
        CorrectFirstPlacement();
        return true;
    }

    void Present(const RECT* dirty) override {
        if (!shown_)
            ShowHost(SW_SHOWNORMAL);
        SDL_Surface* target = Sdl().GetWindowSurface(window_);
        if (!target)
            return;
        RECT r{0, 0, surface_.width, surface_.height};
        if (dirty)
            r = RECT{std::max<LONG>(0, dirty->left), std::max<LONG>(0, dirty->top),
                     std::min<LONG>(surface_.width, dirty->right),
                     std::min<LONG>(surface_.height, dirty->bottom)};
        // The part of the window surface the rectangle covers at the scale.
        int x0 = r.left * scale_, y0 = r.top * scale_;
        int x1 = std::min(target->w, static_cast<int>(r.right) * scale_);
        int y1 = std::min(target->h, static_cast<int>(r.bottom) * scale_);
        if (x1 <= x0 || y1 <= y0)
            return;
        int w = x1 - x0, h = y1 - y0;
        scaled_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uint32_t* src =
                surface_.pixels + static_cast<size_t>((y0 + y) / scale_) * surface_.stride;
            uint32_t* dst = scaled_.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
                dst[x] = src[(x0 + x) / scale_];
        }
        if (SDL_MUSTLOCK(target) && Sdl().LockSurface(target) != 0)
            return;
        auto* out = static_cast<uint8_t*>(target->pixels) +
                    static_cast<size_t>(y0) * target->pitch +
                    static_cast<size_t>(x0) * target->format->BytesPerPixel;
        Sdl().ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, scaled_.data(), w * 4,
                            target->format->format, out, target->pitch);
        if (SDL_MUSTLOCK(target))
            Sdl().UnlockSurface(target);
        SDL_Rect area{x0, y0, w, h};
        Sdl().UpdateWindowSurfaceRects(window_, &area, 1);
    }

    void SetCursor(const CursorImage* image, bool visible) override {
        Sdl().ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        if (!image || !visible)
            return;
        SDL_Cursor* c = CursorFor(image);
        if (c)
            Sdl().SetCursor(c);
    }

    void WarpPointer(POINT p) override {
        Sdl().WarpMouseInWindow(window_, p.x * scale_ + scale_ / 2, p.y * scale_ + scale_ / 2);
    }

    void SetMinimumScreenSize(int w, int h) override {
        minimum_ = SIZE{std::max(1, w * scale_), std::max(1, h * scale_)};
        Sdl().SetWindowMinimumSize(window_, minimum_.cx, minimum_.cy);
    }

    void ConfinePointer(const RECT* r) override {
#if SDL_VERSION_ATLEAST(2, 0, 18)
        if (!Sdl().SetWindowMouseRect)
            return;
        if (!r) {
            Sdl().SetWindowMouseRect(window_, nullptr);
            return;
        }
        SDL_Rect sr{r->left * scale_, r->top * scale_, (r->right - r->left) * scale_,
                    (r->bottom - r->top) * scale_};
        Sdl().SetWindowMouseRect(window_, &sr);
#else
        (void)r;
#endif
    }

    void SetHostTitle(const std::string& title) override {
        Sdl().SetWindowTitle(window_, title.c_str());
    }

    // The host placement is the window's outer rectangle, frame and caption included, as a
    // window's rectangle is; SDL places and reports the client area inside it.
    // Placements are the program's pixels; the host window has `scale_` desktop pixels for each.
    void PlaceHost(const RECT& normal) override {
        requested_ = RECT{normal.left * scale_, normal.top * scale_, normal.right * scale_,
                          normal.bottom * scale_};
        RECT r = Reachable(requested_);
        host_.normal = r;
        wanted_ = r;
        ApplyPlace(r);
        placing_ = true;
        placedAt_ = Sdl().GetTicks();
    }

    bool PlaceHostNow(const RECT& normal) override {
        if (!shown_ || placing_) {
            PlaceHost(normal);
            return false;
        }
        requested_ = RECT{normal.left * scale_, normal.top * scale_, normal.right * scale_,
                          normal.bottom * scale_};
        RECT r = Reachable(requested_);
        RECT now = OuterRect();
        if (r.left == now.left && r.top == now.top && r.right == now.right &&
            r.bottom == now.bottom)
            return false;
        host_.normal = r;
        wanted_ = r;
        RECT f = FrameBorders();
        int w = std::max<int>(1, (r.right - r.left - f.left - f.right) / scale_);
        int h = std::max<int>(1, (r.bottom - r.top - f.top - f.bottom) / scale_);
        ApplyPlace(r);
        // The window manager answers within a few milliseconds; the screen has its new size
        // before the dialog first draws.
        Uint32 start = Sdl().GetTicks();
        while ((surface_.width != w || surface_.height != h) && Sdl().GetTicks() - start < 500) {
            SDL_Event ev;
            if (Sdl().WaitEventTimeout(&ev, 10)) {
                Handle(ev);
                while (Sdl().PollEvent(&ev))
                    Handle(ev);
            }
        }
        return true;
    }

    SIZE HostFrame() override {
        RECT f = FrameBorders();
        return SIZE{(f.left + f.right + scale_ - 1) / scale_,
                    (f.top + f.bottom + scale_ - 1) / scale_};
    }

    void ShowHost(int cmd) override {
        if (!shown_) {
            shown_ = true;
            Sdl().ShowWindow(window_);
            placedAt_ = Sdl().GetTicks(); // the frame's size comes after the showing
        }
        Uint32 flags = Sdl().GetWindowFlags(window_);
        bool max = (flags & SDL_WINDOW_MAXIMIZED) != 0, min = (flags & SDL_WINDOW_MINIMIZED) != 0;
        if (cmd == SW_SHOWMAXIMIZED && !max) {
            asked_ = SDL_WINDOWEVENT_MAXIMIZED;
            host_.maximized = true;
            Sdl().MaximizeWindow(window_);
        } else if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) &&
                   !min) {
            asked_ = SDL_WINDOWEVENT_MINIMIZED;
            host_.minimized = true;
            Sdl().MinimizeWindow(window_);
        } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (max || min)) {
            asked_ = SDL_WINDOWEVENT_RESTORED;
            Sdl().RestoreWindow(window_);
        }
    }

    HostPlacement Host() override {
        HostPlacement h = host_;
        h.normal = RECT{host_.normal.left / scale_, host_.normal.top / scale_,
                        host_.normal.right / scale_, host_.normal.bottom / scale_};
        return h;
    }

  private:
    // The part of the desktop the host window may cover (desktop pixels).
    bool Desktop(RECT* desktop) {
        SDL_Rect bounds{0, 0, 0, 0};
        int display = std::max(0, Sdl().GetWindowDisplayIndex(window_));
        if (Sdl().GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
            return false;
        *desktop = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        return true;
    }

    // A placement the whole window can be reached in: at least as large as the smallest
    // screen with the frame around it, and on the desktop.
    RECT Reachable(RECT r) {
        RECT f = FrameBorders();
        SIZE outer{minimum_.cx + f.left + f.right, minimum_.cy + f.top + f.bottom};
        RECT desktop;
        return Desktop(&desktop) ? ClampToDesktop(r, desktop, outer) : r;
    }

    void Resize(int w, int h) {
        // The window's pixels at the scale; what the screen had keeps its place.
        w = std::max(1, w / scale_);
        h = std::max(1, h / scale_);
        std::vector<uint32_t> fresh(static_cast<size_t>(w) * static_cast<size_t>(h), 0x008080u);
        for (int y = 0; y < std::min(h, surface_.height); ++y)
            for (int x = 0; x < std::min(w, surface_.width); ++x)
                fresh[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    pixels_[static_cast<size_t>(y) * static_cast<size_t>(surface_.stride) +
                            static_cast<size_t>(x)];
        pixels_.swap(fresh);
        surface_.width = w;
        surface_.height = h;
        surface_.stride = w;
        surface_.pixels = pixels_.data();
    }

    // The host window's normal place follows it while it is neither maximised nor minimised.
    void NotePlacement() {
        Uint32 flags = Sdl().GetWindowFlags(window_);
        host_.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        host_.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
        if (host_.maximized || host_.minimized || placing_)
            return; // a placing not yet finished keeps the place asked for
        RECT outer = OuterRect();
        if (outer.right > outer.left && outer.bottom > outer.top)
            host_.normal = outer;
    }

    // The frame the window manager draws around the client area (0 while it is unknown).
    RECT FrameBorders() {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (Sdl().GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
            return RECT{0, 0, 0, 0};
        return RECT{left, top, right, bottom};
    }

    RECT OuterRect() {
        int x = 0, y = 0, w = 0, h = 0;
        Sdl().GetWindowPosition(window_, &x, &y);
        Sdl().GetWindowSize(window_, &w, &h);
        RECT f = FrameBorders();
        return RECT{x - f.left, y - f.top, x + w + f.right, y + h + f.bottom};
    }

    void ApplyPlace(const RECT& outer) {
        RECT f = FrameBorders();
        Sdl().SetWindowSize(window_, std::max<int>(1, outer.right - outer.left - f.left - f.right),
                            std::max<int>(1, outer.bottom - outer.top - f.top - f.bottom));
        Sdl().SetWindowPosition(window_, outer.left + f.left, outer.top + f.top);
    }

    // A state the host window took by itself reaches the screen window as the system
    // command that asks for it; one the program asked for is only noted.
    void HostStateChanged(Uint8 event, UINT command) {
        bool asked = asked_ == event;
        asked_ = 0;
        NotePlacement();
        if (!asked)
            HostSystemCommand(command);
    }

    // A window is placed without knowing its frame, whose size the window manager tells only
    // once the window shows: as soon as it is known, the window is placed again with it, so
    // that a remembered place neither creeps nor hides the caption above the desktop.
    void CorrectFirstPlacement() {
        if (!placing_ || !shown_)
            return;
        RECT f = FrameBorders();
        bool known = f.left || f.top || f.right || f.bottom;
        if (!known && Sdl().GetTicks() - placedAt_ < 2000)
            return; // not known yet; a window manager that draws no frame never tells
        placing_ = false;
        wanted_ = Reachable(requested_);
        host_.normal = wanted_;
        RECT now = OuterRect();
        if (now.left != wanted_.left || now.top != wanted_.top || now.right != wanted_.right ||
            now.bottom != wanted_.bottom)
            ApplyPlace(wanted_);
    }

    POINT ScreenPoint(int x, int y) const {
        return POINT{x / scale_, y / scale_};
    }

    // The German key, and the modifiers it needs, that a host key typed with.
    struct TypedKey {
        const KeyInfo* key;
        bool shift, altGr;
    };

    static bool Down(UINT vk) {
        return WM().asyncKeys[vk] & 0x80;
    }

    // Shift, Ctrl and Alt as given, by the key messages that make them so. Ctrl goes
    // down before and up after Alt, so that the pair reads as AltGr throughout.
    static void SetModifiers(bool shift, bool ctrl, bool alt) {
        if (Down(VK_SHIFT) != shift)
            QueueKey(VK_SHIFT, 0x2A, false, shift);
        if (!alt && Down(VK_MENU))
            QueueKey(VK_MENU, 0x38, true, false);
        if (Down(VK_CONTROL) != ctrl)
            QueueKey(VK_CONTROL, 0x1D, false, ctrl);
        if (alt && !Down(VK_MENU))
            QueueKey(VK_MENU, 0x38, true, true);
    }

    // The key message of a German key, read with the modifiers that key needs for its
    // character, and its text; the modifiers held on the host are back after it.
    static void QueueTyped(const TypedKey& t, bool down, const char* text) {
        bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
        SetModifiers(t.shift, t.altGr, t.altGr);
        QueueKey(t.key->vk, t.key->scan, t.key->extended, down);
        if (text)
            QueueTypedText(text);
        SetModifiers(shift, ctrl, alt);
    }

    // A key of the main block that types a character, pressed without Ctrl or Alt alone
    // (those make commands and mnemonics): which one it types comes with its text.
    static bool MayType(const SDL_KeyboardEvent& k) {
        ScanCode s;
        if (!ToSet1(k.keysym.scancode, &s) || s.extended || Down(VK_CONTROL) != Down(VK_MENU))
            return false;
        const KeyInfo* info = KeyByScan(s.scan, false);
        return info && info->normal > ' ' && info->normal != 0x7F &&
               !(info->vk >= VK_NUMPAD0 && info->vk <= VK_DIVIDE);
    }

    // The German key that types the one character of `text`; false when the text is more
    // than one character or that layout types none of it.
    static bool GermanKeyFor(const char* text, TypedKey* out) {
        int used = 0;
        int code = Utf8ToCp1252(text, &used);
        if (code < 0 || text[used] != '\0' ||
            !KeyForChar(static_cast<BYTE>(code), &out->key, &out->shift, &out->altGr))
            return false;
        // With Caps Lock on, a letter's capital needs no Shift and its small letter does.
        bool caps = WM().asyncKeys[VK_CAPITAL] & 0x01;
        if (caps && !out->altGr &&
            CharForKey(out->key->vk, false, true, false, false) != out->key->normal)
            out->shift = !out->shift;
        return true;
    }

    void PressHeld(const char* text) {
        held_ = false;
        TypedKey t;
        if (text && GermanKeyFor(text, &t)) {
            typed_[heldKey_.keysym.scancode] = t;
            QueueTyped(t, true, text);
            return;
        }
        KeyByPosition(heldKey_, true);
        if (text)
            QueueTypedText(text);
    }

    // SDL reports a key before the text it types: a key-down that may type waits for
    // its text, or for the next other event, which shows that it typed none.
    void Key(const SDL_KeyboardEvent& k, bool down) {
        if (down && MayType(k)) {
            held_ = true;
            heldKey_ = k;
            heldSince_ = Sdl().GetTicks();
            return;
        }
        auto it = typed_.find(k.keysym.scancode);
        if (!down && it != typed_.end()) {
            TypedKey t = it->second;
            typed_.erase(it);
            QueueTyped(t, false, nullptr);
            return;
        }
        KeyByPosition(k, down);
    }

    // A held key-down whose text has not come in a while typed nothing (a dead key).
    void PressStaleHeld() {
        if (held_ && Sdl().GetTicks() - heldSince_ >= HELD_KEY_WAIT)
            PressHeld(nullptr);
    }

    void KeyByPosition(const SDL_KeyboardEvent& k, bool down) {
        SDL_Scancode sc = k.keysym.scancode;
        switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            QueueKey(VK_SHIFT, sc == SDL_SCANCODE_LSHIFT ? 0x2A : 0x36, false, down);
            return;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            QueueKey(VK_CONTROL, 0x1D, sc == SDL_SCANCODE_RCTRL, down);
            return;
        case SDL_SCANCODE_LALT:
            QueueKey(VK_MENU, 0x38, false, down);
            return;
        case SDL_SCANCODE_RALT:
            // AltGr: Windows reports a left Ctrl with the right Alt.
            if (down) {
                QueueKey(VK_CONTROL, 0x1D, false, true);
                QueueKey(VK_MENU, 0x38, true, true);
            } else {
                QueueKey(VK_MENU, 0x38, true, false);
                QueueKey(VK_CONTROL, 0x1D, false, false);
            }
            return;
        default:
            break;
        }
        ScanCode s;
        if (!ToSet1(sc, &s))
            return;
        // A letter key types the letter the host's layout puts on it (y and z
        // change places between the German layout and most others): it
        // becomes the German key of that letter.
        SDL_Keycode sym = k.keysym.sym;
        if (sym >= SDLK_a && sym <= SDLK_z && !s.extended) {
            if (const KeyInfo* letter = KeyByVk(static_cast<UINT>('A' + (sym - SDLK_a)))) {
                QueueKey(letter->vk, letter->scan, false, down);
                return;
            }
        }
        const KeyInfo* info = KeyByScan(s.scan, s.extended);
        if (!info && s.extended)
            info = KeyByScan(s.scan, false); // keypad Enter is Enter
        if (!info)
            return;
        QueueKey(info->vk, s.scan, s.extended, down);
    }

    void Handle(const SDL_Event& ev) {
        if (!WMExists())
            return;
        if (held_ && ev.type != SDL_TEXTINPUT && ev.type != SDL_TEXTEDITING)
            PressHeld(nullptr);
        switch (ev.type) {
        case SDL_QUIT:
            // A request to end from outside (a signal): the frame is asked as by its close box.
            HostSystemCommand(SC_CLOSE);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Resize(ev.window.data1, ev.window.data2);
                CorrectFirstPlacement();
                NotePlacement();
                ScreenResized();
                PresentIfDirty(true);
                break;
            case SDL_WINDOWEVENT_MOVED:
                CorrectFirstPlacement();
                NotePlacement();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                Present(nullptr);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                HostSystemCommand(SC_CLOSE);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                HostStateChanged(ev.window.event, SC_MINIMIZE);
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                HostStateChanged(ev.window.event, SC_MAXIMIZE);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                HostStateChanged(ev.window.event, SC_RESTORE);
                break;
            }
            break;
        case SDL_MOUSEMOTION:
            QueueMouse(0, ScreenPoint(ev.motion.x, ev.motion.y), 0, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = ev.button.button == SDL_BUTTON_RIGHT    ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                    : ev.button.button == SDL_BUTTON_LEFT   ? 0
                                                            : -1;
            if (b >= 0)
                QueueMouse(ev.type == SDL_MOUSEBUTTONDOWN ? 1 : 2,
                           ScreenPoint(ev.button.x, ev.button.y), b, 0);
            break;
        }
        case SDL_MOUSEWHEEL: {
            POINT p = WM().cursorPos;
            int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            if (notches)
                QueueMouse(3, p, 0, notches * 120);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(ev.key, ev.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            if (held_)
                PressHeld(ev.text.text);
            else
                QueueTypedText(ev.text.text);
            break;
        case SDL_DROPFILE:
            platform::HostDropFile(ev.drop.file);
            Sdl().free(ev.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            platform::HostDropComplete();
            break;
        }
    }

    SDL_Cursor* CursorFor(const CursorImage* image) {
        auto it = cursors_.find(image);
        if (it != cursors_.end())
            return it->second;
        SDL_Cursor* c = nullptr;
        SDL_SystemCursor sys = SDL_SYSTEM_CURSOR_ARROW;
        switch (image->shape) {
        case CursorShape::IBeam:
            sys = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case CursorShape::Wait:
            sys = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case CursorShape::Cross:
            sys = SDL_SYSTEM_CURSOR_CROSSHAIR;
            break;
        case CursorShape::Size:
            sys = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case CursorShape::SizeNWSE:
            sys = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case CursorShape::SizeNESW:
            sys = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case CursorShape::SizeWE:
            sys = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
        case CursorShape::SizeNS:
            sys = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        default:
            break;
        }
        if (image->shape == CursorShape::Custom && image->andPlane && image->xorPlane) {
            // Windows AND/XOR planes (16-bit rows) to SDL data/mask (8-bit rows).
            int w8 = (image->width + 7) / 8 * 8;
            int srcRow = (image->width + 15) / 16 * 2, dstRow = w8 / 8;
            std::vector<Uint8> data(static_cast<size_t>(dstRow * image->height), 0);
            std::vector<Uint8> mask(data.size(), 0);
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x) {
                    int bit = 7 - (x & 7);
                    bool a = image->andPlane[static_cast<size_t>(y * srcRow + x / 8)] >> bit & 1;
                    bool o = image->xorPlane[static_cast<size_t>(y * srcRow + x / 8)] >> bit & 1;
                    bool d = a ? o : !o;
                    bool m = !a;
                    if (d)
                        data[static_cast<size_t>(y * dstRow + x / 8)] |=
                            static_cast<Uint8>(1 << bit);
                    if (m)
                        mask[static_cast<size_t>(y * dstRow + x / 8)] |=
                            static_cast<Uint8>(1 << bit);
                }
            c = Sdl().CreateCursor(data.data(), mask.data(), w8, image->height, image->xHot,
                                   image->yHot);
        }
        if (!c)
            c = Sdl().CreateSystemCursor(sys);
        cursors_[image] = c;
        return c;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<HostPictures> pictures_;
    int scale_ = 1;
    bool shown_ = false;
    bool placing_ = false; // placed without knowing its frame's size yet
    Uint8 asked_ = 0;      // the state change the program asked the host for last
    HostPlacement host_;
    RECT requested_{};    // the place the program asked for last (desktop pixels)
    RECT wanted_{};       // that place made reachable
    SIZE minimum_{1, 1};  // the smallest client area (desktop pixels)
    Uint32 placedAt_ = 0; // when it was placed or shown last
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> scaled_;
    Surface surface_;
    std::map<const CursorImage*, SDL_Cursor*> cursors_;
    Uint32 lastPoll_ = 0;
    // How long a key-down waits for its text (ms): the host sends both at once.
    static constexpr Uint32 HELD_KEY_WAIT = 50;
    bool held_ = false; // a key-down waits for its text
    SDL_KeyboardEvent heldKey_{};
    Uint32 heldSince_ = 0;
    std::map<SDL_Scancode, TypedKey> typed_; // keys down as the German key of their text
};

} // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string* why) {
    const char* loadError = nullptr;
    if (!LoadSdl(&loadError)) {
        std::string reason = std::string("libSDL2-2.0.so.0 cannot be loaded: ") + loadError;
        if (why)
            *why = reason;
        else
            std::fprintf(stderr, "tessaril: %s\n", reason.c_str());
        return nullptr;
    }
    auto b = std::make_unique<SdlBackend>();
    if (!b->Open()) {
        if (why)
            *why = Sdl().GetError();
        return nullptr;
    }
    return b;
}

} // namespace platform
