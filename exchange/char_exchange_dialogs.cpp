/*
 * Two file dialogs that carry the import and export options along with the file name. SetupWindow
 * loads the option records into the controls; CanClose and the cancel handlers write them back, so
 * the choices survive a cancelled dialog too. Both store the folder in ImportPath, which import
 * and export share. The export dialog also keeps the file mask, the visible controls and the
 * computed picture size in step with the chosen format and scale, reading the controls anew each
 * time through SelectedFormat and ComputeBitmapSize.
 */
#include "exchange/char_exchange_dialogs.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "editor/font_open_dialog.h"
#include "exchange/bitmap_export.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Export combo entry -> format, and back: AI 3 is listed first.
constexpr int kEntryFormat[4] = {1, 0, 2, 3};

const char* MaskOfFormat(int format) {
    return format == 2 ? "*.bmp" : format == 3 ? "*.tif" : "*.ai";
}

std::string DialogText(HWND dialog, int id) {
    char buffer[FILE_DIALOG_MAX_PATH + 1] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void ShowControl(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id))
        ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

void Check(HWND dialog, int id, uint8_t on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

uint8_t Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

int16_t EditNumber(HWND dialog, int id, int16_t fallback) {
    int value = 0;
    // A number outside 16 bits is refused rather than cut: 40000 gives the fallback, not -25536.
    if (!ReadWholeNumber(DialogText(dialog, id), value) || value < INT16_MIN || value > INT16_MAX)
        return fallback;
    return static_cast<int16_t>(value);
}

} // namespace

std::string FolderSetting(const std::string& folderText) {
    // A mask such as "*.ai" is later appended straight to the stored folder, so it has to end in a
    // slash: "art" becomes "art/" and "art/" stays. The empty test comes first because back() is
    // undefined on an empty string.
    if (!folderText.empty() && folderText.back() == '/')
        return folderText;
    return folderText + "/";
}

// --- CharImportDialog ---

CharImportDialog::CharImportDialog(owl::Window* parent, std::string* path, DialogPosition* position,
                                   ImportOptionsBlock& options)
    : FileDialogBase(parent, "CHARIMPORT", path, position), Options(options) {}

OWL_DEFINE_RESPONSE_TABLE(CharImportDialog, FileDialogBase,
                          owl::OnChild(IDC_IMPORT_FROM_UNITS, &CharImportDialog::IdUnits),
                          owl::OnChild(IDC_IMPORT_TO_UNITS, &CharImportDialog::IdUnits),
                          owl::OnCommand(IDCANCEL, &CharImportDialog::CmCancelImport),
                          owl::OnCommand(ID_HELP_BUTTON, &CharImportDialog::CmHelp));

void CharImportDialog::SetupWindow() {
    FileDialogBase::SetupWindow();
    HWND dlg = Handle();
    // The string ids run in the order of the combo rows, and the row number is what ScaleFromUnits
    // stores, so reordering the strings changes the meaning of stored settings. The same holds for
    // the target units below.
    for (UINT id = IDS_IMPORT_FROM_HEIGHT; id <= IDS_IMPORT_FROM_MILLIMETRES; ++id)
        SendDlgItemMessage(dlg, IDC_IMPORT_FROM_UNITS, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadText(id).c_str()));
    for (UINT id = IDS_IMPORT_TO_CAP_HEIGHT; id <= IDS_IMPORT_TO_UNITS; ++id)
        SendDlgItemMessage(dlg, IDC_IMPORT_TO_UNITS, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadText(id).c_str()));
    SendDlgItemMessage(dlg, IDC_IMPORT_FROM_UNITS, CB_SETCURSEL, Options.ScaleFromUnits, 0);
    SendDlgItemMessage(dlg, IDC_IMPORT_TO_UNITS, CB_SETCURSEL, Options.ScaleToUnits, 0);
    Check(dlg, IDC_IMPORT_ZERO_SHIFT, Options.ZeroShift);
    Check(dlg, IDC_IMPORT_SET_HSBW, Options.SetHSBW);
    Check(dlg, IDC_IMPORT_DEL_PATHS, Options.DelPaths);
    Check(dlg, IDC_IMPORT_GUIDES, Options.GuideObjects);
    SetDlgItemInt(dlg, IDC_IMPORT_FROM_VALUE, Options.ScaleFromValue, TRUE);
    SetDlgItemInt(dlg, IDC_IMPORT_TO_VALUE, Options.ScaleToValue, TRUE);
    ShowScaleValues();
}

// Entry 2 of the source units and entry 3 of the target units take a typed number. A hidden field
// keeps its text, and StoreImportOptions still reads it.
void CharImportDialog::ShowScaleValues() {
    HWND dlg = Handle();
    ShowControl(dlg, IDC_IMPORT_FROM_VALUE,
                SendDlgItemMessage(dlg, IDC_IMPORT_FROM_UNITS, CB_GETCURSEL, 0, 0) == 2);
    ShowControl(dlg, IDC_IMPORT_TO_VALUE,
                SendDlgItemMessage(dlg, IDC_IMPORT_TO_UNITS, CB_GETCURSEL, 0, 0) == 3);
}

