// A fresh headless screen with the custom-control library loaded as the
// program loads it, a dialog-like parent that records the commands it gets
// (with the clock time of each), and one UpDownButton in it.
#pragma once

#include "controls/svcc.h"
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <gtest/gtest.h>
#include <vector>

namespace svcc_test {

struct Command {
    WPARAM id;
    WORD control;
    WORD code;
    DWORD time;
};

inline std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

inline LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) {
        Commands().push_back(Command{w, LOWORD(l), HIWORD(l), platform::headless::Now()});
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class SvccTest : public testing::Test {
  protected:
    static constexpr int ButtonId = 42;
    static constexpr int ButtonX = 10, ButtonY = 20; // in the parent's client area
    static constexpr int ButtonW = 16, ButtonH = 24; // 8 x 12 dialog units

    void SetUp() override {
        platform::UseHeadlessBackend(400, 300);
        Commands().clear();
        library = LoadLibrary("SVCC.DLL");
        ASSERT_GE(library, 32) << "libsvcc.so beside the test program";
        WNDCLASS wc;
        wc.lpfnWndProc = &ParentProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "SvccParent";
        ASSERT_NE(RegisterClass(&wc), 0);
        parent = CreateWindow("SvccParent", "", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150, 0, 0, 0,
                              nullptr);
        button = CreateWindow(UPDOWN_CLASS, "UpDown", WS_CHILD | WS_VISIBLE, ButtonX, ButtonY,
                              ButtonW, ButtonH, parent, static_cast<HMENU>(ButtonId), 0, nullptr);
        ASSERT_NE(button, 0);
        platform::headless::RunUntilIdle();
    }
    void TearDown() override {
        if (IsWindow(parent)) {
            DestroyWindow(parent);
        }
        if (library >= 32) {
            FreeLibrary(library);
        }
        platform::UseHeadlessBackend(400, 300);
    }

    // A point of the button's client area on the screen.
    POINT At(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(button, &p);
        return p;
    }
    void Down(int x, int y) {
        POINT p = At(x, y);
        platform::headless::MouseDown(p.x, p.y);
        platform::headless::RunUntilIdle();
    }
    void Move(int x, int y) {
        POINT p = At(x, y);
        platform::headless::MouseMove(p.x, p.y);
        platform::headless::RunUntilIdle();
    }
    void Up(int x, int y) {
        POINT p = At(x, y);
        platform::headless::MouseUp(p.x, p.y);
        platform::headless::RunUntilIdle();
    }

    HINSTANCE library = 0;
    HWND parent = 0;
    HWND button = 0;
};

} // namespace svcc_test
