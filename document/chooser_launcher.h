// The character chooser's launcher that every document opening or making a
// font holds: it runs the chooser over a character window for the
// document's record and font and keeps the chooser's place between runs.
#pragma once

#include "common/dialog_base.h"
#include "platform/wintypes.h"

struct EditRecord;
class Type1Font;

class CharChooser {
  public:
    CharChooser(EditRecord& record, Type1Font& font) : Record(record), Font(font) {}

    // Runs the chooser modally over `parent`: 1 (IDOK) with the pick in the
    // record's ChosenCharacterName (empty when nothing was selected), 2
    // (IDCANCEL) with it empty. Without an editor to show it, 2.
    int ChooseCharacter(HWND parent);

    EditRecord& Record;
    Type1Font& Font;
    DialogPosition Position; // the chooser's own remembered place
};
