/*
 * Finds stem hints for a flattened glyph by looking for edges with ink between them. A load call
 * fills the buffer; HintLoadedOutline then collects the horizontal and vertical edges, sorts them,
 * pairs them into stems and adds hints at the alignment zones. The results gather in HStems and
 * VStems, where a stem that meets an earlier one is refused, so the order of the passes sets their
 * priority. InsertStemHints finally replaces the stem commands of a command list with such stems.
 */
#include "document/autohint.h"

#include "font/font_dictionary.h"
#include "font/operand_stack.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"
#include "outline/hint_commands.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int HINT_FLATNESS = 5;
// Both length limits are exclusive: a step of exactly 40 units is dropped, and an edge of exactly
// 2 is kept but not marked Long, so it makes no stem or zone hint.
constexpr int STEP_EDGE_MIN_LENGTH = 40;
constexpr int LONG_EDGE_MIN_LENGTH = 2;
// Edges further apart than this along their runs face nothing of each other
// and make no candidate stem (a curve's two extremes may lie a little
// apart; a foot and a head do not make a stem).
constexpr int MAX_FACING_GAP = 100;

// Run is the coordinate that stays the same along an edge, Along the one that changes. For
// vertical edges they are x and y, for horizontal ones y and x, which lets one routine collect
// both kinds.
int Run(const OutlinePoint& p, bool vertical) {
    return vertical ? p.x : p.y;
}
int Along(const OutlinePoint& p, bool vertical) {
    return vertical ? p.y : p.x;
}

