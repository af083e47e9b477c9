// The frame as the only maker of MDI children: the checks before a child is
// made (the file already open, free memory and resources, ten character
// windows), the ways to a new child (command line, New, Open, recent files,
// dropped files) and the tiling of two or three windows.
#include "shell/child_windows.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "editor/file_dialog_ids.h"
#include "editor/font_open_dialog.h"
#include "font/encoding_table.h"
#include "font/outline_buffer.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/services.h"
#include "shell/app_globals.h"
#include "shell/frame_window.h"
#include "shell/menu_state.h"
#include "shell/status_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

// Input of the next open: the callers set it before CreateChildWindow, which reads it for
// ChildKind 0 only. CMFileOpen also passes it to the dialog as its starting mask.
std::string NextChildFileName;
std::vector<std::string> ProgramArguments;
// Only the Open dialog is set here. InstallCharWindowBuilders adds the character window entries,
// so each use below tests its entry first.
ChildWindowBuilders ChildBuilders = [] {
    ChildWindowBuilders builders;
    builders.OpenDialog = RunFontOpenDialog;
    return builders;
}();

// Returns 1 for OK and 2 for any other end. CMFileOpen opens a file only on 1, and itself uses 0
// when no dialog is installed.
int RunFontOpenDialog(FrameWindow& frame, std::string& fileName, const std::string& offeredName) {
    FileOpenDialog dialog(&frame, "FILEOPEN", &fileName, offeredName,
                          DialogPositions[FILEOPEN_DIALOG_POSITION]);
    return dialog.Execute() == IDOK ? 1 : 2;
}

