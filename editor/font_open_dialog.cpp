/*
 * Lets the user pick a Type 1 font file through an open dialog, a browser that lists a folder's
 * fonts by name, and a read-only view of a file's clear text. In the open dialog a selection leads
 * to FileSelectionChanged, which peeks at the file and enables the buttons that need a readable
 * font. The browser and the header view run modally from there, and the browser hands its choice
 * back through strings owned by the caller. The sample text is shared by way of the settings
 * record. SetupDone stays false while a dialog fills its controls, so the notifications this
 * causes are mostly ignored.
 */
#include "editor/font_open_dialog.h"

#include "common/program_handles.h"
#include "common/progress_dialog.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "editor/file_dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <vector>

namespace {

// Counted in characters. SampleTextToStore applies it again to the UTF-8 text, where one character
// can take several bytes.
constexpr size_t SAMPLE_TEXT_MAX = 20;
// The selection sits on this row of the file list (0-based) when scrolled to.
constexpr int FILE_LIST_ROW = 3;
constexpr int BROWSER_LIST_ROW = 4;
// In dialog units, as LB_SETTABSTOPS expects, not in pixels; it is where the file name column
// begins.
constexpr int BROWSER_TAB_STOP = 130;
// Folders with more files than this get a progress window with a way to break off.
constexpr int BROWSER_PROGRESS_FROM = 10;

std::string ListText(HWND dialog, int id, LRESULT index) {
    LRESULT length = SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, index, 0);
    // LB_ERR is negative, so a bad index gives an empty string.
    if (length < 0)
        return std::string();
    // The reported length leaves out the terminator, hence the extra byte.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessage(dialog, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

// Puts the selection a few rows below the top: selection 10 with row 3 makes entry 7 the first
// visible one. Near the start the top is held at 0, and without a selection nothing scrolls.
void ScrollToRow(HWND dialog, int id, LRESULT selection, int row) {
    if (selection >= 0)
        SendDlgItemMessage(dialog, id, LB_SETTOPINDEX,
                           static_cast<WPARAM>(std::max<LRESULT>(selection - row, 0)), 0);
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on);
}

bool ShiftOrCtrlDown() {
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
}

void SetWaitCursor(bool wait) {
    SetCursor(LoadCursor(0, wait ? IDC_WAIT : IDC_ARROW));
}

// The file name of a listed entry, exactly as it stands in the list.
LRESULT FindListEntry(HWND dialog, int id, const std::string& text) {
    // Starting at -1 searches the list from its first entry.
    return SendDlgItemMessage(dialog, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(text.c_str()));
}

void InitSampleEdit(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_SAMPLE_TEXT, EM_LIMITTEXT, SAMPLE_TEXT_MAX, 0);
    // Without a settings record the field starts empty. Setting the text sends EN_CHANGE, which is
    // why set-up calls this before SetupDone is set.
    std::string sample = AppSettings ? AppSettings->PreviewString : std::string();
    SetDlgItemText(dialog, IDC_SAMPLE_TEXT, sample.c_str());
}

void StoreSampleEdit(HWND dialog) {
    if (AppSettings)
        AppSettings->PreviewString = SampleTextToStore(DialogItemText(dialog, IDC_SAMPLE_TEXT));
}

UINT PeekMessageId(int code) {
    switch (code) {
    case PEEK_NOT_FOUND:
        return IDS_PEEK_NOT_FOUND;
    case PEEK_LOCKED:
        return IDS_PEEK_LOCKED;
    case PEEK_MULTIPLE_MASTER:
        return IDS_PEEK_MULTIPLE_MASTER;
    // Covers PEEK_NOT_TYPE1 and any code not listed above. Callers must sort out PEEK_OK
    // themselves, since it would end here too.
    default:
        return IDS_PEEK_NOT_TYPE1;
    }
}

} // namespace

