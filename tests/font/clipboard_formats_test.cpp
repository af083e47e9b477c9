// Each private clipboard format round-tripped, the merge of pasted kern
// tables, the bitmap and Illustrator text, refusals that change nothing, and
// the clipboard left empty when the object ends.
#include "font/clipboard_formats.h"

#include "font/encoding_table.h"
#include "font/glyph_program.h"
#include "font/kern_pair_list.h"
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/services.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs each test on a headless backend set up anew before and after it, so the tests use no real
// system clipboard. The helpers build glyph programs from bytes and turn them back into vectors
// that can be compared.
class Clipboard : public testing::Test {
  protected:
    void SetUp() override { platform::UseHeadlessBackend(640, 480); }
    void TearDown() override {
        // Done here because a failed ASSERT leaves the test body early, and a hold still in place
        // would then make later puts fail.
        platform::HoldClipboardByOtherProgram(false);
        platform::UseHeadlessBackend(640, 480);
    }
    // Takes the bytes by value because LoadProgramBytes is given a pointer into this copy.
    static std::unique_ptr<GlyphProgram> Program(const std::string& name,
                                                 std::vector<uint8_t> bytes) {
        auto p = std::make_unique<GlyphProgram>(name, 1000);
        p->LoadProgramBytes(bytes.data(), static_cast<int>(bytes.size()));
        return p;
    }
    static std::vector<uint8_t> Bytes(const GlyphProgram& p) {
        return std::vector<uint8_t>(p.Bytes(), p.Bytes() + p.Length());
    }
};

// Begins with the four lead bytes that stored programs carry; they have to survive the round trip
// too.
const std::vector<uint8_t> kGlyph = {0, 0, 0, 0, 139, 247, 10, 13, 139, 139, 21, 14};

TEST_F(Clipboard, CommandsKeepNameModifiedFlagAndBytes) {
    ClipboardFormats clip(0);
    auto source = Program("Adieresis", kGlyph);
    source->ModifiedFlag = 1;
    ASSERT_EQ(clip.PutClipboardCommands(*source), 0);
    EXPECT_TRUE(clip.HasCommandsFormat());
    // The commands and character formats are separate, so offering one must not announce the
    // other.
    EXPECT_FALSE(clip.HasCharacterFormat());
    auto target = Program("x", {0, 0, 0, 0, 14});
    // Set beforehand so that the paste has to clear it: a thumbnail drawn from the old bytes no
    // longer matches the glyph.
    target->ThumbnailValid = 1;
    ASSERT_EQ(clip.GetClipboardCommands(*target), 0);
    EXPECT_EQ(target->ProgramName, "Adieresis");
    EXPECT_EQ(target->ModifiedFlag, 1);
    EXPECT_EQ(target->ThumbnailValid, 0);
    EXPECT_EQ(Bytes(*target), kGlyph);
}

TEST_F(Clipboard, CharacterCarriesItsFontAndArrivesUnmodified) {
    ClipboardFormats clip(0);
    auto source = Program("germandbls", kGlyph);
    source->SourceFontName = "/fonts/Grotesk-Bold.pfb";
    source->ModifiedFlag = 1;
    ASSERT_EQ(clip.PutClipboardCharacter(*source), 0);
    auto target = Program("a", {0, 0, 0, 0, 14});
    // Both flags are 1 before the paste, so the 0 expected below can be neither the source's value
    // nor the target's old one.
    target->ModifiedFlag = 1;
    ASSERT_EQ(clip.GetClipboardCharacter(*target), 0);
    EXPECT_EQ(target->ProgramName, "germandbls");
    EXPECT_EQ(target->SourceFontName, "/fonts/Grotesk-Bold.pfb");
    EXPECT_EQ(target->ModifiedFlag, 0);
    EXPECT_EQ(Bytes(*target), kGlyph);
    // The other private formats are not there.
    auto other = Program("b", {0, 0, 0, 0, 14});
    EXPECT_EQ(clip.GetClipboardCommands(*other), -1);
    EXPECT_EQ(other->ProgramName, "b");
}

