// The Command Position and Flex Command Position dialogs.
#include "editor/command_position_dialogs.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "editor/shape_dialogs.h"
#include "font/font_dictionary.h"
#include "font/type1_font.h"
#include "outline/outline_command.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The clamp in CorrectPoints and the spin ranges in IdFlexSpin both use this reach. With two
// different values a joint could be stepped to a place that OK would then move.
constexpr int FLEX_JOINT_REACH = 20;

// GetDlgItemText cuts the text to the buffer, so at most 63 characters come back. A control that
// cannot be read leaves the empty text the buffer starts with.
std::string FieldText(HWND dialog, int id) {
    char buffer[64] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Two edits, x and y, form a group, and their labels are numbered from the group's own. Edit 104
// is the y of group 2, so its label is 1000 + 20 + 1 + 1 = 1022.
int LabelOf(int edit) {
    int group = (edit - IDC_POSITION_FIRST_EDIT) / 2 + 1;
    return 1000 + group * 10 + 1 + (edit - IDC_POSITION_FIRST_EDIT) % 2;
}

// Both edits of a pair give the same id: 103 and 104 lead to 1020.
int GroupLabelOf(int edit) {
    return 1000 + ((edit - IDC_POSITION_FIRST_EDIT) / 2 + 1) * 10;
}

// The range test relies on the line kinds being numbered in a row from KIND_RLINETO to
// KIND_VLINETO.
bool IsLineOrClose(int k) {
    return (k >= KIND_RLINETO && k <= KIND_VLINETO) || k == KIND_CLOSEPATH;
}

// The text of the string table for a guide line or a temporary guide.
UINT GuideNameId(int k) {
    // The string ids run in the order of the kinds from KIND_DESCENDER on. SetupWindow checks the
    // range before it calls, since another kind would give the id of some other text.
    return k == KIND_HTEMP ? 20286 : 20287 + (k - KIND_DESCENDER);
}

} // namespace