void CharImportDialog::StoreImportOptions() {
    HWND dlg = Handle();
    Options.ImportPath = FolderSetting(DialogText(dlg, ID_FOLDER_TEXT));
    for (auto [combo, field] : {std::pair{IDC_IMPORT_FROM_UNITS, &Options.ScaleFromUnits},
                                std::pair{IDC_IMPORT_TO_UNITS, &Options.ScaleToUnits}}) {
        LRESULT chosen = SendDlgItemMessage(dlg, combo, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when no row is selected; the earlier setting then stays.
        if (chosen >= 0)
            *field = static_cast<int16_t>(chosen);
    }
    Options.ScaleFromValue = EditNumber(dlg, IDC_IMPORT_FROM_VALUE, 100);
    Options.ScaleToValue = EditNumber(dlg, IDC_IMPORT_TO_VALUE, 1000);
    Options.ZeroShift = Checked(dlg, IDC_IMPORT_ZERO_SHIFT);
    Options.SetHSBW = Checked(dlg, IDC_IMPORT_SET_HSBW);
    Options.DelPaths = Checked(dlg, IDC_IMPORT_DEL_PATHS);
    Options.GuideObjects = Checked(dlg, IDC_IMPORT_GUIDES);
}

bool CharImportDialog::CanClose() {
    // Stored before the base class decides, so the options are kept even when it refuses to close.
    StoreImportOptions();
    return FileDialogBase::CanClose();
}

void CharImportDialog::IdUnits(owl::Message& msg) {
    if (msg.NotifyCode() == CBN_SELCHANGE)
        ShowScaleValues();
}

void CharImportDialog::CmCancelImport(owl::Message&) {
    StoreImportOptions();
    CloseDialog(IDCANCEL);
}

void CharImportDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Zeichen importieren");
}

// --- CharExportDialog ---

CharExportDialog::CharExportDialog(owl::Window* parent, EditRecord* record, std::string* path,
                                   DialogPosition* position, ExportOptionsBlock& exportOptions,
                                   ImportOptionsBlock& importOptions)
    : FileSaveAsDialog(parent, nullptr, "CHAREXPORT", path, position), Record(record),
      Options(exportOptions), Folder(importOptions) {}

OWL_DEFINE_RESPONSE_TABLE(CharExportDialog, FileSaveAsDialog,
                          owl::OnChild(IDC_EXPORT_FORMAT, &CharExportDialog::IdFormat),
                          owl::OnChild(IDC_EXPORT_SCALE_SPIN, &CharExportDialog::IdScaleSpin),
                          owl::OnCommand(IDCANCEL, &CharExportDialog::CmCancelExport),
                          owl::OnCommand(ID_HELP_BUTTON, &CharExportDialog::CmHelpExport));

void CharExportDialog::SetupWindow() {
    FileSaveAsDialog::SetupWindow();
    HWND dlg = Handle();
    for (UINT id = IDS_EXPORT_FORMAT_AI3; id <= IDS_EXPORT_FORMAT_TIF; ++id)
        SendDlgItemMessage(dlg, IDC_EXPORT_FORMAT, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadText(id).c_str()));
    // An AIFormat above 3 has no table entry and falls back to 1, which keeps the index into
    // kEntryFormat in range.
    int format = Options.AIFormat <= 3 ? Options.AIFormat : 1;
    // kEntryFormat is its own inverse, since it only swaps 0 and 1: format 1 selects entry 0, and
    // entry 0 reads back as format 1 in SelectedFormat.
    SendDlgItemMessage(dlg, IDC_EXPORT_FORMAT, CB_SETCURSEL, kEntryFormat[format], 0);
    Check(dlg, IDC_EXPORT_CROSSES, Options.Crosses);
    Check(dlg, IDC_EXPORT_HELPLINES, Options.Helplines);
    Check(dlg, IDC_EXPORT_STEMS, Options.Stems);
    Check(dlg, IDC_EXPORT_HSBW, Options.hsbw);
    WorkPath = MaskOfFormat(format);
    DefaultExt = std::string(MaskOfFormat(format)).substr(1);
    FillFileLists();
    SetEditReal(IDC_EXPORT_SCALE, Options.RelBmpSize / 1000.0, 1);
    ShowFormatControls();
    // Comes last because it reads the scale edit and the format combo that are set above.
    ComputeBitmapSize();
}

int CharExportDialog::SelectedFormat() const {
    LRESULT entry = SendDlgItemMessage(Handle(), IDC_EXPORT_FORMAT, CB_GETCURSEL, 0, 0);
    // An empty selection gives -1; ShowFormatControls then treats it as an Illustrator format, and
    // StoreExportOptions leaves AIFormat alone.
    return entry >= 0 && entry < 4 ? kEntryFormat[entry] : -1;
}

