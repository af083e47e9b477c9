// The frame's builder of kerning windows.
#include "font/type1_font.h"
#include "kerning/kern_window.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"

void InstallKerningWindowBuilder() {
    ChildBuilders.Kerning = [](FrameWindow& frame, Type1Font* font,
                               const std::string& title) -> owl::MDIChild* {
        // One kerning window per font: a second request shows the open one.
        if (!font)
            return nullptr;
        if (font->KernWindowOpen) {
            if (font->KernWindowHandle)
                SendMessage(frame.ClientWnd->Handle(), WM_MDIACTIVATE, font->KernWindowHandle, 0);
            return nullptr;
        }
        return new KernWindow(&frame, *font, title);
    };
}
