// t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...
// Opens IN.pfb with its PFM as the editor's open command does, performs each
// named run in order over every glyph of the font (the character group set
// to every glyph and the group run, or the font-wide command where there is
// one), or prints a glyph or a sample text to a PDF file through the PDF
// device with the print dialog's starting settings, then saves as
// t1roundtrip does. Every message box is answered with
// its default button and printed as "caption: text". Exit 0 on success, 1
// when a run or the save failed, 2 on bad arguments. --help lists the runs.
// trace= and layer= read pictures into a background layer, as the bitmap
// dialog does. --stems FILE writes the stem-width histogram of the font after the runs.
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "document/autohint.h"
#include "document/composite_commands.h"
#include "document/drawn_paths.h"
#include "document/encoding_spacing.h"
#include "document/expand_commands.h"
#include "document/hinting_commands.h"
#include "document/path_direction.h"
#include "document/path_editing.h"
#include "document/stem_histogram.h"
#include "exchange/background_layer.h"
#include "exchange/bitmap_readers.h"
#include "exchange/char_exchange.h"
#include "exchange/char_printing.h"
#include "exchange/sample_text_printing.h"
#include "exchange/trace_engine.h"
#include "font/charstring_encoder.h"
#include "font/tool_dialog_values.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"
#include "outline/shape_path.h"
#include "platform/gdi.h"
#include "platform/printer.h"
#include "platform/user/modal.h"
#include "tools/harness/harness.h"
#include "tools/t1batch/kern_runs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// What follows "=" in a run's word: the text as typed, and for runs that take
// numbers the numbers it holds.
struct RunArgument {
    std::string Text;
    std::vector<int> Numbers;
};

