/*
 * Moves path commands and whole glyphs to and from AppClipboard, with a GlyphProgram as the
 * carrier in both directions. Copying encodes the command list through the shared Encoder, or
 * loads a stored charstring, and flattens it before handing it over. Pasted commands are decoded
 * into the loaded character's list, while a pasted glyph goes straight into the font. Copied
 * commands carry an anchor, the end point of their first segment, from which the paste works out
 * how far to shift a closed path.
 */
#include "document/clipboard_commands.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "document/char_document.h"
#include "document/document_texts.h"
#include "document/glyph_tools.h"
#include "document/path_editing.h"
#include "document/subroutine_commands.h"
#include "font/charstring_encoder.h"
#include "font/clipboard_formats.h"
#include "font/glyph_names.h"
#include "font/glyph_program.h"
#include "outline/charstring_reader.h"
#include "outline/outline_command.h"

namespace {

OutlineCommand* FirstSelectedSegment(const EditRecord& r) {
    for (OutlineCommand* c : r.CommandList)
        if (c->IsSelected() && IsPathSegment(*c))
            return c;
    return nullptr;
}

// The program flattened, named and put on the clipboard as a character.
int PutCharacter(CharDocument& doc, GlyphProgram& program, const std::string& name) {
    // Flattened before it leaves the font, since a subroutine number means nothing in another one.
    if (!AppClipboard || FlattenGlyphProgram(doc.GetFont(), program) != 0)
        return -1;
    program.ProgramName = name;
    program.SourceFontName = doc.GetEditRecord()->FontNameString;
    return AppClipboard->PutClipboardCharacter(program) == 0 ? 0 : -1;
}

// Another document of the font has the glyph loaded with unsaved changes.
bool OpenAndModified(const Type1Font& font, const std::string& name) {
    // Goes through every view of the font without leaving out the document that is pasting.
    for (int i = 0; i < font.ViewCount(); ++i) {
        const FontViewEntry& v = font.Views[static_cast<size_t>(i)];
        if (v.Document && v.HasOpenCharacter && v.OpenCharacter == name) {
            const EditRecord* r = v.Document->GetEditRecord();
            if (r && r->CharacterModified)
                return true;
        }
    }
    return false;
}

} // namespace

int CopyCommands(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    // SelectedRuns is read just below, so the statistics must be brought up to date first.
    doc.UpdateSelectionStatistics();
    OutlineCommand* first = FirstSelectedSegment(r);
    if (!AppClipboard || !first || r.SelectionStatistics.SelectedRuns != 1)
        return -1;
    r.SelectedCommandIndex = static_cast<int16_t>(FirstSelectedIndex(r));
    // The encoder is shared, so whatever an earlier encoding left in it must go before the
    // selected commands are added.
    Encoder.ResetEncoder();
    for (OutlineCommand* c : r.CommandList)
        if (c->IsSelected())
            c->EncodeCommand();
    GlyphProgram program("", 1000);
    if (Encoder.StoreEncoded(program) != 0 || FlattenGlyphProgram(doc.GetFont(), program) != 0)
        return -1;
    int16_t x = 0, y = 0;
    first->GetEndPoint(x, y);
    program.AnchorX = x;
    program.AnchorY = y;
    return AppClipboard->PutClipboardCommands(program) == 0 ? 0 : -1;
}

int PasteCommands(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded || !AppClipboard || !AppClipboard->HasCommandsFormat() || !doc.History)
        return -1;
    // Opened before the insertion so that it holds the character as it was; only a successful
    // paste commits it.
    PendingUndoStep step(*doc.History, UNDO_PASTE);
    const int result = InsertClipboardCommands(doc);
    if (result == 0) {
        step.Commit();
        doc.RebuildDisplayList();
        doc.RedrawViews();
    }
    return result;
}

