/*
 * Edits two groups of font geometry in an EditRecord: the bounding box with the guide heights, and
 * the font matrix. Set-up formats the record's numbers into edit fields, and reading them back
 * checks a whole group of four before any of it is stored. Both dialogs write to the record while
 * they are still open, so each constructor copies the old values and Cancel puts them back. OK
 * reads the fields a last time, marks the font as modified and closes. Box and guide calculations
 * run in the owner window, reached by a sent message whose results are picked up from shared
 * variables.
 */
#include "editor/font_geometry_dialogs.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/character_runs.h"
#include "document/font_measures.h"
#include "editor/file_dialog_ids.h"
#include "editor/font_open_dialog.h"
#include "font/pfm_file.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// One row for each edit field. ReadFields multiplies low and high by the dialog's unit scale
// before comparing, and message is the text shown when the field is refused.
struct FieldRange {
    int id;
    int low, high; // at 1000 units per em
    UINT message;
};
// Upper, left, right, lower; then ascender, cap height, x-height, descender.
constexpr FieldRange kBoxFields[] = {{IDC_BOX_UPPER, -1000, 2000, IDS_BOX_BAD_UPPER},
                                     {IDC_BOX_LEFT, -2000, 1000, IDS_BOX_BAD_UPPER + 1},
                                     {IDC_BOX_RIGHT, -1000, 2000, IDS_BOX_BAD_UPPER + 2},
                                     {IDC_BOX_LOWER, -2000, 1000, IDS_BOX_BAD_UPPER + 3}};
// The order of the rows is a contract: ShowGuides and ReadGuideFields pair values with rows by
// index alone. The descender reaches further down than up because it normally lies below the
// baseline.
constexpr FieldRange kGuideFields[] = {
    {IDC_GUIDE_ASCENDER, -1000, 2000, IDS_GUIDE_BAD_ASCENDER},
    {IDC_GUIDE_ASCENDER + 1, -1000, 2000, IDS_GUIDE_BAD_ASCENDER + 1},
    {IDC_GUIDE_ASCENDER + 2, -1000, 2000, IDS_GUIDE_BAD_ASCENDER + 2},
    {IDC_GUIDE_ASCENDER + 3, -2000, 1000, IDS_GUIDE_BAD_ASCENDER + 3}};

// Accepts text that is one number from end to end, apart from blanks around it. "  700" gives 700,
// while "70a" fails because strtod stops before the end. Blank text returns false and leaves value
// untouched.
bool ReadWhole(const std::string& text, double& value) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    // At least one character other than a blank exists here, so the search from the end finds one
    // too and the length is 1 or more.
    std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    // strtod also takes "inf" and "nan" and turns an overflow into infinity; the finite test
    // refuses them.
    return end == t.c_str() + t.size() && std::isfinite(value);
}

void SetFormatted(HWND dialog, int id, const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    SetDlgItemText(dialog, id, text);
}

// The focus moves after the message box has closed, so the user lands in the field that was
// refused.
void ShowRefusal(HWND dialog, const std::string& text, int field) {
    BWCCMessageBox(dialog, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, field));
}

// Reads the fields against their ranges (scaled): all valid → true with the
// values; else the first bad one's message (when `report`), false.
bool ReadFields(HWND dialog, const FieldRange (&fields)[4], double scale, int16_t (&values)[4],
                bool report) {
    // Stops at the first bad field. Entries before it are already filled by then, so callers read
    // into a local array and copy from it only on true.
    for (size_t i = 0; i < 4; ++i) {
        const FieldRange& f = fields[i];
        // At a scale of 2.048 the limits -1000 and 2000 become -2048 and 4096.
        long low = std::lround(f.low * scale), high = std::lround(f.high * scale);
        double v;
        // Only whole values pass: 700.5 differs from its floor and is refused, while "7e2" counts
        // as 700.
        bool ok = ReadWhole(DialogItemText(dialog, f.id).substr(0, 10), v) && v == std::floor(v) &&
                  v >= low && v <= high;
        if (!ok) {
            if (report)
                ShowRefusal(dialog, ScaledRangeText(LoadText(f.message), scale), f.id);
            return false;
        }
        // The value fits 16 bits, since UnitScale is at most 16 and the largest limit is then 2000
        // * 16 = 32000.
        values[i] = static_cast<int16_t>(v);
    }
    return true;
}

