/*
 * Reads path text from the clipboard into a scratch glyph program and inserts what it draws into
 * the loaded character as one undo step. The reader is used in a fixed order: buffer, measuring,
 * scaling, conversion, then the finish and the close. Failed measuring skips everything up to the
 * close.
 */
#include "editor/ai_paste.h"

#include "common/settings_record.h"
#include "document/char_document.h"
#include "document/glyph_tools.h"
#include "document/subroutine_commands.h"
#include "exchange/ai_reader.h"
#include "font/clipboard_formats.h"
#include "font/glyph_program.h"
#include "platform/user.h"

#include <string>

int PasteImport(CharDocument& doc, HWND window) {
    EditRecord& r = *doc.GetEditRecord();
    if (!AppClipboard || !AppClipboard->HasAiFormat() || !r.CharacterLoaded || !doc.History)
        return 0;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    // A copy of the settings' options with the three switched off: the
    // user's settings are never touched.
    ImportOptionsBlock options = AppSettings ? AppSettings->ImportOptions : ImportOptionsBlock{};
    options.DelPaths = 0;
    options.GuideObjects = 0;
    options.SetHSBW = 0;
    std::string text;
    AppClipboard->GetClipboardAiText(text);
    AiReader reader(r, window, options);
    reader.SetAiSourceBuffer(text.data(), text.size());
    int code = reader.MeasureImportExtent();
    if (code == 0) {
        reader.ComputeImportScaling();
        GlyphProgram program("", 1000);
        if (reader.ConvertAiPaths(program) >= 0) {
            // The state is taken before the insertion and committed only on success, so an outline
            // with no place to go leaves no step.
            PendingUndoStep step(*doc.History, UNDO_IMPORT);
            if (InsertDecodedCommands(doc, program, -1) == 0) {
                step.Commit();
                r.CharacterModified = 1;
                doc.RebuildDisplayList();
            }
        }
        doc.InvalidateViews();
        reader.FinishAiImport();
    }
    reader.CloseAiInput();
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    return code;
}
