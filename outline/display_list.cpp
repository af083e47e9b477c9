// Display items: building, drawing, extents and the points of filled views.
#include "outline/display_list.h"

#include "common/colour_scheme.h"
#include "outline/glyph_geometry.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>

// Builds the items that the edit view paints and lets them draw, measure or report themselves. The
// builders scale font units to eighths, allocate an item and append it to a list, which then owns
// it. Curves are first flattened into this shared buffer and copied out by the CurveItem
// constructor, so the next curve may overwrite it. Drawing walks a range of the list; ShowOwnStyle
// and Highlight together choose between own style, selection style and no drawing. Marks and
// handles take their size from the owner record at drawing time, not when they are built.
PointI16 FlattenBuffer[FLATTEN_BUFFER_POINTS];

namespace {

// Values out of range stop at the int16_t limits instead of wrapping round to the opposite side of
// the drawing.
int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The factor is applied in 64 bits, so it cannot overflow: 100 gives 800, while 4096 would give
// 32768 and is held at 32767.
int16_t Eighths(int v) {
    return Saturate16(int64_t{v} * 8);
}

// Restores the DC's pen and brush when a drawing ends.
struct SelectionScope {
    HDC Dc;
    HGDIOBJ OldPen = 0;
    HGDIOBJ OldBrush = 0;
    // A null pen or brush is not selected: the DC's current one stays in use and the destructor
    // has nothing to put back.
    SelectionScope(HDC dc, HPEN pen, HBRUSH brush) : Dc(dc) {
        if (pen)
            OldPen = SelectObject(dc, pen);
        if (brush)
            OldBrush = SelectObject(dc, brush);
    }
    ~SelectionScope() {
        if (OldBrush)
            SelectObject(Dc, OldBrush);
        if (OldPen)
            SelectObject(Dc, OldPen);
    }
};

// The mark square of side m around (x, y), y up.
RECT MarkRect(int x, int y, int m) {
    // Right and bottom are derived from left and top, so an odd side keeps its full length: x =
    // 100 and m = 5 give 98..103. A negative m swaps the edges.
    RECT r;
    r.left = x - m / 2;
    r.top = y + m / 2;
    r.right = r.left + m;
    r.bottom = r.top - m;
    return r;
}

// With y up, top takes the larger value and bottom the smaller. The comparison runs in int and
// only the result is held to 16 bits, so a mark edge just outside that range does not wrap.
void WidenBox(BoxI16& box, int left, int top, int right, int bottom) {
    box.left = Saturate16(std::min<int>(box.left, left));
    box.bottom = Saturate16(std::min<int>(box.bottom, bottom));
    box.right = Saturate16(std::max<int>(box.right, right));
    box.top = Saturate16(std::max<int>(box.top, top));
}

void WidenByPoint(BoxI16& box, int x, int y) {
    WidenBox(box, x, y, x, y);
}

// Null is refused first, because it would otherwise match a stem pen that is itself null.
bool IsStemPen(HPEN pen) {
    return pen && (pen == StemDottedPen || pen == StemDashedPen);
}

} // namespace

// --- the base ---

void DisplayItem::SelectItem(HDC) {
    // Only the flag changes; the selection colour appears when the item is next drawn.
    ShowOwnStyle = 0;
}

void DisplayItem::DeselectItem(HDC) {
    // An item with Highlight set is no longer drawn after this, since both flags together suppress
    // it.
    ShowOwnStyle = 1;
}

void DisplayItem::AddItemToContourBox(BoxI16&) {}

void DisplayItem::AddItemToExtent(EditRecord&) {}

// Leaves both outputs untouched, so a caller that may meet an item without a handle has to preset
// them.
void DisplayItem::GetItemPosition(int16_t&, int16_t&) {}

// Clearing matters when one vector is reused for several items: points of the previous item must
// not remain.
void DisplayItem::QueryItemPoints(int& kind, std::vector<PointI16>& points) {
    kind = ITEM_POINTS_NONE;
    points.clear();
}

