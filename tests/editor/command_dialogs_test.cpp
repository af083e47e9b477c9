// The command position, flex position, insert command and grid dialogs, used
// as a user uses them: clicks on their controls and typed keys through the
// queue; and numeric positioning through the document, whose Cancel takes
// back what Test tried.
#include "editor/command_insert_dialogs.h"
#include "editor/command_position_dialogs.h"
#include "editor/grid_dialog.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"
#include "tests/editor/dialog_test_support.h"
#include "tests/outline/outline_test_support.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace hl = platform::headless;
using tessaril_test::DlgText;
using tessaril_test::PressDlgItem;
using namespace tessaril_test;

namespace {

using Parent = tessaril_test::DialogParent;

// Clicks into the field, clears it with Backspace and types the text.
void TypeInto(HWND dlg, int id, const char* text) {
    // A failed assertion in this helper leaves only the helper, since it returns void; the calling
    // test goes on with the field as it then stands.
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    hl::RunUntilIdle();
    // The click may put the caret anywhere in the text, so it goes to the end before the deleting
    // starts. Twelve Backspaces clear up to twelve characters, which covers padded numbers such as
    // "  10"; a longer text would keep its beginning and the new text would be added to it.
    hl::PressKey(VK_END);
    for (int i = 0; i < 12; ++i)
        hl::PressKey(VK_BACK);
    ASSERT_TRUE(hl::TypeText(text)) << text;
    hl::Advance(600);
}

bool Enabled(HWND dlg, int id) {
    return IsWindowEnabled(GetDlgItem(dlg, id));
}

// The settings, the parent window and the edit record are shared by all steps of a test. A test
// fills the record, constructs a dialog over it and passes both the dialog and the work to be done
// in it to Run, then checks the record or the settings afterwards.
class CommandDialogs : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::test::ClearMessageBoxRecords();
        // The global points into the fixture itself, so TearDown has to reset it before the
        // fixture is destroyed.
        AppSettings = &settings;
        parent = tessaril_test::MakeDialogParent();
    }
    void TearDown() override {
        tessaril_test::EndDialogTest();
        parent.reset();
        AppSettings = nullptr;
    }
    // Runs the dialog modally while `act` works in it.
    int Run(owl::Dialog& dialog, const char* templateName, const std::function<void(HWND)>& act) {
        // The responder has to be in place before Execute, which returns only once the dialog has
        // closed. `act` must therefore end the dialog itself, with OK, Cancel or a double click.
        // Capturing it by reference is enough, because Run outlives the modal loop.
        platform::AddModalResponder(platform::ModalKind::Dialog, templateName,
                                    [&](HWND dlg, const std::string&) { act(dlg); });
        return dialog.Execute();
    }
    void Load(std::initializer_list<CsItem> items) {
        // Commands of an earlier load are dropped first, so the indices that the tests use count
        // from the start of the new charstring.
        record.CommandList.FreeAll();
        record.CharacterLoaded = 1;
        auto p = MakeCharstring("test", items);
        ASSERT_EQ(ReadInto(record, nullptr, *p), 0);
    }

    Settings settings;
    std::unique_ptr<Parent> parent;
    EditRecord record;
};

// A line from (120, 0) up to (120, 700) (side bearing 20) and back by the
// closepath.
const std::initializer_list<CsItem> Upright = {20, 500, Op{13}, 100,   0,     Op{21},
                                               0,  700, Op{5},  Op{9}, Op{14}};

TEST_F(CommandDialogs, ALineShowsItsEndsAndTakesOnlyWholeNumbersWithinTheLimits) {
    // The operators become hsbw at index 0, the move at 1 and the line at 2, which is the index
    // given to the dialog. The line's start x is the side bearing plus the move: 20 + 100 = 120.
    Load(Upright);
    CommandPositionDialog dialog(&record, nullptr, 2, parent.get());
    int result = Run(dialog, "COMPOSITION", [&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, IDC_POSITION_NAME), "line");
        // Fields 101 and 102 hold the start's x and y, 103 and 104 the end's. Numbers are padded
        // to four places, hence the leading space.
        EXPECT_EQ(DlgText(dlg, 101), " 120");
        EXPECT_EQ(DlgText(dlg, 104), " 700");
        // A line has no control points, so the coordinate fields after its two ends must be
        // disabled.
        for (int id : {105, 106, 107, 108, 1030, 1040, 1031, 1042})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_TRUE(Enabled(dlg, 1010));
        // 40000 would wrap in 16 bits; it is refused with a message.
        platform::test::AnswerMessageBox("between -5000 and +5000", IDOK);
        TypeInto(dlg, 104, "40000");
        PressDlgItem(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ(record.CommandList[2]->P1.y, 700) << "nothing written";
        TypeInto(dlg, 104, "650");
        TypeInto(dlg, 103, "-120");
        PressDlgItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Describe(record.CommandList)[2], "line 120,0 -120,650");
    // One record for two presses of OK shows that the corrected values went through without a
    // message.
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].caption, MessageCaption);
}

