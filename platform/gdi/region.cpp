// Regions as bands of spans, their boolean combinations, and the clipping
// calls of a DC (its own clip region, IntersectClipRect, ExcludeClipRect).
#include "platform/gdi/gdi_internal.h"

#include <algorithm>

namespace platform::gdi {
namespace {

// Boolean combination of two sorted lists of disjoint spans.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    // The edges of both lists cut the line into intervals on which membership in a and in b is
    // constant, so testing each interval at its left end decides it whole. Example: a = {0,10}, b
    // = {4,6} with RGN_DIFF gives edges 0, 4, 6, 10 and the result {0,4}, {6,10}.
    std::vector<int> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        xs.push_back(s.x0);
        xs.push_back(s.x1);
    }
    for (const Span& s : b) {
        xs.push_back(s.x0);
        xs.push_back(s.x1);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x0 = xs[i], x1 = xs[i + 1];
        // Spans are half-open, so one that ends at x0 no longer covers it. The edges ascend, so
        // both cursors only move forward; this relies on the input lists being sorted and
        // disjoint.
        while (ia < a.size() && a[ia].x1 <= x0) {
            ++ia;
        }
        while (ib < b.size() && b[ib].x1 <= x0) {
            ++ib;
        }
        bool inA = ia < a.size() && a[ia].x0 <= x0;
        bool inB = ib < b.size() && b[ib].x0 <= x0;
        bool in = false;
        switch (mode) {
        case RGN_AND:
            in = inA && inB;
            break;
        case RGN_OR:
            in = inA || inB;
            break;
        case RGN_XOR:
            in = inA != inB;
            break;
        case RGN_DIFF:
            in = inA && !inB;
            break;
        // Any other mode keeps a's membership and ignores b.
        default:
            in = inA;
            break;
        }
        if (!in) {
            continue;
        }
        // Touching intervals are joined, so {0,5} OR {5,9} becomes {0,9}. AppendBand compares span
        // lists for equality and Region::Type counts spans, and both need one single form for the
        // same set of pixels.
        if (!out.empty() && out.back().x1 == x0) {
            out.back().x1 = x1;
        } else {
            out.push_back(Span{x0, x1});
        }
    }
    return out;
}

// Must be called with ascending, non-overlapping y ranges. Empty span lists are dropped, so a
// stored band has at least one span; Region::Box calls front() and back() on the spans without a
// check and depends on that.
void AppendBand(std::vector<Band>& bands, int y0, int y1, std::vector<Span>&& spans) {
    if (spans.empty() || y0 >= y1) {
        return;
    }
    // A band that continues the previous one with the same spans only extends it. Without this a
    // plain rectangle cut at an inner y would count as COMPLEXREGION.
    if (!bands.empty() && bands.back().y1 == y0 && bands.back().spans == spans) {
        bands.back().y1 = y1;
        return;
    }
    bands.push_back(Band{y0, y1, std::move(spans)});
}

// Lives at namespace scope so that the references chosen in Combine can bind to it instead of
// copying span lists.
const std::vector<Span> kNoSpans;

} // namespace

// Corners may come in either order. Zero width or height leaves the region with no bands, which is
// how an empty region is represented.
Region Region::FromRect(int l, int t, int r, int b) {
    Region rg;
    if (l > r) {
        std::swap(l, r);
    }
    if (t > b) {
        std::swap(t, b);
    }
    if (l < r && t < b) {
        rg.bands.push_back(Band{t, b, {Span{l, r}}});
    }
    return rg;
}

// Unlike FromRect, rectangles with swapped or equal edges are skipped here, not reordered. The
// remaining tops and bottoms cut the plane into slabs, and each slab gets the union of the
// rectangles that span it. Overlapping and duplicate rectangles are fine.
Region Region::FromRects(const std::vector<RECT>& rects) {
    std::vector<int> ys;
    for (const RECT& r : rects) {
        if (r.left < r.right && r.top < r.bottom) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region rg;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        std::vector<Span> spans;
        for (const RECT& r : rects) {
            // No separate height test is needed: ys[i] is less than ys[i + 1], so a rectangle that
            // passes both y tests has a positive height.
            if (r.left < r.right && r.top <= ys[i] && r.bottom >= ys[i + 1]) {
                spans = CombineSpans(spans, {Span{r.left, r.right}}, RGN_OR);
            }
        }
        AppendBand(rg.bands, ys[i], ys[i + 1], std::move(spans));
    }
    return rg;
}

