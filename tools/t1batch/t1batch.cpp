// t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...
// Opens IN.pfb with its PFM as the editor's open command does, performs each
// named run in order over every glyph of the font (the character group set
// to every glyph and the group run, or the font-wide command where there is
// one), or prints a glyph or a sample text to a PDF file through the PDF
// device with the print dialog's starting settings, then saves as
// t1roundtrip does. Every message box is answered with
// its default button and printed as "caption: text". Exit 0 on success, 1
// when a run or the save failed, 2 on bad arguments. --help lists the runs.
#include "common/settings_record.h"
#include "exchange/char_printing.h"
#include "exchange/sample_text_printing.h"
#include "font/type1_font.h"
#include "platform/printer.h"
#include "tools/harness/harness.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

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

int StoreRun(HarnessDocument& doc) {
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup(CharacterRun{}, 0);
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

int PrintGlyphRun(HarnessDocument& doc, const std::string& argument) {
    std::string glyph, file;
    if (!SplitArgument(argument, glyph, file) || doc.LoadCharacter(glyph) < 0) {
        std::fprintf(stderr, "no glyph %s to print\n", glyph.c_str());
        return 1;
    }
    AppSettings->PrintOptions.PrintSubject = 0;
    CharPrinter engine(*doc.GetEditRecord(), *doc.GetFont(), glyph, *AppSettings, nullptr);
    return PrintToPdf(engine, file);
}

int PrintSampleRun(HarnessDocument& doc, const std::string& argument) {
    std::string text, file;
    if (!SplitArgument(argument, text, file))
        return 1;
    doc.GetFont()->SampleText = text;
    AppSettings->PrintOptions.PrintSubject = 1;
    SampleTextPrinter engine(*doc.GetEditRecord(), *doc.GetFont(), text, *AppSettings, nullptr);
    return PrintToPdf(engine, file);
}

struct BatchRun {
    const char* Name;
    const char* Help;
    int (*Perform)(HarnessDocument& doc);
    // Runs written NAME=ARGUMENT take it here instead.
    int (*PerformWith)(HarnessDocument& doc, const std::string& argument) = nullptr;
};

constexpr BatchRun Runs[] = {
    {"store", "read every glyph into outline commands and store it back", StoreRun},
    {"print", "=GLYPH,FILE.pdf: print the glyph to a PDF file", nullptr, PrintGlyphRun},
    {"printsample", "=TEXT,FILE.pdf: print the sample text to a PDF file", nullptr, PrintSampleRun},
};

const BatchRun* FindRun(const std::string& word, std::string& argument) {
    size_t equals = word.find('=');
    std::string name = word.substr(0, equals);
    argument = equals == std::string::npos ? std::string() : word.substr(equals + 1);
    for (const BatchRun& run : Runs)
        if (name == run.Name && (equals == std::string::npos) == (run.PerformWith == nullptr))
            return &run;
    return nullptr;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...\nruns:\n");
    for (const BatchRun& run : Runs)
        std::fprintf(out, "  %-10s %s\n", run.Name, run.Help);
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--no-purge") == 0) {
            options.Purge = false;
        } else if (std::strcmp(argv[i], "--no-afm") == 0) {
            options.Afm = false;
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
    std::vector<std::pair<const BatchRun*, std::string>> runs;
    for (size_t i = 2; i < words.size(); ++i) {
        std::string argument;
        const BatchRun* run = FindRun(words[i], argument);
        if (!run) {
            std::fprintf(stderr, "t1batch: no run named %s\n", words[i].c_str());
            PrintUsage(stderr);
            return 2;
        }
        runs.emplace_back(run, argument);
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
    for (const auto& [run, argument] : runs)
        if ((run->PerformWith ? run->PerformWith(*doc, argument) : run->Perform(*doc)) != 0) {
            std::fprintf(stderr, "run %s failed\n", run->Name);
            return 1;
        }
    return SaveAsRoundTrip(*doc, options);
}
