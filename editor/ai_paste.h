// Edit > Paste of Illustrator path text (the desktop clipboard's
// "ADOBE AI3"): its paths are added to the loaded character. The paste never
// replaces the character's paths, never takes guide objects and never sets
// the width, whatever the import settings say; the settings stay as they are.
#pragma once

#include "platform/wintypes.h"

class CharDocument;

// 0, also when there is nothing to paste; the import's error code when the
// text could not be read (the character unchanged).
int PasteImport(CharDocument& doc, HWND window);
