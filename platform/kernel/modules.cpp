// Modules: "NAME.DLL" is libname.so beside the executable, opened with
// dlopen. A library registers its start-up, exit procedure and exports from
// a static constructor, which runs inside dlopen while LoadLibrary knows
// which module is coming in.
#include "platform/kernel/internal.h"

#include <climits>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace platform {
namespace {

// Keeps a table of loaded shared libraries under small numeric handles and answers lookups from
// it. LoadLibrary adds an entry, points the thread's loading pointer at it and calls dlopen, so
// the registrations made by the library's constructors land in that entry. The start-up procedure
// runs after dlopen returns and can still refuse the load. FreeLibrary counts references down and
// at zero runs the exit procedure, drops the entry and closes the library. The program has an
// entry too, made on first use, and it takes registrations made while nothing is loading.
struct Module {
    HINSTANCE handle = 0;
    std::string name; // upper case, without extension
    std::string path;
    void* library = nullptr;
    int refs = 0;
    ModuleStartup startup = nullptr;
    ModuleExit exit = nullptr;
    std::vector<ModuleExport> exports;
};

constexpr HINSTANCE ProgramHandle = 0x0400;
constexpr HINSTANCE HandleStep = 0x0010;

// Recursive because constructors run by dlopen call the Register functions on the thread that
// already holds it in LoadLibrary; a plain mutex would deadlock there.
std::recursive_mutex moduleMutex;

// A map keeps its elements in place while others come and go, so the loading pointer and
// LoadLibrary's reference survive a nested load.
std::map<HINSTANCE, Module>& Modules() {
    static std::map<HINSTANCE, Module> modules;
    return modules;
}
std::map<std::string, HINSTANCE>& Failures() {
    static std::map<std::string, HINSTANCE> failures;
    return failures;
}
// Null except around dlopen, and one per thread, so a load on one thread does not claim
// registrations made on another.
thread_local Module* loading = nullptr;

std::string SelfPath() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the string takes its length from n.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "svcc.dll" -> "SVCC"
std::string ModuleName(const std::string& name) {
    // Only the last extension goes: "a.b.dll" gives "A.B", while ".dll" keeps its leading dot and
    // becomes ".DLL".
    size_t dot = name.rfind('.');
    return Upper(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

Module& Program() {
    auto& modules = Modules();
    auto it = modules.find(ProgramHandle);
    if (it == modules.end()) {
        Module m;
        m.handle = ProgramHandle;
        m.path = SelfPath();
        m.name = ModuleName(FileNameOf(m.path));
        m.refs = 1;
        it = modules.emplace(ProgramHandle, std::move(m)).first;
    }
    return it->second;
}

Module* Find(HINSTANCE handle) {
    // Handle 0 means the program, so callers may pass either 0 or ProgramHandle.
    if (handle == 0 || handle == ProgramHandle)
        return &Program();
    auto it = Modules().find(handle);
    return it == Modules().end() ? nullptr : &it->second;
}

Module& Current() {
    return loading ? *loading : Program();
}

HINSTANCE FreeHandle() {
    // Tries 0x0410, 0x0420 and so on up to 0xFFF0, reusing freed handles. The counter is wider
    // than 16 bits so that it can reach 0x10000 and end the loop instead of wrapping to 0.
    for (unsigned h = ProgramHandle + HandleStep; h <= 0xFFF0; h += HandleStep)
        if (!Modules().count(static_cast<HINSTANCE>(h)))
            return static_cast<HINSTANCE>(h);
    return 0;
}

} // namespace

void RegisterModuleEntry(ModuleStartup startup, ModuleExit exit) {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    Module& m = Current();
    m.startup = startup;
    m.exit = exit;
}

void RegisterModuleOrdinals(const ModuleExport* exports, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    Module& m = Current();
    // Repeated calls append, and GetProcAddress returns the first match, so the earlier of two
    // equal exports wins.
    for (size_t i = 0; exports && i < count; ++i)
        m.exports.push_back(exports[i]);
}

HINSTANCE ModuleBeingLoaded() {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    return Current().handle;
}

HINSTANCE ProgramInstance() {
    return ProgramHandle;
}

std::string ExecutableFolder() {
    return FolderOf(SelfPath());
}

void FailLoadLibrary(const char* name, HINSTANCE code) {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    std::string key = name ? ModuleName(name) : std::string("*");
    // Codes 1 to 31 are stored as errors for LoadLibrary to return; 0 or 32 and above removes the
    // rule for that key alone. A null name sets the "*" rule, which applies to every module.
    if (code == 0 || code >= 32)
        Failures().erase(key);
    else
        Failures()[key] = code;
}

} // namespace platform

using namespace platform;

HINSTANCE LoadLibrary(const char* name) {
    if (!name || !*name || std::string(name).find('/') != std::string::npos)
        return 2;
    std::string moduleName = ModuleName(name);
    std::unique_lock<std::recursive_mutex> lock(moduleMutex);
    // The module's own rule is tried before "*". Both come before the table search, so a rule also
    // refuses a module that is already loaded and leaves its count alone.
    for (const char* key : {moduleName.c_str(), "*"}) {
        auto f = Failures().find(key);
        if (f != Failures().end())
            return f->second;
    }
    // A repeated load only adds a reference; the start-up procedure does not run again.
    for (auto& [handle, m] : Modules())
        if (handle != ProgramHandle && m.name == moduleName) {
            ++m.refs;
            return handle;
        }
    std::string path = ExecutableFolder() + "lib" + Lower(moduleName) + ".so";
    if (!PathExists(path))
        return 2;
    HINSTANCE handle = FreeHandle();
    if (!handle)
        return 0;
    // The entry must exist with its handle before dlopen, since constructors fill it in and may
    // ask for ModuleBeingLoaded.
    Module& m = Modules()[handle];
    m.handle = handle;
    m.name = moduleName;
    m.path = path;
    m.refs = 1;
    // Saved and restored so that when a constructor loads another library, later registrations go
    // to the outer one again.
    Module* outer = loading;
    loading = &m;
    // RTLD_NOW makes an unresolved symbol fail here, with code 11, and not at some later call.
    m.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    loading = outer;
    if (!m.library) {
        Modules().erase(handle);
        return 11;
    }
    ModuleStartup startup = m.startup;
    if (startup) {
        // This call's hold on the mutex is given up while start-up runs, so start-up may wait for
        // a thread that uses these functions.
        lock.unlock();
        BOOL ok = startup(handle);
        lock.lock();
        if (!ok) {
            Module& again = Modules()[handle];
            dlclose(again.library);
            Modules().erase(handle);
            return 20;
        }
    }
    return handle;
}

void FreeLibrary(HINSTANCE module) {
    std::unique_lock<std::recursive_mutex> lock(moduleMutex);
    auto it = Modules().find(module);
    if (module == ProgramHandle || it == Modules().end())
        return;
    if (--it->second.refs > 0)
        return;
    ModuleExit exit = it->second.exit;
    if (exit) {
        lock.unlock();
        exit(0);
        lock.lock();
        // The table may have changed while unlocked, so the old iterator is not reused.
        it = Modules().find(module);
        if (it == Modules().end())
            return;
    }
    void* library = it->second.library;
    // The entry goes before dlclose, so no lookup can find a library that is being unmapped, and
    // its destructors run after this call has released the lock.
    Modules().erase(it);
    lock.unlock();
    if (library)
        dlclose(library);
}

FARPROC GetProcAddress(HINSTANCE module, const char* name) {
    if (!name)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    Module* m = Find(module);
    if (!m)
        return nullptr;
    // A pointer value that fits in 16 bits is an ordinal: 5 asks for ordinal 5. Ordinals are found
    // only among registered exports, with no dlsym fallback.
    if (IS_INTRESOURCE(name)) {
        auto ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        for (const auto& e : m->exports)
            if (ordinal != 0 && e.ordinal == ordinal)
                return e.proc;
        return nullptr;
    }
    // Registered names match without regard to case; the dlsym search after them is
    // case-sensitive.
    for (const auto& e : m->exports)
        if (e.name && EqualNoCase(e.name, name))
            return e.proc;
    void* lib = m->handle == ProgramHandle ? RTLD_DEFAULT : m->library;
    void* sym = lib ? dlsym(lib, name) : nullptr;
    return reinterpret_cast<FARPROC>(sym);
}

HINSTANCE GetModuleHandle(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    if (!name)
        return ProgramHandle;
    std::string wanted = ModuleName(name);
    // Adds no reference, so the handle lasts only as long as the loads already counted.
    for (auto& [handle, m] : Modules())
        if (handle != ProgramHandle && m.name == wanted)
            return handle;
    return Program().name == wanted ? ProgramHandle : 0;
}

int GetModuleFileName(HINSTANCE module, char* buffer, int size) {
    std::lock_guard<std::recursive_mutex> lock(moduleMutex);
    Module* m = Find(module);
    if (!m) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return kernel::CopyCut(m->path, buffer, size);
}
