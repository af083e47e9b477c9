// Edit > Undo and Redo on the document's history, and the preview history
// that tools and dialogs try their results on.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "outline/outline_command.h"
#include "platform/user.h"

void CharDocument::RecordUndoStep(UINT id) {
    if (History)
        ::RecordUndoStep(*History, id);
}

void CharDocument::BeginPreviewUndo() {
    PreviewHistory = std::make_unique<UndoHistory>(*Record, Font);
    PreviewHistory->ClearHistory();
    PreviewHistory->PushSnapshot("");
}

void CharDocument::RestorePreviewUndo() {
    if (PreviewHistory)
        PreviewHistory->RestoreCurrentSnapshot();
}

int CharDocument::EndPreviewUndo() {
    if (PreviewHistory) {
        PreviewHistory->ClearHistory();
        PreviewHistory.reset();
    }
    return 0;
}

void CharDocument::UndoEdit() {
    if (History && History->CanUndo())
        ShowUndoneState(History->StepBack());
}

void CharDocument::RedoEdit() {
    if (History && History->CanRedo())
        ShowUndoneState(History->StepForward());
}

void CharDocument::ShowUndoneState(int stepped) {
    if (stepped != 0)
        return;
    EditRecord& r = *Record;
    RebuildDisplayList();
    RedrawViews();
    RefreshUndoState(*History);
    r.CharacterLoaded = 1;
    r.CharacterModified = 1;
    // The selection of the restored state comes back with it, and only it: a
    // command hit by an earlier click and deselected since still carries its
    // hit flag, so the flags are set from the selection the snapshot holds.
    for (OutlineCommand* c : r.CommandList) {
        c->Hit = c->IsSelected() ? 1 : 0;
        c->Marked = 0;
        c->SelectIfHit();
    }
    BroadcastToViews(UM_REDRAWSELECTION);
    UpdateSelectionStatistics();
    RecomputeExtents();
}