// Even-odd test of the point against one closed contour.
bool InsideContour(const OutlineBuffer& b, int start, int n, double x, double y) {
    bool inside = false;
    for (int k = 0; k + 1 < n; ++k) {
        const OutlinePoint& p = b.Points[static_cast<size_t>(start + k)];
        const OutlinePoint& q = b.Points[static_cast<size_t>(start + k + 1)];
        // Counts crossings of a ray toward +x. The uneven comparison counts a shared corner once
        // and leaves out level segments, so the division below never meets a zero height.
        if ((p.y > y) != (q.y > y)) {
            double cx = p.x + (q.x - p.x) * (y - p.y) / static_cast<double>(q.y - p.y);
            if (cx > x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

AutoHinter::AutoHinter(EditRecord& record, Type1Font& font)
    : Record(record), Font(font), Buffer(std::make_unique<OutlineBuffer>()),
      Renderer(std::make_unique<GlyphRenderer>(record, font)) {}

AutoHinter::~AutoHinter() = default;

// Hands back the renderer's result without acting on it; the caller decides whether the outline is
// fit for hinting.
int AutoHinter::LoadHintGlyph(const std::string& name) {
    Buffer->Reset();
    Buffer->BufferGlyphName = name;
    return Renderer->RenderGlyph(Record, *Buffer, HINT_FLATNESS, 0);
}

int AutoHinter::LoadHintProgram(const GlyphProgram& program) {
    Buffer->Reset();
    return Renderer->RenderProgram(Record, *Buffer, HINT_FLATNESS, 0, program);
}

// Per contour: whether the ink lies left of its path. Outer contours
// drawn counter-clockwise and counters drawn clockwise have it there; a
// contour's own turn, flipped once per contour around it, tells.
std::vector<bool> AutoHinter::ContourInkLeft() const {
    const OutlineBuffer& b = *Buffer;
    std::vector<bool> out(static_cast<size_t>(std::max<int>(0, b.ContourCount)));
    for (int c = 0; c < b.ContourCount; ++c) {
        int start = b.ContourStart(c), n = b.ContourPointCounts[static_cast<size_t>(c)];
        if (n < 2)
            continue;
        // Twice the signed area, positive for a counter-clockwise contour: a square of side 100
        // drawn that way sums to 20000.
        int64_t area = 0;
        for (int k = 0; k + 1 < n; ++k) {
            const OutlinePoint& p = b.Points[static_cast<size_t>(start + k)];
            const OutlinePoint& q = b.Points[static_cast<size_t>(start + k + 1)];
            area += static_cast<int64_t>(p.x) * q.y - static_cast<int64_t>(q.x) * p.y;
        }
        // A point just off the first one, clear of the other contours' edges.
        const OutlinePoint& first = b.Points[static_cast<size_t>(start)];
        // The fractions keep the test height off every whole-unit point, so the ray never runs
        // exactly through a corner.
        double x = first.x + 0.25, y = first.y + 0.375;
        bool depthOdd = false;
        for (int o = 0; o < b.ContourCount; ++o)
            if (o != c && InsideContour(b, b.ContourStart(o),
                                        b.ContourPointCounts[static_cast<size_t>(o)], x, y))
                depthOdd = !depthOdd;
        // A clockwise counter inside one outer contour has a negative area and odd depth, so false
        // != true gives ink on the left. A clockwise outer contour has even depth and gives false.
        out[static_cast<size_t>(c)] = (area > 0) != depthOdd;
    }
    return out;
}

void AutoHinter::CollectEdges(bool vertical, std::vector<HintEdge>& out) {
    out.clear();
    const OutlineBuffer& b = *Buffer;
    std::vector<bool> inkLeft = ContourInkLeft();
    for (int c = 0; c < b.ContourCount; ++c) {
        int a = b.ContourStart(c), n = b.ContourPointCounts[static_cast<size_t>(c)];
        if (n < 3)
            continue;
        auto pt = [&](int i) -> const OutlinePoint& { return b.Points[static_cast<size_t>(i)]; };
        // The last point is taken to repeat the first, so the one before the start is at n - 2.
        // While before equals last neither edge test can hold, so a run that ends at the start is
        // skipped now and recorded when the walk comes round to it.
        OutlinePoint last = pt(a + n - 2), before = last;
        int runStart = Along(pt(a), vertical);
        if (Run(pt(a), vertical) == Run(last, vertical)) {
            // The contour starts inside a run: find where that run began.
            for (int k = 3; k <= n; ++k) {
                before = pt(a + n - k);
                runStart = Along(pt(a + n - k + 1), vertical);
                if (Run(before, vertical) != Run(last, vertical))
                    break;
            }
        }
        // Reads last and runStart by reference, so it must be called before the walk moves them
        // on. Past the edge limit the edge is dropped and only counted.
        auto record = [&](uint8_t direction, int length) {
            if (static_cast<int>(out.size()) >= HINT_MAX_EDGES) {
                ++Overflow.Edges;
                return;
            }
            HintEdge e;
            // The middle of the run: from 100 to 300 it is 200. FindStems compares these middles
            // to see how directly two edges face each other.
            e.Position = Clamp16((runStart + Along(last, vertical)) / 2);
            e.Coordinate = Clamp16(Run(last, vertical));
            e.Direction = direction;
            e.Long = std::abs(length) > LONG_EDGE_MIN_LENGTH;
            e.From = Clamp16(std::min(runStart, Along(last, vertical)));
            e.To = Clamp16(std::max(runStart, Along(last, vertical)));
            // InkAfter means ink toward larger coordinates. In a counter-clockwise box the bottom
            // runs forward and has ink above it, so true; the right side runs forward with ink
            // toward smaller x, so false.
            bool forward = direction == EDGE_FORWARD || direction == EDGE_STEP_FORWARD;
            // Ink left of a run toward +x lies above it; left of a run
            // toward +y it lies toward -x.
            e.InkAfter = vertical ? forward != inkLeft[static_cast<size_t>(c)]
                                  : forward == inkLeft[static_cast<size_t>(c)];
            out.push_back(e);
        };
        for (int k = 0; k < n; ++k) {
            const OutlinePoint& q = pt(a + k);
            int qr = Run(q, vertical), lr = Run(last, vertical), br = Run(before, vertical);
            if (qr == lr) {
                last = q;
                continue;
            }
            int length = Along(last, vertical) - runStart;
            // At an extremum the path comes and leaves on the same side of the run; at a step it
            // goes on in one direction. For a run at y 500, neighbours at 480 and 470 make an
            // extremum, 480 and 520 a step.
            bool extremum = qr < lr ? br < lr : br > lr;
            bool step = qr < lr ? br > lr : br < lr;
            // A pointed tip has a run of length 0 and gives no edge.
            if (extremum && length != 0)
                record(length > 0 ? EDGE_FORWARD : EDGE_BACKWARD, length);
            else if (step && std::abs(length) > STEP_EDGE_MIN_LENGTH)
                record(length > 0 ? EDGE_STEP_FORWARD : EDGE_STEP_BACKWARD, length);
            runStart = Along(q, vertical);
            before = last;
            last = q;
        }
    }
}

void AutoHinter::CollectHorizontalEdges() {
    CollectEdges(false, HEdges);
}

// Also measures the outline's box, which FindStems needs for a glyph without vertical stems.
void AutoHinter::CollectVerticalEdges() {
    CollectEdges(true, VEdges);
    // An empty buffer leaves these bounds inverted, which is why FindStems checks for a contour
    // before it uses them.
    MinX = MinY = 20000;
    MaxX = MaxY = -20000;
    int n = Buffer->ContourStart(Buffer->ContourCount);
    for (int k = 0; k < n; ++k) {
        const OutlinePoint& p = Buffer->Points[static_cast<size_t>(k)];
        MinX = std::min(MinX, p.x), MaxX = std::max(MaxX, p.x);
        MinY = std::min(MinY, p.y), MaxY = std::max(MaxY, p.y);
    }
}

namespace {

// A selection sort by the run coordinate: for each place the lowest later
// edge is swapped in when it is strictly lower. Edges of equal coordinate
// may change their order, and the order decides ties between candidates.
void SortEdges(const std::vector<HintEdge>& from, std::vector<HintEdge>& to) {
    to = from;
    for (size_t i = 0; i < to.size(); ++i) {
        size_t lowest = i;
        for (size_t j = i + 1; j < to.size(); ++j)
            if (to[j].Coordinate < to[lowest].Coordinate)
                lowest = j;
        if (lowest != i)
            std::swap(to[i], to[lowest]);
    }
}

// A pair of edges that may bound a stem. A pair marked Serif still takes its place in a group and
// draws others in, but is passed over in the choice.
struct Candidate {
    HintEdge Low, High;
    bool Serif = false;
};

} // namespace

void AutoHinter::SortHorizontalEdges() {
    SortEdges(HEdges, SortedHEdges);
}

void AutoHinter::SortVerticalEdges() {
    SortEdges(VEdges, SortedVEdges);
}

void AutoHinter::FindStems(bool vertical) {
    const HintingValues& v = Record.HintingBlock;
    const std::vector<HintEdge>& edges = vertical ? SortedVEdges : SortedHEdges;
    (vertical ? VStems : HStems).clear();
    int minWidth = vertical ? v.MinVStemWidth : v.MinHStemHeight;
    int maxWidth = vertical ? v.MaxVStemWidth : v.MaxHStemHeight;
    std::vector<std::vector<Candidate>> groups;
    // Groups are searched from the newest back, and a candidate joins the first one where it
    // overlaps or just touches a member: 180..250 joins a group holding 100..180. Groups are never
    // merged, even when a later candidate would bridge two.
    auto add = [&](const Candidate& cand) {
        int lo = cand.Low.Coordinate, hi = cand.High.Coordinate;
        for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
            bool meets = std::any_of(g->begin(), g->end(), [&](const Candidate& m) {
                return m.Low.Coordinate <= hi && lo <= m.High.Coordinate;
            });
            if (!meets)
                continue;
            if (static_cast<int>(g->size()) < HINT_MAX_CANDIDATES)
                g->push_back(cand);
            else
                ++Overflow.Candidates;
            return;
        }
        if (static_cast<int>(groups.size()) < HINT_MAX_GROUPS)
            groups.push_back({cand});
        else
            ++Overflow.Candidates;
    };
    // The edges are sorted, so j never lies below i. The lower edge must have ink after it and the
    // upper one ink before it; otherwise the pair would enclose white space.
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].Long || !edges[i].InkAfter)
            continue;
        for (size_t j = i + 1; j < edges.size(); ++j) {
            if (!edges[j].Long || edges[j].InkAfter)
                continue;
            int w = std::abs(edges[j].Coordinate - edges[i].Coordinate);
            if (w < minWidth || w > maxWidth)
                continue;
            // The shared length of the two runs, negative when they are apart: 0..200 and 150..400
            // share 50, while 0..50 and 200..300 give -150 and are rejected.
            int facing =
                std::min(edges[i].To, edges[j].To) - std::max(edges[i].From, edges[j].From);
            if (facing < -MAX_FACING_GAP)
                continue; // the two edges belong to different parts of the glyph
            Candidate cand{edges[i], edges[j], false};
            if (vertical && v.SerifHintsOn) {
                const GuideHeightSet& g = Record.GuideHeights;
                int s = v.SerifHeight;
                // A vertical edge counts as a serif's when its middle lies strictly within the
                // serif height of a guide line that also has a horizontal edge exactly on it. With
                // baseline 0 and serif height 50, a middle at y 25 qualifies if a forward edge
                // lies at y 0. The horizontal edges must therefore be collected beforehand.
                auto marks = [&](int y) {
                    bool low =
                        (y > g.Descender && y < g.Descender + s && HasForwardEdgeAt(g.Descender)) ||
                        (y > g.Baseline && y < g.Baseline + s && HasForwardEdgeAt(g.Baseline));
                    bool high =
                        (y > g.XHeight - s && y < g.XHeight && HasBackwardEdgeAt(g.XHeight)) ||
                        (y > g.CapHeight - s && y < g.CapHeight &&
                         HasBackwardEdgeAt(g.CapHeight)) ||
                        (y > g.Ascender - s && y < g.Ascender && HasBackwardEdgeAt(g.Ascender));
                    return low || high;
                };
                cand.Serif = marks(cand.Low.Position) || marks(cand.High.Position);
            }
            add(cand);
        }
    }
    // The stem of a group is the pair whose edges lie most directly across
    // from each other (the first of equals); serifs are never chosen.
    for (const auto& g : groups) {
        const Candidate* best = nullptr;
        int bestOffset = 20000;
        for (const Candidate& c : g) {
            // Middles at 350 and 340 give 10 and win over a pair 50 apart. A group made only of
            // serifs gives no stem.
            int offset = std::abs(c.High.Position - c.Low.Position);
            if (!c.Serif && offset < bestOffset)
                best = &c, bestOffset = offset;
        }
        if (best == nullptr)
            continue;
        if (vertical)
            AddVStemHint(best->Low.Coordinate, best->High.Coordinate);
        else
            AddHStemHint(best->Low.Coordinate, best->High.Coordinate);
    }
    // A glyph without any vertical stem gets one over its whole width.
    if (vertical && VStems.empty() && Buffer->ContourCount > 0)
        AddVStemHint(MinX, MaxX);
}

