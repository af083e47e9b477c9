/*
 * Runs the dialogs around the kerning window: they show values from the shared Type1Font,
 * AppSettings and AutoKernMode, check what was entered, store it, and message the parent window
 * where its display must follow. The kern pair dialogs hold the selection twice, as selected list
 * box lines and as PairSelected flags, with line n standing for pair n + 1. Adding, pasting and
 * sorting therefore read the lines into the flags first, change the pairs, then refill the box and
 * select its lines again from the flags.
 */
#include "kerning/kern_dialogs.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "editor/glyph_preview.h"
#include "font/clipboard_formats.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/builtin_kern_pairs.h"
#include "kerning/kern_pair_merge.h"
#include "kerning/kern_table_files.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/menus.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

const char* const StepChoices[] = {"1",  "2",  "3",  "4",  "5",  "10",
                                   "15", "20", "25", "30", "50", "100"};

// The buffer starts as zeros and is cut at the first one, so an empty field or a failed read gives
// an empty string. The extra byte holds the closing zero that GetDlgItemText counts as part of the
// size.
std::string ItemText(HWND dialog, int id, size_t limit = 255) {
    std::string buffer(limit + 1, '\0');
    GetDlgItemText(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(strlen(buffer.c_str()));
    return buffer;
}

void Warn(HWND owner, UINT id) {
    BWCCMessageBox(owner, LoadText(id).c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The key is a keyword looked up in the help file, so it must match the keyword there and cannot
// be translated on its own.
void Help(HWND dialog, const char* key) {
    WinHelp(dialog, HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(key));
}

// The dialogs report to the window that opened them; without a parent the handle is 0.
HWND KernWindowOf(const owl::Window* dialog) {
    return dialog->Parent() ? dialog->Parent()->Handle() : 0;
}

// A field read as a whole number within its range; the message when not.
bool ReadRanged(HWND dialog, int id, int minimum, int maximum, UINT message, int& value) {
    // The range is tested only after the text was read as a number. On failure the user sees the
    // message first and then finds the focus back in the field to correct.
    if (ReadKernField(ItemText(dialog, id, 7), value) && value >= minimum && value <= maximum)
        return true;
    Warn(dialog, message);
    SetFocus(GetDlgItem(dialog, id));
    return false;
}

// LoadKernTableFile keeps the extension of the last file as the format, so "afm" leads back to
// "*.afm" whatever its case. An unknown or empty format falls back to "*.krn".
std::string KrnMaskOf(const std::string& format) {
    if (strcasecmp(format.c_str(), "PFM") == 0)
        return "*.pfm";
    if (strcasecmp(format.c_str(), "AFM") == 0)
        return "*.afm";
    if (strcasecmp(format.c_str(), "ALL") == 0)
        return "*.*";
    return "*.krn";
}

// The slash is kept so that a mask can be appended directly: "/fonts/a.krn" gives "/fonts/". A
// bare file name gives an empty folder.
std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool ReadKernField(const std::string& text, int& value) {
    return ReadWholeNumber(text, value);
}

// ---------------------------------------------------------------------------
// Kern step

KernStepDialog::KernStepDialog(owl::Window* parent, Type1Font& font)
    : DialogBase(parent, "SETKERNSTEPS", DialogPositions[KERN_STEP_DIALOG_POSITION]), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(KernStepDialog, DialogBase, owl::OnCommand(IDOK, &KernStepDialog::CmOk),
                          owl::OnChild(ID_HELP_BUTTON, &KernStepDialog::CmHelp))

void KernStepDialog::DefaultDialogPlacement() {
    CenterOverWindow(Handle(), Font.KernWindowHandle);
}

void KernStepDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND list = GetDlgItem(Handle(), IDC_KERN_STEP);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // The current step is added ahead of the fixed choices and entry 0 is then selected, so a step
    // such as 7, which is not among them, is still shown.
    std::string current = std::to_string(Font.KernStep);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(current.c_str()));
    for (const char* choice : StepChoices)
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

void KernStepDialog::CmOk(owl::Message&) {
    int value = 0;
    // A rejected value leaves the dialog open and Font.KernStep untouched. The limit of 100 also
    // makes the cast to int16_t lossless.
    if (!ReadKernField(ItemText(Handle(), IDC_KERN_STEP, 30), value) || value < 1 || value > 100) {
        Warn(Handle(), IDS_KERN_STEP_RANGE);
        return;
    }
    Font.KernStep = static_cast<int16_t>(value);
    CloseDialog(IDOK);
}

void KernStepDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Schrittweite");
}

// ---------------------------------------------------------------------------
// Sample text

SampleTextDialog::SampleTextDialog(owl::Window* parent, Type1Font& font, HWND pairView)
    : DialogBase(parent, "TESTSTRING", DialogPositions[SAMPLE_TEXT_DIALOG_POSITION]), Font(font),
      PairView(pairView) {}

OWL_DEFINE_RESPONSE_TABLE(SampleTextDialog, DialogBase,
                          owl::OnCommand(IDOK, &SampleTextDialog::CmOk),
                          owl::OnChild(IDC_SAMPLE_TEST, &SampleTextDialog::CmTest),
                          owl::OnChild(ID_HELP_BUTTON, &SampleTextDialog::CmHelp),
                          owl::OnChild(IDC_SAMPLE_TEXT, &SampleTextDialog::IdList))

void SampleTextDialog::DefaultDialogPlacement() {
    CenterOverWindow(Handle(), PairView);
}

void SampleTextDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND list = GetDlgItem(Handle(), IDC_SAMPLE_TEXT);
    // CmOk keeps the most recently used text at the front, so selecting entry 0 below offers the
    // last one. Without settings the list stays empty.
    if (AppSettings)
        for (const std::string& text : AppSettings->TestString)
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(list, CB_LIMITTEXT, KERN_SAMPLE_TEXT_LIMIT, 0);
    SendMessage(list, CB_SETCURSEL, 0, 0);
    CheckDlgButton(Handle(), IDC_SAMPLE_FIT,
                   AppSettings && AppSettings->AutoTeststringAdjust ? BST_CHECKED : BST_UNCHECKED);
}

