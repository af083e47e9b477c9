// Small numeric routines shared by the outline commands, the path cutters,
// the shape paths and the tracing: directions and angles in degrees,
// orientation and crossing tests of segments, intersection points and
// distances. Plain functions over font-unit integer coordinates.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <cstdint>

// Degrees per radian.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// A straight piece from A = (x1, y1) to B = (x2, y2).
struct Segment {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// Math angle of (dx, dy): counter-clockwise from +x, -180 <= angle < 180.
// 0, or -1 for the zero vector (angle untouched).
int DirectionAngle(int dx, int dy, double& angle);
// Bearing of (dx, dy): clockwise from +y, 0 <= angle < 360. 0, or -1 for the
// zero vector (angle untouched).
int DirectionAngle360(int dx, int dy, double& angle);
// b - a folded into -180 <= d < 180 (math angles).
double AngleDifference(double a, double b);
// 0..7: the even classes lie exactly on an axis (0 up, 2 right, 4 down, 6 left).
int DirectionClass(double angle);
// The bearing halfway between two bearings, turned by +90; 0.
int MeanAngle(double a, double b, double& angle);
// Turn of P0 -> P1 -> P2: 1 counter-clockwise, -1 clockwise, with the
// collinear tie-breaks (behind P0: -1, beyond P1: 1, on P0 P1: 0).
int Orientation(PointI16 p0, PointI16 p1, PointI16 p2);
bool IsDegenerateSegment(const Segment& s);
// Whether the segments cross or touch; consecutive path segments (the end of
// one is the start of the other) and degenerate segments do not.
bool SegmentsIntersect(const Segment& s1, const Segment& s2);
// Crossing point of the two lines and its fractions along each segment;
// 0, or -1 for parallel lines (nothing written).
int SegmentIntersection(const Segment& s1, const Segment& s2, int16_t& x, int16_t& y, double& t1,
                        double& t2);
// Never false when the segment crosses the curve with control points p1..p4.
bool SegmentMayCrossHull(const Segment& s, PointI16 p1, PointI16 p2, PointI16 p3, PointI16 p4);
// Whether the bounding boxes of two sets of four points overlap.
bool HullBoxesOverlap(const PointI16 a[4], const PointI16 b[4]);
// Whether two rectangles (normalised first) intersect or touch.
bool RectsOverlap(const RECT& r1, const RECT& r2);
double PointDistance(int x1, int y1, int x2, int y2);
// The point `distance` beyond B on the ray from A through B (A when A = B); 0.
int ExtendSegment(int ax, int ay, int bx, int by, double distance, int16_t& x, int16_t& y);
// Distance of P from the line through L1 and L2.
double PointLineDistance(int l1x, int l1y, int l2x, int l2y, int px, int py);
