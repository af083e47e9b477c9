// The program's run from start to end: the units' start values, the free
// memory and resource checks, the custom-control library and the screen
// font (each may ask whether to go on), the application and its message
// loop, and the clean-up afterwards.
#pragma once

#include "platform/wintypes.h"
#include "common/private_messages.h"

#include <string>

constexpr DWORD STARTUP_MIN_FREE_MEMORY = 1800000;
constexpr UINT STARTUP_MIN_FREE_RESOURCES = 10; // percent

struct StartupOptions {
    std::string screenFont; // the screen-font file; empty: svfonts.fon beside the program
    int cmdShow = 1;        // SW_SHOWNORMAL
};

struct StartupReport {
    int exitCode = 0;
    bool applicationRan = false; // the frame was built and the loop ran
    bool libraryLoaded = false;
    bool fontAdded = false;
};

// Runs the program; the exit code is 0 in every case.
StartupReport RunTessaril(const StartupOptions& options);
