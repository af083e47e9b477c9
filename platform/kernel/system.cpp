// System queries: directories, version, free memory and free resources, the
// clock, date and time, beeps and global memory blocks.
#include "platform/free_space.h"
#include "platform/kernel/internal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

// Guards the overrides, table figures, tick source, beeps and blocks below. It is not recursive,
// so a function that holds it must not call another one here that locks it.
std::mutex systemMutex;

std::optional<uint64_t> freeSpaceOverride;
std::optional<DWORD> versionOverride;
// Indexed by the kind passed to GetFreeSystemResources. An empty slot means the figure is computed
// from the tables.
std::optional<UINT> resourceOverride[3];
struct TableUse {
    size_t used = 0;
    size_t capacity = 0;
};
TableUse tables[3];

std::function<DWORD()> tickSource;
std::optional<DateTime> dateTimeOverride;
std::vector<UINT> beeps;

// A steady clock keeps tick counts from jumping when the wall clock is set.
const auto startTime = std::chrono::steady_clock::now();

// Tries HOME, then the password database, then "/". Relative values are passed over, so the result
// always starts with a slash.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

// Returns the length without the terminator on success, or the size needed with it when the buffer
// is null or too small. For "/home/a" (7 characters), size 8 copies and returns 7, while size 7
// empties the buffer and returns 8.
UINT CopyDirectory(const std::string& dir, char* buffer, UINT size) {
    if (!buffer || size <= dir.size()) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return static_cast<UINT>(dir.size() + 1);
    }
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

// A table with no reported capacity counts as wholly free, which also avoids dividing by zero.
UINT PercentFree(const TableUse& t) {
    if (t.capacity == 0)
        return 100;
    // Clamped so that the unsigned subtraction cannot wrap. With 3 of 8 used the result is 500 /
    // 8, rounded down to 62.
    size_t used = std::min(t.used, t.capacity);
    return static_cast<UINT>((t.capacity - used) * 100 / t.capacity);
}

// Global memory blocks.
struct Block {
    std::unique_ptr<char[]> data;
    // The size asked for. It stays 0 for an empty block although one byte is stored.
    DWORD size = 0;
    int locks = 0;
};
std::map<HGLOBAL, Block> blocks;
HGLOBAL nextBlock = 1;
constexpr DWORD MaxBlock = 1u << 30;

} // namespace

namespace kernel {

std::string WindowsDirectory() {
    // XDG says a relative value is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    // Trailing slashes go first, so "/cfg//" gives "/cfg/tessaril".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/tessaril";
}

} // namespace kernel

// Replaces the earlier figures for that table. The enum value is used directly as an index, so it
// must lie in 0 to 2.
void ReportTableUse(ResourceTable table, size_t used, size_t capacity) {
    std::lock_guard<std::mutex> lock(systemMutex);
    tables[static_cast<int>(table)] = TableUse{used, capacity};
}

void SetFreeSystemResourcesOverride(UINT kind, std::optional<UINT> percent) {
    std::lock_guard<std::mutex> lock(systemMutex);
    if (kind < 3)
        resourceOverride[kind] = percent;
}

void SetFreeSpaceOverride(std::optional<DWORD> bytes) {
    // Locking is left to the 64-bit setter, as taking the mutex here too would deadlock.
    SetFreeSpace64Override(bytes);
}

void SetFreeSpace64Override(std::optional<uint64_t> bytes) {
    std::lock_guard<std::mutex> lock(systemMutex);
    freeSpaceOverride = bytes;
}

void SetVersionOverride(std::optional<DWORD> version) {
    std::lock_guard<std::mutex> lock(systemMutex);
    versionOverride = version;
}

// An empty function brings back the steady clock.
void SetTickSource(std::function<DWORD()> source) {
    std::lock_guard<std::mutex> lock(systemMutex);
    tickSource = std::move(source);
}

DateTime CurrentDateTime() {
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        if (dateTimeOverride)
            return *dateTimeOverride;
    }
    return LocalDateTimeOf(std::time(nullptr));
}

void SetDateTimeOverride(std::optional<DateTime> when) {
    std::lock_guard<std::mutex> lock(systemMutex);
    dateTimeOverride = when;
}

const std::vector<UINT>& RecordedBeeps() {
    return beeps;
}

void ClearRecordedBeeps() {
    std::lock_guard<std::mutex> lock(systemMutex);
    beeps.clear();
}

} // namespace platform

using namespace platform;

UINT GetWindowsDirectory(char* buffer, UINT size) {
    return CopyDirectory(kernel::WindowsDirectory(), buffer, size);
}

