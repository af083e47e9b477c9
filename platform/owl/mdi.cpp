// MDI frame, client and child objects.
#include "platform/owl/mdi.h"

#include "platform/owl/application.h"

namespace owl {

// ---------------------------------------------------------------------------
// Client

MDIClient::MDIClient(MDIFrame* frame) : Window(frame, "") {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    // The menu handle is copied while the client object is built, so a WindowMenu the frame gets
    // later does not reach an existing client.
    ClientAttr.hWindowMenu = frame != nullptr ? frame->WindowMenu : 0;
    ClientAttr.idFirstChild = FIRST_MDI_CHILD_ID;
    AutoCreate = false; // the frame's set-up makes it before the other children
}

bool MDIClient::Create() {
    if (Handle() != 0) {
        return true;
    }
    // The MDICLIENT class reads a CLIENTCREATESTRUCT through the creation parameter. ClientAttr is
    // a member, so the pointer stays good as long as the object lives.
    Attr.Param = &ClientAttr;
    HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : 0;
    if (!CreateFromAttributes(ClassName(), parentWindow)) {
        return false;
    }
    // WM_CREATE went to the system class's own procedure, so WMCreate did not run and the set-up
    // is started by hand.
    SetupWindow();
    return true;
}

HWND MDIClient::ActiveChildWindow() const {
    if (Handle() == 0) {
        return 0;
    }
    // The window is in the low word; the high word can carry the maximized flag, so an answer of
    // 0x00010234 means window 0x0234.
    return LOWORD(static_cast<uintptr_t>(SendMessage(Handle(), WM_MDIGETACTIVE, 0, 0)));
}

LRESULT MDIClient::DefaultProcedure(const Message& msg) {
    if (OriginalProcedure() != nullptr) {
        return CallWindowProc(OriginalProcedure(), msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
    }
    return DefWindowProc(msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
}

// ---------------------------------------------------------------------------
// Child

OWL_DEFINE_RESPONSE_TABLE(MDIChild, Window, OnMessage(WM_MDIACTIVATE, &MDIChild::WMMDIActivate))

MDIChild::MDIChild(MDIFrame* frame, const char* title) : Window(frame, title) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME |
                 WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    Attr.X = CW_USEDEFAULT;
    Attr.Y = CW_USEDEFAULT;
    Attr.W = CW_USEDEFAULT;
    Attr.H = CW_USEDEFAULT;
    AutoCreate = false; // children are made through the frame
}

MDIChild::~MDIChild() {
    // Destroyed through the client while the object is still an MDI child, so the
    // client's bookkeeping (active child, Window menu) stays right.
    if (Handle() != 0) {
        // After this Handle() is 0, because WM_NCDESTROY unbinds, and ~Window has no window left
        // to destroy. Overrides in classes derived from MDIChild are no longer reached here.
        MDIChild::Destroy();
    }
}

MDIFrame* MDIChild::Frame() const {
    return dynamic_cast<MDIFrame*>(Parent());
}

bool MDIChild::Create() {
    if (Handle() != 0) {
        return true;
    }
    // A child can be made only once the frame's set-up has created the client window; before that
    // Create answers false.
    MDIFrame* frame = Frame();
    if (frame == nullptr || frame->ClientWnd == nullptr || frame->ClientWnd->Handle() == 0 ||
        !Register()) {
        return false;
    }
    MDICREATESTRUCT mcs;
    mcs.szClass = ClassName();
    mcs.szTitle = Title.c_str();
    mcs.hOwner = ModuleInstance();
    mcs.x = Attr.X;
    mcs.y = Attr.Y;
    mcs.cx = Attr.W;
    mcs.cy = Attr.H;
    mcs.style = static_cast<LONG>(Attr.Style);
    mcs.lParam = reinterpret_cast<LPARAM>(Attr.Param);
    HWND client = frame->ClientWnd->Handle();
    // WM_MDICREATE makes the window before SendMessage returns, so MakeBound can hand this object
    // to the window's first message. The set-up then runs from WMCreate, not from here.
    return MakeBound([&] {
        return static_cast<HWND>(
            SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    });
}

void MDIChild::Destroy() {
    if (Handle() == 0) {
        return;
    }
    MDIFrame* frame = Frame();
    if (frame != nullptr && frame->ClientWnd != nullptr && frame->ClientWnd->Handle() != 0) {
        SendMessage(frame->ClientWnd->Handle(), WM_MDIDESTROY, Handle(), 0);
    } else {
        // Also the path while the frame object is being deleted: inside ~Window its dynamic type
        // is already Window, so Frame() answers nullptr.
        DestroyWindow(Handle());
    }
}

void MDIChild::WMMDIActivate(Message& msg) {
    // DefMDIChildProc has to see the activation too, so a class that handles WM_MDIACTIVATE itself
    // should still pass it on.
    DefaultProcessing(msg);
}

LRESULT MDIChild::DefaultProcedure(const Message& msg) {
    return DefMDIChildProc(msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
}

// ---------------------------------------------------------------------------
// Frame

OWL_DEFINE_RESPONSE_TABLE(MDIFrame, Window, OnCommand(CM_TILECHILDREN, &MDIFrame::CMTileChildren),
                          OnCommand(CM_CASCADECHILDREN, &MDIFrame::CMCascadeChildren),
                          OnCommand(CM_ARRANGEICONS, &MDIFrame::CMArrangeIcons),
                          OnCommand(CM_CLOSECHILDREN, &MDIFrame::CMCloseChildren))

MDIFrame::MDIFrame(const char* title, HMENU menu, HMENU windowMenu)
    : Window(nullptr, title), WindowMenu(windowMenu) {
    Attr.Menu = menu;
    // Keeps the frame's own painting off the client window that covers its inside.
    Attr.Style |= WS_CLIPCHILDREN;
}

MDIClient* MDIFrame::InitClientWindow() {
    return new MDIClient(this);
}

MDIChild* MDIFrame::InitChild() {
    return nullptr;
}

MDIChild* MDIFrame::CreateChild() {
    MDIChild* child = InitChild();
    if (child == nullptr) {
        return nullptr;
    }
    // The cast relies on MakeWindow answering either the child it was given or nullptr.
    if (Application* app = Application::Current()) {
        return static_cast<MDIChild*>(app->MakeWindow(child));
    }
    // Without an application object the same rule is kept here: a child whose window cannot be
    // made is deleted, so the caller gets a child with a window or nullptr.
    if (!child->Create()) {
        delete child;
        return nullptr;
    }
    return child;
}

void MDIFrame::SetupWindow() {
    if (ClientWnd == nullptr) {
        // Called at set-up rather than in the constructor, where an override in a derived frame
        // would not be reached yet.
        ClientWnd = InitClientWindow();
    }
    if (ClientWnd != nullptr) {
        ClientWnd->Create();
    }
    // Skips the client, whose AutoCreate is false, and makes the windows of the remaining children
    // that want one.
    Window::SetupWindow();
}

MDIChild* MDIFrame::GetActiveChild() const {
    if (ClientWnd == nullptr) {
        return nullptr;
    }
    // With no active child the handle is 0, FromHandle finds nothing and the cast passes the
    // nullptr on.
    return dynamic_cast<MDIChild*>(FromHandle(ClientWnd->ActiveChildWindow()));
}

std::vector<MDIChild*> MDIFrame::MDIChildren() const {
    std::vector<MDIChild*> result;
    for (Window* w : Children()) {
        if (auto* child = dynamic_cast<MDIChild*>(w)) {
            result.push_back(child);
        }
    }
    return result;
}

void MDIFrame::TileChildren() {
    if (ClientWnd != nullptr && ClientWnd->Handle() != 0) {
        SendMessage(ClientWnd->Handle(), WM_MDITILE, 0, 0);
    }
}

void MDIFrame::CascadeChildren() {
    if (ClientWnd != nullptr && ClientWnd->Handle() != 0) {
        SendMessage(ClientWnd->Handle(), WM_MDICASCADE, 0, 0);
    }
}

void MDIFrame::ArrangeIcons() {
    if (ClientWnd != nullptr && ClientWnd->Handle() != 0) {
        SendMessage(ClientWnd->Handle(), WM_MDIICONARRANGE, 0, 0);
    }
}

bool MDIFrame::CloseChildren() {
    std::vector<MDIChild*> children = MDIChildren();
    for (MDIChild* child : children) {
        // Closing waits until every child with a window has agreed. If the second of three
        // refuses, the third is not asked and all three stay open.
        if (child->Handle() != 0 && !child->CanClose()) {
            return false;
        }
    }
    for (MDIChild* child : MDIChildren()) { // afresh: a close test may have changed the list
        if (child->Handle() != 0) {
            // Deletes the child, which takes itself out of the frame's list; the loop is not upset
            // because it runs over the copy MDIChildren() returned.
            child->ShutDownWindow();
        }
    }
    return true;
}

void MDIFrame::CMTileChildren(Message&) {
    TileChildren();
}
void MDIFrame::CMCascadeChildren(Message&) {
    CascadeChildren();
}
void MDIFrame::CMArrangeIcons(Message&) {
    ArrangeIcons();
}
void MDIFrame::CMCloseChildren(Message&) {
    CloseChildren();
}

Window* MDIFrame::CommandStart(Window* focusObject) {
    Window* start = Window::CommandStart(focusObject);
    // Looks for an MDI child between the starting object and the frame. With the focus in an edit
    // control of a child, the command starts at that control and passes the child on its way up.
    for (Window* w = start; w != nullptr && w != this; w = w->Parent()) {
        if (dynamic_cast<MDIChild*>(w) != nullptr && w->Parent() == this) {
            return start; // inside a child: from the focus up
        }
    }
    if (MDIChild* active = GetActiveChild()) {
        // With the focus on a toolbar button, say, the command skips the toolbar and starts at the
        // active child. That child's object parent is the frame, so the walk in RouteCommand still
        // ends at the frame.
        return active;
    }
    return start;
}

LRESULT MDIFrame::DefaultProcedure(const Message& msg) {
    // The client is 0 for messages that come before the set-up, such as WM_NCCREATE. Later
    // DefFrameProc needs it, for instance to activate a child when its Window menu id, from
    // FIRST_MDI_CHILD_ID up, arrives as an unhandled command.
    HWND client = ClientWnd != nullptr ? ClientWnd->Handle() : 0;
    return DefFrameProc(msg.Receiver, client, msg.Msg, msg.WParam, msg.LParam);
}

} // namespace owl
