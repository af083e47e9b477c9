/*
 * Converts between the raw bytes of a PFM file, the PfmData structure and the edit record.
 * ParsePfm checks and decodes a file, PfmToRecord copies the result into the record, PfmFromRecord
 * brings it back together with a kern pair list, FillPfmFields recomputes header and metric values
 * from the font's data, and BuildPfm lays out the new file and sets the table offsets itself. The
 * Decode and Encode pairs walk the bytes in file order through a reader or writer without range
 * checks, so both halves of a pair must keep the same field order and the caller must supply a
 * large enough area.
 */
#include "font/pfm_file.h"

#include "font/pfb_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Little-endian fields at a moving position of a fixed-size byte area.
struct FieldReader {
    // The position advances by the size of the field read. There is no end pointer: whoever
    // creates a reader must already have checked that the bytes are there, as ParsePfm does before
    // each table.
    const uint8_t* p;
    uint8_t U8() { return *p++; }
    uint16_t U16() {
        // Joining single bytes keeps the result independent of the machine's byte order and of the
        // alignment of p, which matters because the fields follow each other unpadded.
        uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        // The widening comes before the shift; p[3] shifted by 24 as a plain int could reach the
        // sign bit.
        uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        p += 4;
        return v;
    }
};

// The counterpart of FieldReader, with the same rule: the target area must be large enough before
// writing starts.
struct FieldWriter {
    uint8_t* p;
    void U8(uint8_t v) { *p++ = v; }
    void U16(uint16_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p += 2;
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int k = 0; k < 4; ++k) {
            p[k] = static_cast<uint8_t>(v >> (8 * k));
        }
        p += 4;
    }
};

// The zero-terminated text at an offset, at most 255 characters; false when
// it is not inside the file or has no terminator there.
bool NameAt(const std::vector<uint8_t>& file, uint32_t offset, std::string& name) {
    // Tested before the iterator is formed, since file.begin() + offset past the end would be
    // undefined. An empty file fails here for every offset.
    if (offset >= file.size()) {
        return false;
    }
    auto end = std::find(file.begin() + offset, file.end(), uint8_t{0});
    // The distance to the terminator is the length, so 255 characters pass and 256 fail. A zero
    // right at the offset gives an empty name, which is accepted.
    if (end == file.end() || end - (file.begin() + offset) > 255) {
        return false;
    }
    name.assign(file.begin() + offset, end);
    return true;
}

// Takes long so that callers can negate or add 16-bit values first: -(-32768) is 32768 and comes
// back as 32767 instead of wrapping.
int16_t Clamp16(long v) {
    return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
}

} // namespace

// Reads 117 bytes. The order of the statements is the file layout, so moving one shifts the
// meaning of those after it. Values are taken as they stand; ParsePfm judges the offsets and the
// code range.
void DecodePfmHeader(const uint8_t* bytes, PfmHeaderFields& h) {
    FieldReader r{bytes};
    h.dfVersion = r.U16();
    h.dfSize = r.U32();
    // A fixed field of 60 bytes that need not be zero-terminated, so it is copied by size and the
    // reader is moved by hand.
    std::memcpy(h.dfCopyright, r.p, 60);
    r.p += 60;
    h.dfType = r.U16();
    h.dfPoints = r.U16();
    h.dfVertRes = r.U16();
    h.dfHorizRes = r.U16();
    h.dfAscent = r.I16();
    h.dfInternalLeading = r.I16();
    h.dfExternalLeading = r.I16();
    h.dfItalic = r.U8();
    h.dfUnderline = r.U8();
    h.dfStrikeOut = r.U8();
    h.dfWeight = r.U16();
    h.dfCharSet = r.U8();
    h.dfPixWidth = r.U16();
    h.dfPixHeight = r.U16();
    h.dfPitchAndFamily = r.U8();
    h.dfAvgWidth = r.U16();
    h.dfMaxWidth = r.U16();
    h.dfFirstChar = r.U8();
    h.dfLastChar = r.U8();
    h.dfDefaultChar = r.U8();
    h.dfBreakChar = r.U8();
    h.dfWidthBytes = r.U16();
    h.dfDevice = r.U32();
    h.dfFace = r.U32();
    h.dfBitsPointer = r.U32();
    h.dfBitsOffset = r.U32();
}

