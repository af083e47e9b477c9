// Pieces the kernel's units share: the failure hook's check, the Windows
// directory, and a UTF-8 decoder.
#pragma once

#include "platform/kernel.h"

#include <string>
#include <string_view>

namespace platform::kernel {

// True when the failure hook says this operation on this path fails; sets errno.
bool InjectedFailure(FileOp op, const std::string& path);

// The Windows directory without a trailing '/'.
std::string WindowsDirectory();

// The code point at text[pos] (advancing pos); an invalid byte gives 0xDC00 + byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
// The code point folded for comparisons without regard to case.
char32_t FoldCase(char32_t c);

// Copies `text` into buffer[size] cut at a character boundary, NUL-terminated;
// returns the bytes copied without the NUL (0 when size is 0).
int CopyCut(std::string_view text, char* buffer, int size);

} // namespace platform::kernel