std::string SampleTextDialog::ReadSampleText() {
    // The buffer is four times the number of characters the field accepts, so a text whose
    // characters take up to four bytes each is not cut.
    std::string text = ItemText(Handle(), IDC_SAMPLE_TEXT, 4 * KERN_SAMPLE_TEXT_LIMIT);
    TrimBlanks(text);
    return text;
}

void SampleTextDialog::IdList(owl::Message& msg) {
    if (msg.NotifyCode() == CBN_DBLCLK) {
        CmOk(msg);
    } else if (msg.NotifyCode() == CBN_SELCHANGE) {
        HWND list = GetDlgItem(Handle(), IDC_SAMPLE_TEXT);
        // While CBN_SELCHANGE is handled, the edit field still holds the old text. Selecting the
        // same entry again copies its text into the field, so CmTest reads the new choice.
        SendMessage(list, CB_SETCURSEL, SendMessage(list, CB_GETCURSEL, 0, 0), 0);
        CmTest(msg);
    }
}

// Tries the text while the dialog stays open. The sample text and the fit option are stored as on
// OK, but the list of recent texts is left alone until CmOk.
void SampleTextDialog::CmTest(owl::Message&) {
    if (Font.PrimaryRecord)
        Font.PrimaryRecord->ChosenCharacterName = ReadSampleText();
    if (AppSettings)
        AppSettings->AutoTeststringAdjust = IsDlgButtonChecked(Handle(), IDC_SAMPLE_FIT) ? 1 : 0;
    // Sent rather than posted, so the kerning window has handled the text just stored before the
    // user can go on.
    SendMessage(KernWindowOf(this), UM_SAMPLETEXTTEST, 0, 0);
}

void SampleTextDialog::CmOk(owl::Message&) {
    std::string text = ReadSampleText();
    if (Font.PrimaryRecord)
        Font.PrimaryRecord->ChosenCharacterName = text;
    if (AppSettings) {
        std::string* list = AppSettings->TestString;
        int at = TEST_STRING_COUNT - 1; // not found: the last entry drops out
        for (int i = 0; i < TEST_STRING_COUNT; ++i)
            if (list[i] == text)
                at = i;
        // Moves the text to the front and shifts the entries before its old place down by one.
        // With a, b, c, d, choosing c gives c, a, b, d, while a new text x gives x, a, b, c.
        // Running from the back keeps an entry from being overwritten before it is copied.
        for (int i = at; i > 0; --i)
            list[i] = list[i - 1];
        list[0] = text;
        AppSettings->AutoTeststringAdjust = IsDlgButtonChecked(Handle(), IDC_SAMPLE_FIT) ? 1 : 0;
    }
    CloseDialog(IDOK);
}

void SampleTextDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Testwort-Dialog");
}

// ---------------------------------------------------------------------------
// Underline

UnderlineDialog::UnderlineDialog(owl::Window* parent, Type1Font& font)
    : DialogBase(parent, "UNDERLINE", DialogPositions[UNDERLINE_DIALOG_POSITION]), Font(font) {
    // The wait cursor stays until UMStartup has had the kerning window refresh and sets the arrow
    // again.
    SetCursor(LoadCursor(0, IDC_WAIT));
    // The band shows while the dialog is open.
    Font.UnderlineShown = 1;
}

OWL_DEFINE_RESPONSE_TABLE(UnderlineDialog, DialogBase, owl::OnCommand(IDOK, &UnderlineDialog::CmOk),
                          owl::OnChild(IDC_SAMPLE_TEST, &UnderlineDialog::CmTest),
                          owl::OnChild(ID_HELP_BUTTON, &UnderlineDialog::CmHelp),
                          owl::OnChild(IDC_UNDERLINE_POSITION_SPIN,
                                       &UnderlineDialog::IdPositionSpin),
                          owl::OnChild(IDC_UNDERLINE_THICKNESS_SPIN,
                                       &UnderlineDialog::IdThicknessSpin),
                          owl::OnMessage(UM_STARTUP, &UnderlineDialog::UMStartup))

void UnderlineDialog::SetupWindow() {
    DialogBase::SetupWindow();
    const FontDictionary& d = *Font.CurrentDictionary;
    SetEditSignedInt(IDC_UNDERLINE_POSITION, d.UnderlinePosition);
    SetEditInt(IDC_UNDERLINE_THICKNESS, d.UnderlineThickness);
    // The constructor has already set UnderlineShown, so the box starts out checked.
    CheckDlgButton(Handle(), IDC_UNDERLINE_SHOW, Font.UnderlineShown ? BST_CHECKED : BST_UNCHECKED);
    // Posted, so the refresh in UMStartup runs from the message loop once this setup has returned.
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

void UnderlineDialog::UMStartup(owl::Message&) {
    SendMessage(KernWindowOf(this), UM_KERNREFRESH, 0, 0);
    SetCursor(LoadCursor(0, IDC_ARROW));
}

// Reads both numbers before storing either, so a bad thickness does not leave a new position
// behind. The second field is not read when the first fails, which keeps it to one message at a
// time.
int UnderlineDialog::ValidateAndStore() {
    int position = 0, thickness = 0;
    if (!ReadRanged(Handle(), IDC_UNDERLINE_POSITION, -500, 1000, IDS_UNDERLINE_BAD_POSITION,
                    position) ||
        !ReadRanged(Handle(), IDC_UNDERLINE_THICKNESS, 0, 1000, IDS_UNDERLINE_BAD_THICKNESS,
                    thickness))
        return -1;
    Font.UnderlineShown = IsDlgButtonChecked(Handle(), IDC_UNDERLINE_SHOW) ? 1 : 0;
    FontDictionary& d = *Font.CurrentDictionary;
    d.UnderlinePosition = static_cast<int16_t>(position);
    d.UnderlineThickness = static_cast<int16_t>(thickness);
    return 0;
}

void UnderlineDialog::CmTest(owl::Message&) {
    ValidateAndStore();
    // The refresh is sent even after a rejected value; the window then shows the underline values
    // stored earlier.
    SendMessage(KernWindowOf(this), UM_KERNREFRESH, 0, 0);
}

void UnderlineDialog::CmOk(owl::Message&) {
    if (ValidateAndStore() == 0)
        CloseDialog(IDOK);
}

void UnderlineDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Unterstreichung-Dialog");
}

