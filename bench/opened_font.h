// A URW font for the benchmarks: NimbusSans-Regular copied with its
// committed PFM into a scratch folder and opened as the editor opens it, its
// runs shown nowhere and never cancelled.
#pragma once

#include "document/char_document.h"
#include "document/character_runs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class SilentRunProgress : public RunProgressSink {
  public:
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

// The character group made of every glyph, for runs over the whole font.
inline void GroupEveryGlyph(Type1Font& font) {
    font.CharacterGroup.clear();
    for (int i = 0; i < font.GlyphCount; ++i)
        font.CharacterGroup.push_back(font.GlyphAt(i)->ProgramName);
}

struct OpenedFont {
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench_font_" + std::to_string(getpid()));
    std::unique_ptr<CharDocument> doc; // null when the font could not be opened
    OpenedFont() {
        namespace fs = std::filesystem;
        fs::create_directories(scratch);
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        const fs::path pfm =
            fs::path(src ? src : ".") / "tests/fixtures/urw-pfm/NimbusSans-Regular.pfm";
        fs::copy_file("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb",
                      scratch / "NimbusSans-Regular.pfb", fs::copy_options::overwrite_existing);
        fs::copy_file(pfm, scratch / "NimbusSans-Regular.pfm",
                      fs::copy_options::overwrite_existing);
        doc = CharDocument::InitWithFontFile();
        if (doc->OpenFontFile((scratch / "NimbusSans-Regular.pfb").string()) != 0)
            doc.reset();
        else
            doc->MakeRunProgress = [](HWND) { return std::make_unique<SilentRunProgress>(); };
    }
    ~OpenedFont() {
        doc.reset();
        std::filesystem::remove_all(scratch);
    }
    OpenedFont(const OpenedFont&) = delete;
    OpenedFont& operator=(const OpenedFont&) = delete;
};