void AutoHinter::FindHorizontalStems() {
    FindStems(false);
}

void AutoHinter::FindVerticalStems() {
    FindStems(true);
}

// The hint reaches from the edge into the ink: with width 20, a top edge at 700 gives 680..700 and
// a bottom edge at 0 gives 0..20. An edge whose hint would meet an existing stem adds nothing.
void AutoHinter::AddZoneHints(int width) {
    for (const HintEdge& e : SortedHEdges) {
        if (!e.Long || !InBlueZone(e.Coordinate))
            continue;
        if (e.InkAfter)
            AddHStemHint(e.Coordinate, e.Coordinate + width);
        else
            AddHStemHint(e.Coordinate - width, e.Coordinate);
    }
}

void AutoHinter::AddSerifHints() {
    AddZoneHints(Record.HintingBlock.SerifHeight);
}

void AutoHinter::AddGhostHints() {
    AddZoneHints(Record.HintingBlock.GhostWidth);
}

int AutoHinter::AddStem(std::vector<HintStem>& stems, int low, int high, bool vertical) {
    if (low > high)
        std::swap(low, high);
    // Snapping moves only the upper side and comes before the overlap test, which has to see the
    // final width. If 82 snaps to 80, the stem 100..182 becomes 100..180.
    int snapped = 0;
    if (vertical ? SnapVStemWidth(high - low, snapped) : SnapHStemWidth(high - low, snapped))
        high = low + snapped;
    if (!(vertical ? VStemIsFree(low, high) : HStemIsFree(low, high)))
        return -1;
    if (static_cast<int>(stems.size()) >= HINT_MAX_STEMS) {
        ++Overflow.Stems;
        return -1;
    }
    stems.push_back({Clamp16(low), Clamp16(high)});
    return 0;
}

