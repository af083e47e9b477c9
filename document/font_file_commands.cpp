// The File menu's commands on the document's font: a new font, Save and
// Save As with their optional passes, and the font-level dialogs.
#include "document/char_document.h"

#include "common/settings.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "document/document_dialogs.h"
#include "document/document_texts.h"
#include "font/file_io.h"
#include "font/font_files.h"
#include "platform/kernel.h"
#include "platform/user.h"

using platform::FileNameOf;
using platform::FolderOf;
using platform::PathParts;
using platform::SplitPath;

namespace {

// These words go both into the message's WParam and back to the caller. A save that failed is
// reported as cancelled too.
constexpr WPARAM RESULT_DONE = 1;
constexpr WPARAM RESULT_CANCELLED = 2;

int SetResult(owl::Message& result, WPARAM word) {
    result.WParam = word;
    return static_cast<int>(word);
}

// The fallback counts only while no settings are loaded. With the fallbacks used below, a save
// then asks first and purges unused subroutines, but skips the box, guide-line and AFM passes.
bool SettingOn(uint8_t Settings::*field, uint8_t fallback) {
    return (AppSettings ? AppSettings->*field : fallback) != 0;
}

} // namespace

int CharDocument::CreateNewFont(const std::string& path) {
    EditRecord& r = *Record;
    // This record is made the current one before the font is set up and taken over.
    CurrentEditRecord = &r;
    ShowStatusText(DocumentText(IDS_CREATING_FONT).c_str());
    Font->InitNewFont(path, NoNameCounter);
    TakeUpLoadedFont();
    ShowStatusText("");
    return 0;
}

// Expects the open characters to be suspended already, as WriteFontWithPasses does; the passes it
// calls do not suspend them. The box and guide lines are updated before the AFM file is made, so
// that pass runs on the new values.
void CharDocument::RunSavePasses(HWND window) {
    if (SettingOn(&Settings::ComputeFontbox, 0))
        UpdateFontBBoxOnSave(window);
    if (SettingOn(&Settings::ComputeHelplines, 0))
        UpdateGuidelinesOnSave(window);
    if (SettingOn(&Settings::MakeAFMFile, 0))
        CreateAfmFile(window);
    if (SettingOn(&Settings::RemoveUnusedSubrs, 1)) {
        // The purge reports its count through this; a save has no use for it.
        int removed = 0;
        PurgeUnusedSubroutines(removed);
    }
}

int CharDocument::WriteFontWithPasses(HWND window, const std::string& pfbPath,
                                      const std::string& pfmPath) {
    // On failure the characters are resumed and -1 is returned before any pass has run or any file
    // is written.
    if (Font->SuspendOpenCharacters() != 0) {
        Font->ResumeOpenCharacters();
        RebuildViews();
        Font->RedrawOtherViews(this);
        return -1;
    }
    RebuildViews();
    Font->RedrawOtherViews(this);
    // Between suspending and writing, so that what the passes change gets into the files.
    RunSavePasses(window);
    std::vector<std::string> messages;
    const int written = WriteFontFiles(*Font, pfbPath, pfmPath, messages);
    // The caption is chosen by a prefix test: a text that starts with "Error" gets the error
    // caption, any other the plain one.
    for (const std::string& m : messages)
        ShowMessage({0, m.rfind("Error", 0) == 0 ? ERROR_CAPTION : MESSAGE_CAPTION, m});
    // Whatever was not written is still to be saved.
    if (written != SAVE_OK)
        Font->FontModified = 1;
    // Done after a failed write as well, so the open characters come back either way.
    Font->ResumeOpenCharacters();
    RebuildViews();
    Font->RedrawOtherViews(this);
    return written == SAVE_OK ? 0 : -1;
}