TEST_F(CommandDialogs, AWidthTypedForTheHsbwIsTheOneStored) {
    Load(Upright);
    CommandPositionDialog dialog(&record, nullptr, 0, parent.get());
    Run(dialog, "COMPOSITION", [&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, IDC_POSITION_NAME), "hsbw");
        EXPECT_FALSE(Enabled(dlg, 102));
        EXPECT_FALSE(Enabled(dlg, 1012));
        // Here 103 is the advance width and 101 the side bearing. Both are changed in one go to
        // show that they stay independent: if the bearing were added to the width or taken from
        // it, 640 would end up as 675 or 605.
        TypeInto(dlg, 103, "640");
        TypeInto(dlg, 101, "35");
        PressDlgItem(dlg, IDOK);
    });
    EXPECT_EQ(record.AdvanceX, 640);
    EXPECT_EQ(record.SidebearingX, 35);
    // Encoding the commands and reading them into a fresh record shows that the new values are in
    // the hsbw command itself and not just in the record's AdvanceX and SidebearingX.
    auto program = EncodeToProgram(record.CommandList);
    EditRecord again;
    ASSERT_EQ(ReadInto(again, nullptr, *program), 0);
    EXPECT_EQ(again.AdvanceX, 640);
    EXPECT_EQ(again.SidebearingX, 35);
}

// An hflex from (0, 0) to (200, 0) over its joint (100, 10), and the
// closepath back.
const std::initializer_list<CsItem> HFlex = {
    0,      500, Op{13}, 0,     0,     Op{21}, 1, Op{10}, 100, 0,  Op{21}, 2, Op{10}, -70, 5,
    Op{21}, 2,   Op{10}, 40,    5,     Op{21}, 2, Op{10}, 30,  0,  Op{21}, 2, Op{10}, 30,  0,
    Op{21}, 2,   Op{10}, 40,    -5,    Op{21}, 2, Op{10}, 30,  -5, Op{21}, 2, Op{10}, 50,  200,
    0,      0,   Op{10}, Op{9}, Op{14}};

TEST_F(CommandDialogs, AFlexIsHeldToTheFlexRulesWithAMessage) {
    // The reference point (100, 0) and the six moves after it fold into one command at index 2.
    // Adding up the moves gives (30, 5), (70, 10), the joint (100, 10), (130, 10), (170, 5) and
    // the end (200, 0).
    Load(HFlex);
    ASSERT_TRUE(IsFlexKind(record.CommandList[2]->Kind));
    FlexPositionDialog dialog(&record, nullptr, 2, parent.get());
    int result = Run(dialog, "COMPOSITION_FLEX", [&](HWND dlg) {
        EXPECT_EQ(DlgText(dlg, IDC_POSITION_NAME), "hflex");
        EXPECT_EQ(DlgText(dlg, 110), "  10");
        // These heights follow others in an hflex and cannot be typed: 104, the end's, follows the
        // start's in 102, while 112 and 114 follow the joint's in 110.
        for (int id : {104, 112, 114})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_TRUE(Enabled(dlg, 103));
        TypeInto(dlg, 110, "30"); // 30 above the start: too far
        // Unlike the plain position dialog, which stays open on a bad value, this one corrects the
        // points after the message and closes, so a single OK is enough.
        platform::test::AnswerMessageBox("will correct them", IDOK);
        PressDlgItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    PointI16 p[8];
    // In this array p[0] is the start, p[3] the joint and p[6] the end; p[2] and p[4] are the
    // control points on either side of the joint, which share its height. The typed 30 is cut to
    // the start's 0 + 20 = 20, and both neighbours must move with it.
    record.CommandList[2]->GetAllPoints(p);
    EXPECT_EQ(p[3].y, 20) << "the joint within 20 units";
    EXPECT_EQ(p[2].y, 20);
    EXPECT_EQ(p[4].y, 20);
    EXPECT_EQ(p[6].y, 0) << "the end on the start's line";
    ASSERT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxRecords()[0].text, LoadText(IDS_FLEX_CORRECTED));
}

// All cases run in one open dialog, so fields changed by one case keep their values in the next.
// In the third case the limit of 30 is the joint's opening height 10 + 20; the 6 left in its field
// by the second case would have given 26.
TEST_F(CommandDialogs, FlexSteppersMoveLinkedPointsAndStayNearTheirCentre) {
    struct Case {
        int edit;
        const char* before;
        std::vector<std::pair<int, const char*>> after;
    } cases[] = {
        {110, "20", {{110, "  20"}, {112, "  20"}, {114, "  20"}}}, // joint within start + 20
        {110, "5", {{110, "   6"}, {112, "   6"}, {114, "   6"}}},
        {102, "30", {{102, "  30"}, {104, "  30"}}}, // start within joint + 20
        {105, "4999", {{105, "5000"}}},
    };
    Load(HFlex);
    HINSTANCE svcc = LoadLibrary("SVCC.DLL");
    // By the 16-bit Windows convention LoadLibrary reports an error as a value below 32, so a test
    // for non-zero would take an error code for a loaded library.
    ASSERT_GE(svcc, 32) << "libsvcc.so beside the tests";
    FlexPositionDialog dialog(&record, nullptr, 2, parent.get());
    Run(dialog, "COMPOSITION_FLEX", [&](HWND dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.edit) + " '" + c.before + "'");
            SetDlgItemText(dlg, c.edit, c.before);
            // The upper half of the button steps up.
            RECT spin = platform::test::DlgItemScreenRect(dlg, c.edit + IDC_POSITION_SPIN_OFFSET);
            hl::Click((spin.left + spin.right) / 2, spin.top + 3);
            // The first two cases click the same button. The pause is much longer than the 100
            // with which DoubleClickingAnItemChoosesIt makes a double click.
            hl::Advance(600);
            for (auto [edit, text] : c.after)
                EXPECT_EQ(DlgText(dlg, edit), text) << edit;
        }
        PressDlgItem(dlg, IDCANCEL);
    });
    FreeLibrary(svcc);
}

