// Plugs the dialog manager into the class library: its dialog objects are
// made and run here, and its message loop hands messages to the modeless
// dialog that holds the keyboard.
#include "platform/dialogs.h"
#include "platform/owl/application.h"
#include "platform/owl/dialog.h"

namespace {

bool InstallOwlHooks() {
    owl::DialogManagerHooks& d = owl::DialogManager();
    d.CreateDialogParam = [](HINSTANCE module, const char* name, HWND parent,
                             owl::DialogProcedure proc, LPARAM param) {
        return ::CreateDialogParam(module, name, parent, proc, param);
    };
    d.DialogBoxParam = [](HINSTANCE module, const char* name, HWND parent,
                          owl::DialogProcedure proc, LPARAM param) {
        return ::DialogBoxParam(module, name, parent, proc, param);
    };
    d.EndDialog = [](HWND dialog, int result) { ::EndDialog(dialog, result); };
    owl::MessageLoopHooks().IsDialogMessage = [](HWND dialog, MSG& msg) {
        return ::IsDialogMessage(dialog, &msg) != 0;
    };
    return true;
}

[[maybe_unused]] const bool installed = InstallOwlHooks();

} // namespace
