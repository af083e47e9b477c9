// Fonts in forms the URW package's files do not have, made from a URW font
// with t1utils: its t1disasm text, changed, assembled again with t1asm.
#pragma once

#include "tests/support/test_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tessaril_test {

// The t1disasm text of a font file, its line ends as LF.
inline std::string Disassembled(const std::filesystem::path& pfb) {
    ScratchFolder dir("disasm");
    std::filesystem::path text = dir.path() / "font.txt";
    std::string command = "t1disasm '" + pfb.string() + "' '" + text.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream in(text, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

// The URW font `stem` as `target` (a PFB), its text changed by `edit`
// first; an empty path when t1utils failed.
inline std::filesystem::path EditedUrwFont(const std::filesystem::path& target,
                                           const std::string& stem,
                                           const std::function<void(std::string&)>& edit) {
    std::string text = Disassembled(UrwFontDir() / (stem + ".pfb"));
    if (text.empty()) {
        return {};
    }
    edit(text);
    ScratchFolder dir("t1asm");
    std::filesystem::path source = dir.path() / "font.txt";
    std::ofstream(source, std::ios::binary) << text;
    std::string command = "t1asm -b '" + source.string() + "' '" + target.string() + "'";
    return std::system(command.c_str()) == 0 ? target : std::filesystem::path();
}

} // namespace tessaril_test
