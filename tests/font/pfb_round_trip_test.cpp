// Real fonts read, written again and read back: programs, dictionary and
// segment layout must survive.
#include "font/dictionary_keys.h"
#include "font/file_io.h"
#include "font/font_dictionary.h"
#include "font/pfb_file.h"
#include "font/pfb_parser.h"
#include "tests/support/test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;
using tessaril_test::UrwFonts;

namespace {

// Holds one font at each stage of loading. clearLength is where the clear text ends within text,
// and both parsers need it together with the text.
struct LoadedFont {
    PfbBuffer text;
    int32_t clearLength = 0;
    ParsedFontProgram program;
    FontDictionary dictionary;
};

// Fills f in a fixed order: the segments give the text and clearLength, which the two parsers then
// read. The function is void because ASSERT macros return from the function they stand in. A
// failure therefore ends only Load, and the caller continues with whatever f holds by then.
void Load(const std::vector<uint8_t>& file, LoadedFont& f) {
    std::vector<uint8_t> text;
    ASSERT_EQ(ReadPfbSegments(file, text, f.clearLength), 0);
    f.text = PfbBuffer(std::move(text));
    std::string message;
    ASSERT_EQ(ParseFontProgram(f.text, f.clearLength, f.program, message), PARSE_OK) << message;
    ASSERT_EQ(ParseDictionary(f.text, f.dictionary, f.clearLength), DICT_OK);
}

// Builds a font file from what was loaded. The content holds pointers to the dictionary and to the
// program bytes in f, so f must stay alive and unchanged until BuildPfb returns.
std::vector<uint8_t> Write(const LoadedFont& f) {
    PfbContent c;
    c.Dictionary = &f.dictionary;
    c.CopyrightComment = "Test";
    // Matrix, bounding box and encoding have fields of their own in the content besides the
    // dictionary pointer, so they are filled from the dictionary separately.
    std::copy(f.dictionary.FontMatrix, f.dictionary.FontMatrix + 6, c.FontMatrix);
    std::copy(f.dictionary.FontBBox, f.dictionary.FontBBox + 4, c.FontBBox);
    c.Encoding = f.dictionary.LoadedEncoding;
    c.StandardEncoding = f.dictionary.StandardEncodingLoaded;
    for (const ParsedProgram& s : f.program.Subrs) {
        // Subroutines carry no name; their position is their number. An entry left out here would
        // renumber all that follow.
        c.Subrs.push_back({"", s.Bytes.data(), s.Bytes.size()});
    }
    for (const ParsedProgram& g : f.program.Glyphs) {
        c.Glyphs.push_back({g.Name, g.Bytes.data(), g.Bytes.size()});
    }
    // A fixed time, instead of the current one, lets two writes of the same font be compared byte
    // for byte.
    c.CreationTime.tm_year = 126;
    c.CreationTime.tm_mday = 1;
    std::vector<uint8_t> out;
    EXPECT_EQ(BuildPfb(c, out), PFB_BUILD_OK);
    return out;
}

// Unscaled outline points and tags of every glyph by name, as FreeType reads
// them; a name defined twice counts with its first definition, as FreeType's
// lookup by name finds it.
std::map<std::string, std::string> Outlines(const std::vector<uint8_t>& file) {
    FT_Library lib;
    FT_Face face;
    std::map<std::string, std::string> glyphs;
    // A FreeType failure gives an empty map. RoundTrip checks for that, since two empty maps would
    // compare equal.
    if (FT_Init_FreeType(&lib)) {
        return glyphs;
    }
    // FreeType reads from the caller's bytes and does not copy them, so file must outlive the
    // face. If opening fails, the library still has to be released.
    if (FT_New_Memory_Face(lib, file.data(), static_cast<FT_Long>(file.size()), 0, &face)) {
        FT_Done_FreeType(lib);
        return glyphs;
    }
    for (FT_Long i = 0; i < face->num_glyphs; ++i) {
        // Starts as an empty string, so a glyph whose name can't be read is entered under an empty
        // name and not under leftover bytes.
        char name[128] = "";
        FT_Get_Glyph_Name(face, static_cast<FT_UInt>(i), name, sizeof name);
        std::string s;
        // Without scaling and hinting, the points and the advance are in font units, so any
        // difference comes from the font and not from rounding to a pixel grid. A glyph that fails
        // to load is recorded as such, and a failure on one side only shows up as a difference.
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
            s += " failed";
        } else {
            const FT_Outline& o = face->glyph->outline;
            s += " w" + std::to_string(face->glyph->advance.x);
            for (int k = 0; k < o.n_points; ++k) {
                // The two low bits of a tag tell an on-curve point from a conic or cubic control
                // point. The higher bits do not describe the shape and are masked off.
                s += " " + std::to_string(o.points[k].x) + "," + std::to_string(o.points[k].y) +
                     ":" + std::to_string(o.tags[k] & 3);
            }
        }
        // emplace leaves an existing entry alone, which is how the first definition of a repeated
        // name wins.
        glyphs.emplace(name, s);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return glyphs;
}

// Compares what was read from the source with what was read back from the written file. EXPECT is
// used throughout, so one run lists every field that differs.
void ExpectSameDictionary(const FontDictionary& a, const FontDictionary& b) {
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.Notice, b.Notice);
    EXPECT_EQ(a.Copyright, b.Copyright);
    EXPECT_EQ(a.FullName, b.FullName);
    EXPECT_EQ(a.FamilyName, b.FamilyName);
    EXPECT_EQ(a.Weight, b.Weight);
    EXPECT_EQ(a.ItalicAngle, b.ItalicAngle);
    EXPECT_EQ(a.IsFixedPitch, b.IsFixedPitch);
    EXPECT_EQ(a.UnderlinePosition, b.UnderlinePosition);
    EXPECT_EQ(a.UnderlineThickness, b.UnderlineThickness);
    EXPECT_EQ(a.UniqueIDPresent, b.UniqueIDPresent);
    EXPECT_EQ(a.UniqueID, b.UniqueID);
    // The numbers pass through decimal text, so EXPECT_DOUBLE_EQ allows a few units in the last
    // place here and for BlueScale.
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(a.FontMatrix[k], b.FontMatrix[k]);
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.FontBBox[k], b.FontBBox[k]);
    }
    EXPECT_EQ(a.BlueValues.Count, b.BlueValues.Count);
    EXPECT_EQ(a.OtherBlues.Count, b.OtherBlues.Count);
    EXPECT_DOUBLE_EQ(a.BlueScale, b.BlueScale);
    EXPECT_EQ(a.BlueShiftPresent, b.BlueShiftPresent);
    EXPECT_EQ(a.BlueShift, b.BlueShift);
    EXPECT_EQ(a.BlueFuzzPresent, b.BlueFuzzPresent);
    EXPECT_EQ(a.StdHW, b.StdHW);
    EXPECT_EQ(a.StdVW, b.StdVW);
    EXPECT_EQ(a.StemSnapH.Count, b.StemSnapH.Count);
    EXPECT_EQ(a.StemSnapV.Count, b.StemSnapV.Count);
    EXPECT_EQ(a.ForceBold, b.ForceBold);
    // The three Extra fields are compared too, so what they hold must come back unchanged.
    EXPECT_EQ(a.ExtraFontDict, b.ExtraFontDict);
    EXPECT_EQ(a.ExtraFontInfo, b.ExtraFontInfo);
    EXPECT_EQ(a.ExtraPrivate, b.ExtraPrivate);
    EXPECT_EQ(a.LoadedEncoding, b.LoadedEncoding);
    EXPECT_EQ(a.StandardEncodingLoaded, b.StandardEncodingLoaded);
}

