// Help and the desktop's viewer: help pages are the program's HTML files,
// found through the help folder's keyword index, and files are opened with
// xdg-open run directly (no shell). Tests record the calls instead.
#include "platform/kernel/internal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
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

// Runs `program path` detached; false when it cannot be started.
bool RunDetached(const std::string& program, const std::string& argument) {
    std::string exe = FindOnPath(program);
    if (exe.empty())
        return false;
    // The grandchild reports a failed exec through a pipe that closes on a
    // successful one; the child exits at once so nothing is left to reap.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const char* argv[] = {exe.c_str(), argument.c_str(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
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
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int e = 0;
    ssize_t n;
    do
        n = read(fds[0], &e, sizeof e);
    while (n < 0 && errno == EINTR);
    close(fds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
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
    if (!PathExists(call.page))
        return FALSE;
    return RunDetached("xdg-open", call.page) ? TRUE : FALSE;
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
    return RunDetached("xdg-open", target) ? 42 : SE_ERR_NOASSOC;
}
