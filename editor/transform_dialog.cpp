// The Transform dialog.
#include "editor/transform_dialog.h"

#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/document_dialogs.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "editor/shape_dialogs.h"
#include "font/tool_dialog_values.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstdio>

namespace {

// One row ties an edit control to its slot in TransformValues. Minimum and Maximum apply to the
// number as shown, not as stored: a percent field accepts -100 to 1000 and stores 100 less, so 150
// is kept as 50 and 100 as 0. Message is the text shown when the check fails. Setup, check, store,
// reset and the up-down buttons all work from this table.
struct TransformField {
    int Id;
    TransformSlot Slot;
    int Minimum, Maximum;
    UINT Message;
    bool Percent; // shown as 100 + the change
};

// In the order of their checks: the moves and the angle, then the percents.
constexpr TransformField Fields[] = {
    {IDC_MOVE_Y, TV_MOVE_Y, -5000, 5000, IDS_TRANSFORM_BAD_MOVE_Y, false},
    {IDC_MOVE_X, TV_MOVE_X, -5000, 5000, IDS_TRANSFORM_BAD_MOVE_X, false},
    {IDC_ROTATION, TV_ANGLE, -360, 360, IDS_TRANSFORM_BAD_ROTATION, false},
    {IDC_SKEW_Y, TV_SKEW_SECOND, -100, 1000, IDS_TRANSFORM_BAD_SKEW_Y, true},
    {IDC_SCALE_WIDTH, TV_HORIZONTAL, -100, 1000, IDS_TRANSFORM_BAD_WIDTH, true},
    {IDC_SCALE, TV_PROPORTIONAL, -100, 1000, IDS_TRANSFORM_BAD_SCALE, true},
    {IDC_SCALE_HEIGHT, TV_VERTICAL, -100, 1000, IDS_TRANSFORM_BAD_HEIGHT, true},
    {IDC_SKEW_X, TV_SKEW_FIRST, -100, 1000, IDS_TRANSFORM_BAD_SKEW_X, true},
};

// Reverses the id rule of the up-down buttons: 201 is 101 + SPIN_OFFSET and so finds the
// IDC_MOVE_X row. The result is null when no row matches, which IdSpin has to test.
const TransformField* FieldOfSpin(int spinId) {
    for (const TransformField& f : Fields)
        if (f.Id + SPIN_OFFSET == spinId)
            return &f;
    return nullptr;
}

// A field's number; a text that is not a whole number counts as 0.
int FieldNumber(HWND dialog, int id) {
    char buffer[64] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    int value = 0;
    return ReadShapeField(buffer, value) ? value : 0;
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void SetRightAligned(HWND dialog, int id, int value) {
    char text[16];
    // Padded on the left to four characters, the same width as the texts CmReset writes.
    std::snprintf(text, sizeof text, "%4d", value);
    SetDlgItemText(dialog, id, text);
}

} // namespace

PathShiftDialog::PathShiftDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                                 DialogPosition* position, const char* templateName)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(PathShiftDialog, DialogBase, owl::OnCommand(IDOK, &PathShiftDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &PathShiftDialog::CmCancel),
                          owl::OnChild(IDC_TEST, &PathShiftDialog::CmTest),
                          owl::OnChild(IDC_RESET, &PathShiftDialog::CmReset),
                          owl::OnChild(IDC_WHOLE_FILE, &PathShiftDialog::CmWholeFile),
                          owl::OnChild(ID_HELP_BUTTON, &PathShiftDialog::CmHelp),
                          owl::OnChild(IDC_CONSTRAINED, &PathShiftDialog::CmScaling),
                          owl::OnChild(IDC_UNCONSTRAINED, &PathShiftDialog::CmScaling),
                          owl::OnChild(IDC_MOVE_X + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_MOVE_Y + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_ROTATION + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_SKEW_Y + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_SCALE_WIDTH + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_SCALE_HEIGHT + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_SKEW_X + SPIN_OFFSET, &PathShiftDialog::IdSpin),
                          owl::OnChild(IDC_SCALE + SPIN_OFFSET, &PathShiftDialog::IdSpin));

void PathShiftDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

void PathShiftDialog::SetupWindow() {
    DialogBase::SetupWindow();
    const int16_t* v = ToolDialogValues.TransformValues;
    for (const TransformField& f : Fields) {
        // A stored change of 0 appears as 100 and one of -25 as 75.
        if (f.Percent)
            SetRightAligned(Handle(), f.Id, v[f.Slot] + 100);
        else
            SetEditSignedInt(f.Id, v[f.Slot]);
    }
    CheckDlgButton(Handle(), IDC_MIRROR_VERTICAL, v[TV_MIRROR_VERTICAL] ? BST_CHECKED : 0);
    CheckDlgButton(Handle(), IDC_MIRROR_HORIZONTAL, v[TV_MIRROR_HORIZONTAL] ? BST_CHECKED : 0);
    CheckRadioButton(Handle(), IDC_CONSTRAINED, IDC_UNCONSTRAINED,
                     ToolDialogValues.TransformOption ? IDC_CONSTRAINED : IDC_UNCONSTRAINED);
    // Comes last, since it reads the radio button that was just set.
    EnableScalingFields();
}

