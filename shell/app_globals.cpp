/*
 * Gives the shell's program-wide string its one definition, empty at startup.
 */
#include "shell/app_globals.h"

std::string OpenDialogMask;
