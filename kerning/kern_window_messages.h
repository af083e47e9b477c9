// The messages the kerning window receives from its font.
#pragma once

#include "platform/wintypes.h"

// Glyphs of the font changed: redraw (wParam 0, lParam 0).
constexpr UINT UM_KERNREFRESH = 0x0400 + 26;
