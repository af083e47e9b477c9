// The Spacing dialog driven as a user drives it, over Tools > Spacing of a
// NimbusSans document: the measure it shows, each method's fields and
// checks, Test as a preview and Cancel putting everything back.
#include "editor/spacing_dialog.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/encoding_spacing.h"
#include "editor/editor_dialogs.h"
#include "outline/glyph_renderer.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_input.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>

namespace hl = platform::headless;
using tessaril_test::input::Press;

using tessaril_test::FixturePath;
using tessaril_test::UrwFontDir;
using tessaril_test::input::ItemText;
using tessaril_test::input::TypeInto;

namespace {

// The character window's part: Test arrives as UM_APPLYSPACING.
class CharWindowStandIn : public owl::Window {
  public:
    // Takes a reference to the fixture's pointer, not a copy, so the window follows whatever
    // document the fixture points to. That pointer must outlive the window.
    explicit CharWindowStandIn(CharDocument*& doc) : owl::Window(nullptr, "Char"), doc_(doc) {}
    const char* ClassName() override { return "SV_CharWindow"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void UMApplySpacing(owl::Message&) {
        // Counting comes before the work, so a test can tell whether the dialog's Test button sent
        // the message at all, apart from what it changed.
        ++Applied;
        ApplySpacing(*doc_, Handle());
    }
    int Applied = 0;

  private:
    CharDocument*& doc_;
};

// Ties the message to the handler; without this entry the Test button would reach the window and
// change nothing.
OWL_DEFINE_RESPONSE_TABLE(CharWindowStandIn, owl::Window,
                          owl::OnMessage(UM_APPLYSPACING, &CharWindowStandIn::UMApplySpacing));

// Leading blanks from right-aligned fields are skipped. A text with no number at its start throws,
// which fails the test.
int Number(HWND dlg, int id) {
    return std::stoi(ItemText(dlg, id));
}

class SpacingDialogTest : public tessaril_test::input::HeadlessDialogTest {
  protected:
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        // The values are global and remembered between dialogs, so each test starts from the
        // defaults, such as 100 for the left percentage.
        SpacingValues = {};
        std::filesystem::path copy = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), "NimbusSans-Regular.pfm");
        document = CharDocument::InitWithFontFile();
        ASSERT_EQ(document->OpenFontFile(copy.string()), 0);
        // Set before the window is made, as the window's handler reads the document through this
        // pointer.
        doc = document.get();
        window = std::make_unique<CharWindowStandIn>(doc);
        // The style has to be set before Create, which uses it to make the window.
        window->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(window->Create());
    }
    void TearDown() override {
        // The window goes first because it works on the document, which must not vanish under it.
        window.reset();
        document.reset();
        HeadlessDialogTest::TearDown();
    }
    // Tools > Spacing on the loaded glyph; `act` works in the dialog.
    int Space(const std::string& name, const std::function<void(HWND)>& act) {
        // The glyph must be loaded before the command, which works on the document's current
        // character. A test that loaded one itself closes it before calling this.
        EXPECT_EQ(doc->LoadCharacter(name), 0);
        Answer("SPACING", act);
        return SpaceCharacter(*doc, window->Handle());
    }
    // The outline as drawn now, with the width.
    std::vector<int> Outline() {
        GlyphRenderer renderer(*doc->Record, *doc->Font);
        OutlineBuffer buffer;
        buffer.Reset();
        renderer.RenderCommandList(*doc->Record, buffer, 10, 0);
        std::vector<int> v{buffer.AdvanceWidth};
        // The start index one past the last contour equals the number of points. With no contours
        // there is no such index to ask for, and the list holds the width alone.
        const int n = buffer.ContourCount > 0 ? buffer.ContourStart(buffer.ContourCount) : 0;
        for (int k = 0; k < n; ++k)
            v.insert(v.end(), {buffer.Points[static_cast<size_t>(k)].x,
                               buffer.Points[static_cast<size_t>(k)].y});
        return v;
    }
    int16_t Left() {
        int16_t l = 0, b = 0, r = 0;
        MeasureHorizontalExtent(*doc, l, b, r);
        return l;
    }

    tessaril_test::ScratchFolder dir{"spacingdlg"};
    std::unique_ptr<CharDocument> document;
    CharDocument* doc = nullptr;
    std::unique_ptr<CharWindowStandIn> window;
};

