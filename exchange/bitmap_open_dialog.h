// The file dialog that picks a picture file (BMP, PCX, TIFF): the file-name
// dialog with a list of formats whose choice sets the file mask. Other
// dialogs that open files of a few kinds replace the format list.
#pragma once

#include "common/file_dialog_base.h"

#include <string>
#include <vector>

class Type1Font;
struct EditRecord;

constexpr int ID_FILE_FORMAT = 110;

struct FileFormatEntry {
    const char* Text;
    const char* Mask;
};

class BitmapOpenDialog : public FileDialogBase {
  public:
    BitmapOpenDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                     const char* templateName, std::string* path, DialogPosition* position);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    const char* HelpKey = "Laden einer Bitmap-Vorlage";

    void SetupWindow() override;
    // The entries of the format list, index to mask.
    virtual std::vector<FileFormatEntry> FormatEntries() const;
    // The list is filled and the entry of the starting mask selected (the
    // first when none has it).
    virtual void FillFormatList();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdFormat(owl::Message& msg);
    virtual void CmHelp(owl::Message& msg);
    void CmHelpButton(owl::Message& msg) { CmHelp(msg); }
};
