// Test entry point: every test process gets its own temporary configuration
// folder, so tests run in parallel and a developer's own INI files stay out;
// help and viewer calls are recorded, never launched.
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

// cairo's fonts keep fontconfig patterns that neither library frees at exit;
// the leak check of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessaril_test::ScratchFolder config("config");
    tessaril_test::SetConfigHome(config.path());
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    return RUN_ALL_TESTS();
}
