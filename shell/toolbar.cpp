/*
 * Builds the tool palette as a child window of owner-drawn buttons, either floating with a caption
 * or docked at an edge. The constructor fixes the form from the settings, and the window class,
 * the menu and the button places follow from it. Clicks and menu choices are not carried out here
 * but sent to the frame as private messages. In the other direction UpdateToolbarState turns an
 * edit record into button states, and ToolbarButton picks the bitmap for its state. The Places
 * table and the response table must agree on the button ids.
 */
#include "shell/toolbar.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "font/clipboard_formats.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/services.h"

namespace {

// Holds one position per form of the bar: `floating` for the two-column palette, `row` for the top
// and bottom edges, `column` for the left and right. Row places step by 27 pixels and column
// places by 25, so TB_COPY, at index 16 in both, lies at x 432 or y 400.
struct ButtonPlace {
    UINT id;
    const char* bitmap;
    POINT floating, row, column;
};

// In the toolbar's field order.
constexpr ButtonPlace Places[TOOLBAR_BUTTON_COUNT] = {
    {TB_ZOOMIN, "BM_PLUS", {27, 0}, {54, 0}, {0, 25}},
    {TB_ZOOMOUT, "BM_Minus", {0, 0}, {27, 0}, {0, 50}},
    {TB_ZOOMSTANDARD, "BM_Standard", {0, 25}, {0, 0}, {0, 0}},
    {TB_MAGNIFIER, "BM_LUPE", {27, 25}, {81, 0}, {0, 75}},
    {TB_COPY, "BM_COPY", {0, 200}, {432, 0}, {0, 400}},
    {TB_PASTE, "BM_PASTE", {27, 200}, {459, 0}, {0, 425}},
    {TB_VSTEM, "BM_vstem", {27, 175}, {405, 0}, {0, 350}},
    {TB_HSTEM, "BM_hstem", {0, 175}, {378, 0}, {0, 375}},
    {TB_DELETE, "BM_Delete", {0, 50}, {108, 0}, {0, 100}},
    {TB_UNDO, "BM_Undo", {27, 50}, {135, 0}, {0, 125}},
    {TB_DIVIDE, "BM_COMDIVIDE", {27, 125}, {270, 0}, {0, 250}},
    {TB_PURGE, "BM_COMPURGE", {0, 125}, {297, 0}, {0, 275}},
    {TB_FREEHAND, "BM_PATHTRACE", {27, 75}, {189, 0}, {0, 175}},
    {TB_FLIP, "BM_COMFLIP", {27, 150}, {324, 0}, {0, 300}},
    {TB_LINES, "BM_PATHDRAW", {0, 75}, {162, 0}, {0, 150}},
    {TB_KNIFE, "BM_PATHCUT", {0, 150}, {351, 0}, {0, 325}},
    {TB_RECTANGLE, "BM_PATHADDRECT", {0, 100}, {216, 0}, {0, 200}},
    {TB_ELLIPSE, "BM_PATHADDCIRCLE", {27, 100}, {243, 0}, {0, 225}},
};

constexpr double STANDARD_ZOOM_FACTOR = 1.55;
constexpr double MINIMUM_ZOOM_FACTOR = 0.3875;
constexpr double MAXIMUM_ZOOM_FACTOR = 24.8;

// Cuts after the suffix has been added, so a base name longer than 18 characters would lose part
// of _U, _D or _I and the faces could share one name. The longest in Places, BM_PATHADDCIRCLE,
// gives exactly 18 with its suffix.
std::string Limited(std::string name) {
    if (name.size() > 20)
        name.resize(20);
    return name;
}

} // namespace

// ---------------------------------------------------------------------------

ToolbarButton::ToolbarButton(UINT id, const char* bitmap)
    : Id(id), UpName(Limited(std::string(bitmap) + "_U")),
      DownName(Limited(std::string(bitmap) + "_D")),
      InactiveName(Limited(std::string(bitmap) + "_I")) {}

// The bitmap is loaded for this one drawing and deleted again. If the name is not found, the
// button area stays as it was.
void ToolbarButton::DrawButtonFace(HDC dc, const std::string& name) {
    HBITMAP bitmap = LoadBitmap(platform::ProgramInstance(), name.c_str());
    if (!bitmap)
        return;
    DrawButtonBitmap(dc, bitmap, 0, 0);
    DeleteObject(bitmap);
}

