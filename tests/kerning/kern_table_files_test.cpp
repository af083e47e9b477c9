// Kern pairs loaded from the URW fonts' AFM and PFM files and saved as KRN
// tables; files that cannot be used leave the font's pairs as they were and
// say why, and a list that fills up says so.
#include "kerning/kern_table_files.h"

#include "font/encoding_table.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "tests/kerning/kern_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace fs = std::filesystem;
using namespace kern_test;

namespace {

using Pairs = std::map<std::pair<int, int>, int>;

// Reads the list into a map keyed by the two codes, so lists can be compared whatever order their
// pairs stand in. PairAt counts from 1, so the loop runs up to and including PairCount. A pair
// stored twice would collapse into one entry, which is why the first test compares PairCount as
// well.
Pairs PairsOf(const KernPairList& list) {
    Pairs p;
    for (int i = 1; i <= list.PairCount(); ++i)
        p[{list.PairAt(i).FirstCode, list.PairAt(i).SecondCode}] = list.PairAt(i).KernValue;
    return p;
}

// Binary mode keeps the "\r\n" of the test texts as written on every platform. The stream is a
// temporary and closes at the end of the statement, so the bytes are in the file before a loader
// opens it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class KernFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        f = OpenUrwFont(dir, "NimbusSans-Regular");
        // Opening the font has already brought in the pairs of its PFM fixture. They are cleared
        // so that a test sees only what its own load or SetPair calls put there.
        font().KernPairs->Clear();
    }
    Type1Font& font() { return *f->font; }
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : platform::test::MessageBoxRecords())
            texts.push_back(box.text);
        platform::test::ClearMessageBoxRecords();
        return texts;
    }
    int Load(const fs::path& path) { return LoadKernFile(font(), path.string(), 0); }

    // Declared before the font, so the folder with the copied files is destroyed after it.
    tessaril_test::ScratchFolder dir{"kernfiles"};
    std::unique_ptr<OpenFont> f;
};

} // namespace

