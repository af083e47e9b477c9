// Files dropped from the desktop reach WM_DROPFILES of the window that accepts
// them, with the names, their count and the drop point.
#include "platform/backend/headless.h"
#include "platform/services.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A window procedure stores each WM_DROPFILES it gets in a shared list, and one test reads the
// drop back through the DragQuery calls. The fixture makes a frame with a child inside it, both of
// the same class, so the list tells by its window handle which of them was chosen. The drop handle
// must stay open until the test has queried it, so the procedure records it without finishing it.
// Whoever finishes a handle then clears the list, so that none is finished twice.
std::vector<std::pair<HWND, HDROP>> gDrops;

LRESULT DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DROPFILES) {
        gDrops.emplace_back(h, static_cast<HDROP>(w));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class DropTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        gDrops.clear();
        WNDCLASS wc;
        wc.lpfnWndProc = DropProc;
        wc.lpszClassName = "DropTarget";
        ASSERT_NE(RegisterClass(&wc), 0);
        frame = CreateWindow("DropTarget", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                             300, 0, 0, 0, nullptr);
        child = CreateWindow("DropTarget", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, frame, 0, 0,
                             nullptr);
        platform::headless::RunUntilIdle();
    }
    void TearDown() override {
        // Finishes drops that a failed ASSERT left in the list; a test that runs to its end has
        // emptied it already.
        for (auto& d : gDrops)
            DragFinish(d.second);
        gDrops.clear();
        platform::UseHeadlessBackend(640, 480);
    }
    HWND frame = 0, child = 0;
};

} // namespace

TEST_F(DropTest, DroppedFilesReachTheAcceptingAncestor) {
    POINT onChild{0, 0};
    ClientToScreen(child, &onChild);
    onChild.x += 5;
    onChild.y += 5;
    EXPECT_EQ(platform::DropFiles(onChild, {"/tmp/a.pfb"}), 0); // nobody accepts files yet
    DragAcceptFiles(frame, TRUE);
    // The literal is split after \x9F because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(platform::DropFiles(onChild, {"/tmp/Font.PFB", "/tmp/x/Gr\xC3\xB6\xC3\x9F"
                                                             "e.afm"}),
              frame);
    platform::headless::RunUntilIdle();
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0].first, frame);
    HDROP drop = gDrops[0].second;
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u);
    char name[256];
    EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 13u);
    EXPECT_STREQ(name, "/tmp/Font.PFB");
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 18u);
    char small[13];
    // The buffer has room for 12 bytes and the terminator. The first 11 end after "ö"; a twelfth
    // would be half of the two-byte "ß", so the copy stops at 11.
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 11u); // not inside "ß"
    EXPECT_STREQ(small, "/tmp/x/Gr\xC3\xB6");
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    POINT at;
    EXPECT_TRUE(DragQueryPoint(drop, &at));
    // The point is relative to the window that accepts, not to the child it fell on: the child
    // sits at 20,20 in the frame and the drop is 5 further, which gives 25,25.
    POINT expected = onChild;
    ScreenToClient(frame, &expected);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    DragFinish(drop);
    gDrops.clear();
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);

    DragAcceptFiles(frame, FALSE);
    EXPECT_EQ(platform::DropFiles(onChild, {"/tmp/a.pfb"}), 0);
}
