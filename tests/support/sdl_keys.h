// Host keys and text as SDL reports them, for tests that drive the SDL screen.
// A test program that includes this links SDL2.
#pragma once

#include <SDL.h>
#include <cstring>

namespace sdl_keys {

// A host key at position `sc`, typing `sym` in the host's layout (0: none told).
inline void PushKey(SDL_Scancode sc, bool down, SDL_Keycode sym = 0) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = sym;
    SDL_PushEvent(&ev);
}

// The text the host's layout types with the key just pressed.
inline void PushText(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    SDL_PushEvent(&ev);
}

// A key typing `text` in the host's layout, as the host reports it: the
// key, its text, the key's release.
inline void Type(SDL_Scancode sc, SDL_Keycode sym, const char* text) {
    PushKey(sc, true, sym);
    if (text)
        PushText(text);
    PushKey(sc, false, sym);
}

// The same with the host's Shift held around it.
inline void TypeShifted(SDL_Scancode sc, SDL_Keycode sym, const char* text) {
    PushKey(SDL_SCANCODE_LSHIFT, true);
    Type(sc, sym, text);
    PushKey(SDL_SCANCODE_LSHIFT, false);
}

} // namespace sdl_keys
