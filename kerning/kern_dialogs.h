// The kerning window's dialogs: the amount step, the sample text, the
// underline band, the auto-kerning settings, the kern pair list (group and
// load) and the kern table file dialogs.
#pragma once

#include "common/dialog_base.h"
#include "common/file_dialog_base.h"
#include "exchange/bitmap_open_dialog.h"

#include <array>
#include <cstdint>
#include <string>

// Gives the user windows onto one Type1Font, which all but the two file dialogs hold by reference,
// so the font must outlive them. Controls and menu commands reach the Cm and Id handlers through
// the response tables. KernPairDialog carries the work on the pair list, and KernLoadDialog reuses
// it with its own setup, selection display and list handling. The file dialogs take a string
// pointer for the path; loading, merging and saving are separate functions that work from such a
// path.
class Type1Font;
class KernPairList;
class KernPairPreview;
struct EditRecord;

// Remembered places of the dialogs.
constexpr int KERN_STEP_DIALOG_POSITION = 30;
constexpr int SAMPLE_TEXT_DIALOG_POSITION = 31;
constexpr int UNDERLINE_DIALOG_POSITION = 32;
constexpr int AUTOKERN_DIALOG_POSITION = 33;
constexpr int KERN_GROUP_DIALOG_POSITION = 34;
constexpr int KERN_LOAD_DIALOG_POSITION = 35;
constexpr int KERN_TABLE_LOAD_DIALOG_POSITION = 36;
constexpr int KERN_TABLE_SAVE_DIALOG_POSITION = 37;

// Controls.
constexpr int IDC_KERN_STEP = 150;
// Control numbers need to be unique only within one dialog: 150 is the step field, the sample text
// and the pair list in turn.
constexpr int IDC_SAMPLE_TEXT = 150;
constexpr int IDC_SAMPLE_TEST = 11;
constexpr int IDC_SAMPLE_FIT = 250;
constexpr int IDC_UNDERLINE_SHOW = 100;
constexpr int IDC_UNDERLINE_POSITION = 201;
constexpr int IDC_UNDERLINE_POSITION_SPIN = 202;
constexpr int IDC_UNDERLINE_THICKNESS = 301;
constexpr int IDC_UNDERLINE_THICKNESS_SPIN = 302;
constexpr int IDC_AUTOKERN_TEST = 11;
constexpr int IDC_AUTOKERN_GROUP = 14;
constexpr int IDC_AUTOKERN_MODE_AUTO = 100;
constexpr int IDC_AUTOKERN_MODE_FIXED = 200;
constexpr int IDC_AUTOKERN_MODE_PROPORTIONAL = 300;
// The hundreds tie a field to its mode: 151 to 171 go with automatic (100), 251 with fixed (200),
// 351 and 361 with proportional (300).
constexpr int IDC_AUTOKERN_INTENSITY = 151;
constexpr int IDC_AUTOKERN_MINIMUM = 161;
constexpr int IDC_AUTOKERN_MAXIMUM = 171;
constexpr int IDC_AUTOKERN_FIXED = 251;
constexpr int IDC_AUTOKERN_RELATIVE = 351;
constexpr int IDC_AUTOKERN_ABSOLUTE = 361;
constexpr int IDC_KERN_PAIR_LIST = 150;
constexpr int IDC_KERN_PAIR_COUNT = 161;
constexpr int IDC_KERN_SELECTED_COUNT = 162;
constexpr int IDC_KERN_FORMAT = 110;
// Equal to the number of the group button and different from IDOK (1) and IDCANCEL (2), so a
// caller can tell this ending from the usual two.
constexpr int AUTOKERN_GROUP_RESULT = 14;
constexpr int KERN_SAMPLE_TEXT_LIMIT = 255;

// Commands of the pair dialogs' menu.
constexpr UINT CM_KERNSELECTALL = 111;
constexpr UINT CM_KERNSELECTNONE = 112;
constexpr UINT CM_KERNSELECTUPPERUPPER = 121;
constexpr UINT CM_KERNSELECTUPPERLOWER = 122;
constexpr UINT CM_KERNSELECTLOWERLOWER = 123;
constexpr UINT CM_KERNSELECTINVERT = 131;
// Menu commands and control notifications both arrive as WM_COMMAND, so a new command number must
// avoid the pair dialog's controls 110, 150, 161 and 162 as well as IDOK and IDCANCEL.
constexpr UINT CM_KERNADDTIGHT = 211;
constexpr UINT CM_KERNADDNORMAL = 212;
constexpr UINT CM_KERNADDLOOSE = 213;
constexpr UINT CM_KERNADDPFM = 214;
constexpr UINT CM_KERNLOADFILE = 215;
constexpr UINT CM_KERNSAVEALL = 216;
constexpr UINT CM_KERNSAVESELECTION = 217;
constexpr UINT CM_KERNCOPY = 221;
constexpr UINT CM_KERNPASTE = 222;
constexpr UINT CM_KERNDELETEALL = 311;
constexpr UINT CM_KERNDELETESELECTION = 312;
constexpr UINT CM_KERNDELETEZERO = 321;
constexpr UINT CM_KERNSORTLEFT = 411;
constexpr UINT CM_KERNSORTRIGHT = 412;
constexpr UINT CM_KERNSORTVALUE = 421;

// Reads the whole text as a whole decimal number with an optional sign,
// blanks around it allowed; false for anything else.
bool ReadKernField(const std::string& text, int& value);

class KernStepDialog : public DialogBase {
  public:
    KernStepDialog(owl::Window* parent, Type1Font& font);
    void DefaultDialogPlacement() override;
    void SetupWindow() override;
    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    Type1Font& Font;
};

