// The messages the kerning window receives from its font; the numbers are
// the program's one table.
#pragma once

#include "shell/private_messages.h"
