// The Hinting dialog.
#include "editor/hinting_dialog.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/document_dialogs.h"
#include "document/stem_histogram.h"
#include "editor/editor_dialogs.h"
#include "editor/shape_dialogs.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cctype>

namespace {

// Lets the user edit a working copy of the autohinter's settings and controls when that copy
// reaches the record. SetupWindow pours Values into the controls; OK, Test, the group run and the
// first histogram run send the controls back through ReadAll, and Record.HintingBlock is assigned
// only once that succeeds. Two tables drive the number edits and the check boxes, so filling,
// checking, enabling and stepping share one set of ids. The stem lists travel as text through free
// functions that the histogram dialog uses too.
constexpr int LIST_MAX = 9999;

// The member pointer lets one row serve to fill, check and store a field. The range bounds both
// typing and stepping; fallback and step are passed on to StepRealEdit.
struct NumberField {
    int id, minimum, maximum, fallback, step;
    int16_t HintingValues::*value;
    UINT message;
};
// In the order they are checked.
const NumberField NumberFields[] = {
    {IDC_HINT_VMIN, 0, 1000, 10, 1, &HintingValues::MinVStemWidth, IDS_HINT_VMIN_RANGE},
    {IDC_HINT_VMAX, 0, 1000, 150, 10, &HintingValues::MaxVStemWidth, IDS_HINT_VMAX_RANGE},
    {IDC_HINT_VTOLERANCE, 0, 100, 2, 1, &HintingValues::VSnapTolerance, IDS_HINT_VTOLERANCE_RANGE},
    {IDC_HINT_HMIN, 0, 1000, 10, 1, &HintingValues::MinHStemHeight, IDS_HINT_HMIN_RANGE},
    {IDC_HINT_HMAX, 0, 1000, 150, 10, &HintingValues::MaxHStemHeight, IDS_HINT_HMAX_RANGE},
    {IDC_HINT_HTOLERANCE, 0, 100, 2, 1, &HintingValues::HSnapTolerance, IDS_HINT_HTOLERANCE_RANGE},
    {IDC_HINT_SERIF_HEIGHT, 0, 200, 25, 1, &HintingValues::SerifHeight, IDS_HINT_SERIF_RANGE},
    {IDC_HINT_GHOST_WIDTH, 0, 200, 20, 1, &HintingValues::GhostWidth, IDS_HINT_GHOST_RANGE},
};

struct Switch {
    int id;
    uint8_t HintingValues::*value;
    std::vector<int> controls; // edits; their steppers and labels follow them
};
const Switch Switches[] = {
    {IDC_HINT_VERTICAL,
     &HintingValues::VerticalStemsOn,
     {IDC_HINT_VMIN, IDC_HINT_VMAX, IDC_HINT_VLIST, IDC_HINT_VTOLERANCE}},
    {IDC_HINT_HORIZONTAL,
     &HintingValues::HorizontalStemsOn,
     {IDC_HINT_HMIN, IDC_HINT_HMAX, IDC_HINT_HLIST, IDC_HINT_HTOLERANCE}},
    {IDC_HINT_SERIFS, &HintingValues::SerifHintsOn, {IDC_HINT_SERIF_HEIGHT}},
    {IDC_HINT_GHOSTS, &HintingValues::GhostHintsOn, {IDC_HINT_GHOST_WIDTH}},
};

// Both pointers lead into the caller's HintingValues, so writing through them changes it directly.
struct StemList {
    int id;
    int16_t* values;
    int16_t* count;
};

// A count as stored may come from a font file: never beyond the list.
int ListCount(int16_t count) {
    return std::clamp<int>(count, 0, STEM_SNAP_LIMIT);
}

} // namespace

std::vector<int16_t> ParseStemList(const std::string& text) {
    std::vector<int16_t> values;
    size_t i = 0;
    // The limit counts accepted numbers in typed order, before the sort: a thirteenth number is
    // dropped even if it is the smallest.
    while (i < text.size() && values.size() < STEM_SNAP_LIMIT) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        long v = 0;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            // Holding the value at LIST_MAX + 1 keeps a long run of digits from overflowing yet
            // still marks it as too large: 123456 reaches 1234, then 10000, and stays there until
            // the range test drops it.
            v = std::min<long>(v * 10 + (text[end] - '0'), LIST_MAX + 1);
            ++end;
        }
        if (v >= 1 && v <= LIST_MAX)
            values.push_back(static_cast<int16_t>(v));
        // The whole run is consumed even when rejected, so its tail is not read as another number.
        // Signs and points merely separate: 12.5 gives 5 and 12.
        i = end;
    }
    std::sort(values.begin(), values.end());
    return values;
}

