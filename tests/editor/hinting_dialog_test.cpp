// The Hinting dialog driven by clicks and typed keys: its fields and
// checks, the stem lists as typed, Test and the histogram through the
// parent window, and Cancel leaving the record's settings as they were.
#include "editor/hinting_dialog.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "editor/editor_dialogs.h"
#include "font/type1_font.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_input.h"

#include <gtest/gtest.h>

#include <functional>

namespace hl = platform::headless;
using tessaril_test::input::Press;

using tessaril_test::input::ItemText;
using tessaril_test::input::TypeInto;

namespace {

// The dialog's parent in these tests. For each of the two requests it counts the message and
// copies the hinting values the record holds at that moment, so a test can still see them after
// the dialog has changed the record again.
class CharWindowStandIn : public owl::Window {
  public:
    explicit CharWindowStandIn(EditRecord& record)
        : owl::Window(nullptr, "Char"), record_(record) {}
    const char* ClassName() override { return "SV_CharWindow"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void UMApplyHinting(owl::Message&) {
        ++Applied;
        Seen = record_.HintingBlock;
    }
    void UMCalcHistogram(owl::Message&) {
        // The copy matters most here: during this message the tolerances are 0, and afterwards the
        // record holds its own values again.
        ++Computed;
        Seen = record_.HintingBlock;
    }
    int Applied = 0, Computed = 0;
    HintingValues Seen;

  private:
    // Only a reference, so the record must outlive the window. The fixture sees to it by resetting
    // the window in TearDown.
    EditRecord& record_;
};

OWL_DEFINE_RESPONSE_TABLE(CharWindowStandIn, owl::Window,
                          owl::OnMessage(UM_APPLYHINTING, &CharWindowStandIn::UMApplyHinting),
                          owl::OnMessage(UM_CALCHISTOGRAM, &CharWindowStandIn::UMCalcHistogram));

// In the first case x is skipped and 12000 is dropped, leaving 88, 80 and 3 to be sorted. In the
// second the limit of twelve counts in typed order, before sorting: 14 down to 3 are kept, and 2
// and 1 are lost although they are smaller. The third shows the ends of the range: 0 and 10000 are
// dropped, 9999 stays, and a number too long for an int is dropped instead of wrapping into the
// range.
TEST(StemList, TypedListsKeepTheFirstTwelveNumbersInRangeSorted) {
    struct Case {
        const char* text;
        std::vector<int16_t> values;
    } cases[] = {
        {"88 , 80 x 12000 3", {3, 80, 88}},
        {"14 13 12 11 10 9 8 7 6 5 4 3 2 1", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"0 9999 10000 99999999999999", {9999}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStemList(c.text), c.values) << c.text;
    // One space leads the text and two follow each number, so a single 85 reads " 85  " in the
    // dialog test below.
    const int16_t values[] = {80, 88};
    EXPECT_EQ(FormatStemList(values, 2), " 80  88  ");
}

class HintingDialogTest : public tessaril_test::input::HeadlessDialogTest {
  protected:
    // The record is filled before any dialog opens on it. The two tolerances differ, so values
    // swapped between the directions would show.
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        record.HintingBlock.StemSnapV[0] = 85;
        record.HintingBlock.StemSnapVCount = 1;
        record.HintingBlock.VSnapTolerance = 3;
        record.HintingBlock.HSnapTolerance = 4;
        window = std::make_unique<CharWindowStandIn>(record);
        window->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(window->Create());
    }
    void TearDown() override {
        // The window goes first, while what the base fixture set up still stands.
        window.reset();
        HeadlessDialogTest::TearDown();
    }
    // Runs the dialog once and returns the id that closed it. The actions are registered before
    // the call because the dialog is modal, so they must end with a press that closes it.
    int Run(const std::function<void(HWND)>& act) {
        Answer("HINTING", act);
        return Dialogs().RunHintingDialog(window->Handle(), record, font.get());
    }

    EditRecord record;
    // Built from the record, so it must stay declared after it: members are initialised in the
    // order of declaration.
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);
    std::unique_ptr<CharWindowStandIn> window;
};

TEST_F(HintingDialogTest, OkStoresTheFieldsAndTheSortedLists) {
    EXPECT_EQ(Run([&](HWND dlg) {
                  EXPECT_EQ(ItemText(dlg, IDC_HINT_VLIST), " 85  ");
                  EXPECT_EQ(ItemText(dlg, IDC_HINT_VMAX), "150");
                  // Blanks and commas both separate, and the order is mixed, so the 70, 80, 90
                  // expected below proves both the parsing and the sorting.
                  TypeInto(dlg, IDC_HINT_HLIST, "90 70, 80");
                  TypeInto(dlg, IDC_HINT_VMAX, "200");
                  Press(dlg, IDC_HINT_SERIFS);
                  Press(dlg, IDOK);
              }),
              IDOK);
    const HintingValues& h = record.HintingBlock;
    EXPECT_EQ(h.StemSnapHCount, 3);
    EXPECT_EQ(std::vector<int16_t>(h.StemSnapH, h.StemSnapH + 3),
              (std::vector<int16_t>{70, 80, 90}));
    EXPECT_EQ(h.StemSnapVCount, 1); // untouched list stays
    EXPECT_EQ(h.StemSnapV[0], 85);
    EXPECT_EQ(h.MaxVStemWidth, 200);
    EXPECT_EQ(h.SerifHintsOn, 1);
}

TEST_F(HintingDialogTest, UncheckingADirectionGreysItsControlsAndKeepsItsValues) {
    Run([&](HWND dlg) {
        Press(dlg, IDC_HINT_VERTICAL);
        // The stepper and the label belonging to a field have the field's id plus a fixed offset.
        // They are checked for one field, along with the edit fields themselves.
        for (int id : {IDC_HINT_VMIN, IDC_HINT_VMAX, IDC_HINT_VLIST, IDC_HINT_VTOLERANCE,
                       IDC_HINT_VMIN + HINT_STEPPER_OFFSET, IDC_HINT_VMIN + HINT_LABEL_OFFSET})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_HINT_HMIN)));
        Press(dlg, IDOK);
    });
    // Only the switch goes to 0. The stem 85 and the minimum width 10 are stored as before, so
    // checking the direction again loses nothing.
    EXPECT_EQ(record.HintingBlock.VerticalStemsOn, 0);
    EXPECT_EQ(record.HintingBlock.StemSnapV[0], 85);
    EXPECT_EQ(record.HintingBlock.MinVStemWidth, 10);
}

