// Small routines on glyph names: blank trimming, parenthesis stripping,
// encoding comparison, classification (capital, small, figure, other), the
// composite-letter tests and the check of a name typed for a new glyph.
#pragma once

#include "font/encoding_table.h"

#include <string>

void TrimBlanks(std::string& text);
// The same for a zero-terminated text (taken as at most 255 characters).
void TrimBlanksZ(char* text);
void StripParentheses(std::string& text);
// Every named code of a (blanks trimmed) has the same name in b; not symmetric.
bool EncodingsEqual(const EncodingTable& a, const EncodingTable& b);
bool IsCapitalName(const std::string& name);
bool IsSmallName(const std::string& name);
bool IsFigureName(const std::string& name);

constexpr int NAME_CLASS_CAPITAL = 0;
constexpr int NAME_CLASS_SMALL = 1;
constexpr int NAME_CLASS_FIGURE = 2;
constexpr int NAME_CLASS_OTHER = 3;
int ClassifyGlyphName(const std::string& name);

bool IsAccentBaseName(const std::string& name);
bool IsAccentName(const std::string& name);
bool IsComposableName(const std::string& name);

// Results of ValidateGlyphName.
constexpr int NAME_IS_NOTDEF = 1;
constexpr int NAME_VALID = 0;
constexpr int NAME_EMPTY = -1;
constexpr int NAME_TOO_LONG = -2;
constexpr int NAME_HAS_BLANK = -3;
constexpr int NAME_STARTS_WITH_DIGIT = -4;
constexpr int NAME_IS_NUMBER = -5;
constexpr int NAME_BAD_CHARACTER = -6;
// Checks a name the user typed for a glyph (trimmed first). Letters, digits,
// "." and "_" are allowed, as in standard glyph names (a.sc, f_k).
int ValidateGlyphName(const std::string& name);
