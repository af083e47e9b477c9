#include "shell/startup.h"

#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/spacing_dialog_values.h"
#include "editor/char_chooser_metrics.h"
#include "editor/editor_dialogs.h"
#include "exchange/print_dialogs.h"
#include "font/pfb_file.h"
#include "kerning/auto_kern_mode.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "shell/app_globals.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/main_application.h"

#include <optional>
#include <vector>

namespace {

// Yes goes on; any other answer ends the start.
bool AskToContinue(UINT textId, UINT modality) {
    std::string text = LoadText(textId);
    int answer = BWCCMessageBox(GetActiveWindow(), text.c_str(), MessageCaption,
                                MB_YESNO | MB_DEFBUTTON2 | MB_ICONSTOP | modality);
    return answer == IDYES;
}

} // namespace

StartupReport RunTessaril(const StartupOptions& options) {
    StartupReport report;

    platform::RegisterDialogClasses();
    ResetSpacingDialogValues();
    AutoKernMode = 0;
    InitUtilityDefaults();
    ResetVMUsage();
    ComputeChooserCellSize();
    InstallEditorDialogs();
    // The printers of WIN.INI follow what CUPS has now; the frame's Print
    // Setup opens the printer choice.
    platform::InstallPrinters();
    ChildBuilders.PrinterSetup = [](FrameWindow& frame) {
        PrinterSetupDialog dialog(&frame, "SELECT_PRINTER",
                                  DialogPositions[PRINTER_SETUP_POSITION]);
        return dialog.Execute();
    };
    InstallKerningWindowBuilder();
    InstallCharWindowBuilders();

    if (GetFreeSpace(0) < STARTUP_MIN_FREE_MEMORY &&
        !AskToContinue(IDS_NOT_ENOUGH_MEMORY, MB_SYSTEMMODAL))
        return report;

    const UINT kinds[] = {GFSR_GDIRESOURCES, GFSR_SYSTEMRESOURCES, GFSR_USERRESOURCES};
    bool lowResources = false;
    for (UINT kind : kinds)
        if (GetFreeSystemResources(kind) < STARTUP_MIN_FREE_RESOURCES)
            lowResources = true;
    if (lowResources && !AskToContinue(IDS_NOT_ENOUGH_MEMORY, MB_APPLMODAL))
        return report;

    HINSTANCE library = LoadLibrary("SVCC.DLL");
    report.libraryLoaded = library >= 32;
    if (!report.libraryLoaded && !AskToContinue(IDS_LIBRARY_FAILED, MB_APPLMODAL))
        return report;

    std::string font = options.screenFont.empty() ? "svfonts.fon" : options.screenFont;
    report.fontAdded = AddFontResource(font.c_str()) > 0;
    if (!report.fontAdded && !AskToContinue(IDS_SCREEN_FONT_FAILED, MB_APPLMODAL)) {
        // Nothing of the program's own exists yet; the library is left to the system.
        return report;
    }
    // The bold status face and the rulers' face come in files of their own
    // beside the screen font; without them the headers fall back quietly.
    std::vector<std::string> companions;
    if (options.screenFont.empty())
        for (const char* name : {"svfontsb.fon", "svscale.fon"})
            if (AddFontResource(name) > 0)
                companions.push_back(name);

    {
        // The application object lives for the run only, outside the heap.
        static std::optional<MainApplication> theApplication;
        theApplication.emplace("Tessaril");
        theApplication->Run(options.cmdShow);
        report.applicationRan = true;
        theApplication.reset();
    }

    for (const std::string& name : companions)
        RemoveFontResource(name.c_str());
    if (report.fontAdded)
        RemoveFontResource(font.c_str());
    if (report.libraryLoaded)
        FreeLibrary(library);
    return report;
}
