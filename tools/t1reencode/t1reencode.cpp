// t1reencode [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, reads every
// glyph into outline commands and stores it back as the commands encode
// themselves (as storing a character does, without its questions), then
// saves as t1roundtrip does: OUT.pfb, OUT.pfm and, unless --no-afm, OUT.afm,
// removing unused subroutines first unless --no-purge. Silent with exit 0
// on success; otherwise the load or save code, or the glyphs that could not
// be read (left as they were), on stderr and a non-zero exit. Every message
// box is answered with its default button and printed as "caption: text".
#include "document/char_document.h"
#include "font/font_files.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"
#include "shell/settings_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

// The document of the editor's open command, answering its own boxes.
class HarnessDocument : public CharDocument {
  public:
    HarnessDocument() {
        InitEditRecord();
        AttachTo(Type1Font::InitFontForFile(*Record).release());
    }
    ~HarnessDocument() override { FreeCharacter(); }
    int ShowMessage(const DocumentMessage& message) override {
        if (!answering_) {
            platform::AddModalResponder(platform::ModalKind::MessageBox, "*", PressDefaultButton,
                                        1 << 20);
            answering_ = true;
        }
        return CharDocument::ShowMessage(message);
    }
    void FreeCharacter() {
        FreeDisplayList(Record->DisplayList);
        FreeCommands(Record->CommandList);
        Record->CharacterLoaded = 0;
    }

  private:
    bool answering_ = false;
};

int Usage() {
    std::fprintf(stderr, "usage: t1reencode [--no-purge] [--no-afm] IN.pfb OUT.pfb\n");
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
    settings.MakeAFMFile = afm ? 1 : 0;
    AppSettings = &settings;
    setenv("TESSARIL_BACKEND", "headless", 1);

    auto doc = std::make_unique<HarnessDocument>();
    if (doc->OpenFontFile(files[0]) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        return 1;
    }
    Type1Font& font = *doc->GetFont();
    bool glyphFailed = false;
    for (int i = 0; i < font.GlyphCount; ++i) {
        const GlyphProgram* g = font.GlyphAt(i);
        if (!g || g->ProgramName.empty()) {
            continue;
        }
        const std::string name = g->ProgramName;
        int read = doc->ReadGlyphIntoCommandList(name);
        if (read != 0) {
            // A glyph read only in part would lose the rest: it stays as it is.
            std::fprintf(stderr, "glyph %s: read %d\n", name.c_str(), read);
            glyphFailed = true;
        } else if (int stored = doc->StoreCommandsAsGlyph(name); stored != 0) {
            std::fprintf(stderr, "glyph %s: store %d\n", name.c_str(), stored);
            glyphFailed = true;
        }
        doc->FreeCharacter();
    }
    if (afm) {
        doc->CreateAfmFile();
    }
    if (purge) {
        int removed = 0;
        doc->PurgeUnusedSubroutines(removed);
    }
    std::vector<std::string> messages;
    int code = WriteFontFiles(font, files[1], files[1], messages);
    for (const std::string& m : messages) {
        doc->ShowMessage({0, m.rfind("Error", 0) == 0 ? ERROR_CAPTION : MESSAGE_CAPTION, m});
    }
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        return 1;
    }
    doc.reset();
    AppSettings = nullptr;
    return messages.empty() && !glyphFailed ? 0 : 1;
}
