// LoadLibrary of the test library built beside the test program
// (tests/fixtures/kernel_library): start-up, exports, its own resources, the
// Windows result rule and the test override.
#include "platform/kernel.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

int Beeps(UINT type) {
    const auto& b = platform::RecordedBeeps();
    return static_cast<int>(std::count(b.begin(), b.end(), type));
}

TEST(Modules, LoadsTheLibraryBesideTheProgramAndRunsItsStartAndExit) {
    platform::ClearRecordedBeeps();
    HINSTANCE lib = LoadLibrary("KernelTest.DLL");
    ASSERT_GE(lib, 32);
    EXPECT_EQ(Beeps(0x5701), 1);
    EXPECT_EQ(GetModuleHandle("KERNELTEST"), lib);
    EXPECT_EQ(GetModuleHandle("kerneltest.dll"), lib);
    char path[512];
    int n = GetModuleFileName(lib, path, sizeof path);
    EXPECT_EQ(std::string(path, n), platform::ExecutableFolder() + "libkerneltest.so");

    // Exports by ordinal, by registered name (any case) and by the symbol's name.
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(lib, MAKEINTRESOURCE(3)));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(lib, "answer"), reinterpret_cast<FARPROC>(answer));
    auto doubled = reinterpret_cast<int (*)(int)>(GetProcAddress(lib, "KernelTestDoubled"));
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled(21), 42);
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NOSUCHEXPORT"), nullptr);

    // The library's resources are its own: the same number means another text.
    char text[64];
    EXPECT_EQ(LoadString(lib, 60000, text, sizeof text), 16);
    EXPECT_STREQ(text, "from the library");
    LoadString(0, 60000, text, sizeof text);
    EXPECT_STRNE(text, "from the library");
    EXPECT_NE(platform::FindBitmapResource(lib, "TEST_BITMAP"),
              platform::FindBitmapResource(0, "TEST_BITMAP"));

    // A second load counts a reference; the exit runs with the last FreeLibrary.
    EXPECT_EQ(LoadLibrary("KERNELTEST.DLL"), lib);
    EXPECT_EQ(Beeps(0x5701), 1);
    FreeLibrary(lib);
    EXPECT_EQ(Beeps(0x5702), 0);
    EXPECT_EQ(GetModuleHandle("KERNELTEST"), lib);
    FreeLibrary(lib);
    EXPECT_EQ(Beeps(0x5702), 1);
    EXPECT_EQ(GetModuleHandle("KERNELTEST"), 0);
    EXPECT_EQ(LoadString(lib, 60000, text, sizeof text), 0);
    FreeLibrary(lib); // freeing again does nothing
}

TEST(Modules, FailuresGiveSmallNumbers) {
    EXPECT_EQ(LoadLibrary("NOSUCHLIB.DLL"), 2);
    EXPECT_EQ(LoadLibrary("../out/KERNELTEST.DLL"), 2); // only the program's own folder
    EXPECT_EQ(LoadLibrary(""), 2);
    EXPECT_EQ(LoadLibrary(nullptr), 2);

    platform::FailLoadLibrary("kerneltest.dll", 2);
    EXPECT_EQ(LoadLibrary("KERNELTEST.DLL"), 2);
    platform::FailLoadLibrary("KERNELTEST", 0);
    platform::FailLoadLibrary(nullptr, 11);
    EXPECT_EQ(LoadLibrary("KERNELTEST.DLL"), 11);
    platform::FailLoadLibrary(nullptr, 0);

    // A start-up that refuses unloads the library again.
    platform::ClearRecordedBeeps();
    setenv("TESSARIL_TEST_REFUSE_STARTUP", "1", 1);
    EXPECT_EQ(LoadLibrary("KERNELTEST.DLL"), 20);
    unsetenv("TESSARIL_TEST_REFUSE_STARTUP");
    EXPECT_EQ(GetModuleHandle("KERNELTEST"), 0);
    HINSTANCE lib = LoadLibrary("KERNELTEST.DLL");
    EXPECT_GE(lib, 32);
    EXPECT_EQ(Beeps(0x5701), 2); // the library ran its start-up again
    FreeLibrary(lib);
}

TEST(Modules, TheProgramsOwnModule) {
    HINSTANCE program = GetModuleHandle(nullptr);
    EXPECT_EQ(program, platform::ProgramInstance());
    EXPECT_GE(program, 32);
    char path[512];
    int n = GetModuleFileName(0, path, sizeof path);
    EXPECT_EQ(platform::FileNameOf(std::string(path, n)), "test_platform");
    EXPECT_EQ(GetModuleHandle("TEST_PLATFORM"), program);
    char small[5];
    EXPECT_EQ(GetModuleFileName(program, small, sizeof small), 4);
    EXPECT_EQ(platform::ModuleBeingLoaded(), program);
}

} // namespace
