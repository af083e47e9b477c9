// The program's entry: the whole run is the shell's start-up sequence.
#include "shell/startup.h"

int main() {
    StartupOptions options;
    return RunTessaril(options).exitCode;
}