// The slant entries of the matrix hold a tangent divided by 1000. A slope of 0.000268 is the
// tangent 0.268, shown as 15.0 degrees.
double Degrees(double slope) {
    return std::atan(slope * 1000) * 180 / std::numbers::pi;
}

} // namespace

std::string ScaledRangeText(const std::string& text, double scale) {
    if (scale == 1)
        return text;
    std::string out = text;
    for (const char* limit : {"-2000", "-1000", "+2000", "+1000"}) {
        // The leading blank makes only a limit that begins a word match. Replacing from at + 1
        // leaves that blank in place.
        size_t at = out.find(std::string(" ") + limit);
        if (at == std::string::npos)
            continue;
        long value = std::lround(std::atol(limit) * scale);
        // to_string writes a minus but no plus, so the plus is added to keep the style of the
        // message.
        std::string scaled = (value > 0 ? "+" : "") + std::to_string(value);
        out.replace(at + 1, std::char_traits<char>::length(limit), scaled);
    }
    return out;
}

// --- FontBoxDialog ---

FontBoxDialog::FontBoxDialog(Type1Font* font, owl::Window* owner, const char* templateName,
                             DialogPosition* position)
    : DialogBase(owner, templateName, position), Font(font), Record(CurrentEditRecord) {
    // Without a current record nothing is saved, and SetupWindow closes the dialog before a field
    // is filled.
    if (Record) {
        SavedBox = Record->FontBBox;
        SavedGuides = Record->GuideHeights;
    }
}

// The guide fields share one change handler that keeps the percentages current. The box fields
// have none, so typed box values reach the record only through OK.
OWL_DEFINE_RESPONSE_TABLE(FontBoxDialog, DialogBase,
                          owl::OnCommand(IDC_BOX_CALCULATE, &FontBoxDialog::CmCalculateBox),
                          owl::OnCommand(IDC_GUIDES_CALCULATE, &FontBoxDialog::CmCalculateGuides),
                          owl::OnCommand(IDC_FILE_VALUES, &FontBoxDialog::CmFileValues),
                          owl::OnChild(IDC_GUIDE_ASCENDER, &FontBoxDialog::OnGuideField),
                          owl::OnChild(IDC_GUIDE_ASCENDER + 1, &FontBoxDialog::OnGuideField),
                          owl::OnChild(IDC_GUIDE_ASCENDER + 2, &FontBoxDialog::OnGuideField),
                          owl::OnChild(IDC_GUIDE_ASCENDER + 3, &FontBoxDialog::OnGuideField),
                          owl::OnCommand(IDOK, &FontBoxDialog::CmOkBox),
                          owl::OnCommand(IDCANCEL, &FontBoxDialog::CmCancelBox),
                          owl::OnCommand(ID_HELP_BUTTON, &FontBoxDialog::CmHelp));

// Derives the scale from the first matrix entry: 0.001 gives 1, and 1/2048 gives 2.048. The upper
// clamp of 16 keeps scaled limits within int16_t, and a zero or negative entry counts as the usual
// 1000 units.
double FontBoxDialog::UnitScale() const {
    double m1 = Record ? Record->FontMatrix[0] : 0.001;
    return m1 > 0 ? std::clamp(0.001 / m1, 0.1, 16.0) : 1.0;
}

