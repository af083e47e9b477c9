// The Transform, Expand, Outline and Small Caps dialogs as the user works
// them: typed values checked against their ranges before anything is
// stored, Test asking the parent window for a preview, Cancel keeping what
// was stored before, presets filling the fields, and the document's tools
// opening them through the editor's provider.
#include "editor/expand_dialogs.h"
#include "editor/tool_dialog_provider.h"
#include "editor/transform_dialog.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/glyph_tools.h"
#include "font/tool_dialog_values.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"

#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

// The character window's stand-in: it counts the preview requests.
class Parent : public owl::Window {
  public:
    Parent() : owl::Window(nullptr, "Parent") {}
    const char* ClassName() override { return "SV_ToolDialogParent"; }
    // One handler serves all three preview messages. It stores the message number, so a test can
    // tell which tool asked and how often.
    void Preview(owl::Message& msg) { previews.push_back(msg.Msg); }
    std::vector<UINT> previews;
    OWL_DECLARE_RESPONSE_TABLE()
};

OWL_DEFINE_RESPONSE_TABLE(Parent, owl::Window, owl::OnMessage(UM_APPLYTRANSFORM, &Parent::Preview),
                          owl::OnMessage(UM_APPLYEXPAND, &Parent::Preview),
                          owl::OnMessage(UM_APPLYOUTLINE, &Parent::Preview));

// A field's text without the blanks that align it.
std::string Text(HWND dlg, int id) {
    char buffer[64] = {};
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    std::string s = buffer;
    // For a field of blanks only, the search gives npos and the whole string is erased. A plus
    // sign is kept, which is why some tests expect "+10".
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

void Press(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    hl::Advance(600);
}

// Clicks into the field, selects what it holds and types the text.
void Type(HWND dlg, int id, const char* text) {
    // The click puts the focus into the field; the selection from 0 to -1 covers all its text, so
    // what is typed replaces the old value instead of joining it.
    Press(dlg, id);
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
    hl::TypeText(text);
    // The typed keys have to be handled before the caller presses a button that reads the field.
    hl::RunUntilIdle();
}

bool Enabled(HWND dlg, int id) {
    return IsWindowEnabled(GetDlgItem(dlg, id));
}

class ToolDialogs : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        // The stored values are global and outlast a dialog, so each test starts by putting them
        // back to their defaults.
        ResetToolDialogValues();
        parent = std::make_unique<Parent>();
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(parent->Create());
    }
    void TearDown() override {
        // Zero shows that each dialog a test prepared for was really opened and its checks were
        // run.
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        parent.reset();
    }
    // Queues the action, then runs the dialog until the action closes it, and returns the button
    // that ended it. The responder holds the action by reference, so it has to be used up before
    // this returns. The record and position belong to the fixture and are shared by all runs of
    // one test.
    template <class D> int Run(const char* name, const std::function<void(HWND)>& act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [&](HWND dlg, const std::string&) { act(dlg); });
        D dialog(&record, nullptr, parent.get(), &position);
        return dialog.Execute();
    }
    std::unique_ptr<Parent> parent;
    EditRecord record;
    DialogPosition position;
};

TEST_F(ToolDialogs, TransformChecksOnOkTestOrGroupAndCancelStoresTheFieldsUnchecked) {
    // The refused values lie just outside a limit or far beyond it: -5001 is refused and -5000
    // taken, 361 refused and -360 taken. Percent fields are stored as the distance from 100, so
    // 1001 becomes 901 and -101 becomes -201. 40000 does not fit 16 bits and is held at 32767.
    // Rows with message 0 do not use afterCancel.
    struct Case {
        int field;
        const char* typed;
        UINT message; // 0: accepted
        TransformSlot slot;
        int16_t afterCancel; // what Cancel stores (a percent field as the change)
    } cases[] = {
        {IDC_MOVE_X, "40000", IDS_TRANSFORM_BAD_MOVE_X, TV_MOVE_X, 32767},
        {IDC_MOVE_Y, "-5001", IDS_TRANSFORM_BAD_MOVE_Y, TV_MOVE_Y, -5001},
        {IDC_ROTATION, "361", IDS_TRANSFORM_BAD_ROTATION, TV_ANGLE, 361},
        {IDC_SKEW_X, "1001", IDS_TRANSFORM_BAD_SKEW_X, TV_SKEW_FIRST, 901},
        {IDC_SKEW_Y, "-101", IDS_TRANSFORM_BAD_SKEW_Y, TV_SKEW_SECOND, -201},
        {IDC_SCALE, "1001", IDS_TRANSFORM_BAD_SCALE, TV_PROPORTIONAL, 901},
        {IDC_MOVE_X, "-5000", 0, TV_MOVE_X, 0},
        {IDC_ROTATION, "-360", 0, TV_ANGLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " '" + c.typed + "'");
        // All cases share one fixture, so the values, message boxes and previews of the case
        // before have to be cleared here.
        ResetToolDialogValues();
        platform::test::ClearMessageBoxRecords();
        parent->previews.clear();
        bool stayedOpen = false;
        const int result = Run<PathShiftDialog>("PATHSHIFT", [&](HWND dlg) {
            Type(dlg, c.field, c.typed);
            if (c.message) {
                // Two answers, one for the check made by Test and one for the check made by OK.
                // They are queued first because each press brings up its box at once.
                platform::test::AnswerMessageBox("Invalid value", IDOK, 2);
                Press(dlg, IDC_TEST);
                Press(dlg, IDOK);
                // Noted between the refused OK and the Cancel, the only moment that shows OK left
                // the dialog open.
                stayedOpen = IsWindow(dlg);
                for (int16_t v : ToolDialogValues.TransformValues)
                    EXPECT_EQ(v, 0) << "nothing stored by a refused check";
                Press(dlg, IDCANCEL);
            } else {
                Press(dlg, IDC_TEST);
                Press(dlg, IDOK);
            }
        });
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(parent->previews.empty()) << "no preview of invalid values";
            // One box from Test and one from OK. This is an ASSERT because the next line reads the
            // first record.
            ASSERT_EQ(platform::test::MessageBoxRecords().size(), 2u);
            EXPECT_EQ(platform::test::MessageBoxRecords()[0].text, LoadText(c.message));
            // Cancel stored the typed field as it stood, to be offered again.
            EXPECT_EQ(ToolDialogValues.TransformValues[c.slot], c.afterCancel);
        } else {
            EXPECT_EQ(result, IDOK);
            // Exactly one request: Test asks for a preview, OK stores the values without asking
            // for another.
            EXPECT_EQ(parent->previews, std::vector<UINT>{UM_APPLYTRANSFORM});
            // Any accepted field other than the horizontal move is looked up as the angle, so a
            // new accepted row for another field needs its own slot here.
            EXPECT_EQ(
                ToolDialogValues.TransformValues[c.field == IDC_MOVE_X ? TV_MOVE_X : TV_ANGLE],
                std::atoi(c.typed));
        }
    }
}

