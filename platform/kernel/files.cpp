// The file layer: buffered files, directory entries and searches, listings,
// and the failure hook that lets tests make creating, writing or renaming
// fail as on a read-only or full file system.
#include "platform/kernel/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Guards the predicate and the counters together. InjectedFailure calls the predicate with this
// lock held and the mutex is not recursive, so a predicate must not call back into hooked
// operations such as RemoveFile or File::Write.
std::mutex hookMutex;
std::function<bool(FileOp, const std::string&)> failureHook;
// Failures still owed, indexed by the numeric value of FileOp, so each value has to stay below 7;
// a new operation means a longer array.
int failNext[7] = {};

// Both the size of one ReadLine refill and the level at which Write sends its pending bytes to the
// system.
constexpr size_t BufferSize = 64 * 1024;

// Writing and closing fail as on a full disk, because a full disk can show up as late as the
// close; the rest fail as on a read-only mount.
int ErrnoFor(FileOp op) {
    if (op == FileOp::Link)
        return EPERM; // what a file system without hard links answers
    return op == FileOp::Write || op == FileOp::Close ? ENOSPC : EROFS;
}

// The mode bits are tested first because access() grants root writing even to a file without a
// write bit. The second test catches files that others may write but this process may not.
bool ModeIsReadOnly(const struct stat& st, const std::string& path) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    // A path that vanished after the caller's stat() is missing, not read-only, hence the
    // exception for ENOENT.
    return access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

// Works on the mode of the link's target, as the callers use stat(). A regular file ".rc" with
// mode 0444 gets FA_ARCHIVE, FA_HIDDEN and FA_READONLY; folders do not get FA_READONLY, whatever
// their mode.
BYTE AttributesOf(const std::string& name, const struct stat& st, const std::string& path) {
    BYTE a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FA_DIRECTORY;
    else if (S_ISREG(st.st_mode))
        a |= FA_ARCHIVE;
    else
        a |= FA_SYSTEM;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= FA_HIDDEN;
    if (!S_ISDIR(st.st_mode) && ModeIsReadOnly(st, path))
        a |= FA_READONLY;
    return a;
}

// `name` is what the caller will see and decides FA_HIDDEN, while `path` must reach the file from
// the current directory because the read-only test opens its way through it.
FindData MakeFindData(const std::string& name, const struct stat& st, const std::string& path) {
    FindData d;
    d.name = name;
    d.attributes = AttributesOf(name, st, path);
    d.size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    d.modified = LocalDateTimeOf(st.st_mtime);
    d.packedTime = PackDosDateTime(d.modified);
    return d;
}

// Entries a search with these attributes returns: hidden, system and folder
// entries only when asked for, as DOS does.
bool AttributesAllowed(BYTE entry, BYTE wanted) {
    // Keeps the three restricting bits of the entry and removes those asked for; anything left
    // rejects it. A hidden folder searched with only FA_DIRECTORY leaves FA_HIDDEN and is refused.
    // Archive and read-only bits do not restrict.
    return (entry & (FA_HIDDEN | FA_SYSTEM | FA_DIRECTORY) & ~wanted) == 0;
}

// Names equal but for case fall back to byte order, so "README" sorts before "readme" and the
// result does not depend on the order readdir gives.
bool ByNameNoCase(const std::string& a, const std::string& b) {
    int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
}

// All entries of a folder (with "." and ".."), unsorted; false when unreadable.
bool ReadFolder(const std::string& folder, std::vector<FindData>& out) {
    std::string dir = folder.empty() ? std::string(".") : folder;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        std::string full = JoinPath(dir, name);
        struct stat st;
        if (stat(full.c_str(), &st) != 0)
            continue; // a dangling link: nothing to open
        out.push_back(MakeFindData(name, st, full));
    }
    closedir(d);
    return true;
}

} // namespace

