// t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, then saves
// it as OUT.pfb and OUT.pfm (and OUT.afm unless --no-afm is given),
// removing unused subroutines first unless --no-purge is given. Silent with
// exit 0 on success; otherwise the load or save code on stderr and a
// non-zero exit. Every message box the program shows is answered with its
// default button and printed as "caption: text".
#include "tools/harness/harness.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    HarnessOptions options;
    int end =
        ParseHarnessOptions(argc, argv, "t1roundtrip",
                            "Opens IN.pfb as the editor does and saves it as OUT.pfb, removing "
                            "unused\nsubroutines first; silent with exit 0 on success.",
                            options);
    if (end >= 0) {
        return end;
    }
    HarnessSettings settings(options);
    // Opened as the editor's open command opens a font (no recent-file list
    // here: there is no settings store).
    auto doc = std::make_unique<HarnessDocument>();
    if (doc->OpenFontFile(options.In) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        return 1;
    }
    return SaveAsRoundTrip(*doc, options);
}
