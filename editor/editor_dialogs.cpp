// The editor's provider of the document's dialogs.
#include "editor/editor_dialogs.h"

#include "document/char_document.h"
#include "document/hinting_commands.h"
#include "editor/char_chooser.h"
#include "editor/char_name_dialogs.h"
#include "editor/char_statistics_dialog.h"
#include "editor/command_insert_dialogs.h"
#include "editor/command_position_dialogs.h"
#include "editor/encoding_dialog.h"
#include "editor/file_dialog_ids.h"
#include "editor/file_parameters_dialog.h"
#include "editor/font_geometry_dialogs.h"
#include "editor/font_open_dialog.h"
#include "editor/hinting_dialog.h"
#include "editor/histogram_dialog.h"
#include "editor/save_as_dialog.h"
#include "editor/shape_dialogs.h"
#include "editor/spacing_dialog.h"
#include "editor/tool_dialog_provider.h"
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
    // Other results, such as a failure code of -1 or another button's identifier, become IDCANCEL,
    // so callers need to test for IDOK only.
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

} // namespace

// The ellipse flag picks both the dialog class and its slot in DialogPositions, so the two shapes
// don't share a position. Both are held through the ShapeDialog base, which lets one Execute call
// serve either.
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

// Title and initial are inputs only. Of what happens in the dialog, this signature itself hands
// back just the result code.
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

// Works with the given parent alone. When a different window asks for the dialog and has to be
// held disabled meanwhile, RunCharGroupDialogFor wraps this call.
int EditorDialogs::RunCharGroupDialog(HWND parent, EditRecord& record, Type1Font* font,
                                      const std::string& functionName) {
    CharGroupDialog dialog(ParentObject(parent), "CHARGROUP",
                           DialogPositions[CHARGROUP_DIALOG_POSITION], &record, font, functionName);
    return Confirmed(dialog);
}

// Disables the asking window, runs the group dialog through the installed provider and lets a
// local object's destructor undo the disabling. The destructor runs after the dialog's result has
// been obtained, so the asking window stays disabled for the whole modal run, and it is restored
// on every way out of the function.
int RunCharGroupDialogFor(HWND asking, HWND parent, EditRecord& record, Type1Font* font,
                          const std::string& functionName) {
    // The group dialog's modal run disables only its parent's frame, and gives the
    // activation back to that frame when it ends: the asking dialog takes both back.
    struct Disabled {
        HWND window;
        // True if the window was already disabled before this call. Such a window is left disabled
        // at the end, since whoever disabled it earlier still counts on that.
        bool was;
        ~Disabled() {
            // The window may have been destroyed while the dialog ran, so its handle is tested
            // first. A null handle also fails this test, which makes a call without an asking
            // window harmless.
            if (!was && IsWindow(window)) {
                // Enabling comes before activation, so that the window can already take input when
                // it becomes active.
                EnableWindow(window, TRUE);
                SetActiveWindow(window);
            }
        }
    } disabled{asking, asking && EnableWindow(asking, FALSE) != 0};
    return Dialogs().RunCharGroupDialog(parent, record, font, functionName);
}

// The position comes from the caller instead of a fixed DialogPositions slot, so different callers
// can keep separate positions for the chooser.
int EditorDialogs::RunCharChooserDialog(HWND parent, DialogPosition* position, EditRecord& record,
                                        Type1Font* font) {
    CharChooserDialog dialog(ParentObject(parent), "PREVIEW", position, &record, font);
    return Confirmed(dialog);
}

// The dialog gets the addresses of the caller's three strings. They must outlive the modal run,
// and no copies are kept here to restore them after a cancel.
int EditorDialogs::RunSeacBuildDialog(HWND parent, EditRecord& record, Type1Font* font,
                                      std::string& accent, std::string& base,
                                      std::string& composite) {
    SeacBuildDialog dialog(ParentObject(parent), "SEACBUILD",
                           DialogPositions[SEACBUILD_DIALOG_POSITION], &record, font, &accent,
                           &base, &composite);
    return Confirmed(dialog);
}

// Flex selects the derived dialog with its own template and position slot. The index is handed on
// unchecked in both cases, so it must already suit the record.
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

