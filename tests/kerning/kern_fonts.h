// Opening copies of the URW fonts (with their PFM fixtures) for the
// kerning tests, and reading the pairs of their own AFM files.
#pragma once

#include "common/edit_record.h"
#include "font/font_files.h"
#include "font/type1_font.h"
#include "tests/support/test_env.h"
#include "tests/support/urw_fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kern_test {

struct OpenFont {
    EditRecord record;
    std::unique_ptr<Type1Font> font;
};

// A copy of the named URW font in `dir`, loaded and parsed; its kern pairs
// are those of the PFM fixture.
inline std::unique_ptr<OpenFont> OpenUrwFont(const tessaril_test::ScratchFolder& dir,
                                             const std::string& name) {
    auto f = std::make_unique<OpenFont>();
    auto pfb = dir.Copy(urw_fonts::PFB_DIR / (name + ".pfb"));
    dir.Copy(tessaril_test::FixturePath("urw-pfm/" + name + ".pfm"));
    f->font = Type1Font::InitFontForFile(f->record);
    EXPECT_EQ(LoadFontFiles(*f->font, pfb.string()), 0) << name;
    std::string message;
    EXPECT_EQ(ParseFont(*f->font, message), 0) << message;
    return f;
}

struct AfmPair {
    std::string first, second;
    int value = 0;
};

// Every KPX line of the font's own AFM, read here on purpose without the
// program's reader.
inline std::vector<AfmPair> UrwAfmPairs(const std::string& name) {
    std::ifstream in(urw_fonts::AFM_DIR / (name + ".afm"));
    std::vector<AfmPair> pairs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kpx;
        AfmPair p;
        if (words >> kpx >> p.first >> p.second >> p.value && kpx == "KPX")
            pairs.push_back(p);
    }
    return pairs;
}

} // namespace kern_test
