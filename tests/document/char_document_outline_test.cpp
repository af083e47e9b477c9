// The character document's command list: guide lines and blue zones at its
// front, a glyph read, re-read and stored back without changing its
// outline, the save question, and the AFM metrics pass over a whole font.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/window_routines.h"
#include "document/spacing_dialog_values.h"
#include "font/charstring_encoder.h"
#include "font/font_dictionary.h"
#include "outline/charstring_reader.h"
#include "outline/glyph_renderer.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

using platform::test::AnswerMessageBox;

// The backend is set up anew on both sides of each test, and message box records are cleared
// before it, so answers and boxes from one test do not reach the next.
class CharDocumentOutlineTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        platform::test::ClearMessageBoxRecords();
    }
    void TearDown() override { platform::UseHeadlessBackend(640, 480); }

    // Opens a copy of the font with a committed PFM beside it.
    std::unique_ptr<CharDocument> Open(const fs::path& src, const std::string& pfm) {
        // Tests work on copies in a scratch folder, so storing cannot touch the source fonts. The
        // PFM takes the font copy's stem whatever its own name: seac.pfb opened with
        // NimbusSans-Regular gets seac.pfm.
        fs::path copy = dir_.Copy(src);
        dir_.Copy(FixturePath("urw-pfm/" + pfm + ".pfm"), copy.stem().string() + ".pfm");
        auto doc = CharDocument::InitWithFontFile();
        // A fatal assertion cannot be used in a function that returns a value, so the document is
        // handed back even when opening failed.
        EXPECT_EQ(doc->OpenFontFile(copy.string()), 0);
        return doc;
    }

    // As a fixture member the folder outlives the documents, which are local to the test bodies.
    ScratchFolder dir_{"docoutline"};
};

std::vector<int16_t> Kinds(const EditRecord& r) {
    std::vector<int16_t> kinds;
    for (const OutlineCommand* c : r.CommandList)
        kinds.push_back(c->Kind);
    return kinds;
}

// The glyph as the renderer flattens its stored program, points and width.
std::vector<std::pair<int, int>> Flattened(CharDocument& doc, const std::string& name) {
    // The glyph comes from the program stored in the font, not from the command list, so edits to
    // the list show here only once they are stored. The first pair holds advance width and contour
    // count, and the points follow from index 1.
    OutlineBuffer b;
    b.BufferGlyphName = name;
    GlyphRenderer renderer(*doc.GetEditRecord(), *doc.GetFont());
    EXPECT_EQ(renderer.RenderGlyph(*doc.GetEditRecord(), b, 0, 1), 0) << name;
    std::vector<std::pair<int, int>> points{{b.AdvanceWidth, b.ContourCount}};
    for (int i = 0; i < b.PointCount(); ++i)
        points.emplace_back(b.Points[i].x, b.Points[i].y);
    return points;
}

TEST_F(CharDocumentOutlineTest, GuidesStandBeforeBlueZonesInTheirOrderAndRefreshKeepsTheCount) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb", "NimbusSans-Regular");
    EditRecord& r = *doc->GetEditRecord();
    FontDictionary& d = *doc->GetFont()->CurrentDictionary;
    // Zones and guides are set before the glyph is read, because reading is what puts them at the
    // front of the list.
    d.BlueValues = {2, {{-15, 0}, {700, 715}}};
    d.OtherBlues = {1, {{-220, -205}}};
    r.HTempGuides = {3, {100, 200, 300}};
    r.VTempGuides = {1, {50}};
    ASSERT_EQ(doc->ReadGlyphIntoCommandList("H"), 0);
    const std::vector<int16_t> front = {
        KIND_ASCENDER,  KIND_CAPHEIGHT, KIND_XHEIGHT, KIND_BASELINE, KIND_DESCENDER,
        KIND_VTEMP,     KIND_HTEMP,     KIND_HTEMP,   KIND_HTEMP,    KIND_BLUEVALUE,
        KIND_BLUEVALUE, KIND_OTHERBLUE, KIND_HSBW};
    std::vector<int16_t> kinds = Kinds(r);
    // The size check keeps the range below valid. The 13 are five fixed lines, one vertical and
    // three horizontal guides, two blue zones, one other zone and the hsbw.
    ASSERT_GT(kinds.size(), front.size());
    EXPECT_EQ(std::vector<int16_t>(kinds.begin(), kinds.begin() + 13), front);
    // The temporary guides from the last to the first; zones in pair order.
    EXPECT_EQ(r.CommandList[6]->P0.y, 300);
    EXPECT_EQ(r.CommandList[8]->P0.y, 100);
    // A zone's lower edge is in P0 and its upper edge in P1, so index 9 shows the first pair's -15
    // and index 10 the second pair's 715.
    EXPECT_EQ(r.CommandList[9]->P0.y, -15);
    EXPECT_EQ(r.CommandList[10]->P1.y, 715);
    EXPECT_EQ(r.CommandList[11]->P0.y, -220);

    // The second call would expose guides that are added again instead of replaced.
    doc->RefreshGuideCommands();
    doc->RefreshGuideCommands();
    EXPECT_EQ(Kinds(r), kinds);

    // Setting the counts to zero is enough to empty the zones. The next refresh drops their three
    // commands, two blue and one other.
    d.OtherBlues.Count = 0;
    d.BlueValues.Count = 0;
    doc->RefreshGuideCommands();
    EXPECT_EQ(r.CommandList.size(), kinds.size() - 3);
    // No box answer is prepared, since changed guides and zones do not count as a change to the
    // character. It closes without a question.
    EXPECT_EQ(doc->QuerySaveCharacter(), QUERY_ANSWER_NO);
    EXPECT_TRUE(r.CommandList.empty());
}

