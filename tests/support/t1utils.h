// A font through t1utils: t1disasm's text of a PFB and t1asm's PFB of a
// text, for fixtures made from real fonts by editing their charstrings.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tessaril_test {

// False when t1disasm is missing or fails.
inline bool Disassemble(const std::filesystem::path& pfb, std::string& text) {
    FILE* p = popen(("t1disasm '" + pfb.string() + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return false;
    text.clear();
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        text.append(buffer, n);
    return pclose(p) == 0 && !text.empty();
}

// The text assembled into `pfb` (the text kept beside it as PFB.txt).
inline bool Assemble(const std::string& text, const std::filesystem::path& pfb) {
    const std::string txt = pfb.string() + ".txt";
    std::ofstream(txt) << text;
    return std::system(("t1asm -b '" + txt + "' > '" + pfb.string() + "' 2>/dev/null").c_str()) ==
           0;
}

} // namespace tessaril_test
