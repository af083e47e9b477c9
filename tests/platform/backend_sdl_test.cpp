// The SDL2 backend on SDL's offscreen video driver: the screen is the host
// window, host keys arrive as the German layout's virtual keys of the letter
// the host's layout types (by position where it reports none), AltGr as
// Ctrl+Alt, and the mouse reaches the window under it.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/user.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<MSG> g_seen;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_LBUTTONDOWN)
        g_seen.push_back(MSG{h, m, w, l, 0, {}});
    return DefWindowProc(h, m, w, l);
}

// A host key at position `sc`, typing `sym` in the host's layout (0: none told).
void PushKey(SDL_Scancode sc, bool down, SDL_Keycode sym = 0) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = sym;
    SDL_PushEvent(&ev);
}

void Pump() {
    MSG m;
    for (int i = 0; i < 20; ++i) {
        SDL_Delay(2); // host input is fetched at most once a millisecond
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

TEST(SdlBackend, ShowsTheScreenAndMapsHostInput) {
    auto backend = platform::MakeSdlBackend();
    if (!backend)
        GTEST_SKIP() << "SDL cannot open a window here: " << SDL_GetError();
    platform::InstallBackend(std::move(backend));
    ASSERT_FALSE(platform::CurrentBackend().IsHeadless());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), platform::ScreenSurface().width);
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "SdlSmoke";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("SdlSmoke", "smoke", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 300,
                          200, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    UpdateWindow(w);
    Pump();
    platform::Surface& s = platform::ScreenSurface();
    EXPECT_EQ(s.pixels[15 * s.stride + 150], 0x000080u); // the active caption

    PushKey(SDL_SCANCODE_Y, true); // the key right of T: Z on a German keyboard
    PushKey(SDL_SCANCODE_Y, false);
    PushKey(SDL_SCANCODE_Y, true, SDLK_y); // the same key on a US layout types y
    PushKey(SDL_SCANCODE_Y, false, SDLK_y);
    PushKey(SDL_SCANCODE_Z, true, SDLK_w); // a layout that puts w there
    PushKey(SDL_SCANCODE_Z, false, SDLK_w);
    PushKey(SDL_SCANCODE_LEFTBRACKET, true); // right of P: ü
    PushKey(SDL_SCANCODE_LEFTBRACKET, false);
    PushKey(SDL_SCANCODE_RALT, true); // AltGr+Q = @
    PushKey(SDL_SCANCODE_Q, true);
    PushKey(SDL_SCANCODE_Q, false);
    PushKey(SDL_SCANCODE_RALT, false);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 100;
    click.button.y = 100;
    SDL_PushEvent(&click);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const MSG& m : g_seen)
        if (m.message != WM_KEYDOWN || (m.wParam != VK_CONTROL && m.wParam != VK_MENU))
            got.emplace_back(m.message, m.wParam);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'Z'},
                                                         {WM_CHAR, 'z'},
                                                         {WM_KEYDOWN, 'Y'},
                                                         {WM_CHAR, 'y'},
                                                         {WM_KEYDOWN, 'W'},
                                                         {WM_CHAR, 'w'},
                                                         {WM_KEYDOWN, VK_OEM_1},
                                                         {WM_CHAR, 0xFC},
                                                         {WM_KEYDOWN, 'Q'},
                                                         {WM_CHAR, '@'},
                                                         {WM_LBUTTONDOWN, 0x0001}}));
    DestroyWindow(w);
    platform::UseHeadlessBackend();
}

} // namespace
