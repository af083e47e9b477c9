// The base of every outline command: one charstring operator (or a guide
// line or blue zone) of the glyph being edited, with its absolute points,
// its display-item range, selection state and the chain of subroutines it
// was read from. The virtual operations keep one fixed order.
#pragma once

#include "common/edit_record.h"
#include "font/operand_stack.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplayItem;
class SubrUsageTable;
struct OutlineBuffer;

using DisplayItemList = std::vector<DisplayItem*>;
// Crossing points found by the path cutters, in eighths.
using CutPointList = std::vector<PointI16>;

constexpr int16_t KIND_HSTEM = 1;
constexpr int16_t KIND_VSTEM = 3;
constexpr int16_t KIND_VMOVETO = 4;
constexpr int16_t KIND_RLINETO = 5;
constexpr int16_t KIND_HLINETO = 6;
constexpr int16_t KIND_VLINETO = 7;
constexpr int16_t KIND_SBW = 7; // shares vlineto's code: every path-kind test includes it
constexpr int16_t KIND_RRCURVETO = 8;
constexpr int16_t KIND_CLOSEPATH = 9;
constexpr int16_t KIND_HSBW = 13;
constexpr int16_t KIND_ENDCHAR = 14;
constexpr int16_t KIND_RMOVETO = 21;
constexpr int16_t KIND_HMOVETO = 22;
constexpr int16_t KIND_VHCURVETO = 30;
constexpr int16_t KIND_HVCURVETO = 31;
constexpr int16_t KIND_FLEX = 40;
constexpr int16_t KIND_HFLEX = 41;
constexpr int16_t KIND_VFLEX = 42;
constexpr int16_t KIND_SEAC = 51;
constexpr int16_t KIND_HTEMP = 71;
constexpr int16_t KIND_VTEMP = 72;
constexpr int16_t KIND_DESCENDER = 80;
constexpr int16_t KIND_BASELINE = 81;
constexpr int16_t KIND_XHEIGHT = 82;
constexpr int16_t KIND_CAPHEIGHT = 83;
constexpr int16_t KIND_ASCENDER = 84;
constexpr int16_t KIND_OTHERBLUE = 98;
constexpr int16_t KIND_BLUEVALUE = 99;

constexpr size_t MAX_COMMAND_NAME = 20;

// Kind tests on the low byte of a kind.
bool IsMovetoKind(int kind);  // 4, 21, 22
bool IsPathKind(int kind);    // 4..9, 14, 21, 22, 30, 31, 41, 42
bool IsSegmentKind(int kind); // 5..9, 30, 31, 41, 42
bool IsCurveKind(int kind);   // 8, 30, 31
bool IsFlexKind(int kind);    // 41, 42

// The coordinate along a horizontal (x) or vertical (y) line, and the one
// across it: what tells a horizontal command's body from a vertical one's.
inline int16_t& Along(PointI16& p, bool horizontal) {
    return horizontal ? p.x : p.y;
}
inline int16_t& Across(PointI16& p, bool horizontal) {
    return horizontal ? p.y : p.x;
}

// Pushes a delta the way a lineto or moveto of `kind` pops it: the one
// coordinate of the horizontal and vertical forms, both for the others.
void PushDeltaOperands(int kind, int horizontalKind, int verticalKind, int dx, int dy);

// A moveto opened a subpath no closepath has closed yet.
extern uint8_t SubpathOpen;
// A stem, guide, zone or curve was deselected (the window redraws).
extern uint8_t HintDeselected;
// A guide height or blue pair was written back into font-level data.
extern uint8_t FontMetricsChanged;
// Parameter at which the body of a selected curve was last grabbed.
extern double GrabbedCurveParam;

// A 32-bit sum held within the 16-bit range.
int16_t Clamp16(int32_t value);

// The command constructors write the reader's subpath state (SubpathOpen
// and the record's SubpathStart); code that builds commands outside a
// reading keeps the state of a reading under way with one of these.
struct SubpathStateKeeper {
    explicit SubpathStateKeeper(EditRecord& record)
        : Record(record), Open(SubpathOpen), Start(record.SubpathStart) {}
    ~SubpathStateKeeper() {
        SubpathOpen = Open;
        Record.SubpathStart = Start;
    }
    SubpathStateKeeper(const SubpathStateKeeper&) = delete;
    SubpathStateKeeper& operator=(const SubpathStateKeeper&) = delete;
    EditRecord& Record;
    uint8_t Open;
    PointI16 Start;
};

