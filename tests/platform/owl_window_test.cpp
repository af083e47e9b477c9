// Window objects on the headless window system: response tables, command and
// notification routing, set-up order, class registration, subclassed controls.
#include "platform/backend/headless.h"
#include "platform/menus.h"
#include "platform/owl.h"
#include "platform/user/modal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using owl::Message;

// Messages from WM_USER up are private to a window class, so these numbers do not clash with what
// the system sends while a window is created, focused or destroyed.
constexpr UINT UM_PING = WM_USER + 1;
constexpr UINT UM_BASEONLY = WM_USER + 2;
constexpr UINT UM_UNHANDLED = WM_USER + 3;

// Shared by all the window classes below, which append to it in call order. Tests compare it as a
// sequence, so an extra or missing call fails just as a wrong order does. Creation, activation and
// closing write notes too, which is why tests clear it right before the step they measure.
std::vector<std::string> journal;
void Note(const std::string& s) {
    journal.push_back(s);
}

struct OwlWindowTest : ::testing::Test {
    // The backend has to be in place before a test creates its first window. The journal is a
    // global, so notes of an earlier test would otherwise turn up in this one.
    void SetUp() override {
        platform::UseHeadlessBackend();
        journal.clear();
    }
};

// --- Tables -----------------------------------------------------------------

