/*
 * Loads a Type 1 font from its PFB and PFM files into a Type1Font and writes both back. Loading
 * takes two calls: LoadFontFiles or LoadBrowserFontFiles puts the raw text in PfbData, then
 * ParseFont or ParseBrowserFont turns it into glyphs, subroutines, dictionary and encoding, and
 * releases it. Saving runs the other way, building both files in memory before either target is
 * touched. The EditRecord behind ActiveRecord is shared by every step: it carries paths, metrics,
 * matrix, widths and the raw kern buffer, so the order of calls decides what gets written.
 */
#include "font/font_files.h"

#include "common/settings_record.h"
#include "font/afm_file.h"
#include "font/encoding_table.h"
#include "font/file_io.h"
#include "font/pfb_parser.h"
#include "font/pfm_file.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

using namespace platform;

namespace {

constexpr size_t MAX_PFM_SIZE = 1 << 20; // far above any real PFM

// The file `name` in `folder` without regard to case, or "".
std::string FindInFolder(const std::string& folder, const std::string& name) {
    if (!FolderExists(folder)) {
        return {};
    }
    // The search needs a directory to list, so an empty folder becomes "."; the returned path is
    // still joined from the folder as given. The result carries the spelling found on disk, which
    // matters where file names are case-sensitive.
    std::optional<std::string> found = FindNameNoCase(folder.empty() ? "." : folder, name);
    if (!found) {
        return {};
    }
    std::string path = JoinPath(folder, *found);
    return FileExists(path) ? path : std::string();
}

// Looks for the PFM in three places and stops at the first hit: beside the PFB, in the PFM_Dir
// folder named in ATM.INI, then in a subfolder called "pfm" in whatever case. Returns "" when none
// has it, which LoadFontFiles reports as LOAD_PFM_NOT_FOUND.
std::string FindPfm(const std::string& pfbPath) {
    PathParts parts = SplitPath(pfbPath);
    std::string name = parts.name + ".pfm";
    std::string found = FindInFolder(parts.folder, name);
    if (found.empty()) {
        char dir[1024] = "";
        GetPrivateProfileString("Setup", "PFM_Dir", "", dir, sizeof dir, "ATM.INI");
        if (dir[0] != '\0') {
            found = FindInFolder(dir, name);
        }
    }
    if (found.empty()) {
        std::string folder = parts.folder.empty() ? "." : parts.folder;
        std::optional<std::string> sub = FindNameNoCase(folder, "pfm");
        if (sub && IsDirectory(JoinPath(parts.folder, *sub))) {
            found = FindInFolder(JoinPath(parts.folder, *sub) + "/", name);
        }
    }
    return found;
}

// Leaves the record as it was when the file data cannot be read.
void FillFindRecord(const std::string& path, FileFindRecord& r) {
    FindData d;
    if (GetFileData(path, d)) {
        r.Attributes = d.attributes;
        r.Size = d.size;
        r.Name = d.name;
        r.Time = static_cast<int64_t>(d.packedTime);
    }
}

// The vertical values change places: a FontBBox of -10 -250 1000 750 becomes left -10, top 750,
// right 1000, bottom -250. BuildPfbFile undoes this when it writes, so the two must change
// together.
BoxI16 BoxFromDictionary(const FontDictionary& d) {
    // left, top, right, bottom from llx, lly, urx, ury.
    return BoxI16{d.FontBBox[0], d.FontBBox[3], d.FontBBox[2], d.FontBBox[1]};
}

} // namespace

std::string TitleFromPath(const std::string& path) {
    return SplitPath(path).name;
}

std::string LoadErrorText(int code) {
    switch (code) {
    case LOAD_PFB_NOT_FOUND:
        return "Error:\r\n\n- PFB file not found.";
    case LOAD_PFB_TOO_LARGE:
        return "Error:\r\n\n- PFB file is too large and cannot be opened.";
    case LOAD_PFM_NOT_FOUND:
        return "Error:\r\n\n- PFM file not found.";
    case LOAD_PFB_INVALID:
        return "Error:\r\n\n- PFB file is invalid.";
    case LOAD_EEXEC_TOO_LONG:
        return "Error:\r\n\n- Encrypted part of PFB file too long.";
    default:
        return "Error opening PFB and PFM files.";
    }
}

