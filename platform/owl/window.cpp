// Window objects: binding windows to objects, table dispatch, command and
// notification routing, creation, the close test and destruction.
#include "platform/owl/window.h"

#include "platform/gdi.h"
#include "platform/owl/application.h"
#include "platform/owl/dialog.h"

#include <algorithm>
#include <unordered_map>

namespace owl {

namespace {

// Never destroyed: a static application object may delete its main window
// after the other statics are gone.
std::unordered_map<HWND, Window*>& Objects() {
    static auto* objects = new std::unordered_map<HWND, Window*>;
    return *objects;
}

// Used only while there is no current Application; otherwise the application's Instance wins.
HINSTANCE moduleInstance = 0;

// Button style bits the push-button object needs (the control itself is the
// dialog layer's).
constexpr DWORD kPushButtonStyle = 0x0;
constexpr DWORD kDefaultPushButtonStyle = 0x1;
constexpr WORD kButtonClicked = 0; // BN_CLICKED
// The scroll-bar control's style and messages.
constexpr DWORD kVerticalBarStyle = 0x1;
constexpr UINT kSetPos = 0x00E0;
constexpr UINT kGetPos = 0x00E1;
constexpr UINT kSetRange = 0x00E2;
constexpr UINT kGetRange = 0x00E3;
// WM_HSCROLL / WM_VSCROLL codes.
constexpr UINT kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4,
               kThumbTrack = 5, kTop = 6, kBottom = 7;

} // namespace

// The object whose window is being made. CreateWindowEx sends messages before it returns the
// handle, so StandardWndProc takes the object from here to bind it at the first of them.
Window* Window::creating_ = nullptr;

HINSTANCE ModuleInstance() {
    if (Application* app = Application::Current()) {
        return app->Instance;
    }
    return moduleInstance;
}

void SetModuleInstance(HINSTANCE instance) {
    moduleInstance = instance;
}

// ---------------------------------------------------------------------------
// Response tables

Handler ResponseTable::Find(ResponseKind kind, UINT number) const {
    // Searches the class's own table before its base's, so a derived entry hides a base entry of
    // the same kind and number. Within one table the first match wins.
    for (const ResponseTable* t = this; t != nullptr; t = t->base_) {
        for (const Response& r : t->entries_) {
            if (r.Kind == kind && r.Number == number) {
                return r.Handle;
            }
        }
    }
    return nullptr;
}

Handler ResponseTable::Find(ResponseKind kind, ResponseKind orKind, UINT number) const {
    // The nearer class counts for more than the kind: an `orKind` entry in the derived table beats
    // a `kind` entry in the base. Only within one table does `kind` win, wherever it stands in the
    // list, which is why `other` is held back until the table has been read through.
    for (const ResponseTable* t = this; t != nullptr; t = t->base_) {
        Handler other = nullptr;
        for (const Response& r : t->entries_) {
            if (r.Number != number) {
                continue;
            }
            if (r.Kind == kind) {
                return r.Handle;
            }
            if (r.Kind == orKind && other == nullptr) {
                other = r.Handle;
            }
        }
        if (other != nullptr) {
            return other;
        }
    }
    return nullptr;
}

const ResponseTable& Window::ClassResponses() {
    // The root of the table chain: its base is nullptr, which ends the search in Find.
    static const ResponseTable table(nullptr, {
                                                  OnMessage(WM_CREATE, &Window::WMCreate),
                                                  OnMessage(WM_CLOSE, &Window::WMClose),
                                                  OnMessage(WM_PAINT, &Window::WMPaint),
                                              });
    return table;
}

// ---------------------------------------------------------------------------
// Life

Window::Window(Window* parent, const char* title) : Title(title ? title : ""), parent_(parent) {
    if (parent_ != nullptr) {
        // The parent owns the child from here on and deletes it in its own destructor. The list
        // keeps the order of construction, which is also the order in which SetupWindow makes the
        // windows.
        parent_->children_.push_back(this);
        Attr.Style = WS_CHILD | WS_VISIBLE;
    } else {
        Attr.Style = WS_OVERLAPPEDWINDOW;
        // For an overlapped window CW_USEDEFAULT in X and W is enough; the system then chooses Y
        // and H as well.
        Attr.X = CW_USEDEFAULT;
        Attr.W = CW_USEDEFAULT;
    }
}

Window::~Window() {
    // Each child removes itself from children_ as it is deleted, so the loop takes the front until
    // the list is empty; an iterator would be invalidated by that removal.
    while (!children_.empty()) {
        delete children_.front(); // leaves the list in its destructor
    }
    if (hwnd_ != 0) {
        // Detach clears hwnd_, so the handle is kept for the DestroyWindow call.
        HWND hwnd = hwnd_;
        // No message reaches the half-destroyed object: the window goes back to
        // its own procedure (or the default one) before it is destroyed.
        Detach();
        DestroyWindow(hwnd);
    }
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Otherwise the next new window could be bound to a deleted object.
    if (creating_ == this) {
        creating_ = nullptr;
    }
    if (Application* app = Application::Current(); app != nullptr && app->MainWindow == this) {
        app->MainWindow = nullptr;
    }
}

// With `orAncestor` the search climbs the parent windows until one has an object. A focus window
// without one, such as the edit field inside a combo box, is thus answered by the object of the
// control around it.
Window* Window::FromHandle(HWND hwnd, bool orAncestor) {
    auto& objects = Objects();
    while (hwnd != 0) {
        auto it = objects.find(hwnd);
        if (it != objects.end()) {
            return it->second;
        }
        if (!orAncestor) {
            break;
        }
        hwnd = GetParent(hwnd);
    }
    return nullptr;
}

void Window::GetWindowClass(WNDCLASS& wc) {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Window::StandardWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = ModuleInstance();
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); // the window colour
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = ClassName();
}