// Shows nothing and is never cancelled: the batch has no screen.
class SilentProgress : public RunProgressSink {
  public:
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

// The character group as every glyph of the font.
void GroupOfEveryGlyph(Type1Font& font) {
    font.CharacterGroup.clear();
    std::string name;
    for (int more = font.FirstGlyphName(name); more == 0; more = font.NextGlyphName(name))
        font.CharacterGroup.push_back(name);
}

int StoreRun(HarnessDocument& doc, const RunArgument&) {
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup(CharacterRun{}, 0);
}

// The whole-font composite and small-caps tools, as their menu commands.
int DecomposeRun(HarnessDocument& doc, const RunArgument&) {
    return DecomposeAllComposites(doc, 0);
}

int AdjustRun(HarnessDocument& doc, const RunArgument&) {
    return MatchAllCompositeSpacing(doc, 0);
}

int SmallCapsRun(HarnessDocument& doc, const RunArgument&) {
    return RunSmallCapsOverFont(doc, 0);
}

// Every glyph expanded by H and V units, without rescaling.
int ExpandRun(HarnessDocument& doc, const RunArgument& argument) {
    const std::vector<int>& amounts = argument.Numbers;
    ToolDialogState& v = ToolDialogValues;
    v.ExpandHorizontal = static_cast<int16_t>(amounts[0]);
    v.ExpandVertical = static_cast<int16_t>(amounts[1]);
    v.ExpandOptions[0] = v.ExpandOptions[1] = v.ExpandOptions[2] = 0;
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup({ExpandRunStep, true, 0}, 0);
}

// Every glyph made an outline of thickness T across and up.
int OutlineRun(HarnessDocument& doc, const RunArgument& argument) {
    const std::vector<int>& thickness = argument.Numbers;
    ToolDialogValues.OutlineStrokeWidths[0] = static_cast<int16_t>(thickness[0]);
    ToolDialogValues.OutlineStrokeWidths[1] = static_cast<int16_t>(thickness[0]);
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup({OutlineRunStep, true, 0}, 0);
}

// Prints through the engine on the PDF device into `path`; 0 when written.
int PrintToPdf(CharPrinter& engine, const std::string& path) {
    engine.DriverName = platform::kPrinterDriver;
    engine.DeviceName = platform::kPdfDevice;
    engine.PortName = platform::kPdfPort;
    if (engine.CreatePrinterDC() != 0) {
        std::fprintf(stderr, "the PDF device did not open\n");
        return 1;
    }
    platform::SetPrintFileChooser([path](const std::string&, std::string& chosen) {
        chosen = path;
        return true;
    });
    int result = engine.RunPrintJob(0);
    platform::SetPrintFileChooser(nullptr);
    if (result != 0)
        std::fprintf(stderr, "printing gave %d %s\n", result, platform::LastPrintError().c_str());
    return result == 0 ? 0 : 1;
}

// The two parts of "WHAT,FILE.pdf"; false when there is no comma.
bool SplitArgument(const std::string& argument, std::string& what, std::string& file) {
    size_t comma = argument.rfind(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == argument.size())
        return false;
    what = argument.substr(0, comma);
    file = argument.substr(comma + 1);
    return true;
}

int PrintGlyphRun(HarnessDocument& doc, const RunArgument& argument) {
    std::string glyph, file;
    if (!SplitArgument(argument.Text, glyph, file) || doc.LoadCharacter(glyph) < 0) {
        std::fprintf(stderr, "no glyph %s to print\n", glyph.c_str());
        return 1;
    }
    AppSettings->PrintOptions.PrintSubject = 0;
    CharPrinter engine(*doc.GetEditRecord(), *doc.GetFont(), glyph, *AppSettings, nullptr);
    return PrintToPdf(engine, file);
}

int PrintSampleRun(HarnessDocument& doc, const RunArgument& argument) {
    std::string text, file;
    if (!SplitArgument(argument.Text, text, file))
        return 1;
    doc.GetFont()->SampleText = text;
    AppSettings->PrintOptions.PrintSubject = 1;
    SampleTextPrinter engine(*doc.GetEditRecord(), *doc.GetFont(), text, *AppSettings, nullptr);
    return PrintToPdf(engine, file);
}

// Imports an Illustrator file into the glyph with the default import
// settings and stores it.
int ImportRun(HarnessDocument& doc, const RunArgument& argument) {
    std::string file, glyph;
    if (!SplitArgument(argument.Text, file, glyph) || doc.LoadCharacter(glyph) < 0) {
        std::fprintf(stderr, "no glyph %s to import into\n", glyph.c_str());
        return 1;
    }
    int code = ImportCharacterFile(doc, file, nullptr);
    if (code != 0) {
        std::fprintf(stderr, "import gave %d\n", code);
        return 1;
    }
    return doc.StoreCharacter(glyph) == 0 ? 0 : 1;
}

// Exports the glyph alone, without the accessories, in the format the
// file's extension names: .ai (AI 3), .bmp or .tif.
int ExportRun(HarnessDocument& doc, const RunArgument& argument) {
    std::string glyph, file;
    if (!SplitArgument(argument.Text, glyph, file) || doc.LoadCharacter(glyph) < 0) {
        std::fprintf(stderr, "no glyph %s to export\n", glyph.c_str());
        return 1;
    }
    std::string lower = file;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ExportOptionsBlock& options = AppSettings->ExportOptions;
    if (lower.ends_with(".bmp")) {
        options.AIFormat = 2;
    } else if (lower.ends_with(".tif")) {
        options.AIFormat = 3;
    } else if (lower.ends_with(".ai")) {
        options.AIFormat = 1;
    } else {
        std::fprintf(stderr, "export to .ai, .bmp or .tif, not %s\n", file.c_str());
        return 1;
    }
    options.Crosses = options.Helplines = options.Stems = options.hsbw = 0;
    return ExportCharacterFile(doc, file, nullptr) == 0 ? 0 : 1;
}

// A run whose step works on the record of the glyph loaded for it.
int StepRun(HarnessDocument& doc, void (*step)(CharDocument& doc)) {
    GroupOfEveryGlyph(*doc.GetFont());
    CharacterRun run;
    run.Step = [step](CharDocument& d, HWND) { step(d); };
    return doc.RunOnCharacterGroup(run, 0);
}

int ReverseRun(HarnessDocument& doc, const RunArgument&) {
    return StepRun(doc, [](CharDocument& d) {
        EditRecord& r = *d.GetEditRecord();
        SelectAllCommands(r);
        ReverseSelectedPaths(r, 0);
        DeselectAllCommands(r);
    });
}

int DirectionsRun(HarnessDocument& doc, const RunArgument&) {
    return StepRun(doc, [](CharDocument& d) { FixPathDirections(*d.GetEditRecord(), 0); });
}

int OverlapsRun(HarnessDocument& doc, const RunArgument&) {
    return StepRun(doc, [](CharDocument& d) {
        EditRecord& r = *d.GetEditRecord();
        UndoHistory history(r, d.GetFont());
        std::string why;
        if (RemoveOverlaps(r, d.GetFont(), history, 0, &why) != 0 && !why.empty())
            std::printf("refused %s: %s\n", r.CharacterName.c_str(), why.c_str());
    });
}

// The hints of every glyph replaced by the autohinter's, with the default
// settings (composites keep theirs: their stems are the parts').
int HintRun(HarnessDocument& doc, const RunArgument&) {
    return StepRun(doc, [](CharDocument& d) {
        AutoHinter hinter(*d.GetEditRecord(), *d.GetFont());
        AutohintGlyph(d, hinter);
    });
}

int UnhintRun(HarnessDocument& doc, const RunArgument&) {
    return StepRun(doc, [](CharDocument& d) {
        EditRecord& r = *d.GetEditRecord();
        if (!r.IsCompositeFlag)
            ReplaceStemHints(r, {}, {});
    });
}

// Auto-spacing of every glyph at P % of the standard distance (100 without
// an argument).
int SpaceRun(HarnessDocument& doc, const RunArgument& argument) {
    SpacingValues = {};
    SpacingValues.Method = SPACING_METHOD_AUTO;
    SpacingValues.AutoPercent =
        static_cast<int16_t>(argument.Numbers.empty() ? 100 : argument.Numbers[0]);
    return StepRun(doc, [](CharDocument& d) {
        if (!d.GetEditRecord()->IsCompositeFlag)
            SpaceGlyph(d);
    });
}

// The parts of a run's text between commas.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1)
        parts.push_back(text.substr(at, comma - at));
    parts.push_back(text.substr(at));
    return parts;
}