// --- lines ---

LineItem::LineItem(EditRecord& owner, HPEN pen, int x1, int y1, int x2, int y2, uint8_t highlight,
                   uint8_t ownStyle)
    : DisplayItem(owner, highlight, ownStyle), X1(Eighths(x1)), Y1(Eighths(y1)), X2(Eighths(x2)),
      Y2(Eighths(y2)), Pen(pen) {}

void LineItem::DrawItem(HDC dc) {
    // Of the four flag combinations, own style with Highlight draws nothing and own style alone
    // uses Pen. In the selection style, Highlight picks the dotted pen and its absence the plain
    // active one.
    if (ShowOwnStyle && Highlight)
        return;
    HPEN pen = ShowOwnStyle ? Pen : (Highlight ? ActiveDottedPen : ActivePen);
    SelectionScope scope(dc, pen, 0);
    MoveToEx(dc, X1, Y1, nullptr);
    LineTo(dc, X2, Y2);
}

void LineItem::AddItemToContourBox(BoxI16& rect) {
    if (!Pen || Pen != OutlinePen)
        return;
    WidenByPoint(rect, X1, Y1);
    WidenByPoint(rect, X2, Y2);
}

void LineItem::AddItemToExtent(EditRecord& record) {
    if (!IsStemPen(Pen))
        return;
    // Assigned rather than widened, so the last stem line asked determines the box. A slanted line
    // leaves it as it was.
    if (X1 == X2)
        record.ExtentBox = BoxI16{X1, Y2, X1, Y1};
    else if (Y1 == Y2)
        record.ExtentBox = BoxI16{X1, Y1, X2, Y1};
}

void LineItem::QueryItemPoints(int& kind, std::vector<PointI16>& points) {
    points.clear();
    if (Pen && Pen == OutlinePen) {
        kind = ITEM_POINTS_OUTLINE;
        // Only the end point is reported, so the start of the line has to come from another item's
        // points.
        points.push_back(PointI16{X2, Y2});
    } else {
        kind = ITEM_POINTS_NONE;
    }
}

// --- curves ---

CurveItem::CurveItem(EditRecord& owner, HPEN pen, const PointI16* points, int count,
                     uint8_t highlight, uint8_t ownStyle)
    : DisplayItem(owner, highlight, ownStyle), Points(points, points + std::max(count, 0)),
      PointCount(static_cast<int16_t>(Points.size())), Pen(pen) {
    // front() and back() are undefined on an empty vector, so a curve without points gets zero
    // ends.
    X1 = Points.empty() ? 0 : Points.front().x;
    Y1 = Points.empty() ? 0 : Points.front().y;
    X2 = Points.empty() ? 0 : Points.back().x;
    Y2 = Points.empty() ? 0 : Points.back().y;
}

void CurveItem::DrawItem(HDC dc) {
    if ((ShowOwnStyle && Highlight) || Points.empty())
        return;
    HPEN pen = ShowOwnStyle ? Pen : (Highlight ? ActiveDottedPen : ActivePen);
    SelectionScope scope(dc, pen, 0);
    std::vector<POINT> pts(Points.size());
    for (size_t i = 0; i < Points.size(); ++i)
        pts[i] = POINT{Points[i].x, Points[i].y};
    Polyline(dc, pts.data(), static_cast<int>(pts.size()));
}

void CurveItem::AddItemToContourBox(BoxI16& rect) {
    if (!Pen || Pen != OutlinePen)
        return;
    for (const PointI16& p : Points)
        WidenByPoint(rect, p.x, p.y);
}

void CurveItem::AddItemToExtent(EditRecord& record) {
    // Collected in a box of its own and then merged, so the record's box is widened here, not
    // replaced as by a stem line.
    BoxI16 own{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT, EXTENT_EMPTY_BOTTOM};
    AddItemToContourBox(own);
    WidenBox(record.ExtentBox, own.left, own.top, own.right, own.bottom);
}

