// The Character menu's commands on whole glyphs: open by name, next and
// previous, save, delete, duplicate, rename and a new character.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "document/document_dialogs.h"
#include "document/document_texts.h"
#include "font/encoding_table.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"
#include "outline/display_list.h"
#include "outline/endchar_commands.h"
#include "outline/hint_commands.h"
#include "outline/outline_command.h"
#include "platform/user.h"

// Carries out the Character menu's commands by asking the user, changing the glyph in the font and
// then bringing the encoding, the kerning window and the other views into line. Commands that
// change the edited outline go through StoreCharacter first and adopt a new name only when it
// returns 0. Outcomes travel twice, in the return value and often in result.WParam. ChooserMode is
// 2 while a command works on the chosen rather than the loaded character, and 1 again once that
// work is done.
int16_t ChooserMode = 1;

namespace {

// The two results have the values of IDOK and IDCANCEL, so a caller can read them like the message
// box answers that other commands put in WParam.
constexpr WPARAM RESULT_DONE = 1;
constexpr WPARAM RESULT_CANCELLED = 2;
constexpr UINT SAVE_FLASH_TIMER = 997;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

} // namespace

// Gives the glyph a code only if it has none yet and its WinAnsi code is free in the font's
// encoding, so no existing assignment is displaced. Code 0 counts as no code. Font must be set.
void CharDocument::AssignWinAnsiCode(const std::string& name) {
    EncodingTable* encoding = Font->FontEncoding.get();
    if (!encoding || encoding->CodeOfName(name) > 0)
        return;
    const int code = WinAnsiTable.CodeOfName(name);
    if (code > 0 && encoding->NameOfCode(code).empty())
        encoding->SetName(code, name.substr(0, MAX_TYPED_GLYPH_NAME));
}

// Empties the slot of the code found for the name; a name without a code above 0 changes nothing.
void CharDocument::RemoveCode(const std::string& name) {
    EncodingTable* encoding = Font->FontEncoding.get();
    if (!encoding)
        return;
    const int code = encoding->CodeOfName(name);
    if (code > 0)
        encoding->SetName(code, "");
}

// Shows the wait cursor, captures the mouse for the owner window and starts a 600 ms timer. With
// no callback given, WM_TIMER goes to the owner; neither the capture nor the timer is ended here.
void CharDocument::SaveFlash() {
    HWND owner = Record->OwnerWindow;
    SetCursor(LoadCursor(0, IDC_WAIT));
    if (owner) {
        SetCapture(owner);
        SetTimer(owner, SAVE_FLASH_TIMER, 600, nullptr);
    }
}

// The text is passed as a bare pointer. SendMessage waits for the handler, so a temporary string's
// c_str(), as SaveCharacter passes, lives long enough.
void CharDocument::ShowFinalStatus(const char* text) {
    if (Record->OwnerWindow)
        SendMessage(Record->OwnerWindow, UM_STATUSHELP, 2, reinterpret_cast<LPARAM>(text));
}

void CharDocument::RefreshKerning() {
    if (Font->KernWindowHandle)
        SendMessage(Font->KernWindowHandle, UM_KERNREFRESH, 0, 0);
}

// Does not load anything: it checks whether another window holds the character and offers to
// switch there. A negative result means it is held elsewhere, whether or not the user switched,
// and the caller must then not load it.
int CharDocument::OpenCharacterByName(const std::string& name) {
    int index = 0;
    const int r = Font->FindOpenCharacter(this, name, index);
    if (r >= 0)
        return r;
    const std::string text = "Character " + Quoted(name) +
                             " is already loaded in another window.\r\n\nSwitch to that window?";
    if (ShowMessage({IDS_CHARACTER_OPEN_ELSEWHERE, MESSAGE_CAPTION, text,
                     MB_OKCANCEL | MB_ICONINFORMATION}) == IDOK)
        if (FontDocument* other = Font->Views[static_cast<size_t>(index)].Document)
            if (HWND view = other->FirstWindow())
                SetFocus(view);
    return r;
}

