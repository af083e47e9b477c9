// The Transform dialog (PATHSHIFT): move, rotation, proportional or
// separate scaling, two skew values and two mirror switches, kept in
// TransformValues. The values are stored only after they were checked, by
// OK, Test and the whole-file button; Cancel keeps what was stored before.
#pragma once

#include "common/dialog_base.h"
#include "common/private_messages.h"

struct EditRecord;
class Type1Font;

constexpr int IDC_MOVE_X = 101, IDC_MOVE_Y = 102, IDC_ROTATION = 103;
constexpr int IDC_MIRROR_VERTICAL = 104, IDC_MIRROR_HORIZONTAL = 105;
constexpr int IDC_CONSTRAINED = 141, IDC_UNCONSTRAINED = 142;
constexpr int IDC_SKEW_Y = 151, IDC_SCALE_WIDTH = 152, IDC_SCALE_HEIGHT = 153;
constexpr int IDC_SKEW_X = 154, IDC_SCALE = 155;
constexpr int IDC_TEST = 11, IDC_RESET = 12, IDC_WHOLE_FILE = 14;
// An up-down button's id is its edit's id + 100.
constexpr int SPIN_OFFSET = 100;

class PathShiftDialog : public DialogBase {
  public:
    PathShiftDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                    DialogPosition* position, const char* templateName = "PATHSHIFT");

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    // The scaling fields by the Constrained choice.
    virtual void EnableScalingFields();
    // Checks every field; when all are valid stores them in TransformValues
    // and answers 0; otherwise shows the first bad field's message, stores
    // nothing and answers -1.
    virtual int TransferTransformValues();
    // Stores every field as it stands, unchecked (a text that is no whole
    // number counts as 0).
    void StoreFields();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmReset(owl::Message& msg);
    void CmWholeFile(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void CmScaling(owl::Message& msg);
    void IdSpin(owl::Message& msg);
};