TEST_F(SpacingDialogTest, SetDirectlyShowsTheMeasureAndOkAppliesTheTypedSidebearings) {
    // Of the remembered values only the method should show up in the dialog. The 40 and 60 are
    // there to be ignored when the fields are filled.
    SpacingValues.Method = SPACING_METHOD_DIRECT;
    SpacingValues.LeftSidebearing = 40;
    SpacingValues.RightSidebearing = 60;
    int16_t left = 0, black = 0, right = 0;
    ASSERT_EQ(doc->LoadCharacter("n"), 0);
    MeasureHorizontalExtent(*doc, left, black, right);
    const std::vector<int> before = Outline();
    doc->CloseCharacter();
    EXPECT_EQ(Space("n",
                    [&](HWND dlg) {
                        // The glyph's own side bearings, not the remembered ones.
                        EXPECT_EQ(Number(dlg, IDC_SPACING_DIRECT_LEFT), left);
                        EXPECT_EQ(Number(dlg, IDC_SPACING_DIRECT_RIGHT), right);
                        // The three measured parts add up to the full advance width.
                        EXPECT_EQ(Number(dlg, IDC_SPACING_FIXED_WIDTH), left + black + right);
                        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SPACING_DIRECT), BST_CHECKED);
                        // Only the fields of the chosen method are enabled.
                        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SPACING_AUTO_PERCENT)));
                        TypeInto(dlg, IDC_SPACING_DIRECT_LEFT, "40");
                        TypeInto(dlg, IDC_SPACING_DIRECT_RIGHT, "60");
                        Press(dlg, IDOK);
                    }),
              IDOK);
    EXPECT_EQ(doc->Record->SidebearingX, 40);
    // The black width does not change, so the advance becomes 40 + black + 60.
    EXPECT_EQ(doc->Record->AdvanceX, black + 100);
    EXPECT_EQ(doc->Record->CharacterModified, 1);
    // One undo takes back both side bearings together, including the width.
    doc->UndoEdit();
    EXPECT_EQ(Outline(), before);
}

TEST_F(SpacingDialogTest, CancelAfterTestRestoresTheCharacterAndKeepsTheTestedValues) {
    ASSERT_EQ(doc->LoadCharacter("o"), 0);
    const std::vector<int> before = Outline();
    doc->CloseCharacter();
    EXPECT_EQ(Space("o",
                    [&](HWND dlg) {
                        // The fields of this method are disabled until its button is chosen, so
                        // this comes before any typing.
                        Press(dlg, IDC_SPACING_DIRECT);
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SPACING_DIRECT_LEFT)));
                        TypeInto(dlg, IDC_SPACING_DIRECT_LEFT, "200");
                        Press(dlg, IDC_SPACING_TEST);
                        EXPECT_EQ(window->Applied, 1);
                        // The preview really changes the document while the dialog is open, which
                        // is what Cancel has to reverse.
                        EXPECT_EQ(Left(), 200);
                        // The fields follow the new measure.
                        EXPECT_EQ(Number(dlg, IDC_SPACING_DIRECT_LEFT), 200);
                        Press(dlg, IDCANCEL);
                    }),
              IDCANCEL);
    EXPECT_EQ(Outline(), before);
    // Cancel also puts back the modified mark, not only the outline.
    EXPECT_EQ(doc->Record->CharacterModified, 0);
    // What Test validated and stored stays: the direct method with 200.
    EXPECT_EQ(SpacingValues.Method, 1);
    EXPECT_EQ(SpacingValues.LeftSidebearing, 200);
}

