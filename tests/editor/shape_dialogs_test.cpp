// The Rectangle and Ellipse dialogs: their fields and range checks, the
// values the two share, the up-down buttons beside the fields, Cancel, Help,
// and the document opening them through the editor's dialog provider.
#include "editor/shape_dialogs.h"

#include "common/edit_record.h"
#include "common/text_routines.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "font/tool_dialog_values.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"
#include "tests/editor/dialog_test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;
using tessaril_test::DlgText;
using tessaril_test::PressDlgItem;

namespace {

using Parent = tessaril_test::DialogParent;

// Run builds a dialog directly and drives it through a callback. What the dialogs store goes to
// the global ToolDialogValues, so every test begins by resetting it.
class ShapeDialogs : public testing::Test {
  protected:
    void SetUp() override {
        // The backend comes first, since the window classes and the parent window made below need
        // one to exist in.
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        // Launches are recorded instead of carried out, so pressing Help in a test starts no
        // program.
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::ClearRecordedLaunches();
        platform::test::ClearMessageBoxRecords();
        // Afterwards width, height and ellipse rounding are 100, the corner radius is 0 and the
        // options are off. The tests below count on these numbers.
        ResetToolDialogValues();
        parent = tessaril_test::MakeDialogParent();
    }
    void TearDown() override {
        tessaril_test::EndDialogTest();
        // By the old Windows convention LoadLibrary returns a value below 32 on failure. The test
        // also covers the 0 left by tests that never load the library.
        if (svcc >= 32)
            FreeLibrary(svcc);
        parent.reset();
    }
    // Opens the dialog modally; `act` works in it as the user would.
    int Run(bool ellipse, const std::function<void(HWND)>& act) {
        // The responder must be in place before Execute, which does not return until the dialog
        // closes. Capturing act by reference is sound for the same reason: it outlasts the modal
        // run.
        platform::AddModalResponder(platform::ModalKind::Dialog,
                                    ellipse ? "DRAWELLIPSE" : "DRAWRECTANGLE",
                                    [&](HWND dlg, const std::string&) { act(dlg); });
        if (ellipse) {
            // Each kind of dialog gets its own position, so the place of one does not move the
            // other.
            EllipseDialog dialog(&record, nullptr, parent.get(), &ellipsePosition);
            return dialog.Execute();
        }
        RectangleDialog dialog(&record, nullptr, parent.get(), &rectanglePosition);
        return dialog.Execute();
    }

