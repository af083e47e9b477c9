// The FontBox and FontMatrix dialogs over a character window: values shown,
// calculations asked of the window, guide percentages following the typing,
// ranges in the font's units, Test tried on the views and Cancel undoing all.
#include "editor/font_geometry_dialogs.h"

#include "common/private_messages.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/character_runs.h"
#include "document/document_dialogs.h"
#include "document/font_measures.h"
#include "editor/editor_dialogs.h"
#include "editor/file_dialog_ids.h"
#include "platform/backend/headless.h"
#include "tests/editor/dialog_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace hl = platform::headless;
using tessaril_test::DlgText;
using tessaril_test::PressDlgItem;

namespace {

// The character window's side: it answers the calculations and counts the
// redraws a changed matrix asks for.
class CharWindowStandIn : public owl::Window {
  public:
    CharWindowStandIn() : owl::Window(nullptr, "Characters") {}
    int BoxRequests = 0, MatrixChanges = 0;
    OWL_DECLARE_RESPONSE_TABLE()
    void UMCalcFontBBox(owl::Message&) {
        // Counts the requests, so a test can tell that pressing Calculate asked the window exactly
        // once.
        ++BoxRequests;
        // Starts from a fresh box so that a second request in the same test does not grow an
        // earlier result.
        CalculatedFontBox = RenderedBox();
        // The points are in eighths of a font unit. The odd eighths check how they become whole
        // units: -83 * 8 - 5 is -669, or -83.625, and the dialog must show -83; 950 * 8 + 7 is
        // 7607, or 950.875, and must show 950. The fraction is dropped towards zero, not rounded.
        CalculatedFontBox.Add(-83 * 8 - 5, -300 * 8);
        CalculatedFontBox.Add(1020 * 8, 950 * 8 + 7);
    }
    void UMFontMatrixChanged(owl::Message&) { ++MatrixChanges; }
};
OWL_DEFINE_RESPONSE_TABLE(CharWindowStandIn, owl::Window,
                          owl::OnMessage(UM_CALCFONTBBOX, &CharWindowStandIn::UMCalcFontBBox),
                          owl::OnMessage(UM_FONTMATRIXCHANGED,
                                         &CharWindowStandIn::UMFontMatrixChanged))

// The text replaced in a field as the user types it.
void Type(HWND dlg, int id, const std::string& text) {
    // The typed keys go to the window with the focus, so the field must have it first.
    SetFocus(GetDlgItem(dlg, id));
    // Selects the whole content, so that the first key replaces the old value instead of adding to
    // it.
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
    // With no characters to type, the selection has to be deleted by key to leave the field empty.
    if (text.empty())
        hl::PressKey(VK_DELETE);
    else
        hl::TypeText(text.c_str());
    // Lets the queued keys and the notifications they cause run before the caller reads other
    // fields.
    hl::RunUntilIdle();
}

class FontGeometryDialogs : public tessaril_test::EditorDialogTest {
  protected:
    // The window must exist before a test calls Run, which passes its handle to the dialog. The
    // record's values are the baseline that the expected texts, percentages and restored values
    // below are worked out from.
    void SetUp() override {
        EditorDialogTest::SetUp();
        InstallEditorDialogs();
        window = std::make_unique<CharWindowStandIn>();
        window->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(window->Create());
        // The order is left, top, right, bottom.
        record.FontBBox = {-100, 900, 1000, -300};
        record.GuideHeights.Ascender = 718;
        record.GuideHeights.CapHeight = 700;
        record.GuideHeights.XHeight = 500;
        record.GuideHeights.Descender = -220;
        RunAborted = 0;
    }
    // Takes the installed dialogs away and destroys the window before the base class tears down
    // what both were set up on.
    void TearDown() override {
        SetDocumentDialogs(nullptr);
        window.reset();
        EditorDialogTest::TearDown();
    }
    // Registers `act` as the user's part for the dialog template `name`, then runs that dialog on
    // the shared record and returns the id it was closed with. Any name but FONTBBOX runs the
    // matrix dialog. `act` has to close the dialog itself, with OK or Cancel.
    int Run(const char* name, const std::function<void(HWND)>& act) {
        On(name, act);
        bool box = std::string(name) == "FONTBBOX";
        return box ? Dialogs().RunFontBoxDialog(window->Handle(), record, nullptr)
                   : Dialogs().RunFontMatrixDialog(window->Handle(), record, nullptr);
    }
    // The four percent fields have consecutive ids, in the order ascender, cap height, x-height,
    // descender.
    std::vector<std::string> Percents(HWND dlg) {
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(DlgText(dlg, IDC_GUIDE_PERCENT + i));
        return shown;
    }

