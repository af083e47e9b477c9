// The Expand, Outline and Small Caps dialogs.
#include "editor/expand_dialogs.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/document_dialogs.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "editor/shape_dialogs.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/tool_dialog_values.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

namespace {

// Dialogs that collect stroke and size settings and keep them in the global ToolDialogValues.
// SetupWindow fills the controls from there, and TransferExpandValues checks the fields and writes
// them back, returning 0 on success. Test, OK and the whole-file commands go through that transfer
// first, since the message to the parent and the closing result carry no values themselves. A
// preset fills the controls and then runs Test. The outline and small caps variants derive from
// the expand dialog and replace the steps in which they differ.
struct PresetCommand {
    int Command;
    ExpandPreset Preset;
};

// The numbers fill ExpandPreset by position, so a change in its field order shifts their meaning.
// The revert entry has 0 for both stroke changes and 100 for both percentages. A new entry also
// needs a line in ExpandDialog's response table, or its command never reaches CmPreset.
constexpr PresetCommand Presets[] = {
    {CM_PRESET_REVERT, {0, 0, 0, 0, 100, 100, 1, 1, 1}},
    {CM_PRESET_THICKER, {10, 6, 1, 1, 100, 104, 1, 1, 1}},
    {CM_PRESET_THINNER, {-8, -5, 1, 1, 100, 95, 1, 1, 1}},
    {CM_PRESET_CONDENSED, {10, 0, 1, 1, 100, 85, 1, 1, 1}},
    {CM_PRESET_EXTENDED, {-8, 0, 1, 1, 100, 115, 1, 1, 1}},
    {CM_PRESET_HEADLINE, {-4, -2, 1, 1, 105, 97, 1, 1, 1}},
    {CM_PRESET_SMALL_FONT, {6, 4, 1, 1, 95, 110, 1, 1, 1}},
};

// Both limits are inclusive; Message is the text shown when the field is unreadable or out of
// range.
struct RangeField {
    int Id, Minimum, Maximum;
    UINT Message;
};

// IdSpin repeats these limits as plain numbers, so a change here has to be made there as well.
constexpr RangeField Horizontal{IDC_EXPAND_HORIZONTAL, -100, 100, IDS_EXPAND_BAD_HORIZONTAL};
constexpr RangeField Vertical{IDC_EXPAND_VERTICAL, -100, 100, IDS_EXPAND_BAD_VERTICAL};
// Percentages start at 1, which keeps a glyph from being scaled to nothing.
constexpr RangeField Height{IDC_HEIGHT_PERCENT, 1, 300, IDS_EXPAND_BAD_HEIGHT};
constexpr RangeField Width{IDC_WIDTH_PERCENT, 1, 300, IDS_EXPAND_BAD_WIDTH};

// Only the checked state counts; an indeterminate box reads as off.
bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Reads the fields in order; false after the first bad one's message.
template <size_t N> bool ReadFields(HWND dialog, const RangeField (&fields)[N], int (&values)[N]) {
    for (size_t i = 0; i < N; ++i) {
        char buffer[64] = "";
        GetDlgItemText(dialog, fields[i].Id, buffer, sizeof buffer);
        // The limits are tested only after the text has been read as a number. An entry of 300
        // passes for the width, while 301 brings up the message.
        if (!ReadShapeField(buffer, values[i]) || values[i] < fields[i].Minimum ||
            values[i] > fields[i].Maximum) {
            const std::string text = LoadText(fields[i].Message);
            BWCCMessageBox(dialog, text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
            // Puts the user back in the field at fault. The caller returns without storing
            // anything, so the earlier values stay in force.
            SetFocus(GetDlgItem(dialog, fields[i].Id));
            return false;
        }
    }
    return true;
}

void Help(HWND dialog, const char* key) {
    WinHelp(dialog, HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(key));
}

} // namespace

// SmallCapsDialog::SetupWindow loads this on every opening. Both percentages, 75 and 80, lie below
// 100, so the capitals shrink, while the positive stroke values 8 and 4 go with them.
const ExpandPreset SmallCapsPreset = {8, 4, 1, 1, 75, 80, 1, 1, 1};

// A null font, a missing dictionary, an absent angle entry and an angle of 0 all count as upright.
// The sign does not matter: -12 is as italic as 12.
bool IsItalicFont(const Type1Font* font) {
    // Vertical stems of an italic are slanted: they cannot be kept upright.
    return font && font->CurrentDictionary && font->CurrentDictionary->ItalicAnglePresent &&
           font->CurrentDictionary->ItalicAngle != 0;
}

// Stores a preset without any dialog, where ApplyExpandPreset goes through the controls. No range
// check runs here, so a preset has to keep within the field limits itself. The two must treat
// RetainVerticals alike: it stays off for an italic font even if the preset asks for it.
void StoreExpandPreset(const ExpandPreset& p, const Type1Font* font) {
    ToolDialogState& v = ToolDialogValues;
    v.ExpandHorizontal = p.Horizontal;
    v.ExpandVertical = p.Vertical;
    v.ExpandHeightPercent = p.HeightPercent;
    v.ExpandWidthPercent = p.WidthPercent;
    v.RetainHorizontals = p.RetainHorizontals;
    v.RetainVerticals = p.RetainVerticals && !IsItalicFont(font);
    v.ExpandOptions[EO_ADJUST_WIDTH] = p.AdjustWidth;
    v.ExpandOptions[EO_SET_WIDTH] = p.SetWidth;
    v.ExpandOptions[EO_SET_HEIGHT] = p.SetHeight;
}

ExpandDialog::ExpandDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                           DialogPosition* position, const char* templateName)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(ExpandDialog, DialogBase, owl::OnCommand(IDOK, &ExpandDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &ExpandDialog::CmCancel),
                          owl::OnChild(IDC_EXPAND_TEST, &ExpandDialog::CmTest),
                          owl::OnChild(IDC_EXPAND_WHOLE_FILE, &ExpandDialog::CmWholeFile),
                          owl::OnChild(ID_HELP_BUTTON, &ExpandDialog::CmHelp),
                          owl::OnChild(IDC_SET_HEIGHT, &ExpandDialog::CmSetBox),
                          owl::OnChild(IDC_SET_WIDTH, &ExpandDialog::CmSetBox),
                          owl::OnCommand(CM_PRESET_REVERT, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_THICKER, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_THINNER, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_CONDENSED, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_EXTENDED, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_HEADLINE, &ExpandDialog::CmPreset),
                          owl::OnCommand(CM_PRESET_SMALL_FONT, &ExpandDialog::CmPreset),
                          owl::OnChild(IDC_EXPAND_HORIZONTAL_SPIN, &ExpandDialog::IdSpin),
                          owl::OnChild(IDC_EXPAND_VERTICAL_SPIN, &ExpandDialog::IdSpin),
                          owl::OnChild(IDC_HEIGHT_SPIN, &ExpandDialog::IdSpin),
                          owl::OnChild(IDC_WIDTH_SPIN, &ExpandDialog::IdSpin));

void ExpandDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

// Contains the call to DialogBase::SetupWindow, so ExpandDialog and OutlineDialog must call this
// first and not call the base again. The two retain flags are common to both dialogs, while the
// stroke values come from the caller.
void ExpandDialog::SetupStrokeFields(int16_t horizontal, int16_t vertical) {
    DialogBase::SetupWindow();
    SetEditSignedInt(IDC_EXPAND_HORIZONTAL, horizontal);
    SetEditSignedInt(IDC_EXPAND_VERTICAL, vertical);
    Check(Handle(), IDC_RETAIN_VERTICALS, ToolDialogValues.RetainVerticals);
    Check(Handle(), IDC_RETAIN_HORIZONTALS, ToolDialogValues.RetainHorizontals);
}

void ExpandDialog::SetupWindow() {
    const ToolDialogState& v = ToolDialogValues;
    SetupStrokeFields(v.ExpandHorizontal, v.ExpandVertical);
    Check(Handle(), IDC_ADJUST_WIDTH, v.ExpandOptions[EO_ADJUST_WIDTH]);
    Check(Handle(), IDC_SET_HEIGHT, v.ExpandOptions[EO_SET_HEIGHT]);
    SetEditInt(IDC_HEIGHT_PERCENT, v.ExpandHeightPercent);
    Check(Handle(), IDC_SET_WIDTH, v.ExpandOptions[EO_SET_WIDTH]);
    SetEditInt(IDC_WIDTH_PERCENT, v.ExpandWidthPercent);
    // Comes last because it reads the two check boxes set above.
    EnablePercentFields();
}

// The percentage field and its spin button follow their check box. Adjust Width belongs to the
// width group and is greyed with it.
void ExpandDialog::EnablePercentFields() {
    const bool height = Checked(Handle(), IDC_SET_HEIGHT);
    const bool width = Checked(Handle(), IDC_SET_WIDTH);
    for (int id : {IDC_HEIGHT_PERCENT, IDC_HEIGHT_SPIN})
        EnableWindow(GetDlgItem(Handle(), id), height);
    for (int id : {IDC_WIDTH_PERCENT, IDC_WIDTH_SPIN, IDC_ADJUST_WIDTH})
        EnableWindow(GetDlgItem(Handle(), id), width);
}

