// The resource script's reader: directives (#define, #include), constants from
// C++ headers, and the STRINGTABLE, MENU, ACCELERATORS, DIALOG, BITMAP,
// CURSOR and ICON statements.
#include "tools/rc/script.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace rc {
namespace {

using platform::AcceleratorEntry;
using platform::MenuItemTemplate;

// Values the shorthand statements' defaults are made of, and the names the
// scripts may use without including a header.
const std::pair<const char*, int64_t> Builtins[] = {
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x0001},
    {"WS_EX_NOPARENTNOTIFY", 0x0004},
    {"WS_EX_TOPMOST", 0x0008},
    {"WS_EX_ACCEPTFILES", 0x0010},
    {"WS_EX_TRANSPARENT", 0x0020},
    {"DS_ABSALIGN", 0x01},
    {"DS_SYSMODAL", 0x02},
    {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100},
    {"ES_LEFT", 0x0000},
    {"ES_CENTER", 0x0001},
    {"ES_RIGHT", 0x0002},
    {"ES_MULTILINE", 0x0004},
    {"ES_UPPERCASE", 0x0008},
    {"ES_LOWERCASE", 0x0010},
    {"ES_PASSWORD", 0x0020},
    {"ES_AUTOVSCROLL", 0x0040},
    {"ES_AUTOHSCROLL", 0x0080},
    {"ES_NOHIDESEL", 0x0100},
    {"ES_OEMCONVERT", 0x0400},
    {"ES_READONLY", 0x0800},
    {"ES_WANTRETURN", 0x1000},
    {"BS_PUSHBUTTON", 0x00},
    {"BS_DEFPUSHBUTTON", 0x01},
    {"BS_CHECKBOX", 0x02},
    {"BS_AUTOCHECKBOX", 0x03},
    {"BS_RADIOBUTTON", 0x04},
    {"BS_3STATE", 0x05},
    {"BS_AUTO3STATE", 0x06},
    {"BS_GROUPBOX", 0x07},
    {"BS_USERBUTTON", 0x08},
    {"BS_AUTORADIOBUTTON", 0x09},
    {"BS_OWNERDRAW", 0x0B},
    {"BS_LEFTTEXT", 0x20},
    {"SS_LEFT", 0x00},
    {"SS_CENTER", 0x01},
    {"SS_RIGHT", 0x02},
    {"SS_ICON", 0x03},
    {"SS_BLACKRECT", 0x04},
    {"SS_GRAYRECT", 0x05},
    {"SS_WHITERECT", 0x06},
    {"SS_BLACKFRAME", 0x07},
    {"SS_GRAYFRAME", 0x08},
    {"SS_WHITEFRAME", 0x09},
    {"SS_SIMPLE", 0x0B},
    {"SS_LEFTNOWORDWRAP", 0x0C},
    {"SS_NOPREFIX", 0x80},
    {"LBS_NOTIFY", 0x0001},
    {"LBS_SORT", 0x0002},
    {"LBS_NOREDRAW", 0x0004},
    {"LBS_MULTIPLESEL", 0x0008},
    {"LBS_OWNERDRAWFIXED", 0x0010},
    {"LBS_OWNERDRAWVARIABLE", 0x0020},
    {"LBS_HASSTRINGS", 0x0040},
    {"LBS_USETABSTOPS", 0x0080},
    {"LBS_NOINTEGRALHEIGHT", 0x0100},
    {"LBS_MULTICOLUMN", 0x0200},
    {"LBS_WANTKEYBOARDINPUT", 0x0400},
    {"LBS_EXTENDEDSEL", 0x0800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_STANDARD", 0x00A00003},
    {"CBS_SIMPLE", 0x0001},
    {"CBS_DROPDOWN", 0x0002},
    {"CBS_DROPDOWNLIST", 0x0003},
    {"CBS_OWNERDRAWFIXED", 0x0010},
    {"CBS_OWNERDRAWVARIABLE", 0x0020},
    {"CBS_AUTOHSCROLL", 0x0040},
    {"CBS_OEMCONVERT", 0x0080},
    {"CBS_SORT", 0x0100},
    {"CBS_HASSTRINGS", 0x0200},
    {"CBS_NOINTEGRALHEIGHT", 0x0400},
    {"CBS_DISABLENOSCROLL", 0x0800},
    {"SBS_HORZ", 0x0000},
    {"SBS_VERT", 0x0001},
    {"VK_BACK", 0x08},
    {"VK_TAB", 0x09},
    {"VK_CLEAR", 0x0C},
    {"VK_RETURN", 0x0D},
    {"VK_SHIFT", 0x10},
    {"VK_CONTROL", 0x11},
    {"VK_MENU", 0x12},
    {"VK_PAUSE", 0x13},
    {"VK_CAPITAL", 0x14},
    {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},
    {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},
    {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},
    {"VK_SELECT", 0x29},
    {"VK_PRINT", 0x2A},
    {"VK_EXECUTE", 0x2B},
    {"VK_SNAPSHOT", 0x2C},
    {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},
    {"VK_HELP", 0x2F},
    {"VK_NUMPAD0", 0x60},
    {"VK_NUMPAD1", 0x61},
    {"VK_NUMPAD2", 0x62},
    {"VK_NUMPAD3", 0x63},
    {"VK_NUMPAD4", 0x64},
    {"VK_NUMPAD5", 0x65},
    {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67},
    {"VK_NUMPAD8", 0x68},
    {"VK_NUMPAD9", 0x69},
    {"VK_MULTIPLY", 0x6A},
    {"VK_ADD", 0x6B},
    {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D},
    {"VK_DECIMAL", 0x6E},
    {"VK_DIVIDE", 0x6F},
    {"VK_F1", 0x70},
    {"VK_F2", 0x71},
    {"VK_F3", 0x72},
    {"VK_F4", 0x73},
    {"VK_F5", 0x74},
    {"VK_F6", 0x75},
    {"VK_F7", 0x76},
    {"VK_F8", 0x77},
    {"VK_F9", 0x78},
    {"VK_F10", 0x79},
    {"VK_F11", 0x7A},
    {"VK_F12", 0x7B},
    {"VK_F13", 0x7C},
    {"VK_F14", 0x7D},
    {"VK_F15", 0x7E},
    {"VK_F16", 0x7F},
    {"VK_NUMLOCK", 0x90},
    {"VK_SCROLL", 0x91},
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDC_STATIC", -1},
};

// The same values as in Builtins, but usable in the constant expressions of the dialog code. They
// don't go through symbols_, so a script that redefines or undefines one of these names doesn't
// change the defaults; a changed value has to be changed in both places.
constexpr int64_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_TABSTOP = 0x00010000,
                  WS_GROUP = 0x00020000, WS_BORDER = 0x00800000, WS_POPUP = 0x80000000,
                  WS_SYSMENU = 0x00080000, WS_CAPTION = 0x00C00000, DS_SETFONT = 0x40;

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Checks a whole text, one sequence at a time. The lead byte gives the length, the following bytes
// must have the form 10xxxxxx, and the decoded value is then checked too. An empty text is valid.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80             ? 1
                  : (c & 0xE0) == 0xC0 ? 2
                  : (c & 0xF0) == 0xE0 ? 3
                  : (c & 0xF8) == 0xF0 ? 4
                                       : 0;
        // Length 0 marks a byte that can't start a sequence. The second test keeps the loop below
        // from reading past a sequence cut off by the end of the text.
        if (len == 0 || i + len > s.size())
            return false;
        uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < len; ++k) {
            unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point that needs each length, indexed by the length. It rejects
        // overlong forms: C0 80 decodes to 0 with length 2, which is below 0x80. Surrogates and
        // values above 0x10FFFF fail in the same test.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// The code point of a one-character UTF-8 text, or -1.
int32_t SingleCharacter(const std::string& s) {
    // A single byte comes back as its own value, even from 0x80 up, without a UTF-8 check.
    if (s.size() == 1)
        return static_cast<unsigned char>(s[0]);
    // Two-byte sequences reach up to U+07FF. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Longer
    // sequences, an empty text and several characters all end in -1.
    if (s.size() == 2 && static_cast<unsigned char>(s[0]) >= 0xC2 &&
        static_cast<unsigned char>(s[0]) <= 0xDF && ValidUtf8(s))
        return ((s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    return -1;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Keeps the slash, so a file name can be appended directly: "a/b.rc" gives "a/". A path without a
// folder gives an empty string, which stands for the current directory.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One line of a C++ header: "#define NAME value", "#include "file"" or
// "[static|inline] constexpr TYPE NAME = value;" (or "NAME{value};").
bool HeaderLine(const std::string& line, std::string& name, std::string& value,
                std::string& included) {
    // Returns true either with included set or with name and value set. The caller tells the two
    // apart by whether included is empty, so it must pass in fresh strings.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    if (line[i] == '#') {
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos)
            return false;
        if (line.compare(i, 7, "include") == 0) {
            // Only the quoted form counts. An #include with angle brackets has no quotes and is
            // passed over like any other line.
            size_t a = line.find('"', i);
            size_t b = a == std::string::npos ? a : line.find('"', a + 1);
            if (b == std::string::npos)
                return false;
            included = line.substr(a + 1, b - a - 1);
            return true;
        }
        if (line.compare(i, 6, "define") != 0)
            return false;
        i = line.find_first_not_of(" \t", i + 6);
        size_t e = i;
        while (e < line.size() && IdentChar(line[e]))
            ++e;
        // When nothing follows the word define, i and e are both npos, so the loop above doesn't
        // run and this test rejects the line.
        if (i == std::string::npos || e == i || (e < line.size() && line[e] == '('))
            return false; // no name, or a macro with parameters
        name = line.substr(i, e - i);
        value = line.substr(e);
        // An include guard such as "#define X_H" has no value and is not a constant.
        return !value.empty();
    }
    // The characters on both sides are checked so that a longer identifier that contains the word
    // is not taken for it.
    size_t c = line.find("constexpr");
    if (c == std::string::npos || (c > 0 && IdentChar(line[c - 1])) ||
        (c + 9 < line.size() && IdentChar(line[c + 9])))
        return false;
    // The declaration has to end on the same line, and the '=' or '{' that starts the value has to
    // come before the ';'.
    size_t semi = line.find(';', c);
    size_t eq = line.find_first_of("={", c);
    if (semi == std::string::npos || eq == std::string::npos || eq > semi)
        return false;
    // The name is found by walking back from the '=' or '{', so the type in front of it never has
    // to be parsed. An array or a function has ']' or ')' at that spot, which leaves b == e and
    // rejects the line.
    size_t e = eq;
    while (e > c && (line[e - 1] == ' ' || line[e - 1] == '\t'))
        --e;
    size_t b = e;
    while (b > c && IdentChar(line[b - 1]))
        --b;
    if (b == e || std::isdigit(static_cast<unsigned char>(line[b])))
        return false;
    name = line.substr(b, e - b);
    value = line.substr(eq + 1, semi - eq - 1);
    // For "NAME{7};" the text up to the ';' is "7}", so the closing brace is cut off.
    if (line[eq] == '{') {
        size_t close = value.rfind('}');
        if (close == std::string::npos)
            return false;
        value.erase(close);
    }
    return true;
}

// A recursive-descent reader that writes straight into the Result it was given. The parsing
// methods take tokens through Peek and Next, which run directives and cross file borders on the
// way, so statements never see either. The first error throws and ends the compile.
class Compiler {
  public:
    // The built-in names are loaded first, so a #define or a header constant with the same name
    // replaces them. Both arguments are kept by reference and must outlive the compiler.
    Compiler(const Options& options, Result& result) : options_(options), result_(result) {
        for (const auto& [name, value] : Builtins)
            symbols_[name] = value;
    }

    // Strings are sorted only at the end, since a script may spread them over several tables in
    // any order. StringTable has by then ensured that no id occurs twice.
    void Run(const std::string& path) {
        PushFile(path, Where{path, 0});
        while (!AtEnd())
            Statement();
        std::sort(result_.resources.strings.begin(), result_.resources.strings.end());
    }

  private:
    // ---- token stream with directives ----------------------------------
    struct Source {
        std::vector<Token> tokens;
        size_t pos = 0;
    };

    // Opens a script on top of the current one, so its tokens come next. `from` is the place of
    // the #include and is blamed when the file can't be read or nests too deeply.
    void PushFile(const std::string& path, const Where& from) {
        std::string text;
        if (!ReadFile(path, text))
            Fail(from, "cannot read " + path);
        if (!ValidUtf8(text))
            Fail(Where{path, 1}, "the script is not UTF-8");
        // Also stops a script that includes itself, which would otherwise push sources without
        // end. Finished files are popped, so this limits the depth and not the number of includes.
        if (sources_.size() > 20)
            Fail(from, "includes nest too deeply");
        result_.dependencies.push_back(path);
        sources_.push_back(Source{Tokenize(text, path), 0});
    }

    // Skips over directives (running them) and finished files.
    void Settle() {
        for (;;) {
            Source& s = sources_.back();
            const Token& t = s.tokens[s.pos];
            if (t.kind == Token::End && sources_.size() > 1) {
                sources_.pop_back();
                continue;
            }
            if (t.kind == Token::Directive) {
                // The token is copied because an #include of a script grows sources_, which can
                // move the Source that s and t refer to. The position moves on first, so reading
                // resumes after the #include once the new file is finished.
                Token d = t;
                ++s.pos;
                Directive(d);
                continue;
            }
            return;
        }
    }

    // The reference points into the current file's tokens. A later Peek or Next may pop that file
    // or push another, so copy the token if it is needed after such a call.
    const Token& Peek() {
        Settle();
        Source& s = sources_.back();
        return s.tokens[s.pos];
    }
    // Returns a copy, which stays valid whatever happens to the sources. End is not consumed, so
    // reading past the end keeps giving End.
    Token Next() {
        Token t = Peek();
        if (t.kind != Token::End)
            ++sources_.back().pos;
        return t;
    }
    bool AtEnd() { return Peek().kind == Token::End; }

    bool IsPunct(const Token& t, const char* p) { return t.kind == Token::Punct && t.text == p; }
    // The token is put in upper case before the comparison, so w itself must be given in upper
    // case. Keywords thus ignore case, while the constants in symbols_ are looked up as written.
    bool IsWord(const Token& t, const char* w) {
        return t.kind == Token::Name && Upper(t.text) == w;
    }
    bool Accept(const char* punct) {
        if (IsPunct(Peek(), punct)) {
            Next();
            return true;
        }
        return false;
    }
    // Consumes the token even when it is the wrong one. That does no harm, because Fail ends the
    // compile.
    void Expect(const char* punct) {
        Token t = Next();
        if (!IsPunct(t, punct))
            Fail(t.where, std::string("expected '") + punct + "' but found " + Describe(t));
    }
    std::string Describe(const Token& t) {
        switch (t.kind) {
        case Token::End:
            return "the end of the file";
        case Token::String:
            return "a string";
        case Token::Number:
            return "the number " + t.text;
        default:
            return "'" + t.text + "'";
        }
    }
    // The script was checked as UTF-8 as a whole, but resolved escapes such as \xFF can still
    // build invalid bytes, so the value is checked again.
    std::string ExpectString(const char* what) {
        Token t = Next();
        if (t.kind != Token::String)
            Fail(t.where,
                 std::string("expected ") + what + " (a quoted string) but found " + Describe(t));
        if (!ValidUtf8(t.text))
            Fail(t.where, "the string is not UTF-8");
        return t.text;
    }
    // Braces and BEGIN/END are interchangeable, and a block opened with one may be closed with the
    // other.
    void BlockOpen() {
        Token t = Next();
        if (!IsPunct(t, "{") && !IsWord(t, "BEGIN"))
            Fail(t.where, "expected '{' or BEGIN but found " + Describe(t));
    }
    // Meant as a loop condition: it consumes the closing token if it is next and otherwise
    // consumes nothing. It fails at the end of the file, so a loop over an unclosed block can't
    // run forever.
    bool BlockClose() {
        const Token& t = Peek();
        if (IsPunct(t, "}") || IsWord(t, "END")) {
            Next();
            return true;
        }
        if (t.kind == Token::End)
            Fail(t.where, "the block is not closed ('}' or END missing)");
        return false;
    }

    // ---- directives and headers ------------------------------------------
    void Directive(const Token& d) {
        std::istringstream line(d.text);
        std::string word;
        line >> word;
        std::string rest;
        std::getline(line, rest);
        if (word == "define") {
            // The rest of the line is tokenized on its own, so its line count starts afresh. The
            // directive's line is put back to make messages point at the right place.
            auto tokens = Tokenize(rest, d.where.file);
            for (auto& t : tokens)
                t.where.line = d.where.line;
            if (tokens[0].kind != Token::Name)
                Fail(d.where, "#define needs a name");
            std::string name = tokens[0].text;
            size_t pos = 1;
            if (tokens[pos].kind == Token::End)
                Fail(d.where, "#define " + name + " needs a value");
            // The value is computed now and stored as a number, not as text. After "#define A 1"
            // and "#define B A+1", B stays 2 even if A is redefined later. A repeated #define
            // simply replaces the old value.
            symbols_[name] = Evaluate(tokens, pos);
            if (tokens[pos].kind != Token::End)
                Fail(d.where, "unexpected " + Describe(tokens[pos]) + " after #define " + name);
        } else if (word == "undef") {
            std::istringstream r(rest);
            std::string name;
            r >> name;
            symbols_.erase(name);
        } else if (word == "include") {
            std::string name = IncludeName(rest, d.where);
            std::string path = FindInclude(name, d.where.file, d.where);
            // A script's tokens are read in place of the #include. Anything else is treated as a
            // C++ header, which is scanned at once and only adds constants.
            if (name.size() > 3 && Upper(name.substr(name.size() - 3)) == ".RC")
                PushFile(path, d.where);
            else
                ReadHeader(path);
        } else if (word == "pragma") {
            // nothing to do
        } else {
            Fail(d.where, "unknown directive #" + word);
        }
    }

    std::string IncludeName(const std::string& rest, const Where& where) {
        size_t a = rest.find('"');
        size_t b = a == std::string::npos ? a : rest.find('"', a + 1);
        if (b == std::string::npos)
            Fail(where, "#include needs a quoted file name");
        return rest.substr(a + 1, b - a - 1);
    }

    // Finds a file named by an #include or a BITMAP statement. The folder of the file that names
    // it is tried first, then the include folders in the order given; the first path that opens
    // wins. An absolute name ignores the folders.
    std::string FindInclude(const std::string& name, const std::string& from, const Where& where) {
        std::vector<std::string> dirs = {FolderOf(from)};
        dirs.insert(dirs.end(), options_.includeDirs.begin(), options_.includeDirs.end());
        for (auto dir : dirs) {
            if (!dir.empty() && dir.back() != '/')
                dir.push_back('/');
            std::string path = name[0] == '/' ? name : dir + name;
            std::ifstream probe(path);
            if (probe)
                return path;
        }
        Fail(where, "cannot find the included file " + name);
    }

    // Constants of a C++ header: "#define NAME value" and
    // "constexpr TYPE NAME = value;" lines. Lines that are neither, or whose
    // value is not a plain integer expression, are passed over.
    void ReadHeader(const std::string& path) {
        // The path is recorded before the header is read, so headers that include each other don't
        // recurse forever and a repeated include costs nothing.
        if (!headers_.insert(path).second)
            return;
        std::string text;
        if (!ReadFile(path, text))
            Fail(Where{path, 0}, "cannot read " + path);
        result_.dependencies.push_back(path);
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::string name, value, included;
            if (!HeaderLine(line, name, value, included))
                continue;
            if (!included.empty()) {
                // Only the nested header is given up on an error. Constants already collected from
                // it stay in symbols_.
                try {
                    ReadHeader(FindInclude(included, path, Where{path, number}));
                } catch (const Error&) {
                    // system headers and the like are not ours to read
                }
                continue;
            }
            size_t comment = value.find("//");
            if (comment != std::string::npos)
                value.erase(comment);
            try {
                auto tokens = Tokenize(value, path);
                size_t pos = 0;
                int64_t v = Evaluate(tokens, pos);
                // The whole value must have been used. In "constexpr int A = 1, B = 2;" the
                // expression stops at the comma, so neither name is stored. A value that uses a
                // name not yet known throws and is passed over too, so the order of the lines
                // matters.
                if (tokens[pos].kind == Token::End)
                    symbols_[name] = v;
            } catch (const Error&) {
            }
        }
    }

    // ---- expressions --------------------------------------------------------
    // Integer expressions with C precedence over a token vector.
    int64_t Evaluate(const std::vector<Token>& t, size_t& pos, int level = 0) {
        static const std::vector<std::vector<std::string>> levels = {
            {"|"}, {"^"}, {"&"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(levels.size()))
            return Unary(t, pos);
        int64_t v = Evaluate(t, pos, level + 1);
        // Looping here instead of recursing makes operators of one level group from the left: 10 -
        // 4 - 3 is 3. An operator of another level is left in place for the looser caller.
        for (;;) {
            const Token& op = t[pos];
            if (op.kind != Token::Punct || std::find(levels[level].begin(), levels[level].end(),
                                                     op.text) == levels[level].end())
                return v;
            ++pos;
            int64_t r = Evaluate(t, pos, level + 1);
            if (op.text == "|")
                v |= r;
            else if (op.text == "^")
                v ^= r;
            else if (op.text == "&")
                v &= r;
            else if (op.text == "<<")
                v = (r < 0 || r > 40) ? 0 : v << r;
            else if (op.text == ">>")
                v = (r < 0 || r > 40) ? 0 : v >> r;
            else if (op.text == "+")
                v += r;
            else if (op.text == "-")
                v -= r;
            else if (op.text == "*")
                v *= r;
            else {
                if (r == 0)
                    Fail(op.where, "division by zero");
                v = op.text == "/" ? v / r : v % r;
            }
            // The upper bound is that of an unsigned 32-bit number and the lower that of a signed
            // one, so both style masks such as 0x80000000 and negative coordinates are accepted.
            if (v > 0xFFFFFFFFll || v < -0x80000000ll)
                Fail(op.where, "value out of range");
        }
    }

    // Reads one operand with its signs. Signs recurse, so they may be stacked, and a parenthesis
    // starts again at the loosest level.
    int64_t Unary(const std::vector<Token>& t, size_t& pos) {
        const Token& tok = t[pos];
        if (tok.kind == Token::Punct && (tok.text == "-" || tok.text == "~" || tok.text == "+")) {
            ++pos;
            int64_t v = Unary(t, pos);
            // The complement is cut to 32 bits, which keeps it positive and within the range
            // Evaluate accepts: ~0x0F gives 0xFFFFFFF0.
            return tok.text == "-" ? -v : tok.text == "~" ? (~v & 0xFFFFFFFFll) : v;
        }
        if (tok.kind == Token::Punct && tok.text == "(") {
            ++pos;
            int64_t v = Evaluate(t, pos);
            if (!(t[pos].kind == Token::Punct && t[pos].text == ")"))
                Fail(t[pos].where, "expected ')'");
            ++pos;
            return v;
        }
        if (tok.kind == Token::Number) {
            ++pos;
            return tok.value;
        }
        if (tok.kind == Token::Name) {
            auto it = symbols_.find(tok.text);
            if (it == symbols_.end())
                Fail(tok.where, "unknown name " + tok.text);
            ++pos;
            return it->second;
        }
        Fail(tok.where, "expected a number or a name but found " + Describe(tok));
    }

    // The tokens of one expression from the script: operands and operators
    // alternating, up to the first token that cannot continue it (a comma, a
    // string, a block, an option word). With `stopAtBar` a '|' outside
    // parentheses ends it too (the terms of a style).
    int64_t Gathered(bool stopAtBar, const char* what) {
        std::vector<Token> tokens;
        // wantOperand tells whether an operand or an operator may come next. Two operands in a row
        // end the expression, so "10 GRAYED" stops after 10. A minus after an operand continues
        // it, so "5 -1" is 4 and not two numbers.
        bool wantOperand = true;
        int depth = 0;
        for (;;) {
            const Token& t = Peek();
            bool punct = t.kind == Token::Punct;
            if (wantOperand) {
                // A sign is taken, but an operand is still wanted after it.
                if (punct && (t.text == "-" || t.text == "+" || t.text == "~")) {
                } else if (punct && t.text == "(") {
                    ++depth;
                } else if (t.kind == Token::Number ||
                           (t.kind == Token::Name && !IsWord(t, "NOT"))) {
                    wantOperand = false;
                } else {
                    break;
                }
            } else {
                static const std::set<std::string> binary = {"|", "^", "&", "+",  "-",
                                                             "*", "/", "%", "<<", ">>"};
                // A ')' that this expression didn't open ends it.
                if (punct && t.text == ")" && depth > 0) {
                    --depth;
                } else if (punct && binary.count(t.text) &&
                           !(stopAtBar && depth == 0 && t.text == "|")) {
                    wantOperand = true;
                } else {
                    break;
                }
            }
            tokens.push_back(Next());
        }
        if (tokens.empty())
            Fail(Peek().where, std::string("expected ") + what + " but found " + Describe(Peek()));
        // Evaluate looks at the token after the last operand, so the list needs an End of its own.
        // It carries the last token's place for messages about an expression that breaks off.
        Token end;
        end.kind = Token::End;
        end.where = tokens.back().where;
        tokens.push_back(end);
        size_t pos = 0;
        int64_t v = Evaluate(tokens, pos);
        if (tokens[pos].kind != Token::End)
            Fail(tokens[pos].where, "unexpected " + Describe(tokens[pos]));
        return v;
    }

    int64_t Expression() { return Gathered(false, "a number or a name"); }

    // Reads an expression and checks it against inclusive bounds; besides ids it serves
    // coordinates, sizes and font sizes. The bounds must fit an int, since the value is cast to
    // one.
    int Id(const char* what, int64_t low, int64_t high) {
        // Taken before the expression is consumed, so the message points at its start.
        Where w = Peek().where;
        int64_t v = Expression();
        if (v < low || v > high)
            Fail(w, std::string(what) + " " + std::to_string(v) + " is out of range " +
                        std::to_string(low) + ".." + std::to_string(high));
        return static_cast<int>(v);
    }

    // A style: terms joined by '|', "NOT x" clears x from what came before.
    DWORD Style(DWORD base) {
        int64_t v = base;
        for (;;) {
            if (IsWord(Peek(), "NOT")) {
                Next();
                v &= ~Term();
            } else {
                v |= Term();
            }
            if (!Accept("|"))
                break;
        }
        return static_cast<DWORD>(v & 0xFFFFFFFF);
    }
    // One operand of a style (no '|' at its top).
    int64_t Term() { return Gathered(true, "a style"); }

    // ---- statements -----------------------------------------------------------
    bool IsType(const Token& t) {
        static const char* types[] = {"MENU", "ACCELERATORS", "DIALOG", "BITMAP", "CURSOR", "ICON"};
        for (const char* ty : types)
            if (IsWord(t, ty))
                return true;
        return false;
    }

    // Makes a resource id from a single token. A number or a known constant gives a numeric id;
    // any other word, or a string, is the name itself, with its case kept. Exactly one of the two
    // fields is set, and callers test id.number for zero to tell which.
    platform::ResourceId Name(const Token& t) {
        platform::ResourceId id;
        int64_t number = -1;
        if (t.kind == Token::Number)
            number = t.value;
        else if (t.kind == Token::Name && symbols_.count(t.text))
            number = symbols_[t.text];
        // A constant with a negative value doesn't count as a number, so its word is used as the
        // name. Zero does count and is then rejected.
        if (number >= 0 || t.kind == Token::Number) {
            if (number < 1 || number > 0xFFFF)
                Fail(t.where, "a resource number must be 1..65535");
            id.number = static_cast<WORD>(number);
            return id;
        }
        if (t.kind != Token::Name && t.kind != Token::String)
            Fail(t.where, "expected a resource name but found " + Describe(t));
        if (t.text.empty())
            Fail(t.where, "a resource name may not be empty");
        id.name = t.text;
        return id;
    }

    // Reads one top-level statement: the name and type, a duplicate check, the load options and
    // then the body, which a method for the type reads.
    void Statement() {
        Token first = Next();
        if (IsWord(first, "STRINGTABLE")) {
            SkipLoadOptions();
            StringTable();
            return;
        }
        Token name, type;
        // Both "10 MENU" and "MENU 10" are accepted. A type word comes first as the type unless
        // another type word follows, in which case it is the name: "ICON BITMAP" is a bitmap named
        // ICON. If a block follows at once, the name is missing and the other branch reports it.
        if (IsType(first) && !IsType(Peek()) && !IsPunct(Peek(), "{") && !IsWord(Peek(), "BEGIN")) {
            type = first;
            name = Next();
        } else {
            name = first;
            type = Next();
            if (!IsType(type))
                Fail(type.where,
                     "expected a resource type (STRINGTABLE, MENU, ACCELERATORS, DIALOG, "
                     "BITMAP, CURSOR, ICON) after " +
                         Describe(name));
        }
        platform::ResourceId id = Name(name);
        std::string kind = Upper(type.text);
        // The type is part of the key, so a menu and a dialog may share an id. Number 10 gives
        // "MENU:#10" and the name Main gives "MENU:MAIN", so names that differ only in case count
        // as duplicates.
        std::string key =
            kind + ":" + (id.number ? "#" + std::to_string(id.number) : Upper(id.name));
        if (!seen_.insert(key).second)
            Fail(name.where, kind + " " + Describe(name) + " is defined twice");
        SkipLoadOptions();
        auto& r = result_.resources;
        if (kind == "MENU") {
            // The entry is added empty and filled in place. Statements don't nest, so nothing is
            // added to the same list while the body method holds a reference into it.
            r.menus.push_back({id, {}});
            BlockOpen();
            MenuItems(r.menus.back().value.items, 0);
        } else if (kind == "ACCELERATORS") {
            r.accelerators.push_back({id, {}});
            Accelerators(r.accelerators.back().value);
        } else if (kind == "DIALOG") {
            r.dialogs.push_back({id, {}});
            Dialog(r.dialogs.back().value);
        } else if (kind == "BITMAP") {
            r.bitmaps.push_back({id, {}});
            Bitmap(r.bitmaps.back().value, name.where);
        } else if (kind == "CURSOR") {
            r.cursors.push_back({id, {}});
            Cursor(r.cursors.back().value);
        } else {
            r.icons.push_back({id, {}});
            Icon(r.icons.back().value);
        }
    }

    // These words are accepted in any order and number and have no effect on the result. The outer
    // loop repeats until a full pass over the list finds none of them.
    void SkipLoadOptions() {
        static const char* options[] = {"PRELOAD",     "LOADONCALL", "FIXED", "MOVEABLE",
                                        "DISCARDABLE", "PURE",       "IMPURE"};
        for (;;) {
            bool any = false;
            for (const char* o : options)
                if (IsWord(Peek(), o)) {
                    Next();
                    any = true;
                }
            if (!any)
                return;
        }
    }

    void StringTable() {
        BlockOpen();
        auto& strings = result_.resources.strings;
        while (!BlockClose()) {
            Where w = Peek().where;
            // Zero is a valid string id here, unlike a resource number, which starts at 1. The
            // comma after it is optional.
            int id = Id("string id", 0, 0xFFFF);
            Accept(",");
            std::string text = ExpectString("the string's text");
            while (Peek().kind == Token::String) // adjacent strings join
                text += ExpectString("the string's text");
            // stringIds_ belongs to the compiler, so an id is also caught when it comes back in a
            // later table.
            if (!stringIds_.insert(id).second)
                Fail(w, "string id " + std::to_string(id) + " is defined twice");
            strings.push_back({static_cast<WORD>(id), text});
        }
    }

    // Reads options separated by commas or just by spaces and returns their combined bits. It
    // stops in front of the first token that isn't an option, which is normally the next item or
    // the start of a block.
    UINT MenuOptions(bool popup) {
        UINT flags = 0;
        for (;;) {
            const Token& t = Peek();
            // opt is the token that may be an option: t itself, or the one after a comma. After
            // the Next below, t may no longer exist, so only its address is compared from then on.
            const Token* opt = &t;
            if (IsPunct(t, ",")) {
                Next();
                opt = &Peek();
            } else if (t.kind != Token::Name) {
                return flags;
            }
            std::string w = opt->kind == Token::Name ? Upper(opt->text) : "";
            static const std::pair<const char*, UINT> words[] = {
                {"GRAYED", MenuItemTemplate::Grayed},
                {"INACTIVE", MenuItemTemplate::Inactive},
                {"CHECKED", MenuItemTemplate::Checked},
                {"MENUBARBREAK", MenuItemTemplate::MenuBarBreak},
                {"MENUBREAK", MenuItemTemplate::MenuBreak},
                {"HELP", MenuItemTemplate::Help}};
            UINT f = 0;
            for (const auto& [word, bit] : words)
                if (w == word)
                    f = bit;
            // Without a comma, an unknown word simply belongs to the next statement and is left
            // alone. After a comma an option is required, so the same word is an error.
            if (f == 0) {
                if (opt != &t) // a comma with no option after it
                    Fail(opt->where,
                         "expected a menu option (GRAYED, INACTIVE, CHECKED, MENUBREAK, "
                         "MENUBARBREAK, HELP) but found " +
                             Describe(*opt));
                return flags;
            }
            (void)popup;
            Next();
            flags |= f;
        }
    }

    // Fills one menu level and calls itself for each popup.
    void MenuItems(std::vector<MenuItemTemplate>& items, int depth) {
        // The menu itself is level 0, so popups may nest eight deep and the ninth fails. This
        // bounds the recursion.
        if (depth > 8)
            Fail(Peek().where, "popups nest too deeply");
        while (!BlockClose()) {
            Token t = Next();
            MenuItemTemplate item;
            if (IsWord(t, "MENUITEM")) {
                if (IsWord(Peek(), "SEPARATOR")) {
                    Next();
                    // A separator has no text or id of its own, so those fields keep their
                    // defaults.
                    item.flags = MenuItemTemplate::Separator;
                } else {
                    item.text = ExpectString("the item's text");
                    Expect(",");
                    item.id = static_cast<WORD>(Id("menu id", 0, 0xFFFF));
                    item.flags = MenuOptions(false);
                }
            } else if (IsWord(t, "POPUP")) {
                item.text = ExpectString("the popup's text");
                // The Popup bit is set here, so it is present even when the popup has no options.
                // A popup takes no id.
                item.flags = MenuItemTemplate::Popup | MenuOptions(true);
                BlockOpen();
                MenuItems(item.items, depth + 1);
            } else {
                Fail(t.where, "expected MENUITEM or POPUP but found " + Describe(t));
            }
            // The item is added only when complete, with its whole submenu, which the move hands
            // over without copying it.
            items.push_back(std::move(item));
        }
    }

    // Reads "event, command, options" entries. What the event means depends on options that come
    // after it, so it is only held at first and turned into a key once they are all known.
    void Accelerators(platform::AcceleratorTemplate& table) {
        BlockOpen();
        while (!BlockClose()) {
            // A copy, because the event's place and kind are needed after many more tokens have
            // been read.
            Token event = Peek();
            std::string text;
            int64_t number = -1;
            if (event.kind == Token::String) {
                // Taken directly instead of through ExpectString, so a single byte from an escape
                // is not rejected as invalid UTF-8.
                text = Next().text;
            } else {
                number = Expression();
            }
            Expect(",");
            AcceleratorEntry e;
            e.command = static_cast<WORD>(Id("command id", 0, 0xFFFF));
            bool virtKey = false, ascii = false;
            // An entry ends where no comma follows.
            while (Accept(",")) {
                Token o = Next();
                std::string w = o.kind == Token::Name ? Upper(o.text) : "";
                if (w == "VIRTKEY")
                    virtKey = true;
                else if (w == "ASCII")
                    ascii = true;
                else if (w == "SHIFT")
                    e.flags |= AcceleratorEntry::Shift;
                else if (w == "CONTROL")
                    e.flags |= AcceleratorEntry::Control;
                else if (w == "ALT")
                    e.flags |= AcceleratorEntry::Alt;
                else if (w == "NOINVERT")
                    e.flags |= AcceleratorEntry::NoInvert;
                else
                    Fail(o.where,
                         "expected VIRTKEY, ASCII, SHIFT, CONTROL, ALT or NOINVERT but found " +
                             Describe(o));
            }
            if (virtKey && ascii)
                Fail(event.where, "an accelerator is either VIRTKEY or ASCII");
            // ALT and NOINVERT are allowed without VIRTKEY. An entry with neither VIRTKEY nor
            // ASCII is treated as a character.
            if (!virtKey && (e.flags & (AcceleratorEntry::Shift | AcceleratorEntry::Control)))
                Fail(event.where,
                     "SHIFT and CONTROL need VIRTKEY (use \"^X\" for a control character)");
            int64_t key;
            // The second test catches an expression with a negative value: it must not be handled
            // as text, and the range check below rejects it.
            if (number >= 0 || event.kind != Token::String) {
                key = number;
            } else if (text.size() == 2 && text[0] == '^') {
                // "^c" and "^C" both give 'C' - '@' = 3. The range '@' to '_' covers 0 to 31, of
                // which 0 is rejected by the range check below.
                char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
                if (virtKey || c < '@' || c > '_')
                    Fail(event.where, "\"^X\" needs a letter and no VIRTKEY");
                key = c - '@';
            } else {
                int32_t c = SingleCharacter(text);
                // 0x80 to 0x9F are control characters in Latin-1 and Unicode and can't be typed as
                // a key's character, so they are refused; 0xA0 to 0xFF are accepted.
                if (c < 0 || (c >= 0x80 && c < 0xA0) || c > 0xFF)
                    Fail(event.where, "an accelerator's key is one character (up to U+00FF)");
                if (virtKey) {
                    if (!std::isalnum(c))
                        Fail(event.where, "a VIRTKEY character must be a letter or a digit");
                    // Virtual-key codes of letters equal their upper-case ASCII codes, so "a" with
                    // VIRTKEY becomes 0x41.
                    c = std::toupper(c);
                }
                key = c;
            }
            if (key < 1 || key > 0xFF)
                Fail(event.where, "an accelerator's key must be 1..255");
            e.key = static_cast<WORD>(key);
            if (virtKey)
                e.flags |= AcceleratorEntry::VirtKey;
            table.entries.push_back(e);
        }
    }

    // Reads the position and size, then optional clauses in any order, then the block of controls.
    // A repeated clause replaces the earlier one.
    void Dialog(platform::DialogTemplate& d) {
        d.x = Id("x", -32768, 32767);
        Expect(",");
        d.y = Id("y", -32768, 32767);
        Expect(",");
        d.cx = Id("width", 0, 32767);
        Expect(",");
        d.cy = Id("height", 0, 32767);
        // The style bits that depend on other clauses are added after the loop, so it makes no
        // difference whether CAPTION or FONT stands before or after STYLE.
        bool styled = false, captioned = false, font = false;
        DWORD style = 0;
        for (;;) {
            const Token& t = Peek();
            if (IsWord(t, "STYLE")) {
                Next();
                style = Style(0);
                styled = true;
            } else if (IsWord(t, "EXSTYLE")) {
                Next();
                d.exStyle = Style(0);
            } else if (IsWord(t, "CAPTION")) {
                Next();
                d.caption = ExpectString("the caption");
                captioned = true;
            } else if (IsWord(t, "FONT")) {
                Next();
                d.fontSize = Id("font size", 1, 255);
                Expect(",");
                d.fontFace = ExpectString("the font's face name");
                font = true;
            } else if (IsWord(t, "MENU")) {
                Next();
                auto id = Name(Next());
                // The template keeps the menu as text: number 10 is stored as "#10" and a name as
                // it is.
                d.menu = id.number ? "#" + std::to_string(id.number) : id.name;
            } else if (IsWord(t, "CLASS")) {
                Next();
                Token c = Next();
                if (c.kind != Token::String && c.kind != Token::Name)
                    Fail(c.where, "expected a class name");
                d.className = c.text;
            } else {
                break;
            }
        }
        // Without STYLE the default is 0x80880000, and a caption turns it into 0x80C80000. The
        // caption and font bits are added to an explicit style as well, so a NOT in STYLE can't
        // remove them.
        d.style = styled ? style : static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (captioned)
            d.style |= WS_CAPTION;
        if (font)
            d.style |= DS_SETFONT;
        BlockOpen();
        while (!BlockClose())
            d.items.push_back(Control());
    }

    // Reads one control in one of three layouts: the general CONTROL, ICON with its optional size,
    // or a shorthand whose class and default style come from the table.
    platform::DialogItemTemplate Control() {
        Token t = Next();
        std::string w = t.kind == Token::Name ? Upper(t.text) : "";
        platform::DialogItemTemplate c;
        // One shorthand statement: its keyword in upper case, the window class, the style bits on
        // top of the common base, and whether a text comes before the id.
        struct Shorthand {
            const char* word;
            const char* cls;
            int64_t style;
            bool hasText;
        };
        static const Shorthand shorthands[] = {
            {"LTEXT", "STATIC", 0x00 | WS_GROUP, true},
            {"RTEXT", "STATIC", 0x02 | WS_GROUP, true},
            {"CTEXT", "STATIC", 0x01 | WS_GROUP, true},
            {"PUSHBUTTON", "BUTTON", 0x00 | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "BUTTON", 0x01 | WS_TABSTOP, true},
            {"CHECKBOX", "BUTTON", 0x02 | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "BUTTON", 0x03 | WS_TABSTOP, true},
            {"RADIOBUTTON", "BUTTON", 0x04, true},
            {"AUTORADIOBUTTON", "BUTTON", 0x09, true},
            {"GROUPBOX", "BUTTON", 0x07, true},
            {"EDITTEXT", "EDIT", 0x00 | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", "LISTBOX", 0x01 | WS_BORDER, false},
            {"COMBOBOX", "COMBOBOX", 0x01 | WS_TABSTOP, false},
            {"SCROLLBAR", "SCROLLBAR", 0x00, false},
        };
        // Given to each control before its own style terms, so a script can take a bit away again:
        // "NOT WS_VISIBLE" makes a hidden control.
        const int64_t base = WS_CHILD | WS_VISIBLE;
        if (w == "CONTROL") {
            c.text = ControlText();
            Expect(",");
            // -1 is allowed because IDC_STATIC, the usual id of a label, has that value.
            c.id = Id("control id", -1, 0xFFFF);
            Expect(",");
            Token cls = Next();
            if (cls.kind != Token::String && cls.kind != Token::Name)
                Fail(cls.where, "expected the control's class but found " + Describe(cls));
            c.className = cls.text;
            Expect(",");
            // In this layout the style is required and stands before the rectangle; in the
            // shorthands it is optional and comes after it.
            c.style = Style(static_cast<DWORD>(base));
            Expect(",");
            Rect(c);
            if (Accept(","))
                c.exStyle = Style(0);
            return c;
        }
        if (w == "ICON") {
            c.className = "STATIC";
            c.text = ControlText();
            Expect(",");
            c.id = Id("control id", -1, 0xFFFF);
            Expect(",");
            c.x = Id("x", -32768, 32767);
            Expect(",");
            c.y = Id("y", -32768, 32767);
            // 0x03 is SS_ICON, so the full default is 0x50000003. It is set before the optional
            // parts because Style starts from it.
            c.style = static_cast<DWORD>(base | 0x03);
            // The options can only be given in order: a style needs the size before it, and an
            // extended style needs the style.
            if (Accept(",")) {
                c.cx = Id("width", 0, 32767);
                Expect(",");
                c.cy = Id("height", 0, 32767);
                if (Accept(","))
                    c.style = Style(c.style);
                if (Accept(","))
                    c.exStyle = Style(0);
            }
            return c;
        }
        for (const auto& s : shorthands) {
            if (w != s.word)
                continue;
            c.className = s.cls;
            if (s.hasText) {
                c.text = ExpectString("the control's text");
                Expect(",");
            }
            c.id = Id("control id", -1, 0xFFFF);
            Expect(",");
            Rect(c);
            // PUSHBUTTON, for example, starts at 0x50000000 | 0x00010000 = 0x50010000, to which
            // the script's own terms are then applied.
            c.style = static_cast<DWORD>(base | s.style);
            if (Accept(","))
                c.style = Style(c.style);
            if (Accept(","))
                c.exStyle = Style(0);
            return c;
        }
        Fail(t.where,
             "expected a control statement (CONTROL, LTEXT, PUSHBUTTON, EDITTEXT, ...) but found " +
                 Describe(t));
    }

    // The text of a control that may instead name a resource. A number or a known constant becomes
    // '#' and its value, so a constant worth 101 gives "#101". An unknown word is used as the text
    // itself.
    std::string ControlText() {
        Token t = Peek();
        if (t.kind == Token::String)
            return ExpectString("the control's text");
        Next();
        if (t.kind == Token::Number || (t.kind == Token::Name && symbols_.count(t.text))) {
            int64_t v = t.kind == Token::Number ? t.value : symbols_[t.text];
            return "#" + std::to_string(v);
        }
        if (t.kind == Token::Name)
            return t.text;
        Fail(t.where, "expected the control's text but found " + Describe(t));
    }

    // The rectangle shared by CONTROL and the shorthands. Positions may be negative, sizes may
    // not.
    void Rect(platform::DialogItemTemplate& c) {
        c.x = Id("x", -32768, 32767);
        Expect(",");
        c.y = Id("y", -32768, 32767);
        Expect(",");
        c.cx = Id("width", 0, 32767);
        Expect(",");
        c.cy = Id("height", 0, 32767);
    }

    // ---- pictures ----------------------------------------------------------------
    // "c=value c=value ..." with one ASCII character per entry.
    std::map<char, std::string> Palette(const Token& t) {
        std::map<char, std::string> palette;
        std::istringstream in(t.text);
        std::string entry;
        while (in >> entry) {
            // The length test comes first, which makes entry[1] and a non-empty value certain for
            // the rest.
            if (entry.size() < 3 || entry[1] != '=' || static_cast<unsigned char>(entry[0]) >= 0x80)
                Fail(t.where, "a palette entry is one character, '=' and a value: " + entry);
            if (!palette.emplace(entry[0], entry.substr(2)).second)
                Fail(t.where, std::string("the palette names '") + entry[0] + "' twice");
        }
        if (palette.empty())
            Fail(t.where, "the palette is empty");
        return palette;
    }

    // The '#' is optional: "#FF8000" and "FF8000" both give 0xFF8000. The digits are checked
    // before std::stoul runs, so bad input gives an error with its place and not a standard
    // exception without one.
    uint32_t Colour(const std::string& v, const Where& where) {
        std::string hex = !v.empty() && v[0] == '#' ? v.substr(1) : v;
        if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            Fail(where, "a colour is six hex digits RRGGBB: " + v);
        return static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    }

    // The rows of a picture: equal lengths, characters of the palette only.
    std::vector<std::string> Rows(const std::map<char, std::string>& palette, int& width) {
        std::vector<std::string> rows;
        // -1 means that no row has been read yet; the first row sets the width for the others.
        width = -1;
        while (!BlockClose()) {
            Token t = Next();
            if (t.kind != Token::String)
                Fail(t.where,
                     "expected a row of pixels (a quoted string) but found " + Describe(t));
            Accept(",");
            if (t.text.empty() || t.text.size() > 4096)
                Fail(t.where, "a row holds 1..4096 pixels");
            if (width >= 0 && static_cast<int>(t.text.size()) != width)
                Fail(t.where, "this row has " + std::to_string(t.text.size()) +
                                  " pixels, the first had " + std::to_string(width));
            // One byte is one pixel. Palette characters are ASCII, so a multi-byte character in a
            // row fails here at its first byte.
            for (char c : t.text)
                if (!palette.count(c))
                    Fail(t.where, std::string("the character '") + c + "' is not in the palette");
            width = static_cast<int>(t.text.size());
            rows.push_back(t.text);
            if (rows.size() > 4096)
                Fail(t.where, "a picture holds at most 4096 rows");
        }
        if (rows.empty())
            Fail(Peek().where, "the picture has no rows");
        return rows;
    }

    // Consumes the keyword and the string but leaves the parsing to Palette, so callers keep the
    // token's place for messages about its values.
    Token PaletteToken() {
        if (!IsWord(Peek(), "PALETTE"))
            Fail(Peek().where, "expected PALETTE \"c=value ...\" but found " + Describe(Peek()));
        Next();
        Token t = Next();
        if (t.kind != Token::String)
            Fail(t.where, "PALETTE needs a quoted list of entries");
        return t;
    }

    // A string after the type names a PNG file; otherwise the picture is drawn in the script with
    // a palette and rows.
    void Bitmap(platform::BitmapResource& b, const Where& where) {
        if (Peek().kind == Token::String) {
            Token file = Next();
            std::string path = FindInclude(file.text, file.where.file, file.where);
            // Added to the dependencies like a script or header, so the depfile makes the output
            // rebuild when the picture changes.
            result_.dependencies.push_back(path);
            ReadPng(path, file.where, b);
            return;
        }
        BlockOpen();
        Token pt = PaletteToken();
        auto palette = Palette(pt);
        std::map<char, uint8_t> index;
        for (const auto& [c, v] : palette) {
            // The index is the palette's size before the colour is added, so the order of these
            // two lines matters. The map goes by character, so "b=0000FF a=FF0000" gives a index 0
            // and b index 1. ASCII characters allow at most 128 entries, which fit a uint8_t.
            index[c] = static_cast<uint8_t>(b.palette.size());
            b.palette.push_back(Colour(v, pt.where));
        }
        int width = 0;
        auto rows = Rows(palette, width);
        (void)where;
        b.width = width;
        b.height = static_cast<int>(rows.size());
        for (const auto& row : rows)
            for (char c : row) {
                // An inline bitmap keeps both forms of each pixel: the palette index and the
                // colour it stands for.
                b.indices.push_back(index[c]);
                b.pixels.push_back(b.palette[index[c]]);
            }
    }

    void Cursor(platform::CursorResource& cur) {
        BlockOpen();
        // The characters used when the script gives no PALETTE. A PALETTE replaces the whole set
        // and doesn't add to it, so each character used in the rows must then be listed.
        std::map<char, std::string> palette = {
            {'.', "transparent"}, {'#', "black"}, {'o', "white"}, {'~', "inverse"}};
        Where paletteWhere = Peek().where;
        // HOTSPOT and PALETTE are both optional and may come in either order, but must stand
        // before the rows.
        for (;;) {
            if (IsWord(Peek(), "HOTSPOT")) {
                Next();
                cur.hotX = Id("hot spot x", 0, 4095);
                Expect(",");
                cur.hotY = Id("hot spot y", 0, 4095);
            } else if (IsWord(Peek(), "PALETTE")) {
                Token t = PaletteToken();
                palette = Palette(t);
                paletteWhere = t.where;
            } else {
                break;
            }
        }
        std::map<char, uint8_t> value;
        for (const auto& [c, v] : palette) {
            std::string u = Upper(v);
            // 255 marks a word that is none of the four; it works only while no cursor value is
            // 255 itself.
            value[c] = u == "TRANSPARENT" ? platform::CursorResource::Transparent
                       : u == "BLACK"     ? platform::CursorResource::Black
                       : u == "WHITE"     ? platform::CursorResource::White
                       : u == "INVERSE"   ? platform::CursorResource::Inverse
                                          : 255;
            if (value[c] == 255)
                Fail(paletteWhere,
                     "a cursor's colours are black, white, transparent or inverse: " + v);
        }
        int width = 0;
        auto rows = Rows(palette, width);
        cur.width = width;
        cur.height = static_cast<int>(rows.size());
        // This can only be checked once the rows have given the size. Coordinates start at 0, so
        // in a cursor 32 pixels wide the last valid x is 31.
        if (cur.hotX >= cur.width || cur.hotY >= cur.height)
            Fail(paletteWhere, "the hot spot lies outside the cursor");
        for (const auto& row : rows)
            for (char c : row)
                cur.pixels.push_back(value[c]);
    }

    // An icon always needs a PALETTE. Its entries are colours or the word transparent, in any
    // case.
    void Icon(platform::IconResource& icon) {
        BlockOpen();
        Token pt = PaletteToken();
        auto palette = Palette(pt);
        int width = 0;
        auto rows = Rows(palette, width);
        icon.width = width;
        icon.height = static_cast<int>(rows.size());
        for (const auto& row : rows)
            for (char c : row) {
                const std::string& v = palette[c];
                bool clear = Upper(v) == "TRANSPARENT";
                // mask and pixels grow together, one entry per pixel. A transparent pixel has mask
                // 1 and colour 0, which keeps it apart from an opaque black one with mask 0.
                icon.mask.push_back(clear ? 1 : 0);
                icon.pixels.push_back(clear ? 0 : Colour(v, pt.where));
            }
    }

    const Options& options_;
    Result& result_;
    std::vector<Source> sources_;
    // Constants from the built-in table, #define lines and headers, all in one set. Names are
    // case-sensitive.
    std::map<std::string, int64_t> symbols_;
    // Paths of the headers already scanned or being scanned; each is read once.
    std::set<std::string> headers_;
    // "TYPE:name" keys of the resources defined so far, across all included scripts.
    std::set<std::string> seen_;
    std::set<int> stringIds_;
};

} // namespace

// Fail throws rc::Error out of here, so the caller gets either a complete result or none. The
// compiler writes into the local result through a reference.
Result CompileScript(const std::string& path, const Options& options) {
    Result result;
    Compiler compiler(options, result);
    compiler.Run(path);
    return result;
}

} // namespace rc
