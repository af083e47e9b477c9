// The character window's editing, glyph-tool, clipboard, print and kerning
// commands as the user reaches them: by the menu bar, by their keys and by
// a double click in the command list, on a real font.
#include "tests/editor/char_window_fixture.h"

#include "editor/char_name_dialogs.h"
#include "editor/command_insert_dialogs.h"
#include "editor/command_list_box.h"
#include "editor/command_position_dialogs.h"
#include "editor/encoding_dialog.h"
#include "editor/encoding_pickers.h"
#include "editor/expand_dialogs.h"
#include "editor/spacing_dialog.h"
#include "editor/transform_dialog.h"
#include "font/clipboard_formats.h"
#include "platform/printer.h"
#include "tests/support/pdf_pages.h"

namespace {

// Fixture for driving a real character window. The dialogs are modal, so each test queues its
// answer with OnDialog or AnswerMessageBox before the key or command that opens the box; the
// opening call comes back only after the box has ended. Results are then read from the record, the
// command list or the measured outline.
class CharWindowTools : public CharWindowRun {
  protected:
    void SetUp() override {
        CharWindowRun::SetUp();
        InstallKerningWindowBuilder();
        // Space is pressed only when the filled display is on, so that a test does not depend on
        // how the view was left.
        if (window && window->View->FillDisplay)
            Key(VK_SPACE);
    }
    // Counts paths by their closepath commands. It takes the record as an argument so that a
    // second window's character can be counted too.
    int Closepaths(const EditRecord& r) {
        int n = 0;
        for (const OutlineCommand* c : r.CommandList)
            n += c->Kind == KIND_CLOSEPATH;
        return n;
    }
    // Measured from the outline on each call, so it shows where the points really lie after a
    // command.
    int LeftEdge() {
        CharStatisticsRecord extent;
        window->Document->MeasureOutlineExtent(extent);
        return extent.LeftEdge;
    }
    // A field's text replaced as the user types it: a click into it, the
    // old text selected with Shift+Home, then the keys.
    // A copy shows the hourglass until its timer ends it.
    void Copy(UINT modifier) {
        // The modifier picks the clipboard format: Ctrl+Insert copies the selected commands,
        // Alt+Insert the whole character.
        Keys({modifier}, VK_INSERT);
        // The extra 100 ms take the clock safely past the timer period; the idle run then handles
        // the timer message.
        hl::Advance(CHAR_WINDOW_TIMER_MS + 100);
        app->RunUntilIdle();
    }
    void TypeInto(HWND dlg, int id, const char* text) {
        RECT r = platform::test::DlgItemScreenRect(dlg, id);
        hl::Click(r.left + 8, r.top + 6);
        // The pause outlasts the usual 500 ms double-click time, so this click cannot pair with a
        // later one.
        hl::Advance(600);
        // The click may leave the caret in the middle of the text. From the end, Shift+Home
        // selects all of it; without this key the part behind the caret would survive in front of
        // or behind the new digits.
        hl::PressKey(VK_END);
        hl::KeyDown(VK_SHIFT);
        hl::PressKey(VK_HOME);
        hl::KeyUp(VK_SHIFT);
        hl::TypeText(text);
        hl::RunUntilIdle();
    }
    // Runs `respond` inside the dialog of that template when it opens.
    void OnDialog(const char* name, std::function<void(HWND)> respond) {
        // The callback is copied into the responder, but whatever it captured by reference must
        // still live when the dialog opens. "*" as the name takes any template.
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [respond](HWND dlg, const std::string&) { respond(dlg); });
    }
};

} // namespace

TEST_F(CharWindowTools, SelectAllAndDeleteRemoveThePathsAndUndoBringsThemBack) {
    const int paths = Closepaths(*record);
    // With no paths to begin with, the count of 0 after the deletion would prove nothing.
    ASSERT_GT(paths, 0);
    const std::vector<std::string> before = ListLines();
    Command(CM_SELECTALL);
    Key(VK_DELETE);
    EXPECT_EQ(Closepaths(*record), 0);
    EXPECT_TRUE(record->CharacterModified);
    Keys({VK_MENU}, VK_BACK);
    EXPECT_EQ(Closepaths(*record), paths);
    // The full list also catches a changed order or coordinate, which an equal path count would
    // miss.
    EXPECT_EQ(ListLines(), before);
}

