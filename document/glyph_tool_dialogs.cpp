/*
 * Keeps one program-wide pointer to the provider of the tool dialogs; callers fetch it through
 * ToolDialogs, which falls back to a plain base object whose dialogs all cancel.
 */
#include "document/glyph_tool_dialogs.h"

#include "platform/dialogs.h"

namespace {

GlyphToolDialogs* Installed = nullptr;

} // namespace

int GlyphToolDialogs::RunTransformDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}
int GlyphToolDialogs::RunExpandDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}
int GlyphToolDialogs::RunOutlineDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}
int GlyphToolDialogs::RunSmallCapsDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}
// The number stays as the caller passed it, so the result must be checked first.
int GlyphToolDialogs::RunSubrInsertDialog(HWND, EditRecord&, Type1Font*, int16_t&) {
    return IDCANCEL;
}
int GlyphToolDialogs::RunSubrSaveDialog(HWND, EditRecord&, Type1Font*, GlyphProgram&,
                                        const CommandSummary&, int16_t&, int16_t&) {
    return IDCANCEL;
}

// The provider must outlive its installation.
void SetGlyphToolDialogs(GlyphToolDialogs* dialogs) {
    Installed = dialogs;
}

GlyphToolDialogs& ToolDialogs() {
    static GlyphToolDialogs none;
    return Installed ? *Installed : none;
}
