// The character window's life: construction for each kind of child, set-up
// and start-up, the layout of its children, activation, the caption, the
// view refresh fan-out, painting when iconic, and closing.
#include "editor/char_window.h"

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/undo_history.h"
#include "editor/char_edit_view.h"
#include "editor/header_controls.h"
#include "editor/rulers.h"
#include "font/type1_font.h"
#include "outline/shape_path.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/services.h"
#include "platform/user.h"

#include <filesystem>

namespace {

constexpr int WINDOW_WIDTH = 550;
constexpr int WINDOW_HEIGHT = 415;
constexpr int VIEW_WIDTH = 352;
constexpr int VIEW_HEIGHT = 260;
constexpr int MIN_VIEW_SIZE = 75;
constexpr int NONAME_LIMIT = 100;

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The folder of the first recent file, else the current directory, with a
// separator at its end.
std::string NewFontPath() {
    NoNameCounter = static_cast<int16_t>(NoNameCounter + 1);
    if (NoNameCounter >= NONAME_LIMIT)
        NoNameCounter = 1;
    const Settings& settings = CurrentSettings();
    std::string folder;
    if (settings.OldFiles > 0 && !settings.OldFile[0].empty())
        folder = std::filesystem::path(settings.OldFile[0]).parent_path().string();
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::current_path(error).string();
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "NoName" + std::to_string(NoNameCounter) + ".pfb";
}

} // namespace

const Settings& CurrentSettings() {
    static const Settings defaults;
    return AppSettings ? *AppSettings : defaults;
}

// ---------------------------------------------------------------------------
// Construction

CharWindow::CharWindow(owl::MDIFrame* frame, const char* title, std::unique_ptr<CharDocument> owned,
                       CharDocument* document, uint8_t kind)
    : owl::MDIChild(frame, title), Document(owned ? owned.release() : document),
      CreationKind(kind) {
    Attr.Style |= WS_CLIPCHILDREN;
    Attr.W = WINDOW_WIDTH;
    Attr.H = WINDOW_HEIGHT;
    SetCursor(WaitCursor);
    if (Document) {
        Record = Document->GetEditRecord();
        Font = Document->GetFont();
    }
    if (Record && frame)
        Record->OwnerWindow = frame->Handle();
}

CharWindow* CharWindow::InitCharWindowOpenFile(owl::MDIFrame* frame, const char* title,
                                               const std::string& path) {
    auto* window = new CharWindow(frame, title, CharDocument::InitWithFontFile(), nullptr, 1);
    window->FilePath = path.substr(0, 255);
    if (window->Font)
        window->Font->KernWindowHandle = 0;
    return window;
}

CharWindow* CharWindow::InitCharWindowNewFont(owl::MDIFrame* frame, const char* title) {
    auto* window = new CharWindow(frame, title, CharDocument::InitWithNewFont(), nullptr, 2);
    window->FilePath = NewFontPath();
    if (window->Font)
        window->Font->KernWindowHandle = 0;
    return window;
}

CharWindow* CharWindow::InitCharWindowOnFont(owl::MDIFrame* frame, const char* title,
                                             Type1Font* font, CharDocument* source) {
    if (!font || !source)
        return nullptr;
    return new CharWindow(frame, title, CharDocument::InitWithOpenFont(*font, *source), nullptr, 0);
}

CharWindow* CharWindow::InitCharWindowNewView(owl::MDIFrame* frame, const char* title,
                                              CharDocument* document) {
    if (!document)
        return nullptr;
    int v = document->GetViewCount();
    auto* window = new CharWindow(frame, title, nullptr, document, 0);
    if (window->Font)
        document->Chooser = std::make_unique<CharChooser>(*window->Record, *window->Font);
    window->Attr.X = 20 * v + 200;
    window->Attr.Y = 40 * v + 70;
    window->Attr.W = VIEW_WIDTH;
    window->Attr.H = VIEW_HEIGHT;
    return window;
}

CharWindow::~CharWindow() {
    DrawStep.reset();
    ToolPath.reset();
    if (Font && Record)
        Font->SetActiveRecord(Record);
    SetCursor(WaitCursor);
    if (Document)
        Document->DetachViewWindow(attachedAs_);
    // The children read the record while they go, so they go before the
    // document that owns it.
    if (Handle())
        Destroy();
    while (!Children().empty())
        delete Children().back();
    if (Document && Document->GetViewCount() == 0) {
        if (Font && Font->ViewCount() <= 1) {
            // The kerning window draws from the font: it goes first.
            delete Font->KernWindow;
            Document->ReleaseFont();
        } else
            Document->DetachFromFont();
        delete Document;
    }
    Document = nullptr;
    if (Frame() && Frame()->Handle())
        SendMessage(Frame()->Handle(), UM_SELECTMENU, 0, 0);
    SetCursor(ArrowCursor);
}

void CharWindow::GetWindowClass(WNDCLASS& wc) {
    owl::MDIChild::GetWindowClass(wc);
    wc.style |= CS_DBLCLKS;
    // Later versions paint their own miniature when iconic.
    wc.hIcon = (WindowsVersionClass == 3 || WindowsVersionClass == 4) ? ProgramIcons[0] : 0;
}

// ---------------------------------------------------------------------------
// Set-up and start-up

