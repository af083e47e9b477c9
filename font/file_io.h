// File access of the font files in one place, on the platform's file layer:
// whole-file reads with a size limit, and saving through temporary files in
// the target's folder that are renamed over the old files only once every
// file of a save is written, so a failed save never destroys what was there.
// The platform's failure hook (SetFileFailureHook) reaches every step.
#pragma once

#include "platform/kernel.h"

#include <cstdint>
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

// True for an existing regular file.
bool FileExists(const std::string& path);
// True for an existing folder ("" is the current folder).
bool FolderExists(const std::string& folder);
// Size of a regular file, or -1 when there is none.
int64_t FileSizeOf(const std::string& path);

// Reads a whole file of at most maxSize bytes.
int ReadFileBytes(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

// True when the file reads back as exactly these bytes (a written file's
// check); it is compared piece by piece without being held whole.
bool FileHoldsBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// One save of one or more files. Stage writes each file to a temporary file
// beside its target (the file a symbolic link points to, so the link stays);
// Commit keeps a second copy of every old target, renames the temporary
// files over the targets, and when any step fails puts every target back as
// it was: old files restored, new ones removed. What was staged but not
// committed is removed by Discard and the destructor. Targets keep their
// permissions. Temporary names are short, whatever the target's length.
class SafeFileSet {
  public:
    SafeFileSet() = default;
    ~SafeFileSet();
    SafeFileSet(const SafeFileSet&) = delete;
    SafeFileSet& operator=(const SafeFileSet&) = delete;

    // FILE_OK, FILE_READ_ONLY (the target exists and is read-only),
    // FILE_NO_FOLDER or FILE_WRITE_ERROR (also for a target that is a folder).
    int Stage(const std::string& path, const std::vector<uint8_t>& bytes);
    // FILE_OK or FILE_WRITE_ERROR (then every target is as it was).
    int Commit();
    void Discard();
    // After a failed Commit: the number of the staged file (from 0, in the
    // order of staging) whose step failed; -1 otherwise.
    int FailedFile() const { return failedFile_; }

  private:
    struct Entry {
        std::string target;
        std::string temp;
    };
    std::vector<Entry> entries_;
    int failedFile_ = -1;
};

// Stages and commits one file on its own.
int SaveFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);
