// A fresh Windows directory per test, and small file helpers for the kernel tests.
#pragma once

#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kernel_test {

// Points the Windows directory at a scratch folder for one test.
class WindowsDirTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old ? old : "";
        tessaril_test::SetConfigHome(config_.path());
        dir_ = config_.path().string() + "/tessaril";
    }
    void TearDown() override {
        platform::ClearFileFailures();
        tessaril_test::SetConfigHome(oldConfig_);
    }
    std::string Ini(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& WinDir() const { return dir_; }

  private:
    tessaril_test::ScratchFolder config_{"windir"};
    std::string oldConfig_;
    std::string dir_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    platform::MakeDirectories(platform::FolderOf(path));
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace kernel_test