void UnderlineDialog::IdPositionSpin(owl::Message& msg) {
    // The limits repeat those in ValidateAndStore. Change them together, or the spin control could
    // reach values that OK refuses.
    StepSignedRealEdit(msg, IDC_UNDERLINE_POSITION, -500, 1000, -100, 5);
}

void UnderlineDialog::IdThicknessSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_UNDERLINE_THICKNESS, 0, 1000, 50, 1);
}

// ---------------------------------------------------------------------------
// AutoKern

namespace {

// One row per number field: its control, its allowed range, the message for a bad entry and the
// font member that receives it. ValidateAndStore needs only a loop over the rows.
struct AutoKernField {
    int id, minimum, maximum;
    UINT message;
    int16_t Type1Font::*value;
};
// All rows are checked whatever mode is chosen, so fields disabled by EnableMode must hold valid
// numbers too. The lower limit of 0 for the maximum matters beyond the dialog: ComputePairAmount
// clamps between minus the maximum and the maximum.
const AutoKernField AutoKernFields[] = {
    {IDC_AUTOKERN_INTENSITY, 1, 500, IDS_AUTOKERN_BAD_INTENSITY, &Type1Font::AutoKernIntensity},
    {IDC_AUTOKERN_MINIMUM, 0, 500, IDS_AUTOKERN_BAD_MINIMUM, &Type1Font::AutoKernMinimum},
    {IDC_AUTOKERN_MAXIMUM, 0, 500, IDS_AUTOKERN_BAD_MAXIMUM, &Type1Font::AutoKernMaximum},
    {IDC_AUTOKERN_FIXED, -500, 500, IDS_AUTOKERN_BAD_FIXED, &Type1Font::FixedKernAmount},
    {IDC_AUTOKERN_RELATIVE, 10, 500, IDS_AUTOKERN_BAD_RELATIVE, &Type1Font::RelativeKernChange},
    {IDC_AUTOKERN_ABSOLUTE, -500, 500, IDS_AUTOKERN_BAD_ABSOLUTE, &Type1Font::AbsoluteKernChange},
};
// The position in this array is the mode number: FillControls indexes it with the mode and
// ValidateAndStore turns the index back into one. Its order must follow the AUTOKERN_ values.
const int ModeRadios[] = {IDC_AUTOKERN_MODE_AUTO, IDC_AUTOKERN_MODE_FIXED,
                          IDC_AUTOKERN_MODE_PROPORTIONAL};

} // namespace

AutoKernDialog::AutoKernDialog(owl::Window* parent, Type1Font& font)
    : DialogBase(parent, "AUTOKERN", DialogPositions[AUTOKERN_DIALOG_POSITION]), Font(font) {}

// The spin control of a number field has the field's id plus 1. EnableMode relies on the same
// spacing, so new controls need two adjacent ids.
OWL_DEFINE_RESPONSE_TABLE(AutoKernDialog, DialogBase, owl::OnCommand(IDOK, &AutoKernDialog::CmOk),
                          owl::OnChild(IDC_AUTOKERN_TEST, &AutoKernDialog::CmTest),
                          owl::OnChild(IDC_AUTOKERN_GROUP, &AutoKernDialog::CmGroup),
                          owl::OnChild(ID_HELP_BUTTON, &AutoKernDialog::CmHelp),
                          owl::OnChild(IDC_AUTOKERN_MODE_AUTO, &AutoKernDialog::IdModeAuto),
                          owl::OnChild(IDC_AUTOKERN_MODE_FIXED, &AutoKernDialog::IdModeFixed),
                          owl::OnChild(IDC_AUTOKERN_MODE_PROPORTIONAL,
                                       &AutoKernDialog::IdModeProportional),
                          owl::OnChild(IDC_AUTOKERN_INTENSITY + 1,
                                       &AutoKernDialog::IdIntensitySpin),
                          owl::OnChild(IDC_AUTOKERN_MINIMUM + 1, &AutoKernDialog::IdMinimumSpin),
                          owl::OnChild(IDC_AUTOKERN_MAXIMUM + 1, &AutoKernDialog::IdMaximumSpin),
                          owl::OnChild(IDC_AUTOKERN_FIXED + 1, &AutoKernDialog::IdFixedSpin),
                          owl::OnChild(IDC_AUTOKERN_RELATIVE + 1, &AutoKernDialog::IdRelativeSpin),
                          owl::OnChild(IDC_AUTOKERN_ABSOLUTE + 1, &AutoKernDialog::IdAbsoluteSpin))

void AutoKernDialog::SetupWindow() {
    DialogBase::SetupWindow();
    EnableMode(AUTOKERN_AUTO);
    FillControls();
    // Posted, so the kerning window does its preparation after this dialog's setup has returned.
    PostMessage(KernWindowOf(this), UM_AUTOKERNPREPARE, 0, 0);
    // The run works on selected pairs, so it starts out covering the whole list; the group dialog
    // lets the user narrow it.
    Font.KernPairs->SelectAllPairs();
}

void AutoKernDialog::FillControls() {
    SetEditInt(IDC_AUTOKERN_INTENSITY, Font.AutoKernIntensity);
    SetEditInt(IDC_AUTOKERN_MINIMUM, Font.AutoKernMinimum);
    SetEditInt(IDC_AUTOKERN_MAXIMUM, Font.AutoKernMaximum);
    // The fixed amount starts from the current kern amount, not from the value stored at the last
    // OK.
    SetEditSignedInt(IDC_AUTOKERN_FIXED, Font.CurrentKernAmount);
    // 100 percent plus 0 is the neutral start: a proportional run with these values leaves an
    // amount unchanged.
    SetEditInt(IDC_AUTOKERN_RELATIVE, 100);
    SetEditInt(IDC_AUTOKERN_ABSOLUTE, 0);
    // Caps the mode so that it stays within ModeRadios; a higher value is shown as proportional.
    int mode = std::min<int>(AutoKernMode, AUTOKERN_PROPORTIONAL);
    CheckRadioButton(Handle(), IDC_AUTOKERN_MODE_AUTO, IDC_AUTOKERN_MODE_PROPORTIONAL,
                     ModeRadios[mode]);
    EnableMode(mode);
}

