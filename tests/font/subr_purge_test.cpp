// Removing unused subroutines keeps every glyph's outline: calls are
// renumbered wherever they are proven, and nothing changes where they are not.
#include "font/file_io.h"
#include "font/font_files.h"
#include "font/subr_purge.h"
#include "tests/support/test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// The member order matters: the font is built on the record, and the reference is taken from the
// font. Destruction runs the other way, so the record outlives the font.
struct OpenFont {
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);
    FontDictionary& dictionary = *font->CurrentDictionary;
};

// Describes each glyph as text, its advance followed by its points, under its name. Comparing two
// maps therefore does not depend on glyph order, and a mismatch shows the glyph in the test
// output. If the library or the face cannot be opened, the map is empty.
std::map<std::string, std::string> Outlines(const fs::path& pfb) {
    std::map<std::string, std::string> glyphs;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) {
        return glyphs;
    }
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        for (FT_Long i = 0; i < face->num_glyphs; ++i) {
            char name[128] = "";
            FT_Get_Glyph_Name(face, FT_UInt(i), name, sizeof name);
            // This text stays when FreeType cannot load the glyph, so a glyph that loads from one
            // file and not from the other makes the maps differ.
            std::string s = "failed";
            // Without scaling or hinting the coordinates are the font's own integers, so they can
            // be compared exactly, with no rounding and no shift from hints.
            if (FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
                const FT_Outline& o = face->glyph->outline;
                s = "w" + std::to_string(face->glyph->advance.x);
                for (int k = 0; k < o.n_points; ++k) {
                    s += " " + std::to_string(o.points[k].x) + "," + std::to_string(o.points[k].y);
                }
            }
            glyphs[name] = s;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return glyphs;
}

// Opens a copy of the font with a PFM beside it.
void Open(const fs::path& src, const ScratchFolder& dir, OpenFont& f, fs::path& pfb) {
    pfb = dir.Copy(src);
    // Looks for a PFM with the font's own stem. A font without one borrows the metrics of
    // NimbusSans-Regular, and either file is copied under the font's name so that the pair belongs
    // together on disk.
    fs::path pfm = FixturePath("urw-pfm/" + src.stem().string() + ".pfm");
    if (!fs::exists(pfm)) {
        pfm = FixturePath("urw-pfm/NimbusSans-Regular.pfm");
    }
    dir.Copy(pfm, src.stem().string() + ".pfm");
    // An ASSERT that fails here ends this helper and not the calling test, which is why the tests
    // check the subroutine count or the purge result next.
    ASSERT_EQ(LoadFontFiles(*f.font, pfb.string()), 0);
    std::string message;
    ASSERT_EQ(ParseFont(*f.font, message), 0) << message;
}

// Writes to a name of its own, so the copy that was opened stays unchanged and can serve as the
// reference. A second save into the same folder would replace the first.
fs::path Save(OpenFont& f, const ScratchFolder& dir) {
    fs::path out = dir.path() / "out.pfb";
    std::string message;
    EXPECT_EQ(WritePfbAndPfm(*f.font, out.string(), out.string(), message), 0) << message;
    return out;
}

std::vector<CharstringToken> TokensOf(const GlyphProgram& p) {
    CharstringTokenList list;
    EXPECT_TRUE(list.LoadProgramTokens(p));
    return list.Tokens;
}

// The numbers right before each callsubr of a program.
std::vector<int> CalledNumbers(const GlyphProgram& p) {
    // The callee comes first, and then the number before it if there is one. "6 4 callsubr" gives
    // 4, 6, since the 6 is the hint subroutine handed to subroutine 4.
    std::vector<int> out;
    std::vector<CharstringToken> t = TokensOf(p);
    for (size_t i = 1; i < t.size(); ++i) {
        // Kind 1 is an operator and Kind 0 a number. Escape must be clear because a two-byte
        // operator may also have the value 10. A call whose number comes from a pop has no number
        // token before it and is left out.
        if (t[i].Kind == 1 && t[i].Value == 10 && !t[i].Escape && t[i - 1].Kind == 0) {
            out.push_back(t[i - 1].Value);
            if (i >= 2 && t[i - 2].Kind == 0) {
                out.push_back(t[i - 2].Value);
            }
        }
    }
    return out;
}

