// Guide lines (the font's heights and the user's temporary guides) and the
// blue zones, held in the command list like the outline but writing no
// charstring bytes: dragging one writes its value back into its source.
#pragma once

#include "font/font_dictionary.h"
#include "outline/hint_commands.h"

#include <iterator>

class HorizontalGuide : public HintCommand {
  public:
    HorizontalGuide(EditRecord& owner, int16_t kind);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int PutIntoSubr(int n) override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void MoveCommandBy(int dx, int dy) override;
    bool HitTestEndPoint(int x, int y) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;

  protected:
    // The text field of the guide's kind.
    virtual const char* GuideText() const;
    // Whether the items are shown (font guides: the HelpLines setting).
    virtual bool Shown() const;
    // Stores the moved height into the guide's source.
    virtual void WriteBack();
    // Builds a guide of the same class for a clone.
    virtual std::unique_ptr<HorizontalGuide> NewLike();
};

class AscenderGuide : public HorizontalGuide {
  public:
    explicit AscenderGuide(EditRecord& owner) : HorizontalGuide(owner, KIND_ASCENDER) {}
};
class CapHeightGuide : public HorizontalGuide {
  public:
    explicit CapHeightGuide(EditRecord& owner) : HorizontalGuide(owner, KIND_CAPHEIGHT) {}
};
class XHeightGuide : public HorizontalGuide {
  public:
    explicit XHeightGuide(EditRecord& owner) : HorizontalGuide(owner, KIND_XHEIGHT) {}
};
class BaselineGuide : public HorizontalGuide {
  public:
    explicit BaselineGuide(EditRecord& owner);
    void BuildDisplayItems(DisplayItemList& list) override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
};
class DescenderGuide : public HorizontalGuide {
  public:
    explicit DescenderGuide(EditRecord& owner) : HorizontalGuide(owner, KIND_DESCENDER) {}
};

class HTempGuide : public HorizontalGuide {
  public:
    HTempGuide(EditRecord& owner, int index);
    void BuildDisplayItems(DisplayItemList& list) override;
    bool DeleteIfSelected() override;

  protected:
    bool Shown() const override { return true; }
    void WriteBack() override;
    std::unique_ptr<HorizontalGuide> NewLike() override;
};

class VTempGuide : public VStemCommand {
  public:
    VTempGuide(EditRecord& owner, int index);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int PutIntoSubr(int n) override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    bool HitTestEndPoint(int x, int y) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;
};

// The pairs (bottom, top) of one blue array of the font dictionary.
struct BlueZoneArray {
    int16_t* Count = nullptr;
    int16_t (*Pairs)[2] = nullptr;
    int Capacity = 0;
};

// The pairs of a dictionary array (BlueValues, OtherBlues) for a zone.
inline BlueZoneArray ZonesOf(BluePairs& pairs) {
    return BlueZoneArray{&pairs.Count, pairs.Pairs, static_cast<int>(std::size(pairs.Pairs))};
}

class BlueValueZone : public HintCommand {
  public:
    // Pops top - bottom, then bottom.
    BlueValueZone(EditRecord& owner, int index, BlueZoneArray zones, int16_t kind = KIND_BLUEVALUE);
    void BuildDisplayItems(DisplayItemList& list) override;
    void DrawCommand(HDC dc) override;
    void AddDragFeedback(int dx, int dy) override;
    int GetStartPoint(int16_t& x, int16_t& y) override;
    int GetEndPoint(int16_t& x, int16_t& y) override;
    void WriteCommandText(std::string& text) override;
    int EncodeCommand() override;
    int PutIntoSubr(int n) override;
    bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) override;
    void ToggleSelectionInRect(const RECT& rect) override;
    bool TransformSelectedPoints() override;
    void MoveCommandBy(int dx, int dy) override;
    bool DeleteIfSelected() override;
    int CloneCommand(CommandCollection& target) override;

    BlueZoneArray ZoneDictionary;
};

class OtherBlueZone : public BlueValueZone {
  public:
    OtherBlueZone(EditRecord& owner, int index, BlueZoneArray zones);
    void WriteCommandText(std::string& text) override;
    int CloneCommand(CommandCollection& target) override;
};
