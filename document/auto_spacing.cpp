#include "document/auto_spacing.h"

#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

int16_t BaseDistance = SPACING_NORMAL_DISTANCE;

namespace {

constexpr int SPACING_FLATNESS = 50;
// Every search stays within this many units of its start: no real glyph is
// spaced further, and broken ones cannot run a search away.
constexpr int SEARCH_LIMIT = 4000;
constexpr int COARSE_STEP = 10;

int FloorBand(int y) {
    return y >= 0 ? y / SPACING_BAND_HEIGHT
                  : -((-y + SPACING_BAND_HEIGHT - 1) / SPACING_BAND_HEIGHT);
}

int CeilBand(int y) {
    return -FloorBand(-y);
}

// Sizes the profile to bands first..last, all invalid.
void Span(SpacingProfile& p, int first, int last) {
    p.First = first;
    p.Bands.assign(static_cast<size_t>(std::max(0, last - first + 1)), SpacingBand{});
}

// x of the line AB at height y, truncated toward zero as integer maths does.
int LineXAt(const OutlinePoint& a, const OutlinePoint& b, int y) {
    if (a.y == b.y)
        return a.x;
    return a.x + static_cast<int>(static_cast<int64_t>(b.x - a.x) * (y - a.y) / (b.y - a.y));
}

// The smallest shift at which f reaches the target; f never falls as the
// shift grows. Coarse steps find the bracket, unit steps finish it, and
// both stay within the search limit.
int SearchShift(const std::function<int(int)>& f, int target) {
    int s = 0;
    if (f(s) < target) {
        while (s < SEARCH_LIMIT && f(s) < target)
            s += COARSE_STEP;
    } else {
        while (s > -SEARCH_LIMIT && f(s - COARSE_STEP) >= target)
            s -= COARSE_STEP;
    }
    while (s > -SEARCH_LIMIT && f(s - 1) >= target)
        --s;
    return s;
}

int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

const SpacingBand* SpacingProfile::Band(int i) const {
    int k = i - First;
    if (k < 0 || k >= static_cast<int>(Bands.size()))
        return nullptr;
    return &Bands[static_cast<size_t>(k)];
}

AutoSpacer::AutoSpacer(EditRecord& record, Type1Font& font)
    : Record(record), Font(font), Renderer(std::make_unique<GlyphRenderer>(
                                      font.PrimaryRecord ? *font.PrimaryRecord : record, font)),
      Buffer(std::make_unique<OutlineBuffer>()) {
    Buffer->Reset();
    Buffer->AdvanceWidth = 0;
    BaseDistance = SPACING_NORMAL_DISTANCE;
}

AutoSpacer::~AutoSpacer() = default;

int AutoSpacer::LoadGlyphByName(const std::string& name) {
    const EncodingTable* encoding =
        Record.FontEncoding ? Record.FontEncoding : Font.FontEncoding.get();
    if (encoding == nullptr || encoding->CodeOfName(name) < 0)
        return -1;
    Buffer->Reset();
    Buffer->BufferGlyphName = name;
    EditRecord& primary = Font.PrimaryRecord ? *Font.PrimaryRecord : Record;
    return FinishLoad(Renderer->RenderGlyph(primary, *Buffer, SPACING_FLATNESS, 0), name);
}

int AutoSpacer::LoadGlyphFromProgram(const std::string& name, const GlyphProgram& program) {
    if (Font.IndexOfGlyph(name) < 0)
        return -1;
    Buffer->Reset();
    Buffer->BufferGlyphName = name;
    return FinishLoad(Renderer->RenderProgram(Record, *Buffer, SPACING_FLATNESS, 0, program), name);
}

int AutoSpacer::FinishLoad(int rendered, const std::string& name) {
    // A broken charstring is not spaced from the part drawn before the fault.
    if (rendered != 0 || Buffer->ContourCount <= 0)
        return -1;
    int cls = ClassifyGlyphName(name);
    GlyphClass = cls == NAME_CLASS_CAPITAL ? 0 : cls == NAME_CLASS_SMALL ? 1 : NAME_CLASS_OTHER;
    return 0;
}

void AutoSpacer::MeasureXExtent() {
    int n = Buffer->ContourStart(Buffer->ContourCount);
    if (n <= 0)
        return; // nothing drawn: the extent stays as it is
    int lo = Buffer->Points[0].x, hi = lo;
    for (int k = 1; k < n; ++k) {
        lo = std::min<int>(lo, Buffer->Points[static_cast<size_t>(k)].x);
        hi = std::max<int>(hi, Buffer->Points[static_cast<size_t>(k)].x);
    }
    ExtentLeft = Clamp16(lo - SPACING_EXTENT_MARGIN);
    ExtentRight = Clamp16(hi + SPACING_EXTENT_MARGIN);
}

void AutoSpacer::SetExtent(int16_t left, int16_t right) {
    ExtentLeft = left;
    ExtentRight = right;
}

void AutoSpacer::SetWideDistance() {
    BaseDistance = SPACING_WIDE_DISTANCE;
}

void AutoSpacer::GlyphBandRange(int& first, int& last) const {
    int n = Buffer->ContourStart(Buffer->ContourCount);
    if (n <= 0) {
        first = 0, last = -1;
        return;
    }
    int lo = Buffer->Points[0].y, hi = lo;
    for (int k = 1; k < n; ++k) {
        lo = std::min<int>(lo, Buffer->Points[static_cast<size_t>(k)].y);
        hi = std::max<int>(hi, Buffer->Points[static_cast<size_t>(k)].y);
    }
    first = FloorBand(lo);
    last = FloorBand(hi);
}

void AutoSpacer::BuildLeftProfile() {
    BuildProfile(true);
}

void AutoSpacer::BuildRightProfile() {
    BuildProfile(false);
}

void AutoSpacer::BuildProfile(bool left) {
    int first, last;
    GlyphBandRange(first, last);
    Span(left ? LeftProfile : RightProfile, first, last);
    for (int i = first; i <= last; ++i) {
        int ylo = SPACING_BAND_HEIGHT * i, yhi = ylo + SPACING_BAND_HEIGHT - 1;
        if (left)
            RecordLeftBand(i, ylo, yhi);
        else
            RecordRightBand(i, ylo, yhi);
    }
}

void AutoSpacer::ClearProfile(SpacingProfile& profile) {
    for (SpacingBand& b : profile.Bands)
        b = SpacingBand{};
}

namespace {

// Calls visit(A, B) for every segment of the buffer reaching into ylo..yhi.
template <class Visit>
void ForSegmentsInBand(const OutlineBuffer& buffer, int ylo, int yhi, Visit visit) {
    int at = 0;
    for (int c = 0; c < buffer.ContourCount; ++c) {
        int n = buffer.ContourPointCounts[static_cast<size_t>(c)];
        for (int k = 0; k + 1 < n; ++k) {
            const OutlinePoint& a = buffer.Points[static_cast<size_t>(at + k)];
            const OutlinePoint& b = buffer.Points[static_cast<size_t>(at + k + 1)];
            if ((a.y >= ylo || b.y >= ylo) && (a.y <= yhi || b.y <= yhi))
                visit(a, b);
        }
        at += n;
    }
}

SpacingBand* BandAt(SpacingProfile& p, int i) {
    return const_cast<SpacingBand*>(p.Band(i));
}

} // namespace

void AutoSpacer::RecordLeftBand(int band, int ylo, int yhi) {
    RecordBand(LeftProfile, band, ylo, yhi, true);
}

void AutoSpacer::RecordRightBand(int band, int ylo, int yhi) {
    RecordBand(RightProfile, band, ylo, yhi, false);
}

// The left side keeps the smallest x reaching into the band, the right side
// the largest; a segment crossing the band offers its x at the band's edge.
void AutoSpacer::RecordBand(SpacingProfile& profile, int band, int ylo, int yhi, bool left) {
    SpacingBand* slot = BandAt(profile, band);
    if (slot == nullptr)
        return;
    int extent = left ? ExtentLeft : ExtentRight;
    ForSegmentsInBand(*Buffer, ylo, yhi, [&](const OutlinePoint& a, const OutlinePoint& b) {
        const OutlinePoint& p1 = a.x < b.x ? a : b;
        const OutlinePoint& p2 = a.x < b.x ? b : a;
        const OutlinePoint& near = left ? p1 : p2;
        int x;
        if (ylo <= near.y && near.y <= yhi)
            x = near.x;
        else
            x = LineXAt(a, b, (p1.y < p2.y) == left ? ylo : yhi);
        int v = x - extent;
        if (!slot->Valid || (left ? v < slot->X : v > slot->X)) {
            slot->X = Clamp16(v), slot->Y = Clamp16(ylo), slot->Valid = 1;
        }
    });
}

void AutoSpacer::BuildReferenceProfiles() {
    const GuideHeightSet& g = Record.GuideHeights;
    const int lows[SPACING_REFERENCE_CLASSES] = {0, 0, std::min<int>(g.Descender, 0)};
    const int highs[SPACING_REFERENCE_CLASSES] = {g.CapHeight, g.XHeight, g.CapHeight};
    double slant = 0;
    const FontDictionary* d = Font.CurrentDictionary.get();
    if (d != nullptr && d->ItalicAnglePresent && d->ItalicAngle != 0)
        slant = std::tan(-d->ItalicAngle * std::numbers::pi / 180.0);
    for (int c = 0; c < SPACING_REFERENCE_CLASSES; ++c) {
        for (SpacingProfile* p : {&LeftReferences[c], &RightReferences[c]}) {
            Span(*p, CeilBand(lows[c]), FloorBand(highs[c]));
            for (int i = p->First; i < p->First + static_cast<int>(p->Bands.size()); ++i) {
                SpacingBand& b = p->Bands[static_cast<size_t>(i - p->First)];
                b.Valid = 1;
                b.Y = Clamp16(SPACING_BAND_HEIGHT * i);
                b.X = Clamp16(static_cast<int>(std::nearbyint(SPACING_BAND_HEIGHT * i * slant)));
            }
        }
    }
}

namespace {

// Glyph profile minus reference over the bands valid in both; the number
// of those bands.
int16_t Diff(const SpacingProfile& glyph, const SpacingProfile& reference, SpacingProfile& out) {
    Span(out, glyph.First, glyph.First + static_cast<int>(glyph.Bands.size()) - 1);
    int16_t count = 0;
    for (size_t k = 0; k < glyph.Bands.size(); ++k) {
        const SpacingBand& g = glyph.Bands[k];
        const SpacingBand* r = reference.Band(glyph.First + static_cast<int>(k));
        if (!g.Valid || r == nullptr || !r->Valid)
            continue;
        out.Bands[k] = SpacingBand{1, Clamp16(g.X - r->X), g.Y};
        ++count;
    }
    return count;
}

void Shifted(const SpacingProfile& from, int by, SpacingProfile& out) {
    out = from;
    for (SpacingBand& b : out.Bands)
        if (b.Valid)
            b.X = Clamp16(b.X + by);
}

// The harmonic mean n / sum 1/d over the valid bands, each gap counted at
// most up to the depth limit; overlap when a band's gap has the wrong sign
// or is zero. The closest bands weigh most, yet a bowl's open top and
// bottom still count: its side bearing comes out tighter than a stem's, as
// type designers space them. The limit keeps deep openings (the arms of
// L, T, the counter of c) from pulling the glyph into its neighbours.
int Distance(const SpacingProfile& p, int bands, bool left, int depthLimit, double& distance) {
    distance = 0;
    if (bands == 0)
        return SPACING_RESULT_NO_BANDS;
    double sum = 0;
    for (const SpacingBand& b : p.Bands) {
        if (!b.Valid)
            continue;
        if (left ? b.X <= 0 : b.X >= 0)
            return SPACING_RESULT_OVERLAP;
        int gap = std::abs(static_cast<int>(b.X));
        sum += 1.0 / (depthLimit > 0 ? std::min(gap, depthLimit) : gap);
    }
    distance = bands / sum;
    return 0;
}

int ReferenceIndex(uint8_t glyphClass) {
    return glyphClass == 0 ? 0 : glyphClass == 1 ? 1 : 2;
}

} // namespace

void AutoSpacer::ComputeLeftDiff() {
    LeftBands = Diff(LeftProfile, LeftReferences[ReferenceIndex(GlyphClass)], LeftDiff);
}

void AutoSpacer::ComputeRightDiff() {
    RightBands = Diff(RightProfile, RightReferences[ReferenceIndex(GlyphClass)], RightDiff);
}

void AutoSpacer::ShiftLeftProfile(int16_t s) {
    Shifted(LeftDiff, s, LeftShifted);
}

void AutoSpacer::ShiftRightProfile(int16_t s) {
    Shifted(RightDiff, -s, RightShifted);
}

int AutoSpacer::LeftDistance(double& distance) {
    return Distance(LeftShifted, LeftBands, true, DepthLimit, distance);
}

int AutoSpacer::RightDistance(double& distance) {
    return Distance(RightShifted, RightBands, false, DepthLimit, distance);
}

// The rounded distance at shift s; -1 (below every target) on overlap.
int AutoSpacer::RoundedDistance(bool left, int s) {
    double d = 0;
    int r;
    if (left) {
        ShiftLeftProfile(static_cast<int16_t>(s));
        r = LeftDistance(d);
    } else {
        ShiftRightProfile(static_cast<int16_t>(s));
        r = RightDistance(d);
    }
    return r == SPACING_RESULT_OVERLAP ? -1 : static_cast<int>(std::nearbyint(d));
}

int16_t AutoSpacer::FindLeftSidebearing(int16_t target) {
    if (LeftBands == 0)
        return 0;
    DepthLimit = SPACING_DEPTH_FACTOR * std::max<int>(target, 1);
    int s = SearchShift([&](int v) { return RoundedDistance(true, v); }, target);
    return Clamp16(s - ExtentLeft);
}

int16_t AutoSpacer::FindRightSidebearing(int16_t target) {
    if (RightBands == 0)
        return 0;
    DepthLimit = SPACING_DEPTH_FACTOR * std::max<int>(target, 1);
    int s = SearchShift([&](int v) { return RoundedDistance(false, v); }, target);
    return Clamp16(s + ExtentRight - Buffer->AdvanceWidth);
}

int16_t AutoSpacer::BalanceSidebearings() {
    if (LeftBands == 0 || RightBands == 0)
        return 0;
    // Centring compares the two sides with each other, not with a target:
    // every gap counts whole.
    DepthLimit = 0;
    // Left minus right distance, with the references moved together by v;
    // it grows with v. An overlap counts as the far end on its side.
    constexpr int FAR = std::numeric_limits<int>::max() / 4;
    auto difference = [&](int v) {
        int l = RoundedDistance(true, v), r = RoundedDistance(false, -v);
        if (l < 0 && r < 0)
            return 0;
        if (l < 0)
            return -FAR;
        if (r < 0)
            return FAR;
        return l - r;
    };
    return Clamp16(SearchShift(difference, 0));
}

int AutoSpaceSidebearings(AutoSpacer& spacer, int percent, int16_t& lsb, int16_t& rsb) {
    spacer.MeasureXExtent();
    spacer.BuildLeftProfile();
    spacer.BuildRightProfile();
    spacer.BuildReferenceProfiles();
    spacer.ComputeLeftDiff();
    spacer.ComputeRightDiff();
    if (spacer.LeftBands == 0 || spacer.RightBands == 0)
        return -1;
    auto target = static_cast<int16_t>(percent * BaseDistance / 100);
    int left = spacer.FindLeftSidebearing(target);
    int right = spacer.FindRightSidebearing(target);
    int xmin = spacer.ExtentLeft + SPACING_EXTENT_MARGIN;
    int xmax = spacer.ExtentRight - SPACING_EXTENT_MARGIN;
    lsb = Clamp16(xmin + left);
    rsb = Clamp16(spacer.Buffer->AdvanceWidth + right - xmax);
    return 0;
}
