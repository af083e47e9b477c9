// AddFontResource and RemoveFontResource: font files handed to the text
// renderer, counted per file so that each add needs its own remove.
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"

#include <filesystem>
#include <map>
#include <strings.h>
#include <system_error>

namespace platform {
namespace {

struct Added {
    int faces = 0;
    int references = 0;
};

std::map<std::string, Added>& AddedFiles() {
    static auto* files = new std::map<std::string, Added>;
    return *files;
}

// The file in `folder` whose name matches `name` without regard to case ("" if none).
std::string FindInFolder(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path exact = folder / name;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact.string();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (strcasecmp(it->path().filename().string().c_str(), name.c_str()) == 0 &&
            it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

// A relative name is the program's own data file beside the executable, else the current
// folder's.
std::string Resolve(const char* fileName) {
    std::filesystem::path p(fileName);
    if (p.is_absolute()) {
        std::string dir = p.parent_path().string();
        std::string found = FindInFolder(p.parent_path(), p.filename().string());
        return found.empty() ? p.string() : found;
    }
    std::string found = FindInFolder(std::filesystem::path(ExecutableFolder()) / p.parent_path(),
                                     p.filename().string());
    if (found.empty())
        found =
            FindInFolder(std::filesystem::current_path() / p.parent_path(), p.filename().string());
    return found;
}

} // namespace
} // namespace platform

using namespace platform;

int AddFontResource(const char* fileName) {
    if (!fileName || !*fileName)
        return 0;
    std::string path = Resolve(fileName);
    if (path.empty())
        return 0;
    auto& files = AddedFiles();
    auto it = files.find(path);
    if (it != files.end()) {
        ++it->second.references;
        return it->second.faces;
    }
    int faces = RegisterFontFile(path.c_str());
    if (faces <= 0)
        return 0;
    files[path] = Added{faces, 1};
    return faces;
}

BOOL RemoveFontResource(const char* fileName) {
    if (!fileName || !*fileName)
        return FALSE;
    std::string path = Resolve(fileName);
    auto& files = AddedFiles();
    auto it = files.find(path);
    if (it == files.end())
        return FALSE;
    if (--it->second.references <= 0) {
        UnregisterFontFile(path.c_str());
        files.erase(it);
    }
    return TRUE;
}
