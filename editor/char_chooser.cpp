// The character chooser and the character group dialog.
#include "editor/char_chooser.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/character_runs.h"
#include "editor/char_chooser_metrics.h"
#include "editor/char_name_dialogs.h"
#include "editor/glyph_preview.h"
#include "font/clipboard_formats.h"
#include "font/glyph_names.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

constexpr int GROUP_NAME_CHARS = 20; // names of the character group are cut to this

// Left edge of the preview in the chooser; the group dialog's right column
// is wider, for its check box's text.
constexpr int CHOOSER_PREVIEW_X = 268;
constexpr int GROUP_PREVIEW_X = 276;

} // namespace

// A grid cell is drawn into a memory bitmap first and then copied to the screen. One bitmap takes
// the bits of a glyph's stored thumbnail, the other a fresh drawing; both have one bit per pixel,
// so their colours are chosen only at the copy. Without both a record and a font there is no
// renderer, and a cell without a thumbnail stays blank.
CharChooserDialog::CharChooserDialog(owl::Window* parent, const char* templateName,
                                     DialogPosition* position, EditRecord* record, Type1Font* font)
    : DialogBase(parent, templateName, position), Record(record), Font(font) {
    CellOutline.ContourCount = 0;
    CellOutline.AdvanceWidth = 0;
    if (record && font)
        CellRenderer = std::make_unique<GlyphRenderer>(*record, *font);
    const int side = ChooserCellSize + 1;
    CachedCellBitmap = CreateBitmap(side, side, 1, 1, nullptr);
    RenderCellBitmap = CreateBitmap(side, side, 1, 1, nullptr);
    CellDC = CreateCompatibleDC(0);
}

// The bitmaps can be deleted because DrawChooserCell selects the old one back into CellDC before
// it returns; GDI does not delete a bitmap that is still selected.
CharChooserDialog::~CharChooserDialog() {
    DeleteObject(CachedCellBitmap);
    DeleteObject(RenderCellBitmap);
    DeleteDC(CellDC);
}

OWL_DEFINE_RESPONSE_TABLE(
    CharChooserDialog, DialogBase, owl::OnMessage(UM_STARTUP, &CharChooserDialog::UMStartup),
    owl::OnMessage(WM_MEASUREITEM, &CharChooserDialog::WMMeasureItem),
    owl::OnMessage(WM_DRAWITEM, &CharChooserDialog::WMDrawItem),
    owl::OnMessage(UM_PREVIEWDBLCLK, &CharChooserDialog::UMPreviewDblClk),
    owl::OnChild(IDC_CHOOSER_COMBO, &CharChooserDialog::IdCombo),
    owl::OnChild(IDC_CHOOSER_GRID, &CharChooserDialog::IdGrid),
    owl::OnCommand(IDOK, &CharChooserDialog::CmOk),
    owl::OnCommand(CM_CHOOSER_OPEN, &CharChooserDialog::CmOk),
    owl::OnCommand(IDCANCEL, &CharChooserDialog::CmCancel),
    owl::OnChild(IDC_CHOOSER_STATISTICS, &CharChooserDialog::CmStatistics),
    owl::OnCommand(CM_CHOOSER_STATISTICS, &CharChooserDialog::CmStatistics),
    owl::OnCommand(CM_CHOOSER_NEWWINDOW, &CharChooserDialog::CmNewWindow),
    owl::OnCommand(CM_CHOOSER_DUPLICATE, &CharChooserDialog::CmDuplicate),
    owl::OnCommand(CM_CHOOSER_DELETE, &CharChooserDialog::CmDelete),
    owl::OnCommand(CM_CHOOSER_COPY, &CharChooserDialog::CmCopy),
    owl::OnCommand(CM_CHOOSER_PASTE, &CharChooserDialog::CmPaste),
    owl::OnCommand(CM_CHOOSER_HELP, &CharChooserDialog::CmHelp),
    owl::OnChild(ID_HELP_BUTTON, &CharChooserDialog::CmHelp),
    owl::OnCommand(CM_CHOOSER_SORT_CODE, &CharChooserDialog::CmSortCode),
    owl::OnCommand(CM_CHOOSER_SORT_NAME_LOWER, &CharChooserDialog::CmSortNameLower),
    owl::OnCommand(CM_CHOOSER_SORT_NAME_UPPER, &CharChooserDialog::CmSortNameUpper),
    owl::OnCommand(CM_CHOOSER_SORT_SMALL_CAPITAL, &CharChooserDialog::CmSortSmallCapital),
    owl::OnCommand(CM_CHOOSER_SORT_CAPITAL_SMALL, &CharChooserDialog::CmSortCapitalSmall),
    owl::OnCommand(CM_CHOOSER_SORT_TYPE_SMALL, &CharChooserDialog::CmSortTypeSmall),
    owl::OnCommand(CM_CHOOSER_SORT_TYPE_CAPITAL, &CharChooserDialog::CmSortTypeCapital));