void FontBoxDialog::SetupWindow() {
    DialogBase::SetupWindow();
    // The methods below use Record without testing it, so a dialog without one must not get past
    // this point.
    if (!Record) {
        CloseDialog(IDCANCEL);
        return;
    }
    for (const FieldRange& f : kBoxFields)
        SendDlgItemMessage(Handle(), f.id, EM_LIMITTEXT, 5, 0);
    ShowBBox();
    ShowGuides();
    ShowGuidePercents();
}

void FontBoxDialog::ClearBBoxFields() {
    for (const FieldRange& f : kBoxFields)
        SetDlgItemText(Handle(), f.id, "");
}

void FontBoxDialog::ShowBBox() {
    const BoxI16& b = Record->FontBBox;
    // Listed in the order of kBoxFields, upper, left, right, lower, which differs from the order
    // in which BoxI16 is filled elsewhere.
    const int16_t values[] = {b.top, b.left, b.right, b.bottom};
    for (size_t i = 0; i < 4; ++i)
        SetFormatted(Handle(), kBoxFields[i].id, "%5.0f", values[i]);
}

void FontBoxDialog::ClearGuideFields() {
    // Setting an edit's text sends EN_CHANGE at once. The flag makes OnGuideField ignore it;
    // otherwise half-filled fields would be read as if the user had typed them.
    Showing = true;
    for (const FieldRange& f : kGuideFields)
        SetDlgItemText(Handle(), f.id, "");
    Showing = false;
}

void FontBoxDialog::ShowGuides() {
    const GuideHeightSet& g = Record->GuideHeights;
    const int16_t values[] = {g.Ascender, g.CapHeight, g.XHeight, g.Descender};
    Showing = true;
    for (size_t i = 0; i < 4; ++i)
        SetFormatted(Handle(), kGuideFields[i].id, "%5.0f", values[i]);
    Showing = false;
}

void FontBoxDialog::ShowGuidePercents() {
    const GuideHeightSet& g = Record->GuideHeights;
    // The cap height is the divisor. At zero the division would fail, and within 9 units of it the
    // percentages would be meaningless, so they are left blank.
    if (g.CapHeight >= -9 && g.CapHeight <= 9) {
        ClearGuidePercents();
        return;
    }
    const int32_t values[] = {g.Ascender, g.CapHeight, g.XHeight, g.Descender};
    // Integer division drops the fraction: an ascender of 720 over a cap height of 700 is 72000 /
    // 700 = 102%, and a descender of -210 gives -30%.
    for (size_t i = 0; i < 4; ++i)
        SetDlgItemText(Handle(), IDC_GUIDE_PERCENT + static_cast<int>(i),
                       (std::to_string(values[i] * 100 / g.CapHeight) + "%").c_str());
}

void FontBoxDialog::ClearGuidePercents() {
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(Handle(), IDC_GUIDE_PERCENT + i, "");
}

int FontBoxDialog::ReadBBox() {
    int16_t v[4];
    if (!ReadFields(Handle(), kBoxFields, UnitScale(), v, true))
        return -1;
    // The fields arrive as upper, left, right, lower, but the box is filled as left, top, right,
    // bottom, hence the swapped indices.
    Record->FontBBox = {v[1], v[0], v[2], v[3]};
    return 0;
}

int FontBoxDialog::ReadGuides() {
    return ReadGuideFields(true);
}

// The quiet form used while the user types, when a half-typed number must not bring up a message
// box.
int FontBoxDialog::TakeValidGuides() {
    return ReadGuideFields(false);
}

int FontBoxDialog::ReadGuideFields(bool report) {
    int16_t v[4];
    if (!ReadFields(Handle(), kGuideFields, UnitScale(), v, report))
        return -1;
    GuideHeightSet& g = Record->GuideHeights;
    g.Ascender = v[0];
    g.CapHeight = v[1];
    g.XHeight = v[2];
    g.Descender = v[3];
    return 0;
}

void FontBoxDialog::ShowFileBBox() {
    ClearBBoxFields();
    // This changes the record at once, before OK; Cancel takes it back from SavedBox.
    Record->FontBBox = Record->FontBBoxCopy;
    ShowBBox();
}

