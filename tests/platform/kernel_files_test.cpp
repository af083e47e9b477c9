/*
 * Files, folders, paths and text helpers of the platform layer are exercised against real files in
 * a scratch folder. The fixture fills that folder anew for each of its tests, and the exact name
 * lists and counts expected from searches depend on that set. Failures are injected through a hook
 * shared by the file operations, so it is cleared after each test. The path and text tests at the
 * end need no fixture and mostly run tables or single calls against fixed results.
 */
#include "tests/platform/kernel_test_support.h"

#include <filesystem>
#include <sys/stat.h>

using namespace kernel_test;
using platform::FileOp;

namespace {

class FilesTest : public testing::Test {
  protected:
    // Six files and three folders, chosen for their edge cases: mixed case, a non-ASCII capital,
    // no extension, and leading dots that make an entry hidden. Adding an entry here changes the
    // lists and counts expected below.
    void SetUp() override {
        dir_ = folder_.path().string();
        WriteText(dir_ + "/Font.PFB", "pfb");
        WriteText(dir_ + "/font.pfm", "pfm!");
        WriteText(dir_ + "/other.txt", "");
        WriteText(dir_ + "/noext", "");
        WriteText(dir_ + "/.hidden.pfb", "");
        WriteText(dir_ + "/ÄRGER.PFB", "");
        std::filesystem::create_directory(dir_ + "/Sub");
        std::filesystem::create_directory(dir_ + "/.config");
        std::filesystem::create_directory(dir_ + "/alpha");
    }
    // A failed ASSERT leaves a test early, so the hook is cleared here too; otherwise it would
    // make file operations fail in later tests.
    void TearDown() override { platform::ClearFileFailures(); }
    std::string P(const std::string& name) const { return dir_ + "/" + name; }

    // First starts the search and Next continues it on the same object. Names are kept in the
    // order they arrive, so callers check the sorting as well; a search without a match gives an
    // empty list.
    std::vector<std::string> Find(const std::string& mask, BYTE attributes) {
        platform::FileSearch search;
        platform::FindData d;
        std::vector<std::string> names;
        for (bool ok = search.First(P(mask), attributes, d); ok; ok = search.Next(d))
            names.push_back(d.name);
        return names;
    }

