/*
 * Runs the MDI child window in which the kerning pairs of one font are shown, changed and
 * computed. The pair in hand lives as two glyph names in the edit record and as a working amount
 * in the font; lists, buttons, keys and mouse drags change these and then redraw the pair view and
 * the sample view. The working amount reaches the pair list when the pair is saved, so looking the
 * pair up again discards an unsaved amount. Most commands therefore follow one order: set the
 * names, look up or compute the amount, show it, redraw. The split between the views is kept in
 * thousandths of the height below the header and is laid out again on each size change.
 */
#include "kerning/kern_window.h"

#include "common/colour_scheme.h"
#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/progress_dialog.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "editor/char_name_dialogs.h"
#include "font/encoding_table.h"
#include "font/font_dictionary.h"
#include "font/glyph_names.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/auto_kerner.h"
#include "kerning/kern_dialogs.h"
#include "kerning/kern_pair_merge.h"
#include "kerning/pair_view.h"
#include "outline/glyph_renderer.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/services.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int CONTROL_Y = 2;
constexpr int CONTROL_H = 19;
constexpr int LIST_DROP_H = 140;
constexpr int AMOUNT_STEP_ITEMS = 16; // "0", "-10" .. "-150"
// The system menu's "Switch To" entry, which AddCharWindowSysMenuItem takes out.
constexpr UINT SC_TASKLIST = 0xF130;
// The order must match the command ids, which run on without gaps from CM_FONTSPACING1:
// SpacingCommand turns a position in this table into an id and CmFontSpacing turns the id back
// into a position.
const int FontSpacingSteps[] = {1, 2, 3, 5, 10, 15, 20};

// The Font Spacing command that names the step, else Custom.
UINT SpacingCommand(int step) {
    // A step of 10 is found at position 4 and gives CM_FONTSPACING1 + 4, the id handled as
    // CM_FONTSPACING10; a step of 7 is not in the table and falls through to Custom.
    for (size_t i = 0; i < std::size(FontSpacingSteps); ++i)
        if (step == FontSpacingSteps[i])
            return CM_FONTSPACING1 + static_cast<UINT>(i);
    return CM_FONTSPACINGCUSTOM;
}

// Blue on white, the selected item white on grey; the amounts light grey
// while kerning is off.
void DrawListItem(const DRAWITEMSTRUCT& item, bool kerningShown, HBRUSH white) {
    // Windows sends the item number -1 for a list without items, where there is no text to fetch.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    HGDIOBJ oldBrush =
        SelectObject(dc, selected ? GetStockObject(GRAY_BRUSH) : static_cast<HGDIOBJ>(white));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const RECT& r = item.rcItem;
    // With the null pen no outline is drawn and the right and bottom edges stay uncovered, so the
    // rectangle is drawn larger than the item to fill it completely.
    Rectangle(dc, r.left - 1, r.top - 1, r.right + 2, r.bottom + 2);
    // The old pen and brush go back before the DC is returned to Windows; the white brush belongs
    // to the window, which deletes it later, and must not stay selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    char text[256] = "";
    // A text of 255 characters just fits with its terminator; a longer one is not fetched and the
    // item stays blank. An error length of -1 passes this test, but then the fetch fails too and
    // the buffer keeps its empty text.
    if (SendMessage(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) < LRESULT(sizeof text))
        SendMessage(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
    COLORREF colour = selected ? RGB(255, 255, 255) : RGB(0, 0, 255);
    if (item.CtlID == ID_KERN_AMOUNTLIST && !kerningShown)
        colour = RGB(192, 192, 192);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    RECT clip = r;
    ExtTextOut(dc, r.left + 3, r.top, ETO_CLIPPED, &clip, text,
               static_cast<UINT>(std::strlen(text)), nullptr);
}

// The header buttons: owner-drawn, they pass their keys to the window and
// never keep the focus, so the window's keys keep working after a click.
class HeaderButton : public owl::Button {
  public:
    HeaderButton(owl::Window* parent, int id, int x, int w)
        : owl::Button(parent, id, "", x, CONTROL_Y, w, CONTROL_H, false) {
        Attr.Style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void WMKey(owl::Message& msg) {
        // The key goes to the window instead of the button's own handling, so the arrow keys reach
        // KernWindow::WMKeyDown and the space bar does not press the button.
        SendMessage(Parent()->Handle(), msg.Msg, msg.WParam, msg.LParam);
    }
    void WMSetFocus(owl::Message& msg) {
        // The button first finishes its own focus handling, then hands the focus on; the other way
        // round it would process a focus it has already lost.
        DefaultProcessing(msg);
        SetFocus(Parent()->Handle());
    }
    // A press on the font label opens the file menu below it.
    void WMLButtonDown(owl::Message& msg) {
        // The button's normal press handling runs first, so the label is in its pressed state
        // while the menu is open; UMFilePopup sends the matching release afterwards.
        DefaultProcessing(msg);
        if (Id() == ID_KERN_LABEL)
            SendMessage(Parent()->Handle(), UM_FILEPOPUP, msg.WParam, msg.LParam);
    }
};
OWL_DEFINE_RESPONSE_TABLE(HeaderButton, owl::Button,
                          owl::OnMessage(WM_KEYDOWN, &HeaderButton::WMKey),
                          owl::OnMessage(WM_SETFOCUS, &HeaderButton::WMSetFocus),
                          owl::OnMessage(WM_LBUTTONDOWN, &HeaderButton::WMLButtonDown))

struct ButtonBitmaps {
    int id;
    const char* up;
    const char* down;
    // Shown while kerning is off; null means that the button looks the same in both states and
    // keeps the up picture.
    const char* inactive;
};
// The font label has no row here because WMDrawItem paints it as text. A new picture button needs
// a row, otherwise WMDrawItem leaves it unpainted.
const ButtonBitmaps HeaderBitmaps[] = {
    {ID_KERN_LOADPAIR, "BM_LoadPair_U", "BM_LoadPair_D", nullptr},
    {ID_KERN_ONOFF, "BM_KernOn_U", "BM_Kern_D", "BM_KernOff_U"},
    {ID_KERN_LEFTSTEP, "BM_Left_U", "BM_Left_D", "BM_Left_I"},
    {ID_KERN_RIGHTSTEP, "BM_Right_U", "BM_Right_D", "BM_Right_I"},
    {ID_KERN_AUTOKERN, "BM_AutoKern_U", "BM_AutoKern_D", "BM_AutoKern_I"},
    {ID_KERN_SAVEPAIR, "BM_SavePair_U", "BM_SavePair_D", nullptr},
};

// Null for an id without pictures, which the caller has to test.
const ButtonBitmaps* BitmapsOf(int id) {
    for (const ButtonBitmaps& b : HeaderBitmaps)
        if (b.id == id)
            return &b;
    return nullptr;
}

// The on/off button must stay out of this group, since it is what switches kerning on again.
bool ReactsOnlyWhileKerning(int id) {
    return id == ID_KERN_LEFTSTEP || id == ID_KERN_RIGHTSTEP || id == ID_KERN_AUTOKERN;
}

std::string AmountText(int amount) {
    // Positive amounts get a plus sign: 25 becomes "+25", while 0 and -20 stay "0" and "-20". The
    // text lands in the amount list, from which IdAmountList parses it again with ReadKernField.
    return amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount);
}

bool ModifierDown() {
    // The high bit of GetKeyState says that the key is down; the low bit is its toggle state and
    // is masked off.
    return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000);
}

std::string ListItemText(HWND list, int index) {
    LRESULT length = SendMessage(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index outside the list gives a negative length, which must be caught before it is
    // converted to an unsigned size.
    if (length < 0)
        return {};
    // The extra character makes room for the terminator that CB_GETLBTEXT writes; the resize below
    // cuts the string back to the text itself.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(strlen(text.c_str()));
    return text;
}

void Tell(HWND owner, UINT id, UINT style) {
    BWCCMessageBox(owner, LoadText(id).c_str(), MessageCaption, style);
}

// Shows a table run on the progress box and the status panes; a click on
// the box's Cancel stops it.
class ProgressObserver : public KernRunObserver {
  public:
    // Only references and a handle are kept, so the progress box has to outlive the observer;
    // AutoKernTable declares the box first for that reason.
    ProgressObserver(ProgressDialog& box, HWND owner) : Box(box), Owner(owner) {}
    void PairDone(int percent, const std::string& left, const std::string& right) override {
        Box.SetProgress(percent);
        char head[8];
        // The number is padded to three places so that the names do not shift as it grows: 7 gives
        // "  7%    A    V" for the pair A and V.
        snprintf(head, sizeof head, "%3d", percent);
        std::string line = std::string(head) + "%    " + left + "    " + right;
        SendMessage(Owner, UM_STATUSTEXT, 1, reinterpret_cast<LPARAM>(line.c_str()));
    }
    // Polled by the table run; a true result asks it to stop.
    bool Aborted() override { return ProgressAborted(&Box); }
    ProgressDialog& Box;
    HWND Owner;
};

} // namespace

