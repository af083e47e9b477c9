/*
 * Fills the dialog from the font's current dictionary and the PFM header, lets the user edit, and
 * writes back on OK. SetupWindow copies the four zone lists to Zones and, once every field is
 * filled, records the field texts in ShownTexts. The zone rows show one list at a time, so
 * ReadZones must bring them back to Zones before ShowZones replaces them. StoreFileParameters
 * checks first, compares with the texts and values from the start, then stores. That comparison
 * keeps values which the fields show only rounded from being overwritten by their own display.
 */
#include "editor/file_parameters_dialog.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "editor/file_dialog_ids.h"
#include "editor/font_open_dialog.h"
#include "font/pfm_file.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The position in the combo box is used directly as the index into kZoneRows and Zones, so all
// three keep this order and the box must not sort its entries.
constexpr const char* kZoneListNames[] = {
    "Blue Values:", "Other Blues:", "Family Blues:", "Family Other Blues:"};
// Pairs each list can hold on screen. Rows 6 and 7 are visible only for the two lists of seven.
constexpr int kZoneRows[] = {7, 5, 7, 5};
constexpr int ZONE_ROWS_MAX = 7;
constexpr size_t SNAP_MAX = 12;
// These are compared and written as whole dfPitchAndFamily bytes, one for each style button.
constexpr uint8_t PITCH_ANTIQUE = 0x11;
constexpr uint8_t PITCH_SANS_SERIF = 0x21;
constexpr uint8_t PITCH_SYMBOL = 0x51;

// The fields whose texts tell a change, in ShownTexts order.
constexpr int kTextFields[] = {IDC_PARAM_WEIGHT,
                               IDC_PARAM_VERSION,
                               IDC_PARAM_ANGLE,
                               IDC_PARAM_UNIQUEID,
                               IDC_PARAM_SOURCE,
                               IDC_PARAM_STDHW,
                               IDC_PARAM_STDVW,
                               IDC_PARAM_UNDERLINE_POSITION,
                               IDC_PARAM_UNDERLINE_THICKNESS,
                               IDC_PARAM_SNAP_H,
                               IDC_PARAM_SNAP_V,
                               IDC_PARAM_BLUESCALE,
                               IDC_PARAM_BLUESHIFT,
                               IDC_PARAM_BLUEFUZZ};

// Rows count from 1, and second is 0 for the left field, 1 for the right: row 3 gives 531 and 532.
int ZoneField(int row, int second) {
    return 500 + 10 * row + 1 + second;
}

// Strips spaces only; a text of nothing but spaces becomes empty, which the callers treat like a
// blank field.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The whole text as a number, blanks around it allowed.
bool ReadNumber(const std::string& text, double& value) {
    std::string t = Trim(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it can't use, so the end check refuses "12abc". It also
    // accepts "inf" and "nan", which isfinite refuses. On such a failure value has already been
    // overwritten; on a blank text it has not.
    return end == t.c_str() + t.size() && std::isfinite(value);
}

// A whole number in any real notation: "50.0" and "1e3" pass, "50.5" fails. The 1e9 limit keeps
// the cast within a 32-bit long. On failure value keeps what the caller put there, which
// StoreFileParameters uses to get 0 from a blank field.
bool ReadInteger(const std::string& text, long& value) {
    double v;
    if (!ReadNumber(text, v) || v != std::floor(v) || std::fabs(v) > 1e9)
        return false;
    value = static_cast<long>(v);
    return true;
}

// No exponent letter and no comma here, so in a snap field "1e3" reads as 1 and 3, and "50,5" as
// 50 and 5. The cast is needed because isdigit is undefined for negative char values.
bool IsNumberCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
}

} // namespace

