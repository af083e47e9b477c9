/*
 * Measures the white space between two glyphs and finds the kern that brings it to a target. Each
 * glyph is rendered once and reduced to its outermost x in horizontal bands, for use on either
 * side of a pair, and cached by name until the font's glyphs or matrix change. The two profiles
 * are subtracted into gaps, which are shifted by a trial kern and condensed into one number. The
 * steps share the object's state: SolveKern works on the gaps of the last ComputeGaps, so
 * MeasurePair or the same steps must come first.
 */
#include "kerning/auto_kerner.h"

#include "font/encoding_table.h"
#include "font/type1_font.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The font's record whose matrix the glyphs are rendered through.
EditRecord& RenderRecord(Type1Font& font) {
    // With no document attached PrimaryRecord is null and the active record serves; one of the two
    // must be set.
    return font.PrimaryRecord ? *font.PrimaryRecord : *font.ActiveRecord;
}

// Calls visit(x1, y1, x2, y2) for every segment of the buffer's contours.
template <class Visit> void ForEachSegment(const OutlineBuffer& glyph, Visit visit) {
    // Contours lie one after another in Points, and start is the first point of the current one. A
    // contour of n points gives n - 1 segments, as its last point is not joined to its first.
    int start = 0;
    for (int c = 0; c < glyph.ContourCount; ++c) {
        int n = glyph.ContourPointCounts[c];
        for (int i = start; i + 1 < start + n; ++i) {
            const OutlinePoint& a = glyph.Points[i];
            const OutlinePoint& b = glyph.Points[i + 1];
            visit(a.x, a.y, b.x, b.y);
        }
        start += n;
    }
}

// Rounds down for a positive b, where plain division rounds towards zero: -25 by 20 gives -2, not
// -1. Heights below the baseline need this to land in the right band.
int FloorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The x of the segment's part within low..high that lies furthest to the
// right (rightmost) or to the left; false when the segment misses the band.
bool ExtremeInBand(int x1, int y1, int x2, int y2, int low, int high, bool rightmost, int& x) {
    if (std::max(y1, y2) < low || std::min(y1, y2) > high)
        return false;
    // (xe, ye) is the end on the wanted side, (xo, yo) the other.
    bool firstWanted = rightmost ? x1 > x2 : x1 < x2;
    int xe = firstWanted ? x1 : x2, ye = firstWanted ? y1 : y2;
    int xo = firstWanted ? x2 : x1, yo = firstWanted ? y2 : y1;
    // Along a straight line x changes in one direction only, so an end inside the band is already
    // the extreme.
    if (ye >= low && ye <= high) {
        x = xe;
        return true;
    }
    // The wanted end lies outside, so the extreme is where the line crosses the band's edge
    // nearest to it. From (0, 0) to (100, 100) with band 20..39 and rightmost, edge is 39 and x is
    // 39.
    int edge = ye > high ? high : low;
    x = ye == yo ? xe : xo + (xe - xo) * (edge - yo) / (ye - yo);
    return true;
}

constexpr const char* const LowerPairs[][2] = {{"n", "a"}, {"n", "e"}, {"n", "i"}, {"n", "o"},
                                               {"n", "u"}, {"a", "n"}, {"e", "n"}, {"i", "n"},
                                               {"o", "n"}, {"u", "n"}};
constexpr const char* const MixedPairs[][2] = {
    {"H", "a"}, {"H", "e"}, {"H", "i"}, {"H", "o"}, {"H", "u"}};
constexpr const char* const UpperPairs[][2] = {{"H", "O"}, {"H", "E"}, {"H", "M"}, {"O", "H"},
                                               {"O", "E"}, {"O", "M"}, {"E", "H"}, {"E", "O"},
                                               {"E", "M"}, {"M", "H"}, {"M", "O"}, {"M", "E"}};

} // namespace

// The record is picked once, here; a later change of PrimaryRecord is not followed.
AutoKerner::AutoKerner(Type1Font& font)
    : Font(font), Record(RenderRecord(font)),
      Renderer(std::make_unique<GlyphRenderer>(Record, font)) {}

// Gathers what the cached profiles depend on. LoadPair compares it with the value stored when the
// cache was last emptied.
AutoKerner::ProfileSource AutoKerner::CurrentSource() const {
    ProfileSource source;
    source.Revision = Font.GlyphRevision();
    source.Snapshot = UseGlyphSnapshot;
    source.StandardMatrix = Record.IsStandardMatrix;
    std::copy(Record.MatrixPermille, Record.MatrixPermille + 4, source.Matrix.begin());
    return source;
}