    tessaril_test::ScratchFolder folder_{"files"};
    std::string dir_;
};

using Names = std::vector<std::string>;

TEST_F(FilesTest, SearchMasksIgnoreCaseAndFollowTheAttributeRules) {
    using namespace platform;
    // Attributes add kinds of entries to the ordinary files instead of narrowing the result: the
    // hidden file appears only once FA_HIDDEN is given, next to the two others.
    EXPECT_EQ(Find("*.pfb", 0), (Names{"ÄRGER.PFB", "Font.PFB"}));
    EXPECT_EQ(Find("*.PFB", FA_HIDDEN), (Names{".hidden.pfb", "ÄRGER.PFB", "Font.PFB"}));
    // As in DOS, "*.*" also matches a name without a dot, such as "noext".
    EXPECT_EQ(Find("*.*", 0), (Names{"ÄRGER.PFB", "Font.PFB", "font.pfm", "noext", "other.txt"}));
    EXPECT_EQ(Find("*.*", FA_DIRECTORY), (Names{".", "..", "alpha", "ÄRGER.PFB", "Font.PFB",
                                                "font.pfm", "noext", "other.txt", "Sub"}));
    // Six files, three folders, "." and "..".
    EXPECT_EQ(Find("*", FA_ANYFILE).size(), 11u);
    EXPECT_EQ(Find("noext.*", 0), (Names{"noext"}));
    EXPECT_EQ(Find("FONT.PFM", 0), (Names{"font.pfm"}));
    EXPECT_EQ(Find("f?nt.*", 0), (Names{"Font.PFB", "font.pfm"}));
    EXPECT_EQ(Find("ärger.pfb", 0), (Names{"ÄRGER.PFB"}));
    EXPECT_EQ(Find("sub", 0), Names{});
    EXPECT_EQ(Find("sub", FA_DIRECTORY), (Names{"Sub"}));
    EXPECT_EQ(Find("*.afm", FA_ANYFILE), Names{});
    // An empty folder still has its "." and "..": the folder-exists test of the writers.
    EXPECT_EQ(CountMatches(P("alpha/*.*"), FA_ANYFILE), 2);
    // A missing folder gives 0 and an empty one 2, so the count tells them apart.
    EXPECT_EQ(CountMatches(P("missing/*.*"), FA_ANYFILE), 0);
}

TEST_F(FilesTest, FindDataCarriesSizeTimeAndReadOnly) {
    using namespace platform;
    chmod(P("font.pfm").c_str(), 0444);
    FileSearch search;
    FindData d;
    ASSERT_TRUE(search.First(P("FONT.pfm"), FA_ANYFILE, d));
    EXPECT_EQ(d.size, 4);
    EXPECT_EQ(d.attributes, FA_ARCHIVE | FA_READONLY);
    EXPECT_GE(d.modified.year, 2020);
    // The top seven bits of the packed time hold the years since 1980.
    EXPECT_EQ(d.packedTime >> 25, static_cast<DWORD>(d.modified.year - 1980));
    EXPECT_TRUE(IsReadOnly(P("font.pfm")));
    EXPECT_FALSE(IsReadOnly(P("Font.PFB")));
    EXPECT_FALSE(IsReadOnly(P("missing")));
    ASSERT_TRUE(GetFileData(P("Sub"), d));
    EXPECT_EQ(d.attributes, FA_DIRECTORY);
    EXPECT_EQ(FileSize(P("Font.PFB")), 3);
    // A missing file gives -1, which keeps it distinct from an empty one with size 0.
    EXPECT_EQ(FileSize(P("missing")), -1);

    // The year is stored as 2026 - 1980 = 46. Seconds have only five bits and count in steps of
    // two, so 31 becomes 15.
    DateTime t{2026, 12, 27, 14, 59, 31};
    EXPECT_EQ(PackDosDateTime(t),
              ((46u << 9 | 12u << 5 | 27u) << 16) | (14u << 11 | 59u << 5 | 15u));
    // Years before 1980 cannot be stored, so 1970 becomes 1 January 1980, midnight: year 0, month
    // 1, day 1.
    EXPECT_EQ(PackDosDateTime(DateTime{1970, 1, 1}), (1u << 21) | (1u << 16));
}

TEST_F(FilesTest, ListingHasFoldersWithDotDotAndMatchingFilesSortedWithoutCase) {
    platform::DirListing listing;
    // The mask filters files only; folders are listed whatever their name. "." is left out and
    // ".." comes first.
    ASSERT_TRUE(platform::ListDirectory(dir_, "*.pfb", 0, listing));
    EXPECT_EQ(listing.folders, (Names{"..", "alpha", "Sub"}));
    EXPECT_EQ(listing.files, (Names{"ÄRGER.PFB", "Font.PFB"}));
    // The same listing is passed again, and the exact lists show that earlier entries are
    // replaced, not added to.
    ASSERT_TRUE(platform::ListDirectory(dir_, "*.*", platform::FA_HIDDEN, listing));
    EXPECT_EQ(listing.folders, (Names{"..", ".config", "alpha", "Sub"}));
    EXPECT_EQ(listing.files.size(), 6u);
    ASSERT_TRUE(platform::ListDirectory("/", "*.none", 0, listing));
    // The root has no parent to go to. The emptiness check comes first, so that index 0 is read
    // only when it exists.
    EXPECT_TRUE(listing.folders.empty() || listing.folders[0] != "..");
    EXPECT_FALSE(platform::ListDirectory(P("missing"), "*.*", 0, listing));
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
    using namespace platform;
    EXPECT_EQ(FindNameNoCase(dir_, "FONT.PFM"), std::optional<std::string>("font.pfm"));
    EXPECT_EQ(FindNameNoCase(dir_, "font.pfb"), std::optional<std::string>("Font.PFB"));
    EXPECT_EQ(FindNameNoCase(dir_, "font.afm"), std::nullopt);
    // Now two names differ only in case. The exact spelling wins, while the same query above fell
    // back to "font.pfm".
    WriteText(P("FONT.PFM"), "");
    EXPECT_EQ(FindNameNoCase(dir_, "FONT.PFM"), std::optional<std::string>("FONT.PFM"));
    EXPECT_EQ(ResolvePathCase(P("Font.Pfb")), P("Font.PFB"));
    // A path without a match comes back unchanged, so it can still name a file about to be
    // created.
    EXPECT_EQ(ResolvePathCase(P("nothing.pfm")), P("nothing.pfm"));
}

TEST_F(FilesTest, FilesReadWriteSeekAndReadLines) {
    platform::File f;
    ASSERT_TRUE(f.Create(P("new.txt")));
    EXPECT_TRUE(f.Write("line one\r\nline two\nlong line here\n"));
    // Offset 5 is the start of "one". The three bytes are overwritten in place, so the size stays
    // 10 + 9 + 15 = 34.
    EXPECT_TRUE(f.Seek(5));
    EXPECT_TRUE(f.Write("ONE"));
    EXPECT_EQ(f.Size(), 34);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadText(P("new.txt")), "line ONE\r\nline two\nlong line here\n");

