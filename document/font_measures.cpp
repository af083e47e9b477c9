// The font-wide computations of the character document: the font bounding
// box, the guide-line heights and widths, and the estimate of the font
// file's size.
#include "document/font_measures.h"

#include "common/private_messages.h"
#include "document/char_document.h"
#include "document/character_runs.h"
#include "document/document_texts.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/glyph_renderer.h"
#include "platform/user.h"

#include <algorithm>

// Kept in eighths of a font unit, as the renderer delivers it; UpdateFontBBoxOnSave converts it to
// whole units.
RenderedBox CalculatedFontBox;
// The four heights are in eighths of a font unit, MaxWidth and AvgWidth in whole units.
GuideMeasures CalculatedGuides;

namespace {

// Start values beyond the heights expected, so that the first measured one replaces them through
// max or min. A guide still equal to its start value was not measured.
constexpr int32_t GUIDE_UNSET_HIGH = -20000; // ascender, cap height, x-height
constexpr int32_t GUIDE_UNSET_LOW = 20000;   // descender

// Empty sides take the default box.
void DefaultEmptySides(RenderedBox& box) {
    // Each side is tested by itself against the start value of an empty box. The defaults are in
    // eighths like the rest, since they go through the same conversion.
    if (box.Left == INT32_MAX)
        box.Left = DEFAULT_BOX_LEFT;
    if (box.Right == INT32_MIN)
        box.Right = DEFAULT_BOX_RIGHT;
    if (box.Top == INT32_MIN)
        box.Top = DEFAULT_BOX_TOP;
    if (box.Bottom == INT32_MAX)
        box.Bottom = DEFAULT_BOX_BOTTOM;
}

// Out-of-range values stop at the limit; a bare cast would wrap them to the other sign.
int16_t ToInt16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Eighths to font units, rounded outwards so that the box holds every point.
int32_t FloorEighths(int32_t v) {
    // Integer division cuts towards zero, so negative values need the extra 7: -9 gives -2, while
    // 9 gives 1.
    return v >= 0 ? v / 8 : -((-v + 7) / 8);
}
int32_t CeilEighths(int32_t v) {
    // The mirror case: 9 gives 2 and -9 gives -1.
    return v >= 0 ? (v + 7) / 8 : -(-v / 8);
}

// The largest and the average of the widths of codes 32..255.
void WidthsOf(const EditRecord& r, int32_t& maximum, int32_t& average) {
    // The average is over all 224 codes from 32 to 255, so codes with width 0 pull it down.
    int32_t sum = 0;
    maximum = 0;
    for (int code = 32; code <= 255; ++code) {
        int32_t w = static_cast<uint16_t>(r.CharWidths[code]);
        sum += w;
        maximum = std::max(maximum, w);
    }
    average = sum / 224;
}

} // namespace

void MeasureGlyphBox(EditRecord& r, GlyphRenderer& renderer, OutlineBuffer& buffer,
                     const std::string& name, RenderedBox& box) {
    // The box is only widened here, never reset, so one box can gather the whole font. The caller
    // starts it empty.
    buffer.BufferGlyphName = name;
    if (r.IsStandardMatrix) {
        // The curves' own extrema: exact, and no curve is subdivided.
        renderer.Box = &box;
        renderer.ExtremaOnly = true;
        renderer.RenderGlyph(r, buffer, RENDER_DEFAULT_FLATNESS, 1);
        // The box belongs to the caller, so the renderer must not keep pointing at it after this
        // glyph.
        renderer.Box = nullptr;
        renderer.ExtremaOnly = false;
        return;
    }
    // Through another matrix the flattened, transformed points count.
    renderer.RenderGlyph(r, buffer, RENDER_DEFAULT_FLATNESS, 1);
    // The loop stays within the buffer's capacity even if the count should be higher.
    const int n = std::min(buffer.PointCount(), OUTLINE_MAX_POINTS);
    for (int i = 0; i < n; ++i)
        box.Add(buffer.Points[static_cast<size_t>(i)].x, buffer.Points[static_cast<size_t>(i)].y);
}

// After 0 the characters are suspended and the caller owes a ResumeAfterFontPass. After -1
// everything has been resumed here and the caller just leaves.
int CharDocument::SuspendForFontPass() {
    if (Font->SuspendOpenCharacters() == 0)
        return 0;
    Font->ResumeOpenCharacters();
    RebuildViews();
    Font->RedrawOtherViews(this);
    ClearStatusLine();
    return -1;
}

void CharDocument::ResumeAfterFontPass() {
    Font->ResumeOpenCharacters();
    RebuildViews();
    Font->RedrawOtherViews(this);
    if (Record->OwnerWindow)
        UpdateWindow(Record->OwnerWindow);
}

