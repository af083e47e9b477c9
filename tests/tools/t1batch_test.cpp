// The batch harness: its arguments, the run "store" over a real font, which
// writes what re-encoding every glyph writes, the tool and print runs, and
// the direction runs, which FreeType reads back contour by contour.
#include "tests/support/pdf_pages.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::Undated;
using tessaril_test::UrwFontDir;

namespace {

// The tests set up a scratch folder, start the batch program in it through RunIn, and judge the
// exit code, the printed text and the files left behind. An Outcome carries the first two. The
// files are read by helpers that return plain values to compare: ContourCount and ContourTurns go
// through FreeType, KpxPairs parses kern lines, and SyncsAndRenames starts the program under
// strace instead. The programs are looked up in the current directory, so the tests must be
// started where they lie. Tests share no state, but runs inside one test share its folder, and
// later checks read what earlier runs wrote.
struct Outcome {
    int exitCode = -1;
    std::string out;
};

// The command changes into the scratch folder, so file names in args are relative to it, while the
// tool needs an absolute path because the cd would break a relative one. args reaches the shell
// unquoted: spaces split it into several arguments, and a caller that passes a full path quotes it
// itself. Both output streams land in output.txt, which the next run in the same folder
// overwrites.
Outcome RunIn(const ScratchFolder& dir, const std::string& tool, const std::string& args) {
    const fs::path text = dir.path() / "output.txt";
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / tool).string() + "' " + args + " >'" +
                            text.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code. The -1 stays when the shell did not
    // exit normally, and a tool that is not found gives the shell's 127, so neither passes for the
    // 0, 1 or 2 the tests expect.
    Outcome o;
    if (WIFEXITED(status))
        o.exitCode = WEXITSTATUS(status);
    std::ifstream f(text);
    o.out.assign(std::istreambuf_iterator<char>(f), {});
    return o;
}

// A copy of the URW font with its PFM fixture in the folder.
void CopyUrwFont(const ScratchFolder& dir, const std::string& name) {
    dir.Copy(UrwFontDir() / (name + ".pfb"));
    dir.Copy(FixturePath("urw-pfm/" + name + ".pfm"));
}

// Exit code 2 stands for a command line that is refused, 1 for a failure in the work itself, as
// with the missing input file, whose command line is well formed.
TEST(T1Batch, ArgumentsAndTheListOfRuns) {
    ScratchFolder dir("t1batchargs");
    Outcome help = RunIn(dir, "t1batch", "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("store"), std::string::npos);
    EXPECT_EQ(RunIn(dir, "t1batch", "in.pfb out.pfb").exitCode, 2) << "no run named";
    Outcome unknown = RunIn(dir, "t1batch", "in.pfb out.pfb store shine");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.out.find("no run named shine"), std::string::npos);
    EXPECT_EQ(RunIn(dir, "t1batch", "--bogus in.pfb out.pfb store").exitCode, 2);
    EXPECT_EQ(RunIn(dir, "t1batch", "missing.pfb out.pfb store").exitCode, 1);
}

TEST(T1Batch, StoreRunWritesWhatReencodingEveryGlyphWrites) {
    ScratchFolder dir("t1batchstore");
    const fs::path pfb = dir.Copy(UrwFontDir() / "URWGothic-Book.pfb");
    dir.Copy(FixturePath("urw-pfm/URWGothic-Book.pfm"));
    // Naming the run twice also checks that a second store changes nothing: the result must still
    // match a single pass of t1reencode.
    Outcome batch = RunIn(dir, "t1batch", "URWGothic-Book.pfb batch.pfb store store");
    ASSERT_EQ(batch.exitCode, 0) << batch.out;
    EXPECT_EQ(batch.out, "");
    Outcome reencode = RunIn(dir, "t1reencode", "URWGothic-Book.pfb reencoded.pfb");
    ASSERT_EQ(reencode.exitCode, 0) << reencode.out;
    for (const char* ext : {".pfb", ".pfm", ".afm"})
        EXPECT_EQ(Undated(dir.path() / (std::string("batch") + ext)),
                  Undated(dir.path() / (std::string("reencoded") + ext)))
            << ext;
}

