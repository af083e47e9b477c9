// Building and releasing the character document, opening a font's files,
// the glyphs' subroutine lists and the removal of unused subroutines.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/settings.h"
#include "font/font_files.h"
#include "font/operand_stack.h"
#include "font/subr_purge.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/dialogs.h"
#include "platform/user.h"

// Ties one document to a font that several documents may share. The document attaches to the font
// as a view, and the last one to leave deletes it. Opening runs in a fixed order of load,
// multiple-master check, parse, take-up and glyph scan, and a refusal at any of the first three
// resets the loaded state. Operations on the whole font first suspend the open characters and
// resume them afterwards, with the pending name and flag carrying each document's character
// across. The globals below are reset as documents attach, open files and go away.
EditRecord* CurrentEditRecord = nullptr;
int16_t SubrDialogValue = 4;

namespace {

// The string id of a load code's message.
int LoadMessageId(int code) {
    switch (code) {
    case LOAD_PFB_NOT_FOUND:
        return IDS_PFB_NOT_FOUND;
    case LOAD_PFB_TOO_LARGE:
        return IDS_PFB_TOO_LARGE;
    case LOAD_PFM_NOT_FOUND:
        return IDS_PFM_NOT_FOUND;
    case LOAD_PFB_INVALID:
        return IDS_PFB_INVALID;
    case LOAD_EEXEC_TOO_LONG:
        return IDS_EEXEC_TOO_LONG;
    default:
        return IDS_FONT_NOT_OPENED;
    }
}

constexpr const char* MULTIPLE_MASTER_TEXT = "Error:\r\n\n- File is a multiple master font.";

} // namespace

std::unique_ptr<CharDocument> CharDocument::InitWithFontFile() {
    std::unique_ptr<CharDocument> d(new CharDocument);
    d->InitEditRecord();
    // The release gives up the smart pointer's ownership: from here the font is held by a raw
    // pointer and deleted in ReleaseFont.
    d->AttachTo(Type1Font::InitFontForFile(*d->Record).release());
    d->Chooser = std::make_unique<CharChooser>(*d->Record, *d->Font);
    return d;
}

std::unique_ptr<CharDocument> CharDocument::InitWithNewFont() {
    std::unique_ptr<CharDocument> d(new CharDocument);
    d->InitEditRecord();
    d->AttachTo(Type1Font::InitFontForNew(*d->Record).release());
    d->Chooser = std::make_unique<CharChooser>(*d->Record, *d->Font);
    return d;
}

std::unique_ptr<CharDocument> CharDocument::InitWithOpenFont(Type1Font& font,
                                                             CharDocument& source) {
    std::unique_ptr<CharDocument> d(new CharDocument);
    d->InitEditRecord();
    d->AttachTo(&font);
    font.PropagateFontInfo(&source, *source.Record);
    return d;
}

void CharDocument::AttachTo(Type1Font* font) {
    Font = font;
    SubrDialogValue = 4;
    PendingCharacter = 0;
    PendingName.clear();
    // The outcome is remembered so that DetachFromFont undoes only an attachment that succeeded.
    attached_ = Font->AttachView(this) == 0;
    History = std::make_unique<UndoHistory>(*Record, Font);
}

CharDocument::~CharDocument() {
    History.reset();
    ReleaseFont();
    // The global is cleared only when it points at this document's record, which is about to be
    // destroyed; another document's record stays current.
    if (CurrentEditRecord == Record.get())
        CurrentEditRecord = nullptr;
}

void CharDocument::DetachFromFont() {
    if (Font && attached_)
        Font->DetachView(this);
    // Clearing the flag keeps a second call from detaching twice. The lists below are emptied
    // whether or not the view was attached.
    attached_ = false;
    // A character still loaded goes with the document.
    FreeDisplayList(Record->DisplayList);
    Record->CommandList.FreeAll();
    Record->DrawingList.clear();
    Record->AuxiliaryList.FreeAll();
    Chooser.reset();
}

void CharDocument::ReleaseFont() {
    if (!Font)
        return;
    // Their snapshots belong to this font.
    History.reset();
    PreviewHistory.reset();
    // Detaching has to come before the count is read. With two attached documents, the first to
    // leave finds 1 and keeps the font, the second finds 0 and deletes it.
    DetachFromFont();
    if (Font->ViewCount() <= 0)
        delete Font;
    Font = nullptr;
}

