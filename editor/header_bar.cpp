// The character window's header bar (font name, chooser button, character
// combo and the picture buttons), its command list, and the window's keys:
// a character key opens that character's glyph, arrows and page keys move
// the selected points, F6 and F7 step through the characters, Esc ends the
// active tool.
#include "common/colour_scheme.h"
#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "editor/char_edit_view.h"
#include "editor/char_name_dialogs.h"
#include "editor/char_window.h"
#include "editor/command_list_box.h"
#include "editor/header_controls.h"
#include "exchange/background_layer.h"
#include "font/encoding_table.h"
#include "font/type1_font.h"
#include "outline/outline_command.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"

#include <cstring>

namespace {

constexpr int HEADER_Y = 2;
constexpr int HEADER_H = 19;
constexpr int COMBO_TEXT_LIMIT = 30;
constexpr int COMBO_ITEM_HEIGHT = 13;
constexpr int COMBO_ITEM_WIDTH = 220;
constexpr UINT SCAN_ALT = 0x38;
// Bit 29 of a key message's LParam is set while Alt is held, and bit 30 is set when the key was
// already down, which marks an automatic repeat.
constexpr LPARAM ALT_CONTEXT_BIT = 1 << 29;
constexpr LPARAM PREVIOUS_STATE_BIT = 1 << 30;

// Looks a picture up by its exact name in the shared bitmap table. The handle stays the table's,
// so callers must not delete it. An unknown name gives 0, which BitmapPanelButton takes as nothing
// to draw when it erases its background.
HBITMAP HeaderBitmap(const char* name) {
    for (int i = 0; i < CHAR_HEADER_BITMAP_COUNT; ++i)
        if (std::strcmp(CharHeaderBitmapNames[i], name) == 0)
            return CharHeaderBitmaps[i];
    return 0;
}

// The widths singled out here must match those in GridCommand, or the button and the checked menu
// item would disagree. A width of 7 falls to the default in both: the X picture and CM_GRIDCUSTOM.
const char* GridPicture(const Settings& settings) {
    if (!settings.RasterOn)
        return "BM_Raster_Off_U";
    switch (settings.RasterWidth) {
    case 2:
        return "BM_Raster_2_U";
    case 3:
        return "BM_Raster_3_U";
    case 4:
        return "BM_Raster_4_U";
    case 5:
        return "BM_Raster_5_U";
    case 10:
        return "BM_Raster_10_U";
    default:
        return "BM_Raster_X_U";
    }
}

UINT GridCommand(const Settings& settings) {
    if (!settings.RasterOn)
        return CM_GRIDOFF;
    switch (settings.RasterWidth) {
    case 2:
        return CM_GRID2;
    case 3:
        return CM_GRID3;
    case 4:
        return CM_GRID4;
    case 5:
        return CM_GRID5;
    case 10:
        return CM_GRID10;
    default:
        return CM_GRIDCUSTOM;
    }
}

// The German keyboard's AltGr characters by scan code.
std::string AltGrGlyph(UINT scanCode) {
    static const struct {
        UINT Scan;
        const char* Name;
    } table[] = {{3, "twosuperior"},   {4, "threesuperior"}, {8, "braceleft"},  {9, "bracketleft"},
                 {10, "bracketright"}, {11, "braceright"},   {12, "backslash"}, {16, "at"},
                 {27, "asciitilde"},   {50, "mu"},           {86, "brokenbar"}};
    // The scan code names the key's position whatever character it yields, so 16, the Q key, gives
    // "at". A key outside the table gives an empty name, on which WMKeyDown does nothing.
    for (const auto& entry : table)
        if (entry.Scan == scanCode)
            return entry.Name;
    return {};
}

// BS_OWNERDRAW makes Windows send WM_DRAWITEM to the character window, where DrawHeaderItem paints
// the face. The Bitmap set here is what the button itself draws when its background is erased, so
// both must show the same resting picture.
BitmapPanelButton* MakePictureButton(owl::Window* parent, int id, int x, const char* picture) {
    auto* button = new BitmapPanelButton(parent, id, "", x, HEADER_Y, 30, HEADER_H, false);
    button->Attr.Style |= WS_CLIPSIBLINGS | BS_OWNERDRAW;
    button->Bitmap = HeaderBitmap(picture);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// Building the header and the list

void CharWindow::SetupHeaderBar() {
    NameField = new PanelButton(this, ID_NAMEFIELD, "", 2, HEADER_Y, 160, HEADER_H, false);
    NameField->Attr.Style |= WS_CLIPSIBLINGS | BS_OWNERDRAW | WS_BORDER;
    LoadButton = MakePictureButton(this, ID_LOADBUTTON, 165, "BM_LoadPair_U");
    // CBS_HASSTRINGS lets the box keep the glyph names itself although the window draws the items,
    // so WMDrawItem and CharComboChanged can read them back with CB_GETLBTEXT.
    CharCombo = new PanelComboBox(this, ID_CHARCOMBO, 198, HEADER_Y, 112, 140,
                                  CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS |
                                      CBS_NOINTEGRALHEIGHT | WS_VSCROLL,
                                  COMBO_TEXT_LIMIT);
    CharCombo->Attr.Style |= WS_CLIPSIBLINGS;
    const Settings& settings = CurrentSettings();
    FillButton = MakePictureButton(this, ID_FILLBUTTON, 314,
                                   settings.FillModeOn ? "BM_FillOff_U" : "BM_FillOn_U");
    TemplateButton = MakePictureButton(this, ID_TEMPLATEBUTTON, 348, "BM_BkCharOff_U");
    BackgroundButton = MakePictureButton(this, ID_BACKGROUNDBUTTON, 377, "BM_BkBmpOff_U");
    StemsButton = MakePictureButton(this, ID_STEMSBUTTON, 411,
                                    settings.Stems ? "BM_StemsOn_U" : "BM_StemsOff_U");
    GuidesButton = MakePictureButton(this, ID_GUIDESBUTTON, 441,
                                     settings.HelpLines ? "BM_HlpLnsOn_U" : "BM_HlpLnsOff_U");
    GridButton = MakePictureButton(this, ID_GRIDBUTTON, 474, GridPicture(settings));
    SaveButton = MakePictureButton(this, ID_SAVEBUTTON, 508, "BM_SavePair_I");
    // This flag goes with the BM_SavePair_I picture above. While it is set, DrawHeaderItem paints
    // that picture alone and passes over presses and releases.
    SaveInactive = true;
    CommandLines = new CommandListBox(this, COMMAND_LIST_ID, COMMAND_LIST_X, COMMAND_LIST_Y,
                                      COMMAND_LIST_W, COMMAND_LIST_H, COMMAND_LIST_STYLE);
}

// ---------------------------------------------------------------------------
// Control notifications

void CharWindow::LoadButtonClicked(owl::Message&) {
    if (Font->FontLoaded)
        Perform(WM_COMMAND, CM_CHARSELECT);
}

void CharWindow::CharComboChanged(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    HWND combo = CharCombo->Handle();
    // CB_GETCURSEL answers -1 when nothing is selected, and there is then no text to fetch.
    int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    char buffer[256] = "";
    SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    std::string name(buffer);
    if (name.size() > COMBO_TEXT_LIMIT)
        name.resize(COMBO_TEXT_LIMIT);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    // The box already shows the new choice at this point. When the character is not to be opened
    // here, UM_SELECTCHARINCOMBO sets the box back to the character that is still loaded.
    if (Document->OpenCharacterByName(name) < 0) {
        Perform(UM_SELECTCHARINCOMBO);
        return;
    }
    if (QueryCloseCharacter() == 2)
        return;
    LoadCharacterByName(name);
    Perform(UM_REFRESH);
}

void CharWindow::FillButtonClicked(owl::Message&) {
    Perform(WM_COMMAND, CM_FILLOUTLINE);
}

void CharWindow::PerformHeaderButton(int id) {
    PerformChild(static_cast<UINT>(id), BN_CLICKED);
}

// Stems and guide lines: the setting switches and every window shows it.
void CharWindow::ToggleDisplaySetting(uint8_t Settings::*setting) {
    // The member pointer lets the stems and guides buttons share this code. The flag lives in the
    // common settings and not in this window, so the frame is told as well, and this window's
    // views are rebuilt before they are redrawn. Without settings nothing switches, but the
    // messages still go out.
    if (AppSettings)
        AppSettings->*setting = !(AppSettings->*setting);
    SendMessage(Frame()->Handle(), UM_BROADCASTGRID, 0, 0);
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
}

void CharWindow::StemsButtonClicked(owl::Message&) {
    ToggleDisplaySetting(&Settings::Stems);
}

void CharWindow::GuidesButtonClicked(owl::Message&) {
    ToggleDisplaySetting(&Settings::HelpLines);
}

void CharWindow::BackgroundButtonClicked(owl::Message&) {
    // A click hides a visible bitmap, shows a hidden one, and starts the background bitmap command
    // when the layer has none.
    BackgroundLayer& layer = *View->Layer;
    if (layer.ShowBitmap)
        layer.ShowBitmap = 0;
    else if (layer.HasBitmap)
        layer.ShowBitmap = 1;
    else
        Perform(WM_COMMAND, CM_BACKGROUNDBITMAP);
    // Cleared after each of the three cases and ahead of the redraw messages, so the views do not
    // repaint from a cache made for the former state.
    layer.CacheValid = 0;
    SendMessage(Frame()->Handle(), UM_BROADCASTGRID, 0, 0);
    Perform(UM_REDRAWALLVIEWS);
}

void CharWindow::TemplateButtonClicked(owl::Message&) {
    // Hiding comes first, so Shift makes no difference while the template is visible. With a
    // template named but hidden, a plain click shows it and a Shift click runs CM_CHARTOTEMPLATE
    // instead, which is how another one can be chosen.
    BackgroundLayer& layer = *View->Layer;
    if (layer.ShowTemplate)
        layer.ShowTemplate = 0;
    else if (layer.TemplateName.empty() || IsShiftDown())
        Perform(WM_COMMAND, CM_CHARTOTEMPLATE);
    else
        layer.ShowTemplate = 1;
    SendMessage(Frame()->Handle(), UM_BROADCASTGRID, 0, 0);
    Perform(UM_REDRAWALLVIEWS);
}

void CharWindow::SaveButtonClicked(owl::Message&) {
    if (Font->FontLoaded)
        Perform(WM_COMMAND, CM_CHARSAVE);
}

void CharWindow::IgnoreControl(owl::Message&) {}

// ---------------------------------------------------------------------------
// Popups and the header's state

void CharWindow::UMGridPopup(owl::Message&) {
    HMENU menu = LoadMenu(platform::ProgramInstance(), "POPUP_RASTER");
    if (menu) {
        HMENU popup = GetSubMenu(menu, 0);
        // The loop needs the grid command ids to be consecutive, with CM_GRIDOFF the lowest and
        // CM_GRIDCUSTOM the highest. Clearing all of them first leaves just the current one
        // checked.
        for (UINT id = CM_GRIDOFF; id <= CM_GRIDCUSTOM; ++id)
            CheckMenuItem(popup, id, MF_BYCOMMAND | MF_UNCHECKED);
        CheckMenuItem(popup, GridCommand(CurrentSettings()), MF_BYCOMMAND | MF_CHECKED);
        RECT r{};
        GetWindowRect(GridButton->Handle(), &r);
        // The call returns when the menu has closed, and the chosen command goes to the frame, not
        // to this window. The menu can therefore be destroyed right after it.
        TrackPopupMenu(popup, 0, r.left + 1, r.bottom + 1, 0, Frame()->Handle(), nullptr);
        DestroyMenu(menu);
    }
    // The press that opened the popup came from PanelButton::WMLButtonDown, and the menu's own
    // mouse loop takes the real release. Without this message the button would stay pressed, so it
    // is sent even when the menu failed to load.
    SendMessage(GridButton->Handle(), WM_LBUTTONUP, 0, 0);
}

void CharWindow::UMFilePopup(owl::Message&) {
    HMENU menu = LoadMenu(platform::ProgramInstance(), "POPUP_FILE");
    if (menu) {
        RECT r{};
        GetWindowRect(NameField->Handle(), &r);
        // TrackPopupMenu needs a popup and not the menu bar that LoadMenu returns, hence the first
        // submenu. Destroying the bar destroys the submenu with it.
        TrackPopupMenu(GetSubMenu(menu, 0), 0, r.left, r.bottom + 1, 0, Frame()->Handle(), nullptr);
        DestroyMenu(menu);
    }
    SendMessage(NameField->Handle(), WM_LBUTTONUP, 0, 0);
}

void CharWindow::UMGridChanged(owl::Message&) {
    const Settings& settings = CurrentSettings();
    // The stored bitmaps are replaced before the buttons are invalidated, because the erase that
    // InvalidateRect asks for draws from them. Buttons whose windows do not exist yet just keep
    // the new picture.
    GridButton->Bitmap = HeaderBitmap(GridPicture(settings));
    GuidesButton->Bitmap = HeaderBitmap(settings.HelpLines ? "BM_HlpLnsOn_U" : "BM_HlpLnsOff_U");
    StemsButton->Bitmap = HeaderBitmap(settings.Stems ? "BM_StemsOn_U" : "BM_StemsOff_U");
    for (owl::Window* button :
         std::initializer_list<owl::Window*>{GridButton, GuidesButton, StemsButton})
        if (button->Handle())
            InvalidateRect(button->Handle(), nullptr, TRUE);
}

void CharWindow::UMFillCharCombo(owl::Message&) {
    HWND combo = CharCombo->Handle();
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The list has been emptied by now, so without a font or glyphs it stays empty and shows no
    // names of an earlier font.
    if (!Font || Font->GlyphCount <= 0)
        return;
    std::string name;
    // The same string carries each name out and goes back in to find the next one, so the loop
    // must not change it. A negative result ends the walk.
    for (int more = Font->FirstGlyphName(name); more >= 0; more = Font->NextGlyphName(name))
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void CharWindow::UMSelectCharInCombo(owl::Message&) {
    HWND combo = CharCombo->Handle();
    int index = -1;
    // Glyph names differ in case alone ("A" and "a"): the box's own search
    // ignores case, so the item is matched by its exact text.
    if (Record->CharacterLoaded && !Record->CharacterName.empty())
        index = FindExactItem(combo, Record->CharacterName, true);
    // Minus one clears the selection, which is how the box looks when no character is loaded or
    // its name is not in the list.
    SendMessage(combo, CB_SETCURSEL, index < 0 ? static_cast<WPARAM>(-1) : index, 0);
    Perform(UM_UPDATECAPTION);
}

void CharWindow::UMControlHelp(owl::Message& msg) {
    // The message number and parameters go on unchanged, so the frame receives the control id that
    // DrawHeaderItem put into WParam.
    SendMessage(Frame()->Handle(), msg.Msg, msg.WParam, msg.LParam);
}

void CharWindow::WMCtlColor(owl::Message& msg) {
    // LParam holds two values here: the control's handle in the low word and the kind of control
    // in the high word.
    HWND control = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(msg.LParam)));
    int type = HIWORD(static_cast<uintptr_t>(msg.LParam));
    int id = control ? GetDlgCtrlID(control) : 0;
    HDC dc = static_cast<HDC>(msg.WParam);
    // The brush returned as the result is what Windows paints the control's background with, so it
    // has to match the background colour set for the text. Being a stock object, it needs no
    // deleting. Other controls keep the default colours.
    if (id == ID_NAMEFIELD && (type == CTLCOLOR_MSGBOX || type == CTLCOLOR_BTN)) {
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, RGB(255, 255, 255));
        msg.Result = static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    } else if ((id == COMMAND_LIST_ID || id == ID_CHARCOMBO) && type == CTLCOLOR_LISTBOX) {
        SetBkColor(dc, RGB(255, 255, 255));
        msg.Result = static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    } else {
        DefaultProcessing(msg);
    }
}