std::string DialogItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A control that does not exist gives an empty string, just like an empty one.
    int length = item ? GetWindowTextLength(item) : 0;
    std::vector<char> buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    if (item)
        GetWindowText(item, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

void ShowDialogHelp(HWND dialog, const char* keyword) {
    WinHelp(dialog, HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(keyword));
}

std::string SampleTextToStore(const std::string& text) {
    // A UTF-8 character has at most four bytes, so a cut at 80 bytes still leaves room for 20
    // characters of the longest kind.
    std::string kept = text.substr(0, platform::Utf8CutLength(text, SAMPLE_TEXT_MAX * 4));
    // At most 20 characters, not bytes.
    size_t characters = 0, end = 0;
    while (end < kept.size() && characters < SAMPLE_TEXT_MAX) {
        ++end;
        // Bytes of the form 10xxxxxx continue a character. Stepping over them makes a two-byte
        // letter count once and keeps the final cut between characters.
        while (end < kept.size() && (static_cast<uint8_t>(kept[end]) & 0xC0) == 0x80)
            ++end;
        ++characters;
    }
    kept.resize(end);
    // An emptied field is stored as this word, so the saved sample text is not empty.
    return kept.empty() ? std::string("Tessaril") : kept;
}

// --- FileOpenDialog ---

FileOpenDialog::FileOpenDialog(owl::Window* parent, const char* templateName, std::string* path,
                               const std::string& preselectName, DialogPosition* position)
    : FileDialogBase(parent, templateName, path, position), PreselectName(preselectName),
      Reader(std::make_unique<FontHeaderReader>()) {}

FileOpenDialog::~FileOpenDialog() = default;

OWL_DEFINE_RESPONSE_TABLE(FileOpenDialog, FileDialogBase,
                          owl::OnChild(ID_FILE_NAME, &FileOpenDialog::OnNameBox),
                          owl::OnChild(ID_FILE_LIST, &FileOpenDialog::OnFiles),
                          owl::OnChild(ID_FOLDER_LIST, &FileOpenDialog::OnFolders),
                          owl::OnChild(IDC_SAMPLE_TEXT, &FileOpenDialog::OnSampleText),
                          owl::OnCommand(IDC_OPEN_TEST, &FileOpenDialog::CmTest),
                          owl::OnCommand(IDC_OPEN_FILEHEADER, &FileOpenDialog::CmFileHeader),
                          owl::OnCommand(IDC_OPEN_FONTLIST, &FileOpenDialog::CmFontList),
                          owl::OnCommand(IDCANCEL, &FileOpenDialog::CmCancelOpen),
                          owl::OnCommand(ID_HELP_BUTTON, &FileOpenDialog::CmHelp),
                          owl::OnMessage(UM_SAMPLEPREVIEWCLICK,
                                         &FileOpenDialog::UMSamplePreviewClick));

void FileOpenDialog::SetupWindow() {
    FileDialogBase::SetupWindow();
    // Typed names without an extension are PFB files.
    DefaultExt = ".pfb";
    HWND dlg = Handle();
    if (AppSettings)
        for (int i = 0; i < RECENT_FILE_LIMIT; ++i)
            if (!AppSettings->OldFile[i].empty())
                SendDlgItemMessage(dlg, ID_FILE_NAME, CB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(AppSettings->OldFile[i].c_str()));
    // RefreshFileLists works from the selected combo entry, so an empty history gets a mask as its
    // one entry.
    if (SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETCOUNT, 0, 0) <= 0)
        SendDlgItemMessage(dlg, ID_FILE_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("*.pfb"));
    SendDlgItemMessage(dlg, ID_FILE_NAME, CB_SETCURSEL, 0, 0);
    // Passing 0 instead of CBN_SELCHANGE fills the lists and highlights a matching file without
    // peeking at it.
    RefreshFileLists(0);
    ShowWindow(GetDlgItem(dlg, IDC_OPEN_READONLY), SW_HIDE);
    bool preselected = false;
    if (!PreselectName.empty()) {
        LRESULT hit = SendDlgItemMessage(dlg, ID_FILE_LIST, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(PreselectName.c_str()));
        if (hit >= 0) {
            // The list is sorted: the first entry with the name as its start
            // need not be the name's own PFB.
            LRESULT exact = FindListEntry(dlg, ID_FILE_LIST, PreselectName + ".pfb");
            // For "Times" the prefix search can stop at "Times-Bold.pfb"; the exact "Times.pfb"
            // wins when it is listed, and the prefix hit is only the fallback.
            LRESULT chosen = exact >= 0 ? exact : hit;
            SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETCURSEL, chosen, 0);
            FileSelectionChanged();
            ScrollToRow(dlg, ID_FILE_LIST, chosen, FILE_LIST_ROW);
            preselected = true;
        }
    }
    // No file has been peeked at yet, so the buttons that need a readable font start disabled,
    // even if the history entry is highlighted in the list.
    if (!preselected) {
        Enable(dlg, IDC_OPEN_FILEHEADER, false);
        Enable(dlg, IDC_OPEN_TEST, false);
    }
    InitSampleEdit(dlg);
    // From here on, changes in the name box and the sample field are taken as the user's.
    SetupDone = true;
}

