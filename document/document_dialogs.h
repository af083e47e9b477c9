// The dialogs that document operations open. The document sits below the
// editor, so it names them through this interface; the editor provides them
// (InstallEditorDialogs at start-up; tests install them too). Without a
// provider, and for every dialog a provider does not offer, the answer is
// IDCANCEL, so an operation never acts on values nobody confirmed.
#pragma once

#include "platform/wintypes.h"

#include <string>

struct EditRecord;
struct CharStatisticsRecord;
struct DialogPosition;
class Type1Font;
class EncodingTable;
struct HintingValues;

class DocumentDialogs {
  public:
    virtual ~DocumentDialogs() = default;
    // The Rectangle (ellipse false) or Ellipse dialog over `parent`: IDOK with
    // the values stored in ToolDialogValues, IDCANCEL with nothing stored.
    virtual int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse);
    // Font Save As (FILESAVEAS) on the folder mask ("folder/*.pfb"): IDOK with
    // the chosen PFB path in `path`; it also stores the save options.
    virtual int RunFileSaveAsDialog(HWND parent, EditRecord& record, Type1Font* font,
                                    const std::string& mask, std::string& path);
    // File Info (FILEINFO) on the record and the font; its result.
    virtual int RunFileInfoDialog(HWND parent, EditRecord& record, Type1Font* font);
    // File Parameter (FILEPARAMETERS): IDOK after it stored its values.
    virtual int RunFileParametersDialog(HWND parent, EditRecord& record, Type1Font* font);
    // FontBox and Guidelines (FONTBBOX) over the character window `parent`,
    // which answers its calculation requests; on the current edit record.
    virtual int RunFontBoxDialog(HWND parent, EditRecord& record, Type1Font* font);
    // FontMatrix (FONTMATRIX) over the character window `parent`, which
    // redraws its views when told the matrix changed.
    virtual int RunFontMatrixDialog(HWND parent, EditRecord& record, Type1Font* font);
    // File Header (FILEHEADER) on the PFB's folder and file name.
    virtual int RunFileHeaderDialog(HWND parent, EditRecord& record, Type1Font* font,
                                    const std::string& folder, const std::string& fileName);
    // The character name dialog (CHARSAVEAS) with its title and initial
    // text: IDOK with the name in the record's EnteredName.
    virtual int RunCharNameDialog(HWND parent, EditRecord& record, Type1Font* font,
                                  const std::string& title, const std::string& initial);
    // The new-character dialog (CHARNEW): IDOK with the name in EnteredName.
    virtual int RunCharNewDialog(HWND parent, EditRecord& record, Type1Font* font);
    // The character group dialog (CHARGROUP): it stores the chosen names in
    // the font's CharacterGroup and its direction switch. `functionName` is
    // the caption of the dialog that asks for the group; empty for Select Group.
    virtual int RunCharGroupDialog(HWND parent, EditRecord& record, Type1Font* font,
                                   const std::string& functionName = "");
    // The character chooser (PREVIEW) over `parent`, placed at its own
    // position: IDOK with the pick in the record's ChosenCharacterName.
    virtual int RunCharChooserDialog(HWND parent, DialogPosition* position, EditRecord& record,
                                     Type1Font* font);
    // Build Composite (SEACBUILD): IDOK with the accent, base and composite names.
    virtual int RunSeacBuildDialog(HWND parent, EditRecord& record, Type1Font* font,
                                   std::string& accent, std::string& base, std::string& composite);
    // Character Statistics (CHARSTATISTIC) showing one glyph's statistics.
    virtual int RunCharStatisticsDialog(HWND parent, EditRecord& record, Type1Font* font,
                                        const CharStatisticsRecord& statistics);
    // Command Position (COMPOSITION, or COMPOSITION_FLEX for a flex) on the
    // command at `index`: IDOK after the values were written into it.
    virtual int RunCommandPositionDialog(HWND parent, EditRecord& record, Type1Font* font,
                                         int index, bool flex);
    // Insert Command (COMINSERT): IDOK with the chosen kind in the record's
    // InsertCommandChoice.
    virtual int RunCommandInsertDialog(HWND parent, EditRecord& record, Type1Font* font);
    // Spacing (SPACING): IDOK or ID_WHOLE_FILE with SpacingValues stored;
    // its Test button sends UM_APPLYSPACING to `parent`.
    virtual int RunSpacingDialog(HWND parent, EditRecord& record, Type1Font* font);
    // The encoding dialog (KEYCHARS) on the working copy of codes 32..255.
    virtual int RunEncodingDialog(HWND parent, EditRecord& record, Type1Font* font,
                                  EncodingTable& workCopy);
    // Hinting (HINTING): IDOK or ID_WHOLE_FILE with the record's HintingBlock
    // set; Test sends UM_APPLYHINTING to `parent`.
    virtual int RunHintingDialog(HWND parent, EditRecord& record, Type1Font* font);
    // The stem histogram (HISTOGRAMM) on the hinting dialog's copy.
    virtual int RunHistogramDialog(HWND parent, EditRecord& record, Type1Font* font,
                                   HintingValues& values);
};

// Not owned; null removes the provider.
void SetDocumentDialogs(DocumentDialogs* dialogs);
DocumentDialogs* GetDocumentDialogs();
// The installed provider, or one that answers IDCANCEL to every dialog.
DocumentDialogs& Dialogs();

// The Rectangle or Ellipse dialog through the provider; IDCANCEL without one.
int RunShapeDialog(HWND parent, EditRecord& record, Type1Font* font, bool ellipse);