// Loads a font, writes it, loads the result and compares the two on several levels: program bytes,
// dictionary, the outlines FreeType sees, and finally a second write.
void RoundTrip(const fs::path& path) {
    SCOPED_TRACE(path.string());
    std::vector<uint8_t> file;
    ASSERT_EQ(ReadFileBytes(path.string(), MAX_PFB_SIZE, file), FILE_OK);
    LoadedFont in;
    Load(file, in);
    std::vector<uint8_t> written = Write(in);
    LoadedFont out;
    Load(written, out);
    // The sizes are asserted before the loop, because it indexes both lists with the same i.
    ASSERT_EQ(in.program.Subrs.size(), out.program.Subrs.size());
    // Subroutines are compared by position because charstrings call them by number. The same bytes
    // under another number would draw something else.
    for (size_t i = 0; i < in.program.Subrs.size(); ++i) {
        EXPECT_EQ(in.program.Subrs[i].Bytes, out.program.Subrs[i].Bytes) << "subr " << i;
    }
    ASSERT_EQ(in.program.Glyphs.size(), out.program.Glyphs.size());
    // Glyphs must come back in the same order as well, as names and bytes are compared at equal
    // positions.
    for (size_t i = 0; i < in.program.Glyphs.size(); ++i) {
        EXPECT_EQ(in.program.Glyphs[i].Name, out.program.Glyphs[i].Name);
        EXPECT_EQ(in.program.Glyphs[i].Bytes, out.program.Glyphs[i].Bytes) << i;
    }
    ExpectSameDictionary(in.dictionary, out.dictionary);
    std::map<std::string, std::string> before = Outlines(file);
    std::map<std::string, std::string> after = Outlines(written);
    // Without this check, a font FreeType can't open would pass, with nothing on either side to
    // compare.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, after);
    // A second round trip gives the same bytes (the date is fixed here).
    EXPECT_EQ(Write(out), written);
}