// Draws at once, outside the control's own painting, so that a state change shows immediately.
// Before the control exists only the stored state changes, and the first full drawing picks it up.
void ToolbarButton::RedrawButton(const std::string& name) {
    if (!Window)
        return;
    HDC dc = GetDC(Window);
    DrawButtonFace(dc, name);
    ReleaseDC(Window, dc);
}

// Windows asks for drawing through the toolbar's WM_DRAWITEM. A full draw shows the resting face;
// a selection change also tells the frame to show or clear the help for this button, even when it
// is inactive.
void ToolbarButton::DrawButtonItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_BUTTON || item.CtlID != Id)
        return;
    // The button's parent is the toolbar, and the toolbar's parent is the frame.
    HWND frame = GetParent(GetParent(Window));
    if (item.itemAction == ODA_DRAWENTIRE) {
        DrawButtonFace(item.hDC, State == Inactive ? InactiveName : UpName);
    } else if (item.itemAction == ODA_SELECT) {
        // The state is compared as a whole: focus alone means the button has come up again, while
        // focus together with ODS_SELECTED goes to the pressed branch.
        if (item.itemState == ODS_FOCUS) {
            if (State != Inactive)
                DrawButtonFace(item.hDC, UpName);
            SendMessage(frame, UM_CONTROLHELPCLEAR, Id, 0);
        } else {
            SendMessage(frame, UM_CONTROLHELP, Id, 0);
            if (State != Inactive)
                DrawButtonFace(item.hDC, DownName);
        }
    }
}

// Redraws only when the state really changes, so repeated updates with the same result cost no
// painting.
void ToolbarButton::EnableButton() {
    if (State != Up) {
        State = Up;
        RedrawButton(UpName);
    }
}

// Changes the state and the face only. The control is not disabled here, so it can still be
// pressed and DrawButtonItem still reports its help.
void ToolbarButton::DisableButton() {
    if (State != Inactive) {
        State = Inactive;
        RedrawButton(InactiveName);
    }
}

// ---------------------------------------------------------------------------

Toolbar::Toolbar(owl::Window* frame) : owl::Window(frame, "") {
    // Read at construction and used from then on by GetWindowClass, SetupWindow and
    // BuildToolbarButtons. Without settings the bar is docked at edge 3.
    floating = AppSettings && AppSettings->BtnMoveable;
    edge = AppSettings ? AppSettings->BtnStaticPos : 3;
    if (edge < 1 || edge > 4)
        edge = 3; // a bad INI value docks at the left as the default does
    if (floating) {
        Attr.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
        Attr.X = 20;
        Attr.Y = 30;
        Attr.W = 56;
        // The caption is added on top of the button area; WMNcLButtonDblClk uses the same sum to
        // unfold the bar.
        Attr.H = GetSystemMetrics(SM_CYCAPTION) + TOOLBAR_FLOAT_HEIGHT;
    } else {
        Attr.Style = WS_CHILD | WS_CLIPCHILDREN | WS_BORDER;
        Attr.X = 0;
        Attr.Y = 0;
        // Only the thickness is meaningful for a docked bar; its length along the edge is not
        // worked out here.
        Attr.W = TOOLBAR_DOCKED_THICKNESS;
        Attr.H = TOOLBAR_DOCKED_THICKNESS;
    }
}

// Frees the button objects. Their controls are child windows, which Windows destroys together with
// the toolbar.
Toolbar::~Toolbar() {
    for (ToolbarButton*& button : buttons) {
        delete button;
        button = nullptr;
    }
}

// WM_LBUTTONDBLCLK is sent only to classes with CS_DBLCLKS, so a double click on the bare bar
// opens the preferences only when docked. Caption double clicks do not need the style, so folding
// works for the floating bar without it.
void Toolbar::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    if (floating) {
        wc.style &= ~CS_DBLCLKS;
        wc.style |= CS_NOCLOSE;
    } else {
        wc.style |= CS_DBLCLKS;
    }
}