std::string FormatStemList(const int16_t* values, int count) {
    std::string text = " ";
    for (int i = 0; i < count; ++i)
        text += std::to_string(values[i]) + "  ";
    return text;
}

void FillStemListEdits(HWND dialog, const HintingValues& values) {
    const struct {
        int id;
        const int16_t* values;
        int count;
    } lists[] = {{IDC_HINT_VLIST, values.StemSnapV, ListCount(values.StemSnapVCount)},
                 {IDC_HINT_HLIST, values.StemSnapH, ListCount(values.StemSnapHCount)}};
    for (const auto& l : lists)
        if (l.count > 0) {
            SetDlgItemText(dialog, l.id, FormatStemList(l.values, l.count).c_str());
            // Text put in by the program must not count as typed: with the flag clear,
            // ReadStemListEdits leaves the stored list alone.
            SendDlgItemMessage(dialog, l.id, EM_SETMODIFY, FALSE, 0);
        }
}

void ReadStemListEdits(HWND dialog, HintingValues& values) {
    const StemList lists[] = {{IDC_HINT_HLIST, values.StemSnapH, &values.StemSnapHCount},
                              {IDC_HINT_VLIST, values.StemSnapV, &values.StemSnapVCount}};
    for (const StemList& l : lists) {
        if (!SendDlgItemMessage(dialog, l.id, EM_GETMODIFY, 0, 0))
            continue;
        char text[256] = "";
        GetDlgItemText(dialog, l.id, text, sizeof text);
        const std::vector<int16_t> parsed = ParseStemList(text);
        // Clearing all slots first leaves zeros behind a list that became shorter; parsed never
        // exceeds STEM_SNAP_LIMIT, so the copy stays inside the array.
        std::fill(l.values, l.values + STEM_SNAP_LIMIT, int16_t{0});
        std::copy(parsed.begin(), parsed.end(), l.values);
        *l.count = static_cast<int16_t>(parsed.size());
    }
    // Lists that were not retyped are sorted here as well; ListCount keeps the sort inside the
    // array.
    std::sort(values.StemSnapH, values.StemSnapH + ListCount(values.StemSnapHCount));
    std::sort(values.StemSnapV, values.StemSnapV + ListCount(values.StemSnapVCount));
}

HintingDialog::HintingDialog(EditRecord& record, Type1Font& font, owl::Window* parent,
                             const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font),
      Values(record.HintingBlock) {
    ResetHistogramDisplay();
}

// Each stepper has its own entry under its edit's id plus 1000, so a new row in NumberFields also
// needs one here for IdSpin to be called.
OWL_DEFINE_RESPONSE_TABLE(HintingDialog, DialogBase, owl::OnCommand(IDOK, &HintingDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &HintingDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &HintingDialog::CmHelp),
                          owl::OnChild(IDC_HINT_TEST, &HintingDialog::IdTest),
                          owl::OnChild(ID_WHOLE_FILE, &HintingDialog::IdGroup),
                          owl::OnChild(IDC_HINT_HISTOGRAM, &HintingDialog::IdHistogram),
                          owl::OnChild(IDC_HINT_VERTICAL, &HintingDialog::IdSwitch),
                          owl::OnChild(IDC_HINT_HORIZONTAL, &HintingDialog::IdSwitch),
                          owl::OnChild(IDC_HINT_SERIFS, &HintingDialog::IdSwitch),
                          owl::OnChild(IDC_HINT_GHOSTS, &HintingDialog::IdSwitch),
                          owl::OnChild(IDC_HINT_VMIN + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_VMAX + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_VTOLERANCE + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_HMIN + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_HMAX + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_HTOLERANCE + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_SERIF_HEIGHT + 1000, &HintingDialog::IdSpin),
                          owl::OnChild(IDC_HINT_GHOST_WIDTH + 1000, &HintingDialog::IdSpin));

void HintingDialog::SetupWindow() {
    DialogBase::SetupWindow();
    FillHintingControls();
    FillHintingLists();
    // Comes after the boxes are set, since it takes its state from them and not from Values.
    EnableHintingControls();
}

void HintingDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

void HintingDialog::FillHintingControls() {
    for (const Switch& s : Switches)
        CheckDlgButton(Handle(), s.id, Values.*s.value ? BST_CHECKED : BST_UNCHECKED);
    for (const NumberField& f : NumberFields)
        SetDlgItemInt(Handle(), f.id, static_cast<UINT>(Values.*f.value), TRUE);
}

void HintingDialog::FillHintingLists() {
    FillStemListEdits(Handle(), Values);
}