namespace kernel {

bool InjectedFailure(FileOp op, const std::string& path) {
    // The counter goes before the predicate, which is not asked while a count is running: after
    // FailNext(op, 2) two checks fail and the third reaches the predicate. errno is left alone
    // when nothing fails.
    std::lock_guard<std::mutex> lock(hookMutex);
    int& n = failNext[static_cast<int>(op)];
    bool fail = false;
    if (n > 0) {
        --n;
        fail = true;
    } else if (failureHook && failureHook(op, path)) {
        fail = true;
    }
    if (fail)
        errno = ErrnoFor(op);
    return fail;
}

} // namespace kernel

void SetFileFailureHook(std::function<bool(FileOp, const std::string& path)> predicate) {
    std::lock_guard<std::mutex> lock(hookMutex);
    failureHook = std::move(predicate);
}

void FailNext(FileOp op, int count) {
    std::lock_guard<std::mutex> lock(hookMutex);
    // Replaces what was left of an earlier count instead of adding to it; a negative count means
    // none.
    failNext[static_cast<int>(op)] = std::max(0, count);
}

void ClearFileFailures() {
    std::lock_guard<std::mutex> lock(hookMutex);
    failureHook = nullptr;
    std::fill(std::begin(failNext), std::end(failNext), 0);
}

// The date is the high word: year since 1980 from bit 9, month from bit 5, then day. The time is
// the low word: hour from bit 11, minute from bit 5, then seconds halved, so odd seconds round
// down. 2024-03-15 10:30:44 gives 0x586F and 0x53D6, together 0x586F53D6. Packed values compare in
// time order.
DWORD PackDosDateTime(const DateTime& t) {
    if (t.year < 1980)
        return (1u << 21) | (1u << 16); // 1980-01-01 00:00:00
    // Seven bits hold at most 127 years after 1980, so later dates become the largest stamp,
    // 2107-12-31 23:59:58.
    if (t.year > 2107)
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    DWORD date = ((t.year - 1980) << 9) | (t.month << 5) | t.day;
    DWORD time = (t.hour << 11) | (t.minute << 5) | (t.second / 2);
    return (date << 16) | time;
}

DateTime LocalDateTimeOf(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    // tm_sec can be 60 in a leap second, which is held at 59.
    d.second = std::min(tm.tm_sec, 59);
    d.dayOfWeek = tm.tm_wday;
    return d;
}

// On failure `data` keeps its old contents.
bool GetFileData(const std::string& path, FindData& data) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    std::string name = FileNameOf(path);
    // A path such as "/" has no last component, so the whole path serves as the name.
    if (name.empty())
        name = path;
    data = MakeFindData(name, st, path);
    return true;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && ModeIsReadOnly(st, path);
}

// Gives -1 when there is nothing at the path and 0 for something that is not a regular file, so
// callers can tell the two apart.
int64_t FileSize(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return -1;
    return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
}