TEST(T1Batch, PrintRunsWriteTheGlyphAndTheSampleTextAsPdf) {
    if (!pdf_pages::ToolsPresent())
        GTEST_SKIP() << "poppler-utils is not installed";
    ScratchFolder dir("t1batchprint");
    CopyUrwFont(dir, "NimbusSans-Regular");
    Outcome batch = RunIn(dir, "t1batch",
                          "NimbusSans-Regular.pfb out.pfb print=g,g.pdf printsample=AVATAR,s.pdf");
    ASSERT_EQ(batch.exitCode, 0) << batch.out;
    std::string glyph = pdf_pages::Text((dir.path() / "g.pdf").string());
    EXPECT_NE(glyph.find("Zeichen:"), std::string::npos) << glyph;
    std::string sample = pdf_pages::Text((dir.path() / "s.pdf").string());
    EXPECT_NE(sample.find("Sample text:"), std::string::npos) << sample;
    EXPECT_NE(sample.find("AVATAR"), std::string::npos);
    // A glyph the font lacks is a failure of the work, so it exits with 1 and must leave no PDF
    // behind; print without its argument is a malformed command line and exits with 2.
    EXPECT_EQ(
        RunIn(dir, "t1batch", "NimbusSans-Regular.pfb out.pfb print=nosuchglyph,x.pdf").exitCode,
        1);
    EXPECT_FALSE(fs::exists(dir.path() / "x.pdf"));
    EXPECT_EQ(RunIn(dir, "t1batch", "NimbusSans-Regular.pfb out.pfb print").exitCode, 2);
}

