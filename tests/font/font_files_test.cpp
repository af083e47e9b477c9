// Opening fonts from PFB and PFM files, saving them back, new fonts, and the
// folder of broken fonts.
#include "font/afm_file.h"
#include "font/browser_font.h"
#include "font/file_io.h"
#include "font/font_files.h"
#include "font/pfb_parser.h"
#include "font/pfm_file.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "tests/support/t1utils.h"
#include "tests/support/test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// A font with its record and dictionary, as a document holds them.
struct OpenFont {
    // The order of the members matters: the font is made on the record, and the dictionary
    // reference is bound to what the font already holds. Destruction runs the other way, so the
    // record outlives the font.
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);
    FontDictionary& dictionary = *font->CurrentDictionary;
    // The document's open command: load, refuse multiple master, parse.
    int Open(const fs::path& pfb, std::string* message = nullptr) {
        // A load code is returned as it is, before any parsing; message is left untouched then.
        int r = LoadFontFiles(*font, pfb.string());
        if (r != 0) {
            return r;
        }
        // Asked between loading and parsing because it needs the loaded data. That data is freed
        // before the refusal, and -100 is a code of these tests only, apart from the load codes
        // and the parser's -1.
        if (IsMultipleMaster(*font)) {
            FreePfbData(*font);
            return -100;
        }
        // Handed on whatever the result is: a damaged font can open with 0 and still have
        // something to say, which several tests below look at.
        std::string m;
        r = ParseFont(*font, m);
        if (message) {
            *message = m;
        }
        return r;
    }
};

// Reads up to 16 MiB, far above the size limit of a PFB, so files made too large on purpose can be
// read back too.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::vector<uint8_t> b;
    EXPECT_EQ(ReadFileBytes(p.string(), 1 << 24, b), FILE_OK) << p;
    return b;
}

// Outline points of every glyph by name, as FreeType reads them.
std::map<std::string, std::string> Outlines(const fs::path& pfb) {
    std::map<std::string, std::string> glyphs;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) {
        return glyphs;
    }
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        for (FT_Long i = 0; i < face->num_glyphs; ++i) {
            char name[128] = "";
            FT_Get_Glyph_Name(face, FT_UInt(i), name, sizeof name);
            std::string s;
            // Without scaling and hinting the coordinates are the font's own units, so equal
            // programs give exactly equal strings. A glyph that does not load is recorded as
            // "failed" and not left out.
            if (FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
                s = "failed";
            } else {
                const FT_Outline& o = face->glyph->outline;
                s = "w" + std::to_string(face->glyph->advance.x);
                for (int k = 0; k < o.n_points; ++k) {
                    s += " " + std::to_string(o.points[k].x) + "," + std::to_string(o.points[k].y);
                }
            }
            // Keyed by name, so the order of glyphs in the file plays no part in a comparison. For
            // a name that occurs twice the later glyph overwrites the earlier; OutlineOf goes by
            // the name lookup instead.
            glyphs[name] = s;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return glyphs;
}

