// Tokenizer of the resource script.
#include "tools/rc/lexer.h"

#include <cctype>

namespace rc {

// Turns script text into a flat token vector in one forward pass, tracking the line so that each
// token and error carries its position. Tokenize picks the token kind from the current character
// and hands each string body, quotes still doubled, to Unescape for decoding. Errors go through
// Fail, which must throw: its callers have no fallback after it and would otherwise read on with
// bad input or past the end.
void Fail(const Where& where, const std::string& message) {
    throw Error(where.file + ":" + std::to_string(where.line) + ": error: " + message);
}

namespace {

// Gives the digit's value, or -1 for any other character, so callers test for >= 0 before adding
// it in.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded. The casts matter
// because isalpha is undefined for negative char values.
bool NameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool NameChar(char c) {
    return NameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

} // namespace

// Expects a body as Tokenize collects it: outer quotes removed, and each quote either doubled or
// behind a backslash. A bad escape is reported at the position the caller passes.
std::string Unescape(const std::string& body, const Where& where) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '"') { // "" inside a string stands for one quote
            out.push_back('"');
            // Steps over the second quote of the pair; the loop's own ++i then moves past the
            // first.
            ++i;
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= body.size())
            Fail(where, "a string ends in a lone backslash");
        char e = body[i];
        switch (e) {
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 'a':
            out.push_back('\x08');
            break; // the classic scripts' right alignment in menus
        case 'b':
            out.push_back('\x08');
            break;
        case '"':
            out.push_back('"');
            break;
        case '\'':
            out.push_back('\'');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'x': {
            int v = 0, n = 0;
            // Takes at most two digits, so \x412 gives 'A' (0x41) followed by a plain '2'.
            while (n < 2 && i + 1 < body.size() && HexDigit(body[i + 1]) >= 0) {
                v = v * 16 + HexDigit(body[++i]);
                ++n;
            }
            if (n == 0)
                Fail(where, "\\x needs hex digits");
            if (v == 0)
                Fail(where, "a string may not hold a NUL");
            if (v >= 0x80)
                Fail(where, "\\x escapes above 7F would break UTF-8: write the character itself");
            out.push_back(static_cast<char>(v));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                // Up to three octal digits, counting the one already in v: \101 gives 1, 8, then
                // 65, which is 'A'. Three digits reach 511 at most, so v cannot overflow before
                // the range check.
                while (n < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7') {
                    v = v * 8 + (body[++i] - '0');
                    ++n;
                }
                if (v == 0)
                    Fail(where, "a string may not hold a NUL");
                if (v >= 0x80)
                    Fail(where,
                         "octal escapes above 177 would break UTF-8: write the character itself");
                out.push_back(static_cast<char>(v));
                break;
            }
            Fail(where, std::string("unknown escape \\") + e);
        }
    }
    return out;
}

std::vector<Token> Tokenize(const std::string& text, const std::string& file) {
    std::vector<Token> tokens;
    size_t i = 0;
    int line = 1;
    // True until the line's first token; blanks and comments leave it alone, so an indented #
    // still starts a directive.
    bool lineStart = true;
    auto where = [&] { return Where{file, line}; };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the newline rather than past it, so that the branch above counts the line.
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            Where start = where();
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                Fail(start, "a comment is not closed");
            // The jump to the end skips the newline branch, so lines inside the comment are
            // counted here.
            for (size_t k = i; k < end; ++k)
                if (text[k] == '\n')
                    ++line;
            i = end + 2;
            continue;
        }
        Token t;
        t.where = where();
        if (c == '#' && lineStart) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos)
                end = text.size();
            t.kind = Token::Directive;
            // The rest of the line is kept raw without the #: comments, and a carriage return
            // before the newline, stay in the text.
            t.text = text.substr(i + 1, end - i - 1);
            tokens.push_back(t);
            i = end;
            continue;
        }
        lineStart = false;
        if (c == '"') {
            // Find the closing quote; "" is a quote inside the string.
            size_t k = i + 1;
            std::string body;
            for (;;) {
                if (k >= text.size() || text[k] == '\n')
                    Fail(t.where, "a string is not closed on its line");
                if (text[k] == '\\' && k + 1 < text.size()) {
                    body += text.substr(k, 2);
                    k += 2;
                    continue;
                }
                if (text[k] == '"') {
                    // Both quotes are kept for Unescape to merge. So "a""b" is one string holding
                    // a"b, and "" followed by anything but a quote is empty.
                    if (k + 1 < text.size() && text[k + 1] == '"') {
                        body += "\"\"";
                        k += 2;
                        continue;
                    }
                    break;
                }
                body.push_back(text[k++]);
            }
            t.kind = Token::String;
            t.text = Unescape(body, t.where);
            i = k + 1;
            tokens.push_back(t);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t k = i;
            int64_t v = 0;
            // Only 0x selects another base; a plain leading zero stays decimal, so 010 is 10.
            if (c == '0' && k + 1 < text.size() && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
                k += 2;
                if (k >= text.size() || HexDigit(text[k]) < 0)
                    Fail(t.where, "0x needs hex digits");
                while (k < text.size() && HexDigit(text[k]) >= 0) {
                    v = v * 16 + HexDigit(text[k++]);
                    // Checked after each digit, so v never exceeds 32 bits before the next step
                    // and the 64-bit arithmetic cannot overflow.
                    if (v > 0xFFFFFFFFll)
                        Fail(t.where, "number too large");
                }
            } else {
                while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
                    v = v * 10 + (text[k++] - '0');
                    if (v > 0xFFFFFFFFll)
                        Fail(t.where, "number too large");
                }
            }
            // Any run of L and U suffixes is accepted; it stays in the token's text but does not
            // change the value.
            while (k < text.size() &&
                   (text[k] == 'L' || text[k] == 'l' || text[k] == 'U' || text[k] == 'u'))
                ++k;
            // Without this test 12ab would split silently into the number 12 and the name ab.
            if (k < text.size() && NameChar(text[k]))
                Fail(t.where, "bad number");
            t.kind = Token::Number;
            t.value = v;
            t.text = text.substr(i, k - i);
            i = k;
            tokens.push_back(t);
            continue;
        }
        if (NameStart(c)) {
            size_t k = i;
            while (k < text.size() && NameChar(text[k]))
                ++k;
            t.kind = Token::Name;
            t.text = text.substr(i, k - i);
            i = k;
            tokens.push_back(t);
            continue;
        }
        static const std::string two[] = {"<<", ">>"};
        // Shifts become one two-character token; a single < or > is not in the list below and is
        // rejected.
        if (i + 1 < text.size() &&
            (text.compare(i, 2, "<<") == 0 || text.compare(i, 2, ">>") == 0)) {
            t.kind = Token::Punct;
            t.text = text.substr(i, 2);
            i += 2;
            tokens.push_back(t);
            continue;
        }
        // The minus sign is a token of its own, so number tokens are never negative.
        if (std::string(",|{}()+-~*/&^%;=").find(c) != std::string::npos) {
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            ++i;
            tokens.push_back(t);
            continue;
        }
        Fail(t.where, std::string("unexpected character '") + c + "'");
    }
    // The list always closes with an End token, even for empty text, carrying the last line
    // reached.
    Token end;
    end.kind = Token::End;
    end.where = Where{file, line};
    tokens.push_back(end);
    return tokens;
}

} // namespace rc