class BaseWindow : public owl::Window {
  public:
    BaseWindow() : Window(nullptr, "base") {}
    // DerivedWindow does not override this, so both share one registered window class; what tells
    // them apart is the response table of the object, not the class of the window.
    const char* ClassName() override { return "OwlTestBase"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Ping(Message& m) {
        Note("base ping");
        // Result becomes the return value of SendMessage or Perform, so 1 here and 2 in BaseOnly
        // also show which handler answered.
        m.Result = 1;
    }
    void BaseOnly(Message& m) {
        Note("base only");
        m.Result = 2;
    }
};
// The second argument names the base class, whose table is searched when no entry here matches.
OWL_DEFINE_RESPONSE_TABLE(BaseWindow, owl::Window, owl::OnMessage(UM_PING, &BaseWindow::Ping),
                          owl::OnMessage(UM_BASEONLY, &BaseWindow::BaseOnly))

class DerivedWindow : public BaseWindow {
  public:
    OWL_DECLARE_RESPONSE_TABLE()
    void Ping(Message& m) {
        Note("derived ping");
        BaseWindow::Ping(m); // the inherited handling, called explicitly
        // This must follow the base call, which assigns 1 rather than adding: 1 + 10 = 11 reaches
        // the sender. Added earlier, the 10 would be overwritten.
        m.Result += 10;
    }
};
// Only UM_PING is replaced. UM_BASEONLY has no entry here and is still found in BaseWindow's
// table, which gives the 2 expected below.
OWL_DEFINE_RESPONSE_TABLE(DerivedWindow, BaseWindow, owl::OnMessage(UM_PING, &DerivedWindow::Ping))

TEST_F(OwlWindowTest, DerivedTableOverridesAndInheritsTheBaseEntries) {
    auto* w = new DerivedWindow;
    ASSERT_TRUE(w->Create());
    HWND h = w->Handle();
    EXPECT_EQ(owl::Window::FromHandle(h), w);
    EXPECT_EQ(SendMessage(h, UM_PING, 0, 0), 11);
    EXPECT_EQ(SendMessage(h, UM_BASEONLY, 0, 0), 2);
    EXPECT_EQ(SendMessage(h, UM_UNHANDLED, 0, 0), 0); // DefWindowProc
    EXPECT_EQ(journal, (std::vector<std::string>{"derived ping", "base ping", "base only"}));

    // A plain base object keeps its own entry.
    BaseWindow base;
    // The object was never created as a window, so the message goes straight to its table. The
    // answer is 1 and not 11, as the derived entry leaves the base table as it was.
    EXPECT_EQ(base.Perform(UM_PING), 1); // performing needs no window
    delete w;
    EXPECT_FALSE(IsWindow(h)); // deleting the object destroyed its window
    EXPECT_EQ(owl::Window::FromHandle(h), nullptr);
}

// --- MDI command routing ----------------------------------------------------

constexpr UINT CM_SHARED = 500; // handled by children and frame
// Neither View nor Child has an entry for this, so it has to climb past both to reach the frame.
constexpr UINT CM_FRAMEONLY = 501;
// Only View's table holds this one, so a search that starts at the child or above ends without a
// handler.
constexpr UINT CM_VIEWONLY = 502;
constexpr UINT CM_CLOSEME = 503; // a child closes itself from its own handler
constexpr UINT CM_EXIT = 504;    // the frame performs WM_CLOSE on itself

class View : public owl::Window {
  public:
    explicit View(owl::Window* parent) : Window(parent, "") {}
    const char* ClassName() override { return "OwlTestView"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void ViewOnly(Message&) { Note("view"); }
};
OWL_DEFINE_RESPONSE_TABLE(View, owl::Window, owl::OnCommand(CM_VIEWONLY, &View::ViewOnly))

class Child : public owl::MDIChild {
  public:
    Child(owl::MDIFrame* frame, const std::string& name)
        : MDIChild(frame, name.c_str()), name(name) {
        // Only the object is made here. Its window follows when the child's own window is set up,
        // since a child window needs an existing parent.
        view = new View(this);
    }
    // Lets a test see that the object itself went away, which a check of the window handle alone
    // would not show.
    ~Child() override { Note(name + " deleted"); }
    const char* ClassName() override { return "OwlTestChild"; }
    // The note is written before the decision, so a refusal is journaled too. With refuse set, the
    // base class is not asked at all.
    bool CanClose() override {
        Note(name + " asked");
        return !refuse && MDIChild::CanClose();
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void Shared(Message&) { Note(name); }
    // The object may be deleted by the time CloseWindow returns, so no member may be touched after
    // the call.
    void CloseMe(Message&) { CloseWindow(); }
    // WParam is nonzero for the child that becomes active and zero for the one that loses
    // activation. This entry takes the message first, so the base handling has to be called by
    // hand.
    void MdiActivate(Message& m) {
        Note(name + (m.WParam ? " on" : " off"));
        WMMDIActivate(m);
    }
    std::string name;
    View* view;
    bool refuse = false;
};
OWL_DEFINE_RESPONSE_TABLE(Child, owl::MDIChild, owl::OnCommand(CM_SHARED, &Child::Shared),
                          owl::OnCommand(CM_CLOSEME, &Child::CloseMe),
                          owl::OnMessage(WM_MDIACTIVATE, &Child::MdiActivate))

class Frame : public owl::MDIFrame {
  public:
    Frame() : MDIFrame("frame", 0) {}
    ~Frame() override { Note("frame deleted"); }
    const char* ClassName() override { return "OwlTestFrame"; }
    // It takes no arguments, so the name comes from nextName, which has to be set before
    // CreateChild is called.
    owl::MDIChild* InitChild() override { return new Child(this, nextName); }
    void TileChildren() override {
        Note("tile");
        MDIFrame::TileChildren();
    }
    // CreateChild gets its object from InitChild, which reads the name stored just before. The
    // downcast holds because InitChild makes nothing but Child objects; a null result stays null
    // and is caught by the assertions in the fixture's set-up.
    Child* Open(const std::string& name) {
        nextName = name;
        return static_cast<Child*>(CreateChild());
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void Shared(Message&) { Note("frame"); }
    void FrameOnly(Message&) { Note("frame only"); }
    // The close runs inside the command handler and may delete the frame, so this has to stay the
    // last statement.
    void Exit(Message&) { Perform(WM_CLOSE); }
    std::string nextName;
};
OWL_DEFINE_RESPONSE_TABLE(Frame, owl::MDIFrame, owl::OnCommand(CM_SHARED, &Frame::Shared),
                          owl::OnCommand(CM_FRAMEONLY, &Frame::FrameOnly),
                          owl::OnCommand(CM_EXIT, &Frame::Exit))

struct OwlMdiTest : OwlWindowTest {
    // The order counts: the frame is assigned before InitInstance, which gives it its window and
    // MDI client, and only then can children be opened. B is opened last and is therefore the
    // active child when a test starts. Opening writes activation notes, hence the clear at the
    // end.
    void SetUp() override {
        OwlWindowTest::SetUp();
        app = std::make_unique<owl::Application>("test");
        frame = new Frame;
        app->MainWindow = frame;
        ASSERT_TRUE(app->InitInstance());
        ASSERT_NE(frame->ClientWnd, nullptr);
        ASSERT_NE(frame->ClientWnd->Handle(), 0);
        a = frame->Open("A");
        b = frame->Open("B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        journal.clear();
    }
    // The fixture deletes no window object itself. The frame, a and b are plain pointers, and a
    // test may have closed what they point to, so a delete here could hit an object that is
    // already gone.
    void TearDown() override { app.reset(); }
    // The command goes to the frame's window wherever the focus is, as from a menu. The low word
    // of lParam would hold a control's handle and the high word a notification code: a menu sends
    // 0, an accelerator 1 in the high word, that is 65536.
    void Command(UINT id, bool accelerator = false) {
        SendMessage(frame->Handle(), WM_COMMAND, id, accelerator ? MAKELONG(0, 1) : 0);
    }
    std::unique_ptr<owl::Application> app;
    Frame* frame = nullptr;
    Child* a = nullptr;
    Child* b = nullptr;
};

TEST_F(OwlMdiTest, ChildrenLiveInTheClientAndBelongToTheFrame) {
    EXPECT_EQ(GetParent(a->Handle()), frame->ClientWnd->Handle());
    EXPECT_EQ(a->Parent(), frame);
    // The list keeps the order of opening, which later tests rely on when the children are asked
    // one after the other.
    EXPECT_EQ(frame->MDIChildren(), (std::vector<owl::MDIChild*>{a, b}));
    EXPECT_EQ(frame->GetActiveChild(), b);
    EXPECT_NE(a->view->Handle(), 0); // the child's set-up made its view
    EXPECT_EQ(GetParent(a->view->Handle()), a->Handle());
}

TEST_F(OwlMdiTest, ActivationReachesBothChildObjects) {
    // The request goes to the client, which then tells both children: B was active after the
    // set-up and hears of its loss first, then A of its gain.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, a->Handle(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"B off", "A on"}));
    EXPECT_EQ(frame->GetActiveChild(), a);
}

TEST_F(OwlMdiTest, CommandsGoFromTheFocusObjectUpToTheFrame) {
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, a->Handle(), 0);
    SetFocus(a->view->Handle());
    // Drops the notes of the activation, so that only the commands are left to compare.
    journal.clear();
    Command(CM_VIEWONLY);
    Command(CM_SHARED);
    Command(CM_FRAMEONLY);
    Command(CM_SHARED, true); // from an accelerator
    // The search starts at the view with the focus and stops at the first handler. CM_SHARED is
    // not in the view's table, so A takes it and the frame's own entry is not reached;
    // CM_FRAMEONLY passes the view and A.
    EXPECT_EQ(journal, (std::vector<std::string>{"view", "A", "frame only", "A"}));

