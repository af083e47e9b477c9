// The measuring harness against outside readers: every glyph stored back
// from its outline commands draws as before in FreeType, and the AFM a save
// writes agrees with the metrics Debian ships, FreeType's boxes and the PFM's
// kern pairs.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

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
using tessaril_test::UrwFontDir;
using tessaril_test::UrwFonts;

namespace {

// Each font is copied with a PFM into a fresh scratch folder, a tool is run on it through RunTool,
// and the out.pfb or out.afm it leaves is compared with what other readers say. Face reads
// outlines through FreeType, OperatorCounts counts in a t1disasm listing, and ReadAfm and
// PfmKernPairCount parse metrics. Comparisons match glyphs by name and mostly collect differences
// in a string that must end up empty, so one failure shows several faults. A tool run has to come
// before the reading of its output, and the fresh folder keeps an earlier font's output from being
// read by mistake.
struct ToolRun {
    int exitCode = -1;
    std::string err;
};

// The paths are quoted for the shell but flags is not, so it can hold several options, and an
// empty one adds nothing but a space. Only the error stream is captured; standard output passes
// through to the test's own. The output name is fixed, so a second run in the same folder would
// overwrite the first.
ToolRun RunTool(const std::string& tool, const ScratchFolder& dir, const fs::path& in,
                const std::string& flags) {
    fs::path exe = fs::current_path() / tool;
    fs::path err = dir.path() / "stderr.txt";
    std::string cmd = "'" + exe.string() + "' " + flags + " '" + in.string() + "' '" +
                      (dir.path() / "out.pfb").string() + "' 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    ToolRun r;
    // exitCode stays -1 when the shell did not exit normally, so a crash cannot be taken for one
    // of the tool's own codes.
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    }
    std::ifstream f(err);
    r.err.assign(std::istreambuf_iterator<char>(f), {});
    return r;
}

struct GlyphOutline {
    // Tells a glyph FreeType refused from one that is merely empty, such as a space; both have no
    // points.
    bool loaded = false;
    long advance = 0;
    std::vector<FT_Vector> points;
    // The index of each contour's last point. Comparing these catches the same points split into
    // different contours.
    std::vector<short> contourEnds;
};

// Owns a FreeType library and one face for its lifetime. Nothing is thrown when the font cannot be
// opened: get() then returns null and Outlines() an empty map, but Index() and Load() use the face
// unchecked, so their caller tests get() first.
class Face {
  public:
    explicit Face(const fs::path& pfb) {
        if (FT_Init_FreeType(&lib_) == 0) {
            FT_New_Face(lib_, pfb.c_str(), 0, &face_);
        }
    }
    ~Face() {
        // The face must go first, because FT_Done_FreeType destroys the faces still open in its
        // library and the handle would be dead by then.
        if (face_) {
            FT_Done_Face(face_);
        }
        if (lib_) {
            FT_Done_FreeType(lib_);
        }
    }
    FT_Face get() const { return face_; }
    FT_UInt Index(const std::string& name) const {
        return FT_Get_Name_Index(face_, const_cast<char*>(name.c_str()));
    }
    bool Load(FT_UInt index) const {
        // Unscaled loading gives whole font units, so advances, points and boxes can be compared
        // directly with the AFM's numbers.
        return FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
    }
    std::map<std::string, GlyphOutline> Outlines() const {
        std::map<std::string, GlyphOutline> glyphs;
        for (FT_Long i = 0; face_ && i < face_->num_glyphs; ++i) {
            char name[128] = "";
            FT_Get_Glyph_Name(face_, FT_UInt(i), name, sizeof name);
            // A name defined twice counts with its first definition, the one
            // a lookup by name finds.
            if (glyphs.count(name)) {
                continue;
            }
            // The entry is made before the load is tried, so a glyph that fails to load still
            // counts in the map's size and compares as not loaded.
            GlyphOutline& g = glyphs[name];
            if (Load(FT_UInt(i))) {
                const FT_Outline& o = face_->glyph->outline;
                g.loaded = true;
                g.advance = face_->glyph->advance.x;
                // The points are copied because the glyph slot is reused by the next load and
                // disappears with the face.
                g.points.assign(o.points, o.points + o.n_points);
                g.contourEnds.assign(o.contours, o.contours + o.n_contours);
            }
        }
        return glyphs;
    }

