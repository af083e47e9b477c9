// The statistics dialog over Character > Statistics of NimbusSans glyphs:
// what it shows beside the glyph's preview, and Escape closing it.
#include "editor/char_statistics_dialog.h"

#include "document/char_document.h"
#include "document/char_statistics.h"
#include "tests/editor/dialog_input.h"
#include "tests/editor/glyph_dialog_fixture.h"
#include "tests/support/test_env.h"

using tessaril_test::input::ItemText;

namespace {

using CharStatisticsDialogTest = tessaril_test::input::NimbusDialogTest;

// Collects a glyph's figures straight from the document, then opens the dialog for the same glyph
// and compares its text items with them. The comparison runs in a responder queued beforehand,
// while ShowCharStatistics is in its modal loop. Both glyphs take the same path, and their preview
// ink counts are compared once the loop is over.
TEST_F(CharStatisticsDialogTest, ShowsTheCollectedFiguresAndClosesOnEscape) {
    std::vector<int> ink;
    for (const char* name : {"n", "Aacute"}) {
        SCOPED_TRACE(name);
        CharStatisticsRecord s;
        s.GlyphName = name;
        doc->CollectCharStatistics(s);
        // Set inside the responder. If the dialog did not open, the checks in there would be
        // skipped without a word, and this flag turns that into a failure.
        bool shown = false;
        Answer("CHARSTATISTIC", [&](HWND dlg) {
            shown = true;
            EXPECT_EQ(ItemText(dlg, 101), name);
            EXPECT_EQ(ItemText(dlg, 110), std::to_string(s.MemoryUsed) + " Bytes");
            EXPECT_EQ(ItemText(dlg, 309), std::to_string(s.CharacterWidth));
            EXPECT_EQ(ItemText(dlg, 310), std::to_string(s.LeftSidebearing));
            EXPECT_EQ(ItemText(dlg, 105), std::to_string(s.CommandCount));
            EXPECT_EQ(ItemText(dlg, 402), s.IsComposite ? s.BaseName + " + " + s.AccentName : "");
            ink.push_back(glyph_dialogs::InkPixels(glyph_dialogs::PreviewOf(dlg)));
            // A dialog still open after this would fail the modal loop.
            platform::headless::PressKey(VK_ESCAPE);
        });
        doc->ShowCharStatistics(name, 0);
        EXPECT_TRUE(shown);
        EXPECT_GT(s.CharacterWidth, 0);
    }
    // Stops the test on a short list, since the indexes below would read past its end.
    ASSERT_EQ(ink.size(), 2u);
    EXPECT_GT(ink[0], 50);
    EXPECT_GT(ink[1], ink[0]) << "Aacute shows more ink than n";
}

} // namespace