void FileOpenDialog::DefaultDialogPlacement() {
    CenterOverWindow(Handle(), Parent() ? Parent()->Handle() : 0);
}

void FileOpenDialog::RefreshFileLists(WORD code) {
    HWND dlg = Handle();
    // The entry is read from the combo's list, because its edit part still holds the old text
    // while CBN_SELCHANGE is being handled.
    LRESULT selected = SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETCURSEL, 0, 0);
    std::string entry;
    if (selected >= 0) {
        LRESULT length = SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETLBTEXTLEN, selected, 0);
        std::vector<char> buffer(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        SendDlgItemMessage(dlg, ID_FILE_NAME, CB_GETLBTEXT, selected,
                           reinterpret_cast<LPARAM>(buffer.data()));
        entry = buffer.data();
    }
    std::string folder = platform::FolderOf(entry);
    std::string name = FileNameOf(entry);
    std::string extension = ExtensionOf(name);
    std::string stem = name.substr(0, name.size() - extension.size());
    // No extension, or a lone dot, falls back to PFB files; any longer one becomes the mask, so
    // ".pfa" gives "*.pfa".
    WorkPath = folder + (extension.size() < 2 ? std::string("*.pfb") : "*" + extension);
    if (!FillFileLists())
        return;
    // A mask names no single file. LB_ERR then goes to LB_SETCURSEL, which clears the selection,
    // as it also does when the name is not listed.
    LRESULT hit = HasWildcards(name) ? LB_ERR : FindListEntry(dlg, ID_FILE_LIST, name);
    SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
    ScrollToRow(dlg, ID_FILE_LIST, hit, FILE_LIST_ROW);
    Enable(dlg, IDC_OPEN_FONTLIST, SendDlgItemMessage(dlg, ID_FILE_LIST, LB_GETCOUNT, 0, 0) > 0);
    // Only a pick by the user leads on to reading the file.
    if (code == CBN_SELCHANGE && hit >= 0)
        FileSelectionChanged();
}

