// The three moveto operators as one outline command. Its delta is never
// edited: it is derived from the neighbouring path commands whenever the
// command is shown or written, and the shortest operator is chosen then.
#pragma once

#include "outline/outline_command.h"

class MovetoCommand : public OutlineCommand {
  public:
    MovetoCommand(EditRecord& owner, int16_t kind);
    void BuildDisplayItems(DisplayItemList& list) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void SelectCommand() override;
    void DeselectCommand() override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;

    // Recomputes P0 (where the move starts) and P1 (the subpath's start)
    // from the neighbours; the delta.
    void DeriveDelta(int& dx, int& dy);
};
