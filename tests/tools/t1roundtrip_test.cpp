// The round-trip harness as a program: real fonts come through silently,
// broken ones end with a message and an exit code, never a crash.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

struct ToolRun {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string err;
};

ToolRun RoundTrip(const ScratchFolder& dir, const fs::path& in, const std::string& flags = "") {
    fs::path tool = fs::current_path() / "t1roundtrip";
    fs::path err = dir.path() / "stderr.txt";
    std::string cmd = "'" + tool.string() + "' " + flags + " '" + in.string() + "' '" +
                      (dir.path() / "out.pfb").string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    ToolRun r;
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    }
    std::ifstream f(err);
    r.err.assign(std::istreambuf_iterator<char>(f), {});
    return r;
}

TEST(T1RoundTrip, UrwFontComesThroughSilently) {
    ASSERT_TRUE(fs::exists(fs::current_path() / "t1roundtrip"));
    for (const char* flags : {"--no-afm --no-purge", ""}) {
        ScratchFolder dir("t1rt");
        fs::path pfb = dir.Copy(UrwFontDir() / "NimbusMonoPS-Italic.pfb");
        dir.Copy(FixturePath("urw-pfm/NimbusMonoPS-Italic.pfm"));
        ToolRun r = RoundTrip(dir, pfb, flags);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(dir.path() / "out.pfb"));
        EXPECT_TRUE(fs::exists(dir.path() / "out.pfm"));
    }
}

// Message boxes are answered with their default button and printed.
TEST(T1RoundTrip, AFailedSavePrintsItsBoxAndTheCode) {
    ScratchFolder dir("t1rtsave");
    fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    fs::create_directory(dir.path() / "out.pfb"); // the PFB cannot be put there
    ToolRun r = RoundTrip(dir, pfb, "--no-afm");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "Tessaril - Error : Error: Cannot save to PFB file.\n\n- Save aborted.\n"
                     "save -1\n");
    EXPECT_TRUE(fs::is_directory(dir.path() / "out.pfb"));
}

TEST(T1RoundTrip, BrokenFontsEndWithAMessageNeverACrash) {
    for (const auto& e : fs::directory_iterator(FixturePath("malformed"))) {
        SCOPED_TRACE(e.path().filename().string());
        ScratchFolder dir("t1rtbad");
        fs::path pfb = dir.Copy(e.path());
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), e.path().stem().string() + ".pfm");
        ToolRun r = RoundTrip(dir, pfb);
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << r.err;
        if (r.exitCode == 1) {
            // The box's caption and text: a load error or the parser's message.
            EXPECT_TRUE(r.err.find("Tessaril - Error : Error:") != std::string::npos ||
                        r.err.find("Tessaril - Message: Error opening file:") != std::string::npos)
                << r.err;
        }
    }
}

} // namespace
