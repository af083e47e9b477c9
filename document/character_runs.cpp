// The two run loops over the glyphs of the font, and the progress box that
// shows them.
#include "document/character_runs.h"

#include "common/private_messages.h"
#include "common/progress_dialog.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "document/document_texts.h"
#include "document/glyph_tool_dialogs.h"
#include "font/glyph_program.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/owl/window.h"
#include "platform/user.h"

#include <algorithm>
#include <cstdio>

// A glyph that cannot be stored sets this too, so the loop in RunOverGlyphs ends the same way for
// either cause.
uint8_t RunAborted = 0;

namespace {

// Ties the box to the sink's lifetime: RunOverGlyphs closes the window simply by resetting its
// pointer to the sink.
class ProgressBoxSink : public RunProgressSink {
  public:
    explicit ProgressBoxSink(HWND parent)
        : box_(
              std::make_unique<ProgressDialog>(owl::Window::FromHandle(parent), "BREAK", nullptr)) {
        if (box_->Create())
            ShowWindow(box_->Handle(), SW_SHOWNORMAL);
    }
    ~ProgressBoxSink() override {
        // The window has to go before the unique_ptr frees the dialog object behind it; a box
        // whose window was never created has nothing to destroy.
        if (box_->Handle())
            box_->Destroy();
    }
    void SetProgress(int percent) override { box_->SetProgress(percent); }
    bool CancelRequested() override { return ProgressAborted(box_.get()); }

  private:
    std::unique_ptr<ProgressDialog> box_;
};

} // namespace

std::unique_ptr<RunProgressSink> MakeProgressBox(HWND parent) {
    return std::make_unique<ProgressBoxSink>(parent);
}

bool IsNameInGroup(const std::string& name, const std::vector<std::string>& group) {
    return std::find(group.begin(), group.end(), name) != group.end();
}

void CharDocument::ShowRunProgress(int percent, const std::string& name) {
    if (!Record->OwnerWindow)
        return;
    // A stack buffer will do because SendMessage returns only after the owner has handled the
    // text. A name too long for it is cut off by snprintf.
    char text[160];
    std::snprintf(text, sizeof text, "%3d%%    %s", percent, name.c_str());
    SendMessage(Record->OwnerWindow, UM_STATUSTEXT, 1, reinterpret_cast<LPARAM>(text));
}

void CharDocument::ClearStatusLine() {
    if (Record->OwnerWindow)
        SendMessage(Record->OwnerWindow, UM_STATUSTEXT, 1, reinterpret_cast<LPARAM>(""));
    ShowStatusText("");
}

int RunPreviewedCommand(CharDocument& document, HWND parent, const PreviewedCommand& command) {
    document.BeginPreviewUndo();
    int result = IDOK;
    // With Shift held, result stays IDOK and no preview has touched the character. Otherwise the
    // preview is taken back first, so that the undo step recorded below holds the character as it
    // was before the dialog.
    if (!IsShiftDown()) {
        result = command.RunDialog();
        document.RestorePreviewUndo();
        document.RebuildDisplayList();
    }
    if (result == IDOK) {
        document.RecordUndoStep(command.UndoId);
        command.Apply();
        document.Record->CharacterModified = 1;
    } else if (result == ID_WHOLE_FILE) {
        document.RunOnCharacterGroup(command.GroupRun, parent);
    } else {
        document.RebuildDisplayList();
        document.RedrawViews();
    }
    document.EndPreviewUndo();
    return result;
}

int CharDocument::RunOnAllCharacters(const CharacterRun& run, HWND parent) {
    return RunOverGlyphs(run, parent, false);
}

int CharDocument::RunOnCharacterGroup(const CharacterRun& run, HWND parent) {
    return RunOverGlyphs(run, parent, true);
}

void CharDocument::SelectCharacterGroup(HWND parent) {
    Dialogs().RunCharGroupDialog(parent, *Record, Font);
}