void FontBoxDialog::ShowFileGuides() {
    ClearGuideFields();
    PfmExtTextMetricFields m;
    DecodePfmExtTextMetric(Record->PfmExtTextMetric, m);
    PfmHeaderFields h;
    DecodePfmHeader(Record->PfmHeader, h);
    GuideHeightSet& g = Record->GuideHeights;
    g.Ascender = m.etmLowerCaseAscent;
    g.CapHeight = m.etmCapHeight;
    g.XHeight = m.etmXHeight;
    // The PFM metric gives the descent as a distance below the baseline, while the guide is a
    // signed height: 217 becomes -217.
    g.Descender = static_cast<int16_t>(-m.etmLowerCaseDescent);
    // The two widths have no field in this dialog. They travel with the heights in the same set,
    // so Cancel restores them as well.
    g.MaxWidth = static_cast<int16_t>(h.dfMaxWidth);
    g.AvgWidth = static_cast<int16_t>(h.dfAvgWidth);
    ShowGuides();
    ShowGuidePercents();
}

void FontBoxDialog::CmCalculateBox(owl::Message&) {
    UpdateWindow(Handle());
    ClearBBoxFields();
    // SendMessage returns only when the owner has handled the message, so the results can be read
    // right after it.
    if (Parent())
        SendMessage(Parent()->Handle(), UM_CALCFONTBBOX, 0, reinterpret_cast<LPARAM>(this));
    // An aborted run or an empty box leaves the record as it was, and ShowBBox below then refills
    // the cleared fields with the old values.
    if (!RunAborted && !CalculatedFontBox.Empty()) {
        auto units = [](int32_t eighths) {
            // Results come in eighths of a unit: 5600 becomes 700. The clamp comes before the
            // cast, so a huge outline ends at the int16_t limit instead of wrapping round.
            return static_cast<int16_t>(std::clamp(eighths / 8, -32768, 32767));
        };
        Record->FontBBox = {units(CalculatedFontBox.Left), units(CalculatedFontBox.Top),
                            units(CalculatedFontBox.Right), units(CalculatedFontBox.Bottom)};
    }
    ShowBBox();
}

void FontBoxDialog::CmCalculateGuides(owl::Message&) {
    ClearGuideFields();
    if (Parent())
        SendMessage(Parent()->Handle(), UM_CALCGUIDELINES, 0, reinterpret_cast<LPARAM>(this));
    auto units = [](int32_t value) {
        return static_cast<int16_t>(std::clamp(value, -32768, 32767));
    };
    GuideHeightSet& g = Record->GuideHeights;
    // Heights are in eighths and are divided, so 5760 becomes 720; the two widths below are taken
    // undivided.
    g.Ascender = units(CalculatedGuides.Ascender / 8);
    g.CapHeight = units(CalculatedGuides.CapHeight / 8);
    g.XHeight = units(CalculatedGuides.XHeight / 8);
    g.Descender = units(CalculatedGuides.Descender / 8);
    g.MaxWidth = units(CalculatedGuides.MaxWidth);
    g.AvgWidth = units(CalculatedGuides.AvgWidth);
    ShowGuides();
    ShowGuidePercents();
}

void FontBoxDialog::CmFileValues(owl::Message&) {
    ShowFileBBox();
    ShowFileGuides();
}

void FontBoxDialog::OnGuideField(owl::Message& msg) {
    if (msg.NotifyCode() != EN_CHANGE || Showing)
        return;
    // Valid entries go into the record while the user types, because the percentages are computed
    // from the record and not from the fields. With any field invalid the record keeps its last
    // valid set and the percentages are blanked.
    if (TakeValidGuides() == 0)
        ShowGuidePercents();
    else
        ClearGuidePercents();
}