const AutoKerner::GlyphProfiles& AutoKerner::ProfilesOf(const std::string& name) {
    auto found = Profiles.find(name);
    if (found != Profiles.end())
        return found->second;
    // The entry stays even when the glyph has no contours, so an empty glyph is not rendered
    // again.
    GlyphProfiles& p = Profiles[name];
    Glyph.Reset();
    Glyph.BufferGlyphName = name;
    Glyph.AdvanceWidth = 0;
    Renderer->RenderGlyph(Record, Glyph, KERN_RENDER_FLATNESS, 0);
    p.HasContours = Glyph.ContourCount != 0;
    if (p.HasContours) {
        ScanBands(Glyph, true, p.AsLeft);
        ScanBands(Glyph, false, p.AsRight);
    }
    return p;
}

// One pass over the glyph's segments: each segment updates the bands its
// height range meets with its extreme x inside each (the rightmost one for
// a glyph on the left, measured from its advance width; the leftmost one
// for a glyph on the right).
void AutoKerner::ScanBands(const OutlineBuffer& glyph, bool rightmost, KernProfile& profile) {
    ClearProfile(profile);
    std::array<int, KERN_BAND_COUNT> best{};
    ForEachSegment(glyph, [&](int x1, int y1, int x2, int y2) {
        // Clamping to the table leaves first above last for a segment wholly outside it, and the
        // loop then does nothing.
        int first = std::max(KERN_BAND_FIRST, FloorDiv(std::min(y1, y2), KERN_BAND_HEIGHT));
        int last = std::min(KERN_BAND_LAST, FloorDiv(std::max(y1, y2), KERN_BAND_HEIGHT));
        for (int b = first; b <= last; ++b) {
            int low = KERN_BAND_HEIGHT * b, high = low + KERN_BAND_HEIGHT - 1, x = 0;
            if (!ExtremeInBand(x1, y1, x2, y2, low, high, rightmost, x))
                continue;
            KernBandEntry& e = profile[static_cast<size_t>(b - KERN_BAND_FIRST)];
            int& m = best[static_cast<size_t>(b - KERN_BAND_FIRST)];
            // The first hit in a band is taken whatever its x, so the zeros in best never compete
            // with real values.
            if (!e.Valid || (rightmost ? x > m : x < m)) {
                m = x;
                e.Valid = true;
            }
        }
    });
    // With advance width 600 and rightmost x 560 the left glyph stores -40; a right glyph starting
    // at 50 then gives a gap of 50 - (-40) = 90.
    for (size_t i = 0; i < profile.size(); ++i)
        if (profile[i].Valid)
            profile[i].X = static_cast<int16_t>(rightmost ? best[i] - glyph.AdvanceWidth : best[i]);
}

int AutoKerner::LoadPair(const std::string& left, const std::string& right) {
    // These point into the cache, so they are reset before it may be emptied and stay null on each
    // failure: a name missing from the encoding or a glyph without contours.
    LeftLoaded = RightLoaded = nullptr;
    if (Font.FontEncoding->CodeOfName(left) < 0 || Font.FontEncoding->CodeOfName(right) < 0)
        return -1;
    if (ProfileSource source = CurrentSource(); !(source == ProfilesSource)) {
        Profiles.clear();
        ProfilesSource = source;
    }
    const GlyphProfiles& l = ProfilesOf(left);
    if (!l.HasContours)
        return -1;
    const GlyphProfiles& r = ProfilesOf(right);
    if (!r.HasContours)
        return -1;
    LeftLoaded = &l;
    RightLoaded = &r;
    return 0;
}

void AutoKerner::ClearProfile(KernProfile& profile) {
    profile.fill(KernBandEntry{});
}

void AutoKerner::BuildLeftProfile() {
    if (LeftLoaded)
        Left = LeftLoaded->AsLeft;
    else
        ClearProfile(Left);
}

void AutoKerner::BuildRightProfile() {
    if (RightLoaded)
        Right = RightLoaded->AsRight;
    else
        ClearProfile(Right);
}

void AutoKerner::ComputeGaps() {
    // Valid gaps are also packed at the front of ValidGapValues; entries from ValidGaps on are
    // leftovers and must not be read.
    ValidGaps = 0;
    for (int i = 0; i < KERN_BAND_COUNT; ++i) {
        Gap[i] = {};
        if (Left[i].Valid && Right[i].Valid) {
            Gap[i] = {true, static_cast<int16_t>(Right[i].X - Left[i].X)};
            ValidGapValues[ValidGaps] = Gap[i].X;
            ++ValidGaps;
        }
    }
}

// Starts from Gap each time, so successive shifts don't add up.
void AutoKerner::ShiftGaps(int k) {
    for (int i = 0; i < KERN_BAND_COUNT; ++i)
        Shifted[i] = Gap[i].Valid ? KernBandEntry{true, static_cast<int16_t>(Gap[i].X + k)}
                                  : KernBandEntry{};
}

int AutoKerner::CountShiftedBands() const {
    return static_cast<int>(std::count_if(Shifted.begin(), Shifted.end(),
                                          [](const KernBandEntry& e) { return e.Valid; }));
}

