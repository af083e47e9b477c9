// Help and the desktop's viewer: help pages are the program's HTML files,
// found through the help folder's keyword index, and files are opened with
// xdg-open run directly (no shell); a page that cannot be shown is reported
// in a message box. Tests record the calls instead.
#include "platform/dialogs.h"
#include "platform/kernel/internal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

std::mutex launchMutex;
ExternalLaunchMode mode = ExternalLaunchMode::Launch;
bool recordedSucceeds = true;
std::string helpFolder;
std::vector<HelpCall> helpCalls;
std::vector<ShellCall> shellCalls;

// The executable's path when `program` is on PATH.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size()) {
        size_t colon = dirs.find(':', pos);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string dir = dirs.substr(pos, colon - pos);
        if (!dir.empty()) {
            std::string candidate = JoinPath(dir, program);
            if (access(candidate.c_str(), X_OK) == 0 && !IsDirectory(candidate))
                return candidate;
        }
        pos = colon + 1;
    }
    return {};
}

// What became of a viewer started for a file.
struct ViewerOutcome {
    bool started = false; // the program was found and ran
    int exitCode = 0;     // non-zero: it ended with an error within the grace period
};

// How long a viewer is watched for an early failure (xdg-open ends at once when it finds no
// program for the file; a viewer that shows the file may run on in its place).
constexpr int kViewerGraceMs = 1500;

// Runs `program argument` in a session of its own with its output discarded, and watches it
// for a moment: it is found, started and has not failed. One still running afterwards is
// reaped by a thread of its own when it ends.
ViewerOutcome RunViewer(const std::string& program, const std::string& argument) {
    ViewerOutcome out;
    std::string exe = FindOnPath(program);
    if (exe.empty())
        return out;
    // A failed exec is reported through a pipe that closes on a successful one.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return out;
    const char* argv[] = {exe.c_str(), argument.c_str(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return out;
    }
    if (child == 0) {
        close(fds[0]);
        setsid();
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        int e = errno;
        ssize_t ignored = write(fds[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(fds[1]);
    int e = 0;
    ssize_t n;
    do
        n = read(fds[0], &e, sizeof e);
    while (n < 0 && errno == EINTR);
    close(fds[0]);
    out.started = n == 0;
    for (int waited = 0; waited <= kViewerGraceMs; waited += 10) {
        int status = 0;
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) {
            out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            return out;
        }
        if (r < 0 && errno != EINTR)
            return out;
        usleep(10000);
    }
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return out;
}

bool ViewerShows(const ViewerOutcome& o) {
    return o.started && o.exitCode == 0;
}

// Tells the user that a help page could not be shown, and where it is.
void ReportHelpFailure(HWND owner, const std::string& page, const std::string& why) {
    std::string text = "The help page\r\n" + page + "\r\ncannot be shown:\r\n\n- " + why;
    MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
}

std::string TrimBlanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// The page for a keyword from the folder's index.txt: exact match without
// regard to case, or (partial) the first keyword that starts with the text.
std::string PageForKeyword(const std::string& folder, const std::string& key, bool partial) {
    std::string index;
    if (!ReadWholeFile(folder + "index.txt", index, 4u << 20))
        return {};
    size_t pos = 0;
    std::string best;
    while (pos < index.size()) {
        size_t nl = index.find('\n', pos);
        std::string line =
            index.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? index.size() : nl + 1;
        size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        std::string keyword = TrimBlanks(line.substr(0, tab));
        std::string page = TrimBlanks(line.substr(tab + 1));
        // Pages stay inside the help folder.
        if (page.empty() || page[0] == '/' || page.find("..") != std::string::npos)
            continue;
        if (EqualNoCase(keyword, key))
            return page;
        if (partial && best.empty() && keyword.size() >= key.size() &&
            EqualNoCase(keyword.substr(0, Utf8CutLength(keyword, key.size())), key))
            best = page;
    }
    return best;
}

} // namespace

void SetExternalLaunchMode(ExternalLaunchMode m) {
    std::lock_guard<std::mutex> lock(launchMutex);
    mode = m;
}

void SetRecordedLaunchSucceeds(bool succeeds) {
    std::lock_guard<std::mutex> lock(launchMutex);
    recordedSucceeds = succeeds;
}

void SetHelpFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(launchMutex);
    helpFolder = folder;
}

std::string HelpFolder() {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(launchMutex);
        folder = helpFolder;
    }
    if (folder.empty())
        folder = ExecutableFolder() + "help/";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

const std::vector<HelpCall>& RecordedHelpCalls() {
    return helpCalls;
}
const std::vector<ShellCall>& RecordedShellCalls() {
    return shellCalls;
}

void ClearRecordedLaunches() {
    std::lock_guard<std::mutex> lock(launchMutex);
    helpCalls.clear();
    shellCalls.clear();
}

} // namespace platform

using namespace platform;

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, uintptr_t data) {
    HelpCall call;
    call.owner = owner;
    call.file = helpFile ? helpFile : "";
    call.command = command;
    call.data = data;
    const char* text = reinterpret_cast<const char*>(data);
    if ((command == HELP_KEY || command == HELP_PARTIALKEY) && text)
        call.key = text;
    std::string folder = HelpFolder();
    if (command != HELP_QUIT) {
        std::string page;
        if (command == HELP_KEY && !call.key.empty())
            page = PageForKeyword(folder, call.key, false);
        else if (command == HELP_PARTIALKEY && !call.key.empty())
            page = PageForKeyword(folder, call.key, true);
        call.page = folder + (page.empty() ? std::string("index.html") : page);
    }
    std::lock_guard<std::mutex> lock(launchMutex);
    if (mode == ExternalLaunchMode::Record) {
        helpCalls.push_back(call);
        return recordedSucceeds ? TRUE : FALSE;
    }
    if (command == HELP_QUIT)
        return TRUE;
    if (!PathExists(call.page)) {
        ReportHelpFailure(owner, call.page, "The file does not exist.");
        return FALSE;
    }
    ViewerOutcome o = RunViewer("xdg-open", call.page);
    if (ViewerShows(o))
        return TRUE;
    ReportHelpFailure(owner, call.page,
                      o.started ? "The viewer (xdg-open) ended with error " +
                                      std::to_string(o.exitCode) + "."
                                : std::string("No viewer (xdg-open) could be started."));
    return FALSE;
}

HINSTANCE ShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                       const char* directory, int showCommand) {
    ShellCall call;
    call.owner = owner;
    call.operation = operation ? operation : "";
    call.file = file ? file : "";
    call.parameters = parameters ? parameters : "";
    call.directory = directory ? directory : "";
    call.showCommand = showCommand;
    // A Windows viewer program named with its document: the desktop's viewer
    // opens the document instead.
    std::string target = call.file;
    PathParts parts = SplitPath(target);
    if (!call.parameters.empty() && EqualNoCase(parts.extension, ".exe"))
        target = call.parameters;
    if (!target.empty() && target[0] != '/' && !call.directory.empty())
        target = JoinPath(call.directory, target);
    call.opened = target;
    bool isOpen = call.operation.empty() || EqualNoCase(call.operation, "open");
    std::lock_guard<std::mutex> lock(launchMutex);
    if (mode == ExternalLaunchMode::Record) {
        shellCalls.push_back(call);
        return recordedSucceeds && isOpen ? 42 : SE_ERR_NOASSOC;
    }
    if (!isOpen)
        return SE_ERR_NOASSOC;
    if (target.empty() || !PathExists(target))
        return SE_ERR_FNF;
    return ViewerShows(RunViewer("xdg-open", target)) ? 42 : SE_ERR_NOASSOC;
}