// The bands are sorted by y, so the first and last give top and bottom. Left and right need the
// loop because any band may reach furthest.
RECT Region::Box() const {
    if (bands.empty()) {
        return RECT{0, 0, 0, 0};
    }
    RECT r{bands.front().spans.front().x0, bands.front().y0, bands.front().spans.back().x1,
           bands.back().y1};
    for (const Band& b : bands) {
        r.left = std::min<LONG>(r.left, b.spans.front().x0);
        r.right = std::max<LONG>(r.right, b.spans.back().x1);
    }
    return r;
}

// Comparing counts is enough because AppendBand and CombineSpans have already merged whatever can
// be merged.
int Region::Type() const {
    if (bands.empty()) {
        return NULLREGION;
    }
    return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Finds the first band that starts below y and steps back to the only one that can hold y. With
// bands 0..10 and 20..30, y = 15 steps back to the first and fails y < 10, so the gap gives null.
// The pointer goes into bands and lasts only until the region changes.
const Band* Region::BandAt(int y) const {
    auto it = std::upper_bound(bands.begin(), bands.end(), y,
                               [](int v, const Band& b) { return v < b.y0; });
    if (it == bands.begin()) {
        return nullptr;
    }
    --it;
    return y < it->y1 ? &*it : nullptr;
}

bool Region::Contains(int x, int y) const {
    const Band* b = BandAt(y);
    if (!b) {
        return false;
    }
    // The spans ascend, so the first one starting to the right of x ends the search.
    for (const Span& s : b->spans) {
        if (x < s.x0) {
            return false;
        }
        if (x < s.x1) {
            return true;
        }
    }
    return false;
}

// Moving everything by the same amount keeps the order and the merged form, so nothing has to be
// rebuilt.
void Region::Offset(int dx, int dy) {
    for (Band& b : bands) {
        b.y0 += dy;
        b.y1 += dy;
        for (Span& s : b.spans) {
            s.x0 += dx;
            s.x1 += dx;
        }
    }
}

std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (const Band& b : bands) {
        for (const Span& s : b.spans) {
            out.push_back(RECT{s.x0, b.y0, s.x1, b.y1});
        }
    }
    return out;
}

