// Whole-character undo: snapshots of the loaded character (its commands,
// width, side bearing and flags) taken before each change, with the name of
// the step, and the moves back and forth through them.
#pragma once

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "outline/outline_command.h"

#include <memory>
#include <string>
#include <vector>

class Type1Font;

constexpr int UNDO_NAME_LIMIT = 32; // characters of a step name

class UndoSnapshot {
  public:
    explicit UndoSnapshot(const std::string& stepName);
    virtual ~UndoSnapshot() = default;
    UndoSnapshot(const UndoSnapshot&) = delete;
    UndoSnapshot& operator=(const UndoSnapshot&) = delete;
    virtual void CaptureCommands(const CommandCollection& list);
    virtual void CaptureViewState(const EditRecord& record);
    virtual void RestoreCommands(CommandCollection& list) const;
    virtual void RestoreViewState(EditRecord& record) const;
    // The font-level data an editing step may change along with the
    // character: guide heights, temporary guides and the blue zones.
    void CaptureFontLevel(const EditRecord& record, const Type1Font* font);
    // Puts that data back; true when it differed from what the font has now.
    bool RestoreFontLevel(EditRecord& record, Type1Font* font) const;

    int16_t AdvanceWidth = 0, AdvanceHeight = 0, SidebearingX = 0, SidebearingY = 0;
    uint8_t IsComposite = 0;
    uint8_t Modified = 0;
    CommandCollection Commands;
    std::string StepName;
    GuideHeightSet Guides;
    TempGuideList HGuides, VGuides;
    int16_t BlueValues[15] = {}; // pair count, then the pairs
    int16_t OtherBlues[15] = {};
};

class UndoHistory {
  public:
    UndoHistory(EditRecord& record, Type1Font* font);
    virtual ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual void GetUndoName(std::string& text) const;
    virtual void GetRedoName(std::string& text) const;
    virtual int PushSnapshot(const std::string& name);
    virtual int RestoreCurrentSnapshot();
    virtual int StepBack();
    virtual int StepForward();
    virtual void ClearHistory();
    virtual void TrimHistory();
    virtual void DropRedoTail();
    // A snapshot of the present state under the name, not yet in the history.
    std::unique_ptr<UndoSnapshot> TakeSnapshot(const std::string& name) const;
    // Records a snapshot taken before the change as the newest step, as
    // PushSnapshot would have at that time. -1 without a loaded character.
    int CommitSnapshot(std::unique_ptr<UndoSnapshot> snapshot);
    // Restores snapshot i into the record; when its font-level data differed
    // the font takes it back and its documents are refreshed.
    void RestoreSnapshot(int i);
    void RestoreSnapshot(const UndoSnapshot& snapshot);

    EditRecord& Record;
    Type1Font* Font;
    std::vector<std::unique_ptr<UndoSnapshot>> Snapshots;
    int16_t Index = -1;
};

// Names the step by its string id, pushes the snapshot and refreshes the
// record's undo and redo state.
void RecordUndoStep(UndoHistory& history, UINT id);
// The record's undo and redo flags and step names from the history.
void RefreshUndoState(UndoHistory& history);

// An undo step taken when an operation starts and recorded only once its
// checks have passed (Commit), so that a refused operation leaves no step.
class PendingUndoStep {
  public:
    PendingUndoStep(UndoHistory& history, UINT id);
    // Records the step and refreshes the record's undo state.
    void Commit();
    // Puts the state of the start back (the font-level data with it) and
    // records nothing: a cancelled trial leaves no step.
    void Restore();

  private:
    UndoHistory& History;
    std::unique_ptr<UndoSnapshot> Snapshot;
};
// The name of an undo step (its string id, at most 32 characters).
std::string UndoStepText(UINT id);
