// The SDL2 backend on SDL's offscreen video driver: the screen is the host
// window, host keys arrive as the German layout's keys of the character the
// host's layout types (by position where it types none), AltGr as Ctrl+Alt,
// typed characters as the host's text, and the mouse reaches the window
// under it.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/user.h"
#include "platform/user/wm.h"
#include "tests/support/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace sdl_keys;

// A message as the window read it, with the key state it read for it.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shift, altGr;
};
std::vector<Seen> g_seen;

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_LBUTTONDOWN)
        g_seen.push_back(Seen{m, w, l, GetKeyState(VK_SHIFT) < 0,
                              GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0});
    return DefWindowProc(h, m, w, l);
}

// The modifier and lock keys.
bool IsModifier(WPARAM vk) {
    return vk == VK_CONTROL || vk == VK_MENU || vk == VK_SHIFT || vk == VK_CAPITAL;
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

// The SDL screen with one window that has the focus and notes what it reads.
class SdlScreen : public testing::Test {
  protected:
    void SetUp() override {
        auto backend = platform::MakeSdlBackend();
        if (!backend)
            GTEST_SKIP() << "SDL cannot open a window here: " << SDL_GetError();
        platform::InstallBackend(std::move(backend));
        ASSERT_FALSE(platform::CurrentBackend().IsHeadless());
        WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "SdlSmoke";
        ASSERT_NE(RegisterClass(&wc), 0);
        w = CreateWindow("SdlSmoke", "smoke", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 300,
                         200, 0, 0, 0, nullptr);
        ASSERT_NE(w, 0);
        UpdateWindow(w);
        Pump();
        g_seen.clear();
    }
    void TearDown() override {
        if (w)
            DestroyWindow(w);
        UnregisterClass("SdlSmoke", 0);
        platform::UseHeadlessBackend();
    }
    HWND w = 0;
};

TEST_F(SdlScreen, ShowsTheScreenAndMapsHostInput) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), platform::ScreenSurface().width);
    platform::Surface& s = platform::ScreenSurface();
    EXPECT_EQ(s.pixels[15 * s.stride + 150], 0x000080u); // the active caption

    Type(SDL_SCANCODE_Y, 0, "z");                  // the key right of T: Z on a German keyboard
    Type(SDL_SCANCODE_Y, SDLK_y, "y");             // the same key on a US layout types y
    Type(SDL_SCANCODE_Z, SDLK_w, "w");             // a layout that puts w there
    Type(SDL_SCANCODE_LEFTBRACKET, 0, "\xC3\xBC"); // right of P: ü
    PushKey(SDL_SCANCODE_RALT, true);              // AltGr+Q = @
    Type(SDL_SCANCODE_Q, SDLK_q, "@");
    PushKey(SDL_SCANCODE_RALT, false);
    // Shift+= on a US layout types +: the German + key.
    PushKey(SDL_SCANCODE_LSHIFT, true);
    Type(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "+");
    PushKey(SDL_SCANCODE_LSHIFT, false);
    Type(SDL_SCANCODE_2, SDLK_2, "\xE2\x82\xAC");    // a layout's euro sign: AltGr+E, 0x80
    Type(SDL_SCANCODE_3, SDLK_3, "\xE2\x86\x92");    // an arrow has no code: nothing is typed
    Type(SDL_SCANCODE_EQUALS, SDLK_EQUALS, nullptr); // a dead key: the key at its place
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
    // A dead key held with nothing after it arrives all the same, before its release.
    PushKey(SDL_SCANCODE_GRAVE, true, SDLK_BACKQUOTE);
    Pump();
    Pump();
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().wParam, VK_OEM_5);
    PushKey(SDL_SCANCODE_GRAVE, false, SDLK_BACKQUOTE);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Seen& m : g_seen)
        if (m.message != WM_KEYUP && (m.message != WM_KEYDOWN || !IsModifier(m.wParam)))
            got.emplace_back(m.message, m.wParam);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                       {WM_KEYDOWN, 'Z'},         {WM_CHAR, 'z'},
                       {WM_KEYDOWN, 'Y'},         {WM_CHAR, 'y'},
                       {WM_KEYDOWN, 'W'},         {WM_CHAR, 'w'},
                       {WM_KEYDOWN, VK_OEM_1},    {WM_CHAR, 0xFC},
                       {WM_KEYDOWN, 'Q'},         {WM_CHAR, '@'},
                       {WM_KEYDOWN, VK_OEM_PLUS}, {WM_CHAR, '+'},
                       {WM_KEYDOWN, 'E'},         {WM_CHAR, 0x80},
                       {WM_KEYDOWN, '3'},         {WM_KEYDOWN, VK_OEM_6},
                       {WM_KEYDOWN, VK_RETURN},   {WM_CHAR, '\r'},
                       {WM_KEYDOWN, 'A'},         {WM_CHAR, 1},
                       {WM_KEYDOWN, VK_OEM_6},    {WM_LBUTTONDOWN, 0x0001},
                       {WM_KEYDOWN, VK_OEM_5}}));
}