// Contours of a glyph as FreeType reads the written font; -1 when it cannot.
int ContourCount(const fs::path& pfb, const char* glyph) {
    FT_Library lib;
    FT_Face face;
    int count = -1;
    if (FT_Init_FreeType(&lib) != 0)
        return -1;
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        // The cast lets the call compile against FreeType headers that take a non-const string;
        // the name is only read. FT_LOAD_NO_SCALE keeps font units, so no size has to be set on
        // the face first.
        if (FT_Load_Glyph(face, FT_Get_Name_Index(face, const_cast<char*>(glyph)),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            count = face->glyph->outline.n_contours;
        // The face goes before its library, since FT_Done_FreeType also destroys the faces still
        // open in it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return count;
}

TEST(T1Batch, ToolRunsTakeTheirNumbersAndWriteAReadableFont) {
    ScratchFolder dir("t1batchtools");
    CopyUrwFont(dir, "NimbusSans-Regular");
    // These are refused for a missing number, text in place of a number, no value or one value too
    // many. "expand=200,0" has the right form, as "expand=20,20" below shows, so it must be
    // refused for its values.
    for (const char* bad : {"expand=200,0", "expand=20", "expand=a,b", "outline=", "outline=5,5"})
        EXPECT_EQ(
            RunIn(dir, "t1batch", std::string("NimbusSans-Regular.pfb o.pfb ") + bad).exitCode, 2)
            << bad;
    Outcome outline = RunIn(dir, "t1batch", "NimbusSans-Regular.pfb outlined.pfb outline=20");
    ASSERT_EQ(outline.exitCode, 0) << outline.out;
    // An O has two contours, the outer edge and the counter. Outlining turns each into a closed
    // line with two edges of its own, which makes 2 * 2 = 4; the expand run below moves the edges
    // and keeps 2.
    EXPECT_EQ(ContourCount(dir.path() / "outlined.pfb", "O"), 4);
    Outcome rest = RunIn(dir, "t1batch",
                         "NimbusSans-Regular.pfb rest.pfb expand=20,20 smallcaps decompose adjust");
    ASSERT_EQ(rest.exitCode, 0) << rest.out;
    // This text is a notice, not a failure: it is printed although the run exits with 0.
    EXPECT_NE(rest.out.find("Composite character not found."), std::string::npos);
    EXPECT_EQ(ContourCount(dir.path() / "rest.pfb", "O"), 2);
}

// The turn of every contour of every glyph as FreeType reads the font: the
// sign of its control polygon's area (y up), by glyph name.
std::map<std::string, std::vector<int>> ContourTurns(const fs::path& pfb) {
    std::map<std::string, std::vector<int>> turns;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0)
        return turns;
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        char name[64];
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            // A glyph that has no readable name or does not load gets no entry at all, while one
            // without contours, such as a space, gets an empty list.
            if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name) != 0 ||
                FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
                continue;
            const FT_Outline& o = face->glyph->outline;
            std::vector<int>& signs = turns[name];
            // contours[c] is the index of the contour's last point, so the next contour starts one
            // past it. With ends 3 and 7, the passes cover points 0 to 3 and 4 to 7.
            for (int c = 0, first = 0; c < o.n_contours; first = o.contours[c++] + 1) {
                double area = 0;
                for (int i = first, last = o.contours[c]; i <= last; ++i) {
                    const FT_Vector& a = o.points[i];
                    const FT_Vector& b = o.points[i == last ? first : i + 1];
                    // The cross products add up to twice the signed area, and only the sign is
                    // used. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 =
                    // 200, so a counterclockwise contour yields 1 and a clockwise one -1. At the
                    // last point b wraps to the first, which closes the polygon.
                    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
                }
                signs.push_back(area > 0 ? 1 : area < 0 ? -1 : 0);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return turns;
}

// The reversed font is checked as well as the corrected one. Without it, a reverse run that did
// nothing would let the directions run pass without having had anything to correct.
TEST(T1Batch, CorrectingDirectionsAfterReversingEveryPathGivesBackEveryContoursTurn) {
    ScratchFolder dir("t1batchdirections");
    CopyUrwFont(dir, "NimbusSans-Regular");
    Outcome reversed = RunIn(dir, "t1batch", "NimbusSans-Regular.pfb reversed.pfb reverse");
    ASSERT_EQ(reversed.exitCode, 0) << reversed.out;
    Outcome corrected =
        RunIn(dir, "t1batch", "NimbusSans-Regular.pfb corrected.pfb reverse directions");
    ASSERT_EQ(corrected.exitCode, 0) << corrected.out;

    auto original = ContourTurns(dir.path() / "NimbusSans-Regular.pfb");
    auto turned = ContourTurns(dir.path() / "reversed.pfb");
    auto fixed = ContourTurns(dir.path() / "corrected.pfb");
    int contours = 0, notTurned = 0, mismatches = 0;
    for (const auto& [name, signs] : original) {
        contours += static_cast<int>(signs.size());
        std::vector<int> opposite;
        for (int s : signs)
            opposite.push_back(-s);
        // A glyph missing from the reversed font reads as an empty list here, so it counts as not
        // turned whenever the original has contours. A contour of zero area is its own opposite.
        notTurned += turned[name] == opposite ? 0 : 1;
        if (fixed[name] != signs) {
            ++mismatches;
            std::string o, f;
            for (int v : signs)
                o += std::to_string(v) + " ";
            for (int v : fixed[name])
                f += std::to_string(v) + " ";
            ADD_FAILURE() << name << " comes back with other turns: " << o << "/ " << f;
        }
    }
    // ContourTurns returns an empty map for a font it cannot open, and the loop above would then
    // find no mismatch; this lower bound keeps such a result from passing.
    EXPECT_GT(contours, 500);
    EXPECT_EQ(notTurned, 0) << "glyphs whose contours did not all turn";
    EXPECT_EQ(mismatches, 0);
}

TEST(T1Batch, PicturesAreWrittenAsTheLayerHoldsThemAndTracedIntoAGlyph) {
    ScratchFolder dir("t1batchtrace");
    dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    const std::string word = FixturePath("pictures/netpbm.bmp").string();
    // The single quotes belong to the shell command and keep each picture path within one
    // argument. Height 2001 lies just past the limit of 2000, and that one refused run is enough
    // to make the whole batch exit with 1.
    Outcome o =
        RunIn(dir, "t1batch",
              "NimbusSans-Regular.pfb out.pfb 'layer=" + word + ",word.pbm' 'trace=" + word +
                  ",space,400' 'trace=" + word + ",space,2001'");
    EXPECT_EQ(o.exitCode, 1) << o.out; // the last height is refused
    EXPECT_NE(o.out.find("HEIGHT 1..2000"), std::string::npos) << o.out;
    // The same runs again without the refused one, so that out.pfb comes from a batch that
    // succeeded.
    o = RunIn(dir, "t1batch",
              "NimbusSans-Regular.pfb out.pfb 'layer=" + word + ",word.pbm' 'trace=" + word +
                  ",space,400'");
    ASSERT_EQ(o.exitCode, 0) << o.out;
    EXPECT_EQ(ContourCount(dir.path() / "out.pfb", "space"), 11); // as potrace counts them
    // The layer holds the picture as ImageMagick decodes it.
    if (std::system("command -v convert >/dev/null 2>&1") == 0) {
        const fs::path decoded = dir.path() / "decoded.pbm";
        // The "pbm:" prefix fixes the output format whatever the file is called. Both files are
        // then compared byte for byte, header included, hence the binary streams.
        ASSERT_EQ(std::system(("convert '" + word + "' pbm:'" + decoded.string() + "'").c_str()),
                  0);
        std::ifstream a(dir.path() / "word.pbm", std::ios::binary), b(decoded, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}));
    }
    o = RunIn(dir, "t1batch", "NimbusSans-Regular.pfb out.pfb 'layer=missing.bmp,x.pbm'");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "x.pbm"));
}

} // namespace