// Must mirror DecodePfmHeader field by field. It also fills the record's header area, which
// PfmFromRecord decodes again, so a mismatch would damage data even without a file being written.
void EncodePfmHeader(const PfmHeaderFields& h, uint8_t* bytes) {
    FieldWriter w{bytes};
    w.U16(h.dfVersion);
    w.U32(h.dfSize);
    std::memcpy(w.p, h.dfCopyright, 60);
    w.p += 60;
    w.U16(h.dfType);
    w.U16(h.dfPoints);
    w.U16(h.dfVertRes);
    w.U16(h.dfHorizRes);
    w.I16(h.dfAscent);
    w.I16(h.dfInternalLeading);
    w.I16(h.dfExternalLeading);
    w.U8(h.dfItalic);
    w.U8(h.dfUnderline);
    w.U8(h.dfStrikeOut);
    w.U16(h.dfWeight);
    w.U8(h.dfCharSet);
    w.U16(h.dfPixWidth);
    w.U16(h.dfPixHeight);
    w.U8(h.dfPitchAndFamily);
    w.U16(h.dfAvgWidth);
    w.U16(h.dfMaxWidth);
    w.U8(h.dfFirstChar);
    w.U8(h.dfLastChar);
    w.U8(h.dfDefaultChar);
    w.U8(h.dfBreakChar);
    w.U16(h.dfWidthBytes);
    w.U32(h.dfDevice);
    w.U32(h.dfFace);
    w.U32(h.dfBitsPointer);
    w.U32(h.dfBitsOffset);
}

// Reads 30 bytes: one 16-bit size and seven 32-bit values. The offsets are still unchecked when
// this returns.
void DecodePfmExtension(const uint8_t* bytes, PfmExtensionFields& e) {
    FieldReader r{bytes};
    e.dfSizeFields = r.U16();
    e.dfExtMetricsOffset = r.U32();
    e.dfExtentTable = r.U32();
    e.dfOriginTable = r.U32();
    e.dfPairKernTable = r.U32();
    e.dfTrackKernTable = r.U32();
    e.dfDriverInfo = r.U32();
    e.dfReserved = r.U32();
}

void EncodePfmExtension(const PfmExtensionFields& e, uint8_t* bytes) {
    FieldWriter w{bytes};
    w.U16(e.dfSizeFields);
    w.U32(e.dfExtMetricsOffset);
    w.U32(e.dfExtentTable);
    w.U32(e.dfOriginTable);
    w.U32(e.dfPairKernTable);
    w.U32(e.dfTrackKernTable);
    w.U32(e.dfDriverInfo);
    w.U32(e.dfReserved);
}

void DecodePfmExtTextMetric(const uint8_t* bytes, PfmExtTextMetricFields& m) {
    FieldReader r{bytes};
    // Pointers in file order let one loop read the 24 signed values. The two counts that follow
    // are unsigned and are read separately, which makes 52 bytes in total.
    int16_t* f[] = {&m.etmSize,
                    &m.etmPointSize,
                    &m.etmOrientation,
                    &m.etmMasterHeight,
                    &m.etmMinScale,
                    &m.etmMaxScale,
                    &m.etmMasterUnits,
                    &m.etmCapHeight,
                    &m.etmXHeight,
                    &m.etmLowerCaseAscent,
                    &m.etmLowerCaseDescent,
                    &m.etmSlant,
                    &m.etmSuperScript,
                    &m.etmSubScript,
                    &m.etmSuperScriptSize,
                    &m.etmSubScriptSize,
                    &m.etmUnderlineOffset,
                    &m.etmUnderlineWidth,
                    &m.etmDoubleUpperUnderlineOffset,
                    &m.etmDoubleLowerUnderlineOffset,
                    &m.etmDoubleUpperUnderlineWidth,
                    &m.etmDoubleLowerUnderlineWidth,
                    &m.etmStrikeOutOffset,
                    &m.etmStrikeOutWidth};
    for (int16_t* v : f) {
        *v = r.I16();
    }
    m.etmKernPairs = r.U16();
    m.etmKernTracks = r.U16();
}

