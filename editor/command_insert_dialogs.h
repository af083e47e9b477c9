// The Insert Command dialog: the kind of command or hint entry to add to the
// loaded character, handed back by name in the record's InsertCommandChoice.
#pragma once

#include "common/dialog_base.h"

struct EditRecord;

constexpr int IDC_INSERT_LIST = 150;
constexpr int COMMAND_INSERT_DIALOG_POSITION = 44;

class CommandInsertDialog : public DialogBase {
  public:
    CommandInsertDialog(EditRecord* record, owl::Window* parent,
                        const char* templateName = "COMINSERT", DialogPosition* position = nullptr);

    EditRecord* Record;

    // The four path kinds only when exactly one path segment is selected,
    // then the seven hint and guide kinds; none selected.
    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdList(owl::Message& msg);

  private:
    // The selected item's name into InsertCommandChoice, closing with 1;
    // nothing without a selection.
    void Choose();
};
