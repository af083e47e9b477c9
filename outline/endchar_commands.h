// The endchar that ends every character, and the seac composite that holds
// the commands of its base and accent glyphs and moves the accent as one.
#pragma once

#include "outline/outline_command.h"

class EndcharCommand : public OutlineCommand {
  public:
    explicit EndcharCommand(EditRecord& owner, int16_t kind = KIND_ENDCHAR);
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    void SelectCommand() override;
    void DeselectCommand() override;
    bool TransformSelectedPoints() override;
    void MoveStartBy(int dx, int dy) override;
    void MoveCommandBy(int dx, int dy) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
    virtual void EndcharNothing() {}
};

class SeacCommand : public OutlineCommand {
  public:
    // Takes over both lists and their commands.
    SeacCommand(EditRecord& owner, int16_t kind, CommandCollection baseCommands,
                CommandCollection accentCommands, const std::string& baseName,
                const std::string& accentName);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void SelectCommand() override;
    void DeselectCommand() override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
    // Appends the components' commands to the list and takes the composite
    // out of it (retired there until the list frees its retired commands).
    int DecomposeSeac() override;
    int MoveAccentCommands(int dx, int dy) override;
    int SetAccentOffset(int x, int y) override;
    virtual void SeacBoundingBox();
    virtual bool PointInSeacBox(int x, int y);

    CommandCollection BaseCommands;
    CommandCollection AccentCommands;
    std::string BaseName;
    std::string AccentName;
    BoxI16 SeacBox; // left, top, right, bottom in font units
};