CommandPositionDialog::CommandPositionDialog(EditRecord* record, Type1Font* font, int index,
                                             owl::Window* parent, const char* templateName,
                                             DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Index(index) {}

OWL_DEFINE_RESPONSE_TABLE(CommandPositionDialog, DialogBase,
                          owl::OnCommand(IDOK, &CommandPositionDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &CommandPositionDialog::CmCancel),
                          owl::OnChild(IDC_POSITION_TEST, &CommandPositionDialog::CmTest),
                          owl::OnChild(ID_HELP_BUTTON, &CommandPositionDialog::CmHelp),
                          owl::OnChild(201, &CommandPositionDialog::IdSpin),
                          owl::OnChild(202, &CommandPositionDialog::IdSpin),
                          owl::OnChild(203, &CommandPositionDialog::IdSpin),
                          owl::OnChild(204, &CommandPositionDialog::IdSpin),
                          owl::OnChild(205, &CommandPositionDialog::IdSpin),
                          owl::OnChild(206, &CommandPositionDialog::IdSpin),
                          owl::OnChild(207, &CommandPositionDialog::IdSpin),
                          owl::OnChild(208, &CommandPositionDialog::IdSpin));

// The dialog keeps an index and looks the command up at each use. Without a record, or with an
// index outside the list, the result is null: SetupWindow then fills nothing, and WriteFields
// returns false, which keeps OK from closing the dialog.
OutlineCommand* CommandPositionDialog::Command() const {
    if (!Record || Index < 0 || Index >= static_cast<int>(Record->CommandList.size()))
        return nullptr;
    return Record->CommandList[Index];
}

// The partner is found by parity, as x edits have odd ids: 103 pairs with 104. The partner's state
// is read from the control itself, so the group label is right only after the last call for that
// pair.
void CommandPositionDialog::EnableField(int edit, bool enable) {
    EnableWindow(GetDlgItem(Handle(), edit), enable);
    EnableWindow(GetDlgItem(Handle(), edit + IDC_POSITION_SPIN_OFFSET), enable);
    EnableWindow(GetDlgItem(Handle(), LabelOf(edit)), enable);
    // A group whose fields are both off loses its label too.
    int pair = edit % 2 == 1 ? edit + 1 : edit - 1;
    bool other = IsWindowEnabled(GetDlgItem(Handle(), pair));
    EnableWindow(GetDlgItem(Handle(), GroupLabelOf(edit)), enable || other);
}

void CommandPositionDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

// The kind decides the dialog's name and which of the eight edits are active, and only those are
// filled. Values still takes every point the command gives, so that WriteFields can hand back
// unchanged the coordinates whose fields are off.
void CommandPositionDialog::SetupWindow() {
    DialogBase::SetupWindow();
    OutlineCommand* c = Command();
    if (c) {
        Kind = c->Kind;
        int k = Kind & 0xFF;
        int16_t* v = Values;
        c->GetStartPoint(v[0], v[1]);
        c->GetEndPoint(v[2], v[3]);
        if (IsCurveKind(k))
            c->GetControlPoints(v[4], v[5], v[6], v[7]);
        std::string name;
        bool enabled[8] = {};
        // A line or closepath command named sbw matches none of the later branches either, so it
        // gets an empty name and no active field.
        if (IsLineOrClose(k) && c->Name != "sbw") {
            name = k == KIND_CLOSEPATH ? "closepath" : "line";
            std::fill(enabled, enabled + 4, true);
        } else if (k == KIND_HSTEM || k == KIND_OTHERBLUE || k == KIND_BLUEVALUE) {
            name = k == KIND_HSTEM ? "hstem" : k == KIND_OTHERBLUE ? "other blue" : "blue value";
            enabled[1] = enabled[3] = true;
        } else if (k == KIND_VSTEM || k == KIND_HSBW) {
            name = k == KIND_HSBW ? "hsbw" : "vstem";
            enabled[0] = enabled[2] = true;
        } else if (k == KIND_VTEMP) {
            name = "vTemp";
            enabled[0] = true;
        } else if (IsCurveKind(k)) {
            name = "curve";
            std::fill(enabled, enabled + 8, true);
        } else if (k == KIND_HTEMP || (k >= KIND_DESCENDER && k <= KIND_ASCENDER)) {
            name = LoadText(GuideNameId(k));
            enabled[1] = true;
        } else if (k == KIND_SEAC) {
            name = "seac";
            enabled[0] = enabled[1] = true;
        }
        // The flex template uses the same edit ids for other points.
        // FlexPositionDialog::SetupWindow calls this method first and then sets the name, texts
        // and states itself.
        if (!IsFlexKind(k)) {
            SetDlgItemText(Handle(), IDC_POSITION_NAME, name.c_str());
            for (int i = 0; i < 8; ++i) {
                int edit = IDC_POSITION_FIRST_EDIT + i;
                if (enabled[i])
                    SetEditInt(edit, v[i]);
            }
            for (int i = 0; i < 8; ++i)
                EnableField(IDC_POSITION_FIRST_EDIT + i, true);
            // Everything is enabled at this point. For an hstem, turning 101 off keeps its group
            // label because 102 stays on; turning 105 off keeps the label only until 106 goes off
            // too.
            for (int i = 0; i < 8; ++i)
                if (!enabled[i])
                    EnableField(IDC_POSITION_FIRST_EDIT + i, false);
        }
    }
}

// One message covers both text that is no number and a number beyond the limits. The focus goes
// back to the edit, and `value` is left as it was.
bool CommandPositionDialog::ReadField(int edit, int16_t& value) {
    int v = 0;
    if (!ReadShapeField(FieldText(Handle(), edit), v) || v < -POSITION_LIMIT ||
        v > POSITION_LIMIT) {
        std::string text = LoadText(IDS_POSITION_OUT_OF_RANGE);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
        SetFocus(GetDlgItem(Handle(), edit));
        return false;
    }
    // The limits of -5000 to 5000 fit 16 bits, so the cast loses nothing.
    value = static_cast<int16_t>(v);
    return true;
}

bool CommandPositionDialog::WriteFields() {
    OutlineCommand* c = Command();
    if (!c)
        return false;
    int16_t v[8];
    // The fields are read into a copy, so a refused one leaves Values and the command as they
    // were. A disabled field is not read and keeps the number from SetupWindow or the last
    // successful write.
    std::copy(Values, Values + 8, v);
    for (int i = 0; i < 8; ++i) {
        int edit = IDC_POSITION_FIRST_EDIT + i;
        if (IsWindowEnabled(GetDlgItem(Handle(), edit)) && !ReadField(edit, v[i]))
            return false;
    }
    std::copy(v, v + 8, Values);
    int k = Kind & 0xFF;
    EditRecord& r = *Record;
    // A composite has only its accent offset to set, so this returns before the points and the
    // values outside the command are touched.
    if (k == KIND_SEAC) {
        c->SetAccentOffset(v[0], v[1]);
        return true;
    }
    c->SetPoints(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    FontDictionary* d = Font ? Font->CurrentDictionary.get() : nullptr;
    int e = c->EntryIndex;
    // With SidebearingY 10, edges typed as 700 and 690 are stored as 680 and 690. An entry index
    // outside the pairs changes nothing, and the clamp is there because the difference of two
    // 16-bit numbers can leave that range.
    auto zone = [&](BluePairs& pairs) {
        if (e < 0 || e >= pairs.Count)
            return;
        // The pair holds its edges relative to the side-bearing point,
        // lower edge first.
        int a = v[1] - r.SidebearingY, b = v[3] - r.SidebearingY;
        pairs.Pairs[e][0] = Clamp16(std::min(a, b));
        pairs.Pairs[e][1] = Clamp16(std::max(a, b));
    };
    // The numbers of these kinds also live outside the command, in the record or the font's
    // current dictionary. Both places must get the new value or they would disagree; for the other
    // kinds the command alone is enough.
    switch (k) {
    case KIND_HSBW:
        // The encoder writes the record's values: the command alone would
        // show a width that is never stored.
        r.SidebearingX = v[0];
        r.AdvanceX = v[2];
        break;
    case KIND_OTHERBLUE:
        if (d)
            zone(d->OtherBlues);
        break;
    case KIND_BLUEVALUE:
        if (d)
            zone(d->BlueValues);
        break;
    case KIND_HTEMP:
        if (e >= 0 && e < r.HTempGuides.Count)
            r.HTempGuides.Positions[e] = v[1];
        break;
    case KIND_VTEMP:
        if (e >= 0 && e < r.VTempGuides.Count)
            r.VTempGuides.Positions[e] = v[0];
        break;
    case KIND_DESCENDER:
        r.GuideHeights.Descender = v[1];
        break;
    case KIND_BASELINE:
        r.GuideHeights.Baseline = v[1];
        break;
    case KIND_XHEIGHT:
        r.GuideHeights.XHeight = v[1];
        break;
    case KIND_CAPHEIGHT:
        r.GuideHeights.CapHeight = v[1];
        break;
    case KIND_ASCENDER:
        r.GuideHeights.Ascender = v[1];
        break;
    default:
        break;
    }
    return true;
}

// WriteFields is virtual, so this also serves the flex dialog. When it fails, the dialog stays
// open with the user's text still in the edits.
void CommandPositionDialog::CmOk(owl::Message&) {
    if (WriteFields())
        CloseDialog(IDOK);
}

void CommandPositionDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

// A test writes into the command itself, just as OK does, and CmCancel puts nothing back. The
// views are rebuilt before they are redrawn so that the drawing shows the new points.
void CommandPositionDialog::CmTest(owl::Message&) {
    if (!WriteFields() || !Parent())
        return;
    SendMessage(Parent()->Handle(), UM_REBUILDALLVIEWS, 0, 0);
    SendMessage(Parent()->Handle(), UM_REDRAWALLVIEWS, 0, 0);
}

// These strings are keywords looked up in the help file, not text for display; changing one here
// alone breaks the lookup.
const char* CommandPositionDialog::HelpKey() const {
    return (Kind & 0xFF) == KIND_SEAC ? "Akzentzeichen positionieren" : "Befehl positionieren";
}

void CommandPositionDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(HelpKey()));
}

