// The editor's side of the document's dialogs: the dialogs that document
// operations ask for, opened as the editor's own dialog objects.
#pragma once

#include "document/document_dialogs.h"

class EditorDialogs : public DocumentDialogs {
  public:
    int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse) override;
    int RunCharNameDialog(HWND parent, EditRecord& record, Type1Font* font,
                          const std::string& title, const std::string& initial) override;
    int RunCharNewDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunCharGroupDialog(HWND parent, EditRecord& record, Type1Font* font,
                           const std::string& functionName) override;
    int RunCharChooserDialog(HWND parent, DialogPosition* position, EditRecord& record,
                             Type1Font* font) override;
    int RunSeacBuildDialog(HWND parent, EditRecord& record, Type1Font* font, std::string& accent,
                           std::string& base, std::string& composite) override;
    int RunCommandPositionDialog(HWND parent, EditRecord& record, Type1Font* font, int index,
                                 bool flex) override;
    int RunCommandInsertDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunFileSaveAsDialog(HWND parent, EditRecord& record, Type1Font* font,
                            const std::string& mask, std::string& path) override;
    int RunFileInfoDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunFileParametersDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunFontBoxDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunFontMatrixDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunFileHeaderDialog(HWND parent, EditRecord& record, Type1Font* font,
                            const std::string& folder, const std::string& fileName) override;
    int RunSpacingDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunHintingDialog(HWND parent, EditRecord& record, Type1Font* font) override;
    int RunHistogramDialog(HWND parent, EditRecord& record, Type1Font* font,
                           HintingValues& values) override;
    int RunCharStatisticsDialog(HWND parent, EditRecord& record, Type1Font* font,
                                const CharStatisticsRecord& statistics) override;
    int RunEncodingDialog(HWND parent, EditRecord& record, Type1Font* font,
                          EncodingTable& workCopy) override;
};

// Runs the group dialog for a dialog that asks for it but gives it its own parent: the
// asking dialog takes no input until the group dialog is closed, so that no second group
// dialog can be opened from it meanwhile.
int RunCharGroupDialogFor(HWND asking, HWND parent, EditRecord& record, Type1Font* font,
                          const std::string& functionName = "");

// Makes the editor the provider of the document's dialogs (at start-up).
void InstallEditorDialogs();