// Menu commands and header controls have separate entries, and the button handlers mostly lead
// back to the command handlers. Both help messages share one handler because it forwards the
// message number unchanged. WM_VSCROLL has no entry, so the scroll messages this window sends
// itself are left to the base class.
OWL_DEFINE_RESPONSE_TABLE(KernWindow, owl::MDIChild,
                          owl::OnCommand(CM_KERNPAIRLOAD, &KernWindow::CmLoadPair),
                          owl::OnCommand(CM_KERNPAIRPREVIOUS, &KernWindow::CmPreviousPair),
                          owl::OnCommand(CM_KERNPAIRNEXT, &KernWindow::CmNextPair),
                          owl::OnCommand(CM_KERNPAIRSAVE, &KernWindow::CmSavePair),
                          owl::OnCommand(CM_KERNPAIRDELETE, &KernWindow::CmDeletePair),
                          owl::OnCommand(CM_KERNPAIRDELETEALL, &KernWindow::CmDeleteAllPairs),
                          owl::OnCommand(CM_KERNUNDO, &KernWindow::CmUndo),
                          owl::OnCommand(CM_KERNLEFTCHAR, &KernWindow::CmLeftChar),
                          owl::OnCommand(CM_KERNRIGHTCHAR, &KernWindow::CmRightChar),
                          owl::OnCommand(CM_SAMPLETEXT, &KernWindow::CmSampleText),
                          owl::OnCommand(CM_UNDERLINE, &KernWindow::CmUnderline),
                          owl::OnCommand(CM_KERNINGONOFF, &KernWindow::CmKerningOnOff),
                          owl::OnCommand(CM_FONTSPACING1, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING2, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING3, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING5, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING10, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING15, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACING20, &KernWindow::CmFontSpacing),
                          owl::OnCommand(CM_FONTSPACINGCUSTOM, &KernWindow::CmFontSpacingCustom),
                          owl::OnCommand(CM_KERNAMOUNT, &KernWindow::CmAutoKernPair),
                          owl::OnCommand(CM_KERNING, &KernWindow::CmKerning),
                          owl::OnCommand(CM_ZOOMIN, &KernWindow::CmSplitDown),
                          owl::OnCommand(CM_ZOOMOUT, &KernWindow::CmSplitUp),
                          owl::OnCommand(CM_ZOOMSTANDARD, &KernWindow::CmSplitFit),
                          owl::OnCommand(CM_CHARACTERWINDOW, &KernWindow::CmCharacterWindow),
                          owl::OnCommand(CM_FILECLOSE, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FILESAVE, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FILESAVEAS, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FILEINFO, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FILEHEADER, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FILEPARAMETERS, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FONTBOX, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_FONTMATRIX, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_ENCODING, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_HINTING, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_DECODEPFB, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_DECODEPFM, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_SMALLCAPS, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_REMOVEUNUSEDSUBRS, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_COMPOSITEEXPANDALL, &KernWindow::CmPassOn),
                          owl::OnCommand(CM_SPACING, &KernWindow::CmSpacing),
                          owl::OnCommand(CM_KERNPRINT, &KernWindow::CmPrint),
                          owl::OnChild(ID_KERN_LABEL, &KernWindow::IdLabel),
                          owl::OnChild(ID_KERN_LOADPAIR, &KernWindow::IdLoadPair),
                          owl::OnChild(ID_KERN_SAVEPAIR, &KernWindow::IdSavePair),
                          owl::OnChild(ID_KERN_ONOFF, &KernWindow::IdOnOff),
                          owl::OnChild(ID_KERN_LEFTSTEP, &KernWindow::IdLeftStep),
                          owl::OnChild(ID_KERN_RIGHTSTEP, &KernWindow::IdRightStep),
                          owl::OnChild(ID_KERN_AUTOKERN, &KernWindow::IdAutoKern),
                          owl::OnChild(ID_KERN_LEFTLIST, &KernWindow::IdLeftList),
                          owl::OnChild(ID_KERN_RIGHTLIST, &KernWindow::IdRightList),
                          owl::OnChild(ID_KERN_AMOUNTLIST, &KernWindow::IdAmountList),
                          owl::OnMessage(UM_STARTUP, &KernWindow::UMStartup),
                          owl::OnMessage(UM_KERNREFRESH, &KernWindow::UMKernRefresh),
                          owl::OnMessage(UM_GETEDITCONTEXT, &KernWindow::UMGetEditContext),
                          owl::OnMessage(UM_DRAGKERNAMOUNT, &KernWindow::UMDragKernAmount),
                          owl::OnMessage(UM_PAIRDBLCLK, &KernWindow::UMPairDblClk),
                          owl::OnMessage(UM_SAMPLEDBLCLK, &KernWindow::UMSampleDblClk),
                          owl::OnMessage(UM_SAMPLEPAIRPICKED, &KernWindow::UMSamplePairPicked),
                          owl::OnMessage(UM_SAMPLETEXTTEST, &KernWindow::UMSampleTextTest),
                          owl::OnMessage(UM_AUTOKERNTEST, &KernWindow::UMAutoKernTest),
                          owl::OnMessage(UM_AUTOKERNPREPARE, &KernWindow::UMAutoKernPrepare),
                          owl::OnMessage(UM_CONTROLHELP, &KernWindow::UMControlHelp),
                          owl::OnMessage(UM_CONTROLHELPCLEAR, &KernWindow::UMControlHelp),
                          owl::OnMessage(UM_VIEWPRESS, &KernWindow::UMViewPress),
                          owl::OnMessage(UM_LAYOUTCHILDREN, &KernWindow::UMLayoutChildren),
                          owl::OnMessage(UM_SETSPLIT, &KernWindow::UMSetSplit),
                          owl::OnMessage(UM_TRACKSPLIT, &KernWindow::UMTrackSplit),
                          owl::OnMessage(WM_MDIACTIVATE, &KernWindow::WMMDIActivate),
                          owl::OnMessage(WM_SYSCOMMAND, &KernWindow::WMSysCommand),
                          owl::OnMessage(WM_RBUTTONDOWN, &KernWindow::WMRButtonDown),
                          owl::OnMessage(UM_STATUSPOPUP, &KernWindow::UMStatusPopup),
                          owl::OnMessage(UM_WINDOWPOPUP, &KernWindow::UMWindowPopup),
                          owl::OnMessage(UM_FILEPOPUP, &KernWindow::UMFilePopup),
                          owl::OnMessage(WM_LBUTTONDOWN, &KernWindow::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &KernWindow::WMLButtonUp),
                          owl::OnMessage(WM_MOUSEMOVE, &KernWindow::WMMouseMove),
                          owl::OnMessage(WM_TIMER, &KernWindow::WMTimer),
                          owl::OnMessage(WM_CLOSE, &KernWindow::WMClose),
                          owl::OnMessage(WM_ERASEBKGND, &KernWindow::WMEraseBkgnd),
                          owl::OnMessage(WM_SIZE, &KernWindow::WMSize),
                          owl::OnMessage(WM_KEYDOWN, &KernWindow::WMKeyDown),
                          owl::OnMessage(WM_DRAWITEM, &KernWindow::WMDrawItem),
                          owl::OnMessage(WM_CTLCOLOR, &KernWindow::WMCtlColor))

KernWindow::KernWindow(owl::MDIFrame* frame, Type1Font& font, const std::string& caption)
    : owl::MDIChild(frame, caption.c_str()), Font(font) {
    // Stands in when the frame has no client window yet. The window keeps a margin of 6 on all
    // sides, so a client width of 640 gives a window 628 wide; very small clients still give 100.
    RECT client{0, 0, 640, 480};
    if (frame && frame->ClientWnd && frame->ClientWnd->Handle())
        GetClientRect(frame->ClientWnd->Handle(), &client);
    Attr.X = 6;
    Attr.Y = 6;
    Attr.W = std::max<int>(100, client.right - 12);
    Attr.H = std::max<int>(100, client.bottom - 12);
    // Marks the window as open from construction on; the destructor takes the mark back.
    Font.KernWindowOpen = 1;
    Font.KerningShown = 1;
    // Has to exist before the two views below, which are built on a reference to it.
    Renderer = std::make_unique<GlyphRenderer>(Record(), Font);
    SplitBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The height share of the upper view in thousandths: 250 is a quarter of the area below the
    // header. LayoutChildren clamps whatever comes out of the settings.
    SplitShare = AppSettings ? AppSettings->RelTeststringHeight : 250;
    WhiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    LightGreyBrush = CreateSolidBrush(RGB(192, 192, 192));

    // The header controls, left to right.
    new HeaderButton(this, ID_KERN_LABEL, 2, 160);
    // The controls are created without keeping a pointer because the parent window owns its
    // children; later code reaches them by id through Control.
    new HeaderButton(this, ID_KERN_LOADPAIR, 165, 30);
    // CBS_HASSTRINGS makes the owner-drawn lists keep the text themselves, which DrawListItem and
    // ListItemText depend on when they ask for it.
    const DWORD listStyle =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    new owl::ComboBox(this, ID_KERN_LEFTLIST, 198, CONTROL_Y, 112, LIST_DROP_H, listStyle, 30);
    new HeaderButton(this, ID_KERN_ONOFF, 315, 30);
    new HeaderButton(this, ID_KERN_LEFTSTEP, 349, 15);
    new HeaderButton(this, ID_KERN_RIGHTSTEP, 364, 15);
    new HeaderButton(this, ID_KERN_AUTOKERN, 383, 30);
    // Unlike the glyph lists this one has an edit field (CBS_DROPDOWN), limited to four
    // characters, enough for a sign and three digits.
    new owl::ComboBox(
        this, ID_KERN_AMOUNTLIST, 416, CONTROL_Y, 59, LIST_DROP_H,
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 4);
    new owl::ComboBox(this, ID_KERN_RIGHTLIST, 479, CONTROL_Y, 112, LIST_DROP_H, listStyle, 30);
    new HeaderButton(this, ID_KERN_SAVEPAIR, 596, 30);
    // Position and length are provisional here; WMSize places the bar and sets its range once the
    // real client size is known.
    SplitBar = new KernSplitBar(this, 0, KERN_HEADER_HEIGHT, SplitBarWidth, 100);
    PairView = new KernPairView(this, Font, *Renderer);
    SampleView = new SampleTextView(this, Font, *Renderer);
}

