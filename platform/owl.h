// The class-library tier of the platform: window objects with message-response
// tables, the message record, MDI frame, client and child objects, the dialog
// object, the application object with its message loop, and the collection.
//
// Names (namespace owl):
//   Message            the record handed to handlers (Receiver, Msg, WParam, LParam, Result)
//   Window             window object: ClassName/GetWindowClass, Create, SetupWindow, CanClose,
//                      CloseWindow, ShutDownWindow, Destroy, Paint, Perform, PerformChild,
//                      DefaultProcessing; tables with OnMessage/OnCommand/OnChild/OnNotify
//   Control            a standard control as an object (ListBox, ComboBox, Button, ScrollBar)
//   MDIFrame, MDIClient, MDIChild   the MDI objects; CM_ARRANGEICONS..CM_CLOSECHILDREN
//   Dialog             Execute (modal), Create (modeless), SetupWindow, TransferData,
//                      CloseDialog, Ok, Cancel; DialogManager() hooks
//   Application        InitMainWindow, InitInstance, Run, MessageLoop, RunUntilIdle,
//                      ProcessAppMsg, MakeWindow, ExecDialog; MessageLoopHooks()
//   Collection<T>      Count, At, IndexOf, Insert, AtInsert, AtDelete, Delete, Free,
//                      FreeAll, ForEach
//
// Routing: a menu or accelerator command goes to the object of the focus window
// and up its parent objects to the receiver (the active MDI child's objects
// before the frame; at a frame whose focus is not inside a child, from the
// active child); the first with a handler for the id takes it, else the
// receiver's default procedure. A dialog takes IDOK/IDCANCEL without a control
// as its buttons' ids. A control's WM_COMMAND goes to the control
// object's notification handler, else the parent's handler for the control id,
// else the parent's default; scroll messages from a scroll-bar control go to
// its object's notification handler for the SB_ code first.
#pragma once

#include "platform/owl/application.h"
#include "platform/owl/collection.h"
#include "platform/owl/dialog.h"
#include "platform/owl/mdi.h"
#include "platform/owl/message.h"
#include "platform/owl/window.h"