TEST_F(CharDocumentOutlineTest, ReadRereadAndStoredGlyphsKeepTheirOutline) {
    auto doc = Open(UrwFontDir() / "URWBookman-Light.pfb", "URWBookman-Light");
    EditRecord& r = *doc->GetEditRecord();
    for (const char* name : {"a", "B", "ampersand", "Aacute", "germandbls"}) {
        SCOPED_TRACE(name);
        // This is taken before the glyph enters the list and serves as the reference for both the
        // list and the stored result.
        auto before = Flattened(*doc, name);
        ASSERT_EQ(doc->ReadGlyphIntoCommandList(name), 0);
        const size_t count = r.CommandList.size();
        // The start value of -1 cannot be mistaken for a real count if the call leaves the
        // variable alone.
        int closepaths = -1;
        doc->CountClosepaths(closepaths);
        EXPECT_EQ(closepaths, before[0].second) << "one closepath per contour";
        // The count is held in two bytes, low byte first: 2 and 0 give 2, while 2 and 1 would give
        // 258.
        EXPECT_EQ(r.SubrScratchBlock[0] | r.SubrScratchBlock[1] << 8, closepaths)
            << "complete paths";

        // The list as the commands encode it flattens as the stored glyph.
        OutlineBuffer listed;
        GlyphRenderer renderer(r, *doc->GetFont());
        // The last two arguments match those used in Flattened, and the pairs are laid out in the
        // same way, so the two results can be compared directly.
        ASSERT_EQ(renderer.RenderCommandList(r, listed, 0, 1), 0);
        std::vector<std::pair<int, int>> fromList{{listed.AdvanceWidth, listed.ContourCount}};
        for (int i = 0; i < listed.PointCount(); ++i)
            fromList.emplace_back(listed.Points[i].x, listed.Points[i].y);
        EXPECT_EQ(fromList, before);

        // The rebuild comes before the store, so what goes back into the font is the rebuilt list.
        doc->RebuildCommandList();
        EXPECT_EQ(r.CommandList.size(), count) << "guides and zones come back once";
        ASSERT_EQ(doc->StoreCommandsAsGlyph(name), 0);
        EXPECT_EQ(Flattened(*doc, name), before);
    }
    // Storing marks the font as changed even though no outline differs.
    EXPECT_EQ(doc->GetFont()->FontModified, 1);
    // The document is freed with its character loaded: the leak check sees
    // that the commands and items go with it.
    doc->RebuildDisplayList();
}