void CharWindow::SetupWindow() {
    LastOpenFailed = 0;
    SetupHeaderBar();
    Perform(UM_CREATEVIEWS);
    owl::MDIChild::SetupWindow();
    SetupSystemMenu();
    int failed = 0;
    if (CreationKind == 1 && Font && !Font->FontLoaded)
        failed = Document->OpenFontFile(FilePath);
    else if (CreationKind == 2 && Font && !Font->FontLoaded)
        failed = Document->CreateNewFont(FilePath);
    if (failed != 0) {
        LastOpenFailed = 1;
        PostMessage(Handle(), WM_CLOSE, 0, 0);
    }
    View->CentreOnFontBox();
    UpdateNameField();
    View->ClearCanvas();
    ReleaseCapture();
    HWND frame = Frame()->Handle();
    SendMessage(frame, UM_SELECTMENU, 0, 0);
    Perform(UM_REFRESH);
    SendMessage(frame, UM_SETTOOLBARSET, 1, 0);
    SetCursor(ArrowCursor);
    PostMessage(Handle(), UM_STARTUP, 0, 0);
}

void CharWindow::UMCreateViews(owl::Message&) {
    CreateCharViews();
    View->SyncViewState();
}

void CharWindow::CreateCharViews() {
    View = new CharEditView(*Record, Font, this, "");
    RECT client{};
    GetClientRect(Handle(), &client);
    View->Attr.X = 205;
    View->Attr.Y = CHAR_HEADER_HEIGHT;
    View->Attr.W = std::max(MIN_VIEW_SIZE, static_cast<int>(client.right) - 205);
    View->Attr.H = std::max(MIN_VIEW_SIZE, static_cast<int>(client.bottom) - CHAR_HEADER_HEIGHT);
    if (owl::Application* app = owl::Application::Current())
        app->MakeWindow(View);
    else
        View->Create();
    Record->CanvasWindow = View->Handle();
    attachedAs_ = Handle();
    Document->AttachViewWindow(attachedAs_);
    HRulerWindow = new HorizontalRuler(*Record, this, "");
    VRulerWindow = new VerticalRuler(*Record, this, "");
    CornerWindow = new RulerCorner(*Record, this, "");
    for (owl::Window* ruler :
         std::initializer_list<owl::Window*>{HRulerWindow, VRulerWindow, CornerWindow})
        ruler->Create();
}

void CharWindow::UMStartup(owl::Message&) {
    const Settings& settings = CurrentSettings();
    if (Document->GetViewCount() == 1) {
        if (Font->ViewCount() <= 1)
            SendMessage(Frame()->ClientWnd->Handle(), WM_MDIMAXIMIZE, Handle(), 0);
    } else if (Document->GetViewCount() > 1) {
        View->SetFillDisplay();
    }
    InvalidateRect(View->Handle(), nullptr, TRUE);
    Perform(UM_FILLCHARCOMBO);
    // The chooser is offered only when no character was asked for, so that
    // a window opened for a chosen character opens that one.
    if (settings.AutoCharOpen && Record->ChosenCharacterName.empty())
        Perform(WM_COMMAND, CM_CHARSELECT);
    Perform(UM_GRIDCHANGED);
    Document->RenumberViews();
    Perform(UM_SELECTCHARINCOMBO);
    if (CreationKind == 1 && !settings.AutoCharOpen && !settings.LoadCharString.empty()) {
        if (!Record->CharacterLoaded || QueryCloseCharacter() != 2) {
            LoadCharacterByName(settings.LoadCharString);
            Perform(UM_REFRESH);
        }
    }
    const std::string chosen = Record->ChosenCharacterName;
    if (!chosen.empty() && Font->IndexOfGlyph(chosen) >= 0) {
        LoadCharacterByName(chosen);
        Perform(UM_REFRESH);
    }
    if (IsShiftDown() && CreationKind == 1)
        Perform(WM_COMMAND, CM_KERNINGWINDOW);
}

void CharWindow::SetupSystemMenu() {
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (!menu)
        return;
    // The window manager's system menus have no task-list item to remove.
    AppendMenu(menu, MF_STRING, SC_KERNINGWINDOW, "&Kerning Window \tAlt+K");
}

// ---------------------------------------------------------------------------
// Layout

void CharWindow::ComputeCharWindowLayout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    int width = client.right;
    switch (CurrentSettings().ListPos) {
    case 0:
        Layout = {0, CHAR_LIST_WIDTH, CHAR_LIST_WIDTH, CHAR_HEADER_HEIGHT,
                  static_cast<int16_t>(width - CHAR_LIST_WIDTH)};
        break;
    case 1:
        Layout = {static_cast<int16_t>(width - CHAR_LIST_WIDTH), CHAR_LIST_WIDTH, -1,
                  CHAR_HEADER_HEIGHT, static_cast<int16_t>(width - CHAR_LIST_WIDTH)};
        break;
    default:
        break;
    }
}

