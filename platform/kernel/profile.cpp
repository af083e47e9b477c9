// Profile (INI) files with the Windows rules: sections and keys matched
// without regard to case, values trimmed and unquoted, defaults for what is
// missing, lists of names for null sections and keys, and writes that keep
// the file's other lines, comments and order.
#include "platform/kernel/internal.h"

#include <climits>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex profileMutex;
constexpr size_t MaxProfileBytes = 16u << 20; // larger files are not profiles

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file with what it says.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string text;  // as in the file, without its line break
    std::string name;  // section or key name, trimmed
    std::string value; // key value, trimmed (quotes kept)
};

struct Profile {
    std::vector<Line> lines;
    bool crlf = false;
    bool bom = false;
    bool existed = false;
};

Line ParseLine(std::string text) {
    Line line;
    line.text = std::move(text);
    std::string_view t = Trim(line.text);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        size_t close = t.find(']');
        line.kind = Line::Section;
        line.name =
            std::string(Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
        return line;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return line;
    std::string_view key = Trim(t.substr(0, eq));
    if (key.empty())
        return line;
    line.kind = Line::Key;
    line.name = std::string(key);
    line.value = std::string(Trim(t.substr(eq + 1)));
    return line;
}

// Reads the profile; false when it exists but cannot be read (then nothing
// may be written over it).
bool LoadProfile(const std::string& path, Profile& p) {
    p = Profile{};
    if (!PathExists(path))
        return true;
    std::string content;
    if (!ReadWholeFile(path, content, MaxProfileBytes))
        return false;
    p.existed = true;
    // A file from an older system in Windows-1252 is read as such; the next
    // write stores it as UTF-8.
    if (!IsValidUtf8(content))
        content = Cp1252ToUtf8(content);
    size_t pos = 0;
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        p.bom = true;
        pos = 3;
    }
    bool first = true;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        size_t end = nl == std::string::npos ? content.size() : nl;
        std::string text = content.substr(pos, end - pos);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            if (first)
                p.crlf = true;
        }
        first = false;
        p.lines.push_back(ParseLine(std::move(text)));
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return true;
}

bool SaveProfile(const std::string& path, const Profile& p) {
    std::string out;
    if (p.bom)
        out += "\xEF\xBB\xBF";
    const char* eol = p.crlf ? "\r\n" : "\n";
    for (const auto& line : p.lines) {
        out += line.text;
        out += eol;
    }
    std::string folder = FolderOf(path);
    if (!folder.empty() && !IsDirectory(folder) &&
        FullPath(folder) == FullPath(kernel::WindowsDirectory() + "/") && !MakeDirectories(folder))
        return false;
    return WriteFileReplacing(path, out);
}

// The line ranges [first, last) of every section with this name.
std::vector<std::pair<size_t, size_t>> SectionRanges(const Profile& p, std::string_view section) {
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i].kind != Line::Section || !EqualNoCase(p.lines[i].name, section))
            continue;
        size_t end = i + 1;
        while (end < p.lines.size() && p.lines[end].kind != Line::Section)
            ++end;
        ranges.push_back({i, end});
    }
    return ranges;
}

const Line* FindKey(const Profile& p, std::string_view section, std::string_view key) {
    for (auto [first, last] : SectionRanges(p, section))
        for (size_t i = first + 1; i < last; ++i)
            if (p.lines[i].kind == Line::Key && EqualNoCase(p.lines[i].name, key))
                return &p.lines[i];
    return nullptr;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Copies names as a NUL-separated list ending in a second NUL, cut to the
// buffer with the last name shortened (size-2 returned then).
int CopyList(const std::vector<std::string>& names, char* buffer, int size) {
    if (names.empty()) {
        buffer[0] = '\0';
        if (size > 1)
            buffer[1] = '\0';
        return 0;
    }
    std::string all;
    for (const auto& n : names) {
        all += n;
        all.push_back('\0');
    }
    all.push_back('\0');
    if (all.size() <= static_cast<size_t>(size)) {
        std::memcpy(buffer, all.data(), all.size());
        return static_cast<int>(all.size() - 1);
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    size_t keep = Utf8CutLength(all, static_cast<size_t>(size) - 2);
    std::memcpy(buffer, all.data(), keep);
    buffer[keep] = '\0';
    buffer[keep + 1] = '\0';
    return static_cast<int>(keep);
}

bool AddUnique(std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
        if (EqualNoCase(n, name))
            return false;
    names.push_back(name);
    return true;
}

// The path of a profile: a name without a folder lives in the Windows
// directory; the name on disk is found without regard to case.
std::string ProfilePath(const char* file) {
    std::string name = file;
    if (name.find('/') == std::string::npos) {
        std::string dir = kernel::WindowsDirectory();
        auto real = FindNameNoCase(dir, name);
        return JoinPath(dir, real ? *real : name);
    }
    return ResolvePathCase(name);
}

bool LineSafe(const char* text) {
    return IsValidUtf8(text) && std::strpbrk(text, "\r\n") == nullptr;
}

// Looks a value up; nullopt when the file, section or key is missing.
std::optional<std::string> LookUp(const char* section, const char* key, const char* file) {
    Profile p;
    if (!LoadProfile(ProfilePath(file), p))
        return std::nullopt;
    const Line* line = FindKey(p, section, key);
    if (!line)
        return std::nullopt;
    return Unquote(line->value);
}

int ReadString(const char* section, const char* key, const char* defaultText, char* buffer,
               int size, const char* file) {
    if (!buffer || size <= 0)
        return 0;
    std::string_view deflt = TrimRight(defaultText ? defaultText : "");
    if (!file || !*file)
        return kernel::CopyCut(deflt, buffer, size);
    std::lock_guard<std::mutex> lock(profileMutex);
    Profile p;
    if (!LoadProfile(ProfilePath(file), p))
        p = Profile{};
    if (!section) {
        std::vector<std::string> names;
        for (const auto& l : p.lines)
            if (l.kind == Line::Section)
                AddUnique(names, l.name);
        return CopyList(names, buffer, size);
    }
    if (!key) {
        auto ranges = SectionRanges(p, section);
        if (ranges.empty())
            return kernel::CopyCut(deflt, buffer, size);
        std::vector<std::string> names;
        for (auto [first, last] : ranges)
            for (size_t i = first + 1; i < last; ++i)
                if (p.lines[i].kind == Line::Key)
                    AddUnique(names, p.lines[i].name);
        return CopyList(names, buffer, size);
    }
    const Line* line = FindKey(p, section, key);
    if (!line)
        return kernel::CopyCut(deflt, buffer, size);
    return kernel::CopyCut(Unquote(line->value), buffer, size);
}

} // namespace
} // namespace platform

int GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                            char* buffer, int size, const char* file) {
    return platform::ReadString(section, key, defaultText, buffer, size, file);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    if (!section || !key || !file || !*file)
        return defaultValue;
    std::optional<std::string> value;
    {
        std::lock_guard<std::mutex> lock(platform::profileMutex);
        value = platform::LookUp(section, key, file);
    }
    if (!value || value->empty())
        return defaultValue;
    const std::string& v = *value;
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    int64_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > static_cast<int64_t>(INT_MAX) + 1)
            n = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return static_cast<int>(n);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    using namespace platform;
    if (!file || !*file)
        return FALSE;
    if (!section)
        return key == nullptr && value == nullptr ? TRUE : FALSE; // a flush: nothing is cached
    std::string sectionName(Trim(section));
    if (sectionName.empty() || !LineSafe(section) || std::strchr(section, ']'))
        return FALSE;
    std::string keyName = key ? std::string(Trim(key)) : std::string();
    if (key && (keyName.empty() || !LineSafe(key) || std::strchr(key, '=') || keyName[0] == ';' ||
                keyName[0] == '['))
        return FALSE;
    if (value && !LineSafe(value))
        return FALSE;

    std::lock_guard<std::mutex> lock(profileMutex);
    std::string path = ProfilePath(file);
    Profile p;
    if (!LoadProfile(path, p))
        return FALSE;
    auto ranges = SectionRanges(p, sectionName);

    if (!key) { // delete the section
        if (ranges.empty())
            return TRUE;
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            p.lines.erase(p.lines.begin() + it->first, p.lines.begin() + it->second);
        return SaveProfile(path, p) ? TRUE : FALSE;
    }
    if (!value) { // delete the key
        bool changed = false;
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            for (size_t i = it->second; i-- > it->first + 1;)
                if (p.lines[i].kind == Line::Key && EqualNoCase(p.lines[i].name, keyName)) {
                    p.lines.erase(p.lines.begin() + i);
                    changed = true;
                }
        if (!changed)
            return TRUE;
        return SaveProfile(path, p) ? TRUE : FALSE;
    }
    for (auto [first, last] : ranges)
        for (size_t i = first + 1; i < last; ++i) {
            Line& l = p.lines[i];
            if (l.kind == Line::Key && EqualNoCase(l.name, keyName)) {
                std::string text = l.name + "=" + value;
                if (text == l.text && p.existed)
                    return TRUE;
                l = ParseLine(text);
                return SaveProfile(path, p) ? TRUE : FALSE;
            }
        }
    Line newLine = ParseLine(keyName + "=" + value);
    if (!ranges.empty()) {
        // After the section's last line that is not blank.
        size_t at = ranges[0].second;
        while (at > ranges[0].first + 1 && Trim(p.lines[at - 1].text).empty())
            --at;
        p.lines.insert(p.lines.begin() + at, newLine);
    } else {
        if (!p.lines.empty() && !Trim(p.lines.back().text).empty())
            p.lines.push_back(ParseLine(""));
        p.lines.push_back(ParseLine("[" + sectionName + "]"));
        p.lines.push_back(newLine);
    }
    return SaveProfile(path, p) ? TRUE : FALSE;
}

int GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                     int size) {
    return GetPrivateProfileString(section, key, defaultText, buffer, size, "WIN.INI");
}

int GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