void CurveItem::QueryItemPoints(int& kind, std::vector<PointI16>& points) {
    if (Pen && Pen == OutlinePen) {
        kind = ITEM_POINTS_OUTLINE;
        points = Points;
    } else {
        kind = ITEM_POINTS_NONE;
        points.clear();
    }
}

// --- marks ---

NodeItem::NodeItem(EditRecord& owner, HPEN pen, HBRUSH brush, int x, int y, uint8_t highlight,
                   uint8_t ownStyle)
    : DisplayItem(owner, highlight, ownStyle), X(Eighths(x)), Y(Eighths(y)), Pen(pen),
      Brush(brush) {}

bool NodeItem::MarkSquare(RECT& r) {
    int m = Owner->MarkerSize;
    // Recomputed on each call, so Hidden follows the current MarkerSize. A mark of 320 is still
    // drawn, one of 321 or -321 is not.
    Hidden = std::abs(m) > MARK_HIDE_SIZE;
    if (Hidden || (ShowOwnStyle && Highlight))
        return false;
    r = MarkRect(X, Y, m);
    return true;
}

void NodeItem::DrawItem(HDC dc) {
    RECT r;
    if (!MarkSquare(r))
        return;
    HBRUSH brush = ShowOwnStyle ? Brush : ActiveBrush;
    if (brush)
        FillRect(dc, &r, brush);
}

void NodeItem::QueryItemPoints(int& kind, std::vector<PointI16>& points) {
    points.clear();
    kind = Brush && Brush == StartDotBrush ? ITEM_POINTS_CONTOUR_END : ITEM_POINTS_NONE;
}

