// Whole-character undo snapshots and the history that moves through them.
#include "document/undo_history.h"

#include "common/settings_record.h"
#include "common/text_routines.h"
#include "font/font_dictionary.h"
#include "font/type1_font.h"

#include <algorithm>
#include <iterator>

namespace {

// The step names by id from UNDO_NONE on.
constexpr const char* STEP_NAMES[] = {"Not possible",
                                      "Move",
                                      "Expand Subroutine",
                                      "Create Subroutine",
                                      "Delete Subroutine",
                                      "Insert Subroutine",
                                      "Insert",
                                      "Insert path",
                                      "Reverse path direction",
                                      "Correct path direction",
                                      "Transform",
                                      "Positioning",
                                      "Insert",
                                      "Delete",
                                      "Change",
                                      "Hinting",
                                      "Spacing",
                                      "Small Caps",
                                      "Decompose Composite",
                                      "Draw Path",
                                      "Outline",
                                      "Overlaps...",
                                      "Knife",
                                      "Set Startpoint",
                                      "Tracing",
                                      "Import",
                                      "Match Spacing"};

// UINT subtraction wraps for an id below UNDO_NONE, hence the test of id itself beside the range
// of n. UNDO_NONE + 2 gives "Expand Subroutine"; UNDO_NONE + 27 is past the table and gives an
// empty name.
const char* FallbackStepName(UINT id) {
    const UINT n = id - UNDO_NONE;
    return id >= UNDO_NONE && n < std::size(STEP_NAMES) ? STEP_NAMES[n] : "";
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

// Clones keep the snapshot apart from later edits, which change the commands of the list in place.
void UndoSnapshot::CaptureCommands(const CommandCollection& list) {
    Commands.FreeAll();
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

// Clones once more instead of handing its commands over, so the same snapshot can be restored
// again, as after undo, redo and undo. The list is emptied first, so no pointer to one of its old
// commands may be kept across this call.
void UndoSnapshot::RestoreCommands(CommandCollection& list) const {
    list.FreeAll();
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

namespace {

// Flattens the zones to 15 numbers: the count, then pair i at 1 + 2i and 2 + 2i, so the last pair
// fills 13 and 14. The pairs beyond the count are copied as well, and the count is held within 0
// to 7.
void CopyPairs(const BluePairs& from, int16_t (&to)[15]) {
    to[0] = std::clamp<int16_t>(from.Count, 0, 7);
    for (int i = 0; i < 7; ++i) {
        to[1 + 2 * i] = from.Pairs[i][0];
        to[2 + 2 * i] = from.Pairs[i][1];
    }
}

// Writes only on a difference and says whether it did, which helps decide whether the font is
// marked as modified. Unused pairs take part in the comparison.
bool SetPairs(const int16_t (&from)[15], BluePairs& to) {
    int16_t now[15];
    CopyPairs(to, now);
    if (std::equal(std::begin(now), std::end(now), std::begin(from)))
        return false;
    to.Count = from[0];
    for (int i = 0; i < 7; ++i) {
        to.Pairs[i][0] = from[1 + 2 * i];
        to.Pairs[i][1] = from[2 + 2 * i];
    }
    return true;
}

bool SameGuides(const TempGuideList& a, const TempGuideList& b) {
    return a.Count == b.Count &&
           std::equal(std::begin(a.Positions), std::end(a.Positions), std::begin(b.Positions));
}

// MaxWidth and AvgWidth are left out because RestoreFontLevel keeps their present values.
bool SameHeights(const GuideHeightSet& a, const GuideHeightSet& b) {
    return a.Ascender == b.Ascender && a.CapHeight == b.CapHeight && a.XHeight == b.XHeight &&
           a.Baseline == b.Baseline && a.Descender == b.Descender;
}

} // namespace

void UndoSnapshot::CaptureFontLevel(const EditRecord& r, const Type1Font* font) {
    Guides = r.GuideHeights;
    HGuides = r.HTempGuides;
    VGuides = r.VTempGuides;
    if (font && font->CurrentDictionary) {
        CopyPairs(font->CurrentDictionary->BlueValues, BlueValues);
        CopyPairs(font->CurrentDictionary->OtherBlues, OtherBlues);
    }
}

bool UndoSnapshot::RestoreFontLevel(EditRecord& r, Type1Font* font) const {
    // Compared before the assignments below overwrite what the record has now.
    bool changed = !SameHeights(r.GuideHeights, Guides) || !SameGuides(r.HTempGuides, HGuides) ||
                   !SameGuides(r.VTempGuides, VGuides);
    const int16_t widths[2] = {r.GuideHeights.MaxWidth, r.GuideHeights.AvgWidth};
    r.GuideHeights = Guides;
    r.GuideHeights.MaxWidth = widths[0]; // the widths are no part of a step
    r.GuideHeights.AvgWidth = widths[1];
    r.HTempGuides = HGuides;
    r.VTempGuides = VGuides;
    if (font && font->CurrentDictionary) {
        // SetPairs stands before "|| changed" so that it runs even when a difference was already
        // found; the other way round the zones would be skipped.
        changed = SetPairs(BlueValues, font->CurrentDictionary->BlueValues) || changed;
        changed = SetPairs(OtherBlues, font->CurrentDictionary->OtherBlues) || changed;
    }
    return changed;
}

UndoHistory::UndoHistory(EditRecord& record, Type1Font* font) : Record(record), Font(font) {}

UndoHistory::~UndoHistory() = default;

// With nothing undone, Index is at the last snapshot, the state before the newest step. One
// snapshot at Index 0 can therefore be undone; after that undo there are two snapshots with Index
// 0, and nothing older is left.
bool UndoHistory::CanUndo() const {
    int count = static_cast<int>(Snapshots.size());
    return (count > 0 && Index > 0) || (count == 1 && Index == 0);
}

bool UndoHistory::CanRedo() const {
    return !Snapshots.empty() && Index < static_cast<int>(Snapshots.size()) - 1;
}

// A snapshot carries the name of the step that followed it. Before an undo the last snapshot names
// the newest step; after one, Index stands on the present state, so the step that led to it is
// named at Index - 1.
void UndoHistory::GetUndoName(std::string& text) const {
    if (!CanUndo()) {
        text = UndoStepText(UNDO_NONE);
        return;
    }
    int count = static_cast<int>(Snapshots.size());
    text = Snapshots[Index < count - 1 ? Index - 1 : Index]->StepName;
}

// The step from Index to Index + 1 is named in the snapshot it started from.
void UndoHistory::GetRedoName(std::string& text) const {
    text = CanRedo() ? Snapshots[Index]->StepName : UndoStepText(UNDO_NONE);
}

// Must run before the change. After undos the snapshot at Index already holds the present state,
// so the redo states go and it only takes the new name; a second copy would add a step that
// changes nothing.
int UndoHistory::PushSnapshot(const std::string& name) {
    if (!Record.CharacterLoaded)
        return -1;
    if (Index < static_cast<int>(Snapshots.size()) - 1) {
        DropRedoTail();
        Snapshots[Index]->StepName = CutToChars(name, UNDO_NAME_LIMIT);
    } else {
        Snapshots.push_back(TakeSnapshot(name));
    }
    TrimHistory();
    Index = static_cast<int16_t>(Snapshots.size() - 1);
    return -1;
}

std::unique_ptr<UndoSnapshot> UndoHistory::TakeSnapshot(const std::string& name) const {
    auto s = std::make_unique<UndoSnapshot>(name);
    s->CaptureCommands(Record.CommandList);
    s->CaptureViewState(Record);
    s->CaptureFontLevel(Record, Font);
    return s;
}

int UndoHistory::CommitSnapshot(std::unique_ptr<UndoSnapshot> snapshot) {
    if (!Record.CharacterLoaded || !snapshot)
        return -1;
    if (Index < static_cast<int>(Snapshots.size()) - 1) {
        // After undos the current snapshot holds the state the step began in.
        DropRedoTail();
        Snapshots[Index]->StepName = snapshot->StepName;
    } else {
        Snapshots.push_back(std::move(snapshot));
    }
    TrimHistory();
    Index = static_cast<int16_t>(Snapshots.size() - 1);
    return 0;
}

void UndoHistory::RestoreSnapshot(int i) {
    RestoreSnapshot(*Snapshots[static_cast<size_t>(i)]);
}

void UndoHistory::RestoreSnapshot(const UndoSnapshot& s) {
    s.RestoreCommands(Record.CommandList);
    s.RestoreViewState(Record);
    if (s.RestoreFontLevel(Record, Font) && Font) {
        // The font keeps what the restored character shows.
        Font->FontModified = 1;
        Font->PropagateFontInfo(nullptr, Record);
        Font->RefreshGuidesInViews();
    }
}

int UndoHistory::RestoreCurrentSnapshot() {
    if (!Record.CharacterLoaded || Snapshots.empty() || !CanUndo())
        return -1;
    RestoreSnapshot(Index);
    return 0;
}

// With one step recorded, Snapshots is {before} and Index 0: the push makes {before, after} with
// Index 1, before is restored and Index returns to 0. A further undo finds the present state
// stored already and pushes nothing.
int UndoHistory::StepBack() {
    if (!Record.CharacterLoaded || Snapshots.empty() || !CanUndo())
        return -1;
    // The present state becomes the step redo returns to.
    if (static_cast<int>(Snapshots.size()) == Index + 1)
        PushSnapshot(Snapshots[Index]->StepName);
    if (Index < 1)
        return -1;
    RestoreSnapshot(Index - 1);
    --Index;
    TrimHistory();
    return 0;
}

int UndoHistory::StepForward() {
    if (!Record.CharacterLoaded || Snapshots.empty() ||
        Index >= static_cast<int>(Snapshots.size()) - 1 || !CanRedo())
        return -1;
    ++Index;
    RestoreSnapshot(Index);
    // The state undo pushed last is current again: the history ends, as
    // before the undo, with the snapshot before the last step.
    if (Index == static_cast<int>(Snapshots.size()) - 1) {
        // After one undone step, {before, after} becomes {before} with Index 0 again, so CanUndo
        // holds and CanRedo does not.
        Snapshots.pop_back();
        --Index;
    }
    TrimHistory();
    return 0;
}

void UndoHistory::ClearHistory() {
    Snapshots.clear();
    // At -1 with no snapshots the next push appends, since Index is not below size - 1.
    Index = -1;
    Record.UndoStepName = UndoStepText(UNDO_NONE);
    Record.RedoStepName = UndoStepText(UNDO_NONE);
}

// One snapshot more than the step limit may stay, to leave room for the present state that
// StepBack adds. With UndoSteps 3, five snapshots lose the oldest one and four stay. Index moves
// down with the erased entry to keep pointing at the same snapshot. The clamp to 1 to 99 is
// written back into the settings.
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

// {a, b, c} with Index 0 leaves {a}. On an empty history nothing is erased and Index ends at -1.
void UndoHistory::DropRedoTail() {
    if (Index + 1 < static_cast<int>(Snapshots.size()))
        Snapshots.erase(Snapshots.begin() + std::max<int>(Index + 1, 0), Snapshots.end());
    Index = static_cast<int16_t>(Snapshots.size() - 1);
}

void RecordUndoStep(UndoHistory& history, UINT id) {
    history.PushSnapshot(UndoStepText(id));
    RefreshUndoState(history);
}

PendingUndoStep::PendingUndoStep(UndoHistory& history, UINT id)
    : History(history), Snapshot(history.TakeSnapshot(UndoStepText(id))) {}

// The snapshot moves into the history, so a Restore after this does nothing.
void PendingUndoStep::Commit() {
    History.CommitSnapshot(std::move(Snapshot));
    RefreshUndoState(History);
}

void PendingUndoStep::Restore() {
    if (Snapshot)
        History.RestoreSnapshot(*Snapshot);
}

void RefreshUndoState(UndoHistory& history) {
    EditRecord& r = history.Record;
    r.UndoAvailable = history.CanUndo();
    r.RedoAvailable = history.CanRedo();
    history.GetUndoName(r.UndoStepName);
    history.GetRedoName(r.RedoStepName);
}