void CharWindow::WMMeasureItem(owl::Message& msg) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam);
    if (!item)
        return;
    if (item->CtlID == COMMAND_LIST_ID && item->CtlType == ODT_LISTBOX) {
        MeasureCommandLine(*item);
    } else if (item->CtlID == ID_CHARCOMBO) {
        // The combo has the variable height style, but its items all get this one size. Command
        // lines are measured from their contents by MeasureCommandLine.
        item->itemHeight = COMBO_ITEM_HEIGHT;
        item->itemWidth = COMBO_ITEM_WIDTH;
    }
    msg.Result = 1;
}

void CharWindow::WMDeleteItem(owl::Message& msg) {
    auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(msg.LParam);
    // Only command list items carry data to free. The combo's strings belong to the combo itself,
    // so its deletions need no work here.
    if (item && item->CtlID == COMMAND_LIST_ID && item->CtlType == ODT_LISTBOX)
        FreeCommandLine(*item);
    msg.Result = 1;
}

// ---------------------------------------------------------------------------
// Drawing the header's buttons and the combo's items

void CharWindow::WMDrawItem(owl::Message& msg) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(msg.LParam);
    if (!item)
        return;
    View->SyncViewState();
    if (item->CtlID == COMMAND_LIST_ID && item->CtlType == ODT_LISTBOX) {
        GdiObject font(CreateStatusLineFont());
        DrawCommandLine(*item, CurrentSettings().ColorSet, static_cast<HFONT>(font.Get()));
    } else if (item->CtlType == ODT_COMBOBOX) {
        // An item number of -1 means that the combo has no item to show, so there is no text to
        // ask for.
        if (item->itemID == static_cast<UINT>(-1))
            return;
        bool selected = (item->itemState & ODS_SELECTED) != 0;
        HDC dc = item->hDC;
        HBRUSH brush = static_cast<HBRUSH>(GetStockObject(selected ? GRAY_BRUSH : WHITE_BRUSH));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        const RECT& r = item->rcItem;
        // With the null pen, Rectangle leaves out one pixel at the right and the bottom. The
        // enlarged box makes the fill reach every edge of the item.
        Rectangle(dc, r.left - 1, r.top - 1, r.right + 2, r.bottom + 2);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        char text[256] = "";
        SendMessage(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        // The font is deleted when this block ends, so the old font must be back in the DC before
        // then. GDI does not delete a font that is still selected.
        GdiObject font(CreateStatusLineFont());
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        RECT clip = r;
        ExtTextOut(dc, r.left + 3, r.top, ETO_CLIPPED, &clip, text,
                   static_cast<UINT>(std::strlen(text)), nullptr);
        SelectObject(dc, oldFont);
    } else if (item->CtlType == ODT_BUTTON) {
        DrawHeaderItem(*item);
    }
    msg.Result = 1;
}