    std::unique_ptr<CharWindowStandIn> window;
    // Edited in place by the dialogs, so a second Run in one test starts from what the first one
    // stored.
    EditRecord record;
};

using Texts = std::vector<std::string>;

TEST_F(FontGeometryDialogs, GuidePercentsFollowTheTypingAndCancelRestoresEverything) {
    EXPECT_EQ(Run("FONTBBOX",
                  [&](HWND dlg) {
                      EXPECT_EQ(DlgText(dlg, IDC_BOX_UPPER), "  900");
                      EXPECT_EQ(DlgText(dlg, IDC_BOX_LEFT), " -100");
                      // Each guide is a percentage of the cap height with the fraction dropped:
                      // 718 / 700 is 102.57 and shows 102%, -220 / 700 is -31.4 and shows -31%.
                      EXPECT_EQ(Percents(dlg), (Texts{"102%", "100%", "71%", "-31%"}));
                      Type(dlg, IDC_GUIDE_ASCENDER + 1, "5"); // no percent of 5 units
                      EXPECT_EQ(Percents(dlg), (Texts{"", "", "", ""}));
                      Type(dlg, IDC_GUIDE_ASCENDER + 1, "650");
                      // The same heights against 650: 718 gives 110.46, 500 gives 76.9 and -220
                      // gives -33.8, all cut towards zero.
                      EXPECT_EQ(Percents(dlg), (Texts{"110%", "100%", "76%", "-33%"}));
                      EXPECT_EQ(record.GuideHeights.CapHeight, 650); // taken over at once
                      PressDlgItem(dlg, IDC_BOX_CALCULATE);
                      EXPECT_EQ(DlgText(dlg, IDC_BOX_LEFT), "  -83");
                      EXPECT_EQ(DlgText(dlg, IDC_BOX_UPPER), "  950");
                      PressDlgItem(dlg, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(window->BoxRequests, 1);
    // Cancel has to bring back both the box that Calculate replaced and the cap height that typing
    // had already written to the record.
    EXPECT_EQ(record.FontBBox.left, -100);
    EXPECT_EQ(record.FontBBox.top, 900);
    EXPECT_EQ(record.GuideHeights.CapHeight, 700);
}

TEST_F(FontGeometryDialogs, OkChecksBoxAndGuidesInTheFontsUnitsBeforeStoringEither) {
    platform::test::AnswerMessageBox("Invalid value", IDOK);
    EXPECT_EQ(Run("FONTBBOX",
                  [&](HWND dlg) {
                      Type(dlg, IDC_GUIDE_ASCENDER, "750");
                      Type(dlg, IDC_GUIDE_ASCENDER + 3, "-2001");
                      PressDlgItem(dlg, IDC_BOX_CALCULATE);
                      PressDlgItem(dlg, IDOK);
                      // A refused OK leaves the dialog open, so the entry can be corrected.
                      ASSERT_TRUE(IsWindow(dlg));
                      Type(dlg, IDC_GUIDE_ASCENDER + 3, "-230");
                      PressDlgItem(dlg, IDOK);
                  }),
              IDOK);
    const auto& boxes = platform::test::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    // Offset 3 is the descender's message, the same offset as its field. The ascender of 750
    // raised no complaint.
    EXPECT_EQ(boxes[0].text, LoadText(IDS_GUIDE_BAD_ASCENDER + 3));
    EXPECT_EQ(record.FontBBox.right, 1020);
    EXPECT_EQ(record.GuideHeights.Ascender, 750);
    EXPECT_EQ(record.GuideHeights.Descender, -230);
    // A font of 2048 units per em reaches twice as far.
    record.FontMatrix[0] = record.FontMatrix[3] = 1.0 / 2048;
    // Drops the first run's message, so that the count below covers the second run alone.
    platform::test::ClearMessageBoxRecords();
    platform::test::AnswerMessageBox("Invalid value", IDOK);
    EXPECT_EQ(Run("FONTBBOX",
                  [&](HWND dlg) {
                      // The limits scale with the em taken from the matrix: at 2048 units the
                      // ascender may reach 2 * 2048 = 4096, so 4097 is refused and 4096 accepted.
                      Type(dlg, IDC_GUIDE_ASCENDER, "4097");
                      PressDlgItem(dlg, IDOK);
                      Type(dlg, IDC_GUIDE_ASCENDER, "4096");
                      PressDlgItem(dlg, IDOK);
                  }),
              IDOK);
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].text,
              "Invalid value.\r\n\n- Ascender must be between -2048 and +4096.");
    EXPECT_EQ(record.GuideHeights.Ascender, 4096);
}

TEST_F(FontGeometryDialogs, MatrixShowsSlantsAsAnglesAndTestIsUndoneByCancel) {
    // Relative to the scale of 0.001 this is a slant of 0.213, whose arc tangent is about 12.0
    // degrees.
    record.FontMatrix[2] = 0.000213;
    EXPECT_EQ(Run("FONTMATRIX",
                  [&](HWND dlg) {
                      EXPECT_EQ(DlgText(dlg, IDC_MATRIX_WIDTH), " 100");
                      EXPECT_EQ(DlgText(dlg, IDC_MATRIX_ANGLE_Y), "12.0");
                      EXPECT_EQ(DlgText(dlg, IDC_MATRIX_ANGLE_X), " 0.0");
                      Type(dlg, IDC_MATRIX_WIDTH, "80");
                      PressDlgItem(dlg, IDC_OPEN_TEST);
                      // Test writes to the record while the dialog is still open: 80 percent of
                      // 0.001 is 0.0008.
                      EXPECT_DOUBLE_EQ(record.FontMatrix[0], 0.0008);
                      PressDlgItem(dlg, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(window->MatrixChanges, 2); // tried, then taken back
    EXPECT_DOUBLE_EQ(record.FontMatrix[0], 0.001);
    EXPECT_DOUBLE_EQ(record.FontMatrix[2], 0.000213);
}

TEST_F(FontGeometryDialogs, MatrixFieldsOutOfRangeAreRefusedAndNothingIsStored) {
    // Each row breaks one field, just past a limit or with no number at all. The messages follow
    // the order width, height, Y angle, X angle.
    struct Case {
        int field;
        const char* typed;
        UINT message;
    } cases[] = {
        {IDC_MATRIX_WIDTH, "1000.5", IDS_MATRIX_BAD_WIDTH},
        {IDC_MATRIX_WIDTH, "0.5", IDS_MATRIX_BAD_WIDTH},
        {IDC_MATRIX_HEIGHT, "x", IDS_MATRIX_BAD_WIDTH + 1},
        {IDC_MATRIX_ANGLE_Y, "80.5", IDS_MATRIX_BAD_WIDTH + 2},
        {IDC_MATRIX_ANGLE_X, "-81", IDS_MATRIX_BAD_WIDTH + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::test::ClearMessageBoxRecords();
        platform::test::AnswerMessageBox("Invalid value", IDOK);
        Run("FONTMATRIX", [&](HWND dlg) {
            // A valid slant goes in first, so that storing the fields one by one before all are
            // checked would show up in FontMatrix[2].
            Type(dlg, IDC_MATRIX_ANGLE_Y, "12");
            Type(dlg, c.field, c.typed);
            PressDlgItem(dlg, IDOK);
            // The refused OK left the dialog open; without Cancel, Run would not return.
            PressDlgItem(dlg, IDCANCEL);
        });
        ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
        EXPECT_EQ(platform::test::MessageBoxRecords()[0].text, LoadText(c.message));
        EXPECT_DOUBLE_EQ(record.FontMatrix[2], 0);
    }
    Run("FONTMATRIX", [&](HWND dlg) {
        Type(dlg, IDC_MATRIX_WIDTH, "1000");
        Type(dlg, IDC_MATRIX_ANGLE_Y, "12");
        PressDlgItem(dlg, IDOK);
    });
    // 1000 percent is the largest width accepted, and ten times 0.001 is 0.01.
    EXPECT_DOUBLE_EQ(record.FontMatrix[0], 0.01);
    // The slant is the tangent scaled by the height's 0.001, not by the new width: about 0.000213,
    // where the width would give ten times that.
    EXPECT_DOUBLE_EQ(record.FontMatrix[2], std::tan(12 * std::numbers::pi / 180) / 1000);
    EXPECT_DOUBLE_EQ(record.FontMatrix[4], 0); // never changed
}

} // namespace