TEST_F(ToolDialogs, UnconstrainedScalingStoresEachAxisAndResetThenCancelStoresNeutralValues) {
    Run<PathShiftDialog>("PATHSHIFT", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_SCALE), "100");
        EXPECT_TRUE(Enabled(dlg, IDC_SCALE));
        EXPECT_FALSE(Enabled(dlg, IDC_SCALE_WIDTH));
        // Swaps which fields can be used: the common scale is switched off and the fields for the
        // single axes are switched on.
        Press(dlg, IDC_UNCONSTRAINED);
        EXPECT_FALSE(Enabled(dlg, IDC_SCALE));
        EXPECT_TRUE(Enabled(dlg, IDC_SCALE_WIDTH));
        Type(dlg, IDC_SCALE_WIDTH, "50");
        Type(dlg, IDC_SKEW_X, "abc"); // no number: 0 %, a change of -100
        Press(dlg, IDOK);
    });
    EXPECT_EQ(ToolDialogValues.TransformOption, 0);
    // 50 % is stored as 50 - 100 = -50, and the next run turns it back into the "50" it shows.
    EXPECT_EQ(ToolDialogValues.TransformValues[TV_HORIZONTAL], -50);
    EXPECT_EQ(ToolDialogValues.TransformValues[TV_SKEW_FIRST], -100);

    Run<PathShiftDialog>("PATHSHIFT", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_SCALE_WIDTH), "50");
        Type(dlg, IDC_MOVE_X, "30");
        Press(dlg, IDC_MIRROR_VERTICAL);
        Press(dlg, IDC_RESET);
        EXPECT_EQ(Text(dlg, IDC_SCALE_WIDTH), "100");
        EXPECT_EQ(Text(dlg, IDC_MOVE_X), "0");
        // Cancel stores what the fields show, here the values that Reset put in, so the -50 and
        // -100 of the first run are gone afterwards.
        Press(dlg, IDCANCEL);
    });
    // Reset then Cancel: no move or turn, 100 % everywhere, no mirror.
    for (int16_t v : ToolDialogValues.TransformValues)
        EXPECT_EQ(v, 0);
    Run<PathShiftDialog>("PATHSHIFT", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_SCALE_WIDTH), "100");
        EXPECT_EQ(Text(dlg, IDC_SKEW_X), "100");
        Press(dlg, IDCANCEL);
    });
}