int AutoHinter::AddHStemHint(int low, int high) {
    return AddStem(HStems, low, high, false);
}

int AutoHinter::AddVStemHint(int low, int high) {
    return AddStem(VStems, low, high, true);
}

namespace {

// A stem command takes its operands from the shared stack: made from two
// zeros, its edges are then set absolute.
void PushZeroOperands() {
    Operands.PushOperand(0);
    Operands.PushOperand(0);
}

bool StemIsFree(const std::vector<HintStem>& stems, int low, int high) {
    // Both ends count, so stems that only touch are in conflict: 100..180 bars 180..200.
    return std::none_of(stems.begin(), stems.end(),
                        [&](const HintStem& s) { return s.Low <= high && low <= s.High; });
}

bool Snap(const int16_t* values, int count, int tolerance, int width, int& snapped) {
    if (count <= 0 || tolerance <= 0)
        return false;
    bool found = false;
    for (int i = 0; i < std::min(count, STEM_SNAP_LIMIT); ++i) {
        // The last match wins, not the nearest: with values 80 and 86 and tolerance 4, a width of
        // 83 becomes 86.
        if (values[i] - tolerance <= width && width <= values[i] + tolerance)
            snapped = values[i], found = true;
    }
    return found;
}

// The height must match exactly; an edge one unit away does not count.
bool EdgeAt(const std::vector<HintEdge>& edges, int y, bool forward) {
    return std::any_of(edges.begin(), edges.end(), [&](const HintEdge& e) {
        bool f = e.Direction == EDGE_FORWARD || e.Direction == EDGE_STEP_FORWARD;
        return e.Coordinate == y && f == forward;
    });
}

bool InPairs(const BluePairs& p, int y) {
    // Reads no more than 7 pairs whatever the count says. The two numbers of a pair may come in
    // either order, and both ends belong to the zone.
    for (int i = 0; i < std::min<int>(p.Count, 7); ++i) {
        int a = std::min(p.Pairs[i][0], p.Pairs[i][1]), b = std::max(p.Pairs[i][0], p.Pairs[i][1]);
        if (a <= y && y <= b)
            return true;
    }
    return false;
}

} // namespace

