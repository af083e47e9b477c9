// t1batch [--no-purge] [--no-afm] IN.pfb OUT.pfb RUN...
// Opens IN.pfb with its PFM as the editor's open command does, performs each
// named run in order over every glyph of the font (the character group set
// to every glyph and the group run, or the font-wide command where there is
// one), then saves as t1roundtrip does. Every message box is answered with
// its default button and printed as "caption: text". Exit 0 on success, 1
// when a run or the save failed, 2 on bad arguments. --help lists the runs.
#include "document/path_direction.h"
#include "document/path_editing.h"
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

// A run whose step works on the record of the glyph loaded for it.
int StepRun(HarnessDocument& doc, void (*step)(CharDocument& doc)) {
    GroupOfEveryGlyph(*doc.GetFont());
    CharacterRun run;
    run.Step = [step](CharDocument& d, HWND) { step(d); };
    return doc.RunOnCharacterGroup(run, 0);
}

int ReverseRun(HarnessDocument& doc) {
    return StepRun(doc, [](CharDocument& d) {
        EditRecord& r = *d.GetEditRecord();
        SelectAllCommands(r);
        ReverseSelectedPaths(r, 0);
        DeselectAllCommands(r);
    });
}

int DirectionsRun(HarnessDocument& doc) {
    return StepRun(doc, [](CharDocument& d) { FixPathDirections(*d.GetEditRecord(), 0); });
}

int OverlapsRun(HarnessDocument& doc) {
    return StepRun(doc, [](CharDocument& d) {
        EditRecord& r = *d.GetEditRecord();
        UndoHistory history(r, d.GetFont());
        std::string why;
        if (RemoveOverlaps(r, d.GetFont(), history, 0, &why) != 0 && !why.empty())
            std::printf("refused %s: %s\n", r.CharacterName.c_str(), why.c_str());
    });
}

struct BatchRun {
    const char* Name;
    const char* Help;
    int (*Perform)(HarnessDocument& doc);
};

constexpr BatchRun Runs[] = {
    {"store", "read every glyph into outline commands and store it back", StoreRun},
    {"reverse", "reverse the direction of every path of every glyph", ReverseRun},
    {"directions", "correct the path directions of every glyph", DirectionsRun},
    {"overlaps", "remove the overlaps of every glyph", OverlapsRun},
};

const BatchRun* FindRun(const std::string& name) {
    for (const BatchRun& run : Runs)
        if (name == run.Name)
            return &run;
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
    std::vector<const BatchRun*> runs;
    for (size_t i = 2; i < words.size(); ++i) {
        const BatchRun* run = FindRun(words[i]);
        if (!run) {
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
    for (const BatchRun* run : runs)
        if (run->Perform(*doc) != 0) {
            std::fprintf(stderr, "run %s failed\n", run->Name);
            return 1;
        }
    return SaveAsRoundTrip(*doc, options);
}
