// The key and glyph pickers of the encoding dialog.
#include "editor/encoding_pickers.h"

#include "common/program_handles.h"
#include "editor/char_name_dialogs.h"
#include "editor/glyph_preview.h"
#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <cstdio>

// Two modal pickers that share a base class and return their choice through the globals below. The
// caller passes a list index, which the base turns into a code, and SetupWindow clears the global
// before it fills the list from the label table or the font. Assign stores the choice and closes
// with IDOK; Cancel resets it and closes with IDCANCEL. Both read the current name of the code
// from EncodingWorkCopy but leave writing the table to the caller.
int16_t PickedKeyCode = -1;
std::string PickedGlyphName;

namespace {

constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 255;
constexpr int PREVIEW_WIDTH = 37;
constexpr int PREVIEW_HEIGHT = 42;

} // namespace

// Code 65 with the label "A" gives " 65  A". snprintf cuts a label that does not fit the buffer
// and still ends the line with a null.
std::string KeyListLine(int code) {
    char line[160];
    std::snprintf(line, sizeof line, "%3d  %s", code, CharLabelTable.NameOfCode(code).c_str());
    return line;
}

// The list index counts from the first code, so index 33 becomes code 65. The caller must pass a
// valid line, since a negative index would give a code below 32.
EncodingPickerBase::EncodingPickerBase(int listIndex, EditRecord& record, Type1Font& font,
                                       owl::Window* parent, const char* templateName,
                                       DialogPosition* position, int16_t linesAbove,
                                       const char* helpKeyword)
    : DialogBase(parent, templateName, position), Code(listIndex + FIRST_CODE), Record(record),
      Font(font), LinesAbove(linesAbove), HelpKeyword(helpKeyword) {}

OWL_DEFINE_RESPONSE_TABLE(EncodingPickerBase, DialogBase,
                          owl::OnChild(ID_HELP_BUTTON, &EncodingPickerBase::CmHelp));

// Needs the dialog's window to exist as parent, so the derived SetupWindow methods call it after
// DialogBase::SetupWindow.
void EncodingPickerBase::MakePreview(int x, int y) {
    Preview = new GlyphPreview(&Record, &Font, this, "");
    Preview->Create();
    Preview->PlacePreview(x, y, PREVIEW_WIDTH, PREVIEW_HEIGHT);
}

HWND EncodingPickerBase::List() {
    return GetDlgItem(Handle(), IDC_PICKER_LIST);
}

void EncodingPickerBase::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(HelpKeyword));
}

int EncodingPickerBase::SelectedLine() {
    return static_cast<int>(SendDlgItemMessage(Handle(), IDC_PICKER_LIST, LB_GETCURSEL, 0, 0));
}