// The KPX lines of a kern file or AFM, by pair.
std::map<std::string, int> KpxPairs(const fs::path& path) {
    std::map<std::string, int> pairs;
    std::ifstream in(path);
    std::string kpx, a, b;
    int v = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        // All four words must parse before anything is stored, and the keyword test is still
        // needed: "FontBBox 0 0 100 200" parses too, with v = 100. A pair listed twice keeps its
        // last value, and a file that cannot be opened gives an empty map.
        if (words >> kpx >> a >> b >> v && kpx == "KPX")
            pairs[a + " " + b] = v;
    }
    return pairs;
}

TEST(T1Batch, KernRunsAutoKernEveryLetterPairAndLoadAndSaveKernFiles) {
    ScratchFolder dir("t1batchkern");
    CopyUrwFont(dir, "NimbusSans-Regular");
    Outcome letters = RunIn(dir, "t1batch",
                            "NimbusSans-Regular.pfb letters.pfb kern=letters kernsave=letters.krn");
    ASSERT_EQ(letters.exitCode, 0) << letters.out;
    auto krn = KpxPairs(dir.path() / "letters.krn");
    int letterPairs = 0;
    // The key is built as KpxPairs builds it, for example "A V". Each of the 52 letters is paired
    // with all 52, itself included, so 2704 pairs must be present.
    for (char a : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        for (char b : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            letterPairs += krn.count(std::string{a, ' ', b}) == 1;
    EXPECT_EQ(letterPairs, 52 * 52);
    // operator[] would insert a missing pair as 0, which fails the two upper bounds but would
    // satisfy the H H check; the count above is what proves that pair is really there.
    EXPECT_LT(krn["A V"], -30);
    EXPECT_LT(krn["T o"], -30);
    EXPECT_GE(krn["H H"], 0) << "two plain stems are never pulled together";
    EXPECT_EQ(KpxPairs(dir.path() / "letters.afm"), krn) << "the saved font carries the result";

    {
        // The inner scope closes the stream, so the file is complete on disk before the tool reads
        // it.
        std::ofstream extra(dir.path() / "extra.krn");
        extra << "TESSARIL KERNING TABLE\n\nStartKernData\nStartKernPairs 1\nKPX H H -33\n"
                 "EndKernPairs\nEndKernData\n";
    }
    // The runs work in the order given: own.krn holds the pairs before the load and all.krn those
    // after it. Loading must add to the pairs rather than replace them, so the two differ only by
    // H H.
    Outcome loaded = RunIn(dir, "t1batch",
                           "NimbusSans-Regular.pfb l.pfb kernsave=own.krn kernload=extra.krn "
                           "kernsave=all.krn");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.out;
    auto own = KpxPairs(dir.path() / "own.krn");
    auto all = KpxPairs(dir.path() / "all.krn");
    ASSERT_EQ(own.count("H H"), 0u);
    own["H H"] = -33;
    EXPECT_EQ(all, own);

    Outcome missing = RunIn(dir, "t1batch", "NimbusSans-Regular.pfb m.pfb kernload=none.krn");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("File cannot be opened"), std::string::npos) << missing.out;
    // The pair set's name is the value of a known run, and a wrong one exits with 1, unlike an
    // unknown run name, which exits with 2.
    Outcome unknown = RunIn(dir, "t1batch", "NimbusSans-Regular.pfb u.pfb kern=tighter");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.out.find("no kern pair set tighter"), std::string::npos);
}