// FreeType's kerning of the named pairs with a PFM attached to the PFB.
std::vector<long> AttachedKerning(const fs::path& pfb, const fs::path& pfm,
                                  const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<long> values;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) {
        return values;
    }
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        // If the PFM cannot be attached the list stays empty, which the caller tells from pairs
        // without kerning by comparing the sizes.
        if (FT_Attach_File(face, pfm.c_str()) == 0) {
            for (const auto& [a, b] : pairs) {
                FT_Vector k{0, 0};
                // Unscaled values are in font units and need no size set on the face. The vector
                // starts at zero, so a failed call adds 0.
                FT_Get_Kerning(face, FT_Get_Name_Index(face, a.c_str()),
                               FT_Get_Name_Index(face, b.c_str()), FT_KERNING_UNSCALED, &k);
                values.push_back(k.x);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return values;
}

std::string WithoutDateLine(const std::vector<uint8_t>& b) {
    std::string s(b.begin(), b.end());
    size_t p = s.find("%%CreationDate:");
    if (p != std::string::npos) {
        // Erases from the key up to the carriage return that ends the line in a written PFB,
        // leaving the return itself. Without one the count runs past the end and erase stops at
        // the end of the text.
        s.erase(p, s.find('\r', p) - p);
    }
    return s;
}

TEST(FontFiles, EveryUrwFontOpensAndSavesWithTheSameProgramsOutlinesAndKerning) {
    std::vector<fs::path> fonts = tessaril_test::UrwFonts();
    for (const fs::path& src : fonts) {
        SCOPED_TRACE(src.string());
        ScratchFolder dir("urwsave");
        fs::path pfb = dir.Copy(src);
        // The PFM goes beside the PFB under the same stem; an editing font does not load without
        // it.
        dir.Copy(FixturePath("urw-pfm/" + src.stem().string() + ".pfm"));
        OpenFont in;
        std::string message;
        ASSERT_EQ(in.Open(pfb, &message), 0) << message;
        // Taken before the save, so a save that changed the list of the open font would show in
        // the later comparison.
        int pairs = in.font->KernPairs->PairCount();
        fs::path out = dir.path() / "out.pfb";
        // Both arguments name the PFB; the PFM gets the same name with its own extension, as the
        // check for out.pfm confirms.
        ASSERT_EQ(WritePfbAndPfm(*in.font, out.string(), out.string(), message), 0) << message;
        ASSERT_TRUE(fs::exists(dir.path() / "out.pfm"));

        OpenFont back;
        ASSERT_EQ(back.Open(out, &message), 0) << message;
        // The counts are asserted first, since the loops below use one index for both fonts. Going
        // by index also demands that the order of the glyphs is kept.
        ASSERT_EQ(back.font->GlyphCount, in.font->GlyphCount);
        ASSERT_EQ(back.font->SubrCount, in.font->SubrCount);
        for (int i = 0; i < in.font->GlyphCount; ++i) {
            const GlyphProgram& a = *in.font->GlyphTable[i];
            const GlyphProgram& b = *back.font->GlyphTable[i];
            ASSERT_EQ(a.ProgramName, b.ProgramName);
            ASSERT_TRUE(
                std::equal(a.Bytes(), a.Bytes() + a.Length(), b.Bytes(), b.Bytes() + b.Length()))
                << a.ProgramName;
        }
        for (int i = 0; i < in.font->SubrCount; ++i) {
            const GlyphProgram* a = in.font->SubrTable[i].get();
            const GlyphProgram* b = back.font->SubrTable[i].get();
            // A table entry may hold no program, and the next line reads through both pointers.
            ASSERT_TRUE(a && b);
            ASSERT_TRUE(std::equal(a->Bytes(), a->Bytes() + a->Length(), b->Bytes(),
                                   b->Bytes() + b->Length()));
        }
        EXPECT_EQ(back.font->KernPairs->PairCount(), pairs);
        EXPECT_EQ(back.record.FaceName, in.record.FaceName);
        for (int c = 32; c < 256; ++c) {
            EXPECT_EQ(back.record.CharWidths[c], in.record.CharWidths[c]) << c;
        }
        EXPECT_EQ(back.font->FontEncoding->GlyphNames, in.font->FontEncoding->GlyphNames);
        EXPECT_EQ(Outlines(out), Outlines(pfb));
        // FreeType reads the same kern pairs from the written PFM.
        std::vector<std::pair<std::string, std::string>> named;
        // PairAt counts from 1, so the last pair is at PairCount itself. The codes are turned into
        // names because FreeType looks glyphs up by name.
        for (int i = 1; i <= in.font->KernPairs->PairCount(); ++i) {
            const KernPair& k = in.font->KernPairs->PairAt(i);
            named.push_back({in.font->FontEncoding->NameOfCode(k.FirstCode),
                             in.font->FontEncoding->NameOfCode(k.SecondCode)});
        }
        fs::path inPfm = dir.path() / (src.stem().string() + ".pfm");
        std::vector<long> kernIn = AttachedKerning(pfb, inPfm, named);
        // An empty or short list here means that the PFM was not attached; without this check two
        // empty lists would pass the comparison below.
        EXPECT_EQ(kernIn.size(), named.size());
        EXPECT_EQ(AttachedKerning(out, dir.path() / "out.pfm", named), kernIn);
        // Ghostscript's pf2afm reads the written PFB with its PFM.
        std::string cmd = "cd '" + dir.path().string() + "' && pf2afm out.pfb >/dev/null 2>&1";
        // Run inside the folder, so that pf2afm finds out.pfm next to the font and leaves out.afm
        // there.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::vector<uint8_t> afm = ReadAll(dir.path() / "out.afm");
        std::string afmText(afm.begin(), afm.end());
        EXPECT_NE(afmText.find("FontName " + in.dictionary.FontName), std::string::npos);
        // Kerning lines must be there exactly when the font has pairs: a lost list fails, and so
        // does one out of nowhere.
        EXPECT_EQ(afmText.find("KPX") != std::string::npos, pairs > 0);

        // A second round trip differs only in its date line.
        fs::path again = dir.path() / "again.pfb";
        // Written from the font that was read back, not from the first one, so this shows that
        // reading and writing have settled. The PFM has no date and must match byte for byte.
        ASSERT_EQ(WritePfbAndPfm(*back.font, again.string(), again.string(), message), 0);
        EXPECT_EQ(WithoutDateLine(ReadAll(again)), WithoutDateLine(ReadAll(out)));
        EXPECT_EQ(ReadAll(dir.path() / "again.pfm"), ReadAll(dir.path() / "out.pfm"));
    }
}

TEST(FontFiles, GhostscriptReadsAWrittenFontWithItsPfm) {
    ScratchFolder dir("pf2afm");
    fs::path pfb = dir.Copy(UrwFontDir() / "URWGothic-Book.pfb");
    dir.Copy(FixturePath("urw-pfm/URWGothic-Book.pfm"));
    OpenFont in;
    ASSERT_EQ(in.Open(pfb), 0);
    std::string message;
    // The target has a different stem from its source, so the PFM found with it can only be the
    // written one.
    fs::path out = dir.path() / "Out.pfb";
    ASSERT_EQ(WritePfbAndPfm(*in.font, out.string(), out.string(), message), 0);
    std::string cmd = "cd '" + dir.path().string() + "' && pf2afm Out.pfb >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> afm = ReadAll(dir.path() / "Out.afm");
    std::string text(afm.begin(), afm.end());
    // The three texts stand for three sources: the font's name, the kern pairs that only the PFM
    // holds, and the glyph names of the encoding.
    EXPECT_NE(text.find("FontName URWGothic-Book"), std::string::npos);
    EXPECT_NE(text.find("KPX"), std::string::npos);
    EXPECT_NE(text.find("N A ;"), std::string::npos);
}

TEST(FontFiles, PfmIsFoundBesideThenInPfmDirThenInPfmSubfolder) {
    ScratchFolder dir("pfmfind");
    fs::create_directories(dir.path() / "fonts" / "PFM");
    fs::create_directories(dir.path() / "atm");
    fs::path pfb = dir.Copy(FixturePath("type1/seac.pfb"));
    fs::copy_file(pfb, dir.path() / "fonts" / "seac.pfb");
    pfb = dir.path() / "fonts" / "seac.pfb";
    fs::path pfm = FixturePath("urw-pfm/NimbusSans-Regular.pfm");
    OpenFont none;
    // Nothing is in any of the three places yet. From here the test adds a PFM to the least
    // preferred place first and then to better ones, so each load must move on to the new file
    // while the older ones remain.
    EXPECT_EQ(LoadFontFiles(*none.font, pfb.string()), LOAD_PFM_NOT_FOUND);

    // The name differs from seac.pfb in case only, so the search has to compare names without
    // regard to case. The path recorded is the one found on the disk.
    fs::copy_file(pfm, dir.path() / "fonts" / "PFM" / "SEAC.PFM");
    OpenFont sub;
    ASSERT_EQ(LoadFontFiles(*sub.font, pfb.string()), 0);
    EXPECT_EQ(sub.record.PfmPath, (dir.path() / "fonts" / "PFM" / "SEAC.PFM").string());

    fs::copy_file(pfm, dir.path() / "atm" / "Seac.pfm");
    // Settings are redirected into the scratch folder before ATM.INI is written, so the user's own
    // settings are neither read nor changed.
    tessaril_test::SetConfigHome(dir.path() / "config");
    fs::create_directories(dir.path() / "config" / "tessaril");
    ASSERT_TRUE(
        WritePrivateProfileString("Setup", "PFM_Dir", (dir.path() / "atm").c_str(), "ATM.INI"));
    OpenFont atm;
    ASSERT_EQ(LoadFontFiles(*atm.font, pfb.string()), 0);
    EXPECT_EQ(atm.record.PfmPath, (dir.path() / "atm" / "Seac.pfm").string());

    // Now all three places hold a match, and the one beside the PFB wins.
    fs::copy_file(pfm, dir.path() / "fonts" / "seac.Pfm");
    OpenFont beside;
    ASSERT_EQ(LoadFontFiles(*beside.font, pfb.string()), 0);
    EXPECT_EQ(beside.record.PfmPath, (dir.path() / "fonts" / "seac.Pfm").string());
    EXPECT_EQ(beside.record.DocumentTitle, "seac");
    // The title comes from the file's name, the face name from the PFM, which belongs to another
    // font than the PFB here.
    EXPECT_EQ(beside.record.FaceName, "Nimbus Sans");
}

TEST(FontFiles, PfbSizeLimitAndMissingFiles) {
    ScratchFolder dir("pfbsize");
    OpenFont f;
    EXPECT_EQ(LoadFontFiles(*f.font, (dir.path() / "none.pfb").string()), LOAD_PFB_NOT_FOUND);
    std::vector<uint8_t> big = ReadAll(FixturePath("type1/seac.pfb"));
    // One byte above the limit of 294912, which is 288 * 1024.
    big.resize(294913, 0);
    ASSERT_EQ(SaveFileSafely((dir.path() / "big.pfb").string(), big), FILE_OK);
    // With a PFM in place, the size is the one reason left to refuse the font.
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "big.pfm");
    EXPECT_EQ(LoadFontFiles(*f.font, (dir.path() / "big.pfb").string()), LOAD_PFB_TOO_LARGE);
    // Exactly at the limit the file is read (the zeros behind its end marker
    // are not looked at).
    big.resize(294912);
    ASSERT_EQ(SaveFileSafely((dir.path() / "big.pfb").string(), big), FILE_OK);
    EXPECT_EQ(f.Open(dir.path() / "big.pfb"), 0);
}

