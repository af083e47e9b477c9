// Menu layout and painting. The look is plain: the system font, gray
// grayed items, highlighted selection, a drawn check mark unless the item has
// bitmaps of its own, right-aligned shortcut texts and a divider under the bar.
#include "platform/menu/menu_view.h"

#include "platform/gdi.h"

#include <algorithm>

namespace platform::menu {
namespace {

struct TextSize {
    int width = 0;
    int height = 0;
};

// An empty text or a failed call measures as 0 by 0, so callers can add up widths without a check.
TextSize Measure(HDC dc, const std::string& text) {
    SIZE size;
    if (text.empty() || !GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size))
        return {};
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

// A screen DC with the system font selected for measuring.
struct MeasureDC {
    HDC dc = GetDC(0);
    HGDIOBJ old = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : 0;
    ~MeasureDC() {
        if (dc) {
            // The former font goes back in before the DC is released.
            SelectObject(dc, old);
            ReleaseDC(0, dc);
        }
    }
};

// Marks where the right-aligned part of a bar begins; LayoutBar also moves the items after the
// first such one.
bool RightAligned(const Item& item) {
    return (item.flags & MF_HELP) || (!item.text.empty() && item.text[0] == '\x08') ||
           item.bitmap == kRestoreBoxBitmap;
}

// Draws the whole text, then a line under the mnemonic. The DC must already have the menu font
// selected, because the line's place is measured with it.
void DrawTextWithMnemonic(HDC dc, int x, int y, const std::string& text, COLORREF color) {
    int underline = -1;
    std::string shown = DisplayText(text, &underline);
    SetTextColor(dc, color);
    TextOut(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
    if (underline < 0)
        return;
    // The width of the text before the mnemonic is how far the line starts from x.
    int start = Measure(dc, shown.substr(0, underline)).width;
    size_t len = 1;
    // Takes in the continuation bytes of a UTF-8 character, so a mnemonic of several bytes is
    // measured and underlined as a whole.
    while (underline + len < shown.size() &&
           (static_cast<unsigned char>(shown[underline + len]) & 0xC0) == 0x80)
        ++len;
    int width = Measure(dc, shown.substr(underline, len)).width;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int uy = y + GetMetrics().ascent + 1;
    MoveTo(dc, x + start, uy);
    LineTo(dc, x + start + width, uy);
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawBitmapCentred(HDC dc, HBITMAP bitmap, const RECT& box) {
    BITMAP bm;
    if (!GetObject(bitmap, sizeof bm, &bm))
        return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // A bitmap larger than the box is cut to its top left part, not scaled. A smaller one is
    // centred: 9 pixels wide in a box of 16, it starts 3 pixels in.
    int w = std::min<int>(bm.bmWidth, box.right - box.left);
    int h = std::min<int>(bm.bmHeight, box.bottom - box.top);
    int x = box.left + (box.right - box.left - w) / 2;
    int y = box.top + (box.bottom - box.top - h) / 2;
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    // Frees the caller's bitmap from the memory DC, since a bitmap can be selected into just one
    // DC at a time. It is not deleted here.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawCheck(HDC dc, const RECT& box, COLORREF color) {
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // The same stroke is drawn twice, one pixel lower the second time, to make the mark two pixels
    // thick.
    for (int d = 0; d < 2; ++d) {
        MoveTo(dc, cx - 4, cy - 1 + d);
        LineTo(dc, cx - 1, cy + 2 + d);
        LineTo(dc, cx + 5, cy - 4 + d);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawArrow(HDC dc, const RECT& box, COLORREF color) {
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // A triangle pointing right, with its tip at cx + 2.
    POINT pts[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, pts, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The maximised MDI child's boxes: a bar for the system menu, a double arrow for restore.
void DrawBoxBitmap(HDC dc, const RECT& r, HBITMAP kind, COLORREF color) {
    RECT box{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
    HBRUSH frame = CreateSolidBrush(color);
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    if (kind == kSysMenuBoxBitmap) {
        RECT bar{box.left + 3, cy - 1, box.right - 3, cy + 1};
        FillSolid(dc, bar, color);
        return;
    }
    // Two triangles pointing away from each other, leaving the row at cy free between them.
    POINT up[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy - 4}};
    POINT down[3] = {{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy + 4}};
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, up, 3);
    Polygon(dc, down, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

// Measures once and keeps the result. While measuring fails, measured stays false, so callers get
// the default values and the next call tries again.
const Metrics& GetMetrics() {
    static Metrics metrics;
    static bool measured = false;
    if (!measured) {
        MeasureDC m;
        TEXTMETRIC tm;
        if (m.dc && GetTextMetrics(m.dc, &tm) && tm.tmHeight > 0) {
            measured = true;
            metrics.textHeight = tm.tmHeight;
            metrics.ascent = tm.tmAscent;
            metrics.barLine = GetSystemMetrics(SM_CYMENU) - 1; // the divider line is the last
            // Two pixels of space above and below the text: a text height of 16 gives rows of 20.
            metrics.popupRow = tm.tmHeight + 4;
        }
    }
    return metrics;
}

// "Save &As" gives "Save As" with underline 5, and "R&&D" gives "R&D" with none. The index counts
// bytes in the shown text, not in the source. Only the first single '&' sets it; later ones are
// dropped, and a trailing '&' is shown as it is.
std::string DisplayText(const std::string& text, int* underline) {
    std::string shown;
    *underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                shown += '&';
                ++i;
                continue;
            }
            if (*underline < 0)
                *underline = static_cast<int>(shown.size());
            continue;
        }
        shown += text[i];
    }
    return shown;
}

// Places the items from left to right starting at 0,0; PaintBar adds the strip's corner. The
// result is the bar's height with the divider line, or 0 for a dead handle. Lay the bar out again
// when its width or items change, because painting uses the stored rectangles.
int LayoutBar(HMENU bar, int width) {
    const int x = 0, y = 0;
    Menu* m = Find(bar);
    if (!m)
        return 0;
    const Metrics& mt = GetMetrics();
    MeasureDC md;
    int cx = x;
    auto alignRight = [&](size_t from, size_t to) {
        // Items from the first right-aligned one to the end of the line go to the right edge.
        size_t first = to;
        for (size_t i = from; i < to; ++i)
            if (RightAligned(m->items[i])) {
                first = i;
                break;
            }
        if (first == to)
            return;
        // The free space right of the last item. With a width of 400 and the items ending at 300,
        // the right-aligned group moves by 100.
        int shift = x + width - m->items[to - 1].rect.right;
        // Without free space the items keep their left-to-right places rather than being pushed
        // over the ones before them.
        if (shift <= 0)
            return;
        for (size_t i = first; i < to; ++i) {
            m->items[i].rect.left += shift;
            m->items[i].rect.right += shift;
        }
    };
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& it = m->items[i];
        int w;
        if (it.flags & MF_BITMAP) {
            // Bitmap items get a square cell, whatever the size of the bitmap.
            w = mt.barLine;
        } else {
            std::string label, shortcut;
            SplitText(it.text, &label, &shortcut);
            int underline;
            // The 16 added pixels are 8 on either side; PaintBar starts the text 8 pixels in to
            // match.
            w = Measure(md.dc, DisplayText(label.empty() ? shortcut : label, &underline)).width +
                16;
        }
        // One line: the frame reserves one line of SM_CYMENU for the bar; items past the
        // right edge are clipped.
        it.rect = RECT{cx, y, cx + w, y + mt.barLine};
        cx += w;
    }
    // Has to come after the loop, since the shift depends on where the last item ends.
    alignRight(0, m->items.size());
    return mt.barLine + 1;
}

void PaintBar(HMENU bar, HDC dc, const RECT& strip, int selected) {
    Menu* m = Find(bar);
    if (!m)
        return;
    // Saves the caller's clip region, which the next call narrows so that items past the right
    // edge are not drawn outside the strip.
    SaveDC(dc);
    IntersectClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    FillSolid(dc, strip, GetSysColor(COLOR_MENU));
    RECT divider{strip.left, strip.bottom - 1, strip.right, strip.bottom};
    FillSolid(dc, divider, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    const Metrics& mt = GetMetrics();
    for (size_t i = 0; i < m->items.size(); ++i) {
        // A copy, so that moving the rectangle into the strip leaves the stored layout alone.
        // Otherwise each repaint would shift the items further.
        Item it = m->items[i];
        Offset(&it.rect, strip.left, strip.top);
        bool sel = static_cast<int>(i) == selected;
        // A selected bitmap item is inverted after it is drawn instead, as a highlight would be
        // painted over.
        if (sel && !(it.flags & MF_BITMAP))
            FillSolid(dc, it.rect, GetSysColor(COLOR_HIGHLIGHT));
        // Gray wins over selection: a grayed item that is selected keeps gray text on the
        // highlight colour.
        COLORREF color = (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                         : sel                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : GetSysColor(COLOR_MENUTEXT);
        if (it.flags & MF_BITMAP) {
            // These two values are markers and not real bitmaps, so they must be caught before the
            // general drawing below.
            if (it.bitmap == kSysMenuBoxBitmap || it.bitmap == kRestoreBoxBitmap)
                DrawBoxBitmap(dc, it.rect, it.bitmap, GetSysColor(COLOR_MENUTEXT));
            else if (it.bitmap)
                DrawBitmapCentred(dc, it.bitmap, it.rect);
            if (sel)
                InvertRect(dc, &it.rect);
            continue;
        }
        std::string label, shortcut;
        SplitText(it.text, &label, &shortcut);
        DrawTextWithMnemonic(dc, it.rect.left + 8, it.rect.top + (mt.barLine - mt.textHeight) / 2,
                             label.empty() ? shortcut : label, color);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    RestoreDC(dc, -1);
}

// Works in two passes: the widest label and shortcut are found first, so that all rows share one
// width and the shortcuts line up. The result is the client size the popup needs, and the
// rectangles stored here are what PaintPopup draws in.
SIZE LayoutPopup(HMENU popup) {
    Menu* m = Find(popup);
    if (!m)
        return {};
    const Metrics& mt = GetMetrics();
    MeasureDC md;
    int labelW = 0, shortcutW = 0;
    for (const Item& it : m->items) {
        std::string label, shortcut;
        SplitText(it.text, &label, &shortcut);
        int underline;
        labelW = std::max(labelW, Measure(md.dc, DisplayText(label, &underline)).width);
        shortcutW = std::max(shortcutW, Measure(md.dc, shortcut).width);
    }
    // The shortcut column and its gap of 24 pixels exist only if some item has a shortcut; the
    // check and arrow columns are always reserved.
    int inner = mt.checkWidth + labelW + (shortcutW ? 24 + shortcutW : 0) + mt.arrowWidth;
    inner = std::max(inner, 60);
    // A margin of 2 pixels runs all round. Three rows of 20 start at 2 and end at 62, which makes
    // the popup 64 high.
    int y = 2;
    for (Item& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? mt.separator : mt.popupRow;
        it.rect = RECT{2, y, 2 + inner, y + h};
        y += h;
    }
    return SIZE{inner + 4, y + 2};
}

// LayoutPopup must have run since the items last changed, because the rows are drawn where it put
// them. The margin around the rows is not painted here.
void PaintPopup(HMENU popup, HDC dc, int selected) {
    Menu* m = Find(popup);
    if (!m)
        return;
    const Metrics& mt = GetMetrics();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        // Separators are done before the selection is looked at, so they show no highlight even
        // when selected.
        if (it.flags & MF_SEPARATOR) {
            int cy = (it.rect.top + it.rect.bottom) / 2;
            RECT line{it.rect.left + 1, cy, it.rect.right - 1, cy + 1};
            FillSolid(dc, line, GetSysColor(COLOR_GRAYTEXT));
            continue;
        }
        bool sel = static_cast<int>(i) == selected;
        FillSolid(dc, it.rect, sel ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
        COLORREF color = (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                         : sel                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : GetSysColor(COLOR_MENUTEXT);
        RECT check{it.rect.left, it.rect.top, it.rect.left + mt.checkWidth, it.rect.bottom};
        // A checked item uses its own bitmap if it has one, else the drawn mark. An unchecked item
        // shows something here only when it was given an unchecked bitmap.
        if (it.flags & MF_CHECKED) {
            if (it.checkedMark)
                DrawBitmapCentred(dc, it.checkedMark, check);
            else
                DrawCheck(dc, check, color);
        } else if (it.uncheckedMark) {
            DrawBitmapCentred(dc, it.uncheckedMark, check);
        }
        std::string label, shortcut;
        SplitText(it.text, &label, &shortcut);
        int ty = it.rect.top + (mt.popupRow - mt.textHeight) / 2;
        DrawTextWithMnemonic(dc, it.rect.left + mt.checkWidth, ty, label, color);
        if (!shortcut.empty()) {
            int w = Measure(dc, shortcut).width;
            SetTextColor(dc, color);
            // Shortcuts end at the arrow column's left edge, so their right ends line up whatever
            // their lengths.
            TextOut(dc, it.rect.right - mt.arrowWidth - w, ty, shortcut.c_str(),
                    static_cast<int>(shortcut.size()));
        }
        if (it.flags & MF_POPUP) {
            RECT arrow{it.rect.right - mt.arrowWidth, it.rect.top, it.rect.right, it.rect.bottom};
            DrawArrow(dc, arrow, color);
        }
    }
    // The DC belongs to the caller, so its background mode and font are put back.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

} // namespace platform::menu
