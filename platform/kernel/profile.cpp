// Profile (INI) files with the Windows rules: sections and keys matched
// without regard to case, values trimmed and unquoted, defaults for what is
// missing, lists of names for null sections and keys, and writes that keep
// the file's other lines, comments and order. Each file is parsed once and
// kept, with its sections and keys indexed; it is read again only when it
// changed on disk, and each change writes it once.
#include "platform/kernel/internal.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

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

// A name as the index holds it: its letters folded, so that names equal
// without regard to case are one key.
std::u32string Folded(std::string_view name) {
    std::u32string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();)
        out.push_back(kernel::FoldCase(kernel::DecodeUtf8(name, i)));
    return out;
}

// One line of the file with what it says.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string text;  // as in the file, without its line break
    std::string name;  // section or key name, trimmed
    std::string value; // key value, trimmed (quotes kept)
};

// A section: its header line and the lines up to the next header. The lines
// before the first header form a section without one.
struct Section {
    bool hasHeader = false;
    Line header;
    std::vector<Line> lines;
    std::unordered_map<std::u32string, size_t> keys; // the first line of each key
};

struct Profile {
    std::vector<Section> sections;                                  // the first has no header
    std::unordered_map<std::u32string, std::vector<size_t>> byName; // sections in file order
    std::string eol = "\n";                                         // the file's first line break
    bool bom = false;
    bool existed = false;
    size_t bytes = 0; // the size of the file this profile writes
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

void IndexKeys(Section& s) {
    s.keys.clear();
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (s.lines[i].kind == Line::Key)
            s.keys.try_emplace(Folded(s.lines[i].name), i);
}

void IndexSections(Profile& p) {
    p.byName.clear();
    for (size_t i = 0; i < p.sections.size(); ++i)
        if (p.sections[i].hasHeader)
            p.byName[Folded(p.sections[i].header.name)].push_back(i);
}

size_t LineBytes(const Profile& p, const Line& line) {
    return line.text.size() + p.eol.size();
}

size_t CountBytes(const Profile& p) {
    size_t n = p.bom ? 3 : 0;
    for (const Section& s : p.sections) {
        if (s.hasHeader)
            n += LineBytes(p, s.header);
        for (const Line& l : s.lines)
            n += LineBytes(p, l);
    }
    return n;
}

// The profile of a file's text: lines end at CR LF, LF or a lone CR.
void ParseProfile(std::string content, Profile& p) {
    p = Profile{};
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
    p.sections.emplace_back();
    bool first = true;
    while (pos < content.size()) {
        size_t end = content.find_first_of("\r\n", pos);
        size_t next = content.size();
        if (end == std::string::npos) {
            end = content.size();
        } else {
            size_t breakLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            next = end + breakLength;
            if (first)
                p.eol = content.substr(end, breakLength);
            first = false;
        }
        Line line = ParseLine(content.substr(pos, end - pos));
        if (line.kind == Line::Section) {
            Section s;
            s.hasHeader = true;
            s.header = std::move(line);
            p.sections.push_back(std::move(s));
        } else {
            p.sections.back().lines.push_back(std::move(line));
        }
        pos = next;
    }
    for (Section& s : p.sections)
        IndexKeys(s);
    IndexSections(p);
    p.bytes = CountBytes(p);
}

std::string ProfileText(const Profile& p) {
    std::string out;
    out.reserve(p.bytes);
    if (p.bom)
        out += "\xEF\xBB\xBF";
    for (const Section& s : p.sections) {
        if (s.hasHeader) {
            out += s.header.text;
            out += p.eol;
        }
        for (const Line& l : s.lines) {
            out += l.text;
            out += p.eol;
        }
    }
    return out;
}

// What identifies a file's state on disk.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Stamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Stamp StampOf(const std::string& path) {
    Stamp s;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

// A file changed within this time of being read may change again with the
// same size and time stamp (stamps are coarse); it is not trusted until then.
constexpr time_t SettleSeconds = 2;

bool Settled(const Stamp& s) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return s.modified.tv_sec + SettleSeconds < now.tv_sec;
}

struct CachedProfile {
    Stamp stamp;
    bool trusted = false; // the stamp is enough to know the file is unchanged
    bool readable = true; // false: the file exists but is no profile that can be read
    bool pending = false; // changed in a batch of writes and not written yet
    Profile profile;
};

int batchDepth = 0; // open ProfileWriteBatch objects