int CharDocument::SaveFontFile(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    // An untitled font has no file of its own yet, so Save turns into Save As.
    if (r.Untitled)
        return SaveFontFileAs(result, window);
    if (SettingOn(&Settings::RequestFileSave, 1)) {
        const std::string text = "Do you really want to save file \r\n\n\"" +
                                 SplitPath(r.PfbPath).name + ".pfb\"\r\n\n ?";
        if (ShowMessage({IDS_SAVE_FONT_QUESTION, MESSAGE_CAPTION, text,
                         MB_OKCANCEL | MB_ICONQUESTION}) != IDOK)
            return SetResult(result, RESULT_CANCELLED);
    }
    const int written = WriteFontWithPasses(window, r.PfbPath, r.PfmPath);
    return SetResult(result, written == 0 ? RESULT_DONE : RESULT_CANCELLED);
}

int CharDocument::SaveFontFileAs(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    std::string chosen;
    // The dialog starts in the folder of the present file.
    const std::string mask = FolderOf(r.PfbPath) + "*.pfb";
    if (Dialogs().RunFileSaveAsDialog(window, r, Font, mask, chosen) != IDOK || chosen.empty()) {
        InvalidateViews();
        return SetResult(result, RESULT_CANCELLED);
    }
    PathParts parts = SplitPath(chosen);
    // Pads short names to eight characters: "abc" becomes "abc_____". The size test also keeps the
    // unsigned subtraction from wrapping on longer names.
    if (SettingOn(&Settings::ExpandFileName, 1) && parts.name.size() < 8)
        parts.name.append(8 - parts.name.size(), '_');
    const std::string pfb = parts.folder + parts.name + parts.extension;
    // Tested with the padded name, because that is the file that will be written.
    if (FileExists(pfb)) {
        const std::string text =
            "File \"" + parts.name + parts.extension + "\" already exists.\r\n\n-  Overwrite file?";
        if (ShowMessage({IDS_FILE_EXISTS, MESSAGE_CAPTION, text, MB_YESNO | MB_ICONQUESTION}) !=
            IDYES) {
            InvalidateViews();
            return SetResult(result, RESULT_CANCELLED);
        }
    }
    // The metrics file goes next to the font under the same padded name.
    const std::string pfm = parts.folder + parts.name + ".pfm";
    const int written = WriteFontWithPasses(window, pfb, pfm);
    if (written == 0) {
        // The record names the files as written: the save may have put them
        // into the current folder when the typed one did not exist.
        r.DocumentTitle = TitleFromPath(r.PfbPath);
        // Comes after the new title is set, so that the title is part of what is passed on.
        Font->PropagateFontInfo(this, r);
        if (AppSettingsStore)
            AppSettingsStore->AddRecentFile(r.PfbPath);
    }
    // Runs after success and failure alike, so no capture or wait cursor outlives the save.
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
    return SetResult(result, written == 0 ? RESULT_DONE : RESULT_CANCELLED);
}

int CharDocument::ShowFileInfo(owl::Message& result, HWND window) {
    const int answer = Dialogs().RunFileInfoDialog(window, *Record, Font);
    // Here the caller gets the dialog's own answer, not one of the RESULT words.
    result.WParam = static_cast<WPARAM>(answer);
    if (answer == IDOK) {
        Font->FontModified = 1;
        Font->PropagateFontInfo(this, *Record);
        Font->RedrawOtherViews(this);
    }
    // The views are rebuilt after Cancel too.
    RebuildViews();
    return answer;
}

int CharDocument::EditFileParameters(owl::Message& result, HWND window) {
    // Cancel leaves the result message untouched and changes nothing.
    if (Dialogs().RunFileParametersDialog(window, *Record, Font) != IDOK)
        return 0;
    Font->RefreshGuidesInViews();
    Font->FontModified = 1;
    RebuildDisplayList();
    RedrawViews();
    Font->PropagateFontInfo(this, *Record);
    Font->RedrawOtherViews(this);
    return SetResult(result, RESULT_DONE);
}

void CharDocument::EditFileHeader(HWND window) {
    EditRecord& r = *Record;
    // Without a saved file there is no path to give the dialog.
    if (r.Untitled)
        return;
    Dialogs().RunFileHeaderDialog(window, r, Font, FolderOf(r.PfbPath), FileNameOf(r.PfbPath));
}