void CharDocument::StepCharacter(owl::Message& result, int step) {
    EditRecord& r = *Record;
    if (!Font || !Font->FontLoaded)
        return;
    // With nothing loaded, a step forward opens the first glyph and a step back the last.
    if (!r.CharacterLoaded) {
        if (Font->GlyphCount > 0) {
            const int first = step > 0 ? 0 : Font->GlyphCount - 1;
            LoadCharacter(Font->GlyphAt(first)->ProgramName);
        }
        return;
    }
    const int i = Font->IndexOfGlyph(r.CharacterName);
    const int next = i + step;
    // Stepping does not wrap: with 3 glyphs, a step of 1 from index 2 gives 3 and ends here. An
    // index below 0 means the loaded name is not in the glyph table.
    if (i < 0 || next < 0 || next >= Font->GlyphCount)
        return;
    // The target is held by name across the save question, so it does not depend on an index into
    // a table that saving may change.
    const std::string name = Font->GlyphAt(next)->ProgramName;
    if (OpenCharacterByName(name) < 0)
        return;
    result.WParam = static_cast<WPARAM>(QuerySaveCharacter());
    if (result.WParam == QUERY_ANSWER_CANCEL)
        InvalidateViews();
    else
        LoadCharacter(name);
}

void CharDocument::NextCharacter(owl::Message& result) {
    StepCharacter(result, 1);
}

void CharDocument::PreviousCharacter(owl::Message& result) {
    StepCharacter(result, -1);
}

// The steps after a character was stored as saved: no undo steps, the font
// modified, every window shown afresh.
void CharDocument::FinishSavedCharacter(const char* status) {
    ForgetUndoSteps();
    Font->FontModified = 1;
    SaveFlash();
    ShowFinalStatus(status);
    RefreshKerning();
}

// Returns nonzero only when the store is refused. A return of 0 also covers nothing to save and a
// declined question.
int CharDocument::SaveCharacter(owl::Message&) {
    EditRecord& r = *Record;
    if (!r.CharacterModified || !r.CharacterLoaded)
        return 0;
    // The question appears only when the setting asks for it; without settings the character is
    // saved at once.
    if (AppSettings && AppSettings->RequestCharSave &&
        ShowMessage({IDS_SAVE_CHARACTER_QUESTION, MESSAGE_CAPTION,
                     DocumentText(IDS_SAVE_CHARACTER_QUESTION), MB_OKCANCEL | MB_ICONQUESTION}) !=
            IDOK)
        return 0;
    if (const int stored = StoreCharacter(r.CharacterName); stored != 0)
        return stored; // still loaded and modified; the message said why
    FinishSavedCharacter(DocumentText(IDS_CHARACTER_SAVED).c_str());
    Font->RefreshCompositesInOtherViews(this);
    RebuildViews();
    Font->RedrawOtherViews(this);
    if (r.OwnerWindow)
        UpdateWindow(r.OwnerWindow);
    return 0;
}

int CharDocument::DeleteCharacter(owl::Message& result) {
    EditRecord& r = *Record;
    const std::string text =
        "Do you really want to delete character " + Quoted(r.CharacterNameText) + " ?";
    const int answer =
        ShowMessage({IDS_DELETE_CHARACTER, MESSAGE_CAPTION, text, MB_OKCANCEL | MB_ICONQUESTION});
    result.WParam = static_cast<WPARAM>(answer);
    if (answer != IDOK)
        return answer;
    // Copied because the glyph and its code are removed by this name, while the record's own name
    // is cleared further down.
    const std::string name = r.CharacterName;
    Font->DeleteGlyph(name);
    RemoveCode(name);
    r.CharacterLoaded = 0;
    ForgetUndoSteps();
    r.CharacterNameText.clear();
    // The display items go before the commands they were built from, and the views are invalidated
    // only once both lists are empty.
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    Operands.ClearOperands();
    r.CharacterName.clear();
    InvalidateViews();
    Font->FontModified = 1;
    RefreshKerning();
    // Gives up this document's entry as holder of an open character, the counterpart of the call
    // with 1 and a name.
    Font->SetOpenCharacter(this, 0, "");
    Font->PropagateFontInfo(this, r);
    Font->RedrawOtherViews(this);
    return answer;
}

