// The provider of the document's dialogs, and the answers of a dialog that
// nobody provides.
#include "document/document_dialogs.h"

#include "platform/dialogs.h"

namespace {
// Stays null until SetDocumentDialogs stores a pointer. Nothing here deletes it, so whoever
// installs a provider must keep it alive until another one or null takes its place.
DocumentDialogs* Provider = nullptr;
} // namespace

// These base bodies are virtual defaults: a provider overrides the dialogs it offers and inherits
// the cancel for the others. InsertShape, for example, returns -1 on it before it reads
// ToolDialogValues.
int DocumentDialogs::RunShapeDialog(HWND, EditRecord&, Type1Font*, bool) {
    return IDCANCEL;
}

int DocumentDialogs::RunFileSaveAsDialog(HWND, EditRecord&, Type1Font*, const std::string&,
                                         std::string&) {
    return IDCANCEL;
}

int DocumentDialogs::RunFileInfoDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunFileParametersDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunFontBoxDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunFontMatrixDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunFileHeaderDialog(HWND, EditRecord&, Type1Font*, const std::string&,
                                         const std::string&) {
    return IDCANCEL;
}

int DocumentDialogs::RunCharNameDialog(HWND, EditRecord&, Type1Font*, const std::string&,
                                       const std::string&) {
    return IDCANCEL;
}

int DocumentDialogs::RunSpacingDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

// The table is left untouched, and EditEncoding returns on any result but IDOK before it copies
// names back, so the font keeps its encoding.
int DocumentDialogs::RunEncodingDialog(HWND, EditRecord&, Type1Font*, EncodingTable&) {
    return IDCANCEL;
}

int DocumentDialogs::RunHintingDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunHistogramDialog(HWND, EditRecord&, Type1Font*, HintingValues&) {
    return IDCANCEL;
}

int DocumentDialogs::RunCharNewDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunCharGroupDialog(HWND, EditRecord&, Type1Font*, const std::string&) {
    return IDCANCEL;
}

int DocumentDialogs::RunCharChooserDialog(HWND, DialogPosition*, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

int DocumentDialogs::RunSeacBuildDialog(HWND, EditRecord&, Type1Font*, std::string&, std::string&,
                                        std::string&) {
    return IDCANCEL;
}

int DocumentDialogs::RunCharStatisticsDialog(HWND, EditRecord&, Type1Font*,
                                             const CharStatisticsRecord&) {
    return IDCANCEL;
}

int DocumentDialogs::RunCommandPositionDialog(HWND, EditRecord&, Type1Font*, int, bool) {
    return IDCANCEL;
}

int DocumentDialogs::RunCommandInsertDialog(HWND, EditRecord&, Type1Font*) {
    return IDCANCEL;
}

void SetDocumentDialogs(DocumentDialogs* dialogs) {
    Provider = dialogs;
}

// Null when nothing is installed, unlike Dialogs(), so a caller can tell the two states apart or
// remember the provider to put it back later.
DocumentDialogs* GetDocumentDialogs() {
    return Provider;
}

// The fallback object is made on the first call and lives until the program ends. Provider is read
// on each call, so a newly installed provider answers from the next call on; a reference kept from
// earlier does not follow the change.
DocumentDialogs& Dialogs() {
    static DocumentDialogs none;
    return Provider ? *Provider : none;
}

int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) {
    return Dialogs().RunShapeDialog(parent, record, font, ellipse);
}
