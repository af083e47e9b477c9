// The encoding dialog.
#include "editor/encoding_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "editor/char_name_dialogs.h"
#include "editor/encoding_pickers.h"
#include "editor/glyph_preview.h"
#include "font/clipboard_formats.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/menus.h"

namespace {

// Drives a dialog whose two list boxes run in step: line n of either one stands for code n + 32.
// An edit goes into WorkCopy first, then Refill rebuilds both lists from it and restores the
// selection and the preview. Whole tables, whether built in, loaded with the font or pasted, pass
// through ApplyEncoding, which keeps just the names the font has glyphs for. Single changes come
// from two modal pickers, whose choice is read from a global after IDOK. OK hands the selected
// name back in Record.
constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 255;
constexpr const char* NOTDEF_LINE = "          .notdef";

std::string Trimmed(std::string s) {
    TrimBlanks(s);
    return s;
}

// The name a picked or listed glyph is stored under: ".notdef" is the empty
// slot, so that no blank or .notdef entry reaches the font's encoding.
std::string StoredName(const std::string& name) {
    // Trimming comes first so that the padded list line matches too: "          .notdef" becomes
    // ".notdef" and then the empty string, while " A" becomes "A".
    std::string s = Trimmed(name);
    return s == ".notdef" ? std::string() : s;
}

} // namespace

EncodingDialog::EncodingDialog(EditRecord& record, Type1Font& font, EncodingTable& workCopy,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font), WorkCopy(workCopy) {}

// Some buttons and menu commands share a handler, so a change to IdFileValues, IdStandard or
// CmHelp affects both ways of reaching it.
OWL_DEFINE_RESPONSE_TABLE(EncodingDialog, DialogBase, owl::OnCommand(IDOK, &EncodingDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &EncodingDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &EncodingDialog::CmHelp),
                          owl::OnCommand(CM_ENCODING_HELP, &EncodingDialog::CmHelp),
                          owl::OnChild(IDC_ENCODING_FILE_VALUES, &EncodingDialog::IdFileValues),
                          owl::OnCommand(CM_ENCODING_REVERT, &EncodingDialog::IdFileValues),
                          owl::OnChild(IDC_ENCODING_STANDARD, &EncodingDialog::IdStandard),
                          owl::OnCommand(CM_ENCODING_WINDOWS, &EncodingDialog::IdStandard),
                          owl::OnCommand(CM_ENCODING_437, &EncodingDialog::CmCodePage437),
                          owl::OnCommand(CM_ENCODING_850, &EncodingDialog::CmCodePage850),
                          owl::OnCommand(CM_ENCODING_SYMBOL, &EncodingDialog::CmSymbol),
                          owl::OnCommand(CM_ENCODING_COPY, &EncodingDialog::CmCopy),
                          owl::OnCommand(CM_ENCODING_PASTE, &EncodingDialog::CmPaste),
                          owl::OnChild(IDC_ENCODING_SET_CHARACTER, &EncodingDialog::IdSetCharacter),
                          owl::OnChild(IDC_ENCODING_SET_KEY, &EncodingDialog::IdSetKey),
                          owl::OnChild(IDC_ENCODING_KEYS, &EncodingDialog::IdKeys),
                          owl::OnChild(IDC_ENCODING_NAMES, &EncodingDialog::IdNames),
                          owl::OnMessage(WM_TIMER, &EncodingDialog::WMTimer));

void EncodingDialog::ClearLists() {
    SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(Handle(), IDC_ENCODING_NAMES, LB_RESETCONTENT, 0, 0);
}

