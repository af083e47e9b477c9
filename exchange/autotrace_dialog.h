// The Autotrace dialog: the line and curve tolerances, the smallest contour
// traced and the smoothing radius of the settings' trace options. Test
// stores them and asks the character window for a trial trace.
#pragma once

#include "common/dialog_base.h"
#include "common/settings_record.h"

class Type1Font;
struct EditRecord;

constexpr int IDC_TRACE_TEST = 11;
constexpr int IDC_TRACE_LINES = 151;
constexpr int IDC_TRACE_CURVES = 152;
constexpr int IDC_TRACE_SMOOTHING = 153;
constexpr int IDC_TRACE_MIN_SIZE = 154;
constexpr int IDC_TRACE_LINES_SPIN = 251;
constexpr int IDC_TRACE_CURVES_SPIN = 252;
constexpr int IDC_TRACE_SMOOTHING_SPIN = 253;
constexpr int IDC_TRACE_MIN_SIZE_SPIN = 254;

class TraceDialog : public DialogBase {
  public:
    TraceDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                EditRecord& record, Type1Font* font);

    EditRecord& Record;
    Type1Font* Font;
    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    // 0 with the four values stored; -1 a refused field (its message
    // shown, nothing stored).
    virtual int ReadTraceOptions();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdLinesSpin(owl::Message& msg);
    void IdCurvesSpin(owl::Message& msg);
    void IdSmoothingSpin(owl::Message& msg);
    void IdMinSizeSpin(owl::Message& msg);
};
