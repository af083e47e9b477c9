// The scroll bars of windows with WS_HSCROLL / WS_VSCROLL, for the window
// manager's non-client code: it lays the bars out (SM_CXVSCROLL wide, beside
// the client area) and hands their painting and presses to these.
#pragma once

#include "platform/wintypes.h"

namespace platform {
// Draws bar (SB_HORZ or SB_VERT) of hwnd into r of a whole-window DC.
void PaintWindowScrollBar(HWND hwnd, int bar, HDC windowDc, const RECT& r);
// A left press at screenPt on the bar lying at barScreen: arrows and page areas send
// WM_HSCROLL / WM_VSCROLL (then SB_ENDSCROLL); the thumb is tracked until the release
// (SB_THUMBTRACK, then SB_THUMBPOSITION and SB_ENDSCROLL).
void WindowScrollBarPress(HWND hwnd, int bar, const RECT& barScreen, POINT screenPt);
} // namespace platform
