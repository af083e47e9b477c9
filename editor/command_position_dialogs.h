// The Command Position dialogs of numeric positioning: the points of one
// outline command (its start and end, a curve's control points, a flex's
// seven points), a guide line's or blue zone's height, or a composite's
// accent offset, typed in and written into the command on OK and on Test.
#pragma once

#include "common/dialog_base.h"
#include "common/edit_record.h"

class OutlineCommand;
class Type1Font;

// Control ids of the COMPOSITION and COMPOSITION_FLEX templates: the x
// and y edits of each point (101..114), their up-down buttons (edit + 100),
// the "X" and "Y" labels (group label + 1, + 2) and the group labels.
constexpr int IDC_POSITION_TEST = 11;
constexpr int IDC_POSITION_NAME = 150;
constexpr int IDC_POSITION_FIRST_EDIT = 101;
constexpr int IDC_POSITION_SPIN_OFFSET = 100;

// Coordinates the fields take, in font units.
constexpr int POSITION_LIMIT = 5000;

constexpr int COMMAND_POSITION_DIALOG_POSITION = 42;
constexpr int FLEX_POSITION_DIALOG_POSITION = 43;

class CommandPositionDialog : public DialogBase {
  public:
    CommandPositionDialog(EditRecord* record, Type1Font* font, int index, owl::Window* parent,
                          const char* templateName = "COMPOSITION",
                          DialogPosition* position = nullptr);

    EditRecord* Record;
    Type1Font* Font;
    int16_t Kind = 0;
    // Start x, start y, then three further x/y pairs by kind: the end
    // point, and a curve's two control points.
    int16_t Values[8] = {};
    int Index;

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    // Reads the enabled fields into the command; false (after a message,
    // nothing written) when one holds no whole number within the limits.
    virtual bool WriteFields();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdSpin(owl::Message& msg);

  protected:
    OutlineCommand* Command() const;
    // Enables or disables an edit with its up-down button and its label.
    void EnableField(int edit, bool enable);
    // The edit's whole number within the limits; false after its message.
    bool ReadField(int edit, int16_t& value);
    virtual const char* HelpKey() const;
};

class FlexPositionDialog : public CommandPositionDialog {
  public:
    FlexPositionDialog(EditRecord* record, Type1Font* font, int index, owl::Window* parent,
                       const char* templateName = "COMPOSITION_FLEX",
                       DialogPosition* position = nullptr);

    // Start, first control, second control, joint, third control, fourth
    // control, end, reference point.
    PointI16 Points[8] = {};

    void SetupWindow() override;
    bool WriteFields() override;
    void FillFields();
    // Holds the points to the flex rules (end on the start's line, joint
    // within 20 units of it, the points beside the joint level with it);
    // true when something was changed.
    bool CorrectPoints();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdFlexSpin(owl::Message& msg);

  protected:
    const char* HelpKey() const override;

  private:
    bool Horizontal() const;
};
