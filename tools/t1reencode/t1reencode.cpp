// t1reencode [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, reads every
// glyph into outline commands and stores it back as the commands encode
// themselves (as storing a character does, without its questions), then
// saves as t1roundtrip does: OUT.pfb, OUT.pfm and, unless --no-afm, OUT.afm,
// removing unused subroutines first unless --no-purge. Silent with exit 0
// on success; otherwise the load or save code, or the glyphs that could not
// be read (left as they were), on stderr and a non-zero exit. Every message
// box is answered with its default button and printed as "caption: text".
#include "tools/harness/harness.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    HarnessOptions options;
    int end = ParseHarnessOptions(argc, argv, "t1reencode",
                                  "Opens IN.pfb as the editor does, reads every glyph into outline "
                                  "commands and\nstores it back as the commands encode themselves, "
                                  "then saves it as OUT.pfb;\nsilent with exit 0 on success.",
                                  options);
    if (end >= 0) {
        return end;
    }
    HarnessSettings settings(options);
    auto doc = std::make_unique<HarnessDocument>();
    if (doc->OpenFontFile(options.In) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        return 1;
    }
    Type1Font& font = *doc->GetFont();
    bool glyphFailed = false;
    for (int i = 0; i < font.GlyphCount; ++i) {
        const GlyphProgram* g = font.GlyphAt(i);
        if (!g || g->ProgramName.empty()) {
            continue;
        }
        const std::string name = g->ProgramName;
        int read = doc->ReadGlyphIntoCommandList(name);
        if (read != 0) {
            // A glyph read only in part would lose the rest: it stays as it is.
            std::fprintf(stderr, "glyph %s: read %d\n", name.c_str(), read);
            glyphFailed = true;
        } else if (int stored = doc->StoreCommandsAsGlyph(name); stored != 0) {
            std::fprintf(stderr, "glyph %s: store %d\n", name.c_str(), stored);
            glyphFailed = true;
        }
        doc->FreeCharacter();
    }
    int saved = SaveAsRoundTrip(*doc, options);
    return saved == 0 && !glyphFailed ? 0 : 1;
}