TEST_F(CharDocumentOutlineTest, SaveQuestionStoresOnYesKeepsOnCancelAndClosesOnNo) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb", "NimbusSans-Regular");
    EditRecord& r = *doc->GetEditRecord();
    Type1Font& font = *doc->GetFont();
    // A fixed path makes the expected caption independent of the scratch folder.
    r.PfbPath = "/fonts/n.pfb";
    const int originalWidth = Flattened(*doc, "I")[0].first;
    // The bytes are copied out, since a later store may replace the program they come from.
    const std::vector<uint8_t> original(font.FindGlyphProgram("I")->Bytes(),
                                        font.FindGlyphProgram("I")->Bytes() +
                                            font.FindGlyphProgram("I")->Length());
    // Each call loads the glyph afresh before adding 100, so the change does not add up over
    // calls. The assertion leaves only the lambda, not the test.
    auto modify = [&] {
        ASSERT_EQ(doc->LoadCharacter("I"), 0);
        r.AdvanceX = static_cast<int16_t>(r.AdvanceX + 100); // the width hsbw writes
        r.CharacterModified = 1;
    };
    // The program is looked up on each call, so a replaced one is seen.
    auto bytes = [&] {
        const GlyphProgram* g = font.FindGlyphProgram("I");
        return std::vector<uint8_t>(g->Bytes(), g->Bytes() + g->Length());
    };

    modify();
    AnswerMessageBox("has changed", IDCANCEL, 1);
    EXPECT_EQ(doc->QuerySaveCharacter(), QUERY_ANSWER_CANCEL);
    EXPECT_EQ(r.CharacterLoaded, 1) << "kept open";
    EXPECT_EQ(doc->Messages.back().Text,
              "Character \"I\" has changed.\r\n\n- Do you want to save changes?");
    EXPECT_EQ(doc->Messages.back().Caption, "Tessaril-[/fonts/n.pfb]");

    // There is no new modify here: after the cancel the character is still loaded and changed, so
    // the question comes again.
    AnswerMessageBox("has changed", IDNO, 1);
    EXPECT_EQ(doc->QuerySaveCharacter(), QUERY_ANSWER_NO);
    EXPECT_EQ(r.CharacterLoaded, 0);
    EXPECT_TRUE(r.CommandList.empty());
    EXPECT_EQ(bytes(), original);

    // The answer No closed the character and dropped its change, so it has to be loaded and
    // changed once more.
    modify();
    AnswerMessageBox("has changed", IDYES, 1);
    EXPECT_EQ(doc->QuerySaveCharacter(), QUERY_ANSWER_YES);
    EXPECT_EQ(r.CharacterLoaded, 0);
    EXPECT_NE(bytes(), original);
    int16_t width = 0, sb = 0;
    ASSERT_EQ(font.GetGlyphMetrics("I", width, sb), 0);
    // The width is read back from the font, not the edit record. The 100 is added once although
    // modify ran twice: 278 would become 378.
    EXPECT_EQ(width, originalWidth + 100);
}

TEST_F(CharDocumentOutlineTest, AfmPassFillsOneRecordPerGlyphInEncodingOrder) {
    auto doc = Open(FixturePath("type1/seac.pfb"), "NimbusSans-Regular");
    Type1Font& font = *doc->GetFont();
    EditRecord& r = *doc->GetEditRecord();
    // A matrix that is not standard and doubles one direction would show up in the widths if the
    // pass used it. Aacute must still measure 600, not 1200, and both fields must come back as
    // they were.
    r.IsStandardMatrix = 0;
    r.MatrixPermille[0] = 2000; // the pass measures in the glyph's own units
    ASSERT_EQ(doc->CreateAfmFile(), 0);
    EXPECT_EQ(r.MatrixPermille[0], 2000);
    EXPECT_EQ(r.IsStandardMatrix, 0);
    const GlyphMetricsBlock& m = *font.GlyphMetrics;
    ASSERT_EQ(m.Count, font.GlyphCount);
    bool unencodedSeen = false;
    // Starting below zero lets code 0 pass as the first one.
    int lastCode = -1;
    for (int i = 0; i < m.Count; ++i) {
        const GlyphMetricsRecord& g = m.Records[i];
        // A negative code marks an unencoded glyph. Once one is seen no encoded glyph may follow,
        // and the codes before it must not fall, though equal ones pass.
        if (g.CharCode < 0) {
            unencodedSeen = true;
        } else {
            EXPECT_FALSE(unencodedSeen) << g.GlyphName << " after an unencoded glyph";
            EXPECT_GE(g.CharCode, lastCode);
            lastCode = g.CharCode;
        }
    }
    // The record after the last is read on purpose: the block holds one more than Count, and its
    // empty name ends the list.
    EXPECT_TRUE(m.Records[m.Count].GlyphName.empty());
    // The lookup returns a reference, so the fallback is static to stay valid after a failed
    // search. The failure is not fatal and the remaining checks still run.
    auto find = [&](const std::string& name) -> const GlyphMetricsRecord& {
        for (int i = 0; i < m.Count; ++i)
            if (m.Records[i].GlyphName == name)
                return m.Records[i];
        static GlyphMetricsRecord none;
        ADD_FAILURE() << name;
        return none;
    };
    const GlyphMetricsRecord& aacute = find("Aacute");
    EXPECT_EQ(aacute.IsComposite, 1);
    EXPECT_EQ(aacute.BaseName, "A");
    EXPECT_EQ(aacute.AccentName, "acute");
    EXPECT_EQ(aacute.AdvanceWidth, 600);
    const GlyphMetricsRecord& space = find("space");
    EXPECT_EQ(space.IsComposite, 0);
    // The box must be all zeros, not whatever limits a search for extremes started from.
    EXPECT_EQ((std::vector<int>{space.llx, space.lly, space.urx, space.ury}),
              (std::vector<int>{0, 0, 0, 0}))
        << "a glyph without points";
}

