// The shell's own program-wide state. The menus, accelerator tables,
// cursors, icons and header bitmaps the frame loads once for every window
// are in common/program_handles.h, since the windows of the editor tier use
// them too.
#pragma once

#include "common/program_handles.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>

// The font Open dialog's starting folder and mask (folder + "*.pfb").
extern std::string OpenDialogMask;