TEST_F(ToolDialogs, ExpandChecksItsFieldsAndEnablesThePercentsByTheirBoxes) {
    // The first two rows are one step outside the range of -100 to 100, and 0 and 301 are refused
    // as heights. Text without a number is refused for the width, while the skew field of the
    // Transform dialog takes it as 0.
    struct Case {
        int field;
        const char* typed;
        UINT message;
    } cases[] = {{IDC_EXPAND_HORIZONTAL, "101", IDS_EXPAND_BAD_HORIZONTAL},
                 {IDC_EXPAND_VERTICAL, "-101", IDS_EXPAND_BAD_VERTICAL},
                 {IDC_HEIGHT_PERCENT, "0", IDS_EXPAND_BAD_HEIGHT},
                 {IDC_HEIGHT_PERCENT, "301", IDS_EXPAND_BAD_HEIGHT},
                 {IDC_WIDTH_PERCENT, "abc", IDS_EXPAND_BAD_WIDTH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ResetToolDialogValues();
        platform::test::ClearMessageBoxRecords();
        EXPECT_EQ(Run<ExpandDialog>("EXPAND",
                                    [&](HWND dlg) {
                                        // The percent fields are disabled until their boxes are
                                        // ticked, so this has to come before the typing.
                                        Press(dlg, IDC_SET_HEIGHT);
                                        Press(dlg, IDC_SET_WIDTH);
                                        Type(dlg, c.field, c.typed);
                                        // One answer is enough, since only OK is pressed here.
                                        platform::test::AnswerMessageBox("Invalid value", IDOK);
                                        Press(dlg, IDOK);
                                        Press(dlg, IDCANCEL);
                                    }),
                  IDCANCEL);
        ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
        EXPECT_EQ(platform::test::MessageBoxRecords()[0].text, LoadText(c.message));
        // Unlike the Transform dialog, Cancel stores nothing here: the height box was ticked when
        // the dialog closed, yet its option is still 0.
        EXPECT_EQ(ToolDialogValues.ExpandOptions[EO_SET_HEIGHT], 0) << "nothing stored";
    }
    Run<ExpandDialog>("EXPAND", [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_WIDTH_PERCENT));
        Press(dlg, IDC_SET_WIDTH);
        EXPECT_TRUE(Enabled(dlg, IDC_WIDTH_PERCENT));
        EXPECT_TRUE(Enabled(dlg, IDC_ADJUST_WIDTH));
        // The second press unticks the box again and disables the fields that depend on it.
        Press(dlg, IDC_SET_WIDTH);
        EXPECT_FALSE(Enabled(dlg, IDC_ADJUST_WIDTH));
        Type(dlg, IDC_EXPAND_HORIZONTAL, "-20");
        Press(dlg, IDC_EXPAND_TEST);
        Press(dlg, IDOK);
    });
    EXPECT_EQ(ToolDialogValues.ExpandHorizontal, -20);
    // The refused cases above did not press Test, so the single request comes from this last run.
    EXPECT_EQ(parent->previews, std::vector<UINT>{UM_APPLYEXPAND});
}

TEST_F(ToolDialogs, OutlineTakesANegativeThicknessAndPreviewsAsOutline) {
    Run<OutlineDialog>("OUTLINE", [&](HWND dlg) {
        // Positive thicknesses are shown with their sign. The default of 10 is replaced by a
        // negative one to show that the sign is kept when it is stored.
        EXPECT_EQ(Text(dlg, IDC_EXPAND_HORIZONTAL), "+10");
        Type(dlg, IDC_EXPAND_HORIZONTAL, "-20");
        Press(dlg, IDC_CORRECT_DIRECTIONS);
        Press(dlg, IDC_EXPAND_TEST);
        Press(dlg, IDOK);
    });
    EXPECT_EQ(ToolDialogValues.OutlineStrokeWidths[0], -20);
    EXPECT_EQ(ToolDialogValues.OutlineOption, 0);
    EXPECT_EQ(parent->previews, std::vector<UINT>{UM_APPLYOUTLINE});
}

TEST_F(ToolDialogs, SmallCapsPreviewsItsPresetAndTheWholeFileRunsWithWhatIsShown) {
    // Set before the dialog runs, because the dialog looks at the character to decide what it
    // offers; the lowercase test below gets different buttons.
    record.CharacterName = "A";
    const int result = Run<SmallCapsDialog>("SMALLCAPS", [&](HWND dlg) {
        // Checked before anything is pressed, so the request can only come from the opening of the
        // dialog. It is the Expand message, as small caps are made by expanding.
        EXPECT_EQ(parent->previews, std::vector<UINT>{UM_APPLYEXPAND}) << "previewed at once";
        EXPECT_EQ(Text(dlg, IDC_EXPAND_HORIZONTAL), "+8");
        EXPECT_EQ(Text(dlg, IDC_HEIGHT_PERCENT), "75");
        EXPECT_EQ(Text(dlg, IDC_WIDTH_PERCENT), "80");
        char caption[64] = "";
        GetWindowText(dlg, caption, sizeof caption);
        // The blanks at the end belong to the caption and are compared too.
        EXPECT_STREQ(caption, "Creating small caps...   ");
        Type(dlg, IDC_HEIGHT_PERCENT, "90");
        Press(dlg, IDC_SMALL_CAPS_WHOLE_FILE);
    });
    EXPECT_EQ(result, ID_WHOLE_FILE);
    // The typed 90 is stored, not the preset 75, so the button for the whole file saves the fields
    // as OK does.
    EXPECT_EQ(ToolDialogValues.ExpandHeightPercent, 90);
}

TEST_F(ToolDialogs, SmallCapsOnALowercaseOffersOnlyTheWholeFile) {
    record.CharacterName = "a";
    Run<SmallCapsDialog>("SMALLCAPS", [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_FALSE(Enabled(dlg, IDC_EXPAND_TEST));
        Press(dlg, IDCANCEL);
    });
}

} // namespace
