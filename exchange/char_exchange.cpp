/*
 * Runs the import and export of one character. The functions that take a message show the dialog,
 * which edits the settings in place, and then hand only the path to the matching file function,
 * which takes its own copy of those settings. An import drives the reader in a fixed order, open,
 * measure, scale, convert, close, and changes the document inside one undo step when there is a
 * History. An export picks a writer by AIFormat and reports a failure through Tell.
 */
#include "exchange/char_exchange.h"

#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/glyph_tools.h"
#include "document/subroutine_commands.h"
#include "exchange/ai_reader.h"
#include "exchange/ai_writer.h"
#include "exchange/bitmap_export.h"
#include "exchange/char_exchange_dialogs.h"
#include "font/file_io.h"
#include "font/glyph_program.h"
#include "platform/dialogs.h"
#include "platform/user.h"

#include <memory>

namespace {

constexpr int RESULT_CANCELLED = 2;

HWND OwnerHandle(owl::Window* owner) {
    return owner ? owner->Handle() : 0;
}

// The wait cursor while a file is read or written; the previous one after.
class BusyCursor {
  public:
    BusyCursor() : old_(SetCursor(LoadCursor(0, IDC_WAIT))) {}
    // Runs on every return path of the owning function; a null previous cursor falls back to the
    // arrow.
    ~BusyCursor() { SetCursor(old_ ? old_ : LoadCursor(0, IDC_ARROW)); }

  private:
    HCURSOR old_;
};

// Returns a reference so that the dialog writes into the settings themselves; without AppSettings
// the static fallback keeps the choices until the program ends.
ImportOptionsBlock& ImportSettings() {
    static ImportOptionsBlock fallback;
    return AppSettings ? AppSettings->ImportOptions : fallback;
}

ExportOptionsBlock& ExportSettings() {
    static ExportOptionsBlock fallback;
    return AppSettings ? AppSettings->ExportOptions : fallback;
}

DialogPosition* PositionOf(DialogPositionSlot slot) {
    return DialogPositions[slot];
}

// A text of the string table with "%s" replaced by `path`.
std::string WithPath(UINT id, const std::string& path) {
    std::string text = LoadText(id);
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// The result is -1 whatever the text, so a caller can report and fail in one return statement.
int Tell(CharDocument& doc, UINT id, const std::string& path) {
    doc.ShowMessage(
        {static_cast<int>(id), MessageCaption, WithPath(id, path), MB_OK | MB_ICONEXCLAMATION});
    return -1;
}

} // namespace

int ImportCharacterFile(CharDocument& doc, const std::string& path, owl::Window* owner) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded)
        return 0;
    BusyCursor wait;
    const ImportOptionsBlock options = ImportSettings();
    AiReader reader(r, OwnerHandle(owner), options);
    if (int opened = reader.OpenAiInput(path); opened != 0) {
        // Only -1 is reported here; another nonzero code goes back to the caller without a message
        // from this function.
        if (opened == -1)
            Tell(doc, IDS_IMPORT_UNREADABLE, path);
        return opened;
    }
    int code = reader.MeasureImportExtent();
    if (code != 0) {
        reader.CloseAiInput();
        return code;
    }
    if (reader.ComputeImportScaling() != 0) {
        reader.CloseAiInput();
        return -1; // nothing to scale by: its message was shown
    }
    GlyphProgram program("", 1000);
    code = reader.ConvertAiPaths(program);
    // Code 23 and negative codes skip this block, so no undo step is opened and the converted
    // program is not put into the document.
    if (code >= 0 && code != 23) {
        std::unique_ptr<PendingUndoStep> step;
        // The step must exist before the commands change; it is committed when the read succeeded
        // and restored when read is negative. Without a History the commands change with no step.
        if (doc.History)
            step = std::make_unique<PendingUndoStep>(*doc.History, UNDO_IMPORT);
        int read = 0;
        if (options.DelPaths) {
            read = doc.ReadProgramIntoCommandList(program);
            doc.InsertBlueZoneCommands();
            doc.InsertGuideCommands();
        } else {
            read = InsertDecodedCommands(doc, program, -1);
        }
        if (read >= 0 && step)
            step->Commit();
        else if (step)
            step->Restore();
        r.CharacterModified = 1;
        doc.RebuildDisplayList();
    }
    doc.InvalidateViews();
    reader.CloseAiInput();
    return code;
}

int ImportCharacter(CharDocument& doc, owl::Message& result, owl::Window* owner) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded)
        return 0;
    ImportOptionsBlock& options = ImportSettings();
    std::string path = options.ImportPath + "*.ai";
    CharImportDialog dialog(owner, &path, PositionOf(CHAR_IMPORT_DIALOG_POSITION), options);
    if (dialog.Execute() != IDOK) {
        result.WParam = RESULT_CANCELLED;
        return RESULT_CANCELLED;
    }
    int code = ImportCharacterFile(doc, path, owner);
    // A negative code such as -22 wraps in the unsigned WPARAM, so whoever reads the result word
    // has to cast it back to a signed type.
    result.WParam = static_cast<WPARAM>(code);
    return code;
}

int ExportCharacterFile(CharDocument& doc, const std::string& path, owl::Window*) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded)
        return 0;
    BusyCursor wait;
    const ExportOptionsBlock options = ExportSettings();
    int written = 0;
    if (options.AIFormat <= 1) {
        AiWriter writer(r, options);
        written = writer.CreateAiOutput(path);
        if (written == 0) {
            writer.WriteAiDocument();
            written = writer.CloseAiOutput();
        }
    } else if (options.AIFormat <= 3) {
        // Formats 2 and 3 draw from the display list, so it is rebuilt first to match the current
        // commands.
        doc.RebuildDisplayList();
        std::unique_ptr<BitmapExporter> exporter =
            options.AIFormat == 2 ? std::make_unique<BitmapExporter>(r, options)
                                  : std::make_unique<TifExporter>(r, options);
        written = exporter->CreateBitmapOutput(path);
        if (written == 0)
            written = exporter->WriteGlyphBitmap();
        // The target is replaced only by the close, which runs only after both earlier steps gave
        // 0; a failed render therefore leaves an existing file alone.
        if (written == 0)
            written = exporter->CloseBitmapOutput();
        if (written == BITMAP_EXPORT_TOO_LARGE) {
            exporter.reset(); // removes the file begun
            return Tell(doc, IDS_EXPORT_TOO_LARGE, path);
        }
    }
    if (written != 0)
        return Tell(doc, IDS_EXPORT_NOT_WRITTEN, path);
    doc.SaveFlash();
    return 0;
}

int ExportCharacter(CharDocument& doc, owl::Message& result, owl::Window* owner) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded)
        return 0;
    ExportOptionsBlock& options = ExportSettings();
    ImportOptionsBlock& folder = ImportSettings();
    std::string path = folder.ImportPath + "*.ai";
    CharExportDialog dialog(owner, &r, &path, PositionOf(CHAR_EXPORT_DIALOG_POSITION), options,
                            folder);
    if (dialog.Execute() != IDOK)
        return 0;
    // The question is asked here, so a direct call of ExportCharacterFile overwrites without one.
    // The dialog's options are stored by now, and a No keeps them.
    if (FileExists(path)) {
        std::string text =
            "File \"" + FileNameOf(path) + "\" already exists.\r\n\n-  Overwrite file?";
        if (doc.ShowMessage({0, MessageCaption, text, MB_YESNO | MB_ICONQUESTION}) != IDYES) {
            doc.InvalidateViews();
            result.WParam = RESULT_CANCELLED;
            return 0;
        }
    }
    return ExportCharacterFile(doc, path, owner);
}
