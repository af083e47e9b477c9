// The line operators (rlineto, hlineto, vlineto) and closepath as outline
// commands, with the subpath navigation that lines, curves and flexes share.
#pragma once

#include "outline/segment_command.h"

// Subpath navigation over the owner's command list (nullptr for none).
// The command right after the subpath's moveto.
OutlineCommand* FirstOfSubpathOf(const OutlineCommand& c);
// The subpath's closepath (a closepath finds itself).
OutlineCommand* ClosepathOfSubpathOf(const OutlineCommand& c);
// The segment before; cyclic through the closepath.
OutlineCommand* PrevInSubpathOf(const OutlineCommand& c);
// The segment after; cyclic, passing over a zero-length closepath.
OutlineCommand* NextInSubpathOf(const OutlineCommand& c);
// Index of the nearest moveto at or before `from`, by kind; -1 when none.
int MovetoIndexBefore(const EditRecord& record, int from);
// Index of the subpath's first closepath after `from`, by kind; -1 when none.
int ClosepathIndexAfter(const EditRecord& record, int from);

class LinetoCommand : public SegmentCommand {
  public:
    LinetoCommand(EditRecord& owner, int16_t kind);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    void AddStartMoveFeedback(int x, int y) override;
    void AddEndMoveFeedback(int x, int y) override;
    void AddMoveFeedback(int dx, int dy) override;
    bool IsDegenerate() override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    int StartDirection(double& angle) override;
    int SegmentDirection(double& angle) override;
    int ComputeOffsetPoint() override;
    int MoveEndToOffsetPoint() override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int EncodeCommandReversed() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    bool TransformSelectedPoints() override;
    void SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) override;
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

  protected:
    // Inserts a new line S..(split point) before this one.
    bool SplitAt(PointI16 s);
};

class ClosepathCommand : public LinetoCommand {
  public:
    ClosepathCommand(EditRecord& owner, int16_t kind = KIND_CLOSEPATH);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool TransformSelectedPoints() override;
    void ExtendHitToSubrRun() override;
    void ExtendSelectionToSubrRun() override;
    void SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) override;
    bool InsertCurveAfter() override;
    bool InsertHFlexAfter() override;
    bool InsertVFlexAfter() override;
    bool InsertLineAfter() override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;

  private:
    bool InsertAtSubpathStart(int what);
};

// Directions of segments defer to their neighbours; the deferral ends after
// one pass over the list.
struct DirectionDepthGuard {
    explicit DirectionDepthGuard(const EditRecord& record);
    ~DirectionDepthGuard();
    bool Exceeded() const { return Over; }
    bool Over;
};