bool Window::Register() {
    WNDCLASS existing;
    // One registration serves all objects that share a class name, so GetWindowClass is asked only
    // while the name is still unknown.
    if (GetClassInfo(ModuleInstance(), ClassName(), &existing)) {
        return true;
    }
    WNDCLASS wc;
    GetWindowClass(wc);
    // Set again after the virtual call, so that the name registered is the one looked up above and
    // used in Create, even if an override of GetWindowClass changed it.
    wc.lpszClassName = ClassName();
    return RegisterClass(&wc) != 0;
}

bool Window::Create() {
    if (hwnd_ != 0) {
        return true;
    }
    if (!Register()) {
        return false;
    }
    // No SetupWindow call here: for a class that uses StandardWndProc, WM_CREATE arrives during
    // the creation and WMCreate runs it.
    return CreateFromAttributes(ClassName(), parent_ != nullptr ? parent_->Handle() : 0);
}

bool Window::CreateFromAttributes(const char* className, HWND parentWindow) {
    // CreateWindowEx has one argument for both: a child window's id or another window's menu.
    // Attr.Menu is therefore ignored when WS_CHILD is set.
    HMENU menu = (Attr.Style & WS_CHILD) != 0 ? static_cast<HMENU>(Attr.Id) : Attr.Menu;
    return MakeBound([&] {
        return CreateWindowEx(Attr.ExStyle, className, Title.c_str(), Attr.Style, Attr.X, Attr.Y,
                              Attr.W, Attr.H, parentWindow, menu, ModuleInstance(), Attr.Param);
    });
}

bool Window::MakeBound(const std::function<HWND()>& make, bool subclass) {
    // Creations nest, since a window's WM_CREATE can make its children; the outer object is put
    // aside and restored.
    Window* outer = creating_;
    creating_ = this;
    HWND hwnd = make();
    creating_ = outer; // also when this object's window took it: an outer creation goes on
    // The window may have been destroyed again while it was being made, so a handle alone does not
    // count as success.
    if (hwnd == 0 || !IsWindow(hwnd)) {
        return false;
    }
    // A handle already set means StandardWndProc bound the object at the first message. It is
    // still 0 when the class has a procedure of its own, as system controls do.
    if (hwnd_ == 0) {
        if (subclass) {
            Attach(hwnd); // a class whose procedure is not ours: subclass it now
        } else {
            // The object is found by its handle, but the window keeps its own procedure.
            Bind(hwnd);
        }
    }
    return hwnd_ != 0;
}

void Window::Bind(HWND hwnd) {
    hwnd_ = hwnd;
    Objects()[hwnd] = this;
}

