// Owning holders for the drawing objects and device contexts the program
// makes for its own use (pens, brushes, fonts, bitmaps and palettes; window
// and memory DCs), so that every way out of a function frees them. Each
// converts to its plain handle for the drawing calls.
#pragma once

#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/wintypes.h"

#include <utility>

// A pen, brush, font, bitmap or palette made with Create* or LoadBitmap;
// freed with DeleteObject.
class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ object) : object_(object) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : object_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    operator HGDIOBJ() const { return object_; }
    HGDIOBJ Get() const { return object_; }
    // Frees the held object and holds `object` instead.
    void Reset(HGDIOBJ object = 0) {
        if (object_ && object_ != object)
            DeleteObject(object_);
        object_ = object;
    }
    // Gives the object up without freeing it.
    HGDIOBJ Release() { return std::exchange(object_, 0); }

  private:
    HGDIOBJ object_ = 0;
};

// The DC of a window's client area (GetDC), released with ReleaseDC. Made
// without a window it holds no DC.
class WindowDC {
  public:
    WindowDC() = default;
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    operator HDC() const { return dc_; }

  private:
    HWND window_ = 0;
    HDC dc_ = 0;
};

// A memory DC compatible with another (CreateCompatibleDC), freed with
// DeleteDC.
class MemoryDC {
  public:
    explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC() {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    operator HDC() const { return dc_; }

  private:
    HDC dc_ = 0;
};
