// The program's main window: the MDI frame whose constructor builds the
// program's single-instance objects (settings, charstring machinery,
// feedback and transformer, colour scheme, cursors, bitmaps, clipboard, F1
// hook, dialog positions) and whose destructor frees them; it closes its
// children before itself and is the only creator of MDI children.
#pragma once

#include "common/gdi_handles.h"
#include "common/private_messages.h"
#include "platform/owl.h"

#include <cstdint>
#include <string>
#include <vector>

class CharDocument;
class Type1Font;
struct EditRecord;
class StatusPane;
class StatusBitmapPane;
class StatusIconPane;
class Toolbar;

// The MDI client: its right click asks the frame for the Window popup.
class MdiClient : public owl::MDIClient {
  public:
    explicit MdiClient(owl::MDIFrame* frame);
    OWL_DECLARE_RESPONSE_TABLE()
    void WMRButtonDown(owl::Message& msg);
};

class FrameWindow : public owl::MDIFrame {
  public:
    FrameWindow(const char* title, HMENU menu);
    ~FrameWindow() override;

    GdiObject StatusBackground;
    WORD SelectedMenuItem = 0;
    HMENU SelectedPopup = 0;
    HMENU CurrentMenu = 0;
    StatusPane* HelpPane = nullptr;
    StatusPane* InfoPane = nullptr;
    StatusBitmapPane* CoordinatesPane = nullptr;
    StatusIconPane* ZoomPane = nullptr;
    HWND RequestingWindow = 0;
    EditRecord* RequestEditRecord = nullptr;
    Type1Font* RequestFont = nullptr;
    CharDocument* RequestDocument = nullptr;
    uint8_t ChildKind = 0;
    HOOKPROC HelpHookInstance = nullptr;
    Toolbar* FrameToolbar = nullptr;
    uint8_t CloseCancelled = 0;

  private:
    void KeepPlacement();
    // Where the window stood when it was destroyed: the destructor, which
    // runs after the window has gone, stores it in the settings.
    bool placementKnown_ = false;
    RECT lastRect_{};
    bool lastMaximized_ = false;

  public:
    virtual void ScreenMetrics();
    virtual void CreateDialogPositions();
    virtual void FreeDialogPositions();
    virtual void CountCharWindows(int& count);
    virtual void CountChildWindows(int& count);
    // Shows the start-up or About picture for `lifeTime` ms.
    virtual void ShowSplash(int lifeTime);

    const char* ClassName() override { return "SV_MDIWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void SetupWindow() override;
    owl::MDIClient* InitClientWindow() override;
    void CloseWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMGetMinMaxInfo(owl::Message& msg);
    void WMDestroy(owl::Message& msg);
    void UMStartup(owl::Message& msg);
    void UMWindowPopup(owl::Message& msg);
    void CMExit(owl::Message& msg);

    // Menus, status line and the frame's own commands (frame_menus.cpp).
    void SetMenuBar(HMENU bar);
    void ShowMenuHelp();
    void BuildStatusPanes();
    void FreeStatusPanes();
    void PaintStatusPanes(HDC dc);
    void UMSelectMenu(owl::Message& msg);
    void UMUpdateMenuState(owl::Message& msg);
    void UMRebuildMruMenu(owl::Message& msg);
    void WMMenuSelect(owl::Message& msg);
    void WMInitMenu(owl::Message& msg);
    void WMSize(owl::Message& msg);
    void WMPaint(owl::Message& msg);
    void WMTimer(owl::Message& msg);
    void UMStatusHelp(owl::Message& msg);
    void UMStatusCoords(owl::Message& msg);
    void UMStatusZoom(owl::Message& msg);
    void UMStatusText(owl::Message& msg);
    void UMControlHelp(owl::Message& msg);
    void UMControlHelpClear(owl::Message& msg);
    void UMBroadcastGrid(owl::Message& msg);
    void CMGridToggle(owl::Message& msg);
    void CMGridChoice(owl::Message& msg);
    void CMGridCustom(owl::Message& msg);
    void CMHelp(owl::Message& msg);
    void CMAbout(owl::Message& msg);
    void CMMemoryWarning(owl::Message& msg);
    void CMPrintSetup(owl::Message& msg);
    void WMActivate(owl::Message& msg);

    // Children (child_windows.cpp).
    virtual owl::MDIChild* BuildChildWindow();
    owl::MDIChild* CreateChildWindow();
    bool IsFileOpen(const std::string& path);
    void CMFileNew(owl::Message& msg);
    void CMFileOpen(owl::Message& msg);
    void CMRecentFile(owl::Message& msg);
    void WMDropFiles(owl::Message& msg);
    void CMTileChildren(owl::Message& msg);
    void OpenFromCommandLine();
    void UMChildRequest(owl::Message& msg); // UM_OPENKERNWINDOW, UM_NEWVIEW, UM_NEWCHARWINDOW
    void CMPreferences(owl::Message& msg);

    // Toolbar and layout (frame_layout.cpp).
    void BuildToolbar();
    void RebuildToolbar();
    void ShowToolbar(int show); // shown or hidden; the client takes a hidden docked toolbar's edge
    bool DockedToolbarShown();
    void PlaceClient();
    void PlaceDockedToolbar();
    void UMToolbarButton(owl::Message& msg);
    void UMRefresh(owl::Message& msg);
    void UMChildMinimized(owl::Message& msg);
    void UMSetToolbarSet(owl::Message& msg);
    void UMFocusClient(owl::Message& msg);
    void UMToolbarDock(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMLButtonDblClk(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
};

// Names of the building and freeing steps of the frame, in the order they
// ran, when a test asks for them (null: not recorded).
extern std::vector<std::string>* FrameLifeLog;
