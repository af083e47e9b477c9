// The resource compiler run on scripts with faults: each gives one clear
// message with its file and line, and no output is left behind.
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace {

struct RcRun {
    // The raw wait status from pclose, not the exit code: an exit code of 1 reads as 256 on Linux.
    // Zero still means a normal exit with code 0, and -1 that the command could not be started or
    // waited for.
    int status;
    std::string messages;
};

// GoogleTest builds a new fixture object for each test, so scripts and output of one test never
// meet those of another. Within a test, they share the folder.
class ResourceCompilerTest : public testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder_.path().string() + "/" + name;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the compiler is started on it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    RcRun Compile(const std::string& script, const std::string& extra = "") {
        // No slash is added after the executable folder, so that string has to end with one. popen
        // reads standard output only; the redirection brings error messages into the same pipe.
        std::string cmd = platform::ExecutableFolder() + "tessaril-rc " + extra + " -o " + Out() +
                          " " + script + " 2>&1";
        RcRun run{0, {}};
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 512> buf;
        // A line longer than 511 characters arrives in pieces that the appending joins again.
        // Reading to the end before pclose keeps the compiler from being cut off while it still
        // writes.
        while (p && fgets(buf.data(), buf.size(), p))
            run.messages += buf.data();
        run.status = p ? pclose(p) : -1;
        return run;
    }
    std::string Out() const { return folder_.path().string() + "/out.cpp"; }

    tessaril_test::ScratchFolder folder_{"rc"};
};

TEST_F(ResourceCompilerTest, FaultsAreReportedWithFileAndLine) {
    struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"STRINGTABLE\n{\n  1, \"open\n}\n", "bad.rc:3: error: a string is not closed on its line"},
        {"STRINGTABLE\n{\n  1, \"a\"\n  1, \"b\"\n}\n",
         "bad.rc:4: error: string id 1 is defined twice"},
        {"STRINGTABLE\n{\n  NOSUCH, \"a\"\n}\n", "bad.rc:3: error: unknown name NOSUCH"},
        {"STRINGTABLE\n{\n  1, \"\\q\"\n}\n", "bad.rc:3: error: unknown escape \\q"},
        {"STRINGTABLE\n{\n  1, \"\\xE4\"\n}\n", "bad.rc:3: error: \\x escapes above 7F"},
        {"STRINGTABLE\n{\n  1, \"a\"\n", "bad.rc:4: error: the block is not closed"},
        {"M MENU\n{\n  MENUITEM \"&Open\", 5, SHADED\n}\n",
         "bad.rc:3: error: expected a menu option"},
        {"M MENU\n{\n  ITEM \"x\", 1\n}\n", "bad.rc:3: error: expected MENUITEM or POPUP"},
        {"A ACCELERATORS\n{\n  \"ab\", 1\n}\n",
         "bad.rc:3: error: an accelerator's key is one character"},
        {"A ACCELERATORS\n{\n  \"a\", 1, CONTROL\n}\n",
         "bad.rc:3: error: SHIFT and CONTROL need VIRTKEY"},
        {"D DIALOG 0, 0, 10, 10\n{\n  BUTTON \"x\", 1, 0, 0, 5, 5\n}\n",
         "bad.rc:3: error: expected a control statement"},
        {"D DIALOG 0, 0, 10\n{\n}\n", "bad.rc:2: error: expected ','"},
        {"B BITMAP\n{\n  PALETTE \".=000000\"\n  \"..\"\n  \"...\"\n}\n",
         "bad.rc:5: error: this row has 3 pixels, the first had 2"},
        {"B BITMAP\n{\n  PALETTE \".=000000\"\n  \".x\"\n}\n",
         "bad.rc:4: error: the character 'x' is not in the palette"},
        {"B BITMAP\n{\n  PALETTE \".=00000\"\n  \".\"\n}\n",
         "bad.rc:3: error: a colour is six hex digits"},
        {"C CURSOR\n{\n  HOTSPOT 5, 0\n  \"#.\"\n}\n",
         "error: the hot spot lies outside the cursor"},
        {"P BITMAP \"missing.png\"\n",
         "bad.rc:1: error: cannot find the included file missing.png"},
        {"X BITMAP\n{\n PALETTE \".=000000\"\n \".\"\n}\nx bitmap\n{\n PALETTE \".=000000\"\n "
         "\".\"\n}\n",
         "bad.rc:6: error: BITMAP 'x' is defined twice"},
        {"#include \"nothere.h\"\n", "bad.rc:1: error: cannot find the included file nothere.h"},
        {"#ifdef X\n", "bad.rc:1: error: unknown directive #ifdef"},
        {"THING\n", "bad.rc:2: error: expected a resource type"},
        {"/* open comment\n", "bad.rc:1: error: a comment is not closed"},
    };
    for (const auto& c : cases) {
        std::string script = Write("bad.rc", c.script);
        // The cases share one output path, so a file left by an earlier case would be blamed on
        // this one. Usually there is nothing to remove, and the result is ignored.
        std::remove(Out().c_str());
        RcRun run = Compile(script);
        // A compiler that could not be started also gives a nonzero status; the message check
        // below tells that apart from a reported fault.
        EXPECT_NE(run.status, 0) << c.script;
        EXPECT_NE(run.messages.find(c.message), std::string::npos)
            << "script:\n"
            << c.script << "gave: " << run.messages;
        EXPECT_FALSE(platform::PathExists(Out())) << c.script;
    }
}