// The picture read into the layer by the reader its extension names, or
// its first bytes as the bitmap dialog does. 0, or the reader's failure
// (its message printed).
int ReadPictureIntoLayer(BackgroundLayer& layer, const std::string& path) {
    ReaderHost host{layer, nullptr};
    const size_t dot = path.find_last_of("./");
    const std::string extension =
        dot == std::string::npos || path[dot] != '.' ? "" : path.substr(dot + 1);
    int result = -1;
    if (strcasecmp(extension.c_str(), "bmp") == 0)
        result = ReadBmpBackground(host, path);
    else if (strcasecmp(extension.c_str(), "pcx") == 0)
        result = ReadPcxBackground(host, path);
    else if (strcasecmp(extension.c_str(), "tif") == 0 ||
             strcasecmp(extension.c_str(), "tiff") == 0)
        result = ReadTifBackground(host, path);
    else if (int kind = SniffBitmapType(nullptr, path); kind == 1)
        result = ReadBmpBackground(host, path);
    else if (kind == 3)
        result = ReadTifBackground(host, path);
    if (result != 0)
        std::fprintf(stderr, "t1batch: %s was not read (%d)\n", path.c_str(), result);
    return result == 0 ? 0 : 1;
}

// IMAGE as the background of GLYPH, HEIGHT units high (the layer's default
// without it) and reduced to that many rows as the bitmap dialog reduces
// it, traced with the default settings into the glyph, which is stored.
int TraceRun(HarnessDocument& doc, const RunArgument& argument) {
    const std::vector<std::string> parts = SplitAtCommas(argument.Text);
    int height = 0;
    if (parts.size() < 2 || parts.size() > 3 ||
        (parts.size() == 3 &&
         (!ReadWholeNumber(parts[2], height) || height < 1 || height > 2000))) {
        std::fprintf(stderr, "t1batch: trace=IMAGE,GLYPH[,HEIGHT] with HEIGHT 1..2000\n");
        return 1;
    }
    if (doc.LoadCharacter(parts[1]) < 0) {
        std::fprintf(stderr, "t1batch: no glyph %s to trace into\n", parts[1].c_str());
        return 1;
    }
    doc.AnswerMessageBoxes();
    EditRecord& record = *doc.GetEditRecord();
    BackgroundLayer layer(record, doc.GetFont());
    if (height > 0)
        layer.DisplayHeight = static_cast<int16_t>(height);
    if (ReadPictureIntoLayer(layer, parts[0]) != 0)
        return 1;
    layer.ShrinkToDisplayHeight();
    TraceEngine engine(layer, TraceOptionsBlock{});
    int contours = 0;
    engine.TraceAll([&](ShapePath& path) { contours += FinishDrawnPath(record, path) == 0; });
    std::printf("traced %d contours into %s\n", contours, parts[1].c_str());
    if (engine.TruncatedContours > 0)
        std::printf("%d contours were cut at the point limit\n", engine.TruncatedContours);
    return doc.StoreCharacter(parts[1]) < 0 ? 1 : 0;
}