int CharDocument::ShowMessage(const DocumentMessage& message) {
    // Recorded before the box opens, so the entry is already in Messages while the user is still
    // answering.
    Messages.push_back(message);
    return BWCCMessageBox(Record->OwnerWindow, message.Text.c_str(), message.Caption.c_str(),
                          message.Style);
}

void CharDocument::ShowStatusText(const char* text) {
    // SendMessage returns only after the window has handled the message, so the text need only
    // live for the duration of the call.
    if (Record->OwnerWindow != 0)
        SendMessage(Record->OwnerWindow, UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text));
}

void CharDocument::ForgetFontState() {
    // Only the loaded state is dropped; the font object stays and this document remains attached
    // to it.
    Font->FontLoaded = 0;
    Record->UndoAvailable = 0;
    Record->RedoAvailable = 0;
    Record->CharacterLoaded = 0;
    if (History)
        History->ClearHistory();
}

int CharDocument::OpenFontFile(const std::string& path) {
    EditRecord& r = *Record;
    CurrentEditRecord = &r;
    ShowStatusText("Opening file...");
    int code = Font->LoadFontFiles(path);
    // Holds the loader's code, also when it is not negative. The two later refusals overwrite it
    // with -1, so a font that loads but fails to parse ends with -1.
    LastOpenCode = code;
    if (code < 0) {
        ForgetFontState();
        ReleaseCapture();
        SetCursor(LoadCursor(0, IDC_ARROW));
        ShowStatusText("");
        ShowMessage({LoadMessageId(code), ERROR_CAPTION, LoadErrorText(code)});
        return -1;
    }
    if (Font->IsMultipleMaster()) {
        LastOpenCode = -1;
        Font->PfbData.reset(); // not parsed: nothing of it is kept
        ForgetFontState();
        ShowStatusText("");
        ShowMessage({IDS_MULTIPLE_MASTER, ERROR_CAPTION, MULTIPLE_MASTER_TEXT});
        return -1;
    }
    std::string message;
    if (Font->ParseFont(message) < 0) {
        LastOpenCode = -1;
        ForgetFontState();
        ShowStatusText("");
        ShowMessage({0, MESSAGE_CAPTION, message});
        return -1;
    }
    // Must precede the rescan, which returns at once while FontLoaded is 0. The path joins the
    // recent files only here, after every refusal has been passed.
    TakeUpLoadedFont();
    if (AppSettingsStore)
        AppSettingsStore->AddRecentFile(path);
    RescanAllGlyphs();
    ShowStatusText("");
    if (!message.empty())
        ShowMessage({0, MESSAGE_CAPTION, message}); // opened, but damaged
    return 0;
}

void CharDocument::TakeUpLoadedFont() {
    EditRecord& r = *Record;
    Font->CentreFromBBox();
    Font->FontLoaded = 1;
    Font->FontModified = 0;
    r.UndoAvailable = 0;
    r.RedoAvailable = 0;
    if (History)
        History->ClearHistory();
    UpdateSelectionStatistics();
    r.FontNameText = r.FontNameString;
}

void CharDocument::RescanAllGlyphs() {
    if (!Font || !Font->FontLoaded)
        return;
    for (int i = 0; i < Font->GlyphCount; ++i)
        Font->RescanGlyph(i);
}

int CharDocument::PurgeUnusedSubroutines(int& removed) {
    removed = 0;
    if (PurgeUnusedSubrs(*Font, removed) != PURGE_DONE)
        removed = 0; // a call could not be followed: the font is as it was
    // The font counts as modified only when something went: 3 removed marks it, while 0 leaves the
    // flag as it was.
    if (removed > 0)
        Font->FontModified = 1;
    return 0;
}

