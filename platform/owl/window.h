// Window objects: a C++ object per window, with message-response tables by
// number (window message, menu command, child-control id, the control's own
// notification code), inherited and overridable; command routing from the
// focus object up to the frame; the window's life from creation through the
// close test to destruction. Control objects wrap the standard controls by
// subclassing them, so their handlers run before the control's own behaviour.
#pragma once

#include "platform/owl/message.h"
#include "platform/user.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace owl {

class Window;

// ---------------------------------------------------------------------------
// Response tables

enum class ResponseKind : uint8_t {
    Message, // a window message number (WM_, UM_)
    Command, // a menu or accelerator command id (WM_COMMAND without a control)
    Child,   // a child control's id: the parent's handler for that control's WM_COMMAND
    Notify,  // a notification code, in the control object's own table (WM_COMMAND from it,
             // or the SB_ code of WM_HSCROLL/WM_VSCROLL from a scroll-bar control)
};

using Handler = void (Window::*)(Message&); // every handler takes the record by reference

struct Response {
    ResponseKind Kind = ResponseKind::Message;
    UINT Number = 0;
    Handler Handle = nullptr;
};

// One class's table: its own entries, then (when none matches) its base class's table.
class ResponseTable {
  public:
    ResponseTable(const ResponseTable* base, std::initializer_list<Response> entries)
        : base_(base), entries_(entries) {}
    // The handler for (kind, number): the most derived class's entry wins.
    Handler Find(ResponseKind kind, UINT number) const;
    // The same for an entry of either kind: the most derived class with one wins, and
    // within one class an entry of `kind` comes before one of `orKind`.
    Handler Find(ResponseKind kind, ResponseKind orKind, UINT number) const;

  private:
    const ResponseTable* base_;
    std::vector<Response> entries_;
};

// Entry makers; `handler` is a member of the class the table belongs to or of a base.
template <class C> Response OnMessage(UINT msg, void (C::*handler)(Message&)) {
    return {ResponseKind::Message, msg, static_cast<Handler>(handler)};
}
template <class C> Response OnCommand(UINT id, void (C::*handler)(Message&)) {
    return {ResponseKind::Command, id, static_cast<Handler>(handler)};
}
template <class C> Response OnChild(UINT id, void (C::*handler)(Message&)) {
    return {ResponseKind::Child, id, static_cast<Handler>(handler)};
}
template <class C> Response OnNotify(UINT code, void (C::*handler)(Message&)) {
    return {ResponseKind::Notify, code, static_cast<Handler>(handler)};
}

// In the class body: declares the class's table (the members after it are public).
#define OWL_DECLARE_RESPONSE_TABLE()                                                               \
  public:                                                                                          \
    static const ::owl::ResponseTable& ClassResponses();                                           \
    const ::owl::ResponseTable& Responses() const override {                                       \
        return ClassResponses();                                                                   \
    }

// In the source file: the table of `Class`, which continues with `Base`'s table.
//   OWL_DEFINE_RESPONSE_TABLE(FrameWindow, owl::MDIFrame,
//       owl::OnMessage(WM_SIZE, &FrameWindow::WMSize),
//       owl::OnCommand(CM_EXIT, &FrameWindow::CMExit));
#define OWL_DEFINE_RESPONSE_TABLE(Class, Base, ...)                                                \
    const ::owl::ResponseTable& Class::ClassResponses() {                                          \
        static const ::owl::ResponseTable table(&Base::ClassResponses(), {__VA_ARGS__});           \
        return table;                                                                              \
    }

// ---------------------------------------------------------------------------
// Window objects

// What CreateWindow is given. A window with a parent starts as a visible child at 0, 0;
// one without as an overlapped window at the system's default place.
struct WindowAttributes {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, W = 0, H = 0;
    HMENU Menu = 0;        // a top-level window's menu bar
    int Id = 0;            // a child window's id
    void* Param = nullptr; // the creation parameter (CREATESTRUCT::lpCreateParams)
};

