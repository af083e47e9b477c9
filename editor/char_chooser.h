// The character chooser: a grid of small rendered glyph cells in font order
// and a sorted name list, with a preview of the pick; from it the user opens,
// duplicates, deletes, copies and pastes characters (carried out by the
// character window that opened it) and reorders the font's glyphs. The
// character group dialog is the same grid with a multiple selection that
// becomes the font's character group.
#pragma once

#include "common/dialog_base.h"
#include "font/outline_buffer.h"
#include "outline/glyph_renderer.h"
#include "platform/dialogs.h"

#include <memory>
#include <string>

struct EditRecord;
class Type1Font;
class GlyphPreview;

// Controls of the PREVIEW and CHARGROUP templates.
constexpr int IDC_CHOOSER_GRID = 150;
constexpr int IDC_CHOOSER_COMBO = 104;
constexpr int IDC_CHOOSER_STATISTICS = 161;
constexpr int IDC_GROUP_DIRECTIONS = 301;

// Commands of the PREVIEW and CHARGROUP menus.
constexpr UINT CM_CHOOSER_OPEN = 301;
constexpr UINT CM_CHOOSER_NEWWINDOW = 112;
constexpr UINT CM_CHOOSER_DUPLICATE = 121;
constexpr UINT CM_CHOOSER_DELETE = 503;
constexpr UINT CM_CHOOSER_STATISTICS = 355;
constexpr UINT CM_CHOOSER_COPY = 4032;
constexpr UINT CM_CHOOSER_PASTE = 2002;
constexpr UINT CM_CHOOSER_HELP = 902;
constexpr UINT CM_CHOOSER_SORT_CODE = 311;
constexpr UINT CM_CHOOSER_SORT_NAME_LOWER = 321;
constexpr UINT CM_CHOOSER_SORT_NAME_UPPER = 322;
constexpr UINT CM_CHOOSER_SORT_SMALL_CAPITAL = 323;
constexpr UINT CM_CHOOSER_SORT_CAPITAL_SMALL = 324;
constexpr UINT CM_CHOOSER_SORT_TYPE_SMALL = 331;
constexpr UINT CM_CHOOSER_SORT_TYPE_CAPITAL = 332;
constexpr UINT CM_GROUP_ALL = 6511;
constexpr UINT CM_GROUP_NONE = 6512;
constexpr UINT CM_GROUP_UPPERCASE = 6521;
constexpr UINT CM_GROUP_LOWERCASE = 6522;
constexpr UINT CM_GROUP_NUMBERS = 6523;
constexpr UINT CM_GROUP_INVERT = 6531;

// What the chooser asks of the window that opened it (UM_EXECCOMMAND).
constexpr UINT EXEC_CHOOSER_DELETE = 307;

// Glyph names the grid shows at most.
constexpr int CHOOSER_MAX_GLYPHS = 1000;
// Flatness of the cells (they are at most 33 pixels wide).
constexpr int CHOOSER_CELL_FLATNESS = 40;