  private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// Empty when the outlines agree within one font unit, else what differs;
// the glyphs named in `known` are left out.
std::string CompareOutlines(const fs::path& before, const fs::path& after,
                            const std::vector<std::string>& known = {}) {
    // The temporary Face closes its font at the end of the statement; the map stays valid because
    // it holds copies.
    auto a = Face(before).Outlines();
    auto b = Face(after).Outlines();
    // With no glyphs on the input side the loop below would compare nothing, so this case is
    // reported by itself.
    if (a.empty()) {
        return "FreeType cannot read the input";
    }
    std::ostringstream out;
    int faults = 0;
    for (const auto& [name, ga] : a) {
        if (std::find(known.begin(), known.end(), name) != known.end()) {
            continue;
        }
        auto it = b.find(name);
        if (it == b.end()) {
            out << name << ": missing\n";
        } else {
            const GlyphOutline& gb = it->second;
            // The structure is compared first, and the point loop in the other branch relies on
            // it: it indexes both lists with one counter, which needs equal sizes.
            if (ga.loaded != gb.loaded || ga.advance != gb.advance ||
                ga.points.size() != gb.points.size() || ga.contourEnds != gb.contourEnds) {
                out << name << ": " << ga.points.size() << " points, width " << ga.advance
                    << " became " << gb.points.size() << ", width " << gb.advance << "\n";
            } else {
                for (size_t k = 0; k < ga.points.size(); ++k) {
                    // A move from 100 to 101 is accepted, one from 100 to 102 is reported. Only
                    // the first moved point of a glyph is named, since one shift often carries the
                    // points after it along.
                    if (std::labs(ga.points[k].x - gb.points[k].x) > 1 ||
                        std::labs(ga.points[k].y - gb.points[k].y) > 1) {
                        out << name << ": point " << k << " (" << ga.points[k].x << ","
                            << ga.points[k].y << ") became (" << gb.points[k].x << ","
                            << gb.points[k].y << ")\n";
                        break;
                    }
                }
            }
        }
        if (out.tellp() > 0 && ++faults > 5) {
            break;
        }
    }
    // The loop walks the input's glyphs only, so a glyph that exists just in the output shows up
    // here.
    if (b.size() != a.size()) {
        out << "glyph count " << a.size() << " became " << b.size() << "\n";
    }
    return out.str();
}

// How often each operator that must come back as itself appears in the
// font's charstrings and subroutines, as t1disasm prints them.
std::map<std::string, int> OperatorCounts(const ScratchFolder& dir, const fs::path& pfb) {
    // The listing is named after the font, so those of the input and of out.pfb lie side by side
    // in one folder.
    fs::path text = dir.path() / (pfb.stem().string() + ".disasm");
    std::string cmd = "t1disasm '" + pfb.string() + "' '" + text.string() + "'";
    std::map<std::string, int> counts;
    if (std::system(cmd.c_str()) != 0) {
        // The map then holds this marker alone, which cannot equal the counts of a font that was
        // read.
        counts["t1disasm failed"] = 1;
        return counts;
    }
    std::ifstream f(text);
    // Setting the keys beforehand makes an operator that vanished show as 0 in a failure message
    // rather than as a missing key.
    counts = {{"seac", 0}, {"sbw", 0}, {"flex end", 0}};
    std::string previous, token;
    while (f >> token) {
        if (token == "seac" || token == "sbw") {
            ++counts[token];
        } else if (token == "callsubr" && previous == "0") {
            ++counts["flex end"];
        }
        previous = token;
    }
    return counts;
}

struct Case {
    fs::path pfb;
    fs::path pfm;
};

std::vector<Case> ReencodeCases() {
    std::vector<Case> cases;
    for (const fs::path& p : UrwFonts()) {
        cases.push_back({p, FixturePath("urw-pfm/" + p.stem().string() + ".pfm")});
    }
    // The hand-made fonts have no PFM of their own and borrow one. The folder is read in no fixed
    // order, so a failing case is known by its file name, not by its place in the list.
    for (const auto& e : fs::directory_iterator(FixturePath("type1"))) {
        if (e.path().extension() == ".pfb") {
            cases.push_back({e.path(), FixturePath("urw-pfm/NimbusSans-Regular.pfm")});
        }
    }
    return cases;
}

TEST(T1Reencode, EveryGlyphStoredFromItsCommandsDrawsAsBefore) {
    ASSERT_TRUE(fs::exists(fs::current_path() / "t1reencode"));
    std::vector<Case> cases = ReencodeCases();
    // The lower bound of 35 URW fonts and 10 fixtures keeps the test from passing on a list that
    // came out too short.
    ASSERT_GE(cases.size(), 35u + 10u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pfb.filename().string());
        ScratchFolder dir("t1re");
        fs::path pfb = dir.Copy(c.pfb);
        // The PFM is renamed to the PFB's base name, which matters for the fixtures, since they
        // all borrow the same one.
        dir.Copy(c.pfm, c.pfb.stem().string() + ".pfm");
        ToolRun r = RunTool("t1reencode", dir, pfb, "--no-afm");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Without a good exit there is no output worth comparing; skipping just this font lets the
        // remaining ones be tested.
        if (r.exitCode != 0) {
            continue;
        }
        // Known: a seac whose asb differs from its accent glyph's own side
        // bearing is read with the accent placed by the glyph's side
        // bearing, so storing it moves the accent by the difference.
        std::vector<std::string> known;
        if (c.pfb.filename() == "seac.pfb") {
            known = {"Aacute", "Aring"};
        }
        // The exempted glyphs are left out of the outline comparison only; the operator counts on
        // the next line still cover them.
        EXPECT_EQ(CompareOutlines(pfb, dir.path() / "out.pfb", known), "");
        EXPECT_EQ(OperatorCounts(dir, pfb), OperatorCounts(dir, dir.path() / "out.pfb"));
    }
}

