// From `tessaril FONT.pfb` to the first glyph drawn: the program starts on
// the headless screen with a URW font on its command line, the frame opens a
// character window, the font is read, the start character loaded and the
// edit view painted.
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "editor/char_window.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/main_application.h"
#include "tests/support/urw_fonts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A copy of the font and its metrics beside it, and a settings folder of its own.
struct Scratch {
    fs::path folder =
        fs::temp_directory_path() / ("tessaril-open-bench-" + std::to_string(::getpid()));
    fs::path pfb;
    explicit Scratch(const char* name) {
        fs::create_directories(folder / "config");
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        pfb = folder / (std::string(name) + ".pfb");
        fs::copy_file(urw_fonts::PFB_DIR / (std::string(name) + ".pfb"), pfb,
                      fs::copy_options::overwrite_existing);
        // The metrics come from the source tree (TESSARIL_SOURCE_DIR, else the
        // working folder), as the other font benchmarks take them.
        const char* src = std::getenv("TESSARIL_SOURCE_DIR");
        fs::path pfm =
            fs::path(src ? src : ".") / "tests/fixtures/urw-pfm" / (std::string(name) + ".pfm");
        std::error_code error;
        fs::copy_file(pfm, folder / pfm.filename(), fs::copy_options::overwrite_existing, error);
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

void OpenFontToFirstGlyph(benchmark::State& state) {
    Scratch scratch("NimbusSans-Regular");
    platform::UseHeadlessBackend(1024, 768);
    platform::RegisterDialogClasses();
    InitUtilityDefaults();
    for (auto _ : state) {
        ChildBuilders = {};
        ChildBuilders.OpenDialog = RunFontOpenDialog;
        InstallCharWindowBuilders();
        ProgramArguments = {scratch.pfb.string()};
        auto app = std::make_unique<MainApplication>("Tessaril");
        app->InitInstance();
        AppSettings->AutoCharOpen = 0;
        AppSettings->LoadCharString = "A";
        // The frame opens the file on its start-up and the window paints the glyph.
        app->RunUntilIdle();
        state.PauseTiming();
        auto* frame = static_cast<FrameWindow*>(app->MainWindow);
        auto* window = dynamic_cast<CharWindow*>(frame->GetActiveChild());
        bool opened = window && window->Record->CharacterLoaded;
        app.reset(); // closing is not part of the figure
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("the font did not open with its start character");
            break;
        }
    }
    ChildBuilders = {};
}
BENCHMARK(OpenFontToFirstGlyph)->Unit(benchmark::kMillisecond);

} // namespace