// Replaces the kern list with the pairs in the record's raw PFM buffer, four bytes each: first
// code, second code, then the amount as a little-endian signed word. Run it after PfmToRecord,
// which supplies the buffer and the metrics read here.
int KernBufferToList(Type1Font& font) {
    EditRecord& r = *font.ActiveRecord;
    font.KernPairs->Clear();
    PfmExtTextMetricFields m;
    DecodePfmExtTextMetric(r.PfmExtTextMetric, m);
    // The count in the metrics is held to the bytes really present: 100 pairs announced with 80
    // bytes of data gives 20 pairs.
    int count = std::min<int>(m.etmKernPairs, r.KernByteCount / 4);
    // The list is empty here: a pair not met before is appended without
    // searching the list for it.
    std::vector<bool> met(65536);
    for (int i = 0; i < count && r.PfmKernBuffer; ++i) {
        const uint8_t* p = r.PfmKernBuffer + 4 * i;
        // Low byte first, and the cast restores the sign: bytes 0xB0 0xFF make 0xFFB0, which is
        // -80.
        int16_t amount = static_cast<int16_t>(p[2] | (p[3] << 8));
        // Each pair of codes has its own slot among the 65536: codes 65 and 86 give 65 x 256 + 86
        // = 16726. A pair met again goes through SetPairWithFlag, since appending it would list it
        // twice.
        size_t key = static_cast<size_t>(p[0]) << 8 | p[1];
        if (met[key]) {
            font.KernPairs->SetPairWithFlag(p[0], p[1], amount, 1);
        } else {
            met[key] = true;
            font.KernPairs->AppendPair(p[0], p[1], amount, 1);
        }
    }
    return 0;
}

// The reverse of KernBufferToList, run by BuildPfmFile before each PFM is built. Both the byte
// count and etmKernPairs are set from the number of pairs copied, because reading back takes the
// smaller of the two.
int KernListToBuffer(Type1Font& font) {
    EditRecord& r = *font.ActiveRecord;
    // The buffer has a fixed size, so no more than PFM_KERN_BUFFER_BYTES / 4 pairs are copied.
    int count = std::min(font.KernPairs->PairCount(), PFM_KERN_BUFFER_BYTES / 4);
    for (int i = 0; i < count && r.PfmKernBuffer; ++i) {
        // PairAt counts from 1, the buffer from 0.
        const KernPair& k = font.KernPairs->PairAt(i + 1);
        uint8_t* p = r.PfmKernBuffer + 4 * i;
        p[0] = k.FirstCode;
        p[1] = k.SecondCode;
        p[2] = static_cast<uint8_t>(k.KernValue);
        p[3] = static_cast<uint8_t>(static_cast<uint16_t>(k.KernValue) >> 8);
    }
    r.KernByteCount = count * 4;
    PfmExtTextMetricFields m;
    DecodePfmExtTextMetric(r.PfmExtTextMetric, m);
    m.etmKernPairs = static_cast<uint16_t>(count);
    EncodePfmExtTextMetric(m, r.PfmExtTextMetric);
    return 0;
}

// Returns 0 or one of the LOAD_ codes. The PFM is read before the PFB text, so a failure in
// LoadPfbText comes when the record already holds the new paths and metrics; PfbData is replaced
// only once that text has loaded.
int LoadFontFiles(Type1Font& font, const std::string& path) {
    EditRecord& r = *font.ActiveRecord;
    r.PfbPath = path;
    int64_t size = FileSizeOf(path);
    if (size < 0) {
        return LOAD_PFB_NOT_FOUND;
    }
    // Filled ahead of the size check, so a file refused as too large still has its name, size and
    // time in the find record.
    FillFindRecord(path, font.PfbFindRecord);
    if (size > MAX_PFB_SIZE) {
        return LOAD_PFB_TOO_LARGE;
    }
    std::string pfm = FindPfm(path);
    if (pfm.empty()) {
        return LOAD_PFM_NOT_FOUND;
    }
    FillFindRecord(pfm, font.PfmFindRecord);
    r.PfmPath = pfm;
    r.PfmPathText = pfm;
    std::vector<uint8_t> pfmBytes;
    if (ReadFileBytes(pfm, MAX_PFM_SIZE, pfmBytes) != FILE_OK) {
        return LOAD_PFM_READ_ERROR;
    }
    PfmData data;
    if (ParsePfm(pfmBytes, data) != 0) {
        return LOAD_PFM_READ_ERROR;
    }
    PfmToRecord(data, r);
    KernBufferToList(font);
    // A value above zero makes ParseFontWith add the damaged-PFM text, and WriteFontFiles asks
    // before it saves fewer pairs than this.
    font.DeclaredKernPairCount = data.DeclaredKernPairs;

    auto buffer = std::make_unique<PfbBuffer>();
    int32_t clearLength = 0;
    int result = LoadPfbText(path, *buffer, clearLength);
    if (result != 0) {
        return result;
    }
    font.PfbData = std::move(buffer);
    font.ClearTextLength = clearLength;
    font.PfbPathText = path;
    r.DocumentTitle = TitleFromPath(path);
    return 0;
}

void FreePfbData(Type1Font& font) {
    font.PfbData.reset();
}

// Gives a real answer only between loading and parsing: ParseFontWith frees PfbData, and from then
// on the result is false.
bool IsMultipleMaster(const Type1Font& font) {
    return font.PfbData != nullptr && IsMultipleMasterText(*font.PfbData);
}