void CommandPositionDialog::IdSpin(owl::Message& msg) {
    int edit = msg.CommandId() - IDC_POSITION_SPIN_OFFSET;
    StepRealEdit(msg, edit, -POSITION_LIMIT, POSITION_LIMIT, 0, 1);
}

// --- the flex dialog ---

FlexPositionDialog::FlexPositionDialog(EditRecord* record, Type1Font* font, int index,
                                       owl::Window* parent, const char* templateName,
                                       DialogPosition* position)
    : CommandPositionDialog(record, font, index, parent, templateName, position) {}

// This table is searched before the base class's, so buttons 201 to 208 reach IdFlexSpin instead
// of IdSpin. OK, Cancel, Test and Help are still found in the base table.
OWL_DEFINE_RESPONSE_TABLE(FlexPositionDialog, CommandPositionDialog,
                          owl::OnChild(201, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(202, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(203, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(204, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(205, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(206, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(207, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(208, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(209, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(210, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(211, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(212, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(213, &FlexPositionDialog::IdFlexSpin),
                          owl::OnChild(214, &FlexPositionDialog::IdFlexSpin));

namespace {

// The edits of each held point, x then y; the reference point has none.
constexpr int FLEX_EDITS[7][2] = {{101, 102}, {105, 106}, {111, 112}, {109, 110},
                                  {113, 114}, {107, 108}, {103, 104}};

} // namespace

bool FlexPositionDialog::Horizontal() const {
    return (Kind & 0xFF) == KIND_HFLEX;
}

// The held edits are filled as well, so the user sees the coordinates that follow from the start
// and the joint.
void FlexPositionDialog::FillFields() {
    for (int i = 0; i < 7; ++i) {
        SetEditInt(FLEX_EDITS[i][0], Points[i].x);
        SetEditInt(FLEX_EDITS[i][1], Points[i].y);
    }
}

// The base call has to come first because it stores Kind, which Horizontal() reads.
void FlexPositionDialog::SetupWindow() {
    CommandPositionDialog::SetupWindow();
    OutlineCommand* c = Command();
    if (!c)
        return;
    c->GetAllPoints(Points);
    SetDlgItemText(Handle(), IDC_POSITION_NAME, Horizontal() ? "hflex" : "vflex");
    FillFields();
    for (int e = 101; e <= 114; ++e)
        EnableField(e, true);
    // The end and the points beside the joint stay on their lines.
    static const int heldY[] = {104, 112, 114}, heldX[] = {103, 111, 113};
    // For an hflex these are the y edits of the end and of the second and third controls.
    // WriteFields skips them as disabled, and CorrectPoints supplies their values.
    for (int e : Horizontal() ? heldY : heldX)
        EnableField(e, false);
}

// `across` picks the coordinate at right angles to the flex's direction. An hflex starting at y
// 100 with its joint at 130 gets the joint and both points beside it at 120, and its end at 100.
bool FlexPositionDialog::CorrectPoints() {
    bool h = Horizontal();
    auto across = [h](PointI16& p) -> int16_t& { return h ? p.y : p.x; };
    PointI16 before[8];
    std::copy(Points, Points + 8, before);
    int s = across(Points[0]);
    across(Points[6]) = static_cast<int16_t>(s);
    int j = std::clamp<int>(across(Points[3]), s - FLEX_JOINT_REACH, s + FLEX_JOINT_REACH);
    across(Points[3]) = static_cast<int16_t>(j);
    across(Points[2]) = static_cast<int16_t>(j);
    across(Points[4]) = static_cast<int16_t>(j);
    // A held point that merely followed a newly typed start or joint counts as a change too.
    for (int i = 0; i < 8; ++i)
        if (before[i].x != Points[i].x || before[i].y != Points[i].y)
            return true;
    return false;
}

// This replaces the base version rather than extending it: the points go through Points and
// SetAllPoints, and Values is not used. The reference point has no edit and keeps the coordinates
// SetupWindow read.
bool FlexPositionDialog::WriteFields() {
    PointI16 read[8];
    std::copy(Points, Points + 8, read);
    for (int i = 0; i < 7; ++i)
        for (int a = 0; a < 2; ++a) {
            int edit = FLEX_EDITS[i][a];
            if (!IsWindowEnabled(GetDlgItem(Handle(), edit)))
                continue;
            if (!ReadField(edit, a == 0 ? read[i].x : read[i].y))
                return false;
        }
    std::copy(read, read + 8, Points);
    if (CorrectPoints()) {
        std::string text = LoadText(IDS_FLEX_CORRECTED);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
        // The edits must show the corrected points, since those are what the command receives.
        FillFields();
    }
    OutlineCommand* c = Command();
    if (!c)
        return false;
    c->SetAllPoints(Points);
    return true;
}

const char* FlexPositionDialog::HelpKey() const {
    return "Flex-Befehl positionieren";
}

void FlexPositionDialog::IdFlexSpin(owl::Message& msg) {
    int edit = msg.CommandId() - IDC_POSITION_SPIN_OFFSET;
    bool h = Horizontal();
    // Edits that move together, and the point they keep within reach of.
    std::vector<int> linked;
    int centre = 0;
    bool bounded = true;
    // Only the start and the joint are bounded, each by the other. For an hflex with its joint at
    // y 120, the start's y steps between 100 and 140. The centre comes from Points, so it changes
    // with a successful write, not while typing.
    if (edit == 101 && !h)
        linked = {103}, centre = Points[3].x;
    else if (edit == 102 && h)
        linked = {104}, centre = Points[3].y;
    else if (edit == 109 && !h)
        linked = {111, 113}, centre = Points[0].x;
    else if (edit == 110 && h)
        linked = {112, 114}, centre = Points[0].y;
    else
        bounded = false;
    if (!bounded) {
        StepRealEdit(msg, edit, -POSITION_LIMIT, POSITION_LIMIT, 0, 1);
        return;
    }
    StepRealEdit(msg, edit, centre - FLEX_JOINT_REACH, centre + FLEX_JOINT_REACH, centre, 1);
    // The stepped text is read back and copied to the linked edits, which are disabled and cannot
    // be changed by typing.
    std::string text = FieldText(Handle(), edit);
    for (int other : linked)
        SetDlgItemText(Handle(), other, text.c_str());
}
