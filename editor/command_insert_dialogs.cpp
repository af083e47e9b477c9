// The Insert Command dialog.
#include "editor/command_insert_dialogs.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "platform/dialogs.h"

#include <cstring>

namespace {

// The longest list entry accepted, in characters without the terminator.
constexpr size_t CHOICE_LIMIT = 255;

} // namespace

CommandInsertDialog::CommandInsertDialog(EditRecord* record, owl::Window* parent,
                                         const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record) {}

OWL_DEFINE_RESPONSE_TABLE(CommandInsertDialog, DialogBase,
                          owl::OnCommand(IDOK, &CommandInsertDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &CommandInsertDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &CommandInsertDialog::CmHelp),
                          owl::OnChild(IDC_INSERT_LIST, &CommandInsertDialog::IdList));

void CommandInsertDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND list = GetDlgItem(Handle(), IDC_INSERT_LIST);
    auto add = [list](const char* name) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    };
    // Without a record, or with any other number of selected path commands, the list holds just
    // the hint and guide kinds.
    if (Record && Record->SelectionStatistics.SelectedPathCommands == 1)
        for (const char* name : {"line", "curve", "hflex", "vflex"})
            add(name);
    for (const char* name :
         {"hstem", "vstem", "hsbw", "blue value", "other blue", "hTemp", "vTemp"})
        add(name);
    // Index -1 clears the selection, so OK pressed before a line is picked finds nothing in Choose
    // and the dialog stays open.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void CommandInsertDialog::Choose() {
    HWND list = GetDlgItem(Handle(), IDC_INSERT_LIST);
    LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (i < 0)
        return;
    char text[CHOICE_LIMIT + 1] = "";
    // LB_GETTEXT copies without knowing the buffer's size, so the length is checked first; a
    // longer entry is refused and the dialog stays open.
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) > LRESULT{CHOICE_LIMIT})
        return;
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (Record)
        Record->InsertCommandChoice.assign(text, strnlen(text, CHOICE_LIMIT));
    CloseDialog(IDOK);
}

void CommandInsertDialog::CmOk(owl::Message&) {
    Choose();
}

void CommandInsertDialog::CmCancel(owl::Message&) {
    // Emptying the choice keeps a name from an earlier use of the dialog from being taken for a
    // new one.
    if (Record)
        Record->InsertCommandChoice.clear();
    CloseDialog(IDCANCEL);
}

void CommandInsertDialog::CmHelp(owl::Message&) {
    // The second hex escape ends before the g, which is not a hex digit, so the literal needs no
    // split there.
    WinHelp(Handle(), HELP_FILE, HELP_KEY,
            reinterpret_cast<uintptr_t>("Neuen Befehl einf\xc3\xbcgen"));
}

void CommandInsertDialog::IdList(owl::Message& msg) {
    // A double click works as OK does; single clicks only move the selection.
    if (msg.NotifyCode() == LBN_DBLCLK)
        Choose();
}