void CharWindow::DrawHeaderItem(const DRAWITEMSTRUCT& item) {
    // A change of focus alone draws nothing, as the pictures have no focus mark.
    bool select = (item.itemAction & ODA_SELECT) != 0;
    bool entire = (item.itemAction & ODA_DRAWENTIRE) != 0;
    if (!select && !entire)
        return;
    // ODA_SELECT is reported both when a button goes down and when it comes up, and the state
    // tells which. Focus plus selected is a press, and focus alone is a release. A plain full
    // redraw is neither: it draws the resting picture and sends no help message.
    bool press = select && item.itemState != ODS_FOCUS && (item.itemState & ODS_SELECTED);
    bool release = select && !press;
    int id = static_cast<int>(item.CtlID);
    HDC dc = item.hDC;
    if (id == ID_NAMEFIELD) {
        char text[256] = "";
        GetWindowText(item.hwndItem, text, sizeof text);
        std::string padded(text);
        // The blanks carry the white text background past the right edge, so a short name wipes
        // out what a longer one left. The length stays within the 255 characters the buffer can
        // hold.
        padded.resize(255, ' ');
        // The text's cells cover the rows it runs through; the rows above and below
        // are the box's too.
        FillRect(dc, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        GdiObject font(CreateStatusLineFont());
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, RGB(255, 255, 255));
        TextOut(dc, 0, 2, padded.c_str(), static_cast<int>(padded.size()));
        SelectObject(dc, oldFont);
        if (press || release)
            SendMessage(Handle(), press ? UM_CONTROLHELP : UM_CONTROLHELPCLEAR, id, 0);
        return;
    }
    // An inactive button answers a press with no picture and no help message. Only a full redraw
    // paints it.
    if (id == ID_SAVEBUTTON && SaveInactive) {
        if (entire)
            DrawPanelBitmap(dc, HeaderBitmap("BM_SavePair_I"), 0, 0);
        return;
    }
    const Settings& settings = CurrentSettings();
    const BackgroundLayer& layer = *View->Layer;
    const char* up = nullptr;
    const char* down = nullptr;
    switch (id) {
    case ID_LOADBUTTON:
        up = "BM_LoadPair_U", down = "BM_LoadPair_D";
        break;
    case ID_FILLBUTTON:
        // The picture's name is the opposite of the present state: BM_FillOff_U appears while the
        // outline is filled. SetupHeaderBar picks it by the same rule, while the stems and guides
        // pictures carry the state itself.
        up = View->FillDisplay ? "BM_FillOff_U" : "BM_FillOn_U", down = "BM_FillOnOff_D";
        break;
    case ID_TEMPLATEBUTTON:
        up = layer.ShowTemplate ? "BM_BkCharOn_U" : "BM_BkCharOff_U", down = "BM_BkCharOff_D";
        break;
    case ID_BACKGROUNDBUTTON:
        up = layer.ShowBitmap ? "BM_BkBmpOn_U" : "BM_BkBmpOff_U", down = "BM_BkBmpOff_D";
        break;
    case ID_STEMSBUTTON:
        up = settings.Stems ? "BM_StemsOn_U" : "BM_StemsOff_U", down = "BM_StemsOnOff_D";
        break;
    case ID_GUIDESBUTTON:
        up = settings.HelpLines ? "BM_HlpLnsOn_U" : "BM_HlpLnsOff_U", down = "BM_HlpLnsOnOff_D";
        break;
    case ID_GRIDBUTTON:
        // The grid command that follows the release sets the true picture.
        up = release ? "BM_Raster_Off_U" : GridPicture(settings), down = "BM_Raster_D";
        break;
    case ID_SAVEBUTTON:
        up = "BM_SavePair_U", down = "BM_SavePair_D";
        break;
    default:
        return;
    }
    HBITMAP picture = HeaderBitmap(press ? down : up);
    // Only resting pictures are stored, since WMEraseBkgnd draws from this field. A stored pressed
    // picture would come back with the next erase after the release.
    if (auto* button = dynamic_cast<BitmapPanelButton*>(owl::Window::FromHandle(item.hwndItem)))
        if (!press)
            button->Bitmap = picture;
    DrawPanelBitmap(dc, picture, 0, 0);
    if (press || release)
        SendMessage(Handle(), press ? UM_CONTROLHELP : UM_CONTROLHELPCLEAR, id, 0);
}