// Example: "50 60.5 20000" gives 50 and 61; 20000 is out of range and dropped. A run such as "1-2"
// is no number as a whole and is dropped too. Duplicates stay.
StemSnapList ReadStemSnapText(const std::string& text) {
    StemSnapList list;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsNumberCharacter(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && IsNumberCharacter(text[i]))
            ++i;
        double value;
        // The run is empty when the text ends in separators, hence the check on start.
        if (i > start && ReadNumber(text.substr(start, i - start), value)) {
            long rounded = std::lround(value);
            // The limit applies in text order, before sorting: with more than twelve numbers the
            // first twelve typed are kept, not the smallest.
            if (rounded >= 1 && rounded <= 9999 && static_cast<size_t>(list.Count) < SNAP_MAX)
                list.Values[list.Count++] = static_cast<int16_t>(rounded);
        }
    }
    std::sort(list.Values, list.Values + list.Count);
    return list;
}

// Example: 10 gives 9.51 / 240 = 0.039625, and 10.3 gives the same because it is rounded first. On
// failure blueScale is left as it was.
bool ReadBlueScaleText(const std::string& text, double& blueScale) {
    double value;
    if (!ReadNumber(text, value) || value < 0 || value > 32767)
        return false;
    // A typed real such as 0.04 is the value itself; the integer form the
    // field shows stands for (n - 0.49) / 240.
    blueScale = value < 1 ? value : (std::lround(value) - 0.49) / 240.0;
    return true;
}

FileParametersDialog::FileParametersDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                                           const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(FileParametersDialog, DialogBase,
                          owl::OnChild(IDC_PARAM_ZONE_LIST, &FileParametersDialog::OnZoneList),
                          owl::OnCommand(IDOK, &FileParametersDialog::CmOkParameters),
                          owl::OnCommand(IDC_OPEN_FILEHEADER, &FileParametersDialog::CmFileHeader),
                          owl::OnCommand(ID_HELP_BUTTON, &FileParametersDialog::CmHelp));

void FileParametersDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND dlg = Handle();
    const FontDictionary& d = *Font->CurrentDictionary;
    auto set = [&](int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); };
    // Only a key that is present changes the flags from their false defaults. The initial states
    // are kept so that OK adds these keys only when the user switches a box.
    if (d.IsFixedPitchPresent)
        InitialProportional = !d.IsFixedPitch;
    if (d.ForceBoldPresent)
        InitialForceBold = d.ForceBold;
    CheckDlgButton(dlg, IDC_PARAM_PROPORTIONAL, InitialProportional ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_PARAM_FORCEBOLD, InitialForceBold ? BST_CHECKED : BST_UNCHECKED);
    if (d.WeightPresent)
        set(IDC_PARAM_WEIGHT, d.Weight);
    if (d.VersionPresent)
        set(IDC_PARAM_VERSION, d.Version);
    if (d.ItalicAnglePresent) {
        char text[32];
        // The field shows the angle with its sign reversed, so -12 appears as "12.0". Adding 0.0
        // turns the negative zero made by negating 0 into plain zero, avoiding "-0.0".
        std::snprintf(text, sizeof text, "%.1f", -d.ItalicAngle + 0.0);
        set(IDC_PARAM_ANGLE, text);
    }
    if (d.UniqueIDPresent)
        set(IDC_PARAM_UNIQUEID, std::to_string(static_cast<long long>(d.UniqueID)));
    if (d.SourcePresent)
        set(IDC_PARAM_SOURCE, d.Source);
    if (d.UnderlinePositionPresent)
        set(IDC_PARAM_UNDERLINE_POSITION, std::to_string(d.UnderlinePosition));
    if (d.UnderlineThicknessPresent)
        set(IDC_PARAM_UNDERLINE_THICKNESS, std::to_string(d.UnderlineThickness));
    if (d.StdHWPresent)
        set(IDC_PARAM_STDHW, std::to_string(d.StdHW));
    if (d.StdVWPresent)
        set(IDC_PARAM_STDVW, std::to_string(d.StdVW));
    PfmHeaderFields header;
    DecodePfmHeader(Record->PfmHeader, header);
    // A byte that matches neither of the first two selects Symbol.
    InitialStyle = header.dfPitchAndFamily == PITCH_ANTIQUE      ? IDC_PARAM_ANTIQUE
                   : header.dfPitchAndFamily == PITCH_SANS_SERIF ? IDC_PARAM_SANS_SERIF
                                                                 : IDC_PARAM_SYMBOL;
    // CheckRadioButton clears every button in the id range, so the three style ids must stay
    // consecutive.
    CheckRadioButton(dlg, IDC_PARAM_SANS_SERIF, IDC_PARAM_SYMBOL, InitialStyle);
    // Editing works on these copies, so Cancel leaves the dictionary's zones alone.
    Zones = {d.BlueValues, d.OtherBlues, d.FamilyBlues, d.FamilyOtherBlues};
    SnapH = d.StemSnapH;
    SnapV = d.StemSnapV;
    for (const char* name : kZoneListNames)
        SendDlgItemMessage(dlg, IDC_PARAM_ZONE_LIST, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name));
    SendDlgItemMessage(dlg, IDC_PARAM_ZONE_LIST, CB_SETCURSEL, 0, 0);
    ShownZoneList = 0;
    ShowZones(0);
    ShowStemSnaps();
    ShowBlueScaleShiftFuzz();
    // Must follow every call that fills a text field, or the dialog's own filling would count as a
    // change. Reading the controls back also records the fields left without a value.
    for (size_t i = 0; i < std::size(kTextFields); ++i)
        ShownTexts[i] = DialogItemText(dlg, kTextFields[i]);
    EnableWindow(GetDlgItem(dlg, IDC_OPEN_FILEHEADER), !Record->Untitled);
}