// Everything that follows from a new file selection happens here: name, font name, read-only mark,
// buttons and preview. Code that selects a row itself has to call this as well, since LB_SETCURSEL
// sends no notification.
void FileOpenDialog::FileSelectionChanged() {
    HWND dlg = Handle();
    std::string entry;
    if (!SelectedDirectoryEntry(dlg, ID_FILE_LIST, entry))
        return;
    WorkPath = entry;
    ShowFileName();
    std::string path = platform::FullPath(entry);
    // Selecting the same file again does not read it again. Whoever clears what a peek has shown
    // must clear LastPeekedPath too, or the fields would stay blank.
    if (path == LastPeekedPath)
        return;
    SetDlgItemText(dlg, IDC_OPEN_FONTNAME, "");
    ShowWindow(GetDlgItem(dlg, IDC_OPEN_READONLY), SW_HIDE);
    std::string fontName;
    bool readOnly = false;
    int code = PeekFontHeader(path, fontName, readOnly);
    // Tested apart from the result code: a file that turns out to be no usable font can still be
    // marked as read-only.
    if (readOnly)
        ShowWindow(GetDlgItem(dlg, IDC_OPEN_READONLY), SW_SHOWNA);
    // The string returned by LoadText lives until the end of this statement, so its pointer
    // remains valid for the call.
    SetDlgItemText(dlg, IDC_OPEN_FONTNAME,
                   code == PEEK_OK ? fontName.c_str() : LoadText(PeekMessageId(code)).c_str());
    Enable(dlg, IDC_OPEN_FILEHEADER, code == PEEK_OK);
    Enable(dlg, IDC_OPEN_TEST, code == PEEK_OK);
    // Remembered after a failure as well, so a file that cannot be used is not read again on the
    // next click.
    LastPeekedPath = path;
    if (SetupDone) {
        ClearSamplePreview();
        // Loading a whole font takes longer than a peek, so a plain selection does not do it;
        // Shift or Ctrl held down asks for it.
        if (code == PEEK_OK && ShiftOrCtrlDown())
            PreviewSelectedFont();
    }
}

void FileOpenDialog::ForgetPeekedFile() {
    HWND dlg = Handle();
    SetDlgItemText(dlg, IDC_OPEN_FONTNAME, "");
    ShowWindow(GetDlgItem(dlg, IDC_OPEN_READONLY), SW_HIDE);
    // With the path forgotten, the next selection peeks again even if it is the same file.
    LastPeekedPath.clear();
    Enable(dlg, IDC_OPEN_FILEHEADER, false);
    Enable(dlg, IDC_OPEN_TEST, false);
}

void FileOpenDialog::SelectFile(const std::string& name) {
    HWND dlg = Handle();
    LRESULT hit = FindListEntry(dlg, ID_FILE_LIST, name);
    // A name that is not listed leaves the selection and the shown details as they are.
    if (hit < 0)
        return;
    SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETCURSEL, hit, 0);
    FileSelectionChanged();
}

void FileOpenDialog::OnFiles(owl::Message& msg) {
    WORD code = msg.NotifyCode();
    FileDialogBase::OnFileList(msg);
    // The base class handles the notification first. When the list loses the focus the peek is
    // dropped, and the buttons that depend on it are disabled.
    if (code == LBN_SELCHANGE)
        FileSelectionChanged();
    else if (code == LBN_KILLFOCUS)
        ForgetPeekedFile();
}

void FileOpenDialog::OnFolders(owl::Message& msg) {
    if (SetupDone)
        ClearSamplePreview();
    FileDialogBase::OnFolderList(msg);
    // Changing folder may have refilled the file list, so the count is taken after the base
    // handler has run.
    Enable(Handle(), IDC_OPEN_FONTLIST,
           SendDlgItemMessage(Handle(), ID_FILE_LIST, LB_GETCOUNT, 0, 0) > 0);
}

void FileOpenDialog::OnNameBox(owl::Message& msg) {
    if (!SetupDone)
        return;
    ClearSamplePreview();
    WORD code = msg.NotifyCode();
    // Picking an entry refills the lists, while typing only switches OK on or off, depending on
    // whether there is any text.
    if (code == CBN_SELCHANGE)
        RefreshFileLists(code);
    else if (code == CBN_EDITCHANGE)
        Enable(Handle(), IDOK, GetWindowTextLength(GetDlgItem(Handle(), ID_FILE_NAME)) > 0);
}

void FileOpenDialog::OnSampleText(owl::Message& msg) {
    WORD code = msg.NotifyCode();
    if ((code == EN_CHANGE && SetupDone) || code == EN_SETFOCUS)
        ShowSampleText();
}

