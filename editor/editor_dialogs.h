// The editor's side of the document's dialogs: the dialogs that document
// operations ask for, opened as the editor's own dialog objects.
#pragma once

#include "document/document_dialogs.h"

class EditorDialogs : public DocumentDialogs {
  public:
    int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) override;
    int RunSpacingDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunHintingDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunCharStatisticsDialog(HWND parent, EditRecord& record, Type1Font* font,
                                const CharStatisticsRecord& statistics) override;
    int RunEncodingDialog(HWND parent, EditRecord& record, Type1Font* font,
                          EncodingTable& workCopy) override;
};

// Makes the editor the provider of the document's dialogs (at start-up).
void InstallEditorDialogs();
