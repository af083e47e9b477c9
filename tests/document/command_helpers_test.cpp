// The command-list helpers: the counts of the selection, the classification
// of glyph programs, and the statistics of one glyph.
#include "document/char_document.h"

#include "outline/outline_command.h"
#include "tests/document/document_fixture.h"
#include "tests/font/charstring_builder.h"

using tessaril_test::DocumentTest;
using tessaril_test::FixturePath;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;
using tessaril_test::UrwFontDir;

namespace {

// The tests ask a document for three kinds of summary: what is selected in the loaded glyph, what
// a loose glyph program contains, and the measurements of a glyph named in a record. Selection
// figures are kept in the edit record and change when UpdateSelectionStatistics runs, so the tests
// call it after altering the selection and before reading them. The other two fill a record handed
// in by the caller, and the last one works without loading the glyph into the editor.
class CommandHelperTest : public tessaril_test::OutlineItemsTest {
  protected:
    // Index of the loaded glyph's first command after its hsbw (behind the
    // guides and zones).
    static int FirstOutlineIndex(const EditRecord& r) {
        // The search is needed because the list starts with a varying number of guides and zones.
        // Without an hsbw the result is -1, which the caller's check for a value above 0 catches.
        for (size_t i = 0; i < r.CommandList.size(); ++i)
            if (r.CommandList[i]->Kind == KIND_HSBW)
                return static_cast<int>(i) + 1;
        return -1;
    }
};

TEST_F(CommandHelperTest, SelectionCountsRunsAndTheSingleSegmentsDirection) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    EditRecord& r = *doc->GetEditRecord();
    doc->UpdateSelectionStatistics();
    EXPECT_EQ(r.SelectionStatistics.SelectedCommands, 0);
    EXPECT_EQ(r.SelectionStatistics.SinglePathKind, -1) << "nothing loaded";

    ASSERT_EQ(doc->LoadCharacter("H"), 0);
    const int k = FirstOutlineIndex(r);
    ASSERT_GT(k, 0);
    auto& list = r.CommandList;
    // k + 1 and k + 2 are neighbours and form one run, k + 5 stands apart and forms a second:
    // three commands in two runs. With more than one command selected there is no single kind,
    // hence -1.
    for (int i : {k + 1, k + 2, k + 5})
        list[static_cast<size_t>(i)]->SelectCommand();
    doc->UpdateSelectionStatistics();
    EXPECT_EQ(r.SelectionStatistics.SelectedCommands, 3);
    EXPECT_EQ(r.SelectionStatistics.SelectedRuns, 2);
    EXPECT_EQ(r.SelectionStatistics.SinglePathKind, -1);
    EXPECT_EQ(doc->FirstSelectedIndex(), k + 1);
    EXPECT_EQ(doc->LastSelectedIndex(), k + 5);

    doc->DeselectAllCommands();
    // H's first segment after its moveto is a line; which way it runs
    // decides the two flags.
    OutlineCommand* line = nullptr;
    // In Type 1 an sbw is the escaped code 12 7 and a vlineto is plain 7, so the range of kinds
    // does not tell them apart and the name is compared too.
    for (OutlineCommand* c : list)
        if (c->Kind >= KIND_RLINETO && c->Kind <= KIND_VLINETO && c->Name != "sbw") {
            line = c;
            break;
        }
    ASSERT_NE(line, nullptr);
    line->SelectCommand();
    doc->UpdateSelectionStatistics();
    int16_t x0, y0, x1, y1;
    line->GetStartPoint(x0, y0);
    line->GetEndPoint(x1, y1);
    EXPECT_EQ(r.SelectionStatistics.SinglePathKind, line->Kind);
    // Equal x at both ends means vertical, equal y means horizontal. The last check demands that
    // exactly one flag is set, so a slanted or empty line would fail here.
    EXPECT_EQ(r.SelectionStatistics.SingleIsVertical, x0 == x1);
    EXPECT_EQ(r.SelectionStatistics.SingleIsHorizontal, y0 == y1);
    EXPECT_NE(r.SelectionStatistics.SingleIsVertical, r.SelectionStatistics.SingleIsHorizontal);

    doc->DeselectAllCommands();
    // The loop stops at the first closepath, because a second selected command would clear the
    // flags for a different reason.
    for (OutlineCommand* c : list)
        if (c->Kind == KIND_CLOSEPATH) {
            c->SelectCommand();
            break;
        }
    doc->UpdateSelectionStatistics();
    EXPECT_EQ(r.SelectionStatistics.SingleIsVertical, 0) << "a closepath has no direction";
    EXPECT_EQ(r.SelectionStatistics.SingleIsHorizontal, 0);
}