TEST_F(CharWindowTools, CtrlUReversesTheSelectedPathsAndASecondTimeRestoresThem) {
    const std::vector<std::string> before = ListLines();
    Command(CM_SELECTALL);
    Keys({VK_CONTROL}, 'U');
    // Shows that the first reversal did something; two keys without effect would also end at the
    // starting list.
    EXPECT_NE(ListLines(), before);
    Keys({VK_CONTROL}, 'U');
    EXPECT_EQ(ListLines(), before);
}

TEST_F(CharWindowTools, SetStartNodeMakesTheClickedNodeThePathsStartAndUndoRestoresIt) {
    const std::vector<std::string> before = ListLines();
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    // The point is copied, because the command it comes from may be changed or moved in the list
    // by what follows.
    const PointI16 node = line->P1;
    // The command only starts the choice; the click after it names the node.
    Command(CM_SETSTARTNODE);
    ClickAt(ScreenPointOf(node.x, node.y));
    EXPECT_NE(ListLines(), before);
    bool starts = false;
    // It is enough that one path starts at the node, since the character can have several.
    for (const OutlineCommand* c : record->CommandList)
        if (c->Kind == KIND_RMOVETO)
            starts = starts || (c->P1.x == node.x && c->P1.y == node.y);
    EXPECT_TRUE(starts) << "a moveto goes to the clicked node";
    Keys({VK_MENU}, VK_BACK);
    EXPECT_EQ(ListLines(), before);
}

