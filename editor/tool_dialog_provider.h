// The editor's side of the glyph tools' dialogs: the Transform, Expand,
// Outline and Small Caps dialogs opened for the document's tools.
#pragma once

#include "document/glyph_tool_dialogs.h"

class EditorToolDialogs : public GlyphToolDialogs {
  public:
    int RunTransformDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunExpandDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunOutlineDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunSmallCapsDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunSubrInsertDialog(HWND parent, EditRecord& record, Type1Font* font,
                            int16_t& number) override;
    int RunSubrSaveDialog(HWND parent, EditRecord& record, Type1Font* font, GlyphProgram& program,
                          const CommandSummary& summary, int16_t& number,
                          int16_t& newNumber) override;
};

// Makes the editor the provider of the glyph tools' dialogs (at start-up).
void InstallToolDialogs();