TEST_F(ResourceCompilerTest, IncludesScriptsAndHeadersAndWritesTheDependencies) {
    // CM_B comes to 10 * 2 + 1 = 21, so the compiler has to evaluate an expression that uses an
    // earlier constant. The function, the macro and the system include give the script nothing,
    // but must not stop the run.
    Write("ids.h", "#pragma once\n"
                   "constexpr int CM_A = 10; // a comment\n"
                   "static constexpr unsigned CM_B = CM_A * 2 + 1;\n"
                   "constexpr auto Helper(int x) { return x; }\n"
                   "#define WIDE(x) x\n"
                   "#include <vector>\n");
    // This part uses CM_B without including ids.h, so it compiles only because main.rc includes
    // the header first and names carry over between included files.
    Write("part.rc", "STRINGTABLE { CM_B, \"from the part\" }\n");
    // The string entry here has no comma between id and text, while the one in part.rc has; both
    // forms must be accepted.
    std::string script = Write("main.rc", "#include \"ids.h\"\n#include \"part.rc\"\n"
                                          "STRINGTABLE { CM_A \"main\" }\n");
    RcRun run = Compile(script, "--module MAINMOD --depfile " + Out() + ".d");
    // A failed run ends the test here, since the checks below read files that only a successful
    // one is expected to write.
    ASSERT_EQ(run.status, 0) << run.messages;
    std::ifstream gen(Out());
    std::stringstream text;
    text << gen.rdbuf();
    EXPECT_NE(text.str().find("{10, \"main\"}"), std::string::npos);
    // Finding 21 rather than CM_B shows that the name was resolved and its expression computed.
    EXPECT_NE(text.str().find("{21, \"from the part\"}"), std::string::npos);
    EXPECT_NE(text.str().find("tessaril_resources_MAINMOD"), std::string::npos);
    std::ifstream dep(Out() + ".d");
    std::stringstream deps;
    deps << dep.rdbuf();
    // Only the file names are looked for, so the list may give them with or without a folder. The
    // main script has to be listed along with what it includes.
    EXPECT_NE(deps.str().find("ids.h"), std::string::npos);
    EXPECT_NE(deps.str().find("part.rc"), std::string::npos);
    EXPECT_NE(deps.str().find("main.rc"), std::string::npos);
}

TEST_F(ResourceCompilerTest, BothStatementOrdersAndBeginEnd) {
    // The first menu puts the keyword before the name, the second after it, and BEGIN and END
    // stand in for braces. Only acceptance is tested: the generated text is not read.
    std::string script = Write("forms.rc", "MENU First BEGIN MENUITEM \"a\", 1 END\n"
                                           "Second MENU { MENUITEM \"b\", 2 }\n"
                                           "STRINGTABLE DISCARDABLE BEGIN 1 \"x\" END\n");
    RcRun run = Compile(script);
    EXPECT_EQ(run.status, 0) << run.messages;
}

} // namespace