// Enables the fields of one mode, each with its spin control, and disables those of the other two.
// A 0 in the table is an empty place, and mode 1 leaves just the fixed amount usable.
void AutoKernDialog::EnableMode(int mode) {
    const int fields[3][4] = {
        {IDC_AUTOKERN_INTENSITY, IDC_AUTOKERN_MINIMUM, IDC_AUTOKERN_MAXIMUM, 0},
        {IDC_AUTOKERN_FIXED, 0, 0, 0},
        {IDC_AUTOKERN_RELATIVE, IDC_AUTOKERN_ABSOLUTE, 0, 0},
    };
    for (int m = 0; m < 3; ++m)
        for (int id : fields[m])
            if (id) {
                EnableWindow(GetDlgItem(Handle(), id), m == mode);
                EnableWindow(GetDlgItem(Handle(), id + 1), m == mode);
            }
}

int AutoKernDialog::ValidateAndStore() {
    // Stays in force when no radio button is checked.
    uint8_t mode = AUTOKERN_AUTO;
    for (int m = 0; m < 3; ++m)
        if (IsDlgButtonChecked(Handle(), ModeRadios[m]))
            mode = static_cast<uint8_t>(m);
    AutoKernMode = mode;
    int values[std::size(AutoKernFields)] = {};
    for (size_t i = 0; i < std::size(AutoKernFields); ++i) {
        const AutoKernField& f = AutoKernFields[i];
        if (!ReadRanged(Handle(), f.id, f.minimum, f.maximum, f.message, values[i]))
            return -1;
    }
    // A second pass, so that one bad field leaves every number in the font as it was. The ranges
    // in the table all fit int16_t.
    for (size_t i = 0; i < std::size(AutoKernFields); ++i)
        Font.*(AutoKernFields[i].value) = static_cast<int16_t>(values[i]);
    return 0;
}

void AutoKernDialog::ShowCurrentAmount() {
    SetEditSignedInt(IDC_AUTOKERN_FIXED, Font.CurrentKernAmount);
}

void AutoKernDialog::CmTest(owl::Message&) {
    if (ValidateAndStore() != 0)
        return;
    // Sent, so the kerning window has finished the test before ShowCurrentAmount reads the amount
    // back into the field.
    SendMessage(KernWindowOf(this), UM_AUTOKERNTEST, 0, 0);
    ShowCurrentAmount();
}

void AutoKernDialog::CmGroup(owl::Message&) {
    if (ValidateAndStore() != 0)
        return;
    KernPairDialog group(this, Font, "KERNGROUP", DialogPositions[KERN_GROUP_DIALOG_POSITION]);
    // A result of its own lets the caller tell a chosen group from a plain OK. When the group
    // dialog is cancelled or closed with nothing selected, this dialog stays open.
    if (group.Execute() == IDOK)
        CloseDialog(AUTOKERN_GROUP_RESULT);
}

void AutoKernDialog::CmOk(owl::Message&) {
    if (ValidateAndStore() == 0)
        CloseDialog(IDOK);
}

void AutoKernDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Auto-Kerning");
}

void AutoKernDialog::IdModeAuto(owl::Message&) {
    EnableMode(AUTOKERN_AUTO);
}
void AutoKernDialog::IdModeFixed(owl::Message&) {
    EnableMode(AUTOKERN_SET_DIRECTLY);
}
void AutoKernDialog::IdModeProportional(owl::Message&) {
    EnableMode(AUTOKERN_PROPORTIONAL);
}
// The limits given to the spin handlers repeat the ranges in AutoKernFields and must be changed
// along with them.
void AutoKernDialog::IdIntensitySpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_AUTOKERN_INTENSITY, 1, 500, 100, 1);
}
void AutoKernDialog::IdMinimumSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_AUTOKERN_MINIMUM, 0, 500, 10, 1);
}
void AutoKernDialog::IdMaximumSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_AUTOKERN_MAXIMUM, 0, 500, 200, 5);
}
void AutoKernDialog::IdFixedSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_AUTOKERN_FIXED, -500, 500, 0, 1);
}
void AutoKernDialog::IdRelativeSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_AUTOKERN_RELATIVE, 10, 500, 100, 1);
}
void AutoKernDialog::IdAbsoluteSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_AUTOKERN_ABSOLUTE, -500, 500, 0, 1);
}

// ---------------------------------------------------------------------------
// Kern pair list

KernPairDialog::KernPairDialog(owl::Window* parent, Type1Font& font, const char* templateName,
                               DialogPosition* position)
    : DialogBase(parent, templateName, position), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(
    KernPairDialog, DialogBase, owl::OnCommand(IDOK, &KernPairDialog::CmOk),
    owl::OnCommand(IDCANCEL, &KernPairDialog::CmCancel),
    owl::OnCommand(ID_HELP_BUTTON, &KernPairDialog::CmHelp),
    owl::OnCommand(CM_KERNADDTIGHT, &KernPairDialog::CmAddTight),
    owl::OnCommand(CM_KERNADDNORMAL, &KernPairDialog::CmAddNormal),
    owl::OnCommand(CM_KERNADDLOOSE, &KernPairDialog::CmAddLoose),
    owl::OnCommand(CM_KERNADDPFM, &KernPairDialog::CmAddPfm),
    owl::OnCommand(CM_KERNLOADFILE, &KernPairDialog::CmLoadFile),
    owl::OnCommand(CM_KERNSAVEALL, &KernPairDialog::CmSaveAll),
    owl::OnCommand(CM_KERNSAVESELECTION, &KernPairDialog::CmSaveSelection),
    owl::OnCommand(CM_KERNCOPY, &KernPairDialog::CmCopy),
    owl::OnCommand(CM_KERNPASTE, &KernPairDialog::CmPaste),
    owl::OnCommand(CM_KERNDELETEALL, &KernPairDialog::CmDeleteAll),
    owl::OnCommand(CM_KERNDELETESELECTION, &KernPairDialog::CmDeleteSelection),
    owl::OnCommand(CM_KERNDELETEZERO, &KernPairDialog::CmDeleteZero),
    owl::OnCommand(CM_KERNSELECTALL, &KernPairDialog::CmSelectAll),
    owl::OnCommand(CM_KERNSELECTNONE, &KernPairDialog::CmSelectNone),
    owl::OnCommand(CM_KERNSELECTINVERT, &KernPairDialog::CmSelectInvert),
    owl::OnCommand(CM_KERNSELECTUPPERUPPER, &KernPairDialog::CmSelectUpperUpper),
    owl::OnCommand(CM_KERNSELECTUPPERLOWER, &KernPairDialog::CmSelectUpperLower),
    owl::OnCommand(CM_KERNSELECTLOWERLOWER, &KernPairDialog::CmSelectLowerLower),
    owl::OnCommand(CM_KERNSORTLEFT, &KernPairDialog::CmSortLeft),
    owl::OnCommand(CM_KERNSORTRIGHT, &KernPairDialog::CmSortRight),
    owl::OnCommand(CM_KERNSORTVALUE, &KernPairDialog::CmSortValue),
    owl::OnChild(IDC_KERN_PAIR_LIST, &KernPairDialog::IdList),
    owl::OnMessage(UM_STARTUP, &KernPairDialog::UMStartup))

