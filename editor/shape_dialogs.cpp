// The Rectangle and Ellipse dialogs.
#include "editor/shape_dialogs.h"

#include "common/program_handles.h"
#include "common/text_routines.h"
#include "font/tool_dialog_values.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <cctype>

namespace {

constexpr int SIZE_LIMIT = 2000;
constexpr int SIZE_FALLBACK = 100;
constexpr int SIZE_STEP = 10;
// More digits than this can only be out of every field's range.

std::string FieldText(HWND dialog, int id) {
    char buffer[256] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

} // namespace

bool ReadShapeField(const std::string& text, int& value) {
    return ReadWholeNumber(text, value);
}

ShapeDialog::ShapeDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                         const char* templateName, DialogPosition* position,
                         const ThirdField& third)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Third(third) {}

OWL_DEFINE_RESPONSE_TABLE(ShapeDialog, DialogBase, owl::OnCommand(IDOK, &ShapeDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &ShapeDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &ShapeDialog::CmHelp),
                          owl::OnChild(IDC_SHAPE_WIDTH_SPIN, &ShapeDialog::IdWidthSpin),
                          owl::OnChild(IDC_SHAPE_HEIGHT_SPIN, &ShapeDialog::IdHeightSpin),
                          owl::OnChild(IDC_SHAPE_THIRD_SPIN, &ShapeDialog::IdThirdSpin));

void ShapeDialog::SetupWindow() {
    DialogBase::SetupWindow();
    const ToolDialogState& v = ToolDialogValues;
    SetEditInt(IDC_SHAPE_WIDTH, v.ShapeWidth);
    SetEditInt(IDC_SHAPE_HEIGHT, v.ShapeHeight);
    SetEditInt(IDC_SHAPE_THIRD, *Third.value);
    CheckDlgButton(Handle(), IDC_SHAPE_FROMCENTRE, v.ShapeOptions[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Handle(), IDC_SHAPE_INNERCONTOUR,
                   v.ShapeOptions[1] ? BST_CHECKED : BST_UNCHECKED);
}

int ShapeDialog::TransferShapeValues() {
    struct Field {
        int id, minimum, maximum, message;
    } fields[] = {
        {IDC_SHAPE_WIDTH, -SIZE_LIMIT, SIZE_LIMIT, IDS_SHAPE_BAD_WIDTH},
        {IDC_SHAPE_HEIGHT, -SIZE_LIMIT, SIZE_LIMIT, IDS_SHAPE_BAD_HEIGHT},
        {IDC_SHAPE_THIRD, Third.minimum, Third.maximum, Third.message},
    };
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Field& f = fields[i];
        bool read = ReadShapeField(FieldText(Handle(), f.id), values[i]);
        if (!read || values[i] < f.minimum || values[i] > f.maximum) {
            std::string text = LoadText(f.message);
            BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
            // Back to the field, so the user can mend it at once.
            SetFocus(GetDlgItem(Handle(), f.id));
            return -1;
        }
    }
    ToolDialogState& v = ToolDialogValues;
    v.ShapeWidth = static_cast<int16_t>(values[0]);
    v.ShapeHeight = static_cast<int16_t>(values[1]);
    *Third.value = static_cast<int16_t>(values[2]);
    v.ShapeOptions[0] = IsDlgButtonChecked(Handle(), IDC_SHAPE_FROMCENTRE) == BST_CHECKED ? 1 : 0;
    v.ShapeOptions[1] = IsDlgButtonChecked(Handle(), IDC_SHAPE_INNERCONTOUR) == BST_CHECKED ? 1 : 0;
    return 0;
}

void ShapeDialog::CmOk(owl::Message&) {
    if (TransferShapeValues() == 0)
        CloseDialog(IDOK);
}

void ShapeDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void ShapeDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(Third.helpKey));
}

void ShapeDialog::IdWidthSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_SHAPE_WIDTH, -SIZE_LIMIT, SIZE_LIMIT, SIZE_FALLBACK, SIZE_STEP);
}

void ShapeDialog::IdHeightSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_SHAPE_HEIGHT, -SIZE_LIMIT, SIZE_LIMIT, SIZE_FALLBACK, SIZE_STEP);
}

void ShapeDialog::IdThirdSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_SHAPE_THIRD, Third.minimum, Third.maximum, Third.fallback, Third.step);
}

RectangleDialog::RectangleDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                                 DialogPosition* position, const char* templateName)
    : ShapeDialog(record, font, parent, templateName, position,
                  {0, 1000, 0, 1, IDS_SHAPE_BAD_RADIUS, &ToolDialogValues.RectangleCornerRadius,
                   "Rechteck-Dialog"}) {}

EllipseDialog::EllipseDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                             DialogPosition* position, const char* templateName)
    : ShapeDialog(record, font, parent, templateName, position,
                  {0, 500, 100, 1, IDS_SHAPE_BAD_ROUNDING, &ToolDialogValues.EllipseRounding,
                   "Oval-Dialog"}) {}
