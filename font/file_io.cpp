#include "font/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileFailureHook& Hook() {
    static FileFailureHook hook;
    return hook;
}

bool Fails(FileStep step, const std::string& path) {
    return Hook() && Hook()(step, path);
}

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

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void SetFileFailureHook(FileFailureHook hook) {
    Hook() = std::move(hook);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSizeOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return false;
    }
    return access(path.c_str(), W_OK) != 0 || (st.st_mode & S_IWUSR) == 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
    if (Fails(FileStep::Open, path)) {
        return FILE_READ_ERROR;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FILE_READ_ERROR;
    }
    // Read up to one byte more than the limit, in case the file grew.
    std::vector<uint8_t> data(maxSize + 1);
    size_t got = 0;
    bool failed = Fails(FileStep::Read, path);
    while (!failed && got < data.size()) {
        ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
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

SafeFileSet::~SafeFileSet() {
    Discard();
}

void SafeFileSet::Discard() {
    for (const Entry& e : entries_) {
        unlink(e.temp.c_str());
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
    if (exists && IsReadOnlyFile(target)) {
        return FILE_READ_ONLY;
    }
    std::string temp = target + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    if (Fails(FileStep::Open, target)) {
        return FILE_WRITE_ERROR;
    }
    int fd = mkstemp(name.data());
    if (fd < 0) {
        return FILE_WRITE_ERROR;
    }
    temp = name.data();
    // Keep the old file's permissions; a new file gets the usual ones.
    mode_t mode = 0666;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    ok = ok && !Fails(FileStep::Write, target) && WriteAll(fd, bytes);
    ok = ok && fsync(fd) == 0;
    bool closed = close(fd) == 0 && !Fails(FileStep::Close, target);
    if (!ok || !closed) {
        unlink(temp.c_str());
        return FILE_WRITE_ERROR;
    }
    entries_.push_back({target, temp});
    return FILE_OK;
}

int SafeFileSet::Commit() {
    // Old files are kept under a second name until every rename succeeded.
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
    bool failed = false;
    for (; done < entries_.size(); ++done) {
        const Entry& e = entries_[done];
        if (Fails(FileStep::Rename, e.target) || rename(e.temp.c_str(), e.target.c_str()) != 0) {
            failed = true;
            break;
        }
    }
    if (failed) {
        for (size_t i = 0; i < done; ++i) {
            if (!backups[i].empty()) {
                rename(backups[i].c_str(), entries_[i].target.c_str());
                backups[i].clear();
            } else {
                unlink(entries_[i].target.c_str());
            }
        }
    }
    for (const std::string& b : backups) {
        if (!b.empty()) {
            unlink(b.c_str());
        }
    }
    if (failed) {
        for (size_t i = done; i < entries_.size(); ++i) {
            unlink(entries_[i].temp.c_str());
        }
        entries_.clear();
        return FILE_WRITE_ERROR;
    }
    entries_.clear();
    return FILE_OK;
}

int SaveFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    SafeFileSet set;
    int r = set.Stage(path, bytes);
    return r != FILE_OK ? r : set.Commit();
}