void CharWindow::ApplyCharWindowLayout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const Settings& settings = CurrentSettings();
    int b = client.bottom;
    bool scales = settings.Scales != 0;
    int r = scales ? 21 : 0;
    int h = scales ? 16 : 0;
    // A tiny window keeps every child at least one pixel wide and high.
    auto place = [](owl::Window* w, int x, int y, int width, int height) {
        if (w && w->Handle())
            MoveWindow(w->Handle(), x, y, std::max(1, width), std::max(1, height), TRUE);
    };
    const CharWindowLayout& l = Layout;
    place(View, l.ViewX + r, l.HeaderHeight + h, l.ViewWidth - r + 1, b - l.HeaderHeight - h + 1);
    if (View && View->Handle()) {
        ShowScrollBar(View->Handle(), SB_BOTH, settings.ScrollBars ? TRUE : FALSE);
    }
    place(CommandLines, l.ListX - 1, l.HeaderHeight, l.ListWidth + 2, b - l.HeaderHeight + 1);
    if (CommandLines && CommandLines->Handle())
        InvalidateRect(CommandLines->Handle(), nullptr, TRUE);
    place(HRulerWindow, l.ViewX + r, l.HeaderHeight, l.ViewWidth - r + 1, h + 1);
    place(VRulerWindow, l.ViewX, l.HeaderHeight + h, r + 1, b - l.HeaderHeight - h + 1);
    place(CornerWindow, l.ViewX, l.HeaderHeight, r + 1, h + 1);
    // No rulers are drawn into an area too small to hold them.
    bool showRulers = scales && b > l.HeaderHeight + h && l.ViewWidth > r;
    for (owl::Window* ruler :
         std::initializer_list<owl::Window*>{HRulerWindow, VRulerWindow, CornerWindow})
        if (ruler && ruler->Handle())
            ShowWindow(ruler->Handle(), showRulers ? SW_SHOWNA : SW_HIDE);
    for (owl::Window* button : std::initializer_list<owl::Window*>{StemsButton, GuidesButton})
        if (button && button->Handle())
            InvalidateRect(button->Handle(), nullptr, FALSE);
}

void CharWindow::WMSize(owl::Message& msg) {
    if (msg.WParam == SIZE_MINIMIZED)
        SendMessage(Frame()->Handle(), UM_CHILDMINIMIZED, Handle(), 0);
    Perform(UM_COMPUTELAYOUT);
    Perform(UM_LAYOUTCHILDREN);
    DefaultProcessing(msg);
    if (CharCombo && CharCombo->Handle())
        SendMessage(CharCombo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
}

void CharWindow::UMComputeLayout(owl::Message&) {
    ComputeCharWindowLayout();
}

void CharWindow::UMLayoutChildren(owl::Message&) {
    ApplyCharWindowLayout();
}

// ---------------------------------------------------------------------------
// Activation, caption, state

void CharWindow::MakeRecordActive() {
    if (Font && Record)
        Font->SetActiveRecord(Record);
}

void CharWindow::WMMDIActivate(owl::Message& msg) {
    DefaultProcessing(msg);
    HWND frame = Frame()->Handle();
    bool activated = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(msg.LParam))) == Handle();
    if (activated) {
        MakeRecordActive();
        View->SyncViewState();
        View->RealizeViewPalette();
        Record->SelectedCommandIndex = static_cast<int16_t>(Document->FirstSelectedIndex());
        ActiveChildKind = 1;
        SendMessage(frame, UM_UPDATEMENUSTATE, 0, reinterpret_cast<LPARAM>(Record));
        DrawMenuBar(frame);
        NotifyFrameState();
        SendMessage(frame, UM_SETTOOLBARSET, 1, 0);
    }
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    SendMessage(frame, UM_STATUSTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessage(frame, UM_STATUSZOOM, 0, 0);
    SendMessage(frame, UM_STATUSCOORDS, 0, 0);
    if (owl::Application* app = owl::Application::Current())
        app->HAccTable = Acc_FileWindow;
}

void CharWindow::UpdateCaption() {
    std::string caption = "Tessaril";
    if (Font && Font->FontLoaded) {
        // The whole file name: a cut name would not tell fonts apart.
        caption = std::filesystem::path(Record->PfbPath).filename().string();
        if (Record->CharacterLoaded)
            caption += " '" + Trimmed(Record->CharacterName) + "'";
        if (ViewNumber != 0)
            caption += " :" + std::to_string(ViewNumber);
    }
    SetWindowText(Handle(), caption.c_str());
}

void CharWindow::UMUpdateCaption(owl::Message&) {
    UpdateCaption();
}

void CharWindow::UMSetViewNumber(owl::Message& msg) {
    ViewNumber = static_cast<int16_t>(msg.WParam);
    Perform(UM_UPDATECAPTION);
}

void CharWindow::UMGetEditContext(owl::Message& msg) {
    auto** buffer = reinterpret_cast<void**>(msg.LParam);
    if (!buffer)
        return;
    buffer[0] = Record;
    buffer[1] = Font;
}

void CharWindow::UpdateNameField() {
    if (NameField && NameField->Handle())
        SetWindowText(NameField->Handle(), (" " + Record->FontNameText + " ").c_str());
}

void CharWindow::NotifyFrameState() {
    HWND frame = Frame()->Handle();
    if (IsIconic(Handle()))
        SendMessage(frame, UM_CHILDMINIMIZED, Handle(), 0);
    else
        SendMessage(frame, UM_REFRESH, Handle(), reinterpret_cast<LPARAM>(Record));
}

void CharWindow::RefreshCharWindow() {
    View->SyncViewState();
    Document->UpdateSelectionStatistics();
    if (Document->History)
        Document->History->GetUndoName(Record->UndoStepName);
    NotifyFrameState();
    Record->SelectedCommandIndex = static_cast<int16_t>(Document->FirstSelectedIndex());
    SendMessage(Frame()->Handle(), UM_UPDATEMENUSTATE, 3, reinterpret_cast<LPARAM>(Record));
    HWND focus = GetFocus();
    if (focus && (focus == Handle() || IsChild(Handle(), focus))) {
        double relative = Record->ZoomFactor / STANDARD_ZOOM;
        SendMessage(Frame()->Handle(), UM_STATUSZOOM, 1, reinterpret_cast<LPARAM>(&relative));
    }
    Perform(UM_REFRESHCOMMANDLIST);
    bool inactive = !Record->CharacterModified;
    if (SaveButton && inactive != SaveInactive) {
        SaveInactive = inactive;
        SaveButton->Bitmap = CharHeaderBitmaps[inactive ? 4 : 2];
        InvalidateRect(SaveButton->Handle(), nullptr, FALSE);
    }
    for (owl::Window* button :
         std::initializer_list<owl::Window*>{FillButton, BackgroundButton, TemplateButton})
        if (button && button->Handle())
            InvalidateRect(button->Handle(), nullptr, FALSE);
}

