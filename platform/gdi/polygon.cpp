// Polygon fill: a scanline fill over an active edge table, sampling pixel
// centres, with the even-odd (ALTERNATE) and non-zero (WINDING) rules.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cmath>

namespace platform::gdi {
namespace {

struct Edge {
    int y0, y1;     // rows [y0, y1) whose centre the edge crosses
    double x0, y0f; // the upper end point
    double slope;   // dx per dy
    int dir;        // +1 downwards, -1 upwards
    double x;       // crossing on the current row
};

} // namespace

void FillPolygons(DC& dc, const POINT* pts, const int* counts, int polys, int mode,
                  const Paint& p) {
    std::vector<Edge> edges;
    size_t at = 0;
    for (int i = 0; i < polys; ++i) {
        int n = counts[i];
        for (int k = 0; k < n; ++k) {
            POINT a = pts[at + k], b = pts[at + (k + 1) % n];
            if (a.y == b.y) {
                continue;
            }
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            // Rows whose centre y + 0.5 lies in [a.y, b.y).
            Edge e;
            e.y0 = a.y;
            e.y1 = b.y;
            e.x0 = a.x;
            e.y0f = a.y;
            e.slope = static_cast<double>(b.x - a.x) / (b.y - a.y);
            e.dir = dir;
            e.x = 0;
            edges.push_back(e);
        }
        at += n;
    }
    if (edges.empty()) {
        return;
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    int ymin = edges.front().y0, ymax = ymin;
    for (const Edge& e : edges) {
        ymax = std::max(ymax, e.y1);
    }
    RECT box = dc.effClip.Box();
    int y0 = std::max<int>(ymin, box.top - dc.origin.y);
    int y1 = std::min<int>(ymax, box.bottom - dc.origin.y);
    int xClip0 = box.left - dc.origin.x - 1, xClip1 = box.right - dc.origin.x + 1;

    std::vector<Edge*> active;
    size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        while (next < edges.size() && edges[next].y0 <= y) {
            if (edges[next].y1 > y) {
                active.push_back(&edges[next]);
            }
            ++next;
        }
        double yc = y + 0.5;
        size_t w = 0;
        for (Edge* e : active) {
            if (e->y1 > y) {
                e->x = e->x0 + (yc - e->y0f) * e->slope;
                active[w++] = e;
            }
        }
        active.resize(w);
        // Nearly sorted from the previous row: insertion sort.
        for (size_t i = 1; i < active.size(); ++i) {
            Edge* e = active[i];
            size_t j = i;
            while (j > 0 && active[j - 1]->x > e->x) {
                active[j] = active[j - 1];
                --j;
            }
            active[j] = e;
        }
        int wind = 0;
        for (size_t i = 0; i + 1 < active.size(); ++i) {
            wind += mode == WINDING ? active[i]->dir : 1;
            bool inside = mode == WINDING ? wind != 0 : (wind & 1) != 0;
            if (!inside) {
                continue;
            }
            double xa = active[i]->x, xb = active[i + 1]->x;
            int a = static_cast<int>(std::ceil(xa - 0.5));
            int b = static_cast<int>(std::ceil(xb - 0.5));
            a = std::max(a, xClip0);
            b = std::min(b, xClip1);
            if (a < b) {
                FillSpan(dc, y, a, b, p);
            }
        }
    }
}

} // namespace platform::gdi