namespace {

constexpr size_t FILE_NAME_LIMIT = 255;

// Compares without regard to case. The zeroed buffer reads as an empty name if GetClassName writes
// nothing.
bool IsClass(HWND hwnd, const char* name) {
    char buffer[64] = {};
    GetClassName(hwnd, buffer, sizeof buffer);
    return strcasecmp(buffer, name) == 0;
}

std::string Limited(const std::string& text) {
    return text.size() > FILE_NAME_LIMIT ? text.substr(0, FILE_NAME_LIMIT) : text;
}

// SendMessage returns only after the child has handled the message, so passing the address of a
// local is sound. Callers test Record before using it.
EditContext AskEditContext(HWND child) {
    EditContext context;
    SendMessage(child, UM_GETEDITCONTEXT, 0, reinterpret_cast<LPARAM>(&context));
    return context;
}

// True means give up. Every answer but No counts as that, including a box that could not be shown.
bool AskAbortForMemory(HWND frame) {
    std::string text = LoadText(IDS_NO_MEMORY_FOR_WINDOW);
    int answer = BWCCMessageBox(frame, text.c_str(), MessageCaption,
                                MB_YESNO | MB_ICONSTOP | MB_SYSTEMMODAL);
    return answer != IDNO;
}

// Without a character window to open it in, a font file is not opened: the user is told why
// (the file's own trouble first, as the open would find it).
void ReportUnopenedFile(HWND frame, const std::string& path) {
    std::string reason;
    std::error_code error;
    // Directories are tested first because fopen may succeed on one for reading. The error_code
    // overload keeps a bad path from throwing.
    if (std::filesystem::is_directory(path, error)) {
        reason = std::strerror(EISDIR);
    } else if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        reason = LoadText(IDS_NO_CHARACTER_WINDOW);
    } else {
        // errno is read straight after the failed fopen, before the LoadText calls below can
        // change it.
        reason = std::strerror(errno);
    }
    std::string text =
        LoadText(IDS_CANNOT_OPEN_FILE) + path + LoadText(IDS_CANNOT_OPEN_FILE_WHY) + reason;
    BWCCMessageBox(frame, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// Drops the folder and the last extension: "/fonts/Demo.Old.pfb" gives "Demo.Old". A name whose
// only dot comes first, such as ".pfb", stays whole.
std::string FileBaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Asks each character window for its record and compares paths. On a match the user is told, and
// CreateChildWindow then makes no second window.
bool FrameWindow::IsFileOpen(const std::string& path) {
    for (owl::MDIChild* child : MDIChildren()) {
        HWND hwnd = child->Handle();
        if (!hwnd || !IsClass(hwnd, "SV_FileWindow"))
            continue;
        EditContext context = AskEditContext(hwnd);
        if (!context.Record || strcasecmp(context.Record->PfbPath.c_str(), path.c_str()) != 0)
            continue;
        std::string text =
            LoadText(IDS_ALREADY_OPEN_BEFORE) + path + LoadText(IDS_ALREADY_OPEN_AFTER);
        int answer = BWCCMessageBox(Handle(), text.c_str(), MessageCaption,
                                    MB_OKCANCEL | MB_ICONINFORMATION);
        if (answer == IDOK)
            BringWindowToTop(hwnd);
        // Cancel also returns true: it only leaves the window order alone, and the file still
        // counts as open.
        return true;
    }
    return false;
}

// Turns ChildKind into a call of the matching builder. The inputs come from NextChildFileName and
// the Request members, so these must be set beforehand. A missing builder gives nullptr.
owl::MDIChild* FrameWindow::BuildChildWindow() {
    switch (ChildKind) {
    case 0:
        if (ChildBuilders.OpenFile)
            return ChildBuilders.OpenFile(*this, NextChildFileName);
        ReportUnopenedFile(Handle(), NextChildFileName);
        // Tells OpenFromCommandLine and CMRecentFile that the open itself failed, which a bare
        // nullptr from CreateChildWindow does not.
        LastOpenFailed = 1;
        return nullptr;
    case 1: {
        std::string title =
            (RequestEditRecord ? RequestEditRecord->PfbPath : std::string()) + " - Kerning";
        return ChildBuilders.Kerning ? ChildBuilders.Kerning(*this, RequestFont, title) : nullptr;
    }
    case 2:
        return ChildBuilders.NewView ? ChildBuilders.NewView(*this, RequestDocument) : nullptr;
    case 3:
        return ChildBuilders.OnFont ? ChildBuilders.OnFont(*this, RequestFont, RequestEditRecord)
                                    : nullptr;
    case 4:
        return ChildBuilders.NewFont ? ChildBuilders.NewFont(*this) : nullptr;
    default:
        return nullptr;
    }
}

// All ways to a new child pass through here. The checks run before anything is built, so a refusal
// leaves nothing to undo. Nullptr covers refusals and failures alike.
owl::MDIChild* FrameWindow::CreateChildWindow() {
    if (ChildKind == 0 && IsFileOpen(NextChildFileName))
        return nullptr;
    if (GetFreeSpace(0) < CHILD_MIN_FREE_MEMORY && AskAbortForMemory(Handle()))
        return nullptr;
    // The three kinds are gathered in one flag so that the user is asked once, even when several
    // are low.
    bool lowResources = false;
    for (UINT kind : {GFSR_GDIRESOURCES, GFSR_SYSTEMRESOURCES, GFSR_USERRESOURCES})
        if (GetFreeSystemResources(kind) < CHILD_MIN_FREE_RESOURCES)
            lowResources = true;
    if (lowResources && AskAbortForMemory(Handle()))
        return nullptr;
    // The count is checked for every ChildKind, so at the limit a further view or a kerning window
    // is refused too.
    int count = 0;
    CountCharWindows(count);
    if (count >= CHAR_WINDOW_LIMIT) {
        std::string text = LoadText(IDS_TOO_MANY_FILES);
        BWCCMessageBox(Handle(), text.c_str(), MessageCaption,
                       MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
        return nullptr;
    }
    owl::MDIChild* child = BuildChildWindow();
    if (!child)
        return nullptr;
    owl::Application* app = owl::Application::Current();
    if (!app || !app->MakeWindow(child))
        return nullptr;
    return child;
}

// Startup in order: show the frame as last saved, build its panes and menu, then open the first
// program argument. Further arguments are not opened.
void FrameWindow::OpenFromCommandLine() {
    if (AppSettings) {
        switch (AppSettings->WndState) {
        case 0:
            ShowWindow(Handle(), SW_SHOWMAXIMIZED);
            break;
        case 1:
            ShowWindow(Handle(), SW_SHOWMINIMIZED);
            break;
        case 2:
            ShowWindow(Handle(), SW_SHOWNORMAL);
            break;
        default:
            break;
        }
    }
    BuildStatusPanes();
    Perform(UM_REBUILDMRUMENU);
    DrawMenuBar(Handle());
    bool showStart = true;
    if (!ProgramArguments.empty()) {
        NextChildFileName = Limited(ProgramArguments.front());
        ChildKind = 0;
        // CreateChildWindow does not clear this flag itself. After a refusal, such as too many
        // windows, it stays 0 and the splash is not shown.
        LastOpenFailed = 0;
        CreateChildWindow();
        showStart = LastOpenFailed != 0;
    }
    if (showStart) {
        ShowSplash(3000);
        if (AppSettings && AppSettings->AutoFileOpen)
            Perform(WM_COMMAND, CM_FILEOPEN);
    }
}

void FrameWindow::CMFileNew(owl::Message&) {
    ChildKind = 4;
    CreateChildWindow();
}

// Offers the active child's file name while character windows are open, otherwise the newest
// recent file. An active child without a record offers nothing; the recent list is not tried then.
void FrameWindow::CMFileOpen(owl::Message&) {
    std::string offered;
    int count = 0;
    CountCharWindows(count);
    owl::MDIChild* active = GetActiveChild();
    if (count > 0 && active && active->Handle()) {
        EditContext context = AskEditContext(active->Handle());
        if (context.Record)
            offered = FileBaseName(context.Record->PfbPath);
    } else if (AppSettings && AppSettings->OldFiles > 0 && !AppSettings->OldFile[0].empty()) {
        // The base name keeps its case: the dialog matches names as they are.
        offered = FileBaseName(AppSettings->OldFile[0]);
    }
    // The dialog works on a copy, so its result does not overwrite the mask kept for the next
    // time.
    NextChildFileName = OpenDialogMask;
    int result =
        ChildBuilders.OpenDialog ? ChildBuilders.OpenDialog(*this, NextChildFileName, offered) : 0;
    if (result == 1) {
        NextChildFileName = Limited(NextChildFileName);
        ChildKind = 0;
        CreateChildWindow();
    } else {
        // Without a new child, the frame's pending repaint is done at once.
        UpdateWindow(Handle());
    }
}

void FrameWindow::CMRecentFile(owl::Message& msg) {
    // Makes the command a 1-based position: CM_RECENTFILE1 + 2 gives k = 3, which is OldFile[2].
    // The next test rejects positions outside the list before it is indexed.
    int k = msg.CommandId() - CM_RECENTFILE1 + 1;
    if (!AppSettings || AppSettings->OldFiles < k || k < 1 || k > RECENT_FILE_LIMIT)
        return;
    const std::string& path = AppSettings->OldFile[k - 1];
    if (path.empty())
        return;
    // Paths keep their case: the file system tells names apart by it.
    NextChildFileName = Limited(path);
    ChildKind = 0;
    LastOpenFailed = 0;
    CreateChildWindow();
    // Only a failed open drops the entry. The list has then changed, so the menu is rebuilt to
    // keep commands and positions matched.
    if (LastOpenFailed) {
        RemoveRecentFile(*AppSettings, k);
        Perform(UM_REBUILDMRUMENU);
    }
}

void FrameWindow::WMDropFiles(owl::Message& msg) {
    HDROP drop = static_cast<HDROP>(msg.WParam);
    // The index 0xFFFF asks for the number of files instead of a name.
    UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[FILE_NAME_LIMIT + 1] = "";
        DragQueryFile(drop, i, name, sizeof name);
        std::string file = name;
        if (file.empty())
            continue;
        NextChildFileName = file;
        // The length test keeps the pointer from starting before the text. Case is ignored, so
        // "A.PFB" is opened, while files of other kinds are skipped.
        if (file.size() >= 4 && strcasecmp(file.c_str() + file.size() - 4, ".pfb") == 0) {
            ChildKind = 0;
            CreateChildWindow();
        }
    }
    // Releases the drop, so it must come after the last name has been read.
    DragFinish(drop);
    msg.Result = 0;
}

// Stacks two or three open character and kerning windows at full width. Minimised ones are not
// counted, and any other number goes to the ordinary tiling.
void FrameWindow::CMTileChildren(owl::Message&) {
    std::vector<HWND> windows;
    for (owl::MDIChild* child : MDIChildren()) {
        HWND hwnd = child->Handle();
        if (hwnd && !IsIconic(hwnd) &&
            (IsClass(hwnd, "SV_FileWindow") || IsClass(hwnd, "SV_KernWindow")))
            windows.push_back(hwnd);
    }
    if (windows.size() != 2 && windows.size() != 3) {
        TileChildren();
        return;
    }
    RECT client;
    GetClientRect(ClientWnd->Handle(), &client);
    // Whole-number division: a client area 500 high with three windows gives 166 each, at 0, 166
    // and 332, leaving two rows free at the bottom.
    int h = client.bottom / static_cast<int>(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        // Restored first, so that a maximised child takes the place and size given next.
        SendMessage(ClientWnd->Handle(), WM_MDIRESTORE, windows[i], 0);
        MoveWindow(windows[i], 0, static_cast<int>(i) * h, client.right, h, TRUE);
    }
}

// Serves the requests for a kerning window, a new view, and a window on the same font. The
// document in LParam supplies the font and record the builders need.
void FrameWindow::UMChildRequest(owl::Message& msg) {
    RequestingWindow = static_cast<HWND>(msg.WParam);
    RequestDocument = reinterpret_cast<CharDocument*>(msg.LParam);
    // Cleared first so that a request without a document cannot reuse the pointers of an earlier
    // one.
    RequestFont = nullptr;
    RequestEditRecord = nullptr;
    if (RequestDocument && ChildBuilders.DocumentParts)
        ChildBuilders.DocumentParts(RequestDocument, RequestFont, RequestEditRecord);
    if (msg.Msg == UM_OPENKERNWINDOW) {
        // The font gets the current settings before the kerning window is built on it.
        if (RequestFont && AppSettings) {
            RequestFont->SampleText = AppSettings->TestString[0];
            RequestFont->KernStep = AppSettings->KernStepWidth;
        }
        if (RequestEditRecord && RequestEditRecord->FontEncoding && AppSettings) {
            // A sample text shorter than two characters leaves the missing
            // glyphs of the pair unnamed.
            // The pair's codes are the font's Windows-1252 codes of the text.
            const std::string sample = platform::Utf8ToCp1252(AppSettings->TestString[0]);
            // Names the glyph for one character of the sample: with "AV", index 0 looks up code 65
            // and index 1 code 86. The unsigned cast keeps codes above 127 from turning negative.
            auto nameAt = [&](size_t i) -> std::string {
                if (i >= sample.size())
                    return {};
                return RequestEditRecord->FontEncoding->NameOfCode(
                    static_cast<unsigned char>(sample[i]));
            };
            if (RequestEditRecord->KernLeftGlyph)
                RequestEditRecord->KernLeftGlyph->BufferGlyphName = nameAt(0);
            if (RequestEditRecord->KernRightGlyph)
                RequestEditRecord->KernRightGlyph->BufferGlyphName = nameAt(1);
        }
        ChildKind = 1;
    } else {
        ChildKind = msg.Msg == UM_NEWVIEW ? 2 : 3;
    }
    CreateChildWindow();
}
