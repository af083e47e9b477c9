// Whole-character undo snapshots and the history that moves through them.
#include "document/undo_history.h"

#include "common/settings_record.h"
#include "common/text_routines.h"

#include <algorithm>

namespace {

const char* FallbackStepName(UINT id) {
    switch (id) {
    case UNDO_NONE:
        return "Not possible";
    case UNDO_DRAWPATH:
        return "Draw Path";
    case UNDO_OVERLAPS:
        return "Overlaps...";
    case UNDO_KNIFE:
        return "Knife";
    default:
        return "";
    }
}

} // namespace

std::string UndoStepText(UINT id) {
    std::string text = LoadText(id);
    if (text.empty())
        text = FallbackStepName(id);
    return CutToChars(text, UNDO_NAME_LIMIT);
}

UndoSnapshot::UndoSnapshot(const std::string& stepName)
    : StepName(CutToChars(stepName, UNDO_NAME_LIMIT)) {}

UndoSnapshot::~UndoSnapshot() {
    FreeCommands(Commands);
}

void UndoSnapshot::CaptureCommands(const CommandCollection& list) {
    FreeCommands(Commands);
    for (OutlineCommand* c : list)
        c->CloneCommand(Commands);
}

void UndoSnapshot::CaptureViewState(const EditRecord& r) {
    AdvanceWidth = r.AdvanceX;
    AdvanceHeight = r.AdvanceY;
    SidebearingX = r.SidebearingX;
    SidebearingY = r.SidebearingY;
    IsComposite = r.IsCompositeFlag;
    Modified = r.CharacterModified;
}

void UndoSnapshot::RestoreCommands(CommandCollection& list) const {
    FreeCommands(list);
    for (OutlineCommand* c : Commands)
        c->CloneCommand(list);
}

void UndoSnapshot::RestoreViewState(EditRecord& r) const {
    r.AdvanceX = AdvanceWidth;
    r.AdvanceY = AdvanceHeight;
    r.SidebearingX = SidebearingX;
    r.SidebearingY = SidebearingY;
    r.IsCompositeFlag = IsComposite;
    r.CharacterModified = Modified;
}

UndoHistory::UndoHistory(EditRecord& record, Type1Font* font) : Record(record), Font(font) {}

UndoHistory::~UndoHistory() = default;

bool UndoHistory::CanUndo() const {
    int count = static_cast<int>(Snapshots.size());
    return (count > 0 && Index > 0) || (count == 1 && Index == 0);
}

bool UndoHistory::CanRedo() const {
    return !Snapshots.empty() && Index < static_cast<int>(Snapshots.size()) - 1;
}

void UndoHistory::GetUndoName(std::string& text) const {
    if (!CanUndo()) {
        text = UndoStepText(UNDO_NONE);
        return;
    }
    int count = static_cast<int>(Snapshots.size());
    text = Snapshots[Index < count - 1 ? Index - 1 : Index]->StepName;
}

void UndoHistory::GetRedoName(std::string& text) const {
    text = CanRedo() ? Snapshots[Index]->StepName : UndoStepText(UNDO_NONE);
}

int UndoHistory::PushSnapshot(const std::string& name) {
    if (!Record.CharacterLoaded)
        return -1;
    if (Index < static_cast<int>(Snapshots.size()) - 1) {
        DropRedoTail();
        Snapshots[Index]->StepName = CutToChars(name, UNDO_NAME_LIMIT);
    } else {
        auto s = std::make_unique<UndoSnapshot>(name);
        s->CaptureCommands(Record.CommandList);
        s->CaptureViewState(Record);
        Snapshots.push_back(std::move(s));
    }
    TrimHistory();
    Index = static_cast<int16_t>(Snapshots.size() - 1);
    return -1;
}

int UndoHistory::RestoreCurrentSnapshot() {
    if (!Record.CharacterLoaded || Snapshots.empty() || !CanUndo())
        return -1;
    Snapshots[Index]->RestoreCommands(Record.CommandList);
    Snapshots[Index]->RestoreViewState(Record);
    return 0;
}

int UndoHistory::StepBack() {
    if (!Record.CharacterLoaded || Snapshots.empty() || !CanUndo())
        return -1;
    // The present state becomes the step redo returns to.
    if (static_cast<int>(Snapshots.size()) == Index + 1)
        PushSnapshot(Snapshots[Index]->StepName);
    if (Index < 1)
        return -1;
    Snapshots[Index - 1]->RestoreCommands(Record.CommandList);
    Snapshots[Index - 1]->RestoreViewState(Record);
    --Index;
    TrimHistory();
    return 0;
}

int UndoHistory::StepForward() {
    if (!Record.CharacterLoaded || Snapshots.empty() ||
        Index >= static_cast<int>(Snapshots.size()) - 1 || !CanRedo())
        return -1;
    ++Index;
    Snapshots[Index]->RestoreCommands(Record.CommandList);
    Snapshots[Index]->RestoreViewState(Record);
    return 0;
}

void UndoHistory::ClearHistory() {
    Snapshots.clear();
    Index = -1;
    Record.UndoStepName = UndoStepText(UNDO_NONE);
    Record.RedoStepName = UndoStepText(UNDO_NONE);
}

void UndoHistory::TrimHistory() {
    int steps = 10;
    if (AppSettings) {
        AppSettings->UndoSteps = std::clamp<int16_t>(AppSettings->UndoSteps, 1, 99);
        steps = AppSettings->UndoSteps;
    }
    while (steps < static_cast<int>(Snapshots.size()) - 1) {
        Snapshots.erase(Snapshots.begin());
        if (Index > 0)
            --Index;
    }
}

void UndoHistory::DropRedoTail() {
    if (Index + 1 < static_cast<int>(Snapshots.size()))
        Snapshots.erase(Snapshots.begin() + std::max<int>(Index + 1, 0), Snapshots.end());
    Index = static_cast<int16_t>(Snapshots.size() - 1);
}

void RecordUndoStep(UndoHistory& history, UINT id) {
    history.PushSnapshot(UndoStepText(id));
    EditRecord& r = history.Record;
    r.UndoAvailable = history.CanUndo();
    r.RedoAvailable = history.CanRedo();
    history.GetUndoName(r.UndoStepName);
    history.GetRedoName(r.RedoStepName);
}