bool RemoveFile(const std::string& path) {
    // The hook is asked before the path is looked at, so even an empty path uses up one count of
    // FailNext.
    if (kernel::InjectedFailure(FileOp::Delete, path))
        return false;
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    // The hook is given the destination. This lets a test name the final file when
    // WriteFileReplacing renames its temporary one.
    if (kernel::InjectedFailure(FileOp::Rename, to))
        return false;
    return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool LinkFile(const std::string& existing, const std::string& newName) {
    if (kernel::InjectedFailure(FileOp::Link, newName))
        return false;
    return !existing.empty() && !newName.empty() && link(existing.c_str(), newName.c_str()) == 0;
}

// Creates the missing folders from the top down: "/a/b/c" tries "/a", "/a/b" and then the whole
// path. Folders made before a failure stay.
bool MakeDirectories(const std::string& path) {
    if (path.empty())
        return false;
    if (IsDirectory(path))
        return true;
    std::string full = FullPath(path);
    // Starts behind the leading '/', so the root is not taken as an empty first part.
    size_t pos = 1;
    while (pos <= full.size()) {
        size_t slash = full.find('/', pos);
        std::string part = full.substr(0, slash == std::string::npos ? full.size() : slash);
        if (!part.empty() && !IsDirectory(part)) {
            if (kernel::InjectedFailure(FileOp::Create, part))
                return false;
            // EEXIST is accepted because another process may have made the folder since the check.
            // If a plain file is in the way, the IsDirectory check at the end still reports
            // failure.
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    return IsDirectory(full);
}

// ---------------------------------------------------------------------------
// Searches and listings

bool FileSearch::First(const std::string& pathMask, BYTE attributes, FindData& data) {
    // Takes a sorted snapshot of the matches, which Next then walks, so deleting or renaming files
    // during the search does not disturb it. The old results are dropped first, so after a failed
    // First, Next returns false too.
    found_.clear();
    next_ = 0;
    std::string folder = FolderOf(pathMask);
    std::string mask = FileNameOf(pathMask);
    if (mask.empty())
        return false;
    std::vector<FindData> all;
    if (!ReadFolder(folder, all))
        return false;
    for (auto& e : all)
        if (AttributesAllowed(e.attributes, attributes) && MatchesMask(e.name, mask))
            found_.push_back(std::move(e));
    std::sort(found_.begin(), found_.end(),
              [](const FindData& a, const FindData& b) { return ByNameNoCase(a.name, b.name); });
    return Next(data);
}

bool FileSearch::Next(FindData& data) {
    if (next_ >= found_.size())
        return false;
    data = found_[next_++];
    return true;
}

int CountMatches(const std::string& pathMask, BYTE attributes) {
    FileSearch search;
    FindData d;
    int n = 0;
    for (bool ok = search.First(pathMask, attributes, d); ok; ok = search.Next(d))
        ++n;
    return n;
}

bool ListDirectory(const std::string& folder, const std::string& mask, BYTE fileAttributes,
                   DirListing& listing) {
    listing = DirListing{};
    std::vector<FindData> all;
    if (!ReadFolder(folder, all))
        return false;
    // Compared as a full path, so that a relative folder which is really the root also loses its
    // "..".
    bool atRoot = FullPath(folder.empty() ? std::string(".") : folder) == "/";
    for (const auto& e : all) {
        // Folders ignore the mask and need no FA_DIRECTORY in `fileAttributes`, so a view of
        // "*.txt" can still be navigated; of the attributes only FA_HIDDEN matters to them.
        if (e.attributes & FA_DIRECTORY) {
            if (e.name == ".")
                continue;
            if (e.name == "..") {
                if (!atRoot)
                    listing.folders.push_back(e.name);
                continue;
            }
            if ((e.attributes & FA_HIDDEN) && !(fileAttributes & FA_HIDDEN))
                continue;
            listing.folders.push_back(e.name);
        } else if (AttributesAllowed(e.attributes, fileAttributes) && MatchesMask(e.name, mask)) {
            listing.files.push_back(e.name);
        }
    }
    // Puts ".." ahead of names that would sort before it, such as "!old". Two ".." compare as
    // false, since std::sort needs an order in which nothing precedes itself.
    auto folderOrder = [](const std::string& a, const std::string& b) {
        if (a == ".." || b == "..")
            return a == ".." && b != "..";
        return ByNameNoCase(a, b);
    };
    std::sort(listing.folders.begin(), listing.folders.end(), folderOrder);
    std::sort(listing.files.begin(), listing.files.end(), ByNameNoCase);
    return true;
}

std::optional<std::string> FindNameNoCase(const std::string& folder, const std::string& name) {
    // Only a single path component is looked up here.
    if (name.empty() || name.find('/') != std::string::npos)
        return std::nullopt;
    std::string dir = folder.empty() ? std::string(".") : folder;
    struct stat st;
    // The exact spelling wins without reading the folder, even when other spellings exist beside
    // it.
    if (stat(JoinPath(dir, name).c_str(), &st) == 0)
        return name;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        // Of several matches the smallest in byte order is kept: with "Readme" and "README"
        // present, "readme" gives "README" whatever order the folder is read in.
        if (EqualNoCase(entry, name) && (!best || entry < *best))
            best = entry;
    }
    closedir(d);
    return best;
}

// Corrects the last component only; the folders must already be spelled right. When nothing
// matches the path comes back unchanged, so it can still name a file to be created.
std::string ResolvePathCase(const std::string& path) {
    if (PathExists(path))
        return path;
    std::string name = FileNameOf(path);
    if (name.empty())
        return path;
    std::string folder = FolderOf(path);
    auto real = FindNameNoCase(folder, name);
    return real ? folder + *real : path;
}

// ---------------------------------------------------------------------------
// Files

File::~File() {
    // The result of this Close is lost. A writer that must know whether its data arrived has to
    // call Close itself.
    if (fd_ >= 0)
        Close();
}

// The assignment looks at fd_ before setting it, so the members need initial values in the class,
// with fd_ negative.
File::File(File&& o) noexcept {
    *this = std::move(o);
}

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            Close();
        fd_ = o.fd_;
        writable_ = o.writable_;
        failed_ = o.failed_;
        error_ = o.error_;
        pos_ = o.pos_;
        path_ = std::move(o.path_);
        buffer_ = std::move(o.buffer_);
        bufPos_ = o.bufPos_;
        writing_ = o.writing_;
        // Ownership of the descriptor has moved here; without this the source's destructor would
        // close it too.
        o.fd_ = -1;
        o.buffer_.clear();
        o.writing_ = false;
    }
    return *this;
}