namespace {

std::string DamagedPfmText(const Type1Font& font) {
    const EditRecord& r = *font.ActiveRecord;
    PfmExtTextMetricFields m;
    DecodePfmExtTextMetric(r.PfmExtTextMetric, m);
    return NumberedText(IDS_DAMAGED_PFM, {m.etmKernPairs, font.DeclaredKernPairCount});
}

// Returns 0 or -1. The message can be filled even on success, when it warns of a damaged file, so
// callers must test the result and not the text. The loaded text is used up whether parsing works
// or not; a second call without a new load fails as invalid.
int ParseFontWith(Type1Font& font, std::string& message, bool browser) {
    message.clear();
    EditRecord& r = *font.ActiveRecord;
    if (font.PfbData == nullptr || font.CurrentDictionary == nullptr) {
        message = ParseErrorText("- PFB file is invalid.");
        return -1;
    }
    ParsedFontProgram program;
    std::string line;
    int result = ParseFontProgram(*font.PfbData, font.ClearTextLength, program, line);
    if (result == PARSE_OK) {
        // The record takes over the token names the file itself used, either RD and ND or the -|
        // family. In that family a glyph ends with |- but a subroutine with a plain |, so the two
        // need separate fields.
        r.GlyphRDToken = program.AlternativeTokens ? " -|" : " RD";
        r.GlyphNDToken = program.AlternativeTokens ? " |-" : " ND";
        r.SubrRDToken = program.AlternativeTokens ? " -|" : " RD";
        r.SubrNPToken = program.AlternativeTokens ? " |" : " ND";
        // The old programs go before the dictionary is parsed. When the matrix then proves
        // singular, the tables already hold the new file's programs although the call returns -1.
        font.FreeSubrs();
        font.FreeGlyphs();
        font.SubrCount = static_cast<int16_t>(program.Subrs.size());
        for (size_t i = 0; i < program.Subrs.size(); ++i) {
            const ParsedProgram& s = program.Subrs[i];
            // An undefined subroutine leaves its slot empty but still counts in SubrCount.
            // Charstrings call subroutines by number, so closing the gap would redirect every call
            // to a later one.
            if (!s.Defined) {
                continue;
            }
            auto p =
                std::make_unique<GlyphProgram>(std::string(), static_cast<int>(s.Bytes.size()));
            p->LoadProgramBytes(s.Bytes.data(), static_cast<int>(s.Bytes.size()));
            font.SubrTable[i] = std::move(p);
        }
        font.GlyphCount = static_cast<int16_t>(program.Glyphs.size());
        for (size_t i = 0; i < program.Glyphs.size(); ++i) {
            const ParsedProgram& g = program.Glyphs[i];
            auto p = std::make_unique<GlyphProgram>(g.Name, static_cast<int>(g.Bytes.size()));
            p->LoadProgramBytes(g.Bytes.data(), static_cast<int>(g.Bytes.size()));
            font.GlyphTable[i] = std::move(p);
        }
        // Has to come after GlyphTable is filled and before the encoding step below, which looks
        // glyphs up by name.
        font.RebuildGlyphIndex();
        // Zero means the file was complete. With 229 glyphs declared and 200 read it becomes 229,
        // and WriteFontFiles asks before saving while GlyphCount is below that.
        font.DeclaredGlyphCount = static_cast<int16_t>(
            program.DeclaredGlyphs > program.GlyphsRead ? program.DeclaredGlyphs : 0);
        FontDictionary& d = *font.CurrentDictionary;
        int parsed = ParseDictionary(*font.PfbData, d, font.ClearTextLength);
        if (browser && parsed == DICT_OK) {
            // A browsed font keeps only what its previews need.
            FontDictionary full = d;
            // The steps below read the dictionary after this reset, so a browsed font's record
            // gets its matrix and encoding from the file and everything else from the reset
            // dictionary.
            d.ResetDictionary();
            d.FontMatrixPresent = full.FontMatrixPresent;
            d.FontMatrixText = full.FontMatrixText;
            std::copy(full.FontMatrix, full.FontMatrix + 6, d.FontMatrix);
            d.EncodingPresent = full.EncodingPresent;
            d.Encoding = full.Encoding;
            d.LoadedEncoding = full.LoadedEncoding;
            d.StandardEncodingLoaded = full.StandardEncodingLoaded;
        }
        if (parsed != DICT_OK) {
            line = "- The font matrix of the file is singular.";
            // Sends the singular matrix down the same exit as a failed parse, where the text is
            // freed and the message built.
            result = -1;
        } else {
            r.FontNameString = d.FontName;
            r.FontNameText = d.FontName;
            for (int k = 0; k < 6; ++k) {
                r.FontMatrix[k] = r.FontMatrixCopy[k] = d.FontMatrix[k];
            }
            // Entries are scaled by 1000000, so the usual 0.001 becomes 1000, the value
            // ComputeWidths tests for.
            std::array<int16_t, 6> permille = d.MatrixPermille();
            for (int k = 0; k < 6; ++k) {
                r.MatrixPermille[k] = r.MatrixPermilleCopy[k] = permille[static_cast<size_t>(k)];
            }
            r.IsStandardMatrix = d.IsStandardMatrix() ? 1 : 0;
            r.FontBBox = r.FontBBoxCopy = BoxFromDictionary(d);
            r.HintingBlock.StemSnapHCount = d.StemSnapH.Count;
            r.HintingBlock.StemSnapVCount = d.StemSnapV.Count;
            std::copy(d.StemSnapH.Values, d.StemSnapH.Values + 12, r.HintingBlock.StemSnapH);
            std::copy(d.StemSnapV.Values, d.StemSnapV.Values + 12, r.HintingBlock.StemSnapV);
            font.FontEncoding->Clear();
            font.LoadedEncoding->Clear();
            // A StandardEncoding font is laid out by the Windows ANSI table instead, from code 32
            // up, and only with glyphs the font really has.
            if (d.StandardEncodingLoaded) {
                for (int code = 32; code <= 255; ++code) {
                    const std::string& name = WinAnsiTable.NameOfCode(code);
                    if (!name.empty() && font.IndexOfGlyph(name) >= 0) {
                        font.FontEncoding->SetName(code, name);
                        // Both encodings start out equal. BuildPfbFile compares them later to tell
                        // whether the user changed the encoding.
                        font.LoadedEncoding->SetName(code, name);
                    }
                }
            } else {
                // Every code keeps the name the file gave it.
                for (int code = 0; code < 256; ++code) {
                    const std::string& name = d.LoadedEncoding[static_cast<size_t>(code)];
                    // A code mapped to .notdef is left empty, the same as a code the file did not
                    // name.
                    if (!name.empty() && name != ".notdef") {
                        font.FontEncoding->SetName(code, name);
                        font.LoadedEncoding->SetName(code, name);
                    }
                }
            }
        }
    }
    FreePfbData(font);
    if (result != PARSE_OK) {
        message = ParseErrorText(line);
        return -1;
    }
    font.FontLoaded = 1;
    message = DamagedFontText(program);
    if (font.DeclaredKernPairCount > 0) {
        message += (message.empty() ? "" : "\r\n\n") + DamagedPfmText(font);
    }
    return 0;
}

} // namespace

