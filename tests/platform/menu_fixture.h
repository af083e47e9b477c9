// A fresh headless screen per test, a small resource module with a menu bar,
// a popup menu and an accelerator table, and a frame window class that
// records the menu messages it gets.
#pragma once

#include "platform/backend/headless.h"
#include "platform/menus.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "platform/user/modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace menu_test {

// The handle ties things together: SetUp registers Resources() under it, and LoadMenu and
// LoadAccelerators find the test's menus and table through it.
constexpr HINSTANCE kModule = 0x0777;

// Command ids of the test menu.
enum : WORD {
    CM_NEW = 101,
    CM_OPEN = 102,
    CM_SAVE = 103,
    CM_EXIT = 104,
    CM_CUT = 201,
    CM_COPY = 202,
    CM_ZOOM50 = 301,
    CM_ZOOM100 = 302,
    CM_HELP = 902,
    CM_FIND = 401,
    // The ids from here to CM_ENTER occur in the accelerator table but in no menu, so no grayed
    // item can hold their commands back.
    CM_TAB = 402,
    CM_PLUS = 403,
    CM_KEYPADPLUS = 404,
    CM_CTRLKEYPADPLUS = 405,
    CM_ALTBACK = 406,
    CM_SHIFTALTBACK = 407,
    CM_FIRST = 408,
    CM_SECOND = 409,
    CM_DELETE = 410,
    CM_ENTER = 411,
};

// The parameters are kept raw, and each test unpacks them itself. The window is not recorded, so
// messages from a frame and from its children can be told apart by their content alone.
struct Seen {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// One log for the whole test program, since a static inside an inline function is shared by all
// the files that include it. It survives from test to test and has to be cleared.
inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

// Messages of one kind from the log.
inline std::vector<Seen> Only(UINT msg) {
    // A copy in order of arrival, so it stays valid when the log is cleared or grows.
    std::vector<Seen> out;
    for (const Seen& s : Log())
        if (s.msg == msg)
            out.push_back(s);
    return out;
}

// Set by a test: called for WM_INITMENU so the test can change states as the program does.
inline void (*&OnInitMenu())(HWND, HMENU) {
    // The function returns a reference to this pointer, which is why a test can write OnInitMenu()
    // = ... to set it. It is a plain function pointer: a lambda assigned to it can't capture.
    static void (*fn)(HWND, HMENU) = nullptr;
    return fn;
}

inline LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Logging comes before the callback, so WM_INITMENU stands in the log ahead of anything the
    // callback sets off.
    if (m == WM_INITMENU || m == WM_INITMENUPOPUP || m == WM_MENUSELECT || m == WM_COMMAND ||
        m == WM_SYSCOMMAND || m == WM_DROPFILES)
        Log().push_back(Seen{m, w, l});
    if (m == WM_INITMENU && OnInitMenu())
        OnInitMenu()(h, static_cast<HMENU>(w));
    if (m == WM_COMMAND || m == WM_DROPFILES)
        return 0;
    // The low four bits are masked off because the system uses them in its own commands. An item
    // with id 103 (0x67) gives 0x60 and stops here, while SC_CLOSE (0xF060) goes on to
    // DefWindowProc and closes the window.
    if (m == WM_SYSCOMMAND && (w & 0xFFF0) < 0xF000)
        return 0; // the program's own system-menu items
    return DefWindowProc(h, m, w, l);
}

inline platform::MenuItemTemplate Item(const char* text, WORD id, UINT flags = 0) {
    platform::MenuItemTemplate t;
    t.text = text;
    t.id = id;
    t.flags = flags;
    return t;
}

inline platform::MenuItemTemplate Separator() {
    platform::MenuItemTemplate t;
    t.flags = platform::MenuItemTemplate::Separator;
    return t;
}

inline platform::MenuItemTemplate Popup(const char* text,
                                        std::vector<platform::MenuItemTemplate> items) {
    platform::MenuItemTemplate t;
    t.text = text;
    t.flags = platform::MenuItemTemplate::Popup;
    t.items = std::move(items);
    return t;
}

// With flags 0 the key is a character code; with VirtKey it is a virtual-key code and the modifier
// flags count.
inline platform::AcceleratorEntry Key(WORD key, WORD command, BYTE flags) {
    platform::AcceleratorEntry e;
    e.key = key;
    e.command = command;
    e.flags = flags;
    return e;
}

