// The batch runs hint, unhint and space=P and the stem histogram over
// NimbusSans: what every glyph of the written font looks like afterwards.
#include "document/char_document.h"
#include "document/document_base.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// The command line changes into the scratch folder so that plain file names in args resolve there,
// while the program's path is taken from this process's own working directory and stays absolute.
// The args go in unquoted, so the shell splits them. A run that did not exit normally gives -1,
// which matches none of the exit codes the tests expect.
int Batch(const ScratchFolder& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / "t1batch").string() + "' " + args +
                            " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BatchHinting : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    }
    // A failed open is recorded as a test failure, but the document is returned all the same and
    // the test goes on.
    std::unique_ptr<CharDocument> Open(const std::string& name) {
        auto doc = CharDocument::InitWithFontFile();
        EXPECT_EQ(doc->OpenFontFile((dir.path() / name).string()), 0);
        return doc;
    }
    ScratchFolder dir{"t1batchhint"};
};

struct Stem {
    int low, high;
};

// Hints of one glyph: directly after the hsbw, horizontal ones first, no
// two of one direction overlapping. The number of stems, or -1.
int CheckHints(CharDocument& doc, const std::string& name) {
    // Loading fills the record's command list, which the loop below walks in order.
    EXPECT_EQ(doc.LoadCharacter(name), 0) << name;
    std::vector<Stem> h, v;
    bool afterHsbw = false, stemsDone = false, vertical = false;
    for (OutlineCommand* c : doc.Record->CommandList) {
        const int kind = c->Kind & 0xFF;
        if (kind == KIND_HSBW) {
            afterHsbw = true;
            continue;
        }
        if (kind >= KIND_DESCENDER)
            continue; // guides and zones
        if (kind != KIND_HSTEM && kind != KIND_VSTEM) {
            // A command before the hsbw does not end the run of stems. After the hsbw the first
            // one that is neither stem nor guide does, and a later stem then fails.
            stemsDone = afterHsbw;
            continue;
        }
        // Here vertical still tells the direction of the stem before this one, so the check has to
        // come before it is updated.
        if (!afterHsbw || stemsDone || (kind == KIND_HSTEM && vertical)) {
            ADD_FAILURE() << name << ": a stem out of place";
            return -1;
        }
        vertical = kind == KIND_VSTEM;
        // The two points may come in either order. A vertical stem spans x, a horizontal one y.
        const int lo = vertical ? std::min(c->P0.x, c->P1.x) : std::min(c->P0.y, c->P1.y);
        const int hi = vertical ? std::max(c->P0.x, c->P1.x) : std::max(c->P0.y, c->P1.y);
        auto& list = vertical ? v : h;
        // Stems that only touch count as overlapping: 10..30 and 30..50 fail because 30 <= 30.
        for (const Stem& s : list)
            if (lo <= s.high && s.low <= hi) {
                ADD_FAILURE() << name << ": stems " << s.low << ".." << s.high << " and " << lo
                              << ".." << hi << " overlap";
                return -1;
            }
        list.push_back({lo, hi});
    }
    doc.CloseCharacter();
    return static_cast<int>(h.size() + v.size());
}

TEST_F(BatchHinting, HintRunGivesOrderedNonOverlappingHintsThatFreeTypeRenders) {
    // Unhint goes first, so the stems checked below come from the hint step and not from the
    // source font.
    ASSERT_EQ(Batch(dir, "--stems stems.txt NimbusSans-Regular.pfb hinted.pfb unhint hint"), 0);
    auto doc = Open("hinted.pfb");
    std::string name;
    int glyphs = 0, stems = 0;
    std::vector<std::string> names;
    // All names are gathered before the first character is loaded, so that walking the font and
    // loading from it do not interleave.
    for (int more = doc->Font->FirstGlyphName(name); more == 0;
         more = doc->Font->NextGlyphName(name))
        names.push_back(name);
    for (const std::string& n : names) {
        const int s = CheckHints(*doc, n);
        ASSERT_GE(s, 0);
        stems += s;
        ++glyphs;
    }
    EXPECT_GT(stems, glyphs); // most glyphs got hints

    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, (dir.path() / "hinted.pfb").c_str(), 0, &face), 0);
    // No size is set on the face, so the glyphs are loaded unscaled, in font units.
    for (FT_Long i = 0; i < face->num_glyphs; ++i)
        EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE), 0) << i;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // The histogram: width, then six counts, for the widths that occur.
    std::ifstream f(dir.path() / "stems.txt");
    std::string header;
    // The header has to be taken off first, since reading its words as numbers would end the loop
    // at once.
    std::getline(f, header);
    int width = 0, lines = 0, counts[6] = {};
    while (f >> width >> counts[0] >> counts[1] >> counts[2] >> counts[3] >> counts[4] >>
           counts[5]) {
        EXPECT_GT(width, 0);
        EXPECT_LT(width, 200);
        ++lines;
    }
    // A missing or empty file would pass the loop without a single check; this count catches it.
    EXPECT_GT(lines, 20);
}

TEST_F(BatchHinting, UnhintRemovesEveryStemAndSpaceLeavesTheSpaceAlone) {
    ASSERT_EQ(Batch(dir, "NimbusSans-Regular.pfb plain.pfb unhint space=100"), 0);
    auto doc = Open("plain.pfb");
    auto original = Open("NimbusSans-Regular.pfb");
    for (const char* n : {"H", "o", "n", "ampersand"}) {
        EXPECT_EQ(CheckHints(*doc, n), 0) << n;
    }
    ASSERT_EQ(doc->LoadCharacter("space"), 0);
    ASSERT_EQ(original->LoadCharacter("space"), 0);
    EXPECT_EQ(doc->Record->AdvanceX, original->Record->AdvanceX);
    // A distance of zero, one that is no number, and a value given to hint are each expected to
    // end with exit code 2.
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb space=0"), 2);
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb space=abc"), 2);
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb hint=3"), 2);
}

} // namespace