bool File::Open(const std::string& path, bool forWriting) {
    if (fd_ >= 0)
        Close();
    *this = File();
    path_ = path;
    // A failing open still leaves path_ and error_ set, for the caller to report.
    if (kernel::InjectedFailure(FileOp::Open, path)) {
        error_ = errno;
        return false;
    }
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        error_ = ENOENT;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // Folders, devices and pipes are not files to read (a pipe would block).
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // Checked here because open() alone would let root write to a file marked read-only.
    if (forWriting && ModeIsReadOnly(st, path)) {
        error_ = EACCES;
        return false;
    }
    // Writers may read as well. O_CLOEXEC keeps the descriptor out of programs started later, such
    // as the viewer.
    fd_ = open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    writable_ = forWriting;
    return true;
}

bool File::Create(const std::string& path) {
    if (fd_ >= 0)
        Close();
    *this = File();
    path_ = path;
    if (path.empty()) {
        error_ = ENOENT;
        return false;
    }
    struct stat st;
    // Unlike in Open, these refusals come before the hook, so they use up no count of FailNext.
    // They also come before O_TRUNC, which empties an existing file at once.
    if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || ModeIsReadOnly(st, path))) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return false;
    }
    if (kernel::InjectedFailure(FileOp::Create, path)) {
        error_ = errno;
        return false;
    }
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    writable_ = true;
    return true;
}