void Window::Unbind() {
    if (hwnd_ != 0) {
        // The application must not go on using a window that is leaving its object as the keyboard
        // handler.
        if (Application* app = Application::Current();
            app != nullptr && app->KBHandlerWnd == hwnd_) {
            app->KBHandlerWnd = 0;
        }
        auto& objects = Objects();
        auto it = objects.find(hwnd_);
        // Erases the entry only if it is still this object's; the handle may have been bound to
        // another object since.
        if (it != objects.end() && it->second == this) {
            objects.erase(it);
        }
        hwnd_ = 0;
    }
    original_ = nullptr;
}

void Window::Attach(HWND hwnd) {
    if (hwnd == 0) {
        return;
    }
    // Bound before the procedure is swapped, so that StandardWndProc finds the object from the
    // first message on.
    Bind(hwnd);
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_WNDPROC));
    // If the window already uses StandardWndProc, original_ stays null. Storing it would make
    // DefaultProcedure call StandardWndProc again without end.
    if (proc != &Window::StandardWndProc) {
        original_ = proc;
        SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StandardWndProc));
    }
}

void Window::Detach() {
    // Only a subclassed window gets a procedure back. One of our own classes keeps
    // StandardWndProc, which passes messages to DefWindowProc when it finds no object.
    if (hwnd_ != 0 && original_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtr(hwnd_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }
    Unbind();
}

void Window::SetupWindow() {
    // A copy: a child's set-up may build further children.
    std::vector<Window*> children = children_;
    for (Window* child : children) {
        // An earlier child's set-up may have deleted this one. The pointer is only compared with
        // the live list before it is used.
        if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
            continue;
        }
        if (child->AutoCreate && child->Handle() == 0) {
            child->Create();
        }
    }
}

bool Window::CanClose() {
    // A copy for the same reason as in SetupWindow: a close test may add or delete children. The
    // first refusal ends the questions, and children without a window are not asked.
    std::vector<Window*> children = children_;
    for (Window* child : children) {
        if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
            continue;
        }
        if (child->Handle() != 0 && !child->CanClose()) {
            return false;
        }
    }
    return true;
}

void Window::CloseWindow() {
    if (IsMainWindow()) {
        // The main window's close is decided by the application's test. Current() is not null
        // here, as IsMainWindow has just checked it.
        if (Application::Current()->CanClose()) {
            ShutDownWindow();
        }
    } else if (CanClose()) {
        ShutDownWindow();
    }
}

void Window::ShutDownWindow() {
    // The window goes first, while the object is whole, so that its handlers still see WM_DESTROY;
    // ~Window would detach it beforehand. The object must come from `new`, and callers must not
    // touch it afterwards.
    Destroy();
    delete this;
}

void Window::Destroy() {
    if (hwnd_ != 0) {
        DestroyWindow(hwnd_); // WM_NCDESTROY unbinds
    }
}

void Window::Paint(HDC, PAINTSTRUCT&) {}

void Window::Show(int cmdShow) {
    if (hwnd_ != 0) {
        ShowWindow(hwnd_, cmdShow);
    }
}

bool Window::IsMainWindow() const {
    Application* app = Application::Current();
    return app != nullptr && app->MainWindow == this;
}