void FileParametersDialog::ClearZoneFields() {
    for (int row = 1; row <= ZONE_ROWS_MAX; ++row)
        for (int second = 0; second < 2; ++second)
            SetDlgItemText(Handle(), ZoneField(row, second), "");
}

// Hides the rows this list lacks and clears all seven before filling, so that numbers of a longer
// list can't remain in rows the new one doesn't reach. Pairs beyond the visible rows stay in Zones
// but are not shown.
void FileParametersDialog::ShowZones(int index) {
    HWND dlg = Handle();
    for (int row = 6; row <= ZONE_ROWS_MAX; ++row)
        for (int second = 0; second < 2; ++second)
            ShowWindow(GetDlgItem(dlg, ZoneField(row, second)),
                       kZoneRows[index] >= row ? SW_SHOWNA : SW_HIDE);
    ClearZoneFields();
    const BluePairs& zones = Zones[static_cast<size_t>(index)];
    for (int i = 0; i < zones.Count && i < kZoneRows[index]; ++i)
        for (int second = 0; second < 2; ++second)
            SetDlgItemText(dlg, ZoneField(i + 1, second),
                           std::to_string(zones.Pairs[i][second]).c_str());
}

// Two values appear as " 50  61  ", which ReadStemSnapText can read back; an empty list leaves the
// field blank.
void FileParametersDialog::ShowStemSnaps() {
    auto text = [](const StemSnapList& list) {
        std::string s;
        if (list.Count > 0) {
            s = " ";
            for (int i = 0; i < list.Count; ++i)
                s += std::to_string(list.Values[i]) + "  ";
        }
        return s;
    };
    SetDlgItemText(Handle(), IDC_PARAM_SNAP_H, text(SnapH).c_str());
    SetDlgItemText(Handle(), IDC_PARAM_SNAP_V, text(SnapV).c_str());
}

void FileParametersDialog::ShowBlueScaleShiftFuzz() {
    const FontDictionary& d = *Font->CurrentDictionary;
    HWND dlg = Handle();
    if (d.BlueScalePresent)
        SetDlgItemText(dlg, IDC_PARAM_BLUESCALE, std::to_string(d.BlueScaleInteger()).c_str());
    if (d.BlueShiftPresent)
        SetDlgItemText(dlg, IDC_PARAM_BLUESHIFT, std::to_string(d.BlueShift).c_str());
    if (d.BlueFuzzPresent)
        SetDlgItemText(dlg, IDC_PARAM_BLUEFUZZ, std::to_string(d.BlueFuzz).c_str());
}

