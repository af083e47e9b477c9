// The XOR shapes that show where a dragged node, handle, command or drawn
// shape would go (`Feedback`, one for the program). Shapes are drawn with
// the grey dotted pen in R2_XORPEN, so drawing one again erases it exactly.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int FEEDBACK_CURVE_POINTS = 17; // start, at most 15 midpoints, end

class FeedbackShape {
  public:
    FeedbackShape(EditRecord* owner, uint8_t applyMatrix)
        : Owner(owner), ApplyMatrix(applyMatrix) {}
    virtual ~FeedbackShape() = default;
    void DrawIfHidden(HDC dc);
    void EraseIfDrawn(HDC dc);

    uint8_t Drawn = 0;
    EditRecord* Owner;
    uint8_t ApplyMatrix;

  protected:
    virtual void Draw(HDC dc) = 0;
    // A font-unit point in eighths, through the font matrix when ApplyMatrix.
    PointI16 Map(int x, int y) const;
    // The mark square of side MarkerSize around (x, y).
    RECT MarkSquare(int x, int y) const;
};

class FeedbackLine : public FeedbackShape {
  public:
    FeedbackLine(EditRecord* owner, int x1, int y1, int x2, int y2, uint8_t applyMatrix);
    int16_t X1, Y1, X2, Y2;

  protected:
    void Draw(HDC dc) override;
};

class FeedbackCurve : public FeedbackShape {
  public:
    FeedbackCurve(EditRecord* owner, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                  uint8_t applyMatrix);
    PointI16 Control[4]; // font units as given
    std::vector<PointI16> Points;
    int PointCount = 0;

  protected:
    void Draw(HDC dc) override;
};

class FeedbackCircle : public FeedbackShape {
  public:
    FeedbackCircle(EditRecord* owner, int x, int y, uint8_t applyMatrix);
    int16_t X, Y;

  protected:
    void Draw(HDC dc) override;
};

class FeedbackSquare : public FeedbackShape {
  public:
    FeedbackSquare(EditRecord* owner, int x, int y, uint8_t applyMatrix);
    int16_t X, Y;

  protected:
    void Draw(HDC dc) override;
};

class FeedbackCross : public FeedbackShape {
  public:
    FeedbackCross(EditRecord* owner, int x, int y, uint8_t applyMatrix);
    int16_t X, Y;

  protected:
    void Draw(HDC dc) override;
};

class FeedbackList {
  public:
    void SetFeedbackOwner(EditRecord* record) { Owner = record; }
    void ClearFeedback();
    // Draws every shape not yet drawn, in XOR with GreyDottedPen.
    void ShowFeedback(HDC dc);
    // When shown: draws the drawn shapes again, which erases them.
    void HideFeedback(HDC dc);
    // Points in font units; applyMatrix maps them through the font matrix.
    void AddFeedbackLine(int x1, int y1, int x2, int y2, uint8_t applyMatrix);
    void AddFeedbackCurve(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                          uint8_t applyMatrix);
    // A quarter ellipse from start to end with the tangents' meeting point
    // as its corner.
    void AddFeedbackQuarterArc(int startX, int startY, int cornerX, int cornerY, int endX, int endY,
                               uint8_t applyMatrix);
    void AddFeedbackCircle(int x, int y, uint8_t applyMatrix);
    void AddFeedbackSquare(int x, int y, uint8_t applyMatrix);
    void AddFeedbackCross(int x, int y, uint8_t applyMatrix);
    // Lines through (x, y) across the whole glyph space (GlyphSpaceSpan).
    void AddFeedbackCrosshair(int x, int y, uint8_t applyMatrix);
    // Rubber bands of the rectangle and ellipse tools: press point, current
    // point (font units).
    void AddFeedbackRectangle(int x0, int y0, int x1, int y1, bool fromCentre, bool square);
    void AddFeedbackEllipse(int x0, int y0, int x1, int y1, bool fromCentre, bool circle);
    int ShapeCount() const { return static_cast<int>(Shapes.size()); }

    uint8_t Shown = 0;
    EditRecord* Owner = nullptr;
    std::vector<std::unique_ptr<FeedbackShape>> Shapes;

  private:
    void AddBox(int left, int bottom, int right, int top);
};

extern FeedbackList Feedback;