// A window procedure is a plain function without access to the fixture, so the record is a static
// shared with it. It is not emptied between uses and has to be cleared before each measurement.
std::vector<std::pair<HWND, UINT>>& Received() {
    static std::vector<std::pair<HWND, UINT>> r;
    return r;
}

// Only messages from WM_USER up are recorded, which keeps system messages for creation, focus and
// painting out of the exact comparisons.
LRESULT RecordingView(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m >= WM_USER)
        Received().emplace_back(h, m);
    return DefWindowProc(h, m, w, l);
}

TEST_F(CharDocumentOutlineTest, ViewsHearTheRedrawsInListOrderAndRebuildsDrawTheGlyph) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingView;
    wc.lpszClassName = "OutlineViewStandIn";
    ASSERT_NE(RegisterClass(&wc), 0);
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb", "NimbusSans-Regular");
    HWND v[2];
    for (HWND& h : v) {
        h = CreateWindow("OutlineViewStandIn", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200,
                         0, 0, 0, nullptr);
        ASSERT_EQ(doc->AttachViewWindow(h), 0);
    }
    // Anything the views received while they were attached is dropped here.
    Received().clear();
    doc->RedrawViews();
    const UINT redraw = UM_REDRAWVIEW, refresh = UM_REFRESH;
    // Each view gets its redraw and both refreshes before the next view gets its first message.
    // The test runs no message loop between the call and the comparison.
    EXPECT_EQ(Received(), (std::vector<std::pair<HWND, UINT>>{{v[0], redraw},
                                                              {v[0], refresh},
                                                              {v[0], refresh},
                                                              {v[1], redraw},
                                                              {v[1], refresh},
                                                              {v[1], refresh}}));
    EditRecord& r = *doc->GetEditRecord();
    ASSERT_EQ(doc->LoadCharacter("O"), 0);
    Received().clear();
    doc->RebuildViews();
    EXPECT_EQ(Received(), (std::vector<std::pair<HWND, UINT>>{{v[0], UM_CHARACTERCHANGED},
                                                              {v[1], UM_CHARACTERCHANGED}}));
    ASSERT_FALSE(r.DisplayList.empty());
    // The commands' item ranges follow one another inside the list.
    int end = 0;
    // Ranges run from DisplayFirst up to but not including DisplayEnd, and commands without items
    // are skipped. After 0 to 4, a range of 4 to 9 passes and one of 3 to 9 fails.
    for (const OutlineCommand* c : r.CommandList) {
        if (c->DisplayEnd > c->DisplayFirst) {
            EXPECT_GE(c->DisplayFirst, end);
            end = c->DisplayEnd;
        }
    }
    EXPECT_LE(end, static_cast<int>(r.DisplayList.size()));
    EXPECT_GT(end, 0);
    EXPECT_EQ(r.CurrentDC, HDC{0}) << "the view's context is given back";
    EXPECT_EQ(doc->LoadCharacter("no such glyph"), -1);
    EXPECT_EQ(r.CharacterName, "O") << "a missing glyph leaves the loaded one";
    EXPECT_FALSE(r.CommandList.empty());
    // A name other than the loaded one must leave the character open; only the matching name
    // closes it.
    doc->CloseCharacterIfNamed("Q");
    EXPECT_EQ(r.CharacterLoaded, 1);
    doc->CloseCharacterIfNamed("O");
    EXPECT_EQ(r.CharacterLoaded, 0);
    EXPECT_TRUE(r.CommandList.empty() && r.DisplayList.empty()) << "nothing left to draw";
    for (HWND h : v)
        DestroyWindow(h);
}

