// Text conversions at the clipboard's border with the desktop: the clipboard's
// Illustrator text is Windows-1252, the desktop's is UTF-8.
#pragma once

#include <string>

namespace platform {

// Windows-1252 bytes to UTF-8 (the five undefined codes become U+FFFD).
std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 to Windows-1252; characters it lacks and broken sequences become '?'.
std::string Utf8ToCp1252(const std::string& text);

} // namespace platform
