// The Expand (EXPAND), Outline (OUTLINE) and Small Caps (SMALLCAPS)
// dialogs: stroke changes, the width and height percents and the options
// kept in ToolDialogValues, previewed through the parent window (Test).
// Values are stored only after every field was checked.
#pragma once

#include "common/dialog_base.h"
#include "common/private_messages.h"

struct EditRecord;
class Type1Font;

constexpr int IDC_EXPAND_VERTICAL = 101, IDC_EXPAND_HORIZONTAL = 102;
constexpr int IDC_EXPAND_VERTICAL_SPIN = 151, IDC_EXPAND_HORIZONTAL_SPIN = 152;
constexpr int IDC_RETAIN_VERTICALS = 301, IDC_RETAIN_HORIZONTALS = 302;
constexpr int IDC_ADJUST_WIDTH = 303, IDC_CORRECT_DIRECTIONS = 305;
constexpr int IDC_SET_HEIGHT = 400, IDC_HEIGHT_PERCENT = 401, IDC_HEIGHT_SPIN = 451;
constexpr int IDC_SET_WIDTH = 500, IDC_WIDTH_PERCENT = 501, IDC_WIDTH_SPIN = 551;
constexpr int IDC_EXPAND_TEST = 11, IDC_EXPAND_WHOLE_FILE = 14, IDC_SMALL_CAPS_WHOLE_FILE = 15;
// The presets of the EXPAND menu.
constexpr int CM_PRESET_REVERT = 801, CM_PRESET_THICKER = 811, CM_PRESET_THINNER = 812;
constexpr int CM_PRESET_CONDENSED = 821, CM_PRESET_EXTENDED = 822;
constexpr int CM_PRESET_HEADLINE = 831, CM_PRESET_SMALL_FONT = 832;

struct ExpandPreset {
    int16_t Horizontal, Vertical;
    uint8_t SetHeight, SetWidth;
    int16_t HeightPercent, WidthPercent;
    uint8_t RetainHorizontals, RetainVerticals, AdjustWidth;
};

class ExpandDialog : public DialogBase {
  public:
    ExpandDialog(EditRecord* record, Type1Font* font, owl::Window* parent, DialogPosition* position,
                 const char* templateName = "EXPAND");

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    // The preset into the fields (Retain Verticals off for an italic font),
    // then Test.
    virtual void ApplyExpandPreset(const ExpandPreset& preset);
    virtual void EnablePercentFields();
    // 0 with every field valid and stored; -1 after the first bad field's
    // message, nothing stored.
    virtual int TransferExpandValues();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    virtual void CmTest(owl::Message& msg);
    virtual void CmWholeFile(owl::Message& msg);
    virtual void CmHelp(owl::Message& msg);
    void CmSetBox(owl::Message& msg);
    void CmPreset(owl::Message& msg);
    void IdSpin(owl::Message& msg);

  protected:
    // Sets up the stroke fields and the retain boxes shared by all three.
    void SetupStrokeFields(int16_t horizontal, int16_t vertical);
    // The whole-file button's group dialog; closes with 14 when chosen.
    void ChooseGroupAndClose();
};

class OutlineDialog : public ExpandDialog {
  public:
    OutlineDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                  DialogPosition* position, const char* templateName = "OUTLINE");
    void SetupWindow() override;
    int TransferExpandValues() override;
    void CmTest(owl::Message& msg) override;
    void CmHelp(owl::Message& msg) override;
};

class SmallCapsDialog : public ExpandDialog {
  public:
    SmallCapsDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                    DialogPosition* position, const char* templateName = "SMALLCAPS");
    void SetupWindow() override;
    void CmWholeFile(owl::Message& msg) override;
    void CmHelp(owl::Message& msg) override;
    OWL_DECLARE_RESPONSE_TABLE()
    void CmSmallCapsWholeFile(owl::Message& msg);
};

// The Small Caps dialog's starting preset.
extern const ExpandPreset SmallCapsPreset;
// True for a font whose ItalicAngle is present and not 0: the presets do not
// keep its vertical stems upright.
bool IsItalicFont(const Type1Font* font);
// The preset into ToolDialogValues as the dialog's Test stores it from its
// fields (Retain Verticals off for an italic font).
void StoreExpandPreset(const ExpandPreset& preset, const Type1Font* font);