int CharDocument::CalculateFontBBox(HWND window) {
    EditRecord& r = *Record;
    // The font is tested first, since suspending goes through it.
    if (!Font || SuspendForFontPass() != 0)
        return -1;
    if (window)
        UpdateWindow(window);
    GlyphRenderer renderer(r, *Font);
    auto buffer = std::make_unique<OutlineBuffer>();
    // Starts empty, because MeasureGlyphBox only adds to it.
    CalculatedFontBox = RenderedBox{};
    ShowStatusText(DocumentText(IDS_CALCULATING_BBOX).c_str());
    RunAborted = 0;
    // A factory that has been set takes precedence over the standard progress box.
    std::unique_ptr<RunProgressSink> progress =
        MakeRunProgress ? MakeRunProgress(window) : MakeProgressBox(window);
    std::string name;
    int done = 0;
    // The name calls return 0 while there is a glyph; an abort ends the loop before the next one
    // is measured.
    for (int more = Font->FirstGlyphName(name); more == 0 && !RunAborted;
         more = Font->NextGlyphName(name), ++done) {
        // With 50 of 200 glyphs done this is 25. The test keeps a font without glyphs from
        // dividing by zero.
        const int percent =
            Font->GlyphCount > 0 ? static_cast<int>(int32_t{done} * 100 / Font->GlyphCount) : 0;
        progress->SetProgress(percent);
        ShowRunProgress(percent, name);
        MeasureGlyphBox(r, renderer, *buffer, name, CalculatedFontBox);
        if (progress->CancelRequested())
            RunAborted = 1;
    }
    // Also reached after a cancel, and 0 is returned then too: the box covers the glyphs measured
    // so far.
    DefaultEmptySides(CalculatedFontBox);
    ClearStatusLine();
    // The record served for rendering the font's glyphs, so it no longer counts as holding a
    // character until the open ones are resumed.
    r.CharacterLoaded = 0;
    // The progress display goes away before the views are rebuilt.
    progress.reset();
    ResumeAfterFontPass();
    ShowStatusText("");
    return 0;
}

int CharDocument::UpdateFontBBoxOnSave(HWND window) {
    EditRecord& r = *Record;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (window)
        SetCapture(window);
    // Unlike CalculateFontBBox this neither suspends nor resumes: the save has done the one and
    // will do the other. There is no progress box and no cancel, so the box covers every glyph the
    // loop is given.
    GlyphRenderer renderer(r, *Font);
    auto buffer = std::make_unique<OutlineBuffer>();
    CalculatedFontBox = RenderedBox{};
    ShowStatusText(DocumentText(IDS_CALCULATING_BBOX).c_str());
    std::string name;
    for (int more = Font->FirstGlyphName(name); more == 0; more = Font->NextGlyphName(name))
        MeasureGlyphBox(r, renderer, *buffer, name, CalculatedFontBox);
    ClearStatusLine();
    r.CharacterLoaded = 0;
    DefaultEmptySides(CalculatedFontBox);
    const RenderedBox& b = CalculatedFontBox;
    // Lower sides round down and upper sides round up. A left edge of -9 eighths becomes -2 and a
    // right edge of 4001 becomes 501, so no point falls outside.
    r.FontBBox = BoxI16{ToInt16(FloorEighths(b.Left)), ToInt16(CeilEighths(b.Top)),
                        ToInt16(CeilEighths(b.Right)), ToInt16(FloorEighths(b.Bottom))};
    // Has to follow the assignment, because it works from the new box.
    Font->CentreFromBBox();
    ShowStatusText("");
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    if (window)
        ReleaseCapture();
    return 0;
}

int CharDocument::LoadGlyphForMeasure(const std::string& name, const MeasureProcedure& procedure) {
    EditRecord& r = *Record;
    auto program = std::make_unique<GlyphProgram>("", 1000);
    // The record points at a local program from here on, so the pointer is cleared below before
    // the program is destroyed.
    r.RunInputProgram = program.get();
    Font->LoadCharstring(name, *program);
    ReadProgramIntoCommandList(*program);
    RebuildDisplayList();
    CurrentEditRecord = &r;
    r.CharacterName = name;
    // Runs while the display list exists; what it needs must be copied out, as the list is freed
    // right after.
    if (procedure)
        procedure();
    // Leaves the record without a character, ready for the next guide glyph.
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    r.CharacterLoaded = 0;
    r.CharacterName.clear();
    r.RunInputProgram = nullptr;
    return 0;
}

void CharDocument::MeasureGuideGlyphs() {
    EditRecord& r = *Record;
    CalculatedGuides.Ascender = GUIDE_UNSET_HIGH;
    CalculatedGuides.CapHeight = GUIDE_UNSET_HIGH;
    CalculatedGuides.XHeight = GUIDE_UNSET_HIGH;
    CalculatedGuides.Descender = GUIDE_UNSET_LOW;
    // The caller then sees start values only: the menu command reports each guide, and the save
    // keeps the font's own.
    if (!CanMeasureOutlines())
        return; // every guide stays unset
    struct Guide {
        const char* Glyph;
        int32_t* Value;
        bool Top; // raised to the box top, else lowered to the bottom
    };
    const Guide guides[] = {{"d", &CalculatedGuides.Ascender, true},
                            {"H", &CalculatedGuides.CapHeight, true},
                            {"x", &CalculatedGuides.XHeight, true},
                            {"p", &CalculatedGuides.Descender, false}};
    for (const Guide& g : guides)
        LoadGlyphForMeasure(g.Glyph, [&] {
            // Starts inverted, so a glyph that adds nothing leaves right below left, which is the
            // test after the loop.
            BoxI16 box{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT,
                       EXTENT_EMPTY_BOTTOM};
            for (DisplayItem* item : r.DisplayList)
                item->AddItemToContourBox(box);
            if (box.right < box.left)
                return; // draws nothing: the value stays unset
            if (g.Top)
                *g.Value = std::max<int32_t>(*g.Value, box.top);
            else
                *g.Value = std::min<int32_t>(*g.Value, box.bottom);
        });
}

