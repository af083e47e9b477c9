// AFM and KRN text: what is written for a font and its kern pairs, and what
// the importers take from AFM, KRN and PFM files.
#include "font/afm_file.h"
#include "font/encoding_table.h"
#include "font/file_io.h"
#include "font/krn_file.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using tessaril_test::FixturePath;
using tessaril_test::ScratchFolder;

namespace {

// Splits on CR LF and returns the lines without their ends, so two line ends in a row give an
// empty string, which the expected lists show as "". An empty text gives no lines at all. A tail
// without CR LF fails the test and is not returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find("\r\n", p);
        EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
        // EXPECT_NE lets the function run on after a failure, so the loop has to be left here:
        // npos + 2 would wrap round to 1 and the search would start again near the front of the
        // text without end.
        if (e == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return lines;
}

// A font with the Windows ANSI encoding and a reset dictionary, ready for the writers. The record
// holds a pointer to the encoding in the same object, so a FontRecord must stay in place: a
// memberwise copy would still point at the first object's table.
struct FontRecord {
    EncodingTable encoding = MakeWinAnsiTable();
    EditRecord record;
    FontDictionary dictionary;
    FontRecord() {
        record.FontEncoding = &encoding;
        record.FontNameString = "Test-Regular";
        dictionary.ResetDictionary();
    }
};

TEST(AfmFile, KernPairsAreGroupedByFirstNameAndPairsWithoutNamesLeftOut) {
    FontRecord f;
    KernPairList pairs;
    pairs.SetPair('A', 'T', -40);
    pairs.SetPair('B', 'A', -10);
    pairs.SetPair('A', 'V', -70);
    pairs.SetPair('A', 0x81, -5); // code 129 has no name in Windows ANSI
    AfmWriter w(f.record);
    ASSERT_EQ(w.WriteKernData(pairs), 0);
    // Of the four pairs set, three are announced and written, so the count has to be taken after
    // the unnamed one is dropped. Both A pairs come together although B A was set between them,
    // and an empty line stands before each group.
    std::vector<std::string> expect = {"StartKernData", "StartKernPairs 3", "",
                                       "KPX A V -70",   "KPX A T -40",      "",
                                       "KPX B A -10",   "EndKernPairs",     "EndKernData"};
    EXPECT_EQ(Lines(w.Text()), expect);
    // With no pairs the writer returns -1 and adds no text, not even an empty StartKernData
    // section.
    KernPairList empty;
    AfmWriter w2(f.record);
    EXPECT_EQ(w2.WriteKernData(empty), -1);
    EXPECT_EQ(w2.Text(), "");
}

TEST(AfmFile, CharMetricsCountTheLinesWrittenAndCompositesFollow) {
    FontRecord f;
    GlyphMetricsBlock m;
    // Read against the expected lines, a record holds name, width, code, the box as left, bottom,
    // right, top, a composite mark, the accent's name, the base's name and the accent's offset.
    m.Records[0] = {".notdef", 250, -1, 0, 0, 0, 0, 0, "", "", 0, 0};
    m.Records[1] = {"A", 600, 65, 10, 0, 590, 700, 0, "", "", 0, 0};
    m.Records[2] = {"Aacute", 600, 193, 10, 0, 590, 900, 1, "acute", "A", 150, 0};
    m.Count = 3;
    AfmWriter w(f.record);
    w.WriteCharMetrics(m);
    w.WriteComposites(m);
    // Count is 3 but .notdef gets no line, so the header says 2. In the composite line the base A
    // comes first at 0 0 and the accent follows with its offset 150 0, the reverse of their order
    // in the record.
    std::vector<std::string> expect = {"StartCharMetrics 2",
                                       "C 65 ; WX 600 ; N A ; B 10 0 590 700 ;",
                                       "C 193 ; WX 600 ; N Aacute ; B 10 0 590 900 ;",
                                       "EndCharMetrics",
                                       "StartComposites 1",
                                       "CC Aacute 2 ; PCC A 0 0 ; PCC acute 150 0 ;",
                                       "EndComposites"};
    EXPECT_EQ(Lines(w.Text()), expect);
    // Without .notdef every record counts.
    m.Records[0] = m.Records[1];
    // The block now holds A twice and Aacute. The repeated name is counted like the others, which
    // makes 3.
    AfmWriter w2(f.record);
    w2.WriteCharMetrics(m);
    EXPECT_EQ(Lines(w2.Text())[0], "StartCharMetrics 3");
}

TEST(AfmFile, WholeFileIsWrittenBesideThePfb) {
    FontRecord f;
    f.dictionary.FullNamePresent = true;
    f.dictionary.FullName = "Test Regular";
    f.dictionary.ItalicAnglePresent = true;
    f.dictionary.ItalicAngle = -12.5;
    // The box is given as left, top, right, bottom, while the FontBBox line wants the lower left
    // corner first: -50 -250 1000 900.
    f.record.FontBBox = BoxI16{-50, 900, 1000, -250};
    f.record.GuideHeights = GuideHeightSet{750, 700, 500, 0, -250, 1000, 500};
    GlyphMetricsBlock m;
    m.Records[0] = {"A", 600, 65, 10, 0, 590, 700, 0, "", "", 0, 0};
    m.Count = 1;
    KernPairList none;
    ScratchFolder dir("afm");
    std::string pfb = (dir.path() / "Test.pfb").string();
    // Only the path of the .pfb is needed: no such file exists in the folder, and the writer swaps
    // the extension to get Test.afm.
    ASSERT_EQ(WriteAfmFile(pfb, f.record, f.dictionary, m, none), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadFileBytes((dir.path() / "Test.afm").string(), 1 << 20, bytes), FILE_OK);
    std::vector<std::string> lines = Lines(std::string(bytes.begin(), bytes.end()));
    // Has to stop the test when it fails, since front() and back() below are undefined on an empty
    // vector.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "StartFontMetrics 2.0");
    EXPECT_EQ(lines.back(), "EndFontMetrics");
    // Compares whole lines, so the checks below fix a line's exact text but not its place in the
    // file.
    auto has = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    EXPECT_TRUE(has("FontName Test-Regular"));
    EXPECT_TRUE(has("ItalicAngle -12.5"));
    EXPECT_TRUE(has("FontBBox -50 -250 1000 900"));
    EXPECT_TRUE(has("EncodingScheme AdobeStandardEncoding"));
    EXPECT_TRUE(has("Descender -250"));
    EXPECT_FALSE(has("StartKernData"));
    EXPECT_FALSE(has("StartComposites 0"));
}

TEST(KrnFile, PairsAreWrittenInListOrderWithSignedValues) {
    FontRecord f;
    KernPairList pairs;
    pairs.SetPair('T', 'o', 20);
    pairs.SetPair('A', 0x81, -5); // left out: no name
    pairs.SetPair('A', 'V', -20);
    pairs.SetPair('L', 'T', 0);
    ScratchFolder dir("krn");
    KrnWriter w(f.record);
    ASSERT_EQ(w.OpenMetricsFile((dir.path() / "kern.txt").string()), 0);
    w.WriteMetricsHeader(f.dictionary);
    // The second argument true writes the pairs whatever their selection; false, used further
    // down, writes the selected ones only.
    ASSERT_EQ(w.WriteKernTable(pairs, true), 0);
    ASSERT_EQ(w.CloseMetricsFile(), 0);
    // The name was given as kern.txt, and the writer replaces that extension with .krn.
    EXPECT_EQ(w.TargetPath(), (dir.path() / "kern.krn").string());
    // The title and the empty line come from WriteMetricsHeader. Positive values carry a plus
    // sign, zero carries none, and T stays before A because this format is not grouped by first
    // name.
    std::vector<std::string> expect = {"TESSARIL KERNING TABLE",
                                       "",
                                       "StartKernData",
                                       "StartKernPairs 3",
                                       "KPX T o +20",
                                       "KPX A V -20",
                                       "KPX L T 0",
                                       "EndKernPairs",
                                       "EndKernData"};
    EXPECT_EQ(Lines(w.Text()), expect);

    // The AFM importer reads it back, the title skipped and "+20" positive.
    AfmKernReader r;
    // Reads from disk, so it depends on CloseMetricsFile having succeeded above.
    ASSERT_EQ(r.OpenKernSource(w.TargetPath()), 0);
    KernPairList back;
    EXPECT_EQ(r.ReadKernPairs(back, f.encoding), 0);
    r.CloseKernSource();
    int16_t v = 0;
    ASSERT_EQ(back.PairCount(), 3);
    EXPECT_EQ(back.GetPairValue('T', 'o', v), 0);
    EXPECT_EQ(v, 20);
    // Only the selected pairs.
    pairs.SelectNoPairs();
    int index = 0;
    ASSERT_TRUE(pairs.FindPair('A', 'V', index));
    pairs.PairAt(index).PairSelected = 1;
    KrnWriter w2(f.record);
    ASSERT_EQ(w2.OpenMetricsFile((dir.path() / "sel").string()), 0);
    ASSERT_EQ(w2.WriteKernTable(pairs, false), 0);
    // WriteMetricsHeader was not called for this writer, so the text begins with StartKernData and
    // the count is already at index 1.
    EXPECT_EQ(Lines(w2.Text())[1], "StartKernPairs 1");
}

TEST(AfmKernImport, UsableLinesAddMissingPairsOnly) {
    FontRecord f;
    ScratchFolder dir("afmin");
    std::string path = (dir.path() / "in.afm").string();
    // The start line is in lower case with spaces around it and must still be recognised. The
    // announced 6 is no limit either: eight KPX lines follow it, and the last, L T, comes after
    // EndKernPairs.
    std::string text =
        "StartFontMetrics 2.0\nComment KPX x y 1\n startkerndata \nStartKernPairs 6\n"
        "KPX A V -80\nKPXX A W -60\nKPX T o 12.6\nKPX A\nKPX nosuch V -1\nKPX A T -2x\n"
        "KPX A Y -7\nEndKernPairs\nKPX L T -30\n";
    ASSERT_EQ(SaveFileSafely(path, std::vector<uint8_t>(text.begin(), text.end())), FILE_OK);
    KernPairList target;
    target.SetPair('A', 'Y', -99);
    AfmKernReader r;
    ASSERT_EQ(r.OpenKernSource(path), 0);
    EXPECT_EQ(r.ReadKernPairs(target, f.encoding), 0);
    int16_t v = 0;
    EXPECT_EQ(target.GetPairValue('A', 'V', v), 0);
    EXPECT_EQ(v, -80);
    EXPECT_EQ(target.GetPairValue('A', 'W', v), 0); // joined to KPX, still read
    EXPECT_EQ(v, -60);
    EXPECT_EQ(target.GetPairValue('T', 'o', v), 0); // a fraction is rounded
    EXPECT_EQ(v, 13);
    EXPECT_EQ(target.GetPairValue('A', 'Y', v), 0); // an existing pair keeps its value
    EXPECT_EQ(v, -99);
    EXPECT_EQ(target.GetPairValue('L', 'T', v), 0); // reading goes on to the end
    // The letter after -2 makes the whole value unusable, so the pair is missing instead of being
    // read as -2.
    EXPECT_EQ(target.GetPairValue('A', 'T', v), -1);
    // A Y was there before; A V, A W, T o and L T were added, which makes five. The line with too
    // few fields, the unknown name and the bad number add nothing, yet the reader returns 0.
    EXPECT_EQ(target.PairCount(), 5);

    std::string none = "StartKernData\nKPX nosuch V -1\n";
    ASSERT_EQ(SaveFileSafely(path, std::vector<uint8_t>(none.begin(), none.end())), FILE_OK);
    // The reader is opened again without CloseKernSource, so opening must replace the earlier
    // source. Here the start line is found but no pair is usable, which gives -2; a file without a
    // start line gives -1.
    ASSERT_EQ(r.OpenKernSource(path), 0);
    EXPECT_EQ(r.ReadKernPairs(target, f.encoding), -2);
    std::string noStart = "StartFontMetrics 2.0\nKPX A V -1\n";
    ASSERT_EQ(SaveFileSafely(path, std::vector<uint8_t>(noStart.begin(), noStart.end())), FILE_OK);
    ASSERT_EQ(r.OpenKernSource(path), 0);
    EXPECT_EQ(r.ReadKernPairs(target, f.encoding), -1);
    ASSERT_EQ(SaveFileSafely(path, std::vector<uint8_t>{'a', 'b'}), FILE_OK);
    EXPECT_EQ(r.OpenKernSource(path), KERN_SOURCE_TOO_SHORT);
    EXPECT_EQ(r.OpenKernSource(path + ".none"), KERN_SOURCE_MISSING);
}

TEST(AfmKernImport, UrwAfmAndPfmGiveTheSamePairs) {
    FontRecord f;
    AfmKernReader afm;
    ASSERT_EQ(afm.OpenKernSource("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"), 0);
    KernPairList fromAfm;
    // Both readers get the same encoding, so the pairs of the two files end up under the same
    // codes and can be compared.
    ASSERT_EQ(afm.ReadKernPairs(fromAfm, f.encoding), 0);
    EXPECT_GT(fromAfm.PairCount(), 500);
    PfmKernReader pfm;
    ASSERT_EQ(pfm.OpenKernSource(FixturePath("urw-pfm/NimbusSans-Regular.pfm").string()), 0);
    KernPairList fromPfm;
    ASSERT_EQ(pfm.ReadKernPairs(fromPfm, f.encoding), 0);
    // Keeps the loop below from passing merely because few or no pairs were read.
    ASSERT_GT(fromPfm.PairCount(), 100);
    // Every pair the PFM holds is a pair of the AFM with the same value.
    for (int i = 1; i <= fromPfm.PairCount(); ++i) {
        // PairAt counts from 1, so the loop runs up to and including PairCount.
        const KernPair& p = fromPfm.PairAt(i);
        int16_t v = 0;
        ASSERT_EQ(fromAfm.GetPairValue(p.FirstCode, p.SecondCode, v), 0)
            << int(p.FirstCode) << " " << int(p.SecondCode);
        EXPECT_EQ(v, p.KernValue);
    }
    // Codes without a name in the target's encoding are not taken.
    EncodingTable sparse = MakeEmptyEncoding();
    // With names for A and V alone, the only pairs that can be taken are A A, A V, V A and V V;
    // both codes of a pair need a name.
    sparse.SetName('A', "A");
    sparse.SetName('V', "V");
    KernPairList few;
    ASSERT_EQ(pfm.OpenKernSource(FixturePath("urw-pfm/NimbusSans-Regular.pfm").string()), 0);
    ASSERT_EQ(pfm.ReadKernPairs(few, sparse), 0);
    for (int i = 1; i <= few.PairCount(); ++i) {
        EXPECT_FALSE(sparse.NameOfCode(few.PairAt(i).FirstCode).empty());
        EXPECT_FALSE(sparse.NameOfCode(few.PairAt(i).SecondCode).empty());
    }
}

} // namespace
