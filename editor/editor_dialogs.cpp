// The editor's provider of the document's dialogs.
#include "editor/editor_dialogs.h"

#include "editor/command_insert_dialogs.h"
#include "editor/command_position_dialogs.h"
#include "editor/shape_dialogs.h"
#include "platform/dialogs.h"

#include <memory>

namespace {

// The window object a dialog is opened over: the window's own or its
// nearest ancestor's (none for a window without one).
owl::Window* ParentObject(HWND parent) {
    return parent ? owl::Window::FromHandle(parent, true) : nullptr;
}

} // namespace

int EditorDialogs::RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) {
    owl::Window* owner = ParentObject(parent);
    std::unique_ptr<ShapeDialog> dialog;
    if (ellipse)
        dialog = std::make_unique<EllipseDialog>(&record, font, owner,
                                                 DialogPositions[ELLIPSE_DIALOG_POSITION]);
    else
        dialog = std::make_unique<RectangleDialog>(&record, font, owner,
                                                   DialogPositions[RECTANGLE_DIALOG_POSITION]);
    // A dialog that could not be made confirmed nothing.
    return dialog->Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunCommandPositionDialog(HWND parent, EditRecord& record, Type1Font* font,
                                            int index, bool flex) {
    owl::Window* owner = ParentObject(parent);
    std::unique_ptr<CommandPositionDialog> dialog;
    if (flex)
        dialog =
            std::make_unique<FlexPositionDialog>(&record, font, index, owner, "COMPOSITION_FLEX",
                                                 DialogPositions[FLEX_POSITION_DIALOG_POSITION]);
    else
        dialog = std::make_unique<CommandPositionDialog>(
            &record, font, index, owner, "COMPOSITION",
            DialogPositions[COMMAND_POSITION_DIALOG_POSITION]);
    return dialog->Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunCommandInsertDialog(HWND parent, EditRecord& record, Type1Font*) {
    CommandInsertDialog dialog(&record, ParentObject(parent), "COMINSERT",
                               DialogPositions[COMMAND_INSERT_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

void InstallEditorDialogs() {
    static EditorDialogs dialogs;
    SetDocumentDialogs(&dialogs);
}
