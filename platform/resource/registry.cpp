// The modules' resources: registered by each module's compiled script at
// start-up, looked up by module and by name or number. A compiled script
// registers the function that makes its resources, which runs at the first
// lookup: a program that never shows a window does not build them.
#include "platform/kernel.h"
#include "platform/kernel/internal.h"
#include "platform/resource.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex registryMutex;

// One module's set: given, or made by `make` when first looked up. A set
// whose strings `makeStrings` makes apart has its strings looked up there
// only, so that loading a text does not build the rest.
struct Registered {
    HINSTANCE owner;
    const ModuleResources* set;
    const ModuleResources& (*make)();
    const ModuleResources& (*makeStrings)() = nullptr;
    const ModuleResources* strings = nullptr;
};

std::vector<Registered>& Sets() {
    static std::vector<Registered> sets;
    return sets;
}

// The sets of `module` (already normalised), made where still missing;
// the registry's lock is held.
template <class Visit> const void* EachSetOf(HINSTANCE module, Visit visit) {
    for (Registered& r : Sets()) {
        if (r.owner != module)
            continue;
        if (r.set == nullptr)
            r.set = &r.make();
        if (const void* found = visit(*r.set))
            return found;
    }
    return nullptr;
}

HINSTANCE Normal(HINSTANCE module) {
    return module == 0 ? ProgramInstance() : module;
}

// The number a name stands for: MAKEINTRESOURCE or "#n"; 0 for a text name.
WORD NumberOf(const char* name) {
    if (IS_INTRESOURCE(name))
        return static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (name[0] == '#' && name[1] >= '0' && name[1] <= '9') {
        char* end = nullptr;
        long n = std::strtol(name + 1, &end, 10);
        if (*end == '\0' && n > 0 && n <= 0xFFFF)
            return static_cast<WORD>(n);
    }
    return 0;
}

bool Matches(const ResourceId& id, WORD number, const char* name) {
    if (number != 0)
        return id.number == number;
    return id.number == 0 && EqualNoCase(id.name, name);
}

template <class T>
const T* Find(HINSTANCE module, const char* name,
              std::vector<NamedResource<T>> ModuleResources::*member) {
    if (!name)
        return nullptr;
    WORD number = NumberOf(name);
    if (number == 0 && IS_INTRESOURCE(name))
        return nullptr;
    module = Normal(module);
    std::lock_guard<std::mutex> lock(registryMutex);
    return static_cast<const T*>(EachSetOf(module, [&](const ModuleResources& set) -> const void* {
        for (const auto& r : set.*member)
            if (Matches(r.id, number, name))
                return &r.value;
        return nullptr;
    }));
}

} // namespace

void RegisterModuleResources(const ModuleResources* resources) {
    RegisterModuleResources(ModuleBeingLoaded(), resources);
}

void RegisterModuleResources(HINSTANCE module, const ModuleResources* resources) {
    if (!resources)
        return;
    std::lock_guard<std::mutex> lock(registryMutex);
    Sets().push_back({Normal(module), resources, nullptr});
}

void RegisterModuleResources(const ModuleResources& (*make)()) {
    if (!make)
        return;
    HINSTANCE module = Normal(ModuleBeingLoaded());
    std::lock_guard<std::mutex> lock(registryMutex);
    Sets().push_back({module, nullptr, make});
}

void RegisterModuleResources(const ModuleResources& (*make)(),
                             const ModuleResources& (*makeStrings)()) {
    if (!make || !makeStrings)
        return;
    HINSTANCE module = Normal(ModuleBeingLoaded());
    std::lock_guard<std::mutex> lock(registryMutex);
    Sets().push_back({module, nullptr, make, makeStrings, nullptr});
}

void UnregisterModuleResources(const ModuleResources* resources) {
    if (!resources)
        return; // not a set not yet made
    std::lock_guard<std::mutex> lock(registryMutex);
    auto& sets = Sets();
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [&](const Registered& s) { return s.set == resources; }),
               sets.end());
}

void UnregisterModuleResources(const ModuleResources& (*make)()) {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto& sets = Sets();
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [&](const Registered& s) { return s.make == make; }),
               sets.end());
}

const std::string* FindStringResource(HINSTANCE module, UINT id) {
    module = Normal(module);
    std::lock_guard<std::mutex> lock(registryMutex);
    for (Registered& r : Sets()) {
        if (r.owner != module)
            continue;
        const ModuleResources* set;
        if (r.makeStrings) {
            if (r.strings == nullptr)
                r.strings = &r.makeStrings();
            set = r.strings;
        } else {
            if (r.set == nullptr)
                r.set = &r.make();
            set = r.set;
        }
        auto it = std::lower_bound(set->strings.begin(), set->strings.end(), id,
                                   [](const auto& s, UINT v) { return s.first < v; });
        if (it != set->strings.end() && it->first == id)
            return &it->second;
        for (const auto& s : set->strings) // a set that is not in id order
            if (s.first == id)
                return &s.second;
    }
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::menus);
}
const AcceleratorTemplate* FindAcceleratorTemplate(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::accelerators);
}
const DialogTemplate* FindDialogTemplate(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::dialogs);
}
const BitmapResource* FindBitmapResource(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::bitmaps);
}
const CursorResource* FindCursorResource(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::cursors);
}
const IconResource* FindIconResource(HINSTANCE module, const char* name) {
    return Find(module, name, &ModuleResources::icons);
}

} // namespace platform

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const std::string* text = platform::FindStringResource(module, id);
    return platform::kernel::CopyCut(text ? *text : std::string(), buffer, size);
}
