// File access of the font files in one place: whole-file reads with a size
// limit, and saving through temporary files in the target's folder that are
// renamed over the old files only once every file of a save is written, so a
// failed save never destroys what was there. A failure hook lets tests make
// any step fail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Results of the helpers below (0 is success).
constexpr int FILE_OK = 0;
constexpr int FILE_NOT_FOUND = -1;
constexpr int FILE_TOO_LARGE = -2;
constexpr int FILE_READ_ERROR = -3;
constexpr int FILE_WRITE_ERROR = -4;
constexpr int FILE_READ_ONLY = -5;
constexpr int FILE_NO_FOLDER = -6;

// The steps a test can make fail.
enum class FileStep { Open, Read, Write, Close, Rename };

// Returns true to make the step on the path fail. An empty hook fails nothing.
using FileFailureHook = std::function<bool(FileStep step, const std::string& path)>;
void SetFileFailureHook(FileFailureHook hook);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Size of a regular file, or -1 when there is none.
int64_t FileSizeOf(const std::string& path);
// True when the file exists and its owner may not write it.
bool IsReadOnlyFile(const std::string& path);
// The folder part of a path with its trailing '/', or "" for a bare name.
std::string FolderOf(const std::string& path);

// Reads a whole file of at most maxSize bytes.
int ReadFileBytes(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

// One save of one or more files. Stage writes each file to a temporary file
// beside its target (the file a symbolic link points to); Commit renames them
// all over their targets, restoring the old files when a rename fails; the
// destructor removes what was staged but not committed.
class SafeFileSet {
  public:
    SafeFileSet() = default;
    ~SafeFileSet();
    SafeFileSet(const SafeFileSet&) = delete;
    SafeFileSet& operator=(const SafeFileSet&) = delete;

    // FILE_OK, FILE_READ_ONLY (the target exists and is read-only),
    // FILE_NO_FOLDER or FILE_WRITE_ERROR.
    int Stage(const std::string& path, const std::vector<uint8_t>& bytes);
    // FILE_OK or FILE_WRITE_ERROR (then every target is as it was).
    int Commit();
    void Discard();

  private:
    struct Entry {
        std::string target;
        std::string temp;
    };
    std::vector<Entry> entries_;
};

// Stages and commits one file on its own.
int SaveFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);
