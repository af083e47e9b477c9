// The drawing tools' shape path and its builders.
#include "outline/shape_path.h"

#include "outline/geometry_routines.h"
#include "shell/window_routines.h"

#include <cmath>
#include <cstdlib>

namespace {

int16_t I16(int v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// To the nearest integer, ties to even.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

struct Box {
    int x1, y1, x2, y2;
};

Box RectangleBox(int x1, int y1, int x2, int y2, bool fromCentre, bool square) {
    double d = PointDistance(x1, y1, x2, y2);
    if (fromCentre && square) {
        int h = RoundEven(d * std::sqrt(0.5));
        if (x2 > x1)
            h = -h;
        return {x1 - h, y1 - h, x1 + h, y1 + h};
    }
    if (fromCentre)
        return {2 * x1 - x2, 2 * y1 - y2, x2, y2};
    if (square) {
        int h = std::abs(RoundEven(d * std::sqrt(0.5)));
        return {x1, y1, x1 > x2 ? x1 - h : x1 + h, y1 > y2 ? y1 - h : y1 + h};
    }
    return {x1, y1, x2, y2};
}

} // namespace

int PathElement::CopyElementTo(std::vector<PathElement>& list) const {
    if (ElementKind == PATH_ARC)
        return -1;
    PathElement copy = *this;
    copy.FitDistance = 0;
    list.push_back(copy);
    return 0;
}

PathElement InitPathPoint(int x, int y) {
    PathElement e;
    e.ElementKind = PATH_POINT;
    e.PointX = I16(x), e.PointY = I16(y);
    return e;
}

PathElement InitPathLine(int x, int y, int x2, int y2) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_LINE;
    e.SecondX = I16(x2), e.SecondY = I16(y2);
    return e;
}

PathElement InitPathCurve(int x, int y, int c1x, int c1y, int c2x, int c2y) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_CURVE;
    e.Control1X = I16(c1x), e.Control1Y = I16(c1y);
    e.Control2X = I16(c2x), e.Control2Y = I16(c2y);
    return e;
}

PathElement InitPathArc(int x, int y, int cx, int cy, int tension) {
    PathElement e = InitPathPoint(x, y);
    e.ElementKind = PATH_ARC;
    e.SecondX = I16(cx), e.SecondY = I16(cy);
    e.Tension = I16(tension);
    return e;
}

bool ShapePath::Shift() const {
    return ShiftHeld ? ShiftHeld() : IsShiftDown();
}

void ShapePath::SetPathStart(int x, int y) {
    PathStartX = I16(x);
    PathStartY = I16(y);
}

void ShapePath::SetPathParameter(int value) {
    AnchorCommandIndex = I16(value);
}

void ShapePath::AddPathPoint(int x, int y) {
    if (Shift() && !Elements.empty()) {
        int lx = Elements.back().PointX, ly = Elements.back().PointY;
        if (std::abs(lx - x) < std::abs(ly - y))
            x = lx;
        else
            y = ly;
    }
    Elements.push_back(InitPathPoint(x, y));
}

void ShapePath::AddPathLine(int x, int y, int x2, int y2) {
    if (Shift()) {
        if (std::abs(x2 - x) < std::abs(y2 - y))
            x2 = x;
        else
            y2 = y;
    }
    Elements.push_back(InitPathLine(x, y, x2, y2));
}

void ShapePath::AddPathArc(int x, int y, int cx, int cy, int tension) {
    Elements.push_back(InitPathArc(x, y, cx, cy, tension));
}

uint8_t ShapePath::GetElementKind(int i) const {
    return i >= 0 && i < Count() ? Elements[i].ElementKind : 0;
}

int ShapePath::GetElementPoint(int i, int16_t& x, int16_t& y) const {
    if (i < 0 || i >= Count())
        return -1;
    x = Elements[i].PointX;
    y = Elements[i].PointY;
    return 0;
}

int ShapePath::GetElementTension(int i, int16_t& t) const {
    if (i < 0 || i >= Count() || Elements[i].ElementKind != PATH_ARC)
        return -1;
    t = Elements[i].Tension;
    return 0;
}

int ShapePath::GetElementLine(int i, int16_t& x, int16_t& y, int16_t& x2, int16_t& y2) const {
    if (i < 0 || i >= Count())
        return -1;
    const PathElement& e = Elements[i];
    x = e.PointX, y = e.PointY, x2 = e.SecondX, y2 = e.SecondY;
    return 0;
}

int ShapePath::GetElementCurve(int i, int16_t& x, int16_t& y, int16_t& c1x, int16_t& c1y,
                               int16_t& c2x, int16_t& c2y) const {
    if (i < 0 || i >= Count() || Elements[i].ElementKind != PATH_CURVE)
        return -1;
    const PathElement& e = Elements[i];
    x = e.PointX, y = e.PointY;
    c1x = e.Control1X, c1y = e.Control1Y, c2x = e.Control2X, c2y = e.Control2Y;
    return 0;
}

void ShapePath::GetPathStart(int16_t& x, int16_t& y) const {
    x = PathStartX;
    y = PathStartY;
}