// The root of the count divided by the sum of 1/g², which lets narrow gaps dominate: 50 and 100
// give about 63, not 75. It reads Shifted, so ShiftGaps must run first.
double AutoKerner::GapMeasure() const {
    if (ValidGaps == 0)
        return 0;
    double sum = 0;
    for (const KernBandEntry& e : Shifted) {
        if (!e.Valid)
            continue;
        int32_t g2 = static_cast<int32_t>(e.X) * e.X;
        // Squaring drops the sign, so an overlap of 40 counts like a gap of 40. A zero gap counts
        // as 1 to avoid dividing by zero.
        sum += g2 == 0 ? 1.0 : 1.0 / g2;
    }
    return sum == 0 ? 0 : std::sqrt(ValidGaps / sum);
}

int AutoKerner::RoundedMeasure() const {
    return static_cast<int>(std::lround(GapMeasure()));
}

// ShiftGaps(k) then RoundedMeasure, without writing the shifted gaps: the
// same sum over the valid gaps in their bands' order.
int AutoKerner::RoundedMeasureAt(int k) const {
    if (ValidGaps == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < ValidGaps; ++i) {
        // Narrowed to 16 bits exactly as in ShiftGaps, to keep both measures equal.
        int16_t g = static_cast<int16_t>(ValidGapValues[static_cast<size_t>(i)] + k);
        int32_t g2 = static_cast<int32_t>(g) * g;
        sum += g2 == 0 ? 1.0 : 1.0 / g2;
    }
    return static_cast<int>(std::lround(sum == 0 ? 0 : std::sqrt(ValidGaps / sum)));
}

int AutoKerner::SolveKern(int target) {
    if (ValidGaps == 0)
        return 0;
    int k = 0;
    int m = RoundedMeasureAt(0);
    int bestK = 0, bestError = std::abs(m - target);
    bool crossed = true;
    // For a target beyond 1000 either way, or one already met, k stays 0.
    if (std::abs(target) <= 1000 && m != target) {
        // The measure is symmetric in the gaps' sign: below its smallest
        // value a target is never reached, so the search is bounded and
        // keeps the value that came nearest.
        bool falling = m > target;
        crossed = false;
        for (int step = 0; step < KERN_SOLVE_MAX_STEPS; ++step) {
            // Moves by a third of the error plus one, so even an error of 1 or 2 makes progress.
            // With m = 90 and target 60 the first k is -11.
            int next = falling ? k - (m - target) / 3 - 1 : k - (m - target) / 3 + 1;
            next = std::clamp(next, -KERN_SOLVE_LIMIT, KERN_SOLVE_LIMIT);
            // Held at the limit, k can't move any further.
            if (next == k)
                break;
            k = next;
            m = RoundedMeasureAt(k);
            if (std::abs(m - target) < bestError) {
                bestError = std::abs(m - target);
                bestK = k;
            }
            if (falling ? m <= target : m >= target) {
                crossed = true;
                break;
            }
        }
    }
    if (!crossed)
        k = bestK;
    ShiftGaps(k);
    // When the glyphs face each other over less than 300 units of height, only 60 percent of the
    // kern is returned: -50 becomes -30. Shifted keeps the full shift.
    if (CountShiftedBands() * KERN_BAND_HEIGHT < 300)
        k = MulDiv(k, 60, 100);
    return k;
}

int AutoKerner::MeasurePair(const std::string& left, const std::string& right, int& measure) {
    measure = 0;
    if (LoadPair(left, right) != 0)
        return -1;
    BuildLeftProfile();
    BuildRightProfile();
    ComputeGaps();
    // RoundedMeasure reads Shifted, so the unkerned gaps are put there with a shift of 0.
    ShiftGaps(0);
    measure = RoundedMeasure();
    return 0;
}

// Pairs that can't be measured count neither in the sum nor in the divisor; if none can, the
// default reference is returned.
int AutoKerner::AverageMeasure(const char* const (*pairs)[2], int count) {
    int sum = 0, measured = 0;
    for (int i = 0; i < count; ++i) {
        int m = 0;
        if (MeasurePair(pairs[i][0], pairs[i][1], m) == 0) {
            sum += m;
            ++measured;
        }
    }
    return measured ? sum / measured : KERN_DEFAULT_REFERENCE;
}

// Like the other two references, this overwrites the loaded pair and its gaps, so take it before
// measuring the pair to be solved.
int AutoKerner::LowerCaseReference() {
    return AverageMeasure(LowerPairs, static_cast<int>(std::size(LowerPairs)));
}

int AutoKerner::MixedCaseReference() {
    return AverageMeasure(MixedPairs, static_cast<int>(std::size(MixedPairs)));
}

int AutoKerner::UpperCaseReference() {
    return AverageMeasure(UpperPairs, static_cast<int>(std::size(UpperPairs)));
}
