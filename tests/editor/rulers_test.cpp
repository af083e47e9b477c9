// The rulers beside a real view: their levels and labels follow the zoom
// without wrapping, the zero tick is white, the position line is one line,
// and clicks ask the window for the guide, stem and fill commands.
#include "tests/editor/edit_view_fixture.h"

#include "editor/rulers.h"

#include <set>

namespace hl = platform::headless;
using namespace tessaril_test;

namespace {

// A horizontal ruler that notes the labels it draws.
class NotingRuler : public HorizontalRuler {
  public:
    using HorizontalRuler::HorizontalRuler;
    // In drawing order, and added to by every paint until Repaint empties it.
    std::vector<int32_t> Labels;
    // Positions are in eighths of a unit, so label 500 is tested at 4000. The value is widened
    // before the multiplication so that a large one cannot overflow. Labels outside the visible
    // range are still passed on to the base class but not noted.
    void DrawLabel(HDC dc, int32_t value) override {
        if (Visible(int64_t{value} * 8))
            Labels.push_back(value);
        HorizontalRuler::DrawLabel(dc, value);
    }
};

// Puts the two rulers and the corner around the view of the base fixture, inside the same host
// window, which notes the messages they send.
class Rulers : public EditViewTest {
  protected:
    void SetUp() override {
        EditViewTest::SetUp();
        hruler = new NotingRuler(*record, host);
        vruler = new VerticalRuler(*record, host);
        corner = new RulerCorner(*record, host);
        for (owl::Window* w : {static_cast<owl::Window*>(hruler), static_cast<owl::Window*>(vruler),
                               static_cast<owl::Window*>(corner)})
            ASSERT_TRUE(w->Create());
        // Where the window's layout puts them: above and left of the view.
        MoveWindow(hruler->Handle(), 40, 30 - HRULER_HEIGHT, VIEW_W, HRULER_HEIGHT, FALSE);
        // The rulers share an edge with the view, whose corner is at 40, 30. The tests rely on
        // this when they use an x of the view as an x of the horizontal ruler.
        MoveWindow(vruler->Handle(), 40 - VRULER_WIDTH, 30, VRULER_WIDTH, VIEW_H, FALSE);
        MoveWindow(corner->Handle(), 40 - VRULER_WIDTH, 30 - HRULER_HEIGHT, VRULER_WIDTH,
                   HRULER_HEIGHT, FALSE);
        for (HWND h : {hruler->Handle(), vruler->Handle(), corner->Handle()})
            ShowWindow(h, SW_SHOW);
        Run();
        // Creating and showing the windows may have sent messages, and the click test counts only
        // its own.
        host->Seen.clear();
    }
    // What the window does on UM_REPAINTRULERS.
    void Repaint() {
        // The view state is synced before the rulers paint, so that they draw for the zoom and
        // origin just set. The labels are emptied so that they come from this paint alone.
        // UpdateWindow paints at once, without a run of the queue.
        view->SyncViewState();
        hruler->Labels.clear();
        for (HWND h : {hruler->Handle(), vruler->Handle()}) {
            InvalidateRect(h, nullptr, TRUE);
            UpdateWindow(h);
        }
    }
    // Counts exactly black pixels, one by one, over the whole client area.
    int DarkPixels(HWND h) {
        RECT rc;
        GetClientRect(h, &rc);
        int n = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                n += hl::ClientPixel(h, x, y) == 0x000000;
        return n;
    }
    NotingRuler* hruler = nullptr;
    VerticalRuler* vruler = nullptr;
    RulerCorner* corner = nullptr;
};

TEST_F(Rulers, LevelsAndLabelsFollowTheZoomWithoutWrapping) {
    struct Case {
        double zoom;
        int tickLevel, labelLevel, labelStep;
    };
    // The label step follows the room on the screen. At the standard zoom 500 units take 186
    // pixels; at twice that zoom 1000 units take 744, so labels 100 units apart still have about
    // 74 pixels each.
    const Case cases[] = {
        {STANDARD_ZOOM, 3, 1, 500}, // 372 pixels per 1000 units
        {2 * STANDARD_ZOOM, 3, 2, 100},
        {MIN_ZOOM, 1, 1, 500},
        {MAX_ZOOM, 4, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        view->Zoom = c.zoom;
        view->CentreOnFontBox();
        Repaint();
        EXPECT_EQ(hruler->TickLevel, c.tickLevel);
        EXPECT_EQ(hruler->LabelLevel, c.labelLevel);
        EXPECT_LT(hruler->VisibleFrom, hruler->VisibleTo);
        EXPECT_GT(vruler->VisibleFrom, vruler->VisibleTo); // y grows upward
        // The set sorts the labels and removes repeats, so neighbours can be compared. At least
        // two are needed, or the loop below would check nothing.
        std::set<int32_t> labels(hruler->Labels.begin(), hruler->Labels.end());
        ASSERT_GE(labels.size(), 2u);
        // Consecutive labels are one step apart: every value in between is there.
        for (auto it = std::next(labels.begin()); it != labels.end(); ++it)
            EXPECT_EQ(*it - *std::prev(it), c.labelStep);
        // The view's origin stands above the view's middle.
        RECT client;
        GetClientRect(view->Handle(), &client);
        RECT ruler;
        GetClientRect(hruler->Handle(), &ruler);
        // The ruler's range is scaled to the pixel under the view's middle. The division is by the
        // ruler's own width, which need not equal the view's. One pixel covers span / ruler.right
        // eighths, so the tolerance below is one pixel plus one for rounding.
        int64_t span = int64_t{hruler->VisibleTo} - hruler->VisibleFrom;
        int64_t mid = hruler->VisibleFrom + span * (client.right / 2) / ruler.right;
        EXPECT_NEAR(mid, view->Origin.x, span / ruler.right + 1);
        EXPECT_GT(DarkPixels(hruler->Handle()), 20); // ticks and label text
        EXPECT_GT(DarkPixels(vruler->Handle()), 20);
    }
    // At 25 % the view spans more than 16 bits of eighths, far beyond -1000..2000.
    view->Zoom = MIN_ZOOM;
    Repaint();
    // 32767 eighths are about 4096 units, so a 16-bit position would wrap here. The first and last
    // labels drawn must reach beyond both limits, which also needs them drawn from left to right.
    EXPECT_GT(int64_t{hruler->VisibleTo} - hruler->VisibleFrom, 32767);
    EXPECT_LT(hruler->Labels.front(), -1000);
    EXPECT_GT(hruler->Labels.back(), 2000);
}

TEST_F(Rulers, ZeroTickIsWhiteOnTheGreyRuler) {
    view->SetOrigin(0, 0);
    Repaint();
    // The horizontal ruler's zero lies at the view's middle.
    RECT rc;
    GetClientRect(view->Handle(), &rc);
    int x = rc.right / 2;
    bool white = false;
    // One pixel of play on either side allows for rounding of the tick's place. The grey check
    // further on is taken well away from zero.
    for (int dx = -1; dx <= 1; ++dx)
        white = white || hl::ClientPixel(hruler->Handle(), x + dx, 8) == 0xFFFFFF;
    EXPECT_TRUE(white);
    EXPECT_EQ(hl::ClientPixel(hruler->Handle(), x + 40, 4), 0xC0C0C0);
}

TEST_F(Rulers, TwoPositionMarksLeaveOneLineAndARepaintForgetsIt) {
    Repaint();
    HWND h = hruler->Handle();
    RECT rc;
    GetClientRect(h, &rc);
    // The pixels are stored row by row, so index modulo the width gives the column. At a width of
    // 300, index 605 is column 5 of the third row.
    auto snapshot = [&] {
        std::vector<uint32_t> px;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                px.push_back(hl::ClientPixel(h, x, y));
        return px;
    };
    std::vector<uint32_t> before = snapshot();
    // The marks are 800 eighths, or 100 units, to either side of the middle. The second call must
    // remove the first line, so the only column that differs from the picture before is right of
    // the middle.
    hruler->MarkRulerPosition(view->Origin.x - 800);
    hruler->MarkRulerPosition(view->Origin.x + 800);
    std::vector<uint32_t> after = snapshot();
    std::set<int> columns;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            columns.insert(static_cast<int>(i % rc.right));
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_GT(*columns.begin(), rc.right / 2);
    Repaint();
    // Painting has wiped the line, so the ruler must no longer count it as shown. The next mark
    // then draws a new one with nothing to remove.
    EXPECT_EQ(hruler->MarkShown, 0);
    hruler->MarkRulerPosition(view->Origin.x);
    EXPECT_EQ(hruler->MarkShown, 1);
}

// The same click means a guide without Shift and a stem tool with it, and the two go out as
// different messages. The corner is tried without Shift only.
TEST_F(Rulers, ClicksAskTheWindowForGuideStemAndFillCommands) {
    struct Case {
        const char* name;
        HWND* window;
        bool shift;
        UINT msg;
        WPARAM wp;
    };
    HWND h = hruler->Handle(), v = vruler->Handle(), c = corner->Handle();
    const Case cases[] = {
        {"horizontal", &h, false, UM_EXECCOMMAND, CM_HGUIDE},
        {"horizontal with shift", &h, true, UM_TOOLBARBUTTON, TB_HSTEM},
        {"vertical", &v, false, UM_EXECCOMMAND, CM_VGUIDE},
        {"vertical with shift", &v, true, UM_TOOLBARBUTTON, TB_VSTEM},
        {"corner", &c, false, UM_EXECCOMMAND, CM_FILLOUTLINE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        host->Seen.clear();
        POINT p{5, 5};
        // Clicks are given in screen pixels, so the point inside the ruler is converted first.
        ClientToScreen(*k.window, &p);
        if (k.shift)
            hl::KeyDown(VK_SHIFT);
        hl::Click(p.x, p.y);
        // Shift comes up again here, or the next case would start with it held.
        if (k.shift)
            hl::KeyUp(VK_SHIFT);
        Run();
        std::vector<SeenMessage> seen;
        // Ordinary window messages are left out by their numbers. Of the private ones there must
        // be exactly one, so a click that sent both a guide and a stem command would fail.
        for (const SeenMessage& m : host->Seen)
            if (m.msg >= WM_USER)
                seen.push_back(m);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].msg, k.msg);
        EXPECT_EQ(seen[0].wp, k.wp);
    }
}

// With one pixel or none there is no room for a scale. Painting, a direct repaint and a position
// mark must all get through such sizes, and the tick level ends at 1, the same as at the smallest
// zoom.
TEST_F(Rulers, ATinyViewLeavesTheRulersEmpty) {
    for (SIZE s : {SIZE{1, 1}, SIZE{0, 0}}) {
        MoveWindow(view->Handle(), 40, 30, s.cx, s.cy, TRUE);
        MoveWindow(hruler->Handle(), 40, 13, 1, 1, TRUE);
        MoveWindow(vruler->Handle(), 18, 30, 1, 1, TRUE);
        Repaint();
        hruler->RepaintRuler();
        vruler->MarkRulerPosition(0);
        Run();
    }
    EXPECT_EQ(hruler->TickLevel, 1);
}

} // namespace
