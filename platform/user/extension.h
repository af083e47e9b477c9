// Points where other parts of the platform plug into the window system:
// the resource layer loads the program's cursors.
#pragma once

#include "platform/user.h"

#include <vector>

namespace platform {

// LoadCursor with a module handle asks this loader (the resource layer sets it); it
// typically builds the cursor with CreateCursor.
using CursorLoader = HCURSOR (*)(HINSTANCE inst, const char* name);
void SetCursorResourceLoader(CursorLoader loader);
CursorLoader CursorResourceLoader();

} // namespace platform

namespace platform {

// WM_MDISETMENU hands the frame's menu bar and its Window popup to the menu layer.
using MdiMenuHookFn = void (*)(HWND frame, HWND mdiClient, HMENU frameMenu, HMENU windowMenu);
void SetMdiMenuHook(MdiMenuHookFn hook);
MdiMenuHookFn MdiMenuHook();

// "More Windows..." in the Window menu: the dialog layer asks the user for a child
// (in the client's order) and returns it, or 0 when cancelled.
using MdiChooseChildFn = HWND (*)(HWND frame, const std::vector<HWND>& children);
void SetMdiChooseChildHook(MdiChooseChildFn hook);
MdiChooseChildFn MdiChooseChildHook();

} // namespace platform

namespace platform {

// The standard control classes (BUTTON, EDIT, LISTBOX, ...) live in the dialog
// layer; a window of a class nobody registered yet asks it to register them.
using StandardClassRegistrar = void (*)();
void SetStandardClassRegistrar(StandardClassRegistrar registrar);

} // namespace platform
