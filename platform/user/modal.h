// Modal loops and the test responders that answer them. Dialog boxes,
// message boxes and popup menus run their loop through RunModalLoop: every
// message is offered to the WH_MSGFILTER hooks first. On the headless
// backend the loop never waits: when nothing is left to do it gives the
// window to a responder a test registered for it, and with no responder left
// it reports the starved loop (by default an exception naming the dialog
// template, the box's text or the menu).
#pragma once

#include "platform/user.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

enum class ModalKind {
    Dialog,     // key: the dialog template name (compared without case)
    MessageBox, // key: the box's text
    PopupMenu,  // key: the owner window's class name, or "" for any
    MainLoop,   // GetMessage with nothing to do (headless); key "". Without a responder
                // GetMessage returns FALSE as if WM_QUIT came, so a main loop ends when idle.
};

struct ModalLoop {
    ModalKind kind = ModalKind::Dialog;
    std::string key;                 // what the responders are matched against
    HWND window = 0;                 // the loop's window (dialog, box, menu owner)
    int filterCode = MSGF_DIALOGBOX; // code passed to CallMsgFilter
    // Ends the loop when it returns true (checked after each message and each responder).
    std::function<bool()> done;
    // Gets each message before translation and dispatch; true means it was handled
    // (IsDialogMessage, the menu's keyboard interface).
    std::function<bool(MSG&)> preTranslate;
    // Ends the loop as its Cancel would, when a close of the window beneath it has to wait
    // for the loop (a dialog's Cancel, a menu closed without a choice). Empty for a question
    // the user has to answer first (message boxes): the close waits for the answer.
    std::function<void()> cancel;
};

// Runs the loop until done() is true. Returns false when the loop stopped because its
// window was destroyed or WM_QUIT arrived (WM_QUIT is queued again for the outer loop).
bool RunModalLoop(const ModalLoop& loop);

// A responder gets the loop's window when the loop is idle; it acts as a user would
// (sets controls, posts keys, ends the dialog). Keys "*" match any key of the kind.
using ModalResponder = std::function<void(HWND window, const std::string& key)>;
// Registers a responder used `times` times (FIFO among responders of the same kind and key).
void AddModalResponder(ModalKind kind, const std::string& key, ModalResponder responder,
                       int times = 1);
void ClearModalResponders();
int PendingModalResponders(); // responders registered but not used up

// Thrown by the default starvation handler.
struct ModalStarved : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Called when a headless modal loop has nothing left to do; the default throws ModalStarved
// with "nothing left to do in <kind> '<key>'".
using ModalStarvedHandler = std::function<void(const std::string& description)>;
void SetModalStarvedHandler(ModalStarvedHandler handler); // nullptr restores the default

} // namespace platform
