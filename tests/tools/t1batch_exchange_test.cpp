// The batch harness's exchange runs: the formats go by the file's extension
// and a missing file is refused (what they write is checked against
// FreeType in t1batch_exchange_oracle_test.cpp).
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

int Batch(const ScratchFolder& dir, const std::string& args, std::string& out) {
    const fs::path text = dir.path() / "output.txt";
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / "t1batch").string() + "' " + args + " >'" +
                            text.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream f(text);
    out.assign(std::istreambuf_iterator<char>(f), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(T1BatchExchange, PicturesGoByExtensionAndAMissingFileIsRefused) {
    ScratchFolder dir("t1batchexchange");
    dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    std::string out;
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb export=B,B.png", out), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "B.png"));
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb import=missing.ai,C", out), 1);
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb importkeep=missing.ai,C", out), 1);
}

} // namespace
