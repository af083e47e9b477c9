// The character window on the SDL screen, typed at from a US layout: each
// character opens the glyph the German key that types it opens, and + zooms.
#include "platform/backend/backend.h"
#include "tests/editor/char_window_fixture.h"
#include "tests/support/sdl_keys.h"

namespace {

using namespace sdl_keys;

class CharWindowOnSdl : public CharWindowRun {
  protected:
    void InstallScreen() override {
        auto backend = platform::MakeSdlBackend();
        if (!backend) {
            platform::UseHeadlessBackend(1024, 768);
            GTEST_SKIP() << "SDL cannot open a window here: " << SDL_GetError();
        }
        platform::InstallBackend(std::move(backend));
    }
    void TearDown() override {
        CharWindowRun::TearDown();
        platform::UseHeadlessBackend();
    }
    void Pump() {
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(2); // host input is fetched at most once a millisecond
            app->RunUntilIdle();
        }
    }
};

TEST_F(CharWindowOnSdl, AUsLayoutsCharacterOpensItsGlyphAndPlusZooms) {
    ASSERT_EQ(record->CharacterName, "A");
    double zoom = window->View->Zoom;
    TypeShifted(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "+");
    Pump();
    EXPECT_GT(window->View->Zoom, zoom);
    EXPECT_EQ(record->CharacterName, "A"); // not the German key's grave there
    const struct {
        SDL_Scancode sc;
        SDL_Keycode sym;
        bool shift;
        const char* text;
        const char* glyph;
    } cases[] = {
        {SDL_SCANCODE_SLASH, SDLK_SLASH, false, "/", "slash"},
        {SDL_SCANCODE_2, SDLK_2, true, "@", "at"},
        {SDL_SCANCODE_8, SDLK_8, true, "*", "asterisk"},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, true, "{", "braceleft"},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, true, "?", "question"},
        {SDL_SCANCODE_3, SDLK_3, true, "#", "numbersign"},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, true, "\"", "quotedbl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.shift)
            TypeShifted(c.sc, c.sym, c.text);
        else
            Type(c.sc, c.sym, c.text);
        Pump();
        EXPECT_EQ(record->CharacterName, c.glyph);
    }
}

} // namespace