TEST_F(CharWindowTools, ADoubleClickOnTheWidthLineEditsTheWidthByItsDialog) {
    const std::vector<std::string> lines = ListLines();
    int hsbw = -1;
    // rfind from position 0 tests for a prefix, and the loop ends at the first match. hsbw is the
    // Type 1 command that holds the side bearing and the width.
    for (size_t i = 0; i < lines.size() && hsbw < 0; ++i)
        if (lines[i].rfind("hsbw", 0) == 0)
            hsbw = static_cast<int>(i);
    ASSERT_GE(hsbw, 0);
    bool opened = false;
    OnDialog("*", [&](HWND dlg) {
        opened = true;
        tessaril_test::PressDlgItem(dlg, IDCANCEL);
    });
    HWND list = window->CommandLines->Handle();
    tessaril_test::ClickListItem(list, hsbw);
    RECT item{};
    // Asked for after the item was clicked, because the rectangle is in client coordinates as the
    // list is scrolled now.
    SendMessage(list, LB_GETITEMRECT, hsbw, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    hl::MouseMove(p.x, p.y);
    // Two clicks at one point with no time advanced between them make the double click.
    hl::Click(p.x, p.y);
    hl::Click(p.x, p.y);
    app->RunUntilIdle();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(record->CharacterModified) << "Cancel changes nothing";
}

TEST_F(CharWindowTools, TransformByTheDialogMovesTheSelectedOutline) {
    const int left = LeftEdge();
    Command(CM_SELECTALL);
    OnDialog("PATHSHIFT", [&](HWND dlg) {
        TypeInto(dlg, IDC_MOVE_X, "100");
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Keys({VK_CONTROL}, 'S');
    // No responder left means that the dialog really opened and took its answer, so a wrong edge
    // below is the fault of the move and not of the key.
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    // The field is a distance, not a position: a left edge at 15 would end at 115.
    EXPECT_EQ(LeftEdge(), left + 100);
    EXPECT_TRUE(record->CharacterModified);
}

TEST_F(CharWindowTools, CopiedCommandsPasteIntoAnotherWindowOfTheFont) {
    const int paths = Closepaths(*record);
    Command(CM_SELECTALL);
    Copy(VK_CONTROL);
    ASSERT_TRUE(AppClipboard && AppClipboard->HasCommandsFormat());
    SendMessage(frame->ClientWnd->Handle(), WM_MDIRESTORE, window->Handle(), 0);
    Keys({VK_MENU}, 'N');
    auto* second = dynamic_cast<CharWindow*>(frame->GetActiveChild());
    // The cast gives null when the active child is some other kind of window.
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, window);
    // The letter key without Shift opens the small "o".
    Key('O');
    ASSERT_EQ(second->Record->CharacterName, "o");
    const int own = Closepaths(*second->Record);
    Keys({VK_SHIFT}, VK_INSERT);
    // A paste adds to what is there: 2 paths of its own and 2 copied ones would make 4.
    EXPECT_EQ(Closepaths(*second->Record), own + paths);
    EXPECT_TRUE(second->Record->CharacterModified);
    EXPECT_EQ(Closepaths(*record), paths) << "the source is left as it was";
}

TEST_F(CharWindowTools, APastedCharacterAsksAboutTheEditedOneAndCancelKeepsIt) {
    Copy(VK_MENU); // the whole of "A"
    ASSERT_TRUE(AppClipboard && AppClipboard->HasCharacterFormat());
    // Moves on to another character. Which one does not matter, as long as it is not the copied
    // "A".
    Key(VK_F7);
    const std::string edited = record->CharacterName;
    ASSERT_NE(edited, "A");
    Command(CM_SELECTALL);
    Key(VK_DELETE);
    ASSERT_TRUE(record->CharacterModified);

    platform::test::AnswerMessageBox("already exists", IDOK);
    // Cancel at the question about the unsaved edits stops the whole paste, although the other
    // question was answered with OK.
    platform::test::AnswerMessageBox("has changed", IDCANCEL);
    Keys({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(BoxesWith("has changed"), 1);
    EXPECT_EQ(record->CharacterName, edited);
    EXPECT_TRUE(record->CharacterModified);
    EXPECT_EQ(Closepaths(*record), 0) << "the edits stay";

    platform::test::AnswerMessageBox("already exists", IDOK);
    // The clipboard still holds "A", so the same paste is tried again. No drops the edits and lets
    // it go through.
    platform::test::AnswerMessageBox("has changed", IDNO);
    Keys({VK_SHIFT}, VK_INSERT);
    EXPECT_EQ(record->CharacterName, "A");
    EXPECT_GT(Closepaths(*record), 0);
}

TEST_F(CharWindowTools, CtrlDOpensThePrintDialogForTheCharacter) {
    // Set to the other value first, so that the 0 checked below must come from Ctrl+D.
    AppSettings->PrintOptions.PrintSubject = 1;
    bool opened = false;
    OnDialog("PRINT_DIALOG", [&](HWND dlg) {
        opened = true;
        tessaril_test::PressDlgItem(dlg, IDCANCEL);
    });
    // The empty text matches any message box, here up to three of them.
    platform::test::AnswerMessageBox("", IDOK, 3); // no printer, on a bare machine
    Keys({VK_CONTROL}, 'D');
    // Either the dialog or the message boxes may have come, so answers can be left over; they must
    // not reach a later test.
    platform::ClearModalResponders();
    EXPECT_EQ(AppSettings->PrintOptions.PrintSubject, 0);
    if (!opened) {
        EXPECT_GT(platform::test::MessageBoxRecords().size(), 0u) << "a reason is given";
    }
}

TEST_F(CharWindowTools, CtrlDInTheKerningWindowPrintsTheSampleText) {
    if (!pdf_pages::ToolsPresent())
        GTEST_SKIP() << "poppler-utils is not installed";
    platform::test::HideCupsLibrary(true); // the PDF device is the printer
    platform::InstallPrinters();
    Keys({VK_MENU}, 'K');
    ASSERT_TRUE(IsWindow(window->Font->KernWindowHandle));
    // Ctrl+D goes to the active child, so the kerning window must be in front or the character
    // would be printed.
    ASSERT_EQ(frame->GetActiveChild()->Handle(), window->Font->KernWindowHandle);
    const std::string sample = window->Font->SampleText;
    ASSERT_FALSE(sample.empty());
    tessaril_test::ScratchFolder out{"kern-print"};
    const std::string pdf = (out.path() / "sample.pdf").string();
    bool asked = false;
    OnDialog("PRINT_DIALOG", [&](HWND dlg) {
        asked = true;
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    // Both answers are queued ahead, because the single Ctrl+D runs through the print dialog and
    // then the one for the file name.
    OnDialog("PRINT_TO_FILE", [&](HWND dlg) {
        SetDlgItemText(dlg, ID_FILE_NAME, pdf.c_str());
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Keys({VK_CONTROL}, 'D');
    hl::Advance(2000);
    app->RunUntilIdle();
    // Put back before the ASSERT below, which leaves the test at once when it fails and would keep
    // the library hidden for later tests.
    platform::test::HideCupsLibrary(false);
    platform::ClearModalResponders();
    ASSERT_TRUE(asked);
    EXPECT_EQ(AppSettings->PrintOptions.PrintSubject, 1) << "the sample text was chosen";
    const std::string text = pdf_pages::Text(pdf);
    EXPECT_NE(text.find("Sample text:"), std::string::npos) << text;
    EXPECT_NE(text.find(sample), std::string::npos) << text;
    EXPECT_EQ(text.find("Zeichen:"), std::string::npos) << "not the character's page";
}

TEST_F(CharWindowTools, AltKOpensTheKerningWindowOnceAndAgainBringsItForward) {
    Keys({VK_MENU}, 'K');
    ASSERT_TRUE(window->Font->KernWindowOpen);
    HWND kern = window->Font->KernWindowHandle;
    ASSERT_TRUE(IsWindow(kern));
    // The character window comes to the front again, so that the second Alt+K is given there as
    // the first was.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, window->Handle(), 0);
    app->RunUntilIdle();
    Keys({VK_MENU}, 'K');
    // The same handle means that the open window was used again and no second one was made.
    EXPECT_EQ(window->Font->KernWindowHandle, kern);
}

TEST_F(CharWindowTools, CtrlCSetsTheSideBearingsByTheSpacingDialogAndUndoTakesThemBack) {
    const int left = LeftEdge();
    OnDialog("SPACING", [&](HWND dlg) {
        tessaril_test::PressDlgItem(dlg, IDC_SPACING_DIRECT);
        TypeInto(dlg, IDC_SPACING_DIRECT_LEFT, "40");
        TypeInto(dlg, IDC_SPACING_DIRECT_RIGHT, "60");
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Keys({VK_CONTROL}, 'C');
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    // The direct value is the new left edge itself, not a shift: 40 is reached whatever the edge
    // was before.
    EXPECT_EQ(LeftEdge(), 40);
    EXPECT_TRUE(record->CharacterModified);
    Keys({VK_MENU}, VK_BACK);
    EXPECT_EQ(LeftEdge(), left);
}

// Each tool dialog's OK is one step: the change is there, and one Undo puts
// the character back exactly, commands, width and side bearing alike.
TEST_F(CharWindowTools, EachToolDialogsOkIsOneStepThatUndoTakesBack) {
    using Act = std::function<void(HWND)>;
    // Serves as the last step of the longer acts and as the whole act where the dialog's own
    // values already change the character.
    auto ok = [](HWND dlg) { tessaril_test::PressDlgItem(dlg, IDOK); };
    struct Case {
        const char* name;
        const char* templateName;
        std::function<void()> open;
        Act act;
    };
    // The entries capture by reference and run only inside this test, while the fixture and `ok`
    // are alive.
    const std::vector<Case> cases = {
        {"transform", "PATHSHIFT", [&] { Keys({VK_CONTROL}, 'S'); },
         [&](HWND dlg) {
             TypeInto(dlg, IDC_MOVE_X, "100");
             ok(dlg);
         }},
        {"expand", "EXPAND", [&] { Keys({VK_CONTROL}, 'F'); },
         [&](HWND dlg) {
             TypeInto(dlg, IDC_EXPAND_HORIZONTAL, "20");
             ok(dlg);
         }},
        {"outline", "OUTLINE", [&] { Command(CM_MAKEOUTLINE); },
         [&](HWND dlg) {
             TypeInto(dlg, IDC_EXPAND_HORIZONTAL, "20");
             TypeInto(dlg, IDC_EXPAND_VERTICAL, "20");
             ok(dlg);
         }},
        {"small caps", "SMALLCAPS", [&] { Command(CM_SMALLCAPS); }, ok},
        {"spacing", "SPACING", [&] { Keys({VK_CONTROL}, 'C'); },
         [&](HWND dlg) {
             tessaril_test::PressDlgItem(dlg, IDC_SPACING_DIRECT);
             TypeInto(dlg, IDC_SPACING_DIRECT_LEFT, "40");
             ok(dlg);
         }},
        {"hinting", "HINTING", [&] { Keys({VK_CONTROL}, 'H'); }, ok},
        {"numeric position", "COMPOSITION", [&] { Command(CM_NUMERICPOSITION); },
         [&](HWND dlg) {
             // The edit fields have consecutive ids, so + 2 is the third one.
             TypeInto(dlg, IDC_POSITION_FIRST_EDIT + 2, "321");
             ok(dlg);
         }},
        {"insert command", "COMINSERT", [&] { Key(VK_INSERT); },
         [&](HWND dlg) {
             HWND list = GetDlgItem(dlg, IDC_INSERT_LIST);
             tessaril_test::ClickListItem(list, FindExactItem(list, "line", false));
             ok(dlg);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capital A with no steps behind it: the character closed
        // (its changes thrown away) and opened again by its key.
        if (record->CharacterModified)
            platform::test::AnswerMessageBox("", IDNO);
        Command(CM_CHARCLOSE);
        ASSERT_FALSE(record->CharacterLoaded);
        // An unused answer would reply to a later box of this case and hide a wrong question.
        ASSERT_EQ(platform::PendingModalResponders(), 0);
        hl::TypeChar("A");
        app->RunUntilIdle();
        ASSERT_EQ(record->CharacterName, "A");
        // With no earlier step to undo, the one Undo below can take back only what the dialog did.
        ASSERT_FALSE(record->UndoAvailable);
        const std::vector<std::string> before = ListLines();
        const int width = record->AdvanceX, bearing = record->SidebearingX;
        // These two work at a single place in the outline, so a node is clicked; the other tools
        // get all paths selected.
        if (std::string(c.name) == "numeric position" || std::string(c.name) == "insert command")
            ClickAt(ScreenPointOf(FirstLine()->P1.x, FirstLine()->P1.y));
        else
            Command(CM_SELECTALL);
        OnDialog(c.templateName, c.act);
        c.open();
        ASSERT_EQ(platform::PendingModalResponders(), 0);
        // One difference is enough, since the tools change different things: a tool may alter the
        // points and leave the width alone.
        EXPECT_TRUE(ListLines() != before || record->AdvanceX != width ||
                    record->SidebearingX != bearing)
            << "OK changed the character";
        Keys({VK_MENU}, VK_BACK);
        EXPECT_EQ(record->CharacterName, "A");
        EXPECT_EQ(ListLines(), before);
        EXPECT_EQ(record->AdvanceX, width);
        EXPECT_EQ(record->SidebearingX, bearing);
    }
}

TEST_F(CharWindowTools, F8OpensTheEncodingDialogAndCancelKeepsTheEncoding) {
    Type1Font& font = *window->Font;
    const int code = font.FontEncoding->CodeOfName("A");
    OnDialog("KEYCHARS", [&](HWND dlg) { tessaril_test::PressDlgItem(dlg, IDCANCEL); });
    Key(VK_F8);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(font.FontEncoding->CodeOfName("A"), code);
    // Cancel must not mark the font as changed either, or closing it would ask about saving for
    // nothing.
    EXPECT_FALSE(font.FontModified);
}

TEST_F(CharWindowTools, F8GivesTheKeyAnotherGlyphOnOkAndOpensThatGlyph) {
    Type1Font& font = *window->Font;
    ASSERT_EQ(record->CharacterName, "A");
    OnDialog("KEYCHARS", [&](HWND dlg) {
        // The picker opens from a button inside the encoding dialog, so its answer is queued here,
        // before that button is pressed.
        OnDialog("KEYCHARS_CHARLIST", [&](HWND pick) {
            HWND list = GetDlgItem(pick, IDC_PICKER_LIST);
            tessaril_test::ClickListItem(list, FindExactItem(list, "B", false));
            tessaril_test::PressDlgItem(pick, IDC_PICKER_ASSIGN_CHARACTER);
        });
        tessaril_test::PressDlgItem(dlg, IDC_ENCODING_SET_CHARACTER);
        // The glyph picked for the key is confirmed by the outer dialog's OK.
        tessaril_test::PressDlgItem(dlg, IDOK);
    });
    Key(VK_F8);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(font.FontEncoding->NameOfCode('A'), "B");
    EXPECT_TRUE(font.FontModified);
    // The window follows the key: it showed the glyph of 'A' before and shows that key's new glyph
    // now.
    EXPECT_EQ(record->CharacterName, "B");
}