// The expected pairs and the expected message are both worked out from the separate AFM reader and
// the encoding table, then compared with what the loader gives for the same file.
TEST_F(KernFiles, AfmGivesThePairsWhoseNamesTheEncodingHas) {
    const EncodingTable& enc = *font().FontEncoding;
    std::set<std::string> named(enc.GlyphNames.begin(), enc.GlyphNames.end());
    Pairs expected;
    std::set<std::string> unnamed;
    const std::vector<AfmPair> all = UrwAfmPairs("NimbusSans-Regular");
    for (const AfmPair& p : all) {
        // insert keeps the first amount if two lines lead to the same two codes, so
        // expected.size() counts distinct code pairs and not lines.
        if (named.count(p.first) && named.count(p.second) && !p.first.empty())
            expected.insert({{enc.CodeOfName(p.first), enc.CodeOfName(p.second)}, p.value});
        // A set, because the message counts names and not pairs: a name without a code that occurs
        // in twenty pairs still adds 1.
        for (const std::string& name : {p.first, p.second})
            if (!named.count(name))
                unnamed.insert(name);
    }
    // Both kinds must occur in the AFM, or the checks below would pass without testing the leaving
    // out.
    ASSERT_GT(expected.size(), 500u);
    ASSERT_GT(unnamed.size(), 0u);
    // The pairs of names without a code are left out, and the user told so
    // once.
    const std::string told = std::to_string(expected.size()) + " of " + std::to_string(all.size()) +
                             " kern pairs were loaded; " + std::to_string(unnamed.size()) +
                             " name characters without a code in this font.";
    fs::path afm = dir.Copy(urw_fonts::AFM_DIR / "NimbusSans-Regular.afm");
    // The answer has to be waiting before the load, since the box opens while LoadKernFile is
    // still running.
    platform::test::AnswerMessageBox(told, IDOK);
    ASSERT_EQ(Load(afm), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{told});
    EXPECT_EQ(font().KernPairs->PairCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(PairsOf(*font().KernPairs), expected);
    EXPECT_EQ(font().FontModified, 1);

    // The PFM made from the same font holds the pairs of the AFM it kept
    // (its maker keeps at most 512), with the same values.
    Pairs fromAfm = PairsOf(*font().KernPairs);
    // Without this, pairs left from the AFM could stand in for ones the PFM load failed to bring.
    font().KernPairs->Clear();
    fs::path pfm = tessaril_test::FixturePath("urw-pfm/NimbusSans-Regular.pfm");
    ASSERT_EQ(Load(pfm), 0);
    Pairs fromPfm = PairsOf(*font().KernPairs);
    std::ifstream bytes(pfm, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(bytes)), {});
    ASSERT_GT(b.size(), 135u);
    auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    // Three bytes, lowest first, give the position of the pair table: 0x34, 0x12, 0x00 would give
    // 0x1234. The table itself starts with the number of pairs in two bytes, also lowest first, so
    // 0x00, 0x02 means 512.
    size_t table = byte(131) | byte(132) << 8 | byte(133) << 16;
    ASSERT_LT(table + 1, b.size());
    EXPECT_EQ(fromPfm.size(), size_t(byte(table) | byte(table + 1) << 8));
    // Checked in this direction only: each PFM pair must be among the AFM's, but the AFM may hold
    // pairs that the PFM had no room for.
    for (const auto& [codes, value] : fromPfm) {
        auto it = fromAfm.find(codes);
        ASSERT_NE(it, fromAfm.end()) << codes.first << " " << codes.second;
        EXPECT_EQ(it->second, value) << codes.first << " " << codes.second;
    }
    // The list holds the PFM's pairs at this point. The AFM is loaded again because the saved
    // table is compared with fromAfm below.
    font().KernPairs->Clear();
    platform::test::AnswerMessageBox(told, IDOK);
    ASSERT_EQ(Load(afm), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{told});

    // Saved as KRN and loaded into an empty list: the same pairs again.
    fs::path krn = dir.path() / "saved.krn";
    ASSERT_EQ(SaveKernTableFile(font(), krn.string(), *font().KernPairs, true, 0), 0);
    font().KernPairs->Clear();
    ASSERT_EQ(Load(krn), 0);
    EXPECT_EQ(PairsOf(*font().KernPairs), fromAfm);
    // Messages() was emptied after the second AFM load, so this covers both the save and the load
    // of the KRN: a new file asks nothing, and all its names have codes.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(KernFiles, UnusableFilesLeaveThePairsAndSayWhy) {
    // One pair is enough to show a loader that empties the list before it knows whether the file
    // is usable.
    font().KernPairs->SetPair('A', 'V', -70);
    Pairs before = PairsOf(*font().KernPairs);
    fs::path pfm = tessaril_test::FixturePath("urw-pfm/NimbusSans-Regular.pfm");
    std::ifstream in(pfm, std::ios::binary);
    std::string pfmBytes((std::istreambuf_iterator<char>(in)), {});
    // The cases run from no file and a file of two bytes to a section without pairs, pairs outside
    // a section, kerning text under a PFM extension and a PFM cut off after 150 bytes. The first
    // two have messages of their own; the rest share one.
    struct Case {
        const char* name;
        std::string content; // empty: no file
        const char* message;
    } cases[] = {
        {"missing.txt", "", "File not found."},
        {"short.txt", "KP", "File cannot be read or file invalid."},
        {"nopairs.krn", "TESSARIL KERNING TABLE\r\n\r\nStartKernData\r\nEndKernData\r\n",
         "File cannot be opened or file damaged."},
        {"nosection.afm", "KPX A T -80\r\n", "File cannot be opened or file damaged."},
        {"text.pfm", "StartKernData\r\nKPX A T -80\r\n", "File cannot be opened or file damaged."},
        {"cut.pfm", pfmBytes.substr(0, 150), "File cannot be opened or file damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = dir.path() / c.name;
        if (!c.content.empty())
            WriteText(path, c.content);
        // Reset for each case, so that a 1 afterwards can only come from the failed load.
        font().FontModified = 0;
        platform::test::AnswerMessageBox(c.message, IDOK);
        EXPECT_EQ(Load(path), -1);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(PairsOf(*font().KernPairs), before);
        EXPECT_EQ(font().FontModified, 0);
    }
    // A PFM under another extension is known by its first bytes.
    fs::path renamed = dir.path() / "metrics.txt";
    WriteText(renamed, pfmBytes);
    EXPECT_EQ(Load(renamed), 0);
    EXPECT_GT(font().KernPairs->PairCount(), 500);
}

TEST_F(KernFiles, LoadedPairsAreAlwaysCleanedAndAFullListIsReported) {
    fs::path krn = dir.path() / "odd.krn";
    WriteText(krn, "StartKernData\r\nKPX A T -80\r\nKPX A V 2500\r\nKPX T o +30\r\n"
                   "KPX A nosuchglyph -5\r\n");
    font().KernPairs->SetPair('L', 'T', 3000); // invalid before the load
    // The amount out of range is cleaned away; the pair of a name without a
    // code is told.
    const std::string told =
        "2 of 4 kern pairs were loaded; 1 name characters without a code in this font.";
    platform::test::AnswerMessageBox(told, IDOK);
    ASSERT_EQ(Load(krn), 0);
    // Of the four lines, A T and T o remain. A V 2500 is out of range and nosuchglyph has no code,
    // hence "2 of 4". L T 3000 was in the list before the load and is gone too.
    EXPECT_EQ(PairsOf(*font().KernPairs), (Pairs{{{'A', 'T'}, -80}, {{'T', 'o'}, 30}}));
    EXPECT_EQ(Messages(), std::vector<std::string>{told});

    font().KernPairs->Clear();
    // A list one short of full, of named pairs without a pair ending in o.
    for (int a = 33; a < 256 && font().KernPairs->PairCount() < MAX_KERN_PAIRS - 1; ++a)
        for (int b = 33; b < 256 && font().KernPairs->PairCount() < MAX_KERN_PAIRS - 1; ++b)
            if (b != 'o' && !font().FontEncoding->NameOfCode(a).empty() &&
                !font().FontEncoding->NameOfCode(b).empty())
                font().KernPairs->SetPair(static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0);
    // Pairs with the amount 0 count like others, so the list can be filled with them.
    ASSERT_EQ(font().KernPairs->PairCount(), MAX_KERN_PAIRS - 1);
    int16_t v = 0;
    // A result other than 0 means the pair is not stored. T o must be new, or loading it would
    // replace an amount and take no room.
    ASSERT_NE(font().KernPairs->GetPairValue('T', 'o', v), 0);
    // Two new pairs for one free place: T o brings the count to MAX_KERN_PAIRS and V o no longer
    // fits. The load still returns 0 and reports the limit in a box.
    WriteText(krn, "StartKernData\r\nKPX T o -40\r\nKPX V o -30\r\n");
    platform::test::AnswerMessageBox("10000", IDOK);
    ASSERT_EQ(Load(krn), 0);
    EXPECT_EQ(font().KernPairs->PairCount(), MAX_KERN_PAIRS);
    auto texts = Messages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("10000"), std::string::npos);
}

