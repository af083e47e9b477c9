// The dialog object's side, driven through a stand-in dialog manager that
// makes a window with the template's controls and calls the object's dialog
// procedure, as the real manager does.
#include "platform/backend/headless.h"
#include "platform/owl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using owl::Message;

// Only StandInControlProc answers this, with 42, so that reply proves a message reached the
// control's own window class.
constexpr UINT UM_PING = WM_USER + 1;
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_NAME = 100;   // a control the template holds
constexpr int ID_ABSENT = 101; // one it lacks

std::vector<std::string> journal;
void Note(const std::string& s) {
    journal.push_back(s);
}

// --- The stand-in manager ----------------------------------------------------

std::map<HWND, owl::DialogProcedure> procedures;
// The presence of a window's entry, not its value, is what stops the modal loop.
std::map<HWND, int> endedWith;
std::function<void(HWND)> user; // what the user does once a modal dialog is up

// Carries the dialog procedure through lpCreateParams. It lives on MakeDialog's stack, so it may
// be read only while CreateWindowEx runs.
struct CreateParams {
    owl::DialogProcedure proc;
};

// Offers each message to the object's procedure and falls back to DefWindowProc when that answers
// 0. WM_NCCREATE stores the procedure before the lookup, so the object sees that message too;
// anything arriving earlier finds no entry and gets the default handling.
LRESULT StandInDialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        procedures[hwnd] = static_cast<CreateParams*>(cs->lpCreateParams)->proc;
    }
    auto it = procedures.find(hwnd);
    if (it != procedures.end()) {
        // Copied out because the erase below invalidates the iterator, while the procedure must
        // still receive WM_NCDESTROY. Erasing also keeps a later window with the same handle value
        // from inheriting this entry.
        owl::DialogProcedure proc = it->second;
        if (msg == WM_NCDESTROY) {
            procedures.erase(it);
        }
        if (LRESULT r = proc(hwnd, msg, wParam, lParam)) {
            return r;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT StandInControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UM_PING) {
        return 42;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Builds the window and its controls in one go, whatever the template name. ID_ABSENT is left out
// on purpose, so that one Control object finds nothing to attach to.
HWND MakeDialog(HINSTANCE inst, const char*, HWND parent, owl::DialogProcedure proc, LPARAM param) {
    CreateParams cp{proc};
    HWND h = CreateWindowEx(0, "OwlTestDialog", "dialog", WS_POPUP | WS_CAPTION, 10, 10, 200, 100,
                            parent, 0, inst, &cp);
    for (int id : {ID_OK, ID_CANCEL, ID_NAME}) {
        // For a child window the menu argument holds the control id, which GetDlgItem searches for
        // later.
        CreateWindowEx(0, "OwlTestDialogControl", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h,
                       static_cast<HMENU>(id), inst, nullptr);
    }
    // Comes after the controls exist, since the object attaches to them during set-up.
    proc(h, WM_INITDIALOG, 0, param);
    return h;
}

struct OwlDialogTest : ::testing::Test {
    void SetUp() override {
        platform::UseHeadlessBackend();
        journal.clear();
        endedWith.clear();
        user = nullptr;
        WNDCLASS wc;
        wc.lpfnWndProc = &StandInDialogWndProc;
        wc.lpszClassName = "OwlTestDialog";
        wc.hInstance = owl::ModuleInstance();
        RegisterClass(&wc);
        wc.lpfnWndProc = &StandInControlProc;
        wc.lpszClassName = "OwlTestDialogControl";
        RegisterClass(&wc);
        // The hooks are shared by the whole process, so they are copied before being overwritten
        // and put back in TearDown.
        saved = owl::DialogManager();
        auto& m = owl::DialogManager();
        m.CreateDialogParam = &MakeDialog;
        // Runs a modal dialog without ever blocking: the user callback acts first, then queued
        // messages are dispatched until a result is recorded or the queue is empty. A dialog
        // nobody ended returns -2, which differs from OK (1), Cancel (2) and a missing manager
        // (-1).
        m.DialogBoxParam = [](HINSTANCE inst, const char* name, HWND parent,
                              owl::DialogProcedure proc, LPARAM param) {
            HWND h = MakeDialog(inst, name, parent, proc, param);
            if (user) {
                user(h);
            }
            MSG msg;
            while (endedWith.count(h) == 0 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            }
            int result = endedWith.count(h) != 0 ? endedWith[h] : -2;
            DestroyWindow(h);
            return result;
        };
        // Only records the result; the window lives on until the loop above has stopped and
        // destroys it.
        m.EndDialog = [](HWND h, int result) { endedWith[h] = result; };
        app = std::make_unique<owl::Application>("test");
    }
    void TearDown() override {
        app.reset();
        owl::DialogManager() = saved;
    }
    owl::DialogManagerHooks saved;
    std::unique_ptr<owl::Application> app;
};

// --- A dialog of the program's kind --------------------------------------------

class NameDialog : public owl::Dialog {
  public:
    explicit NameDialog(owl::Window* parent) : Dialog(parent, "NAMEDLG") {
        name = new owl::Control(this, ID_NAME);
        absent = new owl::Control(this, ID_ABSENT);
    }
    ~NameDialog() override { Note("deleted"); }
    // The base call must come first: once it returns, the controls are attached and "transfer set"
    // is already in the journal.
    void SetupWindow() override {
        Dialog::SetupWindow();
        Note(std::string("setup: name ") + (name->Handle() != 0 ? "attached" : "missing") +
             ", absent " + (absent->Handle() != 0 ? "attached" : "missing"));
    }
    void TransferData(owl::TransferDirection d) override {
        Note(d == owl::TransferDirection::SetData ? "transfer set" : "transfer get");
    }
    bool CanClose() override {
        Note("close test");
        return allowClose;
    }
    void CloseDialog(int result) override {
        Note("close " + std::to_string(result)); // a derived end remembers, then ends
        Dialog::CloseDialog(result);
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void Help(Message&) { Note("help"); }
    owl::Control* name;
    owl::Control* absent;
    bool allowClose = true;
};
// No control has id 99, so Help is reached only when a test calls PerformChild(99).
OWL_DEFINE_RESPONSE_TABLE(NameDialog, owl::Dialog, owl::OnChild(99, &NameDialog::Help))

void Press(HWND dialog, int id) {
    // Packs the control's handle in the low word and notification code 0 in the high word. Tests
    // that imitate Enter or Escape send a zero lParam instead, as no control is involved.
    SendMessage(dialog, WM_COMMAND, id, MAKELONG(GetDlgItem(dialog, id), 0));
}

TEST_F(OwlDialogTest, OkAsksTheCloseTestThenTransfersThenEndsWithOne) {
    NameDialog dialog(nullptr);
    user = [&](HWND h) {
        dialog.allowClose = false;
        Press(h, ID_OK); // refused: the dialog stays
        dialog.allowClose = true;
        Press(h, ID_OK);
    };
    EXPECT_EQ(dialog.Execute(), 1);
    // Two close tests but one "transfer get": the refused OK stops before any field is read.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"transfer set", "setup: name attached, absent missing",
                                        "close test", "close test", "transfer get", "close 1"}));
    EXPECT_EQ(dialog.Handle(), 0);
}