KernWindow::~KernWindow() {
    Font.KernWindowOpen = 0;
    Font.KernWindowHandle = 0;
    // The font's pointer is cleared only while it still names this window, so that an entry made
    // by another window survives.
    if (Font.KernWindow == this)
        Font.KernWindow = nullptr;
    if (Font.PrimaryRecord)
        Font.SetActiveRecord(Font.PrimaryRecord);
    if (WhiteBrush)
        DeleteObject(WhiteBrush);
    if (LightGreyBrush)
        DeleteObject(LightGreyBrush);
    if (AmountFont)
        DeleteObject(AmountFont);
    // Bitmap also stores failed loads, so an entry may be null and is skipped here.
    for (auto& entry : Bitmaps)
        if (entry.second)
            DeleteObject(entry.second);
}

EditRecord& KernWindow::Record() const {
    // The primary record goes first and the active one is the fallback. The result is a reference,
    // so the font must have at least one of the two whenever this is called.
    return Font.PrimaryRecord ? *Font.PrimaryRecord : *Font.ActiveRecord;
}

HWND KernWindow::Control(int id) const {
    return GetDlgItem(Handle(), id);
}

void KernWindow::GetWindowClass(WNDCLASS& wc) {
    owl::MDIChild::GetWindowClass(wc);
    // Without double-click messages a fast second press arrives as an ordinary WM_LBUTTONDOWN, so
    // two quick clicks on the header switch kerning twice and none gets lost.
    wc.style &= ~CS_DBLCLKS;
    wc.hIcon = LoadIcon(owl::ModuleInstance(), "SV_KERNCHILD");
}

void KernWindow::SetupWindow() {
    owl::MDIChild::SetupWindow();
    // A provisional range; WMSize replaces it with one that depends on the height.
    if (SplitBar->Handle()) {
        SplitBar->SetRange(0, 100);
    }
    AddCharWindowSysMenuItem();
    // Amounts such as "-114" fill the field's four characters: in the
    // screen's system face they would scroll out of the narrow field.
    AmountFont = CreateStatusLineFont();
    // The control uses the font without owning it, so it must live as long as the window; the
    // destructor deletes it.
    if (AmountFont)
        SendMessage(Control(ID_KERN_AMOUNTLIST), WM_SETFONT, static_cast<WPARAM>(AmountFont),
                    FALSE);
    // The lists must be filled before a name can be selected in them, and the amount looked up
    // before it can be shown.
    FillGlyphLists();
    SelectCurrentPairInLists();
    LookupCurrentAmount();
    ShowCurrentAmount();
    CheckFontSpacingMenu();
    SampleView->SetSampleText(Font.SampleText);
    SampleView->RedrawPair();
    PairView->RedrawPair();
    SetFileLabel();
    // Posted so that the caption, the first display and a possible question about invalid pairs
    // wait until window creation has finished.
    PostMessage(Handle(), UM_STARTUP, 0, 0);
    Font.KernWindowHandle = Handle();
    Font.KernWindow = this;
}

void KernWindow::Paint(HDC dc, PAINTSTRUCT&) {
    // In the open state the views and controls draw the contents, so there is work here just for
    // the icon.
    if (IsIconic(Handle()))
        PaintIcon(dc);
}

// ---------------------------------------------------------------------------
// The operations

void KernWindow::SetFileLabel() {
    std::string text = " " + Record().FontNameText + " ";
    SetWindowText(Control(ID_KERN_LABEL), text.c_str());
    InvalidateRect(Control(ID_KERN_LABEL), nullptr, FALSE);
}

void KernWindow::UpdateCaption() {
    std::string path = Record().PfbPath;
    size_t slash = path.find_last_of('/');
    // Just the file name is shown: "fonts/abc.pfb" gives "abc.pfb - Kerning". A path without a
    // slash is used whole.
    std::string caption =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + " - Kerning";
    SetWindowText(Handle(), caption.c_str());
}

void KernWindow::AddCharWindowSysMenuItem() {
    // FALSE returns this window's own copy of the system menu, so the changes do not show in other
    // windows.
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (!menu)
        return;
    DeleteMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
    // A choice from the system menu arrives as WM_SYSCOMMAND, not WM_COMMAND, which is why
    // WMSysCommand tests for this id.
    AppendMenu(menu, MF_STRING, CM_CHARACTERWINDOW, "&Char Window    \tAlt+Z");
}

