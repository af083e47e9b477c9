// The character window's import and export commands: the document's
// operations, the import's result told, the views refreshed.
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "editor/char_window.h"
#include "exchange/char_exchange.h"
#include "platform/dialogs.h"

// The refresh at the end runs whatever the import returned, so a failed or partial import still
// leaves the window showing the document's current state.
void CharWindow::CMCharImport(owl::Message&) {
    owl::Message answer;
    answer.Receiver = Handle();
    int code = ImportCharacter(*Document, answer, this);
    // An id of 0 stands for nothing to tell: codes other than -11, -22 and 23 fall to the default
    // branch and show no box.
    UINT id = 0;
    switch (code) {
    case -11:
        id = IDS_IMPORT_FILE_NOT_FOUND;
        break;
    case -22:
        id = IDS_IMPORT_NO_PATHS;
        break;
    case 23:
        id = IDS_IMPORT_TOO_MANY;
        break;
    default:
        break;
    }
    if (id != 0) {
        std::string text = LoadText(id);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
    }
    Perform(UM_REFRESH);
}

void CharWindow::CMCharExport(owl::Message&) {
    // Unlike the import, no result is looked at here.
    owl::Message answer;
    answer.Receiver = Handle();
    ExportCharacter(*Document, answer, this);
    Perform(UM_REFRESH);
}