// Returns 1 with a name, 0 when no character is loaded or the name entered is empty, and -1 when
// the dialog is cancelled. RenameCharacter reports -1 as cancelled; SaveCharacterAs treats 0 and
// -1 alike.
int CharDocument::AskLoadedCharacterName(HWND window, const char* title, std::string& name) {
    EditRecord& r = *Record;
    if (!r.CharacterLoaded)
        return 0;
    if (Dialogs().RunCharNameDialog(window, r, Font, title, r.CharacterNameText) != IDOK) {
        InvalidateViews();
        return -1;
    }
    name = r.EnteredName;
    return name.empty() ? 0 : 1;
}

// Expects CharacterName to hold the new name already, since that is what it registers for this
// document before the other views are refreshed.
void CharDocument::ShowUnderNewName() {
    EditRecord& r = *Record;
    Font->SetOpenCharacter(this, 1, r.CharacterName);
    Font->PropagateFontInfo(this, r);
    Font->RefreshCompositesInOtherViews(this);
    RebuildViews();
    Font->RedrawOtherViews(this);
    if (r.OwnerWindow)
        UpdateWindow(r.OwnerWindow);
}

// Stores the outline under another name and goes on editing it there. Unlike a rename, the glyph
// under the old name stays in the font.
int CharDocument::SaveCharacterAs(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    std::string name;
    if (AskLoadedCharacterName(window, "Save character as...    ", name) <= 0)
        return 0;
    int index = 0;
    // A name held by another window is refused outright, before any question about overwriting.
    if (Font->FindOpenCharacter(this, name, index) < 0) {
        ShowMessage({IDS_CHARACTER_NAME_TAKEN, MESSAGE_CAPTION,
                     "Character " + Quoted(name) +
                         " is loaded in another character window.\r\n\n-  Cannot save with "
                         "this name."});
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    }
    // Under its own name only the store is needed: no overwrite question, no new code and no
    // change of name.
    if (name == r.CharacterName)
        return StoreCharacter(name) == 0 ? static_cast<int>(result.WParam = RESULT_DONE) : 0;
    if (Font->IndexOfGlyph(name) >= 0) {
        const std::string text =
            "Character " + Quoted(name) + " exists in file.\r\n\n-  Overwrite character?";
        if (ShowMessage({IDS_CHARACTER_NAME_TAKEN, MESSAGE_CAPTION, text,
                         MB_OKCANCEL | MB_ICONQUESTION}) != IDOK)
            return 0;
    }
    // Stored first: a refused store leaves the character under its own name.
    if (StoreCharacter(name) != 0)
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    r.CharacterNameText = name;
    r.CharacterName = name;
    FinishSavedCharacter("Character saved        ");
    AssignWinAnsiCode(name);
    ShowUnderNewName();
    return static_cast<int>(result.WParam = RESULT_DONE);
}

