// MDI window objects on the window system's MDI: the frame, which creates
// the MDI client at its set-up and is the only builder of children; the
// client's object (subclassed, so the program can handle its mouse); and the
// children, whose object parent is the frame while their window lives in the
// client, so that commands reach a child before the frame.
#pragma once

#include "platform/owl/window.h"

#include <vector>

namespace owl {

class MDIFrame;

// The frame's Window-menu commands (arrange icons, tile, cascade, close all).
constexpr UINT CM_ARRANGEICONS = 24335;
constexpr UINT CM_TILECHILDREN = 24336;
constexpr UINT CM_CASCADECHILDREN = 24337;
constexpr UINT CM_CLOSECHILDREN = 24338;
// Id of the first child in the Window menu; the next children follow it.
constexpr UINT FIRST_MDI_CHILD_ID = 3841;

// The MDI client: a window of the system class "MDICLIENT" made by the frame.
class MDIClient : public Window {
  public:
    explicit MDIClient(MDIFrame* frame);
    const char* ClassName() override { return "MDICLIENT"; }
    bool Create() override;
    HWND ActiveChildWindow() const; // WM_MDIGETACTIVE: the active child's window, 0 if none

    CLIENTCREATESTRUCT ClientAttr; // Window popup and first child id

  protected:
    LRESULT DefaultProcedure(const Message& msg) override;
};

// An MDI child. Create asks the frame's client (WM_MDICREATE); Destroy too
// (WM_MDIDESTROY). WM_MDIACTIVATE arrives on activation and deactivation.
class MDIChild : public Window {
  public:
    MDIChild(MDIFrame* frame, const char* title);
    ~MDIChild() override;
    bool Create() override;
    void Destroy() override;
    MDIFrame* Frame() const;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMMDIActivate(Message& msg); // the default handling

  protected:
    LRESULT DefaultProcedure(const Message& msg) override; // DefMDIChildProc
};

// The MDI frame. Its default procedure is DefFrameProc with the client.
class MDIFrame : public Window {
  public:
    // `windowMenu` is the popup the client lists the children in (0: none).
    MDIFrame(const char* title, HMENU menu, HMENU windowMenu = 0);

    MDIClient* ClientWnd = nullptr; // built by InitClientWindow at set-up
    HMENU WindowMenu = 0;

    // Builds the client object (the program replaces it to build its own).
    virtual MDIClient* InitClientWindow();
    // Builds the object of a new child (nullptr: none); CreateChild makes its window.
    virtual MDIChild* InitChild();
    // InitChild, then the child's window is made at once; nullptr when either fails.
    MDIChild* CreateChild();
    // Set-up: the client is built and created, then the other child objects' windows.
    void SetupWindow() override;

    MDIChild* GetActiveChild() const;           // the active child's object, nullptr if none
    std::vector<MDIChild*> MDIChildren() const; // the children in the order they were built

    virtual void TileChildren();    // WM_MDITILE
    virtual void CascadeChildren(); // WM_MDICASCADE
    virtual void ArrangeIcons();    // WM_MDIICONARRANGE
    // Asks every child's close test first; when all agree closes them all and
    // answers true, else closes none and answers false.
    virtual bool CloseChildren();

    OWL_DECLARE_RESPONSE_TABLE()
    void CMTileChildren(Message& msg);
    void CMCascadeChildren(Message& msg);
    void CMArrangeIcons(Message& msg);
    void CMCloseChildren(Message& msg);

  protected:
    LRESULT DefaultProcedure(const Message& msg) override; // DefFrameProc
    // A command starts in the active child when the focus is not inside a
    // child (on the client, the frame, a toolbar, or nowhere).
    Window* CommandStart(Window* focusObject) override;
};

} // namespace owl