UINT GetSystemDirectory(char* buffer, UINT size) {
    return CopyDirectory(HomeFolder(), buffer, size);
}

DWORD GetVersion() {
    std::lock_guard<std::mutex> lock(systemMutex);
    return versionOverride ? *versionOverride : 0x05000A03u;
}

uint64_t GetFreeSpace64() {
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        if (freeSpaceOverride)
            return *freeSpaceOverride;
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    uint64_t kb = 0;
    std::string unit;
    while (meminfo >> label >> kb) {
        // Swallows the rest of the line, such as the unit, so that the next read starts at a
        // label.
        std::getline(meminfo, unit);
        if (label == "MemAvailable:")
            return kb * 1024;
    }
    // No figure from the host: report plenty rather than refuse to work.
    return 0xFFFFFFFFu;
}

// Saturates instead of truncating: 6 GiB would otherwise come out as 2 GiB.
DWORD GetFreeSpace(UINT) {
    uint64_t bytes = GetFreeSpace64();
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

UINT GetFreeSystemResources(UINT kind) {
    std::lock_guard<std::mutex> lock(systemMutex);
    // An override replaces only its own kind. Overriding the drawing figure, for example, leaves
    // the combined one computed from the tables.
    if (kind < 3 && resourceOverride[kind])
        return *resourceOverride[kind];
    UINT gdi = PercentFree(tables[static_cast<int>(ResourceTable::DrawingObjects)]);
    // Windows and menus share one figure, set by whichever table is fuller.
    UINT user = std::min(PercentFree(tables[static_cast<int>(ResourceTable::Windows)]),
                         PercentFree(tables[static_cast<int>(ResourceTable::Menus)]));
    switch (kind) {
    case GFSR_GDIRESOURCES:
        return gdi;
    case GFSR_USERRESOURCES:
        return user;
    default:
        return std::min(gdi, user);
    }
}

DWORD GetTickCount() {
    std::function<DWORD()> source;
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        // Copied under the lock but called after its release, so the source may itself use
        // functions that take the mutex.
        source = tickSource;
    }
    if (source)
        return source();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - startTime);
    // The cast wraps after 2^32 milliseconds, about 49.7 days, so intervals should be taken by
    // unsigned subtraction.
    return static_cast<DWORD>(ms.count());
}

DWORD GetCurrentTime() {
    return GetTickCount();
}

void MessageBeep(UINT type) {
    std::lock_guard<std::mutex> lock(systemMutex);
    beeps.push_back(type);
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (bytes > MaxBlock)
        return 0;
    std::lock_guard<std::mutex> lock(systemMutex);
    // The cap guarantees that the search below ends: even 16-bit handles have 0xFFFF nonzero
    // values, more than can be in use here.
    if (blocks.size() >= 0xFFFE)
        return 0;
    // Zero is the failure result and must never become a handle. Numbers still in use are skipped
    // after a wrap.
    while (nextBlock == 0 || blocks.count(nextBlock))
        ++nextBlock;
    Block b;
    // At least one byte, so that locking an empty block still gives a usable pointer.
    size_t n = std::max<DWORD>(bytes, 1);
    b.data.reset(new (std::nothrow) char[n]);
    if (!b.data)
        return 0;
    if (flags & GMEM_ZEROINIT)
        std::memset(b.data.get(), 0, n);
    b.size = bytes;
    HGLOBAL h = nextBlock++;
    blocks.emplace(h, std::move(b));
    return h;
}

// Locks nest, and each one raises the count. The pointer stays the same until the block is freed,
// since the storage never moves.
void* GlobalLock(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(systemMutex);
    auto it = blocks.find(block);
    if (it == blocks.end())
        return nullptr;
    ++it->second.locks;
    return it->second.data.get();
}

// TRUE means the block is still locked. After two locks the first unlock gives TRUE and the second
// FALSE; an unknown or unlocked block also gives FALSE.
BOOL GlobalUnlock(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(systemMutex);
    auto it = blocks.find(block);
    if (it == blocks.end() || it->second.locks == 0)
        return FALSE;
    return --it->second.locks > 0 ? TRUE : FALSE;
}

// Success is 0; an unknown handle is handed back.
HGLOBAL GlobalFree(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(systemMutex);
    return blocks.erase(block) ? 0 : block;
}

DWORD GlobalSize(HGLOBAL block) {
    std::lock_guard<std::mutex> lock(systemMutex);
    auto it = blocks.find(block);
    return it == blocks.end() ? 0 : it->second.size;
}

// Nothing is moved or discarded; the call just reports the free space.
DWORD GlobalCompact(DWORD) {
    return GetFreeSpace(0);
}