    // With the focus on the client, the frame or nowhere, the active child comes first.
    for (HWND focus : {frame->ClientWnd->Handle(), frame->Handle(), HWND{0}}) {
        SetFocus(focus);
        journal.clear();
        Command(CM_SHARED);
        Command(CM_FRAMEONLY);
        Command(CM_VIEWONLY); // the view is below the start: nobody takes it
        EXPECT_EQ(journal, (std::vector<std::string>{"A", "frame only"})) << "focus " << focus;
    }

    // Without children the frame takes them.
    frame->CloseChildren();
    // Closing left notes of children asked and deleted, which do not belong to the comparison.
    journal.clear();
    Command(CM_SHARED);
    EXPECT_EQ(journal, (std::vector<std::string>{"frame"}));
}

TEST_F(OwlMdiTest, WindowMenuCommandsReachTheFramesOperations) {
    SetFocus(a->Handle());
    journal.clear();
    Command(owl::CM_TILECHILDREN);
    EXPECT_EQ(journal, (std::vector<std::string>{"tile"}));
    // Routing starts from a WM_COMMAND at the frame's window. Sent to the child's window, the same
    // id is not passed up, so no child closes; two lines below it goes to the frame and closes
    // them.
    SendMessage(a->Handle(), WM_COMMAND, owl::CM_CLOSECHILDREN, 0); // not the child's: default
    EXPECT_TRUE(IsWindow(a->Handle()));
    Command(owl::CM_CLOSECHILDREN);
    EXPECT_TRUE(frame->MDIChildren().empty());
}

TEST_F(OwlMdiTest, AChildMayCloseItselfFromACommandHandler) {
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, a->Handle(), 0);
    SetFocus(a->view->Handle());
    // The handle is copied first, because a points to a deleted object once the command has run.
    HWND aWindow = a->Handle();
    journal.clear();
    Command(CM_CLOSEME); // routed from the view to A, which deletes itself
    EXPECT_FALSE(IsWindow(aWindow));
    EXPECT_EQ(frame->MDIChildren(), (std::vector<owl::MDIChild*>{b}));
    // Only the first note is checked, as the closing and the change of the active child write
    // further ones.
    EXPECT_EQ(journal.front(), "A asked");
    // Running the loop afterwards shows that nothing still queued trips over the deleted child,
    // and that closing it did not end the program.
    EXPECT_TRUE(app->RunUntilIdle());
}

TEST_F(OwlMdiTest, CtrlF4ThroughTheLoopAsksTheActiveChild) {
    SetFocus(b->view->Handle());
    // With a refusing child the key combination can be seen to ask without destroying anything, so
    // b stays usable for the second half.
    b->refuse = true;
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::PressKey(VK_F4);
    platform::headless::KeyUp(VK_CONTROL);
    EXPECT_TRUE(app->RunUntilIdle());
    // Counting catches a key that is handled twice, which a search for the note would miss; other
    // notes may stand around it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B asked"), 1);
    EXPECT_TRUE(IsWindow(b->Handle())); // refused: stays

    b->refuse = false;
    HWND bWindow = b->Handle();
    SetFocus(b->view->Handle());
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::PressKey(VK_F4);
    platform::headless::KeyUp(VK_CONTROL);
    EXPECT_TRUE(app->RunUntilIdle());
    EXPECT_FALSE(IsWindow(bWindow));
    EXPECT_EQ(frame->MDIChildren(), (std::vector<owl::MDIChild*>{a}));
}

TEST_F(OwlMdiTest, AnAcceleratorKeyReachesTheActiveChildThroughTheLoop) {
    // Plain virtual keys without Ctrl, Shift or Alt: F5 gives CM_SHARED and F6 gives CM_FRAMEONLY.
    HACCEL table = platform::CreateAcceleratorTable(
        {{platform::AcceleratorEntry::VirtKey, static_cast<WORD>(VK_F5), CM_SHARED},
         {platform::AcceleratorEntry::VirtKey, static_cast<WORD>(VK_F6), CM_FRAMEONLY}});
    ASSERT_NE(table, 0);
    app->HAccTable = table;
    // Both children take a turn, so a command that always went to the same child would fail in one
    // of the rounds.
    for (Child* child : {a, b}) {
        SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, child->Handle(), 0);
        SetFocus(child->view->Handle());
        journal.clear();
        platform::headless::PressKey(VK_F5);
        platform::headless::PressKey(VK_F6);
        EXPECT_TRUE(app->RunUntilIdle());
        EXPECT_EQ(journal, (std::vector<std::string>{child->name, "frame only"}));
    }
    // The application must let go of the table before it is destroyed, or its loop would go on
    // translating with a dead handle.
    app->HAccTable = 0;
    platform::DestroyAcceleratorTable(table);
}

TEST_F(OwlMdiTest, PerformingACommandCallsTheObjectsOwnHandler) {
    SetFocus(a->view->Handle());
    journal.clear();
    // Perform bypasses the routing by focus. Sent through Command, the same id would be taken by
    // A, as the focus is in A's view; here the frame's own entry runs.
    frame->Perform(WM_COMMAND, CM_SHARED, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"frame"}));
}

