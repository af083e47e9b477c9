// The measuring tools' arguments: --help and -h say what the tool does and
// end with 0; unknown options and offsets that are not numbers are refused
// with a message and exit code 2; a question the save asks is answered, never
// left to abort the tool.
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
    int exitCode = -1; // -1 when the program did not exit normally (a signal, an abort)
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs a tool of the build with its arguments, in `dir` as working folder.
ToolRun Tool(const ScratchFolder& dir, const std::string& tool, const std::string& args) {
    fs::path exe = fs::current_path() / tool;
    std::string cmd = "cd '" + dir.path().string() + "' && '" + exe.string() + "' " + args +
                      " >out.txt 2>err.txt";
    int status = std::system(cmd.c_str());
    ToolRun r;
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = Slurp(dir.path() / "out.txt");
    r.err = Slurp(dir.path() / "err.txt");
    return r;
}

TEST(ToolArguments, HelpSaysWhatTheToolDoesAndUnknownOptionsAreRefused) {
    struct Case {
        const char* tool;
        const char* args;
        int exitCode;
        const char* said; // in stdout for help, stderr otherwise
    };
    const Case cases[] = {
        {"t1roundtrip", "--help", 0, "OUT.pfb"},
        {"t1roundtrip", "-h", 0, "--no-purge"},
        {"t1reencode", "--help", 0, "encode themselves"},
        {"overlapstress", "-h", 0, "DX DY"},
        {"t1roundtrip", "--nopurge in.pfb out.pfb", 2, "unknown option --nopurge"},
        {"t1reencode", "-x in.pfb out.pfb", 2, "unknown option -x"},
        {"t1roundtrip", "in.pfb", 2, "usage:"},
        {"overlapstress", "--dx=3 in.pfb out.pfb 1 2", 2, "unknown option --dx=3"},
        {"overlapstress", "in.pfb out.pfb x 2", 2, "whole numbers"},
        {"overlapstress", "in.pfb out.pfb 3 2.5", 2, "whole numbers"},
        {"overlapstress", "in.pfb out.pfb 99999 0", 2, "whole numbers"},
        {"overlapstress", "in.pfb out.pfb 1", 2, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        ScratchFolder dir("toolargs");
        ToolRun r = Tool(dir, c.tool, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const std::string& said = c.exitCode == 0 ? r.out : r.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST(ToolArguments, OverlapStressIntoAMissingFolderAnswersTheQuestionInsteadOfAborting) {
    ScratchFolder dir("overlapmissing");
    fs::path in = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    ToolRun r =
        Tool(dir, "overlapstress",
             "'" + in.string() + "' '" + (dir.path() / "nowhere/out.pfb").string() + "' -5 7");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The save asked whether to use the working folder, and Enter said yes.
    EXPECT_NE(r.err.find("Path not found for PFB file."), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / "out.pfb"));
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

} // namespace
