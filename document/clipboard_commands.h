// Outline commands and whole characters through the clipboard: the
// selected path copied (free of subroutine calls, so that it stays valid in
// any font) and pasted after the selection, and a character copied from one
// font and pasted into another.
#pragma once

class CharDocument;

// Edit > Copy Command(s): one run holding a path segment. 0, -1 not copied.
int CopyCommands(CharDocument& doc);
// Edit > Paste of commands, with the undo step "Insert"; -1 when nothing was
// pasted (the character as it was, no undo step).
int PasteCommands(CharDocument& doc);
// The clipboard's commands inserted after the selection and selected; a
// closed path pasted behind an existing moveto keeps its copied position.
int InsertClipboardCommands(CharDocument& doc);
// The chooser's character (ChosenCharacterName) or the loaded one (as
// edited) on the clipboard under its name and the font's name. 0, -1.
int CopyNamedCharacter(CharDocument& doc);
int CopyCharacter(CharDocument& doc);
// The clipboard's character stored in the font under its name: an existing
// glyph is replaced only after the question (which says so when the glyph
// is open with unsaved changes; such a character is closed unsaved after
// OK). 0 stored, -1 not (nothing changed).
int PasteCharacter(CharDocument& doc);
