/*
 * Renders a loaded Type 1 font as two text listings and saves each one under the PFB's own name.
 * Glyph and subroutine programs go through OperatorListing, which pulls tokens from a
 * CharstringCursor until it reports the end, while the PFM side first decodes the raw blocks of
 * the editing record into field structs. A whole text is gathered in a DumpText before
 * SaveFileSafely sees it. The font is only read. ActiveRecord is dereferenced without a check, so
 * a record must be active before any dump starts; the dictionary and the font encoding may be
 * null.
 */
#include "font/dump_files.h"

#include "font/charstring_decoder.h"
#include "font/encoding_table.h"
#include "font/file_io.h"
#include "font/font_dictionary.h"
#include "font/pfm_file.h"

#include <algorithm>
#include <cstdio>

namespace {

// Collects the text. Line ends what it gets with CR LF, and without an argument gives a blank
// line; Add leaves the line open, which lets a glyph's name and its program share one line.
class DumpText {
  public:
    void Line(const std::string& s = "") {
        text_ += s;
        text_ += "\r\n";
    }
    void Add(const std::string& s) { text_ += s; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// Text already n characters or longer comes back whole, so a long glyph name shifts its row
// instead of being cut.
std::string Pad(std::string s, size_t n) {
    if (s.size() < n) {
        s.append(n - s.size(), ' ');
    }
    return s;
}

// The width is a minimum: -50 at width 8 gives five blanks and "-50", while a longer number keeps
// all its digits. The buffer holds 31 characters, so widths must stay below 32.
std::string RightAligned(long v, int width) {
    char t[32];
    std::snprintf(t, sizeof t, "%*ld", width, v);
    return t;
}

// A token cut off by the program's end reads as if zero bytes followed, as
// the listing has always shown it.
DecodedToken CompletedToken(const GlyphProgram& program, const DecodedToken& cut) {
    // Five bytes are the longest Type 1 token, a 255 prefix with its four value bytes. At most
    // four are copied, so at least one zero follows. A final lone 247, which needs a second byte,
    // decodes as 247 0 and lists as 108.
    uint8_t padded[5] = {};
    std::copy_n(program.Bytes() + cut.offset, std::min(cut.size, 4), padded);
    return CharstringCursor(padded, sizeof padded, 0).Next();
}

} // namespace

std::string OperatorListing(const GlyphProgram& program) {
    std::string out;
    CharstringCursor cursor(program);
    for (DecodedToken t = cursor.Next(); t.kind != DecodedToken::End; t = cursor.Next()) {
        if (t.kind == DecodedToken::Truncated)
            t = CompletedToken(program, t);
        // Only the low 16 bits survive the cast: 70000 is listed as 4464.
        if (t.kind == DecodedToken::Number) {
            // Shown as the 16-bit value the editor works with.
            out += std::to_string(static_cast<int16_t>(t.number)) + " ";
        } else if (t.op == CS_ENDCHAR) {
            // The listing goes on after endchar, so bytes behind it still appear, on a new line.
            out += CharstringOperatorName(t.op) + "\r\n";
        } else if (const CharstringOperator* o = FindCharstringOperator(t.op)) {
            // An operator the lookup does not find adds nothing to the text.
            out += o->name;
            out += ' ';
        }
    }
    return out;
}

std::string PfbDumpText(const Type1Font& font) {
    const EditRecord& r = *font.ActiveRecord;
    const FontDictionary* d = font.CurrentDictionary.get();
    DumpText t;
    t.Line();
    t.Line("> DECODED FILE: ");
    t.Line(r.PfbPath);
    t.Line();
    t.Line("> FONTNAME:");
    // The heading stands even when the dictionary is missing or lacks the entry; just the value
    // line is left out. The full and family names follow the same rule.
    if (d && d->FontNamePresent) {
        t.Line(d->FontName);
    }
    t.Line();
    t.Line("> POSTSCRIPT-NAME:");
    t.Line(r.FaceName);
    t.Line();
    t.Line("> FULLNAME:");
    if (d && d->FullNamePresent) {
        t.Line(d->FullName);
    }
    t.Line();
    t.Line("> FAMILYNAME:");
    if (d && d->FamilyNamePresent) {
        t.Line(d->FamilyName);
    }
    t.Line();
    t.Line();
    t.Line("> SUBROUTINES: " + std::to_string(font.SubrCount));
    t.Line();
    // SubrTable must hold at least SubrCount entries, as the count alone bounds the loop.
    for (int i = 0; i < font.SubrCount; ++i) {
        t.Line("Subroutine No. " + std::to_string(i) + ":");
        const GlyphProgram* p = font.SubrTable[static_cast<size_t>(i)].get();
        // An empty slot keeps its heading and a blank line, so the numbers shown stay the real
        // subroutine indices.
        t.Line(p ? OperatorListing(*p) : std::string());
        t.Line();
    }
    t.Line();
    t.Line();
    t.Line();
    t.Line("> CHARACTERS:(" + std::to_string(font.GlyphCount) + ")");
    t.Line();
    for (int i = 0; i < font.GlyphCount; ++i) {
        const GlyphProgram* p = font.GlyphTable[static_cast<size_t>(i)].get();
        // Empty glyph slots are skipped, so fewer programs may be listed than the count in the
        // heading. A program closed by endchar brings its own line end, and the one from Line then
        // makes a blank line between glyphs.
        if (p) {
            t.Add(p->ProgramName + ": ");
            t.Line(OperatorListing(*p));
        }
    }
    return t.Text();
}

std::string PfmDumpText(const Type1Font& font) {
    const EditRecord& r = *font.ActiveRecord;
    PfmHeaderFields h;
    PfmExtensionFields e;
    PfmExtTextMetricFields m;
    DecodePfmHeader(r.PfmHeader, h);
    DecodePfmExtension(r.PfmExtension, e);
    DecodePfmExtTextMetric(r.PfmExtTextMetric, m);
    DumpText t;
    auto u = [](long v) { return std::to_string(v); };
    // Signed 16-bit fields are shown unsigned: -1 prints as 65535.
    auto u16 = [](int16_t v) { return std::to_string(static_cast<uint16_t>(v)); };
    t.Line();
    t.Line("> DECODED FILE:     " + r.PfmPath);
    t.Line();
    t.Line("PFM_Header:");
    t.Line(" Version Byte 1 = " + u(r.PfmHeader[0]));
    t.Line(" Version Byte 2 = " + u(r.PfmHeader[1]));
    t.Line(" Size = " + u(h.dfSize));
    t.Line(" dfType = " + u(h.dfType));
    t.Line(" Points = " + u(h.dfPoints));
    t.Line(" VertRes = " + u(h.dfVertRes));
    t.Line(" HorizRes = " + u(h.dfHorizRes));
    t.Line(" Ascent = " + u16(h.dfAscent));
    t.Line(" InternalLeading = " + u16(h.dfInternalLeading));
    t.Line(" ExternalLeading = " + u16(h.dfExternalLeading));
    t.Line(" Italic = " + u(h.dfItalic));
    t.Line(" Underline = " + u(h.dfUnderline));
    t.Line(" StrikeOut = " + u(h.dfStrikeOut));
    t.Line(" Weight = " + u(h.dfWeight));
    t.Line(" CharSet = " + u(h.dfCharSet));
    t.Line(" PixWidth = " + u(h.dfPixWidth));
    t.Line(" PixHeight = " + u(h.dfPixHeight));
    t.Line(" PitchAndFamily = " + u(h.dfPitchAndFamily));
    t.Line(" AvgWidth = " + u(h.dfAvgWidth));
    t.Line(" MaxWidth = " + u(h.dfMaxWidth));
    t.Line(" FirstChar = " + u(h.dfFirstChar));
    t.Line(" LastChar = " + u(h.dfLastChar));
    t.Line(" BreakChar = " + u(h.dfBreakChar));
    t.Line(" DefaultChar = " + u(h.dfDefaultChar));
    t.Line(" WidthBytes = " + u(h.dfWidthBytes));
    t.Line(" Device = " + u(h.dfDevice));
    t.Line(" Face = " + u(h.dfFace));
    t.Line(" BitsPointer = " + u(h.dfBitsPointer));
    t.Line(" BitsOffset = " + u(h.dfBitsOffset));
    t.Line();
    t.Line("PFM_Extension:");
    t.Line(" SizeFields = " + u(e.dfSizeFields));
    t.Line(" ExtMetricsOffset = " + u(e.dfExtMetricsOffset));
    t.Line(" ExtentTable = " + u(e.dfExtentTable));
    t.Line(" OriginTable = " + u(e.dfOriginTable));
    t.Line(" PairKernTable = " + u(e.dfPairKernTable));
    t.Line(" TrackKernTable = " + u(e.dfTrackKernTable));
    t.Line(" DriverInfo = " + u(e.dfDriverInfo));
    t.Line(" Reserved = " + u(e.dfReserved));
    t.Line();
    t.Line("PFM_ExtTextMetric:");
    const std::pair<const char*, long> metrics[] = {
        {" Size = ", m.etmSize},
        {" PointSize = ", m.etmPointSize},
        {" Orientation = ", m.etmOrientation},
        {" MasterHeight = ", m.etmMasterHeight},
        {" MinScale = ", m.etmMinScale},
        {" MaxScale = ", m.etmMaxScale},
        {" MasterUnits = ", m.etmMasterUnits},
        {" CapHeight = ", m.etmCapHeight},
        {" XHeight = ", m.etmXHeight},
        {" LowerCaseAscent = ", m.etmLowerCaseAscent},
        {" LowerCaseDescent = ", m.etmLowerCaseDescent},
        {" Slant = ", m.etmSlant},
        {" SuperScript = ", m.etmSuperScript},
        {" SubScript = ", m.etmSubScript},
        {" SuperScriptSize = ", m.etmSuperScriptSize},
        {" SubscriptSize = ", m.etmSubScriptSize},
        {" UnderlineOffset = ", m.etmUnderlineOffset},
        {" UnderlineWidth = ", m.etmUnderlineWidth},
        {" DoubleUpperUnderlineOffset = ", m.etmDoubleUpperUnderlineOffset},
        {" DoubleLowerUnderlineOffset = ", m.etmDoubleLowerUnderlineOffset},
        {" DoubleUpperUnderlineWidth = ", m.etmDoubleUpperUnderlineWidth},
        {" DoubleLowerUnderlineWidth = ", m.etmDoubleLowerUnderlineWidth},
        {" StrikeOutOffset = ", m.etmStrikeOutOffset},
        {" StrikeOutWidth = ", m.etmStrikeOutWidth},
        {" KernPairs = ", m.etmKernPairs},
        {" KernTracks = ", m.etmKernTracks}};
    for (const auto& [label, value] : metrics) {
        t.Line(label + u(value));
    }
    t.Line();
    t.Line("Character Extensions:");
    // Both totals come from the record's widths, not from the header's AvgWidth and MaxWidth
    // above, and may differ from them. Widths count as unsigned; 224 of them at 65535 still fit in
    // 32 bits.
    uint32_t sum = 0;
    uint16_t maximum = 0;
    for (int code = 32; code <= 255; ++code) {
        uint16_t w = static_cast<uint16_t>(r.CharWidths[code]);
        sum += w;
        maximum = std::max(maximum, w);
        const std::string& name = r.FontEncoding ? r.FontEncoding->NameOfCode(code) : "";
        t.Line(std::to_string(code) + ": " + name + "  " + u(w));
    }
    t.Line();
    t.Line("MaxWidth = " + u(maximum));
    // Codes 32 to 255 are 224 codes, and those of width 0 count too. The division drops the
    // remainder: a sum of 112100 gives 500.
    t.Line("AvgWidth = " + u(sum / 224));
    t.Line();
    t.Line();
    t.Line("Kerning Table:");
    t.Line();
    // A pair takes four bytes, and the smaller count wins so that the loop stays inside the
    // buffer: 10 announced pairs in 30 bytes list 7.
    int pairs = std::min<int>(m.etmKernPairs, r.KernByteCount / 4);
    for (int j = 0; j < pairs && r.PfmKernBuffer; ++j) {
        const uint8_t* p = r.PfmKernBuffer + 4 * j;
        // The amount is stored low byte first and is signed: CE FF gives 0xFFCE, which is -50.
        int16_t amount = static_cast<int16_t>(p[2] | (p[3] << 8));
        std::string a = r.FontEncoding ? r.FontEncoding->NameOfCode(p[0]) : "";
        std::string b = r.FontEncoding ? r.FontEncoding->NameOfCode(p[1]) : "";
        // Padding the eight-wide amount to ten leaves two blanks at the end of the row.
        t.Line(RightAligned(j, 4) + ": " + Pad(a, 14) + Pad(b, 14) +
               Pad(RightAligned(amount, 8), 10));
    }
    return t.Text();
}

std::string DumpPath(const std::string& pfbPath, const char* extension) {
    platform::PathParts parts = platform::SplitPath(pfbPath);
    return parts.folder + parts.name + extension;
}

int DumpPfb(const Type1Font& font, std::string& path) {
    // The path is set before the save, so the caller has it for a message even when -1 comes back.
    path = DumpPath(font.ActiveRecord->PfbPath, ".dfb");
    std::string text = PfbDumpText(font);
    return SaveFileSafely(path, std::vector<uint8_t>(text.begin(), text.end())) == FILE_OK ? 0 : -1;
}

int DumpPfm(const Type1Font& font, std::string& path) {
    // Built from the PFB path, not PfmPath, so both dumps land side by side even if the PFM lies
    // elsewhere.
    path = DumpPath(font.ActiveRecord->PfbPath, ".dfm");
    std::string text = PfmDumpText(font);
    return SaveFileSafely(path, std::vector<uint8_t>(text.begin(), text.end())) == FILE_OK ? 0 : -1;
}
