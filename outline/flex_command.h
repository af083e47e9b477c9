// One Type 1 flex (two joined curves written as the flex subroutine
// sequence) as an outline command: horizontal or vertical, with its
// orientation kept by every edit, and convertible into two curves.
#pragma once

#include "outline/segment_command.h"

constexpr int FLEX_HEIGHT = 50;          // written before the closing call (1/100 pixel)
constexpr int DEFAULT_FLEX_LENGTH = 200; // length of an inserted flex
// Values a flex takes when it is read: the seven moves' deltas, then the
// height and end point of the closing call.
constexpr int FLEX_OPERANDS = 17;

class FlexCommand : public CurvedSegmentCommand {
  public:
    // Pops the seventeen values the reader collected: the seven rmoveto
    // deltas, the height and the absolute end.
    FlexCommand(EditRecord& owner, int16_t kind);
    void BuildDisplayItems(DisplayItemList& list) override;
    void AddDragFeedback(int dx, int dy) override;
    void AddStartMoveFeedback(int x, int y) override;
    void AddMoveFeedback(int dx, int dy) override;
    bool IsDegenerate() override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    int GetAllPoints(PointI16 (&points)[8]) override;
    int StartDirection(double& angle) override;
    int SegmentDirection(double& angle) override;
    int ComputeOffsetPoint() override;
    int MoveEndToOffsetPoint() override;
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
    void SetAllPoints(const PointI16 (&points)[8]) override;
    bool InsertCurveAfter() override;
    bool InsertHFlexAfter() override;
    bool InsertVFlexAfter() override;
    bool InsertLineAfter() override;
    bool HitTestSegment(int x, int y) override;
    bool HitTestEndPoint(int x, int y) override;
    // Both put two curves in the flex's place and take the flex out of the
    // list, where it stays retired until the list frees its retired ones.
    bool SplitAtClick(int x, int y) override;
    bool SplitAtParameter(double t) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
    int ConvertToCurves() override;

    bool IsHorizontal() const { return Kind == KIND_HFLEX; }

    // S is P0, C1 P1, C2 P2 and the joint J P3.
    PointI16 C3, C4, E;
    PointI16 ReferencePoint;

  private:
    void EncodeSequence(PointI16 s, PointI16 r, const PointI16 (&path)[6], PointI16 end);
    void AllPointsMovedBy(int dx, int dy, PointI16 (&out)[8]) const;
};
