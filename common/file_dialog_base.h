// The program's file-name dialog: a name edit (100), the current folder
// (101), a list of the files matching the mask (102, optional) and a list of
// folders with ".." (103). The caller's buffer holds the starting path or
// mask and, once the user confirms a file, its full path.
#pragma once

#include "common/dialog_base.h"

#include <string>

constexpr int ID_FILE_NAME = 100;
constexpr int ID_FOLDER_TEXT = 101;
constexpr int ID_FILE_LIST = 102;
constexpr int ID_FOLDER_LIST = 103;
// Longest path the dialog edits; host paths are longer than the old 79 characters.
constexpr size_t FILE_DIALOG_MAX_PATH = 255;

class FileDialogBase : public DialogBase {
  public:
    FileDialogBase(owl::Window* parent, const char* templateName, std::string* resultPath,
                   DialogPosition* position);

    const char* CaptionText = nullptr; // none: the template's caption
    std::string* ResultPath = nullptr;
    std::string WorkPath;
    std::string DefaultExt; // with its dot, at most 4 characters; empty: none
    std::string FileMask;   // at most 12 characters

    // The OK handler's close test.
    bool CanClose() override;

    void SetupWindow() override;
    // Fills the lists from WorkPath; false when nothing could be listed.
    virtual bool FillFileLists();
    virtual void ShowFileName();
    virtual void SelectNameText();

    OWL_DECLARE_RESPONSE_TABLE()
    void OnNameEdit(owl::Message& msg);
    void OnFileList(owl::Message& msg);
    void OnFolderList(owl::Message& msg);
};

// The name part after the last '/'.
std::string FileNameOf(const std::string& path);
// The first dot of the name part and what follows; empty when none.
std::string ExtensionOf(const std::string& path);
bool HasWildcards(const std::string& path);

// The dialog-box directory listing: the files of the pattern's folder that match
// its mask into `listId` (none: 0) and the folders, as "[name]" with "[..]"
// first, into `folderListId`; the folder into `staticId`. On success the
// current directory becomes the listed folder and `pathSpec` keeps only the mask.
bool FillDirectoryLists(HWND dialog, std::string& pathSpec, int listId, int folderListId,
                        int staticId);
// The selected entry of a list filled above: a folder as "name/", a file as its name.
bool SelectedDirectoryEntry(HWND dialog, int listId, std::string& entry);