    std::unique_ptr<Parent> parent;
    EditRecord record;
    // Kept in the fixture and not in Run, so a test can still read them once the dialog object is
    // gone.
    DialogPosition rectanglePosition, ellipsePosition;
    HINSTANCE svcc = 0;
};

TEST_F(ShapeDialogs, OkChecksEachFieldAgainstItsRange) {
    // The value in stored counts only when message is 0. Width and height run from -2000 to 2000,
    // the corner radius from 0 to 1000, and the ellipse's rounding up to 500. Blanks around a
    // number and a plus sign are accepted, but trailing letters or an empty field are not.
    struct Case {
        bool ellipse;
        int field;
        const char* typed;
        int message; // 0: accepted
        int16_t stored;
    } cases[] = {
        {false, IDC_SHAPE_WIDTH, "-2001", IDS_SHAPE_BAD_WIDTH, 0},
        {false, IDC_SHAPE_WIDTH, "-50", 0, -50}, // the shape extends to the left
        {true, IDC_SHAPE_WIDTH, "0", 0, 0},      // a flat shape
        {false, IDC_SHAPE_HEIGHT, "0", 0, 0},
        {true, IDC_SHAPE_WIDTH, "x", IDS_SHAPE_BAD_WIDTH, 0},
        {false, IDC_SHAPE_WIDTH, "12a", IDS_SHAPE_BAD_WIDTH, 0},
        {false, IDC_SHAPE_WIDTH, " +2000 ", 0, 2000},
        {false, IDC_SHAPE_HEIGHT, "2001", IDS_SHAPE_BAD_HEIGHT, 0},
        {false, IDC_SHAPE_HEIGHT, "", IDS_SHAPE_BAD_HEIGHT, 0},
        {false, IDC_SHAPE_THIRD, "1001", IDS_SHAPE_BAD_RADIUS, 0},
        {false, IDC_SHAPE_THIRD, "-1", IDS_SHAPE_BAD_RADIUS, 0},
        {false, IDC_SHAPE_THIRD, "1000", 0, 1000},
        {true, IDC_SHAPE_THIRD, "501", IDS_SHAPE_BAD_ROUNDING, 0},
        {true, IDC_SHAPE_THIRD, "500", 0, 500},
        // The whole text counts, not only its first characters.
        {false, IDC_SHAPE_WIDTH, "   12345", IDS_SHAPE_BAD_WIDTH, 0},
        {false, IDC_SHAPE_WIDTH, " 2000x", IDS_SHAPE_BAD_WIDTH, 0},
        {false, IDC_SHAPE_WIDTH, "99999999999999999999", IDS_SHAPE_BAD_WIDTH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ellipse ? "ellipse " : "rectangle ") + std::to_string(c.field) +
                     " '" + c.typed + "'");
        // Without this an accepted case would leave its value behind, and the next refused one
        // would fail its check that the defaults are untouched.
        ResetToolDialogValues();
        platform::test::ClearMessageBoxRecords();
        bool stayedOpen = false;
        int result = Run(c.ellipse, [&](HWND dlg) {
            SetDlgItemText(dlg, c.field, c.typed);
            if (c.message) {
                // Queued ahead of OK, because the box opens and waits inside that press.
                platform::test::AnswerMessageBox("Invalid value", IDOK);
                PressDlgItem(dlg, IDOK);
                // This must be read between OK and Cancel; afterwards the window is gone in any
                // case.
                stayedOpen = IsWindow(dlg);
                PressDlgItem(dlg, IDCANCEL);
            } else {
                PressDlgItem(dlg, IDOK);
            }
        });
        const auto& boxes = platform::test::MessageBoxRecords();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
            EXPECT_EQ(boxes[0].caption, MessageCaption);
            EXPECT_TRUE(boxes[0].style & MB_ICONINFORMATION);
            // Nothing stored.
            EXPECT_EQ(ToolDialogValues.ShapeWidth, 100);
            EXPECT_EQ(ToolDialogValues.ShapeHeight, 100);
            EXPECT_EQ(ToolDialogValues.RectangleCornerRadius, 0);
            EXPECT_EQ(ToolDialogValues.EllipseRounding, 100);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.empty());
            // The third field is one control id with two meanings: the rounding in the ellipse
            // dialog and the corner radius in the rectangle dialog.
            int16_t got = c.field == IDC_SHAPE_WIDTH    ? ToolDialogValues.ShapeWidth
                          : c.field == IDC_SHAPE_HEIGHT ? ToolDialogValues.ShapeHeight
                          : c.ellipse                   ? ToolDialogValues.EllipseRounding
                                                        : ToolDialogValues.RectangleCornerRadius;
            EXPECT_EQ(got, c.stored);
        }
    }
    // The loop compares each box with the text loaded for the same id, which would pass with a
    // wrong resource text. This line pins the wording of one message.
    EXPECT_EQ(std::string(LoadText(IDS_SHAPE_BAD_WIDTH)),
              "Invalid value:\r\n\n- Width must be between -2000 and +2000.");
}