// The module the program's window classes are registered for (the application's).
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// A window object. Objects live on the heap: closing a window (CloseWindow,
// ShutDownWindow) deletes its object (not so a dialog's, which its builder
// frees after the run). A parent object owns its child objects
// and deletes those still attached when it is deleted; a child deleted first
// leaves its parent's list. Deleting an object whose window still exists
// destroys the window.
class Window {
  public:
    explicit Window(Window* parent, const char* title = "");
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return hwnd_; } // 0 before Create and after destruction
    Window* Parent() const { return parent_; }
    // Child objects in the order they were built (the classic child list).
    const std::vector<Window*>& Children() const { return children_; }

    std::string Title;      // window text given at creation
    WindowAttributes Attr;  // creation attributes
    bool AutoCreate = true; // the parent's SetupWindow creates this child's window

    // The object of a window (the window itself or, with `orAncestor`, its
    // nearest ancestor that has one); nullptr when none.
    static Window* FromHandle(HWND hwnd, bool orAncestor = false);

    // --- Class ---------------------------------------------------------------
    // The window class name; the class is registered at the first creation.
    virtual const char* ClassName() { return "OwlWindow"; }
    // The class's attributes (the standard window procedure, arrow cursor,
    // white background, CS_HREDRAW | CS_VREDRAW). Override to change them;
    // unregister the class first to make a new style take effect.
    virtual void GetWindowClass(WNDCLASS& wc);
    // Registers ClassName() when it is not registered yet; false when that fails.
    bool Register();

    // --- Life ----------------------------------------------------------------
    // Makes the window (registering the class first). SetupWindow runs while the
    // window is being created (on WM_CREATE), before WM_SIZE and before it is shown.
    virtual bool Create();
    // Set-up after the window exists: creates the windows of the child objects
    // that have none yet (AutoCreate). Overrides call it where their step list says.
    virtual void SetupWindow();
    // The close test: true when every child object with a window agrees (asked
    // in child-list order; the first refusal ends the asking).
    virtual bool CanClose();
    // What WM_CLOSE does: asks the close test (the application's for the main
    // window) and, when it agrees, ShutDownWindow.
    virtual void CloseWindow();
    // Destroys the window and deletes the object.
    void ShutDownWindow();
    // Destroys the window; the object stays.
    virtual void Destroy();
    // Paints the client area (WM_PAINT between BeginPaint and EndPaint); nothing here.
    virtual void Paint(HDC dc, PAINTSTRUCT& ps);
    // Shows the window (ShowWindow).
    void Show(int cmdShow);
    // This object is the application's main window.
    bool IsMainWindow() const;
    // `other` is this object or one of its descendants (by the parent chain of objects).
    bool IsSelfOrDescendant(const Window* other) const;

    // --- Dispatch ------------------------------------------------------------
    // "Performing" a message: the object's own handler is called directly, not
    // through the queue or SendMessage. A command (WM_COMMAND without control)
    // goes to this object's command handler, without routing from the focus.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The handler of child id `id` in this object's table, as a click on that
    // control would reach it (the control window is given when it exists).
    LRESULT PerformChild(UINT id, WORD code = 0);
    // The standard handling that a handler continues with: the window's default
    // procedure (DefWindowProc, DefFrameProc, DefMDIChildProc, the control's own,
    // or the dialog manager's); the result lands in msg.Result.
    void DefaultProcessing(Message& msg);
    // Dispatches one message the way the window procedure does.
    void HandleMessage(Message& msg);
    // The handler for (kind, number) in this object's tables, nullptr when none.
    Handler FindResponse(ResponseKind kind, UINT number) const {
        return Responses().Find(kind, number);
    }
    // The handler a command with this id runs here. A dialog's buttons are its commands
    // too, as in the class library: an entry for the command or for the child with that id
    // answers, whether the command came from a menu, a key or a click on the button.
    Handler FindCommandResponse(UINT id) const;

    static const ResponseTable& ClassResponses();
    virtual const ResponseTable& Responses() const { return ClassResponses(); }

    // --- Standard responses (entries of the base table; a derived handler
    // calls them to get the library's handling) ------------------------------
    void WMCreate(Message& msg); // SetupWindow, then the default
    void WMClose(Message& msg);  // CloseWindow
    void WMPaint(Message& msg);  // BeginPaint, Paint, EndPaint

    // The window procedure of every class the objects register.
    static LRESULT StandardWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  protected:
    // The procedure that DefaultProcessing calls; DefWindowProc here.
    virtual LRESULT DefaultProcedure(const Message& msg);
    // Creates the window with CreateWindowEx from the attributes; the object is
    // bound to it from its first message.
    bool CreateFromAttributes(const char* className, HWND parentWindow);
    // Runs `make`, which makes this object's window and answers it: the window's
    // first messages, which arrive before its handle is known, bind it to this
    // object. A window that got no message of ours is bound afterwards, and
    // subclassed when `subclass` is set.
    bool MakeBound(const std::function<HWND()>& make, bool subclass = true);
    // Binds an existing window (a control, a dialog) to this object and
    // subclasses it when its procedure is not the standard one.
    void Attach(HWND hwnd);
    // Undoes Attach (the window procedure is put back); the window stays.
    void Detach();
    // The window's own procedure before subclassing (nullptr when it is ours).
    WNDPROC OriginalProcedure() const { return original_; }
    // Where a menu command received by this window starts its way up: the
    // object of the focus window when it is this one or below it, else this.
    virtual Window* CommandStart(Window* focusObject);

  private:
    friend class Dialog;
    void Bind(HWND hwnd);
    void Unbind();
    void RouteCommand(Message& msg);
    void RouteNotification(Message& msg);
    bool RouteScroll(Message& msg);

    static Window* creating_; // the object whose window is being made

    HWND hwnd_ = 0;
    Window* parent_ = nullptr;
    std::vector<Window*> children_;
    WNDPROC original_ = nullptr;
};

