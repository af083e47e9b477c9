// The font the document benchmarks work on: NimbusSans-Regular copied with
// its PFM into a scratch folder and opened as the editor opens it, its runs
// shown nowhere and never cancelled.
#pragma once

#include "document/char_document.h"
#include "document/character_runs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Silent : public RunProgressSink {
  public:
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

// NimbusSans-Regular, copied with its PFM and opened as the editor opens it.
struct OpenedFont {
    fs::path scratch = fs::temp_directory_path() / ("run_bench_" + std::to_string(getpid()));
    std::unique_ptr<CharDocument> doc;
    OpenedFont() {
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
            doc->MakeRunProgress = [](HWND) { return std::make_unique<Silent>(); };
    }
    ~OpenedFont() {
        doc.reset();
        fs::remove_all(scratch);
    }
};

} // namespace