// Adds one line per code to both lists in the same order. The other methods turn a line into a
// code by adding 32, so neither list box may sort its lines, and no code may be skipped, even when
// it has no name.
void EncodingDialog::FillLists() {
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const std::string key = KeyListLine(code);
        const std::string& name = WorkCopy.NameOfCode(code);
        const std::string line = name.empty() ? NOTDEF_LINE : " " + name;
        SendDlgItemMessage(Handle(), IDC_ENCODING_KEYS, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(key.c_str()));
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

int EncodingDialog::SelectedLine(int id) {
    return static_cast<int>(SendDlgItemMessage(Handle(), id, LB_GETCURSEL, 0, 0));
}

// The selected character-list line's text, blanks trimmed.
std::string EncodingDialog::SelectedName() {
    // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected.
    const int line = SelectedLine(IDC_ENCODING_NAMES);
    if (line < 0)
        return "";
    return Trimmed(ListItemText(GetDlgItem(Handle(), IDC_ENCODING_NAMES), line, false));
}

void EncodingDialog::Refill(int line, int above) {
    ClearLists();
    FillLists();
    SelectLine(line < 0 ? 0 : line, above);
    PreviewSelectedGlyph();
}

void EncodingDialog::PreviewSelectedGlyph() {
    // The lists can be filled and selected before SetupWindow has created the preview.
    if (Preview)
        Preview->ShowGlyph(SelectedName());
}

bool EncodingDialog::WorkCopyEquals(const EncodingTable& table) {
    return EncodingsEqual(WorkCopy, table);
}

void EncodingDialog::UpdatePasteItem() {
    const bool vector = AppClipboard && AppClipboard->HasEncodingFormat();
    EnableMenuItem(GetMenu(Handle()), CM_ENCODING_PASTE,
                   MF_BYCOMMAND | (vector ? MF_ENABLED : MF_GRAYED));
}

void EncodingDialog::BeginWait() {
    SetCursor(LoadCursor(0, IDC_WAIT));
    // While the mouse is captured Windows sends no WM_SETCURSOR, so the hourglass stays until
    // EndWait releases the capture. Each BeginWait therefore needs its EndWait.
    SetCapture(Handle());
}

void EncodingDialog::EndWait() {
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
}

void EncodingDialog::SetupWindow() {
    BeginWait();
    DialogBase::SetupWindow();
    ClearLists();
    FillLists();
    // Starts at the code of the loaded character, or at that of the label "A" when none is loaded.
    const int code = Record.CharacterLoaded ? WorkCopy.CodeOfName(Record.CharacterName)
                                            : CharLabelTable.CodeOfName("A");
    SelectLine(code < FIRST_CODE || code > LAST_CODE ? 0 : code - FIRST_CODE, KeyScroll);
    Preview = new GlyphPreview(&Record, &Font, this, "");
    Preview->Create();
    Preview->PlacePreview(96, 108, 37, 42);
    PreviewSelectedGlyph();
    UpdatePasteItem();
    EndWait();
}

// Replaces all names of codes 32..255 in WorkCopy; lower codes are left alone. The selected line
// is read first because the lists are emptied before Refill runs.
void EncodingDialog::ApplyEncoding(const EncodingTable& table) {
    const int line = SelectedLine(IDC_ENCODING_KEYS);
    // The table may be the working copy itself.
    const EncodingTable source = table;
    bool lost = false;
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        const std::string name = Trimmed(source.NameOfCode(code));
        const bool present = !name.empty() && Font.IndexOfGlyph(name) >= 0;
        // Only a name without a glyph counts as lost. An empty slot in the source is no loss and
        // brings up no notice.
        lost = lost || (!name.empty() && !present);
        WorkCopy.SetName(code, present ? name : "");
    }
    ClearLists();
    if (lost) {
        std::string text = LoadText(IDS_ENCODING_REDUCED);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
    }
    Refill(line, KeyScroll);
    // UpdateButtons is empty in this class; an override runs here, once the new lists stand.
    UpdateButtons();
}