void CharExportDialog::ShowFormatControls() {
    HWND dlg = Handle();
    bool bitmap = SelectedFormat() >= 2;
    // The loops over id ranges need consecutive control ids; a control whose id falls inside a
    // range is shown and hidden with it.
    for (int id = IDC_EXPORT_ACCESSORIES; id <= IDC_EXPORT_HSBW; ++id)
        ShowControl(dlg, id, !bitmap);
    for (int id : {IDC_EXPORT_SCALE, IDC_EXPORT_SCALE_SPIN, IDC_EXPORT_WIDTH, IDC_EXPORT_HEIGHT,
                   IDC_EXPORT_FILE_SIZE})
        ShowControl(dlg, id, bitmap);
    for (int id = IDC_EXPORT_SIZE_LABEL; id <= IDC_EXPORT_CAPTION_LAST; ++id)
        ShowControl(dlg, id, bitmap);
}

void CharExportDialog::ComputeBitmapSize() {
    HWND dlg = Handle();
    std::string text = DialogText(dlg, IDC_EXPORT_SCALE).substr(0, 10);
    char* end = nullptr;
    double scale = std::strtod(text.c_str(), &end);
    // At most ten characters are parsed, and text after the number is ignored, so "1.5x" is 1.5.
    // Text without a number, an infinity or a NaN gives 0.
    BitmapScale = std::isfinite(scale) && end != text.c_str() ? scale : 0;
    BitmapExportSize size;
    if (Record)
        size = ComputeBitmapExportSize(BitmapScale, *Record);
    BitmapWidth = size.Width;
    BitmapHeight = size.Height;
    // BMP rows are padded to 4 bytes and TIFF rows are not: 100 by 50 pixels make 16 * 50 + 62 =
    // 862 bytes as BMP and 13 * 50 + 186 = 836 as TIFF.
    BitmapFileSize = SelectedFormat() == 3 ? size.TifFileBytes() : size.BmpFileBytes();
    SetDlgItemText(dlg, IDC_EXPORT_WIDTH, std::to_string(BitmapWidth).c_str());
    SetDlgItemText(dlg, IDC_EXPORT_HEIGHT, std::to_string(BitmapHeight).c_str());
    SetDlgItemText(dlg, IDC_EXPORT_FILE_SIZE, std::to_string(BitmapFileSize).c_str());
}

void CharExportDialog::StoreExportOptions() {
    HWND dlg = Handle();
    if (int format = SelectedFormat(); format >= 0)
        Options.AIFormat = static_cast<uint8_t>(format);
    Folder.ImportPath = FolderSetting(DialogText(dlg, ID_FOLDER_TEXT));
    Options.Crosses = Checked(dlg, IDC_EXPORT_CROSSES);
    Options.Helplines = Checked(dlg, IDC_EXPORT_HELPLINES);
    Options.Stems = Checked(dlg, IDC_EXPORT_STEMS);
    Options.hsbw = Checked(dlg, IDC_EXPORT_HSBW);
    // Reads the scale edit again, so BitmapScale holds the text as it is now and not as it was at
    // the last spin or format change.
    ComputeBitmapSize();
    // The stepper's range; a typed scale outside it is held at its ends.
    double scale = BitmapScale > 0 ? std::clamp(BitmapScale, 0.5, 4.0) : 1.0;
    // The range keeps the product within int16_t: a typed 9 is held at 4.0 and stored as 4000, a
    // typed 0.2 becomes 500, and zero, negative or unreadable text gives 1000.
    Options.RelBmpSize = static_cast<int16_t>(std::lround(scale * 1000));
}

bool CharExportDialog::CanClose() {
    StoreExportOptions();
    return FileSaveAsDialog::CanClose();
}

void CharExportDialog::IdFormat(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    int format = SelectedFormat();
    if (format < 0)
        return;
    WorkPath = MaskOfFormat(format);
    DefaultExt = std::string(MaskOfFormat(format)).substr(1);
    FillFileLists();
    ShowFormatControls();
    ComputeBitmapSize();
}

void CharExportDialog::IdScaleSpin(owl::Message& msg) {
    // The limits 0.5 and 4.0 match the clamp in StoreExportOptions; change both together.
    StepRealEdit(msg, IDC_EXPORT_SCALE, 0.5, 4.0, 1.0, 0.1);
    ComputeBitmapSize();
}

void CharExportDialog::CmCancelExport(owl::Message&) {
    // Runs the same store as an accepted dialog, so a cancelled one still changes the format, the
    // scale and the folder that the next import starts in.
    StoreExportOptions();
    CloseDialog(IDCANCEL);
}

void CharExportDialog::CmHelpExport(owl::Message&) {
    ShowDialogHelp(Handle(), "Zeichen exportieren");
}
