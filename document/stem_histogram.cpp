// The stem-width histogram of a font.
#include "document/stem_histogram.h"

#include "common/private_messages.h"
#include "document/autohint.h"
#include "document/char_document.h"
#include "font/charstring_encoder.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"

HistogramDisplayChoices HistogramDisplay;

// Assigning a fresh object brings back the member defaults, which show the horizontal stems of
// capitals alone.
void ResetHistogramDisplay() {
    HistogramDisplay = HistogramDisplayChoices{};
}

void StemHistogram::Clear() {
    *this = StemHistogram{};
}

// A width outside 0..200 gives 0, so a caller may step past either end of the table. The direction
// is used directly as an index and must be 0 or 1.
int StemHistogram::Sum(int direction, int width, const bool (&classes)[HISTOGRAM_CLASSES]) const {
    if (width < 0 || width >= HISTOGRAM_WIDTHS)
        return 0;
    int sum = 0;
    for (int c = 0; c < HISTOGRAM_CLASSES; ++c)
        if (classes[c])
            sum += Counts[direction][c][width];
    return sum;
}

void CountStems(StemHistogram& histogram, const AutoHinter& hinter, const std::string& name) {
    // The row follows the order of the class flags that Sum reads: 0 capitals, 1 small letters, 2
    // other names.
    const int row = IsCapitalName(name) ? 0 : IsSmallName(name) ? 1 : 2;
    auto add = [&](int direction, const std::vector<HintStem>& stems) {
        for (const HintStem& s : stems) {
            // A stem from 100 to 185 counts under width 85; one whose High is not above its Low is
            // skipped.
            const int w = s.High - s.Low;
            if (w <= 0 || w >= 200)
                continue; // 200 and beyond are no stems worth snapping to
            int16_t& counter = histogram.Counts[direction][row][w];
            // A full counter stays at 32767 instead of wrapping round to a negative count.
            if (counter < INT16_MAX)
                ++counter;
        }
    };
    add(HISTOGRAM_HORIZONTAL, hinter.HStems);
    add(HISTOGRAM_VERTICAL, hinter.VStems);
}

void CollectStemHistogram(EditRecord& record, Type1Font& font, StemHistogram& histogram) {
    histogram.Clear();
    AutoHinter hinter(record, font);
    for (int i = 0; i < font.GlyphCount; ++i) {
        const GlyphProgram* glyph = font.GlyphAt(i);
        if (glyph == nullptr || glyph->Bytes() == nullptr)
            continue;
        if (hinter.LoadHintProgram(*glyph) != 0)
            continue;
        // The hinter is reused for the next glyph, so its stems are counted before another program
        // is loaded.
        hinter.HintLoadedOutline();
        CountStems(histogram, hinter, glyph->ProgramName);
    }
}

int CalculateStemHistogram(CharDocument& document, StemHistogram& histogram, HWND window) {
    if (document.PreviewHistory)
        document.RestorePreviewUndo();
    document.RebuildDisplayList();
    histogram.Clear();
    AutoHinter hinter(*document.Record, *document.Font);
    CharacterRun run;
    run.Store = false;
    run.ProgressTextId = PROGRESS_HISTOGRAM;
    run.Step = [&](CharDocument& d, HWND) {
        // The hinter takes a charstring, not commands, so the loaded list is encoded first. A
        // character that fails is left out and the run goes on.
        GlyphProgram program("", 1000);
        if (EncodeCommandList(d.Record->CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
            return;
        if (hinter.LoadHintProgram(program) != 0)
            return;
        hinter.HintLoadedOutline();
        CountStems(histogram, hinter, d.Record->CharacterName);
    };
    return document.RunOnAllCharacters(run, window);
}
