// The start-up and About picture: a bordered popup showing one bitmap that
// goes away after its time, on a full click anywhere or on a key.
#pragma once

#include "platform/gdi.h"
#include "platform/owl.h"
#include "common/gdi_handles.h"

#include <string>

constexpr UINT IDT_SPLASH = 999;

class SplashWindow : public owl::Window {
  public:
    // `lifeTime` in ms; 0 or less shows the picture until a click or key.
    SplashWindow(owl::Window* parent, const char* caption, const char* bitmapName, int lifeTime);
    ~SplashWindow() override;

    uint8_t PressedInside = 0;
    int16_t LifeTime = 0;
    uint8_t TimerRunning = 0;
    std::string BitmapName;
    GdiObject Picture;
    BITMAP PictureInfo{};

    const char* ClassName() override { return "SV_SplashWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMEraseBkgnd(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMKeyDown(owl::Message& msg);
    void WMTimer(owl::Message& msg);
};

// The picture for the screen: the 256-colour one above 8 bits per pixel.
const char* SplashBitmapName();
