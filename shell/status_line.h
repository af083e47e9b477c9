// The status line's panes: plain objects that draw into the frame's client
// area along its bottom 21 pixels, each cut to the client width. The frame
// builds four of them (info, coordinates, zoom, help) once it is visible.
#pragma once

#include "platform/wintypes.h"
#include "common/gdi_handles.h"

#include <string>

constexpr int STATUS_LINE_HEIGHT = 21;
constexpr UINT STATUS_BACKGROUND_BITMAP = 10800;
constexpr UINT STATUS_POINTER_BITMAP = 10801;
constexpr UINT STATUS_CROSS_BITMAP = 10802;
constexpr UINT STATUS_ZOOM_BITMAP = 10803;

class StatusPane {
  public:
    StatusPane(HWND frame, const GdiObject* background, int x, int width, int textOffset,
               UINT alignment);
    virtual ~StatusPane() = default;

    virtual void PaintPaneBackground(HDC dc);
    virtual void ShowPaneText(const std::string& text);
    // The frame's painting: the background, then the text shown last.
    void Repaint(HDC dc);

    const std::string& Text() const { return text; } // the text shown last (for tests)
    int X() const { return x; }
    int Width() const { return width; }

  protected:
    int VisibleWidth() const; // the width cut to the client width minus x
    void DrawPaneText(HDC dc, const std::string& text);
    HWND frame;
    const GdiObject* background;
    int16_t x;
    int16_t width;
    int16_t textOffset;
    int16_t textWidth = 0; // extent of the text drawn last; 0 none
    UINT alignment;
    std::string text;
};

class StatusBitmapPane : public StatusPane {
  public:
    StatusBitmapPane(HWND frame, const GdiObject* background, int x, int width, int textOffset,
                     UINT alignment, UINT bitmapId);
    void PaintPaneBackground(HDC dc) override;
    using StatusPane::ShowPaneText;
    void ShowPaneText(const std::string& text, UINT bitmapId);
    UINT BitmapId() const { return bitmapId; }

  private:
    UINT bitmapId;
};

class StatusIconPane : public StatusPane {
  public:
    using StatusPane::StatusPane;
    void PaintPaneBackground(HDC dc) override;
};

// Builds the frame's status background, W pixels wide, from bitmap 10800:
// its ends kept, its middle stretched. Frees the old one in `background`.
void RebuildStatusBackground(HWND frame, GdiObject& background);

// Whether the settings show the status line (false without settings).
bool StatusLineOn();