void EncodingDialog::CmOk(owl::Message&) {
    // On an empty slot this is ".notdef", the trimmed text of the list line, and not an empty
    // string; CmCancel leaves the name empty instead.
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

void EncodingDialog::CmCodePage437(owl::Message&) {
    ApplyEncoding(CodePage437Table);
}

void EncodingDialog::CmCodePage850(owl::Message&) {
    ApplyEncoding(CodePage850Table);
}

void EncodingDialog::CmSymbol(owl::Message&) {
    ApplyEncoding(SymbolTable);
}

void EncodingDialog::IdKeys(owl::Message& msg) {
    const int line = SelectedLine(IDC_ENCODING_KEYS);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so moving both lists from inside this handler does not
    // call it again.
    if (msg.NotifyCode() == LBN_SELCHANGE && line >= 0) {
        SelectLine(line, KeyScroll);
        PreviewSelectedGlyph();
    } else if (msg.NotifyCode() == LBN_DBLCLK) {
        CmOk(msg);
    }
}

void EncodingDialog::IdNames(owl::Message& msg) {
    const int line = SelectedLine(IDC_ENCODING_NAMES);
    if (msg.NotifyCode() == LBN_SELCHANGE && line >= 0) {
        // The name list keeps 6 lines above the selection where the key list keeps 3, and both
        // lists scroll by the value of the one that was used.
        SelectLine(line, NameScroll);
        PreviewSelectedGlyph();
    } else if (msg.NotifyCode() == LBN_KILLFOCUS) {
        PreviewSelectedGlyph();
    } else if (msg.NotifyCode() == LBN_DBLCLK) {
        CmOk(msg);
    }
}

void EncodingDialog::IdSetCharacter(owl::Message&) {
    const int line = SelectedLine(IDC_ENCODING_KEYS);
    if (line < 0)
        return;
    CharListDialog picker(line, Record, Font, this, "KEYCHARS_CHARLIST",
                          DialogPositions[CHARLIST_DIALOG_POSITION]);
    if (picker.Execute() != IDOK)
        return;
    // Picking .notdef empties the slot, because StoredName turns it into an empty name.
    WorkCopy.SetName(line + FIRST_CODE, StoredName(PickedGlyphName));
    Refill(line, KeyScroll);
}

void EncodingDialog::IdSetKey(owl::Message&) {
    const int line = SelectedLine(IDC_ENCODING_NAMES);
    if (line < 0)
        return;
    const std::string name = StoredName(SelectedName());
    KeyListDialog picker(line, Record, Font, this, "KEYCHARS_KEYLIST",
                         DialogPositions[KEYLIST_DIALOG_POSITION]);
    if (picker.Execute() != IDOK || PickedKeyCode < FIRST_CODE || PickedKeyCode > LAST_CODE)
        return;
    // The old code keeps its name: one glyph may stand at several codes.
    WorkCopy.SetName(PickedKeyCode, name);
    Refill(PickedKeyCode - FIRST_CODE, NameScroll);
}

// The copy itself is done before the wait begins; the hourglass then stays for 300 ms until
// WMTimer ends it. The paste item is refreshed because the clipboard content has just changed.
void EncodingDialog::CmCopy(owl::Message&) {
    if (!AppClipboard)
        return;
    AppClipboard->PutClipboardEncoding(WorkCopy);
    BeginWait();
    SetTimer(Handle(), ENCODING_COPY_TIMER, 300, nullptr);
    UpdatePasteItem();
}

void EncodingDialog::WMTimer(owl::Message& msg) {
    if (msg.WParam != ENCODING_COPY_TIMER)
        return;
    // A Windows timer repeats until it is killed, so without this EndWait would run again every
    // 300 ms.
    KillTimer(Handle(), ENCODING_COPY_TIMER);
    EndWait();
}

void EncodingDialog::CmPaste(owl::Message&) {
    if (!AppClipboard || !AppClipboard->HasEncodingFormat())
        return;
    // Read into a table of its own: a damaged block leaves the copy alone.
    EncodingTable pasted = WorkCopy;
    if (AppClipboard->GetClipboardEncoding(pasted) != 0) {
        std::string text = LoadText(IDS_ENCODING_CLIPBOARD_BAD);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Pasted names take the same path as the built-in tables, so those without a glyph in this
    // font are dropped here too.
    ApplyEncoding(pasted);
}