// Turns the name box into a full path. It returns -1 when the text is blank, ends in a slash,
// holds wildcards or names a folder, or while the folder list has the focus. A result of 0 does
// not mean that the file exists; CanClose checks that.
int FileOpenDialog::GetNamedFile(std::string& path) {
    HWND dlg = Handle();
    std::string typed = DialogItemText(dlg, ID_FILE_NAME).substr(0, FILE_DIALOG_MAX_PATH);
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    if (typed.empty() || typed.back() == '/' || HasWildcards(typed) ||
        GetFocus() == GetDlgItem(dlg, ID_FOLDER_LIST))
        return -1;
    path = platform::FullPath(typed);
    // A typed folder is opened in the lists instead of being taken as a file.
    if (platform::IsDirectory(path)) {
        WorkPath = path + "/" + FileMask;
        FillFileLists();
        return -1;
    }
    // "cmr10" becomes "cmr10.pfb", while a name with an extension of its own is kept.
    if (ExtensionOf(path).empty())
        path += DefaultExt;
    return 0;
}

bool FileOpenDialog::CanClose() {
    // The sample text is kept even if the dialog then refuses to close.
    StoreSampleText();
    // Taken before the base class runs, so a refusal below can put back exactly what the user
    // typed.
    std::string typed = DialogItemText(Handle(), ID_FILE_NAME);
    if (!FileDialogBase::CanClose())
        return false;
    // The base accepted a name: it must name a file that is there.
    std::string chosen = ResultPath ? *ResultPath : std::string();
    platform::FindData entry;
    if (!platform::GetFileData(chosen, entry) || (entry.attributes & platform::FA_DIRECTORY)) {
        SetDlgItemText(Handle(), IDC_OPEN_FONTNAME, LoadText(IDS_PEEK_NOT_FOUND).c_str());
        SetDlgItemText(Handle(), ID_FILE_NAME, typed.c_str());
        // The font name field now shows an error, so selecting the file peeked at last has to fill
        // it again.
        LastPeekedPath.clear();
        SelectNameText();
        return false;
    }
    return true;
}

void FileOpenDialog::PreviewSelectedFont() {
    SetWaitCursor(true);
    std::string path;
    // The result is ignored on purpose: path stays empty when the box is blank, and a row selected
    // in the list replaces it below anyway.
    GetNamedFile(path);
    LRESULT selected = SendDlgItemMessage(Handle(), ID_FILE_LIST, LB_GETCURSEL, 0, 0);
    // The selected row has priority over the typed name.
    if (selected >= 0)
        path = platform::FullPath(ListText(Handle(), ID_FILE_LIST, selected));
    if (!path.empty() && Reader->LoadPreviewFont(path) == 0)
        ShowSampleText();
    SetWaitCursor(false);
}

void FileOpenDialog::ShowSampleText() {
    // The sample preview window draws the edit's text in the reader's font.
}

void FileOpenDialog::ClearSamplePreview() {}

void FileOpenDialog::StoreSampleText() {
    StoreSampleEdit(Handle());
}

void FileOpenDialog::CmTest(owl::Message&) {
    std::string path;
    if (GetNamedFile(path) < 0)
        return;
    PreviewSelectedFont();
    // Moving to the button took the focus from the list, and OnFiles then forgot the peeked file.
    // Selecting it again restores its details and the buttons.
    SelectFile(FileNameOf(path));
    SetFocus(GetDlgItem(Handle(), ID_FILE_LIST));
    ShowSampleText();
}

void FileOpenDialog::CmFileHeader(owl::Message&) {
    std::string path;
    if (GetNamedFile(path) < 0)
        return;
    FileHeaderDialog header(platform::FolderOf(path), FileNameOf(path), this, "FILEHEADER",
                            DialogPositions[FILEHEADER_DIALOG_POSITION]);
    // Runs modally. The selection is renewed afterwards for the same reason as in CmTest.
    header.Execute();
    SelectFile(FileNameOf(path));
    SetFocus(GetDlgItem(Handle(), ID_FILE_LIST));
}