    ASSERT_TRUE(f.Open(P("new.txt")));
    std::string line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "line ONE");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "line two");
    // The limit cuts the line to "long" and the rest of it is dropped: the next ReadLine finds the
    // end of the file, not " line here".
    ASSERT_TRUE(f.ReadLine(line, 4));
    EXPECT_EQ(line, "long");
    EXPECT_FALSE(f.ReadLine(line));
    // Seeking works again after the end was reached. Six bytes from offset 2 lead to position 8,
    // and the zeroed buffer ends the string.
    EXPECT_TRUE(f.Seek(2));
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 6), 6u);
    EXPECT_STREQ(buf, "ne ONE");
    EXPECT_EQ(f.Tell(), 8);
    EXPECT_FALSE(f.Write("x", 1)); // opened for reading
    // The refused write does not mark the file as failed, so closing still succeeds.
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.Open(P("missing.txt")));
    EXPECT_FALSE(f.Open(P("Sub")));
    EXPECT_FALSE(f.Open("/dev/zero")); // not a file: reading it would never end
}

TEST_F(FilesTest, BufferedWritesAndReadsMixOnOneFile) {
    // The letters repeat every 26 bytes, so data landing at a slightly wrong offset shows up in
    // the comparisons.
    std::string data(200000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    platform::File f;
    ASSERT_TRUE(f.Create(P("big.bin")));
    for (size_t i = 0; i < data.size(); i += 1000) // small writes, past the buffer's size
        ASSERT_TRUE(f.Write(data.data() + i, 1000));
    EXPECT_EQ(f.Size(), 200000);
    // Data still waiting in the write buffer must be visible to the read that follows.
    ASSERT_TRUE(f.Seek(100000));
    char buf[10];
    ASSERT_EQ(f.Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), data.substr(100000, 10));
    EXPECT_TRUE(f.Write("XYZ")); // right after what was read
    // Reading may fetch more than the 10 bytes asked for, yet the write must land at 100010, where
    // the caller stands, and end at 100013.
    EXPECT_EQ(f.Tell(), 100013);
    ASSERT_EQ(f.Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), data.substr(100013, 2));
    ASSERT_TRUE(f.Seek(199999));
    EXPECT_EQ(f.Read(buf, 10), 1u); // only what is there
    EXPECT_TRUE(f.Close());
    data.replace(100010, 3, "XYZ");
    EXPECT_EQ(ReadText(P("big.bin")), data);

    std::string whole;
    EXPECT_TRUE(platform::ReadWholeFile(P("big.bin"), whole));
    EXPECT_EQ(whole, data);
    EXPECT_FALSE(platform::ReadWholeFile(P("big.bin"), whole, 1000)); // larger than allowed

    // Blocks larger than the buffer, between small writes and after a read.
    ASSERT_TRUE(f.Create(P("blocks.bin")));
    ASSERT_TRUE(f.Write(data.data(), 10));
    ASSERT_TRUE(f.Write(data.data() + 10, 120000));
    ASSERT_TRUE(f.Write(data.data() + 120010, 70000));
    // The read moves the position from 5 to 10, so the large block covers 10 up to 100010. The
    // file keeps its length of 10 + 120000 + 70000 = 190010.
    ASSERT_TRUE(f.Seek(5));
    ASSERT_EQ(f.Read(buf, 5), 5u);
    const std::string block(100000, 'Q');
    ASSERT_TRUE(f.Write(block.data(), block.size()));
    EXPECT_EQ(f.Tell(), 100010);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadText(P("blocks.bin")), data.substr(0, 190010).replace(10, block.size(), block));
}