class CharChooserDialog : public DialogBase {
  public:
    CharChooserDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                      EditRecord* record, Type1Font* font);
    ~CharChooserDialog() override;

    void SetupWindow() override;
    // Remembers for the window whether the glyph set changed here.
    void CloseDialog(int result) override;

    // Fills grid and name list in font order and selects the start character.
    virtual void FillChooserLists();
    // The combo item " name" (or list item "name") made current; 0, or -1
    // when none matches (nothing changes then).
    virtual int SelectNameInCombo(const std::string& name);
    virtual int SelectNameInList(const std::string& name);
    virtual void UpdatePasteCharacterItem();
    virtual std::string GetComboCharacterName();
    // Reorders the font's glyphs (SortGlyphs mode) and refills, keeping the pick.
    virtual void SortChooserGlyphs(int mode);

    OutlineBuffer CellOutline;
    std::unique_ptr<GlyphRenderer> CellRenderer;
    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    HBITMAP CachedCellBitmap = 0;
    HDC CellDC = 0;
    HBITMAP RenderCellBitmap = 0;
    GlyphPreview* ChooserPreview = nullptr; // a child object: the dialog frees it
    bool GlyphsChangedInDialog = false;

    OWL_DECLARE_RESPONSE_TABLE()
    void UMStartup(owl::Message& msg);
    void WMMeasureItem(owl::Message& msg);
    void WMDrawItem(owl::Message& msg);
    void IdCombo(owl::Message& msg);
    void IdGrid(owl::Message& msg);
    void UMPreviewDblClk(owl::Message& msg);
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmStatistics(owl::Message& msg);
    void CmNewWindow(owl::Message& msg);
    void CmDuplicate(owl::Message& msg);
    void CmDelete(owl::Message& msg);
    void CmCopy(owl::Message& msg);
    void CmPaste(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void CmSortCode(owl::Message&) { SortChooserGlyphs(0); }
    void CmSortNameLower(owl::Message&) { SortChooserGlyphs(1); }
    void CmSortNameUpper(owl::Message&) { SortChooserGlyphs(2); }
    void CmSortSmallCapital(owl::Message&) { SortChooserGlyphs(3); }
    void CmSortCapitalSmall(owl::Message&) { SortChooserGlyphs(4); }
    void CmSortTypeSmall(owl::Message&) { SortChooserGlyphs(5); }
    void CmSortTypeCapital(owl::Message&) { SortChooserGlyphs(6); }

  protected:
    HWND Grid() const;
    HWND Combo() const;
    // The preview below the combo box, `x` dialog units from the left.
    void CreatePreview(int x);
    // Item i of the grid becomes the current one (the caret of a multiple
    // selection); nothing for a negative index.
    virtual void MakeCurrent(int index);
    // After a delete, duplicate or paste the window carried out: every cell
    // drawn again from the font, which drops its thumbnails.
    void RebuildLists();
    // The pick shown in combo, grid and preview; in the preview only; the
    // grid's item (none for -1) shown in combo and preview.
    void ShowPick(const std::string& name);
    void PreviewPick(const std::string& name);
    void GridPickChanged(int index);
    // The window that opened the chooser is asked to carry out `command`;
    // true when the font's glyph set changed.
    bool AskWindow(UINT command);
    std::string GridText(int index) const;
    int GridCount() const;
    void DrawChooserCell(const DRAWITEMSTRUCT& item);
};

class CharGroupDialog : public CharChooserDialog {
  public:
    // `functionName` is the caption of the dialog that asks for the group;
    // empty for Select Group.
    CharGroupDialog(owl::Window* parent, const char* templateName, DialogPosition* position,
                    EditRecord* record, Type1Font* font, const std::string& functionName);

    void SetupWindow() override;
    void FillChooserLists() override;
    // Adds the first item whose first 20 characters match to the selection.
    int SelectNameInList(const std::string& name) override;
    // Stores the selection as the group first, so it survives the refill.
    void SortChooserGlyphs(int mode) override;
    virtual void SetGroupCaption();
    // Selects the members of the font's CharacterGroup (every item for an empty group).
    virtual void MarkGroupMembers();
    virtual void StoreGroupSelection();

    std::string FunctionName;

    OWL_DECLARE_RESPONSE_TABLE()
    void IdGroupGrid(owl::Message& msg);
    void Ignore(owl::Message& msg);
    void CmGroupOk(owl::Message& msg);
    void CmGroupHelp(owl::Message& msg);
    void CmAll(owl::Message& msg);
    void CmNone(owl::Message& msg);
    void CmUppercase(owl::Message& msg);
    void CmLowercase(owl::Message& msg);
    void CmNumbers(owl::Message& msg);
    void CmInvert(owl::Message& msg);

  protected:
    void MakeCurrent(int index) override;

  private:
    // Every item passing `test` is added to the selection.
    void SelectWhere(bool (*test)(const std::string&));
};
