// Accelerator tables: virtual-key rows with their exact modifiers, character
// rows (Ctrl+I and Tab are both character 9), the first matching row, and
// commands whose menu item is grayed.
#include "menu_fixture.h"

using namespace menu_test;
namespace hl = platform::headless;

namespace {

// The program's loop: the table first, then translation and dispatch.
void Pump(HWND frame, HACCEL table) {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++guard) {
        if (!TranslateAccelerator(frame, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

std::vector<WPARAM> Commands() {
    std::vector<WPARAM> ids;
    for (const Seen& s : Only(WM_COMMAND))
        ids.push_back(s.wp);
    return ids;
}

struct KeyCase {
    const char* what;
    std::vector<UINT> held; // modifiers held down around the key
    UINT vk;
    std::vector<WPARAM> commands;
};

} // namespace

TEST_F(MenuTest, AcceleratorRowsRouteTheRightCommand) {
    HWND frame = MakeFrame();
    HACCEL table = LoadAccelerators(kModule, "test_acc");
    ASSERT_NE(table, 0);
    EXPECT_EQ(LoadAccelerators(kModule, "TEST_ACC"), table); // loaded once
    const KeyCase cases[] = {
        {"F3", {}, VK_F3, {CM_OPEN}},
        {"F5: the first of two rows", {}, VK_F5, {CM_FIRST}},
        {"Ctrl+F5", {VK_CONTROL}, VK_F5, {CM_SECOND}},
        {"Shift+F5 has no row", {VK_SHIFT}, VK_F5, {}},
        {"Tab is character 9", {}, VK_TAB, {CM_TAB}},
        {"Ctrl+I is character 9", {VK_CONTROL}, 'I', {CM_TAB}},
        {"Ctrl+N as a character row", {VK_CONTROL}, 'N', {CM_NEW}},
        {"keypad +", {}, VK_ADD, {CM_KEYPADPLUS}},
        {"Ctrl+keypad +", {VK_CONTROL}, VK_ADD, {CM_CTRLKEYPADPLUS}},
        {"Alt+Backspace", {VK_MENU}, VK_BACK, {CM_ALTBACK}},
        {"Shift+Alt+Backspace", {VK_SHIFT, VK_MENU}, VK_BACK, {CM_SHIFTALTBACK}},
        {"Backspace alone", {}, VK_BACK, {}},
        {"Del", {}, VK_DELETE, {CM_DELETE}},
        {"Enter is character 13", {}, VK_RETURN, {CM_ENTER}},
        {"Ctrl+M is character 13", {VK_CONTROL}, 'M', {CM_ENTER}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        for (UINT vk : c.held)
            hl::KeyDown(vk);
        hl::PressKey(c.vk);
        for (auto it = c.held.rbegin(); it != c.held.rend(); ++it)
            hl::KeyUp(*it);
        Pump(frame, table);
        EXPECT_EQ(Commands(), c.commands);
    }
    Log().clear();
    ASSERT_TRUE(hl::TypeChar("+")); // the main keyboard's plus types the character
    Pump(frame, table);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_PLUS});
    for (const Seen& s : Only(WM_COMMAND))
        EXPECT_EQ(s.lp, MAKELONG(0, 1)); // an accelerator's command
}

TEST_F(MenuTest, GrayedItemBlocksItsAcceleratorAfterWmInitMenu) {
    HWND frame = MakeFrame();
    HACCEL table = LoadAccelerators(kModule, "TEST_ACC");
    hl::PressKey(VK_F2); // Save is grayed in the bar
    Pump(frame, table);
    ASSERT_EQ(Only(WM_INITMENU).size(), 1u);
    EXPECT_EQ(Only(WM_INITMENU)[0].wp, GetMenu(frame));
    EXPECT_TRUE(Commands().empty());

    // The program sets its states on WM_INITMENU: the check comes after it.
    OnInitMenu() = [](HWND, HMENU bar) { EnableMenuItem(bar, CM_SAVE, MF_BYCOMMAND | MF_ENABLED); };
    Log().clear();
    hl::PressKey(VK_F2);
    Pump(frame, table);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_SAVE});
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().msg, static_cast<UINT>(WM_INITMENU));
}

TEST_F(MenuTest, NoAcceleratorCommandForADisabledWindowOrWhileCaptured) {
    HWND frame = MakeFrame();
    HACCEL table = LoadAccelerators(kModule, "TEST_ACC");
    MSG msg{};
    msg.hwnd = frame;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F3;
    SetCapture(frame);
    EXPECT_EQ(TranslateAccelerator(frame, table, &msg), 1); // matched, eaten, not sent
    ReleaseCapture();
    EnableWindow(frame, FALSE);
    EXPECT_EQ(TranslateAccelerator(frame, table, &msg), 1);
    EXPECT_TRUE(Commands().empty());
    EnableWindow(frame, TRUE);
    EXPECT_EQ(TranslateAccelerator(frame, table, &msg), 1);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{CM_OPEN});
    msg.wParam = VK_F9;
    EXPECT_EQ(TranslateAccelerator(frame, table, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(frame, 0, &msg), 0);
}
