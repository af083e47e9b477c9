// The character window's builders for the frame: every way to a character
// window (command line, Open, recent files, dropped files, new font, further
// windows and views) ends in one of these.
#include "document/char_document.h"
#include "editor/char_window.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"

void InstallCharWindowBuilders() {
    ChildBuilders.OpenFile = [](FrameWindow& frame, const std::string& path) -> owl::MDIChild* {
        return CharWindow::InitCharWindowOpenFile(&frame, "", path);
    };
    ChildBuilders.NewFont = [](FrameWindow& frame) -> owl::MDIChild* {
        return CharWindow::InitCharWindowNewFont(&frame, "");
    };
    ChildBuilders.OnFont = [](FrameWindow& frame, Type1Font* font, EditRecord*) -> owl::MDIChild* {
        return CharWindow::InitCharWindowOnFont(&frame, "", font, frame.RequestDocument);
    };
    ChildBuilders.NewView = [](FrameWindow& frame, CharDocument* document) -> owl::MDIChild* {
        return CharWindow::InitCharWindowNewView(&frame, "", document);
    };
    ChildBuilders.DocumentParts = [](CharDocument* document, Type1Font*& font,
                                     EditRecord*& record) {
        font = document->GetFont();
        record = document->GetEditRecord();
    };
}
