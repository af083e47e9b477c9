// What the character window's screen shows after menus, submenus and window
// arrangements have come and gone: every row of a menu where it belongs, and
// no pixels left of what was there before.
#include "tests/editor/char_window_fixture.h"

#include <string>
#include <vector>

namespace {

class CharWindowRedraw : public CharWindowRun {
  protected:
    // The position of a menu-bar title (by its text without '&'), -1 when there is none.
    int BarPosition(const char* title) {
        HMENU bar = GetMenu(frame->Handle());
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[64] = "";
            GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            std::string shown;
            for (const char* c = text; *c; ++c)
                if (*c != '&')
                    shown += *c;
            if (shown == title)
                return i;
        }
        return -1;
    }
    static int ItemPosition(HMENU menu, UINT id) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuItemID(menu, i) == id)
                return i;
        return -1;
    }
    static int PopupPosition(HMENU menu, const char* text) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char t[64] = "";
            GetMenuString(menu, static_cast<UINT>(i), t, sizeof t, MF_BYPOSITION);
            if (std::string(t) == text)
                return i;
        }
        return -1;
    }
    static POINT Middle(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The whole screen's pixels, row by row.
    static std::vector<uint32_t> Screen() {
        RECT all{};
        GetWindowRect(GetDesktopWindow(), &all);
        return Pixels(all);
    }
    // What the screen shows when every window paints itself afresh.
    std::vector<uint32_t> RepaintedScreen() {
        InvalidateRect(GetDesktopWindow(), nullptr, TRUE);
        EnumChildWindows(
            GetDesktopWindow(),
            [](HWND h, LPARAM) {
                InvalidateRect(h, nullptr, TRUE);
                RedrawWindowFrame(h);
                return TRUE;
            },
            0);
        app->RunUntilIdle();
        return Screen();
    }
    // The first screen pixel that differs between two screens, as "x,y" ("" when none).
    static std::string FirstDifference(const std::vector<uint32_t>& a,
                                       const std::vector<uint32_t>& b) {
        RECT all{};
        GetWindowRect(GetDesktopWindow(), &all);
        int w = all.right - all.left;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return std::to_string(static_cast<int>(i) % w) + "," +
                       std::to_string(static_cast<int>(i) / w);
        return a.size() == b.size() ? "" : "sizes";
    }
    int CountChildren() {
        int n = 0;
        for (HWND h = GetWindow(frame->ClientWnd->Handle(), GW_CHILD); h;
             h = GetWindow(h, GW_HWNDNEXT))
            n += IsWindowVisible(h) ? 1 : 0;
        return n;
    }
    // The screen's pixels in a rectangle, row by row.
    static std::vector<uint32_t> Pixels(const RECT& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(hl::ScreenPixel(x, y));
        return out;
    }
};

} // namespace