TEST_F(Clipboard, EncodingCopiesCodes32To255) {
    ClipboardFormats clip(0);
    EncodingTable source = MakeWinAnsiTable();
    source.SetName(65, "Alpha");
    source.SetName(255, "ydieresis");
    // Code 10 lies below the copied range, so this name must not arrive and the target's own name
    // there must stay.
    source.SetName(10, "notcopied");
    ASSERT_EQ(clip.PutClipboardEncoding(source), 0);
    // Starts from a different table, so names that differ between the two can only match through
    // the paste.
    EncodingTable target = MakeStandardEncodingTable();
    target.SetName(10, "kept");
    ASSERT_EQ(clip.GetClipboardEncoding(target), 0);
    for (int code = 32; code <= 255; ++code)
        EXPECT_EQ(target.NameOfCode(code), source.NameOfCode(code)) << code;
    EXPECT_EQ(target.NameOfCode(10), "kept");
}

TEST_F(Clipboard, PastedKernTableKeepsTheTargetsValues) {
    ClipboardFormats clip(0);
    KernPairList source;
    source.SetPair('A', 'V', -80);
    source.SetPair('T', 'o', -60);
    source.SetPair('L', 'T', -90);
    ASSERT_EQ(clip.PutClipboardKernTable(source), 0);
    KernPairList target;
    // The pair A V exists on both sides. The merge keeps the target's -20 over the pasted -80 and
    // adds the other two, giving three pairs, not four.
    target.SetPair('A', 'V', -20);
    ASSERT_EQ(clip.GetClipboardKernTable(target), 0);
    ASSERT_EQ(target.PairCount(), 3);
    int16_t value = 0;
    target.GetPairValue('A', 'V', value);
    EXPECT_EQ(value, -20);
    target.GetPairValue('T', 'o', value);
    EXPECT_EQ(value, -60);
    target.GetPairValue('L', 'T', value);
    EXPECT_EQ(value, -90);
}

TEST_F(Clipboard, AFullKernTableFitsItsBlock) {
    ClipboardFormats clip(0);
    KernPairList source;
    // Each i gives a pair of its own, 200 second codes to each first code: i = 450 makes the pair
    // 34, 82 with the value -450.
    for (int i = 0; i < MAX_KERN_PAIRS; ++i)
        source.SetPair(static_cast<uint8_t>(32 + i / 200), static_cast<uint8_t>(32 + i % 200),
                       static_cast<int16_t>(-i % 500));
    // Confirms that no two pairs fell together; otherwise the block would not be full and the test
    // would prove less.
    ASSERT_EQ(source.PairCount(), MAX_KERN_PAIRS);
    ASSERT_EQ(clip.PutClipboardKernTable(source), 0);
    KernPairList target;
    ASSERT_EQ(clip.GetClipboardKernTable(target), 0);
    EXPECT_EQ(target.PairCount(), MAX_KERN_PAIRS);
}

TEST_F(Clipboard, ADamagedBlockIsRefusedAndTheTargetKept) {
    ClipboardFormats clip(0);
    // Tries a block with unknown text, an empty one, and one of only eight bytes. Each must be
    // refused before the target's name or bytes change.
    for (const std::string& bytes :
         {std::string("garbage"), std::string(), std::string("TSMC\xff\xff\xff\x7f", 8)}) {
        platform::InjectClipboardData(clip.CommandsFormat, bytes);
        auto target = Program("kept", kGlyph);
        EXPECT_EQ(clip.GetClipboardCommands(*target), -1);
        EXPECT_EQ(target->ProgramName, "kept");
        EXPECT_EQ(Bytes(*target), kGlyph);
    }
    // The explicit length 10 keeps the embedded zero bytes; built from the literal alone, the
    // string would end after five bytes.
    platform::InjectClipboardData(clip.KernTableFormat, std::string("TKRN\x04\0\0\0\x10\x27", 10));
    KernPairList pairs;
    EXPECT_EQ(clip.GetClipboardKernTable(pairs), -1);
    EXPECT_EQ(pairs.PairCount(), 0);
}