TEST(SubrPurge, HintReplacementOperandsFollowTheirSubroutines) {
    ScratchFolder dir("purge");
    OpenFont f;
    fs::path pfb;
    Open(FixturePath("type1/hintreplace.pfb"), dir, f, pfb);
    ASSERT_EQ(f.font->SubrCount, 8);
    int removed = 0;
    ASSERT_EQ(PurgeUnusedSubrs(*f.font, removed), PURGE_DONE);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(f.font->SubrCount, 7);
    // A missing glyph gives -1, which must not be used as an index below.
    int h = f.font->IndexOfGlyph("H");
    ASSERT_GE(h, 0);
    // "6 4 callsubr" and "7 4 callsubr" now name the hint subroutines 5 and 6.
    EXPECT_EQ(CalledNumbers(*f.font->GlyphTable[h]), (std::vector<int>{4, 5, 4, 6}));
    // The purged font is saved and read back by FreeType, so the comparison covers the written
    // file and not just the program in memory.
    EXPECT_EQ(Outlines(Save(f, dir)), Outlines(pfb));
}

TEST(SubrPurge, NestedCallsAreRenumberedAndOutlinesKept) {
    ScratchFolder dir("purge");
    OpenFont f;
    fs::path pfb;
    Open(FixturePath("type1/unusedsubrs.pfb"), dir, f, pfb);
    // The numbers 0 to 8 are in use. With 5 and 7 gone, 6 moves down to 5 and 8 to 6, which the
    // checks below follow through the glyph and through the nested call.
    ASSERT_EQ(f.font->SubrCount, 9);
    int removed = 0;
    ASSERT_EQ(PurgeUnusedSubrs(*f.font, removed), PURGE_DONE);
    EXPECT_EQ(removed, 2); // 5 and 7
    ASSERT_EQ(f.font->SubrCount, 7);
    EXPECT_EQ(CalledNumbers(*f.font->GlyphTable[f.font->IndexOfGlyph("C")])[0], 5);
    EXPECT_EQ(CalledNumbers(*f.font->SubrTable[5])[0], 6); // the old 6 calls the old 8
    EXPECT_EQ(Outlines(Save(f, dir)), Outlines(pfb));
}

TEST(SubrPurge, UnprovableCallChangesNothing) {
    ScratchFolder dir("purge");
    OpenFont f;
    fs::path pfb;
    Open(FixturePath("type1/unusedsubrs.pfb"), dir, f, pfb);
    // 0 300 hsbw 12 2 div callsubr endchar: the number called is computed.
    const uint8_t computed[] = {0, 0, 0, 0, 139, 247, 192, 13, 151, 141, 12, 12, 10, 14};
    GlyphProgram p("B", sizeof computed);
    p.LoadProgramBytes(computed, sizeof computed);
    ASSERT_EQ(f.font->StoreGlyph("B", p, false), 0);
    int removed = 0;
    // One call whose number cannot be read from the program stops the whole purge. Subroutines 5
    // and 7, which the test above removes from this font, stay too, since the computed call might
    // reach them.
    EXPECT_EQ(PurgeUnusedSubrs(*f.font, removed), PURGE_NOT_PROVEN);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(f.font->SubrCount, 9);
}

TEST(SubrPurge, EveryUrwFontKeepsItsOutlinesThroughAPurgeAndSave) {
    std::vector<fs::path> fonts = tessaril_test::UrwFonts();
    for (const fs::path& src : fonts) {
        SCOPED_TRACE(src.string());
        // A folder for each font, because Save uses the same output name every time.
        ScratchFolder dir("purgeurw");
        OpenFont f;
        fs::path pfb;
        Open(src, dir, f, pfb);
        int removed = 0;
        // The number removed differs from font to font, so the result code and the outlines are
        // what is checked.
        EXPECT_EQ(PurgeUnusedSubrs(*f.font, removed), PURGE_DONE);
        EXPECT_EQ(Outlines(Save(f, dir)), Outlines(pfb));
    }
}

