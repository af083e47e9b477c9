// The character window's commands on its background layer: the template and
// bitmap dialogs, a clipboard bitmap pasted as the background, and the
// Autotrace command with its trial runs, whose result is one undo step.
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/glyph_tools.h"
#include "document/undo_history.h"
#include "editor/char_edit_view.h"
#include "editor/char_window.h"
#include "exchange/autotrace_dialog.h"
#include "exchange/background_dialogs.h"
#include "exchange/background_layer.h"
#include "exchange/trace_engine.h"
#include "font/clipboard_formats.h"
#include "outline/shape_path.h"
#include "platform/dialogs.h"

#include <memory>

namespace {

// What the layer's own copy leaves out but a cancelled dialog must restore
// all the same: where the template and the bitmap come from.
struct LayerSources {
    explicit LayerSources(const BackgroundLayer& layer)
        : TemplateFromFont(layer.TemplateFromFont), BitmapFromFile(layer.BitmapFromFile),
          ClipboardTemplate(layer.ClipboardTemplate) {}
    void RestoreInto(BackgroundLayer& layer) const {
        layer.TemplateFromFont = TemplateFromFont;
        layer.BitmapFromFile = BitmapFromFile;
        layer.ClipboardTemplate = ClipboardTemplate;
    }
    uint8_t TemplateFromFont, BitmapFromFile, ClipboardTemplate;
};

} // namespace

template <class Dialog>
void CharWindow::RunLayerDialog(const char* templateName, int positionSlot) {
    BackgroundLayer& layer = *View->Layer;
    BackgroundLayer saved(*Record, Font);
    saved.CopyBackgroundFrom(layer);
    const LayerSources sources(layer);
    Dialog dialog(*Record, *Font, layer, this, templateName, DialogPositions[positionSlot]);
    if (dialog.Execute() != IDOK) {
        layer.CopyBackgroundFrom(saved);
        sources.RestoreInto(layer);
    }
    layer.CacheValid = 0;
    Perform(UM_REDRAWVIEW);
}

void CharWindow::ShowTemplateDialog() {
    RunLayerDialog<TemplateDialog>("BKGRD_CHAR", TEMPLATE_DIALOG_POSITION);
}

void CharWindow::ShowBackgroundBitmapDialog() {
    RunLayerDialog<BackgroundBitmapDialog>("BKGRD_BMP", BACKGROUND_BITMAP_DIALOG_POSITION);
}

void CharWindow::CMTemplate(owl::Message&) {
    if (IsShiftDown())
        CharacterToTemplate();
    else
        ShowTemplateDialog();
    Perform(UM_REFRESH);
}

void CharWindow::CMBackgroundBitmap(owl::Message&) {
    if (IsShiftDown())
        CharacterToTemplate();
    else
        ShowBackgroundBitmapDialog();
    Perform(UM_REFRESH);
}

int CharWindow::PasteBitmapAsBackground() {
    if (!Record->CharacterLoaded || !AppClipboard || !AppClipboard->HasBitmapFormat())
        return -1;
    HBITMAP bitmap = 0;
    int width = 0, height = 0;
    if (AppClipboard->GetClipboardBitmap(bitmap, width, height) != 0)
        return -1;
    BackgroundLayer& layer = *View->Layer;
    if (layer.CreateBackgroundBitmap("", width, height) != 0)
        return -1;
    HCURSOR old = SetCursor(WaitCursor);
    layer.CopyFlippedBitmap(bitmap, width, height);
    UpdateWindow(Handle());
    // A screenshot is far larger than the view shows; it is reduced as a
    // pasted picture is in the bitmap dialog.
    layer.ShrinkToDisplayHeight();
    SetCursor(old ? old : ArrowCursor);
    layer.HasBitmap = 1;
    layer.ShowBitmap = 1;
    layer.BitmapFromFile = 0;
    layer.CacheValid = 0;
    Perform(UM_REDRAWVIEW);
    Perform(UM_REFRESH);
    return 0;
}

// ---------------------------------------------------------------------------
// Autotrace

void CharWindow::TraceArea() {
    if (!Record->CharacterLoaded)
        return;
    HCURSOR old = SetCursor(WaitCursor);
    HWND frame = Frame()->Handle();
    const std::string status = LoadText(IDS_TRACE_CONVERTING);
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(status.c_str()));
    const TraceOptionsBlock options = AppSettings ? AppSettings->TraceOptions : TraceOptionsBlock{};
    TraceEngine engine(*View->Layer, options, [] { return EscapePressed(GetActiveWindow()); });
    TraceComplete = 0;
    int traced = 0;
    const int stopped = engine.TraceAll([&](ShapePath& path) {
        Document->FinishDrawnPath(path);
        ++traced;
        Perform(UM_REBUILDALLVIEWS);
        // Later contours are drawn over the picture rather than redrawing it.
        if (traced <= 1)
            Perform(UM_REDRAWALLVIEWS);
        else
            OverdrawAllViews();
    });
    SetCursor(old ? old : ArrowCursor);
    SendMessage(frame, UM_STATUSHELP, 0, reinterpret_cast<LPARAM>(""));
    if (engine.TruncatedContours > 0) {
        const std::string text =
            LoadText(IDS_TRACE_TRUNCATED) + std::to_string(engine.TruncatedContours) + ".";
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
    }
    TraceComplete = stopped ? 0 : 1;
}

void CharWindow::UMTraceTest(owl::Message&) {
    Document->RestorePreviewUndo();
    Perform(UM_CHARACTERCHANGED);
    TraceArea();
}

void CharWindow::CMAutotrace(owl::Message&) {
    const BackgroundLayer& layer = *View->Layer;
    if (!(layer.HasBitmap && layer.ShowBitmap)) {
        const std::string text = LoadText(IDS_TRACE_NEEDS_BITMAP);
        if (BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OKCANCEL | MB_ICONQUESTION) !=
            IDOK)
            return;
        Perform(WM_COMMAND, CM_BACKGROUNDBITMAP);
    }
    Document->BeginPreviewUndo();
    TraceComplete = 0;
    if (View->FillDisplay) {
        ShowOutline();
        Perform(UM_REFRESH);
    }
    TraceDialog dialog(this, "BMPTRACE", DialogPositions[TRACE_DIALOG_POSITION], *Record, Font);
    if (dialog.Execute() == IDOK && Document->History) {
        // The trace is one step that Undo takes back: the step holds the
        // character as it was before the command, whether the result on
        // screen came from a Test or is traced now.
        std::unique_ptr<UndoSnapshot> tested;
        if (TraceComplete)
            tested = Document->History->TakeSnapshot("");
        Document->RestorePreviewUndo();
        PendingUndoStep step(*Document->History, UNDO_TRACING);
        if (tested) {
            Document->History->RestoreSnapshot(*tested);
        } else {
            Perform(UM_CHARACTERCHANGED);
            TraceArea();
        }
        if (CommandsFitGlyphProgram(Record->CommandList)) {
            step.Commit();
            Record->CharacterModified = 1;
        } else {
            Document->RestorePreviewUndo();
            ShowResultTooLarge(*Document);
        }
    } else {
        Document->RestorePreviewUndo();
    }
    Document->EndPreviewUndo();
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Perform(UM_REFRESH);
}
