/*
 * Draws the status panes straight into the frame's client area, over a prepared background strip.
 * ShowPaneText draws new text at once, while Repaint restores background and text during the
 * frame's own painting; both end in DrawPaneText. The member textWidth ties the steps together: it
 * holds the extent now on screen, is set to 0 by PaintPaneBackground, and decides whether old text
 * must be wiped first. The derived panes override only the background step to lay a small picture
 * over it.
 */
#include "shell/status_line.h"

#include "common/gdi_handles.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"
#include "platform/user.h"

#include <cstring>

namespace {

GdiObject LoadStatusBitmap(UINT id) {
    return GdiObject(LoadBitmap(platform::ProgramInstance(), MAKEINTRESOURCE(id)));
}

int ClientWidth(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r.right - r.left;
}

int ClientHeight(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

} // namespace

bool StatusLineOn() {
    return AppSettings && AppSettings->StatusLine;
}

// Keeps the pointer to the background object, not the bitmap in it. That object must outlive the
// pane, and a strip put into it later is used at the next painting.
StatusPane::StatusPane(HWND frame, const GdiObject* background, int x, int width, int textOffset,
                       UINT alignment)
    : frame(frame), background(background), x(static_cast<int16_t>(x)),
      width(static_cast<int16_t>(width)), textOffset(static_cast<int16_t>(textOffset)),
      alignment(alignment) {}

// A pane at x 200 with width 300 in a 400-pixel client area gets 200. The result is zero or
// negative once the client area ends at or before x, so the drawing code tests for it.
int StatusPane::VisibleWidth() const {
    int w = ClientWidth(frame) - x;
    return w < width ? w : width;
}

void StatusPane::PaintPaneBackground(HDC dc) {
    if (!StatusLineOn())
        return;
    int w = VisibleWidth();
    int h = ClientHeight(frame);
    if (w > 0 && background && *background) {
        BITMAP info{};
        GetObject(*background, sizeof info, &info);
        MemoryDC mem(dc);
        HGDIOBJ old = SelectObject(mem, *background);
        int top = h - STATUS_LINE_HEIGHT;
        // Four pixels of the strip's own ends frame each pane.
        BitBlt(dc, x, top, 4, STATUS_LINE_HEIGHT, mem, 0, 0, SRCCOPY);
        if (w > 8)
            BitBlt(dc, x + 4, top, w - 8, STATUS_LINE_HEIGHT, mem, 4, 0, SRCCOPY);
        // The right end comes from the right edge of the strip. With w at 6 the middle is skipped
        // and this piece starts at x + 2, overlapping the left end.
        if (w > 4)
            BitBlt(dc, x + w - 4, top, 4, STATUS_LINE_HEIGHT, mem, info.bmWidth - 4, 0, SRCCOPY);
        SelectObject(mem, old);
    }
    // A fresh background carries no text, so nothing is left to wipe.
    textWidth = 0;
}

void StatusPane::ShowPaneText(const std::string& newText) {
    if (!StatusLineOn())
        return;
    // Clearing a pane that is already blank needs no drawing.
    if (textWidth == 0 && newText.empty()) {
        text.clear();
        return;
    }
    WindowDC dc(frame);
    DrawPaneText(dc, newText);
}

void StatusPane::Repaint(HDC dc) {
    if (!StatusLineOn())
        return;
    PaintPaneBackground(dc);
    // The text goes back over the repainted part, so that the pane and its remembered
    // width stay true to each other (the next shorter text clears the rest).
    if (!text.empty())
        DrawPaneText(dc, text);
}

void StatusPane::DrawPaneText(HDC dc, const std::string& newText) {
    GdiObject font(CreateStatusLineFont());
    HGDIOBJ oldFont = SelectObject(dc, font);
    int w = VisibleWidth();
    // TextOut fills the text cell with this grey, so text at least as wide as the old covers it
    // without a background repaint.
    SetBkColor(dc, RGB(192, 192, 192));
    std::string shown = newText;
    SIZE extent{};
    GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    // Twelve pixels of the pane stay free: with w at 100 the text is shortened until it measures
    // 88 or less.
    while (w > 12 && !shown.empty() && extent.cx > w - 12) {
        // Cut whole characters: a UTF-8 sequence leaves as one.
        size_t end = shown.size() - 1;
        // Continuation bytes have the top bits 10. For the bytes 61 C3 A9 the loop steps back from
        // A9 to C3, and the erase removes both.
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            --end;
        shown.erase(end);
        GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    }
    UINT oldAlign = SetTextAlign(dc, alignment);
    // Narrower or empty text would leave the rest of the old one visible. The call is virtual, so
    // a derived pane's picture is redrawn too.
    if (extent.cx < textWidth || shown.empty())
        PaintPaneBackground(dc);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Centres the line in the strip: a 13-pixel font starts 4 pixels below the strip's top.
    int top = ClientHeight(frame) - STATUS_LINE_HEIGHT + (STATUS_LINE_HEIGHT - tm.tmHeight) / 2;
    if (w > 0)
        TextOut(dc, x + textOffset, top, shown.c_str(), static_cast<int>(shown.size()));
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    // Set last, because PaintPaneBackground may have reset it to 0. The cut text is remembered, so
    // width and text belong together.
    textWidth = static_cast<int16_t>(extent.cx);
    text = shown;
}

StatusBitmapPane::StatusBitmapPane(HWND frame, const GdiObject* background, int x, int width,
                                   int textOffset, UINT alignment, UINT bitmapId)
    : StatusPane(frame, background, x, width, textOffset, alignment), bitmapId(bitmapId) {}

void StatusBitmapPane::PaintPaneBackground(HDC dc) {
    StatusPane::PaintPaneBackground(dc);
    if (!StatusLineOn() || VisibleWidth() <= 0)
        return;
    if (GdiObject bitmap = LoadStatusBitmap(bitmapId); bitmap)
        DrawPanelBitmap(dc, bitmap, x + 5, ClientHeight(frame) - 16);
}

void StatusBitmapPane::ShowPaneText(const std::string& newText, UINT newBitmap) {
    if (newBitmap != bitmapId) {
        bitmapId = newBitmap;
        // A width of 0 would make the empty text below return early. Any other value lets
        // DrawPaneText reach the virtual background painting, which loads the new picture.
        textWidth = textWidth ? textWidth : 1; // repaint with the new picture
        StatusPane::ShowPaneText("");
    }
    StatusPane::ShowPaneText(newText);
}

void StatusIconPane::PaintPaneBackground(HDC dc) {
    StatusPane::PaintPaneBackground(dc);
    if (!StatusLineOn() || VisibleWidth() <= 0)
        return;
    if (GdiObject bitmap = LoadStatusBitmap(STATUS_ZOOM_BITMAP); bitmap)
        DrawPanelBitmap(dc, bitmap, x + 6, ClientHeight(frame) - 16);
}

void RebuildStatusBackground(HWND frame, GdiObject& background) {
    GdiObject source = LoadStatusBitmap(STATUS_BACKGROUND_BITMAP);
    // If the source bitmap is missing, the background stays empty and the panes skip the strip.
    background.Reset();
    if (!source)
        return;
    int w = ClientWidth(frame);
    // The two fixed ends take 8 pixels each, so 16 is the least width that holds them. A 640-pixel
    // frame stretches 20 source pixels over the 624 between.
    if (w < 16)
        w = 16;
    WindowDC dc(frame);
    // Made from the window's DC, since a fresh memory DC would give a monochrome bitmap.
    GdiObject strip(CreateCompatibleBitmap(dc, w, STATUS_LINE_HEIGHT));
    MemoryDC src(dc);
    MemoryDC dst(dc);
    HGDIOBJ oldSrc = SelectObject(src, source);
    HGDIOBJ oldDst = SelectObject(dst, strip);
    BitBlt(dst, 0, 0, 8, STATUS_LINE_HEIGHT, src, 0, 0, SRCCOPY);
    StretchBlt(dst, 8, 0, w - 16, STATUS_LINE_HEIGHT, src, 8, 0, 20, STATUS_LINE_HEIGHT, SRCCOPY);
    BitBlt(dst, w - 8, 0, 8, STATUS_LINE_HEIGHT, src, 56, 0, SRCCOPY);
    // Both bitmaps must leave their DCs first: a bitmap selected in one DC cannot be selected into
    // another, as the panes do with the strip.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    background = std::move(strip);
}