void FileOpenDialog::CmFontList(owl::Message&) {
    // Saved before the browser opens, because the browser fills its own sample field from the
    // settings.
    StoreSampleText();
    std::string path;
    if (GetNamedFile(path) < 0)
        path = platform::CurrentDirectory() + "/";
    std::string folder = platform::FolderOf(path);
    std::string name = FileNameOf(path);
    // The browser works directly on these two strings. It clears both when its scan is broken off,
    // so an empty name afterwards means that nothing was chosen.
    FontBrowserDialog browser(&folder, &name, this, "FONTBROWSER",
                              DialogPositions[FONTBROWSER_DIALOG_POSITION]);
    int result = browser.Execute();
    HWND dlg = Handle();
    if (result == IDOK && !name.empty()) {
        // The browser stored its sample text on closing, so the field here is filled again from
        // the settings.
        InitSampleEdit(dlg);
        LRESULT hit = FindListEntry(dlg, ID_FILE_LIST, name);
        SendDlgItemMessage(dlg, ID_FILE_LIST, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
        ScrollToRow(dlg, ID_FILE_LIST, hit, FILE_LIST_ROW);
        ClearSamplePreview();
    }
    // Done after Cancel as well, since the browser then also leaves its selected file in name.
    // SelectFile is what peeks at the file; setting the row above does not.
    if (!name.empty())
        SelectFile(name);
    SetFocus(GetDlgItem(dlg, ID_FILE_LIST));
}

void FileOpenDialog::CmCancelOpen(owl::Message&) {
    // Cancel gives up the file choice but keeps the sample text.
    StoreSampleText();
    CloseDialog(IDCANCEL);
}

void FileOpenDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "File");
    SetFocus(GetDlgItem(Handle(), ID_FILE_LIST));
}

void FileOpenDialog::UMSamplePreviewClick(owl::Message&) {
    PreviewSelectedFont();
}

// --- FontBrowserDialog ---

FontBrowserDialog::FontBrowserDialog(std::string* folder, std::string* fileName,
                                     owl::Window* parent, const char* templateName,
                                     DialogPosition* position)
    : DialogBase(parent, templateName, position), Folder(folder), FileName(fileName),
      Reader(std::make_unique<FontHeaderReader>()) {}

FontBrowserDialog::~FontBrowserDialog() = default;

OWL_DEFINE_RESPONSE_TABLE(FontBrowserDialog, DialogBase,
                          owl::OnChild(IDC_BROWSER_LIST, &FontBrowserDialog::OnList),
                          owl::OnChild(IDC_SAMPLE_TEXT, &FontBrowserDialog::OnSampleText),
                          owl::OnCommand(IDC_OPEN_TEST, &FontBrowserDialog::CmTest),
                          owl::OnCommand(IDOK, &FontBrowserDialog::CmOkBrowser),
                          owl::OnCommand(IDCANCEL, &FontBrowserDialog::CmCancelBrowser),
                          owl::OnCommand(ID_HELP_BUTTON, &FontBrowserDialog::CmHelp),
                          owl::OnMessage(UM_SAMPLEPREVIEWCLICK,
                                         &FontBrowserDialog::UMSamplePreviewClick));

void FontBrowserDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND dlg = Handle();
    int tabStop = BROWSER_TAB_STOP;
    SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_SETTABSTOPS, 1,
                       reinterpret_cast<LPARAM>(&tabStop));
    // Only a scan broken off by the user gives a nonzero result; a folder without fonts shows an
    // empty list.
    if (ScanFontFolder() != 0) {
        Folder->clear();
        FileName->clear();
        CloseDialog(IDCANCEL);
        return;
    }
    std::string shown = *Folder;
    // "fonts/" is shown as "fonts", while a lone "/" stays, as it would otherwise be blank.
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    SetDlgItemText(dlg, IDC_BROWSER_FOLDER, shown.c_str());
    InitSampleEdit(dlg);
    SetupDone = true;
}

