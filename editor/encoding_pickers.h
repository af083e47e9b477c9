// The two pickers of the encoding dialog: Set Key chooses the code a glyph
// name moves to, Set Character the glyph name a code carries. Each hands its
// pick back in a global, read by the encoding dialog after a result of 1.
#pragma once

#include "common/dialog_base.h"

#include <cstdint>
#include <string>

struct EditRecord;
class GlyphPreview;
class Type1Font;

constexpr int IDC_PICKER_LIST = 160;
constexpr int IDC_PICKER_SUBJECT = 150;
constexpr int IDC_PICKER_ASSIGN_CHARACTER = 130;
constexpr int IDC_PICKER_ASSIGN_KEY = 131;

// The code the key picker chose, -1 after Cancel.
extern int16_t PickedKeyCode;
// The glyph name the glyph picker chose, empty after Cancel.
extern std::string PickedGlyphName;

// A key line of both the pickers and the encoding dialog: the code
// right-aligned in three places, two blanks, the code's label.
std::string KeyListLine(int code);

// What both pickers share: the code, the preview, the lines kept above the
// selection when the list scrolls.
class EncodingPickerBase : public DialogBase {
  public:
    EncodingPickerBase(int listIndex, EditRecord& record, Type1Font& font, owl::Window* parent,
                       const char* templateName, DialogPosition* position, int16_t linesAbove,
                       const char* helpKeyword);

    int Code;
    EditRecord& Record;
    Type1Font& Font;
    GlyphPreview* Preview = nullptr; // a child window, destroyed with the dialog
    int16_t LinesAbove;
    const char* HelpKeyword;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmHelp(owl::Message& msg);

  protected:
    HWND List();
    void MakePreview(int x, int y);
    int SelectedLine();
    void SelectLine(int line);
};

class KeyListDialog : public EncodingPickerBase {
  public:
    KeyListDialog(int listIndex, EditRecord& record, Type1Font& font, owl::Window* parent,
                  const char* templateName, DialogPosition* position);

    virtual void FillKeyList();
    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmAssign(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void IdList(owl::Message& msg);
};

class CharListDialog : public EncodingPickerBase {
  public:
    CharListDialog(int listIndex, EditRecord& record, Type1Font& font, owl::Window* parent,
                   const char* templateName, DialogPosition* position);

    virtual void FillGlyphList();
    virtual void PreviewSelectedGlyph();
    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmAssign(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void IdList(owl::Message& msg);

  private:
    std::string SelectedText();
};
