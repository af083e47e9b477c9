// The Spacing dialog.
#include "editor/spacing_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "editor/shape_dialogs.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int SPACING_FLATNESS = 10;
constexpr int MAX_FIELD = 20;

// The controls of each method: its edits with their up-down buttons (the
// next id) and, for the fixed width, the check box.
const std::initializer_list<int> AutoControls = {IDC_SPACING_AUTO_PERCENT};
const std::initializer_list<int> DirectControls = {IDC_SPACING_DIRECT_LEFT,
                                                   IDC_SPACING_DIRECT_RIGHT};
const std::initializer_list<int> ProportionalControls = {
    IDC_SPACING_LEFT_PERCENT, IDC_SPACING_LEFT_CHANGE,   IDC_SPACING_RIGHT_PERCENT,
    IDC_SPACING_RIGHT_CHANGE, IDC_SPACING_WIDTH_PERCENT, IDC_SPACING_WIDTH_CHANGE};
const std::initializer_list<int> FixedControls = {IDC_SPACING_FIXED_WIDTH};

struct Method {
    int radio;
    uint8_t value;
    std::initializer_list<int> controls;
};
const Method Methods[] = {
    {IDC_SPACING_AUTO, SPACING_METHOD_AUTO, AutoControls},
    {IDC_SPACING_DIRECT, SPACING_METHOD_DIRECT, DirectControls},
    {IDC_SPACING_PROPORTIONAL, SPACING_METHOD_PROPORTIONAL, ProportionalControls},
    {IDC_SPACING_FIXED, SPACING_METHOD_FIXED, FixedControls},
};

// One field of a method: its range, where it is stored, its message.
struct Field {
    int id, minimum, maximum;
    int16_t SpacingValuesRecord::*value;
    UINT message;
};
const Field Fields[] = {
    {IDC_SPACING_AUTO_PERCENT, 1, 500, &SpacingValuesRecord::AutoPercent, IDS_SPACING_AUTO_RANGE},
    {IDC_SPACING_DIRECT_LEFT, -500, 2000, &SpacingValuesRecord::LeftSidebearing,
     IDS_SPACING_LEFT_RANGE},
    {IDC_SPACING_DIRECT_RIGHT, -500, 2000, &SpacingValuesRecord::RightSidebearing,
     IDS_SPACING_RIGHT_RANGE},
    {IDC_SPACING_LEFT_PERCENT, 1, 500, &SpacingValuesRecord::LeftPercent, IDS_SPACING_LEFT_PERCENT},
    {IDC_SPACING_LEFT_CHANGE, -1000, 1000, &SpacingValuesRecord::LeftChange,
     IDS_SPACING_LEFT_CHANGE},
    {IDC_SPACING_RIGHT_PERCENT, 1, 500, &SpacingValuesRecord::RightPercent,
     IDS_SPACING_RIGHT_PERCENT},
    {IDC_SPACING_RIGHT_CHANGE, -1000, 1000, &SpacingValuesRecord::RightChange,
     IDS_SPACING_RIGHT_CHANGE},
    {IDC_SPACING_WIDTH_PERCENT, 1, 500, &SpacingValuesRecord::WidthPercent,
     IDS_SPACING_WIDTH_PERCENT},
    {IDC_SPACING_WIDTH_CHANGE, -1000, 1000, &SpacingValuesRecord::WidthChange,
     IDS_SPACING_WIDTH_CHANGE},
    {IDC_SPACING_FIXED_WIDTH, 0, 2000, &SpacingValuesRecord::FixedWidth, IDS_SPACING_FIXED_WIDTH},
};

