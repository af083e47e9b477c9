// Tools > Encoding and Tools > Spacing of the character document: the
// encoding edited on a working copy, and the four spacing methods, which
// move the outline horizontally as a whole and rewrite the hsbw.
#pragma once

#include "font/encoding_table.h"
#include "platform/wintypes.h"

#include <cstdint>

class CharDocument;

// What the Spacing dialog chose last; kept for the program's life so that
// Shift repeats it.
struct SpacingValuesRecord {
    int16_t AutoPercent = 100;
    int16_t LeftSidebearing = 0;
    int16_t RightSidebearing = 0;
    int16_t LeftPercent = 100;
    int16_t LeftChange = 0;
    int16_t RightPercent = 100;
    int16_t RightChange = 0;
    int16_t WidthPercent = 100;
    int16_t WidthChange = 0;
    int16_t FixedWidth = 800;
    uint8_t CentreCharacter = 1;
    uint8_t Method = 0; // SPACING_METHOD_*
};

constexpr uint8_t SPACING_METHOD_AUTO = 0;
constexpr uint8_t SPACING_METHOD_DIRECT = 1;
constexpr uint8_t SPACING_METHOD_PROPORTIONAL = 2;
constexpr uint8_t SPACING_METHOD_FIXED = 3;

extern SpacingValuesRecord SpacingValues;

// The loaded outline's left side bearing, black width and right side
// bearing (their sum is the advance width): 0, or -1 without contours
// (then the black part is the whole width).
int MeasureHorizontalExtent(CharDocument& document, int16_t& left, int16_t& black, int16_t& right);

// The methods on the record of CurrentEditRecord's document; no undo step,
// no redraw. A glyph the spacer cannot load stays as it is.
void AutoSpaceGlyph(CharDocument& document);
void SetSidebearingsDirectly(CharDocument& document);
void ChangeSpacingProportionally(CharDocument& document);
void SetFixedWidth(CharDocument& document);
// The method of SpacingValues.
void SpaceGlyph(CharDocument& document);

// The Test preview: the character as before the dialog, then the method.
void ApplySpacing(CharDocument& document, HWND window);
// Tools > Spacing: the dialog (or, with Shift, the remembered values); OK
// applies with an undo step, the whole-file button runs over the group.
// The dialog's result.
int SpaceCharacter(CharDocument& document, HWND parent);
// Tools > Encoding: the dialog on a working copy; only OK changes the
// font's encoding. The dialog's result.
int EditEncoding(CharDocument& document, HWND parent);
