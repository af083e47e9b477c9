// The encoding dialog over Tools > Encoding of a NimbusSans document: where
// it opens, a whole code page applied, a double click as OK, and the font
// untouched until OK.
#include "editor/encoding_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/encoding_spacing.h"
#include "font/encoding_table.h"
#include "tests/editor/dialog_input.h"
#include "tests/support/test_env.h"

namespace hl = platform::headless;
using tessaril_test::input::Press;

namespace {

class EncodingDialogTest : public tessaril_test::input::NimbusDialogTest {
  protected:
    void SetUp() override {
        NimbusDialogTest::SetUp();
        doc->Font->FontModified = 0;
    }
    int Edit(const std::function<void(HWND)>& act) {
        Answer("KEYCHARS", act);
        return EditEncoding(*doc, 0);
    }
    static LRESULT Selected(HWND dlg, int id) {
        return SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
    }
};

TEST_F(EncodingDialogTest, OpensOnTheKeyAAndCancelLeavesTheFontAlone) {
    doc->Font->FontEncoding->SetName(65, "B");
    const EncodingTable before = *doc->Font->FontEncoding;
    // Would WinAnsi lose names in this font? Then the notice comes once.
    bool loses = false;
    for (int code = 32; code < 256; ++code) {
        const std::string& n = WinAnsiTable.NameOfCode(code);
        loses = loses || (!n.empty() && doc->Font->IndexOfGlyph(n) < 0);
    }
    EXPECT_EQ(Edit([&](HWND dlg) {
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), 65 - 32);
                  EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), 65 - 32);
                  if (loses)
                      platform::test::AnswerMessageBox(LoadText(IDS_ENCODING_REDUCED), IDOK);
                  Press(dlg, IDC_ENCODING_STANDARD);
                  EXPECT_EQ(EncodingWorkCopy.NameOfCode(65), "A");
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(doc->Font->FontEncoding->GlyphNames, before.GlyphNames);
    EXPECT_EQ(doc->Font->FontModified, 0);
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), loses ? 1u : 0u);
}

TEST_F(EncodingDialogTest, AppliedCodePageReachesTheFontOnOkOnly) {
    doc->Font->FontEncoding->SetName(65, "B");
    EXPECT_EQ(Edit([&](HWND dlg) {
                  platform::test::AnswerMessageBox(LoadText(IDS_ENCODING_REDUCED), IDOK);
                  Press(dlg, IDC_ENCODING_STANDARD);
                  Press(dlg, IDOK);
              }),
              IDOK);
    platform::ClearModalResponders(); // the notice, when nothing was lost
    EXPECT_EQ(doc->Font->FontEncoding->NameOfCode(65), "A");
    EXPECT_EQ(doc->Font->FontModified, 1);
}

TEST_F(EncodingDialogTest, DoubleClickOnALineIsOkWithItsGlyphChosen) {
    ASSERT_EQ(doc->LoadCharacter("n"), 0);
    Edit([&](HWND dlg) {
        EXPECT_EQ(Selected(dlg, IDC_ENCODING_NAMES), 'n' - 32);
        // The top line stands three above the selection; a click there
        // selects it and scrolls it six lines down, where the double click goes.
        RECT list = platform::test::DlgItemScreenRect(dlg, IDC_ENCODING_NAMES);
        hl::Click(list.left + 20, list.top + 4);
        hl::Advance(600);
        const LRESULT line = Selected(dlg, IDC_ENCODING_NAMES);
        EXPECT_EQ(line, 'n' - 3 - 32);
        EXPECT_EQ(Selected(dlg, IDC_ENCODING_KEYS), line);
        RECT item{};
        SendDlgItemMessage(dlg, IDC_ENCODING_NAMES, LB_GETITEMRECT, static_cast<WPARAM>(line),
                           reinterpret_cast<LPARAM>(&item));
        hl::Click(list.left + 20, list.top + (item.top + item.bottom) / 2 + 1);
        hl::Click(list.left + 20, list.top + (item.top + item.bottom) / 2 + 1);
        hl::RunUntilIdle();
    });
    EXPECT_EQ(doc->Record->ChosenCharacterName, doc->Font->FontEncoding->NameOfCode('n' - 3));
}

} // namespace
