// Construction, shared start state and release of the font object.
#include "font/type1_font.h"

#include "common/settings_record.h"
#include "font/font_dictionary.h"
#include "font/pfb_buffer.h"
#include "font/tool_dialog_values.h"

// One flag for all fonts; InitFontState clears it, so building any font turns snapshot reading off
// for the others too.
uint8_t UseGlyphSnapshot = 0;

Type1Font::Type1Font(EditRecord& record, FontOrigin origin) {
    // Has to come before InitFontState, which writes through this pointer.
    ActiveRecord = &record;
    FontLoaded = 0;
    PfmKernStorage = std::make_unique<uint8_t[]>(PFM_KERN_BUFFER_BYTES); // cleared
    // The record only borrows the buffer; the font owns it, and the pointer is good no longer than
    // the font lives.
    record.PfmKernBuffer = PfmKernStorage.get();
    CurrentDictionary = std::make_unique<FontDictionary>();
    InitFontState();
    // Set after InitFontState, which puts Untitled back to 0.
    record.Untitled = origin == FontOrigin::New ? 1 : 0;
    GlyphCount = 0;
    SubrCount = 0;
    for (auto& v : Views)
        v = FontViewEntry{};
    AttachedViewCount = 0;
    GlyphMetrics = std::make_unique<GlyphMetricsBlock>(); // made clear
    CharacterGroup.clear();
    CharacterGroup.reserve(100);
    GroupCorrectDirections = 0;
    KernPairs = std::make_unique<KernPairList>();
}

Type1Font::~Type1Font() {
    FreeEncodings();
    FreeGlyphs();
    FreeSubrs();
}

// Another call replaces the encodings, kern glyphs and scratch block and points the active record
// at the new ones; pointers to the old objects kept elsewhere no longer hold.
int Type1Font::InitFontState() {
    EditRecord& r = *ActiveRecord;
    FontEncoding = std::make_unique<EncodingTable>(MakeEmptyEncoding());
    LoadedEncoding = std::make_unique<EncodingTable>(MakeEmptyEncoding());
    r.FontEncoding = FontEncoding.get();
    r.LoadedEncoding = LoadedEncoding.get();

    KernLeftGlyph = std::make_unique<OutlineBuffer>();
    KernRightGlyph = std::make_unique<OutlineBuffer>();
    // The names are looked up in FontEncoding, which must therefore be made first.
    KernLeftGlyph->BufferGlyphName = FontEncoding->NameOfCode('a');
    KernRightGlyph->BufferGlyphName = FontEncoding->NameOfCode('b');
    r.KernLeftGlyph = KernLeftGlyph.get();
    r.KernRightGlyph = KernRightGlyph.get();

    // AppSettings may be null; a fixed sample word then stands in.
    SampleText = AppSettings ? AppSettings->TestString[0] : std::string("Tessaril");

    ResetToolDialogValues();

    KernWindowOpen = 0;
    KerningShown = 1;
    KernWindowMaximized = 0;
    CurrentKernAmount = 0;
    KernStep = 10;
    UnderlineShown = 0;
    AutoKernIntensity = 100;
    AutoKernMinimum = 10;
    AutoKernMaximum = 200;
    FixedKernAmount = 0;
    RelativeKernChange = 100;
    AbsoluteKernChange = 0;

    r.LastSubrNumber = 4;
    r.SubrDialogNumber = 4;
    SubrScratchBlock = std::make_unique<std::array<uint8_t, SUBR_SCRATCH_BYTES>>();
    SubrScratchBlock->fill(0);
    r.SubrScratchBlock = SubrScratchBlock->data();
    r.BBoxCentreX = 300;
    r.BBoxCentreY = 400;
    r.Untitled = 0;

    FontModified = 0;
    UseGlyphSnapshot = 0;
    return 0;
}

// The records are reset one by one, so the block keeps its full size and stays ready for filling
// by index.
int Type1Font::ClearGlyphMetrics() {
    for (auto& m : GlyphMetrics->Records)
        m = GlyphMetricsRecord{};
    GlyphMetrics->Count = 0;
    return 0;
}

int Type1Font::FreeEncodings() {
    FontEncoding.reset();
    LoadedEncoding.reset();
    KernLeftGlyph.reset();
    KernRightGlyph.reset();
    SubrScratchBlock.reset();
    return 0;
}

// GlyphCount and the snapshot table are left alone. The name index is rebuilt after the programs
// are gone, so that it reflects the emptied table.
int Type1Font::FreeGlyphs() {
    NoteGlyphsChanged();
    for (auto& g : GlyphTable)
        g.reset();
    RebuildGlyphIndex();
    return 0;
}

// SubrCount keeps its value, so until it is set anew the entries below it are null.
int Type1Font::FreeSubrs() {
    NoteGlyphsChanged();
    for (auto& s : SubrTable)
        s.reset();
    return 0;
}
