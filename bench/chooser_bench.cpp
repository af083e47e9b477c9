// Speed of opening the character chooser on a URW font (855 glyphs): every
// cell rendered from its charstring the first time, and copied from the
// glyphs' cached cell bits every time after, on the headless screen.
#include "bench/opened_font.h"
#include "common/colour_scheme.h"
#include "common/dialog_base.h"
#include "document/char_document.h"
#include "editor/char_chooser.h"
#include "editor/char_chooser_metrics.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The screen, the dialog classes and the colours, before the font opens.
struct Screen {
    Screen() {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        SetUpColourScheme();
        ComputeChooserCellSize();
    }
};

class Owner : public owl::Window {
  public:
    Owner() : owl::Window(nullptr, "Character") {
        Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        Attr.W = 1000;
        Attr.H = 740;
    }
};

struct ChooserBench {
    Screen screen;
    OpenedFont font;
    CharDocument* doc = font.doc.get();
    Owner* owner = nullptr;
    DialogPosition position;
    ChooserBench() {
        owner = new Owner();
        owner->Create();
    }
    ~ChooserBench() {
        delete owner;
        FreeColorScheme();
    }
    // The chooser opened, drawn, and closed with a click on Cancel.
    void OpenOnce() {
        platform::AddModalResponder(
            platform::ModalKind::Dialog, "PREVIEW",
            [](HWND dlg, const std::string&) { platform::test::ClickDlgItem(dlg, IDCANCEL); });
        CharChooserDialog dialog(owner, "PREVIEW", &position, doc->Record.get(), doc->Font);
        benchmark::DoNotOptimize(dialog.Execute());
        platform::headless::MoveClock(600);
    }
};

void BM_ChooserOpenRenderingEveryCell(benchmark::State& state) {
    ChooserBench b;
    if (!b.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    for (auto _ : state) {
        b.doc->Font->InvalidateGlyphThumbnails();
        b.OpenOnce();
    }
}
BENCHMARK(BM_ChooserOpenRenderingEveryCell)->Unit(benchmark::kMillisecond);

void BM_ChooserOpenFromCachedCells(benchmark::State& state) {
    ChooserBench b;
    if (!b.doc) {
        state.SkipWithError("NimbusSans-Regular with its PFM is needed");
        return;
    }
    b.OpenOnce(); // the first opening caches the cells
    for (auto _ : state)
        b.OpenOnce();
}
BENCHMARK(BM_ChooserOpenFromCachedCells)->Unit(benchmark::kMillisecond);

} // namespace
