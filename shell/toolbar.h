// The toolbar: a child window of the frame (class SV_ButtonWindow) with the
// 18 bitmap buttons of the character window. It floats as a small captioned
// window or is docked along an edge; a pressed button sends
// UM_TOOLBARBUTTON with its id to the frame.
#pragma once

#include "platform/dialogs.h"
#include "platform/owl.h"

#include <array>
#include <string>

struct EditRecord;

constexpr int TOOLBAR_BUTTON_COUNT = 18;
constexpr int TOOLBAR_BUTTON_WIDTH = 27;
constexpr int TOOLBAR_BUTTON_HEIGHT = 25;
constexpr int TOOLBAR_FLOAT_HEIGHT = 226; // below the caption
constexpr int TOOLBAR_DOCKED_THICKNESS = 27;

// Context menu and system menu commands of the toolbar.
constexpr UINT CM_TOOLBARFLOAT = 1700;
constexpr UINT CM_TOOLBARLEFT = 1701;
constexpr UINT CM_TOOLBARTOP = 1702;
constexpr UINT CM_TOOLBARRIGHT = 1703;
constexpr UINT CM_TOOLBARBOTTOM = 1704;
constexpr UINT CM_TOOLBARPREFS = 1709;

// One button: its owner-drawn BUTTON window and its face.
class ToolbarButton {
  public:
    enum : uint8_t { Up = 0, Down = 1, Inactive = 2 };
    ToolbarButton(UINT id, const char* bitmap);

    virtual ~ToolbarButton() = default;
    virtual void RedrawButton(const std::string& name);
    virtual void DrawButtonFace(HDC dc, const std::string& name);
    virtual void DrawButtonItem(const DRAWITEMSTRUCT& item);
    virtual void EnableButton();
    virtual void DisableButton();
    void Enable(bool on) { on ? EnableButton() : DisableButton(); }

    UINT Id;
    HWND Window = 0;
    uint8_t State = Inactive;
    std::string UpName, DownName, InactiveName; // at most 20 characters each
};

class Toolbar : public owl::Window {
  public:
    explicit Toolbar(owl::Window* frame);
    ~Toolbar() override;

    const char* ClassName() override { return "SV_ButtonWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void SetupWindow() override;

    virtual void ShowToolbar(int show);
    virtual void BuildToolbarButtons();
    virtual void UpdateToolbarState(const EditRecord& record);
    virtual void DisableToolbar();

    ToolbarButton* Button(UINT id); // nullptr for another id
    bool Floating() const { return floating; }

    OWL_DECLARE_RESPONSE_TABLE()
    void WMButton(owl::Message& msg);  // a button's notification
    void WMCommand(owl::Message& msg); // the context menu
    void WMDrawItem(owl::Message& msg);
    void WMKey(owl::Message& msg);
    void WMNcActivate(owl::Message& msg);
    void WMLButtonDblClk(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void WMNcLButtonDblClk(owl::Message& msg);
    void WMSysCommand(owl::Message& msg);

  private:
    bool floating;
    int edge; // BtnStaticPos when docked
    std::array<ToolbarButton*, TOOLBAR_BUTTON_COUNT> buttons{};
};
