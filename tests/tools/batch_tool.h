// Running t1batch from a test: the tool in a scratch folder with a URW font
// and its PFM fixture copied in, its exit code and everything it printed.
#pragma once

#include "tests/support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace tessaril_test {

struct BatchOutcome {
    int ExitCode = -1;
    std::string Out; // stdout and stderr
};

// t1batch ARGS run in the folder.
inline BatchOutcome Batch(const ScratchFolder& dir, const std::string& args) {
    namespace fs = std::filesystem;
    const fs::path text = dir.path() / "output.txt";
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / "t1batch").string() + "' " + args + " >'" +
                            text.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    BatchOutcome o;
    if (WIFEXITED(status))
        o.ExitCode = WEXITSTATUS(status);
    std::ifstream f(text);
    o.Out.assign(std::istreambuf_iterator<char>(f), {});
    return o;
}

// NAME.pfb of the package and NAME.pfm of the fixtures, copied into the folder.
inline void CopyUrwFont(const ScratchFolder& dir, const std::string& name) {
    dir.Copy(UrwFontDir() / (name + ".pfb"));
    dir.Copy(FixturePath("urw-pfm/" + name + ".pfm"));
}

} // namespace tessaril_test
