// The character name, load and composite dialogs.
#include "editor/char_name_dialogs.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "editor/glyph_preview.h"
#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

namespace {

// GetDlgItemText cuts the text at TEXT_BUFFER_BYTES - 1 characters because the last byte is kept
// for the terminator, so a longer entry arrives shortened and without an error.
std::string ControlText(HWND dialog, int id) {
    char buffer[TEXT_BUFFER_BYTES] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void ShowNameMessage(HWND owner, UINT id) {
    std::string text = LoadText(id);
    BWCCMessageBox(owner, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The message for each refusal of ValidateGlyphName.
UINT NameRefusalMessage(int check) {
    // The default branch answers for each code without a case of its own, including NAME_VALID and
    // NAME_IS_NOTDEF. Callers must therefore sort out the names they accept before asking for a
    // message.
    switch (check) {
    case NAME_EMPTY:
        return IDS_NAME_EMPTY;
    case NAME_TOO_LONG:
        return IDS_NAME_TOO_LONG;
    case NAME_HAS_BLANK:
        return IDS_NAME_HAS_BLANK;
    case NAME_STARTS_WITH_DIGIT:
        return IDS_NAME_STARTS_WITH_DIGIT;
    case NAME_IS_NUMBER:
        return IDS_NAME_IS_NUMBER;
    default:
        return IDS_NAME_BAD_CHARACTER;
    }
}

// WinHelp takes its data as an integer, so the keyword pointer is cast. HELP_KEY looks the text up
// in the help file's keyword list, so the German strings passed in must stay equal to the keywords
// there.
void Help(HWND dialog, const char* keyword) {
    WinHelp(dialog, HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(keyword));
}

} // namespace

// Reads one item of a list box, or of a combo box when combo is true; the two controls use
// different message numbers for the same request, so the flag must match the control.
std::string ListItemText(HWND control, int index, bool combo) {
    LRESULT length = SendMessage(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    // The control answers an invalid index, such as the -1 of "no selection", with a negative
    // length. Testing it here keeps that value out of the unsigned size computed below.
    if (length < 0)
        return "";
    // The control also writes a terminating null, which needs one byte more than the reported
    // length. For "ring" the length is 4, the buffer 5, and the resize afterwards drops the
    // terminator again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, index,
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Compares item by item because the controls' own string searches ignore case, while glyph names
// such as "A" and "a" are different characters. Returns the first match or -1; an error count of
// -1 also ends there, as the loop does not run.
int FindExactItem(HWND control, const std::string& text, bool combo) {
    int count = static_cast<int>(SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (ListItemText(control, i, combo) == text)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Name dialogs

CharNameDialogBase::CharNameDialogBase(owl::Window* parent, const char* templateName,
                                       DialogPosition* position, EditRecord* record,
                                       Type1Font* font)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(CharNameDialogBase, DialogBase,
                          owl::OnCommand(IDOK, &CharNameDialogBase::CmOk),
                          owl::OnCommand(IDCANCEL, &CharNameDialogBase::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &CharNameDialogBase::CmHelp));

void CharNameDialogBase::SetupWindow() {
    DialogBase::SetupWindow();
    HWND box = GetDlgItem(Handle(), IDC_CHARNAME_BOX);
    // The box offers names from the WinAnsi table without asking whether the font has such glyphs.
    // Codes without a name are skipped, and a name held by two codes is added twice.
    for (int code = 0; code < ENCODING_CODES; ++code)
        if (const std::string& name = WinAnsiTable.NameOfCode(code); !name.empty())
            SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Returns 0 when the name is accepted and -1 after telling the user why it was refused. Without a
// record the name is still checked, but the result is not stored anywhere.
int CharNameDialogBase::ReadCharacterName() {
    // The cut comes before the trim, so blanks around the name count towards MAX_TEXT_CHARS.
    std::string name = CutToChars(ControlText(Handle(), IDC_CHARNAME_BOX), MAX_TEXT_CHARS);
    TrimBlanks(name);
    int check = ValidateGlyphName(name);
    // .notdef is accepted here, unlike in ReadSeacParts, where it is refused as the name of a
    // composite.
    if (check != NAME_VALID && check != NAME_IS_NOTDEF) {
        ShowNameMessage(Handle(), NameRefusalMessage(check));
        return -1;
    }
    if (Record)
        Record->EnteredName = name;
    return 0;
}

// A refused name leaves the dialog open with the entry in place, so the user can correct it.
void CharNameDialogBase::CmOk(owl::Message&) {
    if (ReadCharacterName() == 0)
        CloseDialog(IDOK);
}

// EnteredName keeps whatever it held before, so a caller has to go by the dialog's result and not
// by that field.
void CharNameDialogBase::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void CharNameDialogBase::CmHelp(owl::Message&) {
    Help(Handle(), HelpKeyword());
}

CharSaveAsDialog::CharSaveAsDialog(owl::Window* parent, const char* templateName,
                                   const std::string& caption, const std::string& startName,
                                   DialogPosition* position, EditRecord* record, Type1Font* font)
    : CharNameDialogBase(parent, templateName, position, record, font),
      Caption(CutToChars(caption, MAX_TEXT_CHARS)), StartName(startName) {}

// The base set-up fills the list first; the start name then goes in as text, so it need not be one
// of the listed names.
void CharSaveAsDialog::SetupWindow() {
    CharNameDialogBase::SetupWindow();
    SetDlgItemText(Handle(), IDC_CHARNAME_BOX, StartName.c_str());
    SetWindowText(Handle(), Caption.c_str());
}

// The caption doubles as the mode of this dialog: it picks the help topic by exact comparison. A
// caption worded differently from the two constants falls through to the save topic.
const char* CharSaveAsDialog::HelpKeyword() const {
    if (Caption == DUPLICATE_CAPTION)
        return "Zeichen duplizieren";
    if (Caption == RENAME_CAPTION)
        return "Zeichen umbenennen";
    return "Zeichen sichern unter...";
}

CharNewDialog::CharNewDialog(owl::Window* parent, const char* templateName,
                             DialogPosition* position, EditRecord* record, Type1Font* font)
    : CharNameDialogBase(parent, templateName, position, record, font) {}

const char* CharNewDialog::HelpKeyword() const {
    return "Neues Zeichen eröffnen";
}

// ---------------------------------------------------------------------------
// Load dialog

CharLoadDialog::CharLoadDialog(EditRecord* record, Type1Font* font, const std::string& caption,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font),
      Caption(CutToChars(caption, MAX_TEXT_CHARS)) {}

OWL_DEFINE_RESPONSE_TABLE(CharLoadDialog, DialogBase, owl::OnCommand(IDOK, &CharLoadDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &CharLoadDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &CharLoadDialog::CmHelp),
                          owl::OnChild(IDC_CHARLOAD_LIST, &CharLoadDialog::IdList),
                          owl::OnMessage(UM_PREVIEWDBLCLK, &CharLoadDialog::UMPreviewDblClk));

void CharLoadDialog::SetupWindow() {
    HCURSOR oldCursor = SetCursor(WaitCursor);
    DialogBase::SetupWindow();
    HWND list = GetDlgItem(Handle(), IDC_CHARLOAD_LIST);
    int glyphs = 0;
    if (Font) {
        std::string name;
        // Both name calls return 0 as long as they deliver a glyph name; another value ends the
        // walk.
        for (int more = Font->FirstGlyphName(name); more == 0; more = Font->NextGlyphName(name)) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            // The count later bounds the search for the starting selection.
            ++glyphs;
        }
    }
    const std::string wanted = Record && Record->CharacterLoaded ? Record->CharacterName : "A";
    // Prefix searches ignore case, so "a" may be found before "A": search on
    // from each hit until the text matches exactly.
    int found = -1, from = -1;
    // With "a" at index 0 and "A" at index 1, a search for "A" starts at -1 and hits 0, which is
    // not exact; the next one starts after 0 and hits 1, which is.
    for (int tries = 0; tries < glyphs; ++tries) {
        int hit = static_cast<int>(
            SendMessage(list, LB_FINDSTRING, from, reinterpret_cast<LPARAM>(wanted.c_str())));
        // LB_FINDSTRING wraps round to the top after the last item. A hit at or before the
        // starting index therefore means that the candidates are used up, and without this test
        // the loop would go over them again.
        if (hit < 0 || hit <= from)
            break;
        if (ListItemText(list, hit, false) == wanted) {
            found = hit;
            break;
        }
        from = hit;
    }
    // A name that is not in the list falls back to the first item. In an empty list the selection
    // request fails and nothing is selected.
    const int selected = found >= 0 ? found : 0;
    SendMessage(list, LB_SETCURSEL, selected, 0);
    // Leaves five items of context above the selection: index 12 puts index 7 at the top. Up to
    // index 5 the list stays at its start.
    if (selected > 5)
        SendMessage(list, LB_SETTOPINDEX, selected - 5, 0);

    Preview = new GlyphPreview(Record, Font, this, "");
    Preview->Create();
    Preview->PlacePreview(292, 9, 37, 42);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the first glyph has to be shown by an explicit call,
    // after both the selection and the preview window exist.
    PreviewSelectedCharacter();
    // SetCursor returned null if no cursor was shown before; restoring that would leave the
    // pointer invisible, hence the arrow.
    SetCursor(oldCursor ? oldCursor : ArrowCursor);
    SetWindowText(Handle(), Caption.c_str());
}

std::string CharLoadDialog::SelectedName() const {
    HWND list = GetDlgItem(Handle(), IDC_CHARLOAD_LIST);
    int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    return i < 0 ? std::string() : ListItemText(list, i, false);
}

// With no selection the preview receives an empty name.
void CharLoadDialog::PreviewSelectedCharacter() {
    if (Preview)
        Preview->ShowGlyph(SelectedName());
}

// A changed selection only refreshes the preview; a double click stores the name and closes the
// dialog in one step.
void CharLoadDialog::IdList(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE) {
        PreviewSelectedCharacter();
    } else if (msg.NotifyCode() == LBN_DBLCLK) {
        if (Record)
            Record->ChosenCharacterName = SelectedName();
        CloseDialog(IDOK);
    }
}

// A double click in the preview counts as OK, including the refusal to close without a selection.
void CharLoadDialog::UMPreviewDblClk(owl::Message& msg) {
    CmOk(msg);
}

void CharLoadDialog::CmOk(owl::Message&) {
    std::string name = SelectedName();
    // With nothing selected, OK does nothing and the dialog stays open.
    if (name.empty())
        return;
    if (Record)
        Record->ChosenCharacterName = name;
    CloseDialog(IDOK);
}

void CharLoadDialog::CmCancel(owl::Message&) {
    // Cleared so that a name chosen in an earlier run cannot be taken for the result of this one.
    if (Record)
        Record->ChosenCharacterName.clear();
    CloseDialog(IDCANCEL);
}

void CharLoadDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Zeichen laden");
}

// ---------------------------------------------------------------------------
// Composite dialog

SeacBuildDialog::SeacBuildDialog(owl::Window* parent, const char* templateName,
                                 DialogPosition* position, EditRecord* record, Type1Font* font,
                                 std::string* accent, std::string* base, std::string* composite)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Accent(accent),
      Base(base), Composite(composite) {}

OWL_DEFINE_RESPONSE_TABLE(SeacBuildDialog, DialogBase, owl::OnCommand(IDOK, &SeacBuildDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &SeacBuildDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &SeacBuildDialog::CmHelp),
                          owl::OnChild(IDC_SEAC_COMPOSITE, &SeacBuildDialog::IdComposite));

void SeacBuildDialog::SetupWindow() {
    DialogBase::SetupWindow();
    FillSeacLists();
}

// The order matters: default texts first, then the lists, and last the loaded character, which can
// replace the defaults only once its name is found in the filled composite list.
void SeacBuildDialog::FillSeacLists() {
    HWND accent = GetDlgItem(Handle(), IDC_SEAC_ACCENT);
    HWND base = GetDlgItem(Handle(), IDC_SEAC_BASE);
    HWND composite = GetDlgItem(Handle(), IDC_SEAC_COMPOSITE);
    auto add = [](HWND box, const std::string& name) {
        SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    };
    // The defaults form a matching set, but they are not compared with the font here;
    // ReadSeacParts does that on OK.
    SetDlgItemText(Handle(), IDC_SEAC_ACCENT, "dieresis");
    SetDlgItemText(Handle(), IDC_SEAC_BASE, "a");
    SetDlgItemText(Handle(), IDC_SEAC_COMPOSITE, "adieresis");
    if (Font) {
        std::string name;
        for (int more = Font->FirstGlyphName(name); more == 0; more = Font->NextGlyphName(name)) {
            // Only glyphs with a WinAnsi code are offered; the accent and base tests then sort
            // them, and a name passing both would appear in both lists.
            if (WinAnsiTable.CodeOfName(name) < 0)
                continue;
            if (IsAccentName(name))
                add(accent, name);
            if (IsAccentBaseName(name))
                add(base, name);
        }
        // The WinAnsi filter can drop these accents even though the font has them, so they are
        // added separately. The search of the list prevents a second entry.
        for (const char* extra : {"caron", "ring"})
            if (Font->IndexOfGlyph(extra) >= 0 && FindExactItem(accent, extra, true) < 0)
                add(accent, extra);
        // dotlessi gets the same treatment, because SplitCompositeName uses it as the base for
        // accented forms of "i".
        if (Font->IndexOfGlyph("dotlessi") >= 0 && FindExactItem(base, "dotlessi", true) < 0)
            add(base, "dotlessi");
    }
    // Composites come from a table and not from the font, since the glyph to be built need not
    // exist yet.
    const EncodingTable accented = MakeAccentedLetterTable();
    for (int code = 0; code < ENCODING_CODES; ++code)
        if (const std::string& name = accented.NameOfCode(code); !name.empty())
            add(composite, name);
    if (Record && Record->CharacterLoaded && IsComposableName(Record->CharacterName)) {
        int i = FindExactItem(composite, CutToChars(Record->CharacterName, SEAC_NAME_CHARS), true);
        if (i >= 0) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the split that IdComposite would start is
            // called directly.
            SendMessage(composite, CB_SETCURSEL, i, 0);
            SplitCompositeName();
        }
    }
}

// Sets the accent and base boxes from the selected composite by taking the first letter as the
// base and the rest as the accent: "adieresis" gives "a" and "dieresis". It needs filled accent
// and base lists.
void SeacBuildDialog::SplitCompositeName() {
    HWND composite = GetDlgItem(Handle(), IDC_SEAC_COMPOSITE);
    int i = static_cast<int>(SendMessage(composite, CB_GETCURSEL, 0, 0));
    if (i < 0)
        return;
    // The name is read from the list item because the edit text of a combo box is not yet updated
    // when CBN_SELCHANGE arrives.
    std::string name = ListItemText(composite, i, true);
    TrimBlanks(name);
    if (name.empty())
        return;
    std::string base = name.substr(0, 1);
    // An accent replaces the dot of the i, so "iacute" becomes "dotlessi" and "acute".
    if (base == "i")
        base = "dotlessi";
    std::string accent = CutToChars(name.substr(1), SEAC_NAME_CHARS);
    TrimBlanks(accent);
    // Both halves must be recognised before either box is touched; otherwise the two boxes could
    // show parts of different composites.
    if (!IsAccentBaseName(base) || !IsAccentName(accent))
        return;
    // The start index -1 searches the whole list. CB_SELECTSTRING takes the first item beginning
    // with the text, regardless of case, and leaves the box as it is when there is none.
    SendDlgItemMessage(Handle(), IDC_SEAC_ACCENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(accent.c_str()));
    HWND baseBox = GetDlgItem(Handle(), IDC_SEAC_BASE);
    // The base needs the exact search, since "A" and "a" differ only in case and CB_SELECTSTRING
    // could select the wrong one.
    int b = FindExactItem(baseBox, base, true);
    if (b >= 0)
        SendMessage(baseBox, CB_SETCURSEL, b, 0);
    else
        SetDlgItemText(Handle(), IDC_SEAC_BASE, "");
}

void SeacBuildDialog::IdComposite(owl::Message& msg) {
    // Only a choice from the list triggers the split. Typing a composite name leaves accent and
    // base alone, so they can be combined freely.
    if (msg.NotifyCode() == CBN_SELCHANGE)
        SplitCompositeName();
}

// Checks the three entries in turn and stops at the first refusal with its message and -1. The
// caller's strings are written only after the last check, so a refusal leaves all of them
// unchanged.
int SeacBuildDialog::ReadSeacParts() {
    auto read = [&](int id) {
        std::string text = ControlText(Handle(), id);
        TrimBlanks(text);
        return text;
    };
    const std::string accent = read(IDC_SEAC_ACCENT), base = read(IDC_SEAC_BASE),
                      composite = read(IDC_SEAC_COMPOSITE);
    auto refuse = [&](UINT id) {
        ShowNameMessage(Handle(), id);
        return -1;
    };
    // A missing font is reported as a missing accent. This test also protects the later uses of
    // Font, which do not check it again.
    if (!Font || Font->IndexOfGlyph(accent) < 0)
        return refuse(IDS_SEAC_NO_ACCENT);
    if (Font->IndexOfGlyph(base) < 0)
        return refuse(IDS_SEAC_NO_BASE);
    // A composite named like one of its parts would refer to itself.
    if (composite == base || composite == accent)
        return refuse(IDS_SEAC_IDENTICAL);
    // The composite becomes a glyph name like any other, so it passes the
    // same check; .notdef is no name for a new composite.
    switch (ValidateGlyphName(composite)) {
    case NAME_VALID:
        break;
    case NAME_EMPTY:
        return refuse(IDS_SEAC_COMPOSITE_EMPTY);
    case NAME_HAS_BLANK:
        return refuse(IDS_SEAC_COMPOSITE_BLANK);
    case NAME_TOO_LONG:
        return refuse(IDS_SEAC_COMPOSITE_TOO_LONG);
    case NAME_IS_NOTDEF:
        return refuse(IDS_NAME_STARTS_WITH_DIGIT);
    default:
        // The remaining refusals, such as a leading digit or a bad character, share their messages
        // with the other name dialogs.
        return refuse(NameRefusalMessage(ValidateGlyphName(composite)));
    }
    // seac names its parts by their standard codes: a part without one
    // cannot be placed.
    if (StandardEncodingTable.CodeOfName(accent) < 0 || StandardEncodingTable.CodeOfName(base) < 0)
        return refuse(IDS_SEAC_NO_STANDARD_CODE);
    // Each result pointer may be null when the caller does not need that name.
    if (Accent)
        *Accent = accent;
    if (Base)
        *Base = base;
    if (Composite)
        *Composite = composite;
    return 0;
}

void SeacBuildDialog::CmOk(owl::Message&) {
    if (ReadSeacParts() == 0)
        CloseDialog(IDOK);
}

// The caller's three strings stay untouched, so the dialog's result decides whether they mean
// anything.
void SeacBuildDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void SeacBuildDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Akzentzeichen erstellen");
}