namespace {

// What the system did during a run, as strace (with file names for
// descriptors) shows it: the flushes and renames, one a line.
std::vector<std::string> SyncsAndRenames(const ScratchFolder& dir, const std::string& args) {
    const fs::path trace = dir.path() / "trace.txt";
    // The leak checker of a sanitizer build cannot run under a tracer.
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            "strace -f -y -qq -o '" +
                            trace.string() + "' -e trace=fsync,rename,renameat,renameat2 '" +
                            (fs::current_path() / "t1batch").string() + "' " + args +
                            " >/dev/null 2>&1";
    // strace passes on the exit code of the program it traced, so this also checks that the save
    // succeeded.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) {
        // Only calls that returned 0 are kept, so the positions the test compares count successful
        // calls.
        if (line.find("= 0") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(T1Batch, ASaveFlushesEachNewFileAndTheFolderThenRenamesPfbAndPfmTogetherAndTheAfmLast) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    ScratchFolder dir("t1batchsync");
    dir.Copy(FixturePath("type1/seac.pfb"));
    // The PFM is copied under the PFB's base name, as the pair is laid out in the other tests.
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "seac.pfm");
    const std::vector<std::string> calls = SyncsAndRenames(dir, "seac.pfb out.pfb adjust");
    // The position of the first call that holds all the given texts.
    auto at = [&](std::initializer_list<const char*> parts) {
        for (size_t i = 0; i < calls.size(); ++i) {
            bool all = true;
            for (const char* p : parts)
                all = all && calls[i].find(p) != std::string::npos;
            if (all)
                return static_cast<int>(i);
        }
        return -1;
    };
    // With -y a descriptor shows as <path>. The closing bracket makes this match the folder itself
    // and not a file in it, whose path goes on after the folder's name.
    const std::string folder = "<" + dir.path().string() + ">";
    const int pfbSync = at({"fsync(", ".out.pfb~"});
    const int pfmSync = at({"fsync(", ".out.pfm~"});
    // The quotes are part of the pattern: "out.pfb" in quotes matches the final name only, while
    // the temporary name has a dot before it and a tilde after.
    const int pfbRename = at({"rename", "\"out.pfb\""});
    const int pfmRename = at({"rename", "\"out.pfm\""});
    const int afmSync = at({"fsync(", ".out.afm~"});
    const int afmRename = at({"rename", "\"out.afm\""});
    ASSERT_GE(pfbSync, 0) << testing::PrintToString(calls);
    ASSERT_GE(pfmSync, 0);
    ASSERT_GE(afmSync, 0);
    ASSERT_GE(afmRename, 0);
    // The folder is flushed after both new files, before the first rename.
    int folderSync = -1;
    // The search starts after the later of the two file flushes and ends before the PFB's rename.
    // If that rename was not found, its position is -1, the loop does not run and the check below
    // fails.
    for (int i = std::max(pfbSync, pfmSync) + 1; i < pfbRename && folderSync < 0; ++i)
        if (calls[static_cast<size_t>(i)].find("fsync(") != std::string::npos &&
            calls[static_cast<size_t>(i)].find(folder) != std::string::npos)
            folderSync = i;
    EXPECT_GT(folderSync, 0) << testing::PrintToString(calls);
    // Neighbouring positions mean that no other successful flush or rename came between the two,
    // so the time in which a new PFB stands beside an old PFM stays short.
    EXPECT_EQ(pfmRename, pfbRename + 1) << "PFB and PFM are renamed one after the other";
    EXPECT_GT(afmSync, pfmRename);
    EXPECT_GT(afmRename, afmSync);
}

} // namespace