// A program of (number..., operator) steps; an operator above 255 is 12 and
// its low byte.
std::unique_ptr<GlyphProgram> ProgramOf(const std::vector<std::vector<int>>& steps) {
    // The encoder is global, so it is reset first, or bytes from an earlier program would lead
    // this one. Each step needs at least its operator, because the last element is read
    // unconditionally.
    Encoder.ResetEncoder();
    for (const std::vector<int>& step : steps) {
        for (size_t i = 0; i + 1 < step.size(); ++i)
            Encoder.EncodeNumber(step[i]);
        // Type 1 writes its extended operators as the byte 12 and a second byte: 0x0C06 becomes
        // 12, then 6.
        if (step.back() > 255) {
            Encoder.EncodeOperator(12);
            Encoder.EncodeOperator(step.back() & 0xFF);
        } else {
            Encoder.EncodeOperator(step.back());
        }
    }
    auto p = std::make_unique<GlyphProgram>("", 1000);
    Encoder.StoreEncoded(*p);
    return p;
}

TEST_F(CharDocumentOutlineTest, ClassificationTellsPathsStemsAndOpenRuns) {
    auto doc = CharDocument::InitWithNewFont();
    EditRecord& r = *doc->GetEditRecord();
    // These are Type 1 operator codes. Moves and lines here are relative, so the numbers in the
    // cases are offsets, not positions.
    const int moveto = 21, lineto = 5, closepath = 9, hstem = 1, vstem = 3;
    struct Case {
        const char* what;
        std::vector<std::vector<int>> steps;
        std::vector<int> block; // complete paths, then the nine flags
    };
    // In the expected rows index 0 is the path count. Index 2 is set only for the unclosed path, 5
    // and 6 for a line before or after a path, 7 for the open run, 8 for the lone closed path, and
    // 4 and 9 for stems only. Index 3 stays 0 throughout.
    const Case cases[] = {
        {"a closed path",
         {{0, 0, moveto}, {10, 0, lineto}, {0, 10, lineto}, {closepath}},
         {1, 1, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"stems only", {{0, 10, hstem}, {0, 20, vstem}}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"an open run", {{10, 0, lineto}, {0, 10, lineto}}, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"an unclosed path", {{0, 0, moveto}, {10, 0, lineto}}, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"a line before the path",
         {{10, 0, lineto}, {0, 0, moveto}, {10, 0, lineto}, {closepath}},
         {1, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"a line after the path",
         {{0, 0, moveto}, {10, 0, lineto}, {closepath}, {5, 5, lineto}},
         {1, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    uint8_t block[SUBR_SCRATCH_BYTES];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<GlyphProgram> p = ProgramOf(c.steps);
        std::vector<OutlineCommand*> list;
        CharstringReader reader(r, doc->GetFont());
        reader.ResetCharstringReader();
        SubpathOpen = 0; // no hsbw here to clear what the case before left
        reader.ReadCharstring(list, *p);
        // The filler makes a byte that is left unwritten show up as 238 instead of passing for a
        // cleared flag.
        std::fill(std::begin(block), std::end(block), 0xEE);
        doc->ClassifyCommands(list, block);
        // The two count bytes are joined into one number, so each row has one entry fewer than the
        // block has bytes.
        std::vector<int> got{block[0] | block[1] << 8};
        got.insert(got.end(), block + 2, block + SUBR_SCRATCH_BYTES);
        EXPECT_EQ(got, c.block);
        // The list holds plain pointers, so the commands are freed for each case. The check above
        // is not fatal, so a mismatch does not skip this.
        FreeCommands(list);
    }
}

TEST(SpacingDialogValues, StartValuesComeFromTheReset) {
    // The global is cleared first, so the values checked can come only from the reset and not from
    // earlier use.
    SpacingDialogValues = {};
    ResetSpacingDialogValues();
    // Comparing whole vectors also fixes the number of values at thirteen.
    EXPECT_EQ(std::vector<int16_t>(std::begin(SpacingDialogValues.Values),
                                   std::end(SpacingDialogValues.Values)),
              (std::vector<int16_t>{0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 100, 0, 800}));
    EXPECT_EQ(SpacingDialogValues.Flags[0], 1);
    EXPECT_EQ(SpacingDialogValues.Flags[1], 0);
}

} // namespace
