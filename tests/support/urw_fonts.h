// The 35 Type 1 fonts of Debian's fonts-urw-base35, by file stem. Their
// folder may hold other packages' fonts too (TeX's lmodern adds its own),
// so tests, benchmarks and tools take these by name and never list it.
// The scripts in bench/ and tools/ read the names from this list as well.
#pragma once

#include <array>
#include <filesystem>

namespace urw_fonts {

// Where the package puts the PFB files; the AFM files are in AFM_DIR.
inline const std::filesystem::path PFB_DIR = "/usr/share/fonts/X11/Type1";
inline const std::filesystem::path AFM_DIR = "/usr/share/fonts/type1/urw-base35";

inline constexpr std::array<const char*, 35> NAMES = {
    "C059-BdIta",
    "C059-Bold",
    "C059-Italic",
    "C059-Roman",
    "D050000L",
    "NimbusMonoPS-Bold",
    "NimbusMonoPS-BoldItalic",
    "NimbusMonoPS-Italic",
    "NimbusMonoPS-Regular",
    "NimbusRoman-Bold",
    "NimbusRoman-BoldItalic",
    "NimbusRoman-Italic",
    "NimbusRoman-Regular",
    "NimbusSans-Bold",
    "NimbusSans-BoldItalic",
    "NimbusSans-Italic",
    "NimbusSans-Regular",
    "NimbusSansNarrow-Bold",
    "NimbusSansNarrow-BoldOblique",
    "NimbusSansNarrow-Oblique",
    "NimbusSansNarrow-Regular",
    "P052-Bold",
    "P052-BoldItalic",
    "P052-Italic",
    "P052-Roman",
    "StandardSymbolsPS",
    "URWBookman-Demi",
    "URWBookman-DemiItalic",
    "URWBookman-Light",
    "URWBookman-LightItalic",
    "URWGothic-Book",
    "URWGothic-BookOblique",
    "URWGothic-Demi",
    "URWGothic-DemiOblique",
    "Z003-MediumItalic",
};

} // namespace urw_fonts
