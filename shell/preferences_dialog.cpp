/*
 * Shows the user-interface and saving options in a modal-style form and writes the user's choices
 * back into the shared record AppSettings. SetupWindow copies the record into the controls, and
 * TransferPrefsToSettings copies the controls back; CmOk and CmSavePrefs both go through it. The
 * two directions share the CheckSettings and ToolbarEdges tables, so a table change alters loading
 * and storing together. AppSettings is dereferenced without a test and must be set before the
 * dialog opens, while AppSettingsStore may be null, in which case nothing is written.
 */
#include "shell/preferences_dialog.h"

#include "common/settings.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

namespace {

// Check box id -> the setting it carries.
struct CheckSetting {
    int id;
    uint8_t Settings::*field;
};

// Read by SetupWindow and written by TransferPrefsToSettings, so one row here connects a box in
// both directions. An id without a control in the template reads as unchecked and would store 0.
constexpr CheckSetting CheckSettings[] = {
    {155, &Settings::Stems},
    {156, &Settings::HelpLines},
    {157, &Settings::Blues},
    {158, &Settings::AbsComCoords},
    {159, &Settings::Scales},
    {152, &Settings::ScrollBars},
    {153, &Settings::StatusLine},
    {191, &Settings::RequestCharSave},
    {192, &Settings::RequestFileSave},
    {193, &Settings::ExpandFileName},
    {194, &Settings::ComputeFontbox},
    {195, &Settings::ComputeHelplines},
    {196, &Settings::RemoveUnusedSubrs},
    {197, &Settings::MakeAFMFile},
    {154, &Settings::AutoUpdateIniFile},
    // The template carries this box, so OK never turns the start-up Open
    // dialog off behind the user's back.
    {IDC_PREFS_AUTOFILEOPEN, &Settings::AutoFileOpen},
};

// Toolbar list entries in order: floating, then the edges 3, 4, 1, 2.
constexpr int16_t ToolbarEdges[] = {3, 4, 1, 2};

// The list index is later used as the setting's value or as a position in ToolbarEdges, so the
// order of the ids passed in matters.
void Fill(HWND dialog, int id, std::initializer_list<UINT> strings) {
    for (UINT sid : strings) {
        std::string text = LoadText(sid);
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// CB_GETCURSEL gives a negative value when nothing is selected; that counts as the first entry.
int Selection(HWND dialog, int id) {
    LRESULT sel = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    return sel < 0 ? 0 : static_cast<int>(sel);
}

} // namespace

PrefsDialog::PrefsDialog(owl::Window* parent, DialogPosition* position)
    : DialogBase(parent, "PREFS", position) {}

OWL_DEFINE_RESPONSE_TABLE(PrefsDialog, DialogBase, owl::OnCommand(IDOK, &PrefsDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &PrefsDialog::CmCancel),
                          owl::OnCommand(IDC_PREFS_SAVE, &PrefsDialog::CmSavePrefs),
                          owl::OnCommand(ID_HELP_BUTTON, &PrefsDialog::CmHelp));

// Without a parent window the dialog is not moved here.
void PrefsDialog::DefaultDialogPlacement() {
    if (Parent() && Parent()->Handle())
        CenterOverWindow(Handle(), Parent()->Handle());
}

void PrefsDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND d = Handle();
    const Settings& s = *AppSettings;
    Fill(d, IDC_PREFS_LISTPOS, {IDS_PREFS_LIST_LEFT, IDS_PREFS_LIST_RIGHT});
    SendDlgItemMessage(d, IDC_PREFS_LISTPOS, CB_SETCURSEL, s.ListPos == 1 ? 1 : 0, 0);
    Fill(d, IDC_PREFS_TOOLBAR,
         {IDS_PREFS_FLOATING, IDS_PREFS_ALIGN_LEFT, IDS_PREFS_ALIGN_RIGHT, IDS_PREFS_ALIGN_UP,
          IDS_PREFS_ALIGN_DOWN});
    // Index 0 is floating, and the edges follow at their place in ToolbarEdges plus one. A
    // BtnStaticPos of 4 sits at place 1 and so selects entry 2, align right.
    int toolbar = 0;
    if (!s.BtnMoveable)
        for (int i = 0; i < 4; ++i)
            if (ToolbarEdges[i] == s.BtnStaticPos)
                toolbar = i + 1;
    SendDlgItemMessage(d, IDC_PREFS_TOOLBAR, CB_SETCURSEL, toolbar, 0);
    Fill(d, IDC_PREFS_COLORSET,
         {IDS_PREFS_STANDARD_COLOURS, IDS_PREFS_BLACK_AND_WHITE, IDS_PREFS_ALTERNATIVE_COLOURS});
    // A value outside 0 to 2 falls back to the first entry, since CB_SETCURSEL with an index past
    // the list would leave nothing selected.
    int colours = s.ColorSet >= 0 && s.ColorSet <= 2 ? s.ColorSet : 0;
    SendDlgItemMessage(d, IDC_PREFS_COLORSET, CB_SETCURSEL, colours, 0);
    // The leading blank matches the list entries built below; TrimBlanks takes it off again when
    // the name is read back.
    std::string current = " " + s.LoadCharString;
    SetDlgItemText(d, IDC_PREFS_DEFAULTCHAR, current.c_str());
    for (int code = 0; code < ENCODING_CODES; ++code) {
        const std::string& name = WinAnsiTable.NameOfCode(code);
        if (name.empty())
            continue;
        std::string entry = " " + name;
        SendDlgItemMessage(d, IDC_PREFS_DEFAULTCHAR, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(entry.c_str()));
    }
    SetDlgItemText(d, IDC_PREFS_DEFAULTCHAR, current.c_str());
    for (const CheckSetting& c : CheckSettings)
        CheckDlgButton(d, c.id, s.*c.field ? BST_CHECKED : BST_UNCHECKED);
}

// Changes the live record directly, without a copy to fall back on. The result is 0 in every case.
int PrefsDialog::TransferPrefsToSettings() {
    HWND d = Handle();
    Settings& s = *AppSettings;
    s.ListPos = static_cast<int16_t>(Selection(d, IDC_PREFS_LISTPOS));
    s.ColorSet = static_cast<int16_t>(Selection(d, IDC_PREFS_COLORSET));
    int toolbar = Selection(d, IDC_PREFS_TOOLBAR);
    // BtnStaticPos keeps its old value here, so the last docked edge survives a change to
    // floating.
    if (toolbar == 0) {
        s.BtnMoveable = 1;
    } else {
        s.BtnMoveable = 0;
        // Entries 1 to 4 become table places 0 to 3, the reverse of the search in SetupWindow; the
        // mask keeps the index inside the four elements.
        s.BtnStaticPos = ToolbarEdges[(toolbar - 1) & 3];
    }
    char text[256] = "";
    GetDlgItemText(d, IDC_PREFS_DEFAULTCHAR, text, sizeof text);
    std::string name = text;
    TrimBlanks(name);
    // The limit applies after trimming, so the blank in front of a list entry does not use up one
    // of the 20 characters.
    if (name.size() > LOAD_CHAR_STRING_LIMIT)
        name.resize(LOAD_CHAR_STRING_LIMIT);
    s.LoadCharString = name;
    for (const CheckSetting& c : CheckSettings)
        s.*c.field = IsDlgButtonChecked(d, c.id) == BST_CHECKED ? 1 : 0;
    return 0;
}

void PrefsDialog::CmOk(owl::Message&) {
    TransferPrefsToSettings();
    CloseDialog(IDOK);
}

// Leaves the record as it stands, including values an earlier CmSavePrefs has already taken over.
void PrefsDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

// Takes over the controls as OK does, but writes the settings at once and leaves the dialog open.
void PrefsDialog::CmSavePrefs(owl::Message&) {
    TransferPrefsToSettings();
    Settings& s = *AppSettings;
    uint8_t autoUpdate = s.AutoUpdateIniFile;
    // SaveSettings runs with the flag at 1 whatever the box says; the value read from the box goes
    // back into the record afterwards.
    s.AutoUpdateIniFile = 1;
    if (AppSettingsStore) {
        HWND main = Parent() ? Parent()->Handle() : 0;
        if (main) {
            WINDOWPLACEMENT placement{};
            // GetWindowPlacement needs the length filled in beforehand. rcNormalPosition is the
            // restored rectangle even while the window is maximized, so the maximized state is
            // passed separately.
            placement.length = sizeof placement;
            GetWindowPlacement(main, &placement);
            AppSettingsStore->TakeWindowPlacement(placement.rcNormalPosition,
                                                  placement.showCmd == SW_SHOWMAXIMIZED);
        }
        AppSettingsStore->SaveSettings();
    }
    s.AutoUpdateIniFile = autoUpdate;
}

void PrefsDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("Vorgaben"));
}