std::map<std::string, CachedProfile>& Cache() {
    static std::map<std::string, CachedProfile> cache;
    return cache;
}

// The parsed file, read again when it changed on disk.
CachedProfile& Load(const std::string& path) {
    CachedProfile& c = Cache()[path];
    if (c.pending)
        return c; // what the batch changed holds until it is written
    Stamp now = StampOf(path);
    if (c.trusted && c.stamp == now)
        return c;
    c = CachedProfile{};
    c.stamp = now;
    if (!now.exists) {
        c.trusted = true;
        return c;
    }
    std::string content;
    c.readable = ReadWholeFile(path, content, MaxProfileBytes);
    if (c.readable)
        ParseProfile(std::move(content), c.profile);
    else
        c.profile = Profile{};
    c.trusted = Settled(now);
    return c;
}

bool WriteProfile(const std::string& path, CachedProfile& c) {
    const Profile& p = c.profile;
    std::string folder = FolderOf(path);
    if (!folder.empty() && !IsDirectory(folder) &&
        FullPath(folder) == FullPath(kernel::WindowsDirectory() + "/") && !MakeDirectories(folder))
        return false;
    if (!WriteFileReplacing(path, ProfileText(p)))
        return false;
    // The file on disk is what was just written.
    c.stamp = StampOf(path);
    c.trusted = c.stamp.exists;
    c.profile.existed = true;
    return true;
}

// Writes the profile now, or when the batch of writes ends.
bool SaveProfile(const std::string& path, CachedProfile& c) {
    if (c.profile.bytes > MaxProfileBytes)
        return false; // the reader would refuse it from then on
    if (batchDepth == 0)
        return WriteProfile(path, c);
    c.pending = true;
    c.profile.existed = true;
    return true;
}

// Writes every profile a batch changed; one that cannot be written is read
// again from its file when next used.
bool WritePending() {
    bool ok = true;
    for (auto& [path, c] : Cache()) {
        if (!c.pending)
            continue;
        c.pending = false;
        if (!WriteProfile(path, c)) {
            c = CachedProfile{};
            ok = false;
        }
    }
    return ok;
}

const std::vector<size_t>* SectionsNamed(const Profile& p, std::string_view section) {
    auto it = p.byName.find(Folded(section));
    return it == p.byName.end() ? nullptr : &it->second;
}

const Line* FindKey(const Profile& p, std::string_view section, std::string_view key) {
    const std::vector<size_t>* found = SectionsNamed(p, section);
    if (!found)
        return nullptr;
    std::u32string k = Folded(key);
    for (size_t index : *found) {
        const Section& s = p.sections[index];
        auto it = s.keys.find(k);
        if (it != s.keys.end())
            return &s.lines[it->second];
    }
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
    const Line* line = FindKey(Load(ProfilePath(file)).profile, section, key);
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
    const Profile& p = Load(ProfilePath(file)).profile;
    if (!section) {
        std::vector<std::string> names;
        for (const Section& s : p.sections)
            if (s.hasHeader)
                AddUnique(names, s.header.name);
        return CopyList(names, buffer, size);
    }
    if (!key) {
        const std::vector<size_t>* found = SectionsNamed(p, section);
        if (!found)
            return kernel::CopyCut(deflt, buffer, size);
        std::vector<std::string> names;
        for (size_t index : *found)
            for (const Line& l : p.sections[index].lines)
                if (l.kind == Line::Key)
                    AddUnique(names, l.name);
        return CopyList(names, buffer, size);
    }
    const Line* line = FindKey(p, section, key);
    if (!line)
        return kernel::CopyCut(deflt, buffer, size);
    return kernel::CopyCut(Unquote(line->value), buffer, size);
}

// A deletion of the section (null key) or of the key in every section of
// that name. The profile is kept as it was when the file cannot be written.
BOOL Delete(const std::string& path, CachedProfile& c, const std::string& sectionName,
            const char* key) {
    Profile& p = c.profile;
    const std::vector<size_t>* found = SectionsNamed(p, sectionName);
    if (!found)
        return TRUE;
    Profile before = p;
    bool changed = false;
    if (!key) {
        for (auto it = found->rbegin(); it != found->rend(); ++it)
            p.sections.erase(p.sections.begin() + static_cast<long>(*it));
        changed = true;
        IndexSections(p);
    } else {
        std::u32string k = Folded(key);
        for (size_t index : *found) {
            Section& s = p.sections[index];
            size_t was = s.lines.size();
            std::erase_if(
                s.lines, [&](const Line& l) { return l.kind == Line::Key && Folded(l.name) == k; });
            if (s.lines.size() != was) {
                changed = true;
                IndexKeys(s);
            }
        }
    }
    if (!changed)
        return TRUE;
    p.bytes = CountBytes(p);
    if (SaveProfile(path, c))
        return TRUE;
    p = std::move(before);
    return FALSE;
}