// Rebuilds the list from the visible rows once any field was edited. Half-filled rows and values
// outside 16 bits are skipped, so blanking a row deletes its zone. Typing 0 and -15 yields the
// pair -15, 0. Zones is written only after the overlap check has passed.
bool FileParametersDialog::ReadZones(int index) {
    // Rows the user left alone keep the list as the font has it.
    bool edited = false;
    for (int row = 1; row <= ZONE_ROWS_MAX; ++row)
        for (int second = 0; second < 2; ++second)
            edited = edited ||
                     SendDlgItemMessage(Handle(), ZoneField(row, second), EM_GETMODIFY, 0, 0) != 0;
    // Leaving early also spares an untouched list from the sorting and the overlap check, and
    // keeps pairs that had no row.
    if (!edited)
        return true;
    std::vector<std::pair<int16_t, int16_t>> pairs;
    for (int row = 1; row <= kZoneRows[index]; ++row) {
        long a, b;
        if (!ReadInteger(DialogItemText(Handle(), ZoneField(row, 0)), a) ||
            !ReadInteger(DialogItemText(Handle(), ZoneField(row, 1)), b) || a < -32768 ||
            a > 32767 || b < -32768 || b > 32767)
            continue; // a row without two numbers is no zone
        pairs.emplace_back(static_cast<int16_t>(std::min(a, b)),
                           static_cast<int16_t>(std::max(a, b)));
    }
    std::sort(pairs.begin(), pairs.end());
    // After sorting by bottom, comparing neighbours is enough to find an overlap. Zones that
    // merely touch count as well: -15..0 and 0..10 are refused.
    for (size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i].first <= pairs[i - 1].second)
            return false;
    BluePairs& zones = Zones[static_cast<size_t>(index)];
    zones = BluePairs();
    for (const auto& [bottom, top] : pairs) {
        zones.Pairs[zones.Count][0] = bottom;
        zones.Pairs[zones.Count][1] = top;
        ++zones.Count;
    }
    return true;
}