void HintingDialog::EnableHintingControls() {
    for (const Switch& s : Switches) {
        const bool on = IsDlgButtonChecked(Handle(), s.id) == BST_CHECKED;
        // For the serif height 410 this tries 410, 1410 and 2410; an id without a control is
        // passed over.
        for (int id : s.controls)
            for (int offset : {0, HINT_STEPPER_OFFSET, HINT_LABEL_OFFSET})
                if (HWND control = GetDlgItem(Handle(), id + offset))
                    EnableWindow(control, on);
    }
}

int HintingDialog::ReadHintingLists() {
    ReadStemListEdits(Handle(), Values);
    return 0;
}

// Checks every field, also those greyed by their switch, and stops at the first bad one. By then
// the switches and the earlier fields are already in Values, but the callers copy Values to the
// record only after success.
int HintingDialog::ValidateHintingValues() {
    for (const Switch& s : Switches)
        Values.*s.value = IsDlgButtonChecked(Handle(), s.id) == BST_CHECKED ? 1 : 0;
    for (const NumberField& f : NumberFields) {
        char text[32] = "";
        GetDlgItemText(Handle(), f.id, text, sizeof text);
        int value = 0;
        if (!ReadShapeField(text, value) || value < f.minimum || value > f.maximum) {
            std::string message = LoadText(f.message);
            BWCCMessageBox(Handle(), message.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(Handle(), f.id));
            return -1;
        }
        Values.*f.value = static_cast<int16_t>(value);
    }
    return 0;
}

bool HintingDialog::ReadAll() {
    // The order matters: a bad number stops the && before the lists are parsed.
    return ValidateHintingValues() == 0 && ReadHintingLists() == 0;
}

void HintingDialog::CmOk(owl::Message&) {
    if (!ReadAll())
        return;
    Record.HintingBlock = Values;
    CloseDialog(IDOK);
}

// The HintingBlock keeps what Test, the histogram or the group button
// handed over.
void HintingDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void HintingDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Hinting-Dialog"));
}

void HintingDialog::IdTest(owl::Message&) {
    if (!ReadAll())
        return;
    // The message carries no data, so the record has to hold the new settings before it goes out.
    // The dialog stays open afterwards.
    Record.HintingBlock = Values;
    if (Parent())
        SendMessage(Parent()->Handle(), UM_APPLYHINTING, 0, 0);
}

void HintingDialog::IdGroup(owl::Message&) {
    if (!ReadAll())
        return;
    HWND owner = Parent() ? Parent()->Handle() : 0;
    char caption[128] = "";
    GetWindowText(Handle(), caption, sizeof caption);
    // The record takes the settings only if the group dialog ends with OK. Closing with
    // ID_WHOLE_FILE lets the caller tell this end from a plain OK.
    if (RunCharGroupDialogFor(Handle(), owner, Record, &Font, caption) == IDOK) {
        Record.HintingBlock = Values;
        CloseDialog(ID_WHOLE_FILE);
    }
}

void HintingDialog::IdHistogram(owl::Message&) {
    // Once a count has finished, later presses go straight to the histogram; a cancelled one is
    // tried again at the next press.
    if (!HistogramComputed) {
        if (!ReadAll())
            return;
        Record.HintingBlock = Values;
        // The histogram counts the stems as found, not snapped.
        HintingValues& h = Record.HintingBlock;
        const int16_t v = h.VSnapTolerance, t = h.HSnapTolerance;
        // h refers to the record itself, so the record holds zero tolerances while the parent
        // handles the message. They are put back whether or not the count was cancelled, and
        // Values keeps the real ones throughout.
        h.VSnapTolerance = h.HSnapTolerance = 0;
        // Without a parent there is no window to do the count, which is treated like a cancelled
        // run.
        LRESULT cancelled = Parent() ? SendMessage(Parent()->Handle(), UM_CALCHISTOGRAM, 0, 0) : 1;
        h.VSnapTolerance = v;
        h.HSnapTolerance = t;
        HistogramComputed = cancelled == 0;
    }
    if (HistogramComputed) {
        Dialogs().RunHistogramDialog(Handle(), Record, &Font, Values);
        FillHintingLists();
    }
}

void HintingDialog::IdSwitch(owl::Message&) {
    EnableHintingControls();
}

void HintingDialog::IdSpin(owl::Message& msg) {
    // Stepper 1210 belongs to edit 210; each edit id occurs once in NumberFields, so at most one
    // row steps.
    const int edit = msg.CommandId() - HINT_STEPPER_OFFSET;
    for (const NumberField& f : NumberFields)
        if (f.id == edit)
            StepRealEdit(msg, edit, f.minimum, f.maximum, f.fallback, f.step);
}
