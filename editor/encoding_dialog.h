// The encoding dialog of Tools > Encoding: two parallel lists, the codes
// 32..255 with their key labels and the glyph names the working copy
// (EncodingWorkCopy) gives them; whole code pages can be applied. The font
// changes only when the document takes the copy back after OK.
#pragma once

#include "common/dialog_base.h"

#include <string>

struct EditRecord;
class EncodingTable;
class Type1Font;

constexpr int IDC_ENCODING_KEYS = 150;
constexpr int IDC_ENCODING_NAMES = 151;
constexpr int IDC_ENCODING_FILE_VALUES = 191;
constexpr int IDC_ENCODING_STANDARD = 132;

class EncodingDialog : public DialogBase {
  public:
    EncodingDialog(EditRecord& record, Type1Font& font, EncodingTable& workCopy,
                   owl::Window* parent, const char* templateName, DialogPosition* position);

    EditRecord& Record;
    Type1Font& Font;
    EncodingTable& WorkCopy;
    int16_t KeyScroll = 3;  // lines above the selection after a key-list change
    int16_t NameScroll = 6; // after a change in the name list

    virtual void ClearLists();
    virtual void FillLists();
    // The names of the table that the font has glyphs for; the others are
    // dropped, with one notice.
    virtual void ApplyEncoding(const EncodingTable& table);

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdFileValues(owl::Message& msg);
    void IdStandard(owl::Message& msg);
    void IdKeys(owl::Message& msg);
    void IdNames(owl::Message& msg);

  private:
    void SelectLine(int line, int above);
    std::string SelectedName();
};
