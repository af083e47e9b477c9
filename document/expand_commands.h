// Edit > Expand (bolder or thinner paths, optionally rescaled to a width
// or height percent and with the advance width adjusted) and Make Outline
// (a contour character: the paths expanded outward by half the thickness and
// a copy of them shrunk inward by the rest). The values live in
// ToolDialogValues and are shared with the Small Caps tool.
#pragma once

#include "document/char_statistics.h"
#include "platform/wintypes.h"

class CharDocument;

// The outline extent before the operation and after each stage.
struct ExpandExtents {
    CharStatisticsRecord Before;
    CharStatisticsRecord After;
};

// Expands the selected paths of the loaded glyph by the Expand values (no
// undo, no redraw); `extents.Before` holds the extent before. 0.
int ExpandGlyph(CharDocument& doc, ExpandExtents& extents);
// Makes the loaded glyph an outlined glyph with the Outline thicknesses (no
// undo, no redraw). The clipboard is left alone. 0, or -1 when the glyph has
// no closed path (nothing changed).
int OutlineGlyph(CharDocument& doc, ExpandExtents& extents);

// The menu commands: the dialog (Shift: the last values), OK applies with
// its undo step, Group runs over the character group. The dialog's result;
// 0 without a loaded character; -1 when the result was refused (it did not
// fit one glyph program, or there was nothing to outline), with a message.
int ExpandCharacter(CharDocument& doc, HWND parent);
int MakeOutline(CharDocument& doc, HWND parent);
// The dialogs' Test: the character as before the dialog, then the tool.
void ApplyExpand(CharDocument& doc, HWND window);
void ApplyOutline(CharDocument& doc, HWND window);

// The group run steps, which measure each glyph, select its outline and
// break the run off (every glyph restored) when a result does not fit.
void ExpandRunStep(CharDocument& doc, HWND parent);
void OutlineRunStep(CharDocument& doc, HWND parent);

// The extents of the command under way (null outside one); ApplyExpand and
// ApplyOutline work on them.
extern ExpandExtents* CurrentExpandExtents;