// IMAGE read into a background layer, written as the layer holds it: a PBM
// whose first row is the picture's top line, black as 1.
int LayerRun(HarnessDocument& doc, const RunArgument& argument) {
    std::string image, pbm;
    if (!SplitArgument(argument.Text, image, pbm))
        return 1;
    doc.AnswerMessageBoxes();
    BackgroundLayer layer(*doc.GetEditRecord(), doc.GetFont());
    if (ReadPictureIntoLayer(layer, image) != 0)
        return 1;
    const int width = layer.BitmapWidth, height = layer.BitmapHeight;
    FILE* out = std::fopen(pbm.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "t1batch: cannot write %s\n", pbm.c_str());
        return 1;
    }
    std::fprintf(out, "P4\n%d %d\n", width, height);
    const size_t length = size_t(width + 7) / 8;
    std::vector<uint8_t> row(length);
    bool written = true;
    // The layer's row 0 is the picture's lowest line; it keeps black as 0.
    for (int y = height - 1; y >= 0 && written; --y) {
        const uint8_t* in = layer.Row(y);
        for (size_t i = 0; i < length; ++i)
            row[i] = static_cast<uint8_t>(~in[i]);
        if (width % 8)
            row[length - 1] &= static_cast<uint8_t>(0xFF00 >> (width % 8));
        written = std::fwrite(row.data(), 1, row.size(), out) == row.size();
    }
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "t1batch: cannot write %s\n", pbm.c_str());
        std::remove(pbm.c_str());
        return 1;
    }
    return 0;
}

// One line per width 1..199 that occurs: the width, then the horizontal
// counts of capitals, small letters and others, then the vertical ones.
int WriteStemHistogram(HarnessDocument& doc, const std::string& path) {
    StemHistogram h;
    CollectStemHistogram(*doc.GetEditRecord(), *doc.GetFont(), h);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "t1batch: cannot write %s\n", path.c_str());
        return 1;
    }
    std::fprintf(out, "# width hcap hsmall hother vcap vsmall vother\n");
    for (int w = 1; w < HISTOGRAM_WIDTHS - 1; ++w) {
        int any = 0;
        for (int d = 0; d < 2; ++d)
            for (int c = 0; c < HISTOGRAM_CLASSES; ++c)
                any += h.Counts[d][c][w];
        if (any == 0)
            continue;
        std::fprintf(out, "%d", w);
        for (int d = 0; d < 2; ++d)
            for (int c = 0; c < HISTOGRAM_CLASSES; ++c)
                std::fprintf(out, " %d", h.Counts[d][c][w]);
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

struct BatchRun {
    const char* Name;
    const char* Help;
    // A name written NAME=... takes an argument: ValueCount numbers separated
    // by commas, or a text when ValueCount is 0.
    int (*Perform)(HarnessDocument& doc, const RunArgument& argument);
    size_t ValueCount = 0;
    int Minimum = 0, Maximum = 0;
};

constexpr BatchRun Runs[] = {
    {"store", "read every glyph into outline commands and store it back", StoreRun},
    {"decompose", "decompose every composite (seac) character", DecomposeRun},
    {"adjust", "give every composite the width and side bearing of its base", AdjustRun},
    {"smallcaps", "make the small cap of every capital under its lowercase names", SmallCapsRun},
    {"expand=H,V", "expand every glyph by H and V units (-100..100)", ExpandRun, 2, -100, 100},
    {"outline=T", "make every glyph an outline of thickness T (-100..100)", OutlineRun, 1, -100,
     100},
    {"print=GLYPH,FILE.pdf", "print the glyph to a PDF file", PrintGlyphRun},
    {"printsample=TEXT,FILE.pdf", "print the sample text to a PDF file", PrintSampleRun},
    {"import=FILE.ai,GLYPH", "import an Illustrator file into the glyph", ImportRun},
    {"export=GLYPH,FILE", "export the glyph as FILE.ai (AI 3), FILE.bmp or FILE.tif", ExportRun},
    {"reverse", "reverse the direction of every path of every glyph", ReverseRun},
    {"directions", "correct the path directions of every glyph", DirectionsRun},
    {"overlaps", "remove the overlaps of every glyph", OverlapsRun},
    {"hint", "autohint every glyph with the default settings", HintRun},
    {"unhint", "remove every stem hint", UnhintRun},
    {"space", "auto-space every glyph at 100 %", SpaceRun},
    {"space=P", "auto-space every glyph at P % (1..500)", SpaceRun, 1, 1, 500},
    {"trace=IMAGE,GLYPH[,HEIGHT]",
     "trace a BMP, PCX or TIFF picture, HEIGHT units high (800), into the glyph", TraceRun},
    {"layer=IMAGE,FILE.pbm", "write the picture as the background layer holds it, as PBM",
     LayerRun},
    {"kern=SET", "add the kern pairs tight, normal, loose or letters (A-Z, a-z) and auto-kern them",
     [](HarnessDocument& d, const RunArgument& a) { return KernSetRun(d, a.Text); }},
    {"kernload=FILE", "load the kern pairs of a KRN, AFM or PFM file",
     [](HarnessDocument& d, const RunArgument& a) { return KernLoadRun(d, a.Text); }},
    {"kernsave=FILE", "save every kern pair as a KRN file",
     [](HarnessDocument& d, const RunArgument& a) { return KernSaveRun(d, a.Text); }},
};

// The run a word names, with its argument; null for an unknown word, an
// argument missing or given where none is taken, or numbers that are
// missing, extra or out of range.
const BatchRun* FindRun(const std::string& word, RunArgument& argument) {
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    for (const BatchRun& run : Runs) {
        const std::string runName = run.Name;
        const size_t runEq = runName.find('=');
        if (runName.substr(0, runEq) != name)
            continue;
        if ((eq == std::string::npos) != (runEq == std::string::npos))
            continue; // a form of the same name may take (or not take) the argument
        argument = RunArgument{};
        if (eq == std::string::npos)
            return &run;
        argument.Text = word.substr(eq + 1);
        if (run.ValueCount == 0)
            return argument.Text.empty() ? nullptr : &run;
        std::string rest = argument.Text + ",";
        for (size_t at = 0, comma; (comma = rest.find(',', at)) != std::string::npos;
             at = comma + 1) {
            const std::string number = rest.substr(at, comma - at);
            char* end = nullptr;
            const long v = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || v < run.Minimum || v > run.Maximum)
                return nullptr;
            argument.Numbers.push_back(static_cast<int>(v));
        }
        return argument.Numbers.size() == run.ValueCount ? &run : nullptr;
    }
    return nullptr;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: t1batch [--no-purge] [--no-afm] [--stems FILE] IN.pfb OUT.pfb "
                      "RUN...\nruns:\n");
    for (const BatchRun& run : Runs)
        std::fprintf(out, "  %-26s %s\n", run.Name, run.Help);
}

} // namespace

