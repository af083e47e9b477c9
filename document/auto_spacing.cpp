/*
 * Turns a glyph's flattened outline into new side bearings by shifting a straight reference edge
 * until the gap between edge and outline meets a target. A load call fills the buffer and sets the
 * glyph class. The extents must then be known before the side profiles are built, since profile
 * values are stored relative to them, and the differences need both the profiles and the
 * references. The searches work on shifted copies of those differences, so they can be repeated in
 * either order. AutoSpaceSidebearings runs the whole sequence on a loaded glyph, with its target
 * taken from the shared BaseDistance.
 */
#include "document/auto_spacing.h"

#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// One value shared by all spacers. Constructing a spacer sets it back to the normal distance, so
// SetWideDistance has to follow construction and holds only until the next spacer is made.
int16_t BaseDistance = SPACING_NORMAL_DISTANCE;

namespace {

constexpr int SPACING_FLATNESS = 50;
// Every search stays within this many units of its start, so that no input
// can keep one running.
constexpr int SEARCH_LIMIT = 4000;
constexpr int OVERLAP_STEP = 10;
constexpr int LEFT_OVERLAP_LIMIT = 1000;
constexpr int RIGHT_OVERLAP_LIMIT = -999;
constexpr int RIGHT_CLIMB_LIMIT = 2000;

// x of the line AB at height y, truncated toward zero as integer maths does.
int LineXAt(const OutlinePoint& a, const OutlinePoint& b, int y) {
    // A level segment has no single crossing, and the division below would be by zero.
    if (a.y == b.y)
        return a.x;
    // The product is taken in 64 bits before the division. From (0,0) to (10,30) at y 20 it gives
    // 10 * 20 / 30 = 6.
    return a.x + static_cast<int>(static_cast<int64_t>(b.x - a.x) * (y - a.y) / (b.y - a.y));
}

int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

// Band numbers start at -25, so band -25 is element 0 and band 50 is element 75. A number outside
// that range gives null, which RecordBand takes as nothing to record.
const SpacingBand* SpacingProfile::Band(int i) const {
    int k = i - SPACING_FIRST_BAND;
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

// The record's own encoding goes before the font's. A name that is not encoded is refused before
// the buffer is reset, so the outline and class of the previous load then stay in place.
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

// Unlike the load by name this asks for the glyph in the font, not in the encoding, and renders
// with Record even when the font has a primary record.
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

// The margin puts the extents outside the outline: x from 50 to 450 gives 30 and 470. With an
// upright reference the left gaps then start at 20 or more and the right gaps at -20 or less,
// clear of the overlap test in Distance.
void AutoSpacer::MeasureXExtent() {
    int n = std::min(Buffer->ContourStart(Buffer->ContourCount), OUTLINE_MAX_POINTS);
    int lo = 2000, hi = -500;
    for (int k = 0; k < n; ++k) {
        lo = std::min<int>(lo, Buffer->Points[static_cast<size_t>(k)].x);
        hi = std::max<int>(hi, Buffer->Points[static_cast<size_t>(k)].x);
    }
    ExtentLeft = Clamp16(lo - SPACING_EXTENT_MARGIN);
    ExtentRight = Clamp16(hi + SPACING_EXTENT_MARGIN);
}

// Has to come before the profiles are built, because RecordBand subtracts the extent from every x
// it stores.
void AutoSpacer::SetExtent(int16_t left, int16_t right) {
    ExtentLeft = left;
    ExtentRight = right;
}

void AutoSpacer::SetWideDistance() {
    BaseDistance = SPACING_WIDE_DISTANCE;
}

void AutoSpacer::BuildLeftProfile() {
    BuildProfile(true);
}

void AutoSpacer::BuildRightProfile() {
    BuildProfile(false);
}

void AutoSpacer::BuildProfile(bool left) {
    ClearProfile(left ? LeftProfile : RightProfile);
    for (int i = SPACING_FIRST_BAND; i <= SPACING_LAST_BAND; ++i) {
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
    // No segment is added from a contour's last point back to its first, so a closed contour has
    // to repeat its first point.
    int at = 0;
    for (int c = 0; c < buffer.ContourCount; ++c) {
        int n = buffer.ContourPointCounts[static_cast<size_t>(c)];
        for (int k = 0; k + 1 < n; ++k) {
            const OutlinePoint& a = buffer.Points[static_cast<size_t>(at + k)];
            const OutlinePoint& b = buffer.Points[static_cast<size_t>(at + k + 1)];
            // One end must reach up to the band and one must reach down to it, which also admits a
            // segment passing right through: y -50 to 100 meets band 0..19 with neither end
            // inside.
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
        // The end nearest the side lies in the band: the segment offers
        // its start (left) or its end (right); the neighbouring segment
        // that shares the nearer end offers that one.
        const OutlinePoint& near = left ? p1 : p2;
        // When the near end lies outside, the band edge facing that end is used, as the segment
        // comes closest to the side there. On the left, (0,-20) to (100,80) enters band 0..19 at y
        // 0 and offers x 20.
        int x;
        if (ylo <= near.y && near.y <= yhi)
            x = left ? a.x : b.x;
        else
            x = LineXAt(a, b, (p1.y < p2.y) == left ? ylo : yhi);
        // Relative to the extent, so gaps are positive on the left and negative on the right when
        // the outline keeps clear of the reference.
        int v = x - extent;
        if (!slot->Valid || (left ? v < slot->X : v > slot->X)) {
            slot->X = Clamp16(v), slot->Y = Clamp16(ylo), slot->Valid = 1;
        }
    });
}

// Both sides get the same edge, a line through x 0 at y 0. A band belongs to a class when its
// lower bound lies in the class's height range: an x-height of 450 gives small letters the 23
// bands from 0 to 440.
void AutoSpacer::BuildReferenceProfiles() {
    const GuideHeightSet& g = Record.GuideHeights;
    const int lows[SPACING_REFERENCE_CLASSES] = {0, 0, g.Descender};
    const int highs[SPACING_REFERENCE_CLASSES] = {g.CapHeight, g.XHeight, g.CapHeight};
    double slant = 0;
    const FontDictionary* d = Font.CurrentDictionary.get();
    // An italic angle is negative for a lean to the right, hence the sign change. An angle of -12
    // gives a slant of about 0.2126, which puts the edge at x 106 at y 500.
    if (d != nullptr && d->ItalicAnglePresent && -d->ItalicAngle != 0)
        slant = std::tan(-d->ItalicAngle * std::numbers::pi / 180.0);
    for (int c = 0; c < SPACING_REFERENCE_CLASSES; ++c) {
        for (SpacingProfile* p : {&LeftReferences[c], &RightReferences[c]}) {
            ClearProfile(*p);
            for (int i = SPACING_FIRST_BAND; i <= SPACING_LAST_BAND; ++i) {
                int y = SPACING_BAND_HEIGHT * i;
                if (y < lows[c] || y > highs[c])
                    continue;
                SpacingBand& b = p->Bands[static_cast<size_t>(i - SPACING_FIRST_BAND)];
                b.Valid = 1;
                b.Y = Clamp16(y);
                b.X = Clamp16(static_cast<int>(std::nearbyint(y * slant)));
            }
        }
    }
}

namespace {

// Glyph profile minus reference over the bands valid in both; the number
// of those bands.
int16_t Diff(const SpacingProfile& glyph, const SpacingProfile& reference, SpacingProfile& out) {
    // The count becomes the n of the distance formula, so it must come from the same difference
    // the shifted profile is made from.
    int16_t count = 0;
    for (size_t k = 0; k < glyph.Bands.size(); ++k) {
        const SpacingBand& g = glyph.Bands[k];
        const SpacingBand& r = reference.Bands[k];
        out.Bands[k] = SpacingBand{};
        if (!g.Valid || !r.Valid)
            continue;
        out.Bands[k] = SpacingBand{1, Clamp16(g.X - r.X), g.Y};
        ++count;
    }
    return count;
}

void Shifted(const SpacingProfile& from, int by, SpacingProfile& out) {
    // Starts from the unshifted difference each time, so shifts do not add up from one call to the
    // next.
    out = from;
    for (SpacingBand& b : out.Bands)
        if (b.Valid)
            b.X = Clamp16(b.X + by);
}

// sqrt(n / sum 1/d^2) over the valid bands: the closest bands dominate.
// Overlap when a band's gap has the wrong sign or is zero.
int Distance(const SpacingProfile& p, int bands, bool left, double& distance) {
    // Set first, so that a caller who ignores the result reads an overlap or a lack of bands as
    // distance 0.
    distance = 0;
    if (bands == 0)
        return SPACING_RESULT_NO_BANDS;
    double sum = 0;
    for (const SpacingBand& b : p.Bands) {
        if (!b.Valid)
            continue;
        // Refusing a zero gap also keeps the reciprocal below from dividing by zero.
        if (left ? b.X <= 0 : b.X >= 0)
            return SPACING_RESULT_OVERLAP;
        int32_t d2 = static_cast<int32_t>(b.X) * b.X;
        sum += 1.0 / d2;
    }
    // Gaps of 20 and 40 give sqrt(2 / (1/400 + 1/1600)), about 25.3, where a plain mean would be
    // 30.
    distance = std::sqrt(bands / sum);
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

// The sign is turned so that a larger s widens the right gaps as it does the left ones: a gap of
// -20 at s 30 becomes -50.
void AutoSpacer::ShiftRightProfile(int16_t s) {
    Shifted(RightDiff, -s, RightShifted);
}

int AutoSpacer::LeftDistance(double& distance) {
    return Distance(LeftShifted, LeftBands, true, distance);
}

int AutoSpacer::RightDistance(double& distance) {
    return Distance(RightShifted, RightBands, false, distance);
}

int AutoSpacer::RoundedDistance(bool left, int s) {
    double d = 0;
    if (left) {
        ShiftLeftProfile(Clamp16(s));
        LeftDistance(d);
    } else {
        ShiftRightProfile(Clamp16(s));
        RightDistance(d);
    }
    return static_cast<int>(std::nearbyint(d));
}

int16_t AutoSpacer::FindLeftSidebearing(int16_t target) {
    if (LeftBands == 0)
        return 0;
    const int t = target;
    int s = 0;
    ShiftLeftProfile(0);
    double d = 0;
    // Moves out of an overlap in steps of 10 first; the search by single units then starts from a
    // real distance, or from 0 if the limit was reached.
    while (LeftDistance(d) == SPACING_RESULT_OVERLAP && s < LEFT_OVERLAP_LIMIT) {
        s += OVERLAP_STEP;
        ShiftLeftProfile(Clamp16(s));
    }
    int dr = static_cast<int>(std::nearbyint(d));
    if (t < dr) {
        do {
            --s;
            dr = RoundedDistance(true, s);
        } while (t < dr && s > -SEARCH_LIMIT);
    } else {
        while (dr < t && s < SEARCH_LIMIT) {
            ++s;
            dr = RoundedDistance(true, s);
        }
    }
    // With xmin 50 the extent is 30, and a straight upright side has gaps of 20. A target of 56 is
    // met at s 36, so the move is 6 and the new left bearing 50 + 6 = 56.
    return Clamp16(s - ExtentLeft);
}

int16_t AutoSpacer::FindRightSidebearing(int16_t target) {
    if (RightBands == 0)
        return 0;
    const int t = target;
    int s = 0;
    ShiftRightProfile(0);
    double d = 0;
    // Downwards: an overlap at 0 runs this to -1000, and the climb below
    // starts from there with distance 0.
    while (RightDistance(d) == SPACING_RESULT_OVERLAP && s >= RIGHT_OVERLAP_LIMIT) {
        s -= OVERLAP_STEP;
        ShiftRightProfile(Clamp16(s));
    }
    int dr = static_cast<int>(std::nearbyint(d));
    if (t < dr) {
        while (t < dr && s >= RIGHT_OVERLAP_LIMIT) {
            s -= (dr - t) / 5 + 1;
            dr = RoundedDistance(false, s);
        }
    } else {
        while (dr < t && s < RIGHT_CLIMB_LIMIT) {
            // A step is a fifth of the miss plus one, so it shrinks near the target but never
            // becomes zero: a miss of 36 moves 8 units, a miss of 3 moves 1.
            s += (t - dr) / 5 + 1;
            dr = RoundedDistance(false, s);
        }
    }
    return Clamp16(s + ExtentRight - Buffer->AdvanceWidth);
}

// A result of 0 means either that a side has no bands or that the sides are already balanced. The
// search stops once the difference reaches or passes zero, so a small remainder can stay.
int16_t AutoSpacer::BalanceSidebearings() {
    if (LeftBands == 0 || RightBands == 0)
        return 0;
    // Left minus right distance with both references moved by v; it grows
    // with v.
    auto difference = [&](int v) { return RoundedDistance(true, v) - RoundedDistance(false, -v); };
    int v = 0;
    int r = difference(v);
    if (r > 0) {
        while (r > 0 && v > -SEARCH_LIMIT) {
            v = v - r / 5 - 1;
            r = difference(v);
        }
    } else {
        while (r < 0 && v < SEARCH_LIMIT) {
            // Here r is negative, so subtracting r / 5 moves v up: r -12 adds 2 + 1 = 3.
            v = v - r / 5 + 1;
            r = difference(v);
        }
    }
    return Clamp16(v);
}

int AutoSpaceSidebearings(AutoSpacer& spacer, int percent, int16_t& lsb, int16_t& rsb) {
    spacer.MeasureXExtent();
    spacer.BuildLeftProfile();
    spacer.BuildRightProfile();
    spacer.BuildReferenceProfiles();
    spacer.ComputeLeftDiff();
    spacer.ComputeRightDiff();
    // Leaves before lsb and rsb are written, so the caller's values stay as they were.
    if (spacer.LeftBands == 0 || spacer.RightBands == 0)
        return -1;
    // Integer maths drops the fraction: 90 percent of 56 is 50.
    auto target = static_cast<int16_t>(percent * BaseDistance / 100);
    int left = spacer.FindLeftSidebearing(target);
    int right = spacer.FindRightSidebearing(target);
    // Takes the margin off again to get back the outline's own sides.
    int xmin = spacer.ExtentLeft + SPACING_EXTENT_MARGIN;
    int xmax = spacer.ExtentRight - SPACING_EXTENT_MARGIN;
    lsb = Clamp16(xmin + left);
    // The advance width subtracted in FindRightSidebearing is added back, so the old width has no
    // part in the new bearing.
    rsb = Clamp16(spacer.Buffer->AdvanceWidth + right - xmax);
    return 0;
}
