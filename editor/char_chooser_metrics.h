// The character chooser's cell size, fixed once at start-up from the dialog
// base units: larger cells on screens with a larger dialog font.
#pragma once

extern int ChooserCellSize;        // pixels across and down
extern int ChooserCellBitmapBytes; // bytes of one cell's monochrome bitmap

void ComputeChooserCellSize();
