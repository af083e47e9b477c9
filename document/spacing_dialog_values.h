// What the spacing dialog remembers between its openings: thirteen values
// and two flags, given their start values once at start-up.
#pragma once

#include <cstdint>

constexpr int SPACING_DIALOG_VALUE_COUNT = 13;

struct SpacingDialogRecord {
    int16_t Values[SPACING_DIALOG_VALUE_COUNT] = {};
    uint8_t Flags[2] = {};
};

extern SpacingDialogRecord SpacingDialogValues;

// 0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 100, 0, 800 and the flags 1 and 0.
void ResetSpacingDialogValues();