TEST(FontFiles, FailedSaveLeavesThePreviousFilesIntactAndSaysSo) {
    ScratchFolder dir("savefail");
    fs::path pfb = dir.Copy(FixturePath("type1/seac.pfb"));
    fs::path pfm = dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "seac.pfm");
    std::vector<uint8_t> oldPfb = ReadAll(pfb);
    std::vector<uint8_t> oldPfm = ReadAll(pfm);
    OpenFont f;
    ASSERT_EQ(f.Open(pfb), 0);
    for (platform::FileOp op : {platform::FileOp::Create, platform::FileOp::Write,
                                platform::FileOp::Close, platform::FileOp::Rename}) {
        for (const char* failing : {"seac.pfb", "seac.pfm"}) {
            // Also where the file system has no hard links (vfat, exFAT).
            for (bool noLinks : {false, true}) {
                SCOPED_TRACE(std::string(failing) + " " + std::to_string(int(op)) +
                             (noLinks ? " without links" : ""));
                // The hook refers to the loop's variables, so it has to be cleared before they go
                // out of scope. It matches part of the path to catch the temporary files of the
                // target as well.
                platform::SetFileFailureHook([&](platform::FileOp o, const std::string& path) {
                    return (noLinks && o == platform::FileOp::Link) ||
                           (o == op && path.find(failing) != std::string::npos);
                });
                std::string message;
                // One open font goes through 4 operations * 2 files * 2 link modes = 16 failing
                // saves, so a failed save must also leave the font in memory fit for the next try.
                EXPECT_EQ(WritePfbAndPfm(*f.font, pfb.string(), pfm.string(), message), -1);
                // The message names the file that could not be saved.
                EXPECT_EQ(message, std::string(failing) == "seac.pfb" ? SAVE_PFB_ERROR_TEXT
                                                                      : SAVE_PFM_ERROR_TEXT);
                platform::ClearFileFailures();
                EXPECT_EQ(ReadAll(pfb), oldPfb);
                EXPECT_EQ(ReadAll(pfm), oldPfm);
                // The empty braces give the end iterator. Two entries mean that no temporary or
                // backup file stayed behind.
                size_t entries = std::distance(fs::directory_iterator(dir.path()), {});
                EXPECT_EQ(entries, 2u);
            }
        }
    }
    std::string message;
    EXPECT_EQ(WritePfbAndPfm(*f.font, pfb.string(), pfm.string(), message), 0) << message;
    // The PFM was another font's, so different bytes prove that this last save did write and that
    // the checks above did not pass just because nothing is ever written.
    EXPECT_NE(ReadAll(pfm), oldPfm);
}

// The small seac fixture with a PFM beside it, copied into the folder.
fs::path CopySeacFont(const ScratchFolder& dir) {
    // Renamed to the stem of the PFB, since that is how the loader finds it.
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "seac.pfm");
    return dir.Copy(FixturePath("type1/seac.pfb"));
}

TEST(FontFiles, AFailedSaveToNewFilesLeavesNoneOfThem) {
    ScratchFolder src("savenew-src");
    // Opened from a folder of its own, so that the target folder starts empty and whatever is in
    // it at the end comes from the save.
    OpenFont f;
    ASSERT_EQ(f.Open(CopySeacFont(src)), 0);
    ScratchFolder dir("savenew");
    std::string out = (dir.path() / "OUT.pfb").string();
    std::vector<std::string> messages;
    // OUT.pfm is a folder: nothing can be written there.
    fs::create_directory(dir.path() / "OUT.pfm");
    // Unlike WritePfbAndPfm, which returns -1 and a single text, this gives a code for the file
    // that failed and collects the texts.
    EXPECT_EQ(WriteFontFiles(*f.font, out, out, messages), SAVE_PFM_FAILED);
    EXPECT_EQ(messages, std::vector<std::string>{SAVE_PFM_ERROR_TEXT});
    // Only the PFM was at fault, but the pair is saved together or not at all, so the PFB must not
    // appear either.
    EXPECT_FALSE(fs::exists(out));
    fs::remove(dir.path() / "OUT.pfm");
    // The PFM's rename fails after the PFB's went through.
    platform::SetFileFailureHook([](platform::FileOp op, const std::string& path) {
        return op == platform::FileOp::Rename && path.find("OUT.pfm") != std::string::npos;
    });
    messages.clear();
    EXPECT_EQ(WriteFontFiles(*f.font, out, out, messages), SAVE_PFM_FAILED);
    platform::ClearFileFailures();
    EXPECT_EQ(messages, std::vector<std::string>{SAVE_PFM_ERROR_TEXT});
    // The PFB was already renamed into place when the PFM failed; as there was no older file to
    // put back, it has to be removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 0);
}

TEST(FontFiles, ATargetNameOf251CharactersSaves) {
    ScratchFolder dir("savelong");
    OpenFont f;
    ASSERT_EQ(f.Open(CopySeacFont(dir)), 0);
    // 247 + 4 = 251 characters, four short of the usual limit of 255. A temporary name with ten
    // characters more would not fit.
    std::string name = std::string(247, 'L') + ".pfb";
    std::string out = (dir.path() / name).string();
    std::vector<std::string> messages;
    ASSERT_EQ(WriteFontFiles(*f.font, out, out, messages), SAVE_OK);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    OpenFont back;
    EXPECT_EQ(back.Open(out), 0);
    EXPECT_EQ(back.font->GlyphCount, f.font->GlyphCount);
}

