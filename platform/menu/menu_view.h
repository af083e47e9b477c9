// Layout and painting of menu bars and popups: item rectangles, the system
// font, check marks and their bitmaps, shortcuts, mnemonic underlines and the
// popup windows themselves. Internal to the menu layer.
#pragma once

#include "platform/menu/menu_store.h"

namespace platform::menu {

struct Metrics {
    int textHeight = 16; // the system font's cell height
    int ascent = 12;
    int barLine = 20;    // one line of a menu bar
    int popupRow = 20;   // one text row of a popup
    int separator = 8;   // a separator row
    int checkWidth = 18; // the check-mark column
    int arrowWidth = 14; // the popup-arrow column
};
const Metrics& GetMetrics();

// The text as drawn: single '&' dropped, "&&" shown as '&'; *underline gets the byte offset of
// the mnemonic character (or -1).
std::string DisplayText(const std::string& text, int* underline);

// Lays the bar's items out in a strip `width` wide (item rectangles relative to the strip's
// top-left corner) and returns its height (lines and the dividing line under them).
int LayoutBar(HMENU bar, int width);
// Paints the laid-out bar into a DC whose strip lies at `strip`; `selected` is the highlighted
// position or -1.
void PaintBar(HMENU bar, HDC dc, const RECT& strip, int selected);

// Lays a popup out (item rectangles in its client area) and returns its size.
SIZE LayoutPopup(HMENU popup);
void PaintPopup(HMENU popup, HDC dc, int selected);

} // namespace platform::menu
