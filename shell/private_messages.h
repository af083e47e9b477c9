// The program's private window messages (WM_USER + n), one numbering for
// every window and dialog. Each sender and receiver documents what the
// message carries where it handles it.
#pragma once

#include "platform/user.h"

constexpr UINT UM_REDRAWALLVIEWS = WM_USER + 3;
constexpr UINT UM_REBUILDALLVIEWS = WM_USER + 4;
constexpr UINT UM_SELECTMENU = WM_USER + 6;
constexpr UINT UM_UPDATEMENUSTATE = WM_USER + 7;
constexpr UINT UM_TOOLBARBUTTON = WM_USER + 8;
constexpr UINT UM_STARTUP = WM_USER + 9; // posted by the frame to itself once it exists
constexpr UINT UM_STATUSHELP = WM_USER + 11;
constexpr UINT UM_STATUSCOORDS = WM_USER + 12;
constexpr UINT UM_STATUSZOOM = WM_USER + 13;
constexpr UINT UM_STATUSTEXT = WM_USER + 14;
constexpr UINT UM_COMPUTELAYOUT = WM_USER + 18;
constexpr UINT UM_LAYOUTCHILDREN = WM_USER + 19;
constexpr UINT UM_REBUILDMRUMENU = WM_USER + 21;
constexpr UINT UM_GETEDITCONTEXT = WM_USER + 23;
constexpr UINT UM_OPENKERNWINDOW = WM_USER + 25;
constexpr UINT UM_KERNREFRESH = WM_USER + 26;
constexpr UINT UM_GRIDCHANGED = WM_USER + 34;
constexpr UINT UM_BROADCASTGRID = WM_USER + 35;
constexpr UINT UM_REFRESH = WM_USER + 43;
constexpr UINT UM_NEWVIEW = WM_USER + 48;
constexpr UINT UM_NEWCHARWINDOW = WM_USER + 49;
constexpr UINT UM_CHILDMINIMIZED = WM_USER + 71;
constexpr UINT UM_SETTOOLBARSET = WM_USER + 72;
constexpr UINT UM_FOCUSCLIENT = WM_USER + 73;
constexpr UINT UM_TOOLBARDOCK = WM_USER + 74;
constexpr UINT UM_OPENPREFERENCES = WM_USER + 75;
constexpr UINT UM_STATUSPOPUP = WM_USER + 76;
constexpr UINT UM_WINDOWPOPUP = WM_USER + 77; // MDI client right click: wParam client, lParam point
constexpr UINT UM_GRIDPOPUP = WM_USER + 112;
constexpr UINT UM_FILEPOPUP = WM_USER + 113;
constexpr UINT UM_HELPREQUEST = WM_USER + 999; // F1 in a dialog or menu: perform the Help button
