/*
 * Temporary folders, environment settings and file paths are set up here so that tests work on
 * copies instead of on the installed fonts or the source tree. Fixture paths build on the source
 * folder, which the environment can override at run time. The font list joins fixed names to one
 * folder without checking that the files exist.
 */
#include "tests/support/test_env.h"

#include "tests/support/urw_fonts.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tessaril_test {

ScratchFolder::ScratchFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("tessaril-" + tag + "-XXXXXX")).string();
    // mkdtemp writes the unique name over the X's in place, so the path is stored only after it
    // succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor, which would end
    // the test process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path ScratchFolder::Copy(const fs::path& from, const std::string& newName) const {
    fs::path to = path_ / (newName.empty() ? from.filename().string() : newName);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The copy takes on the source's mode, so a read-only source would otherwise give a copy that
    // tests cannot rewrite.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return to;
}

void SetConfigHome(const fs::path& folder) {
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

fs::path SourceDir() {
    const char* dir = std::getenv("TESSARIL_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(TESSARIL_SOURCE_DIR_DEFAULT);
}

fs::path FixturePath(const std::string& relative) {
    return SourceDir() / "tests" / "fixtures" / relative;
}

fs::path UrwFontDir() {
    return urw_fonts::PFB_DIR;
}

std::vector<fs::path> UrwFonts() {
    std::vector<fs::path> fonts;
    for (const char* name : urw_fonts::NAMES)
        fonts.push_back(UrwFontDir() / (std::string(name) + ".pfb"));
    return fonts;
}

std::string Undated(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(f), {});
    auto digit = [&](size_t i) { return bytes[i] >= '0' && bytes[i] <= '9'; };
    // Adding to i avoids the wraparound that size() - 8 would give for files under eight bytes.
    // The replacement has equal length, so 12:34:56 becomes hh:mm:ss and later offsets hold.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (digit(i) && digit(i + 1) && bytes[i + 2] == ':' && digit(i + 3) && digit(i + 4) &&
            bytes[i + 5] == ':' && digit(i + 6) && digit(i + 7))
            bytes.replace(i, 8, "hh:mm:ss");
    return bytes;
}

} // namespace tessaril_test
