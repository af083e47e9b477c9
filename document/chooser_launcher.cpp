// The character chooser's launcher.
#include "document/chooser_launcher.h"

#include "common/edit_record.h"
#include "document/document_dialogs.h"
#include "platform/dialogs.h"

int CharChooser::ChooseCharacter(HWND parent) {
    int result = Dialogs().RunCharChooserDialog(parent, &Position, Record, &Font);
    // Any result but IDOK counts as a cancel; clearing the name keeps an earlier pick from passing
    // as new.
    if (result != IDOK) {
        Record.ChosenCharacterName.clear();
        return IDCANCEL;
    }
    return IDOK;
}
