// The auto-kerning dialog's remembered mode.
#include "kerning/auto_kern_mode.h"

uint8_t AutoKernMode = AUTOKERN_AUTO;
