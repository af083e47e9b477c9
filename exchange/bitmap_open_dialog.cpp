/*
 * Lets the user choose a picture file by format: the rows of a combo box come from FormatEntries,
 * and picking one puts its mask into WorkPath and refills the file lists. SetupWindow fills the
 * box once the base class has set up the window, and IdFormat answers later changes. Both sides
 * link a row to its mask by position alone.
 */
#include "exchange/bitmap_open_dialog.h"

#include "common/program_handles.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <strings.h>

BitmapOpenDialog::BitmapOpenDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                                   const char* templateName, std::string* path,
                                   DialogPosition* position)
    : FileDialogBase(parent, templateName, path, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(BitmapOpenDialog, FileDialogBase,
                          owl::OnChild(ID_FILE_FORMAT, &BitmapOpenDialog::IdFormat),
                          owl::OnChild(ID_HELP_BUTTON, &BitmapOpenDialog::CmHelpButton))

std::vector<FileFormatEntry> BitmapOpenDialog::FormatEntries() const {
    return {{" BMP - Bitmap file format", "*.bmp"},
            {" PCX - Paintbrush file format", "*.pcx"},
            {" TIF - Tag Image File format", "*.tif"},
            {" All Files    (*.*)", "*.*"}};
}

void BitmapOpenDialog::SetupWindow() {
    FileDialogBase::SetupWindow();
    FillFormatList();
}

void BitmapOpenDialog::FillFormatList() {
    HWND list = GetDlgItem(Handle(), ID_FILE_FORMAT);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    int chosen = 0, index = 0;
    for (const FileFormatEntry& e : FormatEntries()) {
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.Text));
        // Case is ignored, so a FileMask of "*.TIF" matches the third entry and chosen becomes 2;
        // with no match it stays 0.
        if (strcasecmp(e.Mask, FileMask.c_str()) == 0 && chosen == 0)
            chosen = index;
        ++index;
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not run IdFormat.
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void BitmapOpenDialog::IdFormat(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    int index = static_cast<int>(SendDlgItemMessage(Handle(), ID_FILE_FORMAT, CB_GETCURSEL, 0, 0));
    std::vector<FileFormatEntry> entries = FormatEntries();
    // CB_GETCURSEL gives -1 when nothing is selected, which must not become an index.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    WorkPath = entries[static_cast<size_t>(index)].Mask;
    FillFileLists();
}

void BitmapOpenDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(HelpKey));
}