void ControlPointItem::DrawItem(HDC dc) {
    RECT r;
    if (!MarkSquare(r))
        return;
    // The ellipse needs both a pen for its rim and a brush for its inside, unlike the node square,
    // which FillRect paints with a brush alone.
    SelectionScope scope(dc, ShowOwnStyle ? Pen : ActivePen, ShowOwnStyle ? Brush : ActiveBrush);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void ControlPointItem::AddItemToExtent(EditRecord& record) {
    // Measured even when the mark is hidden or not drawn. The edges are sorted because a negative
    // MarkerSize swaps them.
    RECT r = MarkRect(X, Y, Owner->MarkerSize);
    WidenBox(record.ExtentBox, std::min(r.left, r.right), std::max(r.top, r.bottom),
             std::max(r.left, r.right), std::min(r.top, r.bottom));
}

// --- handles ---

LineHandleItem::LineHandleItem(EditRecord& owner, HPEN pen, HBRUSH brush, int x1, int y1, int x2,
                               int y2, uint8_t orientation, int16_t side, uint8_t highlight,
                               uint8_t ownStyle)
    : DisplayItem(owner, highlight, ownStyle), X1(Eighths(x1)), Y1(Eighths(y1)), X2(Eighths(x2)),
      Y2(Eighths(y2)), HandleOrientation(orientation), HandleSide(side), Pen(pen), Brush(brush) {}

// Intersects the line, extended if necessary, with one edge of the visible area. Orientations
// other than HANDLE_HORIZONTAL count as vertical, and a side that is not negative means the right
// or top edge.
void LineHandleItem::UpdateHandlePosition() {
    const EditRecord& r = *Owner;
    if (HandleOrientation == HANDLE_HORIZONTAL) {
        int x = HandleSide < 0 ? r.VisibleLeft : r.VisibleRight;
        // The height at x follows from the slope: for a line from (0, 0) to (800, 400) and x =
        // 1600 it is 400 * 1600 / 800 = 800. The product is formed in 64 bits because two
        // coordinate differences multiplied can exceed 32.
        int dx = X2 - X1;
        // A line without a horizontal run keeps its own height.
        int y = dx == 0 ? Y1 : static_cast<int>(int64_t{Y2 - Y1} * (x - X1) / dx + Y1);
        CentreX = Saturate16(x);
        CentreY = Saturate16(y);
    } else {
        int y = HandleSide < 0 ? r.VisibleBottom : r.VisibleTop;
        int dy = Y2 - Y1;
        // The same with the axes exchanged; a line without a vertical run keeps its own x, which
        // also avoids a division by zero.
        int x = dy == 0 ? X1 : static_cast<int>(int64_t{X2 - X1} * (y - Y1) / dy + X1);
        CentreX = Saturate16(x);
        CentreY = Saturate16(y);
    }
    Handle = MarkRect(CentreX, CentreY, r.MarkerSize);
}

void LineHandleItem::GetItemPosition(int16_t& x, int16_t& y) {
    // Recomputed first, so the answer fits the current visible area even if the handle has not
    // been drawn since it changed.
    UpdateHandlePosition();
    int16_t ux = 0, uy = 0;
    ApplyInverseFontMatrix(*Owner, CentreX, CentreY, ux, uy);
    // Back from eighths to font units, truncating toward zero: 15 gives 1 and -15 gives -1.
    x = static_cast<int16_t>(ux / 8);
    y = static_cast<int16_t>(uy / 8);
}

void LineHandleSquareItem::DrawItem(HDC dc) {
    // Done before the early return, so that Handle and the centre are current even when nothing is
    // painted.
    UpdateHandlePosition();
    if (ShowOwnStyle && Highlight)
        return;
    HBRUSH brush = ShowOwnStyle ? Brush : ActiveBrush;
    if (brush)
        FillRect(dc, &Handle, brush);
}

void LineHandleCircleItem::DrawItem(HDC dc) {
    UpdateHandlePosition();
    if (ShowOwnStyle && Highlight)
        return;
    SelectionScope scope(dc, ShowOwnStyle ? Pen : ActivePen, ShowOwnStyle ? Brush : ActiveBrush);
    Ellipse(dc, Handle.left, Handle.top, Handle.right, Handle.bottom);
}

// --- builders ---

LineItem* AddLineItem(EditRecord& owner, DisplayItemList& list, HDC, HPEN pen, int x1, int y1,
                      int x2, int y2, uint8_t highlight, uint8_t ownStyle) {
    // The list holds the owning pointer; the returned one is for the caller's use only until
    // FreeDisplayList runs.
    auto* item = new LineItem(owner, pen, x1, y1, x2, y2, highlight, ownStyle);
    list.push_back(item);
    return item;
}

NodeItem* AddNodeItem(EditRecord& owner, DisplayItemList& list, HDC, HPEN pen, HBRUSH brush, int x,
                      int y, uint8_t highlight, uint8_t ownStyle) {
    auto* item = new NodeItem(owner, pen, brush, x, y, highlight, ownStyle);
    list.push_back(item);
    return item;
}

ControlPointItem* AddControlPointItem(EditRecord& owner, DisplayItemList& list, HDC, HPEN pen,
                                      HBRUSH brush, int x, int y, uint8_t highlight,
                                      uint8_t ownStyle) {
    auto* item = new ControlPointItem(owner, pen, brush, x, y, highlight, ownStyle);
    list.push_back(item);
    return item;
}

LineHandleSquareItem* AddSquareHandle(EditRecord& owner, DisplayItemList& list, HDC, HPEN pen,
                                      HBRUSH brush, int x1, int y1, int x2, int y2,
                                      uint8_t orientation, int16_t side, uint8_t highlight,
                                      uint8_t ownStyle) {
    auto* item = new LineHandleSquareItem(owner, pen, brush, x1, y1, x2, y2, orientation, side,
                                          highlight, ownStyle);
    list.push_back(item);
    return item;
}

LineHandleCircleItem* AddCircleHandle(EditRecord& owner, DisplayItemList& list, HDC, HPEN pen,
                                      HBRUSH brush, int x1, int y1, int x2, int y2,
                                      uint8_t orientation, int16_t side, uint8_t highlight,
                                      uint8_t ownStyle) {
    auto* item = new LineHandleCircleItem(owner, pen, brush, x1, y1, x2, y2, orientation, side,
                                          highlight, ownStyle);
    list.push_back(item);
    return item;
}

namespace {

struct P32 {
    int32_t x, y;
};

// The shift rounds down, also below zero: a sum of 5 gives 2, a sum of -5 gives -3.
P32 Mid(P32 a, P32 b) {
    return P32{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

struct ItemFlattener {
    int Count = 0;
    bool Truncated = false;
    // Has no bounds check of its own: Subdivide stops one slot early, which leaves room for the
    // end point.
    void Store(P32 p) { FlattenBuffer[Count++] = PointI16{Saturate16(p.x), Saturate16(p.y)}; }
    // Halves the curve by repeated midpoints; m lies on the curve at t = 0.5. The left half is
    // handled before m is stored and the right half after it, so points arrive in drawing order.
    void Subdivide(P32 q0, P32 q1, P32 q2, P32 q3, int depth) {
        P32 m01 = Mid(q0, q1), m12 = Mid(q1, q2), m23 = Mid(q2, q3);
        P32 m012 = Mid(m01, m12), m123 = Mid(m12, m23);
        P32 m = Mid(m012, m123);
        ++depth;
        // Compares an end with the midpoint, not the flatness, so straight curves are split too.
        // Evenly spaced controls at x = 0, 80, 160, 240 give midpoints 30, 60 and so on to 210,
        // nine points with the ends.
        auto far = [](P32 a, P32 b) {
            return std::abs(a.x - b.x) > 30 || std::abs(a.y - b.y) > 30;
        };
        if (far(q0, m) && depth < 20)
            Subdivide(q0, m01, m012, m, depth);
        // Room for the end point is always kept; a curve that would need
        // more points loses its finest midpoints.
        if (Count >= FLATTEN_BUFFER_POINTS - 1) {
            Truncated = true;
            return;
        }
        Store(m);
        if (far(q3, m) && depth < 20)
            Subdivide(m, m123, m23, q3, depth);
    }
};

} // namespace

CurveItem* AddCurveItem(EditRecord& owner, DisplayItemList& list, HPEN pen, int x0, int y0, int x1,
                        int y1, int x2, int y2, int x3, int y3, uint8_t highlight,
                        uint8_t ownStyle) {
    ItemFlattener f;
    // Not saturated here: the halving runs on 32-bit values and only the stored points are held to
    // 16 bits.
    P32 p0{x0 * 8, y0 * 8}, p1{x1 * 8, y1 * 8}, p2{x2 * 8, y2 * 8}, p3{x3 * 8, y3 * 8};
    // Subdivide stores midpoints only, so the ends are stored around it. Even four equal points
    // give a polyline of three.
    f.Store(p0);
    f.Subdivide(p0, p1, p2, p3, 0);
    f.Store(p3);
    auto* item = new CurveItem(owner, pen, FlattenBuffer, f.Count, highlight, ownStyle);
    item->Truncated = f.Truncated;
    list.push_back(item);
    return item;
}

void FreeDisplayList(DisplayItemList& list) {
    for (DisplayItem* item : list)
        delete item;
    // The pointers dangle after the deletes, so the list is emptied at once; item indexes kept
    // elsewhere lose their meaning too.
    list.clear();
}

void DrawDisplayItems(EditRecord& record, HDC dc, int first, int end) {
    int n = static_cast<int>(record.DisplayList.size());
    // The range is cut to the list, so a reversed or outdated one draws fewer items or none. Later
    // items paint over earlier ones.
    first = std::max(first, 0);
    end = std::min(end, n);
    for (int i = first; i < end; ++i)
        record.DisplayList[i]->DrawItem(dc);
}