TEST(PfbRoundTrip, EveryUrwFontKeepsItsProgramsDictionaryAndOutlines) {
    std::vector<fs::path> fonts = UrwFonts();
    // The count guards against an empty or incomplete font folder, with which the loop would pass
    // after testing little or nothing.
    ASSERT_EQ(fonts.size(), 35u);
    for (const fs::path& p : fonts) {
        RoundTrip(p);
    }
}

TEST(PfbRoundTrip, EveryFixtureFontKeepsItsSpecialCase) {
    // Each name is a file in the type1 fixture folder. RoundTrip puts the path into its trace, so
    // a failure tells which case broke.
    for (const char* name :
         {"seac", "flex", "numbers", "sbw", "leniv0", "lenivneg", "longnames", "keysfirst",
          "lowcodes", "unusedsubrs", "hintreplace", "privatekeys", "dupname", "blendglyph"}) {
        RoundTrip(FixturePath(std::string("type1/") + name + ".pfb"));
    }
}

TEST(PfbFile, WrittenSegmentsHaveTheirFullLengthsAndTrailer) {
    std::vector<uint8_t> file;
    ASSERT_EQ(ReadFileBytes(FixturePath("type1/seac.pfb").string(), MAX_PFB_SIZE, file), 0);
    LoadedFont in;
    Load(file, in);
    std::vector<uint8_t> out = Write(in);
    // Reads a little-endian length: the bytes 14 02 00 00 in hex give 20 + 512 = 532. The top byte
    // is made unsigned before the shift, since a value of 0x80 or more shifted by 24 would not fit
    // a signed int.
    auto u32 = [&](size_t p) {
        return out[p] | (out[p + 1] << 8) | (out[p + 2] << 16) | (uint32_t(out[p + 3]) << 24);
    };
    ASSERT_GT(out.size(), 600u);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(out[1], 0x01);
    // A segment header has six bytes: the marker 0x80, the type and four length bytes. The length
    // therefore sits at offset 2 and the text starts at 6.
    uint32_t l1 = u32(2);
    std::string clear(out.begin() + 6, out.begin() + 6 + l1);
    // The 18 characters must be the very end of the segment; a wrong length would cut into them or
    // take in bytes of the next header.
    EXPECT_EQ(clear.substr(clear.size() - 18), "currentfile eexec\r");
    EXPECT_EQ(out[6 + l1], 0x80);
    EXPECT_EQ(out[7 + l1], 0x02);
    // The second header starts at 6 + l1, its length at 8 + l1 and its data at 12 + l1. Adding l2
    // gives t, the start of the third header.
    uint32_t l2 = u32(8 + l1);
    size_t t = 12 + l1 + l2;
    // After t come 6 header bytes, 532 bytes of trailer and the 2 bytes of the end marker. This
    // holds only if both lengths read so far are right.
    ASSERT_EQ(out.size(), t + 6 + 532 + 2);
    EXPECT_EQ(out[t], 0x80);
    EXPECT_EQ(out[t + 1], 0x01);
    EXPECT_EQ(u32(t + 2), 532u);
    std::string trailer(out.begin() + t + 6, out.begin() + t + 6 + 532);
    // 532 is eight lines of 64 zeros and a carriage return, 8 * 65 = 520, and the 12 characters of
    // the closing line. The test looks at the first line and at what follows offset 520.
    EXPECT_EQ(trailer.substr(0, 65), std::string(64, '0') + "\r");
    EXPECT_EQ(trailer.substr(520), "cleartomark\r");
    EXPECT_EQ(out[out.size() - 2], 0x80);
    EXPECT_EQ(out[out.size() - 1], 0x03);
    // The VMusage line holds the file length less 2048, and 6892 more.
    int32_t minimum = static_cast<int32_t>(out.size()) - 2048;
    char expect[64];
    // %6d pads the numbers with spaces to six places, and the doubled percent signs print as two.
    std::snprintf(expect, sizeof expect, "%%%%VMusage: %6d %6d", minimum, minimum + 6892);
    EXPECT_NE(clear.find(expect), std::string::npos) << clear.substr(0, 200);
    // VMUsage lives outside the returned bytes and describes the font just written, so it has to
    // be read before another font is built.
    EXPECT_TRUE(VMUsage.Flag);
    EXPECT_EQ(VMUsage.Minimum, minimum);
}

} // namespace

