// The texts of the document's messages and status lines by string id: the
// string table's text when it has one, else the program's own wording.
#pragma once

#include "platform/wintypes.h"

#include <string>

std::string DocumentText(UINT id);
