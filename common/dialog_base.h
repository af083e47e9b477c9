// The base of every dialog: it reopens each kind of dialog where the user
// last left it, paints the dialog background pattern, realises the palette
// on activation, turns F1 into the dialog's Help button, and fills and steps
// numeric edit fields from the up-down buttons beside them.
#pragma once

#include "controls/svcc.h" // UBN_UP, UBN_DOWN: the up-down button's notifications
#include "platform/owl.h"

#include <cstdint>

// The Help button of every dialog.
constexpr int ID_HELP_BUTTON = 99;

// The remembered screen position of one kind of dialog, for the run only.
struct DialogPosition {
    uint8_t Valid = 0; // placed at least once
    int16_t X = 0;     // window's top-left corner, screen pixels
    int16_t Y = 0;
};

// One remembered place per kind of dialog.
enum DialogPositionSlot : int {
    PREFS_DIALOG_POSITION,
    FILEOPEN_DIALOG_POSITION,
    FONTBROWSER_DIALOG_POSITION,
    FILEHEADER_DIALOG_POSITION,
    FILESAVEAS_DIALOG_POSITION,
    FILEINFO_DIALOG_POSITION,
    FILEPARAMETERS_DIALOG_POSITION,
    FONTBBOX_DIALOG_POSITION,
    FONTMATRIX_DIALOG_POSITION,
    KERN_STEP_DIALOG_POSITION,
    SAMPLE_TEXT_DIALOG_POSITION,
    UNDERLINE_DIALOG_POSITION,
    AUTOKERN_DIALOG_POSITION,
    KERN_GROUP_DIALOG_POSITION,
    KERN_LOAD_DIALOG_POSITION,
    KERN_TABLE_LOAD_DIALOG_POSITION,
    KERN_TABLE_SAVE_DIALOG_POSITION,
    RECTANGLE_DIALOG_POSITION,
    ELLIPSE_DIALOG_POSITION,
    CHARSAVEAS_DIALOG_POSITION,
    COMMAND_POSITION_DIALOG_POSITION,
    CHARNEW_DIALOG_POSITION,
    FLEX_POSITION_DIALOG_POSITION,
    CHARLOAD_DIALOG_POSITION,
    COMMAND_INSERT_DIALOG_POSITION,
    GRID_DIALOG_POSITION,
    PRINT_DIALOG_POSITION,
    SEACBUILD_DIALOG_POSITION,
    CHARGROUP_DIALOG_POSITION,
    PRINTING_BOX_POSITION,
    SUBR_INSERT_DIALOG_POSITION,
    PRINTER_SETUP_POSITION,
    SUBR_SAVE_DIALOG_POSITION,
    PRINT_FILE_POSITION,
    TRANSFORM_DIALOG_POSITION,
    EXPAND_DIALOG_POSITION,
    OUTLINE_DIALOG_POSITION,
    SMALL_CAPS_DIALOG_POSITION,
    SPACING_DIALOG_POSITION,
    HINTING_DIALOG_POSITION,
    ENCODING_DIALOG_POSITION,
    CHAR_STATISTICS_DIALOG_POSITION,
    KEYLIST_DIALOG_POSITION,
    CHARLIST_DIALOG_POSITION,
    TEMPLATE_DIALOG_POSITION,
    BACKGROUND_BITMAP_DIALOG_POSITION,
    BITMAP_OPEN_DIALOG_POSITION,
    TRACE_DIALOG_POSITION,
    HISTOGRAM_DIALOG_POSITION,
    CHAR_IMPORT_DIALOG_POSITION,
    CHAR_EXPORT_DIALOG_POSITION,
    DIALOG_POSITION_COUNT
};
// One per kind of dialog; built and freed by the frame window.
extern DialogPosition* DialogPositions[DIALOG_POSITION_COUNT];
void CreateDialogPositions();
void FreeDialogPositions();

class DialogBase : public owl::Dialog {
  public:
    // `parent` must be given; `position` is not owned and may be null (no memory).
    DialogBase(owl::Window* parent, const char* templateName, DialogPosition* position);
    ~DialogBase() override;

    DialogPosition* Position = nullptr;
    uint8_t FromKernWindow = 0; // the parent window object is a kerning window

    // Ends the dialog after remembering where it stands.
    void CloseDialog(int result) override;

    virtual void PlaceDialog();
    virtual void RestoreDialogPosition();
    virtual void DefaultDialogPlacement();
    // Right-aligned in four characters.
    virtual void SetEditInt(int id, int value);
    // "+" for 1..999, padded to four characters.
    virtual void SetEditSignedInt(int id, int value);
    virtual void SetEditReal(int id, double value, int decimals);
    // "+" for every value above 0, padded to four characters.
    virtual void SetEditSignedReal(int id, double value, int decimals);
    // Steppers for an up-down button's WM_COMMAND; the edit `editId` is changed.
    virtual void StepRealEdit(const owl::Message& msg, int editId, double minimum, double maximum,
                              double defaultValue, double step);
    virtual void StepSignedRealEdit(const owl::Message& msg, int editId, double minimum,
                                    double maximum, double defaultValue, double step);
    virtual void StepRealEditOnGrid(const owl::Message& msg, int editId, double minimum,
                                    double maximum, double defaultValue, double step);
    virtual void StepSignedRealEditOnGrid(const owl::Message& msg, int editId, double minimum,
                                          double maximum, double defaultValue, double step);
    virtual void PlaceBesideMainWindow(HWND reference);

    // WM_INITDIALOG: the library's set-up, then the placement.
    void SetupWindow() override;
    void SetupDialog() { SetupWindow(); }

    OWL_DECLARE_RESPONSE_TABLE()
    void WMCtlColor(owl::Message& msg);
    void WMActivateDialog(owl::Message& msg);
    void UMHelpRequest(owl::Message& msg);
    void IdHelp(owl::Message& msg); // nothing; dialogs with a Help button handle it

  private:
    void Step(const owl::Message& msg, int editId, double minimum, double maximum,
              double defaultValue, double step, bool onGrid, bool isSigned);
};

// The WH_MSGFILTER hook: F1 in a dialog, message box or menu sends
// UM_HELPREQUEST to the active window and is consumed.
LRESULT HelpHookProc(int code, WPARAM wParam, LPARAM lParam);
// Text of a real value as the edits show it (exposed for the dialogs' own use).
std::string FormatEditReal(double value, int decimals, bool isSigned);
