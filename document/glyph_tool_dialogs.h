// The dialogs of the glyph tools (transform, expand, outline, small caps,
// subroutines). The document sits below the editor, so it names
// them through this interface; the editor provides them. Without a provider
// every dialog answers IDCANCEL, so no tool acts on values nobody confirmed.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

struct EditRecord;
struct CommandSummary;
class GlyphProgram;
class Type1Font;

// The result of the tool dialogs that may ask for a run over many glyphs.
constexpr int ID_WHOLE_FILE = 14;

class GlyphToolDialogs {
  public:
    virtual ~GlyphToolDialogs() = default;
    // Transform (PATHSHIFT): 1 OK, 2 Cancel, 14 a character group was chosen;
    // TransformValues hold the validated values after 1 and 14.
    virtual int RunTransformDialog(HWND parent, EditRecord& record, Type1Font* font);
    // Expand (EXPAND), Outline (OUTLINE), Small Caps (SMALLCAPS): the same
    // results; the values live in ToolDialogValues.
    virtual int RunExpandDialog(HWND parent, EditRecord& record, Type1Font* font);
    virtual int RunOutlineDialog(HWND parent, EditRecord& record, Type1Font* font);
    virtual int RunSmallCapsDialog(HWND parent, EditRecord& record, Type1Font* font);
    // Insert Subroutine (SUBRINSERT): 1 insert, 2 cancel; `number` is read at
    // set-up and holds the chosen subroutine (-1 for none) afterwards.
    virtual int RunSubrInsertDialog(HWND parent, EditRecord& record, Type1Font* font,
                                    int16_t& number);
    // Save Subroutine (SUBRSAVE) on the encoded selection and its summary.
    virtual int RunSubrSaveDialog(HWND parent, EditRecord& record, Type1Font* font,
                                  GlyphProgram& program, const CommandSummary& summary,
                                  int16_t& number, int16_t& newNumber);
};

// Not owned; null removes the provider.
void SetGlyphToolDialogs(GlyphToolDialogs* dialogs);
// The installed provider, or one that answers IDCANCEL to every dialog.
GlyphToolDialogs& ToolDialogs();
