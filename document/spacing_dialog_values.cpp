// The spacing dialog's remembered values and their start values.
#include "document/spacing_dialog_values.h"

#include <algorithm>
#include <iterator>

SpacingDialogRecord SpacingDialogValues;

// The array is declared with the record's own count, so the copy fills all thirteen slots; values
// edited earlier are lost, and the last one is 800 again.
void ResetSpacingDialogValues() {
    static constexpr int16_t start[SPACING_DIALOG_VALUE_COUNT] = {0, 0,   0, 100, 0, 0,  100,
                                                                  0, 100, 0, 100, 0, 800};
    std::copy(std::begin(start), std::end(start), SpacingDialogValues.Values);
    SpacingDialogValues.Flags[0] = 1;
    SpacingDialogValues.Flags[1] = 0;
}
