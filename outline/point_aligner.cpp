// The point aligner of Expand.
#include "outline/point_aligner.h"

#include "font/tool_dialog_values.h"
#include "outline/geometry_routines.h"
#include "outline/outline_command.h"

#include <algorithm>

// Evens out the offset points of selected commands. It gathers each one's end point and offset
// point into entries, averages targets whose move vectors cross, optionally gives nodes of one
// column or row a common target coordinate, then merges again. AlignOffsetPoints runs the whole
// sequence; the steps between change only the entries, and the commands get the result from
// WriteBackOffsets. The entries point at the commands, so these must stay alive until then.
PointAligner::PointAligner(EditRecord& owner, Type1Font* font) : Owner(owner), Font(font) {}

PointAligner::~PointAligner() = default;

int PointAligner::AlignOffsetPoints() {
    CollectAlignerEntries();
    MergeCrossingOffsets();
    // The Expand dialog's "Retain Verticals" and "Retain Horizontals".
    const bool verticals = ToolDialogValues.RetainVerticals != 0;
    const bool horizontals = ToolDialogValues.RetainHorizontals != 0;
    if (verticals)
        AlignVerticals();
    if (horizontals)
        AlignHorizontals();
    // Aligning has moved targets, so vectors that were clear of each other may cross now; with
    // neither option on, nothing has changed since the first merge.
    if (verticals || horizontals)
        MergeCrossingOffsets();
    WriteBackOffsets();
    return 0;
}

int PointAligner::CollectAlignerEntries() {
    AlignerEntries.clear();
    for (OutlineCommand* c : Owner.CommandList) {
        int16_t ox, oy, ex, ey;
        // Commands that answer no offset point are left out; the rest keep list order, on which
        // the search window of MergeCrossingOffsets depends.
        if (!c->IsSelected() || c->GetOffsetPoint(ox, oy) != 0)
            continue;
        c->GetEndPoint(ex, ey);
        AlignerEntries.emplace_back(c, PointI16{ex, ey}, PointI16{ox, oy});
    }
    return 0;
}

int PointAligner::WriteBackOffsets() {
    for (AlignerEntry& e : AlignerEntries)
        e.AlignedCommand->SetOffsetPoint(e.OffsetTarget.x, e.OffsetTarget.y);
    return 0;
}

void PointAligner::ClearMergedFlags() {
    for (AlignerEntry& e : AlignerEntries)
        e.Merged = 0;
}

void PointAligner::ClearXAligned() {
    for (AlignerEntry& e : AlignerEntries)
        e.XAligned = 0;
}

void PointAligner::ClearYAligned() {
    for (AlignerEntry& e : AlignerEntries)
        e.YAligned = 0;
}

namespace {

Segment MoveVector(const AlignerEntry& e) {
    return {e.NodePoint.x, e.NodePoint.y, e.OffsetTarget.x, e.OffsetTarget.y};
}

bool SameXY(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return ax == bx && ay == by;
}

// Move vectors cross; vectors of zero length or joined end to start do not.
bool VectorsCross(const Segment& a, const Segment& b) {
    if (SameXY(a.x1, a.y1, a.x2, a.y2) || SameXY(b.x1, b.y1, b.x2, b.y2))
        return false;
    if (SameXY(a.x2, a.y2, b.x1, b.y1) || SameXY(b.x2, b.y2, a.x1, a.y1))
        return false;
    return SegmentsIntersect(a, b);
}

// A sum of 16-bit values divided with truncation, in 32 bits so that a
// large group cannot overflow.
int16_t Average(int32_t sum, int32_t count) {
    // Truncation goes toward zero, so -7 / 2 gives -3. The callers pass a count of at least 2.
    return static_cast<int16_t>(sum / count);
}

} // namespace

void PointAligner::MergeCrossingOffsets() {
    ClearMergedFlags();
    int n = static_cast<int>(AlignerEntries.size());
    for (int i = 0; i <= n - 2; ++i) {
        AlignerEntry& first = AlignerEntries[i];
        if (first.Merged)
            continue;
        std::vector<int> group{i};
        int32_t sx = first.OffsetTarget.x, sy = first.OffsetTarget.y;
        Segment vi = MoveVector(first);
        // Just the next five entries are candidates: i = 2 looks at 3 to 7, or up to the last
        // entry. Each is tested against the leader's vector vi, not against other members.
        for (int k = i + 1; k <= std::min(i + 5, n - 1); ++k) {
            AlignerEntry& e = AlignerEntries[k];
            if (e.Merged || !VectorsCross(vi, MoveVector(e)))
                continue;
            group.push_back(k);
            sx += e.OffsetTarget.x;
            sy += e.OffsetTarget.y;
            // A merged entry neither joins nor leads a later group; the leader needs no flag, as
            // later searches start beyond it.
            e.Merged = 1;
        }
        int g = static_cast<int>(group.size());
        if (g < 2)
            continue;
        PointI16 m{Average(sx, g), Average(sy, g)};
        for (int k : group)
            AlignerEntries[k].OffsetTarget = m;
    }
}

void PointAligner::AlignVerticals() {
    ClearXAligned();
    int n = static_cast<int>(AlignerEntries.size());
    if (n < 2)
        return;
    for (int i = 0; i <= n - 2; ++i) {
        if (AlignerEntries[i].XAligned)
            continue;
        int16_t x = AlignerEntries[i].NodePoint.x;
        int32_t sum = 0, g = 0;
        // The column is gathered from the whole rest of the list, not a window. Nodes at x 100
        // with targets 110 and 113 give 223 / 2 = 111; both get that x and keep their y.
        for (int j = i; j < n; ++j)
            if (!AlignerEntries[j].XAligned && AlignerEntries[j].NodePoint.x == x)
                sum += AlignerEntries[j].OffsetTarget.x, ++g;
        if (g < 2)
            continue;
        int16_t m = Average(sum, g);
        for (AlignerEntry& e : AlignerEntries)
            if (e.NodePoint.x == x) {
                e.OffsetTarget.x = m;
                e.XAligned = 1;
            }
    }
}

void PointAligner::AlignHorizontals() {
    ClearYAligned();
    int n = static_cast<int>(AlignerEntries.size());
    if (n < 2)
        return;
    for (int i = 0; i <= n - 2; ++i) {
        if (AlignerEntries[i].YAligned)
            continue;
        int16_t y = AlignerEntries[i].NodePoint.y;
        int32_t sum = 0, g = 0;
        for (int j = i; j < n; ++j)
            if (!AlignerEntries[j].YAligned && AlignerEntries[j].NodePoint.y == y)
                sum += AlignerEntries[j].OffsetTarget.y, ++g;
        // A node alone in its row keeps its own target.
        if (g < 2)
            continue;
        int16_t m = Average(sum, g);
        for (AlignerEntry& e : AlignerEntries)
            if (e.NodePoint.y == y) {
                // Target x is not touched, so columns set by AlignVerticals survive this step.
                e.OffsetTarget.y = m;
                e.YAligned = 1;
            }
    }
}
