// Dialogs fit the screen: every dialog the menus open shows its OK and Cancel
// buttons on the screen, and a dialog larger than the screen grows the host
// window for as long as it is open.
#include "tests/editor/char_window_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

bool Inside(HWND item, SIZE screen) {
    RECT r{};
    GetWindowRect(item, &r);
    return IsWindowVisible(item) && r.left >= 0 && r.top >= 0 && r.right <= screen.cx &&
           r.bottom <= screen.cy;
}

SIZE Screen() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The commands of a menu and its submenus whose items open a dialog ("...").
void DialogCommands(HMENU menu, std::vector<std::pair<UINT, std::string>>& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            DialogCommands(sub, out);
            continue;
        }
        char text[128] = "";
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT id = GetMenuItemID(menu, i);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (std::string(text).find("...") != std::string::npos && !(state & MF_GRAYED))
            out.emplace_back(id, text);
    }
}

using DialogsFitTheScreen = CharWindowRun;

TEST_F(DialogsFitTheScreen, EveryDialogOfTheMenusShowsItsOkAndCancelOnTheScreen) {
    std::vector<std::pair<UINT, std::string>> commands;
    DialogCommands(GetMenu(frame->Handle()), commands);
    ASSERT_GT(commands.size(), 10u);
    std::set<std::string> seen;
    for (const auto& [id, text] : commands) {
        SCOPED_TRACE(text);
        // Whatever the command shows is looked at and cancelled; questions are answered No.
        platform::AddModalResponder(
            platform::ModalKind::MessageBox, "*",
            [](HWND box, const std::string&) {
                for (int id : {IDNO, IDCANCEL, IDOK})
                    if (GetDlgItem(box, id) && platform::test::ClickDlgItem(box, id))
                        return;
            },
            5);
        platform::AddModalResponder(
            platform::ModalKind::Dialog, "*",
            [&seen](HWND dlg, const std::string& name) {
                seen.insert(name);
                const SIZE screen = Screen();
                HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
                if (ok) {
                    EXPECT_TRUE(Inside(ok, screen)) << name << ": OK";
                }
                if (cancel) {
                    EXPECT_TRUE(Inside(cancel, screen)) << name << ": Cancel";
                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDCANCEL)) << name;
                } else if (ok) {
                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDOK)) << name;
                } else {
                    hl::PressKey(VK_ESCAPE);
                }
            },
            20);
        Command(id);
        platform::ClearModalResponders();
        platform::test::ClearMessageBoxRecords();
        // A command that replaced the character window's menu is left behind.
        if (!dynamic_cast<CharWindow*>(frame->GetActiveChild()))
            break;
    }
    EXPECT_GT(seen.size(), 10u);
}

// A screen smaller than the Preferences dialog, on a desktop large enough for it.
class SmallScreen : public CharWindowRun {
  protected:
    void InstallScreen() override { platform::UseHeadlessBackend(420, 320); }
};

TEST_F(SmallScreen, ADialogLargerThanTheScreenGrowsTheHostWindowWhileItIsOpen) {
    const SIZE before = Screen();
    const RECT place = hl::Host().normal;
    RECT shown{};
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [&shown](HWND dlg, const std::string&) {
                                    GetWindowRect(dlg, &shown);
                                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDCANCEL));
                                });
    Key(VK_F9);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    ASSERT_GT(shown.right - shown.left, before.cx) << "the dialog is larger than the screen";
    // The whole dialog showed: the screen had grown to hold it.
    EXPECT_GE(shown.left, 0);
    EXPECT_GE(shown.top, 0);
    // And the host window has its old place back.
    EXPECT_EQ(Screen().cx, before.cx);
    EXPECT_EQ(Screen().cy, before.cy);
    EXPECT_EQ(hl::Host().normal.left, place.left);
    EXPECT_EQ(hl::Host().normal.top, place.top);

    // Grown while the dialog is open; sized by the user meanwhile, it keeps the user's size.
    SIZE during{};
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [&during](HWND dlg, const std::string&) {
                                    RECT r{};
                                    GetWindowRect(dlg, &r);
                                    during = Screen();
                                    EXPECT_LE(r.right, during.cx);
                                    EXPECT_LE(r.bottom, during.cy);
                                    hl::ResizeHost(900, 700);
                                    EXPECT_TRUE(platform::test::ClickDlgItem(dlg, IDCANCEL));
                                });
    Key(VK_F9);
    EXPECT_GT(during.cx, before.cx);
    EXPECT_EQ(Screen().cx, 900);
    EXPECT_EQ(Screen().cy, 700);
}

} // namespace