// Sets [section] key=value, as a new key after the section's last line that
// is not blank, or in a new section at the end.
BOOL Set(const std::string& path, CachedProfile& c, const std::string& sectionName,
         const std::string& keyName, const char* value) {
    Profile& p = c.profile;
    const std::vector<size_t>* found = SectionsNamed(p, sectionName);
    std::u32string k = Folded(keyName);
    if (found) {
        for (size_t index : *found) {
            Section& s = p.sections[index];
            auto it = s.keys.find(k);
            if (it == s.keys.end())
                continue;
            Line& l = s.lines[it->second];
            std::string text = l.name + "=" + value;
            if (text == l.text && p.existed)
                return TRUE;
            Line old = std::move(l);
            l = ParseLine(std::move(text));
            p.bytes = p.bytes - old.text.size() + l.text.size();
            if (SaveProfile(path, c))
                return TRUE;
            p.bytes = p.bytes - l.text.size() + old.text.size();
            l = std::move(old);
            return FALSE;
        }
        Section& s = p.sections[found->front()];
        size_t at = s.lines.size();
        while (at > 0 && Trim(s.lines[at - 1].text).empty())
            --at;
        // Only blank lines follow: no key's place moves.
        s.lines.insert(s.lines.begin() + static_cast<long>(at), ParseLine(keyName + "=" + value));
        s.keys.emplace(k, at);
        size_t added = LineBytes(p, s.lines[at]);
        p.bytes += added;
        if (SaveProfile(path, c))
            return TRUE;
        p.bytes -= added;
        s.lines.erase(s.lines.begin() + static_cast<long>(at));
        s.keys.erase(k);
        return FALSE;
    }
    size_t before = p.bytes;
    if (p.sections.empty())
        p.sections.emplace_back();
    Section& last = p.sections.back();
    const Line* lastLine =
        !last.lines.empty() ? &last.lines.back() : (last.hasHeader ? &last.header : nullptr);
    bool spacer = lastLine && !Trim(lastLine->text).empty();
    if (spacer) {
        last.lines.push_back(ParseLine(""));
        p.bytes += LineBytes(p, last.lines.back());
    }
    Section s;
    s.hasHeader = true;
    s.header = ParseLine("[" + sectionName + "]");
    s.lines.push_back(ParseLine(keyName + "=" + value));
    s.keys.emplace(k, 0);
    p.bytes += LineBytes(p, s.header) + LineBytes(p, s.lines[0]);
    p.sections.push_back(std::move(s));
    p.byName[Folded(sectionName)].push_back(p.sections.size() - 1);
    if (SaveProfile(path, c))
        return TRUE;
    p.sections.pop_back();
    p.byName.erase(Folded(sectionName));
    if (spacer)
        p.sections.back().lines.pop_back();
    p.bytes = before;
    return FALSE;
}

} // namespace

ProfileWriteBatch::ProfileWriteBatch() {
    std::lock_guard<std::mutex> lock(profileMutex);
    ++batchDepth;
}

ProfileWriteBatch::~ProfileWriteBatch() {
    Commit();
}

bool ProfileWriteBatch::Commit() {
    std::lock_guard<std::mutex> lock(profileMutex);
    if (!active_)
        return true;
    active_ = false;
    return --batchDepth > 0 || WritePending();
}

bool ProfileUnreadable(const char* file) {
    if (!file || !*file)
        return false;
    std::lock_guard<std::mutex> lock(profileMutex);
    return !Load(ProfilePath(file)).readable;
}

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
    if (!section) {
        if (key || value)
            return FALSE;
        std::lock_guard<std::mutex> lock(profileMutex);
        return WritePending() ? TRUE : FALSE; // a flush: what a batch changed is written now
    }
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
    CachedProfile& c = Load(path);
    if (!c.readable)
        return FALSE; // what cannot be read is never written over
    if (!key || !value)
        return Delete(path, c, sectionName, key ? keyName.c_str() : nullptr);
    return Set(path, c, sectionName, keyName, value);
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
