// The point transformer, the polar offset, the view centre and the cutters'
// Bezier flattening.
#include "outline/point_transformer.h"

#include "platform/backend/headless.h"
#include "platform/user.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

// Sends 16-bit points through the basic and the full form of the transform and compares exact
// integer results, since the two differ in rounding and in the order of their steps. Settings stay
// in the transformer until they are replaced or reset, so the longer test resets it between
// groups. The remaining cases check the Shift constraint with simulated keys, bearings in degrees,
// the view centre, and curve flattening into a buffer of fixed size that counts in eighths of a
// unit.
struct Pt {
    int16_t x, y;
};

// The transform changes its arguments in place, so the helper works on a copy. Inputs must fit in
// 16 bits, as the casts would wrap larger ones.
Pt Basic(PointTransformer& t, int x, int y) {
    Pt p{int16_t(x), int16_t(y)};
    t.TransformPointBasic(p.x, p.y);
    return p;
}

Pt Full(PointTransformer& t, int x, int y) {
    Pt p{int16_t(x), int16_t(y)};
    t.TransformPoint(p.x, p.y);
    return p;
}

TEST(PointTransformer, ResetLeavesEveryPointAlone) {
    PointTransformer t;
    // Each setting is moved off its neutral value first, so a reset that forgot one of them would
    // shift some point below.
    t.SetScalePercent(50, 50);
    t.SetRotationAngle(33);
    t.SetMirrorX(4);
    t.SetSlant(10, 0);
    t.SetMoveOffset(3, 3);
    t.ResetTransform();
    for (auto [x, y] : {std::pair{0, 0}, {123, -456}, {-32768, 32767}}) {
        Pt a = Basic(t, x, y), b = Full(t, x, y);
        EXPECT_EQ(a.x, x);
        EXPECT_EQ(a.y, y);
        EXPECT_EQ(b.x, x);
        EXPECT_EQ(b.y, y);
    }
}

TEST(PointTransformer, ScaleRotateMirrorSlantAndMove) {
    PointTransformer t;
    // The percentage is a change in size, not the size itself: 20 means a factor of 1.2, and 0
    // leaves the axis alone.
    t.SetScalePercent(20, 0);
    Pt p = Full(t, 100, 50);
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 50);
    // A new percentage replaces the old one. If they multiplied, -7 would go to -12 instead of
    // -10.
    t.SetScalePercent(50, 50);
    EXPECT_EQ(Full(t, -7, 3).x, -10); // -10.5 truncates toward zero

    t.ResetTransform();
    t.SetRotationAngle(90); // clockwise in y-up coordinates
    p = Full(t, 100, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -100);

    // Mirror then scale in the basic form, scale then mirror in the full one.
    t.ResetTransform();
    t.SetMirrorX(500);
    t.SetScalePercent(100, 0);
    // The mirror maps x to 500 - x. Basic gives (500 - 100) * 2 = 800, full gives 500 - 100 * 2 =
    // 300.
    EXPECT_EQ(Basic(t, 100, 0).x, 1000 - 200);
    EXPECT_EQ(Full(t, 100, 0).x, 500 - 200);

    t.ResetTransform();
    t.SetSlant(50, 0);
    // The slant adds half of y to x: 10 + 100 * 0.5 = 60.
    p = Full(t, 10, 100);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 100);

    t.ResetTransform();
    t.SetScaleFactors(1.5, -0.5);
    t.SetMoveOffset(10, 20);
    p = Basic(t, 3, 5);
    EXPECT_EQ(p.x, 14); // nearest of 4.5 (to even), then the move
    // 5 * -0.5 = -2.5 goes to the even neighbour -2, then 20 is added. The basic form rounds here
    // where the full form above truncates.
    EXPECT_EQ(p.y, 18);

    t.ResetTransform();
    t.SetScalePercent(900, 0); // beyond 16 bits the point saturates
    EXPECT_EQ(Full(t, 30000, 0).x, 32767);
}