TEST_F(OwlMdiTest, ARefusingChildStopsTheFrameFromClosing) {
    a->refuse = true;
    SendMessage(frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"A asked"})); // the first refusal ends the asking
    EXPECT_TRUE(IsWindow(frame->Handle()));
    EXPECT_TRUE(IsWindow(a->Handle()));
    EXPECT_TRUE(IsWindow(b->Handle()));
    EXPECT_TRUE(app->RunUntilIdle());
    // A refused close must not post a quit message either, or the loop would end with all its
    // windows still open.
    EXPECT_FALSE(app->QuitReceived());

    // Now the refusal comes second, after A has agreed. A's window has to survive that, so asking
    // all the children has to come before closing the first.
    a->refuse = false;
    b->refuse = true;
    journal.clear();
    EXPECT_FALSE(frame->CloseChildren()); // none closes while one refuses
    EXPECT_EQ(journal, (std::vector<std::string>{"A asked", "B asked"}));
    EXPECT_TRUE(IsWindow(a->Handle()));
}

TEST_F(OwlMdiTest, ClosingTheMainWindowEndsTheLoop) {
    // Both handles are kept as copies, since frame and a are deleted by the time they are checked.
    HWND frameWindow = frame->Handle();
    HWND childWindow = a->Handle();
    SetFocus(a->view->Handle());
    PostMessage(frameWindow, WM_COMMAND, CM_EXIT, 0); // through the loop, as a menu would
    // False means that the quit message was met. The path there is CM_EXIT from the queue,
    // Frame::Exit, WM_CLOSE, the children agreeing, and the frame's end.
    EXPECT_FALSE(app->RunUntilIdle());
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_FALSE(IsWindow(childWindow));
    // The application has to drop its pointer when the frame goes, so that nothing reaches the
    // deleted object through it during tear-down.
    EXPECT_EQ(app->MainWindow, nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "frame deleted"), journal.end());
    EXPECT_TRUE(app->QuitReceived());
    EXPECT_EQ(app->ExitCode(), 0);
}

TEST_F(OwlMdiTest, ClosingAChildAsksItAndDeletesIt) {
    HWND bWindow = b->Handle();
    SendMessage(bWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(bWindow));
    EXPECT_EQ(frame->MDIChildren(), (std::vector<owl::MDIChild*>{a}));
    EXPECT_EQ(journal.front(), "B asked");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "B deleted"), journal.end());
    // With B gone, only A is left to ask and close. Its consent empties the list while the frame
    // itself stays.
    EXPECT_TRUE(frame->CloseChildren());
    EXPECT_TRUE(frame->MDIChildren().empty());
    EXPECT_TRUE(IsWindow(frame->Handle()));
    EXPECT_TRUE(app->RunUntilIdle()); // the frame stays, the loop goes on
}

