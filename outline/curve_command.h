// The curve operators (rrcurveto, vhcurveto, hvcurveto) as one outline
// command: a cubic Bezier held as four absolute points, with its drag parts
// (control points, end node, body), splitting and shape-keeping merges.
#pragma once

#include "outline/segment_command.h"

// Drag parts of a curve.
constexpr uint8_t CURVE_PART_FIRST_CONTROL = 1;
constexpr uint8_t CURVE_PART_SECOND_CONTROL = 2;
constexpr uint8_t CURVE_PART_END = 3;
constexpr uint8_t CURVE_PART_BODY = 7;

class CurvetoCommand : public CurvedSegmentCommand {
  public:
    CurvetoCommand(EditRecord& owner, int16_t kind);
    void BuildDisplayItems(DisplayItemList& list) override;
    void AddDragFeedback(int dx, int dy) override;
    void AddStartMoveFeedback(int x, int y) override;
    void AddEndMoveFeedback(int x, int y) override;
    void AddMoveFeedback(int dx, int dy) override;
    bool IsDegenerate() override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    int GetControlPoints(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) override;
    int StartDirection(double& angle) override;
    int SegmentDirection(double& angle) override;
    int ComputeOffsetPoint() override;
    int MoveEndToOffsetPoint() override;
    int ReapplyHandleRatios() override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int EncodeCommandReversed() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void MoveStartBy(int dx, int dy) override;
    void MoveEndBy(int dx, int dy) override;
    void TransformStart() override;
    void TransformEnd() override;
    void MoveCommandBy(int dx, int dy) override;
    void SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) override;
    bool InsertCurveAfter() override;
    bool InsertHFlexAfter() override;
    bool InsertVFlexAfter() override;
    bool InsertLineAfter() override;
    bool HitTestSegment(int x, int y) override;
    bool HitTestEndPoint(int x, int y) override;
    bool SplitAtClick(int x, int y) override;
    bool SplitAtParameter(double t) override;
    bool InsertNodeAtClick(int x, int y) override;
    bool InsertNodeAtPoint(double t, int x, int y) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
    int InitCutSegment(OutlineBuffer& buffer) override;
    bool FindLaterIntersections(OutlineBuffer& segment, OutlineBuffer& scratch,
                                CutPointList& cuts) override;
    bool IntersectWithSegment(OutlineBuffer& segment, OutlineBuffer& scratch,
                              CutPointList& cuts) override;

    virtual int ComputeHandleRatiosX();
    virtual int ComputeHandleRatiosY();

    // The operator the geometry asks for: 8, 30 or 31.
    int ChooseOperator() const;

    double HandleRatioX1 = 0, HandleRatioX2 = 0, HandleRatioY1 = 0, HandleRatioY2 = 0;
    uint8_t HandleRatiosXValid = 0;
    uint8_t HandleRatiosYValid = 0;
};

// Writes the curve P0..P3 (the reversed one, when walked backwards) with
// the operator its tangents allow.
void EncodeCurvePoints(PointI16 p0, PointI16 p1, PointI16 p2, PointI16 p3);
