// The stem histogram of the Hinting dialog: a view that draws how often
// each stem width 0..200 occurs in the font, by direction and class of
// glyph, and tells its parent the width and count under the mouse; and the
// dialog around it, which also shows and edits the two stem snap lists.
#pragma once

#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "document/stem_histogram.h"
#include "platform/owl.h"

#include <array>

class Type1Font;

constexpr int IDC_HISTOGRAM_HORIZONTAL = 101;
constexpr int IDC_HISTOGRAM_VERTICAL = 102;
constexpr int IDC_HISTOGRAM_UPPERCASE = 301;
constexpr int IDC_HISTOGRAM_LOWERCASE = 302;
constexpr int IDC_HISTOGRAM_OTHER = 303;
constexpr int IDC_HISTOGRAM_WIDTH = 401;
constexpr int IDC_HISTOGRAM_COUNT = 402;

class StemHistogramView : public owl::Window {
  public:
    // The histogram belongs to the caller and must outlive the view.
    StemHistogramView(EditRecord& record, Type1Font& font, const StemHistogram& histogram,
                      owl::Window* parent);
    ~StemHistogramView() override;

    const char* ClassName() override { return "SV_HistogrammWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // One width unit across and one stem up per logical unit, y up, the
    // axes' origin near the lower left corner.
    void SetHistogramMapping(HDC dc);
    // The logical width under a client x; -1 left of 0 or right of 200.
    int WidthAt(int clientX);

    EditRecord& Record;
    Type1Font& Font;
    const StemHistogram& Histogram;
    std::array<int16_t, HISTOGRAM_WIDTHS> Heights{}; // of the last paint
    bool Highlighted = false;
    int16_t HighlightWidth = 0;
    int16_t HighlightHeight = 0;
    HCURSOR Cursor = 0;
    HCURSOR HStemCursor = 0;
    HCURSOR VStemCursor = 0;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMMouseMove(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMSetCursor(owl::Message& msg);
    void WMEraseBkgnd(owl::Message& msg);

  private:
    void DrawBar(HDC dc, int width, int height, HPEN pen);
};

class HistogramDialog : public DialogBase {
  public:
    HistogramDialog(EditRecord& record, Type1Font& font, HintingValues& values,
                    const StemHistogram& histogram, owl::Window* parent, const char* templateName,
                    DialogPosition* position);

    EditRecord& Record;
    Type1Font& Font;
    StemHistogramView* View = nullptr; // a child window, freed with the dialog
    HintingValues& Values;             // the Hinting dialog's copy

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdChoice(owl::Message& msg);
    void UMHistogramHover(owl::Message& msg);
    void UMHistogramPick(owl::Message& msg);

  private:
    const StemHistogram& histogram_;
};
