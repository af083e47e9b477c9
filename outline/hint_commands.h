// Stem hints (hstem, vstem) and the side-bearing commands (hsbw, sbw) of a
// glyph being edited, with the abstract base they share with the guide
// lines and blue zones. Stem edges are held absolute; they are written back
// relative to the side-bearing point.
#pragma once

#include "outline/outline_command.h"

class HintCommand : public OutlineCommand {
  public:
    using OutlineCommand::OutlineCommand;
    void SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) override;
    bool InsertCurveAfter() override;
    bool InsertHFlexAfter() override;
    bool InsertVFlexAfter() override;
    bool InsertLineAfter() override;
    bool HitTestEndPoint(int x, int y) override;
    void SelectCommand() override;
    void DeselectCommand() override;

  protected:
    // The hit test of the two handle items (DisplayFirst + 1 and + 3).
    bool TwoHandleHitTest(int x, int y, int16_t& hitX, int16_t& hitY, bool noteSubr);
    // Positions of the handle items; false when the command built none.
    bool HandlePosition(int item, int16_t& x, int16_t& y) const;
    // Toggles the selection when a handle lies strictly inside the rectangle.
    void ToggleByHandles(const RECT& rect, int handles, bool noteSubr);
    // The transformation of dragged stem edges.
    void StemTransform();
    // Feedback lines for dragged edges: horizontal (y) or vertical (x) lines.
    void StemFeedback(int dx, int dy, bool horizontal);
};

// The body hstem and vstem share: two edges across the glyph space, placed
// across the stem's orientation (y for a horizontal stem, x for a vertical
// one) and held absolute.
class StemCommand : public HintCommand {
  public:
    // Pops the width, then the position relative to the side-bearing point.
    StemCommand(EditRecord& owner, int16_t kind, bool horizontal);
    // Without operands: points untouched (hsbw, guides).
    struct NoOperands {};
    StemCommand(EditRecord& owner, int16_t kind, bool horizontal, NoOperands);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void MoveCommandBy(int dx, int dy) override;
    bool DeleteIfSelected() override;

    const bool Horizontal;
    // The stem begins a later hint set: a hint replacement comes before it,
    // and the set runs up to the next command that is not a stem.
    uint8_t StartsHintSet = 0;

  protected:
    // The hint replacement before the stem when it begins a set; the store
    // gives the set a subroutine of its own.
    void EncodeHintSetStart();
    // The two edge lines with their handles on the given side.
    void BuildEdgeItems(DisplayItemList& list, int16_t side);
    // Pushes what the constructor pops, for a clone.
    void PushEdgeOperands();
};

class HStemCommand : public StemCommand {
  public:
    HStemCommand(EditRecord& owner, int16_t kind = KIND_HSTEM);
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int CloneCommand(CommandCollection& target) override;
};

class VStemCommand : public StemCommand {
  public:
    VStemCommand(EditRecord& owner, int16_t kind = KIND_VSTEM);
    // Without operands: name "vstem", points untouched (hsbw, guides).
    VStemCommand(EditRecord& owner, int16_t kind, NoOperands);
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    void MoveCommandBy(int dx, int dy) override;
    int CloneCommand(CommandCollection& target) override;
};

class HsbwCommand : public VStemCommand {
  public:
    explicit HsbwCommand(EditRecord& owner);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void MoveCommandBy(int dx, int dy) override;
    bool HitTestEndPoint(int x, int y) override;
    int CloneCommand(CommandCollection& target) override;
};

class SbwCommand : public VStemCommand {
  public:
    explicit SbwCommand(EditRecord& owner);
    void BuildDisplayItems(DisplayItemList& list) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void MoveCommandBy(int dx, int dy) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
};

// The question the editor's box asks before a character's first sbw goes.
constexpr const char* SBW_DELETE_QUESTION =
    "Zeichenumfang (sbw) sollte nicht gel\xC3\xB6scht werden.  Trotzdem l\xC3\xB6schen ?";

// Asked before the first command of a character, an sbw, is deleted; true
// deletes it. The editor installs its message box; without one the sbw is
// kept.
extern bool (*ConfirmSbwDeletion)(EditRecord& record);