void Toolbar::SetupWindow() {
    if (floating) {
        if (HMENU system = GetSystemMenu(Handle(), FALSE)) {
            // Runs from the last item to the first, because deleting by position moves the later
            // items down.
            for (int i = GetMenuItemCount(system) - 1; i >= 0; --i)
                DeleteMenu(system, i, MF_BYPOSITION);
            AppendMenu(system, MF_STRING, SC_MOVE, "&Verschieben");
            AppendMenu(system, MF_SEPARATOR, 0, nullptr);
            // These ids go to the frame unchanged as the wParam of UM_TOOLBARDOCK. They are
            // numbered left, top, right, bottom, which is not the order shown in the menu.
            AppendMenu(system, MF_STRING, 101, "Leiste &links");
            AppendMenu(system, MF_STRING, 103, "Leiste &rechts");
            AppendMenu(system, MF_STRING, 102, "Leiste o&ben");
            AppendMenu(system, MF_STRING, 104, "Leiste &unten");
            AppendMenu(system, MF_SEPARATOR, 0, nullptr);
            AppendMenu(system, MF_STRING, 105, "V&orgaben...");
        }
    }
    BuildToolbarButtons();
    owl::Window::SetupWindow();
}

void Toolbar::BuildToolbarButtons() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; ++i) {
        const ButtonPlace& place = Places[i];
        auto* button = new ToolbarButton(place.id, place.bitmap);
        // Edges 1 and 2 are top and bottom and take the row; 3 and 4 are left and right and take
        // the column.
        POINT at = floating ? place.floating : (edge == 1 || edge == 2) ? place.row : place.column;
        // For a child window the menu argument is the control id. It comes back as CtlID in
        // WMDrawItem and as the command id in WMButton, which is how both find the right button.
        button->Window = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, at.x,
                                      at.y, TOOLBAR_BUTTON_WIDTH, TOOLBAR_BUTTON_HEIGHT, Handle(),
                                      static_cast<HMENU>(place.id), 0, nullptr);
        buttons[i] = button;
    }
}

// Gives null for an unknown id or before the buttons are built, so callers test the result.
ToolbarButton* Toolbar::Button(UINT id) {
    for (ToolbarButton* button : buttons)
        if (button && button->Id == id)
            return button;
    return nullptr;
}

void Toolbar::ShowToolbar(int show) {
    if (Handle())
        ShowWindow(Handle(), show ? SW_SHOWNORMAL : SW_HIDE);
}

// Derives the button states from the record alone, so it can be called again after any change to
// it. The general rules for a loaded character come first and the composite case then takes some
// back, so the order of the calls matters. Undo depends only on UndoAvailable, whether or not a
// character is loaded.
void Toolbar::UpdateToolbarState(const EditRecord& r) {
    auto set = [this](UINT id, bool on) {
        if (ToolbarButton* b = Button(id))
            b->Enable(on);
    };
    // Copy needs exactly one selected run with at least one path command, so a selection across
    // two runs switches it off. Delete is content with one selected command of whatever kind.
    const SelectionCounts& s = r.SelectionStatistics;
    const UINT tools[] = {TB_DIVIDE,   TB_PURGE, TB_FLIP,      TB_LINES,
                          TB_FREEHAND, TB_KNIFE, TB_RECTANGLE, TB_ELLIPSE};
    if (r.CharacterLoaded) {
        set(TB_ZOOMIN, r.ZoomFactor < MAXIMUM_ZOOM_FACTOR);
        set(TB_ZOOMOUT, r.ZoomFactor > MINIMUM_ZOOM_FACTOR);
        set(TB_ZOOMSTANDARD,
            !(r.ZoomFactor == STANDARD_ZOOM_FACTOR && r.ScrollOrigin.x == r.BBoxCentreX &&
              r.ScrollOrigin.y == r.BBoxCentreY));
        set(TB_MAGNIFIER, r.ZoomFactor < MAXIMUM_ZOOM_FACTOR);
        set(TB_VSTEM, true);
        set(TB_HSTEM, true);
        set(TB_COPY, s.SelectedRuns == 1 && s.SelectedPathCommands > 0);
        set(TB_PASTE, AppClipboard && AppClipboard->HasCommandsFormat());
        for (UINT id : tools)
            set(id, true);
        set(TB_DELETE, s.SelectedCommands > 0);
        // Stems, paste and the drawing tools go off again for a composite. Zoom, copy and delete
        // keep what was set above.
        if (r.IsCompositeFlag) {
            set(TB_VSTEM, false);
            set(TB_HSTEM, false);
            set(TB_PASTE, false);
            for (UINT id : tools)
                set(id, false);
        }
    } else {
        for (UINT id : {TB_ZOOMIN, TB_ZOOMOUT, TB_ZOOMSTANDARD, TB_MAGNIFIER, TB_COPY, TB_VSTEM,
                        TB_HSTEM, TB_PASTE})
            set(id, false);
        for (UINT id : tools)
            set(id, false);
    }
    set(TB_UNDO, r.UndoAvailable != 0);
}

