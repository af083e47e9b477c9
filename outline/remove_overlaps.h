// Remove Overlaps: rebuilds the contours of a glyph that cross as the
// boundary of the area they fill under the nonzero rule, so that no two
// contours overlap and none crosses itself; a contour that crosses nothing
// keeps its own segments. Curves stay curves; they are split where they
// cross, touch or run along another segment.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <array>
#include <string>
#include <vector>

// Results of the path cutters besides 0 and -1.
constexpr int CUT_STOPPED = -99;
constexpr int CUT_REFUSED = -2;

// A closed polygon in font units (doubles), the flattened form of a contour.
struct FlatContour {
    std::vector<double> x, y;
};

// Flattens the record's path commands (lines, closepaths, curves; flex must
// have become curves) into closed polygons within `tolerance` font units.
std::vector<FlatContour> FlattenOutline(const EditRecord& record, double tolerance);

// Nonzero winding of a set of polygons sampled on a grid of rows.
class WindingSampler {
  public:
    explicit WindingSampler(const std::vector<FlatContour>& contours);
    // Winding number at every x of the row at height y (x ascending).
    void SampleRow(double y, const std::vector<double>& xs, std::vector<int>& out) const;
    int WindingAt(double x, double y) const;
    // Box of every point (left, bottom, right, top); false when empty.
    bool Bounds(double& l, double& b, double& r, double& t) const;

  private:
    // The edges crossing a height y, with y0 <= y < y1 or the other way.
    template <class Visit> void ForEachEdgeAcross(double y, Visit visit) const;
    int BandOf(double y) const;

    std::vector<FlatContour> Contours;
    // Every edge (x0, y0, x1, y1 in the contours' order) and, per band of
    // heights, the edges whose height range meets it: a row reads only the
    // edges of its band.
    std::vector<std::array<double, 4>> Edges;
    std::vector<std::vector<int>> Bands;
    double BandBottom = 0, BandHeight = 1;
};

// Compares two outlines on a grid of about `cells` x `cells` samples over the
// union of their boxes: false when a sample further than `margin` units from
// both outlines is filled in one and not in the other, or when the second has
// a winding other than 0 or +-1 there. `mismatches` counts the bad samples.
bool SameFilledArea(const std::vector<FlatContour>& expected,
                    const std::vector<FlatContour>& actual, int cells, double margin,
                    int* mismatches = nullptr, bool requireSingleWinding = true);

// The engine of Remove Overlaps on one record. The window's queue is polled
// for Escape (0: not polled). Results: 0 rebuilt (`changed` tells whether
// the outline differs), -1 nothing to do, CUT_REFUSED when the outline
// could not be rebuilt soundly (the record is unchanged and `message` says
// why), CUT_STOPPED for Escape (the record is unchanged).
class OverlapRemover {
  public:
    OverlapRemover(EditRecord& owner, HWND cutWindow);
    int Run(bool& changed, std::string& message);

  private:
    EditRecord& Owner;
    HWND CutWindow;
};

// A straight cut through the outline, from (x1, y1) to (x2, y2).
struct KnifeLine {
    double x1, y1, x2, y2;
};

// The shared engine: rebuilds the crossing contours as the boundary of
// their filled area and keeps the others as they are; with a knife, only
// the contours the knife crosses are rebuilt, their area cut along the
// knife where it lies inside, and the cut pieces on the knife's left are
// selected (-1 when the knife cuts no filled part). Results as
// OverlapRemover::Run.
int RebuildFilledArea(EditRecord& owner, HWND cutWindow, const KnifeLine* knife, bool& changed,
                      std::string& message);

// The commands of a record's path as the remover sees them; the second form
// also tells where each closed subpath starts. Used to tell whether the
// rebuild changed anything.
struct PathSignatureEntry {
    int kind; // 0 moveto, 1 line, 2 curve
    int16_t pts[8];
    bool operator==(const PathSignatureEntry&) const = default;
};
std::vector<PathSignatureEntry> PathSignature(const EditRecord& record);
