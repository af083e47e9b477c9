/*
 * Runs the profile calls against real files in a scratch Windows directory and checks both the
 * returned number and the bytes left on disk. Most tests start from one sample file, written anew
 * before each test, and others write a small file of their own first. Reads are checked for
 * matching without regard to case, trimming, cutting to the buffer and lists of names. Writes are
 * checked for what they keep, what they refuse and what a failed or batched write leaves behind.
 * Injected failures are used up by the write that follows them, so each is set directly before its
 * call.
 */
#include "tests/platform/kernel_test_support.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace kernel_test;

namespace {

// A text with embedded NULs, whole.
template <size_t N> std::string Bytes(const char (&s)[N]) {
    // The length is given because a string built from the bare pointer would stop at the first
    // NUL. N also counts the NUL that the compiler adds, so N - 1 keeps just the NULs written in
    // the literal.
    return std::string(s, N - 1);
}

// The uneven spaces, quotes and repeated section name are all test input. The list tests and the
// whole-file comparison after the writes repeat parts of this text, so a line changed here must be
// changed there as well.
const char* const SampleIni = "; settings of the editor\n"
                              "[Tessaril]\n"
                              "Identification = Tessaril Configuration File  \n"
                              "Version=2.0\n"
                              "Quoted=\"  spaced  \"\n"
                              "Single='x'\n"
                              "Mixed=\"abc'\n"
                              "Empty=\n"
                              "Number=  -17xyz\n"
                              "Plus=+5\n"
                              "NotNumber=abc\n"
                              "Huge=99999999999\n"
                              "a line without a sign\n"
                              "; Commented=1\n"
                              "\n"
                              "[Empty Section]\n"
                              "[Ümläute]\n"
                              "Schlüssel=Wert »§«\n"
                              "[tessaril]\n"
                              "Later=1\n";

class ProfileTest : public WindowsDirTest {
  protected:
    // The base set-up must run first, because Ini() builds its path from the folder that is chosen
    // there.
    void SetUp() override {
        WindowsDirTest::SetUp();
        // The name on disk is in lower case while many tests ask for TESSARIL.INI, so they also
        // show that the file is found in another spelling.
        WriteText(Ini("tessaril.ini"), SampleIni);
    }
};

// The size is what the call is told, not the size of the real buffer, and must not exceed the 256
// bytes the test has. The result counts bytes without the closing NUL.
struct ReadCase {
    const char* section;
    const char* key;
    const char* deflt;
    int size;
    std::string expected;
    int result;
};

TEST_F(ProfileTest, ReadsValuesWithTheWindowsRules) {
    // Umlauts and quotation marks take two bytes each in UTF-8, so "Wert »§«" counts 5 + 3 * 2 =
    // 11. With size 7 there is room for 6 bytes and the NUL; the sixth would be the first half of
    // a character, so 5 remain. One pair of matching quotes is removed, while the unequal pair in
    // Mixed stays.
    const ReadCase cases[] = {
        {"Tessaril", "Identification", "?", 256, "Tessaril Configuration File", 27},
        {"TESSARIL", "VERSION", "", 256, "2.0", 3},
        {"tessaril", "Quoted", "", 256, "  spaced  ", 10},
        {"Tessaril", "Single", "", 256, "x", 1},
        {"Tessaril", "Mixed", "", 256, "\"abc'", 5},
        {"Tessaril", "Empty", "dflt", 256, "", 0},
        {"Tessaril", "Missing", "dflt  ", 256, "dflt", 4},
        {"Nowhere", "Version", "dflt", 256, "dflt", 4},
        {"Tessaril", "a line without a sign", "none", 256, "none", 4},
        {"Tessaril", "Commented", "none", 256, "none", 4},
        {"Tessaril", "Later", "", 256, "1", 1},           // a second section of that name
        {"Tessaril", "Identification", "", 5, "Tess", 4}, // cut to the buffer
        {"Tessaril", "Identification", "", 1, "", 0},
        {"Tessaril", "Missing", "default", 4, "def", 3},   // the default is cut too
        {"ümläute", "SCHLÜSSEL", "", 256, "Wert »§«", 11}, // case ignored beyond ASCII
        {"Ümläute", "Schlüssel", "", 7, "Wert ", 5},       // never half a character
        {"Tessaril", "Missing", nullptr, 256, "", 0},
    };
    for (const auto& c : cases) {
        char buf[256];
        // The filling makes a missing closing NUL visible: without it the comparison would run on
        // into the X bytes.
        std::memset(buf, 'X', sizeof buf);
        int n = GetPrivateProfileString(c.section, c.key, c.deflt, buf, c.size, "TESSARIL.INI");
        EXPECT_EQ(std::string(buf), c.expected)
            << c.section << " / " << c.key << " size " << c.size;
        EXPECT_EQ(n, c.result) << c.section << " / " << c.key << " size " << c.size;
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
    char buf[32];
    EXPECT_EQ(GetPrivateProfileString("Setup", "PFB_Dir", "/fonts", buf, sizeof buf, "ATM.INI"), 6);
    EXPECT_STREQ(buf, "/fonts");
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Size", 12, "ATM.INI"), 12);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(Ini("ATM.INI")));
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
    char buf[512];
    // The list joins both sections of that name, so Later comes last. Comment lines and the line
    // without a sign give no key.
    int n = GetPrivateProfileString("Tessaril", nullptr, ",,,", buf, sizeof buf, "tessaril.ini");
    std::string keys = Bytes("Identification\0Version\0Quoted\0Single\0Mixed\0Empty\0Number\0Plus\0"
                             "NotNumber\0Huge\0Later\0\0");
    // The list is compared by length, since it holds NULs. The result counts each name with its
    // own NUL but not the extra NUL that ends the list, hence n + 1 here and size - 1 below.
    EXPECT_EQ(std::string(buf, n + 1), keys);
    EXPECT_EQ(n, static_cast<int>(keys.size()) - 1);

    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "tessaril.ini");
    // The second [tessaril] adds no entry, and the spelling of the first one is listed.
    std::string sections = Bytes("Tessaril\0Empty Section\0Ümläute\0\0");
    EXPECT_EQ(std::string(buf, n + 1), sections);

    // A missing section gives the default; an empty one an empty list.
    n = GetPrivateProfileString("devices", nullptr, ",,,", buf, sizeof buf, "tessaril.ini");
    EXPECT_STREQ(buf, ",,,");
    EXPECT_EQ(n, 3);
    // Old text is put in the buffer so that the two NULs checked below must have been written by
    // this call.
    std::memset(buf, 'X', 4);
    n = GetPrivateProfileString("Empty Section", nullptr, ",,,", buf, sizeof buf, "tessaril.ini");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '\0');
}