// Puts a preset into the controls and applies it at once. It leaves ToolDialogValues to the
// transfer in CmTest, so preset values pass the same checks as typed ones.
void ExpandDialog::ApplyExpandPreset(const ExpandPreset& p) {
    SetEditSignedInt(IDC_EXPAND_HORIZONTAL, p.Horizontal);
    SetEditSignedInt(IDC_EXPAND_VERTICAL, p.Vertical);
    Check(Handle(), IDC_RETAIN_VERTICALS, p.RetainVerticals && !IsItalicFont(Font));
    Check(Handle(), IDC_RETAIN_HORIZONTALS, p.RetainHorizontals);
    Check(Handle(), IDC_ADJUST_WIDTH, p.AdjustWidth);
    Check(Handle(), IDC_SET_HEIGHT, p.SetHeight);
    SetEditInt(IDC_HEIGHT_PERCENT, p.HeightPercent);
    Check(Handle(), IDC_SET_WIDTH, p.SetWidth);
    SetEditInt(IDC_WIDTH_PERCENT, p.WidthPercent);
    EnablePercentFields();
    // CmTest does not look at its message, so an empty one will do.
    owl::Message test;
    CmTest(test);
}

// Returns 0 when all four fields are good and -1 otherwise. Storing starts only after the last
// check, so a bad width cannot leave a new height behind. The percentages are checked even when
// their boxes are off.
int ExpandDialog::TransferExpandValues() {
    int values[4] = {};
    // The order here fixes both the indexes used below and which bad field is reported first.
    if (!ReadFields(Handle(), {Horizontal, Vertical, Height, Width}, values))
        return -1;
    ToolDialogState& v = ToolDialogValues;
    // The field limits, at most 300, fit int16_t, so these casts lose nothing.
    v.ExpandHorizontal = static_cast<int16_t>(values[0]);
    v.ExpandVertical = static_cast<int16_t>(values[1]);
    v.ExpandHeightPercent = static_cast<int16_t>(values[2]);
    v.ExpandWidthPercent = static_cast<int16_t>(values[3]);
    v.RetainHorizontals = Checked(Handle(), IDC_RETAIN_HORIZONTALS);
    v.RetainVerticals = Checked(Handle(), IDC_RETAIN_VERTICALS);
    v.ExpandOptions[EO_ADJUST_WIDTH] = Checked(Handle(), IDC_ADJUST_WIDTH);
    v.ExpandOptions[EO_SET_WIDTH] = Checked(Handle(), IDC_SET_WIDTH);
    v.ExpandOptions[EO_SET_HEIGHT] = Checked(Handle(), IDC_SET_HEIGHT);
    return 0;
}

void ExpandDialog::CmOk(owl::Message&) {
    if (TransferExpandValues() == 0)
        CloseDialog(IDOK);
}

// Values that Test or a preset has already stored stay in ToolDialogValues.
void ExpandDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void ExpandDialog::CmTest(owl::Message&) {
    // Both parameters are 0, so the settings have to be in ToolDialogValues before the message
    // goes out. SendMessage returns only when the parent has handled it.
    if (TransferExpandValues() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_APPLYEXPAND, 0, 0);
}

// ID_WHOLE_FILE sets this ending apart from IDOK, which stands for the single glyph. If the group
// dialog ends with anything but 1, this dialog stays open with its values already stored.
void ExpandDialog::ChooseGroupAndClose() {
    if (Record && Dialogs().RunCharGroupDialog(Handle(), *Record, Font) == 1)
        CloseDialog(ID_WHOLE_FILE);
}

void ExpandDialog::CmWholeFile(owl::Message&) {
    if (TransferExpandValues() == 0)
        ChooseGroupAndClose();
}

void ExpandDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Fetter");
}

// Serves both check boxes, since EnablePercentFields reads the state of each anew.
void ExpandDialog::CmSetBox(owl::Message&) {
    EnablePercentFields();
}

void ExpandDialog::CmPreset(owl::Message& msg) {
    // All preset commands arrive here, and the table is searched for the one sent. An id without
    // an entry changes nothing.
    for (const PresetCommand& p : Presets)
        if (p.Command == msg.CommandId())
            ApplyExpandPreset(p.Preset);
}