TEST_F(OwlDialogTest, EnterWithoutAnOkButtonStillMeansOk) {
    NameDialog dialog(nullptr);
    user = [](HWND h) { SendMessage(h, WM_COMMAND, ID_OK, 0); };
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(journal.back(), "close 1");
}

TEST_F(OwlDialogTest, CancelEscapeAndCloseEndWithTwoWithoutTransfer) {
    for (UINT how : {0u, 1u, 2u}) {
        journal.clear();
        user = [how](HWND h) {
            if (how == 0) {
                Press(h, ID_CANCEL);
            } else if (how == 1) {
                SendMessage(h, WM_COMMAND, ID_CANCEL, 0); // Escape
            } else {
                SendMessage(h, WM_CLOSE, 0, 0);
            }
        };
        // Built anew each round. Its "deleted" note lands after the checks and is cleared at the
        // start of the next round.
        NameDialog dialog(nullptr);
        EXPECT_EQ(dialog.Execute(), 2);
        EXPECT_EQ(journal.back(), "close 2");
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "transfer get"), 0);
    }
}

TEST_F(OwlDialogTest, TemplateControlsBecomeTheObjectsControls) {
    NameDialog dialog(nullptr);
    user = [&](HWND h) {
        EXPECT_EQ(dialog.name->Handle(), GetDlgItem(h, ID_NAME));
        EXPECT_EQ(SendMessage(dialog.name->Handle(), UM_PING, 0, 0), 42); // its own behaviour
        dialog.PerformChild(99); // as the Help button would
        Press(h, ID_CANCEL);
    };
    EXPECT_EQ(dialog.Execute(), 2);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "help"), journal.end());
    EXPECT_EQ(dialog.name->Handle(), 0);
}

TEST_F(OwlDialogTest, ModelessDialogHoldsTheKeyboardUntilItIsClosed) {
    auto* dialog = new NameDialog(nullptr);
    ASSERT_TRUE(dialog->Create());
    // Kept aside because the object's own handle is 0 once the window has closed.
    HWND h = dialog->Handle();
    EXPECT_EQ(app->KBHandlerWnd, 0);
    // Creation alone does not claim the keyboard; activation does, so it is sent by hand here.
    SendMessage(h, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(app->KBHandlerWnd, h);
    Press(h, ID_CANCEL); // closes the window; the object stays for its builder
    // The EndDialog hook would leave the window standing, so its absence shows that a modeless
    // dialog destroys its window itself.
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dialog->Handle(), 0);
    EXPECT_EQ(app->KBHandlerWnd, 0);
    EXPECT_EQ(journal.back(), "close 2");
    delete dialog;
    EXPECT_EQ(journal.back(), "deleted");
}

TEST_F(OwlDialogTest, ExecDialogFreesTheDialogAndWithoutAManagerAnswersMinusOne) {
    user = [](HWND h) { Press(h, ID_OK); };
    EXPECT_EQ(app->ExecDialog(new NameDialog(nullptr)), 1);
    EXPECT_EQ(journal.back(), "deleted");
    // With empty hooks no window can be made, so the journal holds no set-up or transfer notes,
    // yet ExecDialog still deletes the dialog it was given.
    owl::DialogManager() = owl::DialogManagerHooks{};
    journal.clear();
    EXPECT_EQ(app->ExecDialog(new NameDialog(nullptr)), -1);
    EXPECT_EQ(journal, (std::vector<std::string>{"deleted"}));
}

} // namespace