void EncodePfmExtTextMetric(const PfmExtTextMetricFields& m, uint8_t* bytes) {
    FieldWriter w{bytes};
    // The same order as the pointer list in DecodePfmExtTextMetric; a field added to or moved in
    // one list needs the same change in the other.
    const int16_t f[] = {m.etmSize,
                         m.etmPointSize,
                         m.etmOrientation,
                         m.etmMasterHeight,
                         m.etmMinScale,
                         m.etmMaxScale,
                         m.etmMasterUnits,
                         m.etmCapHeight,
                         m.etmXHeight,
                         m.etmLowerCaseAscent,
                         m.etmLowerCaseDescent,
                         m.etmSlant,
                         m.etmSuperScript,
                         m.etmSubScript,
                         m.etmSuperScriptSize,
                         m.etmSubScriptSize,
                         m.etmUnderlineOffset,
                         m.etmUnderlineWidth,
                         m.etmDoubleUpperUnderlineOffset,
                         m.etmDoubleLowerUnderlineOffset,
                         m.etmDoubleUpperUnderlineWidth,
                         m.etmDoubleLowerUnderlineWidth,
                         m.etmStrikeOutOffset,
                         m.etmStrikeOutWidth};
    for (int16_t v : f) {
        w.I16(v);
    }
    w.U16(m.etmKernPairs);
    w.U16(m.etmKernTracks);
}

