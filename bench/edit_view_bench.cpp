// Speed of the character edit view on a 1000-point glyph in a 1024 x 768
// client: a full redraw in outline display (lines, curves, nodes and
// handles), a full redraw filled, and one drag step of a node (the XOR
// feedback erased, rebuilt and drawn again).
#include "common/colour_scheme.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "editor/char_edit_view.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "outline/drag_feedback.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/owl.h"
#include "tests/support/urw_fonts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int CLIENT_W = 1024, CLIENT_H = 768;

class Host : public owl::Window {
  public:
    Host() : owl::Window(nullptr, "bench") {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = CLIENT_W + 100;
        Attr.H = CLIENT_H + 100;
    }
    const char* ClassName() override { return "EditViewBenchHost"; }
};

// Two contours of curves, 600 and 400 points (nodes and control points), a
// wavy outer shape and a counter, as a heavy text glyph has them.
void EncodeHeavyGlyph(GlyphProgram& program) {
    const double pi = std::acos(-1.0);
    Encoder.ResetEncoder();
    Encoder.EncodeNumber(50);
    Encoder.EncodeNumber(1000);
    Encoder.EncodeOperatorCode(CS_HSBW);
    struct Ring {
        int points;
        double radius, wave, squash;
        int waves, dir;
    };
    const Ring rings[] = {{600, 420, 25, 0.9, 9, 1}, {400, 200, 15, 1.3, 5, -1}};
    int cx = 0, cy = 0;
    for (const Ring& r : rings) {
        auto at = [&](int i, int& x, int& y) {
            double a = r.dir * 2 * pi * i / r.points;
            double d = r.radius + r.wave * std::sin(r.waves * a);
            x = 500 + static_cast<int>(d * std::cos(a));
            y = 350 + static_cast<int>(d * r.squash * std::sin(a));
        };
        int x, y;
        at(0, x, y);
        Encoder.EncodeNumber(x - cx);
        Encoder.EncodeNumber(y - cy);
        Encoder.EncodeOperatorCode(CS_RMOVETO);
        cx = x, cy = y;
        for (int i = 1; i + 2 <= r.points; i += 3) {
            for (int k = 0; k < 3; ++k) {
                at((i + k) % r.points, x, y);
                Encoder.EncodeNumber(x - cx);
                Encoder.EncodeNumber(y - cy);
                cx = x, cy = y;
            }
            Encoder.EncodeOperatorCode(CS_RRCURVETO);
        }
        Encoder.EncodeOperatorCode(CS_CLOSEPATH);
    }
    Encoder.EncodeOperatorCode(CS_ENDCHAR);
    Encoder.StoreEncoded(program);
}

// The font's committed PFM in the source tree: TESSARIL_SOURCE_DIR, or the
// first folder above the program or the working folder that holds it.
fs::path CommittedPfm() {
    const fs::path rel = fs::path("tests") / "fixtures" / "urw-pfm" / "NimbusSans-Regular.pfm";
    std::vector<fs::path> starts;
    if (const char* src = std::getenv("TESSARIL_SOURCE_DIR"))
        starts.push_back(src);
    std::error_code ec;
    starts.push_back(fs::read_symlink("/proc/self/exe", ec).parent_path());
    starts.push_back(fs::current_path(ec));
    for (fs::path p : starts)
        for (; !p.empty(); p = p.parent_path()) {
            if (fs::exists(p / rel, ec))
                return p / rel;
            if (p == p.parent_path())
                break;
        }
    return {};
}

// The font, the document with the heavy glyph loaded, and its view.
struct Bench {
    fs::path dir;
    std::unique_ptr<CharDocument> doc;
    std::unique_ptr<owl::Application> app;
    CharEditView* view = nullptr;
    bool ok = false;