const Field* FieldOf(int id) {
    for (const Field& f : Fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

} // namespace

SpacingDialog::SpacingDialog(EditRecord& record, Type1Font& font, owl::Window* parent,
                             const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font),
      Renderer(std::make_unique<GlyphRenderer>(record, font)),
      Buffer(std::make_unique<OutlineBuffer>()) {
    Buffer->Reset();
    Buffer->AdvanceWidth = 0;
}

SpacingDialog::~SpacingDialog() = default;

OWL_DEFINE_RESPONSE_TABLE(SpacingDialog, DialogBase, owl::OnCommand(IDOK, &SpacingDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &SpacingDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &SpacingDialog::CmHelp),
                          owl::OnChild(IDC_SPACING_TEST, &SpacingDialog::IdTest),
                          owl::OnChild(ID_WHOLE_FILE, &SpacingDialog::IdWholeFile),
                          owl::OnChild(IDC_SPACING_AUTO, &SpacingDialog::IdAuto),
                          owl::OnChild(IDC_SPACING_DIRECT, &SpacingDialog::IdDirect),
                          owl::OnChild(IDC_SPACING_PROPORTIONAL, &SpacingDialog::IdProportional),
                          owl::OnChild(IDC_SPACING_FIXED, &SpacingDialog::IdFixed),
                          owl::OnChild(IDC_SPACING_AUTO_PERCENT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_DIRECT_LEFT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_DIRECT_RIGHT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_LEFT_PERCENT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_LEFT_CHANGE + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_RIGHT_PERCENT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_RIGHT_CHANGE + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_WIDTH_PERCENT + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_WIDTH_CHANGE + 1, &SpacingDialog::IdSpin),
                          owl::OnChild(IDC_SPACING_FIXED_WIDTH + 1, &SpacingDialog::IdSpin));

int SpacingDialog::MeasureSpacingGlyph(int16_t& left, int16_t& black, int16_t& right) {
    Renderer->RenderCommandList(Record, *Buffer, SPACING_FLATNESS, 0);
    const int n = Buffer->ContourCount > 0 ? Buffer->ContourStart(Buffer->ContourCount) : 0;
    const int width = std::max<int>(Buffer->AdvanceWidth, 0);
    if (n <= 0) {
        left = 0;
        black = -1;
        right = static_cast<int16_t>(width);
        return -1;
    }
    int lo = 10000, hi = -10000;
    for (int k = 0; k < n && k < static_cast<int>(Buffer->Points.size()); ++k) {
        lo = std::min<int>(lo, Buffer->Points[static_cast<size_t>(k)].x);
        hi = std::max<int>(hi, Buffer->Points[static_cast<size_t>(k)].x);
    }
    left = static_cast<int16_t>(lo);
    black = static_cast<int16_t>(hi - lo);
    right = static_cast<int16_t>(width - hi);
    return 0;
}

int SpacingDialog::FillSpacingEdits(int left, int black, int right) {
    SetEditInt(IDC_SPACING_DIRECT_LEFT, left);
    SetEditInt(IDC_SPACING_DIRECT_RIGHT, right);
    SetEditInt(IDC_SPACING_FIXED_WIDTH, black < 0 ? right : left + black + right);
    return 0;
}

void SpacingDialog::Remeasure() {
    MeasureSpacingGlyph(MeasuredLeft, MeasuredBlack, MeasuredRight);
    FillSpacingEdits(MeasuredLeft, MeasuredBlack, MeasuredRight);
}

void SpacingDialog::SetupWindow() {
    DialogBase::SetupWindow();
    Remeasure();
    SpacingValuesRecord& v = SpacingValues;
    SetEditInt(IDC_SPACING_AUTO_PERCENT, v.AutoPercent);
    SetEditInt(IDC_SPACING_DIRECT_LEFT, v.LeftSidebearing);
    SetEditInt(IDC_SPACING_DIRECT_RIGHT, v.RightSidebearing);
    SetEditInt(IDC_SPACING_LEFT_PERCENT, v.LeftPercent);
    SetEditInt(IDC_SPACING_RIGHT_PERCENT, v.RightPercent);
    SetEditInt(IDC_SPACING_WIDTH_PERCENT, v.WidthPercent);
    v.FixedWidth = static_cast<int16_t>(
        MeasuredBlack < 0 ? MeasuredRight : MeasuredLeft + MeasuredBlack + MeasuredRight);
    SetEditInt(IDC_SPACING_FIXED_WIDTH, v.FixedWidth);
    SetEditSignedInt(IDC_SPACING_LEFT_CHANGE, v.LeftChange);
    SetEditSignedInt(IDC_SPACING_RIGHT_CHANGE, v.RightChange);
    SetEditSignedInt(IDC_SPACING_WIDTH_CHANGE, v.WidthChange);
    for (const Method& m : Methods)
        if (m.value == v.Method)
            ChooseMethod(m.radio);
    CheckDlgButton(Handle(), IDC_SPACING_CENTRE, v.CentreCharacter ? BST_CHECKED : BST_UNCHECKED);
}

void SpacingDialog::ChooseMethod(int radio) {
    for (const Method& m : Methods) {
        CheckDlgButton(Handle(), m.radio, m.radio == radio ? BST_CHECKED : BST_UNCHECKED);
        for (int id : m.controls) {
            EnableWindow(GetDlgItem(Handle(), id), m.radio == radio);
            EnableWindow(GetDlgItem(Handle(), id + 1), m.radio == radio);
        }
    }
    EnableWindow(GetDlgItem(Handle(), IDC_SPACING_CENTRE), radio == IDC_SPACING_FIXED);
    Remeasure();
}

int SpacingDialog::ValidateSpacing() {
    const Method* chosen = &Methods[0];
    for (int radio :
         {IDC_SPACING_AUTO, IDC_SPACING_DIRECT, IDC_SPACING_PROPORTIONAL, IDC_SPACING_FIXED}) {
        if (IsDlgButtonChecked(Handle(), radio) == BST_CHECKED) {
            chosen = &*std::find_if(std::begin(Methods), std::end(Methods),
                                    [&](const Method& m) { return m.radio == radio; });
            break;
        }
    }
    // All or nothing: a bad field leaves every remembered value as it was.
    SpacingValuesRecord v = SpacingValues;
    for (int id : chosen->controls) {
        const Field& f = *FieldOf(id);
        char text[MAX_FIELD + 1] = "";
        GetDlgItemText(Handle(), id, text, sizeof text);
        int value = 0;
        if (!ReadShapeField(text, value) || value < f.minimum || value > f.maximum) {
            std::string message = LoadText(f.message);
            BWCCMessageBox(Handle(), message.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(Handle(), id));
            return -1;
        }
        v.*f.value = static_cast<int16_t>(value);
    }
    v.Method = chosen->value;
    v.CentreCharacter = IsDlgButtonChecked(Handle(), IDC_SPACING_CENTRE) == BST_CHECKED ? 1 : 0;
    SpacingValues = v;
    return 0;
}

void SpacingDialog::CmOk(owl::Message&) {
    if (ValidateSpacing() == 0)
        CloseDialog(IDOK);
}

// What Test validated and stored stays stored.
void SpacingDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void SpacingDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Spacing"));
}