int ParsePfm(const std::vector<uint8_t>& file, PfmData& pfm) {
    // Drops whatever an earlier parse left, so codes and pairs the file does not supply keep their
    // initial values. After an error return pfm may be partly filled.
    pfm = PfmData{};
    const size_t size = file.size();
    // Besides covering the two fixed blocks, this makes the size large enough for the subtraction
    // in the metrics offset test below not to wrap.
    if (size < PFM_HEADER_BYTES + PFM_EXTENSION_BYTES) {
        return LOAD_PFM_READ_ERROR;
    }
    DecodePfmHeader(file.data(), pfm.Header);
    DecodePfmExtension(file.data() + PFM_HEADER_BYTES, pfm.Extension);
    const PfmExtensionFields& e = pfm.Extension;
    if (e.dfExtMetricsOffset < PFM_HEADER_BYTES ||
        e.dfExtMetricsOffset > size - PFM_EXTTEXTMETRIC_BYTES) {
        return LOAD_PFM_READ_ERROR;
    }
    DecodePfmExtTextMetric(file.data() + e.dfExtMetricsOffset, pfm.Metrics);
    // Both names are required. dfDriverInfo is the offset of the PostScript name, just as dfFace
    // is that of the face name.
    if (!NameAt(file, pfm.Header.dfFace, pfm.FaceName) ||
        !NameAt(file, e.dfDriverInfo, pfm.PostScriptName)) {
        return LOAD_PFM_READ_ERROR;
    }
    // The name block the program keeps: "PostScript", the face name and the
    // PostScript name, each with its terminator.
    if (13 + pfm.FaceName.size() + pfm.PostScriptName.size() > PFM_NAME_BLOCK_BYTES) {
        return LOAD_PFM_READ_ERROR;
    }
    const PfmHeaderFields& h = pfm.Header;
    if (h.dfLastChar < h.dfFirstChar || e.dfExtentTable < PFM_HEADER_BYTES) {
        return LOAD_PFM_READ_ERROR;
    }
    // Both ends count: codes 32 to 255 give 224 widths, which take 448 bytes.
    size_t widthCount = static_cast<size_t>(h.dfLastChar - h.dfFirstChar + 1);
    // The offset is compared with the size first, because size - dfExtentTable is unsigned and
    // would wrap for an offset past the end.
    if (e.dfExtentTable > size || widthCount * 2 > size - e.dfExtentTable) {
        return LOAD_PFM_READ_ERROR;
    }
    FieldReader wr{file.data() + e.dfExtentTable};
    for (size_t i = 0; i < widthCount; ++i) {
        uint16_t w = wr.U16();
        // Indexed by character code, not by position in the table: with dfFirstChar 32 the first
        // width goes to Widths[32]. Larger widths are cut to PFM_MAX_WIDTH.
        pfm.Widths[h.dfFirstChar + i] = std::min<uint16_t>(w, PFM_MAX_WIDTH);
    }
    // A kern table cut short (fewer pairs in it than the metrics declare, or
    // its offset past the end of the file) gives the pairs that are there;
    // the file is damaged then. dfSize is no measure of that: other tools
    // set it in other ways.
    uint16_t declared = pfm.Metrics.etmKernPairs;
    // A zero count or a zero offset means there is no kern table to read, and DeclaredKernPairs is
    // left alone.
    if (declared > 0 && e.dfPairKernTable != 0) {
        size_t n = 0;
        if (e.dfPairKernTable <= size && size - e.dfPairKernTable >= 2) {
            FieldReader kr{file.data() + e.dfPairKernTable};
            uint16_t count = kr.U16();
            // Whole entries of 4 bytes after the 2-byte count. With 42 bytes left, 10 pairs are
            // available; if the metrics and the table both say 100, n is 10 and DeclaredKernPairs
            // becomes 100.
            size_t available = (size - e.dfPairKernTable - 2) / 4;
            n = std::min<size_t>({declared, count, available, MAX_KERN_PAIRS});
            for (size_t i = 0; i < n; ++i) {
                PfmKernEntry k;
                k.First = kr.U8();
                k.Second = kr.U8();
                k.Amount = kr.I16();
                pfm.KernPairs.push_back(k);
            }
        }
        // Measured against the limit too, so a table that was shortened just because it exceeds
        // MAX_KERN_PAIRS does not count as damaged.
        if (n < std::min<size_t>(declared, MAX_KERN_PAIRS)) {
            pfm.DeclaredKernPairs = declared;
        }
    }
    // From here on the metrics agree with the pairs held; the file's own figure survives in
    // DeclaredKernPairs when pairs were missing.
    pfm.Metrics.etmKernPairs = static_cast<uint16_t>(pfm.KernPairs.size());
    return 0;
}

