#include "font/file_io.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The file a path finally names: symbolic links are followed, so that saving
// writes through a link instead of replacing it.
std::string ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 32; ++depth) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = readlink(current.c_str(), buf.data(), PATH_MAX);
        if (n <= 0) {
            return current;
        }
        std::string link(buf.data(), static_cast<size_t>(n));
        current = (link[0] == '/') ? link : FolderOf(current) + link;
    }
    return current;
}

// A name beside the target that nothing uses yet.
std::string TemporaryName(const std::string& target) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        std::string name =
            target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        if (!PathExists(name)) {
            return name;
        }
    }
    return {};
}

} // namespace

bool FileExists(const std::string& path) {
    // One look answers for a missing path and for a file with bytes in it;
    // size 0 is also what a folder or a device gives.
    int64_t size = FileSize(path);
    if (size != 0) {
        return size > 0;
    }
    return PathExists(path) && !IsDirectory(path);
}

bool FolderExists(const std::string& folder) {
    return IsDirectory(folder.empty() ? "." : folder);
}

int64_t FileSizeOf(const std::string& path) {
    int64_t size = FileSize(path);
    if (size != 0) {
        return size; // -1 when missing; above 0 only for a file
    }
    return FileExists(path) ? FileSize(path) : -1;
}

int ReadFileBytes(const std::string& path, size_t maxSize, std::vector<uint8_t>& out) {
    out.clear();
    int64_t size = FileSizeOf(path);
    if (size < 0) {
        return FILE_NOT_FOUND;
    }
    if (static_cast<uint64_t>(size) > maxSize) {
        return FILE_TOO_LARGE;
    }
    File f;
    if (!f.Open(path)) {
        return FILE_READ_ERROR;
    }
    // One byte more than the limit is asked for, in case the file grew.
    std::vector<uint8_t> data(static_cast<size_t>(size) + 1);
    size_t got = 0;
    while (got < data.size()) {
        size_t n = f.Read(data.data() + got, data.size() - got);
        if (n == 0) {
            break;
        }
        got += n;
    }
    bool failed = f.Error() != 0;
    f.Close();
    if (failed) {
        return FILE_READ_ERROR;
    }
    if (got > maxSize) {
        return FILE_TOO_LARGE;
    }
    data.resize(got);
    out = std::move(data);
    return FILE_OK;
}

bool FileHoldsBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FileSizeOf(path) != static_cast<int64_t>(bytes.size())) {
        return false;
    }
    File f;
    if (!f.Open(path)) {
        return false;
    }
    uint8_t piece[16384];
    size_t got = 0;
    bool same = true;
    while (same) {
        size_t n = f.Read(piece, sizeof piece);
        if (n == 0) {
            break;
        }
        same = n <= bytes.size() - got && std::memcmp(piece, bytes.data() + got, n) == 0;
        got += n;
    }
    same = same && got == bytes.size() && f.Error() == 0;
    f.Close();
    return same;
}

SafeFileSet::~SafeFileSet() {
    Discard();
}

void SafeFileSet::Discard() {
    for (const Entry& e : entries_) {
        std::remove(e.temp.c_str());
    }
    entries_.clear();
}

int SafeFileSet::Stage(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string target = ResolveTarget(path);
    if (!FolderExists(FolderOf(target))) {
        return FILE_NO_FOLDER;
    }
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && IsReadOnly(target)) {
        return FILE_READ_ONLY;
    }
    std::string temp = TemporaryName(target);
    File f;
    if (temp.empty() || !f.Create(temp)) {
        return FILE_WRITE_ERROR;
    }
    bool ok = f.Write(bytes.data(), bytes.size());
    ok = f.Close() && ok;
    if (ok) {
        // The new file gets the old one's permissions.
        mode_t mode = exists ? (old.st_mode & 07777) : 0;
        ok = !exists || chmod(temp.c_str(), mode) == 0;
    }
    if (!ok) {
        std::remove(temp.c_str());
        return FILE_WRITE_ERROR;
    }
    entries_.push_back({target, temp});
    return FILE_OK;
}

int SafeFileSet::Commit() {
    // The old files keep a second name until every rename succeeded, so that
    // they can be put back.
    std::vector<std::string> backups(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (FileExists(entries_[i].target)) {
            std::string b = entries_[i].temp + ".old";
            if (link(entries_[i].target.c_str(), b.c_str()) == 0) {
                backups[i] = b;
            }
        }
    }
    size_t done = 0;
    for (; done < entries_.size(); ++done) {
        if (!RenameFile(entries_[done].temp, entries_[done].target)) {
            break;
        }
    }
    bool failed = done < entries_.size();
    if (failed) {
        // Recovery goes straight to the system, past any injected failure.
        for (size_t i = 0; i < done; ++i) {
            if (!backups[i].empty()) {
                std::rename(backups[i].c_str(), entries_[i].target.c_str());
                backups[i].clear();
            }
        }
        for (size_t i = done; i < entries_.size(); ++i) {
            std::remove(entries_[i].temp.c_str());
        }
    }
    for (const std::string& b : backups) {
        if (!b.empty()) {
            std::remove(b.c_str());
        }
    }
    entries_.clear();
    return failed ? FILE_WRITE_ERROR : FILE_OK;
}

int SaveFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    SafeFileSet set;
    int r = set.Stage(path, bytes);
    return r != FILE_OK ? r : set.Commit();
}