int ParseFont(Type1Font& font, std::string& message) {
    return ParseFontWith(font, message, false);
}

// Works as ParseFont does but cuts the dictionary down to matrix and encoding, so names, blue
// zones and carried-through keys are not kept from the file.
int ParseBrowserFont(Type1Font& font, std::string& message) {
    return ParseFontWith(font, message, true);
}

// Needs no PFM: a PFB without one can still be browsed. The record's metrics, the kern list and
// DeclaredKernPairCount are left untouched.
int LoadBrowserFontFiles(Type1Font& font, const std::string& path) {
    EditRecord& r = *font.ActiveRecord;
    r.PfbPath = path;
    int64_t size = FileSizeOf(path);
    if (size < 0) {
        return LOAD_PFB_NOT_FOUND;
    }
    FillFindRecord(path, font.PfbFindRecord);
    if (size > MAX_PFB_SIZE) {
        return LOAD_PFB_TOO_LARGE;
    }
    auto buffer = std::make_unique<PfbBuffer>();
    int32_t clearLength = 0;
    int result = LoadPfbText(path, *buffer, clearLength);
    if (result != 0) {
        return result;
    }
    font.PfbData = std::move(buffer);
    font.ClearTextLength = clearLength;
    font.PfbPathText = path;
    r.DocumentTitle = TitleFromPath(path);
    return 0;
}

