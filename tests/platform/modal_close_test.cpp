// A close of the screen window that arrives while modal loops run (the host
// window's close button, SIGTERM) waits for them: dialogs and menus end as
// their Cancel would, a message box stays until it is answered, and the
// window hears WM_CLOSE only once every loop has returned.
#include "platform/menus.h"
#include "tests/platform/dialog_fixture.h"

#include <string>
#include <vector>

using namespace dialog_test;

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

LRESULT MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE)
        Events().push_back(IsWindowEnabled(h) ? "close" : "close while disabled");
    if (msg == WM_COMMAND)
        Events().push_back("command " + std::to_string(LOWORD(wp)));
    return DefWindowProc(h, msg, wp, lp);
}

class ModalClose : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        Events().clear();
        WNDCLASS wc;
        wc.lpfnWndProc = MainProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "ModalCloseMain";
        RegisterClass(&wc);
        main = CreateWindow("ModalCloseMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0,
                            nullptr);
        ASSERT_TRUE(SetScreenWindow(main));
        ShowWindow(main, SW_SHOWNORMAL);
        hl::RunUntilIdle();
        Add("ASK", Template("Ask", 160, 80,
                            {Item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 50, 60, 14),
                             Item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON, 90, 50, 60, 14)}));
    }
    HWND main = 0;
};

} // namespace

TEST_F(ModalClose, ADialogEndsAsCancelAndTheCloseComesAfterIt) {
    Script(platform::ModalKind::Dialog, "ASK", {[](HWND) { hl::HostCommand(SC_CLOSE); }});
    int result = DialogBox(0, "ASK", main, RecordingProc);
    Events().push_back("returned " + std::to_string(result));
    EXPECT_TRUE(IsWindow(main));
    hl::RunUntilIdle();
    EXPECT_EQ(Events(), (std::vector<std::string>{"returned 2", "close"}));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(ModalClose, AMessageBoxIsAnsweredFirstAndADialogBeneathItEndsThen) {
    int answer = 0;
    Script(platform::ModalKind::Dialog, "ASK", {[&](HWND dlg) {
               answer = MessageBox(dlg, "Go on?", "Question", MB_YESNO);
               Events().push_back("answered " + std::to_string(answer));
           }});
    Script(platform::ModalKind::MessageBox, "Go on?",
           {[](HWND) { hl::HostCommand(SC_CLOSE); },
            [](HWND box) {
                EXPECT_TRUE(IsWindow(box)); // the close left the question open
                EXPECT_TRUE(platform::test::ClickDlgItem(box, IDNO));
            }});
    int result = DialogBox(0, "ASK", main, RecordingProc);
    Events().push_back("returned " + std::to_string(result));
    hl::RunUntilIdle();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(Events(), (std::vector<std::string>{"answered 7", "returned 2", "close"}));
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(ModalClose, AMenuClosesWithoutAChoiceAndSoDoesADialogOpenedOnTheWayOut) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 301, "&First");
    Script(platform::ModalKind::PopupMenu, "*", {[](HWND) { hl::HostCommand(SC_CLOSE); }});
    TrackPopupMenu(popup, 0, 100, 100, 0, main, nullptr);
    EXPECT_TRUE(platform::OpenMenus().empty());
    // A dialog the program opens before the close has come ends at once, as Cancel.
    int result = DialogBox(0, "ASK", main, RecordingProc);
    Events().push_back("returned " + std::to_string(result));
    hl::RunUntilIdle();
    EXPECT_EQ(Events(), (std::vector<std::string>{"returned 2", "close"}));
    EXPECT_FALSE(IsWindow(main));
    DestroyMenu(popup);
}

TEST_F(ModalClose, ClosingTheDialogItselfIsItsOwnCancel) {
    Script(platform::ModalKind::Dialog, "ASK", {[](HWND) {
               hl::KeyDown(VK_MENU);
               hl::PressKey(VK_F4);
               hl::KeyUp(VK_MENU);
           }});
    int result = DialogBox(0, "ASK", main, RecordingProc);
    hl::RunUntilIdle();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(IsWindow(main));
}

// A dialog that shows a box while it starts (still hidden) owns the box: when the dialog's
// own owner comes to the top, the box stays above it and its buttons can be clicked.
TEST_F(ModalClose, ABoxOfAHiddenDialogStaysAboveTheDialogsOwner) {
    HWND opener = Open("ASK", main);
    ASSERT_TRUE(opener);
    MoveWindow(opener, 0, 0, 1024, 768, TRUE); // under every place the box may take
    HWND starting =
        CreateWindow("ModalCloseMain", "Starting", WS_POPUP, 0, 0, 10, 10, opener, 0, 0, nullptr);
    Script(platform::ModalKind::MessageBox, "Not found.", {[&](HWND box) {
               SetWindowPos(opener, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
               RECT r = platform::test::DlgItemScreenRect(box, IDOK);
               POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
               EXPECT_EQ(GetParent(WindowFromPoint(middle)), box);
               EXPECT_TRUE(platform::test::ClickDlgItem(box, IDOK));
           }});
    EXPECT_EQ(MessageBox(starting, "Not found.", "Open", MB_OK), IDOK);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    DestroyWindow(starting);
    DestroyWindow(opener);
}