// A copy of NimbusSans-Regular with one bit of its encrypted part flipped
// where the 400th glyph's entry begins: from there on the file decrypts to
// noise, as in a copy damaged on a disk.
fs::path DamagedUrwFont(const ScratchFolder& dir) {
    fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    std::vector<uint8_t> file = ReadAll(pfb);
    std::vector<uint8_t> text;
    int32_t clearLength = 0;
    EXPECT_EQ(ReadPfbSegments(file, text, clearLength), 0);
    std::string plain(text.begin(), text.end());
    size_t at = plain.find("/CharStrings");
    for (int n = 0; n < 400 && at != std::string::npos; ++n) {
        // Each glyph's entry has one " RD " between its length and its bytes. After 400 steps the
        // position is in the 400th entry, and the search backwards below goes to the slash of its
        // name.
        at = plain.find(" RD ", at + 1);
    }
    at = plain.rfind('/', at);
    // The text lies in the file behind one segment header, its encrypted
    // part behind a second one.
    file.at(at + 12) ^= 0x01;
    EXPECT_EQ(SaveFileSafely(pfb.string(), file), FILE_OK);
    return pfb;
}

TEST(FontFiles, ADamagedFontSaysWhatWasReadAndASaveWithFewerGlyphsAsksFirst) {
    // The save asks through a message box; the headless backend lets the test answer it without a
    // screen.
    platform::UseHeadlessBackend(640, 480);
    ScratchFolder dir("damaged");
    fs::path pfb = DamagedUrwFont(dir);
    fs::path pfm = dir.path() / "NimbusSans-Regular.pfm";
    const std::vector<uint8_t> oldPfb = ReadAll(pfb);
    const std::vector<uint8_t> oldPfm = ReadAll(pfm);
    OpenFont f;
    std::string message;
    ASSERT_EQ(f.Open(pfb, &message), 0) << message;
    // The open returns 0 despite the damage, so the message is the one sign of it. The 400th entry
    // is the first one lost, which leaves 399.
    EXPECT_EQ(message, "The font file is damaged: 399 of 855 characters were read.");
    EXPECT_EQ(f.font->GlyphCount, 399);

    // No: nothing is written and no error follows.
    platform::test::AnswerMessageBox("only 399 of the 855 characters", IDNO);
    std::vector<std::string> messages;
    // A refusal by the user gives a failure code with no text. Callers must not take the empty
    // list for success, nor show an error for it.
    EXPECT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_PFB_FAILED);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadAll(pfb), oldPfb);
    EXPECT_EQ(ReadAll(pfm), oldPfm);

    // Yes: the font is saved as it is, and the saved file is whole.
    platform::test::AnswerMessageBox("Save the font with 399 characters?", IDYES);
    // After this save the files hold what the font holds, so the missing glyphs are no longer news
    // and the next save goes through without a question.
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // A second save asks nothing (an unanswered box would end the test).
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    OpenFont back;
    ASSERT_EQ(back.Open(pfb, &message), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(back.font->GlyphCount, 399);
}

TEST(FontFiles, NewFontHasItsDefaultsAndSavesAsAFontOthersRead) {
    EditRecord record;
    auto font = Type1Font::InitFontForNew(record);
    FontDictionary& dictionary = *font->CurrentDictionary;
    ScratchFolder dir("newfont");
    std::string path = (dir.path() / "NoName3.pfb").string();
    // The path only gives the new font its name; no file exists until the save below.
    ASSERT_EQ(InitNewFont(*font, path, 3), 0);
    EXPECT_EQ(dictionary.FontName, "NoName3-Regular");
    EXPECT_EQ(dictionary.FullName, "NoName3 Regular");
    EXPECT_EQ(dictionary.FamilyName, "NoName3");
    EXPECT_EQ(record.DocumentTitle, "NoName3");
    // These keys are left absent and not filled with defaults; Present flags tell the two apart.
    EXPECT_FALSE(dictionary.FontMatrixPresent || dictionary.FontBBoxPresent ||
                 dictionary.EncodingPresent || dictionary.UniqueIDPresent);
    EXPECT_EQ(dictionary.BlueValues.Count, 0);
    ASSERT_EQ(font->GlyphCount, 2);
    EXPECT_EQ(font->GlyphTable[0]->ProgramName, ".notdef");
    EXPECT_EQ(font->GlyphTable[1]->ProgramName, "space");
    // The first four Subrs are the standard ones of the Type 1 format, for flex and hint
    // replacement.
    EXPECT_EQ(font->SubrCount, 4);
    EXPECT_EQ(font->FontEncoding->NameOfCode(32), "space");
    int16_t width = 0, sb = 0;
    // Returns 0 for success and fills the two references. The width it works out must be the same
    // as the one entered in CharWidths for code 32.
    EXPECT_EQ(font->GetGlyphMetrics("space", width, sb), 0);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(record.CharWidths[32], 300);
    EXPECT_EQ(record.Untitled, 1);

    std::string message;
    ASSERT_EQ(WritePfbAndPfm(*font, path, path, message), 0) << message;
    // The first successful save turns the untitled font into a named one.
    EXPECT_EQ(record.Untitled, 0);
    std::map<std::string, std::string> outlines = Outlines(path);
    EXPECT_EQ(outlines.size(), 2u);
    // An advance and no points: the space is empty but still a glyph.
    EXPECT_EQ(outlines["space"], "w300");
    PfmData pfm;
    ASSERT_EQ(ParsePfm(ReadAll(dir.path() / "NoName3.pfm"), pfm), 0);
    // 400 is the weight of a regular face.
    EXPECT_EQ(pfm.Header.dfWeight, 400);
    EXPECT_EQ(pfm.PostScriptName, "NoName3-Regular");
    EXPECT_EQ(pfm.Metrics.etmCapHeight, 700);
    OpenFont back;
    // The written files must open again through the ordinary path, which needs the PFM as well.
    ASSERT_EQ(back.Open(path, &message), 0) << message;
    EXPECT_EQ(back.dictionary.FontName, "NoName3-Regular");
    EXPECT_EQ(back.font->SubrCount, 4);
}