std::vector<uint8_t> BuildPfm(const PfmData& in) {
    // Works on a copy, so the caller's offsets, sizes and code range stay as they were.
    PfmData pfm = in;
    // 13 is the 10 letters of "PostScript" plus three terminators. Names of 4 and 9 characters
    // give 26 bytes.
    const uint32_t n = static_cast<uint32_t>(13 + pfm.FaceName.size() + pfm.PostScriptName.size());
    const uint32_t pairs =
        static_cast<uint32_t>(std::min<size_t>(pfm.KernPairs.size(), MAX_KERN_PAIRS));
    pfm.Header.dfVersion = 0x0100;
    pfm.Header.dfFirstChar = 32;
    pfm.Header.dfLastChar = 255;
    pfm.Header.dfDevice = PFM_FIXED_BYTES;
    // Skips "PostScript" and its terminator. With a face name of 4 characters, dfDriverInfo lands
    // 5 bytes further on, at PFM_FIXED_BYTES + 16.
    pfm.Header.dfFace = PFM_FIXED_BYTES + 11;
    pfm.Extension.dfSizeFields = 30;
    pfm.Extension.dfExtMetricsOffset = PFM_HEADER_BYTES + PFM_EXTENSION_BYTES;
    pfm.Extension.dfExtentTable = PFM_FIXED_BYTES + n;
    // Set even without pairs. The offset then equals the file length, and ParsePfm does not follow
    // it because etmKernPairs is 0.
    pfm.Extension.dfPairKernTable = pfm.Extension.dfExtentTable + PFM_WIDTH_BYTES;
    pfm.Extension.dfDriverInfo =
        PFM_FIXED_BYTES + 11 + static_cast<uint32_t>(pfm.FaceName.size()) + 1;
    pfm.Metrics.etmKernPairs = static_cast<uint16_t>(pairs);
    uint32_t total = PFM_FIXED_BYTES + n + PFM_WIDTH_BYTES + (pairs > 0 ? 2 + 4 * pairs : 0);
    pfm.Header.dfSize = total;

    // Zero filling supplies the name terminators, which put steps over without writing.
    std::vector<uint8_t> out(total, 0);
    EncodePfmHeader(pfm.Header, out.data());
    EncodePfmExtension(pfm.Extension, out.data() + PFM_HEADER_BYTES);
    EncodePfmExtTextMetric(pfm.Metrics, out.data() + PFM_HEADER_BYTES + PFM_EXTENSION_BYTES);
    size_t p = PFM_FIXED_BYTES;
    auto put = [&](const std::string& s) {
        std::copy(s.begin(), s.end(), out.begin() + static_cast<long>(p));
        p += s.size() + 1; // and its terminator, already 0
    };
    put("PostScript");
    put(pfm.FaceName);
    put(pfm.PostScriptName);
    FieldWriter w{out.data() + p};
    // Has to match dfFirstChar and dfLastChar set above; widths of codes below 32 are not saved.
    for (int code = 32; code <= 255; ++code) {
        w.U16(pfm.Widths[code]);
    }
    if (pairs > 0) {
        w.U16(static_cast<uint16_t>(pairs));
        for (uint32_t i = 0; i < pairs; ++i) {
            w.U8(pfm.KernPairs[i].First);
            w.U8(pfm.KernPairs[i].Second);
            w.I16(pfm.KernPairs[i].Amount);
        }
    }
    return out;
}

void PfmToRecord(const PfmData& pfm, EditRecord& r) {
    EncodePfmHeader(pfm.Header, r.PfmHeader);
    EncodePfmExtension(pfm.Extension, r.PfmExtension);
    EncodePfmExtTextMetric(pfm.Metrics, r.PfmExtTextMetric);
    std::memset(r.PfmNameBlock, 0, sizeof r.PfmNameBlock);
    // The zeros are appended as single characters, since a zero inside a string literal would end
    // the text there.
    std::string block =
        std::string("PostScript") + '\0' + pfm.FaceName + '\0' + pfm.PostScriptName + '\0';
    size_t p = std::min(block.size(), sizeof r.PfmNameBlock);
    std::memcpy(r.PfmNameBlock, block.data(), p);
    r.NameBlockLength = static_cast<int16_t>(p);
    r.FaceName = pfm.FaceName;
    r.PostScriptName = pfm.PostScriptName;
    r.FaceNameLength = static_cast<int16_t>(pfm.FaceName.size());
    for (int code = 0; code < 256; ++code) {
        r.CharWidths[code] = static_cast<int16_t>(pfm.Widths[code]);
    }
    // Exactly one of the two flags is set: 0x11 selects serif, and every other value, 0x10
    // included, selects sans serif.
    r.HintingBlock.HintSerifFlag = pfm.Header.dfPitchAndFamily == 0x11 ? 1 : 0;
    r.HintingBlock.HintSansSerifFlag = pfm.Header.dfPitchAndFamily == 0x11 ? 0 : 1;
    r.KernByteCount = 0;
    // Without a buffer the pairs are skipped and KernByteCount stays 0. Otherwise they are stored
    // in the file's 4-byte form until the next one would not fit.
    if (r.PfmKernBuffer != nullptr) {
        FieldWriter w{r.PfmKernBuffer};
        for (const PfmKernEntry& k : pfm.KernPairs) {
            if (r.KernByteCount + 4 > PFM_KERN_BUFFER_BYTES) {
                break;
            }
            w.U8(k.First);
            w.U8(k.Second);
            w.I16(k.Amount);
            r.KernByteCount += 4;
        }
    }
    r.GuideHeights.Ascender = pfm.Metrics.etmLowerCaseAscent;
    r.GuideHeights.CapHeight = pfm.Metrics.etmCapHeight;
    r.GuideHeights.XHeight = pfm.Metrics.etmXHeight;
    r.GuideHeights.Baseline = 0;
    // The metrics hold the descent as a distance downwards, the guide as a height: 217 becomes
    // -217. FillPfmFields turns it back.
    r.GuideHeights.Descender = Clamp16(-static_cast<long>(pfm.Metrics.etmLowerCaseDescent));
    r.GuideHeights.MaxWidth = static_cast<int16_t>(pfm.Header.dfMaxWidth);
    r.GuideHeights.AvgWidth = static_cast<int16_t>(pfm.Header.dfAvgWidth);
}

