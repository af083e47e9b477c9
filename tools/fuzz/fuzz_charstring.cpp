// One charstring (behind four lenIV bytes) as glyph and as subroutine 4 of
// a small font, through the metrics interpreter, the dump's listing, the
// token list and the removal of unused subroutines.
#include "font/dump_files.h"
#include "font/font_dictionary.h"
#include "font/subr_purge.h"
#include "font/type1_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 6000) {
        return 0;
    }
    std::vector<uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), data, data + size);
    EditRecord record;
    auto font = Type1Font::InitFontForFile(record);
    GlyphProgram p("", static_cast<int>(bytes.size()));
    p.LoadProgramBytes(bytes.data(), static_cast<int>(bytes.size()));
    const uint8_t ret[] = {0, 0, 0, 0, 11};
    GlyphProgram r("", 5);
    r.LoadProgramBytes(ret, 5);
    for (int i = 0; i < 4; ++i) {
        font->StoreSubr(-1, r);
    }
    font->StoreSubr(-1, p);
    font->StoreSubr(-1, r);
    font->StoreGlyph("g", p, false);
    int16_t width = 0, sidebearing = 0;
    font->GetGlyphMetrics("g", width, sidebearing);
    font->RescanGlyph(0);
    OperatorListing(p);
    int removed = 0;
    PurgeUnusedSubrs(*font, removed);
    return 0;
}