int CharDocument::CalculateGuidelines(HWND window) {
    EditRecord& r = *Record;
    CurrentEditRecord = &r;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    ShowStatusText(DocumentText(IDS_CALCULATING_GUIDES).c_str());
    // Leaving here must restore the wait cursor set above; SuspendForFontPass has already undone
    // its own work.
    if (!Font || SuspendForFontPass() != 0) {
        SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
        return -1;
    }
    if (window && IsWindow(window))
        UpdateWindow(window);
    MeasureGuideGlyphs();
    struct Missing {
        int32_t* Value;
        int32_t Unset;
        int16_t Present;
        UINT TextId;
    };
    const GuideHeightSet& g = r.GuideHeights;
    const Missing checks[] = {
        {&CalculatedGuides.Ascender, GUIDE_UNSET_HIGH, g.Ascender, IDS_NO_ASCENDER},
        {&CalculatedGuides.CapHeight, GUIDE_UNSET_HIGH, g.CapHeight, IDS_NO_CAP_HEIGHT},
        {&CalculatedGuides.XHeight, GUIDE_UNSET_HIGH, g.XHeight, IDS_NO_X_HEIGHT},
        {&CalculatedGuides.Descender, GUIDE_UNSET_LOW, g.Descender, IDS_NO_DESCENDER}};
    // A guide that was not measured is reported and takes the font's present value. That is in
    // whole units, hence the factor: 700 becomes 5600 eighths.
    for (const Missing& m : checks)
        if (*m.Value == m.Unset) {
            ShowMessage({static_cast<int>(m.TextId), MESSAGE_CAPTION, DocumentText(m.TextId),
                         MB_ICONINFORMATION | MB_OK});
            *m.Value = int32_t{m.Present} * 8;
        }
    WidthsOf(r, CalculatedGuides.MaxWidth, CalculatedGuides.AvgWidth);
    ResumeAfterFontPass();
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
    ShowStatusText("");
    return 0;
}

int CharDocument::UpdateGuidelinesOnSave(HWND window) {
    EditRecord& r = *Record;
    CurrentEditRecord = &r;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (window && IsWindow(window))
        UpdateWindow(window);
    MeasureGuideGlyphs();
    GuideHeightSet& g = r.GuideHeights;
    // A guide glyph that is missing keeps the value the font has.
    auto take = [](int32_t measured, int32_t unset, int16_t& value) {
        // Back to whole units, cut towards zero: 5607 eighths give 700.
        if (measured != unset)
            value = ToInt16(measured / 8);
    };
    take(CalculatedGuides.Ascender, GUIDE_UNSET_HIGH, g.Ascender);
    take(CalculatedGuides.CapHeight, GUIDE_UNSET_HIGH, g.CapHeight);
    take(CalculatedGuides.XHeight, GUIDE_UNSET_HIGH, g.XHeight);
    take(CalculatedGuides.Descender, GUIDE_UNSET_LOW, g.Descender);
    int32_t maximum = 0, average = 0;
    WidthsOf(r, maximum, average);
    // Widths are in whole units already, so they are clamped but not divided.
    g.MaxWidth = ToInt16(maximum);
    g.AvgWidth = ToInt16(average);
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    ReleaseCapture();
    return 0;
}

int32_t CharDocument::EstimateFontFileSize() const {
    // The fixed part of the estimate, to which the variable parts are added.
    int32_t size = 6672;
    // A glyph adds its length less 4, so 120 bytes count as 116. Programs of 4 bytes or fewer add
    // nothing, which keeps the sum from shrinking.
    for (int i = 0; i < Font->GlyphCount; ++i)
        if (const GlyphProgram* g = Font->GlyphAt(i); g && g->Length() > 4)
            size += g->Length() - 4;
    // Each subroutine adds 12 on top of its length: 10 bytes count as 22.
    for (int i = 0; i < Font->SubrCount; ++i)
        if (const GlyphProgram* s = Font->SubrAt(i))
            size += s->Length() + 12;
    // Only an encoding other than the standard one adds to the size, by the lengths of its glyph
    // names for codes 32 to 255.
    const FontDictionary* d = Font->CurrentDictionary.get();
    if (d && Font->FontEncoding && d->Encoding != "STANDARDENCODING")
        for (int code = 32; code <= 255; ++code)
            size += static_cast<int32_t>(Font->FontEncoding->NameOfCode(code).size());
    return size;
}
