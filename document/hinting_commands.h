// Tools > Hinting of the character document: the loaded character's stem
// hints replaced by the autohinter's, previewed by the dialog's Test, and
// the same over the character group.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <vector>

class AutoHinter;
class CharDocument;
struct StemHistogram;
struct HintStem;

// Replaces the stem hints of the glyph in the document's record by the ones
// the hinter finds in its outline as it stands (computed in character
// space); no undo step, no redraw. 0, or -1 when the glyph is a composite
// (its stems are its parts') or its outline cannot be flattened.
int AutohintGlyph(CharDocument& document, AutoHinter& hinter);

// Every stem hint of the record's glyph, wherever it stands (its first set,
// later hint sets, subroutines), replaced by the given stems as its one set
// at the head of the glyph.
void ReplaceStemHints(EditRecord& record, const std::vector<HintStem>& hstems,
                      const std::vector<HintStem>& vstems);

// The Test preview: the character as before the dialog, then autohinted;
// stem hints are shown in every character window afterwards.
void ApplyHinting(CharDocument& document, HWND window);

// Tools > Hinting: the dialog (with Shift, the settings as they are); OK
// hints the character with an undo step, the group button runs over the
// character group. The dialog's result.
int HintCharacter(CharDocument& document, HWND parent);

// The histogram of the hinting command under way (null outside it); the
// histogram dialog shows it.
StemHistogram* ActiveStemHistogram();

// UM_CALCHISTOGRAM of the hinting dialog: the histogram of the command under
// way counted over the whole font. 0, or -1 when broken off or when no
// hinting command runs.
int CalculateActiveStemHistogram(CharDocument& document, HWND window);