class FrameApp : public owl::Application {
  public:
    FrameApp() : Application("test") {}
    // Here Run has the main window made through this override, unlike OwlMdiTest, which assigns
    // MainWindow before calling InitInstance.
    void InitMainWindow() override { MainWindow = new Frame; }
};

TEST_F(OwlWindowTest, RunShowsTheMainWindowAndEndsWhenItIsClosed) {
    FrameApp app;
    bool shownWhenIdle = false;
    // The responder acts for the user once the main loop has nothing left to do. It captures
    // locals by reference, so it must be used up before the test returns; the last check makes
    // sure none is pending.
    platform::AddModalResponder(platform::ModalKind::MainLoop, "", [&](HWND, const std::string&) {
        // Visibility is read before the close is posted, because MainWindow is null once the frame
        // has gone.
        shownWhenIdle = IsWindowVisible(app.MainWindow->Handle()) != FALSE;
        PostMessage(app.MainWindow->Handle(), WM_CLOSE, 0, 0); // the user closes the program
    });
    EXPECT_EQ(app.Run(SW_SHOWNORMAL), 0);
    EXPECT_TRUE(shownWhenIdle);
    EXPECT_EQ(app.MainWindow, nullptr);
    EXPECT_TRUE(app.QuitReceived());
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

// --- The loop's order ---------------------------------------------------------

struct OwlLoopTest : OwlMdiTest {
    // Puts recorders in place of the three hooks the loop calls before dispatching. Each passes
    // over messages other than UM_PING, so that ordinary window traffic leaves no notes. Returning
    // true tells the loop that the message is taken and must go no further.
    void SetUp() override {
        OwlMdiTest::SetUp();
        saved = owl::MessageLoopHooks();
        // It has to be a reference: changes to a copy would never reach the loop.
        auto& hooks = owl::MessageLoopHooks();
        hooks.IsDialogMessage = [this](HWND dialog, MSG& m) {
            if (m.message != UM_PING) {
                return false;
            }
            Note("dialog " + std::to_string(dialog == kb));
            return takeAt == 1;
        };
        hooks.TranslateMDISysAccel = [this](HWND client, MSG& m) {
            if (m.message != UM_PING) {
                return false;
            }
            Note("mdi " + std::to_string(client == frame->ClientWnd->Handle()));
            return takeAt == 2;
        };
        hooks.TranslateAccelerator = [this](HWND receiver, HACCEL table, MSG& m) {
            if (m.message != UM_PING) {
                return false;
            }
            // The 1 at the end of a note means that the expected handles arrived. The table value
            // 7 is a mere marker; the recorder compares it and never looks it up.
            Note("accel " + std::to_string(receiver == frame->Handle() && table == 7));
            return takeAt == 3;
        };
        // Set after the hooks are stored, which works because they capture the fixture and read kb
        // only when they run.
        kb = b->view->Handle();
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, so the originals go back before the windows
        // are torn down and before the fixture itself ends.
        owl::MessageLoopHooks() = saved;
        OwlMdiTest::TearDown();
    }
    owl::LoopHooks saved;
    HWND kb = 0;
    // Tells which stage claims the message: 1 the dialog check, 2 the MDI keys, 3 the
    // accelerators, and 0 none, so that it is dispatched.
    int takeAt = 0;
};

class Pinged : public owl::Window {
  public:
    explicit Pinged(owl::Window* parent) : Window(parent, "") {}
    const char* ClassName() override { return "OwlTestPinged"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Ping(Message&) { Note("dispatched"); }
};
OWL_DEFINE_RESPONSE_TABLE(Pinged, owl::Window, owl::OnMessage(UM_PING, &Pinged::Ping))

TEST_F(OwlLoopTest, MessagesMeetDialogThenMdiThenAcceleratorsThenDispatch) {
    auto* target = new Pinged(frame);
    ASSERT_TRUE(target->Create());
    struct Case {
        HWND kbHandler;
        HACCEL table;
        int takeAt;
        std::vector<std::string> expected;
    };
    // With takeAt 2, for example, the dialog hook records and declines, the MDI hook records and
    // accepts, and neither the accelerators nor the window see the message. A zero handle leaves
    // out its stage altogether rather than calling the hook with 0.
    const std::vector<Case> cases = {
        {kb, 7, 0, {"dialog 1", "mdi 1", "accel 1", "dispatched"}},
        {kb, 7, 1, {"dialog 1"}},
        {kb, 7, 2, {"dialog 1", "mdi 1"}},
        {kb, 7, 3, {"dialog 1", "mdi 1", "accel 1"}},
        {0, 7, 0, {"mdi 1", "accel 1", "dispatched"}},   // no modeless dialog
        {kb, 0, 0, {"dialog 1", "mdi 1", "dispatched"}}, // no accelerator table
    };
    for (const Case& c : cases) {
        app->KBHandlerWnd = c.kbHandler;
        app->HAccTable = c.table;
        takeAt = c.takeAt;
        journal.clear();
        PostMessage(target->Handle(), UM_PING, 0, 0);
        EXPECT_TRUE(app->RunUntilIdle());
        EXPECT_EQ(journal, c.expected) << "case takeAt " << c.takeAt;
    }
}

// --- Notifications ------------------------------------------------------------

constexpr UINT UM_SB_CODE = 3; // an SB_ code (page down)

class Ctl : public owl::Window {
  public:
    Ctl(owl::Window* parent, int id, const std::string& name) : Window(parent, ""), name(name) {
        // The id is set before the window exists, so the window is created with it and the panel
        // can match notifications by it.
        Attr.Id = id;
    }
    const char* ClassName() override { return "OwlTestCtl"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Notified(Message&) { Note(name + " notified"); }
    std::string name;
};
// Both codes share one handler. Code 5 arrives with WM_COMMAND and code 3 with a scroll message,
// so the same kind of entry serves both.
OWL_DEFINE_RESPONSE_TABLE(Ctl, owl::Window, owl::OnNotify(5, &Ctl::Notified),
                          owl::OnNotify(UM_SB_CODE, &Ctl::Notified))

class Panel : public owl::Window {
  public:
    Panel() : Window(nullptr, "panel") {
        first = new Ctl(this, 7, "seven");
        // A plain Window brings no notification entries of its own, so whatever it reports falls
        // through to the panel.
        second = new owl::Window(this, "");
        second->Attr.Id = 8;
    }
    const char* ClassName() override { return "OwlTestPanel"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Child7(Message& m) { Note("panel 7 code " + std::to_string(m.NotifyCode())); }
    void Child8(Message& m) { Note("panel 8 code " + std::to_string(m.NotifyCode())); }
    void Scroll(Message&) { Note("panel scroll"); }
    Ctl* first;
    owl::Window* second;
};
OWL_DEFINE_RESPONSE_TABLE(Panel, owl::Window, owl::OnChild(7, &Panel::Child7),
                          owl::OnChild(8, &Panel::Child8),
                          owl::OnMessage(WM_VSCROLL, &Panel::Scroll))

TEST_F(OwlWindowTest, NotificationsGoToTheControlObjectThenToTheParentById) {
    auto* panel = new Panel;
    ASSERT_TRUE(panel->Create());
    HWND p = panel->Handle();
    HWND c7 = panel->first->Handle();
    HWND c8 = panel->second->Handle();
    ASSERT_NE(c7, 0);
    ASSERT_NE(c8, 0);
    // The low word of lParam is the control's handle and the high word the code. The handle finds
    // the control object, whose table is tried before the panel's entry for id 7.
    SendMessage(p, WM_COMMAND, 7, MAKELONG(c7, 5));          // the control's own handler
    SendMessage(p, WM_COMMAND, 7, MAKELONG(c7, 6));          // none there: the parent's
    SendMessage(p, WM_COMMAND, 8, MAKELONG(c8, 5));          // a control without a table
    SendMessage(p, WM_COMMAND, 9, MAKELONG(c8, 5));          // nobody: default handling
    // In a scroll message the code is in wParam and the bar's handle in the high word. Code 3
    // matches the control's entry, so the panel's WM_VSCROLL handler does not run.
    SendMessage(p, WM_VSCROLL, UM_SB_CODE, MAKELONG(0, c7)); // scroll-bar control first
    SendMessage(p, WM_VSCROLL, 1, MAKELONG(0, c7));          // code it lacks: the parent
    // Without a handle there is no control to ask, so the same code 3 goes straight to the panel.
    SendMessage(p, WM_VSCROLL, UM_SB_CODE, 0);               // the window's own bar
    panel->PerformChild(8);                                  // as a click would
    // Eight calls leave seven notes, because the command with id 9 finds no handler. PerformChild
    // carries code 0, the code of a button click.
    EXPECT_EQ(journal, (std::vector<std::string>{"seven notified", "panel 7 code 6",
                                                 "panel 8 code 5", "seven notified", "panel scroll",
                                                 "panel scroll", "panel 8 code 0"}));
    delete panel;
}

// --- Set-up, registration and subclassing -----------------------------------

class Layout : public owl::Window {
  public:
    Layout() : Window(nullptr, "layout") {
        Attr.Style |= WS_VISIBLE; // shown at creation: the first WM_SIZE comes then
        inner = new owl::Window(this, "");
    }
    const char* ClassName() override { return "OwlTestLayout"; }
    void SetupWindow() override {
        Note("setup");
        // The base set-up creates the window of inner. Without this call the first WM_SIZE would
        // report it missing.
        Window::SetupWindow();
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void Size(Message& m) {
        Note(std::string("size, inner ") + (inner->Handle() ? "made" : "missing"));
        DefaultProcessing(m);
    }
    owl::Window* inner;
};
OWL_DEFINE_RESPONSE_TABLE(Layout, owl::Window, owl::OnMessage(WM_SIZE, &Layout::Size))

TEST_F(OwlWindowTest, SetupRunsBeforeTheFirstSizeAndMakesTheChildren) {
    auto* w = new Layout;
    ASSERT_TRUE(w->Create());
    // Guards the two index accesses below. Further size messages may follow, so just the first two
    // notes are compared.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "setup");
    EXPECT_EQ(journal[1], "size, inner made");
    delete w;
}

class Restyled : public owl::Window {
  public:
    Restyled() : Window(nullptr, "") {}
    const char* ClassName() override { return "OwlTestRestyled"; }
    void GetWindowClass(WNDCLASS& wc) override {
        // The base fills in the structure first; the style bit is added afterwards so that it is
        // not overwritten.
        Window::GetWindowClass(wc);
        if (doubleClicks) {
            wc.style |= CS_DBLCLKS;
        }
    }
    // Static, so that a test can set it before making the object whose creation registers the
    // class.
    static bool doubleClicks;
};
bool Restyled::doubleClicks = false;

TEST_F(OwlWindowTest, ClassesRegisterAtFirstCreationAndCanBeRegisteredAgain) {
    WNDCLASS wc;
    EXPECT_FALSE(GetClassInfo(owl::ModuleInstance(), "OwlTestRestyled", &wc));
    Restyled::doubleClicks = false;
    auto* w = new Restyled;
    ASSERT_TRUE(w->Create());
    ASSERT_TRUE(GetClassInfo(owl::ModuleInstance(), "OwlTestRestyled", &wc));
    EXPECT_EQ(wc.style & CS_DBLCLKS, 0u);
    // Objects of any class share this one window procedure, which passes messages on to the object
    // belonging to the handle.
    EXPECT_EQ(wc.lpfnWndProc, &owl::Window::StandardWndProc);
    delete w;

    // A registered class keeps its style until it is unregistered.
    Restyled::doubleClicks = true;
    w = new Restyled;
    ASSERT_TRUE(w->Create());
    ASSERT_TRUE(GetClassInfo(owl::ModuleInstance(), "OwlTestRestyled", &wc));
    EXPECT_EQ(wc.style & CS_DBLCLKS, 0u);
    delete w;
    // A class can be unregistered only when none of its windows is left, so w is deleted first.
    // The next creation then registers it anew and picks up the flag.
    ASSERT_TRUE(UnregisterClass("OwlTestRestyled", owl::ModuleInstance()));
    w = new Restyled;
    ASSERT_TRUE(w->Create());
    ASSERT_TRUE(GetClassInfo(owl::ModuleInstance(), "OwlTestRestyled", &wc));
    EXPECT_NE(wc.style & CS_DBLCLKS, 0u);
    delete w;
}

// A control class of its own procedure, as the standard controls are.
LRESULT PlainControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UM_PING) {
        Note("control's own");
        // An answer that default handling would not give, so the sum 43 below shows that this
        // procedure really ran.
        return 42;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Must run before the parent is created, since that also creates the control's window from this
// class.
void RegisterPlainControl() {
    WNDCLASS wc;
    wc.lpfnWndProc = &PlainControlProc;
    wc.lpszClassName = "OwlTestPlainControl";
    wc.hInstance = owl::ModuleInstance();
    RegisterClass(&wc);
}

class Subclassed : public owl::Control {
  public:
    explicit Subclassed(owl::Window* parent)
        : Control(parent, 12, "OwlTestPlainControl", "", 0, 0, 20, 20, 0) {}
    OWL_DECLARE_RESPONSE_TABLE()
    void Ping(Message& m) {
        Note("object first");
        DefaultProcessing(m); // the control's own behaviour
        // DefaultProcessing puts the control's answer into Result, so adding afterwards gives 42 +
        // 1 = 43.
        m.Result += 1;
    }
};
OWL_DEFINE_RESPONSE_TABLE(Subclassed, owl::Control, owl::OnMessage(UM_PING, &Subclassed::Ping))

TEST_F(OwlWindowTest, ControlObjectsSeeMessagesBeforeTheControlsOwnProcedure) {
    RegisterPlainControl();
    auto* parent = new BaseWindow;
    auto* control = new Subclassed(parent);
    // Creating the parent also creates the control, which is why its handle can be read right
    // after.
    ASSERT_TRUE(parent->Create());
    HWND c = control->Handle();
    ASSERT_NE(c, 0);
    EXPECT_EQ(GetDlgItem(parent->Handle(), 12), c);
    EXPECT_EQ(SendMessage(c, UM_PING, 0, 0), 43);
    EXPECT_EQ(journal, (std::vector<std::string>{"object first", "control's own"}));

    // Deleting the object gives the control its own procedure back.
    delete control;
    EXPECT_FALSE(IsWindow(c));
    delete parent;
}

// --- Scroll-bar objects --------------------------------------------------------

// A stand-in for the scroll-bar control: it keeps a range and a position.
struct BarState {
    int pos = 0, min = 0, max = 0;
};
// Keyed by window, as the procedure has no object to keep state in. The first message of a window
// adds a zeroed entry.
std::map<HWND, BarState> bars;

LRESULT StandInBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BarState& b = bars[hwnd];
    switch (msg) {
    case 0x00E0: { // SBM_SETPOS
        int old = b.pos;
        // Stored without clamping, so the limits seen in the test come from the ScrollBar object
        // and not from here.
        b.pos = static_cast<int>(wParam);
        return old;
    }
    case 0x00E1: // SBM_GETPOS
        return b.pos;
    case 0x00E2: // SBM_SETRANGE
        b.min = static_cast<int>(wParam);
        b.max = static_cast<int>(lParam);
        return 0;
    case 0x00E3: // SBM_GETRANGE
        *reinterpret_cast<int*>(wParam) = b.min;
        *reinterpret_cast<int*>(lParam) = b.max;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A splitter bar as the kerning window's: its own steps, its own position setter.
class SplitBar : public owl::ScrollBar {
  public:
    SplitBar(owl::Window* parent, int id) : ScrollBar(parent, id) {
        LineMagnitude = 5;
        PageMagnitude = 20;
    }
    void SetPosition(int position) override {
        Note("set " + std::to_string(position));
        ScrollBar::SetPosition(position);
    }
};

class BarOwner : public owl::Window {
  public:
    BarOwner() : Window(nullptr, "") { bar = new SplitBar(this, 30); }
    const char* ClassName() override { return "OwlTestBarOwner"; }
    // The window with id 30 has to exist before the base set-up runs, so that the bar object can
    // attach to it through that id.
    void SetupWindow() override {
        // The bar's window comes first, as a dialog template would give it.
        CreateWindowEx(0, "OwlTestBar", "", WS_CHILD | WS_VISIBLE, 0, 0, 16, 100, Handle(),
                       static_cast<HMENU>(30), owl::ModuleInstance(), nullptr);
        Window::SetupWindow();
    }
    SplitBar* bar;
};

TEST_F(OwlWindowTest, ScrollBarObjectsStepTheirPositionWithinTheRange) {
    bars.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = &StandInBarProc;
    wc.lpszClassName = "OwlTestBar";
    wc.hInstance = owl::ModuleInstance();
    ASSERT_NE(RegisterClass(&wc), 0);
    auto* owner = new BarOwner;
    ASSERT_TRUE(owner->Create());
    HWND bar = owner->bar->Handle();
    ASSERT_NE(bar, 0);
    owner->bar->SetRange(10, 100);
    owner->bar->SetPosition(50);
    struct Step {
        WORD code;
        int thumb;
        int expected;
    };
    // The steps build on each other from 50, so their order matters. The third page down would
    // reach 90 + 20 = 110 and is held at 100; the line up from 10 would reach 5 and is held at 10.
    const std::vector<Step> steps = {
        {1, 0, 55},  // line down: 5
        {0, 0, 50},  // line up
        {3, 0, 70},  // page down: 20
        {3, 0, 90},  //
        {3, 0, 100}, // clamped at the top of the range
        {4, 30, 30}, // thumb let go at 30
        {5, 42, 42}, // thumb dragged through 42
        {6, 0, 10},  // top
        {0, 0, 10},  // clamped at the bottom
        {7, 0, 100}, // bottom
    };
    for (const Step& st : steps) {
        journal.clear();
        SendMessage(owner->Handle(), WM_VSCROLL, st.code,
                    MAKELONG(static_cast<WORD>(st.thumb), bar));
        EXPECT_EQ(owner->bar->GetPosition(), st.expected) << "code " << st.code;
        // Every step goes through the overridable position setter.
        ASSERT_EQ(journal.size(), 1u) << "code " << st.code;
        // Only the prefix is compared; the resulting position is already checked through
        // GetPosition.
        EXPECT_EQ(journal.front().substr(0, 4), "set ");
    }
    delete owner;
}

} // namespace