// Exactly one selected segment adds four path kinds to the seven other entries and puts "line" at
// the top; with none or with two the list starts at "hstem".
TEST_F(CommandDialogs, InsertListHoldsThePathKindsOnlyForOneSelectedSegment) {
    struct Case {
        int selectedSegments;
        int items;
    } cases[] = {{0, 7}, {1, 11}, {2, 7}};
    for (const Case& c : cases) {
        record.SelectionStatistics.SelectedPathCommands = static_cast<int16_t>(c.selectedSegments);
        // A value left from before must not pass for a choice, so the record starts with "x" and
        // has to be empty after Cancel.
        record.InsertCommandChoice = "x";
        CommandInsertDialog dialog(&record, parent.get());
        int result = Run(dialog, "COMINSERT", [&](HWND dlg) {
            HWND list = GetDlgItem(dlg, IDC_INSERT_LIST);
            EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), c.items);
            char first[32] = "";
            SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
            EXPECT_STREQ(first, c.items == 11 ? "line" : "hstem");
            PressDlgItem(dlg, IDOK); // nothing chosen: the dialog stays
            EXPECT_TRUE(IsWindow(dlg));
            PressDlgItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(record.InsertCommandChoice, "");
    }
}

TEST_F(CommandDialogs, DoubleClickingAnItemChoosesIt) {
    record.SelectionStatistics.SelectedPathCommands = 0;
    CommandInsertDialog dialog(&record, parent.get());
    int result = Run(dialog, "COMINSERT", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_INSERT_LIST);
        RECT item{};
        // Row 2 is "hsbw" only in the short list, which is why the selected segment count is set
        // to 0 above.
        SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)); // "hsbw"
        POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        // The item's rectangle is in the list's client coordinates, whereas the click takes screen
        // coordinates.
        ClientToScreen(list, &at);
        hl::Click(at.x, at.y);
        hl::Advance(100);
        hl::Click(at.x, at.y);
        hl::RunUntilIdle();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(record.InsertCommandChoice, "hsbw");
}

// The distance is checked before the offset, and each field is stored as soon as it passes. With
// "25" and "2500" the width therefore becomes 25 although the offset is refused and the dialog is
// then cancelled. The table also fixes the edges: 1000 is accepted and 1001 refused, "12a" is not
// read as 12, and a leading plus is allowed.
TEST_F(CommandDialogs, GridFieldsAreCheckedInTurnAndEachValidOneIsKept) {
    struct Case {
        const char* distance;
        const char* offsetX;
        UINT message; // 0: accepted
        int16_t width, originX;
    } cases[] = {
        {"0", "0", IDS_GRID_BAD_DISTANCE, 10, 0},   {"1001", "0", IDS_GRID_BAD_DISTANCE, 10, 0},
        {"12a", "0", IDS_GRID_BAD_DISTANCE, 10, 0}, {"25", "2500", IDS_GRID_BAD_OFFSET_X, 25, 0},
        {"1000", "+2000", 0, 1000, 2000},           {"7", "-1000", 0, 7, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.distance) + " " + c.offsetX);
        // The dialog writes straight to these settings, so each case has to start again from the
        // same values.
        settings.RasterWidth = 10;
        settings.RasterOriginX = 0;
        platform::test::ClearMessageBoxRecords();
        GridDialog dialog(parent.get());
        int result = Run(dialog, "SETRASTERWIDTH", [&](HWND dlg) {
            HWND combo = GetDlgItem(dlg, IDC_GRID_DISTANCE);
            EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 12);
            EXPECT_EQ(DlgText(dlg, IDC_GRID_DISTANCE), "10");
            SetDlgItemText(dlg, IDC_GRID_DISTANCE, c.distance);
            TypeInto(dlg, IDC_GRID_OFFSET_X, c.offsetX);
            if (c.message) {
                platform::test::AnswerMessageBox("Invalid value", IDOK);
                PressDlgItem(dlg, IDOK);
                EXPECT_TRUE(IsWindow(dlg));
                PressDlgItem(dlg, IDCANCEL);
            } else {
                PressDlgItem(dlg, IDOK);
            }
        });
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
        EXPECT_EQ(settings.RasterWidth, c.width);
        EXPECT_EQ(settings.RasterOriginX, c.originX);
        const auto& boxes = platform::test::MessageBoxRecords();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// Numeric positioning through the document and the editor's dialogs.
