/*
 * Fills a dialog's file and folder lists from a path and turns what the user types or picks into a
 * full file path. The name edit, WorkPath and the process's current directory carry the state: a
 * successful listing moves the current directory to the listed folder and cuts WorkPath down to
 * the mask, so later relative names resolve against that folder. Picks in either list are written
 * to the edit, and CanClose reads the edit back. It then either relists and keeps the dialog open,
 * or accepts a file and fills the caller's string.
 */
#include "common/file_dialog_base.h"

#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <vector>

std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Searches the name part alone, so a dot in a folder name does not count. Because the first dot
// decides, "a.b.pfb" gives ".b.pfb".
std::string ExtensionOf(const std::string& path) {
    std::string name = FileNameOf(path);
    size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasWildcards(const std::string& path) {
    return path.find_first_of("*?") != std::string::npos;
}

// Everything that can fail runs before the first control is touched, so a false return leaves both
// lists, the folder text and `pathSpec` as they were.
bool FillDirectoryLists(HWND dialog, std::string& pathSpec, int listId, int folderListId,
                        int staticId) {
    std::string full = platform::FullPath(pathSpec.empty() ? std::string("*.*") : pathSpec);
    std::string folder, mask;
    // An existing folder is listed whole; otherwise the last part is the mask, so "/fonts/a*.pfb"
    // splits into folder "/fonts" and mask "a*.pfb".
    if (!HasWildcards(full) && platform::IsDirectory(full)) {
        folder = full;
        mask = "*.*";
    } else {
        folder = platform::FolderOf(full);
        mask = FileNameOf(full);
        if (folder.empty())
            folder = platform::CurrentDirectory();
    }
    // The size test keeps the root "/" from becoming an empty name.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (mask.empty() || !platform::IsDirectory(folder))
        return false;
    platform::DirListing listing;
    BYTE attributes =
        platform::FA_READONLY | platform::FA_HIDDEN | platform::FA_SYSTEM | platform::FA_ARCHIVE;
    if (!platform::ListDirectory(folder, mask, attributes, listing))
        return false;
    if (!platform::ChangeDirectory(folder))
        return false;
    if (listId) {
        SendDlgItemMessage(dialog, listId, LB_RESETCONTENT, 0, 0);
        for (const auto& name : listing.files)
            SendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (folderListId) {
        SendDlgItemMessage(dialog, folderListId, LB_RESETCONTENT, 0, 0);
        for (const auto& name : listing.folders) {
            std::string shown = "[" + name + "]";
            SendDlgItemMessage(dialog, folderListId, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(shown.c_str()));
        }
    }
    if (staticId)
        SetDlgItemText(dialog, staticId, platform::CurrentDirectory().c_str());
    pathSpec = mask;
    return true;
}

// Leaves `entry` unchanged when it returns false: no selection, an empty text or one over 4096
// characters. "[..]" comes back as "../", ready to have a mask appended.
bool SelectedDirectoryEntry(HWND dialog, int listId, std::string& entry) {
    LRESULT index = SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return false;
    LRESULT length = SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, index, 0);
    if (length <= 0 || length > 4096)
        return false;
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the extra byte.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessage(dialog, listId, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    std::string text(buffer.data());
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        entry = text.substr(1, text.size() - 2) + "/";
    else
        entry = text;
    return true;
}

FileDialogBase::FileDialogBase(owl::Window* parent, const char* templateName,
                               std::string* resultPath, DialogPosition* position)
    : DialogBase(parent, templateName, position), ResultPath(resultPath) {}

OWL_DEFINE_RESPONSE_TABLE(FileDialogBase, DialogBase,
                          owl::OnChild(ID_FILE_NAME, &FileDialogBase::OnNameEdit),
                          owl::OnChild(ID_FILE_LIST, &FileDialogBase::OnFileList),
                          owl::OnChild(ID_FOLDER_LIST, &FileDialogBase::OnFolderList));

void FileDialogBase::SetupWindow() {
    DialogBase::SetupWindow();
    SendDlgItemMessage(Handle(), ID_FILE_NAME, EM_LIMITTEXT, FILE_DIALOG_MAX_PATH, 0);
    if (CaptionText)
        SetWindowText(Handle(), CaptionText);
    WorkPath = ResultPath ? ResultPath->substr(0, FILE_DIALOG_MAX_PATH) : std::string();
    // A starting mask such as *.pfb offers no extension for typed names.
    DefaultExt = ExtensionOf(WorkPath).substr(0, 4);
    // The extension of "*.pfb" is ".pfb", which holds no wildcard itself, so the whole name has to
    // be tested too.
    if (HasWildcards(DefaultExt) || HasWildcards(FileNameOf(WorkPath)))
        DefaultExt.clear();
    // A starting path that cannot be listed falls back to all files of the current directory.
    if (!FillFileLists()) {
        WorkPath = "*.*";
        FillFileLists();
    }
    SelectNameText();
}

// Works on a copy of WorkPath, so a failed listing leaves WorkPath intact; CanClose relies on this
// when it takes an appended mask off again.
bool FileDialogBase::FillFileLists() {
    std::string spec = WorkPath;
    bool ok = false;
    if (GetDlgItem(Handle(), ID_FILE_LIST)) {
        ok = FillDirectoryLists(Handle(), spec, ID_FILE_LIST, ID_FOLDER_LIST, ID_FOLDER_TEXT);
    } else {
        std::string folderSpec = platform::FolderOf(platform::FullPath(spec)) + "*.*";
        std::string mask = FileNameOf(spec);
        ok = FillDirectoryLists(Handle(), folderSpec, 0, ID_FOLDER_LIST, ID_FOLDER_TEXT);
        spec = mask;
    }
    if (!ok)
        return false;
    FileMask = FileNameOf(spec).substr(0, 12);
    WorkPath = FileMask;
    ShowFileName();
    return true;
}

void FileDialogBase::ShowFileName() {
    // Names keep their case: the host's file system tells them apart.
    SetDlgItemText(Handle(), ID_FILE_NAME, WorkPath.c_str());
    SendDlgItemMessage(Handle(), ID_FILE_NAME, EM_SETSEL, 0, -1);
}

void FileDialogBase::SelectNameText() {
    SendDlgItemMessage(Handle(), ID_FILE_NAME, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(Handle(), ID_FILE_NAME));
}

void FileDialogBase::OnNameEdit(owl::Message& msg) {
    if (msg.NotifyCode() == EN_CHANGE)
        EnableWindow(GetDlgItem(Handle(), IDOK),
                     GetWindowTextLength(GetDlgItem(Handle(), ID_FILE_NAME)) > 0);
}

void FileDialogBase::OnFileList(owl::Message& msg) {
    WORD code = msg.NotifyCode();
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        std::string entry;
        if (SelectedDirectoryEntry(Handle(), ID_FILE_LIST, entry)) {
            WorkPath = entry;
            ShowFileName();
            // The edit must already show the name, since CanClose reads it from there. Posting
            // lets this notification finish before OK is handled.
            if (code == LBN_DBLCLK)
                PostMessage(Handle(), WM_COMMAND, IDOK, 0);
        }
    } else if (code == LBN_KILLFOCUS) {
        SendDlgItemMessage(Handle(), ID_FILE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void FileDialogBase::OnFolderList(owl::Message& msg) {
    WORD code = msg.NotifyCode();
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        std::string entry;
        if (SelectedDirectoryEntry(Handle(), ID_FOLDER_LIST, entry)) {
            WorkPath = entry + FileMask;
            if (code == LBN_DBLCLK)
                FillFileLists();
            else
                ShowFileName();
        }
    } else if (code == LBN_KILLFOCUS) {
        SendDlgItemMessage(Handle(), ID_FOLDER_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

// Returns true for a file name alone. Empty input, folders and masks return false, and the latter
// two relist instead of closing.
bool FileDialogBase::CanClose() {
    char buffer[FILE_DIALOG_MAX_PATH + 1] = {};
    GetDlgItemText(Handle(), ID_FILE_NAME, buffer, sizeof buffer);
    WorkPath = buffer;
    while (!WorkPath.empty() && WorkPath.back() == ' ')
        WorkPath.pop_back();
    if (WorkPath.empty()) {
        SelectNameText();
        return false;
    }
    // The closing slash marks the text as a folder, so it is noted first and put back if FullPath
    // dropped it.
    bool endsInSlash = WorkPath.back() == '/';
    WorkPath = platform::FullPath(WorkPath);
    if (endsInSlash && WorkPath.back() != '/')
        WorkPath += '/';
    size_t length = WorkPath.size();
    // With the focus in the folder list the text is a folder choice, even if its mask has no
    // wildcards, as in "../demo.pfb"; it must not be accepted as a file.
    bool focusOnFolders = GetFocus() == GetDlgItem(Handle(), ID_FOLDER_LIST);
    if (WorkPath.back() != '/' && !HasWildcards(WorkPath) && !focusOnFolders) {
        std::string asFolder = WorkPath + "/" + FileMask;
        if (asFolder.size() <= FILE_DIALOG_MAX_PATH && platform::IsDirectory(WorkPath)) {
            WorkPath = asFolder;
            if (FillFileLists())
                return false;
        }
        WorkPath.resize(length);
        // With DefaultExt ".pfb", "demo" becomes "demo.pfb"; a name with a dot stays as typed, and
        // so does one the extension would push past the limit.
        if (ExtensionOf(WorkPath).empty() &&
            WorkPath.size() + DefaultExt.size() <= FILE_DIALOG_MAX_PATH)
            WorkPath += DefaultExt;
        if (ResultPath)
            *ResultPath = WorkPath;
        return true;
    }
    if (WorkPath.back() == '/')
        WorkPath += FileMask;
    // After a failure the edit still holds the typed text, selected for correction, and the next
    // OK reads it afresh.
    if (!FillFileLists())
        SelectNameText();
    return false;
}
