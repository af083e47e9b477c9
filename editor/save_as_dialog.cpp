/*
 * Fills two dialogs from a font and its edit record and writes the user's choices back. The save
 * dialog selects the font's present file if it is listed, and copies check boxes from and to
 * AppSettings, on cancel too. The info dialog shows file data, counts, memory and texts; on OK,
 * StoreFileInfo checks and converts the texts before it changes the current dictionary and the
 * record, which must be kept in step. Apart from the font name, the texts are converted between
 * the font's Windows-1252 and the UTF-8 of the edits.
 */
#include "editor/save_as_dialog.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "editor/file_dialog_ids.h"
#include "editor/font_open_dialog.h"
#include "font/dictionary_keys.h"
#include "font/font_dictionary.h"
#include "font/font_files.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/free_space.h"
#include "platform/gdi.h"

#include <vector>

namespace {

// The settings bytes of the five save options, in check box order.
uint8_t Settings::*const kSaveOptions[] = {&Settings::ExpandFileName, &Settings::ComputeFontbox,
                                           &Settings::ComputeHelplines,
                                           &Settings::RemoveUnusedSubrs, &Settings::MakeAFMFile};
// In bytes of the converted menu name.
constexpr size_t MENU_NAME_MAX = 30;

// A text of nothing but blanks gives an empty string, so callers need only test for empty.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "1234567" with a "." before the last three digits, and another before the
// last six when `twice`.
std::string WithDots(uint64_t value, bool twice) {
    std::string digits = std::to_string(value);
    if (digits.size() > 3)
        digits.insert(digits.size() - 3, ".");
    // The first dot is already counted here: "1234.567" has 8 characters and becomes "1.234.567",
    // while "123.456" has 7 and stays. Higher groups get no dot.
    if (twice && digits.size() > 7)
        digits.insert(digits.size() - 7, ".");
    return digits;
}

// Pads but doesn't cut: 5 gives "05" and 123 stays "123".
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Font texts are bytes in Windows-1252; the edits show UTF-8.
std::string Shown(const std::string& fontText) {
    return platform::Cp1252ToUtf8(fontText);
}

} // namespace

std::string FormatFileSize(int64_t bytes) {
    // A negative size shows as 0; cast directly, it would become a huge unsigned number. With one
    // dot at most, 1234567 reads "1234.567 Bytes".
    return WithDots(static_cast<uint64_t>(std::max<int64_t>(bytes, 0)), false) + " Bytes";
}

std::string FormatFileDate(const platform::DateTime& when) {
    return std::to_string(when.day) + "." + std::to_string(when.month) + "." +
           TwoDigits(when.year % 100);
}

std::string FormatFileTime(const platform::DateTime& when) {
    return TwoDigits(when.hour) + ":" + TwoDigits(when.minute);
}

std::string FormatFreeMemory(uint64_t bytes) {
    // The second dot is due once the kilobytes reach seven digits: 2500000000 bytes give
    // "2.500.000 KB frei".
    return WithDots(bytes / 1000, bytes >= 1000000000) + " KB frei";
}

// --- FileSaveAsDialog ---

FileSaveAsDialog::FileSaveAsDialog(owl::Window* parent, Type1Font* font, const char* templateName,
                                   std::string* path, DialogPosition* position)
    : FileDialogBase(parent, templateName, path, position), Font(font) {}

// Cancel is routed to this class so that the options are stored before the dialog closes.
OWL_DEFINE_RESPONSE_TABLE(FileSaveAsDialog, FileDialogBase,
                          owl::OnMessage(WM_CTLCOLOR, &FileSaveAsDialog::WMCtlColor),
                          owl::OnCommand(IDCANCEL, &FileSaveAsDialog::CmCancelSave),
                          owl::OnCommand(ID_HELP_BUTTON, &FileSaveAsDialog::CmHelp));

void FileSaveAsDialog::SetupWindow() {
    // Read before the base setup, so that it comes from the caller's mask whatever that setup does
    // with the path.
    std::string startExtension = ResultPath ? ExtensionOf(*ResultPath) : std::string();
    FileDialogBase::SetupWindow();
    // A name typed without extension gets the start mask's (*.pfb: .pfb).
    if (!HasWildcards(startExtension))
        DefaultExt = startExtension.substr(0, 4);
    HWND dlg = Handle();
    const EditRecord* record = Font ? Font->ActiveRecord : nullptr;
    if (record && !record->PfbPath.empty()) {
        std::string offered = TitleFromPath(record->PfbPath) + ".pfb";
        // Starting at -1 searches the whole list from the top. The message matches beginnings
        // without regard to case and gives a negative result when nothing fits.
        LRESULT hit = SendDlgItemMessage(dlg, ID_FILE_LIST, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(offered.c_str()));
        if (hit >= 0) {
            // Selecting by message sends no selection notice to the dialog, so the work path and
            // the name shown are updated by hand below.
            SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETCURSEL, hit, 0);
            std::string entry;
            if (SelectedDirectoryEntry(dlg, ID_FILE_LIST, entry)) {
                WorkPath = entry;
                ShowFileName();
            }
            // Leaves up to three entries visible above the selected one: entry 10 puts 7 at the
            // top, entry 2 puts 0 there.
            SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETTOPINDEX, hit > 3 ? hit - 3 : 0, 0);
        }
    }
    if (!AppSettings)
        return;
    // The check box ids must follow each other in the order of kSaveOptions, as the index serves
    // both.
    for (int i = 0; i < 5; ++i)
        if (GetDlgItem(dlg, IDC_SAVE_EXPAND_NAME + i))
            CheckDlgButton(dlg, IDC_SAVE_EXPAND_NAME + i,
                           AppSettings->*kSaveOptions[i] ? BST_CHECKED : BST_UNCHECKED);
}

