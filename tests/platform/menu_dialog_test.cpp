// A dialog whose template names a menu gets it as its menu bar, and the bar's
// commands reach the dialog procedure (when the dialog manager is built in).
#if __has_include("platform/dialogs.h")
#include "menu_fixture.h"
#include "platform/dialogs.h"

using namespace menu_test;
namespace hl = platform::headless;

namespace {

// Filled by MenuDialogProc while the modal call runs and compared after it returns.
std::vector<WPARAM> gDialogCommands;

LRESULT MenuDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    // CM_EXIT is recorded before EndDialog, so the id is in the vector by the time the modal call
    // returns 5.
    if (msg == WM_COMMAND) {
        gDialogCommands.push_back(wParam);
        if (wParam == CM_EXIT)
            EndDialog(dialog, 5);
        return TRUE;
    }
    return FALSE;
}

} // namespace

TEST_F(MenuTest, DialogMenuBarSendsItsCommandsToTheDialog) {
    gDialogCommands.clear();
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 100;
    t.caption = "With a menu";
    t.menu = "TEST_MENU";
    HWND frame = MakeFrame(nullptr);
    // Both responders have to be in place before the input they answer. This one is registered
    // before DialogBoxIndirectParam, which does not return until the dialog ends, and it registers
    // the popup's responder before the click that opens File. With the order reversed, the popup
    // would have nobody to choose Exit.
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "*", [](HWND dialog, const std::string&) {
            ASSERT_NE(GetMenu(dialog), 0);
            platform::AddModalResponder(
                platform::ModalKind::PopupMenu, "*",
                [](HWND, const std::string&) { EXPECT_TRUE(platform::ChooseMenuItem(CM_EXIT)); });
            RECT file;
            ASSERT_TRUE(platform::MenuBarItemRect(dialog, 0, &file));
            hl::Click(Centre(file).x, Centre(file).y);
        });
    EXPECT_EQ(DialogBoxIndirectParam(kModule, &t, "MENUDIALOG", frame, MenuDialogProc, 0), 5);
    EXPECT_EQ(gDialogCommands, std::vector<WPARAM>{CM_EXIT});
}
#endif