TEST(T1Reencode, SeacFlexAndSbwFixturesHoldWhatTheyTest) {
    // The operator check above only counts: make sure the fixtures have them.
    ScratchFolder dir("t1reops");
    EXPECT_GT(OperatorCounts(dir, FixturePath("type1/seac.pfb"))["seac"], 0);
    EXPECT_GT(OperatorCounts(dir, FixturePath("type1/flex.pfb"))["flex end"], 0);
    EXPECT_GT(OperatorCounts(dir, FixturePath("type1/sbw.pfb"))["sbw"], 0);
}

TEST(T1Reencode, BrokenFontsEndWithAMessageNeverACrash) {
    for (const auto& e : fs::directory_iterator(FixturePath("malformed"))) {
        SCOPED_TRACE(e.path().filename().string());
        ScratchFolder dir("t1rebad");
        fs::path pfb = dir.Copy(e.path());
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), e.path().stem().string() + ".pfm");
        ToolRun r = RunTool("t1reencode", dir, pfb, "");
        // Both codes are accepted because a damaged font may still be readable. A process killed
        // by a signal yields -1, or 128 plus the signal number from the shell, and fails here.
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << r.err;
        if (r.exitCode == 1) {
            EXPECT_NE(r.err, "");
        }
    }
}

// --- the AFM a save writes ---

struct AfmGlyph {
    int width = 0;
    // In the order of the AFM's B entry: left, bottom, right, top.
    int box[4] = {};
};

struct AfmText {
    std::map<std::string, AfmGlyph> glyphs;
    // A list rather than a map, so a pair written twice is counted twice when the total is held
    // against the PFM's.
    std::vector<std::tuple<std::string, std::string, int>> kerns;
    int declaredCharMetrics = -1;
};

AfmText ReadAfm(const fs::path& path) {
    AfmText afm;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        // AFM files may have CR LF line ends, and getline removes only the LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "StartCharMetrics") {
            in >> afm.declaredCharMetrics;
        } else if (key == "C") {
            AfmGlyph g;
            std::string name, item;
            // Skips the character code. In "C 65 ; WX 667 ; N A ; B 14 0 654 718 ;" reading starts
            // at WX, and the lone semicolons match no key and fall through. Each key takes its
            // values at once, so in "N B ;" the glyph name B is not mistaken for the box key.
            std::string rest = line.substr(line.find(';') + 1);
            std::istringstream fields(rest);
            while (fields >> item) {
                if (item == "WX") {
                    fields >> g.width;
                } else if (item == "N") {
                    fields >> name;
                } else if (item == "B") {
                    fields >> g.box[0] >> g.box[1] >> g.box[2] >> g.box[3];
                }
            }
            afm.glyphs[name] = g;
        } else if (key == "KPX") {
            std::string a, b;
            int v = 0;
            in >> a >> b >> v;
            afm.kerns.emplace_back(a, b, v);
        }
    }
    return afm;
}