TEST_F(Clipboard, PutWhileAnotherProgramHoldsTheClipboardFails) {
    ClipboardFormats clip(0);
    KernPairList pairs;
    pairs.SetPair('A', 'V', -80);
    ASSERT_EQ(clip.PutClipboardKernTable(pairs), 0);
    platform::HoldClipboardByOtherProgram(true);
    auto source = Program("A", kGlyph);
    // The put has to fail without emptying the clipboard: the kern table placed earlier is still
    // offered afterwards, and no commands format has appeared.
    EXPECT_EQ(clip.PutClipboardCommands(*source), -1);
    platform::HoldClipboardByOtherProgram(false);
    EXPECT_TRUE(clip.HasKernTableFormat());
    EXPECT_FALSE(clip.HasCommandsFormat());
}

TEST_F(Clipboard, BitmapOfAnotherProgram) {
    ClipboardFormats clip(0);
    // Nonzero starting values show that a failed read really writes zeros to all three results.
    HBITMAP bitmap = 1;
    int w = 7, h = 7;
    EXPECT_FALSE(clip.HasBitmapFormat());
    EXPECT_EQ(clip.GetClipboardBitmap(bitmap, w, h), -1);
    EXPECT_EQ(bitmap, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    HDC screen = GetDC(0);
    HBITMAP made = CreateCompatibleBitmap(screen, 31, 17);
    // The bitmap does not depend on the device context it was made from, so that can be released
    // at once.
    ReleaseDC(0, screen);
    platform::InjectClipboardBitmap(made);
    EXPECT_TRUE(clip.HasBitmapFormat());
    ASSERT_EQ(clip.GetClipboardBitmap(bitmap, w, h), 0);
    // The caller receives the very handle on the clipboard, not a copy of the bitmap.
    EXPECT_EQ(bitmap, made);
    EXPECT_EQ(w, 31);
    EXPECT_EQ(h, 17);
}

TEST_F(Clipboard, IllustratorTextIsCutAt64000Characters) {
    ClipboardFormats clip(0);
    std::string text;
    clip.GetClipboardAiText(text);
    EXPECT_TRUE(text.empty());
    std::string paths = "%!PS-Adobe-3.0\n100 100 m\n200 100 l\nf\n";
    // The block carries a terminating zero, which must not become part of the returned text.
    platform::InjectClipboardData(clip.AiFormat, paths + '\0');
    EXPECT_TRUE(clip.HasAiFormat());
    clip.GetClipboardAiText(text);
    EXPECT_EQ(text, paths);
    // This block has no terminating zero, so the read has to stop by itself at
    // MAX_AI_CLIPBOARD_TEXT.
    platform::InjectClipboardData(clip.AiFormat, std::string(70000, 'x'));
    clip.GetClipboardAiText(text);
    EXPECT_EQ(text.size(), MAX_AI_CLIPBOARD_TEXT);
}

TEST_F(Clipboard, EndingLeavesNoPrivateFormatBehind) {
    {
        // The inner scope runs the destructor, which must empty the clipboard.
        ClipboardFormats clip(0);
        KernPairList pairs;
        pairs.SetPair('A', 'V', -80);
        ASSERT_EQ(clip.PutClipboardKernTable(pairs), 0);
    }
    // A second object is needed to ask for the format after the first is gone; the total count
    // then shows that no other format stayed either.
    ClipboardFormats later(0);
    EXPECT_FALSE(later.HasKernTableFormat());
    EXPECT_EQ(CountClipboardFormats(), 0);
}

} // namespace