// The dialog edits a local buffer that starts as the mask, and path is assigned only after IDOK.
// With mask "*.*" and path "old", a cancel leaves path as "old", while confirming replaces it with
// the buffer's text.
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
    // The font pointer is tested before its dictionary is read. Without either one the call
    // reports a cancel and no dialog is created.
    if (!font || !font->CurrentDictionary)
        return IDCANCEL;
    FileInfoDialog dialog(&record, font, ParentObject(parent), "FILEINFO",
                          DialogPositions[FILEINFO_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

// Has the same precondition as RunFileInfoDialog: a font with a current dictionary, or else
// IDCANCEL without a dialog.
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
    // Set before the dialog is constructed, so that its constructor as well as its modal run see
    // this record. FontBoxDialog isn't given the record as an argument.
    CurrentEditRecord = &record;
    FontBoxDialog dialog(font, ParentObject(parent), "FONTBBOX",
                         DialogPositions[FONTBBOX_DIALOG_POSITION]);
    int result = dialog.Execute() == IDOK ? IDOK : IDCANCEL;
    // The global is shared, so the earlier record has to come back once the dialog has run. Any
    // return added between the two assignments must restore it too.
    CurrentEditRecord = previous;
    return result;
}

int EditorDialogs::RunFontMatrixDialog(HWND parent, EditRecord& record, Type1Font* font) {
    FontMatrixDialog dialog(&record, font, ParentObject(parent), "FONTMATRIX",
                            DialogPositions[FONTMATRIX_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

// The dialog only displays something as far as the caller is concerned: its result is dropped and
// IDCANCEL is returned even after OK, so no caller goes on to apply anything.
int EditorDialogs::RunFileHeaderDialog(HWND parent, EditRecord&, Type1Font*,
                                       const std::string& folder, const std::string& fileName) {
    FileHeaderDialog dialog(folder, fileName, ParentObject(parent), "FILEHEADER",
                            DialogPositions[FILEHEADER_DIALOG_POSITION]);
    dialog.Execute();
    return IDCANCEL;
}

int EditorDialogs::RunSpacingDialog(HWND parent, EditRecord& record, Type1Font* font) {
    // The dialog takes the font by dereferencing the pointer, so null has to be turned away first.
    if (font == nullptr)
        return IDCANCEL;
    SpacingDialog dialog(record, *font, ParentObject(parent), "SPACING",
                         DialogPositions[SPACING_DIALOG_POSITION]);
    const int result = dialog.Execute();
    // Two results count as confirmation here, and the caller must tell them apart: IDOK and
    // ID_WHOLE_FILE pass through unchanged. Anything else, including a failed run, becomes
    // IDCANCEL. Mapping with Confirmed would lose ID_WHOLE_FILE.
    return result == IDOK || result == ID_WHOLE_FILE ? result : IDCANCEL;
}

// Follows the same three-way result rule as RunSpacingDialog: IDOK, ID_WHOLE_FILE or IDCANCEL.
int EditorDialogs::RunHintingDialog(HWND parent, EditRecord& record, Type1Font* font) {
    if (font == nullptr)
        return IDCANCEL;
    HintingDialog dialog(record, *font, ParentObject(parent), "HINTING",
                         DialogPositions[HINTING_DIALOG_POSITION]);
    const int result = dialog.Execute();
    return result == IDOK || result == ID_WHOLE_FILE ? result : IDCANCEL;
}

int EditorDialogs::RunHistogramDialog(HWND parent, EditRecord& record, Type1Font* font,
                                      HintingValues& values) {
    // Outside a hinting command there is nothing counted to show.
    const StemHistogram* histogram = ActiveStemHistogram();
    // Both pointers are dereferenced for the dialog below, so either one being null ends the call
    // as a cancel.
    if (font == nullptr || histogram == nullptr)
        return IDCANCEL;
    HistogramDialog dialog(record, *font, values, *histogram, ParentObject(parent), "HISTOGRAMM",
                           DialogPositions[HISTOGRAM_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

// The caller's table is handed to the dialog with no further copy made here. The caller has to
// look for IDOK to know that its contents were confirmed.
int EditorDialogs::RunEncodingDialog(HWND parent, EditRecord& record, Type1Font* font,
                                     EncodingTable& workCopy) {
    if (font == nullptr)
        return IDCANCEL;
    EncodingDialog dialog(record, *font, workCopy, ParentObject(parent), "KEYCHARS",
                          DialogPositions[ENCODING_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

// The statistics are read-only input and the dialog's result is ignored. IDCANCEL comes back in
// every case, with or without a font, so it doesn't tell whether the dialog was shown.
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
    // The provider is registered by address, so it must outlive this function. Being static, it
    // lasts until the program ends, and a repeated call registers the same object again.
    static EditorDialogs dialogs;
    SetDocumentDialogs(&dialogs);
    InstallToolDialogs();
}
