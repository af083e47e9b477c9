// Hint sets through the batch runs: "store" keeps every glyph's hint sets
// (the stems of each set, in order) and FreeType's outlines, and "hint"
// replaces every hint a glyph has. The sets are read from t1disasm's text
// of the fonts (t1utils), following hint replacement the way a rasterizer
// does: othersubr 3 begins a new set, and the stems that follow it, or
// those of the subroutine its callsubr reaches, belong to that set.
#include "tests/support/test_env.h"
#include "tests/support/urw_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::Undated;
using tessaril_test::UrwFontDir;

namespace {

// Runs a shell command in the scratch folder and drops its output; only the exit code comes back,
// or -1 when the shell did not exit normally. A tool that is not installed gives the shell's 127,
// so callers that expect 0 fail.
int Run(const ScratchFolder& dir, const std::string& command) {
    const std::string cmd = "cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Batch(const ScratchFolder& dir, const std::string& args) {
    return Run(dir, "'" + (fs::current_path() / "t1batch").string() + "' " + args);
}

// Position and width are kept just as the charstring's operands give them. The width may be
// negative, so a stem's lower edge is not always `at`.
struct Stem {
    bool horizontal;
    long at, width;
    bool operator==(const Stem&) const = default;
};
// GoogleTest prints stems with this when a comparison of hint sets fails.
std::ostream& operator<<(std::ostream& o, const Stem& s) {
    return o << s.at << ' ' << s.width << (s.horizontal ? " hstem" : " vstem");
}
using HintSets = std::vector<std::vector<Stem>>;

// A font as t1disasm shows it: each subroutine and glyph as its tokens.
struct DisassembledFont {
    std::map<long, std::vector<std::string>> Subrs;
    std::map<std::string, std::vector<std::string>> Glyphs;
};

// Reads the text line by line with `body` as the only state: null between procedures, else the
// token list being filled. The pointer stays good while further entries are added, because
// std::map does not move its elements.
DisassembledFont Disassemble(const ScratchFolder& dir, const std::string& pfb) {
    DisassembledFont font;
    const fs::path text = dir.path() / (pfb + ".txt");
    EXPECT_EQ(Run(dir, "t1disasm '" + pfb + "' '" + text.string() + "'"), 0) << pfb;
    std::ifstream in(text);
    std::string line;
    std::vector<std::string>* body = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (body && !first.empty() && first[0] == '}') {
            body = nullptr;
        } else if (body) {
            // The whole line is read again from its start, since `words` has already taken the
            // first two tokens.
            for (std::istringstream all(line); all >> first;)
                body->push_back(first);
        } else if (first == "dup" && !second.empty() && line.back() == '{') {
            // A line such as "dup 5 {" opens subroutine 5. The brace at the end is required so
            // that other lines starting with dup open nothing.
            body = &font.Subrs[std::stol(second)];
        } else if (first.size() > 1 && first[0] == '/' && second == "{") {
            // "/A {" opens glyph A. A name followed by anything but a brace, such as an array's
            // size, is passed over.
            body = &font.Glyphs[first.substr(1)];
        }
    }
    return font;
}

// The hint sets of a glyph as a rasterizer meets them. A set that holds no
// stem and governs no path (a replacement before anything is drawn) counts
// for nothing.
class HintSetReader {
  public:
    explicit HintSetReader(const DisassembledFont& font) : Font(font) {}
    // Starts afresh on each call, so one reader can serve a whole font. One set is open from the
    // beginning because stems and path operators are booked to the last set. For a glyph that
    // calls othersubr 3 before its first stem, Sets ends as an empty set and a filled one, and
    // only the filled one is kept.
    HintSets Read(const std::vector<std::string>& glyph) {
        Sets.assign(1, {});
        Drawn.assign(1, false);
        Operands.clear();
        Results.clear();
        Ended = false;
        Interpret(glyph, 0);
        HintSets kept;
        for (size_t i = 0; i < Sets.size(); ++i)
            if (!Sets[i].empty() || Drawn[i])
                kept.push_back(Sets[i]);
        return kept;
    }

