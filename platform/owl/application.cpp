// The application object and its message loop.
#include "platform/owl/application.h"

#include "platform/owl/dialog.h"
#include "platform/owl/mdi.h"

namespace owl {

namespace {
// Runs a program around one main window: Run stores the show command, InitInstance creates and
// shows the window, and a loop passes each message to ProcessMessage until WM_QUIT. ProcessAppMsg
// offers the message to the keyboard dialog, the MDI accelerators and the accelerator table in
// turn; only a message that none of them takes is translated and dispatched. MessageLoop and
// RunUntilIdle both leave the quit flag and exit code in the object.
Application* currentApplication = nullptr;
} // namespace

LoopHooks& MessageLoopHooks() {
    static LoopHooks hooks{
        nullptr,
        [](HWND client, MSG& msg) { return TranslateMDISysAccel(client, &msg) != FALSE; },
        nullptr,
    };
    return hooks;
}

Application::Application(const char* name, HINSTANCE instance)
    : Name(name != nullptr ? name : ""), Instance(instance), previous_(currentApplication) {
    currentApplication = this;
}

Application::~Application() {
    delete MainWindow; // its destructor clears MainWindow
    MainWindow = nullptr;
    // Applications nest like a stack: destroy the newest first, since only the current one hands
    // the pointer back to its predecessor.
    if (currentApplication == this) {
        currentApplication = previous_;
    }
}

Application* Application::Current() {
    return currentApplication;
}

void Application::InitMainWindow() {}

bool Application::InitInstance() {
    InitMainWindow();
    // When creation fails, MakeWindow has already deleted the window object, so nothing is left to
    // free here.
    if (MainWindow == nullptr || MakeWindow(MainWindow) == nullptr) {
        return false;
    }
    // The main window is the program's window on the desktop: it fills the screen.
    SetScreenWindow(MainWindow->Handle());
    MainWindow->Show(CmdShow);
    return MainWindow != nullptr;
}

int Application::Run(int cmdShow) {
    CmdShow = cmdShow;
    if (!InitInstance()) {
        // A failed start returns the recorded code, which is 0 unless a loop has already taken
        // WM_QUIT.
        return exitCode_;
    }
    return MessageLoop();
}

int Application::MessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        ProcessMessage(msg);
    }
    quit_ = true;
    exitCode_ = static_cast<int>(msg.wParam);
    return exitCode_;
}

bool Application::RunUntilIdle() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // PeekMessage returns WM_QUIT like any other message, whereas GetMessage ends its loop
        // with 0, so it is tested here before dispatch. IdleAction is skipped in that case.
        if (msg.message == WM_QUIT) {
            quit_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            return false;
        }
        ProcessMessage(msg);
    }
    IdleAction();
    return true;
}

bool Application::ProcessAppMsg(MSG& msg) {
    LoopHooks& hooks = MessageLoopHooks();
    if (KBHandlerWnd != 0 && hooks.IsDialogMessage) {
        // A handle whose window is gone is dropped, and the message still goes on to the
        // accelerators.
        if (!IsWindow(KBHandlerWnd)) {
            KBHandlerWnd = 0;
        } else if (hooks.IsDialogMessage(KBHandlerWnd, msg)) {
            return true;
        }
    }
    if (MainWindow == nullptr || MainWindow->Handle() == 0) {
        return false;
    }
    if (auto* frame = dynamic_cast<MDIFrame*>(MainWindow);
        frame != nullptr && frame->ClientWnd != nullptr && frame->ClientWnd->Handle() != 0 &&
        hooks.TranslateMDISysAccel && hooks.TranslateMDISysAccel(frame->ClientWnd->Handle(), msg)) {
        return true;
    }
    return HAccTable != 0 && hooks.TranslateAccelerator &&
           hooks.TranslateAccelerator(MainWindow->Handle(), HAccTable, msg);
}

void Application::ProcessMessage(MSG& msg) {
    if (!ProcessAppMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Application::IdleAction() {}

bool Application::CanClose() {
    return MainWindow == nullptr || MainWindow->CanClose();
}

Window* Application::MakeWindow(Window* window) {
    if (window == nullptr) {
        return nullptr;
    }
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    return window;
}

int Application::ExecDialog(Dialog* dialog) {
    if (dialog == nullptr) {
        return -1;
    }
    int result = dialog->Execute();
    delete dialog;
    return result;
}

} // namespace owl