// Covers Undo as well; a later UpdateToolbarState brings back the buttons that apply.
void Toolbar::DisableToolbar() {
    for (ToolbarButton* button : buttons)
        if (button)
            button->DisableButton();
}

// The buttons share one handler, which passes the id on. A button added to Places also needs an
// entry here, or its clicks never reach WMButton.
OWL_DEFINE_RESPONSE_TABLE(
    Toolbar, owl::Window, owl::OnChild(TB_ZOOMIN, &Toolbar::WMButton),
    owl::OnChild(TB_ZOOMOUT, &Toolbar::WMButton), owl::OnChild(TB_ZOOMSTANDARD, &Toolbar::WMButton),
    owl::OnChild(TB_MAGNIFIER, &Toolbar::WMButton), owl::OnChild(TB_COPY, &Toolbar::WMButton),
    owl::OnChild(TB_HSTEM, &Toolbar::WMButton), owl::OnChild(TB_VSTEM, &Toolbar::WMButton),
    owl::OnChild(TB_DELETE, &Toolbar::WMButton), owl::OnChild(TB_DIVIDE, &Toolbar::WMButton),
    owl::OnChild(TB_PURGE, &Toolbar::WMButton), owl::OnChild(TB_UNDO, &Toolbar::WMButton),
    owl::OnChild(TB_PASTE, &Toolbar::WMButton), owl::OnChild(TB_LINES, &Toolbar::WMButton),
    owl::OnChild(TB_RECTANGLE, &Toolbar::WMButton), owl::OnChild(TB_ELLIPSE, &Toolbar::WMButton),
    owl::OnChild(TB_KNIFE, &Toolbar::WMButton), owl::OnChild(TB_FREEHAND, &Toolbar::WMButton),
    owl::OnChild(TB_FLIP, &Toolbar::WMButton), owl::OnCommand(CM_TOOLBARFLOAT, &Toolbar::WMCommand),
    owl::OnCommand(CM_TOOLBARLEFT, &Toolbar::WMCommand),
    owl::OnCommand(CM_TOOLBARTOP, &Toolbar::WMCommand),
    owl::OnCommand(CM_TOOLBARRIGHT, &Toolbar::WMCommand),
    owl::OnCommand(CM_TOOLBARBOTTOM, &Toolbar::WMCommand),
    owl::OnCommand(CM_TOOLBARPREFS, &Toolbar::WMCommand),
    owl::OnMessage(WM_DRAWITEM, &Toolbar::WMDrawItem), owl::OnMessage(WM_KEYDOWN, &Toolbar::WMKey),
    owl::OnMessage(WM_KEYUP, &Toolbar::WMKey),
    owl::OnMessage(WM_NCACTIVATE, &Toolbar::WMNcActivate),
    owl::OnMessage(WM_LBUTTONDBLCLK, &Toolbar::WMLButtonDblClk),
    owl::OnMessage(WM_RBUTTONDOWN, &Toolbar::WMRButtonDown),
    owl::OnMessage(WM_NCLBUTTONDBLCLK, &Toolbar::WMNcLButtonDblClk),
    owl::OnMessage(WM_SYSCOMMAND, &Toolbar::WMSysCommand));

// Sent, not posted, so the frame has handled the command by the time this returns.
void Toolbar::WMButton(owl::Message& msg) {
    if (Parent())
        SendMessage(Parent()->Handle(), UM_TOOLBARBUTTON, msg.CommandId(), 0);
}

void Toolbar::WMCommand(owl::Message& msg) {
    UINT id = msg.CommandId();
    HWND frame = Parent() ? Parent()->Handle() : 0;
    switch (id) {
    case CM_TOOLBARFLOAT:
        // A choice that matches the present form sends nothing, which avoids a needless rebuild
        // request. The value 100 asks for floating.
        if (!floating)
            SendMessage(frame, UM_TOOLBARDOCK, 100, 0);
        return;
    case CM_TOOLBARLEFT:
    case CM_TOOLBARTOP:
    case CM_TOOLBARRIGHT:
    case CM_TOOLBARBOTTOM: {
        static const int edges[] = {3, 1, 4, 2}; // 1701 left, 1702 top, 1703 right, 1704 bottom
        // The ids must stay consecutive, since the offset serves as table index and as part of the
        // message. CM_TOOLBARRIGHT has offset 2, which gives edge 4 and the value 103.
        int wanted = edges[id - CM_TOOLBARLEFT];
        if (floating || edge != wanted)
            SendMessage(frame, UM_TOOLBARDOCK, 101 + (id - CM_TOOLBARLEFT), 0);
        return;
    }
    case CM_TOOLBARPREFS:
        SendMessage(frame, UM_OPENPREFERENCES, Handle(), 0);
        return;
    default:
        DefaultProcessing(msg);
    }
}