// Deletes the character named in ChosenCharacterName, which need not be the loaded one, so this
// document's command list is not cleared here as DeleteCharacter does.
int CharDocument::DeleteChosenCharacter(owl::Message& result) {
    EditRecord& r = *Record;
    ChooserMode = 2;
    const std::string name = r.ChosenCharacterName;
    const std::string text = "Do you really want to delete character " + Quoted(name) + " ?";
    const int answer =
        ShowMessage({IDS_DELETE_CHARACTER, MESSAGE_CAPTION, text, MB_OKCANCEL | MB_ICONQUESTION});
    result.WParam = static_cast<WPARAM>(answer);
    if (answer != IDOK)
        return answer;
    // Views showing the character are closed before its glyph is deleted, so none is left editing
    // a glyph that is gone.
    Font->CloseCharacterInViews(name);
    Font->DeleteGlyph(name);
    RemoveCode(name);
    InvalidateViews();
    Font->FontModified = 1;
    Font->InvalidateGlyphThumbnails();
    RefreshKerning();
    Font->PropagateFontInfo(this, r);
    Font->RedrawOtherViews(this);
    ChooserMode = 1;
    return answer;
}

int CharDocument::DuplicateCharacter(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    ChooserMode = 2;
    const std::string chosen = r.ChosenCharacterName;
    if (Dialogs().RunCharNameDialog(window, r, Font, "Duplicate character...", chosen) != IDOK) {
        InvalidateViews();
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    }
    const std::string name = r.EnteredName;
    if (name.empty())
        return 0;
    if (Font->IndexOfGlyph(name) >= 0) {
        const std::string text =
            "Character " + Quoted(name) + " exists in file.\r\n\n-  Overwrite character?";
        if (ShowMessage({IDS_DUPLICATE_EXISTS, MESSAGE_CAPTION, text,
                         MB_OKCANCEL | MB_ICONQUESTION}) != IDOK)
            return static_cast<int>(result.WParam = RESULT_CANCELLED);
    }
    // Windows showing the target name are closed first, because its glyph is about to be replaced.
    Font->CloseCharacterInViews(name);
    GlyphProgram program(name, 1000);
    // The source charstring is read into the program and stored under the new name. If loading
    // fails, the store is not tried and the font stays unmarked.
    if (Font->LoadCharstring(chosen, program) != 0 || Font->StoreGlyph(name, program, true) != 0)
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    Font->FontModified = 1;
    RefreshKerning();
    Font->PropagateFontInfo(this, r);
    RebuildViews();
    Font->RedrawOtherViews(this);
    // The copy becomes the chosen character, so a following command on the choice acts on it.
    r.ChosenCharacterName = name;
    ChooserMode = 1;
    return static_cast<int>(result.WParam = RESULT_DONE);
}

int CharDocument::InsertNewCharacter(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    if (Dialogs().RunCharNewDialog(window, r, Font) != IDOK || r.EnteredName.empty())
        return 0;
    const std::string name = r.EnteredName;
    // Set when the name is not yet in the font; otherwise the user must agree to replace the
    // glyph.
    r.NewCharacterFlag = Font->IndexOfGlyph(name) < 0;
    if (!r.NewCharacterFlag) {
        const std::string text =
            "Character " + Quoted(name) +
            " exists in file.\r\n\n-  Delete existing character and create new?";
        if (ShowMessage({IDS_NEW_CHARACTER_EXISTS, MESSAGE_CAPTION, text,
                         MB_OKCANCEL | MB_ICONQUESTION}) != IDOK)
            return static_cast<int>(result.WParam = RESULT_CANCELLED);
    }
    // Asked before the name, operands and commands of the record change, so a cancel leaves the
    // loaded character as it was and a save still stores it under its old name.
    if (QuerySaveCharacter() == QUERY_ANSWER_CANCEL)
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    r.CharacterNameText = name;
    r.CharacterName = name;
    Operands.ClearOperands();
    // The current point and the subpath start are reset before the new commands are constructed,
    // so nothing carries over from the previous outline.
    ExactPoint{}.MakeCurrent(r);
    r.SubpathStart = {0, 0};
    InsertBlueZoneCommands();
    InsertGuideCommands();
    // The new character is 0 500 hsbw endchar.
    Operands.PushOperand(0);
    // hsbw takes the sidebearing first and the advance width second, so the width is 500. endchar
    // takes no operands.
    Operands.PushOperand(500);
    r.CommandList.Insert(std::make_unique<HsbwCommand>(r));
    r.CommandList.Insert(std::make_unique<EndcharCommand>(r));
    if (StoreCharacter(name) != 0) {
        r.CommandList.FreeAll();
        r.CharacterName.clear();
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    }
    // Marked as loaded only after the store succeeded; the undo steps of the previous outline are
    // then dropped.
    r.CharacterLoaded = 1;
    ForgetUndoSteps();
    Font->FontModified = 1;
    RebuildDisplayList();
    RedrawViews();
    AssignWinAnsiCode(name);
    Font->SetOpenCharacter(this, 1, name);
    Font->PropagateFontInfo(this, r);
    Font->RedrawOtherViews(this);
    return static_cast<int>(result.WParam = RESULT_DONE);
}

