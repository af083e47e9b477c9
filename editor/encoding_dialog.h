// The encoding dialog of Tools > Encoding: two parallel lists, the codes
// 32..255 with their key labels and the glyph names the working copy
// (EncodingWorkCopy) gives them, a preview of the selected line's glyph,
// pickers for one code or one name, and whole code pages from its menu. The
// font changes only when the document takes the copy back after OK.
#pragma once

#include "common/dialog_base.h"

#include <string>

struct EditRecord;
class EncodingTable;
class GlyphPreview;
class Type1Font;

constexpr int IDC_ENCODING_KEYS = 150;
constexpr int IDC_ENCODING_NAMES = 151;
constexpr int IDC_ENCODING_SET_CHARACTER = 130;
constexpr int IDC_ENCODING_SET_KEY = 131;
constexpr int IDC_ENCODING_FILE_VALUES = 191;
constexpr int IDC_ENCODING_STANDARD = 132;
// The commands of its menu bar.
constexpr UINT CM_ENCODING_COPY = 101;
constexpr UINT CM_ENCODING_PASTE = 102;
constexpr UINT CM_ENCODING_WINDOWS = 201;
constexpr UINT CM_ENCODING_437 = 202;
constexpr UINT CM_ENCODING_850 = 203;
constexpr UINT CM_ENCODING_SYMBOL = 204;
constexpr UINT CM_ENCODING_REVERT = 209;
constexpr UINT CM_ENCODING_HELP = 902;
// The short wait shown after Copy Codepage.
constexpr UINT ENCODING_COPY_TIMER = 996;

class EncodingDialog : public DialogBase {
  public:
    EncodingDialog(EditRecord& record, Type1Font& font, EncodingTable& workCopy,
                   owl::Window* parent, const char* templateName, DialogPosition* position);

    EditRecord& Record;
    Type1Font& Font;
    EncodingTable& WorkCopy;
    int16_t KeyScroll = 3;           // lines above the selection after a key-list change
    int16_t NameScroll = 6;          // after a change in the name list
    GlyphPreview* Preview = nullptr; // a child window, destroyed with the dialog

    virtual void ClearLists();
    virtual void FillLists();
    virtual void PreviewSelectedGlyph();
    // Every name of the working copy (blanks trimmed) is the table's name of that code.
    virtual bool WorkCopyEquals(const EncodingTable& table);
    virtual void UpdateButtons() {}
    // The names of the table that the font has glyphs for; the others are
    // dropped, with one notice.
    virtual void ApplyEncoding(const EncodingTable& table);
    virtual void UpdatePasteItem();

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdFileValues(owl::Message& msg);
    void IdStandard(owl::Message& msg);
    void IdKeys(owl::Message& msg);
    void IdNames(owl::Message& msg);
    void IdSetCharacter(owl::Message& msg);
    void IdSetKey(owl::Message& msg);
    void CmCopy(owl::Message& msg);
    void CmPaste(owl::Message& msg);
    void CmCodePage437(owl::Message& msg);
    void CmCodePage850(owl::Message& msg);
    void CmSymbol(owl::Message& msg);
    void WMTimer(owl::Message& msg);

  private:
    void SelectLine(int line, int above);
    int SelectedLine(int id);
    std::string SelectedName();
    void Refill(int line, int above);
    void BeginWait();
    void EndWait();
};
