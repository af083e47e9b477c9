// Character > Import and Character > Export: the file dialogs that choose
// the Illustrator file to import with its scaling, and the file and format
// of an export with its accessories or its bitmap size.
#pragma once

#include "common/file_dialog_base.h"
#include "common/settings_record.h"
#include "editor/save_as_dialog.h"

#include <cstdint>
#include <string>

struct EditRecord;
class Type1Font;

constexpr int IDC_IMPORT_FROM_UNITS = 111;
constexpr int IDC_IMPORT_FROM_VALUE = 112;
constexpr int IDC_IMPORT_TO_UNITS = 113;
constexpr int IDC_IMPORT_TO_VALUE = 114;
constexpr int IDC_IMPORT_ZERO_SHIFT = 121;
constexpr int IDC_IMPORT_SET_HSBW = 122;
constexpr int IDC_IMPORT_DEL_PATHS = 123;
constexpr int IDC_IMPORT_GUIDES = 124;

constexpr int IDC_EXPORT_FORMAT = 104;
constexpr int IDC_EXPORT_ACCESSORIES = 150;
constexpr int IDC_EXPORT_CROSSES = 151;
constexpr int IDC_EXPORT_HELPLINES = 152;
constexpr int IDC_EXPORT_STEMS = 153;
constexpr int IDC_EXPORT_HSBW = 154;
constexpr int IDC_EXPORT_SCALE = 161;
constexpr int IDC_EXPORT_WIDTH = 163;
constexpr int IDC_EXPORT_HEIGHT = 164;
constexpr int IDC_EXPORT_FILE_SIZE = 165;
constexpr int IDC_EXPORT_SIZE_LABEL = 170;
constexpr int IDC_EXPORT_CAPTION_FIRST = 171; // 171..177
constexpr int IDC_EXPORT_CAPTION_LAST = 177;
constexpr int IDC_EXPORT_SCALE_SPIN = 261;

// The folder text of a file dialog as the ImportPath setting keeps it.
std::string FolderSetting(const std::string& folderText);

class CharImportDialog : public FileDialogBase {
  public:
    CharImportDialog(owl::Window* parent, std::string* path, DialogPosition* position,
                     ImportOptionsBlock& options);

    ImportOptionsBlock& Options;

    void SetupWindow() override;
    bool CanClose() override;
    // The visibility of the two value edits by the combo selections.
    virtual void ShowScaleValues();
    virtual void StoreImportOptions();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdUnits(owl::Message& msg);
    void CmCancelImport(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};

class CharExportDialog : public FileSaveAsDialog {
  public:
    CharExportDialog(owl::Window* parent, EditRecord* record, std::string* path,
                     DialogPosition* position, ExportOptionsBlock& exportOptions,
                     ImportOptionsBlock& importOptions);

    EditRecord* Record = nullptr;
    ExportOptionsBlock& Options;
    ImportOptionsBlock& Folder;
    double BitmapScale = 1;
    int64_t BitmapFileSize = 100;
    int64_t BitmapWidth = 10, BitmapHeight = 10;

    void SetupWindow() override;
    bool CanClose() override;
    // The format of the combo's entry (0 AI 1.1, 1 AI 3, 2 BMP, 3 TIF); -1 none.
    int SelectedFormat() const;
    virtual void ShowFormatControls();
    virtual void ComputeBitmapSize();
    virtual void StoreExportOptions();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdFormat(owl::Message& msg);
    void IdScaleSpin(owl::Message& msg);
    void CmCancelExport(owl::Message& msg);
    void CmHelpExport(owl::Message& msg);
};