void FontBoxDialog::CmOkBox(owl::Message&) {
    // Both groups are checked before either is stored.
    int16_t box[4], guides[4];
    double scale = UnitScale();
    if (!ReadFields(Handle(), kBoxFields, scale, box, true) ||
        !ReadFields(Handle(), kGuideFields, scale, guides, true))
        return;
    // The fields have not changed since the check above, so these two calls store the values
    // without a further message.
    ReadBBox();
    ReadGuides();
    if (Font)
        Font->FontModified = 1;
    CloseDialog(IDOK);
}

void FontBoxDialog::CmCancelBox(owl::Message&) {
    if (Record) {
        // Calculate, File values and typing in the guide fields may all have written to the record
        // already.
        Record->FontBBox = SavedBox;
        Record->GuideHeights = SavedGuides;
    }
    CloseDialog(IDCANCEL);
}

void FontBoxDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Fontbox-Dialog");
}

// --- FontMatrixDialog ---

FontMatrixDialog::FontMatrixDialog(EditRecord* record, Type1Font* font, owl::Window* owner,
                                   const char* templateName, DialogPosition* position)
    : DialogBase(owner, templateName, position), Record(record), Font(font) {
    // All six entries are saved although four can be edited, so Cancel can compare and restore the
    // matrix as a whole. The record must not be null.
    std::copy(record->FontMatrix, record->FontMatrix + 6, SavedMatrix);
}

OWL_DEFINE_RESPONSE_TABLE(FontMatrixDialog, DialogBase,
                          owl::OnCommand(IDC_OPEN_TEST, &FontMatrixDialog::CmTest),
                          owl::OnCommand(IDOK, &FontMatrixDialog::CmOkMatrix),
                          owl::OnCommand(IDCANCEL, &FontMatrixDialog::CmCancelMatrix),
                          owl::OnCommand(IDC_FILE_VALUES, &FontMatrixDialog::CmFileValues),
                          owl::OnCommand(ID_HELP_BUTTON, &FontMatrixDialog::CmHelp),
                          owl::OnChild(IDC_MATRIX_SPIN, &FontMatrixDialog::IdWidthSpin),
                          owl::OnChild(IDC_MATRIX_SPIN + 1, &FontMatrixDialog::IdHeightSpin),
                          owl::OnChild(IDC_MATRIX_SPIN + 2, &FontMatrixDialog::IdAngleYSpin),
                          owl::OnChild(IDC_MATRIX_SPIN + 3, &FontMatrixDialog::IdAngleXSpin));

void FontMatrixDialog::SetupWindow() {
    DialogBase::SetupWindow();
    ShowMatrix(Record->FontMatrix);
    // The loop relies on consecutive ids from width to the X angle. The limit of 8 matches the
    // number of characters ReadMatrix looks at.
    for (int id = IDC_MATRIX_WIDTH; id <= IDC_MATRIX_ANGLE_X; ++id)
        SendDlgItemMessage(Handle(), id, EM_LIMITTEXT, 8, 0);
}

void FontMatrixDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

void FontMatrixDialog::ClearMatrixFields() {
    for (int id = IDC_MATRIX_WIDTH; id <= IDC_MATRIX_ANGLE_X; ++id)
        SetDlgItemText(Handle(), id, "");
}

void FontMatrixDialog::ShowMatrix(const double* m) {
    // Sizes are shown as percentages of the standard scale: 0.001 * 100000 = 100.
    SetFormatted(Handle(), IDC_MATRIX_WIDTH, "%4.0f", m[0] * 100000);
    SetFormatted(Handle(), IDC_MATRIX_HEIGHT, "%4.0f", m[3] * 100000);
    // Adding 0.0 turns a negative zero into a plain one, so an upright font does not show "-0.0".
    SetFormatted(Handle(), IDC_MATRIX_ANGLE_Y, "%4.1f", Degrees(m[2]) + 0.0);
    SetFormatted(Handle(), IDC_MATRIX_ANGLE_X, "%4.1f", Degrees(m[1]) + 0.0);
}