TEST_F(CommandHelperTest, ProgramsAreClassifiedByWhatTheyDraw) {
    auto doc = CharDocument::InitWithNewFont();
    doc->CreateNewFont((dir_.path() / "n.pfb").string());
    struct Case {
        const char* what;
        std::unique_ptr<GlyphProgram> program;
        int complete;
        bool pathsOnly, openOnly, stemsOnly;
    };
    // The numbers after each program are the closed paths, then the flags for paths only, open
    // segments only and stems only. The whole glyph has one closed path but no flag, since its
    // hsbw and endchar are more than a path.
    Case cases[] = {
        {"a closed path",
         MakeCharstring("", {10, 10, Op{CS_RMOVETO}, 100, 0, Op{CS_RLINETO}, 0, 100, Op{CS_RLINETO},
                             Op{CS_CLOSEPATH}}),
         1, true, false, false},
        {"two segments", MakeCharstring("", {100, 0, Op{CS_RLINETO}, 0, 100, Op{CS_RLINETO}}), 0,
         false, true, false},
        {"two stems", MakeCharstring("", {0, 40, Op{CS_HSTEM}, 10, 40, Op{CS_VSTEM}}), 0, false,
         false, true},
        {"a whole glyph",
         MakeCharstring("", {0, 500, Op{CS_HSBW}, 10, 10, Op{CS_RMOVETO}, 100, Op{CS_HLINETO},
                             Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
         1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new summary for each program keeps the result of one case out of the next.
        CommandSummary s;
        doc->ClassifyGlyphProgram(*c.program, s);
        EXPECT_EQ(s.CompletePaths, c.complete);
        EXPECT_EQ(s.PathsOnly, c.pathsOnly);
        EXPECT_EQ(s.OpenOnly, c.openOnly);
        EXPECT_EQ(s.StemsOnly, c.stemsOnly);
    }
}

TEST_F(CommandHelperTest, StatisticsOfAGlyphItsSidebearingsAndOfComposites) {
    auto doc = CharDocument::InitWithNewFont();
    doc->CreateNewFont((dir_.path() / "n.pfb").string());
    Type1Font& font = *doc->GetFont();
    // The box runs from x = 37 to 37 + 418 = 455 and up to 600. Its right side bearing is
    // therefore 500 - 455 = 45. Three lines are drawn; the edge made by the closepath is not
    // counted as a line.
    font.StoreGlyph("box",
                    *MakeCharstring("box", {0, 500, Op{CS_HSBW}, 37, 0, Op{CS_RMOVETO}, 418,
                                            Op{CS_HLINETO}, 600, Op{CS_VLINETO}, -418,
                                            Op{CS_HLINETO}, Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}}),
                    true);
    EditRecord& r = *doc->GetEditRecord();
    // Another glyph is loaded first, so that the test can show that measuring the box leaves the
    // loaded width alone.
    ASSERT_EQ(doc->LoadCharacter("space"), 0);
    const int16_t loadedWidth = r.AdvanceX;

    CharStatisticsRecord s;
    s.GlyphName = "box";
    doc->CollectCharStatistics(s);
    EXPECT_EQ(s.GlyphName, "box");
    EXPECT_EQ(s.PathCount, 1);
    EXPECT_EQ(s.LineCount, 3);
    EXPECT_EQ(s.CharacterWidth, 500);
    EXPECT_EQ(s.LeftSidebearing, 37);
    EXPECT_EQ(s.RightSidebearing, 45);
    EXPECT_EQ(s.Width, 418);
    EXPECT_EQ(s.Height, 600);
    // The box is kept in eighths of a unit, so the right edge 455 is stored as 3640.
    EXPECT_EQ(CalculatedFontBox.Right, 455 * 8) << "the glyph's box is left there";
    EXPECT_EQ(r.AdvanceX, loadedWidth) << "the loaded character keeps its width";

    // The record is emptied first, since figures left from the box would hide whether an unknown
    // name yields zeros.
    s = CharStatisticsRecord{};
    s.GlyphName = "nosuchglyph";
    doc->CollectCharStatistics(s);
    EXPECT_EQ(s.CommandCount, 0);
    EXPECT_EQ(s.Width, 0);

    auto seac = Open(FixturePath("type1/seac.pfb"), "NimbusSans-Regular");
    CharStatisticsRecord a;
    a.GlyphName = "Aacute";
    seac->CollectCharStatistics(a);
    EXPECT_EQ(a.IsComposite, 1);
    EXPECT_EQ(a.BaseName, "A");
    EXPECT_EQ(a.AccentName, "acute");

    auto sbw = Open(FixturePath("type1/sbw.pfb"), "NimbusSans-Regular");
    CharStatisticsRecord b;
    b.GlyphName = "S";
    sbw->CollectCharStatistics(b);
    EXPECT_EQ(b.CharacterWidth, 0) << "no hsbw";
    // The path count shows that the outline was read, so the zero width does not come from a glyph
    // that failed to load.
    EXPECT_GT(b.PathCount, 0);
}

} // namespace
