// Runs over a character group or the whole font: each glyph is read into the
// document's record as if it were the loaded character, one step works on
// it, the result is stored back; a run that is broken off, by the user or by
// a glyph that cannot be stored, returns every glyph to its state before.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharDocument;

// Set when the user breaks off a run or a font-wide computation; cleared
// when one starts.
extern uint8_t RunAborted;

// Where a run shows how far it got and learns that it is to stop.
class RunProgressSink {
  public:
    virtual ~RunProgressSink() = default;
    virtual void SetProgress(int percent) = 0;
    // Polled after each glyph: true once the user asked to stop.
    virtual bool CancelRequested() = 0;
};

// The progress box BREAK, shown modeless over `parent`; its Cancel button
// stops the run.
std::unique_ptr<RunProgressSink> MakeProgressBox(HWND parent);

// The work of a run on the glyph loaded in the document's record.
using RunStep = std::function<void(CharDocument& document, HWND parent)>;

struct CharacterRun {
    RunStep Step;            // empty: the glyph is only read (and stored)
    bool Store = true;       // the command list is stored back as the glyph
    UINT ProgressTextId = 0; // status text while the run works; 0 none
    // A composite becomes the commands of its parts before the path
    // directions are corrected and the step works (which then finds none).
    bool Decompose = false;
};

// A tool command whose dialog previews its work on the loaded character.
struct PreviewedCommand {
    std::function<int()> RunDialog; // IDOK, ID_WHOLE_FILE or anything else
    std::function<void()> Apply;    // the work on the loaded character
    UINT UndoId = 0;                // the undo step of OK
    CharacterRun GroupRun;          // the whole-file button's run
};
// The dialog (skipped with Shift, which means OK) over the preview history,
// after which the character is as before it; then OK records the undo step
// and applies, the whole-file button runs over the character group, and
// anything else redraws the character unchanged. The dialog's result.
int RunPreviewedCommand(CharDocument& document, HWND parent, const PreviewedCommand& command);

// True when one name of the group equals `name`.
bool IsNameInGroup(const std::string& name, const std::vector<std::string>& group);