// Works in two ways. A name new to the font is written into the glyph's table entry, without
// storing the outline. A name already in the font is overwritten with the edited outline, and the
// old glyph is then deleted.
int CharDocument::RenameCharacter(owl::Message& result, HWND window) {
    EditRecord& r = *Record;
    std::string name;
    const int asked = AskLoadedCharacterName(window, "Rename character...  ", name);
    if (asked < 0)
        return static_cast<int>(result.WParam = RESULT_CANCELLED);
    if (asked == 0)
        return 0;
    const std::string old = r.CharacterName;
    // An unchanged name makes this a plain store, with success reported only when that returns 0.
    if (name == old)
        return StoreCharacter(name) == 0 ? static_cast<int>(result.WParam = RESULT_DONE) : 0;
    const int existing = Font->IndexOfGlyph(name);
    if (existing < 0) {
        if (const int own = Font->IndexOfGlyph(old); own >= 0) {
            Font->GlyphTable[static_cast<size_t>(own)]->ProgramName =
                name.substr(0, MAX_TYPED_GLYPH_NAME);
            // The name was changed directly in the table, so the index must be rebuilt before
            // glyphs are looked up by name again.
            Font->RebuildGlyphIndex();
        }
        r.CharacterName = name;
        // The old name gives up its code before the new one gets its own: renaming A to B empties
        // 65, and B receives 66 if that slot is free and B has no code yet.
        RemoveCode(old);
        Font->FontModified = 1;
        SaveFlash();
        ShowFinalStatus("Character renamed      ");
        AssignWinAnsiCode(name);
    } else {
        int index = 0;
        if (Font->FindOpenCharacter(this, name, index) < 0) {
            ShowMessage({IDS_CHARACTER_NAME_TAKEN, MESSAGE_CAPTION,
                         "Character " + Quoted(name) +
                             " is loaded in another character window.\r\n\n-  Cannot rename."});
            return static_cast<int>(result.WParam = RESULT_CANCELLED);
        }
        // Set in advance for both refusals below, the declined question and the failed store;
        // success replaces it at the end.
        result.WParam = RESULT_CANCELLED;
        const std::string text =
            "Character " + Quoted(name) + " exists in file.\r\n\n-  Overwrite character?";
        if (ShowMessage({IDS_CHARACTER_NAME_TAKEN, MESSAGE_CAPTION, text,
                         MB_OKCANCEL | MB_ICONQUESTION}) != IDOK)
            return RESULT_CANCELLED;
        // The edited outline replaces the glyph of that name.
        if (StoreCharacter(name) != 0)
            return RESULT_CANCELLED;
        r.CharacterName = name;
        // Deleted only after the outline was stored under the new name, so a refused store leaves
        // the old glyph and its code in place.
        Font->DeleteGlyph(old);
        RemoveCode(old);
        SaveFlash();
        ShowFinalStatus("Character renamed      ");
    }
    // Both ways have set CharacterName by now. The displayed name follows it before the views are
    // told.
    r.CharacterNameText = r.CharacterName;
    ShowUnderNewName();
    return static_cast<int>(result.WParam = RESULT_DONE);
}