int CharDocument::RemoveUnusedSubroutines() {
    // A refusal can come after some documents have already suspended their characters, so the
    // resume runs on this path too.
    if (Font->SuspendOpenCharacters() != 0) {
        Font->ResumeOpenCharacters();
        RebuildViews();
        Font->RedrawOtherViews(this);
        return -1;
    }
    int removed = 0;
    PurgeUnusedSubroutines(removed);
    if (removed > 1)
        ShowMessage(
            {IDS_SUBRS_REMOVED, MESSAGE_CAPTION,
             "There were " + std::to_string(removed) + " unused subroutines found and removed.",
             MB_ICONINFORMATION | MB_OK});
    else if (removed == 1)
        ShowMessage({IDS_SUBR_REMOVED, MESSAGE_CAPTION, "Unused subroutine found and removed.",
                     MB_ICONINFORMATION | MB_OK});
    else
        ShowMessage({IDS_NO_UNUSED_SUBR, MESSAGE_CAPTION, "No unused subroutine found.",
                     MB_ICONINFORMATION | MB_OK});
    // Characters come back only after the purge, so that they are read again with the renumbered
    // subroutine calls instead of the old numbers.
    Font->ResumeOpenCharacters();
    Font->PropagateFontInfo(this, *Record);
    Font->RedrawOtherViews(this);
    RebuildViews();
    return 0;
}

void CharDocument::CloseCharacter() {
    EditRecord& r = *Record;
    // The undo steps, names and status panes are reset only if a character was loaded. The lists
    // are emptied and the font is told in either case, so calling this with nothing loaded is
    // allowed.
    if (r.CharacterLoaded) {
        r.CharacterLoaded = 0;
        ForgetUndoSteps();
        r.CharacterName.clear();
        r.CharacterNameText.clear();
        SelectedSubrStack.ResetBoundedStack();
        if (r.OwnerWindow) {
            SendMessage(r.OwnerWindow, UM_STATUSCOORDS, 0, 0);
            SendMessage(r.OwnerWindow, UM_STATUSZOOM, 0, 0);
            SendMessage(r.OwnerWindow, UM_STATUSTEXT, 0, reinterpret_cast<LPARAM>(""));
        }
    }
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    if (Font)
        Font->SetOpenCharacter(this, 0, "");
}

int CharDocument::SuspendCharacter() {
    EditRecord& r = *Record;
    // Flag and name are noted before the save question, so they describe the character as it stood
    // beforehand. Cancel clears both again, leaving nothing for ResumeCharacter to reload.
    PendingCharacter = r.CharacterLoaded;
    PendingName = r.CharacterLoaded ? r.CharacterName : std::string();
    if (QuerySaveCharacter() == QUERY_ANSWER_CANCEL) {
        PendingCharacter = 0;
        PendingName.clear();
        return -1;
    }
    return 0;
}

int CharDocument::ResumeCharacter() {
    EditRecord& r = *Record;
    if (r.CharacterLoaded)
        return -1;
    if (PendingCharacter) {
        // The name is copied because the pending fields are cleared before loading; a pending
        // character is thus taken up once, and a second resume finds none.
        std::string name = PendingName;
        PendingCharacter = 0;
        PendingName.clear();
        LoadCharacter(name);
    } else {
        r.CharacterName.clear();
    }
    return 0;
}

void CharDocument::CloseCharacterIfNamed(const std::string& name) {
    if (Record->CharacterLoaded && Record->CharacterName == name)
        CloseCharacter();
}

void CharDocument::ForgetUndoSteps() {
    EditRecord& r = *Record;
    r.CharacterModified = 0;
    r.UndoAvailable = 0;
    r.RedoAvailable = 0;
    if (History)
        History->ClearHistory();
}

bool CharDocument::CanCloseDocument() {
    // With two or more views on this document, closing one loses nothing, so no question is asked.
    if (ViewCount >= 2)
        return true;
    EditRecord& r = *Record;
    const int answer = QuerySaveCharacter();
    // Yes marks the font modified before CanCloseFontView is consulted. After Cancel the font
    // information is still passed on, but the font is not asked and the document stays open.
    if (answer == QUERY_ANSWER_YES)
        Font->FontModified = 1;
    Font->PropagateFontInfo(this, r);
    if (answer == QUERY_ANSWER_CANCEL)
        return false;
    const bool closes = Font->CanCloseFontView(r);
    Font->PropagateFontInfo(this, r);
    return closes;
}