// A cut list returns the size less two: 10 - 2 = 8 bytes of names, then two NULs. The first call
// cuts a name in the middle, the second stops just after a whole one.
TEST_F(ProfileTest, ListCutToTheBufferEndsInTwoNuls) {
    char buf[10];
    int n = GetPrivateProfileString("Tessaril", nullptr, "", buf, sizeof buf, "tessaril.ini");
    EXPECT_EQ(n, 8);
    EXPECT_EQ(std::string(buf, 10), Bytes("Identifi\0\0"));
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "tessaril.ini");
    EXPECT_EQ(std::string(buf, n + 2), Bytes("Tessaril\0\0"));
}

// The default counts when the key is missing or its value is empty. A text that begins with no
// number gives 0 instead, as NotNumber shows with its default of 7. Leading spaces and a sign are
// accepted, reading stops at the first other character, and a number too large is held at INT_MAX.
TEST_F(ProfileTest, IntegersReadTheLeadingNumber) {
    struct Case {
        const char* key;
        int deflt;
        int expected;
    } cases[] = {
        {"Number", 0, -17},  {"Plus", 0, 5},       {"NotNumber", 7, 0}, {"Empty", 7, 7},
        {"Missing", -1, -1}, {"Huge", 0, INT_MAX}, {"Version", 0, 2},   {"Identification", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("Tessaril", c.key, c.deflt, "tessaril.ini"), c.expected)
            << c.key;
}

TEST_F(ProfileTest, WritesKeepOtherLinesCommentsAndOrder) {
    // The value changes in place and the key keeps the spelling it has in the file.
    ASSERT_TRUE(WritePrivateProfileString("TESSARIL", "version", "2.1", "TESSARIL.INI"));
    // A new key goes after the last line of the first matching section, before the blank line that
    // separates it from the next.
    ASSERT_TRUE(WritePrivateProfileString("Tessaril", "NewKey", "-1", "TESSARIL.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Hinting", "MaxTipLength", "2", "TESSARIL.INI"));
    // A null value removes the key, and a null key in the next call removes the whole section with
    // its heading.
    ASSERT_TRUE(WritePrivateProfileString("Tessaril", "Single", nullptr, "TESSARIL.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Empty Section", nullptr, nullptr, "TESSARIL.INI"));
    // Removing something that is not there counts as success and must not add the section.
    ASSERT_TRUE(WritePrivateProfileString("Nowhere", "Gone", nullptr, "TESSARIL.INI"));
    EXPECT_FALSE(std::filesystem::exists(Ini("TESSARIL.INI"))); // the file on disk was used
    EXPECT_EQ(ReadText(Ini("tessaril.ini")), "; settings of the editor\n"
                                             "[Tessaril]\n"
                                             "Identification = Tessaril Configuration File  \n"
                                             "Version=2.1\n"
                                             "Quoted=\"  spaced  \"\n"
                                             "Mixed=\"abc'\n"
                                             "Empty=\n"
                                             "Number=  -17xyz\n"
                                             "Plus=+5\n"
                                             "NotNumber=abc\n"
                                             "Huge=99999999999\n"
                                             "a line without a sign\n"
                                             "; Commented=1\n"
                                             "NewKey=-1\n"
                                             "\n"
                                             "[Ümläute]\n"
                                             "Schlüssel=Wert »§«\n"
                                             "[tessaril]\n"
                                             "Later=1\n"
                                             "\n"
                                             "[Hinting]\n"
                                             "MaxTipLength=2\n");
    EXPECT_EQ(GetPrivateProfileInt("tessaril", "newkey", 0, "tessaril.ini"), -1);
}

TEST_F(ProfileTest, FirstWriteCreatesTheWindowsDirectoryAndFile) {
    // This also deletes the sample from the set-up, so the write has neither folder nor file to
    // start from.
    std::filesystem::remove_all(WinDir());
    ASSERT_TRUE(WritePrivateProfileString("Tessaril", "Identification",
                                          "Tessaril Configuration File", "TESSARIL.INI"));
    // A new file takes the name just as the caller spelled it, and its first section has no blank
    // line above it.
    EXPECT_EQ(ReadText(Ini("TESSARIL.INI")),
              "[Tessaril]\nIdentification=Tessaril Configuration File\n");
    char dir[256];
    EXPECT_EQ(GetWindowsDirectory(dir, sizeof dir), WinDir().size());
    EXPECT_EQ(std::string(dir), WinDir());
}

TEST_F(ProfileTest, CrLfFilesStayCrLf) {
    WriteText(Ini("crlf.ini"), "[A]\r\nx=1\r\n");
    // The added line must take the ending the file already uses, or the file would end up with
    // mixed endings.
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", "crlf.ini"));
    EXPECT_EQ(ReadText(Ini("crlf.ini")), "[A]\r\nx=1\r\ny=2\r\n");
    char buf[8];
    GetPrivateProfileString("A", "x", "", buf, sizeof buf, "crlf.ini");
    EXPECT_STREQ(buf, "1");
}

TEST_F(ProfileTest, LinesEndAtCrLfOrCrAndKeepTheirEnding) {
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        // The ending is printed in escaped form, so a failure shows which of the three was in use.
        SCOPED_TRACE(testing::PrintToString(eol));
        std::string e = eol;
        std::string text = "[A]" + e + "x=1" + e + "y=2" + e;
        WriteText(Ini("ends.ini"), text);
        char buf[8];
        GetPrivateProfileString("A", "y", "", buf, sizeof buf, "ends.ini");
        EXPECT_STREQ(buf, "2");
        // Writing the same keys again changes nothing after the first time.
        for (int exit = 0; exit < 2; ++exit) {
            // x already has this value and stays as it is; z is added in the first round and only
            // found again in the second.
            ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", "ends.ini"));
            ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", "ends.ini"));
            EXPECT_EQ(ReadText(Ini("ends.ini")), text + "z=3" + e);
        }
    }
}

