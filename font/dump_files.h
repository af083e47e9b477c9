// The decoded dumps of a font: the .dfb text lists the names and every
// subroutine and glyph program as operator text, the .dfm text every field
// of the PFM the editing record holds, its widths and kern pairs. Both are
// written beside the PFB with CR LF line ends.
#pragma once

#include "font/type1_font.h"

#include <string>

// The operator text of one program (numbers and operator names, each
// followed by a blank; endchar ends the line).
std::string OperatorListing(const GlyphProgram& program);

std::string PfbDumpText(const Type1Font& font);
std::string PfmDumpText(const Type1Font& font);

// The dump's path: the PFB path with ".dfb" or ".dfm".
std::string DumpPath(const std::string& pfbPath, const char* extension);

// Write the dump beside the PFB; 0, or -1 when it cannot be written. The
// caller asks whether to show it and hands the path to the desktop's viewer.
int DumpPfb(const Type1Font& font, std::string& path);
int DumpPfm(const Type1Font& font, std::string& path);