TEST_F(FilesTest, ReadOnlyFilesRefuseWriting) {
    chmod(P("font.pfm").c_str(), 0444);
    platform::File f;
    EXPECT_FALSE(f.Create(P("font.pfm")));
    EXPECT_FALSE(f.Open(P("font.pfm"), true));
    EXPECT_TRUE(f.Open(P("font.pfm")));
    // The refused Create must not have emptied the file.
    EXPECT_EQ(ReadText(P("font.pfm")), "pfm!");
}

TEST_F(FilesTest, FailureHookMakesCreateWriteCloseAndRenameFail) {
    using namespace platform;
    File f;
    // FailNext arms a single failure, used up by the next matching operation. A failed Create
    // leaves no file behind.
    FailNext(FileOp::Create);
    EXPECT_FALSE(f.Create(P("a.pfb")));
    EXPECT_FALSE(std::filesystem::exists(P("a.pfb")));
    EXPECT_TRUE(f.Create(P("a.pfb"))); // only the next one failed

    FailNext(FileOp::Write);
    EXPECT_FALSE(f.Write("data"));
    EXPECT_EQ(f.Error(), ENOSPC);
    EXPECT_FALSE(f.Write("more")); // the file stays failed
    // Close reports the earlier write error although closing itself was not made to fail, so a
    // caller may check Close alone.
    EXPECT_FALSE(f.Close());

    // The same object is usable again: a new Create drops the old error.
    ASSERT_TRUE(f.Create(P("b.pfb")));
    EXPECT_TRUE(f.Write("data"));
    FailNext(FileOp::Close);
    EXPECT_FALSE(f.Close());

    FailNext(FileOp::Rename);
    EXPECT_FALSE(RenameFile(P("b.pfb"), P("c.pfb")));
    // A failed rename leaves the source where it was.
    EXPECT_TRUE(PathExists(P("b.pfb")));
    EXPECT_TRUE(RenameFile(P("b.pfb"), P("c.pfb")));

    // A predicate picks the files: here every .pfm is on a read-only disk.
    SetFileFailureHook([](FileOp op, const std::string& path) {
        return op == FileOp::Create && path.size() > 4 && path.substr(path.size() - 4) == ".pfm";
    });
    EXPECT_FALSE(f.Create(P("x.pfm")));
    EXPECT_TRUE(f.Create(P("x.afm")));
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(WriteFileReplacing(P("font.pfm"), "new"));
    // When replacing fails, the old contents survive.
    EXPECT_EQ(ReadText(P("font.pfm")), "pfm!");
    ClearFileFailures();
    EXPECT_TRUE(WriteFileReplacing(P("font.pfm"), "new"));
    EXPECT_EQ(ReadText(P("font.pfm")), "new");
}

TEST(Paths, SplitJoinAndExpand) {
    using platform::FullPath;
    // The three parts joined give the path again. The folder keeps its slash, only the last dot
    // starts an extension, and a leading dot belongs to the name, so ".fontrc" has no extension.
    struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    } splits[] = {
        {"/fonts/Times.pfb", "/fonts/", "Times", ".pfb"},
        {"Times", "", "Times", ""},
        {"/a.b/c.tar.gz", "/a.b/", "c.tar", ".gz"},
        {"/home/u/.fontrc", "/home/u/", ".fontrc", ""},
        {"/fonts/", "/fonts/", "", ""},
    };
    for (const auto& s : splits) {
        auto parts = platform::SplitPath(s.path);
        EXPECT_EQ(parts.folder, s.folder) << s.path;
        EXPECT_EQ(parts.name, s.name) << s.path;
        EXPECT_EQ(parts.extension, s.ext) << s.path;
    }
    // Exactly one slash joins the parts, whether both, one or neither bring it. An empty folder
    // adds none, which keeps the name relative.
    EXPECT_EQ(platform::JoinPath("/fonts/", "/a.pfb"), "/fonts/a.pfb");
    EXPECT_EQ(platform::JoinPath("/fonts", "a.pfb"), "/fonts/a.pfb");
    EXPECT_EQ(platform::JoinPath("", "a.pfb"), "a.pfb");

    tessaril_test::ScratchFolder here("cwd");
    // The current directory belongs to the whole process, so it is remembered here and restored
    // before the scratch folder goes away. The canonical path is used because symbolic links are
    // resolved in the reported directory.
    std::string old = platform::CurrentDirectory();
    std::string real = std::filesystem::canonical(here.path()).string();
    ASSERT_TRUE(platform::ChangeDirectory(real));
    EXPECT_EQ(platform::CurrentDirectory(), real);
    EXPECT_EQ(FullPath("Times.PFB"), real + "/Times.PFB");
    // The folder "x" does not exist: dots are resolved in the text alone, without looking at the
    // disk.
    EXPECT_EQ(FullPath("./x/../Times.pfb"), real + "/Times.pfb");
    EXPECT_EQ(FullPath("/a//b/./c/../d"), "/a/b/d");
    EXPECT_EQ(FullPath("/../.."), "/");
    EXPECT_EQ(FullPath("/fonts/pfm/"), "/fonts/pfm/");
    EXPECT_FALSE(platform::ChangeDirectory(real + "/missing"));
    ASSERT_TRUE(platform::ChangeDirectory(old));
}