HWND KernPairDialog::List() const {
    return GetDlgItem(Handle(), IDC_KERN_PAIR_LIST);
}

int KernPairDialog::LineCount() const {
    return static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0));
}

// Takes a pair index counted from 1 and gives tab-separated columns such as "\tA\tV\t-40";
// positive values get a plus sign, zero gets none. CmOkLoad hands the same text on in
// ChosenCharacterName, so its format matters outside the list box too.
std::string KernPairDialog::PairLine(int index) const {
    const KernPair& p = Font.KernPairs->PairAt(index);
    std::string value =
        p.KernValue > 0 ? "+" + std::to_string(p.KernValue) : std::to_string(p.KernValue);
    return "\t" + Font.FontEncoding->NameOfCode(p.FirstCode) + "\t" +
           Font.FontEncoding->NameOfCode(p.SecondCode) + "\t" + value;
}

void KernPairDialog::CreatePreview() {
    // The active record stands in when the font has no primary one.
    EditRecord* record = Font.PrimaryRecord ? Font.PrimaryRecord : Font.ActiveRecord;
    Preview = new KernPairPreview(record, &Font, this, "");
    Preview->Create();
    Preview->PlacePreview(176, 9, 76, 50);
}

void KernPairDialog::SetupWindow() {
    DialogBase::SetupWindow();
    // The lines must exist before they can be selected. The preview gets its first pair later,
    // through the posted UM_STARTUP.
    FillPairList();
    ShowSelectionInList();
    CreatePreview();
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

void KernPairDialog::UMStartup(owl::Message&) {
    UpdatePreviewFromList();
}

// Rebuilds the box in pair order, which keeps line n on pair n + 1. The reset also drops the
// selection, so a caller that wants it kept reads it beforehand and calls ShowSelectionInList
// afterwards.
void KernPairDialog::FillPairList() {
    HWND list = List();
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // One stop for each of the three columns, in dialog units rather than pixels.
    int stops[3] = {5, 60, 120};
    SendMessage(list, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
    for (int i = 1; i <= Font.KernPairs->PairCount(); ++i) {
        std::string line = PairLine(i);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SetEditInt(IDC_KERN_PAIR_COUNT, Font.KernPairs->PairCount());
    ShowPairCounts();
    UpdateGroupMenu();
}

void KernPairDialog::ShowPairCounts() {
    // Counts the selected lines of the box, not the flags, which may lag behind until
    // ReadSelectionFromList runs.
    SetEditInt(IDC_KERN_SELECTED_COUNT,
               static_cast<int>(SendMessage(List(), LB_GETSELCOUNT, 0, 0)));
    UpdateGroupMenu();
}

// Carries the flags over to the box. It only selects and never clears a line, so it expects a
// freshly filled list.
void KernPairDialog::ShowSelectionInList() {
    const KernPairList& pairs = *Font.KernPairs;
    int n = std::min(pairs.PairCount(), LineCount());
    for (int i = 1; i <= n;) {
        if (!pairs.PairAt(i).PairSelected) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 <= n && pairs.PairAt(last + 1).PairSelected)
            ++last;
        SendMessage(List(), LB_SELITEMRANGE, TRUE, MAKELONG(i - 1, last - 1));
        i = last + 1;
    }
}

// The opposite direction: overwrites the flags with the state of the lines. It must run before
// pairs are added, removed or reordered, while lines and pairs still match.
void KernPairDialog::ReadSelectionFromList() {
    KernPairList& pairs = *Font.KernPairs;
    int n = std::min(pairs.PairCount(), LineCount());
    for (int i = 1; i <= n; ++i)
        pairs.PairAt(i).PairSelected =
            SendMessage(List(), LB_GETSEL, static_cast<WPARAM>(i - 1), 0) > 0 ? 1 : 0;
}

void KernPairDialog::ShowPreviewPair(int index) {
    // An index outside the list, or a preview not created yet, leaves everything as it is.
    if (!Preview || index < 1 || index > Font.KernPairs->PairCount())
        return;
    const KernPair& p = Font.KernPairs->PairAt(index);
    Preview->SetKernPair(Font.FontEncoding->NameOfCode(p.FirstCode),
                         Font.FontEncoding->NameOfCode(p.SecondCode), p.KernValue);
}

void KernPairDialog::UpdatePreviewFromList() {
    // Many lines can be selected at once, so the preview follows the caret, the line the user last
    // moved to. With no usable caret line the preview is emptied.
    int current = static_cast<int>(SendMessage(List(), LB_GETCARETINDEX, 0, 0));
    if (current >= 0 && current < Font.KernPairs->PairCount())
        ShowPreviewPair(current + 1);
    else if (Preview)
        Preview->SetKernPair("", "", 0);
    UpdateGroupMenu();
}

void KernPairDialog::UpdateGroupMenu() {
    HMENU menu = GetMenu(Handle());
    // A dialog without a menu has nothing to update, so shared methods can call this freely.
    if (!menu)
        return;
    const KernPairList& pairs = *Font.KernPairs;
    auto enable = [&](std::initializer_list<UINT> ids, bool on) {
        for (UINT id : ids)
            EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable({CM_KERNPASTE}, AppClipboard && AppClipboard->HasKernTableFormat());
    // A full list greys out the commands that add pairs; pasting depends on the clipboard alone.
    enable({CM_KERNADDTIGHT, CM_KERNADDNORMAL, CM_KERNADDLOOSE, CM_KERNADDPFM, CM_KERNLOADFILE},
           pairs.PairCount() < MAX_KERN_PAIRS);
    // Saving the selection is enabled here with the rest and greyed again below when no line is
    // selected, so this call has to come first.
    enable({CM_KERNSELECTALL, CM_KERNSELECTNONE, CM_KERNSELECTUPPERUPPER, CM_KERNSELECTUPPERLOWER,
            CM_KERNSELECTLOWERLOWER, CM_KERNSELECTINVERT, CM_KERNSAVEALL, CM_KERNSAVESELECTION,
            CM_KERNDELETEALL, CM_KERNDELETEZERO, CM_KERNSORTLEFT, CM_KERNSORTRIGHT,
            CM_KERNSORTVALUE},
           pairs.PairCount() > 0);
    // The lines the user has selected count, even before their pairs are marked.
    if (SendMessage(List(), LB_GETSELCOUNT, 0, 0) <= 0)
        enable({CM_KERNSAVESELECTION, CM_KERNDELETESELECTION}, false);
    else
        enable({CM_KERNDELETESELECTION}, true);
    DrawMenuBar(Handle());
}

// Common end of the commands that add pairs. The caller must have called ReadSelectionFromList
// first, because refilling the box loses the selection and it is restored from the flags.
void KernPairDialog::AfterListChange() {
    Font.KernPairs->DeleteInvalidPairs(*Font.FontEncoding);
    Font.FontModified = 1;
    FillPairList();
    ShowSelectionInList();
    // FillPairList already showed the counts, but before any line was selected again.
    ShowPairCounts();
}

void KernPairDialog::AddBuiltinSet(int set) {
    // Saves the user's selection in the flags, so the old selected lines and the newly added pairs
    // are both highlighted afterwards.
    ReadSelectionFromList();
    int dropped = AddBuiltinKernSet(Font, static_cast<BuiltinKernSet>(set));
    AfterListChange();
    // The warning comes after the refill, when the list already shows the pairs that did fit.
    if (dropped > 0)
        Warn(Handle(), IDS_KERN_LIST_FULL);
}

void KernPairDialog::CmAddTight(owl::Message&) {
    AddBuiltinSet(static_cast<int>(BuiltinKernSet::Tight));
}
void KernPairDialog::CmAddNormal(owl::Message&) {
    AddBuiltinSet(static_cast<int>(BuiltinKernSet::Normal));
}
void KernPairDialog::CmAddLoose(owl::Message&) {
    AddBuiltinSet(static_cast<int>(BuiltinKernSet::Loose));
}

void KernPairDialog::CmAddPfm(owl::Message&) {
    ReadSelectionFromList();
    EditRecord* record = Font.PrimaryRecord ? Font.PrimaryRecord : Font.ActiveRecord;
    const uint8_t* buffer = record ? record->PfmKernBuffer : nullptr;
    // The count comes from the file: never past the buffer it was read into.
    int count = record ? std::clamp(record->KernByteCount, 0, PFM_KERN_BUFFER_BYTES) / 4 : 0;
    bool full = false;
    for (int i = 0; buffer && i < count; ++i) {
        const uint8_t* p = buffer + 4 * i;
        // Each entry takes four bytes: two character codes, then a signed amount with the low byte
        // first. Bytes 65, 86, 0xD8, 0xFF give the pair 65, 86 and 0xFFD8, which is -40.
        int16_t value = static_cast<int16_t>(p[2] | (p[3] << 8));
        if (Font.KernPairs->SetPairWithFlag(p[0], p[1], ClampKernAmount(value), 1) < 0)
            full = true;
    }
    AfterListChange();
    if (full)
        Warn(Handle(), IDS_KERN_LIST_FULL);
}

int KernPairDialog::LoadKernTableFile() {
    ReadSelectionFromList();
    // The dialog starts from the last folder plus a mask, for example "/fonts/" and "*.afm", and
    // the chosen path comes back in the same string.
    std::string path = (AppSettings ? AppSettings->KrnPath : std::string()) +
                       KrnMaskOf(AppSettings ? AppSettings->KrnFormat : std::string());
    KernTableLoadDialog dialog(this, Font.PrimaryRecord, &Font, &path);
    if (dialog.Execute() != IDOK)
        return -1;
    SetCursor(LoadCursor(0, IDC_WAIT));
    // Repaints the area the file dialog covered now, because loading holds up the message loop.
    UpdateWindow(Handle());
    if (AppSettings) {
        // Folder and format are remembered before the load, so they are kept even if reading the
        // file fails.
        AppSettings->KrnPath = FolderPart(path);
        std::string ext = ExtensionOf(path);
        AppSettings->KrnFormat = ext.empty() ? std::string() : ext.substr(1);
    }
    ReadSelectionFromList();
    int result = LoadKernFile(Font, path, Handle());
    // After a failed load the box is not refilled and keeps its lines and selection.
    if (result == 0) {
        FillPairList();
        ShowSelectionInList();
        ShowPairCounts();
    }
    SetCursor(LoadCursor(0, IDC_ARROW));
    return result;
}

int KernPairDialog::SaveKernTable(bool all) {
    // Saving starts with the KRN mask whatever format was loaded last; only the folder is shared
    // with loading.
    std::string path = (AppSettings ? AppSettings->KrnPath : std::string()) + "*.krn";
    KernTableSaveDialog dialog(this, &path);
    if (dialog.Execute() != IDOK)
        return -1;
    if (AppSettings)
        AppSettings->KrnPath = FolderPart(path);
    // The flags must match the lines before the list is passed on, since the choice between all
    // pairs and the selection rests on them.
    ReadSelectionFromList();
    int result = SaveKernTableFile(Font, path, *Font.KernPairs, all, Handle());
    UpdateGroupMenu();
    return result;
}

void KernPairDialog::CmLoadFile(owl::Message&) {
    LoadKernTableFile();
}
void KernPairDialog::CmSaveAll(owl::Message&) {
    SaveKernTable(true);
}
void KernPairDialog::CmSaveSelection(owl::Message&) {
    SaveKernTable(false);
}

void KernPairDialog::CmCopy(owl::Message&) {
    // The flags travel with the list, and CmPaste takes only pairs whose flag is set. Without this
    // step an outdated selection would be copied.
    ReadSelectionFromList();
    if (AppClipboard)
        AppClipboard->PutClipboardKernTable(*Font.KernPairs);
    UpdateGroupMenu();
}

// Only the pairs that were selected where they were copied are taken.
void KernPairDialog::CmPaste(owl::Message&) {
    if (!AppClipboard || !AppClipboard->HasKernTableFormat())
        return;
    // The clipboard is read into a list of its own, so a failed read leaves the font's pairs
    // untouched.
    KernPairList pasted;
    if (AppClipboard->GetClipboardKernTable(pasted) != 0)
        return;
    ReadSelectionFromList();
    bool full = false;
    for (int i = 1; i <= pasted.PairCount(); ++i) {
        const KernPair& p = pasted.PairAt(i);
        if (p.PairSelected && Font.KernPairs->SetPairWithFlag(p.FirstCode, p.SecondCode,
                                                              ClampKernAmount(p.KernValue), 1) < 0)
            full = true;
    }
    AfterListChange();
    UpdatePreviewFromList();
    if (full)
        Warn(Handle(), IDS_KERN_LIST_FULL);
}

void KernPairDialog::CmDeleteAll(owl::Message&) {
    Font.KernPairs->Clear();
    Font.FontModified = 1;
    FillPairList();
    UpdatePreviewFromList();
}

void KernPairDialog::CmDeleteSelection(owl::Message&) {
    int count = static_cast<int>(SendMessage(List(), LB_GETSELCOUNT, 0, 0));
    // LB_GETSELCOUNT returns -1 on error, which would become a huge size; the clamp turns it into
    // an empty vector.
    std::vector<int> lines(static_cast<size_t>(std::clamp(count, 0, MAX_KERN_PAIRS)));
    SendMessage(List(), LB_GETSELITEMS, lines.size(), reinterpret_cast<LPARAM>(lines.data()));
    // DeletePairsAt counts from 0, as the list box does, so line numbers can be passed unchanged.
    // PairAt counts from 1.
    std::vector<int16_t> indices(lines.begin(), lines.end());
    Font.KernPairs->DeletePairsAt(indices);
    Font.FontModified = 1;
    FillPairList();
    UpdatePreviewFromList();
}

void KernPairDialog::CmDeleteZero(owl::Message& msg) {
    std::vector<int16_t> zero;
    // The loop counts pairs from 1, and the - 1 turns each into the index counted from 0 that
    // DeletePairsAt expects.
    for (int i = 1; i <= Font.KernPairs->PairCount(); ++i)
        if (Font.KernPairs->PairAt(i).KernValue == 0)
            zero.push_back(static_cast<int16_t>(i - 1));
    // The font is marked modified only if there was a pair to delete.
    if (!zero.empty()) {
        Font.KernPairs->DeletePairsAt(zero);
        Font.FontModified = 1;
    }
    FillPairList();
    // The refilled box has no selection left, so all remaining lines are selected, and their flags
    // with them.
    CmSelectAll(msg);
    UpdatePreviewFromList();
}

void KernPairDialog::CmSelectAll(owl::Message&) {
    // The index -1 addresses all lines at once.
    SendMessage(List(), LB_SETSEL, TRUE, -1);
    // A selection made by message raises no LBN_SELCHANGE, so the flags and counts have to be
    // brought up to date here.
    ReadSelectionFromList();
    ShowPairCounts();
}

void KernPairDialog::CmSelectNone(owl::Message&) {
    SendMessage(List(), LB_SETSEL, FALSE, -1);
    ReadSelectionFromList();
    ShowPairCounts();
}

void KernPairDialog::CmSelectInvert(owl::Message&) {
    for (int i = 0; i < LineCount(); ++i) {
        bool on = SendMessage(List(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
        SendMessage(List(), LB_SETSEL, on ? FALSE : TRUE, i);
    }
    ReadSelectionFromList();
    ShowPairCounts();
}

// Adds the matching lines to the selection without clearing it, so two of these commands in a row
// select both groups. A name that is neither capital nor small matches neither case and is never
// picked.
void KernPairDialog::SelectByClass(bool leftCapital, bool rightCapital) {
    const KernPairList& pairs = *Font.KernPairs;
    const EncodingTable& e = *Font.FontEncoding;
    auto is = [](const std::string& name, bool capital) {
        return capital ? IsCapitalName(name) : IsSmallName(name);
    };
    for (int i = 1; i <= std::min(pairs.PairCount(), LineCount()); ++i) {
        const KernPair& p = pairs.PairAt(i);
        if (is(e.NameOfCode(p.FirstCode), leftCapital) &&
            is(e.NameOfCode(p.SecondCode), rightCapital))
            SendMessage(List(), LB_SETSEL, TRUE, i - 1);
    }
    ReadSelectionFromList();
    ShowPairCounts();
}

void KernPairDialog::CmSelectUpperUpper(owl::Message&) {
    SelectByClass(true, true);
}
void KernPairDialog::CmSelectUpperLower(owl::Message&) {
    SelectByClass(true, false);
}
void KernPairDialog::CmSelectLowerLower(owl::Message&) {
    SelectByClass(false, false);
}

void KernPairDialog::Sort(int by) {
    SetCursor(LoadCursor(0, IDC_WAIT));
    // Has to happen before sorting: afterwards line n no longer stands for the pair the user
    // selected there.
    ReadSelectionFromList();
    const EncodingTable& e = *Font.FontEncoding;
    if (by == 0)
        Font.KernPairs->SortPairsByFirst(e);
    else if (by == 1)
        Font.KernPairs->SortPairsBySecond(e);
    else
        Font.KernPairs->SortPairsByValue(e);
    FillPairList();
    Font.FontModified = 1;
    ShowSelectionInList();
    UpdatePreviewFromList();
    SetCursor(LoadCursor(0, IDC_ARROW));
}

void KernPairDialog::CmSortLeft(owl::Message&) {
    Sort(0);
}
void KernPairDialog::CmSortRight(owl::Message&) {
    Sort(1);
}
void KernPairDialog::CmSortValue(owl::Message&) {
    Sort(2);
}

void KernPairDialog::IdList(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE) {
        UpdatePreviewFromList();
        ShowPairCounts();
    }
}

void KernPairDialog::CmOk(owl::Message&) {
    ReadSelectionFromList();
    // With nothing selected, OK counts as cancel, which CmGroup relies on to keep the auto-kerning
    // dialog open.
    CloseDialog(LineCount() > 0 && Font.KernPairs->CountSelectedPairs() > 0 ? IDOK : IDCANCEL);
}

// Cancelling undoes nothing, since the commands work directly on the font's list. The selection is
// also written to the flags.
void KernPairDialog::CmCancel(owl::Message&) {
    ReadSelectionFromList();
    CloseDialog(IDCANCEL);
}

void KernPairDialog::CmHelp(owl::Message&) {
    Help(Handle(), HelpKey);
}

// ---------------------------------------------------------------------------
// Kern pair load

KernLoadDialog::KernLoadDialog(owl::Window* parent, Type1Font& font)
    : KernPairDialog(parent, font, "KERNLOAD", DialogPositions[KERN_LOAD_DIALOG_POSITION]) {
    HelpKey = "Kerningpaar laden";
}

// IDOK is bound again to load the pair instead of confirming a group. Commands not listed here are
// still handled by the KernPairDialog table.
OWL_DEFINE_RESPONSE_TABLE(KernLoadDialog, KernPairDialog,
                          owl::OnCommand(IDOK, &KernLoadDialog::CmOkLoad),
                          owl::OnMessage(UM_PREVIEWDBLCLK, &KernLoadDialog::UMPreviewDblClk))

void KernLoadDialog::SetupWindow() {
    SetCursor(LoadCursor(0, IDC_WAIT));
    // Skips KernPairDialog::SetupWindow on purpose: it would select lines from the flags, while
    // this dialog starts with a single line, the pair being edited.
    DialogBase::SetupWindow();
    CreatePreview();
    FillPairList();
    const EditRecord* r = Font.PrimaryRecord ? Font.PrimaryRecord : Font.ActiveRecord;
    // A glyph name without a code gives a negative result, so the codes are checked before they
    // are cast to uint8_t for the search.
    int first = Font.FontEncoding->CodeOfName(r->KernLeftGlyph->BufferGlyphName);
    int second = Font.FontEncoding->CodeOfName(r->KernRightGlyph->BufferGlyphName);
    int index = -1;
    if (first >= 0 && second >= 0 &&
        Font.KernPairs->FindPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second),
                                 index)) {
        SendMessage(List(), LB_SETSEL, TRUE, index - 1);
        // Selecting a line does not suffice, because UMStartup chooses the preview pair by the
        // caret.
        SendMessage(List(), LB_SETCARETINDEX, static_cast<WPARAM>(index - 1), 0);
        SendMessage(List(), LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, index - 6)), 0);
    } else if (LineCount() > 0) {
        // The current pair is not in the list, so the first line is offered.
        SendMessage(List(), LB_SETSEL, TRUE, 0);
        SendMessage(List(), LB_SETCARETINDEX, 0, 0);
    }
    ShowPairCounts();
    PostMessage(Handle(), UM_STARTUP, 0, 0);
    SetCursor(LoadCursor(0, IDC_ARROW));
}