// Builds the PFB in memory without touching the disk. plainText may be null; WriteFontFiles passes
// a vector there and parses it afterwards as a check. On failure it returns -1 with the text to
// show in message.
int BuildPfbFile(Type1Font& font, std::vector<uint8_t>& bytes, std::string& message,
                 std::vector<uint8_t>* plainText) {
    EditRecord& r = *font.ActiveRecord;
    FontDictionary& d = *font.CurrentDictionary;
    // The default goes into the dictionary itself, so the font keeps this version after the save.
    if (!d.VersionPresent) {
        d.Version = "001.001";
        d.VersionPresent = true;
    }
    PfbContent c;
    c.Dictionary = &d;
    c.CopyrightComment = AppSettings ? AppSettings->CopyrightPFB : std::string();
    // Matrix and bounding box come from the record, not from the dictionary's own copies.
    std::copy(r.FontMatrix, r.FontMatrix + 6, c.FontMatrix);
    c.FontBBox[0] = r.FontBBox.left;
    c.FontBBox[1] = r.FontBBox.bottom;
    c.FontBBox[2] = r.FontBBox.right;
    c.FontBBox[3] = r.FontBBox.top;
    bool edited = font.FontEncoding->GlyphNames != font.LoadedEncoding->GlyphNames;
    // The StandardEncoding keyword is used only if the file had it and no code has changed since;
    // one renamed code is enough to switch to an explicit array.
    c.StandardEncoding = d.StandardEncodingLoaded && !edited;
    c.Encoding = font.FontEncoding->GlyphNames;
    for (int i = 0; i < font.SubrCount; ++i) {
        const GlyphProgram* p = font.SubrTable[static_cast<size_t>(i)].get();
        // An empty slot is still passed on, with no bytes, to keep the later subroutine numbers.
        // Glyphs are found by name, so the loop below can skip empty slots.
        c.Subrs.push_back({"", p ? p->Bytes() : nullptr, p ? size_t(p->Length()) : 0});
    }
    for (int i = 0; i < font.GlyphCount; ++i) {
        const GlyphProgram* p = font.GlyphTable[static_cast<size_t>(i)].get();
        if (p != nullptr) {
            c.Glyphs.push_back({p->ProgramName, p->Bytes(), size_t(p->Length())});
        }
    }
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &c.CreationTime);
    int result = BuildPfb(c, bytes, plainText);
    if (result != PFB_BUILD_OK) {
        message = result == PFB_BUILD_TOO_LARGE ? SAVE_TOO_LARGE_TEXT : SAVE_PFB_ERROR_TEXT;
        return -1;
    }
    // Where the VMusage line is, for whoever patches or checks it.
    std::string head(bytes.begin(),
                     bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 512)));
    size_t vm = head.find("%%VMusage");
    // Holds an offset from the start of the file, segment header included, and not a length. Zero
    // means the line was not within the first 512 bytes.
    font.PfbWrittenLength = vm == std::string::npos ? 0 : static_cast<int32_t>(vm);
    return 0;
}

// Replaces whatever extension the path has, so a PFB path works too: "fonts/demo.pfb" gives
// "fonts/demo.pfm".
std::string PfmTargetPath(const std::string& path) {
    PathParts parts = SplitPath(path);
    return parts.folder + parts.name + ".pfm";
}

// Brings the raw kern buffer up to date, builds the PFM and parses the result back into the
// record, so fields worked out during building show up there too. Widths are not recomputed here;
// WriteFontFiles calls ComputeWidths and ComputeMaxAvgWidth first for that reason.
std::vector<uint8_t> BuildPfmFile(Type1Font& font) {
    EditRecord& r = *font.ActiveRecord;
    KernListToBuffer(font);
    PfmData pfm = PfmFromRecord(r, *font.KernPairs);
    // Takes the dictionary's FontName so that the PFM names the same font as the PFB.
    pfm.PostScriptName = font.CurrentDictionary->FontName;
    FillPfmFields(pfm, *font.CurrentDictionary, r.FontBBox, r.GuideHeights,
                  AppSettings ? AppSettings->CopyrightPFM : std::string());
    std::vector<uint8_t> bytes = BuildPfm(pfm);
    // The record holds what was written.
    PfmData written;
    if (ParsePfm(bytes, written) == 0) {
        EncodePfmHeader(written.Header, r.PfmHeader);
        EncodePfmExtension(written.Extension, r.PfmExtension);
        EncodePfmExtTextMetric(written.Metrics, r.PfmExtTextMetric);
        r.PostScriptName = written.PostScriptName;
    }
    return bytes;
}

namespace {

// Both files in one save: a failure at either leaves both targets as they
// were, and the message names the file whose step failed.
int SavePfbAndPfm(const std::string& pfbPath, const std::vector<uint8_t>& pfb,
                  const std::string& pfmTarget, const std::vector<uint8_t>& pfm,
                  std::string& message) {
    // Both files are staged before Commit replaces either target. The PFM is staged only once the
    // PFB has been, so pfmFailed still being false after a failure points to the PFB.
    SafeFileSet set;
    bool pfmFailed = false;
    bool staged = set.Stage(pfbPath, pfb) == FILE_OK;
    if (staged) {
        pfmFailed = set.Stage(pfmTarget, pfm) != FILE_OK;
        staged = !pfmFailed;
    }
    if (staged && set.Commit() != FILE_OK) {
        // FailedFile counts from 0 in staging order, so 1 is the PFM.
        pfmFailed = set.FailedFile() == 1;
        staged = false;
    }
    if (!staged) {
        message = pfmFailed ? SAVE_PFM_ERROR_TEXT : SAVE_PFB_ERROR_TEXT;
        return pfmFailed ? SAVE_PFM_FAILED : SAVE_PFB_FAILED;
    }
    return SAVE_OK;
}

} // namespace