Region Combine(const Region& a, const Region& b, int mode) {
    // RGN_COPY never looks at b.
    if (mode == RGN_COPY) {
        return a;
    }
    std::vector<int> ys;
    for (const Band& x : a.bands) {
        ys.push_back(x.y0);
        ys.push_back(x.y1);
    }
    for (const Band& x : b.bands) {
        ys.push_back(x.y0);
        ys.push_back(x.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        // Same sweep as in CombineSpans, one dimension up: between two neighbouring y edges each
        // region has either one band or none, and the span lists are combined for that slab.
        while (ia < a.bands.size() && a.bands[ia].y1 <= y0) {
            ++ia;
        }
        while (ib < b.bands.size() && b.bands[ib].y1 <= y0) {
            ++ib;
        }
        const std::vector<Span>& sa =
            ia < a.bands.size() && a.bands[ia].y0 <= y0 ? a.bands[ia].spans : kNoSpans;
        const std::vector<Span>& sb =
            ib < b.bands.size() && b.bands[ib].y0 <= y0 ? b.bands[ib].spans : kNoSpans;
        AppendBand(out.bands, y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The pointer leads into the object behind the handle, so writing through it changes the region
// itself. Null means the handle is not a region.
Region* R(HRGN h) {
    Object* o = GetObj(h, OBJ_REGION);
    return o ? &o->region : nullptr;
}

// A logical rectangle of the DC in device units.
Region DeviceRectRegion(const DC& dc, int l, int t, int r, int b) {
    // The mapping can flip an axis, so the converted corners may arrive swapped; FromRect puts
    // them in order.
    POINT a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
    return Region::FromRect(a.x, a.y, c.x, c.y);
}

// The DC's clip in its own device units (with no clip region: everything).
Region OwnClip(const DC& dc) {
    if (dc.st.hasClip) {
        return dc.st.clip;
    }
    // A very large rectangle stands for no clipping, which lets both clip-rectangle calls combine
    // with an ordinary region. The bounds are well inside int, so moderate offsets do not
    // overflow.
    return Region::FromRect(-0x40000000, -0x40000000, 0x40000000, 0x40000000);
}

// Run after each change of st.clip or st.hasClip. The value returned describes effClip, the clip
// in force, which can be of another type than the region just set.
int ClipResult(DC& dc) {
    RecomputeClip(dc);
    return dc.effClip.Type();
}

} // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
    auto o = std::make_unique<Object>();
    o->region = Region::FromRect(l, t, r, b);
    return NewObject(OBJ_REGION, std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : 0;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* d = R(dest);
    Region* a = R(src1);
    // With RGN_COPY src2 is ignored and may be null; using a for b lets the checks below pass.
    Region* b = mode == RGN_COPY ? a : R(src2);
    // The range test relies on the five mode constants running without gaps from RGN_AND to
    // RGN_COPY. Combine builds its result apart from its inputs, so dest may also be one of the
    // sources.
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
        return ERROR;
    }
    *d = Combine(*a, *b, mode);
    return d->Type();
}

int OffsetRgn(HRGN h, int dx, int dy) {
    Region* rg = R(h);
    if (!rg) {
        return ERROR;
    }
    rg->Offset(dx, dy);
    return rg->Type();
}

int GetRgnBox(HRGN h, RECT* box) {
    Region* rg = R(h);
    if (!rg || !box) {
        return ERROR;
    }
    *box = rg->Box();
    return rg->Type();
}

BOOL PtInRegion(HRGN h, int x, int y) {
    Region* rg = R(h);
    return rg && rg->Contains(x, y) ? TRUE : FALSE;
}

std::vector<RECT> platform::RegionRects(HRGN h) {
    Region* rg = R(h);
    return rg ? rg->Rects() : std::vector<RECT>{};
}

HRGN platform::CreateRegionFromRects(const std::vector<RECT>& rects) {
    auto o = std::make_unique<Object>();
    o->region = Region::FromRects(rects);
    return NewObject(OBJ_REGION, std::move(o));
}

int SelectClipRgn(HDC h, HRGN rgn) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return ERROR;
    }
    // A null region removes the DC's own clip, whereas a region with no bands would clip
    // everything away. hasClip is what tells the two apart.
    if (!rgn) {
        dc->st.hasClip = false;
        dc->st.clip = Region();
        return ClipResult(*dc);
    }
    Region* rg = R(rgn);
    if (!rg) {
        return ERROR;
    }
    dc->st.hasClip = true;
    // The region is copied and taken as device units without conversion, so later changes to rgn
    // do not reach the DC.
    dc->st.clip = *rg;
    return ClipResult(*dc);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return ERROR;
    }
    // Without a clip region this starts from the large rectangle in OwnClip, so the result is the
    // rectangle itself, and hasClip must then be set for it to count.
    dc->st.clip = Combine(OwnClip(*dc), DeviceRectRegion(*dc, l, t, r, b), RGN_AND);
    dc->st.hasClip = true;
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return ERROR;
    }
    // On a DC without a clip region this leaves the large rectangle with a hole in it.
    dc->st.clip = Combine(OwnClip(*dc), DeviceRectRegion(*dc, l, t, r, b), RGN_DIFF);
    dc->st.hasClip = true;
    return ClipResult(*dc);
}

int GetClipBox(HDC h, RECT* box) {
    DC* dc = GetDC_(h);
    if (!dc || !box) {
        return ERROR;
    }
    RECT d = dc->effClip.Box();
    // Returned before the conversion below, which would otherwise shift the zero box by the
    // origin.
    if (dc->effClip.Empty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // effClip includes the DC's origin, so that is taken off before converting to logical units. A
    // flipped axis swaps the corners, hence the min and max afterwards.
    POINT a = ToLogical(*dc, d.left - dc->origin.x, d.top - dc->origin.y);
    POINT c = ToLogical(*dc, d.right - dc->origin.x, d.bottom - dc->origin.y);
    *box = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return dc->effClip.Type();
}