TEST_F(ProfileTest, ChangesMadeOnDiskAreRead) {
    // The default "none" tells a key that is gone from one with an empty value.
    auto value = [](const char* key) {
        char buf[16] = "";
        GetPrivateProfileString("A", key, "none", buf, sizeof buf, "disk.ini");
        return std::string(buf);
    };
    WriteText(Ini("disk.ini"), "[A]\nx=1\n");
    EXPECT_EQ(value("x"), "1");
    // Neither the name nor the length of the file changes here, so a check of the size alone would
    // go on returning 1.
    WriteText(Ini("disk.ini"), "[A]\nx=2\n"); // the same size, in place
    EXPECT_EQ(value("x"), "2");
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "3", "disk.ini"));
    WriteText(Ini("other.ini"), "[A]\nx=4\n");
    // The rename puts another file under the same name. The y written before belonged to the
    // replaced file and must not come back from memory.
    std::filesystem::rename(Ini("other.ini"), Ini("disk.ini"));
    EXPECT_EQ(value("x"), "4");
    EXPECT_EQ(value("y"), "none");
    // The write has to start from what is on disk now: x=4 stays, and neither x=2 nor y=3 returns.
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "5", "disk.ini"));
    EXPECT_EQ(ReadText(Ini("disk.ini")), "[A]\nx=4\ny=5\n");
    std::filesystem::remove(Ini("disk.ini"));
    EXPECT_EQ(value("x"), "none");
}