// Writes the pair without questions, new widths or verification, unlike WriteFontFiles. Only the
// PFM path is taken into the record.
int WritePfbAndPfm(Type1Font& font, const std::string& pfbPath, const std::string& pfmPath,
                   std::string& message) {
    std::vector<uint8_t> pfb;
    if (BuildPfbFile(font, pfb, message) != 0) {
        return -1;
    }
    std::vector<uint8_t> pfm = BuildPfmFile(font);
    std::string pfmTarget = PfmTargetPath(pfmPath);
    if (SavePfbAndPfm(pfbPath, pfb, pfmTarget, pfm, message) != SAVE_OK) {
        return -1;
    }
    font.ActiveRecord->PfmPath = pfmTarget;
    font.ActiveRecord->Untitled = 0;
    return 0;
}

int WritePfb(Type1Font& font, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string message;
    if (BuildPfbFile(font, bytes, message) != 0 || SaveFileSafely(path, bytes) != FILE_OK) {
        return -1;
    }
    font.ActiveRecord->Untitled = 0;
    return 0;
}

// Leaves Untitled as it is, since the PFB has not been written.
int WritePfm(Type1Font& font, const std::string& path) {
    std::vector<uint8_t> bytes = BuildPfmFile(font);
    return SaveFileSafely(PfmTargetPath(path), bytes) == FILE_OK ? 0 : -1;
}

// Sets up an empty font with .notdef, space and four subroutines. The counter makes the names: 3
// gives FontName "NoName3-Regular", FullName "NoName3 Regular" and FamilyName "NoName3".
int InitNewFont(Type1Font& font, const std::string& path, int noNameCounter) {
    EditRecord& r = *font.ActiveRecord;
    FontDictionary& d = *font.CurrentDictionary;
    r.PfbPath = path;
    r.PfmPath = path;
    font.FreeGlyphs();
    font.FreeSubrs();
    font.GlyphCount = 0;
    font.SubrCount = 0;
    // Tables, counts and index must be empty before the StoreGlyph and StoreSubr calls below, or
    // the standard subroutines would not land at 0 to 3.
    font.RebuildGlyphIndex();
    d.ResetDictionary();
    std::string base = "NoName" + std::to_string(noNameCounter);
    d.FontName = base + "-Regular";
    d.FontNamePresent = true;
    r.FontNameString = d.FontName;
    r.FontNameText = d.FontName;
    d.FullName = base + " Regular";
    d.FullNamePresent = true;
    d.FamilyName = base;
    d.FamilyNamePresent = true;
    d.ItalicAngle = 0;
    d.ItalicAnglePresent = true;
    d.Version = "001.001";
    d.VersionPresent = true;
    d.Weight = "Regular";
    d.WeightPresent = true;
    d.ForceBold = false;
    d.ForceBoldPresent = true;
    d.IsFixedPitch = false;
    d.IsFixedPitchPresent = true;
    const double standard[6] = {0.001, 0, 0, 0.001, 0, 0};
    const int16_t permille[6] = {1000, 0, 0, 1000, 0, 0};
    for (int k = 0; k < 6; ++k) {
        r.FontMatrix[k] = r.FontMatrixCopy[k] = standard[k];
        r.MatrixPermille[k] = r.MatrixPermilleCopy[k] = permille[k];
    }
    r.IsStandardMatrix = 1;

    PfmData pfm;
    pfm.Header.dfPitchAndFamily = 0x21;
    pfm.Header.dfWeight = 0; // taken from the Weight name when written
    pfm.Header.dfMaxWidth = 300;
    pfm.Header.dfAvgWidth = 300;
    pfm.Metrics.etmLowerCaseAscent = 750;
    pfm.Metrics.etmCapHeight = 700;
    pfm.Metrics.etmXHeight = 500;
    pfm.Metrics.etmLowerCaseDescent = 250;
    pfm.Metrics.etmKernPairs = 0;
    pfm.FaceName = base;
    // Stands only until the first save, when BuildPfmFile puts the dictionary's FontName here.
    pfm.PostScriptName = base;
    pfm.Widths[32] = 300;
    PfmToRecord(pfm, r);
    // The same heights as in the metrics above, but the descent changes sign: 250 as a PFM depth,
    // -250 as a position below the baseline.
    r.GuideHeights = GuideHeightSet{750, 700, 500, 0, -250, 300, 300};
    font.PfbPathText = path;
    r.DocumentTitle = TitleFromPath(path);

    // 0 300 hsbw endchar behind four lenIV bytes.
    const uint8_t glyph[] = {0, 0, 0, 0, 139, 247, 192, 13, 14};
    GlyphProgram scratch("", static_cast<int>(sizeof glyph));
    scratch.LoadProgramBytes(glyph, sizeof glyph);
    // The same program serves both glyphs, so each is 300 units wide, in step with Widths[32]. The
    // Type 1 format requires .notdef in every font.
    font.StoreGlyph(".notdef", scratch, false);
    font.StoreGlyph("space", scratch, false);
    font.FontEncoding->Clear();
    font.LoadedEncoding->Clear();
    // LoadedEncoding stays empty, so the two encodings differ and BuildPfbFile writes an explicit
    // array.
    font.FontEncoding->SetName(32, "space");
    // The flex and hint-replacement subroutines the format expects at 0 to 3.
    const std::vector<std::vector<uint8_t>> subrs = {
        {0, 0, 0, 0, 142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11},
        {0, 0, 0, 0, 139, 140, 12, 16, 11},
        {0, 0, 0, 0, 139, 141, 12, 16, 11},
        {0, 0, 0, 0, 11}};
    for (const std::vector<uint8_t>& s : subrs) {
        GlyphProgram p("", static_cast<int>(s.size()));
        p.LoadProgramBytes(s.data(), static_cast<int>(s.size()));
        // -1 adds the subroutine at the next free number, which makes the order of the list above
        // its numbering.
        font.StoreSubr(-1, p);
    }
    font.KernPairs->Clear();
    return 0;
}