// Kern pairs come from the list, not from the record's kern buffer. The decoded etmKernPairs may
// therefore differ from their number until FillPfmFields or BuildPfm sets it again.
PfmData PfmFromRecord(const EditRecord& r, const KernPairList& pairs) {
    PfmData pfm;
    DecodePfmHeader(r.PfmHeader, pfm.Header);
    DecodePfmExtension(r.PfmExtension, pfm.Extension);
    DecodePfmExtTextMetric(r.PfmExtTextMetric, pfm.Metrics);
    pfm.FaceName = r.FaceName;
    pfm.PostScriptName = r.PostScriptName;
    for (int code = 0; code < 256; ++code) {
        pfm.Widths[code] = static_cast<uint16_t>(r.CharWidths[code]);
    }
    // The list counts from 1 up to and including PairCount().
    for (int i = 1; i <= pairs.PairCount(); ++i) {
        const KernPair& k = pairs.PairAt(i);
        pfm.KernPairs.push_back({k.FirstCode, k.SecondCode, k.KernValue});
    }
    return pfm;
}

uint16_t WeightFromName(const std::string& weight) {
    std::string w;
    for (char c : weight) {
        if (c != ' ' && c != '-') {
            // The cast matters for characters above 127: tolower is undefined for negative values
            // other than EOF.
            w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    static const struct {
        const char* name;
        uint16_t value;
    } table[] = {{"thin", 100},  {"hairline", 100}, {"extralight", 200}, {"ultralight", 200},
                 {"light", 300}, {"book", 400},     {"regular", 400},    {"normal", 400},
                 {"roman", 400}, {"medium", 500},   {"semibold", 600},   {"demibold", 600},
                 {"demi", 600},  {"bold", 700},     {"extrabold", 800},  {"ultrabold", 800},
                 {"heavy", 800}, {"black", 900},    {"ultra", 900}};
    // The whole reduced name must match, so "Extra-Bold" becomes "extrabold" and gives 800 without
    // being caught by "bold". Unlisted names, the empty one included, give 400.
    for (const auto& t : table) {
        if (w == t.name) {
            return t.value;
        }
    }
    return 400;
}

// Expects pfm.KernPairs to be filled already, as the pair count is taken from it. Version, code
// range, file size and table offsets are left for BuildPfm, and dfPitchAndFamily keeps its value.
void FillPfmFields(PfmData& pfm, const FontDictionary& d, const BoxI16& box,
                   const GuideHeightSet& g, const std::string& copyright) {
    PfmHeaderFields& h = pfm.Header;
    std::memset(h.dfCopyright, 0, sizeof h.dfCopyright);
    // Cut at 60 bytes; a text of that length or longer leaves no terminator in the field.
    std::memcpy(h.dfCopyright, copyright.data(), std::min<size_t>(copyright.size(), 60));
    h.dfType = 0x0081;
    h.dfPoints = 10;
    h.dfVertRes = 300;
    h.dfHorizRes = 300;
    const long top = box.top;
    const long bottom = box.bottom;
    h.dfAscent = Clamp16(top);
    // The part of the box height beyond 1000 units: top 900 and bottom -250 span 1150 and give
    // 150. Boxes of 1000 or less give 0.
    h.dfInternalLeading = Clamp16(std::max(0L, std::labs(top - bottom) - 1000));
    h.dfExternalLeading = 0;
    double angle = d.ItalicAnglePresent ? d.ItalicAngle : 0.0;
    h.dfItalic = angle != 0 ? 1 : 0;
    h.dfUnderline = 0;
    h.dfStrikeOut = 0;
    // A weight already present wins over the dictionary's name; 0 stands for not set.
    if (h.dfWeight == 0) {
        h.dfWeight = d.WeightPresent ? WeightFromName(d.Weight) : 400;
    }
    h.dfCharSet = h.dfCharSet == 2 ? 2 : 0;
    h.dfPixWidth = 0;
    h.dfPixHeight = static_cast<uint16_t>(Clamp16(top - bottom));
    h.dfAvgWidth = static_cast<uint16_t>(g.AvgWidth);
    h.dfMaxWidth = static_cast<uint16_t>(g.MaxWidth);
    // Stored relative to dfFirstChar, which BuildPfm sets to 32: code 149 becomes 117, and the 0
    // for the break character means code 32, the space.
    h.dfDefaultChar = 149 - 32;
    h.dfBreakChar = 0;
    h.dfWidthBytes = 0;
    h.dfBitsPointer = 0;
    h.dfBitsOffset = 0;
    pfm.Extension.dfOriginTable = 0;
    pfm.Extension.dfTrackKernTable = 0;
    pfm.Extension.dfReserved = 0;
    PfmExtTextMetricFields& m = pfm.Metrics;
    // Clears values from a loaded file, so metrics not assigned below go back to their defaults.
    m = PfmExtTextMetricFields{};
    m.etmCapHeight = g.CapHeight;
    m.etmXHeight = g.XHeight;
    m.etmLowerCaseAscent = g.Ascender;
    m.etmLowerCaseDescent = Clamp16(-static_cast<long>(g.Descender));
    // Tenths of a degree: -12.5 becomes -125. Limiting the angle to 3000 first keeps the product
    // within 30000, which fits 16 bits.
    m.etmSlant = Clamp16(static_cast<long>(std::trunc(std::clamp(angle, -3000.0, 3000.0) * 10)));
    m.etmUnderlineOffset =
        d.UnderlinePositionPresent ? Clamp16(-static_cast<long>(d.UnderlinePosition)) : 100;
    m.etmUnderlineWidth = d.UnderlineThicknessPresent ? d.UnderlineThickness : 50;
    m.etmDoubleUpperUnderlineOffset = static_cast<int16_t>(m.etmUnderlineOffset / 2);
    m.etmDoubleLowerUnderlineOffset = m.etmUnderlineOffset;
    m.etmDoubleUpperUnderlineWidth = static_cast<int16_t>(m.etmUnderlineWidth / 2);
    m.etmDoubleLowerUnderlineWidth = static_cast<int16_t>(m.etmUnderlineWidth / 2);
    // Half the average of the three heights, so they must be set before this: 700, 500 and 700 add
    // up to 1900 and give 316.
    m.etmStrikeOutOffset =
        Clamp16((static_cast<long>(m.etmCapHeight) + m.etmXHeight + m.etmLowerCaseAscent) / 6);
    m.etmStrikeOutWidth = m.etmUnderlineWidth;
    m.etmKernPairs = static_cast<uint16_t>(std::min<size_t>(pfm.KernPairs.size(), MAX_KERN_PAIRS));
}