void PathShiftDialog::EnableScalingFields() {
    // An edit and its up-down button are switched together. Disabling does not take a field out of
    // the check: TransferTransformValues and StoreFields read the disabled ones too.
    const bool constrained = Checked(Handle(), IDC_CONSTRAINED);
    for (int id : {IDC_SCALE, IDC_SCALE + SPIN_OFFSET})
        EnableWindow(GetDlgItem(Handle(), id), constrained);
    for (int id : {IDC_SCALE_WIDTH, IDC_SCALE_HEIGHT, IDC_SCALE_WIDTH + SPIN_OFFSET,
                   IDC_SCALE_HEIGHT + SPIN_OFFSET})
        EnableWindow(GetDlgItem(Handle(), id), !constrained);
}

int PathShiftDialog::TransferTransformValues() {
    for (const TransformField& f : Fields) {
        const int shown = FieldNumber(Handle(), f.Id);
        // The rows are tried in table order and the first bad one ends the check, so the user gets
        // a single message and the focus lands on the field to correct.
        if (shown < f.Minimum || shown > f.Maximum) {
            const std::string text = LoadText(f.Message);
            BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(Handle(), f.Id));
            return -1;
        }
    }
    // Stored only now, all of them checked: a half-valid set never reaches
    // the Shift repeat or a group run.
    StoreFields();
    return 0;
}

void PathShiftDialog::StoreFields() {
    int16_t* v = ToolDialogValues.TransformValues;
    // The clamp matters for CmCancel, which stores without a check: 40000 typed into a move field
    // is held at 32767 instead of wrapping in the 16-bit slot. After a successful check it changes
    // nothing.
    for (const TransformField& f : Fields)
        v[f.Slot] = static_cast<int16_t>(
            std::clamp(FieldNumber(Handle(), f.Id) - (f.Percent ? 100 : 0), -32768, 32767));
    v[TV_MIRROR_VERTICAL] = Checked(Handle(), IDC_MIRROR_VERTICAL) ? 1 : 0;
    v[TV_MIRROR_HORIZONTAL] = Checked(Handle(), IDC_MIRROR_HORIZONTAL) ? 1 : 0;
    ToolDialogValues.TransformOption = Checked(Handle(), IDC_CONSTRAINED) ? 1 : 0;
}

void PathShiftDialog::CmOk(owl::Message&) {
    // After a failed check the dialog stays open with the texts as typed.
    if (TransferTransformValues() == 0)
        CloseDialog(IDOK);
}

// Cancel keeps the fields as typed, unchecked, to be offered again.
void PathShiftDialog::CmCancel(owl::Message&) {
    // StoreFields reads the controls, so it has to run before the dialog closes.
    StoreFields();
    CloseDialog(IDCANCEL);
}

void PathShiftDialog::CmTest(owl::Message&) {
    // The message carries no values; the check has just put them into ToolDialogValues.
    // SendMessage returns only when the parent has handled it, and the dialog stays open for
    // another try.
    if (TransferTransformValues() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_APPLYTRANSFORM, 0, 0);
}

void PathShiftDialog::CmReset(owl::Message&) {
    // Changes the controls only. The stored values stay until OK, Test, the whole-file button or
    // Cancel stores the fields, and the Constrained choice is left alone.
    for (const TransformField& f : Fields)
        SetDlgItemText(Handle(), f.Id, f.Percent ? " 100" : "   0");
    CheckDlgButton(Handle(), IDC_MIRROR_VERTICAL, BST_UNCHECKED);
    CheckDlgButton(Handle(), IDC_MIRROR_HORIZONTAL, BST_UNCHECKED);
}

void PathShiftDialog::CmWholeFile(owl::Message&) {
    if (TransferTransformValues() != 0 || !Record)
        return;
    // Only the answer 1 ends this dialog, with ID_WHOLE_FILE instead of IDOK so that the caller
    // can tell a group run from a single glyph. After another answer it stays open, with the
    // values already stored.
    if (Dialogs().RunCharGroupDialog(Handle(), *Record, Font) == 1)
        CloseDialog(ID_WHOLE_FILE);
}

void PathShiftDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Rotieren"));
}

void PathShiftDialog::CmScaling(owl::Message& msg) {
    // The two radios are one choice whatever the template's groups say.
    CheckRadioButton(Handle(), IDC_CONSTRAINED, IDC_UNCONSTRAINED, msg.CommandId());
    // The enabled fields follow the new choice, so this comes after the radios are set.
    EnableScalingFields();
}

void PathShiftDialog::IdSpin(owl::Message& msg) {
    // All eight up-down buttons arrive here; the id picks the row, and with it the edit to step
    // and its limits.
    const TransformField* f = FieldOfSpin(msg.CommandId());
    if (!f)
        return;
    if (f->Percent)
        StepRealEdit(msg, f->Id, f->Minimum, f->Maximum, 100, 1);
    else
        StepSignedRealEdit(msg, f->Id, f->Minimum, f->Maximum, 0, f->Slot == TV_ANGLE ? 5 : 1);
}
