// The Grid dialog.
#include "editor/grid_dialog.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "editor/shape_dialogs.h"
#include "platform/dialogs.h"

#include <string>

namespace {

// CmOk checks against these limits and the spin handlers pass the same pair on, so both ways of
// setting an offset share one range. Both ends fit the int16_t settings fields.
constexpr int OFFSET_MINIMUM = -1000;
constexpr int OFFSET_MAXIMUM = 2000;
constexpr size_t FIELD_CHARACTERS = 29;

// The first 29 characters of the control's text as a whole number.
bool ReadGridField(HWND dialog, int id, int& value) {
    // GetDlgItemText counts the closing zero in the size it is given, so the extra byte makes room
    // for all 29 characters. Longer text is cut there without an error.
    char buffer[FIELD_CHARACTERS + 1] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return ReadShapeField(buffer, value);
}

} // namespace

GridDialog::GridDialog(owl::Window* parent, const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position) {}

OWL_DEFINE_RESPONSE_TABLE(GridDialog, DialogBase, owl::OnCommand(IDOK, &GridDialog::CmOk),
                          owl::OnChild(ID_HELP_BUTTON, &GridDialog::CmHelp),
                          owl::OnChild(IDC_GRID_OFFSET_X_SPIN, &GridDialog::IdOffsetXSpin),
                          owl::OnChild(IDC_GRID_OFFSET_Y_SPIN, &GridDialog::IdOffsetYSpin));

void GridDialog::DefaultDialogPlacement() {
    CenterOverWindow(Handle(), Parent() ? Parent()->Handle() : 0);
}

void GridDialog::SetupWindow() {
    DialogBase::SetupWindow();
    if (!AppSettings)
        return;
    HWND combo = GetDlgItem(Handle(), IDC_GRID_DISTANCE);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The distance in use goes in first so that item 0, selected below, shows it even when it is
    // no preset, such as 7. This needs a combo that does not sort its strings. A distance of 10 is
    // listed twice.
    std::string current = std::to_string(AppSettings->RasterWidth);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(current.c_str()));
    for (const char* preset : {"2", "3", "4", "5", "10", "15", "20", "25", "30", "50", "100"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preset));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetEditSignedInt(IDC_GRID_OFFSET_X, AppSettings->RasterOriginX);
    SetEditSignedInt(IDC_GRID_OFFSET_Y, AppSettings->RasterOriginY);
}

void GridDialog::CmOk(owl::Message&) {
    if (!AppSettings)
        return;
    // The rows stand in the order of checking, and each points straight at the setting it fills.
    struct Field {
        int id, minimum, maximum;
        UINT message;
        int16_t* value;
    } fields[] = {
        {IDC_GRID_DISTANCE, 1, 1000, IDS_GRID_BAD_DISTANCE, &AppSettings->RasterWidth},
        {IDC_GRID_OFFSET_X, OFFSET_MINIMUM, OFFSET_MAXIMUM, IDS_GRID_BAD_OFFSET_X,
         &AppSettings->RasterOriginX},
        {IDC_GRID_OFFSET_Y, OFFSET_MINIMUM, OFFSET_MAXIMUM, IDS_GRID_BAD_OFFSET_Y,
         &AppSettings->RasterOriginY},
    };
    // With 10, 2500 and 0 entered, RasterWidth becomes 10, then 2500 exceeds 2000: offset x keeps
    // its old value, offset y is not read, and the focus moves to the offset x field.
    for (const Field& f : fields) {
        int v = 0;
        // The range is tested only after a successful read, and it keeps the cast to int16_t below
        // from losing digits.
        if (!ReadGridField(Handle(), f.id, v) || v < f.minimum || v > f.maximum) {
            std::string text = LoadText(f.message);
            BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
            SetFocus(GetDlgItem(Handle(), f.id));
            return;
        }
        *f.value = static_cast<int16_t>(v);
    }
    CloseDialog(IDOK);
}

void GridDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Rastgitter-Weite"));
}

void GridDialog::IdOffsetXSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_GRID_OFFSET_X, OFFSET_MINIMUM, OFFSET_MAXIMUM, 0, 1);
}

void GridDialog::IdOffsetYSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_GRID_OFFSET_Y, OFFSET_MINIMUM, OFFSET_MAXIMUM, 0, 1);
}
