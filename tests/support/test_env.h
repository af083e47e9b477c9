// Helpers shared by all tests: scratch folders that clean up after
// themselves, the configuration folder, and paths of fixtures and real fonts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaril_test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& tag = "scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Copies a file into the folder and returns the copy's path.
    std::filesystem::path Copy(const std::filesystem::path& from,
                               const std::string& newName = {}) const;

  private:
    std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME at the folder (the program's Windows directory is
// its tessaril subfolder).
void SetConfigHome(const std::filesystem::path& folder);

// The source tree (for tests/fixtures) as the build passes it in.
std::filesystem::path SourceDir();
std::filesystem::path FixturePath(const std::string& relative);

// Folder of the fonts-urw-base35 Type 1 fonts. Other packages put fonts
// there too: take the fonts by name or from UrwFonts(), never by listing it.
std::filesystem::path UrwFontDir();
// The package's 35 PFB files, sorted by name.
std::vector<std::filesystem::path> UrwFonts();

// A written file's bytes with the times of day (of its creation) blanked,
// for comparing two files written at different times.
std::string Undated(const std::filesystem::path& path);

} // namespace tessaril_test
