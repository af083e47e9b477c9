// The SDL2 backend on SDL's offscreen video driver: the screen is the host
// window, host keys arrive as the German layout's virtual keys of the letter
// the host's layout types (by position where it reports none), AltGr as
// Ctrl+Alt, typed characters as the host's text, and the mouse reaches the
// window under it.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/user.h"

#include <SDL.h>
#include <cstring>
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

// The text the host's layout types with the key just pressed.
void PushText(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    SDL_PushEvent(&ev);
}

// A key typing `text` in the host's layout, as the host reports it: the
// key, its text, the key's release.
void Type(SDL_Scancode sc, SDL_Keycode sym, const char* text) {
    PushKey(sc, true, sym);
    if (text)
        PushText(text);
    PushKey(sc, false, sym);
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

    Type(SDL_SCANCODE_Y, 0, "z");                  // the key right of T: Z on a German keyboard
    Type(SDL_SCANCODE_Y, SDLK_y, "y");             // the same key on a US layout types y
    Type(SDL_SCANCODE_Z, SDLK_w, "w");             // a layout that puts w there
    Type(SDL_SCANCODE_LEFTBRACKET, 0, "\xC3\xBC"); // right of P: ü
    PushKey(SDL_SCANCODE_RALT, true);              // AltGr+Q = @
    Type(SDL_SCANCODE_Q, SDLK_q, "@");
    PushKey(SDL_SCANCODE_RALT, false);
    // Shift+= on a US layout types +, where the German key at that place has ´ and `.
    PushKey(SDL_SCANCODE_LSHIFT, true);
    Type(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "+");
    PushKey(SDL_SCANCODE_LSHIFT, false);
    Type(SDL_SCANCODE_2, SDLK_2, "\xE2\x82\xAC"); // a layout's euro sign: 0x80 in Windows-1252
    Type(SDL_SCANCODE_3, SDLK_3, "\xE2\x86\x92"); // an arrow has no code: nothing is typed
    // Enter and Ctrl+A type their controls from the key; the text a host may send with a
    // Ctrl combination is no typing.
    Type(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
    PushKey(SDL_SCANCODE_LCTRL, true);
    Type(SDL_SCANCODE_A, SDLK_a, nullptr);
    Type(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=");
    PushKey(SDL_SCANCODE_LCTRL, false);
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
        if (m.message != WM_KEYDOWN ||
            (m.wParam != VK_CONTROL && m.wParam != VK_MENU && m.wParam != VK_SHIFT))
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
                                                         {WM_KEYDOWN, VK_OEM_6},
                                                         {WM_CHAR, '+'},
                                                         {WM_KEYDOWN, '2'},
                                                         {WM_CHAR, 0x80},
                                                         {WM_KEYDOWN, '3'},
                                                         {WM_KEYDOWN, VK_RETURN},
                                                         {WM_CHAR, '\r'},
                                                         {WM_KEYDOWN, 'A'},
                                                         {WM_CHAR, 1},
                                                         {WM_KEYDOWN, VK_OEM_6},
                                                         {WM_LBUTTONDOWN, 0x0001}}));
    DestroyWindow(w);
    platform::UseHeadlessBackend();
}

} // namespace
