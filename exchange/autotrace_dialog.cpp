// The Autotrace dialog.
#include "exchange/autotrace_dialog.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

namespace {

// The fields in the order they are checked, with their ranges and messages.
struct TraceField {
    int Id;
    int Minimum, Maximum;
    UINT Message;
    // A pointer to the member, so one table serves both filling the fields and reading them back.
    int16_t TraceOptionsBlock::*Value;
};

// The ranges are repeated as limits in the spin handlers below; change both together, or the
// arrows reach values that OK refuses.
constexpr TraceField TRACE_FIELDS[] = {
    {IDC_TRACE_LINES, 1, 100, IDS_TRACE_BAD_LINE_TOLERANCE, &TraceOptionsBlock::LineTolerance},
    {IDC_TRACE_CURVES, 1, 100, IDS_TRACE_BAD_CURVE_TOLERANCE, &TraceOptionsBlock::CurveTolerance},
    {IDC_TRACE_MIN_SIZE, 1, 100, IDS_TRACE_BAD_MIN_SIZE, &TraceOptionsBlock::MinSize},
    {IDC_TRACE_SMOOTHING, 0, 10, IDS_TRACE_BAD_SMOOTHING, &TraceOptionsBlock::Smoothing},
};

} // namespace

TraceDialog::TraceDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                         EditRecord& record, Type1Font* font)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(TraceDialog, DialogBase, owl::OnCommand(IDOK, &TraceDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &TraceDialog::CmCancel),
                          owl::OnChild(IDC_TRACE_TEST, &TraceDialog::CmTest),
                          owl::OnChild(ID_HELP_BUTTON, &TraceDialog::CmHelp),
                          owl::OnChild(IDC_TRACE_LINES_SPIN, &TraceDialog::IdLinesSpin),
                          owl::OnChild(IDC_TRACE_CURVES_SPIN, &TraceDialog::IdCurvesSpin),
                          owl::OnChild(IDC_TRACE_SMOOTHING_SPIN, &TraceDialog::IdSmoothingSpin),
                          owl::OnChild(IDC_TRACE_MIN_SIZE_SPIN, &TraceDialog::IdMinSizeSpin));

void TraceDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

void TraceDialog::SetupWindow() {
    DialogBase::SetupWindow();
    // Without settings the fields show the defaults of a fresh TraceOptionsBlock.
    const TraceOptionsBlock shown = AppSettings ? AppSettings->TraceOptions : TraceOptionsBlock{};
    for (const TraceField& f : TRACE_FIELDS)
        SetEditInt(f.Id, shown.*f.Value);
}

int TraceDialog::ReadTraceOptions() {
    // Works on a copy that starts from the stored options: members without a field keep their
    // values, and a refusal halfway through leaves the settings as they were.
    TraceOptionsBlock read = AppSettings ? AppSettings->TraceOptions : TraceOptionsBlock{};
    for (const TraceField& f : TRACE_FIELDS) {
        char buffer[16] = "";
        GetDlgItemText(Handle(), f.Id, buffer, sizeof buffer);
        int v = 0;
        // Text that is no whole number is refused just like a value out of range. 0 passes for the
        // smoothing but not for the other three, and 101 fails for the tolerances.
        if (!ReadWholeNumber(buffer, v) || v < f.Minimum || v > f.Maximum) {
            std::string text = LoadText(f.Message);
            BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
            SetFocus(GetDlgItem(Handle(), f.Id));
            return -1;
        }
        // The narrowing loses nothing, as the value is at most 100 here.
        read.*f.Value = static_cast<int16_t>(v);
    }
    // Without settings the checked values are dropped, yet the result is still 0 and the dialog
    // can close.
    if (AppSettings)
        AppSettings->TraceOptions = read;
    return 0;
}

void TraceDialog::CmOk(owl::Message&) {
    if (ReadTraceOptions() == 0)
        CloseDialog(IDOK);
}

// Without validation; what Test stored stays stored.
void TraceDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

// The dialog stays open. The options have to be stored before the message goes out, because
// SendMessage returns only after the parent has handled it.
void TraceDialog::CmTest(owl::Message&) {
    if (ReadTraceOptions() == 0 && Parent())
        SendMessage(Parent()->Handle(), UM_TRACETEST, 0, 0);
}

void TraceDialog::CmHelp(owl::Message&) {
    // The text is the keyword looked up in the help file, so it must match the one there and is
    // not a caption to translate.
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Tracing-Dialog"));
}

// This and the three handlers below change just the edit field; the settings follow with Test or
// OK.
void TraceDialog::IdLinesSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_TRACE_LINES, 1, 100, 2, 1);
}

void TraceDialog::IdCurvesSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_TRACE_CURVES, 1, 100, 3, 1);
}

void TraceDialog::IdSmoothingSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_TRACE_SMOOTHING, 0, 10, 0, 1);
}

void TraceDialog::IdMinSizeSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_TRACE_MIN_SIZE, 1, 100, 10, 1);
}
