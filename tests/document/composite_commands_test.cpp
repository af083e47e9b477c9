// Composites built on a URW font: the seac charstring, its decomposition
// drawing the same pixels in FreeType, Adjust All giving each composite its
// base's width, and small caps made from the capitals.
#include "document/composite_commands.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "document/expand_commands.h"
#include "font/charstring_operators.h"
#include "tests/document/glyph_tools_fixture.h"

using namespace tessaril_test;

namespace {

// The tests run the composite and small-cap commands on an opened font and judge them by stored
// glyph bytes, metrics, or FreeType renderings of the saved font. State passes through the
// document, its font and its edit record. CreateComposite leaves the new glyph loaded there, so
// tests that go on to the whole font or a group close it first. Questions to the user get scripted
// answers, from message boxes or the dialog hook, which have to be in place before the command
// runs.
class CompositeTest : public GlyphToolTest {
  protected:
    // The base set-up comes first because it prepares what OpenFont works on.
    void SetUp() override {
        GlyphToolTest::SetUp();
        OpenFont("NimbusSans-Regular");
    }
    // Builds the composites as new glyphs (names of their own, so that the
    // font's own accented glyphs stay to compare with).
    void BuildComposites() {
        for (const auto& [accent, base, name] : Composites) {
            // A failed ASSERT leaves this helper but not the calling test, which then goes on with
            // fewer composites.
            ASSERT_EQ(CreateComposite(*doc, accent, base, name), 1) << name;
            doc->CloseCharacter();
        }
    }
    // Each row holds the accent, the base and the new name, in the order the loops and the c[1]
    // and c[2] lookups rely on.
    const std::vector<std::array<std::string, 3>> Composites = {
        {"acute", "A", "A.acute"},   {"dieresis", "a", "a.dieresis"},
        {"grave", "e", "e.grave"},   {"circumflex", "o", "o.circumflex"},
        {"tilde", "n", "n.tilde"},   {"cedilla", "c", "c.cedilla"},
        {"ring", "A", "A.ring"},     {"caron", "s", "s.caron"},
        {"acute", "E", "E.acute"},   {"dieresis", "U", "U.dieresis"},
        {"macron", "o", "o.macron"}, {"breve", "a", "a.breve"},
    };
};

TEST_F(CompositeTest, BuildingStoresTheSeacCharstringAndLoadsItSelected) {
    ASSERT_EQ(CreateComposite(*doc, "dieresis", "a", "a.dieresis"), 1);
    int16_t width, sb, accentWidth, asb;
    font->GetGlyphMetrics("a", width, sb);
    font->GetGlyphMetrics("dieresis", accentWidth, asb);
    // The side bearing and width come from the base, and the first seac operand is the accent's
    // own side bearing. 97 and 200 are the codes of "a" and "dieresis" in StandardEncoding, which
    // seac uses to name its parts.
    auto expected = MakeCharstring("", {sb, width, Op{CS_HSBW}, asb, 0, 0, 97, 200, Op{CS_SEAC}});
    GlyphProgram stored("", 100);
    ASSERT_EQ(font->LoadCharstring("a.dieresis", stored), 0);
    EXPECT_EQ(BodyBytes(stored), BodyBytes(*expected));
    record = doc->GetEditRecord();
    EXPECT_EQ(record->CharacterName, "a.dieresis");
    EXPECT_EQ(record->IsCompositeFlag, 1);
    bool seacSelected = false;
    // Only the low byte of Kind is compared, so higher bits set on the command do not hide the
    // seac.
    for (OutlineCommand* c : record->CommandList)
        seacSelected = seacSelected || ((c->Kind & 0xFF) == KIND_SEAC && c->IsSelected());
    EXPECT_TRUE(seacSelected);
}

TEST_F(CompositeTest, NamesAreRefusedWhenAPartIsMissingOrTheCompositeIsAPart) {
    // The rows cover a missing accent, a missing base, a composite named like its base or like its
    // accent, and an empty accent or composite name. The validation answers -1, and the creation
    // gives up with 2.
    struct Case {
        const char *accent, *base, *composite;
    } refused[] = {{"nosuch", "a", "x1"},   {"acute", "nosuch", "x2"}, {"acute", "a", "a"},
                   {"acute", "a", "acute"}, {"", "a", "x3"},           {"acute", "a", ""}};
    for (const Case& c : refused) {
        EXPECT_EQ(ValidateCompositeNames(*doc, c.accent, c.base, c.composite), -1) << c.composite;
        EXPECT_EQ(CreateComposite(*doc, c.accent, c.base, c.composite), 2);
    }
    EXPECT_EQ(ValidateCompositeNames(*doc, "acute", "a", "x4"), 0);
}

TEST_F(CompositeTest, AnExistingGlyphIsReplacedOnlyAfterOk) {
    // The map holds copies of the bytes, so it still shows the old glyph after the second call has
    // replaced it.
    const auto before = GlyphBytes(*font);
    platform::test::AnswerMessageBox("already exists", IDCANCEL, 1);
    EXPECT_EQ(CreateComposite(*doc, "acute", "a", "aacute"), 2);
    EXPECT_TRUE(GlyphBytes(*font) == before);
    platform::test::AnswerMessageBox("already exists", IDOK, 1);
    EXPECT_EQ(CreateComposite(*doc, "acute", "a", "aacute"), 1);
    EXPECT_TRUE(GlyphBytes(*font).at("aacute") != before.at("aacute"));
}

TEST_F(CompositeTest, ExpandAllDecomposesEveryCompositeIntoTheSamePixels) {
    BuildComposites();
    FreeTypeFace composed(Save());
    ASSERT_TRUE(composed.Ok());
    std::map<std::string, std::string> pixels;
    // The pictures are taken while the glyphs are still composites. The size check keeps two empty
    // pictures from passing as equal later.
    for (const auto& c : Composites) {
        pixels[c[2]] = composed.Pixels(c[2], 300);
        ASSERT_GT(pixels[c[2]].size(), 1000u) << c[2] << " drawn";
    }

    platform::test::AnswerMessageBox("composite characters found and decomposed", IDOK, 1);
    ASSERT_EQ(DecomposeAllComposites(*doc, 0), 0);
    EXPECT_EQ(doc->Messages.back().Text, "There were " + std::to_string(Composites.size()) +
                                             " composite characters found and decomposed.");
    // In Type 1 seac is the escaped code 12 6, while plain 6 is hlineto, so the last argument has
    // to ask for the escaped operator.
    for (int i = 0; i < font->GlyphCount; ++i)
        EXPECT_FALSE(ProgramHasOperator(*font->GlyphAt(i), 6, true))
            << font->GlyphAt(i)->ProgramName;
    FreeTypeFace decomposed(Save());
    for (const auto& c : Composites)
        EXPECT_TRUE(decomposed.Pixels(c[2], 300) == pixels[c[2]]) << c[2];
}

TEST_F(CompositeTest, ExpandAllReportsWhenThereIsNoComposite) {
    // No composites were built, so the font as opened has none to find. That is not an error: the
    // run still returns 0.
    platform::test::AnswerMessageBox("not found", IDOK, 1);
    ASSERT_EQ(DecomposeAllComposites(*doc, 0), 0);
    EXPECT_EQ(doc->Messages.back().Text, "Composite character not found.");
}

TEST_F(CompositeTest, AdjustAllGivesEveryCompositeItsBasesWidthAndSideBearing) {
    BuildComposites();
    // Widen one composite so that there is something to adjust.
    Load("A.acute");
    record->AdvanceX = static_cast<int16_t>(record->AdvanceX + 50);
    // The hsbw command has to follow the changed width before the glyph is stored; otherwise the
    // stored program would keep the old width and leave nothing to adjust.
    SetHsbwPoints(*record);
    ASSERT_EQ(doc->StoreCharacter("A.acute"), 0);
    doc->CloseCharacter();
    platform::test::AnswerMessageBox("Composite characters found and processed", IDOK, 1);
    ASSERT_EQ(MatchAllCompositeSpacing(*doc, 0), 0);
    for (const auto& c : Composites) {
        int16_t w, sb, bw, bsb;
        font->GetGlyphMetrics(c[2], w, sb);
        font->GetGlyphMetrics(c[1], bw, bsb);
        EXPECT_EQ(w, bw) << c[2];
        EXPECT_EQ(sb, bsb) << c[2];
    }
}

TEST_F(CompositeTest, AdjustSpacingOfOneCompositeMarksItModified) {
    ASSERT_EQ(CreateComposite(*doc, "acute", "A", "A.acute"), 1);
    record = doc->GetEditRecord();
    // The composite is still loaded from its creation. 999 is set in the record alone, so getting
    // the base's width back shows that the command rewrote it.
    record->AdvanceX = 999;
    EXPECT_EQ(MatchCompositeSpacing(*doc), 0);
    int16_t w, sb;
    font->GetGlyphMetrics("A", w, sb);
    EXPECT_EQ(record->AdvanceX, w);
    EXPECT_EQ(record->SidebearingX, sb);
    EXPECT_EQ(record->CharacterModified, 1);
    EXPECT_EQ(record->UndoStepName, "Match Spacing");
}

TEST_F(CompositeTest, AGroupExpandStoresACompositeMemberDecomposedAndExpanded) {
    ASSERT_EQ(CreateComposite(*doc, "acute", "A", "A.acute"), 1);
    doc->CloseCharacter();
    FreeTypeFace composed(Save());
    const std::string before = composed.Points("A.acute");
    // These values are shared by the tools and must be set before the group run, which here opens
    // no dialog to ask for them.
    ToolDialogValues.ExpandHorizontal = ToolDialogValues.ExpandVertical = 10;
    GroupOf({"A.acute"});
    ASSERT_EQ(doc->RunOnCharacterGroup({ExpandRunStep, true, 0}, 0), 0);
    EXPECT_FALSE(ProgramHasOperator(*font->GlyphAt(font->IndexOfGlyph("A.acute")), 6, true));
    FreeTypeFace expanded(Save());
    EXPECT_NE(expanded.Points("A.acute"), before);
}

// The small-cap tests need the same opened font, so they take over its set-up under a suite name
// of their own.
class SmallCapsTest : public CompositeTest {};

TEST_F(SmallCapsTest, TheWholeFontRunGivesEachLowercaseTheSmallCapOfItsCapital) {
    const int count = font->GlyphCount;
    const auto before = GlyphBytes(*font);
    ASSERT_EQ(RunSmallCapsOverFont(*doc, 0), 0);
    EXPECT_EQ(font->GlyphCount, count) << "every target exists";
    const auto after = GlyphBytes(*font);
    EXPECT_TRUE(after.at("i") == after.at("dotlessi"));
    EXPECT_TRUE(after.at("a") != before.at("a"));
    EXPECT_TRUE(after.at("ccedilla") != before.at("ccedilla"));
    EXPECT_TRUE(after.at("scaron") == before.at("scaron")) << "Scaron has no small cap";
    EXPECT_TRUE(after.at("A") == before.at("A")) << "the capitals stay";
}

TEST_F(SmallCapsTest, AMissingLowercaseIsAddedToTheFont) {
    ASSERT_EQ(font->DeleteGlyph("thorn"), 0);
    // The count is taken after the deletion, so one more glyph means that just the missing thorn
    // was added.
    const int count = font->GlyphCount;
    ASSERT_EQ(RunSmallCapsOverFont(*doc, 0), 0);
    EXPECT_EQ(font->GlyphCount, count + 1);
    EXPECT_GE(font->IndexOfGlyph("thorn"), 0);
}

TEST_F(SmallCapsTest, ARunBrokenOffPartWayRestoresEveryGlyph) {
    const auto before = GlyphBytes(*font);
    const int count = font->GlyphCount;
    // Stopping at half the glyph count breaks the run off after some glyphs could have been
    // changed, which gives the restoring something to undo.
    stopAfter = count / 2;
    EXPECT_EQ(RunSmallCapsOverFont(*doc, 0), -1);
    EXPECT_TRUE(GlyphBytes(*font) == before);
    // GlyphBytes leaves out glyphs without bytes, so the count is compared separately to catch
    // such a leftover.
    EXPECT_EQ(font->GlyphCount, count);
}

TEST_F(SmallCapsTest, OkChangesTheLoadedCapitalItselfWithOneUndoStep) {
    Load("A");
    const auto before = Outline(*record);
    const auto bytes = GlyphBytes(*font);
    // This stands in for the user: it fills the shared dialog values, 75 percent height and 80
    // percent width among them, and returns IDOK as the button would.
    dialogs.Answer = [] {
        ToolDialogState& t = ToolDialogValues;
        t.ExpandHorizontal = 8;
        t.ExpandVertical = 4;
        t.ExpandOptions[EO_SET_HEIGHT] = t.ExpandOptions[EO_SET_WIDTH] = 1;
        t.ExpandHeightPercent = 75;
        t.ExpandWidthPercent = 80;
        return IDOK;
    };
    EXPECT_EQ(MakeSmallCaps(*doc, 0), IDOK);
    EXPECT_NE(Outline(*record), before);
    EXPECT_EQ(record->CharacterModified, 1);
    EXPECT_EQ(record->UndoStepName, "Small Caps");
    EXPECT_TRUE(GlyphBytes(*font) == bytes) << "nothing is stored, \"a\" untouched";
}

TEST_F(SmallCapsTest, WithoutACapitalLoadedItSaysSoAndDoesNothing) {
    Load("a");
    platform::test::AnswerMessageBox("capital letter", IDOK, 1);
    EXPECT_EQ(MakeSmallCaps(*doc, 0), 0);
    // The refusal comes before the dialog, so none may have been opened.
    EXPECT_TRUE(dialogs.Opened.empty());
}

} // namespace
