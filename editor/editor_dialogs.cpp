// The editor's provider of the document's dialogs.
#include "editor/editor_dialogs.h"

#include "editor/char_statistics_dialog.h"
#include "editor/encoding_dialog.h"
#include "editor/hinting_dialog.h"
#include "editor/shape_dialogs.h"
#include "editor/spacing_dialog.h"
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

int EditorDialogs::RunSpacingDialog(HWND parent, EditRecord& record, Type1Font* font) {
    if (font == nullptr)
        return IDCANCEL;
    SpacingDialog dialog(record, *font, ParentObject(parent), "SPACING",
                         DialogPositions[SPACING_DIALOG_POSITION]);
    const int result = dialog.Execute();
    return result == IDOK || result == ID_WHOLE_FILE ? result : IDCANCEL;
}

int EditorDialogs::RunHintingDialog(HWND parent, EditRecord& record, Type1Font* font) {
    if (font == nullptr)
        return IDCANCEL;
    HintingDialog dialog(record, *font, ParentObject(parent), "HINTING",
                         DialogPositions[HINTING_DIALOG_POSITION]);
    const int result = dialog.Execute();
    return result == IDOK || result == ID_WHOLE_FILE ? result : IDCANCEL;
}

int EditorDialogs::RunEncodingDialog(HWND parent, EditRecord& record, Type1Font* font,
                                     EncodingTable& workCopy) {
    if (font == nullptr)
        return IDCANCEL;
    EncodingDialog dialog(record, *font, workCopy, ParentObject(parent), "KEYCHARS",
                          DialogPositions[ENCODING_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunCharStatisticsDialog(HWND parent, EditRecord& record, Type1Font* font,
                                           const CharStatisticsRecord& statistics) {
    if (font == nullptr)
        return IDCANCEL;
    CharStatisticsDialog dialog(record, *font, statistics, ParentObject(parent), "CHARSTATISTIC",
                                DialogPositions[CHAR_STATISTICS_DIALOG_POSITION]);
    dialog.Execute();
    return IDCANCEL;
}

void InstallEditorDialogs() {
    static EditorDialogs dialogs;
    SetDocumentDialogs(&dialogs);
}