void CharWindow::UMRefresh(owl::Message&) {
    RefreshCharWindow();
}

// ---------------------------------------------------------------------------
// The refresh fan-out

void CharWindow::Broadcast(UINT message) {
    Document->BroadcastToViewsFrom(message, Handle());
}

void CharWindow::UMRebuildAllViews(owl::Message&) {
    Broadcast(UM_REBUILDVIEW);
}

void CharWindow::UMRedrawAllViews(owl::Message&) {
    Broadcast(UM_REDRAWVIEW);
}

void CharWindow::OverdrawAllViews() {
    Broadcast(UM_OVERDRAWVIEW);
}

void CharWindow::UMRebuildView(owl::Message&) {
    View->RebuildCanvasItems();
    View->RedrawCanvas();
}

void CharWindow::UMRedrawView(owl::Message& msg) {
    if (IsIconic(Handle())) {
        InvalidateRect(Handle(), nullptr, TRUE);
        UpdateWindow(Handle());
        if (Font && Font->KernWindowHandle)
            SendMessage(Font->KernWindowHandle, UM_KERNREFRESH, 0, 0);
        return;
    }
    if (msg.Msg == UM_OVERDRAWVIEW)
        View->OverdrawCanvas();
    else
        View->RedrawCanvas();
}

void CharWindow::UMRedrawAll(owl::Message&) {
    View->RedrawCanvasExtent();
}

void CharWindow::UMRedrawArea(owl::Message&) {
    View->ClearCanvas();
}

void CharWindow::UMInvalidateView(owl::Message&) {
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
    View->RedrawCanvas();
}

void CharWindow::UMCharacterChanged(owl::Message&) {
    for (UINT m :
         {UM_FILLCHARCOMBO, UM_UPDATECAPTION, UM_SELECTCHARINCOMBO, UM_INVALIDATEVIEW, UM_REFRESH})
        Perform(m);
    UpdateNameField();
}

void CharWindow::UMRepaintRulers(owl::Message&) {
    for (owl::Window* ruler : std::initializer_list<owl::Window*>{HRulerWindow, VRulerWindow})
        if (ruler && ruler->Handle()) {
            InvalidateRect(ruler->Handle(), nullptr, TRUE);
            UpdateWindow(ruler->Handle());
        }
}

// ---------------------------------------------------------------------------
// Popups, the frame area, timer

void CharWindow::ShowZoomPopup(POINT framePoint) {
    HMENU menu = LoadMenu(platform::ProgramInstance(), "STATUS_POPUPMENU_CHAR");
    if (!menu)
        return;
    POINT p = framePoint;
    ClientToScreen(Frame()->Handle(), &p);
    // The magnifier stands in the mark column of every zoom item.
    HBITMAP mark = LoadBitmap(platform::ProgramInstance(), "BM_LupeMenu");
    if (mark)
        for (UINT id : {CM_ZOOM50, CM_ZOOM100, CM_ZOOM200, CM_ZOOM400, CM_ZOOM800, CM_ZOOM1600,
                        CM_ZOOMSTANDARD, CM_FITTOWINDOW, CM_MAGNIFIER})
            SetMenuItemBitmaps(menu, id, MF_BYCOMMAND, mark, 0);
    if (HMENU popup = GetSubMenu(menu, 0))
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, Frame()->Handle(), nullptr);
    DestroyMenu(menu);
    if (mark)
        DeleteObject(mark);
}

void CharWindow::UMStatusPopup(owl::Message& msg) {
    ShowZoomPopup(MAKEPOINT(msg.LParam));
}

void CharWindow::ShowWindowPopup(POINT clientPoint) {
    POINT p = clientPoint;
    ClientToScreen(Handle(), &p);
    if (HMENU popup = SV_MainMenu ? GetSubMenu(SV_MainMenu, 5) : 0)
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, Frame()->Handle(), nullptr);
}

void CharWindow::UMWindowPopup(owl::Message& msg) {
    ShowWindowPopup(MAKEPOINT(msg.LParam));
}

void CharWindow::WMSysCommand(owl::Message& msg) {
    if ((msg.WParam & 0xFFF0) == SC_KERNINGWINDOW || msg.WParam == SC_KERNINGWINDOW)
        Perform(WM_COMMAND, CM_KERNINGWINDOW);
    DefaultProcessing(msg);
}

void CharWindow::StartHourglass() {
    SetCursor(WaitCursor);
    SetCapture(Handle());
    SetTimer(Handle(), CHAR_WINDOW_TIMER, CHAR_WINDOW_TIMER_MS, nullptr);
}

void CharWindow::WMTimer(owl::Message& msg) {
    if (msg.WParam != CHAR_WINDOW_TIMER) {
        DefaultProcessing(msg);
        return;
    }
    KillTimer(Handle(), CHAR_WINDOW_TIMER);
    ReleaseCapture();
    SetCursor(ArrowCursor);
}