namespace {

// The written font as t1disasm (t1utils) shows it.
std::string Disassemble(const std::vector<uint8_t>& pfb) {
    ScratchFolder dir("t1disasm");
    fs::path in = dir.path() / "font.pfb";
    fs::path out = dir.path() / "font.txt";
    EXPECT_EQ(SaveFileSafely(in.string(), pfb), FILE_OK);
    // Needs t1disasm on the search path. The quotes keep paths with spaces in one piece, and a
    // missing tool or a failed run gives a nonzero status.
    std::string cmd = "t1disasm '" + in.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> text;
    EXPECT_EQ(ReadFileBytes(out.string(), 1 << 24, text), FILE_OK);
    return std::string(text.begin(), text.end());
}

// Loads a fixture for tests that change it before writing. EXPECT is used because ASSERT can't
// stand in a function that returns a value.
LoadedFont LoadFixture(const std::string& name) {
    std::vector<uint8_t> file;
    EXPECT_EQ(ReadFileBytes(FixturePath("type1/" + name + ".pfb").string(), MAX_PFB_SIZE, file),
              FILE_OK);
    LoadedFont f;
    Load(file, f);
    return f;
}

TEST(PfbFile, KeysTheProgramDoesNotEditAreWrittenBackAsTheyWere) {
    LoadedFont f = LoadFixture("privatekeys");
    // The Private dictionary is encrypted in the file, so its lines can be searched only in the
    // disassembled text.
    std::string text = Disassemble(Write(f));
    for (const char* line :
         {"/BlueScale 0.04546 def", "/BlueShift 9 def", "/BlueFuzz 0 def", "/LanguageGroup 0 def",
          "/RndStemUp false def", "/ExpansionFactor 0.06 def", "/Em 1000 def", "/StrokeWidth 0 def",
          "/OtherBlues [ -250 -240 ] ND"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(PfbFile, KeysBeforeFontInfoAreReadAndWritten) {
    // The keys are checked twice, first as parsed values and then as lines of the written font, so
    // a failure tells reading from writing.
    LoadedFont f = LoadFixture("keysfirst");
    EXPECT_EQ(f.dictionary.FontName, "FixKeysFirst-Regular");
    EXPECT_TRUE(f.dictionary.UniqueIDPresent);
    EXPECT_EQ(f.dictionary.UniqueID, 4123456);
    // The matrix differs from the common one with 0.001, so a default used in place of the value
    // read would be noticed.
    EXPECT_DOUBLE_EQ(f.dictionary.FontMatrix[2], 0.0001);
    EXPECT_EQ(f.dictionary.FontBBox[3], 1800);
    std::string text = Disassemble(Write(f));
    EXPECT_NE(text.find("/FontName /FixKeysFirst-Regular def"), std::string::npos);
    EXPECT_NE(text.find("/FontMatrix [0.0005 0 0.0001 0.0005 0 0] readonly def"),
              std::string::npos);
    EXPECT_NE(text.find("/UniqueID 4123456 def"), std::string::npos);
}

TEST(PfbFile, ExplicitEncodingKeepsEveryCodeAndIsNeverWrittenAsStandard) {
    LoadedFont f = LoadFixture("lowcodes");
    EXPECT_FALSE(f.dictionary.StandardEncodingLoaded);
    // Codes below 32 count like the others, and code 200 keeps its name missingglyph.
    EXPECT_EQ(f.dictionary.LoadedEncoding[1], "A");
    EXPECT_EQ(f.dictionary.LoadedEncoding[31], "acute");
    EXPECT_EQ(f.dictionary.LoadedEncoding[200], "missingglyph");
    std::string text = Disassemble(Write(f));
    // The word must be absent from the whole text. One occurrence would mean that the table was
    // replaced by the standard one.
    EXPECT_EQ(text.find("StandardEncoding"), std::string::npos);
    // A stands at code 1 and at code 65, and both lines must be written: a glyph may have more
    // than one code.
    for (const char* line : {"dup 1 /A put", "dup 9 /B put", "dup 31 /acute put",
                             "dup 200 /missingglyph put", "dup 65 /A put"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(PfbFile, SkippedSubroutineNumbersAreWrittenAsReturn) {
    LoadedFont f = LoadFixture("unusedsubrs");
    f.program.Subrs[5] = ParsedProgram{}; // as if the file had skipped it
    LoadedFont back;
    Load(Write(f), back);
    ASSERT_EQ(back.program.Subrs.size(), f.program.Subrs.size());
    // An empty entry is written as four leading bytes and 11, the charstring operator return. It
    // keeps its place, so subroutines after number 5 keep their numbers and a call to 5 simply
    // comes back.
    EXPECT_EQ(back.program.Subrs[5].Bytes, (std::vector<uint8_t>{0, 0, 0, 0, 11}));
}

TEST(PfbFile, FontsLargerThanTheLoaderOpensAreRefusedNotCut) {
    LoadedFont f = LoadFixture("seac");
    std::vector<uint8_t> big(6000, 139);
    PfbContent c;
    c.Dictionary = &f.dictionary;
    // All 60 entries point to the same vector, since the content holds pointers and sizes.
    // Together they ask for 60 * 6000 = 360000 bytes, more than BuildPfb accepts.
    for (int i = 0; i < 60; ++i) {
        c.Subrs.push_back({"", big.data(), big.size()});
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(BuildPfb(c, out), PFB_BUILD_TOO_LARGE);
    // The refusal leaves no partial font behind that a caller could save by mistake.
    EXPECT_TRUE(out.empty());
}

} // namespace

namespace {

// Ghostscript's bounding box of one glyph drawn at 1000 points.
std::string GhostscriptBox(const std::vector<uint8_t>& pfb, const std::string& fontName,
                           const std::string& glyph) {
    ScratchFolder dir("gsbox");
    fs::path in = dir.path() / "font.pfb";
    fs::path out = dir.path() / "box.txt";
    EXPECT_EQ(SaveFileSafely(in.string(), pfb), FILE_OK);
    // The file is opened by its path from PostScript, hence NOSAFER. The bbox device prints its
    // result on the error stream, so 2>&1 must follow the redirection of the output to bring both
    // into the file.
    std::string cmd = "gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox -c \"(" + in.string() +
                      ") (r) file .loadfont /" + fontName +
                      " findfont 1000 scalefont setfont 100 100 moveto /" + glyph +
                      " glyphshow showpage\" > '" + out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> text;
    EXPECT_EQ(ReadFileBytes(out.string(), 1 << 20, text), FILE_OK);
    std::string s(text.begin(), text.end());
    size_t hi = s.find("%%HiResBoundingBox:");
    // If the line is absent, the whole output is returned, so the failing test shows what
    // Ghostscript said.
    return hi == std::string::npos ? s : s.substr(hi);
}

TEST(PfbFile, GhostscriptDrawsWrittenFlexAndHintReplacementAsTheOriginal) {
    // The font name must be the one defined inside the fixture, because findfont looks the font up
    // by that name after loading.
    struct Case {
        const char* fixture;
        const char* font;
        const char* glyph;
    };
    for (Case c :
         {Case{"flex", "FixFlex-Regular", "F"}, Case{"hintreplace", "FixHintReplace-Regular", "H"},
          Case{"seac", "FixSeac-Regular", "Aacute"}}) {
        SCOPED_TRACE(c.fixture);
        std::vector<uint8_t> file;
        ASSERT_EQ(ReadFileBytes(FixturePath(std::string("type1/") + c.fixture + ".pfb").string(),
                                MAX_PFB_SIZE, file),
                  FILE_OK);
        LoadedFont f;
        Load(file, f);
        std::string before = GhostscriptBox(file, c.font, c.glyph);
        // Makes sure that a box was really measured. Otherwise the same error message from both
        // runs would count as equal.
        EXPECT_NE(before.find("HiRes"), std::string::npos) << before;
        EXPECT_EQ(GhostscriptBox(Write(f), c.font, c.glyph), before);
    }
}

} // namespace

namespace {

TEST(PfbFile, DictionaryLinesFollowWhatIsPresent) {
    LoadedFont f = LoadFixture("seac");
    FontDictionary& d = f.dictionary;
    // The version line is still expected below although this flag is off, and so is the version in
    // the first line of the font.
    d.VersionPresent = false;
    d.NoticePresent = true;
    // An empty Notice marked as present is written as an empty string, although it does not count
    // towards the FontInfo size.
    d.Notice = "";
    d.StdVWPresent = false;
    d.UniqueIDPresent = true;
    d.UniqueID = 4999999;
    d.ItalicAnglePresent = true;
    d.ItalicAngle = -12.5;
    std::string text = Disassemble(Write(f));
    EXPECT_NE(text.find("%!PS-AdobeFont-1.0: FixSeac-Regular 001.001"), std::string::npos);
    EXPECT_NE(text.find("/version (001.001) readonly def"), std::string::npos);
    EXPECT_NE(text.find("/Notice () readonly def"), std::string::npos);
    // FontInfo counts version, FullName, FamilyName, Weight, ItalicAngle,
    // isFixedPitch and the two underline keys, not the empty Notice.
    EXPECT_NE(text.find("/FontInfo 8 dict dup begin"), std::string::npos);
    // The font dictionary's size has room for Private, CharStrings, FID and
    // one more; Private's counts RD, ND, NP, Erode, OtherSubrs and Subrs.
    EXPECT_NE(text.find("\n12 dict begin"), std::string::npos);
    EXPECT_NE(text.find("dup /Private 15 dict dup begin"), std::string::npos);
    EXPECT_NE(text.find("/ItalicAngle -12.5 def"), std::string::npos);
    size_t first = text.find("/UniqueID 4999999 def");
    ASSERT_NE(first, std::string::npos);
    // The search goes on behind the first match because UniqueID is written twice, in the font
    // dictionary and in Private, and both must carry the new number.
    EXPECT_NE(text.find("/UniqueID 4999999 def", first + 1), std::string::npos);
    EXPECT_NE(text.find("80 0 dtransform"), std::string::npos); // Erode without StdVW
}

TEST(PfbParser, ProgramsMissingFromWhatTheFileDeclaresAreCountedAndNamed) {
    // The programs are one byte long, so what varies between cases is how many entries the Subrs
    // and CharStrings lines declare and how many follow. With 3 declared and only 0 and 2 given, 2
    // of 3 were read.
    struct Case {
        const char* program;
        int result;
        const char* text; // the damage text, or the refusal line
    } cases[] = {
        {"/Subrs 2 array\rdup 0 1 RD x NP\rdup 1 1 RD x NP\rND\r"
         "/CharStrings 2 dict dup begin\r/a 1 RD x ND\r/b 1 RD x ND\rend",
         PARSE_OK, ""},
        {"/Subrs 3 array\rdup 0 1 RD x NP\rdup 2 1 RD x NP\rND\r"
         "/CharStrings 2 dict dup begin\r/a 1 RD x ND\r/b 1 RD x ND\rend",
         PARSE_OK, "The font file is damaged: 2 of 3 subroutines were read."},
        {"/CharStrings 3 dict dup begin\r/a 1 RD x ND\r/b 1 RD x ND\r\x93\x11 noise", PARSE_OK,
         "The font file is damaged: 2 of 3 characters were read."},
        // A name given twice is one glyph, yet both entries were there.
        {"/CharStrings 3 dict dup begin\r/a 1 RD x ND\r/a 1 RD y ND\r/b 1 RD x ND\rend", PARSE_OK,
         ""},
        {"/Subrs 4 array\rdup 0 1 RD x NP\rND\r/CharStrings 855 dict dup begin\r/a 1 RD x ND\rend",
         PARSE_OK,
         "The font file is damaged: 1 of 855 characters and 1 of 4 subroutines were read."},
        {"/Subrs 1 array\rdup 0 1 RD x NP\rND\r/CharStringz 1 dict dup begin\r/a 1 RD x ND\rend",
         PARSE_REFUSED, "- Character not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::string clear = "%!PS-AdobeFont-1.0: X 1\rcurrentfile eexec\r";
        // The parser gets the private part as plain text. "rand" stands for the four random bytes
        // that precede it in a font.
        std::string all = clear + "rand" + c.program;
        PfbBuffer text(std::vector<uint8_t>(all.begin(), all.end()));
        ParsedFontProgram program;
        std::string message;
        // clear.size() is the position where the clear text ends and the private part begins.
        ASSERT_EQ(ParseFontProgram(text, static_cast<int32_t>(clear.size()), program, message),
                  c.result);
        // A damaged font still gives PARSE_OK, so a caller learns of missing programs only by
        // asking DamagedFontText, which is empty when nothing is missing. For a refused font the
        // parser's own message counts.
        EXPECT_EQ(c.result == PARSE_OK ? DamagedFontText(program) : message, c.text);
    }
}

TEST(PfbFile, TextValuesWithStrayParenthesesOrBackslashesStillParse) {
    struct Case {
        // In both columns a doubled backslash in the source is a single character: the text ending
        // in one backslash is written with two, as a single one would escape the closing
        // parenthesis.
        const char* typed;
        const char* written; // the string's body in the file
    } cases[] = {
        {"(c) 1999 URW", "(c) 1999 URW"}, // balanced: as it stands
        {"Copyright (c", "Copyright \\(c"},
        {"c) 1999", "c\\) 1999"},
        {"ends in \\", "ends in \\\\"},
        {"a \\) b", "a \\) b"}, // an escape already there stays
        {")(", "\\)\\("},
    };
    LoadedFont f = LoadFixture("seac");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PostScriptStringBody(c.typed), c.written);
        FontDictionary& d = f.dictionary;
        // Six keys get the same text, so a string that fails to end properly would disturb the
        // keys after it.
        d.Notice = d.Copyright = d.FullName = d.FamilyName = d.Weight = d.Version = c.typed;
        d.NoticePresent = d.CopyrightPresent = d.FullNamePresent = d.FamilyNamePresent =
            d.WeightPresent = d.VersionPresent = true;
        std::vector<uint8_t> written = Write(f);
        // Read back, written and read again: the string ends where it
        // should, and nothing doubles up.
        LoadedFont back, again;
        // Reading keeps the escapes as they stand in the file. A text typed with one open
        // parenthesis comes back with the backslash before it, and writing that again must not add
        // another.
        Load(written, back);
        Load(Write(back), again);
        for (const FontDictionary* r : {&back.dictionary, &again.dictionary})
            for (const std::string* value :
                 {&r->Notice, &r->Copyright, &r->FullName, &r->FamilyName, &r->Weight, &r->Version})
                EXPECT_EQ(*value, c.written);
        // FreeType reads the whole font and every glyph after the strings.
        FT_Library lib;
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        FT_Face face;
        // The face reads from written for as long as it exists, so the vector must stay unchanged
        // until FT_Done_Face.
        ASSERT_EQ(
            FT_New_Memory_Face(lib, written.data(), static_cast<FT_Long>(written.size()), 0, &face),
            0);
        PS_FontInfoRec info;
        ASSERT_EQ(FT_Get_PS_Font_Info(face, &info), 0);
        ASSERT_NE(info.weight, nullptr);
        // FreeType also hands the string over with its escapes, so it is compared with the written
        // form. The text belongs to the face and must be used before the face is released.
        EXPECT_STREQ(info.weight, c.written);
        // The glyph count must match that of the unchanged fixture, since a string running on too
        // far would swallow what follows it.
        EXPECT_EQ(Outlines(written).size(), Outlines(Write(LoadFixture("seac"))).size());
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
}

} // namespace
