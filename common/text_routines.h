// Shared text and number routines: string-table texts, number texts, the
// scanners of the font-file parser, the date texts of written files, byte
// order of TIFF data and the grey levels of printed fills. Plain functions.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <ctime>
#include <string>

constexpr int MAX_TEXT_CHARS = 255; // texts hold at most 255 characters
// Bytes of a buffer that holds any text of 255 characters (UTF-8) and its NUL.
constexpr int TEXT_BUFFER_BYTES = MAX_TEXT_CHARS * 4 + 1;

// Cuts a UTF-8 text to at most n characters.
std::string CutToChars(const std::string& text, int n);

// Text `id` of the program's string table, at most 255 characters; empty
// when the table lacks it.
std::string LoadText(UINT id);
// The same into a buffer of TEXT_BUFFER_BYTES; its length in bytes (0 when missing).
int LoadText(char* buffer, UINT id);
void LoadTextAsString(std::string& text, UINT id);
// Text id1, "\r\n\n", text id2, cut to 255 characters in all.
std::string JoinTexts(UINT id1, UINT id2);

void FormatInt(std::string& text, int16_t value);
// A whole number of at most nine digits with an optional sign, blanks
// around it allowed; false (value untouched) for anything else.
bool ReadWholeNumber(const std::string& text, int& value);
// Sign, point, digits and E or e.
bool IsNumberChar(char c);
// For a text with a decimal point: its trailing zeros, then a bare point go;
// an emptied text becomes "0". The result is cut to maxLength characters.
void StripTrailingZeros(std::string& text, int maxLength);
// Blanks up to n characters (n in 1..255).
void PadRight(std::string& text, int n);
// First 1-based position at or after start whose character IsNumberChar
// accepts (FindNonNumberChar: rejects); -1 when none or start is outside.
int FindNumberChar(const std::string& text, int start);
int FindNonNumberChar(const std::string& text, int start);
bool SameText(const std::string& a, const std::string& b);
// A decimal integer, or a PostScript radix number base#digits (the last five
// digits read). error is 0 when it converted; for a decimal number the
// 1-based position of the first bad character; -1 for a bad radix number.
void ParseRadixNumber(const std::string& text, int16_t& value, int& error);
// The source inserted before the character at position (0-based; past the
// end appends), the result cut to maxLength characters.
void InsertText(std::string& destination, const std::string& source, int position, int maxLength);

// One-line texts of command lists and dumps.
void AppendTextField(const std::string& text, std::string& buffer); // text and a tab
void AppendNumberField(int value, std::string& buffer);             // blank and value
void AppendPointField(int x, int y, std::string& buffer);           // blank, x;y

// "Sat Dec 21 05:03:09 1996", "12/21/1996", "05:03" for a time or the
// current local time.
std::string FormatDateTime(const std::tm& t);
std::string FormatDateTime();
std::string FormatDate(const std::tm& t);
std::string FormatDate();
std::string FormatTime(const std::tm& t);
std::string FormatTime();

void SwapWordBytes(uint16_t& value);
void SwapLongBytes(uint32_t& value);
void SwapInts(int16_t& a, int16_t& b);
COLORREF PercentToGray(int percent);
COLORREF PercentToPaletteGray(int percent);