void FileParametersDialog::OnZoneList(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    LRESULT chosen = SendDlgItemMessage(Handle(), IDC_PARAM_ZONE_LIST, CB_GETCURSEL, 0, 0);
    // Choosing the same entry again must not reload the rows, as that would discard what was
    // typed. The test also catches CB_ERR, which is negative.
    if (chosen < 0 || chosen > 3 || chosen == ShownZoneList)
        return;
    // The rows still belong to the old list, so they are saved under ShownZoneList before it
    // changes. On refusal the combo box is set back; CB_SETCURSEL sends no CBN_SELCHANGE, so this
    // doesn't come back here.
    if (!ReadZones(ShownZoneList)) {
        // The overlapping rows stay for the user to mend.
        SendDlgItemMessage(Handle(), IDC_PARAM_ZONE_LIST, CB_SETCURSEL, ShownZoneList, 0);
        BWCCMessageBox(Handle(), LoadText(IDS_PARAM_ZONES_OVERLAP).c_str(), MessageCaption,
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShownZoneList = static_cast<int>(chosen);
    ShowZones(ShownZoneList);
}

int FileParametersDialog::StoreFileParameters() {
    HWND dlg = Handle();
    auto text = [&](int id) { return DialogItemText(dlg, id); };
    // Shows the message, puts the focus in the offending field and yields the -1 that keeps the
    // dialog open.
    auto refuse = [&](UINT message, int field) {
        BWCCMessageBox(dlg, LoadText(message).c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, field));
        return -1;
    };
    // Compares with the text recorded at the start, not with the font, so it gives the same answer
    // before and after the dictionary is written.
    auto changed = [&](int id) {
        for (size_t i = 0; i < std::size(kTextFields); ++i)
            if (kTextFields[i] == id)
                return text(id) != ShownTexts[i];
        return false;
    };
    // Every field is checked before anything is stored.
    double angle = 0;
    bool hasAngle = ReadNumber(text(IDC_PARAM_ANGLE), angle);
    // A blank field is valid and removes the key; only text that is present but unreadable or out
    // of range is refused. The checks below follow the same pattern.
    if (!Trim(text(IDC_PARAM_ANGLE)).empty() && (!hasAngle || angle < -90 || angle > 90))
        return refuse(IDS_PARAM_BAD_ANGLE, IDC_PARAM_ANGLE);
    double uniqueId = 0;
    bool hasUniqueId = ReadNumber(text(IDC_PARAM_UNIQUEID), uniqueId);
    // The fraction is cut off before the range check, so 5.9 is taken as 5.
    uniqueId = std::trunc(uniqueId);
    if (!Trim(text(IDC_PARAM_UNIQUEID)).empty() &&
        (!hasUniqueId || uniqueId < 0 || uniqueId > 16777215))
        return refuse(IDS_PARAM_BAD_UNIQUEID, IDC_PARAM_UNIQUEID);
    long position = 0, thickness = 0;
    bool hasPosition = ReadInteger(text(IDC_PARAM_UNDERLINE_POSITION), position);
    if (!Trim(text(IDC_PARAM_UNDERLINE_POSITION)).empty() &&
        (!hasPosition || position < -500 || position > 1000))
        return refuse(IDS_PARAM_BAD_UNDERLINE_POSITION, IDC_PARAM_UNDERLINE_POSITION);
    bool hasThickness = ReadInteger(text(IDC_PARAM_UNDERLINE_THICKNESS), thickness);
    if (!Trim(text(IDC_PARAM_UNDERLINE_THICKNESS)).empty() &&
        (!hasThickness || thickness < 0 || thickness > 1000))
        return refuse(IDS_PARAM_BAD_UNDERLINE_THICKNESS, IDC_PARAM_UNDERLINE_THICKNESS);
    std::array<BluePairs, 4> zonesBefore = Zones;
    if (!ReadZones(ShownZoneList)) {
        Zones = zonesBefore;
        return refuse(IDS_PARAM_ZONES_OVERLAP, ZoneField(1, 0));
    }

    FontDictionary& d = *Font->CurrentDictionary;
    // Must be worked out before the dictionary is written, since the zones are compared with the
    // font's own lists.
    bool any = false;
    for (int id : kTextFields)
        any = any || changed(id);
    bool proportional = IsDlgButtonChecked(dlg, IDC_PARAM_PROPORTIONAL) == BST_CHECKED;
    bool forceBold = IsDlgButtonChecked(dlg, IDC_PARAM_FORCEBOLD) == BST_CHECKED;
    int style = IsDlgButtonChecked(dlg, IDC_PARAM_ANTIQUE) == BST_CHECKED ? IDC_PARAM_ANTIQUE
                : IsDlgButtonChecked(dlg, IDC_PARAM_SANS_SERIF) == BST_CHECKED
                    ? IDC_PARAM_SANS_SERIF
                    : IDC_PARAM_SYMBOL;
    any = any || proportional != InitialProportional || forceBold != InitialForceBold ||
          style != InitialStyle;
    for (size_t i = 0; i < Zones.size(); ++i) {
        const BluePairs& a = Zones[i];
        const BluePairs& b = i == 0   ? d.BlueValues
                             : i == 1 ? d.OtherBlues
                             : i == 2 ? d.FamilyBlues
                                      : d.FamilyOtherBlues;
        // The count is compared first, so std::equal runs only over lists of equal length. It
        // treats the pairs as one flat row of 2 * Count numbers.
        any = any || a.Count != b.Count ||
              !std::equal(&a.Pairs[0][0], &a.Pairs[0][0] + 2 * a.Count, &b.Pairs[0][0]);
    }
    // Emptying the field removes the key. Spaces are not trimmed here, so a text of blanks counts
    // as present.
    auto textKey = [&](int id, std::string& field, bool& present) {
        field = text(id).substr(0, DICT_TEXT_MAX);
        present = !field.empty();
    };
    textKey(IDC_PARAM_WEIGHT, d.Weight, d.WeightPresent);
    textKey(IDC_PARAM_VERSION, d.Version, d.VersionPresent);
    textKey(IDC_PARAM_SOURCE, d.Source, d.SourcePresent);
    d.ItalicAnglePresent = hasAngle;
    // The font keeps its own value while the field shows it unchanged.
    if (hasAngle && changed(IDC_PARAM_ANGLE))
        d.ItalicAngle = -angle + 0.0;
    // Checked for a change first, so an untouched field leaves both the number and its flag alone.
    if (changed(IDC_PARAM_UNIQUEID)) {
        d.UniqueIDPresent = hasUniqueId;
        d.UniqueID = uniqueId;
    }
    d.UnderlinePositionPresent = hasPosition;
    d.UnderlinePosition = static_cast<int16_t>(position);
    d.UnderlineThicknessPresent = hasThickness;
    d.UnderlineThickness = static_cast<int16_t>(thickness);
    long stem = 0;
    // A stem width that is blank or no 16-bit integer removes the key and stores 0, without a
    // message. Storing without a change check loses nothing, because the field shows the integer
    // exactly.
    d.StdHWPresent = ReadInteger(text(IDC_PARAM_STDHW), stem) && std::abs(stem) < 32768;
    d.StdHW = d.StdHWPresent ? static_cast<int16_t>(stem) : 0;
    d.StdVWPresent = ReadInteger(text(IDC_PARAM_STDVW), stem) && std::abs(stem) < 32768;
    d.StdVW = d.StdVWPresent ? static_cast<int16_t>(stem) : 0;
    if (proportional != InitialProportional) {
        d.IsFixedPitchPresent = true;
        d.IsFixedPitch = !proportional;
    }
    if (forceBold != InitialForceBold) {
        d.ForceBoldPresent = true;
        d.ForceBold = forceBold;
    }
    // The header is decoded afresh and only the style byte is replaced before it is encoded again.
    PfmHeaderFields header;
    DecodePfmHeader(Record->PfmHeader, header);
    header.dfPitchAndFamily = style == IDC_PARAM_ANTIQUE      ? PITCH_ANTIQUE
                              : style == IDC_PARAM_SANS_SERIF ? PITCH_SANS_SERIF
                                                              : PITCH_SYMBOL;
    EncodePfmHeader(header, Record->PfmHeader);
    d.BlueValues = Zones[0];
    d.OtherBlues = Zones[1];
    d.FamilyBlues = Zones[2];
    d.FamilyOtherBlues = Zones[3];
    // An untouched field isn't parsed, so the font's list doesn't pass through the rounding and
    // limits of ReadStemSnapText.
    if (changed(IDC_PARAM_SNAP_H))
        d.StemSnapH = ReadStemSnapText(text(IDC_PARAM_SNAP_H));
    if (changed(IDC_PARAM_SNAP_V))
        d.StemSnapV = ReadStemSnapText(text(IDC_PARAM_SNAP_V));
    // The field shows only the integer form, so parsing it unchanged would replace the font's
    // exact real with (n - 0.49) / 240. Unreadable text clears the flag and leaves the old number.
    if (changed(IDC_PARAM_BLUESCALE))
        d.BlueScalePresent = ReadBlueScaleText(text(IDC_PARAM_BLUESCALE), d.BlueScale);
    long value = 0;
    if (changed(IDC_PARAM_BLUESHIFT)) {
        d.BlueShiftPresent =
            ReadInteger(text(IDC_PARAM_BLUESHIFT), value) && std::abs(value) < 32768;
        d.BlueShift = static_cast<int16_t>(d.BlueShiftPresent ? value : 0);
    }
    if (changed(IDC_PARAM_BLUEFUZZ)) {
        d.BlueFuzzPresent = ReadInteger(text(IDC_PARAM_BLUEFUZZ), value) && std::abs(value) < 32768;
        d.BlueFuzz = static_cast<int16_t>(d.BlueFuzzPresent ? value : 0);
    }
    Changed = any;
    return 0;
}

// A refused field keeps the dialog open. An OK without changes closes with IDCANCEL, so the caller
// gets IDOK only when Changed is set.
void FileParametersDialog::CmOkParameters(owl::Message&) {
    if (StoreFileParameters() == 0)
        CloseDialog(Changed ? IDOK : IDCANCEL);
}

void FileParametersDialog::CmFileHeader(owl::Message&) {
    const std::string& pfb = Record->PfbPath;
    FileHeaderDialog header(platform::FolderOf(pfb), FileNameOf(pfb), this, "FILEHEADER",
                            DialogPositions[FILEHEADER_DIALOG_POSITION]);
    header.Execute();
}

void FileParametersDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Datei-Parameter");
}