bool Window::IsSelfOrDescendant(const Window* other) const {
    // Starts at `other` itself, so a window counts as its own descendant; nullptr gives false.
    for (const Window* w = other; w != nullptr; w = w->parent_) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Standard responses

void Window::WMCreate(Message& msg) {
    // The object is already bound, so the children made here can use its handle as their parent
    // window.
    SetupWindow();
    DefaultProcessing(msg);
}

void Window::WMClose(Message&) {
    // The default handling is left out on purpose: DefWindowProc would destroy the window whatever
    // the close test said.
    CloseWindow();
}

void Window::WMPaint(Message& msg) {
    if (original_ != nullptr) {
        DefaultProcessing(msg); // a control paints itself
        return;
    }
    PAINTSTRUCT ps;
    // BeginPaint validates the update region; without it WM_PAINT would keep coming. Paint
    // overrides draw on the device context they get and leave the Begin and End calls to this
    // method.
    BeginPaint(hwnd_, &ps);
    Paint(ps.hdc, ps);
    EndPaint(hwnd_, &ps);
    msg.Result = 0;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT Window::DefaultProcedure(const Message& msg) {
    if (original_ != nullptr) {
        return CallWindowProc(original_, msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
    }
    return DefWindowProc(msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
}

void Window::DefaultProcessing(Message& msg) {
    msg.Result = DefaultProcedure(msg);
}

void Window::HandleMessage(Message& msg) {
    if (msg.Msg == WM_COMMAND) {
        // The low word of lParam tells the two apart: a control's window for a notification, 0 for
        // a menu or accelerator command.
        if (msg.ControlWindow() != 0) {
            RouteNotification(msg);
        } else {
            RouteCommand(msg);
        }
        return;
    }
    // If the bar has no object or no entry for the code, the message goes on to this window's own
    // WM_HSCROLL or WM_VSCROLL entry.
    if ((msg.Msg == WM_HSCROLL || msg.Msg == WM_VSCROLL) && RouteScroll(msg)) {
        return;
    }
    if (Handler h = FindResponse(ResponseKind::Message, msg.Msg)) {
        (this->*h)(msg);
    } else {
        DefaultProcessing(msg);
    }
}

void Window::RouteCommand(Message& msg) {
    // The command goes to the focus window's object and up its parents to this
    // receiver; with the focus elsewhere it starts at the receiver.
    Window* start = CommandStart(FromHandle(GetFocus(), true));
    const UINT id = msg.CommandId();
    // Stops after the receiver, even when that has a parent. With the focus in a control of a
    // child of this window, the order is control, child, this window; the first with an entry
    // takes the command and the others do not see it.
    for (Window* w = start; w != nullptr; w = (w == this) ? nullptr : w->parent_) {
        if (Handler h = w->FindCommandResponse(id)) {
            (w->*h)(msg); // may delete w (or this); nothing of them is touched afterwards
            return;
        }
    }
    DefaultProcessing(msg);
}

Window* Window::CommandStart(Window* focusObject) {
    // The focus may lie in an unrelated window; starting there, the walk would never meet this
    // receiver.
    return focusObject != nullptr && IsSelfOrDescendant(focusObject) ? focusObject : this;
}

Handler Window::FindCommandResponse(UINT id) const {
    // In a dialog a command that names no control window also finds the Child entry of its id, so
    // one entry can serve both the button and the keyboard. In the same table a Command entry goes
    // first.
    if (dynamic_cast<const Dialog*>(this) != nullptr) {
        return Responses().Find(ResponseKind::Command, ResponseKind::Child, id);
    }
    return FindResponse(ResponseKind::Command, id);
}

void Window::RouteNotification(Message& msg) {
    Window* control = FromHandle(msg.ControlWindow());
    // The control's own object has the first say, by notification code, but only if this window is
    // its direct parent; after that the parent's entries are searched by control id.
    if (control != nullptr && control->parent_ == this) {
        if (Handler h = control->FindResponse(ResponseKind::Notify, msg.NotifyCode())) {
            (control->*h)(msg);
            return;
        }
    }
    // A button's click is also the command of its id (in a dialog: OK, Save, Help), as the
    // class library routes it; other notifications reach only the child's entry.
    Handler h = msg.NotifyCode() == kButtonClicked
                    ? Responses().Find(ResponseKind::Child, ResponseKind::Command, msg.CommandId())
                    : FindResponse(ResponseKind::Child, msg.CommandId());
    // Unlike a menu command, a notification does not climb to further parents: what this window
    // has no entry for gets the default handling.
    if (h != nullptr) {
        (this->*h)(msg);
        return;
    }
    DefaultProcessing(msg);
}

bool Window::RouteScroll(Message& msg) {
    Window* bar = FromHandle(msg.ScrollBarWindow());
    if (bar == nullptr || bar->parent_ != this) {
        return false;
    }
    // The scroll code is looked up among the bar's Notify entries, the same kind that serves
    // control notification codes.
    if (Handler h = bar->FindResponse(ResponseKind::Notify, LOWORD(msg.WParam))) {
        (bar->*h)(msg);
        return true;
    }
    return false;
}

LRESULT Window::Perform(UINT msgNumber, WPARAM wParam, LPARAM lParam) {
    Message msg{hwnd_, msgNumber, wParam, lParam, 0};
    // A command performed directly concerns this object alone: it is not routed by the focus and
    // does not climb to the parents. Other messages take the normal way through HandleMessage.
    if (msgNumber == WM_COMMAND && msg.ControlWindow() == 0) {
        if (Handler h = FindCommandResponse(msg.CommandId())) {
            (this->*h)(msg);
        } else {
            DefaultProcessing(msg);
        }
        // `msg` is a local, so its result can be read even if the handler deleted this object.
        return msg.Result;
    }
    HandleMessage(msg);
    return msg.Result;
}

LRESULT Window::PerformChild(UINT id, WORD code) {
    HWND control = hwnd_ != 0 ? GetDlgItem(hwnd_, static_cast<int>(id)) : 0;
    // Built as a control would send it: window 0x0234 with code 1 gives lParam 0x00010234, which
    // ControlWindow() and NotifyCode() take apart again. Only this window's Child entry is tried;
    // without one the result is 0 and no default handling runs.
    Message msg{hwnd_, WM_COMMAND, id, MAKELONG(control, code), 0};
    if (Handler h = FindResponse(ResponseKind::Child, id)) {
        (this->*h)(msg);
    }
    return msg.Result;
}

LRESULT Window::StandardWndProc(HWND hwnd, UINT msgNumber, WPARAM wParam, LPARAM lParam) {
    Window* object = FromHandle(hwnd);
    // A dialog object binds through its dialog procedure, never to a window
    // that its template happens to make first.
    if (object == nullptr && creating_ != nullptr && creating_->hwnd_ == 0 &&
        dynamic_cast<Dialog*>(creating_) == nullptr) {
        object = creating_;
        // Cleared at once, so that a window made while this message is handled is not bound to the
        // same object.
        creating_ = nullptr;
        object->Bind(hwnd);
    }
    if (object == nullptr) {
        return DefWindowProc(hwnd, msgNumber, wParam, lParam);
    }
    // Decided before the handlers run, as they may delete the object. The message comes this way
    // only while the object is bound; ~Window detaches before it destroys, and then no quit is
    // posted from here.
    if (msgNumber == WM_DESTROY && object->IsMainWindow()) {
        PostQuitMessage(0);
    }
    Message msg{hwnd, msgNumber, wParam, lParam, 0};
    object->HandleMessage(msg); // the object may be gone afterwards
    if (msgNumber == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message of a window. The object is looked up afresh because the
        // handler may have deleted it, and its entry must go since the system can give the handle
        // to a new window.
        if (Window* still = FromHandle(hwnd)) {
            still->Unbind();
        }
    }
    return msg.Result;
}

// ---------------------------------------------------------------------------
// Controls

Control::Control(Window* parent, int id, const char* controlClass, const char* text, int x, int y,
                 int w, int h, DWORD style)
    : Window(parent, text), controlClass_(controlClass) {
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    Attr.Style = WS_CHILD | WS_VISIBLE | style;
}

// For a control that a dialog template makes: the object has only the id, and Create attaches it
// to the existing window instead of making one.
Control::Control(Window* parent, int resourceId) : Window(parent, ""), fromResource_(true) {
    Attr.Id = resourceId;
}

bool Control::Create() {
    if (Handle() != 0) {
        return true;
    }
    HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : 0;
    if (fromResource_) {
        // If the parent has no window or no control with this id, Attach gets 0 and does nothing,
        // and Create answers false.
        Attach(parentWindow != 0 ? GetDlgItem(parentWindow, Attr.Id) : 0);
        if (Handle() != 0) {
            SetupWindow();
        }
        return Handle() != 0;
    }
    if (!CreateFromAttributes(controlClass_.c_str(), parentWindow)) {
        return false;
    }
    SetupWindow(); // a control's WM_CREATE went to its own procedure
    return true;
}

LRESULT Control::DefaultProcedure(const Message& msg) {
    if (OriginalProcedure() != nullptr) {
        return CallWindowProc(OriginalProcedure(), msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
    }
    return DefWindowProc(msg.Receiver, msg.Msg, msg.WParam, msg.LParam);
}

ListBox::ListBox(Window* parent, int id, int x, int y, int w, int h, DWORD style)
    : Control(parent, id, "LISTBOX", "", x, y, w, h, style) {}

ComboBox::ComboBox(Window* parent, int id, int x, int y, int w, int h, DWORD style, int textLength)
    : Control(parent, id, "COMBOBOX", "", x, y, w, h, style), TextLength(textLength) {}

Button::Button(Window* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault)
    : Control(parent, id, "BUTTON", text, x, y, w, h,
              WS_TABSTOP | (isDefault ? kDefaultPushButtonStyle : kPushButtonStyle)) {}

// ---------------------------------------------------------------------------
// Scroll bar

OWL_DEFINE_RESPONSE_TABLE(ScrollBar, Control, OnNotify(kLineUp, &ScrollBar::SBLineUp),
                          OnNotify(kLineDown, &ScrollBar::SBLineDown),
                          OnNotify(kPageUp, &ScrollBar::SBPageUp),
                          OnNotify(kPageDown, &ScrollBar::SBPageDown),
                          OnNotify(kThumbPosition, &ScrollBar::SBThumbPosition),
                          OnNotify(kThumbTrack, &ScrollBar::SBThumbTrack),
                          OnNotify(kTop, &ScrollBar::SBTop),
                          OnNotify(kBottom, &ScrollBar::SBBottom))

ScrollBar::ScrollBar(Window* parent, int id, int x, int y, int w, int h, bool horizontal)
    : Control(parent, id, "SCROLLBAR", "", x, y, w, h, horizontal ? 0 : kVerticalBarStyle) {}

ScrollBar::ScrollBar(Window* parent, int resourceId) : Control(parent, resourceId) {}

void ScrollBar::SetRange(int min, int max) {
    // Nothing is stored in the object, so a range set before the window exists is lost.
    if (Handle() != 0) {
        SendMessage(Handle(), kSetRange, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
    }
}

void ScrollBar::GetRange(int& min, int& max) const {
    // Both are set first, so without a window the caller reads the range 0 to 0.
    min = 0;
    max = 0;
    if (Handle() != 0) {
        SendMessage(Handle(), kGetRange, reinterpret_cast<WPARAM>(&min),
                    reinterpret_cast<LPARAM>(&max));
    }
}

int ScrollBar::GetPosition() const {
    return Handle() != 0 ? static_cast<int>(SendMessage(Handle(), kGetPos, 0, 0)) : 0;
}

void ScrollBar::SetPosition(int position) {
    int min = 0;
    int max = 0;
    GetRange(min, max);
    // std::clamp needs its bounds in order, so a reversed range is turned round first. With a
    // range of 0 to 100, a position of 130 becomes 100.
    position = std::clamp(position, std::min(min, max), std::max(min, max));
    // Avoids a needless redraw. Without a window the range is 0 to 0 and GetPosition gives 0, so
    // the two are equal and nothing is sent to handle 0.
    if (position != GetPosition()) {
        SendMessage(Handle(), kSetPos, static_cast<WPARAM>(position), TRUE);
    }
}

void ScrollBar::SBLineUp(Message&) {
    DeltaPos(-LineMagnitude);
}
void ScrollBar::SBLineDown(Message&) {
    DeltaPos(LineMagnitude);
}
void ScrollBar::SBPageUp(Message&) {
    DeltaPos(-PageMagnitude);
}
void ScrollBar::SBPageDown(Message&) {
    DeltaPos(PageMagnitude);
}
void ScrollBar::SBThumbPosition(Message& msg) {
    // The thumb position is the low word of lParam, read as signed so that negative ranges work:
    // 0xFFFB is -5. The high word holds the bar's window.
    SetPosition(static_cast<int16_t>(msg.LowLParam()));
}
void ScrollBar::SBThumbTrack(Message& msg) {
    // Moves the bar while the thumb is still being dragged, not only on release.
    SetPosition(static_cast<int16_t>(msg.LowLParam()));
}

void ScrollBar::SBTop(Message&) {
    int min = 0;
    int max = 0;
    // The limits are read from the control each time, so a range changed by SetRange takes effect
    // at once.
    GetRange(min, max);
    SetPosition(min);
}

void ScrollBar::SBBottom(Message&) {
    int min = 0;
    int max = 0;
    GetRange(min, max);
    SetPosition(max);
}

} // namespace owl
