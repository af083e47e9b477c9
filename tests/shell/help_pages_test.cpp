// The help pages that come with the program: every keyword of the index
// reaches an existing page, keywords with blanks and umlauts included, and
// every keyword the program's code passes to WinHelp leads to a page that
// claims it.
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values, which umlaut bytes can
    // be as plain char. In the default C locale those bytes stay unchanged, so "Über" becomes
    // "Über", not "über".
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The index's keywords (lower case) and their pages.
std::map<std::string, std::string> ReadIndex(const std::filesystem::path& folder) {
    std::map<std::string, std::string> pages;
    std::ifstream index(folder / "index.txt");
    std::string line;
    while (std::getline(index, line)) {
        // Splits at the first tab: keyword before it, page after it. Blank lines, lines starting
        // with '#' and lines without a tab are skipped, and of two equal keywords the later one
        // wins.
        size_t tab = line.find('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos)
            pages[Lower(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return pages;
}

// A source file as tokens: identifiers, string literals (decoded, with a
// leading '"') and single punctuation characters; comments dropped.
std::vector<std::string> Tokens(const std::string& s) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        // Stops on the line break itself, which the next round drops as white space.
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (s.compare(i, 2, "/*") == 0) {
            // The search starts behind the opening two characters, so that their star can't serve
            // as the star of the closing pair.
            i = s.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            i += 2;
        } else if (c == '"' || c == '\'') {
            // Character literals are read the same way but not stored. They must still be stepped
            // over as a whole, or a quote character inside one would be taken for the start of a
            // string.
            std::string text(1, '"');
            for (++i; i < s.size() && s[i] != c; ++i) {
                if (s[i] != '\\' || i + 1 >= s.size()) {
                    text += s[i];
                } else if (s[i + 1] == 'x') {
                    // Takes at most two hex digits, so \xFC gives the single byte 0xFC. i is then
                    // set to the last digit, because the loop's own ++i moves on from there.
                    size_t end = i + 2;
                    while (end < s.size() && std::isxdigit(static_cast<unsigned char>(s[end])) &&
                           end < i + 4)
                        ++end;
                    text += static_cast<char>(std::stoi(s.substr(i + 2, end - i - 2), nullptr, 16));
                    i = end - 1;
                } else {
                    // For other escapes the character after the backslash is taken as it stands,
                    // so an escaped quote neither ends the literal nor leaves its backslash in the
                    // text.
                    text += s[++i];
                }
            }
            ++i;
            if (c == '"')
                tokens.push_back(text);
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            tokens.push_back(s.substr(i, end - i));
            i = end;
        } else {
            // Operators come out one character at a time: "->" gives "-" and ">". A call through a
            // pointer therefore still shows the method's name followed directly by "(".
            if (!std::isspace(static_cast<unsigned char>(c)))
                tokens.push_back(std::string(1, c));
            ++i;
        }
    }
    return tokens;
}

// An empty literal is the quote mark alone, which is why callers also ask for a size above 1
// before they cut the mark off.
bool IsLiteral(const std::string& token) {
    return !token.empty() && token[0] == '"';
}

// Goes by the name alone: "key" anywhere in it, in any case. The two WinHelp command constants are
// excluded, or they would be followed as if they held keywords.
bool NamesAKey(const std::string& name) {
    return Lower(name).find("key") != std::string::npos && name != "HELP_KEY" &&
           name != "HELP_PARTIALKEY";
}

// The keywords the code passes to WinHelp: the texts at every help call
// (WinHelp and the dialogs' Help and ShowDialogHelp), and, where the call
// passes a keyword variable or function, the texts assigned to it or
// returned by it.
std::set<std::string> KeywordsInTheCode() {
    std::set<std::string> keywords;
    // All files are read into tokens before the first pass, because a member named at a call in
    // one file may get its text in another.
    std::vector<std::pair<std::string, std::vector<std::string>>> files;
    for (const char* folder : {"shell", "editor", "kerning", "exchange", "document", "common"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(tessaril_test::SourceDir() / folder)) {
            std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".h")
                files.emplace_back(entry.path().string(), Tokens(ReadFile(entry.path())));
        }
    // Names of keyword variables and functions: members (capitalised) are
    // looked for everywhere, locals and parameters in their own file.
    std::set<std::string> members;
    std::map<std::string, std::set<std::string>> locals;
    for (const auto& [file, t] : files)
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            // A "void" or "BOOL" in front marks a declaration or definition, not a call.
            if ((t[i] != "WinHelp" && t[i] != "Help" && t[i] != "ShowDialogHelp") ||
                t[i + 1] != "(" || (i > 0 && (t[i - 1] == "void" || t[i - 1] == "BOOL")))
                continue;
            int depth = 0;
            // Starts at the opening parenthesis, so a call with one argument is covered too.
            // Commas count at depth 1 alone: in WinHelp(w, file, HELP_KEY, Pick(a, b)) the last
            // one is that before Pick, and the comma between a and b is ignored.
            size_t lastComma = i + 1;
            size_t end = i + 1;
            for (; end < t.size(); ++end) {
                depth += t[end] == "(" ? 1 : t[end] == ")" ? -1 : 0;
                if (depth == 1 && t[end] == ",")
                    lastComma = end;
                if (depth == 0)
                    break;
            }
            // Looks through the last argument. A choice between two literals there yields both.
            for (size_t k = lastComma + 1; k < end; ++k) {
                if (IsLiteral(t[k]) && t[k].size() > 1)
                    keywords.insert(t[k].substr(1));
                else if (NamesAKey(t[k]))
                    (std::isupper(static_cast<unsigned char>(t[k][0])) ? members : locals[file])
                        .insert(t[k]);
            }
        }
    // Second pass: finds where the names gathered above get their texts. It needs the complete set
    // of members, so it can't be merged with the first.
    for (const auto& [file, t] : files)
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            const std::string& name = t[i];
            if (!members.count(name) && !locals[file].count(name))
                continue;
            size_t k = i + 1;
            if (t[k] == "[" && k + 2 < t.size() && t[k + 1] == "]")
                k += 2; // an array of keywords
            bool assigned = t[k] == "=";
            // Matches a function without parameters that is followed by its body, so a mere call
            // such as Key() with ";" or "," after it is passed over.
            bool function = t[k] == "(" && k + 2 < t.size() && t[k + 1] == ")" &&
                            (t[k + 2] == "{" || (t[k + 2] == "const" && t[k + 3] == "{"));
            if (!assigned && !function)
                continue;
            // The texts up to the end of the statement, or of the function's body.
            int depth = 0;
            // An array's braces raise the depth, so its texts are all read before the closing ";"
            // ends the statement. The "}" test lowers the depth for assignments as well, though it
            // ends the loop for functions alone.
            for (++k; k < t.size(); ++k) {
                if (t[k] == "{")
                    ++depth;
                if (t[k] == "}" && --depth <= 0 && function)
                    break;
                if (t[k] == ";" && depth <= 0 && assigned)
                    break;
                if (IsLiteral(t[k]) && t[k].size() > 1)
                    keywords.insert(t[k].substr(1));
            }
        }
    return keywords;
}

