// Test entry point: every test process gets its own temporary configuration
// folder, so tests run in parallel and a developer's own INI files stay out;
// help and viewer calls are recorded, never launched.
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

// The sanitizers' settings live here rather than in the test environment, so
// that every test process gets them however it is started. Third-party
// libraries keep caches they never free at exit (cairo's fontconfig patterns
// among them): the leak check leaves those out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libSDL2\nleak:libdbus\nleak:libX11\n"
           "leak:libcairo.so\nleak:libcups.so\n";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessaril_test::ScratchFolder config("config");
    tessaril_test::SetConfigHome(config.path());
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    return RUN_ALL_TESTS();
}