inline platform::ModuleResources& Resources() {
    // Built on the first call and kept for good. SetUp and TearDown pass its address to register
    // and unregister, so it has to be the same object each time.
    static platform::ModuleResources res = [] {
        using T = platform::MenuItemTemplate;
        platform::ModuleResources r;
        r.moduleName = "menutest";
        platform::NamedResource<platform::MenuTemplate> bar;
        bar.id.name = "TEST_MENU";
        // Tests address these items by position: File, Edit and Help are 0, 1 and 2, Save is item
        // 2 of File, Zoom is item 2 of Edit. The MDI and loop tests also use Help as their Window
        // menu and count on its single item. Moving or adding an item changes the numbers they
        // expect.
        bar.value.items = {
            Popup("&File", {Item("&New\tCtrl+N", CM_NEW), Item("&Open...\tF3", CM_OPEN),
                            Item("&Save\tF2", CM_SAVE, T::Grayed), Separator(),
                            Item("E&xit\tAlt+F4", CM_EXIT)}),
            Popup("&Edit", {Item("Cu&t", CM_CUT), Item("&Copy", CM_COPY),
                            Popup("&Zoom", {Item("&50%", CM_ZOOM50),
                                            Item("&100%", CM_ZOOM100, T::Checked)})}),
            Popup("&Help", {Item("&Contents...\x08"
                                 "F1",
                                 CM_HELP)}),
        };
        r.menus.push_back(bar);
        platform::NamedResource<platform::MenuTemplate> popup;
        popup.id.name = "TEST_POPUP";
        // The commands sit one level down, so a test loads this menu, takes GetSubMenu(menu, 0)
        // for TrackPopupMenu and destroys the outer menu afterwards.
        popup.value.items = {Popup("Popup", {Item("&Cut", CM_CUT), Item("C&opy", CM_COPY)})};
        r.menus.push_back(popup);

        using A = platform::AcceleratorEntry;
        platform::NamedResource<platform::AcceleratorTemplate> acc;
        acc.id.name = "TEST_ACC";
        acc.value.entries = {
            Key(VK_F3, CM_OPEN, A::VirtKey),
            Key(VK_F2, CM_SAVE, A::VirtKey),
            Key(VK_F5, CM_FIRST, A::VirtKey),
            Key(VK_F5, CM_SECOND, A::VirtKey), // never reached: the first row wins
            Key(VK_F5, CM_SECOND, A::VirtKey | A::Control),
            Key(9, CM_TAB, 0),    // the character 9: Ctrl+I and Tab
            Key('+', CM_PLUS, 0), // the character +
            Key(VK_ADD, CM_KEYPADPLUS, A::VirtKey),
            Key(VK_ADD, CM_CTRLKEYPADPLUS, A::VirtKey | A::Control),
            Key(VK_BACK, CM_ALTBACK, A::VirtKey | A::Alt),
            Key(VK_BACK, CM_SHIFTALTBACK, A::VirtKey | A::Alt | A::Shift),
            Key(VK_DELETE, CM_DELETE, A::VirtKey),
            Key('N' - '@', CM_NEW, 0),                     // Ctrl+N as a character
            Key(13, CM_ENTER, 0),                          // the character 13: Enter and Ctrl+M
            Key(VK_F4, CM_FIRST, A::VirtKey | A::Control), // the MDI system keys come first
        };
        r.accelerators.push_back(acc);
        return r;
    }();
    return res;
}

class MenuTest : public testing::Test {
  protected:
    // The backend comes first, because the window class is registered with it. The log and the
    // callback are reset here since both are globals that an earlier test may have used.
    void SetUp() override {
        platform::UseHeadlessBackend(800, 600);
        platform::RegisterModuleResources(kModule, &Resources());
        Log().clear();
        OnInitMenu() = nullptr;
        WNDCLASS wc;
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = kModule;
        wc.lpszClassName = "MenuFrame";
        wc.hbrBackground = 0;
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        // Responders a test left unused are dropped here, or they would answer a menu or dialog of
        // the next test.
        platform::ClearModalResponders();
        OnInitMenu() = nullptr;
        platform::UnregisterModuleResources(&Resources());
        platform::UseHeadlessBackend(800, 600);
    }

    // A visible frame with the test menu bar, active and focused.
    HWND MakeFrame(const char* menuName = "TEST_MENU") {
        // With a null name the frame gets no bar, as the dialog test wants: the menu under test is
        // then the dialog's alone.
        HMENU menu = menuName ? LoadMenu(kModule, menuName) : 0;
        HWND frame = CreateWindow("MenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                  600, 400, 0, menu, kModule, nullptr);
        SetActiveWindow(frame);
        SetFocus(frame);
        // Creation, activation and focus send messages of their own. They are run off and cleared
        // here, so a test's log starts with what the test itself does.
        platform::headless::RunUntilIdle();
        Log().clear();
        return frame;
    }

    // The centre of a rectangle.
    static POINT Centre(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

} // namespace menu_test
