// Remembered values of the editing dialogs.
#include "font/tool_dialog_values.h"

ToolDialogState ToolDialogValues;

void ResetToolDialogValues() {
    ToolDialogValues = ToolDialogState{};
}