TEST_F(CharWindowRedraw, EditMenuRowsStayInPlaceAfterItsSubmenusOpened) {
    int editAt = BarPosition("Edit");
    ASSERT_GE(editAt, 0);
    HMENU edit = GetSubMenu(GetMenu(frame->Handle()), editAt);
    const int path = PopupPosition(edit, "&Path"), draw = PopupPosition(edit, "D&raw");
    ASSERT_GE(path, 0);
    ASSERT_GE(draw, 0);
    // The rows from Undo to Paste, with their shortcuts.
    const std::vector<UINT> rows = {CM_UNDO, CM_REDO, CM_COPYCOMMANDS, CM_COPYCHARACTER, CM_PASTE};
    std::vector<RECT> rowRects;
    auto rowPixels = [&] {
        std::vector<std::vector<uint32_t>> all;
        for (const RECT& r : rowRects)
            all.push_back(Pixels(r));
        return all;
    };
    std::vector<std::vector<uint32_t>> before, after;
    RECT pathRow{}, drawRow{};
    using platform::ModalKind;
    auto step = [](std::function<void()> f) {
        platform::AddModalResponder(ModalKind::PopupMenu, "*",
                                    [f](HWND, const std::string&) { f(); });
    };
    step([&] {
        for (UINT id : rows) {
            RECT r{};
            EXPECT_TRUE(platform::PopupItemRect(edit, ItemPosition(edit, id), &r)) << id;
            rowRects.push_back(r);
        }
        before = rowPixels();
        ASSERT_TRUE(platform::PopupItemRect(edit, path, &pathRow));
        ASSERT_TRUE(platform::PopupItemRect(edit, draw, &drawRow));
        hl::MouseMove(Middle(pathRow).x, Middle(pathRow).y); // hover Path: its submenu opens
    });
    step([&] { hl::Click(Middle(pathRow).x, Middle(pathRow).y); });
    step([&] { hl::MouseMove(Middle(drawRow).x, Middle(drawRow).y); });
    step([&] {
        after = rowPixels();
        platform::CancelMenus();
    });
    RECT title{};
    ASSERT_TRUE(platform::MenuBarItemRect(frame->Handle(), editAt, &title));
    hl::Click(Middle(title).x, Middle(title).y);
    app->RunUntilIdle();
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    ASSERT_EQ(before.size(), rows.size());
    ASSERT_EQ(after.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "row of command " << rows[i];
    // The rows show ink at all: their texts and shortcuts are drawn.
    for (const auto& row : before) {
        int dark = 0;
        for (uint32_t p : row)
            dark += (p & 0xFF) < 0x90;
        EXPECT_GT(dark, 20);
    }
}

// The host window grown, a second window opened and the two tiled from the Window menu: the
// screen is what a fresh paint of every window shows, and each window's frame is whole, the
// same below as above and at the right as at the left (the view and the command list reach
// one pixel past the client area, onto the frame, where only the frame may show).
TEST_F(CharWindowRedraw, TiledWindowsKeepNothingOfWhereTheyWere) {
    hl::ResizeHost(900, 700);
    app->RunUntilIdle();
    Keys({VK_MENU}, 'N'); // a second character window
    ASSERT_EQ(CountChildren(), 2);
    const int windowAt = BarPosition("Window");
    ASSERT_GE(windowAt, 0);
    HMENU windowMenu = GetSubMenu(GetMenu(frame->Handle()), windowAt);
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [&](HWND, const std::string&) {
        RECT tile{};
        ASSERT_TRUE(platform::PopupItemRect(windowMenu,
                                            ItemPosition(windowMenu, owl::CM_TILECHILDREN), &tile));
        hl::MouseMove(Middle(tile).x, Middle(tile).y);
        hl::Click(Middle(tile).x, Middle(tile).y);
    });
    RECT title{};
    ASSERT_TRUE(platform::MenuBarItemRect(frame->Handle(), windowAt, &title));
    hl::Click(Middle(title).x, Middle(title).y);
    app->RunUntilIdle();
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    ASSERT_FALSE(IsZoomed(window->Handle())) << "the windows were not tiled";

    for (HWND child = GetWindow(frame->ClientWnd->Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT w{}, c{};
        GetWindowRect(child, &w);
        GetClientRect(child, &c);
        POINT origin{0, 0};
        ClientToScreen(child, &origin);
        const int bottom = w.bottom - (origin.y + c.bottom), right = w.right - (origin.x + c.right);
        ASSERT_GT(bottom, 0);
        ASSERT_GT(right, 0);
        for (int i = 0; i < bottom; ++i)
            EXPECT_EQ(Pixels(RECT{w.left, w.bottom - 1 - i, w.right, w.bottom - i}),
                      Pixels(RECT{w.left, w.top + i, w.right, w.top + i + 1}))
                << "frame row " << i << " from the bottom of window " << child;
        for (int i = 0; i < right; ++i)
            EXPECT_EQ(Pixels(RECT{w.right - 1 - i, origin.y, w.right - i, origin.y + c.bottom}),
                      Pixels(RECT{w.left + i, origin.y, w.left + i + 1, origin.y + c.bottom}))
                << "frame column " << i << " from the right of window " << child;
    }
    std::vector<uint32_t> shown = Screen();
    EXPECT_EQ(FirstDifference(shown, RepaintedScreen()), "");
}

TEST_F(CharWindowRedraw, FontNameBoxShowsOnlyItsOwnPixels) {
    // Drawn over whatever lay there before: every row outside the text is the box's white.
    HWND field = window->NameField->Handle();
    RECT c{};
    GetClientRect(field, &c);
    ASSERT_GT(c.bottom, 4);
    for (int y : {0, 1, static_cast<int>(c.bottom) - 1})
        for (int x = 0; x < c.right; ++x)
            ASSERT_EQ(hl::ClientPixel(field, x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}
