// The small dialogs of the character commands: a glyph name typed for Save
// As, Duplicate, Rename or a new character; a glyph of the font picked from a
// list with a preview; and the accent, base letter and name of a new
// composite character. Each hands its answer back through the edit record or
// the caller's strings; what is done with it is the caller's.
#pragma once

#include "common/dialog_base.h"

#include <string>

struct EditRecord;
class Type1Font;
class GlyphPreview;

// Controls of the CHARSAVEAS, CHARNEW, CHARLOAD and SEACBUILD templates.
constexpr int IDC_CHARNAME_BOX = 150;
constexpr int IDC_CHARLOAD_LIST = 150;
constexpr int IDC_CHARLOAD_FRAME = 151;
constexpr int IDC_SEAC_ACCENT = 151;
constexpr int IDC_SEAC_BASE = 152;
constexpr int IDC_SEAC_COMPOSITE = 153;

// The slots of DialogPositions the dialogs remember their places in.
constexpr int CHARSAVEAS_DIALOG_POSITION = 42;
constexpr int CHARNEW_DIALOG_POSITION = 43;
constexpr int CHARLOAD_DIALOG_POSITION = 44;
constexpr int SEACBUILD_DIALOG_POSITION = 45;
constexpr int CHARGROUP_DIALOG_POSITION = 46;

// The captions the character commands give the name dialog.
constexpr const char* SAVE_AS_CAPTION = "Save character as...    ";
constexpr const char* DUPLICATE_CAPTION = "Duplicate character...";
constexpr const char* RENAME_CAPTION = "Rename character...  ";

// Glyph names of the composite dialog hold at most this many characters.
constexpr int SEAC_NAME_CHARS = 20;

// The text of item `index` of a list box or (combo true) a combo box's
// list; empty for a bad index.
std::string ListItemText(HWND control, int index, bool combo);
// The first item whose text is exactly `text` (case counts: "Aring" is not
// "aring"); -1 when none.
int FindExactItem(HWND control, const std::string& text, bool combo);

// What the two name dialogs share: a combo box with an edit field, whose
// list suggests the names of the Windows character set.
class CharNameDialogBase : public DialogBase {
  public:
    CharNameDialogBase(owl::Window* parent, const char* templateName, DialogPosition* position,
                       EditRecord* record, Type1Font* font);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;

    void SetupWindow() override;
    // The typed name, trimmed and checked: 0 with the name in EnteredName, or
    // -1 after the message that says what is wrong with it.
    virtual int ReadCharacterName();
    // The Help keyword of the dialog.
    virtual const char* HelpKeyword() const = 0;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};

// Save Character As, Duplicate and Rename: the same dialog with the
// caller's caption and starting name.
class CharSaveAsDialog : public CharNameDialogBase {
  public:
    CharSaveAsDialog(owl::Window* parent, const char* templateName, const std::string& caption,
                     const std::string& startName, DialogPosition* position, EditRecord* record,
                     Type1Font* font);

    std::string Caption;   // at most 255 characters
    std::string StartName; // the text the edit field starts with

    void SetupWindow() override;
    const char* HelpKeyword() const override;
};

// Insert New: the name of a new glyph.
class CharNewDialog : public CharNameDialogBase {
  public:
    CharNewDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                  EditRecord* record, Type1Font* font);
    const char* HelpKeyword() const override;
};

// One glyph of the font picked from a sorted list, with its preview; the
// pick lands in the record's ChosenCharacterName (empty after Cancel).
class CharLoadDialog : public DialogBase {
  public:
    CharLoadDialog(EditRecord* record, Type1Font* font, const std::string& caption,
                   owl::Window* parent, const char* templateName, DialogPosition* position);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    std::string Caption;
    GlyphPreview* Preview = nullptr; // a child object: the dialog frees it

    void SetupWindow() override;
    virtual void PreviewSelectedCharacter();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdList(owl::Message& msg);
    void UMPreviewDblClk(owl::Message& msg);

  private:
    std::string SelectedName() const;
};

// Build Composite: accent, base letter and the new composite's name, each
// at most 20 characters, into the caller's strings.
class SeacBuildDialog : public DialogBase {
  public:
    SeacBuildDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                    EditRecord* record, Type1Font* font, std::string* accent, std::string* base,
                    std::string* composite);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    std::string* Accent = nullptr;
    std::string* Base = nullptr;
    std::string* Composite = nullptr;

    void SetupWindow() override;
    virtual void FillSeacLists();
    // The composite box's pick split into base and accent, selected in their boxes.
    virtual void SplitCompositeName();
    // 0 with the three names in the caller's strings, or -1 after a message.
    virtual int ReadSeacParts();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdComposite(owl::Message& msg);
};