void CharWindow::WMLButtonDown(owl::Message&) {
    View->SyncViewState();
    if (CharCombo && CharCombo->Handle())
        SendMessage(CharCombo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    SetCapture(Handle());
    std::string hint = LoadText(IDS_PREFERENCES_HINT);
    SendMessage(Frame()->Handle(), UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(hint.c_str()));
}

void CharWindow::WMLButtonUp(owl::Message&) {
    SendMessage(Frame()->Handle(), UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    ReleaseCapture();
}

void CharWindow::WMLButtonDblClk(owl::Message&) {
    SendMessage(Frame()->Handle(), WM_COMMAND, CM_PREFERENCES, 0);
}

void CharWindow::WMRButtonDown(owl::Message& msg) {
    int position = IsZoomed(Handle()) ? 4 : 3;
    HMENU popup = SV_MainMenu ? GetSubMenu(SV_MainMenu, position) : 0;
    if (!popup)
        return;
    POINT p = MAKEPOINT(msg.LParam);
    ClientToScreen(Handle(), &p);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, Frame()->Handle(), nullptr);
}

void CharWindow::WMEraseBkgnd(owl::Message& msg) {
    HDC dc = static_cast<HDC>(msg.WParam);
    RECT client{};
    GetClientRect(Handle(), &client);
    if (IsIconic(Handle())) {
        FillRect(dc, &client, WorkspaceBrush);
    } else {
        RECT strip = client;
        strip.bottom = std::min<int>(client.bottom, CHAR_HEADER_HEIGHT);
        FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
    msg.Result = 1;
}

// ---------------------------------------------------------------------------
// Painting

void CharWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    owl::MDIChild::Paint(dc, ps);
    if (WindowsVersionClass == 3 || WindowsVersionClass == 4)
        return;
    if (IsIconic(Handle()))
        PaintIconic(dc);
    else
        Perform(UM_REFRESH);
}

void CharWindow::PaintIconic(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    int w = client.right, h = client.bottom;
    if (w < 4 || h < 4)
        return;
    HBRUSH shadow = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    RECT bottom{3, h - 3, w, h}, right{w - 3, 3, w, h};
    FillRect(dc, &bottom, shadow);
    FillRect(dc, &right, shadow);
    RECT box{0, 0, w - 3, h - 3};
    HGDIOBJ oldBrush = SelectObject(dc, FontboxBrush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (!Record->CharacterLoaded)
        return;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 1, 1, box.right - 1, box.bottom - 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 5200, 5200);
    SetWindowOrg(dc, (Record->AdvanceX / 2) * 8 - 2600, 2560 + 2600);
    SetViewportExt(dc, box.right, -box.bottom);
    SetViewportOrg(dc, 0, 0);
    HDC previous = Record->CurrentDC;
    Record->CurrentDC = dc;
    View->DrawFilledGlyph(dc);
    Record->CurrentDC = previous;
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------
// Closing

bool CharWindow::CanClose() {
    MakeRecordActive();
    View->EndArmedTools();
    bool ok = Document->CanCloseDocument();
    if (!ok)
        Perform(UM_CHARACTERCHANGED);
    return ok && owl::MDIChild::CanClose();
}

int CharWindow::DropQueuedClicks(HWND window) {
    MSG queued;
    bool removed = false;
    while (PeekMessage(&queued, window, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE | PM_NOYIELD))
        removed = true;
    return removed ? 0 : -1;
}

// ---------------------------------------------------------------------------
// The message table

OWL_DEFINE_RESPONSE_TABLE(CharWindow, owl::MDIChild,
                          // the window's own messages
                          owl::OnMessage(UM_CREATEVIEWS, &CharWindow::UMCreateViews),
                          owl::OnMessage(UM_STARTUP, &CharWindow::UMStartup),
                          owl::OnMessage(WM_MDIACTIVATE, &CharWindow::WMMDIActivate),
                          owl::OnMessage(WM_SIZE, &CharWindow::WMSize),
                          owl::OnMessage(UM_COMPUTELAYOUT, &CharWindow::UMComputeLayout),
                          owl::OnMessage(UM_LAYOUTCHILDREN, &CharWindow::UMLayoutChildren),
                          owl::OnMessage(UM_UPDATECAPTION, &CharWindow::UMUpdateCaption),
                          owl::OnMessage(UM_SETVIEWNUMBER, &CharWindow::UMSetViewNumber),
                          owl::OnMessage(UM_GETEDITCONTEXT, &CharWindow::UMGetEditContext),
                          owl::OnMessage(UM_REFRESH, &CharWindow::UMRefresh),
                          owl::OnMessage(UM_REBUILDALLVIEWS, &CharWindow::UMRebuildAllViews),
                          owl::OnMessage(UM_REDRAWALLVIEWS, &CharWindow::UMRedrawAllViews),
                          owl::OnMessage(UM_REBUILDVIEW, &CharWindow::UMRebuildView),
                          owl::OnMessage(UM_REDRAWVIEW, &CharWindow::UMRedrawView),
                          owl::OnMessage(UM_OVERDRAWVIEW, &CharWindow::UMRedrawView),
                          owl::OnMessage(UM_REDRAWALL, &CharWindow::UMRedrawAll),
                          owl::OnMessage(UM_REDRAWAREA, &CharWindow::UMRedrawArea),
                          owl::OnMessage(UM_INVALIDATEVIEW, &CharWindow::UMInvalidateView),
                          owl::OnMessage(UM_CHARACTERCHANGED, &CharWindow::UMCharacterChanged),
                          owl::OnMessage(UM_REPAINTRULERS, &CharWindow::UMRepaintRulers),
                          owl::OnMessage(UM_STATUSPOPUP, &CharWindow::UMStatusPopup),
                          owl::OnMessage(UM_WINDOWPOPUP, &CharWindow::UMWindowPopup),
                          owl::OnMessage(WM_SYSCOMMAND, &CharWindow::WMSysCommand),
                          owl::OnMessage(WM_TIMER, &CharWindow::WMTimer),
                          owl::OnMessage(WM_LBUTTONDOWN, &CharWindow::WMLButtonDown),
                          owl::OnMessage(WM_LBUTTONUP, &CharWindow::WMLButtonUp),
                          owl::OnMessage(WM_LBUTTONDBLCLK, &CharWindow::WMLButtonDblClk),
                          owl::OnMessage(WM_RBUTTONDOWN, &CharWindow::WMRButtonDown),
                          owl::OnMessage(WM_ERASEBKGND, &CharWindow::WMEraseBkgnd),
                          // the header bar, the command list and the keys
                          owl::OnChild(ID_LOADBUTTON, &CharWindow::LoadButtonClicked),
                          owl::OnChild(ID_NAMEFIELD, &CharWindow::IgnoreControl),
                          owl::OnChild(ID_CHARCOMBO, &CharWindow::CharComboChanged),
                          owl::OnChild(ID_FILLBUTTON, &CharWindow::FillButtonClicked),
                          owl::OnChild(ID_STEMSBUTTON, &CharWindow::StemsButtonClicked),
                          owl::OnChild(ID_GUIDESBUTTON, &CharWindow::GuidesButtonClicked),
                          owl::OnChild(ID_BACKGROUNDBUTTON, &CharWindow::BackgroundButtonClicked),
                          owl::OnChild(ID_TEMPLATEBUTTON, &CharWindow::TemplateButtonClicked),
                          owl::OnChild(ID_GRIDBUTTON, &CharWindow::IgnoreControl),
                          owl::OnChild(ID_SAVEBUTTON, &CharWindow::SaveButtonClicked),
                          owl::OnChild(ID_COMMANDLIST, &CharWindow::CommandListClicked),
                          owl::OnMessage(UM_GRIDPOPUP, &CharWindow::UMGridPopup),
                          owl::OnMessage(UM_FILEPOPUP, &CharWindow::UMFilePopup),
                          owl::OnMessage(UM_GRIDCHANGED, &CharWindow::UMGridChanged),
                          owl::OnMessage(UM_FILLCHARCOMBO, &CharWindow::UMFillCharCombo),
                          owl::OnMessage(UM_SELECTCHARINCOMBO, &CharWindow::UMSelectCharInCombo),
                          owl::OnMessage(UM_CONTROLHELP, &CharWindow::UMControlHelp),
                          owl::OnMessage(UM_CONTROLHELPCLEAR, &CharWindow::UMControlHelp),
                          owl::OnMessage(WM_CTLCOLOR, &CharWindow::WMCtlColor),
                          owl::OnMessage(WM_MEASUREITEM, &CharWindow::WMMeasureItem),
                          owl::OnMessage(WM_DRAWITEM, &CharWindow::WMDrawItem),
                          owl::OnMessage(WM_DELETEITEM, &CharWindow::WMDeleteItem),
                          owl::OnMessage(WM_KEYDOWN, &CharWindow::WMKeyDown),
                          owl::OnMessage(WM_KEYUP, &CharWindow::WMKeyUp),
                          owl::OnMessage(UM_REFRESHCOMMANDLIST, &CharWindow::UMRefreshCommandList),
                          // the mouse editing protocol
                          owl::OnMessage(UM_VIEWPRESS, &CharWindow::UMViewPress),
                          owl::OnMessage(UM_VIEWDRAG, &CharWindow::UMViewDrag),
                          owl::OnMessage(UM_VIEWRELEASE, &CharWindow::UMViewRelease),
                          owl::OnMessage(UM_TOOLHOVER, &CharWindow::UMToolHover),
                          owl::OnMessage(UM_REDRAWSELECTION, &CharWindow::UMRedrawSelection),
                          // commands
                          owl::OnCommand(CM_FILESAVE, &CharWindow::CMFileSave),
                          owl::OnCommand(CM_FILESAVEAS, &CharWindow::CMFileSaveAs),
                          owl::OnCommand(CM_FILECLOSE, &CharWindow::CMFileClose),
                          owl::OnCommand(CM_FILEINFO, &CharWindow::CMFileInfo),
                          owl::OnCommand(CM_FILEHEADER, &CharWindow::CMFileHeader),
                          owl::OnCommand(CM_FILEPARAMETERS, &CharWindow::CMFileParameters),
                          owl::OnCommand(CM_UNDO, &CharWindow::CMUndo),
                          owl::OnCommand(CM_REDO, &CharWindow::CMRedo),
                          owl::OnCommand(CM_SELECTALL, &CharWindow::CMSelectAll),
                          owl::OnCommand(CM_REMOVEOVERLAPS, &CharWindow::CMRemoveOverlaps),
                          owl::OnCommand(CM_DRAWLINES, &CharWindow::CMDrawLines),
                          owl::OnCommand(CM_DRAWFREEHAND, &CharWindow::CMDrawTool),
                          owl::OnCommand(CM_KNIFE, &CharWindow::CMDrawTool),
                          owl::OnCommand(CM_DRAWRECTANGLE, &CharWindow::CMDrawTool),
                          owl::OnCommand(CM_DRAWELLIPSE, &CharWindow::CMDrawTool),
                          // the drawing tools
                          owl::OnMessage(UM_LINESBEGIN, &CharWindow::UMLinesBegin),
                          owl::OnMessage(UM_LINESMOVE, &CharWindow::UMLinesMove),
                          owl::OnMessage(UM_LINESPOINT, &CharWindow::UMLinesPoint),
                          owl::OnMessage(UM_LINESEND, &CharWindow::UMLinesEnd),
                          owl::OnMessage(UM_FREEHANDBEGIN, &CharWindow::UMFreehandBegin),
                          owl::OnMessage(UM_FREEHANDMARK, &CharWindow::UMFreehandMark),
                          owl::OnMessage(UM_FREEHANDSAMPLE, &CharWindow::UMFreehandSample),
                          owl::OnMessage(UM_FREEHANDEND, &CharWindow::UMFreehandEnd),
                          owl::OnMessage(UM_KNIFEBEGIN, &CharWindow::UMKnifeBegin),
                          owl::OnMessage(UM_KNIFEMOVE, &CharWindow::UMKnifeMove),
                          owl::OnMessage(UM_KNIFECUT, &CharWindow::UMKnifeCut),
                          owl::OnMessage(UM_KNIFEEND, &CharWindow::UMKnifeEnd),
                          owl::OnMessage(UM_RECTBEGIN, &CharWindow::UMShapeBegin),
                          owl::OnMessage(UM_RECTMOVE, &CharWindow::UMShapeMove),
                          owl::OnMessage(UM_RECTPLACE, &CharWindow::UMShapePlace),
                          owl::OnMessage(UM_RECTEND, &CharWindow::UMShapeEnd),
                          owl::OnMessage(UM_ELLIPSEBEGIN, &CharWindow::UMShapeBegin),
                          owl::OnMessage(UM_ELLIPSEMOVE, &CharWindow::UMShapeMove),
                          owl::OnMessage(UM_ELLIPSEPLACE, &CharWindow::UMShapePlace),
                          owl::OnMessage(UM_ELLIPSEEND, &CharWindow::UMShapeEnd),
                          owl::OnMessage(UM_FLIPBEGIN, &CharWindow::UMFlipBegin),
                          owl::OnMessage(UM_FLIPPRESS, &CharWindow::UMFlipPress),
                          owl::OnMessage(UM_FLIPDRAG, &CharWindow::UMFlipDrag),
                          owl::OnMessage(UM_FLIPRELEASE, &CharWindow::UMFlipRelease),
                          owl::OnMessage(UM_HGUIDEMOVE, &CharWindow::UMGuideMove),
                          owl::OnMessage(UM_VGUIDEMOVE, &CharWindow::UMGuideMove),
                          owl::OnMessage(UM_HSTEMMOVE, &CharWindow::UMGuideMove),
                          owl::OnMessage(UM_VSTEMMOVE, &CharWindow::UMGuideMove),
                          owl::OnMessage(UM_HGUIDEPLACE, &CharWindow::UMGuidePlace),
                          owl::OnMessage(UM_VGUIDEPLACE, &CharWindow::UMGuidePlace),
                          owl::OnMessage(UM_HSTEMPLACE, &CharWindow::UMGuidePlace),
                          owl::OnMessage(UM_VSTEMPLACE, &CharWindow::UMGuidePlace),
                          owl::OnCommand(CM_HGUIDE, &CharWindow::CMHGuide),
                          owl::OnCommand(CM_VGUIDE, &CharWindow::CMVGuide),
                          owl::OnCommand(CM_CHARSELECT, &CharWindow::CMCharSelect),
                          owl::OnCommand(CM_CHARPREVIOUS, &CharWindow::CMCharPrevious),
                          owl::OnCommand(CM_CHARNEXT, &CharWindow::CMCharNext),
                          owl::OnCommand(CM_CHARSAVE, &CharWindow::CMCharSave),
                          owl::OnCommand(CM_CHARSAVEAS, &CharWindow::CMCharSaveAs),
                          owl::OnCommand(CM_CHARCLOSE, &CharWindow::CMCharClose),
                          owl::OnCommand(CM_CHARNEW, &CharWindow::CMCharNew),
                          owl::OnCommand(CM_CHARRENAME, &CharWindow::CMCharRename),
                          owl::OnCommand(CM_CHARDELETE, &CharWindow::CMCharDelete),
                          owl::OnCommand(CM_SELECTGROUP, &CharWindow::CMSelectGroup),
                          owl::OnCommand(CM_CHARSTATISTICS, &CharWindow::CMCharStatistics),
                          owl::OnCommand(CM_CHARIMPORT, &CharWindow::CMCharImport),
                          owl::OnCommand(CM_CHAREXPORT, &CharWindow::CMCharExport),
                          owl::OnCommand(CM_FILLOUTLINE, &CharWindow::CMFillOutline),
                          owl::OnCommand(CM_REMOVEUNUSEDSUBRS, &CharWindow::CMRemoveUnusedSubrs),
                          owl::OnCommand(CM_DECODEPFB, &CharWindow::CMDecodePfb),
                          owl::OnCommand(CM_DECODEPFM, &CharWindow::CMDecodePfm),
                          owl::OnCommand(CM_KERNINGWINDOW, &CharWindow::CMKerningWindow),
                          owl::OnCommand(CM_NEWCHARWINDOW, &CharWindow::CMNewCharWindow),
                          owl::OnMessage(UM_NEWCHARWINDOW, &CharWindow::UMNewCharWindow),
                          owl::OnCommand(CM_NEWVIEW, &CharWindow::CMNewView),
                          owl::OnCommand(CM_TOGGLESTEMS, &CharWindow::CMToggleStems),
                          owl::OnCommand(CM_TOGGLEGUIDES, &CharWindow::CMToggleGuides),
                          owl::OnCommand(CM_CHARTOTEMPLATE, &CharWindow::CMCharToTemplate),
                          owl::OnCommand(CM_TEMPLATE, &CharWindow::CMTemplate),
                          owl::OnCommand(CM_BACKGROUNDBITMAP, &CharWindow::CMBackgroundBitmap),
                          owl::OnCommand(CM_AUTOTRACE, &CharWindow::CMAutotrace),
                          owl::OnMessage(UM_TRACETEST, &CharWindow::UMTraceTest),
                          owl::OnCommand(CM_ZOOMIN, &CharWindow::CMZoomIn),
                          owl::OnCommand(CM_ZOOMOUT, &CharWindow::CMZoomOut),
                          owl::OnCommand(CM_ZOOMSTANDARD, &CharWindow::CMZoomStandard),
                          owl::OnCommand(CM_MAGNIFIER, &CharWindow::CMMagnifier),
                          owl::OnCommand(CM_FITTOWINDOW, &CharWindow::CMFitToWindow),
                          owl::OnCommand(CM_ZOOM50, &CharWindow::CMZoomPreset),
                          owl::OnCommand(CM_ZOOM100, &CharWindow::CMZoomPreset),
                          owl::OnCommand(CM_ZOOM200, &CharWindow::CMZoomPreset),
                          owl::OnCommand(CM_ZOOM400, &CharWindow::CMZoomPreset),
                          owl::OnCommand(CM_ZOOM800, &CharWindow::CMZoomPreset),
                          owl::OnCommand(CM_ZOOM1600, &CharWindow::CMZoomPreset),
                          owl::OnMessage(UM_TOOLBARBUTTON, &CharWindow::UMToolbarButton),
                          owl::OnMessage(UM_EXECCOMMAND, &CharWindow::UMExecCommand),
                          owl::OnCommand(CM_FONTBOX, &CharWindow::CMFontBox),
                          owl::OnCommand(CM_FONTMATRIX, &CharWindow::CMFontMatrix),
                          owl::OnMessage(UM_CALCFONTBBOX, &CharWindow::UMCalcFontBBox),
                          owl::OnMessage(UM_CALCGUIDELINES, &CharWindow::UMCalcGuidelines),
                          owl::OnMessage(UM_FONTMATRIXCHANGED, &CharWindow::UMFontMatrixChanged),
                          // editing
                          owl::OnCommand(CM_DELETE, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_REVERSEPATH, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_CORRECTDIRECTIONS, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_NUMERICPOSITION, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_CONVERTTOLINE, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_CONVERTTOCURVE, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_CONVERTTOFLEX, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_INSERTCOMMAND, &CharWindow::CMEditCommand),
                          owl::OnCommand(CM_SETSTARTNODE, &CharWindow::CMSetStartNode),
                          owl::OnMessage(UM_DIVIDECLICK, &CharWindow::UMToolClick),
                          owl::OnMessage(UM_PURGECLICK, &CharWindow::UMToolClick),
                          owl::OnMessage(UM_STARTNODECLICK, &CharWindow::UMToolClick),
                          // glyph tools, composites and subroutines
                          owl::OnCommand(CM_TRANSFORM, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_EXPAND, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_MAKEOUTLINE, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_SMALLCAPS, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_SUBRCREATE, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_SUBRINSERT, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_SUBREXPAND, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_SPACING, &CharWindow::CMGlyphTool),
                          owl::OnCommand(CM_ENCODING, &CharWindow::CMGlyphTool),
                          owl::OnMessage(UM_APPLYSPACING, &CharWindow::UMToolResult),
                          owl::OnCommand(CM_HINTING, &CharWindow::CMGlyphTool),
                          owl::OnMessage(UM_APPLYHINTING, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_CALCHISTOGRAM, &CharWindow::UMToolResult),
                          owl::OnCommand(CM_COMPOSITENEW, &CharWindow::CMComposite),
                          owl::OnCommand(CM_COMPOSITEPOSITION, &CharWindow::CMComposite),
                          owl::OnCommand(CM_COMPOSITEEXPAND, &CharWindow::CMComposite),
                          owl::OnCommand(CM_COMPOSITEEXPANDALL, &CharWindow::CMComposite),
                          owl::OnCommand(CM_COMPOSITESPACING, &CharWindow::CMComposite),
                          owl::OnCommand(CM_COMPOSITESPACINGALL, &CharWindow::CMComposite),
                          owl::OnMessage(UM_APPLYTRANSFORM, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_APPLYEXPAND, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_APPLYOUTLINE, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_PREVIEWSUBR, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_CREATESUBR, &CharWindow::UMToolResult),
                          owl::OnMessage(UM_DELETESUBR, &CharWindow::UMToolResult),
                          // clipboard and print
                          owl::OnCommand(CM_COPYCOMMANDS, &CharWindow::CMCopy),
                          owl::OnCommand(CM_COPYCHARACTER, &CharWindow::CMCopy),
                          owl::OnCommand(CM_PASTE, &CharWindow::CMPaste),
                          owl::OnCommand(CM_CHARPRINT, &CharWindow::CMCharPrint))
