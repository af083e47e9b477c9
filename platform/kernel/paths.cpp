// Paths as the host has them: split and joined at '/', expanded against the
// current directory, matched against DOS-style masks without regard to case.
#include "platform/kernel/internal.h"

#include <climits>
#include <unistd.h>
#include <vector>

namespace platform {

// Takes apart, joins and normalises '/'-separated paths as text, and matches file names against
// wildcard masks. Only reading and changing the current directory call the system. FullPath puts a
// relative path behind the current directory and then resolves it part by part, while MatchesMask
// folds both strings and lets Wildcard compare them. Folders keep their final slash and extensions
// their dot, so the pieces of "/a/b.txt" are "/a/", "b" and ".txt" and add up to the path again.
PathParts SplitPath(const std::string& path) {
    PathParts parts;
    size_t slash = path.rfind('/');
    parts.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // A leading dot starts no extension: ".profile" is all name, while "a.tar.gz" splits into
    // "a.tar" and ".gz".
    if (dot == std::string::npos || dot == 0 || file == "..") {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    std::string out = folder;
    if (out.back() != '/')
        out.push_back('/');
    // Leading slashes of the name are dropped, so "/a" and "/b" join to "/a/b"; with an empty
    // folder the name comes back unchanged.
    size_t skip = 0;
    while (skip < name.size() && name[skip] == '/')
        ++skip;
    return out + name.substr(skip);
}

std::string CurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        if (getcwd(buf.data(), buf.size()))
            return buf.data();
        // ERANGE means the buffer was too small, so it doubles until it has passed 1 MiB; other
        // errors give "/" at once.
        if (errno != ERANGE || buf.size() > (1u << 20))
            return "/";
        buf.resize(buf.size() * 2);
    }
}

bool ChangeDirectory(const std::string& path) {
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::string FullPath(const std::string& path) {
    std::string input = path;
    if (input.empty() || input[0] != '/')
        input = JoinPath(CurrentDirectory(), input);
    bool trailing = input.size() > 1 && input.back() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= input.size()) {
        size_t slash = input.find('/', pos);
        if (slash == std::string::npos)
            slash = input.size();
        std::string part = input.substr(pos, slash - pos);
        // ".." at the root has nothing to remove and is ignored. "/a/./b/../c/" becomes "/a/c/".
        // Symbolic links are not followed, so the result can differ from where the system would
        // end up.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    if (out.empty())
        return "/";
    if (trailing)
        out.push_back('/');
    return out;
}

namespace {

// Works on code points, so '?' stands for one character and not one byte of UTF-8.
std::vector<char32_t> Folded(std::string_view text) {
    std::vector<char32_t> out;
    size_t pos = 0;
    while (pos < text.size())
        out.push_back(kernel::FoldCase(kernel::DecodeUtf8(text, pos)));
    return out;
}

bool Wildcard(const std::vector<char32_t>& s, const std::vector<char32_t>& m) {
    size_t i = 0, j = 0, starJ = std::string::npos, starI = 0;
    while (i < s.size()) {
        if (j < m.size() && (m[j] == '?' || m[j] == s[i])) {
            ++i;
            ++j;
        } else if (j < m.size() && m[j] == '*') {
            // Remembers the last star and lets it match nothing at first. On a later mismatch it
            // takes one more character and matching resumes after it: for "abcb" against "a*b" the
            // star grows from "" to "b" to "bc" before the final b fits.
            starJ = j++;
            starI = i;
        } else if (starJ != std::string::npos) {
            j = starJ + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    // Stars left over at the end may match nothing, but any other remaining mask character means
    // failure.
    while (j < m.size() && m[j] == '*')
        ++j;
    return j == m.size();
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // "*.*" accepts names without a dot too, which Wildcard alone would refuse.
    if (mask == "*" || mask == "*.*")
        return true;
    auto n = Folded(name);
    if (Wildcard(n, Folded(mask)))
        return true;
    // DOS: "name.*" also finds "name" (a name without an extension).
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return Wildcard(n, Folded(mask.substr(0, mask.size() - 2)));
    return false;
}

} // namespace platform