    Bench() {
        platform::UseHeadlessBackend(1280, 1024);
        SetUpColourScheme();
        dir = fs::temp_directory_path() / ("editview-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::path pfb = dir / "NimbusSans-Regular.pfb";
        fs::copy_file(urw_fonts::PFB_DIR / "NimbusSans-Regular.pfb", pfb,
                      fs::copy_options::overwrite_existing);
        // The committed PFM of the font goes beside it.
        fs::path pfm = CommittedPfm();
        if (pfm.empty())
            return;
        fs::copy_file(pfm, dir / "NimbusSans-Regular.pfm", fs::copy_options::overwrite_existing);
        doc = CharDocument::InitWithFontFile();
        if (doc->OpenFontFile(pfb.string()) != 0)
            return;
        GlyphProgram heavy("A", 4000);
        EncodeHeavyGlyph(heavy);
        if (doc->GetFont()->StoreGlyph("A", heavy, false) != 0 || doc->LoadCharacter("A") != 0)
            return;
        EditRecord& r = *doc->GetEditRecord();
        app = std::make_unique<owl::Application>("bench");
        Host* host = new Host();
        view = new CharEditView(r, doc->GetFont(), host);
        app->MainWindow = host;
        if (!app->InitInstance())
            return;
        // A window whose client is exactly 1024 x 768.
        RECT w, c;
        MoveWindow(view->Handle(), 0, 0, CLIENT_W, CLIENT_H, FALSE);
        GetWindowRect(view->Handle(), &w);
        GetClientRect(view->Handle(), &c);
        MoveWindow(view->Handle(), 0, 0, CLIENT_W + (w.right - w.left) - c.right,
                   CLIENT_H + (w.bottom - w.top) - c.bottom, TRUE);
        view->CentreOnFontBox();
        view->FillDisplay = 0;
        view->RebuildCanvasItems();
        platform::headless::RunUntilIdle();
        ok = true;
    }
    ~Bench() {
        app.reset();
        doc.reset();
        FreeColorScheme();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void RedrawOutlineWithNodes(benchmark::State& state) {
    Bench b;
    if (!b.ok) {
        state.SkipWithError("the font or the glyph did not load");
        return;
    }
    b.view->FillDisplay = 0;
    for (auto _ : state)
        b.view->RedrawCanvas();
    state.counters["items"] = static_cast<double>(b.doc->GetEditRecord()->DisplayList.size());
    RECT c;
    GetClientRect(b.view->Handle(), &c);
    state.counters["client_w"] = c.right;
    state.counters["client_h"] = c.bottom;
}
BENCHMARK(RedrawOutlineWithNodes)->Unit(benchmark::kMillisecond);

void RedrawFilled(benchmark::State& state) {
    Bench b;
    if (!b.ok) {
        state.SkipWithError("the font or the glyph did not load");
        return;
    }
    b.view->FillDisplay = 1;
    for (auto _ : state)
        b.view->RedrawCanvas();
}
BENCHMARK(RedrawFilled)->Unit(benchmark::kMillisecond);

// One step of dragging a node: the feedback of the last step is erased, the
// new one built from the selected command and drawn, in XOR.
void DragNodeStep(benchmark::State& state) {
    Bench b;
    if (!b.ok) {
        state.SkipWithError("the font or the glyph did not load");
        return;
    }
    EditRecord& r = *b.doc->GetEditRecord();
    OutlineCommand* node = r.CommandList[r.CommandList.size() / 2];
    node->SelectCommand();
    GlyphDCScope scope(r, b.view->Handle());
    Feedback.SetFeedbackOwner(&r);
    int step = 0;
    for (auto _ : state) {
        Feedback.HideFeedback(r.CurrentDC);
        Feedback.ClearFeedback();
        ++step;
        node->AddDragFeedback(step % 40, step % 30);
        Feedback.ShowFeedback(r.CurrentDC);
    }
    state.counters["shapes"] = Feedback.ShapeCount();
    Feedback.HideFeedback(r.CurrentDC);
    Feedback.ClearFeedback();
}
BENCHMARK(DragNodeStep)->Unit(benchmark::kMicrosecond);

} // namespace
