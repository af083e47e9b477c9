// The application object: it builds and creates the main window, holds the
// active accelerator table and the modeless dialog that has the keyboard, and
// runs the message loop in its fixed order. The dialog and accelerator
// services plug into the loop through LoopHooks.
#pragma once

#include "platform/owl/window.h"

#include <functional>
#include <string>

namespace owl {

class Dialog;

// The translations the loop offers each message to, in this order. Each
// answers true when it took the message. Unset members are skipped;
// TranslateMDISysAccel starts as the window system's.
struct LoopHooks {
    std::function<bool(HWND dialog, MSG& msg)> IsDialogMessage;
    std::function<bool(HWND mdiClient, MSG& msg)> TranslateMDISysAccel;
    std::function<bool(HWND frame, HACCEL table, MSG& msg)> TranslateAccelerator;
};
LoopHooks& MessageLoopHooks();

class Application {
  public:
    explicit Application(const char* name, HINSTANCE instance = 0);
    virtual ~Application(); // deletes a main window that still exists

    // The application object in use (the last one built and not yet gone).
    static Application* Current();

    std::string Name;
    HINSTANCE Instance = 0;
    Window* MainWindow = nullptr; // owned; InitMainWindow builds it
    HACCEL HAccTable = 0;         // the active accelerator table (receiver: the main window)
    HWND KBHandlerWnd = 0;        // the modeless dialog that holds the keyboard, 0 if none
    int CmdShow = SW_SHOWNORMAL;  // how InitInstance shows the main window

    // Builds MainWindow; nothing here.
    virtual void InitMainWindow();
    // InitMainWindow, then the main window is created and shown with CmdShow.
    // False when there is no main window afterwards.
    virtual bool InitInstance();
    // InitInstance, then MessageLoop; returns the exit code of WM_QUIT.
    int Run(int cmdShow = SW_SHOWNORMAL);

    // Takes messages until WM_QUIT (GetMessage waits when the queue is empty);
    // returns WM_QUIT's code.
    virtual int MessageLoop();
    // Processes what is queued (including the paints and timers that are due)
    // and returns when the queue is empty: true, or false once WM_QUIT was taken
    // (then QuitReceived() and ExitCode() tell it). For tests and embedders.
    bool RunUntilIdle();
    // Offers one message to the modeless dialog with the keyboard, then the MDI
    // system accelerators of the main window's client, then the active accelerator
    // table with the main window as receiver; true when one of them took it.
    virtual bool ProcessAppMsg(MSG& msg);
    // One message of the loop: ProcessAppMsg, else TranslateMessage and DispatchMessage.
    void ProcessMessage(MSG& msg);
    // Called when the loop finds the queue empty; nothing here.
    virtual void IdleAction();

    // The close test of the application: the main window's.
    virtual bool CanClose();
    // Creates the window of `window`; on failure deletes the object and answers nullptr.
    Window* MakeWindow(Window* window);
    // Runs `dialog` modally, deletes it and answers its result (-1 when it could not run).
    int ExecDialog(Dialog* dialog);

    bool QuitReceived() const { return quit_; }
    int ExitCode() const { return exitCode_; }

  private:
    bool quit_ = false;
    int exitCode_ = 0;
    Application* previous_ = nullptr;
};

} // namespace owl
