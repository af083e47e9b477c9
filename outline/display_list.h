// What the edit view paints: the flat list of drawable items that the
// outline commands build (lines, curves, node and control-point marks, the
// handles of stems, guides and blue zones). Coordinates are in 1/8 font
// unit, already mapped through the font matrix, y up. The record's
// DisplayList owns its items; FreeDisplayList frees them.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <vector>

class OutlineCommand;

constexpr int FLATTEN_BUFFER_POINTS = 2048;
constexpr int MARK_HIDE_SIZE = 320; // marks larger than this are not drawn

// What QueryItemPoints gives to a filled picture.
constexpr int ITEM_POINTS_NONE = 0;
constexpr int ITEM_POINTS_OUTLINE = 1;     // points of the drawn contour
constexpr int ITEM_POINTS_CONTOUR_END = 2; // a start dot: the end of a contour

// Horizontal and vertical handle lines; edges of the visible area.
constexpr uint8_t HANDLE_HORIZONTAL = 1;
constexpr uint8_t HANDLE_VERTICAL = 2;
constexpr int16_t HANDLE_SIDE_LOW = -1; // left or bottom edge
constexpr int16_t HANDLE_SIDE_HIGH = 1; // right or top edge

// The curve polyline of the last AddCurveItem.
extern PointI16 FlattenBuffer[FLATTEN_BUFFER_POINTS];

class DisplayItem {
  public:
    DisplayItem(EditRecord& owner, uint8_t highlight, uint8_t ownStyle)
        : Owner(&owner), ShowOwnStyle(ownStyle), Highlight(highlight) {}
    virtual ~DisplayItem() = default;
    DisplayItem(const DisplayItem&) = delete;
    DisplayItem& operator=(const DisplayItem&) = delete;

    virtual void DrawItem(HDC dc) = 0;
    virtual void SelectItem(HDC dc);
    virtual void DeselectItem(HDC dc);
    // Widens the rectangle (left, top, right, bottom; top above bottom) by
    // the points of the drawn contour.
    virtual void AddItemToContourBox(BoxI16& rect);
    // Sets or widens the record's ExtentBox.
    virtual void AddItemToExtent(EditRecord& record);
    // Handles: their position in font units.
    virtual void GetItemPosition(int16_t& x, int16_t& y);
    // ITEM_POINTS_*; the points (1/8 units) replace the vector's contents.
    virtual void QueryItemPoints(int& kind, std::vector<PointI16>& points);

    EditRecord* Owner;
    uint8_t ShowOwnStyle; // 1: own pen or brush; 0: the selection colour
    uint8_t Highlight;    // selected lines are dotted; with ShowOwnStyle: not drawn
};

class LineItem : public DisplayItem {
  public:
    LineItem(EditRecord& owner, HPEN pen, int x1, int y1, int x2, int y2, uint8_t highlight,
             uint8_t ownStyle);
    void DrawItem(HDC dc) override;
    void AddItemToContourBox(BoxI16& rect) override;
    void AddItemToExtent(EditRecord& record) override;
    void QueryItemPoints(int& kind, std::vector<PointI16>& points) override;

    int16_t X1, Y1, X2, Y2;
    HPEN Pen;
};

class CurveItem : public DisplayItem {
  public:
    // Takes the polyline from FlattenBuffer.
    CurveItem(EditRecord& owner, HPEN pen, const PointI16* points, int count, uint8_t highlight,
              uint8_t ownStyle);
    void DrawItem(HDC dc) override;
    void AddItemToContourBox(BoxI16& rect) override;
    void AddItemToExtent(EditRecord& record) override;
    void QueryItemPoints(int& kind, std::vector<PointI16>& points) override;

    int16_t X1, Y1, X2, Y2; // first and last point
    std::vector<PointI16> Points;
    int16_t PointCount;
    HPEN Pen;
    // The curve needed more than FLATTEN_BUFFER_POINTS points; its finest
    // midpoints were left out (the ends are exact).
    uint8_t Truncated = 0;
};