TEST_F(ShapeDialogs, BothShareSizeAndFlagsButKeepTheirThirdField) {
    EXPECT_EQ(Run(false,
                  [&](HWND dlg) {
                      // Numbers are right-aligned to four characters, so 100 has one leading blank
                      // and 0 has three.
                      EXPECT_EQ(DlgText(dlg, IDC_SHAPE_WIDTH), " 100");
                      EXPECT_EQ(DlgText(dlg, IDC_SHAPE_THIRD), "   0");
                      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SHAPE_FROMCENTRE), BST_UNCHECKED);
                      SetDlgItemText(dlg, IDC_SHAPE_WIDTH, "300");
                      SetDlgItemText(dlg, IDC_SHAPE_HEIGHT, "-40");
                      SetDlgItemText(dlg, IDC_SHAPE_THIRD, "25");
                      // This sets the mark without a click, so the dialog has to read the state of
                      // the boxes when OK is pressed.
                      CheckDlgButton(dlg, IDC_SHAPE_FROMCENTRE, BST_CHECKED);
                      CheckDlgButton(dlg, IDC_SHAPE_INNERCONTOUR, BST_CHECKED);
                      PressDlgItem(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(ToolDialogValues.ShapeOptions[0], 1);
    EXPECT_EQ(ToolDialogValues.ShapeOptions[1], 1);
    EXPECT_EQ(Run(true,
                  [&](HWND dlg) {
                      char caption[64] = "";
                      GetWindowText(dlg, caption, sizeof caption);
                      EXPECT_STREQ(caption, "Ellipse...  ");
                      // The size typed into the rectangle dialog arrives here, while its radius of
                      // 25 does not: the third field still shows the ellipse's default.
                      EXPECT_EQ(DlgText(dlg, IDC_SHAPE_WIDTH), " 300");
                      EXPECT_EQ(DlgText(dlg, IDC_SHAPE_HEIGHT), " -40");
                      EXPECT_EQ(DlgText(dlg, IDC_SHAPE_THIRD), " 100"); // its own rounding
                      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SHAPE_FROMCENTRE), BST_CHECKED);
                      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SHAPE_INNERCONTOUR), BST_CHECKED);
                      SetDlgItemText(dlg, IDC_SHAPE_THIRD, "80");
                      CheckDlgButton(dlg, IDC_SHAPE_INNERCONTOUR, BST_UNCHECKED);
                      PressDlgItem(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(ToolDialogValues.EllipseRounding, 80);
    // The ellipse's OK wrote 80 to its own value and must leave the 25 from the first run alone.
    EXPECT_EQ(ToolDialogValues.RectangleCornerRadius, 25);
    Run(false, [&](HWND dlg) {
        char caption[64] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Rectangle...  ");
        EXPECT_EQ(DlgText(dlg, IDC_SHAPE_THIRD), "  25");
        // The ellipse dialog cleared this box, and the rectangle dialog follows because the flag
        // is shared.
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SHAPE_INNERCONTOUR), BST_UNCHECKED);
        PressDlgItem(dlg, IDCANCEL);
    });
    // A new font starts them again.
    ResetToolDialogValues();
    EXPECT_EQ(ToolDialogValues.ShapeWidth, 100);
    EXPECT_EQ(ToolDialogValues.RectangleCornerRadius, 0);
}

