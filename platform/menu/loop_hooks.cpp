// The application loop's accelerator step: the active table translates keys
// for the main window before they are dispatched.
#include "platform/menus.h"
#include "platform/owl/application.h"

namespace {

struct InstallAcceleratorStep {
    InstallAcceleratorStep() {
        owl::MessageLoopHooks().TranslateAccelerator = [](HWND frame, HACCEL table, MSG& msg) {
            return TranslateAccelerator(frame, table, &msg) != 0;
        };
    }
} installAcceleratorStep;

} // namespace