// cairo's fonts keep fontconfig patterns that neither library frees at exit;
// the leak check of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

int main(int argc, char** argv) {
    HarnessOptions options;
    std::vector<std::string> words;
    std::string stemsPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--no-purge") == 0) {
            options.Purge = false;
        } else if (std::strcmp(argv[i], "--no-afm") == 0) {
            options.Afm = false;
        } else if (std::strcmp(argv[i], "--stems") == 0 && i + 1 < argc) {
            stemsPath = argv[++i];
        } else if (argv[i][0] == '-') {
            PrintUsage(stderr);
            return 2;
        } else {
            words.push_back(argv[i]);
        }
    }
    if (words.size() < 3) {
        PrintUsage(stderr);
        return 2;
    }
    std::vector<std::pair<const BatchRun*, RunArgument>> runs;
    for (size_t i = 2; i < words.size(); ++i) {
        RunArgument values;
        const BatchRun* run = FindRun(words[i], values);
        if (!run) {
            std::fprintf(stderr, "t1batch: no run named %s\n", words[i].c_str());
            PrintUsage(stderr);
            return 2;
        }
        runs.emplace_back(run, values);
    }
    options.In = words[0];
    options.Out = words[1];

    HarnessSettings settings(options);
    auto doc = std::make_unique<HarnessDocument>();
    doc->MakeRunProgress = [](HWND) { return std::make_unique<SilentProgress>(); };
    if (doc->OpenFontFile(options.In) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        return 1;
    }
    // Every run's message boxes are printed and answered as Enter would;
    // a dialog that nobody can answer ends the run, never the process.
    doc->AnswerMessageBoxes();
    for (const auto& [run, values] : runs) {
        int result = 1;
        try {
            result = run->Perform(*doc, values);
        } catch (const platform::ModalStarved& e) {
            std::fprintf(stderr, "t1batch: %s\n", e.what());
        }
        if (result != 0) {
            std::fprintf(stderr, "run %s failed\n", run->Name);
            return 1;
        }
    }
    if (!stemsPath.empty() && WriteStemHistogram(*doc, stemsPath) != 0)
        return 1;
    return SaveAsRoundTrip(*doc, options);
}
