// What a shell command writes to its standard output, for tests that ask
// other tools (netpbm, poppler, xclip) for their reading of a file.
#pragma once

#include <cstdio>
#include <string>

namespace tessaril_test {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

} // namespace tessaril_test