// What a US layout types reaches the program as the German key that types the same
// character, read with the Shift and AltGr that key needs there; the host's own
// modifiers are back for the next key.
TEST_F(SdlScreen, TypedCharactersArriveAsTheGermanKeysThatTypeThem) {
    enum Held { NONE, SHIFT, CAPS };
    const struct {
        const char* text;
        SDL_Scancode sc;
        SDL_Keycode sym;
        Held held; // on the host
        UINT vk;
        bool shift, altGr; // as the program reads them
    } cases[] = {
        {"+", SDL_SCANCODE_EQUALS, SDLK_EQUALS, SHIFT, VK_OEM_PLUS, false, false},
        {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, NONE, '0', true, false},
        {"*", SDL_SCANCODE_8, SDLK_8, SHIFT, VK_OEM_PLUS, true, false},
        {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, NONE, '7', true, false},
        {"?", SDL_SCANCODE_SLASH, SDLK_SLASH, SHIFT, VK_OEM_4, true, false},
        {"@", SDL_SCANCODE_2, SDLK_2, SHIFT, 'Q', false, true},
        {"[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, NONE, '8', false, true},
        {"]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, NONE, '9', false, true},
        {"{", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, SHIFT, '7', false, true},
        {"}", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, SHIFT, '0', false, true},
        {"\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, NONE, VK_OEM_4, false, true},
        {"|", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, SHIFT, VK_OEM_102, false, true},
        {"\"", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, SHIFT, '2', true, false},
        {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, NONE, VK_OEM_2, true, false},
        {"<", SDL_SCANCODE_COMMA, SDLK_COMMA, SHIFT, VK_OEM_102, false, false},
        {">", SDL_SCANCODE_PERIOD, SDLK_PERIOD, SHIFT, VK_OEM_102, true, false},
        {";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, NONE, VK_OEM_COMMA, true, false},
        {":", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, SHIFT, VK_OEM_PERIOD, true, false},
        {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, NONE, VK_OEM_MINUS, false, false},
        {"_", SDL_SCANCODE_MINUS, SDLK_MINUS, SHIFT, VK_OEM_MINUS, true, false},
        {"#", SDL_SCANCODE_3, SDLK_3, SHIFT, VK_OEM_2, false, false},
        {"~", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, SHIFT, VK_OEM_PLUS, false, true},
        {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, NONE, VK_OEM_6, true, false},
        {"1", SDL_SCANCODE_1, SDLK_1, NONE, '1', false, false},
        {"!", SDL_SCANCODE_1, SDLK_1, SHIFT, '1', true, false},
        {"$", SDL_SCANCODE_4, SDLK_4, SHIFT, '4', true, false},
        {"%", SDL_SCANCODE_5, SDLK_5, SHIFT, '5', true, false},
        {"^", SDL_SCANCODE_6, SDLK_6, SHIFT, VK_OEM_5, false, false},
        {"&", SDL_SCANCODE_7, SDLK_7, SHIFT, '6', true, false},
        {"(", SDL_SCANCODE_9, SDLK_9, SHIFT, '8', true, false},
        {")", SDL_SCANCODE_0, SDLK_0, SHIFT, '9', true, false},
        // With Caps Lock on, a capital letter needs no Shift.
        {"A", SDL_SCANCODE_A, SDLK_a, CAPS, 'A', false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SDL_Scancode hold = c.held == SHIFT ? SDL_SCANCODE_LSHIFT : SDL_SCANCODE_CAPSLOCK;
        if (c.held != NONE)
            Type(hold, 0, nullptr);
        if (c.held == SHIFT)
            PushKey(hold, true);
        Type(c.sc, c.sym, c.text);
        const char* x = c.held == NONE ? "x" : "X";
        Type(SDL_SCANCODE_X, SDLK_x, x);
        if (c.held == SHIFT)
            PushKey(hold, false);
        if (c.held == CAPS)
            Type(hold, 0, nullptr); // Caps Lock off again
        g_seen.clear();
        Pump();
        std::vector<Seen> keys;
        for (const Seen& m : g_seen)
            if (m.message != WM_CHAR && !IsModifier(m.wParam))
                keys.push_back(m);
        ASSERT_EQ(keys.size(), 4u);
        for (int i : {0, 1}) {
            EXPECT_EQ(keys[i].message, i ? WM_KEYUP : WM_KEYDOWN);
            EXPECT_EQ(keys[i].wParam, c.vk);
            EXPECT_EQ(keys[i].shift, c.shift);
            EXPECT_EQ(keys[i].altGr, c.altGr);
            const platform::user::KeyInfo* german = platform::user::KeyByVk(c.vk);
            ASSERT_NE(german, nullptr);
            EXPECT_EQ((keys[i].lParam >> 16) & 0xFF, german->scan);
        }
        EXPECT_EQ(keys[2].wParam, 'X');
        EXPECT_EQ(keys[2].shift, c.held == SHIFT);
        EXPECT_FALSE(keys[2].altGr);
        std::vector<WPARAM> typed;
        for (const Seen& m : g_seen)
            if (m.message == WM_CHAR)
                typed.push_back(m.wParam);
        EXPECT_EQ(typed,
                  (std::vector<WPARAM>{static_cast<unsigned char>(c.text[0]), WPARAM(x[0])}));
    }
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

} // namespace
