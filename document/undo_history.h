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
    virtual ~UndoSnapshot();
    UndoSnapshot(const UndoSnapshot&) = delete;
    UndoSnapshot& operator=(const UndoSnapshot&) = delete;
    virtual void CaptureCommands(const CommandCollection& list);
    virtual void CaptureViewState(const EditRecord& record);
    virtual void RestoreCommands(CommandCollection& list) const;
    virtual void RestoreViewState(EditRecord& record) const;

    int16_t AdvanceWidth = 0, AdvanceHeight = 0, SidebearingX = 0, SidebearingY = 0;
    uint8_t IsComposite = 0;
    uint8_t Modified = 0;
    CommandCollection Commands;
    std::string StepName;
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

    EditRecord& Record;
    Type1Font* Font;
    std::vector<std::unique_ptr<UndoSnapshot>> Snapshots;
    int16_t Index = -1;
};

// Names the step by its string id, pushes the snapshot and refreshes the
// record's undo and redo state.
void RecordUndoStep(UndoHistory& history, UINT id);
// The name of an undo step (its string id, at most 32 characters).
std::string UndoStepText(UINT id);
