// Files dropped from the desktop: the drop's names and point behind an HDROP
// handle, posted as WM_DROPFILES to the window under the point or its nearest
// ancestor that accepts files.
#include "platform/services.h"
#include "platform/services/host_drop.h"

#include <cstring>
#include <unordered_map>

namespace platform {
namespace {

struct Drop {
    std::vector<std::string> files;
    POINT point; // in the receiver's client coordinates
    bool inClient = false;
};

struct Drops {
    std::unordered_map<HDROP, Drop> drops;
    HDROP next = 0x7001;
    std::vector<std::string> hostFiles; // files of a desktop drop not yet complete
};

Drops& TheDrops() {
    static auto* drops = new Drops;
    return *drops;
}

// Hands out 0x7001 to 0x7FFF in turn and skips numbers still in use. The range holds 4095 values,
// as many as there are tries, so 0 means that every handle is taken. The number is not reserved
// until the caller stores a drop under it.
HDROP NewHandle() {
    Drops& d = TheDrops();
    for (int tries = 0; tries < 0x0FFF; ++tries) {
        HDROP h = d.next;
        d.next = d.next >= 0x7FFF ? 0x7001 : static_cast<HDROP>(d.next + 1);
        if (!d.drops.count(h))
            return h;
    }
    return 0;
}

} // namespace

HWND DropFiles(POINT screenPoint, const std::vector<std::string>& paths) {
    if (paths.empty())
        return 0;
    HWND target = WindowFromPoint(screenPoint);
    // Only a child window passes the search on to its parent. GetParent of a popup gives its
    // owner, which does not lie under the point, so the climb ends at the top-level window.
    while (target && !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : 0;
    if (!target)
        return 0;
    HDROP handle = NewHandle();
    if (!handle)
        return 0;
    Drop drop;
    drop.files = paths;
    drop.point = screenPoint;
    ScreenToClient(target, &drop.point);
    RECT client;
    GetClientRect(target, &client);
    drop.inClient = drop.point.x >= 0 && drop.point.y >= 0 && drop.point.x < client.right &&
                    drop.point.y < client.bottom;
    // Stored before posting, so that the receiver finds the drop behind the handle. If the post
    // fails, nobody will call DragFinish, so the entry is removed here.
    TheDrops().drops.emplace(handle, std::move(drop));
    if (!PostMessage(target, WM_DROPFILES, handle, 0)) {
        TheDrops().drops.erase(handle);
        return 0;
    }
    return target;
}

void HostDropFile(const char* path) {
    if (path && *path)
        TheDrops().hostFiles.push_back(path);
}

void HostDropComplete() {
    std::vector<std::string> files;
    // The swap leaves the collected list empty even when no window takes the files, so the next
    // drop starts afresh.
    files.swap(TheDrops().hostFiles);
    POINT pt;
    GetCursorPos(&pt);
    DropFiles(pt, files);
}

} // namespace platform

using namespace platform;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd))
        return;
    LONG_PTR ex = GetWindowLong(hwnd, GWL_EXSTYLE);
    ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
    SetWindowLong(hwnd, GWL_EXSTYLE, ex);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    auto& drops = TheDrops().drops;
    auto it = drops.find(drop);
    if (it == drops.end())
        return 0;
    const std::vector<std::string>& files = it->second.files;
    if (index == 0xFFFF || index == 0xFFFFFFFFu)
        return static_cast<UINT>(files.size());
    if (index >= files.size())
        return 0;
    const std::string& name = files[index];
    // The length leaves out the terminator; a caller needs one byte more for its buffer.
    if (!buffer)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    // "aü" is 61 C3 BC. With size 3, n starts at 2, where BC is a continuation byte, so n drops to
    // 1 and only "a" is copied.
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n; // never end inside a character
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

// The point is filled in even when it lies outside the client area; the result tells the two cases
// apart.
BOOL DragQueryPoint(HDROP drop, POINT* point) {
    auto& drops = TheDrops().drops;
    auto it = drops.find(drop);
    if (it == drops.end())
        return FALSE;
    if (point)
        *point = it->second.point;
    return it->second.inClient ? TRUE : FALSE;
}

// Frees the names and makes the handle number available again; an unknown handle changes nothing.
void DragFinish(HDROP drop) {
    TheDrops().drops.erase(drop);
}
