// t1batch [--no-purge] [--no-afm] [--stems FILE] IN.pfb OUT.pfb RUN...
// Opens IN.pfb with its PFM as the editor's open command does, performs each
// named run in order over every glyph of the font (the character group set
// to every glyph and the group run, or the font-wide command where there is
// one), then saves as t1roundtrip does. Every message box is answered with
// its default button and printed as "caption: text". Exit 0 on success, 1
// when a run or the save failed, 2 on bad arguments. --help lists the runs.
// --stems writes the stem-width histogram of the font after the runs.
#include "document/autohint.h"
#include "document/encoding_spacing.h"
#include "document/stem_histogram.h"
#include "font/charstring_encoder.h"
#include "outline/charstring_reader.h"
#include "tools/harness/harness.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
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

int GroupRun(HarnessDocument& doc, RunStep step) {
    GroupOfEveryGlyph(*doc.GetFont());
    CharacterRun run;
    run.Step = std::move(step);
    return doc.RunOnCharacterGroup(run, 0);
}

int StoreRun(HarnessDocument& doc, int) {
    return GroupRun(doc, {});
}

// The hints of every glyph replaced by the autohinter's (composites keep
// theirs: their stems are the parts').
int HintRun(HarnessDocument& doc, int) {
    AutoHinter hinter(*doc.Record, *doc.GetFont());
    return GroupRun(doc, [&](CharDocument& d, HWND) {
        EditRecord& r = *d.Record;
        GlyphProgram program("", 1000);
        if (r.IsCompositeFlag || EncodeCommandList(r.CommandList) != 0 ||
            Encoder.StoreEncoded(program) != 0 || hinter.LoadHintProgram(program) != 0)
            return;
        hinter.HintLoadedOutline();
        InsertStemHints(r, r.CommandList, hinter.HStems, hinter.VStems);
    });
}

int UnhintRun(HarnessDocument& doc, int) {
    return GroupRun(doc, [](CharDocument& d, HWND) {
        if (!d.Record->IsCompositeFlag)
            InsertStemHints(*d.Record, d.Record->CommandList, {}, {});
    });
}

int SpaceRun(HarnessDocument& doc, int percent) {
    SpacingValues = {};
    SpacingValues.Method = SPACING_METHOD_AUTO;
    SpacingValues.AutoPercent = static_cast<int16_t>(percent);
    return GroupRun(doc, [](CharDocument& d, HWND) {
        if (!d.Record->IsCompositeFlag)
            SpaceGlyph(d);
    });
}

struct BatchRun {
    const char* Name;
    const char* Help;
    int (*Perform)(HarnessDocument& doc, int argument);
    int DefaultArgument = -1; // -1: the run takes no "=N"
    int Minimum = 0, Maximum = 0;
};

constexpr BatchRun Runs[] = {
    {"store", "read every glyph into outline commands and store it back", StoreRun},
    {"hint", "autohint every glyph with the default settings", HintRun},
    {"unhint", "remove every stem hint", UnhintRun},
    {"space", "auto-space every glyph (space=P: at P %, 1..500, default 100)", SpaceRun, 100, 1,
     500},
};

struct ChosenRun {
    const BatchRun* Run;
    int Argument;
};

// "name" or "name=N"; false for an unknown name or a bad argument.
bool FindRun(const std::string& word, ChosenRun& chosen) {
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    for (const BatchRun& run : Runs) {
        if (name != run.Name)
            continue;
        chosen = {&run, run.DefaultArgument};
        if (eq == std::string::npos)
            return true;
        if (run.DefaultArgument < 0)
            return false;
        const std::string digits = word.substr(eq + 1);
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        chosen.Argument = std::stoi(digits);
        return chosen.Argument >= run.Minimum && chosen.Argument <= run.Maximum;
    }
    return false;
}

// One line per width 1..199 with a count: the width, then the horizontal
// counts of capitals, small letters and others, then the vertical ones.
int WriteStemHistogram(HarnessDocument& doc, const std::string& path) {
    StemHistogram h;
    CollectStemHistogram(*doc.Record, *doc.GetFont(), h);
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

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: t1batch [--no-purge] [--no-afm] [--stems FILE] IN.pfb OUT.pfb "
                      "RUN...\nruns:\n");
    for (const BatchRun& run : Runs)
        std::fprintf(out, "  %-10s %s\n", run.Name, run.Help);
}

} // namespace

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
    std::vector<ChosenRun> runs;
    for (size_t i = 2; i < words.size(); ++i) {
        ChosenRun run{};
        if (!FindRun(words[i], run)) {
            std::fprintf(stderr, "t1batch: no run named %s\n", words[i].c_str());
            PrintUsage(stderr);
            return 2;
        }
        runs.push_back(run);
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
    for (const ChosenRun& run : runs)
        if (run.Run->Perform(*doc, run.Argument) != 0) {
            std::fprintf(stderr, "run %s failed\n", run.Run->Name);
            return 1;
        }
    if (!stemsPath.empty() && WriteStemHistogram(*doc, stemsPath) != 0)
        return 1;
    return SaveAsRoundTrip(*doc, options);
}
