// The encoding dialog.
#include "editor/encoding_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <cstdio>

namespace {

constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 255;
constexpr size_t MAX_NAME = 20;

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

EncodingDialog::EncodingDialog(EditRecord& record, Type1Font& font, EncodingTable& workCopy,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font), WorkCopy(workCopy) {}

OWL_DEFINE_RESPONSE_TABLE(EncodingDialog, DialogBase, owl::OnCommand(IDOK, &EncodingDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &EncodingDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &EncodingDialog::CmHelp),
                          owl::OnChild(IDC_ENCODING_FILE_VALUES, &EncodingDialog::IdFileValues),
                          owl::OnChild(IDC_ENCODING_STANDARD, &EncodingDialog::IdStandard),
                          owl::OnChild(IDC_ENCODING_KEYS, &EncodingDialog::IdKeys),
                          owl::OnChild(IDC_ENCODING_NAMES, &EncodingDialog::IdNames));

void EncodingDialog::ClearLists() {
    SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(Handle(), IDC_ENCODING_NAMES, LB_RESETCONTENT, 0, 0);
}

void EncodingDialog::FillLists() {
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        char key[48];
        std::snprintf(key, sizeof key, "%3d  %s", code, CharLabelTable.NameOfCode(code).c_str());
        const std::string& name = WorkCopy.NameOfCode(code);
        const std::string line = name.empty() ? "          .notdef" : " " + name;
        SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(key));
        SendDlgItemMessage(Handle(), IDC_ENCODING_NAMES, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void EncodingDialog::SelectLine(int line, int above) {
    for (int id : {IDC_ENCODING_KEYS, IDC_ENCODING_NAMES}) {
        SendDlgItemMessage(Handle(), id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendDlgItemMessage(Handle(), id, LB_SETTOPINDEX,
                           static_cast<WPARAM>(line > above ? line - above : 0), 0);
    }
}

std::string EncodingDialog::SelectedName() {
    const LRESULT line = SendDlgItemMessage(Handle(), IDC_ENCODING_NAMES, LB_GETCURSEL, 0, 0);
    if (line < 0)
        return "";
    return Trimmed(WorkCopy.NameOfCode(static_cast<int>(line) + FIRST_CODE));
}

void EncodingDialog::SetupWindow() {
    DialogBase::SetupWindow();
    ClearLists();
    FillLists();
    const int code = Record.CharacterLoaded ? WorkCopy.CodeOfName(Record.CharacterName)
                                            : CharLabelTable.CodeOfName("A");
    SelectLine(code < FIRST_CODE || code > LAST_CODE ? 0 : code - FIRST_CODE, KeyScroll);
}

void EncodingDialog::ApplyEncoding(const EncodingTable& table) {
    const LRESULT line = SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_GETCURSEL, 0, 0);
    ClearLists();
    bool lost = false;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const std::string name = Trimmed(table.NameOfCode(code));
        const bool present = !name.empty() && Font.IndexOfGlyph(name) >= 0;
        lost = lost || (!name.empty() && !present);
        WorkCopy.SetName(code, present ? name.substr(0, MAX_NAME) : "");
    }
    if (lost) {
        std::string text = LoadText(IDS_ENCODING_REDUCED);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
    }
    FillLists();
    SelectLine(line < 0 ? 0 : static_cast<int>(line), KeyScroll);
}

void EncodingDialog::CmOk(owl::Message&) {
    Record.ChosenCharacterName = SelectedName();
    if (Font.CurrentDictionary)
        Font.CurrentDictionary->Encoding = "256";
    CloseDialog(IDOK);
}

void EncodingDialog::CmCancel(owl::Message&) {
    Record.ChosenCharacterName.clear();
    CloseDialog(IDCANCEL);
}

void EncodingDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Tastaturbelegung-Dialog"));
}

void EncodingDialog::IdFileValues(owl::Message&) {
    if (Font.LoadedEncoding)
        ApplyEncoding(*Font.LoadedEncoding);
}

void EncodingDialog::IdStandard(owl::Message&) {
    ApplyEncoding(WinAnsiTable);
}

void EncodingDialog::IdKeys(owl::Message& msg) {
    const LRESULT line = SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_GETCURSEL, 0, 0);
    if (msg.NotifyCode() == LBN_SELCHANGE && line >= 0)
        SelectLine(static_cast<int>(line), KeyScroll);
    else if (msg.NotifyCode() == LBN_DBLCLK)
        CmOk(msg);
}

void EncodingDialog::IdNames(owl::Message& msg) {
    const LRESULT line = SendDlgItemMessage(Handle(), IDC_ENCODING_NAMES, LB_GETCURSEL, 0, 0);
    if (msg.NotifyCode() == LBN_SELCHANGE && line >= 0)
        SelectLine(static_cast<int>(line), NameScroll);
    else if (msg.NotifyCode() == LBN_DBLCLK)
        CmOk(msg);
}