TEST(FontFiles, BrokenFontsEndInANamedErrorOrACleanLoad) {
    // What each file of the folder must give: a load code, -1 from the
    // parser, -100 for a refused multiple master, or 0.
    const std::map<std::string, int> expected = {
        {"bad-flex", 0},
        {"bad-segment-type", LOAD_PFB_INVALID},
        {"bad-subr-number", 0},
        {"binary-length-past-end", LOAD_EEXEC_TOO_LONG},
        {"clear-length-past-end", LOAD_PFB_INVALID},
        {"cut-in-half", LOAD_EEXEC_TOO_LONG},
        {"division-by-zero", 0},
        {"empty", LOAD_PFB_INVALID},
        {"header-only", LOAD_PFB_INVALID},
        {"huge-charstrings-count", -1},
        {"huge-coordinates", 0},
        {"huge-subrs-count", -1},
        {"long-clear-text", 0},
        {"missing-binary-marker", LOAD_PFB_INVALID},
        {"missing-end-marker", 0},
        {"more-charstrings-than-declared", 0},
        {"multiple-master-blend", -100},
        {"negative-subr-number", 0},
        {"seac-nested", 0},
        {"seac-self", 0},
        {"singular-fontmatrix", -1},
        {"split-binary-segments", 0},
        {"stack-overflow", 0},
        {"stack-underflow", 0},
        {"subr-index-out-of-range", -1},
        {"subr-recursion", 0},
        {"zero-fontmatrix", -1},
        {"zero-segment-type", LOAD_PFB_INVALID},
    };
    // Collects the files met. Together with the ASSERT on the map it ties folder and list both
    // ways: a file without an expectation fails, and so does an expectation without a file.
    std::set<std::string> seen;
    for (const auto& e : fs::directory_iterator(FixturePath("malformed"))) {
        std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        seen.insert(name);
        ScratchFolder dir("broken");
        fs::path pfb = dir.Copy(e.path());
        // A sound PFM under the broken font's name, so that the result depends on the PFB alone.
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), name + ".pfm");
        OpenFont f;
        std::string message;
        int r = f.Open(pfb, &message);
        // Stops before at(), which would throw for a name that is not in the map.
        ASSERT_TRUE(expected.count(name)) << "no expectation for " << name;
        EXPECT_EQ(r, expected.at(name)) << message;
        if (r == -1) {
            // Only the parser gives -1, and its text starts with this lead before the reason. Load
            // codes have no text here, since Open returns before parsing.
            EXPECT_EQ(message.rfind("Error opening file:\r\n\n- ", 0), 0u) << message;
        }
        if (r == 0) {
            // Every glyph's metrics can be read without harm.
            for (int i = 0; i < f.font->GlyphCount; ++i) {
                int16_t w = 0, sb = 0;
                // The result does not matter: programs that underflow, recurse or refer to
                // themselves have to come to an end and return.
                f.font->GetGlyphMetrics(f.font->GlyphTable[i]->ProgramName, w, sb);
            }
        }
    }
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace

namespace {

TEST(FontFiles, SaveSequenceComputesWidthsKeepsTheKernListAndVerifies) {
    ScratchFolder dir("saveseq");
    fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Bold.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Bold.pfm"));
    OpenFont f;
    ASSERT_EQ(f.Open(pfb), 0);
    // Clears the selection so that the one pair marked next is the only one; the count of 1 after
    // the save then shows that the save neither added to the selection nor lost it.
    f.font->KernPairs->SelectNoPairs();
    ASSERT_GT(f.font->KernPairs->PairCount(), 0);
    f.font->KernPairs->PairAt(1).PairSelected = 1;
    int pairs = f.font->KernPairs->PairCount();
    // Set by hand in place of an edit, to see the save reset it.
    f.font->FontModified = 1;
    std::vector<std::string> messages;
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(f.font->FontModified, 0);
    EXPECT_EQ(f.font->KernPairs->PairCount(), pairs);
    EXPECT_EQ(f.font->KernPairs->CountSelectedPairs(), 1); // the user's selection stays
    // The save works the widths out from the glyphs and puts them in the record.
    EXPECT_EQ(f.record.CharWidths['A'], 722);
    EXPECT_FALSE(fs::exists(dir.path() / "NimbusSans-Bold.afm")); // MakeAFMFile is off

    PfmData pfm;
    ASSERT_EQ(ParsePfm(ReadAll(dir.path() / "NimbusSans-Bold.pfm"), pfm), 0);
    EXPECT_EQ(pfm.Header.dfWeight, 700); // Bold stays bold
    // dfSize states the length of the whole file, so it must match what is on the disk.
    EXPECT_EQ(pfm.Header.dfSize, fs::file_size(dir.path() / "NimbusSans-Bold.pfm"));
    EXPECT_EQ(pfm.KernPairs.size(), size_t(pairs));
    EXPECT_GT(pfm.Header.dfAvgWidth, 0);

    // A failed PFM write fails the save and keeps the font modified.
    f.font->FontModified = 1;
    // Only creating a PFM fails, and the match on the extension covers its temporary file as well.
    platform::SetFileFailureHook([](platform::FileOp op, const std::string& path) {
        return op == platform::FileOp::Create && path.find(".pfm") != std::string::npos;
    });
    messages.clear();
    EXPECT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_PFM_FAILED);
    platform::ClearFileFailures();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], SAVE_PFM_ERROR_TEXT);
    // The flag may fall only when both files are written; otherwise the program would take unsaved
    // changes for saved.
    EXPECT_EQ(f.font->FontModified, 1);
}

TEST(FontFiles, WidthsOfAFontWithALargerEmAreScaledTo1000Units) {
    ScratchFolder dir("widths");
    fs::path pfb = dir.Copy(FixturePath("type1/keysfirst.pfb"));
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "keysfirst.pfm");
    OpenFont f;
    ASSERT_EQ(f.Open(pfb), 0);
    // 500 stands for a scale of 0.0005, that is, an em of 2000 units.
    ASSERT_EQ(f.record.MatrixPermille[0], 500);
    ComputeWidths(*f.font);
    // 600 * 500 / 1000 = 300.
    EXPECT_EQ(f.record.CharWidths['A'], 300); // 600 units of a 2000-unit em
    EXPECT_EQ(f.record.CharWidths['B'], 0);   // no glyph
    ComputeMaxAvgWidth(*f.font);
    EXPECT_EQ(f.record.GuideHeights.MaxWidth, 300);
    // The sum is divided by the 224 codes from 32 to 255, whether they have a glyph or not: 425 /
    // 224 is 1 in whole numbers. 125 is the scaled width of the one other glyph that has a code.
    EXPECT_EQ(f.record.GuideHeights.AvgWidth, (300 + 125) / 224);
}

} // namespace