// ---------------------------------------------------------------------------
// The command list

void CharWindow::UMRefreshCommandList(owl::Message&) {
    // The message can arrive before the list or its window exists, and there is then nothing to
    // fill.
    if (CommandLines && CommandLines->Handle())
        RefreshCommandList(CommandLines->Handle(), *Record, Document->FirstSelectedIndex());
}

void CharWindow::CommandListClicked(owl::Message& msg) {
    // Cleared first so that the test at the end sees only what was set while this click was being
    // handled.
    HintDeselected = 0;
    if (msg.NotifyCode() == LBN_DBLCLK) {
        if (!Record->CharacterLoaded)
            return;
        owl::Message answer;
        answer.Receiver = Handle();
        Document->EditSelectedCommand(answer, Handle(), GetKeyState(VK_SHIFT) < 0);
        Perform(UM_REFRESH);
        return;
    }
    if (msg.NotifyCode() != LBN_SELCHANGE)
        return;
    ShowOutline();
    if (!Record->CharacterLoaded)
        return;
    View->SyncViewState();
    // The list's selection is carried into the record first, because the redraw, the statistics
    // and the refresh that follow are meant to show the new selection.
    ApplyListSelection(CommandLines->Handle(), *Record, View->Handle());
    Broadcast(UM_REDRAWSELECTION);
    ClearCommandChanges();
    Document->UpdateSelectionStatistics();
    Perform(UM_REFRESH);
    if (HintDeselected)
        Document->RedrawViews();
}