void EncodingPickerBase::SelectLine(int line) {
    SendDlgItemMessage(Handle(), IDC_PICKER_LIST, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendDlgItemMessage(Handle(), IDC_PICKER_LIST, LB_SETTOPINDEX,
                       static_cast<WPARAM>(line > LinesAbove ? line - LinesAbove : 0), 0);
}

// ---------------------------------------------------------------------------

KeyListDialog::KeyListDialog(int listIndex, EditRecord& record, Type1Font& font,
                             owl::Window* parent, const char* templateName,
                             DialogPosition* position)
    : EncodingPickerBase(listIndex, record, font, parent, templateName, position, 6,
                         "Taste zuordnen") {}

OWL_DEFINE_RESPONSE_TABLE(KeyListDialog, EncodingPickerBase,
                          owl::OnChild(IDC_PICKER_ASSIGN_KEY, &KeyListDialog::CmAssign),
                          owl::OnCommand(IDCANCEL, &KeyListDialog::CmCancel),
                          owl::OnChild(IDC_PICKER_LIST, &KeyListDialog::IdList));

// Lines are added in code order, and CmAssign turns a line back into a code by adding 32, so the
// list box must not sort them.
void KeyListDialog::FillKeyList() {
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const std::string line = KeyListLine(code);
        SendDlgItemMessage(Handle(), IDC_PICKER_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void KeyListDialog::SetupWindow() {
    DialogBase::SetupWindow();
    // Clears the pick of an earlier run, so that a stale code cannot be taken for a new one.
    PickedKeyCode = -1;
    FillKeyList();
    std::string name = EncodingWorkCopy.NameOfCode(Code);
    if (name.empty())
        name = "          .notdef";
    SetDlgItemText(Handle(), IDC_PICKER_SUBJECT, ("\"" + name + "\"").c_str());
    // The list opens at the code the name stands at now, which lets the user move on from there.
    SelectLine(Code - FIRST_CODE);
    MakePreview(105, 9);
    Preview->ShowGlyph(name);
}

void KeyListDialog::CmAssign(owl::Message&) {
    const int line = SelectedLine();
    if (line < 0)
        return;
    PickedKeyCode = static_cast<int16_t>(line + FIRST_CODE);
    CloseDialog(IDOK);
}

void KeyListDialog::CmCancel(owl::Message&) {
    PickedKeyCode = -1;
    CloseDialog(IDCANCEL);
}

void KeyListDialog::IdList(owl::Message& msg) {
    // There is no preview update on a selection change: the glyph being assigned stays the same
    // and only its key varies.
    if (msg.NotifyCode() == LBN_DBLCLK)
        CmAssign(msg);
}

// ---------------------------------------------------------------------------

CharListDialog::CharListDialog(int listIndex, EditRecord& record, Type1Font& font,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : EncodingPickerBase(listIndex, record, font, parent, templateName, position, 4,
                         "Zeichen zuordnen") {}

OWL_DEFINE_RESPONSE_TABLE(CharListDialog, EncodingPickerBase,
                          owl::OnChild(IDC_PICKER_ASSIGN_CHARACTER, &CharListDialog::CmAssign),
                          owl::OnCommand(IDCANCEL, &CharListDialog::CmCancel),
                          owl::OnChild(IDC_PICKER_LIST, &CharListDialog::IdList));

// Lists the font's glyph names and selects the one the code carries now. FirstGlyphName and
// NextGlyphName return 0 as long as they deliver a name. The list box orders the lines itself, so
// the position is searched for after filling and not counted in the loop.
void CharListDialog::FillGlyphList() {
    std::string current = EncodingWorkCopy.NameOfCode(Code);
    TrimBlanks(current);
    std::string name;
    for (int more = Font.FirstGlyphName(name); more == 0; more = Font.NextGlyphName(name))
        SendDlgItemMessage(Handle(), IDC_PICKER_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name.c_str()));
    // The sorted list ignores case; the pick must not (a and A are two glyphs).
    const int line = current.empty() ? -1 : FindExactItem(List(), current, false);
    // An empty slot, or a name that is not in the list, leaves nothing selected; SelectedText then
    // returns an empty string.
    if (line >= 0)
        SelectLine(line);
}

std::string CharListDialog::SelectedText() {
    const int line = SelectedLine();
    return line < 0 ? std::string() : ListItemText(List(), line, false);
}

void CharListDialog::PreviewSelectedGlyph() {
    if (Preview)
        Preview->ShowGlyph(SelectedText());
}

void CharListDialog::SetupWindow() {
    DialogBase::SetupWindow();
    PickedGlyphName.clear();
    FillGlyphList();
    const std::string& label = CharLabelTable.NameOfCode(Code);
    // A code without a label keeps the subject text of the dialog template.
    if (!label.empty())
        SetDlgItemText(Handle(), IDC_PICKER_SUBJECT, ("\"" + label + "\"").c_str());
    // The preview is made after the list is filled, so its first glyph is the one FillGlyphList
    // selected.
    MakePreview(5, 89);
    PreviewSelectedGlyph();
}

void CharListDialog::CmAssign(owl::Message&) {
    const std::string name = SelectedText();
    // Without a selection the dialog stays open, so IDOK comes with a name that is not empty.
    if (name.empty())
        return;
    PickedGlyphName = name;
    CloseDialog(IDOK);
}

void CharListDialog::CmCancel(owl::Message&) {
    PickedGlyphName.clear();
    CloseDialog(IDCANCEL);
}

// A single click only previews the glyph; a double click assigns it as the button does.
void CharListDialog::IdList(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE)
        PreviewSelectedGlyph();
    else if (msg.NotifyCode() == LBN_DBLCLK)
        CmAssign(msg);
}
