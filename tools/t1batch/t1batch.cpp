// t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...
// Opens IN.pfb with its PFM as the editor's open command does, performs each
// named run in order over every glyph of the font (the character group set
// to every glyph and the group run, or the font-wide command where there is
// one), then saves as t1roundtrip does. Every message box is answered with
// its default button and printed as "caption: text". Exit 0 on success, 1
// when a run or the save failed, 2 on bad arguments. --help lists the runs.
#include "document/composite_commands.h"
#include "document/expand_commands.h"
#include "font/tool_dialog_values.h"
#include "tools/harness/harness.h"

#include <cstdio>
#include <cstdlib>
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

int StoreRun(HarnessDocument& doc, const std::vector<int>&) {
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup(CharacterRun{}, 0);
}

// The whole-font composite and small-caps tools, as their menu commands.
int DecomposeRun(HarnessDocument& doc, const std::vector<int>&) {
    return DecomposeAllComposites(doc, 0);
}

int AdjustRun(HarnessDocument& doc, const std::vector<int>&) {
    return MatchAllCompositeSpacing(doc, 0);
}

int SmallCapsRun(HarnessDocument& doc, const std::vector<int>&) {
    return RunSmallCapsOverFont(doc, 0);
}

// Every glyph expanded by H and V units, without rescaling.
int ExpandRun(HarnessDocument& doc, const std::vector<int>& amounts) {
    ToolDialogState& v = ToolDialogValues;
    v.ExpandHorizontal = static_cast<int16_t>(amounts[0]);
    v.ExpandVertical = static_cast<int16_t>(amounts[1]);
    v.ExpandOptions[0] = v.ExpandOptions[1] = v.ExpandOptions[2] = 0;
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup({ExpandRunStep, true, 0}, 0);
}

// Every glyph made an outline of thickness T across and up.
int OutlineRun(HarnessDocument& doc, const std::vector<int>& thickness) {
    ToolDialogValues.OutlineStrokeWidths[0] = static_cast<int16_t>(thickness[0]);
    ToolDialogValues.OutlineStrokeWidths[1] = static_cast<int16_t>(thickness[0]);
    GroupOfEveryGlyph(*doc.GetFont());
    return doc.RunOnCharacterGroup({OutlineRunStep, true, 0}, 0);
}

struct BatchRun {
    const char* Name;
    const char* Help;
    int (*Perform)(HarnessDocument& doc, const std::vector<int>& values);
    size_t ValueCount = 0; // numbers after "=", separated by commas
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
};

// The run a word names, with its numbers; null for an unknown word or
// numbers that are missing, extra or out of range.
const BatchRun* FindRun(const std::string& word, std::vector<int>& values) {
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    for (const BatchRun& run : Runs) {
        const std::string runName = run.Name;
        if (runName.substr(0, runName.find('=')) != name)
            continue;
        values.clear();
        if (eq != std::string::npos) {
            std::string rest = word.substr(eq + 1) + ",";
            for (size_t at = 0, comma; (comma = rest.find(',', at)) != std::string::npos;
                 at = comma + 1) {
                const std::string number = rest.substr(at, comma - at);
                char* end = nullptr;
                const long v = std::strtol(number.c_str(), &end, 10);
                if (number.empty() || *end != '\0' || v < run.Minimum || v > run.Maximum)
                    return nullptr;
                values.push_back(static_cast<int>(v));
            }
        }
        return values.size() == run.ValueCount ? &run : nullptr;
    }
    return nullptr;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...\nruns:\n");
    for (const BatchRun& run : Runs)
        std::fprintf(out, "  %-10s %s\n", run.Name, run.Help);
}

} // namespace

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
    std::vector<std::pair<const BatchRun*, std::vector<int>>> runs;
    for (size_t i = 2; i < words.size(); ++i) {
        std::vector<int> values;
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
    for (const auto& [run, values] : runs)
        if (run->Perform(*doc, values) != 0) {
            std::fprintf(stderr, "run %s failed\n", run->Name);
            return 1;
        }
    return SaveAsRoundTrip(*doc, options);
}