// The number of pairs in a PFM's pair kern table (0 without one).
int PfmKernPairCount(const fs::path& pfm) {
    std::ifstream f(pfm, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    // Reads four bytes, lowest first. An offset past the end gives 0, so a file too short for the
    // field counts as one without a kern table.
    auto u32 = [&](size_t at) {
        return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                        uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                                  : 0u;
    };
    // The pair kern table's offset follows the 117-byte PFM header, after the extension's 2-byte
    // size and three 4-byte offsets: 117 + 2 + 12 = 131.
    uint32_t table = u32(117 + 2 + 4 + 4 + 4);
    if (table == 0 || table + 2 > b.size()) {
        return 0;
    }
    // The table opens with its pair count as a 16-bit number, low byte first: bytes 44 and 1 give
    // 44 + 256 = 300.
    return b[table] | b[table + 1] << 8;
}

TEST(T1RoundTripAfm, MetricsMatchTheShippedAfmFreeTypeAndThePfm) {
    ASSERT_TRUE(fs::exists(fs::current_path() / "t1roundtrip"));
    const fs::path shipped = "/usr/share/fonts/type1/urw-base35";
    std::vector<fs::path> fonts = UrwFonts();
    ASSERT_EQ(fonts.size(), 35u);
    for (const fs::path& src : fonts) {
        const std::string stem = src.stem().string();
        SCOPED_TRACE(stem);
        ScratchFolder dir("t1afm");
        fs::path pfb = dir.Copy(src);
        fs::path pfm = dir.Copy(FixturePath("urw-pfm/" + stem + ".pfm"));
        ToolRun r = RunTool("t1roundtrip", dir, pfb, "");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        AfmText ours = ReadAfm(dir.path() / "out.afm");
        AfmText debian = ReadAfm(shipped / (stem + ".afm"));
        ASSERT_FALSE(debian.glyphs.empty());
        // The saved AFM is expected without .notdef, so it has to go before the glyph counts are
        // compared.
        debian.glyphs.erase(".notdef");
        // A glyph name written twice would collapse into one map entry and make the declared count
        // the larger one.
        EXPECT_EQ(ours.declaredCharMetrics, static_cast<int>(ours.glyphs.size()));

        std::string faults;
        for (const auto& [name, g] : debian.glyphs) {
            auto it = ours.glyphs.find(name);
            if (it == ours.glyphs.end()) {
                faults += name + " missing; ";
            } else if (it->second.width != g.width) {
                faults += name + " width " + std::to_string(it->second.width) + " not " +
                          std::to_string(g.width) + "; ";
            }
        }
        // Together with no name missing from ours, equal sizes mean that both files list exactly
        // the same glyphs.
        EXPECT_EQ(ours.glyphs.size(), debian.glyphs.size());
        EXPECT_EQ(faults, "");

        Face face(pfb);
        ASSERT_NE(face.get(), nullptr);
        std::string boxFaults;
        for (const auto& [name, g] : ours.glyphs) {
            FT_UInt index = face.Index(name);
            ASSERT_TRUE(face.Load(index)) << name;
            // A glyph without points, such as the space, is expected to have the box 0 0 0 0.
            FT_BBox bb{0, 0, 0, 0};
            if (face.get()->glyph->outline.n_points > 0) {
                // This gives the true extent of the curves, not the box around their control
                // points, which can be larger.
                FT_Outline_Get_BBox(&face.get()->glyph->outline, &bb);
            }
            const long want[4] = {bb.xMin, bb.yMin, bb.xMax, bb.yMax};
            for (int k = 0; k < 4; ++k) {
                // One unit of leeway covers the rounding of a curve's extreme to whole units. Only
                // the first wrong side of a glyph is reported.
                if (std::labs(g.box[k] - want[k]) > 1) {
                    boxFaults += name + " side " + std::to_string(k) + " " +
                                 std::to_string(g.box[k]) + " not " + std::to_string(want[k]) +
                                 "; ";
                    break;
                }
            }
        }
        EXPECT_EQ(boxFaults, "");

        // The PFM was made from the shipped AFM, so each of its pairs is one
        // of the AFM's (FreeType reads PFM codes through the font's own
        // encoding rather than the PFM's character set, so it cannot judge).
        EXPECT_EQ(static_cast<int>(ours.kerns.size()), PfmKernPairCount(pfm));
        std::map<std::pair<std::string, std::string>, int> shippedKerns;
        for (const auto& [a, b, v] : debian.kerns) {
            shippedKerns[{a, b}] = v;
        }
        std::string kernFaults;
        for (const auto& [a, b, v] : ours.kerns) {
            auto it = shippedKerns.find({a, b});
            if (it == shippedKerns.end() || it->second != v) {
                kernFaults += a + " " + b + " " + std::to_string(v) + "; ";
            }
        }
        EXPECT_EQ(kernFaults, "");
    }
}

} // namespace
