/*
 * Runs the editing dialogs on behalf of the document's glyph tools and reduces each outcome to an
 * answer code. A run builds the dialog on the stack from the caller's record and font, gives it
 * its entry in DialogPositions, executes it and passes the result through Answer. The document
 * reaches these methods through the single object that InstallToolDialogs registers, so that call
 * has to come before a tool opens a dialog.
 */
#include "editor/tool_dialog_provider.h"

#include "editor/expand_dialogs.h"
#include "editor/subroutine_dialogs.h"
#include "editor/transform_dialog.h"
#include "platform/dialogs.h"

namespace {

owl::Window* ParentObject(HWND parent) {
    return parent ? owl::Window::FromHandle(parent, true) : nullptr;
}

// A dialog that could not be made confirmed nothing.
int Answer(int result) {
    // ID_WHOLE_FILE must pass too, or a group run started from the Transform dialog would look
    // cancelled. Anything else, such as -1, becomes IDCANCEL.
    return result == IDOK || result == ID_WHOLE_FILE ? result : IDCANCEL;
}

} // namespace

int EditorToolDialogs::RunTransformDialog(HWND parent, EditRecord& record, Type1Font* font) {
    PathShiftDialog dialog(&record, font, ParentObject(parent),
                           DialogPositions[TRANSFORM_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

int EditorToolDialogs::RunExpandDialog(HWND parent, EditRecord& record, Type1Font* font) {
    ExpandDialog dialog(&record, font, ParentObject(parent),
                        DialogPositions[EXPAND_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

int EditorToolDialogs::RunOutlineDialog(HWND parent, EditRecord& record, Type1Font* font) {
    OutlineDialog dialog(&record, font, ParentObject(parent),
                         DialogPositions[OUTLINE_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

int EditorToolDialogs::RunSmallCapsDialog(HWND parent, EditRecord& record, Type1Font* font) {
    SmallCapsDialog dialog(&record, font, ParentObject(parent),
                           DialogPositions[SMALL_CAPS_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

int EditorToolDialogs::RunSubrInsertDialog(HWND parent, EditRecord& record, Type1Font* font,
                                           int16_t& number) {
    SubrInsertDialog dialog(&record, font, &number, ParentObject(parent),
                            DialogPositions[SUBR_INSERT_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

int EditorToolDialogs::RunSubrSaveDialog(HWND parent, EditRecord& record, Type1Font* font,
                                         GlyphProgram& program, const CommandSummary& summary,
                                         int16_t& number, int16_t& newNumber) {
    // newNumber goes in ahead of number, the reverse of this method's own order. Both are int16_t
    // pointers, so the compiler would not notice a swap.
    SubrSaveDialog dialog(&record, font, &program, &newNumber, &summary, &number,
                          ParentObject(parent), DialogPositions[SUBR_SAVE_DIALOG_POSITION]);
    return Answer(dialog.Execute());
}

void InstallToolDialogs() {
    // Static, because the registered address is used after this function has returned.
    static EditorToolDialogs dialogs;
    SetGlyphToolDialogs(&dialogs);
}