class NumericPositioningTest : public CommandDialogs {
  protected:
    void SetUp() override {
        // The base class goes first because the document needs the backend and the settings in
        // place. The edit record belongs to the document, so `r` is valid only as long as `doc`
        // lives.
        CommandDialogs::SetUp();
        InstallEditorDialogs();
        std::filesystem::path copy = dir.Copy(UrwFontDir() / "NimbusSans-Regular.pfb");
        dir.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
        doc = CharDocument::InitWithFontFile();
        ASSERT_EQ(doc->OpenFontFile(copy.string()), 0);
        ASSERT_EQ(doc->LoadCharacter("x"), 0);
        r = doc->GetEditRecord();
    }
    void TearDown() override {
        // The document goes before the base class removes the parent window and clears
        // AppSettings.
        doc.reset();
        CommandDialogs::TearDown();
    }
    // Selects the first command of the kind and returns its index, or -1 if there is none. Other
    // commands keep whatever selection they had.
    int SelectKind(int kind) {
        for (size_t i = 0; i < r->CommandList.size(); ++i)
            if (r->CommandList[i]->Kind == kind) {
                r->CommandList[i]->SelectCommand();
                return static_cast<int>(i);
            }
        return -1;
    }
    ScratchFolder dir{"numericpositioning"};
    std::unique_ptr<CharDocument> doc;
    EditRecord* r = nullptr;
};

TEST_F(NumericPositioningTest, TestThenCancelPutsTheGuideBackAndLeavesNoStep) {
    const int16_t height = r->GuideHeights.XHeight;
    ASSERT_GE(SelectKind(KIND_XHEIGHT), 0);
    owl::Message msg;
    platform::AddModalResponder(platform::ModalKind::Dialog, "COMPOSITION",
                                [&](HWND dlg, const std::string&) {
                                    // A guide is a single height, so 102 is the one coordinate
                                    // that can be typed.
                                    EXPECT_EQ(DlgText(dlg, IDC_POSITION_NAME), "x-Height");
                                    EXPECT_TRUE(Enabled(dlg, 102));
                                    EXPECT_FALSE(Enabled(dlg, 101));
                                    EXPECT_FALSE(Enabled(dlg, 104));
                                    TypeInto(dlg, 102, "600");
                                    PressDlgItem(dlg, IDC_POSITION_TEST);
                                    // Test writes to the live record while the dialog is still
                                    // open. Cancel then has to restore the old height and leave
                                    // neither an undo nor a redo step behind.
                                    EXPECT_EQ(r->GuideHeights.XHeight, 600) << "tried";
                                    PressDlgItem(dlg, IDCANCEL);
                                });
    doc->NumericPositioning(msg, parent->Handle());
    EXPECT_EQ(r->GuideHeights.XHeight, height);
    EXPECT_EQ(r->UndoAvailable, 0);
    EXPECT_EQ(r->RedoAvailable, 0);

    SelectKind(KIND_XHEIGHT);
    platform::AddModalResponder(platform::ModalKind::Dialog, "COMPOSITION",
                                [&](HWND dlg, const std::string&) {
                                    TypeInto(dlg, 102, "610");
                                    PressDlgItem(dlg, IDOK);
                                });
    doc->NumericPositioning(msg, parent->Handle());
    EXPECT_EQ(r->GuideHeights.XHeight, 610);
    // OK, by contrast, records a step, and undoing it must lead back to the height from before
    // both dialogs, not to the 600 that was tried.
    EXPECT_EQ(r->UndoStepName, "Positioning");
    doc->UndoEdit();
    EXPECT_EQ(r->GuideHeights.XHeight, height);
}

} // namespace
