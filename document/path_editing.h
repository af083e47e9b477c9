// Document operations on the loaded character's path that the path cutters
// build on: selection of every command, leaving subroutines, flex as
// curves, and Remove Overlaps with its undo step.
#pragma once

#include "common/edit_record.h"
#include "document/undo_history.h"
#include "platform/wintypes.h"

#include <bitset>
#include <string>

class ShapePath;
class Type1Font;

// Kinds 0..99 as a set (the low byte of a command's kind).
using KindSet = std::bitset<100>;
KindSet AllKinds();

// Commands of the given kinds no longer belong to any subroutine: they are
// written out as themselves when the character is stored.
void DetachKindsFromSubroutines(EditRecord& record, const KindSet& kinds);
// The same for the subroutines that selected commands of the given kinds
// belong to: every command read under such a subroutine call leaves it,
// selected or not, so that no call is left drawing the detached commands.
void DetachSelectedFromSubroutines(EditRecord& record, const KindSet& kinds);
// The same for every command of the given kinds, selected or not.
void DetachCallsHoldingKinds(EditRecord& record, const KindSet& kinds);
void SelectAllCommands(EditRecord& record);
void DeselectAllCommands(EditRecord& record);
// Index of the first (last) selected command; -1 when none is selected.
int FirstSelectedIndex(const EditRecord& record);
int LastSelectedIndex(const EditRecord& record);
// Every selected flex becomes its two curves (selected); 0 when one was
// converted, -1 when none.
int ConvertSelectedFlexToCurves(EditRecord& record);

// Rebuilds the loaded character without overlapping or self-crossing
// contours. 0 done (the undo step "Overlaps..." is recorded only when the
// outline changed), -1 nothing to do or refused (the character unchanged;
// `message` says why and, with a window, a message box shows it), -99
// stopped with Escape in the window's queue (the character unchanged).
int RemoveOverlaps(EditRecord& record, Type1Font* font, UndoHistory& history, HWND window,
                   std::string* message = nullptr);

// Cuts the character along the knife line (the path's first two points).
// 0 cut (the undo step "Knife" recorded, the pieces on the knife's left
// selected), -1 nothing cut or refused (the character unchanged; `message`
// says why a refusal happened), -99 stopped with Escape.
int CutWithKnife(EditRecord& record, Type1Font* font, UndoHistory& history, HWND window,
                 const ShapePath& path, std::string* message = nullptr);