// Each case spoils one field, three with a number too large and one with text that is no number,
// and expects that field's own message.
TEST_F(HintingDialogTest, AFieldOutOfRangeIsRefusedAndNothingReachesTheRecord) {
    struct Case {
        int field;
        const char* typed;
        UINT message;
    } cases[] = {
        {IDC_HINT_VTOLERANCE, "150", IDS_HINT_VTOLERANCE_RANGE},
        {IDC_HINT_HTOLERANCE, "150", IDS_HINT_HTOLERANCE_RANGE},
        {IDC_HINT_VMIN, "x", IDS_HINT_VMIN_RANGE},
        {IDC_HINT_GHOST_WIDTH, "201", IDS_HINT_GHOST_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The box records pile up, and each case counts its own two.
        platform::test::ClearMessageBoxRecords();
        const HintingValues before = record.HintingBlock;
        Run([&](HWND dlg) {
            // Valid changes made beside the bad field. If the dialog stored its fields one by one
            // until it met the bad one, the serif height or the switch would differ from the copy
            // taken before.
            Press(dlg, IDC_HINT_SERIFS);
            TypeInto(dlg, IDC_HINT_SERIF_HEIGHT, "30");
            TypeInto(dlg, c.field, c.typed);
            // The answer must be waiting before the press, since the box is modal. Test and OK
            // each raise one box, so each needs its own answer.
            platform::test::AnswerMessageBox("Invalid value", IDOK);
            Press(dlg, IDC_HINT_TEST);
            EXPECT_EQ(window->Applied, 0);
            platform::test::AnswerMessageBox("Invalid value", IDOK);
            Press(dlg, IDOK);
            // A refused OK leaves the dialog open, so Cancel is needed to end the run.
            EXPECT_TRUE(IsWindow(dlg));
            Press(dlg, IDCANCEL);
        });
        const auto& boxes = platform::test::MessageBoxRecords();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, LoadText(c.message));
        EXPECT_EQ(boxes[0].caption, MessageCaption);
        EXPECT_EQ(record.HintingBlock.SerifHeight, before.SerifHeight);
        EXPECT_EQ(record.HintingBlock.SerifHintsOn, before.SerifHintsOn);
    }
}

// Test writes the typed fields to the record, and Cancel does not take them back. The minimum of
// 40, typed before Test, stays; the maximum of 120, typed after it, is dropped and 150 remains.
TEST_F(HintingDialogTest, CancelKeepsWhatTestHandedOverButNotWhatWasOnlyTyped) {
    EXPECT_EQ(Run([&](HWND dlg) {
                  TypeInto(dlg, IDC_HINT_VMIN, "40");
                  Press(dlg, IDC_HINT_TEST);
                  EXPECT_EQ(window->Applied, 1);
                  EXPECT_EQ(window->Seen.MinVStemWidth, 40); // the test used the typed value
                  TypeInto(dlg, IDC_HINT_VMAX, "120");       // typed after Test only
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(record.HintingBlock.MinVStemWidth, 40);
    EXPECT_EQ(record.HintingBlock.MaxVStemWidth, 150);
}

// The second press must not send the request again. The parent sees both tolerances as 0, yet the
// record holds 3 and 4 again while the dialog is still open, so the zeros last only for the
// request.
TEST_F(HintingDialogTest, TheHistogramIsComputedOnceWithoutSnapping) {
    Run([&](HWND dlg) {
        Press(dlg, IDC_HINT_HISTOGRAM);
        Press(dlg, IDC_HINT_HISTOGRAM);
        EXPECT_EQ(window->Computed, 1);
        EXPECT_EQ(window->Seen.VSnapTolerance, 0);
        EXPECT_EQ(window->Seen.HSnapTolerance, 0);
        EXPECT_EQ(record.HintingBlock.VSnapTolerance, 3);
        EXPECT_EQ(record.HintingBlock.HSnapTolerance, 4);
        Press(dlg, IDCANCEL);
    });
}

} // namespace