HWND CharChooserDialog::Grid() const {
    return GetDlgItem(Handle(), IDC_CHOOSER_GRID);
}

HWND CharChooserDialog::Combo() const {
    return GetDlgItem(Handle(), IDC_CHOOSER_COMBO);
}

int CharChooserDialog::GridCount() const {
    return static_cast<int>(SendMessage(Grid(), LB_GETCOUNT, 0, 0));
}

std::string CharChooserDialog::GridText(int index) const {
    return ListItemText(Grid(), index, false);
}

void CharChooserDialog::CreatePreview(int x) {
    ChooserPreview = new GlyphPreview(Record, Font, this, "");
    ChooserPreview->Create();
    ChooserPreview->PlacePreview(x, 20, 76, 93);
}

// The preview has to exist before the posted UM_STARTUP fills the lists, because the filling ends
// by showing a glyph in it.
void CharChooserDialog::SetupWindow() {
    DialogBase::SetupWindow();
    CreatePreview(CHOOSER_PREVIEW_X);
    UpdatePasteCharacterItem();
    // The cells are drawn once the dialog shows.
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

void CharChooserDialog::UMStartup(owl::Message&) {
    FillChooserLists();
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so a caller has to bring the combo and the preview in step
// itself.
void CharChooserDialog::MakeCurrent(int index) {
    SendMessage(Grid(), LB_SETCURSEL, index, 0);
}

// The grid has to keep the font's glyph order, because an index from IndexOfGlyph serves as a grid
// index below. The grid is not emptied here: SortChooserGlyphs and RebuildLists do so before they
// call, and the first call finds it empty. The filling ends by picking the loaded character or,
// with none loaded, "A" or else the first glyph.
void CharChooserDialog::FillChooserLists() {
    SendMessage(Combo(), CB_RESETCONTENT, 0, 0);
    if (Font) {
        std::vector<std::string> names;
        std::string name;
        // Names past CHOOSER_MAX_GLYPHS are left out of both lists.
        for (int more = Font->FirstGlyphName(name);
             more == 0 && static_cast<int>(names.size()) < CHOOSER_MAX_GLYPHS;
             more = Font->NextGlyphName(name)) {
            SendMessage(Grid(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            // The leading blank is part of the combo's item text: SelectNameInCombo adds it to a
            // search and GetComboCharacterName takes it off.
            names.push_back(" " + name);
        }
        // The combo sorts as it adds: from the last name to the first, each
        // one finds its place at the front at once.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) > 0;
        });
        for (const std::string& item : names)
            SendMessage(Combo(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    int start = -1;
    if (Font) {
        if (Record && Record->CharacterLoaded) {
            start = Font->IndexOfGlyph(Record->CharacterName);
        } else {
            start = Font->IndexOfGlyph("A");
            if (start < 0)
                start = 0;
        }
    }
    // Also true for an empty grid, where start 0 is not below the count 0, and for a glyph cut off
    // by the limit.
    if (start < 0 || start >= GridCount()) {
        // The loaded character is not a glyph of the font yet.
        PreviewPick("");
        return;
    }
    MakeCurrent(start);
    GridPickChanged(start);
}

int CharChooserDialog::SelectNameInCombo(const std::string& name) {
    int i = FindExactItem(Combo(), " " + name, true);
    if (i >= 0)
        SendMessage(Combo(), CB_SETCURSEL, i, 0);
    return i >= 0 ? 0 : -1;
}

int CharChooserDialog::SelectNameInList(const std::string& name) {
    int i = FindExactItem(Grid(), name, false);
    if (i >= 0)
        MakeCurrent(i);
    return i >= 0 ? 0 : -1;
}

// Called again after a copy or a paste, as the clipboard may then hold a character it did not hold
// at the start.
void CharChooserDialog::UpdatePasteCharacterItem() {
    HMENU menu = GetMenu(Handle());
    if (!menu)
        return;
    const bool character = AppClipboard && AppClipboard->HasCharacterFormat();
    EnableMenuItem(menu, CM_CHOOSER_PASTE, MF_BYCOMMAND | (character ? MF_ENABLED : MF_GRAYED));
}

// The combo holds the current pick for the grid as well, since a pick in the grid is carried over
// to it. " A" gives "A"; no selection gives an empty name.
std::string CharChooserDialog::GetComboCharacterName() {
    int i = static_cast<int>(SendMessage(Combo(), CB_GETCURSEL, 0, 0));
    const std::string text = i < 0 ? std::string() : ListItemText(Combo(), i, true);
    return text.empty() ? text : text.substr(1);
}

void CharChooserDialog::PreviewPick(const std::string& name) {
    if (ChooserPreview)
        ChooserPreview->ShowGlyph(name);
}

void CharChooserDialog::ShowPick(const std::string& name) {
    SelectNameInCombo(name);
    SelectNameInList(name);
    PreviewPick(name);
}

// For a change that came from the grid: the grid itself is left alone, only the combo and the
// preview follow.
void CharChooserDialog::GridPickChanged(int index) {
    const std::string name = index >= 0 ? GridText(index) : std::string();
    SelectNameInCombo(name);
    PreviewPick(name);
}

// The pick is read first, because refilling empties the combo and then picks the loaded character;
// the lines after the refill put the pick back at its new index, or the first cell when the font
// does not have it. SortGlyphs reorders the font itself, not just the view.
void CharChooserDialog::SortChooserGlyphs(int mode) {
    const std::string pick = GetComboCharacterName();
    if (!Font)
        return;
    HCURSOR old = SetCursor(WaitCursor);
    Font->SortGlyphs(mode);
    SetCursor(old ? old : ArrowCursor);
    SendMessage(Grid(), LB_RESETCONTENT, 0, 0);
    FillChooserLists();
    int i = Font->IndexOfGlyph(pick);
    MakeCurrent(i < 0 ? 0 : i);
    SelectNameInCombo(pick);
    PreviewPick(pick);
}

// Thumbnails are dropped so that the cells are drawn from the glyphs as they are now, not from
// bits stored before the change.
void CharChooserDialog::RebuildLists() {
    SendMessage(Grid(), LB_RESETCONTENT, 0, 0);
    if (Font)
        Font->InvalidateGlyphThumbnails();
    FillChooserLists();
}

// SendMessage returns only after the parent has handled the command, so ChooserMode can be read
// straight after it. Without a parent window the answer is false.
bool CharChooserDialog::AskWindow(UINT command) {
    // A window that does not carry the request out leaves the mark at 2, so
    // an unanswered request never reads as a changed glyph set.
    ChooserMode = 2;
    if (Parent() && Parent()->Handle())
        SendMessage(Parent()->Handle(), UM_EXECCOMMAND, command, 0);
    return ChooserMode == 1;
}

// The mark tells of a changed glyph set even when the dialog is cancelled, since a duplicate,
// delete or paste has by then been carried out.
void CharChooserDialog::CloseDialog(int result) {
    ChooserMode = GlyphsChangedInDialog ? 1 : 2;
    DialogBase::CloseDialog(result);
}

void CharChooserDialog::WMMeasureItem(owl::Message& msg) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam);
    if (m && m->CtlType == ODT_LISTBOX && m->CtlID == IDC_CHOOSER_GRID) {
        m->itemWidth = static_cast<UINT>(ChooserCellSize);
        m->itemHeight = static_cast<UINT>(ChooserCellSize);
        msg.Result = TRUE;
    }
}

// An action of ODA_FOCUS alone draws nothing, so moving the focus leaves a cell as it is.
void CharChooserDialog::WMDrawItem(owl::Message& msg) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
    if (item && item->CtlType == ODT_LISTBOX && item->CtlID == IDC_CHOOSER_GRID &&
        (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        DrawChooserCell(*item);
    msg.Result = TRUE;
}

// Puts the glyph black on white into a one-bit bitmap, from the thumbnail when it is valid,
// otherwise by rendering, and copies it with the cell's colours. itemID is -1 for an empty list
// box, which the first test turns away.
void CharChooserDialog::DrawChooserCell(const DRAWITEMSTRUCT& item) {
    if (!Font || !CellDC || static_cast<int>(item.itemID) < 0)
        return;
    const std::string name = GridText(static_cast<int>(item.itemID));
    const int k = Font->IndexOfGlyph(name);
    GlyphProgram* glyph = k >= 0 ? Font->GlyphTable[static_cast<size_t>(k)].get() : nullptr;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const int size = ChooserCellSize;
    HGDIOBJ oldBitmap;
    HGDIOBJ oldBrush = SelectObject(CellDC, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(CellDC, GetStockObject(BLACK_PEN));
    if (glyph && glyph->ThumbnailValid) {
        SetBitmapBits(CachedCellBitmap, static_cast<DWORD>(ChooserCellBitmapBytes),
                      glyph->ThumbnailBits());
        oldBitmap = SelectObject(CellDC, CachedCellBitmap);
    } else {
        CellOutline.BufferGlyphName = name;
        // Record is dereferenced only behind the CellRenderer test, and the constructor makes a
        // renderer only with a record.
        const bool rendered =
            CellRenderer &&
            CellRenderer->RenderGlyph(*Record, CellOutline, CHOOSER_CELL_FLATNESS, 0) == 0;
        oldBitmap = SelectObject(CellDC, RenderCellBitmap);
        // The bitmap still holds the last cell drawn into it, so it is cleared even when nothing
        // gets rendered.
        RECT all{0, 0, size + 1, size + 1};
        FillRect(CellDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (rendered && CellOutline.ContourCount > 0) {
            // Restoring the saved state brings back pixel coordinates, which the BitBlt below
            // counts on.
            SaveDC(CellDC);
            SetMapMode(CellDC, MM_ANISOTROPIC);
            // 1200 outline units span the cell, and the negative height turns the y axis upwards.
            // The point at half the advance width and height 350 falls on the cell's centre: with
            // a cell of 60 pixels one pixel is 20 units, so height 950 lands on row 0 (30 - 600 /
            // 20) and height -250 on row 60. The extents take effect only because the mapping mode
            // is set first.
            SetWindowExt(CellDC, 1200, 1200);
            SetViewportExt(CellDC, size, -size);
            SetViewportOrg(CellDC, size / 2, size / 2);
            SetWindowOrg(CellDC, CellOutline.AdvanceWidth / 2, 350);
            std::vector<int> counts;
            size_t total = 0;
            for (int c = 0; c < CellOutline.ContourCount && c < OUTLINE_MAX_CONTOURS; ++c) {
                counts.push_back(CellOutline.ContourPointCounts[static_cast<size_t>(c)]);
                total += static_cast<size_t>(counts.back());
            }
            // Counts that add up to more than the stored points draw nothing instead of reading
            // past the end.
            if (total <= CellOutline.Points.size()) {
                std::vector<POINT> points(total);
                for (size_t p = 0; p < total; ++p)
                    points[p] = POINT{CellOutline.Points[p].x, CellOutline.Points[p].y};
                // Winding fill keeps overlapping contours of the same direction black, where the
                // alternate mode would leave a hole.
                SetPolyFillMode(CellDC, WINDING);
                PolyPolygon(CellDC, points.data(), counts.data(), static_cast<int>(counts.size()));
            }
            RestoreDC(CellDC, -1);
        }
        // A cell drawn selected is never cached, so the cache holds only
        // the plain cell.
        if (glyph && !selected) {
            GetBitmapBits(RenderCellBitmap, ChooserCellBitmapBytes, glyph->ThumbnailBits());
            glyph->ThumbnailValid = 1;
        }
    }
    // Copying from one bit per pixel, GDI gives 0 bits the text colour and 1 bits the background
    // colour of the target. The black glyph thus comes out black on light grey, or white on black
    // when selected.
    COLORREF oldText = SetTextColor(item.hDC, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(item.hDC, selected ? RGB(0, 0, 0) : RGB(192, 192, 192));
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size, size, CellDC, 0, 0, SRCCOPY);
    SetTextColor(item.hDC, oldText);
    SetBkColor(item.hDC, oldBack);
    SelectObject(CellDC, oldBitmap);
    SelectObject(CellDC, oldPen);
    SelectObject(CellDC, oldBrush);
}

void CharChooserDialog::IdCombo(owl::Message& msg) {
    if (msg.NotifyCode() == CBN_SELCHANGE) {
        SetFocus(Grid());
        const std::string name = GetComboCharacterName();
        SelectNameInList(name);
        PreviewPick(name);
    } else if (msg.NotifyCode() == CBN_DBLCLK) {
        CmOk(msg);
    }
}

void CharChooserDialog::IdGrid(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE) {
        int i = static_cast<int>(SendMessage(Grid(), LB_GETCURSEL, 0, 0));
        GridPickChanged(i);
    } else if (msg.NotifyCode() == LBN_DBLCLK) {
        CmOk(msg);
    }
}

void CharChooserDialog::UMPreviewDblClk(owl::Message& msg) {
    CmOk(msg);
}

// The name comes from the combo, but counts only while the grid has a selection; otherwise the
// chosen name is empty.
void CharChooserDialog::CmOk(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName =
            SendMessage(Grid(), LB_GETCURSEL, 0, 0) < 0 ? std::string() : GetComboCharacterName();
    CloseDialog(IDOK);
}

void CharChooserDialog::CmCancel(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName.clear();
    CloseDialog(IDCANCEL);
}

void CharChooserDialog::CmStatistics(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName = GetComboCharacterName();
    if (Parent() && Parent()->Handle())
        SendMessage(Parent()->Handle(), UM_EXECCOMMAND, CM_CHOOSER_STATISTICS, 0);
    SetFocus(Handle());
}

// The name has to be set before the message is sent, and the closing has to come after it, because
// CmCancel clears the name.
void CharChooserDialog::CmNewWindow(owl::Message& msg) {
    if (Record)
        Record->ChosenCharacterName = GetComboCharacterName();
    if (Parent() && Parent()->Handle())
        SendMessage(Parent()->Handle(), UM_NEWCHARWINDOW, 0, 0);
    CmCancel(msg);
}

// The chosen name is read again after the request, so a name the window has put there is the one
// shown. ShowPick comes after RebuildLists, which has picked the loaded character.
void CharChooserDialog::CmDuplicate(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName = GetComboCharacterName();
    if (AskWindow(CM_CHOOSER_DUPLICATE)) {
        RebuildLists();
        if (Record)
            ShowPick(Record->ChosenCharacterName);
        GlyphsChangedInDialog = true;
    }
    SetFocus(Handle());
}

// No ShowPick here: the name was that of the glyph to delete, so the pick made by the refill
// stands.
void CharChooserDialog::CmDelete(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName = GetComboCharacterName();
    if (AskWindow(EXEC_CHOOSER_DELETE)) {
        RebuildLists();
        GlyphsChangedInDialog = true;
    }
    SetFocus(Handle());
}

// A copy leaves the glyph set alone, so the command goes out without AskWindow and its answer.
void CharChooserDialog::CmCopy(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName = GetComboCharacterName();
    if (Parent() && Parent()->Handle())
        SendMessage(Parent()->Handle(), UM_EXECCOMMAND, CM_CHOOSER_COPY, 0);
    UpdatePasteCharacterItem();
}

void CharChooserDialog::CmPaste(owl::Message&) {
    if (AskWindow(CM_CHOOSER_PASTE)) {
        RebuildLists();
        if (Record)
            ShowPick(Record->ChosenCharacterName);
        GlyphsChangedInDialog = true;
    }
    SetFocus(Handle());
    UpdatePasteCharacterItem();
}

void CharChooserDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Zeichen laden"));
}

// ---------------------------------------------------------------------------

CharGroupDialog::CharGroupDialog(owl::Window* parent, const char* templateName,
                                 DialogPosition* position, EditRecord* record, Type1Font* font,
                                 const std::string& functionName)
    : CharChooserDialog(parent, templateName, position, record, font),
      FunctionName(CutToChars(functionName, MAX_TEXT_CHARS)) {}

// The direction check box shares its id with the chooser's Open command:
// here a click on it only toggles it.
OWL_DEFINE_RESPONSE_TABLE(CharGroupDialog, CharChooserDialog,
                          owl::OnChild(IDC_CHOOSER_GRID, &CharGroupDialog::IdGroupGrid),
                          owl::OnMessage(UM_PREVIEWDBLCLK, &CharGroupDialog::Ignore),
                          owl::OnChild(IDC_GROUP_DIRECTIONS, &CharGroupDialog::Ignore),
                          owl::OnCommand(IDOK, &CharGroupDialog::CmGroupOk),
                          owl::OnCommand(CM_CHOOSER_HELP, &CharGroupDialog::CmGroupHelp),
                          owl::OnChild(ID_HELP_BUTTON, &CharGroupDialog::CmGroupHelp),
                          owl::OnCommand(CM_GROUP_ALL, &CharGroupDialog::CmAll),
                          owl::OnCommand(CM_GROUP_NONE, &CharGroupDialog::CmNone),
                          owl::OnCommand(CM_GROUP_UPPERCASE, &CharGroupDialog::CmUppercase),
                          owl::OnCommand(CM_GROUP_LOWERCASE, &CharGroupDialog::CmLowercase),
                          owl::OnCommand(CM_GROUP_NUMBERS, &CharGroupDialog::CmNumbers),
                          owl::OnCommand(CM_GROUP_INVERT, &CharGroupDialog::CmInvert));

// Calls DialogBase directly, because the chooser's SetupWindow would create the preview at the
// chooser's place. UM_STARTUP is still needed to fill the lists; SetGroupCaption posts it. Without
// a function name the check box is disabled and so stays unchecked.
void CharGroupDialog::SetupWindow() {
    DialogBase::SetupWindow();
    CreatePreview(GROUP_PREVIEW_X);
    CheckDlgButton(Handle(), IDC_GROUP_DIRECTIONS, BST_UNCHECKED);
    if (FunctionName.empty())
        EnableWindow(GetDlgItem(Handle(), IDC_GROUP_DIRECTIONS), FALSE);
    SetGroupCaption();
}

void CharGroupDialog::SetGroupCaption() {
    const std::string caption = FunctionName.empty()
                                    ? LoadText(IDS_GROUP_CAPTION)
                                    : LoadText(IDS_GROUP_FOR_FUNCTION) + FunctionName +
                                          LoadText(IDS_GROUP_FOR_FUNCTION_END);
    SetWindowText(Handle(), caption.c_str());
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

// The grid here allows several selections, for which LB_SETCURSEL is not meant; the caret shows
// the current cell and leaves the marks of the group alone.
void CharGroupDialog::MakeCurrent(int index) {
    if (index >= 0)
        SendMessage(Grid(), LB_SETCARETINDEX, index, 0);
}

void CharGroupDialog::FillChooserLists() {
    CharChooserDialog::FillChooserLists();
    MarkGroupMembers();
}

// An index of -1 addresses the whole list, so old marks are cleared before the members are set.
void CharGroupDialog::MarkGroupMembers() {
    SendMessage(Grid(), LB_SETSEL, FALSE, -1);
    if (!Font)
        return;
    // An empty group means the whole font.
    if (Font->CharacterGroup.empty()) {
        SendMessage(Grid(), LB_SETSEL, TRUE, -1);
        return;
    }
    const int count = GridCount();
    for (int i = 0; i < count; ++i)
        if (IsNameInGroup(GridText(i), Font->CharacterGroup))
            SendMessage(Grid(), LB_SETSEL, TRUE, i);
}

// The group is rebuilt in grid order from the marks. With nothing marked it ends up empty, which
// MarkGroupMembers reads as the whole font.
void CharGroupDialog::StoreGroupSelection() {
    if (!Font)
        return;
    Font->CharacterGroup.clear();
    const int count = GridCount();
    for (int i = 0; i < count; ++i)
        if (SendMessage(Grid(), LB_GETSEL, i, 0) > 0)
            Font->CharacterGroup.push_back(CutToChars(GridText(i), GROUP_NAME_CHARS));
}

// Both sides are cut to the group's name length, so two names alike in the first 20 characters
// count as the same and the first one is taken. The cell is added to the selection; others keep
// their marks.
int CharGroupDialog::SelectNameInList(const std::string& name) {
    const std::string wanted = CutToChars(name, GROUP_NAME_CHARS);
    const int count = GridCount();
    for (int i = 0; i < count; ++i)
        if (CutToChars(GridText(i), GROUP_NAME_CHARS) == wanted) {
            SendMessage(Grid(), LB_SETSEL, TRUE, i);
            return 0;
        }
    return -1;
}

// The marks live in the grid, which the sort empties, so they are stored in the group first and
// come back through MarkGroupMembers during the refill.
void CharGroupDialog::SortChooserGlyphs(int mode) {
    StoreGroupSelection();
    CharChooserDialog::SortChooserGlyphs(mode);
}

void CharGroupDialog::IdGroupGrid(owl::Message& msg) {
    // A double click only selects, as a click does.
    if (msg.NotifyCode() != LBN_SELCHANGE)
        return;
    // With several cells selected the caret tells which one was clicked last.
    GridPickChanged(static_cast<int>(SendMessage(Grid(), LB_GETCARETINDEX, 0, 0)));
}

void CharGroupDialog::Ignore(owl::Message&) {}

// The chosen name is the current pick in the combo, whether its cell is marked or not; the marks
// go into the font's group.
void CharGroupDialog::CmGroupOk(owl::Message&) {
    if (Record)
        Record->ChosenCharacterName = SendMessage(Grid(), LB_GETCARETINDEX, 0, 0) < 0
                                          ? std::string()
                                          : GetComboCharacterName();
    StoreGroupSelection();
    if (Font)
        Font->GroupCorrectDirections =
            IsDlgButtonChecked(Handle(), IDC_GROUP_DIRECTIONS) == BST_CHECKED ? 1 : 0;
    CloseDialog(IDOK);
}

void CharGroupDialog::CmGroupHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Zeichen-Gruppe"));
}

void CharGroupDialog::CmAll(owl::Message&) {
    SendMessage(Grid(), LB_SETSEL, TRUE, -1);
}

void CharGroupDialog::CmNone(owl::Message&) {
    SendMessage(Grid(), LB_SETSEL, FALSE, -1);
}

// Adds to the marks already there, so uppercase followed by numbers marks both.
void CharGroupDialog::SelectWhere(bool (*test)(const std::string&)) {
    const int count = GridCount();
    for (int i = 0; i < count; ++i)
        if (test(GridText(i)))
            SendMessage(Grid(), LB_SETSEL, TRUE, i);
}

void CharGroupDialog::CmUppercase(owl::Message&) {
    SelectWhere(IsCapitalName);
}

void CharGroupDialog::CmLowercase(owl::Message&) {
    SelectWhere(IsSmallName);
}

void CharGroupDialog::CmNumbers(owl::Message&) {
    SelectWhere(IsFigureName);
}

void CharGroupDialog::CmInvert(owl::Message&) {
    const int count = GridCount();
    for (int i = 0; i < count; ++i)
        SendMessage(Grid(), LB_SETSEL, SendMessage(Grid(), LB_GETSEL, i, 0) > 0 ? FALSE : TRUE, i);
}
