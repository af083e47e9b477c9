// The controls of the character and kerning windows' header panels and the
// command list: keys typed into them go to the window that owns them, a
// right-button press shows the control's help in the status line while it
// is held, and presses hand the focus back to the MDI client.
#pragma once

#include "platform/owl.h"

#include <string>

class CommandListBox : public owl::ListBox {
  public:
    CommandListBox(owl::Window* parent, int id, int x, int y, int w, int h, DWORD style);
    owl::Window* Owner;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMKey(owl::Message& msg);
    void WMDeleteItem(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
};

class PanelComboBox : public owl::ComboBox {
  public:
    PanelComboBox(owl::Window* parent, int id, int x, int y, int w, int h, DWORD style,
                  int textLength);
    owl::Window* Owner;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMSwallow(owl::Message& msg);
    void WMKey(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void WMRButtonUp(owl::Message& msg);
    void WMEraseBkgnd(owl::Message& msg);
};

class PanelButton : public owl::Button {
  public:
    PanelButton(owl::Window* parent, int id, const char* text, int x, int y, int w, int h,
                bool isDefault);
    int16_t State = 0;
    virtual int SetPanelState(int16_t value);

    OWL_DECLARE_RESPONSE_TABLE()
    void WMKey(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void WMRButtonUp(owl::Message& msg);
};

class BitmapPanelButton : public PanelButton {
  public:
    using PanelButton::PanelButton;
    HBITMAP Bitmap = 0; // 34 x 19 pixels, set and freed by its creator

    OWL_DECLARE_RESPONSE_TABLE()
    void WMEraseBkgnd(owl::Message& msg);
};

class ToolbarButtonWindow : public PanelButton {
  public:
    ToolbarButtonWindow(owl::Window* parent, int id, const char* text, int x, int y, int w, int h,
                        bool isDefault, const char* bitmapName);
    std::string BitmapName; // at most 20 characters

    OWL_DECLARE_RESPONSE_TABLE()
    void WMEraseBkgnd(owl::Message& msg);
};
