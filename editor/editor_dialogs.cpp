// The editor's provider of the document's dialogs.
#include "editor/editor_dialogs.h"

#include "document/char_document.h"
#include "editor/char_chooser.h"
#include "editor/char_name_dialogs.h"
#include "editor/file_dialog_ids.h"
#include "editor/file_parameters_dialog.h"
#include "editor/font_geometry_dialogs.h"
#include "editor/font_open_dialog.h"
#include "editor/save_as_dialog.h"
#include "editor/shape_dialogs.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"

#include <memory>
#include <string>

namespace {

// The window object a dialog is opened over: the window's own or its
// nearest ancestor's (none for a window without one).
owl::Window* ParentObject(HWND parent) {
    return parent ? owl::Window::FromHandle(parent, true) : nullptr;
}

// A dialog that could not be made confirmed nothing.
int Confirmed(owl::Dialog& dialog) {
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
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
    return Confirmed(*dialog);
}

int EditorDialogs::RunCharNameDialog(HWND parent, EditRecord& record, Type1Font* font,
                                     const std::string& title, const std::string& initial) {
    CharSaveAsDialog dialog(ParentObject(parent), "CHARSAVEAS", title, initial,
                            DialogPositions[CHARSAVEAS_DIALOG_POSITION], &record, font);
    return Confirmed(dialog);
}

int EditorDialogs::RunCharNewDialog(HWND parent, EditRecord& record, Type1Font* font) {
    CharNewDialog dialog(ParentObject(parent), "CHARNEW", DialogPositions[CHARNEW_DIALOG_POSITION],
                         &record, font);
    return Confirmed(dialog);
}

int EditorDialogs::RunCharGroupDialog(HWND parent, EditRecord& record, Type1Font* font,
                                      const std::string& functionName) {
    CharGroupDialog dialog(ParentObject(parent), "CHARGROUP",
                           DialogPositions[CHARGROUP_DIALOG_POSITION], &record, font, functionName);
    return Confirmed(dialog);
}

int EditorDialogs::RunCharChooserDialog(HWND parent, DialogPosition* position, EditRecord& record,
                                        Type1Font* font) {
    CharChooserDialog dialog(ParentObject(parent), "PREVIEW", position, &record, font);
    return Confirmed(dialog);
}

int EditorDialogs::RunSeacBuildDialog(HWND parent, EditRecord& record, Type1Font* font,
                                      std::string& accent, std::string& base,
                                      std::string& composite) {
    SeacBuildDialog dialog(ParentObject(parent), "SEACBUILD",
                           DialogPositions[SEACBUILD_DIALOG_POSITION], &record, font, &accent,
                           &base, &composite);
    return Confirmed(dialog);
}

int EditorDialogs::RunFileSaveAsDialog(HWND parent, EditRecord&, Type1Font* font,
                                       const std::string& mask, std::string& path) {
    std::string buffer = mask;
    FileSaveAsDialog dialog(ParentObject(parent), font, "FILESAVEAS", &buffer,
                            DialogPositions[FILESAVEAS_DIALOG_POSITION]);
    if (dialog.Execute() != IDOK)
        return IDCANCEL;
    path = buffer;
    return IDOK;
}

int EditorDialogs::RunFileInfoDialog(HWND parent, EditRecord& record, Type1Font* font) {
    if (!font || !font->CurrentDictionary)
        return IDCANCEL;
    FileInfoDialog dialog(&record, font, ParentObject(parent), "FILEINFO",
                          DialogPositions[FILEINFO_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunFileParametersDialog(HWND parent, EditRecord& record, Type1Font* font) {
    if (!font || !font->CurrentDictionary)
        return IDCANCEL;
    FileParametersDialog dialog(&record, font, ParentObject(parent), "FILEPARAMETERS",
                                DialogPositions[FILEPARAMETERS_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunFontBoxDialog(HWND parent, EditRecord& record, Type1Font* font) {
    // The dialog works on the current record; it is the window's own here.
    EditRecord* previous = CurrentEditRecord;
    CurrentEditRecord = &record;
    FontBoxDialog dialog(font, ParentObject(parent), "FONTBBOX",
                         DialogPositions[FONTBBOX_DIALOG_POSITION]);
    int result = dialog.Execute() == IDOK ? IDOK : IDCANCEL;
    CurrentEditRecord = previous;
    return result;
}

int EditorDialogs::RunFontMatrixDialog(HWND parent, EditRecord& record, Type1Font* font) {
    FontMatrixDialog dialog(&record, font, ParentObject(parent), "FONTMATRIX",
                            DialogPositions[FONTMATRIX_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

int EditorDialogs::RunFileHeaderDialog(HWND parent, EditRecord&, Type1Font*,
                                       const std::string& folder, const std::string& fileName) {
    FileHeaderDialog dialog(folder, fileName, ParentObject(parent), "FILEHEADER",
                            DialogPositions[FILEHEADER_DIALOG_POSITION]);
    dialog.Execute();
    return IDCANCEL;
}

void InstallEditorDialogs() {
    static EditorDialogs dialogs;
    SetDocumentDialogs(&dialogs);
}