// Fills CharWidths for codes 32 to 255 from the glyphs as they are now. Codes without a name, or
// whose glyph gives no metrics, get width 0.
int ComputeWidths(Type1Font& font) {
    EditRecord& r = *font.ActiveRecord;
    for (int code = 32; code <= 255; ++code) {
        const std::string& name = font.FontEncoding->NameOfCode(code);
        int16_t width = 0;
        int16_t sidebearing = 0;
        if (name.empty() || font.GetGlyphMetrics(name, width, sidebearing) != 0) {
            width = 0;
        }
        if (r.MatrixPermille[0] != 1000) {
            // PFM widths are in thousandths of the em: with a FontMatrix[0] of 0.0005 a glyph 600
            // units wide gives 300. The clamp comes before the cast because converting a double
            // outside the 16-bit range is undefined.
            double scaled = std::round(r.FontMatrix[0] * width * 1000.0);
            width = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
        }
        r.CharWidths[code] = width;
    }
    return 0;
}

// Works on CharWidths, so ComputeWidths must run first.
int ComputeMaxAvgWidth(Type1Font& font) {
    EditRecord& r = *font.ActiveRecord;
    uint32_t sum = 0;
    uint16_t maximum = 0;
    for (int code = 32; code <= 255; ++code) {
        uint16_t w = static_cast<uint16_t>(r.CharWidths[code]);
        sum += w;
        maximum = std::max(maximum, w);
    }
    r.GuideHeights.MaxWidth = static_cast<int16_t>(maximum);
    // Divides by all 224 codes from 32 to 255, empty ones included, and drops the remainder. A
    // font with a single encoded glyph of width 300 gets maximum 300 and average 1.
    r.GuideHeights.AvgWidth = static_cast<int16_t>(sum / 224);
    return 0;
}