// The stroke fields use the signed stepper because they go down to -100; the percentages start at
// 1 and use the plain one.
void ExpandDialog::IdSpin(owl::Message& msg) {
    switch (msg.CommandId()) {
    case IDC_EXPAND_HORIZONTAL_SPIN:
        StepSignedRealEdit(msg, IDC_EXPAND_HORIZONTAL, -100, 100, 0, 1);
        break;
    case IDC_EXPAND_VERTICAL_SPIN:
        StepSignedRealEdit(msg, IDC_EXPAND_VERTICAL, -100, 100, 0, 1);
        break;
    case IDC_HEIGHT_SPIN:
        StepRealEdit(msg, IDC_HEIGHT_PERCENT, 1, 300, 100, 1);
        break;
    case IDC_WIDTH_SPIN:
        StepRealEdit(msg, IDC_WIDTH_PERCENT, 1, 300, 100, 1);
        break;
    }
}

OutlineDialog::OutlineDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                             DialogPosition* position, const char* templateName)
    : ExpandDialog(record, font, parent, position, templateName) {}

// Does not go through ExpandDialog::SetupWindow, which would load the Expand stroke values and the
// percentage controls. The outline keeps its own pair of widths, 0 for horizontal and 1 for
// vertical.
void OutlineDialog::SetupWindow() {
    const ToolDialogState& v = ToolDialogValues;
    SetupStrokeFields(v.OutlineStrokeWidths[0], v.OutlineStrokeWidths[1]);
    Check(Handle(), IDC_CORRECT_DIRECTIONS, v.OutlineOption);
}

// Reads the same two stroke fields with the same limits as the Expand dialog but stores them
// apart, so the two tools do not overwrite each other's widths. The retain flags are shared:
// changing them here changes them for Expand too.
int OutlineDialog::TransferExpandValues() {
    int values[2] = {};
    if (!ReadFields(Handle(), {Horizontal, Vertical}, values))
        return -1;
    ToolDialogState& v = ToolDialogValues;
    v.OutlineStrokeWidths[0] = static_cast<int16_t>(values[0]);
    v.OutlineStrokeWidths[1] = static_cast<int16_t>(values[1]);
    v.RetainHorizontals = Checked(Handle(), IDC_RETAIN_HORIZONTALS);
    v.RetainVerticals = Checked(Handle(), IDC_RETAIN_VERTICALS);
    v.OutlineOption = Checked(Handle(), IDC_CORRECT_DIRECTIONS);
    return 0;
}

void OutlineDialog::CmTest(owl::Message&) {
    // Same order as in ExpandDialog::CmTest, with a message of its own so that the parent knows
    // which tool to run.
    if (TransferExpandValues() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_APPLYOUTLINE, 0, 0);
}

void OutlineDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Outlineschrift erzeugen");
}

SmallCapsDialog::SmallCapsDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                                 DialogPosition* position, const char* templateName)
    : ExpandDialog(record, font, parent, position, templateName) {}

OWL_DEFINE_RESPONSE_TABLE(SmallCapsDialog, ExpandDialog,
                          owl::OnChild(IDC_SMALL_CAPS_WHOLE_FILE,
                                       &SmallCapsDialog::CmSmallCapsWholeFile));

// The base fills the controls with the last Expand values, and the preset at the end replaces
// them, so the dialog opens with the small caps numbers each time.
void SmallCapsDialog::SetupWindow() {
    ExpandDialog::SetupWindow();
    SetWindowText(Handle(), LoadText(IDS_SMALL_CAPS_CAPTION).c_str());
    // OK and Test work on the loaded character, so they are enabled only for a capital. The
    // whole-file command does not depend on it and stays available. A null Record counts as no
    // capital.
    const bool capital = Record && IsCapitalName(Record->CharacterName);
    EnableWindow(GetDlgItem(Handle(), IDOK), capital);
    EnableWindow(GetDlgItem(Handle(), IDC_EXPAND_TEST), capital);
    ApplyExpandPreset(SmallCapsPreset);
}

// Replaces the base step that opens the character group dialog: small caps for the whole file asks
// for no group.
void SmallCapsDialog::CmWholeFile(owl::Message& msg) {
    CmSmallCapsWholeFile(msg);
}

void SmallCapsDialog::CmSmallCapsWholeFile(owl::Message&) {
    // The run uses what the fields show: they are checked and stored first.
    if (TransferExpandValues() == 0)
        CloseDialog(ID_WHOLE_FILE);
}

void SmallCapsDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Kapit\xC3\xA4lchen-Dialog");
}