namespace {

TEST(BrowserFont, ReadsThePfbAloneAndKeepsOnlyMatrixAndEncoding) {
    ScratchFolder dir("browse");
    fs::path pfb = dir.Copy(FixturePath("type1/keysfirst.pfb")); // no PFM beside it
    EditRecord record;
    auto browser = std::make_unique<BrowserFont>(record);
    Type1Font& font = *browser; // the font's operations reach the browser's
    EditRecord editingRecord;
    // A plain font on the same path as a contrast: it refuses the PFB without a PFM, so the
    // browser font's 0 below is a difference between the two classes and not luck with the folder.
    EXPECT_EQ(Type1Font(editingRecord, FontOrigin::FromFile).LoadFontFiles(pfb.string()),
              LOAD_PFM_NOT_FOUND)
        << "an editing font needs its PFM";
    ASSERT_EQ(font.LoadFontFiles(pfb.string()), 0);
    std::string message;
    ASSERT_EQ(font.ParseFont(message), 0) << message;
    const FontDictionary& dictionary = *font.CurrentDictionary;
    EXPECT_EQ(font.GlyphCount, 3);
    EXPECT_EQ(font.SubrCount, 4);
    // The matrix reaches the record, where the scaling of widths and outlines takes it from.
    EXPECT_EQ(record.MatrixPermille[0], 500);
    EXPECT_EQ(font.FontEncoding->NameOfCode('A'), "A");
    // The font's keys were parsed past but not stored, so their Present flags stay off although
    // the font opened well.
    EXPECT_FALSE(dictionary.FontNamePresent);
    EXPECT_FALSE(dictionary.FullNamePresent);
    EXPECT_EQ(dictionary.BlueValues.Count, 0);
    std::vector<uint8_t> big = ReadAll(pfb);
    big.resize(294913);
    ASSERT_EQ(SaveFileSafely((dir.path() / "big.pfb").string(), big), FILE_OK);
    // The same object loads again after a successful parse, and the limits and error codes are
    // those of an editing font.
    EXPECT_EQ(font.LoadFontFiles((dir.path() / "big.pfb").string()), LOAD_PFB_TOO_LARGE);
    EXPECT_EQ(font.LoadFontFiles(FixturePath("malformed/zero-segment-type.pfb")), LOAD_PFB_INVALID);
}

} // namespace

namespace {

TEST(FontFiles, GlyphNamedBlendIsNoMultipleMasterFont) {
    ScratchFolder dir("blend");
    fs::path pfb = dir.Copy(FixturePath("type1/blendglyph.pfb"));
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "blendglyph.pfm");
    OpenFont f;
    // A search for the mere word /Blend would take this for a multiple master font, and Open would
    // return -100.
    EXPECT_EQ(f.Open(pfb), 0);
    EXPECT_GE(f.font->IndexOfGlyph("Blend"), 0);
}

} // namespace

