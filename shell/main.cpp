// The program's entry: the whole run is the shell's start-up sequence.
#include "shell/child_windows.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        ProgramArguments.push_back(argv[i]);
    StartupOptions options;
    return RunTessaril(options).exitCode;
}