namespace {

// The questions when the folder of a file to write does not exist.
std::string PfbFolderQuestion(const std::string& folder) {
    return std::string("Path not found for PFB file.\r\nOK to use current path\r\n    \"") +
           folder + "\"\r\n ?";
}

std::string PfmFolderQuestion(const std::string& folder) {
    return std::string("PFM file not found on the path specified.\r\nOK to use current path\r\n") +
           folder + "  ?";
}

// Returns 0 when path can be used. If its folder is missing and the user agrees, path is rewritten
// to the same file name in the current folder; -1 means the user refused or that folder cannot be
// used either.
int EnsureTargetFolder(EditRecord& record, std::string& path, bool pfm) {
    if (FolderExists(FolderOf(path))) {
        return 0;
    }
    // The user may write into the current folder instead. The folder is
    // shown and used as the system spells it: lower-casing it would name
    // another folder here.
    std::string current = CurrentDirectory();
    if (current.empty() || current.back() != '/') {
        current += '/';
    }
    std::string question = pfm ? PfmFolderQuestion(current) : PfbFolderQuestion(current);
    if (BWCCMessageBox(record.OwnerWindow, question.c_str(), MESSAGE_CAPTION,
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return -1;
    }
    path = JoinPath(current, FileNameOf(path));
    return FolderExists(FolderOf(path)) ? 0 : -1;
}

} // namespace

// The full save: settles the folders, asks about losses, builds both files, writes them as one
// set, then checks them. Returns a SAVE_ code and adds texts to messages, which can hold warnings
// even with SAVE_OK. A No to either loss question returns SAVE_PFB_FAILED without a text.
int WriteFontFiles(Type1Font& font, const std::string& pfbRequested,
                   const std::string& pfmRequested, std::vector<std::string>& messages) {
    EditRecord& r = *font.ActiveRecord;
    std::string pfbPath = pfbRequested;
    std::string pfmPath = pfmRequested;
    if (EnsureTargetFolder(r, pfbPath, false) != 0) {
        messages.push_back(SAVE_PFB_ERROR_TEXT);
        return SAVE_PFB_FAILED;
    }
    if (EnsureTargetFolder(r, pfmPath, true) != 0) {
        messages.push_back(SAVE_PFM_ERROR_TEXT);
        return SAVE_PFM_FAILED;
    }
    // A complete font has a declared count of 0 and is never asked about. Nor is a damaged one
    // once enough glyphs were added: 200 read of 229 declared, plus 29 new ones. No is the default
    // button.
    if (font.GlyphCount < font.DeclaredGlyphCount) {
        // A damaged file: saving over it loses the glyphs that were not read.
        std::string question =
            NumberedText(IDS_SAVE_FEWER_GLYPHS, {font.GlyphCount, font.DeclaredGlyphCount});
        if (BWCCMessageBox(r.OwnerWindow, question.c_str(), MESSAGE_CAPTION,
                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
            return SAVE_PFB_FAILED;
        }
    }
    int pairs = font.KernPairs->PairCount();
    if (pairs < font.DeclaredKernPairCount) {
        // Likewise for the kern pairs of a damaged PFM.
        std::string question =
            NumberedText(IDS_SAVE_FEWER_KERN_PAIRS, {pairs, font.DeclaredKernPairCount});
        if (BWCCMessageBox(r.OwnerWindow, question.c_str(), MESSAGE_CAPTION,
                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
            return SAVE_PFB_FAILED;
        }
    }
    std::vector<uint8_t> pfb;
    std::vector<uint8_t> plain;
    std::string message;
    if (BuildPfbFile(font, pfb, message, &plain) != 0) {
        messages.push_back(message);
        return SAVE_PFB_FAILED;
    }
    // The order matters: widths come from the glyphs, maximum and average from the widths, and the
    // PFM is built after both.
    ComputeWidths(font);
    ComputeMaxAvgWidth(font);
    std::vector<uint8_t> pfm = BuildPfmFile(font);
    std::string pfmTarget = PfmTargetPath(pfmPath);
    int saved = SavePfbAndPfm(pfbPath, pfb, pfmTarget, pfm, message);
    if (saved != SAVE_OK) {
        messages.push_back(message);
        return saved;
    }
    // The record takes the new paths only now, so a failed save leaves it naming the old files.
    r.Untitled = 0;
    r.PfbPath = pfbPath;
    r.PfmPath = pfmTarget;
    r.PfmPathText = pfmTarget;
    if (AppSettings != nullptr && AppSettings->MakeAFMFile) {
        if (WriteAfmFile(pfbPath, r, *font.CurrentDictionary, *font.GlyphMetrics,
                         *font.KernPairs) != 0) {
            // The font files are already in place at this point, so a failed AFM is a warning and
            // not a failed save.
            messages.push_back(SAVE_AFM_WARNING_TEXT);
        }
    }
    // Verification: the written files must read back as they were built,
    // and the PFB's text must give the font's numbers of glyphs and
    // subroutines. Nothing read replaces what the font holds, so the user's
    // kern list and selection stay as they are.
    {
        // A PFB segment starts with a marker and a type byte, then its length, low byte first:
        // 0x10 0x0E 0x00 gives 3600. That is where the clear text ends in the plain text parsed
        // below.
        int32_t clearLength = static_cast<int32_t>(pfb[2] | (pfb[3] << 8) | (pfb[4] << 16));
        // Takes over the contents of plain, which must not be used after this.
        PfbBuffer text(std::move(plain));
        ParsedFontProgram program;
        std::string parseMessage;
        // The checks stop at the first that fails, so the text is parsed only when both files hold
        // the expected bytes. A failure adds a warning, and the font still counts as saved.
        bool ok = FileHoldsBytes(pfbPath, pfb) && FileHoldsBytes(pfmTarget, pfm) &&
                  ParseFontProgram(text, clearLength, program, parseMessage, true) == PARSE_OK &&
                  program.Glyphs.size() == static_cast<size_t>(font.GlyphCount) &&
                  program.Subrs.size() == static_cast<size_t>(font.SubrCount);
        if (!ok) {
            messages.push_back(SAVE_VERIFY_WARNING_TEXT);
        }
    }
    font.FontModified = 0;
    font.DeclaredGlyphCount = 0; // the files now hold what the font has
    font.DeclaredKernPairCount = 0;
    // Undo and redo both end at a save.
    r.UndoAvailable = 0;
    r.RedoAvailable = 0;
    // Every document of the font now names the files written (none excluded).
    font.PropagateFontInfo(nullptr, r);
    return SAVE_OK;
}