TEST_F(ShapeDialogs, UpDownButtonsStepTheirFieldWithinItsRange) {
    // Width and height step by 10, as in 50 to 60 or 0 to -10, and the corner radius by 1. At a
    // limit the value stays put. Unreadable text gives way to the field's default with no step
    // added, so "x" becomes 100 for a width even on a click upwards.
    struct Case {
        bool ellipse;
        int spin, field;
        const char* before;
        WORD code;
        const char* after;
    } cases[] = {
        {false, IDC_SHAPE_WIDTH_SPIN, IDC_SHAPE_WIDTH, "x", UBN_UP, " 100"}, // the fallback
        {false, IDC_SHAPE_WIDTH_SPIN, IDC_SHAPE_WIDTH, "2000", UBN_UP, "2000"},
        {false, IDC_SHAPE_WIDTH_SPIN, IDC_SHAPE_WIDTH, "50", UBN_UP, "  60"},
        {false, IDC_SHAPE_HEIGHT_SPIN, IDC_SHAPE_HEIGHT, "-2000", UBN_DOWN, "-2000"},
        {false, IDC_SHAPE_HEIGHT_SPIN, IDC_SHAPE_HEIGHT, "0", UBN_DOWN, " -10"},
        {false, IDC_SHAPE_THIRD_SPIN, IDC_SHAPE_THIRD, "x", UBN_UP, "   0"},
        {false, IDC_SHAPE_THIRD_SPIN, IDC_SHAPE_THIRD, "0", UBN_DOWN, "   0"},
        {false, IDC_SHAPE_THIRD_SPIN, IDC_SHAPE_THIRD, "7", UBN_UP, "   8"},
        {true, IDC_SHAPE_THIRD_SPIN, IDC_SHAPE_THIRD, "x", UBN_DOWN, " 100"},
        {true, IDC_SHAPE_THIRD_SPIN, IDC_SHAPE_THIRD, "500", UBN_UP, " 500"},
    };
    // Loaded before a dialog is created, since the dialog's spin buttons come from this library.
    // The handle goes to the fixture's member so that TearDown frees it even if the next line
    // fails.
    svcc = LoadLibrary("SVCC.DLL");
    ASSERT_GE(svcc, 32) << "libsvcc.so beside the tests";
    // One dialog of each kind serves all its cases in turn. Every case sets the field's text
    // first, so none depends on the one before.
    for (bool ellipse : {false, true})
        Run(ellipse, [&](HWND dlg) {
            for (const Case& c : cases) {
                if (c.ellipse != ellipse)
                    continue;
                SCOPED_TRACE(std::to_string(c.spin) + " '" + c.before + "'");
                SetDlgItemText(dlg, c.field, c.before);
                // A click on the upper half of the button steps up, on the lower half down.
                RECT spin = platform::test::DlgItemScreenRect(dlg, c.spin);
                // The point lies three pixels inside the upper or lower edge and midway across,
                // well away from the line between the halves.
                hl::Click((spin.left + spin.right) / 2,
                          c.code == UBN_UP ? spin.top + 3 : spin.bottom - 3);
                hl::Advance(600);
                EXPECT_EQ(DlgText(dlg, c.field), c.after);
            }
            PressDlgItem(dlg, IDCANCEL);
        });
}

TEST_F(ShapeDialogs, TheSpinButtonsSitBesideTheirFields) {
    svcc = LoadLibrary("SVCC.DLL");
    ASSERT_GE(svcc, 32) << "libsvcc.so beside the tests";
    Run(true, [&](HWND dlg) {
        for (int field : {IDC_SHAPE_WIDTH, IDC_SHAPE_HEIGHT, IDC_SHAPE_THIRD}) {
            RECT edit = platform::test::DlgItemScreenRect(dlg, field);
            // The id of a spin button is that of its field plus 100; the loop depends on this
            // numbering.
            RECT spin = platform::test::DlgItemScreenRect(dlg, field + 100);
            // An empty rectangle would make the comparisons after it meaningless, so the test
            // stops here.
            ASSERT_LT(spin.left, spin.right) << field;
            // The button may touch the field but not overlap it. The gap is at most 7 pixels, and
            // the tops differ by no more than 3.
            EXPECT_LE(edit.right, spin.left);
            EXPECT_LT(spin.left - edit.right, 8);
            EXPECT_LT(std::abs(spin.top - edit.top), 4);
        }
        // A press on the lower half of the height's button steps it down by 10.
        RECT spin = platform::test::DlgItemScreenRect(dlg, IDC_SHAPE_HEIGHT_SPIN);
        hl::Click((spin.left + spin.right) / 2, spin.bottom - 3);
        hl::RunUntilIdle();
        // The default height of 100 less one step of 10, padded to four characters.
        EXPECT_EQ(DlgText(dlg, IDC_SHAPE_HEIGHT), "  90");
        PressDlgItem(dlg, IDCANCEL);
    });
}

