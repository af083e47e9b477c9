#include "common/program_handles.h"

const char* const MessageCaption = "Tessaril - Message";
const char* const ErrorCaption = "Tessaril - Error ";

int ScreenWidth = 0;
int ScreenHeight = 0;

HCURSOR WaitCursor = 0;
HCURSOR ArrowCursor = 0;

HBITMAP DialogBackgroundBitmap = 0;
HBRUSH DialogBackgroundBrush = 0;
HHOOK HelpHookHandle = 0;
uint8_t HelpHookBusy = 0;
