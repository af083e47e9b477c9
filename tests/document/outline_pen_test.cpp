// Outline extents are measured by the colour scheme's outline pen: without
// the scheme a measurement and a run that measures refuse with a message
// instead of answering with an empty box.
#include "common/colour_scheme.h"
#include "document/char_statistics.h"
#include "document/character_runs.h"
#include "document/expand_commands.h"
#include "font/tool_dialog_values.h"
#include "tests/document/document_fixture.h"

using platform::test::MessageBoxRecords;
using tessaril_test::UrwFontDir;

namespace {

class OutlinePenMissing : public tessaril_test::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        FreeColorScheme(); // as a tool that never set the scheme up
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    }
    std::unique_ptr<CharDocument> doc;
};

TEST_F(OutlinePenMissing, AMeasurementRefusesWithAMessage) {
    ASSERT_FALSE(OutlinePenReady());
    ASSERT_EQ(doc->LoadCharacter("O"), 0);
    platform::test::AnswerMessageBox("pens are not set up", IDOK);
    CharStatisticsRecord s;
    s.GlyphName = "O";
    EXPECT_EQ(doc->MeasureOutlineExtent(s), -1);
    ASSERT_EQ(MessageBoxRecords().size(), 1u);
    EXPECT_NE(MessageBoxRecords()[0].text.find("No outline can be measured"), std::string::npos);

    SetUpColourScheme();
    EXPECT_EQ(doc->MeasureOutlineExtent(s), 0);
    EXPECT_GT(s.Width, 600) << "the O as wide as it is";
    FreeColorScheme();
}

TEST_F(OutlinePenMissing, ARunThatMeasuresBreaksOffWithOneMessageAndChangesNothing) {
    const auto before = tessaril_test::GlyphBytes(*doc->GetFont());
    Type1Font& font = *doc->GetFont();
    font.CharacterGroup = {"O", "H", "a"};
    ResetToolDialogValues();
    ToolDialogValues.ExpandHorizontal = 20;
    platform::test::AnswerMessageBox("pens are not set up", IDOK);
    doc->MakeRunProgress = [](HWND) -> std::unique_ptr<RunProgressSink> {
        struct Quiet : RunProgressSink {
            void SetProgress(int) override {}
            bool CancelRequested() override { return false; }
        };
        return std::make_unique<Quiet>();
    };
    EXPECT_EQ(doc->RunOnCharacterGroup({ExpandRunStep, true, 0}, 0), -1);
    EXPECT_EQ(MessageBoxRecords().size(), 1u);
    EXPECT_EQ(tessaril_test::GlyphBytes(font), before);
    ResetToolDialogValues();
}

} // namespace