TEST_F(ShapeDialogs, CancelStoresNothing) {
    // A number shared by both dialogs, the rectangle's own number and a flag are all changed, so
    // each kind of value is covered.
    int result = Run(false, [&](HWND dlg) {
        SetDlgItemText(dlg, IDC_SHAPE_WIDTH, "300");
        SetDlgItemText(dlg, IDC_SHAPE_THIRD, "20");
        CheckDlgButton(dlg, IDC_SHAPE_FROMCENTRE, BST_CHECKED);
        PressDlgItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ToolDialogValues.ShapeWidth, 100);
    EXPECT_EQ(ToolDialogValues.RectangleCornerRadius, 0);
    EXPECT_EQ(ToolDialogValues.ShapeOptions[0], 0);
    EXPECT_EQ(rectanglePosition.Valid, 1); // the place is remembered all the same
}

TEST_F(ShapeDialogs, HelpOpensEachDialogsPage) {
    for (bool ellipse : {false, true})
        Run(ellipse, [&](HWND dlg) {
            // Help leaves the dialog open, so it still needs the Cancel that follows.
            PressDlgItem(dlg, ID_HELP_BUTTON);
            PressDlgItem(dlg, IDCANCEL);
        });
    const auto& calls = platform::RecordedHelpCalls();
    // One call for each dialog, in the order of the loop: rectangle first, then ellipse.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].key, "Rechteck-Dialog");
    EXPECT_EQ(calls[1].key, "Oval-Dialog");
    for (const auto& call : calls) {
        EXPECT_EQ(call.file, "Tessaril.hlp");
        // Both keys lead to the same page. Only the file name is compared, because the folder
        // depends on where the help is installed.
        EXPECT_EQ(std::filesystem::path(call.page).filename(), "shapes.html");
    }
}

TEST_F(ShapeDialogs, TheDocumentOpensThemThroughTheEditorsProvider) {
    // Without a provider nothing opens and nothing counts as confirmed.
    SetDocumentDialogs(nullptr);
    // No responder is registered here, as no dialog is expected. Callers get the same answer as
    // for a cancelled dialog and need no case of their own.
    EXPECT_EQ(RunShapeDialog(parent->Handle(), record, nullptr, false), IDCANCEL);

    InstallEditorDialogs();
    // Fatal, because the provider is dereferenced at the end of this test.
    ASSERT_NE(GetDocumentDialogs(), nullptr);
    // Registered by hand, since Run constructs the dialogs itself and would bypass the provider
    // under test.
    platform::AddModalResponder(platform::ModalKind::Dialog, "DRAWELLIPSE",
                                [](HWND dlg, const std::string&) {
                                    SetDlgItemText(dlg, IDC_SHAPE_WIDTH, "60");
                                    SetDlgItemText(dlg, IDC_SHAPE_THIRD, "120");
                                    PressDlgItem(dlg, IDOK);
                                });
    EXPECT_EQ(RunShapeDialog(parent->Handle(), record, nullptr, true), IDOK);
    EXPECT_EQ(ToolDialogValues.ShapeWidth, 60);
    EXPECT_EQ(ToolDialogValues.EllipseRounding, 120);

    HWND owner = parent->Handle();
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "DRAWRECTANGLE", [owner](HWND dlg, const std::string&) {
            // The width of 60 confirmed in the ellipse dialog just before, now seen through the
            // other dialog.
            EXPECT_EQ(DlgText(dlg, IDC_SHAPE_WIDTH), "  60");
            EXPECT_EQ(GetParent(dlg), owner); // over the window the document named
            PressDlgItem(dlg, IDCANCEL);
        });
    // This time the provider is called directly instead of through the document's function, and
    // must behave the same.
    EXPECT_EQ(GetDocumentDialogs()->RunShapeDialog(parent->Handle(), record, nullptr, false),
              IDCANCEL);
}

} // namespace