// ---------------------------------------------------------------------------
// Control objects

// A standard control (list box, combo box, button, ...) as an object: either
// created by the object (parent, id, class, text, place) or, in a dialog, the
// template's control with that id, taken over when the dialog is set up (a
// template without it leaves the object without a window, harmlessly). The
// object's handlers see the control's messages first; DefaultProcessing is
// the control's own behaviour ("the inherited press handling").
class Control : public Window {
  public:
    Control(Window* parent, int id, const char* controlClass, const char* text, int x, int y, int w,
            int h, DWORD style);
    Control(Window* parent, int resourceId); // the dialog template's control

    int Id() const { return Attr.Id; }
    bool FromResource() const { return fromResource_; }

    const char* ClassName() override { return controlClass_.c_str(); }
    bool Create() override; // creates the control, or takes over the template's

  protected:
    LRESULT DefaultProcedure(const Message& msg) override;

  private:
    std::string controlClass_;
    bool fromResource_ = false;
};

// The standard controls the program specialises.
class ListBox : public Control {
  public:
    ListBox(Window* parent, int id, int x, int y, int w, int h, DWORD style);
    ListBox(Window* parent, int resourceId) : Control(parent, resourceId) {}
};

class ComboBox : public Control {
  public:
    // `textLength` is the longest text the edit part takes (0: no limit).
    ComboBox(Window* parent, int id, int x, int y, int w, int h, DWORD style, int textLength = 0);
    ComboBox(Window* parent, int resourceId) : Control(parent, resourceId) {}
    int TextLength = 0;
};

class Button : public Control {
  public:
    // A push button; `isDefault` makes it the default push button.
    Button(Window* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault);
    Button(Window* parent, int resourceId) : Control(parent, resourceId) {}
};

// A scroll-bar control as an object: it turns the scroll codes its parent
// receives from it into position changes (line and page steps, the thumb),
// through one overridable position setter.
class ScrollBar : public Control {
  public:
    ScrollBar(Window* parent, int id, int x, int y, int w, int h, bool horizontal);
    ScrollBar(Window* parent, int resourceId);

    int LineMagnitude = 1;  // step of SB_LINEUP / SB_LINEDOWN
    int PageMagnitude = 10; // step of SB_PAGEUP / SB_PAGEDOWN

    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    int GetPosition() const;
    // Moves the thumb to `position`, clamped to the range.
    virtual void SetPosition(int position);
    // SetPosition(GetPosition() + delta).
    void DeltaPos(int delta) { SetPosition(GetPosition() + delta); }

    OWL_DECLARE_RESPONSE_TABLE()
    void SBLineUp(Message& msg);
    void SBLineDown(Message& msg);
    void SBPageUp(Message& msg);
    void SBPageDown(Message& msg);
    void SBThumbPosition(Message& msg); // the thumb's position is the low word of lParam (signed)
    void SBThumbTrack(Message& msg);
    void SBTop(Message& msg);
    void SBBottom(Message& msg);
};

} // namespace owl