TEST(HelpPages, EveryKeywordOpensAnExistingPage) {
    std::filesystem::path folder = platform::HelpFolder();
    std::ifstream index(folder / "index.txt");
    ASSERT_TRUE(index) << folder;
    ASSERT_TRUE(std::filesystem::exists(folder / "index.html"));
    std::set<std::string> keys;
    std::string line;
    int lines = 0;
    while (std::getline(index, line)) {
        ++lines;
        size_t tab = line.find('\t');
        // Stricter than ReadIndex, which skips such lines: here a line without a tab ends the
        // test.
        ASSERT_NE(tab, std::string::npos) << line;
        std::string key = line.substr(0, tab), page = line.substr(tab + 1);
        // insert reports false for a keyword already seen. Keywords are compared as written,
        // without lower-casing.
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        EXPECT_TRUE(std::filesystem::exists(folder / page)) << page;
    }
    // An empty index would run through the loop without a single check.
    EXPECT_GT(lines, 0);
    // The keywords the frame's Help menu and the dialogs use.
    for (const char* key : {"Themen", "Menüpunkte", "Dialoge", "Button", "Verfahren", "Glossar"})
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST(HelpPages, EveryKeywordTheCodePassesLeadsToAPageThatClaimsIt) {
    std::set<std::string> keywords = KeywordsInTheCode();
    // Keywords that dialogs get from their constructor's caller.
    const std::set<std::string> handedOn = {"Rechteck-Dialog",    "Oval-Dialog",
                                            "Taste zuordnen",     "Zeichen zuordnen",
                                            "Hintergrund-Dialog", "Vorlage-Dialog"};
    for (const std::string& key : handedOn) {
        // Keeps the list above from going stale: an entry fails as soon as the scan finds it by
        // itself.
        EXPECT_FALSE(keywords.count(key)) << key << " is found by the scan now: drop it here";
        keywords.insert(key);
    }
    // The help file's name is a text in the code but no keyword; erase does nothing if the scan
    // did not pick it up.
    keywords.erase("Tessaril.hlp");
    // Every keyword of the Help menu and of every dialog: the scan found them.
    for (const char* key : {"Themen", "Menüpunkte", "Glossar", "Vorgaben", "Tracing-Dialog",
                            "Histogramm", "Druckereinrichtung", "Testwort drucken", "Fontmatrix",
                            "Kerning-Gruppe", "Akzentzeichen positionieren", "Zeichen duplizieren"})
        EXPECT_TRUE(keywords.count(key)) << key;
    // Guards against a scan that quietly finds too little. The six handed-on keywords are
    // included, so at least 50 must come from the scan.
    EXPECT_GT(keywords.size(), 55u);

    std::filesystem::path folder = platform::HelpFolder();
    const std::map<std::string, std::string> index = ReadIndex(folder);
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    for (const std::string& key : keywords) {
        auto it = index.find(Lower(key));
        if (it == index.end()) {
            // Goes on with the next keyword, so one run reports every keyword the index lacks.
            ADD_FAILURE() << "no page for \"" << key << "\"";
            continue;
        }
        const std::string page = ReadFile(folder / it->second);
        size_t claims = page.find("name=\"help-keywords\" content=\"");
        ASSERT_NE(claims, std::string::npos) << it->second;
        std::string list = page.substr(claims, page.find('>', claims) - claims);
        // Turns the page's list into a form where each entry stands between "; " and ";". A list
        // of "Themen; Glossar" becomes "; Themen; Glossar;", so "; Glossar;" is found but ";
        // Gloss;" is not. The 9 is the length of the attribute's name, equals sign and quote.
        // Unlike the index lookup, this comparison heeds case.
        std::string padded = "; " + list.substr(list.find("content=\"") + 9);
        padded = padded.substr(0, padded.find('"')) + ";";
        EXPECT_NE(padded.find("; " + key + ";"), std::string::npos)
            << it->second << " does not claim \"" << key << "\"";
        // The page says something: its own heading and some text.
        EXPECT_NE(page.find("<h1>"), std::string::npos) << it->second;
        // WinHelp opens that page for the keyword.
        platform::ClearRecordedLaunches();
        // The keyword travels as a number holding its address. The records were cleared just
        // before, so exactly one call is expected and entry 0 belongs to this keyword.
        WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>(key.c_str()));
        ASSERT_EQ(platform::RecordedHelpCalls().size(), 1u);
        EXPECT_EQ(std::filesystem::path(platform::RecordedHelpCalls()[0].page).filename(),
                  it->second)
            << key;
    }
    // The records are shared by the whole process, so none are left for the next test.
    platform::ClearRecordedLaunches();
}

TEST(HelpPages, KeywordsWithBlanksAndUmlautsReachTheirPage) {
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    platform::ClearRecordedLaunches();
    // No clearing between the two calls: both records stay, in the order of the calls.
    WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("Über Tessaril"));
    WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("numerische felder"));
    const auto& calls = platform::RecordedHelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::filesystem::path(calls[0].page).filename(), "about.html");
    EXPECT_EQ(std::filesystem::path(calls[1].page).filename(), "dialogs.html");
}

} // namespace
