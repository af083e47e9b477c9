// The program's entry: the whole run is the shell's start-up sequence, on the
// desktop's screen.
#include "platform/backend/backend.h"
#include "shell/child_windows.h"
#include "shell/startup.h"

#include <cstdio>
#include <string>

// Libraries the screen and the printers use keep allocations that they never
// free at exit; the leak check of sanitizer builds is told so, as the tests' is.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libSDL2\nleak:libdbus\nleak:libX11\n"
           "leak:libcairo.so\nleak:libcups.so\n";
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        ProgramArguments.push_back(argv[i]);
    // Without a screen the program could only wait for answers nobody can give.
    std::string why;
    if (!platform::OpenProgramScreen(&why)) {
        std::fprintf(stderr, "tessaril: no display could be opened (%s)\n", why.c_str());
        return 1;
    }
    StartupOptions options;
    int code = RunTessaril(options).exitCode;
    platform::CloseProgramScreen();
    return code;
}