int InsertClipboardCommands(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded || !AppClipboard || !AppClipboard->HasCommandsFormat())
        return -1;
    r.SelectedCommandIndex = static_cast<int16_t>(FirstSelectedIndex(r));
    GlyphProgram program("", 1000);
    if (AppClipboard->GetClipboardCommands(program) != 0)
        return -1;
    // From here on the selection is taken to be the pasted commands: the loops below find them by
    // IsSelected alone.
    if (InsertDecodedCommands(doc, program, -1) != 0)
        return -1;
    bool hasClosepath = false, followsMoveto = false;
    for (OutlineCommand* c : r.CommandList) {
        if (!c->IsSelected())
            continue;
        hasClosepath = hasClosepath || (c->Kind & 0xFF) == KIND_CLOSEPATH;
        OutlineCommand* before = c->PrevCommand();
        // An unselected moveto in front was in the character before the paste, so the pasted path
        // now starts from a point that was not its own.
        if (IsPathSegment(*c) && before && IsMovetoKind(before->Kind & 0xFF) &&
            !before->IsSelected())
            followsMoveto = true;
    }
    // Only a closed path behind such a moveto is shifted; an open piece stays where decoding put
    // it, continuing the path it was pasted into.
    if (hasClosepath && followsMoveto) {
        if (OutlineCommand* first = FirstSelectedSegment(r)) {
            int16_t x = 0, y = 0;
            first->GetEndPoint(x, y);
            // With an anchor of (300, 200) and a first segment now ending at (120, 50), the path
            // moves by (180, 150) and its first end point is back where it was copied.
            const int dx = program.AnchorX - x, dy = program.AnchorY - y;
            // The moveto the path follows moves with it, or its closepath
            // would close towards where the path was not.
            if (OutlineCommand* before = first->PrevCommand();
                before && IsMovetoKind(before->Kind & 0xFF))
                before->MoveCommandBy(dx, dy);
            for (OutlineCommand* c : r.CommandList)
                if (c->IsSelected() && IsPathSegment(*c))
                    c->MoveCommandBy(dx, dy);
        }
    }
    r.CharacterModified = 1;
    return 0;
}

int CopyNamedCharacter(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    GlyphProgram program("", 1000);
    // Reads the glyph as stored in the font, so unsaved edits in an open document are not copied;
    // CopyCharacter encodes the live command list instead.
    if (!doc.GetFont() || doc.GetFont()->LoadCharstring(r.ChosenCharacterName, program) != 0)
        return -1;
    return PutCharacter(doc, program, r.ChosenCharacterName);
}

int CopyCharacter(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded)
        return -1;
    GlyphProgram program("", 1000);
    if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
        return -1;
    return PutCharacter(doc, program, r.CharacterName);
}

int PasteCharacter(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    // Stays 2 on every failing return and becomes 1 only once the glyph is stored.
    ChooserMode = 2;
    if (!font || !AppClipboard || !AppClipboard->HasCharacterFormat())
        return -1;
    GlyphProgram program("", 1000);
    if (AppClipboard->GetClipboardCharacter(program) != 0)
        return -1;
    const std::string name = program.ProgramName;
    // The name comes from outside: it must be one a glyph may carry.
    if (ValidateGlyphName(name) < 0)
        return -1;
    if (font->IndexOfGlyph(name) >= 0) {
        const bool modified = OpenAndModified(*font, name);
        const UINT id = modified ? IDS_PASTE_REPLACES_MODIFIED : IDS_CHARACTER_EXISTS_OVERWRITE;
        if (ShowToolMessage(doc, id, MB_ICONQUESTION | MB_OKCANCEL,
                            "Character \"" + name + DocumentText(id)) != IDOK)
            return -1;
        if (modified) {
            // The user's OK has given up these edits, so the flags are cleared before the close
            // and the views no longer count as modified.
            for (int i = 0; i < font->ViewCount(); ++i) {
                FontViewEntry& v = font->Views[static_cast<size_t>(i)];
                if (v.Document && v.HasOpenCharacter && v.OpenCharacter == name)
                    v.Document->GetEditRecord()->CharacterModified = 0;
            }
            font->CloseCharacterInViews(name);
        }
    }
    // The font's modified flag and the chosen name change only after the store has succeeded.
    if (font->StoreGlyph(name, program, true) != 0)
        return -1;
    font->FontModified = 1;
    r.ChosenCharacterName = name;
    ChooserMode = 1;
    return 0;
}