// Reads the start of each PFB file in the folder and adds one line for every font name found.
// Files that cannot be opened or have no valid name are skipped. Returns -1 when the user breaks
// off, else 0 with the file passed in selected again, if it was listed.
int FontBrowserDialog::ScanFontFolder() {
    HWND dlg = Handle();
    // The mask and the paths below are joined without a separator, so Folder must end in a slash.
    std::string mask = *Folder + "*.pfb";
    // Counted beforehand to decide on the progress window and to work out percentages.
    int count = CountFiles(mask);
    std::unique_ptr<ProgressDialog> progress;
    if (count > BROWSER_PROGRESS_FROM) {
        progress = std::make_unique<ProgressDialog>(this, "BREAK", nullptr);
        if (progress->Create())
            ShowWindow(progress->Handle(), SW_SHOWNORMAL);
    }
    std::string remembered;
    bool aborted = false;
    platform::FileSearch search;
    platform::FindData entry;
    bool more = search.First(mask, platform::FA_ANYFILE & ~platform::FA_DIRECTORY, entry);
    for (int i = 0; more; ++i, more = search.Next(entry)) {
        // The window may have failed to open, so its handle is tested too. The sixth of 20 files
        // has i = 5 and shows 5 * 100 / 20 = 25.
        if (progress && progress->Handle())
            progress->SetProgress(count > 0 ? i * 100 / count : 100);
        platform::File file;
        if (file.Open(*Folder + entry.name)) {
            std::string bytes(SCAN_HEADER_BYTES, '\0');
            // A file shorter than the buffer is cut to what was read, so the padding zeros are not
            // searched.
            bytes.resize(file.Read(bytes.data(), bytes.size()));
            file.Close();
            std::string fontName;
            if (!bytes.empty() && FontNameFromHeader(bytes, fontName) == PEEK_OK) {
                // TakeSelectedFile splits this line at the first tab. A font name ends at white
                // space and cannot hold a tab, so the split finds the file name.
                std::string line = fontName + "\t" + entry.name;
                SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(line.c_str()));
                // The text is remembered instead of a row number, which lines added later could
                // shift.
                if (platform::EqualNoCase(entry.name, *FileName))
                    remembered = line;
            }
        }
        if (progress && ProgressAborted(progress.get())) {
            aborted = true;
            break;
        }
    }
    // Reached after a full scan and after a break alike, so the progress window does not outlive
    // the scan.
    if (progress && progress->Handle())
        progress->Destroy();
    if (aborted)
        return -1;
    if (!remembered.empty()) {
        LRESULT hit = FindListEntry(dlg, IDC_BROWSER_LIST, remembered);
        SendDlgItemMessage(dlg, IDC_BROWSER_LIST, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
        ScrollToRow(dlg, IDC_BROWSER_LIST, hit, BROWSER_LIST_ROW);
    }
    return 0;
}

