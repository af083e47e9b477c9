// The autohinter: finds horizontal and vertical stems in a glyph's
// flattened outline. Edges are runs of points at one y (or one x); an edge
// with ink beyond it pairs with a later edge with ink before it when their
// distance is an allowed stem width and the two face each other along
// their runs. Which side of an edge holds ink comes from its contour's
// direction and nesting, so outlines drawn the wrong way round are hinted
// alike. Overlapping candidates form a group that gives one stem, the pair
// most directly across; no two stems of one direction overlap. A glyph
// without a vertical stem gets one over its whole width.
#pragma once

#include "common/edit_record.h"
#include "font/outline_buffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GlyphProgram;
class GlyphRenderer;
class Type1Font;

constexpr int HINT_MAX_EDGES = 256;
constexpr int HINT_MAX_STEMS = 33;
constexpr int HINT_MAX_GROUPS = 32;
constexpr int HINT_MAX_CANDIDATES = 64;

// Direction codes of an edge: a run that is a local extremum, toward + or
// -; a straight step of more than 40 units, toward + or -.
constexpr uint8_t EDGE_BACKWARD = 0;
constexpr uint8_t EDGE_FORWARD = 1;
constexpr uint8_t EDGE_STEP_BACKWARD = 2;
constexpr uint8_t EDGE_STEP_FORWARD = 3;

struct HintEdge {
    int16_t Position = 0;   // midpoint along the run
    int16_t Coordinate = 0; // y of a horizontal edge, x of a vertical one
    uint8_t Direction = 0;
    uint8_t Long = 0;         // run longer than 2 units
    uint8_t InkAfter = 0;     // the ink lies toward + of the coordinate
    int16_t From = 0, To = 0; // the run's extent along it, From <= To
};

struct HintStem {
    int16_t Low = 0;
    int16_t High = 0;
    bool operator==(const HintStem&) const = default;
};

// What did not fit the hinter's tables for the last glyph; zero when
// everything did.
struct HintOverflow {
    int Edges = 0;
    int Stems = 0;
    int Candidates = 0;
    bool Any() const { return Edges + Stems + Candidates > 0; }
};

class AutoHinter {
  public:
    AutoHinter(EditRecord& record, Type1Font& font);
    virtual ~AutoHinter();
    AutoHinter(const AutoHinter&) = delete;
    AutoHinter& operator=(const AutoHinter&) = delete;

    // Flattens the glyph (by name, or the given program); 0 or the
    // renderer's error.
    virtual int LoadHintGlyph(const std::string& name);
    virtual int LoadHintProgram(const GlyphProgram& program);
    virtual void CollectHorizontalEdges();
    virtual void CollectVerticalEdges();
    virtual void SortHorizontalEdges();
    virtual void SortVerticalEdges();
    virtual void FindHorizontalStems();
    virtual void FindVerticalStems();
    virtual void AddSerifHints();
    virtual void AddGhostHints();
    virtual int AddHStemHint(int low, int high);
    virtual int AddVStemHint(int low, int high);
    virtual bool HStemIsFree(int low, int high) const;
    virtual bool VStemIsFree(int low, int high) const;
    virtual bool HasForwardEdgeAt(int y) const;
    virtual bool HasBackwardEdgeAt(int y) const;
    virtual bool InBlueZone(int y) const;
    virtual bool SnapHStemWidth(int width, int& snapped) const;
    virtual bool SnapVStemWidth(int width, int& snapped) const;

    // Every step of hinting the loaded outline with the record's settings.
    void HintLoadedOutline();

    EditRecord& Record;
    Type1Font& Font;
    std::unique_ptr<OutlineBuffer> Buffer;
    std::unique_ptr<GlyphRenderer> Renderer;
    std::vector<HintEdge> HEdges, VEdges;
    std::vector<HintEdge> SortedHEdges, SortedVEdges;
    std::vector<HintStem> HStems, VStems;
    int16_t MinX = 20000, MaxX = -20000, MinY = 20000, MaxY = -20000;
    HintOverflow Overflow;

  private:
    void CollectEdges(bool vertical, std::vector<HintEdge>& out);
    void FindStems(bool vertical);
    void AddZoneHints(int width);
    int AddStem(std::vector<HintStem>& stems, int low, int high, bool vertical);
    std::vector<bool> ContourInkLeft() const;
};

// Replaces every hstem and vstem command of the list by the given stems,
// inserted directly after the side-bearing command (the list's start when
// it has none): horizontal stems first, each list in its order.
void InsertStemHints(EditRecord& owner, CommandCollection& list,
                     const std::vector<HintStem>& hstems, const std::vector<HintStem>& vstems);