namespace {

using tessaril_test::Disassembled;

// A URW font in a form the package's files do not have, with its PFM.
fs::path EditedUrwFont(const ScratchFolder& dir, const std::string& stem,
                       const std::function<void(std::string&)>& edit) {
    dir.Copy(FixturePath("urw-pfm/" + stem + ".pfm"));
    // The qualified name calls the support function that does the editing; this one adds the PFM
    // and the check. The edit gets the disassembled text, which is then put together again as a
    // PFB.
    fs::path pfb = tessaril_test::EditedUrwFont(dir.path() / (stem + ".pfb"), stem, edit);
    EXPECT_FALSE(pfb.empty());
    return pfb;
}

// The t1disasm text of one glyph's entry, from "/name {" to the next entry.
std::string GlyphEntry(const std::string& text, const std::string& name) {
    // The blank and the brace after the name keep "A" from matching "/Atilde {". The result starts
    // with its own line break and stops before the next one, so entries can be inserted right
    // behind one another.
    size_t at = text.find("\n/" + name + " {");
    size_t end = at == std::string::npos ? at : text.find("\n/", at + 1);
    return at == std::string::npos ? std::string() : text.substr(at, end - at);
}

// FreeType's outline of the glyph its name lookup finds.
std::string OutlineOf(const fs::path& pfb, const std::string& name) {
    std::string s;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) {
        return s;
    }
    if (FT_New_Face(lib, pfb.c_str(), 0, &face) == 0) {
        FT_UInt index = FT_Get_Name_Index(face, name.c_str());
        // Index 0 is the missing glyph, which a failed lookup returns; such a name gives an empty
        // string and not the outline of .notdef.
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            const FT_Outline& o = face->glyph->outline;
            s = "w" + std::to_string(face->glyph->advance.x);
            for (int k = 0; k < o.n_points; ++k) {
                s += " " + std::to_string(o.points[k].x) + "," + std::to_string(o.points[k].y);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return s;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Going on one character after each hit counts overlapping matches too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(FontFiles, AGlyphDefinedTwiceKeepsItsFirstDefinitionThroughOpenAndSave) {
    ScratchFolder dir("dupglyph");
    const fs::path original = UrwFontDir() / "NimbusSans-Regular.pfb";
    // Atilde again, later in the dictionary, with the outline of A.
    fs::path pfb = EditedUrwFont(dir, "NimbusSans-Regular", [](std::string& s) {
        std::string second = GlyphEntry(s, "A");
        // The first three characters are the line break, the slash and the "A"; the rest of the
        // entry, its program, stays as it is.
        second.replace(0, 3, "\n/Atilde");
        std::string first = GlyphEntry(s, "Atilde");
        ASSERT_FALSE(first.empty());
        // Placed right behind the first Atilde, so the true definition comes first in the file.
        s.insert(s.find(first) + first.size(), second);
    });
    // Makes sure that both entries survived the assembling, as the test would otherwise prove
    // nothing.
    ASSERT_EQ(Occurrences(Disassembled(pfb), "\n/Atilde {"), 2u);
    // FreeType reads the first one, the glyph as the URW font has it.
    const std::string atilde = OutlineOf(original, "Atilde");
    // The two outlines must differ, or keeping the wrong definition would go unnoticed.
    ASSERT_NE(atilde, OutlineOf(original, "A"));
    ASSERT_EQ(OutlineOf(pfb, "Atilde"), atilde);

    OpenFont f;
    std::string message;
    ASSERT_EQ(f.Open(pfb, &message), 0);
    // The second entry is dropped without a word: it is no damage, and the count below is 855 and
    // not 856.
    EXPECT_EQ(message, "");
    EXPECT_EQ(f.font->GlyphCount, 855);
    std::vector<std::string> messages;
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Occurrences(Disassembled(pfb), "\n/Atilde {"), 1u);
    EXPECT_EQ(OutlineOf(pfb, "Atilde"), atilde);
    EXPECT_EQ(Outlines(pfb), Outlines(original));
}

TEST(FontFiles, EveryCharStringsEntryIsReadWhateverCountTheDictionaryDeclares) {
    ScratchFolder dir("morechars");
    const fs::path original = UrwFontDir() / "NimbusSans-Regular.pfb";
    fs::path pfb = EditedUrwFont(dir, "NimbusSans-Regular", [](std::string& s) {
        size_t at = s.find("/CharStrings 855 dict");
        ASSERT_NE(at, std::string::npos);
        // The text found has 21 characters, and so does its replacement. The count now states far
        // fewer entries than follow.
        s.replace(at, 21, "/CharStrings 256 dict");
    });
    OpenFont f;
    std::string message;
    ASSERT_EQ(f.Open(pfb, &message), 0) << message;
    EXPECT_EQ(message, "");
    // The declared number is no limit: reading goes on to the last entry, and the difference is
    // not reported as damage.
    EXPECT_EQ(f.font->GlyphCount, 855);
    std::vector<std::string> messages;
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Outlines(pfb), Outlines(original));
}

TEST(FontFiles, AUniqueIDInACommentOrAProcedureIsNoneOfTheFont) {
    // The forms other fonts carry: a definition commented out, a test of an
    // already defined font in a procedure, and a live one after a comment
    // with brackets in it.
    const std::string commented = "%/UniqueID 5012345 def\n";
    const std::string procedure =
        "/Resident {FontDirectory /NimbusSans-Regular known {/NimbusSans-Regular findfont "
        "dup /UniqueID known {dup /UniqueID get 5012345 eq} {pop false} ifelse} {false} "
        "ifelse} def\n";
    // The brackets in the comment are left open on purpose. Counted as real ones, they would make
    // the definition on the next line look nested and so be missed.
    const std::string live = "% a (note {with brackets\n/UniqueID 5012346 def\n";
    const struct {
        std::string lines;
        bool present;
    } cases[] = {{commented, false}, {procedure, false}, {commented + procedure + live, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ScratchFolder dir("uniqueid");
        fs::path pfb = EditedUrwFont(dir, "NimbusSans-Regular", [&](std::string& s) {
            // Put ahead of /FontName, so a scan led astray by the inserted lines would also lose
            // the font's name, which is checked after opening.
            size_t at = s.find("/FontName ");
            ASSERT_NE(at, std::string::npos);
            s.insert(at, c.lines);
        });
        OpenFont f;
        ASSERT_EQ(f.Open(pfb), 0);
        EXPECT_EQ(f.dictionary.UniqueIDPresent, c.present);
        EXPECT_EQ(f.dictionary.FontName, "NimbusSans-Regular");
        std::vector<std::string> messages;
        ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
        // The save writes no AFM by default, so the test asks for one to see what it says about
        // the ID.
        ASSERT_EQ(WriteAfmFile(pfb.string(), f.record, f.dictionary, *f.font->GlyphMetrics,
                               *f.font->KernPairs),
                  0);
        std::string text = Disassembled(pfb);
        std::vector<uint8_t> afm = ReadAll(dir.path() / "NimbusSans-Regular.afm");
        std::string afmText(afm.begin(), afm.end());
        // No definition of the commented or tested value (the procedure
        // itself is carried as the font has it).
        EXPECT_EQ(Occurrences(text, "/UniqueID 5012345"), 0u);
        if (c.present) {
            EXPECT_EQ(Occurrences(text, "/UniqueID 5012346 def"), 2u); // both dictionaries
            EXPECT_NE(afmText.find("Comment UniqueID 5012346\r\n"), std::string::npos);
        } else {
            // The shortened number matches either of the two IDs used in this test.
            EXPECT_EQ(Occurrences(text, "/UniqueID 50"), 0u);
            EXPECT_EQ(afmText.find("UniqueID"), std::string::npos);
        }
        EXPECT_EQ(Outlines(pfb), Outlines(UrwFontDir() / "NimbusSans-Regular.pfb"));
    }
}

// Little-endian fields of a PFM read by hand, at the offsets the format
// gives.
uint32_t Field(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    // Goes from the highest byte down: the bytes 34 12 give 0x12 and then 0x1234. at() throws for
    // an offset past the end, so a wrong offset cannot pass as a value.
    for (int k = bytes - 1; k >= 0; --k) {
        v = v << 8 | b.at(at + static_cast<size_t>(k));
    }
    return v;
}

TEST(FontFiles, ATruncatedPfmIsNamedAndASaveWithFewerPairsAsksFirst) {
    platform::UseHeadlessBackend(640, 480);
    const std::vector<uint8_t> whole = ReadAll(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    // The header takes 117 bytes and a block of offsets follows it. These count from the start of
    // the file, so the metrics are reached in two steps: read the offset, then the field 48 bytes
    // behind it.
    const uint32_t table = Field(whole, 117 + 14, 4);                         // dfPairKernTable
    const uint32_t declared = Field(whole, Field(whole, 117 + 2, 4) + 48, 2); // etmKernPairs
    ASSERT_GT(table, 0u);
    // The kern table starts with its own two-byte count, and both counts must agree in the whole
    // file for "declared" to be a sound measure.
    ASSERT_EQ(Field(whole, table, 2), declared);
    std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    std::vector<uint8_t> offsetPast = whole;
    const uint32_t past = static_cast<uint32_t>(whole.size()) + 40;
    for (int k = 0; k < 4; ++k) {
        // Writes the offset back with the lowest byte first, so that it points 40 bytes behind the
        // end while the file keeps its length.
        offsetPast[117 + 14 + static_cast<size_t>(k)] = static_cast<uint8_t>(past >> (8 * k));
    }
    const struct {
        const char* name;
        const std::vector<uint8_t>& pfm;
        // Behind the two-byte count each pair takes 4 bytes. With a half of 1000 bytes and a table
        // at 600 that would be 398 / 4 = 99 pairs, the cut one at the end not counted. A table
        // past the end leaves none.
        uint32_t read;
    } cases[] = {{"cut at half its length", half, (uint32_t(half.size()) - table - 2) / 4},
                 {"kern table past the end", offsetPast, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir("shortpfm");
        fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        fs::path pfm = dir.path() / "NimbusSans-Regular.pfm";
        ASSERT_EQ(SaveFileSafely(pfm.string(), c.pfm), FILE_OK);
        const std::vector<uint8_t> oldPfb = ReadAll(pfb);
        OpenFont f;
        std::string message;
        ASSERT_EQ(f.Open(pfb, &message), 0) << message;
        const std::string n = std::to_string(c.read);
        const std::string m = std::to_string(declared);
        // As with damaged glyphs, the open succeeds and the message alone tells of the loss.
        EXPECT_EQ(message, "The PFM file is damaged: " + n + " of " + m + " kern pairs were read.");
        EXPECT_EQ(f.font->KernPairs->PairCount(), static_cast<int>(c.read));

        // The answer is tied to a part of the question's text, so a box with other numbers would
        // not be answered.
        platform::test::AnswerMessageBox("only " + n + " of the " + m + " kern pairs", IDNO);
        std::vector<std::string> messages;
        EXPECT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_PFB_FAILED);
        EXPECT_TRUE(messages.empty());
        // Refusing leaves both files as they were, the damaged PFM included.
        EXPECT_EQ(ReadAll(pfb), oldPfb);
        EXPECT_EQ(ReadAll(pfm), c.pfm);

        platform::test::AnswerMessageBox("Save the font with " + n + " kern pairs?", IDYES);
        ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
        EXPECT_TRUE(messages.empty()) << messages.front();
        // The files now hold what the font has: no question, no damage.
        ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
        const std::vector<uint8_t> saved = ReadAll(pfm);
        // The new file declares the pairs it really has, not the number the damaged one claimed;
        // that is why opening it again gives no message.
        EXPECT_EQ(Field(saved, Field(saved, 117 + 2, 4) + 48, 2), c.read);
        OpenFont back;
        ASSERT_EQ(back.Open(pfb, &message), 0);
        EXPECT_EQ(message, "");
    }
    // The whole file, and one whose dfSize says otherwise, are no damage.
    std::vector<uint8_t> otherSize = whole;
    // dfSize follows the two-byte version, so its lowest byte is at offset 2; flipping this bit
    // puts the stated size off by 16.
    otherSize[2] ^= 0x10;
    for (const std::vector<uint8_t>* bytes :
         {&whole, static_cast<const std::vector<uint8_t>*>(&otherSize)}) {
        ScratchFolder dir("wholepfm");
        fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        ASSERT_EQ(SaveFileSafely((dir.path() / "NimbusSans-Regular.pfm").string(), *bytes),
                  FILE_OK);
        OpenFont f;
        std::string message;
        ASSERT_EQ(f.Open(pfb, &message), 0);
        EXPECT_EQ(message, "");
        EXPECT_EQ(f.font->KernPairs->PairCount(), static_cast<int>(declared));
    }
}

TEST(FontFiles, ASaveRemovesWhatABrokenSaveOfTheSameFilesLeftBehind) {
    ScratchFolder dir("leftovers");
    fs::path pfb = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
    dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
    // The pattern is a dot, the full target name, "~" and eight lowercase hex digits. A save
    // clears such files for the PFB and for the PFM.
    const std::vector<std::string> ours = {".NimbusSans-Regular.pfb~0badf00d",
                                           ".NimbusSans-Regular.pfm~12345678"};
    // Not of the temporary-name pattern of these targets.
    const std::vector<std::string> others = {
        ".NimbusSans-Regular.pfb~0BADF00D", ".NimbusSans-Regular.pfb~123",
        "NimbusSans-Regular.pfb~00000001", ".NimbusSans-Bold.pfb~00000001",
        ".NimbusSans-Regular.pfb.~00000001"};
    for (const std::string& name : ours) {
        std::ofstream(dir.path() / name) << "half a font";
    }
    for (const std::string& name : others) {
        std::ofstream(dir.path() / name) << "someone else's";
    }
    // The name fits the pattern but it is a folder, and only files are removed; it is expected to
    // remain.
    fs::create_directory(dir.path() / ".NimbusSans-Regular.pfb~00c0ffee");
    OpenFont f;
    ASSERT_EQ(f.Open(pfb), 0);
    std::vector<std::string> messages;
    ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        left.insert(e.path().filename().string());
    }
    // The whole listing is compared, so a file removed in error fails, and so does a temporary
    // file of this save left behind. Each of the other names misses the pattern in one point, such
    // as capital digits or no leading dot.
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert(
        {"NimbusSans-Regular.pfb", "NimbusSans-Regular.pfm", ".NimbusSans-Regular.pfb~00c0ffee"});
    EXPECT_EQ(left, expected);
}

TEST(FontFiles, ASavedFontKeepsItsHeaderCommentsAfterTheWritersLines) {
    ScratchFolder dir("comments");
    const std::vector<std::string> own = {
        "% Copyright (URW)++,Copyright 2014 by (URW)++ Design & Development",
        "% (URW)++,Copyright 2014 by (URW)++ Design & Development",
        "%%Title: NimbusSans-Regular",
        "% This font is free software: you can redistribute it and/or modify it",
        "% under the terms of the GNU Affero General Public License.",
        "%%VMusage: 120000 150000"};
    fs::path pfb = EditedUrwFont(dir, "NimbusSans-Regular", [&](std::string& s) {
        size_t body = s.find("10 dict begin");
        ASSERT_NE(body, std::string::npos);
        // The first two comments of the list are in the font already; the other four are added
        // just before the dictionary begins, so they come last and in this order.
        s.insert(body, own[2] + "\n" + own[3] + "\n" + own[4] + "\n" + own[5] + "\n");
    });
    std::string expected;
    // Stops one short: the last entry is the VMusage line, which the writer replaces with its own
    // and does not carry over.
    for (size_t k = 0; k + 1 < own.size(); ++k) {
        expected += own[k] + "\n";
    }
    // The second round opens what the first one saved. If the writer's own lines were taken for
    // comments of the font, they would pile up with each save.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        OpenFont f;
        ASSERT_EQ(f.Open(pfb), 0);
        std::vector<std::string> messages;
        ASSERT_EQ(WriteFontFiles(*f.font, pfb.string(), pfb.string(), messages), SAVE_OK);
        // The writer's four lines, then the font's own comments in their
        // order, but its first line, its date and its VMusage.
        std::string text = Disassembled(pfb);
        std::vector<std::string> lines;
        // Twelve lines are enough: 4 from the writer and 5 kept ones, so index 9 has to be the
        // start of the dictionary.
        for (size_t p = 0, e; lines.size() < 12 && (e = text.find('\n', p)) != std::string::npos;
             p = e + 1) {
            lines.push_back(text.substr(p, e - p));
        }
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[0], "%!PS-AdobeFont-1.0: NimbusSans-Regular 1.00");
        EXPECT_EQ(lines[1].rfind("%%CreationDate: ", 0), 0u);
        EXPECT_EQ(lines[2].rfind("%%VMusage: ", 0), 0u);
        // The writer's fourth line is checked only for being a comment; its text is left open.
        EXPECT_EQ(lines[3].rfind("% ", 0), 0u);
        std::string kept;
        // Indexes 4 to 8 are the five kept comments, joined in file order so that a swapped or
        // missing line shows.
        for (size_t k = 4; k < 9; ++k) {
            kept += lines[k] + "\n";
        }
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(lines[9].find("dict begin") != std::string::npos, true) << lines[9];
        EXPECT_EQ(Occurrences(text, "%%CreationDate"), 1u);
        EXPECT_EQ(Occurrences(text, "%%VMusage"), 1u);
    }
}

} // namespace
