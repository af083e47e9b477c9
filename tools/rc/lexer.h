// The resource script's tokens: names, numbers, strings with C escapes, and
// punctuation, each with its file and line for messages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// A script error: the message already carries "file:line: ".
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Where {
    std::string file;
    int line = 0;
};

[[noreturn]] void Fail(const Where& where, const std::string& message);

struct Token {
    enum Kind { Name, Number, String, Punct, Directive, End } kind = End;
    std::string text;  // name, punctuation, string value (escapes resolved), directive line
    int64_t value = 0; // numbers
    Where where;
};

// Splits a script into tokens. A '#' that starts a line makes the whole line
// one Directive token. Comments: // and /* */.
std::vector<Token> Tokenize(const std::string& text, const std::string& file);

// Resolves a string literal's escapes (\t \n \r \a \" \\ \xHH \ooo and "" for a quote).
std::string Unescape(const std::string& body, const Where& where);

} // namespace rc
