// t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, then saves
// it as OUT.pfb and OUT.pfm, removing unused subroutines first unless
// --no-purge is given. Silent with exit 0 on success; otherwise the load or
// save code on stderr and a non-zero exit. Every message box the program
// shows is answered with its default button and printed as "caption: text".
#include "document/char_document.h"
#include "font/font_files.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"
#include "shell/settings_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The headless answer to every message box: print its caption and text
// (without carriage returns) to stderr and press its default button, as a
// user pressing Enter would.
void PressDefaultButton(HWND box, const std::string& text) {
    char caption[256] = "";
    GetWindowText(box, caption, sizeof caption);
    std::string t = text;
    std::erase(t, '\r');
    std::fprintf(stderr, "%s: %s\n", caption, t.c_str());
    LRESULT def = SendMessage(box, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    if (HWND button = GetDlgItem(box, id)) {
        SendMessage(button, BM_CLICK, 0, 0);
    } else {
        SendMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
}

// The document of the editor's open command; its message boxes get their
// headless answer, registered with the first box so that a run without
// messages never builds a screen.
class HarnessDocument : public CharDocument {
  public:
    HarnessDocument() {
        InitEditRecord();
        AttachTo(Type1Font::InitFontForFile(*Record).release());
    }
    int ShowMessage(const DocumentMessage& message) override {
        if (!answering_) {
            platform::AddModalResponder(platform::ModalKind::MessageBox, "*", PressDefaultButton,
                                        1 << 20);
            answering_ = true;
        }
        return CharDocument::ShowMessage(message);
    }

  private:
    bool answering_ = false;
};

int Usage() {
    std::fprintf(stderr, "usage: t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool purge = true;
    bool afm = true;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-purge") == 0) {
            purge = false;
        } else if (std::strcmp(argv[i], "--no-afm") == 0) {
            afm = false;
        } else if (argv[i][0] == '-') {
            return Usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    Settings settings;
    settings.RemoveUnusedSubrs = purge ? 1 : 0;
    // The AFM needs each glyph's metrics pass, which the outline model
    // brings; until then no AFM is written.
    (void)afm;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;

    // No screen: message boxes run on the headless backend.
    setenv("TESSARIL_BACKEND", "headless", 1);

    // Opened as the editor's open command opens a font (no recent-file list
    // here: there is no settings store).
    auto doc = std::make_unique<HarnessDocument>();
    if (doc->OpenFontFile(files[0]) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        return 1;
    }
    if (purge) {
        int removed = 0;
        doc->PurgeUnusedSubroutines(removed);
    }
    std::vector<std::string> messages;
    int code = WriteFontFiles(*doc->GetFont(), files[1], files[1], messages);
    for (const std::string& m : messages) {
        doc->ShowMessage({0, m.rfind("Error", 0) == 0 ? ERROR_CAPTION : MESSAGE_CAPTION, m});
    }
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        return 1;
    }
    doc.reset();
    AppSettings = nullptr;
    return messages.empty() ? 0 : 1;
}
