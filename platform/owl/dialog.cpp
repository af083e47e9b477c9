// The dialog object's side of dialogs: set-up, transfer, OK and Cancel, ending.
#include "platform/owl/dialog.h"

#include "platform/owl/application.h"

namespace owl {

namespace {
// Ties a dialog object to a window made through the DialogManager hooks. Execute and Create hand
// over StandardDialogProc, which binds the new window to its object and then runs each message
// through the object's handlers. WM_INITDIALOG leads to SetupWindow, which transfers data in; Ok
// transfers it out before closing. A modal dialog ends through EndDialog, a modeless one through
// DestroyWindow.
constexpr int kResultOk = 1;     // IDOK
constexpr int kResultCancel = 2; // IDCANCEL
} // namespace

DialogManagerHooks& DialogManager() {
    static DialogManagerHooks hooks;
    return hooks;
}

OWL_DEFINE_RESPONSE_TABLE(Dialog, Window,
                          // A dialog is set up on WM_INITDIALOG, not on WM_CREATE.
                          OnMessage(WM_CREATE, &Window::DefaultProcessing),
                          OnMessage(WM_INITDIALOG, &Dialog::WMInitDialog),
                          OnMessage(WM_ACTIVATE, &Dialog::WMActivate),
                          OnChild(kResultOk, &Dialog::WMOk),
                          OnChild(kResultCancel, &Dialog::WMCancel))

Dialog::Dialog(Window* parent, const char* templateName)
    : Window(parent, ""), TemplateName(templateName != nullptr ? templateName : "") {
    AutoCreate = false; // a dialog is run or created by its user, not by its
                        // parent's set-up
}

Dialog::~Dialog() {
    if (Handle() != 0) {
        Dialog::Destroy();
    }
}

int Dialog::Execute() {
    auto& manager = DialogManager();
    if (!manager.DialogBoxParam || Handle() != 0) {
        return -1;
    }
    HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : 0;
    IsModal = true;
    // Tells StandardDialogProc which object the new window belongs to. The former value is put
    // back afterwards because a dialog can be run while another object is still being created.
    Window* outer = creating_;
    creating_ = this;
    int result =
        manager.DialogBoxParam(ModuleInstance(), TemplateName.c_str(), parentWindow,
                               &Dialog::StandardDialogProc, reinterpret_cast<LPARAM>(this));
    creating_ = outer;
    IsModal = false;
    // Drops a handle still bound to a dead window; otherwise the next Execute would return -1.
    if (Handle() != 0 && !IsWindow(Handle())) {
        Unbind();
    }
    return result;
}

bool Dialog::Create() {
    if (Handle() != 0) {
        return true;
    }
    auto& manager = DialogManager();
    if (!manager.CreateDialogParam) {
        return false;
    }
    HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : 0;
    IsModal = false;
    return MakeBound(
        [&] {
            return manager.CreateDialogParam(ModuleInstance(), TemplateName.c_str(), parentWindow,
                                             &Dialog::StandardDialogProc,
                                             reinterpret_cast<LPARAM>(this));
        },
        false);
}

void Dialog::Destroy() {
    HWND hwnd = Handle();
    if (hwnd == 0) {
        return;
    }
    // A modal dialog is ended with result 2, the same as Cancel, so that its modal loop can return
    // to Execute.
    if (IsModal && DialogManager().EndDialog) {
        DialogManager().EndDialog(hwnd, kResultCancel);
        return;
    }
    DestroyWindow(hwnd);
    if (Handle() != 0 && !IsWindow(hwnd)) {
        Unbind();
    }
}

void Dialog::SetupWindow() {
    Window::SetupWindow(); // the control objects take over their controls
    TransferData(TransferDirection::SetData);
}

void Dialog::TransferData(TransferDirection) {}

void Dialog::CloseDialog(int result) {
    if (Handle() == 0) {
        return;
    }
    if (IsModal) {
        if (DialogManager().EndDialog) {
            DialogManager().EndDialog(Handle(), result);
        }
    } else {
        Destroy();
    }
}

void Dialog::Ok(Message&) {
    // A refusal leaves the dialog open with no data transferred. The transfer comes before
    // CloseDialog because it needs the controls to exist.
    if (CanClose()) {
        TransferData(TransferDirection::GetData);
        CloseDialog(kResultOk);
    }
}

void Dialog::Cancel(Message&) {
    CloseDialog(kResultCancel);
}

void Dialog::CloseWindow() {
    PerformChild(kResultCancel);
}

void Dialog::WMInitDialog(Message& msg) {
    SetupWindow();
    msg.Result = TRUE;
}

void Dialog::WMActivate(Message& msg) {
    if (!IsModal) {
        if (Application* app = Application::Current()) {
            if (LOWORD(msg.WParam) != WA_INACTIVE) {
                app->KBHandlerWnd = Handle();
            } else if (app->KBHandlerWnd == Handle()) {
                // Cleared only while it still names this dialog, so a late deactivation cannot
                // wipe out another dialog's claim.
                app->KBHandlerWnd = 0;
            }
        }
    }
    DefaultProcessing(msg);
}

LRESULT Dialog::DefaultProcedure(const Message&) {
    // A dialog procedure asks for default handling by returning FALSE, so this only sets a flag
    // that StandardDialogProc turns into that answer.
    defaultWanted_ = true;
    return 0;
}

LRESULT Dialog::StandardDialogProc(HWND hwnd, UINT msgNumber, WPARAM wParam, LPARAM lParam) {
    Window* object = FromHandle(hwnd);
    if (object == nullptr && creating_ != nullptr && creating_->Handle() == 0 &&
        dynamic_cast<Dialog*>(creating_) != nullptr) {
        object = creating_;
        creating_ = nullptr;
        object->Bind(hwnd);
    }
    auto* dialog = dynamic_cast<Dialog*>(object);
    if (dialog == nullptr) {
        return FALSE;
    }
    // A handler may send this dialog another message and re-enter here. If the outer handler has
    // already set the flag to true, the inner call starts from false and restores true on leaving.
    const bool outerWanted = dialog->defaultWanted_;
    dialog->defaultWanted_ = false;
    Message msg{hwnd, msgNumber, wParam, lParam, TRUE};
    dialog->HandleMessage(msg);
    // A handler may delete the object, so the binding is checked before any member is touched
    // again.
    if (FromHandle(hwnd) != dialog) {
        return msg.Result; // the object went away in its handler
    }
    const bool wanted = dialog->defaultWanted_;
    dialog->defaultWanted_ = outerWanted;
    // Unbinds only after the handlers have run, so they still see the handle during WM_NCDESTROY.
    if (msgNumber == WM_NCDESTROY) {
        dialog->Unbind();
    }
    return wanted ? FALSE : msg.Result;
}

} // namespace owl