class SampleTextDialog : public DialogBase {
  public:
    SampleTextDialog(owl::Window* parent, Type1Font& font, HWND pairView);
    void DefaultDialogPlacement() override;
    void SetupWindow() override;
    virtual std::string ReadSampleText();
    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdList(owl::Message& msg);
    Type1Font& Font;
    HWND PairView;
};

class UnderlineDialog : public DialogBase {
  public:
    UnderlineDialog(owl::Window* parent, Type1Font& font);
    void SetupWindow() override;
    virtual int ValidateAndStore();
    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdPositionSpin(owl::Message& msg);
    void IdThicknessSpin(owl::Message& msg);
    void UMStartup(owl::Message& msg);
    Type1Font& Font;
};

class AutoKernDialog : public DialogBase {
  public:
    AutoKernDialog(owl::Window* parent, Type1Font& font);
    void SetupWindow() override;
    virtual void FillControls();
    virtual int ValidateAndStore();
    virtual void ShowCurrentAmount();
    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmGroup(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdModeAuto(owl::Message& msg);
    void IdModeFixed(owl::Message& msg);
    void IdModeProportional(owl::Message& msg);
    void IdIntensitySpin(owl::Message& msg);
    void IdMinimumSpin(owl::Message& msg);
    void IdMaximumSpin(owl::Message& msg);
    void IdFixedSpin(owl::Message& msg);
    void IdRelativeSpin(owl::Message& msg);
    void IdAbsoluteSpin(owl::Message& msg);
    Type1Font& Font;

  private:
    void EnableMode(int mode);
};

class KernPairDialog : public DialogBase {
  public:
    KernPairDialog(owl::Window* parent, Type1Font& font, const char* templateName = "KERNGROUP",
                   DialogPosition* position = nullptr);
    void SetupWindow() override;
    virtual void UpdateGroupMenu();
    virtual void ShowPreviewPair(int index);
    virtual void UpdatePreviewFromList();
    // The selection exists twice, as highlighted lines in the list and as the PairSelected flag of
    // the pairs. This method carries the first into the second; ShowSelectionInList goes the other
    // way.
    virtual void ReadSelectionFromList();
    virtual void ShowSelectionInList();
    virtual int LoadKernTableFile();
    // SaveKernTableFile takes a flag of the same name with the whole list and hands both to the
    // writer. It returns -1 for an empty list, when the user declines to replace a file and when
    // writing fails.
    virtual int SaveKernTable(bool all);
    virtual void FillPairList();
    virtual void ShowPairCounts();
    // The list line of pair i (1-based).
    std::string PairLine(int index) const;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void CmAddTight(owl::Message& msg);
    void CmAddNormal(owl::Message& msg);
    void CmAddLoose(owl::Message& msg);
    void CmAddPfm(owl::Message& msg);
    void CmLoadFile(owl::Message& msg);
    void CmSaveAll(owl::Message& msg);
    void CmSaveSelection(owl::Message& msg);
    void CmCopy(owl::Message& msg);
    void CmPaste(owl::Message& msg);
    void CmDeleteAll(owl::Message& msg);
    void CmDeleteSelection(owl::Message& msg);
    void CmDeleteZero(owl::Message& msg);
    void CmSelectAll(owl::Message& msg);
    void CmSelectNone(owl::Message& msg);
    void CmSelectInvert(owl::Message& msg);
    void CmSelectUpperUpper(owl::Message& msg);
    void CmSelectUpperLower(owl::Message& msg);
    void CmSelectLowerLower(owl::Message& msg);
    void CmSortLeft(owl::Message& msg);
    void CmSortRight(owl::Message& msg);
    void CmSortValue(owl::Message& msg);
    // Virtual, so a response table entry that names this method also reaches the override in
    // KernLoadDialog.
    virtual void IdList(owl::Message& msg);
    void UMStartup(owl::Message& msg);

    Type1Font& Font;
    const char* HelpKey = "Kerning-Gruppe";
    KernPairPreview* Preview = nullptr; // a child object: the dialog frees it

  protected:
    void CreatePreview();
    HWND List() const;
    int LineCount() const;
    void AfterListChange();
    void AddBuiltinSet(int set);
    // Two flags give four combinations, but the menu offers three: true/true for upper-upper,
    // true/false for upper-lower, false/false for lower-lower.
    void SelectByClass(bool leftCapital, bool rightCapital);
    void Sort(int by);
};

class KernLoadDialog : public KernPairDialog {
  public:
    KernLoadDialog(owl::Window* parent, Type1Font& font);
    void SetupWindow() override;
    void ShowSelectionInList() override;
    OWL_DECLARE_RESPONSE_TABLE()
    void CmOkLoad(owl::Message& msg);
    void IdList(owl::Message& msg) override;
    void UMPreviewDblClk(owl::Message& msg);
};

class KernTableLoadDialog : public BitmapOpenDialog {
  public:
    KernTableLoadDialog(owl::Window* parent, EditRecord* record, Type1Font* font,
                        std::string* path);
    // The entry picked does not decide how LoadKernFile reads the file: it gets just the path, and
    // SniffKernFile goes by the extension KRN, AFM or PFM, otherwise by the first two bytes, where
    // 0 and 1 mean PFM.
    std::vector<FileFormatEntry> FormatEntries() const override;
};

class KernTableSaveDialog : public FileDialogBase {
  public:
    // SaveKernTableFile asks before replacing an existing file, and it checks the writer's target
    // path, not the string it was given.
    KernTableSaveDialog(owl::Window* parent, std::string* path);
    OWL_DECLARE_RESPONSE_TABLE()
    void CmHelp(owl::Message& msg);
};
