// Between a combo box and the list it drops down (both in the dialog module).
#pragma once

#include "platform/wintypes.h"

namespace platform::dlg {
// The list tells its combo box about a selection change (LBN_ code).
void ComboListNotify(HWND combo, WORD code);
// The list was clicked: on an item (commit) or outside it (cancel); the combo closes it.
void ComboListDone(HWND combo, bool commit);
// The next release outside the list belongs to the press that opened it.
void ComboListSetFirstUp(HWND list);
// Item height of a fixed-height combo list.
void ComboListSetHeight(HWND list, int height);
// Height that shows every item, at most maxHeight.
int ComboListPreferredHeight(HWND list, int maxHeight);
} // namespace platform::dlg