void FontBrowserDialog::TakeSelectedFile() {
    // Cleared first, so without a selection the caller's string ends up empty instead of keeping
    // an old name.
    FileName->clear();
    LRESULT selected = SendDlgItemMessage(Handle(), IDC_BROWSER_LIST, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    std::string line = ListText(Handle(), IDC_BROWSER_LIST, selected);
    size_t tab = line.find('\t');
    // "CMR10", a tab and "cmr10.pfb" give "cmr10.pfb".
    if (tab != std::string::npos)
        *FileName = line.substr(tab + 1);
}

void FontBrowserDialog::PreviewSelectedFont() {
    SetWaitCursor(true);
    // This also writes the caller's file name, so even a preview changes what the string holds.
    TakeSelectedFile();
    if (!FileName->empty() && Reader->LoadPreviewFont(*Folder + *FileName) == 0)
        ShowSampleText();
    SetWaitCursor(false);
}

void FontBrowserDialog::ShowSampleText() {
    // The sample preview window draws the edit's text in the reader's font.
}

void FontBrowserDialog::ClearSamplePreview() {}

void FontBrowserDialog::StoreSampleText() {
    StoreSampleEdit(Handle());
}

void FontBrowserDialog::OnList(owl::Message& msg) {
    WORD code = msg.NotifyCode();
    // A double click counts as OK. A single selection only loads the font when Shift or Ctrl is
    // held, as in the open dialog.
    if (code == LBN_DBLCLK) {
        owl::Message none = msg;
        CmOkBrowser(none);
    } else if (code == LBN_SELCHANGE) {
        ClearSamplePreview();
        if (ShiftOrCtrlDown())
            PreviewSelectedFont();
    }
}

void FontBrowserDialog::OnSampleText(owl::Message& msg) {
    if (msg.NotifyCode() == EN_CHANGE && SetupDone)
        ShowSampleText();
}

void FontBrowserDialog::CmTest(owl::Message&) {
    PreviewSelectedFont();
}

void FontBrowserDialog::CmOkBrowser(owl::Message&) {
    // Both reads come before the close, while the controls still hold their contents. OK without a
    // selection hands back an empty name, which the open dialog tests for.
    TakeSelectedFile();
    StoreSampleText();
    CloseDialog(IDOK);
}

void FontBrowserDialog::CmCancelBrowser(owl::Message&) {
    // Before set-up is done the sample field has not been filled, and storing it then would
    // replace the saved text with the fallback word.
    if (SetupDone) {
        TakeSelectedFile();
        StoreSampleText();
    }
    CloseDialog(IDCANCEL);
}

void FontBrowserDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Browser");
}

void FontBrowserDialog::UMSamplePreviewClick(owl::Message&) {
    PreviewSelectedFont();
}

// --- FileHeaderDialog ---

FileHeaderDialog::FileHeaderDialog(const std::string& folder, const std::string& fileName,
                                   owl::Window* parent, const char* templateName,
                                   DialogPosition* position)
    : DialogBase(parent, templateName, position), Folder(folder), FileName(fileName) {}

OWL_DEFINE_RESPONSE_TABLE(FileHeaderDialog, DialogBase,
                          owl::OnCommand(ID_HELP_BUTTON, &FileHeaderDialog::CmHelp));

void FileHeaderDialog::SetupWindow() {
    DialogBase::SetupWindow();
    HWND dlg = Handle();
    SetWaitCursor(true);
    std::string path = platform::JoinPath(Folder, FileName);
    SetDlgItemText(dlg, IDC_HEADER_PATH, path.c_str());
    // The shared way out for a file that cannot be shown: the normal cursor returns before the
    // message box waits for the user, and then the dialog closes.
    auto refuse = [&](UINT message) {
        SetWaitCursor(false);
        BWCCMessageBox(dlg, LoadText(message).c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
        CloseDialog(IDCANCEL);
    };
    platform::FindData entry;
    // An empty name is refused first, as the joined path would then name no file.
    if (FileName.empty() || !platform::GetFileData(path, entry) ||
        (entry.attributes & platform::FA_DIRECTORY))
        return refuse(IDS_HEADER_NOT_FOUND);
    platform::File file;
    if (!file.Open(path))
        return refuse(IDS_HEADER_LOCKED);
    std::string bytes(SCAN_HEADER_BYTES, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    std::string text = FileHeaderText(bytes);
    // A file that is no PFB start does not close the dialog; the explanation appears in place of
    // the header text.
    if (text.empty())
        text = LoadText(IDS_HEADER_NOT_TYPE1);
    // A limit of 0 raises the edit to its maximum. The text can be longer than the bytes read,
    // because line ends and converted characters grow.
    SendDlgItemMessage(dlg, IDC_HEADER_TEXT, EM_LIMITTEXT, 0, 0);
    SendDlgItemMessage(dlg, IDC_HEADER_TEXT, EM_SETREADONLY, TRUE, 0);
    SetDlgItemText(dlg, IDC_HEADER_TEXT, text.c_str());
    SetWaitCursor(false);
}

void FileHeaderDialog::CmHelp(owl::Message&) {
    ShowDialogHelp(Handle(), "Dateianfang anzeigen");
}
