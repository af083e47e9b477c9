/*
 * Picks cell side and bitmap bytes as a pair, so 27 rows of 4 bytes fill 108.
 */
#include "editor/char_chooser_metrics.h"

#include "platform/dialogs.h"

int ChooserCellSize = 27;
int ChooserCellBitmapBytes = 108;

void ComputeChooserCellSize() {
    if (LOWORD(GetDialogBaseUnits()) >= 10) {
        ChooserCellSize = 33;
        ChooserCellBitmapBytes = 200;
    } else {
        ChooserCellSize = 27;
        ChooserCellBitmapBytes = 108;
    }
}