TEST_F(SpacingDialogTest, ABadFieldShowsItsMessageKeepsTheDialogOpenAndStoresNothing) {
    struct Case {
        int radio, field;
        const char* typed;
        UINT message;
    } cases[] = {
        {IDC_SPACING_AUTO, IDC_SPACING_AUTO_PERCENT, "0", IDS_SPACING_AUTO_RANGE},
        {IDC_SPACING_AUTO, IDC_SPACING_AUTO_PERCENT, "501", IDS_SPACING_AUTO_RANGE},
        {IDC_SPACING_DIRECT, IDC_SPACING_DIRECT_RIGHT, "2001", IDS_SPACING_RIGHT_RANGE},
        {IDC_SPACING_PROPORTIONAL, IDC_SPACING_LEFT_CHANGE, "abc", IDS_SPACING_LEFT_CHANGE},
        {IDC_SPACING_PROPORTIONAL, IDC_SPACING_WIDTH_PERCENT, "12a", IDS_SPACING_WIDTH_PERCENT},
        {IDC_SPACING_FIXED, IDC_SPACING_FIXED_WIDTH, "-1", IDS_SPACING_FIXED_WIDTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.typed + "'");
        SpacingValues = {};
        platform::test::ClearMessageBoxRecords();
        bool stayedOpen = false;
        Space("n", [&](HWND dlg) {
            Press(dlg, c.radio);
            // Noted before anything is typed, as the text to expect once the Test button has
            // refilled the fields.
            const std::string measured = ItemText(dlg, IDC_SPACING_DIRECT_RIGHT);
            // A valid left percent before the bad field is not kept either.
            if (c.radio == IDC_SPACING_PROPORTIONAL)
                TypeInto(dlg, IDC_SPACING_LEFT_PERCENT, "150");
            TypeInto(dlg, c.field, c.typed);
            platform::test::AnswerMessageBox("Invalid value", IDOK);
            Press(dlg, IDOK);
            stayedOpen = IsWindow(dlg);
            // The 150 typed above passed its own check, but the bad field after it stops
            // everything: values are stored only when all of them are valid.
            EXPECT_EQ(SpacingValues.LeftPercent, 100);
            // Test: the message again, nothing applied, the measure refilled.
            if (c.radio != IDC_SPACING_DIRECT)
                SetDlgItemText(dlg, IDC_SPACING_DIRECT_RIGHT, "999");
            // A second answer, since Test raises its own box; hence the two boxes expected below.
            platform::test::AnswerMessageBox("Invalid value", IDOK);
            Press(dlg, IDC_SPACING_TEST);
            EXPECT_EQ(window->Applied, 0);
            EXPECT_EQ(ItemText(dlg, IDC_SPACING_DIRECT_RIGHT), measured);
            Press(dlg, IDCANCEL);
        });
        EXPECT_TRUE(stayedOpen);
        const auto& boxes = platform::test::MessageBoxRecords();
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.text, LoadText(c.message));
            EXPECT_EQ(box.caption, MessageCaption);
            EXPECT_TRUE(box.style & MB_ICONEXCLAMATION);
        }
        // Leaves no glyph loaded, so the next round measures a freshly loaded one.
        doc->CloseCharacter();
    }
}

TEST_F(SpacingDialogTest, GlyphWithoutContoursShowsItsWidthAsRightSidebearing) {
    Space("space", [&](HWND dlg) {
        // With nothing drawn there is no left edge to measure, so the left side is 0 and the whole
        // advance of 278 falls to the right.
        EXPECT_EQ(Number(dlg, IDC_SPACING_DIRECT_LEFT), 0);
        EXPECT_EQ(Number(dlg, IDC_SPACING_DIRECT_RIGHT), 278);
        EXPECT_EQ(Number(dlg, IDC_SPACING_FIXED_WIDTH), 278);
        Press(dlg, IDCANCEL);
    });
}

TEST_F(SpacingDialogTest, UpDownButtonsStepTheirFields) {
    // Unreadable text becomes the default of 50 with no step added, and 500 stays at its upper
    // limit. Going down from 0 gives -5, and going up from 553 lands on the round value 560.
    struct Case {
        int radio, field;
        const char* before;
        bool up;
        int after;
    } cases[] = {
        {IDC_SPACING_DIRECT, IDC_SPACING_DIRECT_LEFT, "x", true, 50}, // unreadable: the default
        {IDC_SPACING_AUTO, IDC_SPACING_AUTO_PERCENT, "500", true, 500},
        {IDC_SPACING_PROPORTIONAL, IDC_SPACING_WIDTH_CHANGE, "0", false, -5},
        {IDC_SPACING_FIXED, IDC_SPACING_FIXED_WIDTH, "553", true, 560},
    };
    Space("n", [&](HWND dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.field);
            Press(dlg, c.radio);
            SetDlgItemText(dlg, c.field, c.before);
            // In this dialog a spin button's id is that of its field plus 1.
            RECT spin = platform::test::DlgItemScreenRect(dlg, c.field + 1);
            hl::Click((spin.left + spin.right) / 2, c.up ? spin.top + 3 : spin.bottom - 3);
            hl::Advance(600);
            EXPECT_EQ(Number(dlg, c.field), c.after);
        }
        Press(dlg, IDCANCEL);
    });
}

} // namespace