TEST(Text, CaseInsensitiveComparisonsAndCuts) {
    using namespace platform;
    EXPECT_EQ(CompareNoCase("Ärger", "äRGER"), 0);
    EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
    EXPECT_GT(CompareNoCase("abc", "AB"), 0);
    EXPECT_TRUE(EqualNoCase("ŁÓDŹ", "łódź"));
    EXPECT_LT(CompareNoCase("Ärger", "Banane"), 0); // umlauts sort with their letter
    EXPECT_GT(CompareNoCase("Ärger", "Apfel"), 0);
    // Umlauts sort beside their base letter but are not equal to it, so "Ärger" and "Arger" remain
    // different names.
    EXPECT_NE(CompareNoCase("Ärger", "Arger"), 0);
    // These signs are 0x20 apart, just like the capital and small letters around them, so folding
    // by a blanket offset would wrongly make them equal.
    EXPECT_FALSE(EqualNoCase("×", "÷"));
    EXPECT_TRUE(MatchesMask("Zeichen.PFB", "*.pfb"));
    EXPECT_FALSE(MatchesMask("Zeichen.pfbx", "*.pfb"));
    EXPECT_TRUE(MatchesMask("ÜBER.AFM", "über.*"));
    EXPECT_TRUE(MatchesMask("a", "*.*"));
    // "»" takes two bytes. A limit of 2 would split it, so the cut falls back to 1; a limit of 3
    // holds it whole.
    EXPECT_EQ(Utf8CutLength("a»b", 2), 1u);
    EXPECT_EQ(Utf8CutLength("a»b", 3), 3u);
    EXPECT_TRUE(IsValidUtf8("Wert »§«"));
    // 0xC3 announces a second byte, and "(" is not a continuation byte.
    EXPECT_FALSE(IsValidUtf8("\xC3("));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF")); // overlong '/'
    // 0x81 has no character in this code page and becomes U+FFFD. In the other direction,
    // characters without a counterpart and invalid bytes both become "?".
    EXPECT_EQ(Cp1252ToUtf8("M\xFCller \x80\x81\xBB"), "Müller €\uFFFD»");
    EXPECT_EQ(Utf8ToCp1252("Müller €♥»\xFF"), "M\xFCller \x80?\xBB?");
}

// 5 * 1 / 2 = 2.5 gives 3 and its negative gives -3, whichever operand carries the sign. A zero
// divisor gives -1, as does a result too large for int, such as 65536 * 65536. Only the result has
// to fit, because the product is held in a wider type.
TEST(Text, MulDivRoundsHalvesAwayFromZero) {
    struct {
        int a, b, c, expected;
    } cases[] = {
        {1000, 40, 100, 400},  {5, 1, 2, 3},   {-5, 1, 2, -3},         {7, 1, 3, 2},
        {-7, 1, 3, -2},        {5, -1, 2, -3}, {3, 4, -2, -6},         {1, 1, 0, -1},
        {65536, 65536, 1, -1}, {-3, 1, -2, 2}, {600, 1000, 1000, 600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

} // namespace