// Returns 0 for a completed run and -1 when it could not start or was broken off. Open characters
// are suspended first and resumed last, because the loop uses this document's record for every
// glyph it visits.
int CharDocument::RunOverGlyphs(const CharacterRun& run, HWND parent, bool groupOnly) {
    EditRecord& r = *Record;
    if (!Font || !Font->FontLoaded)
        return -1;
    if (Font->SuspendOpenCharacters() != 0) {
        Font->ResumeOpenCharacters();
        RebuildViews();
        Font->RedrawOtherViews(this);
        ClearStatusLine();
        return -1;
    }
    RebuildViews();
    Font->RedrawOtherViews(this);
    if (r.OwnerWindow)
        UpdateWindow(r.OwnerWindow);
    const std::string text = run.ProgressTextId ? DocumentText(run.ProgressTextId) : "";
    ShowStatusText(text.c_str());

    std::unique_ptr<RunProgressSink> progress =
        MakeRunProgress ? MakeRunProgress(parent) : MakeProgressBox(parent);
    RunAborted = 0;
    // Kept so that a broken-off run can also put back whether the font had unsaved changes.
    const uint8_t wasModified = Font->FontModified;
    Font->SnapshotGlyphs();
    // Storing a glyph may add subroutines for its hint sets.
    Font->SnapshotSubrs();
    UseGlyphSnapshot = 1;
    auto input = std::make_unique<GlyphProgram>("", 1000);
    // The record only borrows the program; the pointer is cleared at the end before the program is
    // freed.
    r.RunInputProgram = input.get();
    const int count = groupOnly ? static_cast<int>(Font->CharacterGroup.size()) : Font->GlyphCount;
    int done = 0;
    int percent = 0;
    // CharacterName is both the loaded glyph's name and the cursor of the walk, so a step that
    // changed it would change which glyph comes next.
    for (int more = Font->FirstGlyphName(r.CharacterName); more == 0 && !RunAborted;
         more = Font->NextGlyphName(r.CharacterName)) {
        // A group run still walks the whole font and filters, so glyphs come in the font's order
        // and a group name the font lacks is never met.
        if (!groupOnly || IsNameInGroup(r.CharacterName, Font->CharacterGroup)) {
            input->ClearProgram();
            Font->LoadCharstring(r.CharacterName, *input);
            // Taken before done is raised: the fourth of 8 glyphs shows 3 * 100 / 8 = 37, and the
            // last one stays below 100. The test keeps an empty count from dividing by zero.
            if (count > 0)
                percent = static_cast<int>(static_cast<int32_t>(done) * 100 / count);
            progress->SetProgress(percent);
            ShowRunProgress(percent, r.CharacterName);
            ReadProgramIntoCommandList(*input);
            r.CharacterLoaded = 1;
            r.CharacterModified = 0;
            if (run.Step)
                run.Step(*this, parent);
            // A glyph that cannot be stored breaks the run off: half a run
            // would leave the font neither as it was nor as asked.
            if (run.Store && StoreCharacter(r.CharacterName) != 0) {
                RunAborted = 1;
            }
            ++done;
        }
        // Polled for skipped names as well, so Cancel works between group members. A cancel seen
        // after the last glyph still undoes the whole run.
        if (progress->CancelRequested())
            RunAborted = 1;
    }
    UseGlyphSnapshot = 0;
    ClearStatusLine();
    const bool brokenOff = RunAborted != 0;
    if (brokenOff) {
        Font->RestoreGlyphs();
        Font->RestoreSubrs();
        Font->FontModified = wasModified;
    } else {
        Font->DiscardGlyphSnapshot();
        Font->DiscardSubrSnapshot();
        Font->FontModified = 1;
    }

    // Empties the record of the last glyph visited, so that it holds no loaded character when the
    // open ones are resumed.
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    r.CharacterLoaded = 0;
    r.CharacterModified = 0;
    r.CharacterName.clear();
    r.RunInputProgram = nullptr;
    input.reset();
    // The box closes before the owner is updated, so the area it covered is repainted at once.
    progress.reset();
    if (r.OwnerWindow)
        UpdateWindow(r.OwnerWindow);
    Font->ResumeOpenCharacters();
    RebuildViews();
    Font->RedrawOtherViews(this);
    return brokenOff ? -1 : 0;
}