int FileSaveAsDialog::StoreSaveOptions() {
    if (!AppSettings)
        return 1;
    for (int i = 0; i < 5; ++i)
        if (GetDlgItem(Handle(), IDC_SAVE_EXPAND_NAME + i))
            AppSettings->*kSaveOptions[i] =
                IsDlgButtonChecked(Handle(), IDC_SAVE_EXPAND_NAME + i) == BST_CHECKED ? 1 : 0;
    return 1;
}

bool FileSaveAsDialog::CanClose() {
    StoreSaveOptions();
    return FileDialogBase::CanClose();
}

void FileSaveAsDialog::WMCtlColor(owl::Message& msg) {
    if (msg.HighLParam() == CTLCOLOR_LISTBOX &&
        static_cast<HWND>(msg.LowLParam()) == GetDlgItem(Handle(), ID_FILE_LIST)) {
        HDC dc = static_cast<HDC>(msg.WParam);
        SetTextColor(dc, RGB(128, 128, 128));
        // Must match the brush returned below: this colour lies behind the text, the brush fills
        // the rest of the list. As a stock object the brush is never deleted.
        SetBkColor(dc, RGB(192, 192, 192));
        msg.Result = static_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
        return;
    }
    // The other controls keep the colours of the base dialog.
    DialogBase::WMCtlColor(msg);
}

void FileSaveAsDialog::CmCancelSave(owl::Message&) {
    StoreSaveOptions();
    CloseDialog(IDCANCEL);
}

void FileSaveAsDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Save As");
}

// --- FileInfoDialog ---

FileInfoDialog::FileInfoDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                               const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {}

OWL_DEFINE_RESPONSE_TABLE(FileInfoDialog, DialogBase,
                          owl::OnCommand(IDOK, &FileInfoDialog::CmOkInfo),
                          owl::OnCommand(IDC_OPEN_FILEHEADER, &FileInfoDialog::CmFileHeader),
                          owl::OnCommand(ID_HELP_BUTTON, &FileInfoDialog::CmHelp));

void FileInfoDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND dlg = Handle();
    const EditRecord& r = *Record;
    auto set = [&](int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); };
    // An unsaved font has no files to describe, so one text takes the place of the path and the
    // remaining file fields aren't set.
    if (r.Untitled) {
        set(IDC_INFO_PFB_PATH, LoadText(IDS_FILE_NOT_SAVED));
    } else {
        struct FileFields {
            const std::string& path;
            const FileFindRecord& found;
            int pathId;
        } files[] = {{r.PfbPath, Font->PfbFindRecord, IDC_INFO_PFB_PATH},
                     {r.PfmPath, Font->PfmFindRecord, IDC_INFO_PFM_PATH}};
        // The ids of date, time and size must directly follow the id of their path, for both
        // files.
        for (const FileFields& f : files) {
            platform::DateTime when = platform::LocalDateTimeOf(f.found.Time);
            set(f.pathId, f.path);
            set(f.pathId + 1, FormatFileDate(when));
            set(f.pathId + 2, FormatFileTime(when));
            set(f.pathId + 3, FormatFileSize(f.found.Size));
        }
    }
    set(IDC_INFO_GLYPHS, std::to_string(Font->GlyphCount));
    set(IDC_INFO_SUBRS, std::to_string(Font->SubrCount));
    set(IDC_INFO_KERNPAIRS, std::to_string(Font->KernPairs ? Font->KernPairs->PairCount() : 0));
    set(IDC_INFO_MEMORY, FormatFreeMemory(GetFreeSpace64()));
    std::string percentFree = LoadText(IDS_PERCENT_FREE);
    set(IDC_INFO_SYSTEM,
        std::to_string(GetFreeSystemResources(GFSR_SYSTEMRESOURCES)) + percentFree);
    set(IDC_INFO_USER, std::to_string(GetFreeSystemResources(GFSR_USERRESOURCES)) + percentFree);
    // Needs a current dictionary. Entries not marked present leave their fields as the template
    // has them.
    const FontDictionary& d = *Font->CurrentDictionary;
    if (d.FontNamePresent)
        set(IDC_INFO_FONTNAME, d.FontName);
    if (d.NoticePresent)
        set(IDC_INFO_NOTICE, Shown(d.Notice));
    if (d.CopyrightPresent)
        set(IDC_INFO_COPYRIGHT, Shown(d.Copyright));
    if (d.FullNamePresent)
        set(IDC_INFO_FULLNAME, Shown(d.FullName));
    if (d.FamilyNamePresent)
        set(IDC_INFO_FAMILYNAME, Shown(d.FamilyName));
    set(IDC_INFO_MENUNAME, Shown(r.FaceName));
    // The header dialog reads its file name from PfbPath, so the button is off while the font is
    // untitled.
    EnableWindow(GetDlgItem(dlg, IDC_OPEN_FILEHEADER), !r.Untitled);
}

