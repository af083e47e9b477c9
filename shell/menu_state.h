// The frame's menu bookkeeping that needs no window: the status-line help
// text of each menu command and popup, the recent-file items at the end of
// the File menu, the grid check marks, and removing a recent file.
#pragma once

#include "platform/menus.h"

#include <string>

struct Settings;

// What the clipboard holds, as far as the Paste item's help text cares.
enum class ClipboardPasteKind { Nothing, Commands, Character };

// String id of the help text of a menu command (0: none, an empty text).
UINT MenuHelpStringId(UINT command, ClipboardPasteKind clipboard = ClipboardPasteKind::Nothing);
// String id of the help text of a popup, by the command id of its first item
// (0: none).
UINT PopupHelpStringId(UINT firstItemId);
// The command id of a popup's first item, searching into nested popups; 0
// when it has none.
UINT FirstCommandOfPopup(HMENU popup);

// String id of the status help of a toolbar button or header control (0: none).
UINT ControlHelpStringId(UINT controlId);

// The help text to show for the selected item or popup (at most 255
// characters): the item wins; neither gives an empty text.
std::string MenuHelpText(UINT selectedItem, HMENU selectedPopup,
                         ClipboardPasteKind clipboard = ClipboardPasteKind::Nothing);

// The File popup of a bar: position 0, or position 1 while a maximized
// child's system-menu box stands at position 0 of a child's bar.
HMENU RecentFilePopup(HMENU bar, bool isStartMenu);
// Deletes the items 190..195 from the bar and appends the separator 190 and
// one item per recent file ("&1 " + path ...) to its File popup.
void RebuildRecentFileMenu(HMENU bar, bool isStartMenu, const Settings& settings);

// Checks the Snap To Grid item that matches RasterOn and RasterWidth
// (6061 off, 6062..6066 for 2, 3, 4, 5, 10, else 6067) and unchecks the rest.
void CheckGridMenu(HMENU bar, const Settings& settings);

// Removes recent file n (1..OldFiles); the later entries move up. 0, or -1
// when n is out of range.
int RemoveRecentFile(Settings& settings, int n);

struct EditRecord;

// The clipboard formats the character menu looks at.
struct ClipboardContents {
    bool Commands = false;
    bool Character = false;
    bool Bitmap = false;
    bool AiPath = false;
};

// Brings the character menu bar and the command list's popup (the first
// popup of LB_PopupMenu; 0 to leave out) to the state of a character
// window's record: enabled and grayed items, the Paste, Undo and Redo texts
// and the grid marks.
void ApplyCharacterMenuState(HMENU bar, HMENU listPopup, const EditRecord& record,
                             const ClipboardContents& clipboard, const Settings& settings);
