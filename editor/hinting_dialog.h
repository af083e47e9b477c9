// The Hinting dialog of Tools > Hinting: the autohinter's settings, edited
// on a copy of the record's HintingBlock. Test, the histogram, the group run
// and OK hand the copy to the record; Cancel leaves the record as they
// left it.
#pragma once

#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "document/glyph_tool_dialogs.h"

#include <string>
#include <vector>

class Type1Font;

// Control ids of the HINTING template; each edit's stepper is 1000 more,
// its label 2000 more.
constexpr int IDC_HINT_VERTICAL = 200;
constexpr int IDC_HINT_VMIN = 210;
constexpr int IDC_HINT_VMAX = 211;
constexpr int IDC_HINT_VLIST = 220;
constexpr int IDC_HINT_VTOLERANCE = 221;
constexpr int IDC_HINT_HORIZONTAL = 300;
constexpr int IDC_HINT_HMIN = 310;
constexpr int IDC_HINT_HMAX = 311;
constexpr int IDC_HINT_HLIST = 320;
constexpr int IDC_HINT_HTOLERANCE = 321;
constexpr int IDC_HINT_SERIFS = 400;
constexpr int IDC_HINT_SERIF_HEIGHT = 410;
constexpr int IDC_HINT_GHOSTS = 500;
constexpr int IDC_HINT_GHOST_WIDTH = 510;
constexpr int IDC_HINT_TEST = 11;
constexpr int IDC_HINT_HISTOGRAM = 21;
constexpr int HINT_STEPPER_OFFSET = 1000;
constexpr int HINT_LABEL_OFFSET = 2000;

constexpr UINT IDS_HINT_VMIN_RANGE = 20472;
constexpr UINT IDS_HINT_VMAX_RANGE = 20473;
constexpr UINT IDS_HINT_VTOLERANCE_RANGE = 20474;
constexpr UINT IDS_HINT_HMIN_RANGE = 20475;
constexpr UINT IDS_HINT_HMAX_RANGE = 20476;
constexpr UINT IDS_HINT_HTOLERANCE_RANGE = 20477;
constexpr UINT IDS_HINT_SERIF_RANGE = 20478;
constexpr UINT IDS_HINT_GHOST_RANGE = 20479;

// The numbers of a stem list as the user typed it: every run of digits in
// 1..9999, the first twelve, sorted ascending.
std::vector<int16_t> ParseStemList(const std::string& text);
// " 80  88  " for 80 and 88.
std::string FormatStemList(const int16_t* values, int count);
// The two list edits (IDC_HINT_HLIST, IDC_HINT_VLIST) of a dialog: filled
// from the values (an empty list leaves its edit alone), and read back,
// each edit only when the user changed it, both lists sorted.
void FillStemListEdits(HWND dialog, const HintingValues& values);
void ReadStemListEdits(HWND dialog, HintingValues& values);

class HintingDialog : public DialogBase {
  public:
    HintingDialog(EditRecord& record, Type1Font& font, owl::Window* parent,
                  const char* templateName, DialogPosition* position);

    EditRecord& Record;
    Type1Font& Font;
    HintingValues Values; // the dialog's copy
    bool HistogramComputed = false;

    virtual void EnableHintingControls();
    virtual void FillHintingLists();
    virtual void FillHintingControls();
    virtual int ReadHintingLists();
    // 0, or -1 after the first bad field's message.
    virtual int ValidateHintingValues();

    void SetupWindow() override;
    void DefaultDialogPlacement() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdTest(owl::Message& msg);
    void IdGroup(owl::Message& msg);
    void IdHistogram(owl::Message& msg);
    void IdSwitch(owl::Message& msg);
    void IdSpin(owl::Message& msg);

  private:
    bool ReadAll();
};
