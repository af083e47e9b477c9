#include "font/file_io.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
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

// The start of the target's name that its temporary names carry.
std::string TemporaryStem(const std::string& target) {
    std::string name = FileNameOf(target);
    return name.substr(0, Utf8CutLength(name, 32));
}

// A name beside the target that nothing uses yet, of bounded length: a dot,
// the start of the target's name (so that a leftover shows what it belonged
// to), '~' and eight hex digits. Appending to the whole name would pass the
// file system's limit for a target name near it.
std::string TemporaryName(const std::string& target) {
    static unsigned counter = 0;
    std::string stem = TemporaryStem(target);
    for (int tries = 0; tries < 1000; ++tries) {
        char number[16];
        unsigned n = (static_cast<unsigned>(getpid()) << 12) ^ ++counter;
        std::snprintf(number, sizeof number, "~%08x", n & 0xFFFFFFFFu);
        std::string path = FolderOf(target) + "." + stem + number;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            return path;
        }
    }
    return {};
}

// True for a name TemporaryName gives for a target with this stem.
bool IsTemporaryNameOf(const std::string& name, const std::string& stem) {
    if (name.size() != stem.size() + 10 || name[0] != '.' ||
        name.compare(1, stem.size(), stem) != 0 || name[stem.size() + 1] != '~') {
        return false;
    }
    for (size_t k = stem.size() + 2; k < name.size(); ++k) {
        char c = name[k];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Removes the temporary files a save of the target left behind when it was
// broken off (a crash or a kill between writing and renaming): regular files
// of exactly the temporary-name pattern of that target, nothing else.
void RemoveLeftoverTemporaries(const std::string& target) {
    std::string folder = FolderOf(target);
    std::string stem = TemporaryStem(target);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> leftovers;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        struct stat st;
        std::string path = folder + name;
        if (IsTemporaryNameOf(name, stem) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            leftovers.push_back(path);
        }
    }
    closedir(dir);
    for (const std::string& path : leftovers) {
        std::remove(path.c_str());
    }
}

// Flushes a written file to the disk; false when the system says it could
// not, as the data may then not be there.
bool SyncFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// Flushes a folder's entries (the names of new and renamed files). Some file
// systems cannot sync a folder; that is no failure of the save.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A copy of a file under another name, with its permissions; false (and
// nothing left) when any step fails.
bool CopyFileTo(const std::string& from, const std::string& to) {
    struct stat st;
    std::vector<uint8_t> bytes;
    if (stat(from.c_str(), &st) != 0 ||
        ReadFileBytes(from, static_cast<size_t>(st.st_size), bytes) != FILE_OK) {
        return false;
    }
    File f;
    bool ok = f.Create(to);
    ok = ok && f.Write(bytes.data(), bytes.size());
    ok = f.Close() && ok;
    ok = ok && chmod(to.c_str(), st.st_mode & 07777) == 0;
    if (!ok) {
        std::remove(to.c_str());
    }
    return ok;
}

// Keeps the old target under a second name until the save is through: a hard
// link where the file system has them, otherwise a copy.
bool KeepBackup(const std::string& target, const std::string& backup) {
    return !backup.empty() && (LinkFile(target, backup) || CopyFileTo(target, backup));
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
    if (exists && !S_ISREG(old.st_mode)) {
        return FILE_WRITE_ERROR; // a folder or a device is never replaced
    }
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
    // On the disk before any rename can make it the target.
    ok = ok && SyncFile(temp);
    if (!ok) {
        std::remove(temp.c_str());
        return FILE_WRITE_ERROR;
    }
    entries_.push_back({target, temp});
    return FILE_OK;
}

int SafeFileSet::Commit() {
    failedFile_ = -1;
    size_t count = entries_.size();
    // Every old file keeps a second name until all renames went through.
    std::vector<std::string> backups(count);
    size_t kept = 0;
    for (; kept < count; ++kept) {
        const std::string& target = entries_[kept].target;
        if (FileExists(target)) {
            backups[kept] = TemporaryName(target);
            if (!KeepBackup(target, backups[kept])) {
                backups[kept].clear();
                break;
            }
        }
    }
    // The new files' names are on the disk before the renames, and the
    // renames before the save counts as done (a later file of the same save,
    // as the AFM after PFB and PFM, is renamed only once these are there).
    std::set<std::string> folders;
    for (const Entry& e : entries_) {
        folders.insert(FolderOf(e.target));
    }
    for (const std::string& folder : folders) {
        SyncFolder(folder);
    }
    size_t done = 0;
    if (kept == count) {
        while (done < count && RenameFile(entries_[done].temp, entries_[done].target)) {
            ++done;
        }
    }
    bool failed = kept < count || done < count;
    if (failed) {
        failedFile_ = static_cast<int>(kept < count ? kept : done);
        // Recovery goes straight to the system, past any injected failure:
        // replaced targets get their old file back, new ones are removed. An
        // old file that cannot be put back stays under its second name.
        for (size_t i = 0; i < done; ++i) {
            const std::string& target = entries_[i].target;
            if (backups[i].empty()) {
                std::remove(target.c_str());
            } else if (std::rename(backups[i].c_str(), target.c_str()) == 0) {
                backups[i].clear();
            }
        }
        for (size_t i = done; i < count; ++i) {
            std::remove(entries_[i].temp.c_str());
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (!backups[i].empty() && (!failed || i >= done)) {
            std::remove(backups[i].c_str());
        }
    }
    if (!failed) {
        // What a broken save of these targets left is of no use now.
        for (const Entry& e : entries_) {
            RemoveLeftoverTemporaries(e.target);
        }
    }
    for (const std::string& folder : folders) {
        SyncFolder(folder);
    }
    entries_.clear();
    return failed ? FILE_WRITE_ERROR : FILE_OK;
}

int SaveFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    SafeFileSet set;
    int r = set.Stage(path, bytes);
    return r != FILE_OK ? r : set.Commit();
}