void SpacingDialog::IdTest(owl::Message&) {
    if (ValidateSpacing() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_APPLYSPACING, 0, 0);
    Remeasure();
}

void SpacingDialog::IdWholeFile(owl::Message&) {
    if (ValidateSpacing() != 0)
        return;
    HWND owner = Parent() ? Parent()->Handle() : 0;
    if (RunCharGroupDialogFor(Handle(), owner, Record, &Font) == IDOK)
        CloseDialog(ID_WHOLE_FILE);
}

void SpacingDialog::IdAuto(owl::Message&) {
    ChooseMethod(IDC_SPACING_AUTO);
}

void SpacingDialog::IdDirect(owl::Message&) {
    ChooseMethod(IDC_SPACING_DIRECT);
}

void SpacingDialog::IdProportional(owl::Message&) {
    ChooseMethod(IDC_SPACING_PROPORTIONAL);
}

void SpacingDialog::IdFixed(owl::Message&) {
    ChooseMethod(IDC_SPACING_FIXED);
}

void SpacingDialog::IdSpin(owl::Message& msg) {
    const int edit = msg.CommandId() - 1;
    switch (edit) {
    case IDC_SPACING_DIRECT_LEFT:
    case IDC_SPACING_DIRECT_RIGHT:
        StepRealEdit(msg, edit, -500, 2000, 50, 1);
        break;
    case IDC_SPACING_LEFT_CHANGE:
    case IDC_SPACING_RIGHT_CHANGE:
    case IDC_SPACING_WIDTH_CHANGE:
        StepSignedRealEdit(msg, edit, -1000, 1000, 0, 5);
        break;
    case IDC_SPACING_FIXED_WIDTH:
        StepRealEditOnGrid(msg, edit, -100, 2000, std::max<int>(Buffer->AdvanceWidth, 0), 10);
        break;
    default: // the percents
        StepRealEdit(msg, edit, 1, 500, 100, 1);
        break;
    }
}
