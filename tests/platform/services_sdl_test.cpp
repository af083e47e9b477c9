// The desktop side of the services on the SDL2 backend (SDL's offscreen
// driver): the clipboard bridge through SDL's clipboard text, and files
// dropped on the host window.
#include "platform/backend/backend.h"
#include "platform/backend/headless.h"
#include "platform/kernel.h"
#include "platform/services.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One test installs the SDL backend and drives it from the desktop side, with SDL calls and pushed
// SDL events, then checks what the window API makes of them. It first passes text through the
// clipboard in both directions, then drops two files on a window whose procedure copies the names
// into a shared list. Pushed events take effect once the message loop has run, so each batch is
// followed by a pump. The headless backend is put back at the end for the tests that follow.
std::vector<std::string> g_dropped;

LRESULT DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DROPFILES) {
        HDROP drop = static_cast<HDROP>(w);
        char name[256];
        // Index 0xFFFF asks for the number of files. The names are copied before DragFinish, which
        // ends the handle.
        for (UINT i = 0; i < DragQueryFile(drop, 0xFFFF, nullptr, 0); ++i) {
            DragQueryFile(drop, i, name, sizeof name);
            g_dropped.push_back(name);
        }
        DragFinish(drop);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Runs 20 rounds with a wait of 2 ms each, so it ends after a bounded time even if no message
// comes.
void Pump() {
    MSG m;
    for (int i = 0; i < 20; ++i) {
        SDL_Delay(2);
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

void PushDrop(Uint32 type, const char* file) {
    SDL_Event ev{};
    ev.type = type;
    // The receiver of an SDL2 drop event frees the name with SDL_free, so it needs a copy from
    // SDL's own allocator. Begin and complete events carry no name.
    ev.drop.file = file ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&ev);
}

} // namespace

TEST(SdlServices, ClipboardBridgeAndDroppedFiles) {
    auto backend = platform::MakeSdlBackend();
    if (!backend)
        GTEST_SKIP() << "SDL cannot open a window here: " << SDL_GetError();
    platform::InstallBackend(std::move(backend));
    ASSERT_FALSE(platform::HeadlessBackendActive());

    UINT ai = RegisterClipboardFormat("ADOBE AI3");
    SDL_SetClipboardText("some words from another program");
    EXPECT_FALSE(IsClipboardFormatAvailable(ai));
    SDL_SetClipboardText("%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n1 2 m\n3 4 l\nf\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(ai));

    const char* ours = "%!PS-Adobe-2.0\r%%Creator:Tessaril\r0 0 m\r10 10 l\rS\r";
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    // The size includes the terminating zero. A movable block has to be locked to get a pointer,
    // and after SetClipboardData it belongs to the clipboard, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, strlen(ours) + 1);
    std::memcpy(GlobalLock(block), ours, strlen(ours) + 1);
    GlobalUnlock(block);
    SetClipboardData(ai, block);
    CloseClipboard();
    char* host = SDL_GetClipboardText();
    // The carriage returns must come through as they are, without being turned into line feeds.
    EXPECT_STREQ(host, ours);
    SDL_free(host);

    WNDCLASS wc;
    wc.lpfnWndProc = DropProc;
    wc.lpszClassName = "SdlDropTarget";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("SdlDropTarget", "drop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                          200, 0, 0, 0, nullptr);
    DragAcceptFiles(w, TRUE);
    // SDL2 drop events carry no coordinates, so the pointer is first moved to 100,100, inside the
    // window that spans 10 to 310 across and 10 to 210 down.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 100;
    SDL_PushEvent(&move);
    Pump();
    PushDrop(SDL_DROPBEGIN, nullptr);
    PushDrop(SDL_DROPFILE, "/tmp/One.pfb");
    PushDrop(SDL_DROPFILE, "/tmp/Two.pfb");
    PushDrop(SDL_DROPCOMPLETE, nullptr);
    Pump();
    EXPECT_EQ(g_dropped, (std::vector<std::string>{"/tmp/One.pfb", "/tmp/Two.pfb"}));
    DestroyWindow(w);
    platform::UseHeadlessBackend();
}
