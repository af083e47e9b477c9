// The dialogs that document operations open. The document sits below the
// editor, so it names them through this interface; the editor provides them
// (InstallEditorDialogs at start-up; tests install them too). Without a
// provider every dialog answers IDCANCEL, so an operation never acts on values
// nobody confirmed.
#pragma once

#include "platform/wintypes.h"

struct EditRecord;
class Type1Font;

class DocumentDialogs {
  public:
    virtual ~DocumentDialogs() = default;
    // The Rectangle (ellipse false) or Ellipse dialog over `parent`: IDOK with
    // the values stored in ToolDialogValues, IDCANCEL with nothing stored.
    virtual int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) = 0;
};

// Not owned; null removes the provider.
void SetDocumentDialogs(DocumentDialogs* dialogs);
DocumentDialogs* GetDocumentDialogs();

// The Rectangle or Ellipse dialog through the provider; IDCANCEL without one.
int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse);
