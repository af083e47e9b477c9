// The batch harness's exchange runs: a glyph exported as an Illustrator
// file and imported into another, and the picture files by their extension.
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// Runs t1batch through the shell from inside the scratch folder, so bare file names in args
// resolve there. The program's path is taken from fs::current_path() before the cd, so the test
// has to be started in the directory that holds t1batch. Both output streams go to output.txt,
// which each call overwrites: out tells of the latest run only.
int Batch(const ScratchFolder& dir, const std::string& args, std::string& out) {
    const fs::path text = dir.path() / "output.txt";
    const std::string cmd = "cd '" + dir.path().string() + "' && '" +
                            (fs::current_path() / "t1batch").string() + "' " + args + " >'" +
                            text.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream f(text);
    out.assign(std::istreambuf_iterator<char>(f), {});
    // -1 stands for a shell that did not exit normally; exit codes run from 0 to 255, so the two
    // cannot be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives -1 when the font does not open or the glyph is unknown or does not load, so a lost glyph
// cannot pass for an empty one with 0 contours.
int Contours(const fs::path& pfb, const char* glyph) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    int n = -1;
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        FT_UInt index = FT_Get_Name_Index(face, const_cast<char*>(glyph));
        if (index && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) == 0)
            n = face->glyph->outline.n_contours;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return n;
}

TEST(T1BatchExchange, AnExportedGlyphImportsIntoAnotherAndPicturesGoByExtension) {
    ScratchFolder dir("t1batchexchange");
    dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    std::string out;
    ASSERT_EQ(Batch(dir,
                    "NimbusSans-Regular.pfb exported.pfb export=B,B.ai export=B,B.bmp "
                    "export=B,B.tif",
                    out),
              0)
        << out;
    for (const char* file : {"B.ai", "B.bmp", "B.tif"})
        EXPECT_GT(fs::file_size(dir.path() / file), 1000u) << file;
    ASSERT_EQ(Batch(dir, "NimbusSans-Regular.pfb imported.pfb import=B.ai,C", out), 0) << out;
    // B brings its outer contour and two counters, 1 + 2 = 3; a C has a single contour, so 3 shows
    // that the import replaced it.
    EXPECT_EQ(Contours(dir.path() / "imported.pfb", "C"), 3);
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb export=B,B.png", out), 1);
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb import=missing.ai,C", out), 1);
}

// A message box of a run is printed and answered, and the run fails with
// exit code 1: the importer's refusal of a drawing without extent, an
// export into a folder that does not exist.
TEST(T1BatchExchange, AMessageOfARunIsPrintedAndFailsIt) {
    ScratchFolder dir("t1batchmessages");
    dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    // The stream is a temporary destroyed at the end of the statement, so the file is closed
    // before the batch run reads it.
    std::ofstream(dir.path() / "flat.ai")
        << "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 0 0\n"
           "%%EndComments\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n"
           "0 0 m\n0 0 l\nf\n"
           "%%Trailer\n";
    std::string out;
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb import=flat.ai,C", out), 1);
    EXPECT_NE(out.find("cannot be imported"), std::string::npos) << out;
    EXPECT_NE(out.find("run import"), std::string::npos) << out;
    EXPECT_EQ(Batch(dir, "NimbusSans-Regular.pfb x.pfb export=B,missing/B.bmp", out), 1);
    EXPECT_NE(out.find("not exported"), std::string::npos) << out;
    // Both failing runs name x.pfb as their output, so this one check covers the two of them.
    EXPECT_FALSE(fs::exists(dir.path() / "x.pfb"));
}

} // namespace