int ShapePath::GetLastPoint(int16_t& x, int16_t& y) const {
    return Elements.empty() ? -1 : GetElementPoint(Count() - 1, x, y);
}

int ShapePath::GetElementEndPoint(int i, int16_t& x, int16_t& y) const {
    if (i < 0 || i >= Count())
        return -1;
    const PathElement& e = Elements[i];
    if (e.ElementKind == PATH_LINE) {
        x = e.SecondX, y = e.SecondY;
    } else if (e.ElementKind == PATH_POINT) {
        const PathElement& from = i == 0 ? e : Elements[i - 1];
        x = from.PointX, y = from.PointY;
    }
    return 0;
}

int ShapePath::GetLastEndPoint(int16_t& x, int16_t& y) const {
    return Elements.empty() ? -1 : GetElementEndPoint(Count() - 1, x, y);
}

bool ShapePath::HasDistinctPoints() const {
    for (const PathElement& e : Elements)
        if (e.PointX != Elements[0].PointX || e.PointY != Elements[0].PointY)
            return true;
    return false;
}

void ShapePath::BuildRectangle(int x1, int y1, int x2, int y2, bool fromCentre, bool square) {
    Box b = RectangleBox(x1, y1, x2, y2, fromCentre, square);
    auto add = [this](int x, int y) { AddPathPoint(x, y); };
    if (b.x1 > b.x2) {
        add(b.x2, b.y2), add(b.x1, b.y2), add(b.x1, b.y1), add(b.x2, b.y1);
    } else {
        add(b.x1, b.y1), add(b.x1, b.y2), add(b.x2, b.y2), add(b.x2, b.y1);
    }
}

void ShapePath::BuildRoundedRectangle(int x1, int y1, int x2, int y2, int radius, bool fromCentre,
                                      bool square) {
    Box b = RectangleBox(x1, y1, x2, y2, fromCentre, square);
    int rx = radius, ry = radius;
    int m = std::min(std::abs(b.x1 - b.x2), std::abs(b.y1 - b.y2));
    if (2 * radius > m)
        rx = ry = m / 2;
    if (b.y1 < b.y2)
        ry = -ry;
    auto point = [this](int x, int y) { Elements.push_back(InitPathPoint(x, y)); };
    auto arc = [this](int x, int y, int cx, int cy) {
        Elements.push_back(InitPathArc(x, y, cx, cy, 100));
    };
    if (b.x1 > b.x2) {
        rx = -rx;
        point(b.x1, b.y1 - ry);
        arc(b.x1 + rx, b.y1, b.x1, b.y1);
        point(b.x2 - rx, b.y1);
        arc(b.x2, b.y1 - ry, b.x2, b.y1);
        point(b.x2, b.y2 + ry);
        arc(b.x2 - rx, b.y2, b.x2, b.y2);
        point(b.x1 + rx, b.y2);
        arc(b.x1, b.y2 + ry, b.x1, b.y2);
    } else {
        point(b.x1 + rx, b.y1);
        arc(b.x1, b.y1 - ry, b.x1, b.y1);
        point(b.x1, b.y2 + ry);
        arc(b.x1 + rx, b.y2, b.x1, b.y2);
        point(b.x2 - rx, b.y2);
        arc(b.x2, b.y2 + ry, b.x2, b.y2);
        point(b.x2, b.y1 - ry);
        arc(b.x2 - rx, b.y1, b.x2, b.y1);
    }
}

void ShapePath::BuildEllipse(int x1, int y1, int x2, int y2, int tension, bool fromCentre,
                             bool circle) {
    Box b;
    if (fromCentre) {
        b = RectangleBox(x1, y1, x2, y2, true, circle);
    } else {
        // The ellipse runs close to the dragged corners.
        int dx = x2 - x1, dy = y2 - y1;
        auto widen = [](int v) { return RoundEven(v * 0.2075); };
        if (Shift()) {
            int h = RoundEven(PointDistance(x1, y1, x2, y2) * std::sqrt(0.5));
            dx = dx < 0 ? -h : h;
            dy = dy < 0 ? -h : h;
            b = {x1 - widen(dx), y1 - widen(dy), x1 + dx + widen(dx), y1 + dy + widen(dy)};
        } else {
            b = {x1 - widen(dx), y1 - widen(dy), x2 + widen(dx), y2 + widen(dy)};
        }
    }
    int midX = b.x1 + (b.x2 - b.x1) / 2, midY = b.y2 + (b.y1 - b.y2) / 2;
    auto arc = [this, tension](int x, int y, int cx, int cy) {
        Elements.push_back(InitPathArc(x, y, cx, cy, tension));
    };
    Elements.push_back(InitPathPoint(midX, b.y1));
    if (b.x1 > b.x2) {
        arc(b.x2, midY, b.x2, b.y1);
        arc(midX, b.y2, b.x2, b.y2);
        arc(b.x1, midY, b.x1, b.y2);
        arc(midX, b.y1, b.x1, b.y1);
    } else {
        arc(b.x1, midY, b.x1, b.y1);
        arc(midX, b.y2, b.x1, b.y2);
        arc(b.x2, midY, b.x2, b.y2);
        arc(midX, b.y1, b.x2, b.y1);
    }
}
