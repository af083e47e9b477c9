// The provider of the document's dialogs.
#include "document/document_dialogs.h"

#include "platform/dialogs.h"

namespace {
DocumentDialogs* Provider = nullptr;
}

void SetDocumentDialogs(DocumentDialogs* dialogs) {
    Provider = dialogs;
}

DocumentDialogs* GetDocumentDialogs() {
    return Provider;
}

int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) {
    return Provider ? Provider->RunShapeDialog(parent, record, font, ellipse) : IDCANCEL;
}
