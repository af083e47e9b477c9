// The Spacing dialog of Tools > Spacing: the measure of the loaded character
// and the choice of a spacing method with its values, kept in SpacingValues.
// Test has the parent window apply them to the character at once.
#pragma once

#include "common/dialog_base.h"
#include "document/encoding_spacing.h"
#include "document/glyph_tool_dialogs.h"
#include "font/outline_buffer.h"

#include <memory>

struct EditRecord;
class GlyphRenderer;
class Type1Font;

// Control ids of the SPACING template.
constexpr int IDC_SPACING_AUTO = 300;
constexpr int IDC_SPACING_AUTO_PERCENT = 311;
constexpr int IDC_SPACING_DIRECT = 400;
constexpr int IDC_SPACING_DIRECT_LEFT = 411;
constexpr int IDC_SPACING_DIRECT_RIGHT = 421;
constexpr int IDC_SPACING_FIXED = 200;
constexpr int IDC_SPACING_FIXED_WIDTH = 213;
constexpr int IDC_SPACING_CENTRE = 220;
constexpr int IDC_SPACING_PROPORTIONAL = 100;
constexpr int IDC_SPACING_LEFT_PERCENT = 111;
constexpr int IDC_SPACING_LEFT_CHANGE = 113;
constexpr int IDC_SPACING_RIGHT_PERCENT = 121;
constexpr int IDC_SPACING_RIGHT_CHANGE = 123;
constexpr int IDC_SPACING_WIDTH_PERCENT = 131;
constexpr int IDC_SPACING_WIDTH_CHANGE = 133;
constexpr int IDC_SPACING_TEST = 11;
// Each edit's up-down button has the next id.

class SpacingDialog : public DialogBase {
  public:
    SpacingDialog(EditRecord& record, Type1Font& font, owl::Window* parent,
                  const char* templateName, DialogPosition* position);
    ~SpacingDialog() override;

    EditRecord& Record;
    Type1Font& Font;
    int16_t MeasuredLeft = 0, MeasuredBlack = 0, MeasuredRight = 0;
    std::unique_ptr<GlyphRenderer> Renderer;
    std::unique_ptr<OutlineBuffer> Buffer;

    // 0, or -1 for a glyph without contours (left 0, black -1, right the
    // rendered width).
    virtual int MeasureSpacingGlyph(int16_t& left, int16_t& black, int16_t& right);
    virtual int FillSpacingEdits(int left, int black, int right);
    // 0 with the chosen method's fields stored in SpacingValues; -1 after
    // the first bad field's message, with nothing stored.
    virtual int ValidateSpacing();

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdTest(owl::Message& msg);
    void IdWholeFile(owl::Message& msg);
    void IdAuto(owl::Message& msg);
    void IdDirect(owl::Message& msg);
    void IdProportional(owl::Message& msg);
    void IdFixed(owl::Message& msg);
    void IdSpin(owl::Message& msg);

  private:
    void ChooseMethod(int radio);
    void Remeasure();
};