  private:
    long Pop() {
        if (Operands.empty())
            return 0;
        const long v = Operands.back();
        Operands.pop_back();
        return v;
    }
    // Subroutines are run by recursion on the same operand stack and the same sets, so a stem
    // inside a subroutine joins the set its caller has open. The function returns void because the
    // ASSERT macros need that; a failed one leaves only the current level.
    void Interpret(const std::vector<std::string>& tokens, int depth) {
        for (const std::string& t : tokens) {
            // An endchar or seac inside a subroutine has to stop the callers as well, which go on
            // with their own tokens after the call returns.
            if (Ended)
                return;
            if (t[0] == '-' || (t[0] >= '0' && t[0] <= '9')) {
                Operands.push_back(std::stol(t));
            } else if (t == "callsubr") {
                auto s = Font.Subrs.find(Pop());
                ASSERT_NE(s, Font.Subrs.end());
                // The limit also ends the recursion of a subroutine that calls itself.
                ASSERT_LT(depth, 10);
                Interpret(s->second, depth + 1);
            } else if (t == "return") {
                return;
            } else if (t == "callothersubr") {
                // The othersubr's number lies on top, below it the argument count, then the
                // arguments. With "5 1 3 callothersubr pop callsubr", which is 3, count is 1 and
                // Results becomes {5}; pop puts the 5 back and callsubr runs subroutine 5, whose
                // stems go into the set just opened.
                const long which = Pop();
                const long count = Pop();
                std::vector<long> args;
                for (long k = 0; k < count; ++k)
                    args.insert(args.begin(), Pop());
                Results.assign(args.rbegin(), args.rend());
                if (which == 3) {
                    // Sets and Drawn grow together: Drawn[i] tells whether Sets[i] governs any
                    // path.
                    Sets.emplace_back();
                    Drawn.push_back(false);
                }
            } else if (t == "pop") {
                Operands.push_back(Results.empty() ? 0 : Results.front());
                if (!Results.empty())
                    Results.erase(Results.begin());
            } else if (t == "div") {
                // The divisor is on top, so it is popped first. The quotient is a whole number, 7
                // 2 div giving 3, and a zero divisor leaves the dividend.
                const long b = Pop(), a = Pop();
                Operands.push_back(b == 0 ? a : a / b);
            } else if (t == "hstem" || t == "vstem" || t == "hstem3" || t == "vstem3") {
                // The six-letter names are hstem3 and vstem3, which take three pairs. For "10 20
                // 100 20 190 20 hstem3" the pairs start at operands 0, 2 and 4 and give the stems
                // 10 20, 100 20 and 190 20.
                const size_t n = t.size() == 6 ? 3 : 1;
                ASSERT_GE(Operands.size(), 2 * n) << t;
                for (size_t k = 0; k < n; ++k) {
                    const size_t at = Operands.size() - 2 * n + 2 * k;
                    Sets.back().push_back({t[0] == 'h', Operands[at], Operands[at + 1]});
                }
                Operands.clear();
            } else if (t == "endchar" || t == "seac") {
                Ended = true;
            } else {
                if (t.find("to") != std::string::npos)
                    Drawn.back() = true; // the movetos, linetos and curvetos
                Operands.clear();
            }
        }
    }

    // Held by reference: the font has to outlive the reader.
    const DisassembledFont& Font;
    HintSets Sets;
    std::vector<bool> Drawn;
    // Results holds what the last callothersubr left for the pop operators to fetch, front first.
    std::vector<long> Operands, Results;
    bool Ended = false;
};

std::map<std::string, HintSets> HintSetsOfEveryGlyph(const ScratchFolder& dir,
                                                     const std::string& pfb) {
    const DisassembledFont font = Disassemble(dir, pfb);
    HintSetReader reader(font);
    std::map<std::string, HintSets> all;
    for (const auto& [name, tokens] : font.Glyphs)
        all[name] = reader.Read(tokens);
    return all;
}

// FreeType's unscaled, unhinted outline of every glyph: points, tags and
// contour ends, by glyph name.
std::map<std::string, std::vector<long>> FreeTypeOutlines(const fs::path& pfb) {
    std::map<std::string, std::vector<long>> all;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return all;
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        char name[64];
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name) != 0)
                continue;
            // The entry is made before the glyph is loaded, so one that fails to load still shows
            // up, as a lone -1.
            std::vector<long>& v = all[name];
            if (FT_Load_Glyph(face, static_cast<FT_UInt>(g),
                              FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
                v.push_back(-1);
                continue;
            }
            const FT_Outline& o = face->glyph->outline;
            // The two low tag bits tell on-curve points from the kinds of control point; the other
            // bits are left out of the comparison.
            for (int i = 0; i < o.n_points; ++i)
                v.insert(v.end(), {o.points[i].x, o.points[i].y, o.tags[i] & 3});
            v.insert(v.end(), o.contours, o.contours + o.n_contours);
            // The advance width closes the list, so a changed width fails the comparison too.
            v.push_back(face->glyph->metrics.horiAdvance);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return all;
}

// Stores every glyph of the font in the folder and compares the written
// font with it; the number of glyphs with more than one hint set.
int ExpectStoreKeepsHintSets(const ScratchFolder& dir, const std::string& pfb) {
    EXPECT_EQ(Batch(dir, "'" + pfb + "' stored.pfb store"), 0) << pfb;
    const auto before = HintSetsOfEveryGlyph(dir, pfb);
    const auto after = HintSetsOfEveryGlyph(dir, "stored.pfb");
    // The loop below looks up only the glyphs of the source font; the equal sizes rule out added
    // ones.
    EXPECT_EQ(before.size(), after.size()) << pfb;
    int replaced = 0;
    for (const auto& [name, sets] : before) {
        auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << pfb << ": " << name << " is gone";
            continue;
        }
        EXPECT_EQ(it->second, sets) << pfb << ": " << name;
        replaced += sets.size() > 1;
    }
    EXPECT_EQ(FreeTypeOutlines(dir.path() / "stored.pfb"), FreeTypeOutlines(dir.path() / pfb))
        << pfb;
    return replaced;
}

