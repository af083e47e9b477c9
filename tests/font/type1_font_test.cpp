// The font object: its start state, the glyph and subroutine store and the
// charstring metrics interpreter, on hand-built glyph programs.
#include "font/charstring_decoder.h"
#include "font/type1_font.h"

#include "font/tool_dialog_values.h"
#include "tests/font/charstring_builder.h"

#include <gtest/gtest.h>

using tessaril_test::MakeCharstring;
using tessaril_test::MakeRawProgram;
using tessaril_test::Op;

namespace {

// Each test gets a new record and a new font built on it. The record is declared first so that it
// exists before the font and is destroyed after it.
class FontTest : public testing::Test {
  protected:
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);

    // Stores without a rescan, so CalledSubrs has to be filled by RescanGlyph in the tests that
    // look at it.
    void AddGlyph(const std::string& name, std::initializer_list<tessaril_test::CsItem> items) {
        ASSERT_EQ(font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
    }
    // Passing the current count as the number appends. The first subroutine gets 0, and after
    // AddStandardSubrs the next one is 4.
    void AddSubr(std::initializer_list<tessaril_test::CsItem> items) {
        ASSERT_EQ(font->StoreSubr(font->SubrCount, *MakeCharstring("", items)), 0);
    }
    // Subroutines 0..3 as fonts carry them.
    void AddStandardSubrs() {
        // A bare return is enough, because these four are needed for their numbers and not for
        // what they do.
        for (int i = 0; i < 4; ++i)
            AddSubr({Op{CS_RETURN}});
    }
    // Gives the names in table order. It reads each entry, so it must not be used after
    // FreeGlyphs.
    std::vector<std::string> Names() {
        std::vector<std::string> r;
        for (int i = 0; i < font->GlyphCount; ++i)
            r.push_back(font->GlyphAt(i)->ProgramName);
        return r;
    }
};

TEST_F(FontTest, StartsEmptyWithItsBuffersInTheRecord) {
    EXPECT_EQ(font->GlyphCount, 0);
    EXPECT_EQ(font->SubrCount, 0);
    EXPECT_EQ(font->AttachedViewCount, 0);
    EXPECT_TRUE(font->CharacterGroup.empty());
    EXPECT_EQ(font->SampleText, "Tessaril");
    // The record points at buffers the font holds, so these pointers are good for as long as the
    // font lives.
    EXPECT_EQ(record.FontEncoding, font->FontEncoding.get());
    EXPECT_EQ(record.KernLeftGlyph, font->KernLeftGlyph.get());
    EXPECT_NE(record.PfmKernBuffer, nullptr);
    EXPECT_NE(record.SubrScratchBlock, nullptr);
    EXPECT_EQ(record.LastSubrNumber, 4);
    EXPECT_EQ(record.BBoxCentreX, 300);
    EXPECT_EQ(record.Untitled, 0);
    for (const auto& m : font->GlyphMetrics->Records)
        EXPECT_EQ(m.CharCode, -1);
    EXPECT_EQ(font->KernStep, 10);
    EXPECT_EQ(font->AutoKernMaximum, 200);
    // A separate record keeps the new font from writing over the one the fixture's font is using.
    EditRecord second;
    auto fresh = Type1Font::InitFontForNew(second);
    EXPECT_EQ(second.Untitled, 1);
}

TEST_F(FontTest, BuildingAFontResetsTheToolDialogValues) {
    // These values are global and not part of a font. They are changed after the fixture's font
    // was built, so building the second font is what must bring the defaults back.
    ToolDialogValues.RetainVerticals = 0;
    ToolDialogValues.ExpandWidthPercent = 250;
    EditRecord r;
    Type1Font another(r, FontOrigin::FromFile);
    EXPECT_EQ(ToolDialogValues.RetainVerticals, 1);
    EXPECT_EQ(ToolDialogValues.RetainHorizontals, 1);
    EXPECT_EQ(ToolDialogValues.ExpandWidthPercent, 100);
}

TEST_F(FontTest, StoringAnExistingNameKeepsItsPlaceAndMarksItModified) {
    AddGlyph("A", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    AddGlyph("B", {0, 600, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    EXPECT_EQ(font->GlyphAt(1)->ModifiedFlag, 0);
    // The program carries another name on purpose: the name given to StoreGlyph decides which
    // entry is replaced.
    auto changed = MakeCharstring("x", {10, 700, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    ASSERT_EQ(font->StoreGlyph("A", *changed, false), 0);
    EXPECT_EQ(font->IndexOfGlyph("A"), 0);
    // Replacing sets the flag, while a first store leaves it at 0, as the check on "B" shows.
    EXPECT_EQ(font->GlyphAt(0)->ModifiedFlag, 1);
    int16_t w, sb;
    ASSERT_EQ(font->GetGlyphMetrics("A", w, sb), 0);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(sb, 10);
}

TEST_F(FontTest, RefusesANewGlyphBeyondTheTable) {
    // One unnamed program serves for every glyph, because the name comes from the call.
    auto p = MakeCharstring("", {Op{CS_ENDCHAR}});
    for (int i = 0; i < MAX_GLYPHS; ++i)
        ASSERT_EQ(font->StoreGlyph("g" + std::to_string(i), *p, false), 0);
    // The limit concerns new names. Replacing "g5" needs no further entry and works while the
    // table is full.
    EXPECT_EQ(font->StoreGlyph("one.too.many", *p, false), STORE_TABLE_FULL);
    EXPECT_EQ(font->GlyphCount, MAX_GLYPHS);
    EXPECT_EQ(font->StoreGlyph("g5", *p, false), 0) << "an existing glyph can still be stored";
    // An empty name is turned down with -1 and not with the code for a full table, although the
    // table is full here.
    EXPECT_EQ(font->StoreGlyph("", *p, false), -1);
}

// The charstring bytes of a program, without its lenIV bytes.
std::vector<uint8_t> Plain(const GlyphProgram& p) {
    // The program must hold at least the LEN_IV leading bytes, or the range would start behind its
    // end.
    return {p.Bytes() + LEN_IV, p.Bytes() + p.Length()};
}
// Lets a test write the expected bytes as operators and numbers and compare them in encoded form.
std::vector<uint8_t> Plain(std::initializer_list<tessaril_test::CsItem> items) {
    return Plain(*MakeCharstring("", items));
}

// A later hint set written in place becomes the call of a subroutine that
// holds exactly its stems: one of the font's own with these bytes, or a new one.
TEST_F(FontTest, StoringAGlyphGivesItsLaterHintSetsSubroutines) {
    AddStandardSubrs();
    AddSubr({0, 40, Op{CS_HSTEM}, Op{CS_RETURN}});                     // 4: set a
    // It begins with the same stem as subroutine 4 but also draws a line. Calling it for set a
    // would add that line to the glyph, so it must not be taken as a match.
    AddSubr({0, 40, Op{CS_HSTEM}, 10, Op{CS_HLINETO}, Op{CS_RETURN}}); // 5: not a set
    // Builds a hint replacement that names subroutine 3, which just returns, and then writes the
    // new stem straight into the glyph.
    const auto inPlace = [](int32_t at) {
        return std::vector<tessaril_test::CsItem>{
            3, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, at, 40, Op{CS_HSTEM}};
    };
    std::vector<tessaril_test::CsItem> glyph = {0,  500,          Op{CS_HSBW}, 0,
                                                40, Op{CS_HSTEM}, 10,          Op{CS_HMOVETO}};
    // Set a is already in subroutine 4. Set b is in none, so its first use creates 6 and its
    // second use must find that 6 again.
    for (int32_t at : {0, 300, 0, 300}) { // a, b, a, b
        auto set = inPlace(at);
        glyph.insert(glyph.end(), set.begin(), set.end());
        // The line ends the run of stems, so the set before it holds one stem and nothing else.
        glyph.insert(glyph.end(), {20, Op{CS_HLINETO}});
    }
    // A stem of the set followed by a vstem, then a replacement with no stems.
    glyph.insert(glyph.end(), {3,
                               1,
                               3,
                               Op{CS_CALLOTHERSUBR},
                               Op{CS_POP},
                               Op{CS_CALLSUBR},
                               0,
                               40,
                               Op{CS_HSTEM},
                               5,
                               15,
                               Op{CS_VSTEM},
                               3,
                               1,
                               3,
                               Op{CS_CALLOTHERSUBR},
                               Op{CS_POP},
                               Op{CS_CALLSUBR},
                               Op{CS_CLOSEPATH},
                               Op{CS_ENDCHAR}});
    // Stored with a rescan, because CallsSubr is asked about the new numbers further down.
    ASSERT_EQ(font->StoreGlyph("A", *MakeCharstring("A", glyph), true), 0);
    // Six subroutines were there. The stem at 300 and the mixed hstem and vstem set add one each,
    // and the replacement without stems adds none.
    ASSERT_EQ(font->SubrCount, 8);
    // A new subroutine is the stems as written, closed with a return.
    EXPECT_EQ(Plain(*font->SubrAt(6)), Plain({300, 40, Op{CS_HSTEM}, Op{CS_RETURN}}));
    EXPECT_EQ(Plain(*font->SubrAt(7)),
              Plain({0, 40, Op{CS_HSTEM}, 5, 15, Op{CS_VSTEM}, Op{CS_RETURN}}));
    // The form each replacement should have afterwards: the 3 has become the subroutine's number
    // and the stem is gone from the glyph.
    const auto call = [](int32_t n) {
        return std::vector<tessaril_test::CsItem>{
            n, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, 20, Op{CS_HLINETO}};
    };
    std::vector<tessaril_test::CsItem> stored = {0,  500,          Op{CS_HSBW}, 0,
                                                 40, Op{CS_HSTEM}, 10,          Op{CS_HMOVETO}};
    for (int32_t n : {4, 6, 4, 6}) {
        auto c = call(n);
        stored.insert(stored.end(), c.begin(), c.end());
    }
    // The mixed set became 7. The replacement that had no stems behind it keeps its 3.
    stored.insert(stored.end(), {7, 1, 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR}, 3, 1,
                                 3, Op{CS_CALLOTHERSUBR}, Op{CS_POP}, Op{CS_CALLSUBR},
                                 Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
    EXPECT_EQ(Plain(*font->GlyphAt(0)), Plain(*MakeCharstring("", stored)));
    // The numbers reach callsubr through callothersubr and pop, and the scan has to follow them
    // there.
    for (int n : {4, 6, 7})
        EXPECT_TRUE(font->GlyphAt(0)->CallsSubr(n)) << n;
    // Stored again, the glyph takes the same subroutines.
    ASSERT_EQ(font->StoreGlyph("B", *MakeCharstring("B", glyph), false), 0);
    EXPECT_EQ(font->SubrCount, 8);
    // The bytes also match because the second store made the same choices, not just because no
    // subroutine was added.
    EXPECT_EQ(Plain(*font->GlyphAt(1)), Plain(*font->GlyphAt(0)));
}

TEST_F(FontTest, AGlyphWhoseHintSetsFindNoRoomIsNotStored) {
    AddStandardSubrs();
    const auto before = MakeCharstring("A", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    ASSERT_EQ(font->StoreGlyph("A", *before, false), 0);
    // Leaves room for exactly one more subroutine. The glyph below has two different sets and so
    // needs two.
    while (font->SubrCount < MAX_SUBRS - 1)
        AddSubr({Op{CS_RETURN}});
    const auto twoSets = MakeCharstring("A", {0,
                                              500,
                                              Op{CS_HSBW},
                                              10,
                                              Op{CS_HMOVETO},
                                              3,
                                              1,
                                              3,
                                              Op{CS_CALLOTHERSUBR},
                                              Op{CS_POP},
                                              Op{CS_CALLSUBR},
                                              0,
                                              40,
                                              Op{CS_HSTEM},
                                              20,
                                              Op{CS_HLINETO},
                                              3,
                                              1,
                                              3,
                                              Op{CS_CALLOTHERSUBR},
                                              Op{CS_POP},
                                              Op{CS_CALLSUBR},
                                              0,
                                              50,
                                              Op{CS_HSTEM},
                                              Op{CS_ENDCHAR}});
    EXPECT_EQ(font->StoreGlyph("A", *twoSets, false), STORE_SUBRS_FULL);
    // The first set would have fitted. The unchanged count shows that a store which fails halfway
    // leaves no subroutine behind.
    EXPECT_EQ(font->SubrCount, MAX_SUBRS - 1);
    EXPECT_EQ(Plain(*font->GlyphAt(0)), Plain(*before));
    // The same refusal for a name not yet in the table must not leave a new entry either.
    EXPECT_EQ(font->StoreGlyph("B", *twoSets, false), STORE_SUBRS_FULL);
    EXPECT_EQ(font->GlyphCount, 1);
}

TEST_F(FontTest, KeepsGlyphNamesLongerThan20) {
    // Both names have 25 characters and differ in the last one, so an index or store that cuts
    // them at 20 would merge the two glyphs.
    const std::string a = "uni0041.alternate.swash01";
    const std::string b = "uni0041.alternate.swash02";
    AddGlyph(a, {Op{CS_ENDCHAR}});
    AddGlyph(b, {Op{CS_ENDCHAR}});
    EXPECT_EQ(font->GlyphCount, 2) << "names equal in their first 20 characters stay two glyphs";
    EXPECT_EQ(font->IndexOfGlyph(b), 1);
    std::string name;
    font->FirstGlyphName(name);
    EXPECT_EQ(name, a);
}

TEST_F(FontTest, StoresSubroutinesAtTheNextFreeNumber) {
    for (int i = 0; i < 6; ++i)
        AddSubr({Op{CS_RETURN}});
    auto p = MakeCharstring("", {Op{CS_CLOSEPATH}, Op{CS_RETURN}});
    // Number 10 lies beyond the count of 6, so the program is placed at 6. That keeps the numbers
    // free of gaps, and a caller cannot assume the number it asked for.
    ASSERT_EQ(font->StoreSubr(10, *p), 0);
    EXPECT_EQ(font->SubrCount, 7);
    EXPECT_EQ(font->SubrAt(6)->Length(), p->Length());
    EXPECT_EQ(font->SubrAt(6)->ModifiedFlag, 0);
    ASSERT_EQ(font->StoreSubr(2, *p), 0);
    // Replacing a subroutine marks it as modified, while the one appended above stays unmarked,
    // just as with glyphs.
    EXPECT_EQ(font->SubrAt(2)->ModifiedFlag, 1);
    font->DropLastSubr(5);
    EXPECT_EQ(font->SubrCount, 7) << "5 is not the last subroutine";
    // Takes effect because 6 is the last of seven. Removing one from the middle would shift the
    // numbers that other programs call.
    font->DropLastSubr(6);
    EXPECT_EQ(font->SubrCount, 6);
    font->DropLastSubr(0);
    EXPECT_EQ(font->SubrCount, 6);
}

TEST_F(FontTest, LoadsGlyphsAndSubroutinesIntoCallersPrograms) {
    AddGlyph("A", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    AddSubr({Op{CS_RETURN}});
    GlyphProgram p("", 0);
    ASSERT_EQ(font->LoadCharstring("A", p), 0);
    EXPECT_EQ(p.Length(), font->GlyphAt(0)->Length());
    EXPECT_EQ(font->LoadCharstring("Z", p), -1);
    GlyphProgram s("", 0);
    EXPECT_EQ(font->LoadSubr(0, s), 0);
    // Four lenIV bytes and the return.
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(font->LoadSubr(1, s), -1);
    EXPECT_EQ(font->LoadSubr(-1, s), -1);
    // The two failed loads left the caller's program as it was.
    EXPECT_EQ(s.Length(), 5);
}

TEST_F(FontTest, DeletesAndIteratesGlyphNames) {
    // Starts with some text to show that an empty font clears the name and does not just report
    // -1.
    std::string name = "x";
    EXPECT_EQ(font->FirstGlyphName(name), -1);
    EXPECT_EQ(name, "");
    for (const char* n : {"A", "B", "C"})
        AddGlyph(n, {Op{CS_ENDCHAR}});
    ASSERT_EQ(font->DeleteGlyph("A"), 0);
    // The glyphs behind the deleted one move up, so indexes taken before a delete no longer hold.
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(font->DeleteGlyph("A"), -1);
    EXPECT_EQ(font->FirstGlyphName(name), 0);
    EXPECT_EQ(name, "B");
    // The argument is both the current name and the result, so the same string can be passed on
    // from step to step until -1 ends the walk.
    EXPECT_EQ(font->NextGlyphName(name), 0);
    EXPECT_EQ(name, "C");
    EXPECT_EQ(font->NextGlyphName(name), -1);
}

// The name index answers as a scan of the table would after every change.
TEST_F(FontTest, FindsGlyphsByNameAfterEveryStoreDeleteSortAndRestore) {
    // The expected index is the first entry with that name, found by a plain walk. Freed entries
    // are null and skipped, and the empty name must not be found.
    auto expectIndexMatchesTable = [&](const char* step) {
        for (const char* n : {"A", "B", "C", "D", "E", "zz", ""}) {
            int scanned = -1;
            for (int i = 0; i < font->GlyphCount && scanned < 0; ++i)
                if (font->GlyphAt(i) && *n && font->GlyphAt(i)->ProgramName == n)
                    scanned = i;
            EXPECT_EQ(font->IndexOfGlyph(n), scanned) << step << " " << n;
        }
    };
    // Neither sorted nor reversed, so the sort below really changes the indexes.
    for (const char* n : {"D", "B", "A", "C"})
        AddGlyph(n, {Op{CS_ENDCHAR}});
    expectIndexMatchesTable("stored");
    AddGlyph("B", {0, 300, Op{CS_HSBW}, Op{CS_ENDCHAR}}); // replaces, keeps its place
    EXPECT_EQ(font->IndexOfGlyph("B"), 1);
    // Taken while the order is D, B, A, C and E does not exist yet. That is the state the checks
    // after RestoreGlyphs expect.
    font->SnapshotGlyphs();
    ASSERT_EQ(font->DeleteGlyph("D"), 0);
    expectIndexMatchesTable("deleted");
    ASSERT_EQ(font->SortGlyphs(GLYPH_SORT_NAME_UPPER_FIRST), 0);
    expectIndexMatchesTable("sorted");
    // An append right after a sort catches an index that still has the order from before the sort.
    AddGlyph("E", {Op{CS_ENDCHAR}});
    expectIndexMatchesTable("appended after sort");
    ASSERT_EQ(font->RestoreGlyphs(), 0);
    expectIndexMatchesTable("restored");
    EXPECT_EQ(font->IndexOfGlyph("D"), 0);
    EXPECT_EQ(font->IndexOfGlyph("E"), -1);
    // A name changed behind the index is found under its new name once the
    // index is rebuilt, and never under its old one.
    font->GlyphTable[0]->ProgramName = "zz";
    // The lookup may still lead to entry 0, but the name found there no longer matches, so the
    // answer is -1 and not a wrong glyph.
    EXPECT_EQ(font->IndexOfGlyph("D"), -1);
    font->RebuildGlyphIndex();
    EXPECT_EQ(font->IndexOfGlyph("zz"), 0);
    font->FreeGlyphs();
    // After FreeGlyphs the count stays while the entries are null, so every name must come back as
    // -1.
    expectIndexMatchesTable("freed");
}

TEST_F(FontTest, SortsGlyphsByEachMode) {
    struct Case {
        int mode;
        std::vector<std::string> input, output;
    };
    // The name modes order by letter first and let case break ties: "a", "A", "Z". The modes
    // called small then capital and its reverse keep the two cases apart. The type modes put
    // letters before digits and digits before punctuation, and digits go by value: zero, one, two,
    // not one, two, zero.
    const Case cases[] = {
        {GLYPH_SORT_WINDOWS_CODE, {"B", "A", ".notdef", "space"}, {".notdef", "space", "A", "B"}},
        {GLYPH_SORT_NAME_LOWER_FIRST, {"Z", "a", "A"}, {"a", "A", "Z"}},
        {GLYPH_SORT_NAME_UPPER_FIRST, {"Z", "a", "A"}, {"A", "a", "Z"}},
        {GLYPH_SORT_SMALL_THEN_CAPITAL, {"B", "b", "A", "a"}, {"a", "b", "A", "B"}},
        {GLYPH_SORT_CAPITAL_THEN_SMALL, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {GLYPH_SORT_TYPE_SMALL_FIRST, {"A", "one", "a", "comma"}, {"a", "A", "one", "comma"}},
        {GLYPH_SORT_TYPE_CAPITAL_FIRST, {"A", "one", "a", "comma"}, {"A", "a", "one", "comma"}},
        {GLYPH_SORT_TYPE_SMALL_FIRST, {"two", "zero", "one"}, {"zero", "one", "two"}},
    };
    for (const Case& c : cases) {
        EditRecord r;
        // Replaces the fixture's font, because AddGlyph and Names work on that member.
        font = Type1Font::InitFontForFile(r);
        for (const auto& n : c.input)
            AddGlyph(n, {Op{CS_ENDCHAR}});
        ASSERT_EQ(font->SortGlyphs(c.mode), 0);
        EXPECT_EQ(Names(), c.output) << "mode " << c.mode;
    }
    EditRecord r;
    font = Type1Font::InitFontForFile(r);
    // With no glyphs to sort the call reports -1.
    EXPECT_EQ(font->SortGlyphs(0), -1);
}

TEST_F(FontTest, SnapshotsRestoreTheGlyphsAsTheyWere) {
    AddGlyph("A", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    // A restore without a snapshot must fail and leave the table alone, not empty it.
    EXPECT_EQ(font->RestoreGlyphs(), -1) << "no snapshot: nothing to restore";
    EXPECT_EQ(font->GlyphCount, 1);
    font->SnapshotGlyphs();
    AddGlyph("A", {0, 900, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    UseGlyphSnapshot = 1;
    GlyphProgram p("", 0);
    ASSERT_EQ(font->LoadCharstring("A", p), 0);
    // This switch is global, so leaving it at 1 would carry over into later tests.
    UseGlyphSnapshot = 0;
    EXPECT_EQ(p.Length(), MakeCharstring("", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}})->Length());
    ASSERT_EQ(font->RestoreGlyphs(), 0);
    int16_t w, sb;
    font->GetGlyphMetrics("A", w, sb);
    EXPECT_EQ(w, 500);
    // The restore has used up the snapshot, and the glyphs now belong to the table again. The
    // check on entry 0 shows that discarding does not take them away.
    EXPECT_EQ(font->DiscardGlyphSnapshot(), 0) << "discarding after a restore is harmless";
    EXPECT_NE(font->GlyphAt(0), nullptr);

    AddSubr({Op{CS_RETURN}});
    // Subroutines have a snapshot of their own, separate from the one for the glyphs.
    font->SnapshotSubrs();
    AddSubr({Op{CS_RETURN}});
    ASSERT_EQ(font->RestoreSubrs(), 0);
    EXPECT_EQ(font->SubrCount, 1);
}

TEST_F(FontTest, AfterFreeingGlyphsTheCountStaysAndNothingReadsFreedEntries) {
    AddGlyph("A", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    AddGlyph("B", {0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    font->FreeGlyphs();
    // The two entries remain as empty places, so code that walks the table up to GlyphCount must
    // be ready for null.
    EXPECT_EQ(font->GlyphCount, 2);
    GlyphProgram p("", 0);
    int16_t w, sb;
    EXPECT_EQ(font->LoadCharstring("A", p), -1);
    EXPECT_EQ(font->GetGlyphMetrics("A", w, sb), -1);
    EXPECT_EQ(font->RescanGlyph(0), -1);
    std::string name;
    EXPECT_EQ(font->FirstGlyphName(name), -1);
    EXPECT_EQ(font->SortGlyphs(GLYPH_SORT_NAME_UPPER_FIRST), 0);
    // These two calls have no result to check. They show that a walk over the empty places gets
    // through.
    font->SnapshotGlyphs();
    font->InvalidateGlyphThumbnails();
    AddGlyph("C", {Op{CS_ENDCHAR}});
    // The new glyph goes behind the two empty places and does not fill them, since the count still
    // includes them.
    EXPECT_EQ(font->IndexOfGlyph("C"), 2);
}

TEST_F(FontTest, InvalidatesEveryThumbnail) {
    AddGlyph("A", {Op{CS_ENDCHAR}});
    AddGlyph("B", {Op{CS_ENDCHAR}});
    font->GlyphTable[0]->ThumbnailValid = 1;
    font->GlyphTable[1]->ThumbnailValid = 1;
    font->InvalidateGlyphThumbnails();
    // The sum is 0 when both flags have been cleared.
    EXPECT_EQ(font->GlyphAt(0)->ThumbnailValid + font->GlyphAt(1)->ThumbnailValid, 0);
}

// --- metrics ---

TEST_F(FontTest, ReadsWidthAndSidebearingFromHsbwAndSbw) {
    // No subroutine exists in this font, so the call of 1 would be an error if interpretation went
    // on past hsbw.
    AddGlyph("h", {50, 500, Op{CS_HSBW}, 1, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    // The operands of sbw are the sidebearing's x and y, then the width's x and y. The two y
    // values are not returned.
    AddGlyph("s", {10, 20, 600, 0, Op{CS_SBW}, Op{CS_ENDCHAR}});
    AddGlyph("none", {100, 100, Op{CS_RMOVETO}, Op{CS_ENDCHAR}});
    AddGlyph("neg", {0, -5, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    int16_t w, sb;
    EXPECT_EQ(font->GetGlyphMetrics("h", w, sb), 0);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(sb, 50);
    EXPECT_EQ(CharstringReadMode, 1) << "the rest of the program is not interpreted";
    EXPECT_EQ(font->GetGlyphMetrics("s", w, sb), 0);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(sb, 10);
    // A program with neither hsbw nor sbw has no width. The outputs are set to 0, so nothing stays
    // from the glyph read before.
    EXPECT_EQ(font->GetGlyphMetrics("none", w, sb), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(sb, 0);
    // A negative width is refused in the same way as a missing one.
    EXPECT_EQ(font->GetGlyphMetrics("neg", w, sb), -1);
    EXPECT_EQ(font->GetGlyphMetrics("missing", w, sb), -1);
}

TEST_F(FontTest, RoundsRealWidthsToNearest) {
    // 1001 / 2 = 500.5 rounds away from zero; -7 / 2 = -3.5 gives -4.
    AddGlyph("r", {-7, 2, Op{CS_DIV}, 1001, 2, Op{CS_DIV}, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    // The dividend 30 stays on the stack and becomes the sidebearing, with 400 as the width.
    AddGlyph("z", {30, 0, Op{CS_DIV}, 400, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    int16_t w, sb;
    ASSERT_EQ(font->GetGlyphMetrics("r", w, sb), 0);
    EXPECT_EQ(w, 501);
    EXPECT_EQ(sb, -4);
    ASSERT_EQ(font->GetGlyphMetrics("z", w, sb), 0);
    EXPECT_EQ(sb, 30) << "a division by zero leaves the dividend";
}

TEST_F(FontTest, TakesTheMetricsOfACompositeFromItsOwnHsbw) {
    AddStandardSubrs();
    AddGlyph("A", {0, 667, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    AddGlyph("acute", {80, 333, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    // The 65 and 194 are codes of A and acute in Adobe's StandardEncoding. The base A is 667 wide,
    // so a result of 556 can only come from the composite itself.
    AddGlyph("Aacute", {0, 556, Op{CS_HSBW}, 0, 100, 200, 65, 194, Op{CS_SEAC}, Op{CS_ENDCHAR}});
    int16_t w, sb;
    ASSERT_EQ(font->GetGlyphMetrics("Aacute", w, sb), 0);
    EXPECT_EQ(w, 556);
    EXPECT_EQ(sb, 0);
}

TEST_F(FontTest, FindsAnHsbwInsideASubroutine) {
    AddStandardSubrs();
    // Fills number 4, so that the subroutine with the hsbw gets 5.
    AddSubr({Op{CS_RETURN}});
    AddSubr({20, 450, Op{CS_HSBW}, Op{CS_RETURN}}); // 5
    // The glyph has no width operator of its own, so reading the metrics has to follow the call.
    AddGlyph("g", {5, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    int16_t w, sb;
    ASSERT_EQ(font->GetGlyphMetrics("g", w, sb), 0);
    EXPECT_EQ(w, 450);
    EXPECT_EQ(sb, 20);
}

TEST_F(FontTest, BrokenCharstringsGiveNoMetricsAndSaySo) {
    AddStandardSubrs();
    // The valid hsbw behind the bad call must not be reached: the error ends the reading and is
    // returned as it is.
    AddGlyph("badsubr", {0, 2000, Op{CS_CALLSUBR}, 0, 500, Op{CS_HSBW}, Op{CS_ENDCHAR}});
    AddGlyph("negsubr", {-4, Op{CS_CALLSUBR}, 0, 500, Op{CS_HSBW}});
    // Four standard subroutines exist, so this one gets number 4 and calls itself. The limit on
    // call depth is what ends it.
    AddSubr({4, Op{CS_CALLSUBR}, Op{CS_RETURN}}); // 4 calls itself
    AddGlyph("loop", {4, Op{CS_CALLSUBR}, 0, 500, Op{CS_HSBW}});
    // After the lenIV bytes and a 0, the byte 255 announces four more bytes and just one follows.
    // Reading the rest would go past the end of the program.
    auto cut = MakeRawProgram("", {0, 0, 0, 0, 139, 255, 0}); // a five-byte number cut off
    ASSERT_EQ(font->StoreGlyph("cut", *cut, false), 0);
    // Starting at 1 shows that an error sets both outputs to 0.
    int16_t w = 1, sb = 1;
    EXPECT_EQ(font->GetGlyphMetrics("badsubr", w, sb), CS_ERROR_BAD_SUBR);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(sb, 0);
    EXPECT_EQ(font->GetGlyphMetrics("negsubr", w, sb), CS_ERROR_BAD_SUBR);
    EXPECT_EQ(font->GetGlyphMetrics("loop", w, sb), CS_ERROR_SUBR_DEPTH);
    EXPECT_EQ(font->GetGlyphMetrics("cut", w, sb), CS_ERROR_TRUNCATED);
}

TEST_F(FontTest, ScanRecordsNestedAndSeacSubroutinesButNeverTheFixedOnes) {
    AddStandardSubrs();
    // Gives the numbers 4 to 9, where 7 calls 9 and the others call nothing.
    for (int n = 4; n <= 9; ++n) {
        if (n == 7)
            AddSubr({9, Op{CS_CALLSUBR}, Op{CS_RETURN}});
        else
            AddSubr({Op{CS_CLOSEPATH}, Op{CS_RETURN}});
    }
    // Calls 1, 7, 0, 3 and 7 again. The set keeps 7 once, adds 9 because 7 calls it, and leaves
    // out 0, 1 and 3.
    AddGlyph("g", {0, 500, Op{CS_HSBW}, 1, Op{CS_CALLSUBR}, 7, Op{CS_CALLSUBR}, 0, Op{CS_CALLSUBR},
                   3, Op{CS_CALLSUBR}, 7, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    AddGlyph("A", {0, 667, Op{CS_HSBW}, 4, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    AddGlyph("acute", {0, 333, Op{CS_HSBW}, 5, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    AddGlyph("Aacute", {0, 667, Op{CS_HSBW}, 0, 100, 200, 65, 194, Op{CS_SEAC}, Op{CS_ENDCHAR}});
    ASSERT_EQ(font->RescanGlyph(font->IndexOfGlyph("g")), 0);
    const GlyphProgram& g = *font->GlyphAt(font->IndexOfGlyph("g"));
    EXPECT_EQ(g.CalledSubrs, (std::set<int>{7, 9}));
    EXPECT_EQ(CharstringReadMode, 1) << "a Flex leaves the read mode at 1";
    ASSERT_EQ(font->RescanGlyph(font->IndexOfGlyph("Aacute")), 0);
    // The composite has no callsubr itself. 4 comes from A and 5 from acute, so both parts must be
    // scanned on its behalf.
    EXPECT_EQ(font->GlyphAt(font->IndexOfGlyph("Aacute"))->CalledSubrs, (std::set<int>{4, 5}));
}

TEST_F(FontTest, RescanStopsAtASeacInsideASeacComponent) {
    // This A is itself a composite with A as its base, so following it without a limit would not
    // end.
    AddGlyph("A", {0, 667, Op{CS_HSBW}, 0, 0, 0, 65, 194, Op{CS_SEAC}, Op{CS_ENDCHAR}});
    AddGlyph("Aacute", {0, 667, Op{CS_HSBW}, 0, 100, 200, 65, 194, Op{CS_SEAC}, Op{CS_ENDCHAR}});
    // Index 1 is the composite, whose base is the composite at index 0.
    EXPECT_EQ(font->RescanGlyph(1), CS_ERROR_NESTED_SEAC);
    // The marker has to be cleared on the error path too, or the next scan would start as if it
    // were inside a component.
    EXPECT_EQ(font->InSeacPart, 0);
    // There are two glyphs, so 7 is outside the table and gives -1, not a charstring error.
    EXPECT_EQ(font->RescanGlyph(7), -1);
}

TEST_F(FontTest, StoreWithRescanFillsTheCalledSubroutines) {
    AddStandardSubrs();
    AddSubr({Op{CS_RETURN}});
    auto p = MakeCharstring("", {0, 500, Op{CS_HSBW}, 4, Op{CS_CALLSUBR}, Op{CS_ENDCHAR}});
    // The true asks for the scan during the store, so no RescanGlyph call is needed before the
    // check.
    ASSERT_EQ(font->StoreGlyph("g", *p, true), 0);
    EXPECT_TRUE(font->GlyphAt(0)->CallsSubr(4));
}

} // namespace

namespace {

// Random bytes as glyphs and subroutines: every result is 0 or an error
// code, and nothing reads outside a program (the sanitizers watch).
TEST(FontMetricsOnRandomBytes, NeverCrashesAndReportsOnlyKnownResults) {
    EditRecord record;
    auto font = Type1Font::InitFontForFile(record);
    // A fixed seed makes every run use the same bytes, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int s = 0; s < 40; ++s) {
        GlyphProgram p("", 0);
        // Lengths from 4 to 63. The minimum of 4 covers the lenIV bytes.
        int n = 4 + next() % 60;
        // About a third of the bytes are kept below 32, where the operators are. Plain random
        // bytes would mostly be numbers.
        for (int i = 0; i < n; ++i)
            p.AppendProgramByte(next() % 3 == 0 ? static_cast<uint8_t>(next() % 32) : next());
        font->StoreSubr(font->SubrCount, p);
    }
    for (int g = 0; g < 200; ++g) {
        GlyphProgram p("", 0);
        int n = 4 + next() % 200;
        for (int i = 0; i < n; ++i) {
            uint8_t b = next();
            // Plenty of small numbers followed by callsubr and seac.
            if (b % 5 == 0) {
                // Encodes a number from 0 to 43 in one byte. At most 40 subroutines are stored, so
                // the calls hit existing ones as well as numbers beyond the last.
                p.AppendProgramByte(static_cast<uint8_t>(139 + next() % 44));
                p.AppendProgramByte(CS_CALLSUBR);
            } else if (b % 17 == 0) {
                // Escape followed by 6 is seac.
                p.AppendProgramByte(CS_ESCAPE);
                p.AppendProgramByte(6);
            } else {
                p.AppendProgramByte(b);
            }
        }
        // The running number keeps the names apart, "A0" and "A26" for example, so all 200 glyphs
        // are new entries.
        ASSERT_EQ(
            font->StoreGlyph(std::string(1, static_cast<char>('A' + g % 26)) + std::to_string(g), p,
                             false),
            0);
    }
    // Give seac something to find.
    font->StoreGlyph("A", *font->GlyphAt(0)->CloneProgram(), false);
    // Code 65 is A and 66 is B in StandardEncoding. The generated names have a number behind the
    // letter, so without these two glyphs seac would not find a component by those codes.
    font->StoreGlyph("B", *font->GlyphAt(1)->CloneProgram(), false);
    for (int i = 0; i < font->GlyphCount; ++i) {
        int16_t w, sb;
        int r = font->GetGlyphMetrics(font->GlyphAt(i)->ProgramName, w, sb);
        // The charstring errors form one run of negative values, with BAD_SUBR the highest and
        // TRUNCATED the lowest. -1 is allowed here for a program without a usable width.
        EXPECT_TRUE(r == 0 || r == -1 || (r <= CS_ERROR_BAD_SUBR && r >= CS_ERROR_TRUNCATED)) << r;
        r = font->RescanGlyph(i);
        // -1 is not accepted from the scan, because i is a valid index and its entry exists.
        EXPECT_TRUE(r == 0 || (r <= CS_ERROR_BAD_SUBR && r >= CS_ERROR_TRUNCATED)) << r;
        // Even when the scan ended with an error, what it recorded must be existing subroutines
        // above the four fixed ones.
        for (int n : font->GlyphAt(i)->CalledSubrs)
            EXPECT_TRUE(n > 3 && n < font->SubrCount) << n;
    }
}

} // namespace