TEST_F(KernFiles, SavingAsksBeforeReplacingAndReportsWhatCannotBeWritten) {
    font().KernPairs->SetPair('A', 'T', -80);
    font().KernPairs->SetPair('T', 'o', 20);
    // Pair 1 is A T. Deselected, and saved with false as the fourth argument, it is left out, so
    // the file announces one pair and holds only T o.
    font().KernPairs->PairAt(1).PairSelected = 0;
    fs::path krn = dir.path() / "table.krn";
    ASSERT_EQ(SaveKernTableFile(font(), krn.string(), *font().KernPairs, false, 0), 0);
    std::ifstream in(krn, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "TESSARIL KERNING TABLE\r\n\r\nStartKernData\r\nStartKernPairs 1\r\n"
                    "KPX T o +20\r\nEndKernPairs\r\nEndKernData\r\n");

    platform::test::AnswerMessageBox("File exists", IDCANCEL);
    EXPECT_EQ(SaveKernTableFile(font(), krn.string(), *font().KernPairs, true, 0), -1);
    std::ifstream again(krn, std::ios::binary);
    // The whole content is compared with the first save, so a file emptied or partly rewritten
    // before the question was answered would show.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);
    // Drops the "File exists" box, so that the check after the empty list sees only what that save
    // shows.
    Messages();

    // A list without pairs is refused with -1 alone: no box and no file left behind.
    KernPairList empty;
    EXPECT_EQ(SaveKernTableFile(font(), (dir.path() / "empty.krn").string(), empty, true, 0), -1);
    EXPECT_FALSE(fs::exists(dir.path() / "empty.krn"));
    EXPECT_TRUE(Messages().empty());

    // The folder is never created, so the file cannot be opened for writing.
    fs::path nowhere = dir.path() / "no-such-folder" / "table.krn";
    platform::test::AnswerMessageBox("cannot be saved", IDOK);
    EXPECT_EQ(SaveKernTableFile(font(), nowhere.string(), *font().KernPairs, true, 0), -1);
    auto texts = Messages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("cannot be saved"), std::string::npos);
}