TEST(CharstringTokenList, DecodingStopsAtReturnAndNumbersComeBackShortest) {
    // 4 lenIV bytes, 57 as a five-byte number, callsubr, return, a stray byte.
    const uint8_t bytes[] = {1, 2, 3, 4, 255, 0, 0, 0, 57, 10, 11, 14};
    GlyphProgram p("", sizeof bytes);
    p.LoadProgramBytes(bytes, sizeof bytes);
    CharstringTokenList list;
    ASSERT_TRUE(list.LoadProgramTokens(p));
    // The tokens are the number, callsubr and return. The 14 behind the return is not decoded, and
    // it is also missing from the encoded bytes.
    ASSERT_EQ(list.Tokens.size(), 3u);
    EXPECT_TRUE(list.HasCallsubr());
    // The lenIV bytes are taken over from the program. 57 lies between -107 and 107, so its five
    // bytes shrink to the single byte 57 + 139 = 196.
    EXPECT_EQ(list.EncodeTokens(p), (std::vector<uint8_t>{1, 2, 3, 4, 57 + 139, 10, 11}));
    const uint8_t big[] = {0, 0, 0, 0, 255, 0, 1, 0x86, 0xA0, 14}; // 100000 stays five bytes
    GlyphProgram q("", sizeof big);
    q.LoadProgramBytes(big, sizeof big);
    // The list is used a second time, so loading must replace the old tokens. A callsubr left over
    // from the first program would fail the next check.
    ASSERT_TRUE(list.LoadProgramTokens(q));
    EXPECT_FALSE(list.HasCallsubr());
    EXPECT_EQ(list.EncodeTokens(q), std::vector<uint8_t>(big, big + sizeof big));
}

TEST(CharstringTokenList, RenumberingChangesOnlyTheNotedOperandsOfSubroutinesFromFour) {
    // 57 callsubr, 2 callsubr, 45 1 3 callothersubr pop callsubr
    const uint8_t bytes[] = {0,        0,       0,       0,  57 + 139, 10, 2 + 139, 10,
                             45 + 139, 1 + 139, 3 + 139, 12, 16,       12, 17,      10};
    GlyphProgram p("", sizeof bytes);
    p.LoadProgramBytes(bytes, sizeof bytes);
    CharstringTokenList list;
    ASSERT_TRUE(list.LoadProgramTokens(p));
    // An escape operator of two bytes counts as one token: 16 bytes less 4 lenIV bytes and 2
    // escape bytes make 10.
    ASSERT_EQ(list.Tokens.size(), 10u);
    // The table is indexed by old number and gives the new one, with -1 for a number that has no
    // new place. It must reach at least to 57.
    std::vector<int> newNumbers(60, -1);
    newNumbers[2] = 2;
    newNumbers[57] = 12;
    newNumbers[45] = 9;
    EXPECT_FALSE(list.RenumberSubrCalls(newNumbers)) << "no operand noted yet";
    // The entries are positions in the token list, not subroutine numbers. Tokens 0, 2 and 4 are
    // 57, 2 and 45. The 45 has to be noted because its call takes the number through a pop.
    list.CallOperands = {0, 2, 4};
    EXPECT_TRUE(list.RenumberSubrCalls(newNumbers));
    EXPECT_EQ(list.EncodeTokens(p),
              (std::vector<uint8_t>{0, 0, 0, 0, 12 + 139, 10, 2 + 139, 10, 9 + 139, 1 + 139,
                                    3 + 139, 12, 16, 12, 17, 10}));
    EXPECT_FALSE(list.RenumberSubrCalls(newNumbers)) << "12 and 9 are not renumbered again";
}

TEST(CharstringTokenList, HoldsAtMostItsCapacity) {
    CharstringTokenList list;
    EXPECT_TRUE(list.HasCallsubr()) << "an empty list is never taken for one free of calls";
    // Numbers and operators alternate, so both kinds of append count towards the same limit.
    for (int i = 0; i < TOKEN_LIST_CAPACITY; ++i)
        ASSERT_TRUE(i % 2 ? list.AppendOperatorToken(5, 0) : list.AppendNumberToken(i));
    // A refused append reports false and leaves the list at its size.
    EXPECT_FALSE(list.AppendNumberToken(1));
    EXPECT_FALSE(list.AppendOperatorToken(6, 1));
    EXPECT_EQ(list.Tokens.size(), size_t(TOKEN_LIST_CAPACITY));
    std::vector<uint8_t> many(LEN_IV, 0);
    // The byte 139 is the number 0, one token a byte. After the lenIV bytes the program has
    // exactly one token more than the list can hold.
    many.resize(LEN_IV + TOKEN_LIST_CAPACITY + 1, 139);
    GlyphProgram p("", static_cast<int>(many.size()));
    p.LoadProgramBytes(many.data(), static_cast<int>(many.size()));
    EXPECT_FALSE(list.LoadProgramTokens(p)) << "a program longer than the list is refused";
}

} // namespace