// A node (filled square) or, as ControlPointItem, a control point (circle).
class NodeItem : public DisplayItem {
  public:
    NodeItem(EditRecord& owner, HPEN pen, HBRUSH brush, int x, int y, uint8_t highlight,
             uint8_t ownStyle);
    void DrawItem(HDC dc) override;
    void QueryItemPoints(int& kind, std::vector<PointI16>& points) override;

    int16_t X, Y;
    HPEN Pen;
    HBRUSH Brush;
    uint8_t Hidden = 0;

  protected:
    // The mark square of side MarkerSize; false when hidden or not drawn.
    bool MarkSquare(RECT& r);
};

class ControlPointItem : public NodeItem {
  public:
    using NodeItem::NodeItem;
    void DrawItem(HDC dc) override;
    void AddItemToExtent(EditRecord& record) override;
};

// The handle of a stem, guide or zone line where it meets the visible edge.
class LineHandleItem : public DisplayItem {
  public:
    LineHandleItem(EditRecord& owner, HPEN pen, HBRUSH brush, int x1, int y1, int x2, int y2,
                   uint8_t orientation, int16_t side, uint8_t highlight, uint8_t ownStyle);
    void GetItemPosition(int16_t& x, int16_t& y) override;
    // Moves the centre onto the visible edge and the rectangle around it.
    void UpdateHandlePosition();

    RECT Handle{};
    int16_t X1, Y1, X2, Y2; // the line
    int16_t CentreX = 0, CentreY = 0;
    uint8_t HandleOrientation; // HANDLE_HORIZONTAL or HANDLE_VERTICAL
    int16_t HandleSide;        // HANDLE_SIDE_LOW or HANDLE_SIDE_HIGH
    HPEN Pen;
    HBRUSH Brush;
};

class LineHandleSquareItem : public LineHandleItem {
  public:
    using LineHandleItem::LineHandleItem;
    void DrawItem(HDC dc) override;
};

class LineHandleCircleItem : public LineHandleItem {
  public:
    using LineHandleItem::LineHandleItem;
    void DrawItem(HDC dc) override;
};

using DisplayItemList = std::vector<DisplayItem*>;

// Builders: points in font units (already through the font matrix), stored
// times 8; each appends one item to the list and returns it. Commands pass
// their NotSelected byte as ownStyle and 0 as highlight. The DC is not used.
LineItem* AddLineItem(EditRecord& owner, DisplayItemList& list, HDC dc, HPEN pen, int x1, int y1,
                      int x2, int y2, uint8_t highlight, uint8_t ownStyle);
NodeItem* AddNodeItem(EditRecord& owner, DisplayItemList& list, HDC dc, HPEN pen, HBRUSH brush,
                      int x, int y, uint8_t highlight, uint8_t ownStyle);
ControlPointItem* AddControlPointItem(EditRecord& owner, DisplayItemList& list, HDC dc, HPEN pen,
                                      HBRUSH brush, int x, int y, uint8_t highlight,
                                      uint8_t ownStyle);
LineHandleSquareItem* AddSquareHandle(EditRecord& owner, DisplayItemList& list, HDC dc, HPEN pen,
                                      HBRUSH brush, int x1, int y1, int x2, int y2,
                                      uint8_t orientation, int16_t side, uint8_t highlight,
                                      uint8_t ownStyle);
LineHandleCircleItem* AddCircleHandle(EditRecord& owner, DisplayItemList& list, HDC dc, HPEN pen,
                                      HBRUSH brush, int x1, int y1, int x2, int y2,
                                      uint8_t orientation, int16_t side, uint8_t highlight,
                                      uint8_t ownStyle);
// Flattens the Bezier into FlattenBuffer (at most FLATTEN_BUFFER_POINTS
// points: deeper midpoints are left out, the end point always kept, and the
// item's Truncated flag says so).
CurveItem* AddCurveItem(EditRecord& owner, DisplayItemList& list, HPEN pen, int x0, int y0, int x1,
                        int y1, int x2, int y2, int x3, int y3, uint8_t highlight,
                        uint8_t ownStyle);

// Frees every item of the list and empties it.
void FreeDisplayList(DisplayItemList& list);
// Draws the items first..end-1 of the record's DisplayList (a command's range).
void DrawDisplayItems(EditRecord& record, HDC dc, int first, int end);
