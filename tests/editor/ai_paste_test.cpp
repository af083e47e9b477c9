// Illustrator text pasted from the desktop clipboard into the loaded
// character: its paths are added beside the character's own, with the undo
// step "Import", and the import settings are as they were afterwards.
#include "editor/ai_paste.h"

#include "common/settings_record.h"
#include "document/char_document.h"
#include "font/clipboard_formats.h"
#include "platform/services.h"
#include "tests/document/glyph_tools_fixture.h"

using namespace tessaril_test;

namespace {

const std::string PROLOG = "%!PS-Adobe-3.0\r\n%%BeginSetup\r\n0 0 0 1 k\r\n%%EndSetup\r\n";

int ClosedPaths(const EditRecord& r) {
    int n = 0;
    // Only the low byte of Kind is compared, so bits set above it do not hide a closepath.
    for (OutlineCommand* c : r.CommandList)
        n += (c->Kind & 0xFF) == KIND_CLOSEPATH;
    return n;
}

class AiPasteTest : public GlyphToolTest {
  protected:
    // Points the program-wide settings and clipboard formats at members of this fixture. TearDown
    // has to clear both pointers, or they would outlive the objects.
    void SetUp() override {
        GlyphToolTest::SetUp();
        AppSettings = &settings;
        AppClipboard = &clipboard;
        OpenFont("NimbusSans-Regular");
        Load("H");
    }
    void TearDown() override {
        AppClipboard = nullptr;
        AppSettings = nullptr;
        GlyphToolTest::TearDown();
    }
    Settings settings;
    ClipboardFormats clipboard{0};
};

TEST_F(AiPasteTest, ThePathsAreAddedBesideTheCharactersOwnAndTheSettingsStay) {
    const int before = ClosedPaths(*record);
    const int16_t width = record->AdvanceX;
    // Both options are switched on so that the test can fail: the paste has to keep the old paths
    // and the width in spite of them, and leave the options at 1.
    settings.ImportOptions.DelPaths = 1;
    settings.ImportOptions.SetHSBW = 1;
    // One filled triangle, hence exactly one more closed path. The '\0' is added as a char because
    // clipboard text ends with a zero byte; inside a string literal it would be lost.
    platform::InjectClipboardData(clipboard.AiFormat,
                                  PROLOG + "0 0 m\r\n100 0 L\r\n100 100 L\r\nf\r\n" + '\0');
    EXPECT_EQ(PasteImport(*doc, 0), 0);
    EXPECT_EQ(ClosedPaths(*record), before + 1);
    EXPECT_EQ(record->AdvanceX, width) << "the width is never set";
    EXPECT_EQ(record->UndoStepName, "Import");
    EXPECT_EQ(settings.ImportOptions.DelPaths, 1);
    EXPECT_EQ(settings.ImportOptions.SetHSBW, 1);
}

TEST_F(AiPasteTest, TextThatCannotBeReadLeavesTheCharacter) {
    const auto outline = Outline(*record);
    // This text has neither the prolog nor a painting operator after its path.
    platform::InjectClipboardData(clipboard.AiFormat, std::string("0 0 m\r\n100 0 L\r\n") + '\0');
    EXPECT_NE(PasteImport(*doc, 0), 0);
    EXPECT_EQ(Outline(*record), outline);
    EXPECT_FALSE(doc->History->CanUndo());
}

} // namespace