TEST_F(ProfileTest, ABatchOfWritesWritesTheFileOnceAtItsEnd) {
    WriteText(Ini("batch.ini"), "[A]\nx=1\n");
    {
        // The inner block ends this batch before the second one begins.
        platform::ProfileWriteBatch batch;
        ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", "batch.ini"));
        ASSERT_TRUE(WritePrivateProfileString("B", "y", "3", "batch.ini"));
        // Reads inside the batch already see the new value, while the file on disk still holds the
        // old one until Commit.
        EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "batch.ini"), 2);
        EXPECT_EQ(ReadText(Ini("batch.ini")), "[A]\nx=1\n");
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(ReadText(Ini("batch.ini")), "[A]\nx=2\n\n[B]\ny=3\n");
    // When the file cannot be written, what the batch changed is gone.
    platform::ProfileWriteBatch batch;
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "4", "batch.ini"));
    platform::FailNext(platform::FileOp::Rename);
    EXPECT_FALSE(batch.Commit());
    // The failed Commit drops the 4, so the read gives the 2 that the first batch saved, even
    // though this batch object still exists.
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "batch.ini"), 2);
    EXPECT_EQ(ReadText(Ini("batch.ini")), "[A]\nx=2\n\n[B]\ny=3\n");
}

TEST_F(ProfileTest, NoWriteMakesAFileLargerThanAProfileMayBe) {
    // Windows-1252 text that grows by half as UTF-8, past 16 MiB.
    std::string old = "[A]\nx=1\n";
    // This makes about 120 * 100000 = 12,000,000 bytes on disk, below the limit of 16,777,216.
    // Each \xE4 becomes two bytes in UTF-8, so saving would need about 24,000,000. The file can
    // therefore be read, but not written.
    for (int i = 0; i < 120; ++i)
        old += "k" + std::to_string(i) + "=" + std::string(100000, '\xE4') + "\n";
    WriteText(Ini("big.ini"), old);
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "big.ini"), 1);
    EXPECT_FALSE(platform::ProfileUnreadable("big.ini"));
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", "big.ini"));
    EXPECT_FALSE(WritePrivateProfileString("B", "y", "2", "big.ini"));
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "big.ini"), 1);
    // The texts are compared inside EXPECT_TRUE so that a failure does not print megabytes.
    EXPECT_TRUE(ReadText(Ini("big.ini")) == old);
    // A file above the limit is not read, and never written over.
    std::string huge = "[A]\nx=1\n" + std::string((16u << 20) - 7, ';'); // one byte over
    // The two lines at the start take 8 bytes, and 8 + 16 MiB - 7 is 16 MiB + 1.
    WriteText(Ini("huge.ini"), huge);
    // The key is in the file, yet the default comes back. ProfileUnreadable is what tells this
    // from a missing key.
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "huge.ini"), 0);
    EXPECT_TRUE(platform::ProfileUnreadable("huge.ini"));
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", "huge.ini"));
    EXPECT_EQ(std::filesystem::file_size(Ini("huge.ini")), huge.size());
}