class StoreKeepsHintSets : public testing::TestWithParam<const char*> {};

TEST_P(StoreKeepsHintSets, OfEveryGlyphOfTheUrwFont) {
    ScratchFolder dir("hintsets");
    const std::string name = GetParam();
    dir.Copy(UrwFontDir() / (name + ".pfb"));
    dir.Copy(FixturePath("urw-pfm/" + name + ".pfm"));
    // Every URW font replaces hints in some of its glyphs.
    EXPECT_GT(ExpectStoreKeepsHintSets(dir, name + ".pfb"), 20);
}

INSTANTIATE_TEST_SUITE_P(UrwFonts, StoreKeepsHintSets, testing::ValuesIn(urw_fonts::NAMES),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so NimbusSans-Bold becomes NimbusSans_Bold.
                             std::string s = info.param;
                             for (char& c : s)
                                 if (c == '-')
                                     c = '_';
                             return s;
                         });

TEST(StoreKeepsHintSetsOfFixtures, InlineAndSubroutineSetsAlike) {
    struct Case {
        const char* fixture;
        // The exact number of glyphs with more than one set. It also guards the reader: if it
        // stopped seeing replacements, before and after would still agree, but the count would
        // drop.
        int replacedGlyphs;
    };
    for (const Case& c : {Case{"hintreplace", 1}, Case{"hintsubrs", 6}}) {
        SCOPED_TRACE(c.fixture);
        ScratchFolder dir("hintsetsfixture");
        dir.Copy(FixturePath(std::string("type1/") + c.fixture + ".pfb"));
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Bold.pfm"), std::string(c.fixture) + ".pfm");
        EXPECT_EQ(ExpectStoreKeepsHintSets(dir, std::string(c.fixture) + ".pfb"), c.replacedGlyphs);
    }
}

// Hinting a hinted font replaces every hint it has, wherever it stands: the
// result is that of hinting the font with its hints removed, one set per
// glyph, and no two stems of one direction in it overlap.
TEST(HintRunOnAHintedFont, GivesWhatHintingTheUnhintedFontGives) {
    struct Case {
        fs::path pfb, pfm;
    };
    for (const Case& c :
         {Case{UrwFontDir() / "NimbusSans-Bold.pfb", FixturePath("urw-pfm/NimbusSans-Bold.pfm")},
          Case{FixturePath("type1/hintsubrs.pfb"), FixturePath("urw-pfm/NimbusSans-Bold.pfm")}}) {
        SCOPED_TRACE(c.pfb.filename().string());
        ScratchFolder dir("hintrun");
        const std::string in = c.pfb.filename().string();
        dir.Copy(c.pfb);
        dir.Copy(c.pfm, c.pfb.stem().string() + ".pfm");
        ASSERT_EQ(Batch(dir, in + " hinted.pfb hint"), 0);
        // Both steps go into a single run, so hint meets glyphs whose hints unhint has taken away.
        ASSERT_EQ(Batch(dir, in + " rehinted.pfb unhint hint"), 0);
        EXPECT_EQ(Undated(dir.path() / "hinted.pfb"), Undated(dir.path() / "rehinted.pfb"));
        int hinted = 0;
        for (const auto& [name, sets] : HintSetsOfEveryGlyph(dir, "hinted.pfb")) {
            EXPECT_LE(sets.size(), 1u) << name;
            if (sets.empty())
                continue;
            // A kept set may be empty when the glyph draws without stems, so only glyphs with a
            // stem count. The total checked at the end keeps the test from passing on a font that
            // got no hints.
            hinted += !sets[0].empty();
            for (size_t i = 0; i < sets[0].size(); ++i)
                for (size_t k = 0; k < i; ++k) {
                    const Stem& a = sets[0][i];
                    const Stem& b = sets[0][k];
                    // A negative width reaches down from the position: 100 with width -20 covers
                    // 80 to 100.
                    const long alo = std::min(a.at, a.at + a.width);
                    const long ahi = std::max(a.at, a.at + a.width);
                    const long blo = std::min(b.at, b.at + b.width);
                    const long bhi = std::max(b.at, b.at + b.width);
                    // The ends count as part of a stem, so stems that merely touch, such as 100 to
                    // 120 and 120 to 140, fail as well. Stems of different directions may cross.
                    EXPECT_FALSE(a.horizontal == b.horizontal && alo <= bhi && blo <= ahi)
                        << name << ": " << a << " and " << b << " overlap";
                }
        }
        EXPECT_GT(hinted, 5);
    }
}

} // namespace