bool AutoHinter::HStemIsFree(int low, int high) const {
    return StemIsFree(HStems, low, high);
}

bool AutoHinter::VStemIsFree(int low, int high) const {
    return StemIsFree(VStems, low, high);
}

bool AutoHinter::HasForwardEdgeAt(int y) const {
    return EdgeAt(HEdges, y, true);
}

bool AutoHinter::HasBackwardEdgeAt(int y) const {
    return EdgeAt(HEdges, y, false);
}

// Without a dictionary no height is in a zone, so neither serif nor ghost hints are added.
bool AutoHinter::InBlueZone(int y) const {
    const FontDictionary* d = Font.CurrentDictionary.get();
    return d != nullptr && (InPairs(d->BlueValues, y) || InPairs(d->OtherBlues, y));
}

bool AutoHinter::SnapHStemWidth(int width, int& snapped) const {
    const HintingValues& v = Record.HintingBlock;
    return Snap(v.StemSnapH, v.StemSnapHCount, v.HSnapTolerance, width, snapped);
}

bool AutoHinter::SnapVStemWidth(int width, int& snapped) const {
    const HintingValues& v = Record.HintingBlock;
    return Snap(v.StemSnapV, v.StemSnapVCount, v.VSnapTolerance, width, snapped);
}

void AutoHinter::HintLoadedOutline() {
    // The overflow counts cover one run only. The stems are cleared here too, because the finders
    // that clear them may be switched off.
    Overflow = {};
    HStems.clear();
    VStems.clear();
    // Both directions are collected even if only one kind of stem is wanted: the search for
    // vertical stems looks up horizontal edges for its serif test, and the zone hints use the
    // sorted horizontal ones.
    CollectHorizontalEdges();
    CollectVerticalEdges();
    SortHorizontalEdges();
    SortVerticalEdges();
    const HintingValues& v = Record.HintingBlock;
    // The finders must come first, as each clears its own stem list. Serif hints then go before
    // ghost hints, so where the two would overlap the serif hint stays.
    if (v.HorizontalStemsOn)
        FindHorizontalStems();
    if (v.VerticalStemsOn)
        FindVerticalStems();
    if (v.SerifHintsOn)
        AddSerifHints();
    if (v.GhostHintsOn)
        AddGhostHints();
}

void InsertStemHints(EditRecord& owner, CommandCollection& list,
                     const std::vector<HintStem>& hstems, const std::vector<HintStem>& vstems) {
    // Runs from the end so that a deletion does not shift the entries still to be looked at.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->Kind == KIND_HSTEM || list[i]->Kind == KIND_VSTEM)
            list.AtDelete(i);
    // The hints go right after the first command whose name contains sbw, which matches hsbw as
    // well, since a charstring sets its side bearing and width before any hint. Without one they
    // go to the front.
    ptrdiff_t at = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Name.find("sbw") != std::string::npos) {
            at = static_cast<ptrdiff_t>(i) + 1;
            break;
        }
    for (const HintStem& s : hstems) {
        PushZeroOperands();
        auto c = std::make_unique<HStemCommand>(owner);
        c->P0.y = s.Low;
        c->P1.y = s.High;
        // Advancing the place keeps the given order: with hsbw at 0, two horizontal stems land at
        // 1 and 2 and the first vertical one at 3.
        list.AtInsert(at++, std::move(c));
    }
    for (const HintStem& s : vstems) {
        PushZeroOperands();
        auto c = std::make_unique<VStemCommand>(owner);
        c->P0.x = s.Low;
        c->P1.x = s.High;
        list.AtInsert(at++, std::move(c));
    }
}