class OutlineCommand {
  public:
    OutlineCommand(EditRecord& owner, int16_t kind);
    OutlineCommand(const OutlineCommand&) = delete;
    OutlineCommand& operator=(const OutlineCommand&) = delete;

    // 1
    virtual ~OutlineCommand();
    // 2..7: display items and drag feedback
    virtual void BuildDisplayItems(DisplayItemList& list);
    virtual void DrawCommand(HDC dc);
    virtual void AddDragFeedback(int dx, int dy);
    virtual void AddStartMoveFeedback(int x, int y);
    virtual void AddEndMoveFeedback(int x, int y);
    virtual void AddMoveFeedback(int dx, int dy);
    // 8..21: points and directions
    virtual int IndexInList() const;
    virtual bool IsDegenerate();
    virtual int GetStartPoint(int16_t& x, int16_t& y);
    virtual int GetEndPoint(int16_t& x, int16_t& y);
    virtual int GetControlPoints(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
    // S, C1, C2, J, C3, C4, E, R of a flex.
    virtual int GetAllPoints(PointI16 (&points)[8]);
    virtual int StartDirection(double& angle);
    virtual int SegmentDirection(double& angle);
    virtual int CornerAngle(double& angle);
    virtual int ComputeOffsetPoint();
    virtual int GetOffsetPoint(int16_t& x, int16_t& y);
    virtual int SetOffsetPoint(int x, int y);
    virtual int MoveEndToOffsetPoint();
    virtual int ReapplyHandleRatios();
    // 22..25: text and encoding
    virtual void WriteCommandText(std::string& text) = 0;
    virtual void WriteSubrPrefix(std::string& text);
    // The subroutine call of a run; -1 when the command's own bytes are to
    // be written (it belongs to no subroutine), 0 otherwise.
    virtual int EncodeCommand();
    virtual int EncodeCommandReversed();
    // 26..32: neighbours and subroutines
    virtual bool IsPrevSelected();
    virtual bool IsNextSelected();
    virtual void NoteSubrSelection();
    virtual int DropSubrSelection(int number, int sequence);
    virtual int PutIntoSubr(int n);
    virtual void RemoveFromSubrs();
    virtual void RenumberSubrs(const SubrUsageTable& table);
    // 33..47: hits and selection
    virtual bool HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int flag) = 0;
    virtual void SelectIfHit();
    virtual void DeselectIfHit();
    virtual void DeselectIfNotHit();
    // rect in font units, top above bottom.
    virtual void ToggleSelectionInRect(const RECT& rect);
    virtual bool TransformSelectedPoints() = 0;
    virtual void ExtendHitToSubrRun();
    virtual void ExtendSelectionToSubrRun();
    virtual void MarkSubrRunForward(int n);
    virtual void MarkSubrRunBackward(int n);
    virtual void SelectCommand();
    virtual void AddToExtent();
    virtual void DeselectCommand();
    virtual void RepaintIfChanged();
    virtual void ClearChanged();
    // 48..58: moves and insertions
    virtual void MoveStartBy(int dx, int dy);
    virtual void MoveEndBy(int dx, int dy);
    virtual void TransformStart();
    virtual void TransformEnd();
    virtual void MoveCommandBy(int dx, int dy);
    virtual void SetPoints(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void SetAllPoints(const PointI16 (&points)[8]);
    virtual bool InsertCurveAfter();
    virtual bool InsertHFlexAfter();
    virtual bool InsertVFlexAfter();
    virtual bool InsertLineAfter();
    // 59..64: segment tests and splits
    virtual bool HitTestSegment(int x, int y);
    virtual bool HitTestEndPoint(int x, int y);
    virtual bool SplitAtClick(int x, int y);
    virtual bool SplitAtParameter(double t);
    virtual bool InsertNodeAtClick(int x, int y);
    virtual bool InsertNodeAtPoint(double t, int x, int y);
    // 65..71: deletion, copies, composites
    // When selected, takes the command out of the list (retired there, so
    // that it outlives the call; see DeleteSelectedCommand); true when
    // something was done.
    virtual bool DeleteIfSelected() = 0;
    virtual int CopyCommandTo(OutlineCommand& target);
    virtual int CloneCommand(CommandCollection& target) = 0;
    virtual int ConvertToCurves();
    virtual int DecomposeSeac();
    virtual int MoveAccentCommands(int dx, int dy);
    virtual int SetAccentOffset(int x, int y);
    // 72..74: path cutters
    virtual bool FindLaterIntersections(OutlineBuffer& segment, OutlineBuffer& scratch,
                                        CutPointList& cuts);
    virtual int InitCutSegment(OutlineBuffer& buffer);
    virtual bool IntersectWithSegment(OutlineBuffer& segment, OutlineBuffer& scratch,
                                      CutPointList& cuts);

    bool IsSelected() const { return NotSelected == 0; }
    bool InSubr() const { return SubrChain.StackHasItems(); }
    // Neighbours in the owner's command list (nullptr at the ends or when
    // the command is in no list); for any command but a stem, stem hints in
    // between (a hint replacement inside a path) are passed over.
    OutlineCommand* PrevCommand() const;
    OutlineCommand* NextCommand() const;
    // Takes the command out of the owner's list; it is retired there rather
    // than freed, as the command taking itself out is still running.
    void RetireFromList();

    EditRecord* Owner;
    int16_t Kind;
    PointI16 P0, P1, P2, P3;
    int16_t DisplayFirst = 0;
    int16_t DisplayEnd = 0;
    int16_t EntryIndex = 0;
    std::string Name;
    uint8_t DragPart = 0;
    uint8_t NotSelected = 1;
    uint8_t Hit = 0;
    uint8_t Marked = 0;
    uint8_t Changed = 0;
    BoundedStack SubrChain;
    int16_t SourceIndex = 0;

  protected:
    // Whether the base's subroutine step leaves the command's own bytes to
    // be written.
    bool WritesOwnBytes() { return OutlineCommand::EncodeCommand() == -1; }
    // The shared start of the four insertions: the node is this command's
    // end point; false when not selected.
    bool InsertAfterNode(int kind, PointI16 node);
    // Display items of [first, end) selected or not, drawn into CurrentDC.
    void ShowItemsSelected(bool selected);
    // The selection of commands with handles (stems, guides, zones, curves,
    // flexes): a selected one widens the extent by its items, and
    // deselecting one has the window redrawn, as its handles go.
    void SelectWideningExtent();
    void DeselectForRedraw();
};

// The settings the commands read (the defaults while none are loaded).
struct Settings;
const Settings& CommandSettings();
// Inserts the default line, curve or flex of a node insertion (what: 0
// line, 1 curve, 2 hflex, 3 vflex) at `index`, moving `following`'s start;
// `self` is deselected and the new command selected. The owner's
// CurrentPoint must hold the node.
bool InsertNodeBefore(OutlineCommand& self, int what, int index, OutlineCommand* following);

// The reader's exact current point: kept with CurrentPoint so that a glyph
// that moves by fractions (a b div) is read at its rounded absolute
// positions and never drifts. Where other code moved CurrentPoint since,
// CurrentPoint itself counts.
struct ExactPoint {
    double x = 0, y = 0;
    static ExactPoint Current(const EditRecord& record);
    // Moves by (dx, dy) and gives the rounded position.
    PointI16 Step(double dx, double dy);
    // The record's current point becomes this one (and its rounding).
    void MakeCurrent(EditRecord& record) const;
};

// Runs DeleteIfSelected and frees what it took out of the list; true when
// something was done.
bool DeleteSelectedCommand(OutlineCommand* command);
// Index of the first command at or after start whose Name contains the
// pattern (case-sensitive); -1 when none.
int FindNextCommandByName(const EditRecord& record, int start, const std::string& pattern);
// The same searching backward from start (clamped to the last index).
int FindPrevCommandByName(const EditRecord& record, int start, const std::string& pattern);
