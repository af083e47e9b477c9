// Remembered values of the editing dialogs.
#include "editor/tool_dialog_values.h"

ToolDialogState ToolDialogValues;

void ResetToolDialogValues() {
    ToolDialogValues = ToolDialogState{};
}
