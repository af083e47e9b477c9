// Font > Save As: the file name a font is saved under, with the five save
// options of the settings as check boxes; and File Info: the font's files,
// counts and free memory, and its names and texts to edit.
#pragma once

#include "common/file_dialog_base.h"
#include "platform/kernel.h"

#include <cstdint>
#include <string>

struct EditRecord;
class Type1Font;

class FileSaveAsDialog : public FileDialogBase {
  public:
    // `path` holds the start mask and, after OK, the chosen path.
    FileSaveAsDialog(owl::Window* parent, Type1Font* font, const char* templateName,
                     std::string* path, DialogPosition* position);

    Type1Font* Font = nullptr;

    void SetupWindow() override;
    // The check boxes into the settings (none in templates without them); 1.
    virtual int StoreSaveOptions();
    // The options are kept whether the name is accepted or not.
    bool CanClose() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMCtlColor(owl::Message& msg);
    void CmCancelSave(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};

class FileInfoDialog : public DialogBase {
  public:
    FileInfoDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                   const char* templateName, DialogPosition* position);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;

    void SetupWindow() override;
    // Checks every field first and stores them all only when all are valid:
    // 0, or -1 after the first bad field's message (nothing stored).
    virtual int StoreFileInfo();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOkInfo(owl::Message& msg);
    void CmFileHeader(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};

// "45.821 Bytes": a "." before the last three digits from 1000 on.
std::string FormatFileSize(int64_t bytes);
// "7.3.95": day and month without leading zero, the year's last two digits.
std::string FormatFileDate(const platform::DateTime& when);
// "09:05".
std::string FormatFileTime(const platform::DateTime& when);
// Free memory in kilobytes (bytes div 1000) with "." between thousands.
std::string FormatFreeMemory(uint64_t bytes);
