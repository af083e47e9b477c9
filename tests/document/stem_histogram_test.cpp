// The stem-width histogram of NimbusSans: its peaks lie at the font's own
// StemSnap values, and the run over the document counts what the stored
// glyphs give.
#include "document/stem_histogram.h"

#include "document/char_document.h"
#include "font/font_dictionary.h"
#include "tests/document/document_fixture.h"

#include <cstdio>
#include <cstring>

using tessaril_test::UrwFontDir;

namespace {

struct NeverStop : RunProgressSink {
    void SetProgress(int) override {}
    bool CancelRequested() override { return false; }
};

class StemHistogramTest : public tessaril_test::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
        doc->MakeRunProgress = [](HWND) { return std::make_unique<NeverStop>(); };
    }
    std::unique_ptr<CharDocument> doc;
};

// A snap value counts when a width within 3 units of it is a local peak of
// at least 3 stems.
int SnapValuesAtPeaks(const StemHistogram& h, int direction, const StemSnapList& snap) {
    const bool all[HISTOGRAM_CLASSES] = {true, true, true};
    int atPeak = 0;
    for (int k = 0; k < snap.Count; ++k) {
        bool found = false;
        for (int w = snap.Values[k] - 3; w <= snap.Values[k] + 3 && !found; ++w) {
            const int c = h.Sum(direction, w, all);
            found =
                c >= 3 && c >= h.Sum(direction, w - 1, all) && c >= h.Sum(direction, w + 1, all);
        }
        atPeak += found;
    }
    return atPeak;
}

TEST_F(StemHistogramTest, PeaksLieAtTheFontsOwnStemSnapValues) {
    StemHistogram histogram;
    ASSERT_EQ(CalculateStemHistogram(*doc, histogram, 0), 0);
    const FontDictionary& d = *doc->Font->CurrentDictionary;
    ASSERT_EQ(d.StemSnapV.Count, 12);
    ASSERT_EQ(d.StemSnapH.Count, 12);
    const int v = SnapValuesAtPeaks(histogram, HISTOGRAM_VERTICAL, d.StemSnapV);
    const int h = SnapValuesAtPeaks(histogram, HISTOGRAM_HORIZONTAL, d.StemSnapH);
    std::printf("StemSnapV at peaks: %d of 12, StemSnapH: %d of 12\n", v, h);
    EXPECT_GE(v, 8);
    EXPECT_GE(h, 8);
    // Widths 0 and 200 are never counted.
    for (int dir : {HISTOGRAM_HORIZONTAL, HISTOGRAM_VERTICAL})
        for (int c = 0; c < HISTOGRAM_CLASSES; ++c) {
            EXPECT_EQ(histogram.Counts[dir][c][0], 0);
            EXPECT_EQ(histogram.Counts[dir][c][200], 0);
        }

    // The run over the document counts exactly what the stored glyphs give.
    StemHistogram stored;
    CollectStemHistogram(*doc->Record, *doc->Font, stored);
    EXPECT_EQ(std::memcmp(&stored, &histogram, sizeof stored), 0);
}

} // namespace
