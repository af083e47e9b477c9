// The glyph, kern pair and sample text previews: what they draw from the
// font, what repaints show, where slanted glyphs and kerned pairs sit, the
// sample text's buffers, and the double click and click they pass on.
#include "editor/glyph_preview.h"

#include "font/font_dictionary.h"
#include "font/type1_font.h"
#include "tests/editor/glyph_dialog_fixture.h"

namespace glyph_dialogs {
namespace {

class Previews : public GlyphDialogTest {
  protected:
    // A preview of `Kind`, 260 x 260 pixels (130 x 130 dialog units).
    template <class Kind> Kind* Make() {
        auto* preview = new Kind(&Record(), &Font(), window, "");
        EXPECT_TRUE(preview->Create());
        preview->PlacePreview(10, 10, 130, 130);
        hl::RunUntilIdle();
        return preview;
    }
    void Repaint(HWND hwnd) {
        InvalidateRect(hwnd, nullptr, TRUE);
        hl::RunUntilIdle();
    }
};

TEST_F(Previews, ShowGlyphDrawsTheTrimmedNameAndRepaintsFromItsBuffer) {
    Open();
    GlyphPreview* preview = Make<GlyphPreview>();
    EXPECT_EQ(InkPixels(preview->Handle()), 0);

    preview->ShowGlyph("  A ");
    EXPECT_EQ(preview->GlyphName, "A");
    const int inkA = InkPixels(preview->Handle());
    EXPECT_GT(inkA, 2000) << "a filled A";
    // Repaints draw the rendered buffer again.
    Repaint(preview->Handle());
    EXPECT_EQ(InkPixels(preview->Handle()), inkA);

    preview->ShowGlyph("period");
    EXPECT_LT(InkPixels(preview->Handle()), inkA / 4);

    // An empty name and a glyph the font lacks leave the background, now
    // and on every later repaint.
    for (const char* name : {"", "   ", "nosuchglyph"}) {
        SCOPED_TRACE(name);
        preview->ShowGlyph("A");
        preview->ShowGlyph(name);
        EXPECT_EQ(InkPixels(preview->Handle()), 0);
        Repaint(preview->Handle());
        EXPECT_EQ(InkPixels(preview->Handle()), 0);
    }
}

TEST_F(Previews, SlantedFontsSitFurtherLeft) {
    Open();
    GlyphPreview* preview = Make<GlyphPreview>();
    FontDictionary& d = *Font().CurrentDictionary;
    auto leftEdge = [&](bool present, double angle) {
        d.ItalicAnglePresent = present;
        d.ItalicAngle = angle;
        preview->ShowGlyph("H");
        return InkColumns(preview->Handle()).first;
    };
    const int upright = leftEdge(false, 0);
    ASSERT_GT(upright, 0);
    // 260 pixels for 1300 units: 40 more units are 8 pixels.
    EXPECT_EQ(leftEdge(true, -12), upright - 8);
    EXPECT_EQ(leftEdge(true, -5.0), upright);
    EXPECT_EQ(leftEdge(true, 0), upright);
}

TEST_F(Previews, RedrawGlyphShowsTheGivenProgram) {
    Open();
    GlyphPreview* preview = Make<GlyphPreview>();
    preview->ShowGlyph("I");
    const int inkI = InkPixels(preview->Handle());
    GlyphProgram program("W", 1000);
    ASSERT_EQ(Font().LoadCharstring("W", program), 0);
    preview->RedrawGlyph(program);
    EXPECT_GT(InkPixels(preview->Handle()), inkI * 3 / 2);
    EXPECT_EQ(preview->GlyphName, "I");
}

TEST_F(Previews, KernValueShiftsTheRightGlyphThroughTheMatrix) {
    Open();
    KernPairPreview* preview = Make<KernPairPreview>();
    auto rightEdge = [&](int kern) {
        preview->SetKernPair(" A", "V ", kern);
        return InkColumns(preview->Handle()).second;
    };
    const int plain = rightEdge(0);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(rightEdge(-80), plain - 16);
    ASSERT_NE(Font().PrimaryRecord, nullptr);
    Font().PrimaryRecord->MatrixPermille[0] = 2000;
    EXPECT_EQ(rightEdge(-80), plain - 32);
    // Repaints keep the pair; a pair with a missing glyph shows nothing.
    InvalidateRect(preview->Handle(), nullptr, TRUE);
    hl::RunUntilIdle();
    EXPECT_EQ(InkColumns(preview->Handle()).second, plain - 32);
    preview->SetKernPair("A", "nosuchglyph", 0);
    EXPECT_EQ(InkPixels(preview->Handle()), 0);
    InvalidateRect(preview->Handle(), nullptr, TRUE);
    hl::RunUntilIdle();
    EXPECT_EQ(InkPixels(preview->Handle()), 0);
}

TEST_F(Previews, SampleTextKeepsTwentyCharactersAndABufferForEach) {
    Open();
    SampleTextPreview* preview = Make<SampleTextPreview>();
    preview->SetPreviewText("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(preview->Text, "abcdefghijklmnopqrst");
    EXPECT_EQ(preview->BufferCount(), 20);
    preview->RedrawPreviewText();
    const int inkLong = InkPixels(preview->Handle());
    EXPECT_GT(inkLong, 0);

    preview->SetPreviewText("Hop");
    EXPECT_EQ(preview->BufferCount(), 3);
    for (int i = 4; i <= 20; ++i)
        EXPECT_EQ(preview->Buffers[static_cast<size_t>(i)], nullptr) << i;
    int16_t width = 0, sidebearing = 0;
    int32_t total = 0;
    for (const char* name : {"H", "o", "p"}) {
        ASSERT_EQ(Font().GetGlyphMetrics(name, width, sidebearing), 0);
        total += width;
    }
    EXPECT_EQ(preview->TotalAdvance, total);

    // A code without a glyph name in the encoding is set as a space; the
    // Windows-1252 character typed in UTF-8 finds its glyph.
    preview->SetPreviewText("\x7f");
    ASSERT_EQ(Font().GetGlyphMetrics("space", width, sidebearing), 0);
    EXPECT_EQ(preview->TotalAdvance, width);
    preview->SetPreviewText("\xc3\xa4"); // ä
    ASSERT_EQ(Font().GetGlyphMetrics("adieresis", width, sidebearing), 0);
    EXPECT_EQ(preview->TotalAdvance, width);

    preview->SetPreviewText("");
    preview->RedrawPreviewText();
    EXPECT_EQ(InkPixels(preview->Handle()), 0);
    preview->SetPreviewText("Hop");
    preview->RedrawPreviewText();
    EXPECT_GT(InkPixels(preview->Handle()), 0);
    preview->ClearPreviewText();
    EXPECT_EQ(InkPixels(preview->Handle()), 0);
    EXPECT_EQ(preview->BufferCount(), 3) << "the buffers stay for the next text";
}

TEST_F(Previews, ClicksReachTheParentDialog) {
    Open();
    GlyphPreview* glyph = Make<GlyphPreview>();
    SampleTextPreview* sample = Make<SampleTextPreview>();
    sample->PlacePreview(150, 10, 100, 40);
    hl::RunUntilIdle();
    auto middle = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    POINT g = middle(glyph->Handle());
    ClickAt(g.x, g.y);
    EXPECT_EQ(window->PreviewDoubleClicks, 0);
    hl::Click(g.x, g.y);
    hl::Click(g.x, g.y);
    hl::RunUntilIdle();
    EXPECT_EQ(window->PreviewDoubleClicks, 1);
    EXPECT_EQ(window->SampleClicks, 0);
    hl::Advance(600);

    POINT s = middle(sample->Handle());
    hl::Click(s.x, s.y);
    hl::Click(s.x, s.y);
    hl::RunUntilIdle();
    // The first press, then the double click.
    EXPECT_EQ(window->SampleClicks, 1);
    EXPECT_EQ(window->PreviewDoubleClicks, 2);
}

} // namespace
} // namespace glyph_dialogs