int FileInfoDialog::StoreFileInfo() {
    HWND dlg = Handle();
    // Puts the focus on the field at fault and gives the -1 that keeps the dialog open. Its calls
    // all come before the first assignment to the font or record.
    auto refuse = [&](UINT message, int field) {
        BWCCMessageBox(dlg, LoadText(message).c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, field));
        return -1;
    };
    std::string fontName = Trimmed(DialogItemText(dlg, IDC_INFO_FONTNAME));
    if (fontName.empty())
        return refuse(IDS_FONTNAME_EMPTY, IDC_INFO_FONTNAME);
    // The ends are trimmed by now, so a blank found here is inside the name.
    if (fontName.find_first_of(" \t") != std::string::npos)
        return refuse(IDS_FONTNAME_BLANK, IDC_INFO_FONTNAME);
    if (fontName.size() > FONT_NAME_MAX)
        return refuse(IDS_FONTNAME_TOO_LONG, IDC_INFO_FONTNAME);
    if (!IsValidFontName(fontName))
        return refuse(IDS_FONTNAME_BAD_CHARACTER, IDC_INFO_FONTNAME);
    // The menu name is the PFM's face name, bytes in Windows-1252.
    std::string menuName = platform::Utf8ToCp1252(Trimmed(DialogItemText(dlg, IDC_INFO_MENUNAME)));
    if (menuName.empty())
        return refuse(IDS_MENUNAME_EMPTY, IDC_INFO_MENUNAME);
    // Measured after conversion: an accented letter that takes two bytes in UTF-8 counts as one.
    if (menuName.size() > MENU_NAME_MAX)
        return refuse(IDS_MENUNAME_TOO_LONG, IDC_INFO_MENUNAME);
    FontDictionary& d = *Font->CurrentDictionary;
    // A text left as it was shown keeps its bytes exactly.
    auto fontText = [&](int id, const std::string& original, size_t limit, bool trim) {
        std::string text = DialogItemText(dlg, id);
        // Returning the original avoids the trip through UTF-8 and back, the trimming and the
        // limit, so an untouched text stays as it is even if it is longer than the limit.
        if (text == Shown(original))
            return original;
        text = platform::Utf8ToCp1252(trim ? Trimmed(text) : text);
        // Too long a text is cut without a message, unlike the two names above. Cutting after the
        // conversion can't split a character, as each is one byte by then.
        return text.substr(0, limit);
    };
    std::string fullName = fontText(IDC_INFO_FULLNAME, d.FullName, DICT_TEXT_MAX, true);
    std::string familyName = fontText(IDC_INFO_FAMILYNAME, d.FamilyName, DICT_TEXT_MAX, true);
    std::string notice = fontText(IDC_INFO_NOTICE, d.Notice, DICT_NOTICE_MAX, false);
    std::string copyright = fontText(IDC_INFO_COPYRIGHT, d.Copyright, DICT_NOTICE_MAX, false);

    EditRecord& r = *Record;
    // From here on nothing can be refused. The font name goes to the dictionary and to two fields
    // of the record.
    d.FontName = fontName;
    d.FontNamePresent = true;
    r.FontNameString = fontName;
    r.FontNameText = fontName;
    r.FaceName = menuName;
    // The length in bytes, at most MENU_NAME_MAX, so it fits the 16 bits.
    r.FaceNameLength = static_cast<int16_t>(menuName.size());
    d.FullName = fullName;
    // Clearing a field takes the entry out of the dictionary's present ones. The font name has no
    // such case, since an empty one was refused.
    d.FullNamePresent = !fullName.empty();
    d.FamilyName = familyName;
    d.FamilyNamePresent = !familyName.empty();
    d.Notice = notice;
    d.NoticePresent = !notice.empty();
    d.Copyright = copyright;
    d.CopyrightPresent = !copyright.empty();
    return 0;
}

void FileInfoDialog::CmOkInfo(owl::Message&) {
    // After a refusal the dialog stays open with the user's input intact.
    if (StoreFileInfo() == 0)
        CloseDialog(IDOK);
}

void FileInfoDialog::CmFileHeader(owl::Message&) {
    const std::string& pfb = Record->PfbPath;
    FileHeaderDialog header(platform::FolderOf(pfb), FileNameOf(pfb), this, "FILEHEADER",
                            DialogPositions[FILEHEADER_DIALOG_POSITION]);
    // Runs as a modal dialog, so the local object lives until it is closed.
    header.Execute();
}

void FileInfoDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "File Info");
}
