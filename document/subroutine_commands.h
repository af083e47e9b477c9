// The loaded character and the font's subroutines: a glyph program written
// without subroutine calls, a selected path made into a subroutine (or one
// overwritten), the last subroutine deleted, a subroutine inserted into the
// character, its commands taken out of their subroutine, and the preview of
// a subroutine for the subroutine dialogs.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

class CharDocument;
class GlyphProgram;
class Type1Font;
struct EditRecord;

// Rewrites the program so that it draws the same without any subroutine
// call (subroutines 0 to 3, the flex and hint-replacement ones, are read as
// the reader reads them). 0, -1 when the result does not fit (unchanged).
int FlattenGlyphProgram(Type1Font* font, GlyphProgram& program);
// Inserts what the program draws into the loaded outline (after the
// selection for a path fragment, at the start for hints, before endchar
// otherwise), the commands behind it kept where they were, the inserted
// ones selected; with subr >= 0 they are members of that subroutine. 0, -2
// when there is no place to insert (nothing changed).
int InsertDecodedCommands(CharDocument& doc, const GlyphProgram& program, int subr);
// Every command leaves every subroutine.
int DetachAllFromSubroutines(EditRecord& record);
// The selected commands' subroutines dissolved (undo step "Expand
// Subroutine").
void ExpandSubroutine(CharDocument& doc);
// The Save Subroutine dialog on the selection (exactly one run of selected
// commands). 0, -1 when the selection is not one run.
int SaveSubroutineDialog(CharDocument& doc, HWND parent);
// The dialog's New and Overwrite: the program stored as subroutine n and the
// selected commands made members of it. 0, -1 refused (table full, or n is
// one of the reserved 0 to 3).
int CreateSubroutine(CharDocument& doc, int n, const GlyphProgram& program);
// The dialog's Delete: the last subroutine n removed; the character's
// commands from it become plain commands. Refused (-1) with a message that
// names them while other glyphs call it, and for any n but the last above 3.
int DeleteSubroutine(CharDocument& doc, int n);
// Subroutine > Insert: the Insert Subroutine dialog, then the subroutine
// inserted with the undo step "Insert Subroutine". 2 when cancelled or
// refused, 0 inserted.
int InsertSubroutine(CharDocument& doc, HWND parent);
// The names of the glyphs that call subroutine n, joined by ", ".
std::string SubrCallerNames(const Type1Font& font, int n);
// Decodes subroutine n into the record's DrawingList (mapped for the
// preview window) and classifies it into the record's SubrSummary.
void DrawSubroutinePreview(CharDocument& doc, int n, HWND preview);
