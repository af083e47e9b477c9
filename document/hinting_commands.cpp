// The hinting command of the character document.
#include "document/hinting_commands.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "document/autohint.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "document/glyph_tool_dialogs.h"
#include "document/path_editing.h"
#include "document/stem_histogram.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "outline/charstring_reader.h"
#include "outline/outline_command.h"
#include "platform/user.h"

#include <algorithm>
#include <memory>

namespace {

// What the hinting command under way owns: the dialog's Test and histogram
// reach them through the character window.
struct HintingSession {
    std::unique_ptr<AutoHinter> Hinter;
    StemHistogram Histogram;
};
HintingSession* Session = nullptr;

} // namespace

int AutohintGlyph(CharDocument& document, AutoHinter& hinter) {
    EditRecord& r = *document.Record;
    if (r.IsCompositeFlag)
        return -1;
    // The outline as the user sees it, which may differ from the stored glyph.
    GlyphProgram program("", 1000);
    if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
        return -1;
    int16_t matrix[6];
    std::copy(std::begin(r.MatrixPermille), std::end(r.MatrixPermille), matrix);
    const int16_t identity[6] = {1000, 0, 0, 1000, 0, 0};
    std::copy(std::begin(identity), std::end(identity), r.MatrixPermille);
    const int loaded = hinter.LoadHintProgram(program);
    if (loaded == 0)
        hinter.HintLoadedOutline();
    std::copy(std::begin(matrix), std::end(matrix), r.MatrixPermille);
    if (loaded != 0)
        return -1;
    ReplaceStemHints(r, hinter.HStems, hinter.VStems);
    return 0;
}

void ReplaceStemHints(EditRecord& record, const std::vector<HintStem>& hstems,
                      const std::vector<HintStem>& vstems) {
    // A subroutine call that holds stems is written out in the glyph, or
    // the call would bring the old stems back beside the new ones.
    KindSet stems;
    stems.set(KIND_HSTEM);
    stems.set(KIND_VSTEM);
    DetachCallsHoldingKinds(record, stems);
    InsertStemHints(record, record.CommandList, hstems, vstems);
}

void ApplyHinting(CharDocument& document, HWND window) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (window)
        SetCapture(window);
    if (document.PreviewHistory)
        document.RestorePreviewUndo();
    document.RebuildDisplayList();
    std::unique_ptr<AutoHinter> own;
    AutoHinter* hinter = Session ? Session->Hinter.get() : nullptr;
    if (hinter == nullptr) {
        own = std::make_unique<AutoHinter>(*document.Record, *document.Font);
        hinter = own.get();
    }
    AutohintGlyph(document, *hinter);
    // The new hints are what the user wants to see, in every window.
    if (AppSettings)
        AppSettings->Stems = 1;
    if (document.Record->OwnerWindow)
        SendMessage(document.Record->OwnerWindow, UM_BROADCASTGRID, 0, 0);
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    if (window)
        ReleaseCapture();
    document.RebuildDisplayList();
    document.RedrawViews();
}

int HintCharacter(CharDocument& document, HWND parent) {
    EditRecord& r = *document.Record;
    if (!r.CharacterLoaded || document.Font == nullptr)
        return IDCANCEL;
    HintingSession session;
    session.Hinter = std::make_unique<AutoHinter>(r, *document.Font);
    Session = &session;
    PreviewedCommand command;
    command.RunDialog = [&] { return Dialogs().RunHintingDialog(parent, r, document.Font); };
    command.Apply = [&] { ApplyHinting(document, parent); };
    command.UndoId = UNDO_HINTING;
    AutoHinter& hinter = *session.Hinter;
    command.GroupRun.Step = [&hinter](CharDocument& d, HWND) { AutohintGlyph(d, hinter); };
    command.GroupRun.ProgressTextId = PROGRESS_HINTING;
    const int result = RunPreviewedCommand(document, parent, command);
    Session = nullptr;
    return result;
}

StemHistogram* ActiveStemHistogram() {
    return Session ? &Session->Histogram : nullptr;
}

int CalculateActiveStemHistogram(CharDocument& document, HWND window) {
    if (Session == nullptr)
        return -1;
    return CalculateStemHistogram(document, Session->Histogram, window);
}