// ---------------------------------------------------------------------------
// Keys

void CharWindow::WMKeyDown(owl::Message& msg) {
    UINT key = static_cast<UINT>(msg.WParam);
    UINT scan = (static_cast<uintptr_t>(msg.LParam) >> 16) & 0xFF;
    // The Alt key's own press also has the context bit set, so its scan code is ruled out. What
    // remains is a key struck while Alt is down.
    bool altGr = (msg.LParam & ALT_CONTEXT_BIT) && scan != SCAN_ALT;
    // The low bit of the VK_CAPITAL state tells whether Caps Lock is on. It counts the same as
    // Shift, and the two together are still shifted.
    bool shifted = (GetKeyState(VK_SHIFT) < 0) || (GetKeyState(VK_CAPITAL) & 1);
    // Windows reports AltGr as Ctrl and Alt together. Without the altGr test, the return for Ctrl
    // below would swallow every AltGr character.
    bool control = !altGr && GetKeyState(VK_CONTROL) < 0;
    // Setting the pointer to where it already is prompts a fresh mouse message, so the cursor's
    // shape can be chosen anew for the changed keys. Repeats of a held key skip this.
    if (!(msg.LParam & PREVIOUS_STATE_BIT)) {
        POINT p{};
        GetCursorPos(&p);
        SetCursorPos(p.x, p.y);
    }
    if (control)
        return;
    const EditToolFlags& tools = View->EditTool;
    if (tools.Armed(TOOL_MAGNIFIER) && shifted)
        SetCursor(ProgramCursor("CUR_LUPE_MINUS"));
    if (key == VK_ESCAPE) {
        static const struct {
            int Tool;
            UINT End;
        } ends[] = {{TOOL_LINES, UM_LINESEND},       {TOOL_FLIP, UM_FLIPRELEASE},
                    {TOOL_FREEHAND, UM_FREEHANDEND}, {TOOL_RECTANGLE, UM_RECTEND},
                    {TOOL_ELLIPSE, UM_ELLIPSEEND},   {TOOL_KNIFE, UM_KNIFEEND}};
        // The first armed tool in table order is ended and the rest are left alone, so one Esc
        // ends one of these tools. TOOL_END_NO_POINT stands in for the mouse position that a key
        // press does not have.
        for (const auto& end : ends)
            if (tools.Armed(end.Tool)) {
                Perform(end.End, msg.WParam, TOOL_END_NO_POINT);
                return;
            }
        // These three have no end message of their own and are switched off together. If no tool
        // was armed, Esc runs on and closes the combo's list below.
        if (tools.AnyOf({TOOL_STARTNODE, TOOL_DIVIDE, TOOL_PURGE})) {
            View->EndTools({TOOL_STARTNODE, TOOL_DIVIDE, TOOL_PURGE});
            return;
        }
    }
    if (CharCombo && CharCombo->Handle())
        SendMessage(CharCombo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    // The virtual key codes from Page Up to Down are consecutive and take in End, Home and the
    // four arrows. Unshifted they move the selection, and shifted they go to the view as a key
    // message.
    if (key >= VK_PRIOR && key <= VK_DOWN) {
        if (!shifted)
            NudgeSelection(key);
        else
            SendMessage(View->Handle(), WM_KEYDOWN, msg.WParam, msg.LParam);
        return;
    }
    if (!shifted && (key == VK_F6 || key == VK_F7)) {
        Perform(WM_COMMAND, key == VK_F6 ? CM_CHARPREVIOUS : CM_CHARNEXT);
        return;
    }
    // The key gives a glyph name, the name its Windows code, and that code the name in the font's
    // own encoding. AltGr with Q gives "at", then code 64, then whatever glyph the encoding has at
    // 64.
    std::string name = shifted ? GermanShiftKeyTable.NameOfCode(static_cast<int>(key))
                               : GermanKeyTable.NameOfCode(static_cast<int>(key));
    // This replaces the name even when the scan code is not in the table, so an unlisted AltGr key
    // does not fall back to its plain character.
    if (altGr)
        name = AltGrGlyph(scan);
    if (name.empty() || !Record->FontEncoding)
        return;
    int code = WinAnsiTable.CodeOfName(name);
    std::string glyph = code < 0 ? std::string() : Record->FontEncoding->NameOfCode(code);
    if (glyph.empty() || Font->IndexOfGlyph(glyph) < 0)
        return;
    // A glyph open in another window is offered there before anything here
    // is asked or closed, so a refusal leaves this character as it is.
    if (Document->OpenCharacterByName(glyph) < 0)
        return;
    // Only a result of 1 lets the new glyph replace the present one.
    if (QueryCloseCharacter() != 1)
        return;
    LoadCharacterByName(glyph);
    Perform(UM_REFRESH);
}

void CharWindow::WMKeyUp(owl::Message&) {
    POINT p{};
    // The counterpart of the step in WMKeyDown: the pointer is set in place again because the
    // released key may have been Shift. The plus magnifier returns only when Shift is up and Caps
    // Lock is off.
    GetCursorPos(&p);
    SetCursorPos(p.x, p.y);
    bool shifted = (GetKeyState(VK_SHIFT) < 0) || (GetKeyState(VK_CAPITAL) & 1);
    if (View->EditTool.Armed(TOOL_MAGNIFIER) && !shifted)
        SetCursor(ProgramCursor("CUR_LUPE_PLUS"));
}