void KernLoadDialog::ShowSelectionInList() {
    KernPairDialog::ShowSelectionInList();
}

void KernLoadDialog::IdList(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE) {
        int current = static_cast<int>(SendMessage(List(), LB_GETCARETINDEX, 0, 0));
        // Unlike the base class, this keeps the last preview when there is no usable caret line.
        if (current >= 0 && current < Font.KernPairs->PairCount())
            ShowPreviewPair(current + 1);
        ShowPairCounts();
    } else if (msg.NotifyCode() == LBN_DBLCLK) {
        CmOkLoad(msg);
    }
}

void KernLoadDialog::UMPreviewDblClk(owl::Message& msg) {
    CmOkLoad(msg);
}

// Hands the caret's pair to the caller as its list line in ChosenCharacterName. With an empty list
// the dialog still closes with IDOK and the name stays unchanged.
void KernLoadDialog::CmOkLoad(owl::Message&) {
    int current = static_cast<int>(SendMessage(List(), LB_GETCARETINDEX, 0, 0));
    if (LineCount() > 0 && current >= 0 && current < Font.KernPairs->PairCount()) {
        EditRecord* r = Font.PrimaryRecord ? Font.PrimaryRecord : Font.ActiveRecord;
        r->ChosenCharacterName = PairLine(current + 1);
    }
    CloseDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Kern table files

KernTableLoadDialog::KernTableLoadDialog(owl::Window* parent, EditRecord* record, Type1Font* font,
                                         std::string* path)
    : BitmapOpenDialog(record, font, parent, "KERNTABLELOAD", path,
                       DialogPositions[KERN_TABLE_LOAD_DIALOG_POSITION]) {
    HelpKey = "Kerningpaare aus Datei laden";
}

// The masks are the four that KrnMaskOf can return, so the mask the dialog starts with has an
// entry here.
std::vector<FileFormatEntry> KernTableLoadDialog::FormatEntries() const {
    return {{" KRN - Tessaril-Kerningtabelle", "*.krn"},
            {" PFM - Print File Metrics", "*.pfm"},
            {" AFM - Adobe File Metrics", "*.afm"},
            {" All Files    (*.*)", "*.*"}};
}

KernTableSaveDialog::KernTableSaveDialog(owl::Window* parent, std::string* path)
    : FileDialogBase(parent, "KERNTABLESAVE", path,
                     DialogPositions[KERN_TABLE_SAVE_DIALOG_POSITION]) {}

OWL_DEFINE_RESPONSE_TABLE(KernTableSaveDialog, FileDialogBase,
                          owl::OnChild(ID_HELP_BUTTON, &KernTableSaveDialog::CmHelp))

void KernTableSaveDialog::CmHelp(owl::Message&) {
    Help(Handle(), "Kerningpaare speichern als Datei");
}