TEST(PointTransformer, ConstrainedDragsHoldTheOffsetToOneAxis) {
    platform::UseHeadlessBackend(200, 200);
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Drag";
    RegisterClass(&wc);
    HWND w = CreateWindow("Drag", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    // The window needs the focus before the key goes down, as simulated keys go to the focused
    // window.
    SetFocus(w);
    hl::KeyDown(VK_SHIFT);
    hl::RunUntilIdle();
    PointTransformer t;
    // The longer component survives: 10 against 3 keeps x. The point starts at the origin, so the
    // result is the offset itself.
    t.SetMoveOffset(10, -3);
    int16_t x = 0, y = 0;
    t.TransformPointBasicConstrained(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(t.MoveY, 0); // stored back for the later points
    // With equal components x is kept and y is dropped.
    t.SetMoveOffset(5, 5);
    x = y = 0;
    t.TransformPointConstrained(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    hl::KeyUp(VK_SHIFT);
    hl::RunUntilIdle();
    t.SetMoveOffset(5, 5);
    x = y = 0;
    t.TransformPointBasicConstrained(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    platform::UseHeadlessBackend(200, 200);
}

TEST(PolarOffset, MovesAlongABearing) {
    PolarOffset p;
    EXPECT_EQ(p.RadiusX, 0);
    p.SetOffsetRadii(10, 20);
    int16_t x = 0, y = 0;
    // Bearings are degrees clockwise from straight up, and 450 wraps to 90. The x radius goes with
    // the sine and the y radius with the cosine, hence 100 + 10 and an unchanged y.
    p.OffsetPoint(100, 100, x, y, 450);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 100);
    p.OffsetPoint(100, 100, x, y, 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    p.OffsetPoint(100, 100, x, y, -90);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 100);
    EXPECT_NEAR(p.SinDeg(1e12), p.SinDeg(std::fmod(1e12, 360.0)), 1e-9); // no endless loop
}

TEST(PointTransformer, ViewCentreInFontUnits) {
    EditRecord r;
    r.VisibleLeft = -800;
    r.VisibleRight = 1600;
    r.VisibleTop = 4000;
    r.VisibleBottom = -4015;
    int16_t x = 0, y = 0;
    ViewCentreX(r, x);
    ViewCentreY(r, y);
    // (-800 + 1600) / 16 = 50: halving gives the centre and the other factor of 8 turns view units
    // into font units.
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0); // -15 / 16 truncates
}

TEST(FlattenCurveToList, SmallCurveGivesNinePointsInEighths) {
    OutlineBuffer b;
    EXPECT_EQ(FlattenCurveToList(0, 0, 5, 10, 15, 10, 20, 0, b), 0);
    EXPECT_EQ(b.ContourPointCounts[0], 9);
    EXPECT_EQ(b.Points[0].x, 0);
    EXPECT_EQ(b.Points[8].x, 160);
    EXPECT_EQ(b.Points[8].y, 0);
    EXPECT_EQ(b.Points[4].x, 80); // the curve's midpoint
    // At the middle y is (0 + 3 * 10 + 3 * 10 + 0) / 8 = 7.5, which is 60 eighths and so needs no
    // rounding.
    EXPECT_EQ(b.Points[4].y, 60);
}

TEST(FlattenCurveToList, StopsAtTheBufferAndKeepsTheEnd) {
    OutlineBuffer b;
    // Control points far out, so that the subdivision would need more room.
    EXPECT_EQ(FlattenCurveToList(-4000, -4000, 250000, 250000, -250000, 250000, 4000, -4000, b),
              -1);
    // A full buffer is reported by -1, yet the contour stays usable: the count stops at the limit
    // and the last slot holds the curve's true end, 4000 * 8 = 32000.
    EXPECT_EQ(b.ContourPointCounts[0], OUTLINE_MAX_POINTS);
    EXPECT_EQ(b.Points[OUTLINE_MAX_POINTS - 1].x, 32000);
    EXPECT_EQ(b.Points[OUTLINE_MAX_POINTS - 1].y, -32000);
}

} // namespace