// Repeats until all is written, as write() may take only part. A failure sets failed_, which stays
// set and makes later calls to Write, and Close, return false. pos_ is left to the caller.
void File::WriteOut(const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            error_ = n < 0 ? errno : ENOSPC;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

bool File::Flush() {
    if (!writing_ || buffer_.empty()) {
        writing_ = false;
        buffer_.clear();
        bufPos_ = 0;
        return !failed_;
    }
    // The buffer is emptied even when this fails, so Close does not try the same bytes again;
    // failed_ carries the news.
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    bufPos_ = 0;
    writing_ = false;
    return !failed_;
}

// Returns fewer bytes than asked at the end of the file and on an error; only error_ tells them
// apart. Pending writes go out first, so that the system's file position agrees with pos_.
size_t File::Read(void* out, size_t bytes) {
    if (fd_ < 0 || bytes == 0)
        return 0;
    if (writing_ && !Flush())
        return 0;
    char* dst = static_cast<char*>(out);
    size_t got = 0;
    // Serve from read-ahead first, then read large requests directly.
    size_t avail = buffer_.size() - bufPos_;
    if (avail > 0) {
        size_t n = std::min(avail, bytes);
        std::memcpy(dst, buffer_.data() + bufPos_, n);
        bufPos_ += n;
        got += n;
    }
    // With the read-ahead used up, the system's position is just behind the bytes copied. For 300
    // bytes with 100 read ahead, 100 are copied and 200 are read straight into the caller's
    // memory.
    while (got < bytes) {
        ssize_t n = ::read(fd_, dst + got, bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    pos_ += static_cast<int64_t>(got);
    return got;
}

// Returns true once any byte was consumed, so an empty line and a last line without '\n' both
// count. A line over `maxBytes` is cut but consumed up to its '\n': "abcdef" with a limit of 4
// gives "abcd", and the next call starts on the next line.
bool File::ReadLine(std::string& line, size_t maxBytes) {
    line.clear();
    if (fd_ < 0)
        return false;
    if (writing_ && !Flush())
        return false;
    bool any = false;
    for (;;) {
        if (bufPos_ >= buffer_.size()) {
            buffer_.resize(BufferSize);
            ssize_t n;
            do
                n = ::read(fd_, buffer_.data(), BufferSize);
            while (n < 0 && errno == EINTR);
            if (n <= 0) {
                if (n < 0)
                    error_ = errno;
                buffer_.clear();
                bufPos_ = 0;
                break;
            }
            // Shrunk to what was read, because bytes between bufPos_ and the buffer's size count
            // as unread.
            buffer_.resize(static_cast<size_t>(n));
            bufPos_ = 0;
        }
        any = true;
        char c = buffer_[bufPos_++];
        ++pos_;
        if (c == '\n')
            break;
        if (line.size() < maxBytes)
            line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// True may only mean that the bytes were buffered; a full disk can surface in a later Write,
// Flush, Seek or Close.
bool File::Write(const void* data, size_t bytes) {
    if (fd_ < 0 || !writable_) {
        error_ = EBADF;
        return false;
    }
    if (kernel::InjectedFailure(FileOp::Write, path_)) {
        failed_ = true;
        error_ = errno;
        return false;
    }
    if (failed_)
        return false;
    // One buffer serves both directions, so it must be emptied on the change. If ReadLine fetched
    // 65536 bytes and used 20, the system stands at 65536 and pos_ at 20; the seek makes the new
    // bytes land at 20.
    if (!writing_) {
        // Drop read-ahead: the file position must match pos_ before writing.
        if (bufPos_ < buffer_.size() && lseek(fd_, pos_, SEEK_SET) < 0) {
            error_ = errno;
            return false;
        }
        buffer_.clear();
        bufPos_ = 0;
        writing_ = true;
    }
    const char* src = static_cast<const char*>(data);
    // Allowed only with nothing pending, or the block would overtake earlier bytes. With 10 bytes
    // waiting, a block of 70000 is appended and all 70010 go out in order.
    if (buffer_.empty() && bytes >= BufferSize) {
        // A block as large as the buffer goes out as it stands, uncopied.
        WriteOut(src, bytes);
        pos_ += static_cast<int64_t>(bytes);
        return !failed_;
    }
    buffer_.insert(buffer_.end(), src, src + bytes);
    pos_ += static_cast<int64_t>(bytes);
    if (buffer_.size() >= BufferSize)
        return Flush();
    return true;
}

bool File::Seek(int64_t offset) {
    if (fd_ < 0 || offset < 0)
        return false;
    // Pending bytes belong at the old position, so they must be written before it moves.
    if (writing_ && !Flush())
        return false;
    buffer_.clear();
    bufPos_ = 0;
    if (lseek(fd_, offset, SEEK_SET) < 0) {
        error_ = errno;
        return false;
    }
    pos_ = offset;
    return true;
}

// Counts bytes still in the write buffer and leaves out read-ahead not yet consumed.
int64_t File::Tell() const {
    return pos_;
}

int64_t File::Size() {
    if (fd_ < 0)
        return -1;
    // fstat() does not see buffered bytes. A failure here is not returned but stays in failed_ for
    // Close to report.
    if (writing_)
        Flush();
    struct stat st;
    if (fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// A file already closed gives false. Success means that no write failed since the file was opened,
// not just that the last flush worked.
bool File::Close() {
    if (fd_ < 0)
        return false;
    bool ok = Flush();
    if (writable_ && kernel::InjectedFailure(FileOp::Close, path_)) {
        ok = false;
        error_ = errno;
    }
    // Some file systems report a failed write only at close, which matters to writers alone. The
    // descriptor is given up even then, since its number may already be in use again.
    if (::close(fd_) != 0 && writable_) {
        ok = false;
        error_ = errno;
    }
    fd_ = -1;
    buffer_.clear();
    bufPos_ = 0;
    return ok && !failed_;
}

// Writes a temporary file and renames it over the target, so a reader finds either the old content
// or the new, and a failure leaves the old file in place.
bool WriteFileReplacing(const std::string& path, std::string_view content) {
    // Replace the file a link points to, not the link.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat lst;
    if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(path.c_str(), resolved))
        target = resolved;
    struct stat st;
    bool existed = stat(target.c_str(), &st) == 0;
    if (existed && (S_ISDIR(st.st_mode) || ModeIsReadOnly(st, target))) {
        errno = EACCES;
        return false;
    }
    // The temporary file sits in the target's folder because rename() cannot cross file systems.
    // For "/d/a.txt" the pattern is "/d/.a.txt.XXXXXX", whose last six characters mkstemp
    // replaces; the leading dot keeps it out of listings without hidden files.
    std::string tmp = FolderOf(target) + "." + FileNameOf(target) + ".XXXXXX";
    if (kernel::InjectedFailure(FileOp::Create, target))
        return false;
    int fd = mkstemp(tmp.data());
    if (fd < 0)
        return false;
    File file;
    file.fd_ = fd;
    file.writable_ = true;
    // The target's name, not the temporary one, so the hook's predicate sees the file the caller
    // asked for.
    file.path_ = target;
    bool ok = file.Write(content) && file.Close();
    // mkstemp creates the file with mode 0600, so the old file's permissions have to be put back.
    if (ok && existed)
        chmod(tmp.c_str(), st.st_mode & 07777);
    else if (ok) {
        // The mask can be read only by setting it, so it is restored at once. A mask of 022 gives
        // a new file 0644, as File::Create would.
        mode_t mask = umask(0);
        umask(mask);
        chmod(tmp.c_str(), 0666 & ~mask);
    }
    if (ok)
        ok = RenameFile(tmp, target);
    if (!ok) {
        // unlink() may change errno, and the caller needs the reason of the first failure.
        int e = errno;
        unlink(tmp.c_str());
        errno = e;
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& content, size_t maxBytes) {
    content.clear();
    File file;
    if (!file.Open(path))
        return false;
    int64_t size = file.Size();
    // Checked before the memory is taken, so a huge file costs nothing.
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes)
        return false;
    content.resize(static_cast<size_t>(size));
    size_t got = file.Read(content.data(), content.size());
    // The file may also have shrunk, leaving fewer bytes than its size promised.
    content.resize(got);
    // The file may have grown since: read on up to the limit.
    char extra[4096];
    size_t n;
    // Files that report size 0 but have content, as in /proc, are read entirely here. Going over
    // the limit returns false with the part read so far still in `content`.
    while ((n = file.Read(extra, sizeof extra)) > 0) {
        if (content.size() + n > maxBytes)
            return false;
        content.append(extra, n);
    }
    // Read ends the loop in the same way on an error as at the end of the file, so the error is
    // checked here.
    return file.Error() == 0;
}

} // namespace platform