// Inverts ShowMatrix. Fractions are allowed here, so a width of 97.5 becomes 0.000975. The values
// wait in v until all four have passed, and the last two matrix entries are left alone.
int FontMatrixDialog::ReadMatrix() {
    struct Field {
        int id;
        double low, high;
        UINT message;
    } fields[] = {{IDC_MATRIX_WIDTH, 1, 1000, IDS_MATRIX_BAD_WIDTH},
                  {IDC_MATRIX_HEIGHT, 1, 1000, IDS_MATRIX_BAD_WIDTH + 1},
                  {IDC_MATRIX_ANGLE_Y, -80, 80, IDS_MATRIX_BAD_WIDTH + 2},
                  {IDC_MATRIX_ANGLE_X, -80, 80, IDS_MATRIX_BAD_WIDTH + 3}};
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
        const Field& f = fields[i];
        if (!ReadWhole(DialogItemText(Handle(), f.id).substr(0, 8), v[i]) || v[i] < f.low ||
            v[i] > f.high) {
            ShowRefusal(Handle(), LoadText(f.message), f.id);
            return -1;
        }
    }
    double* m = Record->FontMatrix;
    m[0] = v[0] / 100000;
    m[3] = v[1] / 100000;
    // An angle of 15 degrees has the tangent 0.268 and is stored as 0.000268. The limits of 80
    // degrees keep the tangent below 6, far from where it grows without bound.
    m[2] = std::tan(v[2] * std::numbers::pi / 180) / 1000;
    m[1] = std::tan(v[3] * std::numbers::pi / 180) / 1000;
    return 0;
}

void FontMatrixDialog::CmTest(owl::Message&) {
    // The tried matrix is written to the record first, since the message carries no values. The
    // font is not marked as modified, because Cancel can still undo the trial.
    if (ReadMatrix() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_FONTMATRIXCHANGED, 0, 0);
}

void FontMatrixDialog::CmOkMatrix(owl::Message&) {
    if (ReadMatrix() != 0)
        return;
    if (Font)
        Font->FontModified = 1;
    CloseDialog(IDOK);
}

void FontMatrixDialog::CmCancelMatrix(owl::Message&) {
    // This comparison has to come before the restore below, after which the two matrices would
    // always be equal. Untouched entries are exact copies, so comparing doubles exactly is enough.
    bool tested = !std::equal(SavedMatrix, SavedMatrix + 6, Record->FontMatrix);
    std::copy(SavedMatrix, SavedMatrix + 6, Record->FontMatrix);
    // The views showed the tried matrix: they go back with it.
    if (tested && Parent())
        SendMessage(Parent()->Handle(), UM_FONTMATRIXCHANGED, 0, 0);
    CloseDialog(IDCANCEL);
}

void FontMatrixDialog::CmFileValues(owl::Message&) {
    ClearMatrixFields();
    // Only the fields change here; the record takes the file's matrix when Test or OK reads them.
    ShowMatrix(Record->FontMatrixCopy);
}

void FontMatrixDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Fontmatrix");
}

void FontMatrixDialog::IdWidthSpin(owl::Message& msg) {
    // The limits repeat those in ReadMatrix and must be changed together with them. The value
    // passed comes from the saved matrix, which Test does not alter, in the unit of the field.
    StepRealEdit(msg, IDC_MATRIX_WIDTH, 1, 1000, SavedMatrix[0] * 100000, 1);
}

void FontMatrixDialog::IdHeightSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_MATRIX_HEIGHT, 1, 1000, SavedMatrix[3] * 100000, 1);
}

void FontMatrixDialog::IdAngleYSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_MATRIX_ANGLE_Y, -80, 80, Degrees(SavedMatrix[2]), 0.5);
}

void FontMatrixDialog::IdAngleXSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_MATRIX_ANGLE_X, -80, 80, Degrees(SavedMatrix[1]), 0.5);
}
