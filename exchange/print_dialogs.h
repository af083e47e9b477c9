// The user interface around the print engines: the Print dialog with its live
// preview pane, the printing box whose Cancel stops a job, the printer choice
// (Print Setup) and the file dialog that names a PDF for the PDF device.
#pragma once

#include "common/dialog_base.h"
#include "common/file_dialog_base.h"
#include "common/settings_record.h"

#include <memory>
#include <string>
#include <vector>

struct EditRecord;
class Type1Font;
class CharPrinter;
class SampleTextPrinter;

// Control ids of PRINT_DIALOG.
constexpr int IDC_PRINT_SETUP = 29;   // the driver's own set-up
constexpr int IDC_PRINT_PRINTER = 30; // another printer
constexpr int IDC_PRINT_NAME = 100;   // the printer's name
constexpr int IDC_PRINT_AUTO = 101;
constexpr int IDC_PRINT_UNITS1000 = 102;
constexpr int IDC_PRINT_CAPHEIGHT = 103;
constexpr int IDC_PRINT_BLACK = 111;
constexpr int IDC_PRINT_WHITE = 112;
constexpr int IDC_PRINT_TRANSPARENT = 113;
constexpr int IDC_PRINT_SIZE1000 = 202;
constexpr int IDC_PRINT_SIZECAP = 203;
constexpr int IDC_PRINT_GREY = 211;
constexpr int IDC_PRINT_SIZE1000_SPIN = 302;
constexpr int IDC_PRINT_SIZECAP_SPIN = 303;
constexpr int IDC_PRINT_GREY_SPIN = 311;
constexpr int IDC_PRINT_SIZE1000_MM = 402;
constexpr int IDC_PRINT_SIZECAP_MM = 403;
constexpr int IDC_PRINT_GREY_PERCENT = 411;
constexpr int IDC_PRINT_LEGEND = 501;
constexpr int IDC_PRINT_CROSSES = 502;
constexpr int IDC_PRINT_ANCHORS = 503;
constexpr int IDC_PRINT_GUIDES = 504;
constexpr int IDC_PRINT_STEMS = 505;
constexpr int IDC_PRINT_CONTROLS = 506;
constexpr int IDC_PRINT_KERNING = 507;
constexpr int IDC_PRINT_COORDS = 508;
constexpr int IDC_PRINT_SUBJECT = 901;
// Control ids of SELECT_PRINTER and of the printing boxes.
constexpr int IDC_PRINTER_LIST = 150;
constexpr int IDC_PRINTING_FIRST = 101; // 101..104: first line, font, file, printer

DialogPosition* PrintingBoxPosition();

// The preview pane's box in PRINT_DIALOG, in dialog units.
constexpr int PREVIEW_BOX_X = 9, PREVIEW_BOX_Y = 18, PREVIEW_BOX_W = 148, PREVIEW_BOX_H = 182;

// Opens the printer driver's own set-up (DEVICEMODE of DRIVER.DRV) for the
// device; nothing when a name is empty or the driver cannot be loaded.
void OpenPrinterDriverSetup(HWND owner, const std::string& driver, const std::string& device,
                            const std::string& port);

class PrintPreviewPane : public owl::Window {
  public:
    PrintPreviewPane(owl::Window* parent, EditRecord* record, Type1Font* font);
    EditRecord* Record;
    Type1Font* Font;

    const char* ClassName() override { return "SV_PRTPreviewWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    // Moves the pane to a box given in the dialog's units; the box in pixels comes back.
    virtual void PlaceInDialogUnits(int& x, int& y, int& width, int& height);

    OWL_DECLARE_RESPONSE_TABLE()
    void WMLButtonDown(owl::Message& msg);
};

class PrintDialog : public DialogBase {
  public:
    PrintDialog(EditRecord* record, Type1Font* font, owl::Window* parent, CharPrinter* charEngine,
                SampleTextPrinter* textEngine, const char* templateName, DialogPosition* position,
                Settings* settings);
    ~PrintDialog() override;

    EditRecord* Record;
    Type1Font* Font;
    Settings* SettingsRef;
    CharPrinter* CharEngine;
    SampleTextPrinter* TextEngine;
    std::unique_ptr<Settings> Working;
    std::unique_ptr<PrintPreviewPane> Pane;

    void SetupWindow() override;
    virtual void PlacePreviewPane();
    virtual void FillControls();
    virtual void ShowSubjectControls();
    virtual void ReadControlsLeniently();
    virtual bool ReadAndValidate();
    virtual void EnableFields();
    virtual void TakeNewDefaultPrinter();
    virtual void OpenDriverSetup();
    virtual void RedrawPreview();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdPrinter(owl::Message& msg);
    void IdSetup(owl::Message& msg);
    void IdSizeMode(owl::Message& msg);
    void IdSurface(owl::Message& msg);
    void IdAccessory(owl::Message& msg);
    void IdSubject(owl::Message& msg);
    void IdSize1000Spin(owl::Message& msg);
    void IdSizeCapSpin(owl::Message& msg);
    void IdGreySpin(owl::Message& msg);
    void UMPreviewClick(owl::Message& msg);

  private:
    PrintOptionsBlock& Options() { return Working->PrintOptions; }
    uint8_t& SubjectMode();
    int16_t& SubjectSize1000();
    int16_t& SubjectSizeCap();
    // The size mode, the check boxes and the surface; true when Black is
    // chosen and its grey is still to be read.
    bool ReadCheckBoxes();
    bool ReadHeight(int id, int fallback, int16_t& field, bool strict, UINT message);
};

class PrintingDialog : public DialogBase {
  public:
    PrintingDialog(EditRecord* record, const std::string& firstLine, owl::Window* parent,
                   const char* templateName, DialogPosition* position);
    EditRecord* Record;
    std::string FirstLine;

    void SetupWindow() override;
    void PlaceDialog() override;
    // Closes the box as its Cancel button does.
    void CloseBox();
};

// True when a press of the box's Cancel button waits in the queue (the
// press is taken out): a left click, or a key while the button has the focus.
bool PrintCancelRequested(PrintingDialog& box);

class PrinterSetupDialog : public DialogBase {
  public:
    PrinterSetupDialog(owl::Window* parent, const char* templateName, DialogPosition* position);

    void SetupWindow() override;
    virtual void OpenDriverSetup(const std::string& driver, const std::string& device,
                                 const std::string& port);

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdSetup(owl::Message& msg);

  private:
    std::vector<std::string> EntryKeys; // the [devices] key of each list entry
    // The selected entry's device, driver and ports; false when none is selected.
    bool SelectedPrinter(std::string& device, std::string& driver, std::string& ports);
};

// Asks for the PDF file of a print job (PRINT_TO_FILE); false on Cancel.
class PrintFileDialog : public FileDialogBase {
  public:
    PrintFileDialog(owl::Window* parent, std::string* path);
    void SetupWindow() override; // names typed without an extension get ".pdf"
};