// Finds the button by control id and lets it draw itself; an id not in the bar is ignored.
void Toolbar::WMDrawItem(owl::Message& msg) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
    if (item && item->CtlType == ODT_BUTTON)
        if (ToolbarButton* button = Button(item->CtlID))
            button->DrawButtonItem(*item);
    msg.Result = TRUE;
}

// A key that lands on the bar is handed to the frame unchanged, and the frame's answer becomes the
// result, so shortcuts work while the toolbar has the focus.
void Toolbar::WMKey(owl::Message& msg) {
    if (Parent())
        msg.Result = SendMessage(Parent()->Handle(), msg.Msg, msg.WParam, msg.LParam);
}

void Toolbar::WMNcActivate(owl::Message& msg) {
    msg.WParam = 1; // the caption always looks active
    DefaultProcessing(msg);
}

void Toolbar::WMLButtonDblClk(owl::Message&) {
    if (Parent())
        SendMessage(Parent()->Handle(), UM_OPENPREFERENCES, Handle(), 0);
}

void Toolbar::WMRButtonDown(owl::Message& msg) {
    HMENU menu = LoadMenu(platform::ProgramInstance(), "BUTTON_SYS_MENU");
    HMENU popup = menu ? GetSubMenu(menu, 0) : 0;
    if (popup) {
        // Exactly one of the five entries is to carry the mark, so the consecutive range is
        // cleared before the present form is checked.
        for (UINT id = CM_TOOLBARFLOAT; id <= CM_TOOLBARBOTTOM; ++id)
            CheckMenuItem(popup, id, MF_BYCOMMAND | MF_UNCHECKED);
        UINT checked = CM_TOOLBARFLOAT;
        if (!floating)
            checked = edge == 3   ? CM_TOOLBARLEFT
                      : edge == 1 ? CM_TOOLBARTOP
                      : edge == 4 ? CM_TOOLBARRIGHT
                                  : CM_TOOLBARBOTTOM;
        CheckMenuItem(popup, checked, MF_BYCOMMAND | MF_CHECKED);
        // The coordinates are signed 16-bit values; without the cast a negative one such as -5
        // would turn into 65531. TrackPopupMenu wants screen coordinates, hence the conversion
        // after it.
        POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(msg.LParam))),
                static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(msg.LParam)))};
        ClientToScreen(Handle(), &p);
        // The toolbar is the owner, so the choice arrives in WMCommand.
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, Handle(), nullptr);
    }
    // The popup belongs to the loaded menu and is destroyed along with it.
    if (menu)
        DestroyMenu(menu);
    DefaultProcessing(msg);
}

// Folds the floating bar to its caption and unfolds it again. With a caption of 20, a taller
// window becomes 20 high, and one of 20 grows to 20 + TOOLBAR_FLOAT_HEIGHT. The height itself
// tells the two states apart, so no flag is kept.
void Toolbar::WMNcLButtonDblClk(owl::Message& msg) {
    msg.Result = 0;
    if (!floating)
        return;
    RECT r;
    GetWindowRect(Handle(), &r);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    int height = r.bottom - r.top > caption ? caption : caption + TOOLBAR_FLOAT_HEIGHT;
    SetWindowPos(Handle(), 0, 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Handles the entries SetupWindow put into the system menu. Values such as SC_MOVE match neither
// test and get their usual effect from the default processing.
void Toolbar::WMSysCommand(owl::Message& msg) {
    UINT id = static_cast<UINT>(msg.WParam);
    HWND frame = Parent() ? Parent()->Handle() : 0;
    if (id >= 101 && id <= 104)
        SendMessage(frame, UM_TOOLBARDOCK, id, 0);
    else if (id == 105)
        SendMessage(frame, UM_OPENPREFERENCES, Handle(), 0);
    DefaultProcessing(msg);
}
