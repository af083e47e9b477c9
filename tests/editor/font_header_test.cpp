// Naming a font from the start of its PFB without loading it, the text the
// file header dialog shows, and the sample-text reader leaving the current
// record as it was.
#include "editor/font_header.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "font/browser_font.h"
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

// A PFB's first segment around `clear`, with its true length.
std::string PfbStart(const std::string& clear) {
    // A PFB segment opens with the byte 0x80 and a type, where 1 means clear text.
    std::string s = {'\x80', '\x01'};
    uint32_t n = static_cast<uint32_t>(clear.size());
    // The length follows as four bytes, lowest first: 300 is 0x12C and is written 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(n >> (8 * i) & 0xFF);
    return s + clear;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps line ends and lengths exact. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the caller opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FontHeader, TakesTheFontNameOnlyWhenItIsWellFormed) {
    // In the refused rows the name must stay empty, even where a readable one was found before the
    // check failed.
    struct Case {
        const char* header;
        int result;
        const char* name;
    } cases[] = {
        {"/FontInfo 2 dict begin end\n/FontName /Times-Roman def\n", PEEK_OK, "Times-Roman"},
        {"/FontInfo x /FontName\t/A\r\ndef", PEEK_OK, "A"},
        // The name runs up to white space, not up to the first "def".
        {"/FontInfo /FontName /def", PEEK_NOT_TYPE1, ""},
        {"/FontInfo /FontName /Foo\n/Encoding StandardEncoding def", PEEK_NOT_TYPE1, ""},
        {"/FontInfo /FontName /Foo(x) def", PEEK_NOT_TYPE1, ""},
        // The name given before FontInfo (as Computer Modern does) counts,
        // yet a text without FontInfo is no font.
        {"/FontName /Foo def\n/FontInfo 2 dict begin end", PEEK_OK, "Foo"},
        {"/FontName /Foo def\n/FontInfo /FontName /Bar def", PEEK_OK, "Bar"},
        {"/FontName /Foo def", PEEK_NOT_TYPE1, ""},
        {"/FontInfo /FontName /Foo", PEEK_NOT_TYPE1, ""}, // cut off by the end
        {"/FontInfo /FontName Foo def", PEEK_NOT_TYPE1, ""},
        {"", PEEK_NOT_TYPE1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string name;
        EXPECT_EQ(FontNameFromHeader(c.header, name), c.result);
        EXPECT_EQ(name, c.name);
    }
    std::string name;
    // The limit is inclusive: a name of exactly HEADER_FONT_NAME_MAX characters passes, and one
    // more N makes the header no font rather than cutting the name short.
    std::string longest(HEADER_FONT_NAME_MAX, 'N');
    EXPECT_EQ(FontNameFromHeader("/FontInfo /FontName /" + longest + " def", name), PEEK_OK);
    EXPECT_EQ(name, longest);
    EXPECT_EQ(FontNameFromHeader("/FontInfo /FontName /" + longest + "N def", name),
              PEEK_NOT_TYPE1);
}

TEST(FontHeader, PeekNamesRealFontsAndTellsWhyOthersAreNot) {
    ScratchFolder folder("peek");
    fs::path roman = folder.Copy(UrwFontDir() / "NimbusRoman-Regular.pfb");
    fs::path locked = folder.Copy(UrwFontDir() / "NimbusSans-Bold.pfb");
    // Leaves no write permission, which is what the expected read-only flag of this file rests on.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    // The name here is well formed, but /Blend marks a multiple master font, which gets its own
    // result and no name.
    WriteFile(folder.path() / "mm.pfb",
              PfbStart("%!PS\n/FontInfo /FontName /MM def /Blend 3 dict\n"));
    // A segment marker with no length and no text after it.
    WriteFile(folder.path() / "short.pfb", "\x80\x01");
    // The last row passes the folder itself, which counts as not found, just like a missing file.
    struct Case {
        fs::path path;
        int result;
        const char* name;
        bool readOnly;
    } cases[] = {
        {roman, PEEK_OK, "NimbusRoman-Regular", false},
        {locked, PEEK_OK, "NimbusSans-Bold", true},
        {folder.path() / "mm.pfb", PEEK_MULTIPLE_MASTER, "", false},
        {folder.path() / "short.pfb", PEEK_NOT_TYPE1, "", false},
        {folder.path() / "missing.pfb", PEEK_NOT_FOUND, "", false},
        {folder.path(), PEEK_NOT_FOUND, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string name;
        // Starts as the opposite of the expected value, so the check passes only if the call sets
        // the flag, also when it fails.
        bool readOnly = !c.readOnly;
        EXPECT_EQ(PeekFontHeader(c.path.string(), name, readOnly), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(readOnly, c.readOnly);
    }
}

TEST(FontHeader, HeaderTextIsTheClearTextUpToEexecWithUniformLineEnds) {
    std::string bytes;
    ASSERT_TRUE(
        platform::ReadWholeFile((UrwFontDir() / "NimbusRoman-Regular.pfb").string(), bytes));
    // Only the first SCAN_HEADER_BYTES bytes are handed over, so the text must come from the start
    // of the file alone.
    std::string text = FileHeaderText(bytes.substr(0, SCAN_HEADER_BYTES));
    // The leading "%!" of the file is not part of the shown text.
    EXPECT_EQ(text.rfind("PS-AdobeFont-1.0: NimbusRoman-Regular", 0), 0u);
    std::string marker = LoadText(IDS_HEADER_ENCRYPTED_PART);
    // Keeps the subtraction in the next check from wrapping below zero when the text is too short.
    ASSERT_GT(text.size(), marker.size());
    EXPECT_EQ(text.substr(text.size() - marker.size()), marker);
    EXPECT_NE(text.find("currentfile eexec" + marker), std::string::npos);
    // Every LF needs a CR before it and every CR an LF after it, which rules out lone ones and
    // doubled CRs alike.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        } else if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << i;
        }
    }
}

TEST(FontHeader, HeaderTextShowsWindowsTextAsUtf8AndRefusesNonFonts) {
    // Lone CR and lone LF, a © in Windows-1252, a zero byte, and the binary
    // segment's bytes after the clear text, which are never shown.
    const char raw[] = "%!PS\r/Notice (\xA9 1999) def\n/x\0y\r\n";
    // The explicit size keeps the zero byte inside the text, where a plain conversion would stop,
    // and leaves out the literal's own terminator.
    std::string clear(raw, sizeof raw - 1);
    std::string text = FileHeaderText(PfbStart(clear) + "\x80\x02\xFF\xFE");
    // The lone CR and the lone LF each become CR LF while the existing pair stays single, byte A9
    // becomes the UTF-8 pair C2 A9, and the zero byte becomes 1, so it cannot end the string
    // early.
    EXPECT_EQ(text, "PS\r\n/Notice (\xC2\xA9 1999) def\r\n/x\1y\r\n");
    // Text that is UTF-8 already stays.
    EXPECT_EQ(FileHeaderText(PfbStart("%!\xC2\xA9")), "\xC2\xA9");
    // None of these yields text: empty input, two segments that do not begin with "%!", and clear
    // text without the segment header. The lengths are given because the zero bytes would
    // otherwise end the strings.
    for (const std::string& bad :
         {std::string(), std::string("\x80\x01\0\0\0\0%", 7),
          std::string("\x80\x01\0\0\0\0!%abc", 10), std::string("%!PS-AdobeFont-1.0")})
        EXPECT_EQ(FileHeaderText(bad), "") << bad;
}

TEST(FontHeader, PreviewFontLoadsRealFontsAndLeavesTheCurrentRecord) {
    ScratchFolder folder("reader");
    fs::path font = folder.Copy(UrwFontDir() / "URWGothic-Book.pfb");
    // The header names a font properly, but nothing follows the first segment, so loading must
    // fail where naming alone could succeed.
    WriteFile(folder.path() / "damaged.pfb", PfbStart("%!PS\n/FontInfo /FontName /X def\n"));
    EditRecord documentRecord;
    // A global pointer to a local record; the test clears it at the end, before the record goes
    // out of scope.
    CurrentEditRecord = &documentRecord;
    {
        // The inner block destroys the reader before the last check, so its destructor is also
        // held to leaving the current record alone.
        FontHeaderReader reader;
        EXPECT_EQ(reader.Record->IsStandardMatrix, 1);
        EXPECT_EQ(reader.LoadPreviewFont(font.string()), 0);
        EXPECT_EQ(CurrentEditRecord, &documentRecord);
        EXPECT_GT(reader.Font->GlyphCount, 100);
        EXPECT_EQ(reader.LoadPreviewFont((folder.path() / "damaged.pfb").string()), -1);
        EXPECT_EQ(reader.LoadPreviewFont((folder.path() / "none.pfb").string()), -1);
        // Failed loads must put the current record back just as a successful one does.
        EXPECT_EQ(CurrentEditRecord, &documentRecord);
        // Loading again replaces the glyphs rather than adding to them.
        EXPECT_EQ(reader.LoadPreviewFont(font.string()), 0);
        EXPECT_LT(reader.Font->GlyphCount, 1000);
    }
    EXPECT_EQ(CurrentEditRecord, &documentRecord);
    CurrentEditRecord = nullptr;
}

} // namespace
