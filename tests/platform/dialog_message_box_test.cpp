// Message boxes: the button sets and their answers, the default button, the
// Escape rule, the owner disabled meanwhile, boxes without an owner, the
// record of boxes shown and the failures a test sees.
#include "tests/platform/dialog_fixture.h"

using namespace dialog_test;
using platform::ModalKind;

namespace {

// Message boxes block like modal dialogs, so the answer is registered before the box is shown.
// Scripts here are matched by the text of the box, where dialogs are matched by template name.
class MessageBoxes : public DialogTest {};

TEST_F(MessageBoxes, EveryButtonOfEverySetAnswers) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
    } cases[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
    };
    // Ten boxes in all, one for each button of each set. Every one gets a fresh answer, since an
    // answer serves a single box.
    for (const Case& c : cases)
        for (int b : c.buttons) {
            platform::test::AnswerMessageBox("changes", b);
            EXPECT_EQ(
                BWCCMessageBox(0, "Save changes?", "Tessaril - Message", c.type | MB_ICONQUESTION),
                b)
                << c.type << " " << b;
        }
    // Any answer that its box had not used would be left over here.
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

// MB_DEFBUTTON2 and MB_DEFBUTTON3 count along the set: the second of Yes, No is No, and the third
// of Yes, No, Cancel is Cancel. Without such a flag the first button is the default.
TEST_F(MessageBoxes, EnterTakesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        UINT type;
        UINT key;
        int expected;
    } cases[] = {
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL, VK_RETURN, IDYES},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_OK, VK_ESCAPE, IDOK}, // one button answers Escape too
    };
    for (const Case& c : cases) {
        UINT key = c.key;
        Script(ModalKind::MessageBox, "Proceed?", {[key](HWND) { hl::PressKey(key); }});
        EXPECT_EQ(MessageBox(0, "Proceed?", "Tessaril - Message", c.type), c.expected) << c.type;
    }
}

// Two frames are needed to tell the kinds of modality apart: an ordinary box disables only its
// owner, a system-modal one both frames. The handles are compared with the record before the
// frames are destroyed.
TEST_F(MessageBoxes, OwnerIsDisabledWhileTheBoxIsUpAndTheRecordKeepsWhatWasShown) {
    HWND frame = Frame();
    HWND other = Frame();
    const char* text = "The file could not be written.\r\n\nTry another folder?";
    Script(ModalKind::MessageBox, text, {[frame, other](HWND box) {
               EXPECT_FALSE(IsWindowEnabled(frame));
               EXPECT_TRUE(IsWindowEnabled(other)); // application-modal: the owner only
               EXPECT_EQ(GetParent(box), frame);
               ClickItem(box, IDCANCEL);
           }});
    EXPECT_EQ(BWCCMessageBox(frame, text, "Tessaril - Error ", MB_OKCANCEL | MB_ICONEXCLAMATION),
              IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(frame));
    // System-modal boxes disable every window; boxes without an owner work.
    Script(ModalKind::MessageBox, "Not enough memory.", {[frame, other](HWND) {
               EXPECT_FALSE(IsWindowEnabled(frame));
               EXPECT_FALSE(IsWindowEnabled(other));
               hl::PressKey(VK_RETURN);
           }});
    // There is no owner, yet both frames are disabled. Enter takes the second button, No, so the
    // result is IDNO.
    EXPECT_EQ(BWCCMessageBox(0, "Not enough memory.", "Tessaril - Message",
                             MB_YESNO | MB_DEFBUTTON2 | MB_ICONSTOP | MB_SYSTEMMODAL),
              IDNO);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_TRUE(IsWindowEnabled(other));
    const auto& rec = platform::test::MessageBoxRecords();
    // Stops the test before the record is indexed if a box is missing.
    ASSERT_EQ(rec.size(), 2u);
    // The record keeps the text with its line breaks and the caption with its trailing space, just
    // as they were passed in.
    EXPECT_EQ(rec[0].text, text);
    EXPECT_EQ(rec[0].caption, "Tessaril - Error ");
    EXPECT_EQ(rec[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(rec[0].owner, frame);
    EXPECT_EQ(rec[0].result, IDCANCEL);
    EXPECT_EQ(rec[1].owner, 0);
    EXPECT_EQ(rec[1].result, IDNO);
    DestroyWindow(other);
    DestroyWindow(frame);
}

TEST_F(MessageBoxes, TextLinesAreBrokenAndTheBoxIsDrawnWithItsIcon) {
    // "*" stands for any text; the box shown below has no such character in it.
    Script(ModalKind::MessageBox, "*", {[](HWND box) {
               RECT r;
               GetClientRect(box, &r);
               EXPECT_GT(r.right, 200);
               HWND label = 0, icon = 0;
               // Text and icon are found by class name, walking the box's children, as the test
               // knows no ids for them.
               for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                   char cls[32];
                   GetClassName(c, cls, sizeof cls);
                   if (std::string(cls) == "STATIC")
                       label = c;
                   else if (std::string(cls) == "TessarilMsgIcon")
                       icon = c;
               }
               ASSERT_TRUE(label);
               ASSERT_TRUE(icon);
               // The question icon: a white disc in a black ring.
               EXPECT_EQ(hl::ClientPixel(icon, 16, 4), 0xFFFFFFu);
               // Column 16 is the middle of the 32 pixel icon, so going down from the top edge the
               // ring comes first, at row 1, and the white disc by row 4.
               EXPECT_EQ(hl::ClientPixel(icon, 16, 1), 0x000000u);
               RECT ir;
               GetWindowRect(icon, &ir);
               EXPECT_EQ(ir.right - ir.left, 32);
               RECT lr;
               GetClientRect(label, &lr);
               // The text breaks twice in a row, at "\r\n" and at "\n", which makes three lines of
               // 16 pixels: at least 48.
               EXPECT_GE(lr.bottom, 3 * 16); // statement, empty line, question
               // Without an MB_DEFBUTTON flag Enter takes the first button, hence IDYES.
               hl::PressKey(VK_RETURN);
           }});
    EXPECT_EQ(BWCCMessageBox(0, "Do you want to save changes to file \"a.pfb\" ?\r\n\nYes or no?",
                             "Tessaril - Message", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDYES);
}

// Two ways to get stuck: an answer that names a button the box does not have, and no answer at
// all. Both must throw instead of hanging or returning some result.
TEST_F(MessageBoxes, AnAnswerWithoutItsButtonOrNoAnswerAtAllFailsNamingTheText) {
    // The box is found by the start of its text, but MB_OK offers no Yes button to press.
    platform::test::AnswerMessageBox("Function could not", IDYES);
    try {
        BWCCMessageBox(0, "Function could not be accomplished.", "Tessaril - Message",
                       MB_OK | MB_ICONEXCLAMATION);
        ADD_FAILURE() << "expected a failure";
    } catch (const platform::ModalStarved& e) {
        // The message has to carry the full text of the box, not just the part that was
        // registered, so a failing test shows which box it was.
        EXPECT_NE(std::string(e.what()).find("Function could not be accomplished."),
                  std::string::npos);
    }
    try {
        BWCCMessageBox(0, "Nobody answers this.", "Tessaril - Message", MB_OK);
        ADD_FAILURE() << "expected a failure";
    } catch (const platform::ModalStarved& e) {
        EXPECT_NE(std::string(e.what()).find("Nobody answers this."), std::string::npos);
    }
}

} // namespace