void KernWindow::FillGlyphLists() {
    std::string name;
    // Both lists get the same names, appended to what they hold. A caller that fills them again
    // has to reset them first, as UMKernRefresh does, or the names appear twice.
    for (int r = Font.FirstGlyphName(name); r == 0; r = Font.NextGlyphName(name)) {
        SendMessage(Control(ID_KERN_LEFTLIST), CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(name.c_str()));
        SendMessage(Control(ID_KERN_RIGHTLIST), CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// The glyph names differ in case alone (A, a), so the exact text decides.
void KernWindow::SelectName(int listId, const std::string& name) {
    HWND list = Control(listId);
    int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (ListItemText(list, i) == name) {
            // Setting the selection by message sends no CBN_SELCHANGE, so this does not run the
            // list handlers again. If the name is not found, the old selection stays.
            SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

void KernWindow::SelectCurrentPairInLists() {
    EditRecord& r = Record();
    SelectName(ID_KERN_LEFTLIST, r.KernLeftGlyph->BufferGlyphName);
    SelectName(ID_KERN_RIGHTLIST, r.KernRightGlyph->BufferGlyphName);
}

void KernWindow::LookupCurrentAmount() {
    EditRecord& r = Record();
    // CodeOfName gives a negative number for a name the encoding lacks. It must be tested before
    // the cast to uint8_t, which would turn -1 into the valid code 255.
    int first = Font.FontEncoding->CodeOfName(r.KernLeftGlyph->BufferGlyphName);
    int second = Font.FontEncoding->CodeOfName(r.KernRightGlyph->BufferGlyphName);
    int16_t value = 0;
    if (first < 0 || second < 0 ||
        Font.KernPairs->GetPairValue(static_cast<uint8_t>(first), static_cast<uint8_t>(second),
                                     value) != 0)
        value = 0;
    // A pair that is not encoded or not in the list counts as 0. Any amount that was changed but
    // not saved is overwritten here.
    Font.CurrentKernAmount = value;
}

void KernWindow::ShowCurrentAmount() {
    HWND list = Control(ID_KERN_AMOUNTLIST);
    // The fixed steps are added once, when the list is still empty. The extra "0" in front is the
    // place for the current amount, so the list has 17 items: that place, then "0" to "-150".
    if (SendMessage(list, CB_GETCOUNT, 0, 0) <= 0) {
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("0"));
        for (int i = 0; i < AMOUNT_STEP_ITEMS; ++i) {
            std::string t = std::to_string(-10 * i);
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        }
    }
    std::string text = AmountText(Font.CurrentKernAmount);
    // Item 0 is replaced by the current amount and selected. At an amount of 25 the list reads
    // "+25", "0", "-10" and so on; the steps behind it do not move.
    SendMessage(list, CB_DELETESTRING, 0, 0);
    SendMessage(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

HBITMAP KernWindow::Bitmap(const char* name) {
    if (!name)
        return 0;
    // Each picture is loaded on first use and kept by name. A failed load is kept as null too, so
    // it is not tried again at every repaint. The window owns the handles; callers must not delete
    // them.
    auto it = Bitmaps.find(name);
    if (it != Bitmaps.end())
        return it->second;
    HBITMAP bitmap = LoadBitmap(owl::ModuleInstance(), name);
    Bitmaps[name] = bitmap;
    return bitmap;
}

void KernWindow::SetButtonBitmaps() {
    // No picture is chosen here: the repaint makes WMDrawItem pick one from the current kerning
    // state, so the state must be changed before this is called.
    for (const ButtonBitmaps& b : HeaderBitmaps)
        InvalidateRect(Control(b.id), nullptr, FALSE);
}

void KernWindow::KerningOn() {
    // The flag comes first because the button painting, the views and the menu check below all
    // follow from it. KerningOff has the same order.
    Font.KerningShown = 1;
    SetButtonBitmaps();
    EnableWindow(Control(ID_KERN_AMOUNTLIST), TRUE);
    RedrawViews();
    CheckFontSpacingMenu();
}

void KernWindow::KerningOff() {
    Font.KerningShown = 0;
    SetButtonBitmaps();
    EnableWindow(Control(ID_KERN_AMOUNTLIST), FALSE);
    RedrawViews();
    CheckFontSpacingMenu();
}

void KernWindow::CheckInvalidPairs() {
    // Without invalid pairs the user is not asked at all.
    if (!Font.KernPairs->HasInvalidPairs(*Font.FontEncoding))
        return;
    if (BWCCMessageBox(Handle(), LoadText(IDS_KERN_INVALID_PAIRS).c_str(), MessageCaption,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The font counts as modified when the deletion reports a nonzero result; answering No leaves
    // list and mark as they are.
    if (Font.KernPairs->DeleteInvalidPairs(*Font.FontEncoding) != 0)
        Font.FontModified = 1;
}

int KernWindow::StorePair(const std::string& left, const std::string& right) {
    int first = Font.FontEncoding->CodeOfName(left);
    int second = Font.FontEncoding->CodeOfName(right);
    // Code 0 is refused along with names that are not encoded, which is stricter than the lookup,
    // where just negative codes fail.
    if (first <= 0 || second <= 0)
        return -1;
    // The two failures stay apart so that CmSavePair can explain them: -1 for a name without a
    // usable code, -2 when the store itself fails.
    return StoreKernPair(Font, left, right, Font.CurrentKernAmount) == 0 ? 0 : -2;
}

void KernWindow::ApplySampleText() {
    // The text comes from ChosenCharacterName, the field through which the dialogs hand back their
    // result, so it must be set before this call.
    std::string text = Record().ChosenCharacterName;
    TrimBlanks(text);
    Font.SampleText = text;
    SampleView->SetSampleText(text);
    // With automatic adjustment the split moves to the height the text needs; otherwise the split
    // stays and the view is redrawn in its present size.
    if (AppSettings && AppSettings->AutoTeststringAdjust)
        FitSplitToSampleText();
    else
        SampleView->RedrawPair();
    InvalidateRect(SampleView->Handle(), nullptr, TRUE);
    UpdateWindow(SampleView->Handle());
}

void KernWindow::CheckFontSpacingMenu() {
    HMENU menu = GetMenu(Frame() ? Frame()->Handle() : 0);
    UINT checked = SpacingCommand(Font.KernStep);
    // Besides updating the menu this stores the step in the settings, so every change of KernStep
    // should be followed by this call.
    if (AppSettings)
        AppSettings->KernStepWidth = Font.KernStep;
    if (menu) {
        // Relies on the spacing ids being consecutive up to Custom. Exactly one gets the check
        // mark, and the others lose theirs.
        for (UINT id = CM_FONTSPACING1; id <= CM_FONTSPACINGCUSTOM; ++id)
            CheckMenuItem(menu, id, MF_BYCOMMAND | (id == checked ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, CM_KERNINGONOFF,
                      MF_BYCOMMAND | (Font.KerningShown ? MF_CHECKED : MF_UNCHECKED));
    }
    // The status text and the menu bar belong to the frame, so without a frame both are left out.
    if (Frame()) {
        std::string text = LoadText(Font.KerningShown ? IDS_KERNING_ON : IDS_KERNING_OFF);
        SendMessage(Frame()->Handle(), UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text.c_str()));
        DrawMenuBar(Frame()->Handle());
    }
}

void KernWindow::PaintIcon(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    HBRUSH shadow = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    // A shadow three pixels wide runs along the bottom and right edges, starting three pixels in
    // so that it looks offset from the sheet.
    RECT bottom{3, r.bottom - 3, r.right, r.bottom};
    RECT right{r.right - 3, 3, r.right, r.bottom};
    FillRect(dc, &bottom, shadow);
    FillRect(dc, &right, shadow);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, FontboxBrush ? FontboxBrush : GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 0, 0, r.right - 3, r.bottom - 4);
    // The clip keeps the pair inside the sheet's outline. For a 32 by 32 icon the outline lies at
    // x 0 and 28 and y 0 and 27, and drawing is limited to x 1 to 27 and y 1 to 26.
    HRGN clip = CreateRectRgn(1, 1, r.right - 4, r.bottom - 5);
    SelectClipRgn(dc, clip);
    PairView->DrawPair(dc, Handle());
    // The clip is taken off the DC again, which the caller goes on using. SelectClipRgn works on a
    // copy, so the region itself can be deleted.
    SelectClipRgn(dc, 0);
    DeleteObject(clip);
}

void KernWindow::CloseToolbarDropDowns() {
    for (int id : {ID_KERN_LEFTLIST, ID_KERN_RIGHTLIST, ID_KERN_AMOUNTLIST})
        SendMessage(Control(id), CB_SHOWDROPDOWN, FALSE, 0);
}

void KernWindow::FitSplitToSampleText() {
    RECT r;
    GetClientRect(SampleView->Handle(), &r);
    int needed = SampleView->NeededHeight(SampleView->TotalWidth());
    // A negative height means that no fitting height is known; the split then stays and the view
    // is just redrawn.
    if (needed < 0) {
        SampleView->RedrawPair();
        return;
    }
    // UM_SETSPLIT expects a y in this window's client coordinates, so the header is added to the
    // height of the text.
    int y = needed + KERN_HEADER_HEIGHT;
    Perform(UM_SETSPLIT, 0, MAKELONG(0, static_cast<WORD>(y)));
}

void KernWindow::DrawSplitDragLine(int x, int y, int width) {
    HDC dc = GetDC(Handle());
    // In XOR mode drawing the same line a second time restores the pixels below it. Erasing
    // therefore needs exactly the coordinates of the drawing, which is why LastDragY is kept.
    int mode = SetROP2(dc, R2_XORPEN);
    HGDIOBJ old = SelectObject(dc, GreyDottedPen ? GreyDottedPen : GetStockObject(BLACK_PEN));
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + width - SplitBarWidth, y);
    SelectObject(dc, old);
    SetROP2(dc, mode);
    ReleaseDC(Handle(), dc);
}

void KernWindow::AutoKernCurrentPair() {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    // A kerner of its own, used for this one pair; the member Kerner, which the auto kern dialog
    // shares, is not touched.
    auto kerner = std::make_unique<AutoKerner>(Font);
    EditRecord& r = Record();
    // The names are copied, so they stay the same throughout the computation whatever happens to
    // the buffers.
    const std::string left = r.KernLeftGlyph->BufferGlyphName;
    const std::string right = r.KernRightGlyph->BufferGlyphName;
    // The reference for the case class of this pair must be computed first, since
    // ComputePairAmount works from References.
    ComputeCaseReference(*kerner, CaseClassOf(left, right), References);
    SetCursor(old);
    int16_t amount = 0;
    if (ComputePairAmount(*kerner, Font, References, left, right, Font.CurrentKernAmount, amount) ==
        0)
        Font.CurrentKernAmount = amount;
    // Runs after the amount is set, because it redraws both views with it. If the computation
    // failed, the old amount is still there and is shown again.
    KerningOn();
    ShowCurrentAmount();
}

int KernWindow::AutoKernTable() {
    HWND owner = Frame() ? Frame()->Handle() : Handle();
    std::string title = LoadText(IDS_KERN_CALCULATING);
    SendMessage(owner, UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(title.c_str()));
    ProgressDialog box(this, "BREAK", nullptr);
    box.Create();
    ShowWindow(box.Handle(), SW_SHOW);
    box.SetProgress(1);
    ProgressObserver observer(box, owner);
    // Uses the kerner CmKerning has made for its dialog, or makes one and keeps it in the member.
    AutoKerner& kerner = Kerner ? *Kerner : *(Kerner = std::make_unique<AutoKerner>(Font));
    // The :: is needed: inside this method the plain name means the member function, which takes
    // no arguments.
    int result = ::AutoKernTable(Font, kerner, References, observer);
    box.Destroy();
    // The run may have changed the pair on display, so its amount is read again from the list
    // before it is shown.
    LookupCurrentAmount();
    KerningOn();
    ShowCurrentAmount();
    SetCursor(LoadCursor(0, IDC_ARROW));
    return result;
}

void KernWindow::KernRefresh() {
    // Sent, so the window is up to date when the call returns; CloseKernWindow posts instead, so
    // its caller finishes before the window goes away.
    if (Handle())
        SendMessage(Handle(), UM_KERNREFRESH, 0, 0);
}

void KernWindow::CloseKernWindow() {
    if (Handle())
        PostMessage(Handle(), WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------
// Helpers of the commands

void KernWindow::RedrawViews() {
    PairView->RedrawPair();
    SampleView->RedrawPair();
}

void KernWindow::ReloadSampleView() {
    // Hands the text to the view again before drawing, whereas RedrawViews draws what the view
    // already has. It is the call to use when stored pairs or the pair in hand have changed.
    SampleView->SetSampleText(Font.SampleText);
    SampleView->RedrawPair();
}

void KernWindow::AfterPairChange() {
    // The common end of commands that change the pair or the list. The amount comes from the list,
    // so it has to be looked up after the change and before anything is drawn.
    SelectCurrentPairInLists();
    LookupCurrentAmount();
    ShowCurrentAmount();
    PairView->RedrawPair();
    ReloadSampleView();
}

// Amounts entered by hand, by drag or by the step buttons stay within what
// the pair list keeps, so a stored pair is never invalid.
void KernWindow::SetAmount(int amount) {
    // Changes the working amount alone; the pair list gets it when CmSavePair stores the pair.
    Font.CurrentKernAmount = ClampKernAmount(amount);
    ShowCurrentAmount();
    RedrawViews();
}

void KernWindow::StepAmount(int direction) {
    // The test is needed here because the arrow keys come this way too, not just the step buttons.
    if (!Font.KerningShown)
        return;
    // At an amount of -20 and a step of 5, the left button gives -25 and the right one -15.
    SetAmount(Font.CurrentKernAmount + direction * Font.KernStep);
}

std::string KernWindow::ListText(int listId) const {
    HWND list = Control(listId);
    int at = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
    // No selection means that the edit field holds text of its own, for instance a typed amount;
    // then that text is returned, cut to 63 characters.
    if (at < 0) {
        char buffer[64] = "";
        GetWindowText(list, buffer, sizeof buffer);
        return buffer;
    }
    return ListItemText(list, at);
}

void KernWindow::ShowPairByIndex(int index) {
    // Pairs are numbered from 1 up to PairCount, and the callers keep the index within that range.
    const KernPair& p = Font.KernPairs->PairAt(index);
    EditRecord& r = Record();
    r.KernLeftGlyph->BufferGlyphName = Font.FontEncoding->NameOfCode(p.FirstCode);
    r.KernRightGlyph->BufferGlyphName = Font.FontEncoding->NameOfCode(p.SecondCode);
    AfterPairChange();
}

int KernWindow::RunDialog(owl::Dialog& dialog) {
    return dialog.Execute();
}

// ---------------------------------------------------------------------------
// Commands

void KernWindow::CmLoadPair(owl::Message&) {
    CheckInvalidPairs();
    if (!Font.FontLoaded)
        return;
    EditRecord& r = Record();
    // Cleared first so that an empty text after the dialog means that nothing was picked, even if
    // it was closed with OK.
    r.ChosenCharacterName.clear();
    KernLoadDialog dialog(this, Font);
    if (RunDialog(dialog) == IDOK && !r.ChosenCharacterName.empty()) {
        const std::string& line = r.ChosenCharacterName;
        // The line is one leading character, the left name, a tab, the right name and perhaps a
        // tab with more behind it. In " A\tV\t-80" the tabs are at 2 and 4, so the left name is
        // the one character at 1 and the right name the 4 - 2 - 1 = 1 character at 3.
        size_t tab1 = line.find('\t', 1);
        size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        // Without a tab the names stay as they were; without a second tab the right name runs to
        // the end of the line.
        if (tab1 != std::string::npos) {
            r.KernLeftGlyph->BufferGlyphName = line.substr(1, tab1 - 1);
            r.KernRightGlyph->BufferGlyphName = line.substr(
                tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        }
        AfterPairChange();
    } else {
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void KernWindow::CmPreviousPair(owl::Message&) {
    KernPairList& pairs = *Font.KernPairs;
    // Moving on needs at least two pairs; with fewer the command just beeps.
    if (pairs.PairCount() < 2) {
        MessageBeep(0);
        return;
    }
    EditRecord& r = Record();
    int first = Font.FontEncoding->CodeOfName(r.KernLeftGlyph->BufferGlyphName);
    int second = Font.FontEncoding->CodeOfName(r.KernRightGlyph->BufferGlyphName);
    int index = -1;
    bool found = first >= 0 && second >= 0 &&
                 pairs.FindPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second), index);
    // With five pairs, index 3 leads to 2. From index 1, or from a pair that is not in the list,
    // the first pair is shown with a beep to say that there is no previous one.
    if (found && index > 1) {
        ShowPairByIndex(index - 1);
    } else {
        ShowPairByIndex(1);
        MessageBeep(0);
    }
}

void KernWindow::CmNextPair(owl::Message&) {
    KernPairList& pairs = *Font.KernPairs;
    if (pairs.PairCount() < 2) {
        MessageBeep(0);
        return;
    }
    EditRecord& r = Record();
    int first = Font.FontEncoding->CodeOfName(r.KernLeftGlyph->BufferGlyphName);
    int second = Font.FontEncoding->CodeOfName(r.KernRightGlyph->BufferGlyphName);
    int index = -1;
    bool found = first >= 0 && second >= 0 &&
                 pairs.FindPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second), index);
    // The mirror image of the previous command: at the end, or from a pair that is not in the
    // list, the last pair is shown with a beep.
    if (found && index < pairs.PairCount()) {
        ShowPairByIndex(index + 1);
    } else {
        ShowPairByIndex(pairs.PairCount());
        MessageBeep(0);
    }
}

void KernWindow::CmSavePair(owl::Message&) {
    EditRecord& r = Record();
    // The working amount is stored even if it is unchanged or 0; StorePair takes it from the font.
    int result = StorePair(r.KernLeftGlyph->BufferGlyphName, r.KernRightGlyph->BufferGlyphName);
    if (result == -1) {
        Tell(Handle(), IDS_KERN_PAIR_NOT_ENCODED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (result != 0) {
        Tell(Handle(), IDS_KERN_PAIR_LIST_FULL, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetCursor(LoadCursor(0, IDC_WAIT));
    // The hourglass stays for 600 milliseconds as a sign that the pair was saved. While the window
    // holds the capture, moving the mouse does not set another cursor; WMTimer ends both.
    SetCapture(Handle());
    SetTimer(Handle(), IDT_RELEASECAPTURE, 600, nullptr);
    ReloadSampleView();
}

void KernWindow::CmDeletePair(owl::Message&) {
    EditRecord& r = Record();
    int first = Font.FontEncoding->CodeOfName(r.KernLeftGlyph->BufferGlyphName);
    int second = Font.FontEncoding->CodeOfName(r.KernRightGlyph->BufferGlyphName);
    // The font is marked as modified when a pair was really deleted. Afterwards the lookup no
    // longer finds the pair and the amount shows 0.
    if (first >= 0 && second >= 0 &&
        Font.KernPairs->DeletePair(static_cast<uint8_t>(first), static_cast<uint8_t>(second)) == 0)
        Font.FontModified = 1;
    AfterPairChange();
}

void KernWindow::CmDeleteAllPairs(owl::Message&) {
    HWND owner = Frame() ? Frame()->Handle() : Handle();
    if (BWCCMessageBox(owner, LoadText(IDS_KERN_DELETE_ALL).c_str(), MessageCaption,
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Must be decided before Clear, after which the count is 0. Clearing an empty list does not
    // mark the font.
    if (Font.KernPairs->PairCount() > 0)
        Font.FontModified = 1;
    Font.KernPairs->Clear();
    AfterPairChange();
}

void KernWindow::LoadChar(bool left) {
    if (!Font.FontLoaded)
        return;
    EditRecord& r = Record();
    r.ChosenCharacterName.clear();
    CharLoadDialog dialog(
        &r, &Font, left ? "Kerning  -  Linkes Zeichen laden" : "Kerning  -  Rechtes Zeichen laden",
        this, "CHARLOAD", DialogPositions[CHARLOAD_DIALOG_POSITION]);
    // The left and right commands share this method and differ in the title and in the buffer that
    // takes the name. After Cancel the window is just repainted.
    if (RunDialog(dialog) == IDOK && !r.ChosenCharacterName.empty()) {
        OutlineBuffer& buffer = left ? *r.KernLeftGlyph : *r.KernRightGlyph;
        buffer.BufferGlyphName = r.ChosenCharacterName;
        SelectCurrentPairInLists();
        LookupCurrentAmount();
        ShowCurrentAmount();
        PairView->RedrawPair();
        ReloadSampleView();
    } else {
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void KernWindow::CmLeftChar(owl::Message&) {
    LoadChar(true);
}

void KernWindow::CmRightChar(owl::Message&) {
    LoadChar(false);
}

void KernWindow::CmUndo(owl::Message&) {
    // There is no list of steps: undo means reading the stored amount again, which drops unsaved
    // changes. A pair already saved or deleted does not come back this way.
    AfterPairChange();
}

void KernWindow::CmSampleText(owl::Message&) {
    // A copy of the sample texts and the adjustment setting, made before the dialog opens, so that
    // Cancel can put them back.
    std::array<std::string, TEST_STRING_COUNT> saved;
    uint8_t savedAdjust = AppSettings ? AppSettings->AutoTeststringAdjust : 1;
    if (AppSettings)
        std::copy(std::begin(AppSettings->TestString), std::end(AppSettings->TestString),
                  saved.begin());
    SampleTextDialog dialog(this, Font, PairView->Handle());
    if (RunDialog(dialog) != IDOK && AppSettings) {
        std::copy(saved.begin(), saved.end(), std::begin(AppSettings->TestString));
        AppSettings->AutoTeststringAdjust = savedAdjust;
        // ApplySampleText takes its text from this field, so after Cancel it is set to the first
        // restored text; a text applied as a test meanwhile is replaced by it.
        Record().ChosenCharacterName = AppSettings->TestString[0];
    }
    ApplySampleText();
}

void KernWindow::CmUnderline(owl::Message&) {
    FontDictionary& d = *Font.CurrentDictionary;
    // The old values are kept because they are put back when the dialog ends with anything but OK;
    // the redraw below is needed in both cases.
    uint8_t shown = Font.UnderlineShown;
    int16_t position = d.UnderlinePosition, thickness = d.UnderlineThickness;
    UnderlineDialog dialog(this, Font);
    if (RunDialog(dialog) != IDOK) {
        Font.UnderlineShown = shown;
        d.UnderlinePosition = position;
        d.UnderlineThickness = thickness;
    }
    RedrawViews();
    CheckFontSpacingMenu();
}

void KernWindow::CmKerningOnOff(owl::Message&) {
    if (Font.KerningShown)
        KerningOff();
    else
        KerningOn();
}

void KernWindow::CmFontSpacing(owl::Message& msg) {
    // The id's distance from the first command is the table position: CM_FONTSPACING1 + 6 gives a
    // step of 20. The number is unsigned, so a smaller id would wrap to a large value and fail the
    // range test.
    UINT index = msg.CommandId() - CM_FONTSPACING1;
    if (index < std::size(FontSpacingSteps))
        Font.KernStep = static_cast<int16_t>(FontSpacingSteps[index]);
    CheckFontSpacingMenu();
}

void KernWindow::CmFontSpacingCustom(owl::Message&) {
    KernStepDialog dialog(this, Font);
    if (RunDialog(dialog) == IDOK)
        CheckFontSpacingMenu();
}

void KernWindow::CmAutoKernPair(owl::Message&) {
    // Takes the path of a click on the button, so the same rules hold: nothing happens while
    // kerning is off, and with Shift or Ctrl down the settings dialog opens.
    PerformChild(ID_KERN_AUTOKERN, BN_CLICKED);
}

void KernWindow::CmKerning(owl::Message&) {
    // The starting amount, to which UMAutoKernTest returns before each run and which Cancel
    // restores.
    SavedKernAmount = Font.CurrentKernAmount;
    SavedKerningShown = Font.KerningShown;
    // Cancel puts back every setting a Test stored.
    const int16_t savedSettings[] = {Font.AutoKernIntensity,  Font.AutoKernMinimum,
                                     Font.AutoKernMaximum,    Font.FixedKernAmount,
                                     Font.RelativeKernChange, Font.AbsoluteKernChange};
    const uint8_t savedMode = AutoKernMode;
    // Made before the dialog because the test and prepare messages work with it while the dialog
    // runs; it is released at the end of this command.
    Kerner = std::make_unique<AutoKerner>(Font);
    int result = 0;
    {
        // The inner block destroys the dialog before the result is acted on, so the table run
        // opens its progress box with the dialog already gone.
        AutoKernDialog dialog(this, Font);
        result = RunDialog(dialog);
    }
    if (result == IDOK) {
        // OK does the same as a Test, so it also starts from the saved amount and does not add to
        // an earlier Test.
        Perform(UM_AUTOKERNTEST);
    } else if (result == AUTOKERN_GROUP_RESULT) {
        ShowCurrentAmount();
        RedrawViews();
        AutoKernTable();
    } else {
        Font.CurrentKernAmount = SavedKernAmount;
        Font.KerningShown = SavedKerningShown;
        Font.AutoKernIntensity = savedSettings[0];
        Font.AutoKernMinimum = savedSettings[1];
        Font.AutoKernMaximum = savedSettings[2];
        Font.FixedKernAmount = savedSettings[3];
        Font.RelativeKernChange = savedSettings[4];
        Font.AbsoluteKernChange = savedSettings[5];
        AutoKernMode = savedMode;
        // The restored flag alone is not enough: the buttons, the amount list and the menu have to
        // follow it, which these two methods see to.
        if (Font.KerningShown)
            KerningOn();
        else
            KerningOff();
    }
    ShowCurrentAmount();
    RedrawViews();
    Kerner.reset();
}

void KernWindow::CmSplitDown(owl::Message&) {
    // The menu command becomes a scroll message, the same one the Page Down key sends. The bar's
    // handle travels in the high word, so it has to fit into 16 bits.
    SendMessage(Handle(), WM_VSCROLL, SB_PAGEDOWN, MAKELONG(0, SplitBar->Handle()));
}

void KernWindow::CmSplitUp(owl::Message&) {
    SendMessage(Handle(), WM_VSCROLL, SB_PAGEUP, MAKELONG(0, SplitBar->Handle()));
}

void KernWindow::CmSplitFit(owl::Message&) {
    FitSplitToSampleText();
}

void KernWindow::CmCharacterWindow(owl::Message&) {
    HWND window = 0;
    // FirstViewWindow returns 0 when it has found a window; without a character window the command
    // does nothing.
    if (Font.FirstViewWindow(window) == 0)
        BringWindowToTop(window);
}

// The font and file commands need a character document: its first window
// performs them as its own. Posted, so that a dialog it opens runs from its
// own loop and not inside this window's command.
void KernWindow::CmPassOn(owl::Message& msg) {
    HWND window = 0;
    if (Font.FirstViewWindow(window) != 0)
        return;
    PostMessage(window, UM_EXECCOMMAND, msg.CommandId(), 0);
    // Posted after the command, so it stands behind it in the queue. It refreshes the label and
    // the caption, which show the font's name and path.
    if (msg.CommandId() == CM_FILESAVEAS)
        PostMessage(Handle(), UM_KERNREFRESH, 0, 0);
}

// Print in the kerning window prints the sample text: the character
// window's print command with the sample text as its subject.
void KernWindow::CmPrint(owl::Message&) {
    HWND window = 0;
    if (Font.FirstViewWindow(window) == 0)
        PostMessage(window, UM_EXECCOMMAND, CM_CHARPRINT, 0);
}

void KernWindow::CmSpacing(owl::Message& msg) {
    CmPassOn(msg);
    HWND window = 0;
    // The test is repeated so that no refresh is posted when CmPassOn found no window to do the
    // work.
    if (Font.FirstViewWindow(window) == 0)
        PostMessage(Handle(), UM_KERNREFRESH, 0, 0);
}

// ---------------------------------------------------------------------------
// Header controls

// The label shares its id with Save As: a click on it must not save.
void KernWindow::IdLabel(owl::Message&) {}

void KernWindow::IdLoadPair(owl::Message&) {
    // Goes through WM_COMMAND so that button and menu share one handler.
    Perform(WM_COMMAND, CM_KERNPAIRLOAD, 0);
}

void KernWindow::IdSavePair(owl::Message&) {
    Perform(WM_COMMAND, CM_KERNPAIRSAVE, 0);
}

void KernWindow::IdOnOff(owl::Message& msg) {
    // The button can send other notifications as well; reacting to those would switch the state
    // more than once for one click.
    if (msg.NotifyCode() == BN_CLICKED)
        CmKerningOnOff(msg);
}

void KernWindow::IdLeftStep(owl::Message&) {
    StepAmount(-1);
}

void KernWindow::IdRightStep(owl::Message&) {
    StepAmount(1);
}

void KernWindow::IdAutoKern(owl::Message&) {
    if (!Font.KerningShown)
        return;
    if (ModifierDown()) {
        Perform(WM_COMMAND, CM_KERNING, 0);
        return;
    }
    // The button computes in automatic mode whatever the dialog was last set to; the user's mode
    // is put back afterwards.
    uint8_t mode = AutoKernMode;
    AutoKernMode = AUTOKERN_AUTO;
    AutoKernCurrentPair();
    AutoKernMode = mode;
    RedrawViews();
}

// A glyph picked in the left or right list becomes that side of the pair.
void KernWindow::PickPairGlyph(owl::Message& msg, OutlineBuffer& side, int listId) {
    // Opening or closing the list also notifies; there is a new glyph just when the selection
    // changes.
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    // The name is cut to 20 characters. It must be stored before the lookup, which reads both
    // names from the record.
    side.BufferGlyphName = ListText(listId).substr(0, 20);
    LookupCurrentAmount();
    ShowCurrentAmount();
    PairView->RedrawPair();
    ReloadSampleView();
}

void KernWindow::IdLeftList(owl::Message& msg) {
    PickPairGlyph(msg, *Record().KernLeftGlyph, ID_KERN_LEFTLIST);
}

void KernWindow::IdRightList(owl::Message& msg) {
    PickPairGlyph(msg, *Record().KernRightGlyph, ID_KERN_RIGHTLIST);
}

void KernWindow::IdAmountList(owl::Message& msg) {
    if (msg.NotifyCode() != CBN_SELCHANGE)
        return;
    int value = 0;
    // A text that is not a number leaves the old amount standing. Picking "-40", item 5 of the
    // list, sets -40, and the call below then writes it into item 0 and selects that.
    if (ReadKernField(ListText(ID_KERN_AMOUNTLIST), value))
        Font.CurrentKernAmount = ClampKernAmount(value);
    PairView->RedrawPair();
    ShowCurrentAmount();
    ReloadSampleView();
}

// ---------------------------------------------------------------------------
// Messages

void KernWindow::UMStartup(owl::Message&) {
    UpdateCaption();
    // Opens in the state WMSysCommand last noted in the font. The window is shown before the check
    // for invalid pairs, so that the question does not appear ahead of it.
    ShowWindow(Handle(), Font.KernWindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    CheckInvalidPairs();
}

void KernWindow::UMKernRefresh(owl::Message&) {
    // An iconized window has no visible controls, so repainting the icon, which shows the pair, is
    // enough.
    if (IsIconic(Handle())) {
        InvalidateRect(Handle(), nullptr, TRUE);
        UpdateWindow(Handle());
        return;
    }
    LookupCurrentAmount();
    ReloadSampleView();
    PairView->RedrawPair();
    // The glyph names may have changed, so the lists are emptied and filled again. That loses the
    // selection, which is why it is set afterwards.
    SendMessage(Control(ID_KERN_LEFTLIST), CB_RESETCONTENT, 0, 0);
    SendMessage(Control(ID_KERN_RIGHTLIST), CB_RESETCONTENT, 0, 0);
    FillGlyphLists();
    SelectCurrentPairInLists();
    ShowCurrentAmount();
    SetFileLabel();
    UpdateCaption();
}

void KernWindow::UMGetEditContext(owl::Message& msg) {
    // The sender passes an array with room for two pointers: first the edit record, then the font.
    // Both stay the property of their owners.
    auto** pointers = reinterpret_cast<void**>(msg.LParam);
    if (!pointers)
        return;
    pointers[0] = &Record();
    pointers[1] = &Font;
}

void KernWindow::UMDragKernAmount(owl::Message& msg) {
    // The low word is signed: a drag of 3 to the left arrives as 65533 and becomes -3 through the
    // cast. Distances at or beyond the limit are dropped, not clamped.
    int dx = static_cast<int16_t>(msg.LowLParam());
    if (!Font.KerningShown || dx <= -KERN_DRAG_LIMIT || dx >= KERN_DRAG_LIMIT)
        return;
    SetAmount(Font.CurrentKernAmount + KERN_DRAG_FACTOR * dx);
}

void KernWindow::UMPairDblClk(owl::Message&) {
    Perform(WM_COMMAND, ModifierDown() ? CM_KERNING : CM_KERNPAIRLOAD, 0);
}

void KernWindow::UMSampleDblClk(owl::Message&) {
    Perform(WM_COMMAND, CM_SAMPLETEXT, 0);
}

void KernWindow::UMSamplePairPicked(owl::Message&) {
    // The message's parameters are not used: the names of the picked pair are expected in the
    // record already when it arrives.
    LookupCurrentAmount();
    PairView->RedrawPair();
    SendMessage(Control(ID_KERN_LEFTLIST), CB_RESETCONTENT, 0, 0);
    SendMessage(Control(ID_KERN_RIGHTLIST), CB_RESETCONTENT, 0, 0);
    FillGlyphLists();
    SelectCurrentPairInLists();
    ShowCurrentAmount();
    SampleView->RedrawPair();
}

void KernWindow::UMSampleTextTest(owl::Message&) {
    ApplySampleText();
}

void KernWindow::UMAutoKernTest(owl::Message&) {
    // Each Test starts from the amount the pair had when the dialog opened. Without this, a mode
    // that builds on the current amount would add up over repeated Tests.
    Font.CurrentKernAmount = SavedKernAmount;
    if (!Kerner)
        Kerner = std::make_unique<AutoKerner>(Font);
    EditRecord& r = Record();
    const std::string left = r.KernLeftGlyph->BufferGlyphName;
    const std::string right = r.KernRightGlyph->BufferGlyphName;
    ComputeCaseReference(*Kerner, CaseClassOf(left, right), References);
    int16_t amount = 0;
    if (ComputePairAmount(*Kerner, Font, References, left, right, Font.CurrentKernAmount, amount) ==
        0)
        Font.CurrentKernAmount = amount;
    KerningOn();
    ShowCurrentAmount();
}

void KernWindow::UMAutoKernPrepare(owl::Message&) {
    // Prepares the references alone and leaves the amount as it is; without a kerner from
    // CmKerning there is nothing to prepare.
    if (!Kerner)
        return;
    EditRecord& r = Record();
    ComputeCaseReference(
        *Kerner, CaseClassOf(r.KernLeftGlyph->BufferGlyphName, r.KernRightGlyph->BufferGlyphName),
        References);
}

void KernWindow::UMControlHelp(owl::Message& msg) {
    if (Frame())
        SendMessage(Frame()->Handle(), msg.Msg, msg.WParam, msg.LParam);
}

void KernWindow::UMViewPress(owl::Message&) {
    CloseToolbarDropDowns();
}

void KernWindow::LayoutChildren() {
    RECT r;
    GetClientRect(Handle(), &r);
    int h = r.bottom, w = r.right;
    // Clamped here as well because the value may come straight from the settings.
    SplitShare = std::clamp(SplitShare, KERN_SPLIT_SHARE_MIN, KERN_SPLIT_SHARE_MAX);
    int a = h - KERN_HEADER_HEIGHT;
    // With 400 pixels below the header and a share of 250, b is 250 * 400 / 1000 = 100 pixels for
    // the upper view.
    int b = SplitShare * a / 1000;
    // The share belongs to the upper position, whichever view stands there; without settings that
    // is the sample text.
    bool pairTop = AppSettings && AppSettings->KernPairTop;
    HWND upper = pairTop ? PairView->Handle() : SampleView->Handle();
    HWND lower = pairTop ? SampleView->Handle() : PairView->Handle();
    // Both views start at -1 so that their left border falls outside the window. The lower one
    // ends at b + 25 + h - b - 24 = h + 1, one pixel below the client area.
    MoveWindow(upper, -1, KERN_HEADER_HEIGHT, w - SplitBarWidth + 3, b + 2, TRUE);
    MoveWindow(lower, -1, b + 25, w - SplitBarWidth + 3, h - b - 24, TRUE);
    // The split bar must not keep the focus, or the window would no longer get the arrow keys.
    if (GetFocus() == SplitBar->Handle())
        SetFocus(Handle());
}

void KernWindow::UMLayoutChildren(owl::Message&) {
    LayoutChildren();
}

void KernWindow::UMSetSplit(owl::Message& msg) {
    RECT r;
    GetClientRect(Handle(), &r);
    // Read as signed, so that a position above the window stays negative and is clamped instead of
    // turning into a large number.
    int y = static_cast<int16_t>(msg.HighLParam());
    // At least 1, since a window no taller than its header would otherwise lead to a division by
    // zero or a negative height.
    int a = std::max<int>(1, r.bottom - KERN_HEADER_HEIGHT);
    // The reverse of the calculation in LayoutChildren: 100 pixels of 400 give 100 * 1000 / 400 =
    // 250. The multiplication is done in 64 bits so that it cannot overflow.
    SplitShare = std::clamp(static_cast<int>(int64_t{y - KERN_HEADER_HEIGHT} * 1000 / a),
                            KERN_SPLIT_SHARE_MIN, KERN_SPLIT_SHARE_MAX);
    LayoutChildren();
    SplitBar->SetPosition(y - KERN_HEADER_HEIGHT);
    // Kept in the settings, where the constructor of the next kerning window picks it up.
    if (AppSettings)
        AppSettings->RelTeststringHeight = static_cast<int16_t>(SplitShare);
}

void KernWindow::StartSplitDrag() {
    CloseToolbarDropDowns();
    // With the capture the window gets the moves and the button release even when the mouse leaves
    // it, so the drag ends properly in WMLButtonUp.
    SetCapture(Handle());
    SetCursor(LoadCursor(owl::ModuleInstance(), "CUR_WINSIZE1"));
    SplitDragging = true;
}

void KernWindow::MoveSplitDragLine(int y) {
    y = std::max(y, KERN_HEADER_HEIGHT);
    RECT r;
    GetClientRect(Handle(), &r);
    // The old line is erased by drawing it again before LastDragY changes. The flag prevents this
    // on the first move, when there is no line and drawing would leave one behind.
    if (SplitLineDrawn)
        DrawSplitDragLine(0, LastDragY, r.right);
    LastDragY = y;
    DrawSplitDragLine(0, y, r.right);
    SplitLineDrawn = true;
    SetCursor(LoadCursor(owl::ModuleInstance(), "CUR_WINSIZE1"));
    SplitBar->SetPosition(y - KERN_HEADER_HEIGHT);
}

void KernWindow::UMTrackSplit(owl::Message& msg) {
    // The first message of a drag on the bar starts it; from then on the capture sends the mouse
    // to this window and WMMouseMove carries on.
    if (!SplitDragging)
        StartSplitDrag();
    MoveSplitDragLine(static_cast<int16_t>(msg.HighLParam()));
}

void KernWindow::WMMDIActivate(owl::Message& msg) {
    DefaultProcessing(msg);
    HWND frame = Frame() ? Frame()->Handle() : 0;
    // The low word of LParam is the window being activated. The message also arrives when this
    // window is being left, and the two cases must be told apart.
    bool activated = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(msg.LParam))) == Handle();
    if (activated && frame) {
        SendMessage(frame, UM_UPDATEMENUSTATE, 1, reinterpret_cast<LPARAM>(Font.PrimaryRecord));
        DrawMenuBar(frame);
        CheckFontSpacingMenu();
        if (AppSettings && AppSettings->BtnMoveable)
            SendMessage(frame, UM_SETTOOLBARSET, 0, 0);
        else
            SendMessage(frame, UM_CHILDMINIMIZED, Handle(), 0);
    }
    // The status panes are emptied on entering and on leaving, so that no text of the previous
    // window stays there.
    if (frame) {
        SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
        SendMessage(frame, UM_STATUSTEXT, 0, reinterpret_cast<LPARAM>(""));
        SendMessage(frame, UM_STATUSZOOM, 0, 0);
        SendMessage(frame, UM_STATUSCOORDS, 0, 0);
    }
    // The application has one accelerator table at a time; the active child puts in its own, so
    // that its shortcuts work.
    if (activated && owl::Application::Current())
        owl::Application::Current()->HAccTable =
            LoadAccelerators(owl::ModuleInstance(), "Acc_KernWindow");
}

void KernWindow::WMSysCommand(owl::Message& msg) {
    // Our own id is compared in all 16 bits. The system commands below are compared without the
    // lowest four, which Windows uses internally.
    if ((msg.WParam & 0xFFFF) == CM_CHARACTERWINDOW)
        CmCharacterWindow(msg);
    if ((msg.WParam & 0xFFF0) == SC_MAXIMIZE)
        Font.KernWindowMaximized = 1;
    else if ((msg.WParam & 0xFFF0) == SC_RESTORE)
        Font.KernWindowMaximized = 0;
    // Runs after the state has been noted, so that moves, resizing and closing still work as
    // usual.
    DefaultProcessing(msg);
}

void KernWindow::WMRButtonDown(owl::Message& msg) {
    HMENU bar = GetMenu(Frame() ? Frame()->Handle() : 0);
    // View is the fourth popup, the fifth behind a maximized child's system menu.
    HMENU view = bar ? GetSubMenu(bar, IsZoomed(Handle()) ? 4 : 3) : 0;
    if (!view)
        return;
    POINT p = msg.Point();
    // The click is in client coordinates, whereas TrackPopupMenu expects screen coordinates.
    ClientToScreen(Handle(), &p);
    TrackPopupMenu(view, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, Frame()->Handle(), nullptr);
}

// Tracks the first popup of the menu resource at a point of `from`, the
// frame receiving the command; the current step and the kerning state are
// checked where the popup shows them.
void KernWindow::TrackResourcePopup(const char* resource, HWND from, POINT p, UINT flags) {
    HMENU menu = LoadMenu(platform::ProgramInstance(), resource);
    if (!menu)
        return;
    ClientToScreen(from, &p);
    if (HMENU popup = GetSubMenu(menu, 0)) {
        // The menu is freshly loaded, so no old check marks need clearing. If the popup lacks the
        // item, the call has no effect.
        CheckMenuItem(popup, SpacingCommand(Font.KernStep), MF_BYCOMMAND | MF_CHECKED);
        if (Font.KerningShown)
            CheckMenuItem(popup, CM_KERNINGONOFF, MF_BYCOMMAND | MF_CHECKED);
        TrackPopupMenu(popup, flags, p.x, p.y, 0, Frame()->Handle(), nullptr);
    }
    // The menu is attached to no window and so is not freed by itself. TrackPopupMenu returns
    // after the popup has closed, so it is no longer in use here.
    DestroyMenu(menu);
}

void KernWindow::UMStatusPopup(owl::Message& msg) {
    TrackResourcePopup("STATUS_POPUPMENU_KERN", Frame()->Handle(), MAKEPOINT(msg.LParam),
                       TPM_RIGHTBUTTON);
}

void KernWindow::UMWindowPopup(owl::Message& msg) {
    // The sixth popup of the kerning menu, shown in place. It remains part of that menu and so is
    // not destroyed here.
    HMENU window = KerningMenu ? GetSubMenu(KerningMenu, 5) : 0;
    if (!window)
        return;
    // The point is in the coordinates of the window clicked (the MDI client).
    HWND clicked = static_cast<HWND>(msg.WParam);
    POINT p = MAKEPOINT(msg.LParam);
    ClientToScreen(IsWindow(clicked) ? clicked : Handle(), &p);
    TrackPopupMenu(window, TPM_RIGHTBUTTON, p.x, p.y, 0, Frame()->Handle(), nullptr);
}

void KernWindow::UMFilePopup(owl::Message&) {
    HWND label = Control(ID_KERN_LABEL);
    RECT r{};
    GetClientRect(label, &r);
    // Opens just below the label's lower left corner.
    TrackResourcePopup("POPUP_FILE", label, POINT{r.left + 1, r.bottom + 1}, TPM_LEFTBUTTON);
    // The menu's own loop takes the real button release, so the label gets one here; otherwise it
    // would stay pressed and hold the mouse. The click this causes ends in IdLabel, which does
    // nothing.
    SendMessage(label, WM_LBUTTONUP, 0, 0);
}

void KernWindow::WMLButtonDown(owl::Message& msg) {
    CloseToolbarDropDowns();
    LeftDown = true;
    // Presses on controls and views go to those windows, so this is a free spot: in the header it
    // switches kerning, below it starts moving the split.
    if (msg.Point().y <= KERN_HEADER_HEIGHT) {
        CmKerningOnOff(msg);
        return;
    }
    StartSplitDrag();
}

void KernWindow::WMLButtonUp(owl::Message& msg) {
    ClipCursor(nullptr);
    SetCursor(LoadCursor(0, IDC_ARROW));
    // Also ends the capture CmSavePair may have set, so it is done before the test for a drag.
    ReleaseCapture();
    LeftDown = false;
    if (!SplitDragging)
        return;
    RECT r;
    GetClientRect(Handle(), &r);
    // The line has to be erased before the views move, because XOR restores just the pixels it was
    // drawn over.
    if (SplitLineDrawn)
        DrawSplitDragLine(0, LastDragY, r.right);
    SplitLineDrawn = false;
    SplitDragging = false;
    int y = std::max<int>(msg.Point().y, KERN_HEADER_HEIGHT);
    Perform(UM_SETSPLIT, 0, MAKELONG(0, static_cast<WORD>(y)));
}

void KernWindow::WMMouseMove(owl::Message& msg) {
    POINT p = msg.Point();
    if (SplitDragging) {
        MoveSplitDragLine(p.y);
        return;
    }
    // The cursor for moving the split appears on free spots below the header. While this window
    // holds the capture, the cursor stays as it is, such as the hourglass after saving.
    if (p.y > KERN_HEADER_HEIGHT && GetCapture() != Handle())
        SetCursor(LoadCursor(owl::ModuleInstance(), "CUR_WINSIZE2"));
}

void KernWindow::WMTimer(owl::Message& msg) {
    if (msg.WParam != IDT_RELEASECAPTURE)
        return;
    // Windows timers repeat until they are killed; this one is meant to fire once.
    KillTimer(Handle(), IDT_RELEASECAPTURE);
    SetCursor(LoadCursor(0, IDC_ARROW));
    ReleaseCapture();
}

void KernWindow::WMClose(owl::Message& msg) {
    CloseToolbarDropDowns();
    owl::MDIChild::WMClose(msg);
}

void KernWindow::WMEraseBkgnd(owl::Message& msg) {
    HDC dc = static_cast<HDC>(msg.WParam);
    RECT r;
    GetClientRect(Handle(), &r);
    if (IsIconic(Handle())) {
        FillRect(dc, &r, WorkspaceBrush ? WorkspaceBrush : LightGreyBrush);
    } else {
        // Below the header the views cover the window, so just the header strip is filled, which
        // avoids flicker.
        r.bottom = KERN_HEADER_HEIGHT;
        FillRect(dc, &r, LightGreyBrush);
    }
    // Tells Windows that the background is done, so that it does not erase it with the class
    // brush.
    msg.Result = 1;
}

void KernWindow::WMSize(owl::Message& msg) {
    DefaultProcessing(msg);
    // The first size message can arrive while the window is being created, before the bar exists.
    if (!SplitBar || !SplitBar->Handle())
        return;
    CloseToolbarDropDowns();
    LayoutChildren();
    RECT r;
    GetClientRect(Handle(), &r);
    int h = r.bottom, w = r.right;
    MoveWindow(SplitBar->Handle(), w - SplitBarWidth + 1, KERN_HEADER_HEIGHT, SplitBarWidth, h - 22,
               TRUE);
    int m = GetSystemMetrics(SM_CYVSCROLL) + 10;
    // In a very low window h - m - 22 falls below m; the maximum keeps the end of the range from
    // lying before its start.
    SplitBar->SetRange(m, std::max(m, h - m - 22));
    int a = h - KERN_HEADER_HEIGHT;
    int b = SplitShare * a / 1000;
    SplitBar->SetPosition(h - m - (a - b - 2));
    // Comes last because it may replace the split just laid out: it works from the new width of
    // the sample view and lays out the children again through UM_SETSPLIT.
    if (AppSettings && AppSettings->AutoTeststringAdjust)
        FitSplitToSampleText();
    else
        SampleView->RedrawPair();
}

void KernWindow::WMKeyDown(owl::Message& msg) {
    // Up, Down and the page keys move the split through scroll messages to the bar; Left and Right
    // change the amount by one step. Keys pressed on a header button also arrive here, through
    // HeaderButton::WMKey.
    switch (msg.WParam) {
    case VK_PRIOR:
        SendMessage(Handle(), WM_VSCROLL, SB_PAGEUP, MAKELONG(0, SplitBar->Handle()));
        break;
    case VK_NEXT:
        SendMessage(Handle(), WM_VSCROLL, SB_PAGEDOWN, MAKELONG(0, SplitBar->Handle()));
        break;
    case VK_UP:
        SendMessage(Handle(), WM_VSCROLL, SB_LINEUP, MAKELONG(0, SplitBar->Handle()));
        break;
    case VK_DOWN:
        SendMessage(Handle(), WM_VSCROLL, SB_LINEDOWN, MAKELONG(0, SplitBar->Handle()));
        break;
    case VK_LEFT:
        StepAmount(-1);
        break;
    case VK_RIGHT:
        StepAmount(1);
        break;
    default:
        break;
    }
}

void KernWindow::WMDrawItem(owl::Message& msg) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(msg.LParam);
    msg.Result = TRUE;
    if (!item)
        return;
    if (item->CtlType == ODT_COMBOBOX) {
        DrawListItem(*item, Font.KerningShown != 0, WhiteBrush);
        return;
    }
    int id = static_cast<int>(item->CtlID);
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // A change of the pressed state shows the control's help or clears it. A button that does
    // nothing while kerning is off gives no help then and is not drawn pressed.
    if (item->itemAction == ODA_SELECT) {
        bool reacts = !ReactsOnlyWhileKerning(id) || Font.KerningShown;
        if (reacts)
            SendMessage(Handle(), pressed ? UM_CONTROLHELP : UM_CONTROLHELPCLEAR,
                        static_cast<WPARAM>(id), 0);
        if (!reacts)
            pressed = false;
    }
    if (id == ID_KERN_LABEL) {
        FillRect(item->hDC, &item->rcItem, WhiteBrush);
        std::string text = " " + Record().FontNameText;
        SetTextColor(item->hDC, RGB(0, 0, 255));
        SetBkMode(item->hDC, TRANSPARENT);
        TextOut(item->hDC, item->rcItem.left + 3, item->rcItem.top + 2, text.c_str(),
                static_cast<int>(text.size()));
        FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const ButtonBitmaps* b = BitmapsOf(id);
    if (!b)
        return;
    // Pressed goes before inactive. With kerning off, the on/off button shows "BM_KernOff_U",
    // while the load button has no inactive picture and keeps "BM_LoadPair_U".
    const char* name = b->up;
    if (pressed)
        name = b->down;
    else if (!Font.KerningShown && b->inactive)
        name = b->inactive;
    HBITMAP bitmap = Bitmap(name);
    // Without its picture the button is a plain grey area, but it can still be clicked.
    if (!bitmap) {
        FillRect(item->hDC, &item->rcItem, LightGreyBrush);
        return;
    }
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
           item->rcItem.bottom - item->rcItem.top, memory, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory DC before that is deleted, because it stays in the
    // window's store and is selected again at the next repaint.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void KernWindow::WMCtlColor(owl::Message& msg) {
    HDC dc = static_cast<HDC>(msg.WParam);
    SetBkColor(dc, RGB(255, 255, 255));
    if (static_cast<HWND>(LOWORD(static_cast<uintptr_t>(msg.LParam))) == Control(ID_KERN_LABEL))
        SetTextColor(dc, RGB(0, 0, 255));
    // Windows paints the control's background with the returned brush but does not own it, so it
    // has to exist as long as the window.
    msg.Result = static_cast<LRESULT>(WhiteBrush);
}