TEST_F(ProfileTest, OldWindows1252FilesReadAsUtf8) {
    // The literal is split after \xBB because A is a hexadecimal digit and would be read as part
    // of the escape.
    WriteText(Ini("old.ini"), "[Kerning]\nTestString1=M\xFCller \xBB"
                              "AV\xAB\n");
    char buf[32];
    GetPrivateProfileString("Kerning", "TestString1", "", buf, sizeof buf, "old.ini");
    EXPECT_STREQ(buf, "Müller »AV«");
    // Adding one key saves the whole file as UTF-8, so the old line changes its bytes but not its
    // text.
    ASSERT_TRUE(WritePrivateProfileString("Kerning", "TestString2", "ä", "old.ini"));
    EXPECT_EQ(ReadText(Ini("old.ini")), "[Kerning]\nTestString1=Müller »AV«\nTestString2=ä\n");
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAsItWas) {
    const std::string before = ReadText(Ini("tessaril.ini"));
    // A line break in the value would start a line of its own in the file and so add a second key.
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Version", "2\nInjected=1", "tessaril.ini"));
    // A sign in the key or a bracket in the section name would be read back as a different name,
    // and \xFF\xFE is not valid UTF-8.
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Key=", "1", "tessaril.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Sec]tion", "Key", "1", "tessaril.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Key", "\xFF\xFE", "tessaril.ini"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "1", "tessaril.ini"));

    // Each failure hits a different step of saving, and after each one the old file must still be
    // whole.
    platform::FailNext(platform::FileOp::Rename);
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Version", "3.0", "tessaril.ini"));
    platform::FailNext(platform::FileOp::Write);
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Version", "3.0", "tessaril.ini"));
    platform::FailNext(platform::FileOp::Create);
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Version", "3.0", "tessaril.ini"));

    // Replacing a file by rename needs rights on the folder, not on the file, so the write
    // protection has to be respected separately.
    chmod(Ini("tessaril.ini").c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("Tessaril", "Version", "3.0", "tessaril.ini"));
    // The protection is lifted again for the last write of this test, which must succeed.
    chmod(Ini("tessaril.ini").c_str(), 0644);

    EXPECT_EQ(ReadText(Ini("tessaril.ini")), before);
    // No temporary file stays behind.
    int entries = 0;
    // Counting the entries finds leftovers under whatever name they may have; just tessaril.ini
    // may remain.
    for (const auto& e : std::filesystem::directory_iterator(WinDir())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // The next write after the failures goes through.
    EXPECT_TRUE(WritePrivateProfileString("Tessaril", "Version", "3.0", "tessaril.ini"));
    EXPECT_EQ(GetPrivateProfileInt("Tessaril", "Version", 0, "tessaril.ini"), 3);
}

TEST_F(ProfileTest, WinIniAndProfilesWithAFolder) {
    ASSERT_TRUE(WriteProfileString("windows", "device", "PostScript,pscript,FILE:"));
    ASSERT_TRUE(WriteProfileString("devices", "PostScript", "pscript,FILE:"));
    ASSERT_TRUE(WriteProfileString("devices", "Laser", "laser,LPT1:"));
    char buf[80];
    // The text has 10 + 1 + 7 + 1 + 5 = 24 bytes.
    EXPECT_EQ(GetProfileString("Windows", "Device", ",,,", buf, sizeof buf), 24);
    EXPECT_STREQ(buf, "PostScript,pscript,FILE:");
    // The two names with their NULs make 11 + 6 = 17, and the NUL that ends the list is not
    // counted.
    EXPECT_EQ(GetProfileString("devices", nullptr, ",,,", buf, sizeof buf), 17);
    EXPECT_EQ(std::string(buf, 18), Bytes("PostScript\0Laser\0\0"));
    EXPECT_EQ(GetProfileInt("devices", "none", 4), 4);

    tessaril_test::ScratchFolder other("ini");
    std::string path = other.path().string() + "/Own.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", path.c_str()));
    std::string upper = other.path().string() + "/OWN.INI";
    // The file was created as Own.ini, so case is ignored in the file name of a full path too.
    EXPECT_EQ(GetPrivateProfileString("s", "K", "", buf, sizeof buf, upper.c_str()), 1);
    // A name with a folder is used as given and leaves nothing in the Windows directory.
    EXPECT_FALSE(std::filesystem::exists(Ini("Own.ini")));
}

} // namespace
