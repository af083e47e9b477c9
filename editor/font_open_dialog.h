// File > Open's font dialog: a file-name dialog for PFB files that names the
// selected font from its clear text, marks read-only files and refuses
// multiple master fonts; beside it the font browser (every PFB of a folder
// with its FontName) and the file header dialog (a PFB's clear text).
#pragma once

#include "common/file_dialog_base.h"
#include "editor/font_header.h"

#include <memory>
#include <string>

class FileOpenDialog : public FileDialogBase {
  public:
    // `path` holds the start mask and, after OK, the chosen file;
    // `preselectName` is the file name (without folder or extension) to
    // select first, may be empty.
    FileOpenDialog(owl::Window* parent, const char* templateName, std::string* path,
                   const std::string& preselectName, DialogPosition* position);
    ~FileOpenDialog() override;

    std::string PreselectName;
    std::string LastPeekedPath;
    std::unique_ptr<FontHeaderReader> Reader;
    bool SetupDone = false;

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    // OK takes the name box: a folder or a mask switches the lists, a file
    // must exist.
    bool CanClose() override;

    virtual void PreviewSelectedFont();
    virtual void ShowSampleText();
    virtual void ClearSamplePreview();
    // The name box as a full path: 0, or -1 when it names no file (a folder
    // switches the lists).
    virtual int GetNamedFile(std::string& path);
    // Lists the folder and mask of the name box's selected entry; `code` is
    // the notification that asked for it.
    virtual void RefreshFileLists(WORD code);
    virtual void StoreSampleText();

    OWL_DECLARE_RESPONSE_TABLE()
    void OnNameBox(owl::Message& msg);
    void OnFiles(owl::Message& msg);
    void OnFolders(owl::Message& msg);
    void OnSampleText(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmFileHeader(owl::Message& msg);
    void CmFontList(owl::Message& msg);
    void CmCancelOpen(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void UMSamplePreviewClick(owl::Message& msg);

  private:
    // What a new selection in the file list does: name the font it holds.
    void FileSelectionChanged();
    void ForgetPeekedFile();
    // Selects `name` in the file list and handles it as a new selection.
    void SelectFile(const std::string& name);
};

class FontBrowserDialog : public DialogBase {
  public:
    // `folder` (with its trailing '/') and `fileName` are the caller's, in
    // and out.
    FontBrowserDialog(std::string* folder, std::string* fileName, owl::Window* parent,
                      const char* templateName, DialogPosition* position);
    ~FontBrowserDialog() override;

    std::string* Folder = nullptr;
    std::string* FileName = nullptr;
    std::unique_ptr<FontHeaderReader> Reader;
    bool SetupDone = false;

    void SetupWindow() override;
    // Lists every PFB of the folder with its FontName: 0, or -1 when the
    // user cancelled the progress box.
    virtual int ScanFontFolder();
    virtual void PreviewSelectedFont();
    virtual void ShowSampleText();
    virtual void ClearSamplePreview();
    virtual void TakeSelectedFile();
    virtual void StoreSampleText();

    OWL_DECLARE_RESPONSE_TABLE()
    void OnList(owl::Message& msg);
    void OnSampleText(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmOkBrowser(owl::Message& msg);
    void CmCancelBrowser(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void UMSamplePreviewClick(owl::Message& msg);
};

class FileHeaderDialog : public DialogBase {
  public:
    FileHeaderDialog(const std::string& folder, const std::string& fileName, owl::Window* parent,
                     const char* templateName, DialogPosition* position);

    std::string Folder;
    std::string FileName;

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmHelp(owl::Message& msg);
};

// A control's whole text.
std::string DialogItemText(HWND dialog, int id);
// The help file's page of `keyword`.
void ShowDialogHelp(HWND dialog, const char* keyword);

// The sample text edit's text as the settings keep it: at most 20
// characters, "Tessaril" when empty.
std::string SampleTextToStore(const std::string& text);
