// The Insert Subroutine (SUBRINSERT) and Save Subroutine (SUBRSAVE)
// dialogs with their preview pane: the font's subroutines from 4 up, what
// kind of path the chosen one holds, whether the selection allows the
// action, and the glyphs that call it. The dialogs change nothing
// themselves: they ask their parent window (UM_PREVIEWSUBR, UM_CREATESUBR,
// UM_DELETESUBR).
#pragma once

#include "common/dialog_base.h"
#include "common/private_messages.h"

#include <string>

struct EditRecord;
struct CommandSummary;
class GlyphProgram;
class Type1Font;

constexpr int IDC_SUBR_LIST = 251, IDC_SUBR_STATE = 150, IDC_SUBR_CALLERS = 151;
constexpr int IDC_SUBR_INSERT = 141, IDC_SUBR_OVERWRITE = 142, IDC_SUBR_NEW = 143;
constexpr int IDC_SUBR_DELETE = 144;
constexpr int SUBR_INSERT_DIALOG_POSITION = 46;
constexpr int SUBR_SAVE_DIALOG_POSITION = 47;
// At most this many characters of callers are shown.
constexpr size_t SUBR_CALLERS_LIMIT = 255;

// The preview pane: draws the display items the document decoded into the
// record's DrawingList.
class SubrPreview : public owl::Window {
  public:
    SubrPreview(EditRecord* record, Type1Font* font, owl::Window* parent, const char* title);
    const char* ClassName() override { return "SV_SubrDrawWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    virtual void ClearSubrPreview();
    virtual void PaintSubrBackground(HDC dc);
    virtual void ShowSubr(bool hasItems);
    virtual void DrawSubrItems(HDC dc);

    EditRecord* Record;
    Type1Font* Font;
    bool HasItems = false;
};

class SubrInsertDialog : public DialogBase {
  public:
    SubrInsertDialog(EditRecord* record, Type1Font* font, int16_t* number, owl::Window* parent,
                     DialogPosition* position, const char* templateName = "SUBRINSERT");

    void SetupWindow() override;
    virtual void CreateSubrPreview();
    virtual void PreviewSelectedSubr();
    virtual void FillSubrList();
    virtual void ShowInsertState();
    // The number of the selected entry; -1 for none or a text that is no number.
    virtual int16_t SelectedSubrNumber();
    // The glyphs calling subroutine n, as the callers text shows them.
    std::string CallersText(int n) const;

    EditRecord* Record;
    Type1Font* Font;
    int16_t* Number;
    SubrPreview* Preview = nullptr; // a child of the dialog, which deletes it
    HWND PreviewWindow = 0;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    virtual void CmHelp(owl::Message& msg);
    void ListNotify(owl::Message& msg);
};

class SubrSaveDialog : public SubrInsertDialog {
  public:
    SubrSaveDialog(EditRecord* record, Type1Font* font, GlyphProgram* program, int16_t* newNumber,
                   const CommandSummary* summary, int16_t* number, owl::Window* parent,
                   DialogPosition* position, const char* templateName = "SUBRSAVE");
    void ShowInsertState() override; // the save dialog's state

    GlyphProgram* Program;
    const CommandSummary* SelectionSummary;
    int16_t* NewNumber;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmNew(owl::Message& msg);
    void CmOverwrite(owl::Message& msg);
    void CmDelete(owl::Message& msg);
    void CmHelp(owl::Message& msg) override;
};
