// The character document's print command.
#include "exchange/print_commands.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "exchange/char_printing.h"
#include "exchange/print_dialogs.h"
#include "exchange/sample_text_printing.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/user.h"

#include <unistd.h>

namespace {

// Carries a print request from start to finish: both engines are checked against the default
// printer, the Print dialog lets the user choose and preview, and the chosen engine prints while a
// printing box is open. The dialog writes the choices into the application settings, from which
// PrintCharacter then learns which engine to run. As the dialog can change the default printer,
// the checks are repeated after it. Failures are shown by PrinterReady or ReportJob and reach the
// caller as negative results.
HWND OwnerHandle(owl::Window* owner) {
    return owner ? owner->Handle() : 0;
}

void Complain(owl::Window* owner, UINT id) {
    std::string text = LoadText(id);
    BWCCMessageBox(OwnerHandle(owner), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The messages of a failed printer check; false when the check failed.
bool PrinterReady(CharPrinter& engine, owl::Window* owner) {
    int found = engine.FindDefaultPrinter();
    if (found < 0) {
        Complain(owner, found == -6                  ? IDS_PRINTER_NOT_CONNECTED
                        : found >= -5 && found <= -1 ? IDS_PRINTER_NOT_SET
                                                     : IDS_PRINTER_NOT_LISTENING);
        return false;
    }
    int made = engine.CreatePrinterDC();
    if (made < 0) {
        Complain(owner, made == -1   ? IDS_PRINT_HEIGHT_ERROR
                        : made == -2 ? IDS_PRINT_NO_DRIVER
                                     : IDS_PRINTER_NOT_LISTENING);
        return false;
    }
    return true;
}

void ReportJob(int result, owl::Window* owner) {
    if (result >= 0)
        return;
    if (result == PRINT_ABORTED) {
        Complain(owner, IDS_PRINT_ABORTED);
        return;
    }
    std::string reason = platform::LastPrintError();
    if (reason.empty()) {
        Complain(owner, IDS_PRINT_ERROR);
        return;
    }
    std::string text = LoadText(IDS_PRINT_ERROR_REASON);
    // The reason is inserted as plain text, not through a format call, so percent signs in it do
    // no harm.
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, reason);
    BWCCMessageBox(OwnerHandle(owner), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Asks for the PDF of a job on the PDF device, starting in the current folder.
bool ChoosePrintFile(owl::Window* owner, std::string& path) {
    char cwd[4096] = "";
    std::string start = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/*.pdf" : "*.pdf";
    std::string chosen = start;
    PrintFileDialog dialog(owner, &chosen);
    if (dialog.Execute() != IDOK || chosen.empty() || chosen == start)
        return false;
    path = chosen;
    return true;
}

} // namespace

int PrintCharacter(EditRecord& record, Type1Font& font, const std::string& name,
                   owl::Window* owner) {
    Settings& settings = *AppSettings;
    SetCursor(WaitCursor);
    CharPrinter character(record, font, name, settings, owner);
    if (!PrinterReady(character, owner)) {
        SetCursor(ArrowCursor);
        return -1;
    }
    // Both engines need a printer before the dialog opens, since its preview can switch between
    // them.
    SampleTextPrinter sample(record, font, font.SampleText, settings, owner);
    if (!PrinterReady(sample, owner)) {
        SetCursor(ArrowCursor);
        return -1;
    }
    SetCursor(ArrowCursor);
    PrintDialog dialog(&record, &font, owner, &character, &sample, "PRINT_DIALOG",
                       DialogPositions[PRINT_DIALOG_POSITION], &settings);
    int chosen = dialog.Execute();
    if (owner && owner->Handle())
        record.OwnerWindow = owner->Handle();
    if (chosen != IDOK)
        return 2;
    // The dialog may have changed the default printer or its driver set-up, so the names and the
    // DC are obtained anew.
    if (!PrinterReady(character, owner))
        return -1;
    if (character.CheckPrinterTechnology() < 0) {
        std::string text = LoadText(IDS_PRINT_CHAR_STREAM);
        if (BWCCMessageBox(OwnerHandle(owner), text.c_str(), MessageCaption,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return PRINT_CHAR_STREAM;
    }
    SetCursor(ArrowCursor);
    // A capture still held would keep mouse clicks from the printing box's Cancel button.
    ReleaseCapture();
    CharPrinter& engine = settings.PrintOptions.PrintSubject == 1 ? sample : character;
    if (&engine == &sample && !PrinterReady(sample, owner))
        return -1;
    // The chooser keeps the owner's pointer, so it is installed for this job alone and cleared
    // again before the result is reported.
    platform::SetPrintFileChooser(
        [owner](const std::string&, std::string& path) { return ChoosePrintFile(owner, path); });
    engine.OpenPrintingDialog();
    int result = engine.RunPrintJob(0);
    engine.ClosePrintingBox();
    platform::SetPrintFileChooser(nullptr);
    ReportJob(result, owner);
    return result;
}

int PrintSampleText(EditRecord& record, Type1Font& font, const std::string& name,
                    owl::Window* owner) {
    // The choice is stored in the settings, so the dialog opens on the sample text; the user can
    // still switch to the character there.
    if (AppSettings)
        AppSettings->PrintOptions.PrintSubject = 1;
    return PrintCharacter(record, font, name, owner);
}
