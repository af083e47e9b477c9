// The behaviour every outline command shares: subroutine chains and their
// runs, selection, node insertion after a command, copies, list searches.
#include "outline/outline_command.h"

#include "common/settings_record.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "outline/curve_command.h"
#include "outline/display_list.h"
#include "outline/flex_command.h"
#include "outline/line_commands.h"
#include "outline/point_transformer.h"

#include <algorithm>
#include <limits>

// Provides the defaults and shared machinery on which the kinds of outline command build. Queries
// a kind does not override answer -1 or false, so callers must test the result. A hit or selection
// spreads over a subroutine run through Marked, and SelectIfHit then turns the flags into
// selection, display state and Changed. Commands reach their neighbours through their index in the
// owner's list, looked up afresh because edits shift it. New nodes are built through the Operands
// stack and the owner's current point, and deleted commands are retired first and freed once their
// own method has returned.
uint8_t SubpathOpen = 0;
uint8_t HintDeselected = 0;
uint8_t FontMetricsChanged = 0;
double GrabbedCurveParam = 0.0;

const Settings& CommandSettings() {
    static const Settings defaults;
    // Without application settings the defaults apply, built once on the first call, so callers
    // need no null check.
    return AppSettings ? *AppSettings : defaults;
}

int16_t Clamp16(int32_t value) {
    // Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool IsMovetoKind(int kind) {
    int k = kind & 0xFF;
    return k == KIND_VMOVETO || k == KIND_RMOVETO || k == KIND_HMOVETO;
}

// Accepts 4, 14, 21 and 22 in addition to the kinds of IsSegmentKind. The forward walk over a
// subroutine run uses this wider set, the backward walk the narrower one.
bool IsPathKind(int kind) {
    int k = kind & 0xFF;
    return (k >= 4 && k <= 9) || k == 14 || k == 21 || k == 22 || k == 30 || k == 31 || k == 41 ||
           k == 42;
}

bool IsSegmentKind(int kind) {
    int k = kind & 0xFF;
    return (k >= 5 && k <= 9) || k == 30 || k == 31 || k == 41 || k == 42;
}

bool IsCurveKind(int kind) {
    int k = kind & 0xFF;
    return k == KIND_RRCURVETO || k == KIND_VHCURVETO || k == KIND_HVCURVETO;
}

bool IsFlexKind(int kind) {
    int k = kind & 0xFF;
    return k == KIND_HFLEX || k == KIND_VFLEX;
}

// Copies the subroutine calls open at this moment, so the command remembers the chain it was read
// in. The display range starts empty at the end of the list.
OutlineCommand::OutlineCommand(EditRecord& owner, int16_t kind)
    : Owner(&owner), Kind(kind), SubrChain(SubrCallStack) {
    DisplayFirst = static_cast<int16_t>(owner.DisplayList.size());
    DisplayEnd = DisplayFirst;
}

OutlineCommand::~OutlineCommand() = default;

void OutlineCommand::BuildDisplayItems(DisplayItemList&) {}
void OutlineCommand::DrawCommand(HDC) {}
void OutlineCommand::AddDragFeedback(int, int) {}
void OutlineCommand::AddStartMoveFeedback(int, int) {}
void OutlineCommand::AddEndMoveFeedback(int, int) {}
void OutlineCommand::AddMoveFeedback(int, int) {}

int OutlineCommand::IndexInList() const {
    // Gives a negative index for a command outside the list, which the callers here test for.
    return Owner->CommandList.IndexOf(this);
}

bool OutlineCommand::IsDegenerate() {
    return false;
}

int OutlineCommand::GetStartPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = 0;
    return -1;
}

// The zeros are no position; the -1 tells callers to ignore them.
int OutlineCommand::GetEndPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = 0;
    return -1;
}

int OutlineCommand::GetControlPoints(int16_t&, int16_t&, int16_t&, int16_t&) {
    return -1;
}
int OutlineCommand::GetAllPoints(PointI16 (&)[8]) {
    return -1;
}
int OutlineCommand::StartDirection(double&) {
    return -1;
}
int OutlineCommand::SegmentDirection(double&) {
    return -1;
}
int OutlineCommand::CornerAngle(double&) {
    return -1;
}
int OutlineCommand::ComputeOffsetPoint() {
    return -1;
}
int OutlineCommand::GetOffsetPoint(int16_t& x, int16_t& y) {
    x = 0;
    y = 0;
    return -1;
}
int OutlineCommand::SetOffsetPoint(int, int) {
    return -1;
}
int OutlineCommand::MoveEndToOffsetPoint() {
    return -1;
}
int OutlineCommand::ReapplyHandleRatios() {
    return -1;
}

void OutlineCommand::WriteSubrPrefix(std::string& text) {
    // Entries count from 1 at the outermost call: a chain of 5 and then 7 gives "|5", a tab, "|7"
    // and a tab.
    for (int i = 1; i <= SubrChain.StackCount(); ++i)
        text += "|" + std::to_string(SubrChain.EntryAt(i).value) + "\t";
}

int OutlineCommand::EncodeCommand() {
    int b = SubrChain.BottomValue();
    // Consecutive commands of one subroutine are covered by a single call: three commands with the
    // outermost number 5 write 5 and callsubr for the first and nothing for the others.
    if (b != LastEmittedSubr && b >= 0) {
        LastEmittedSubr = static_cast<int16_t>(b);
        Encoder.EncodeNumber(b);
        Encoder.EncodeOperatorCode(CS_CALLSUBR);
    }
    if (SubrChain.StackIsEmpty()) {
        // Leaving the subroutine forgets its number, so a later run of the same one writes its
        // call again. The -1 tells the caller that the command must write its own bytes.
        LastEmittedSubr = -1;
        return -1;
    }
    return 0;
}

int OutlineCommand::EncodeCommandReversed() {
    // The class name is needed: a virtual call would run the derived EncodeCommand and write the
    // segment forwards.
    return OutlineCommand::EncodeCommand();
}

namespace {

// Stems of a hint replacement stand between the segments of a path; they
// have no place on it.
bool IsStemKind(const OutlineCommand* c) {
    const int k = c->Kind & 0xFF;
    return k == KIND_HSTEM || k == KIND_VSTEM;
}

} // namespace

OutlineCommand* OutlineCommand::PrevCommand() const {
    int i = IndexInList();
    // Covers both the first command and one that is not in the list.
    if (i <= 0)
        return nullptr;
    // Stems are passed over unless this command is a stem itself. From index 3 in line, stem,
    // stem, line, i falls to 1 and the line at index 0 is returned.
    while (i > 1 && IsStemKind(Owner->CommandList[i - 1]) && !IsStemKind(this))
        --i;
    return Owner->CommandList[i - 1];
}

OutlineCommand* OutlineCommand::NextCommand() const {
    int i = IndexInList();
    const int n = static_cast<int>(Owner->CommandList.size());
    if (i < 0 || i + 1 >= n)
        return nullptr;
    // The bound keeps i + 1 inside the list, so when nothing but stems follow, the last of them is
    // returned.
    while (i + 2 < n && IsStemKind(Owner->CommandList[i + 1]) && !IsStemKind(this))
        ++i;
    return Owner->CommandList[i + 1];
}

bool OutlineCommand::IsPrevSelected() {
    OutlineCommand* prev = PrevCommand();
    if (!prev)
        return false;
    if (prev->IsSelected())
        return true;
    // The first segment starts at the closepath's end node, since the moveto has no node of its
    // own, so the closepath's selection decides.
    if (IsMovetoKind(prev->Kind)) {
        int c =
            FindNextCommandByName(*Owner, IndexInList(), CharstringOperatorLiteral(CS_CLOSEPATH));
        return c >= 0 && Owner->CommandList[c]->IsSelected();
    }
    return false;
}

bool OutlineCommand::IsNextSelected() {
    OutlineCommand* next = NextCommand();
    return next && next->IsSelected();
}

void OutlineCommand::NoteSubrSelection() {
    if (SubrChain.StackIsEmpty())
        return;
    // The sequence is stored along with the number because one subroutine may be called several
    // times; DropSubrSelection compares both to find the right call.
    if (SelectedSubrStack.PushTop(static_cast<int16_t>(SubrChain.BottomValue())) > 0)
        SelectedSubrStack.StackEntries[SelectedSubrStack.EntryCount - 1].sequence =
            SubrChain.EntryAt(1).sequence;
}

int OutlineCommand::DropSubrSelection(int number, int sequence) {
    if (SubrChain.StackHasItems() && SubrChain.BottomValue() == number &&
        SubrChain.EntryAt(1).sequence == sequence) {
        // Removes the outermost call alone: a chain of 5 and then 7 becomes 7, and the command
        // stays inside that one.
        SubrChain.PopBottom();
        return 0;
    }
    return -1;
}

int OutlineCommand::PutIntoSubr(int n) {
    // The new number becomes the outermost call and encloses those already in the chain.
    SubrChain.PushBottom(static_cast<int16_t>(n));
    return 0;
}

void OutlineCommand::RemoveFromSubrs() {
    SubrChain.ResetBoundedStack();
}

void OutlineCommand::RenumberSubrs(const SubrUsageTable& table) {
    for (int i = 0; i < SubrChain.EntryCount; ++i) {
        int v = SubrChain.StackEntries[i].value;
        // Numbers outside the table must not be used as an index and stay as they are. Each entry
        // is mapped once, so exchanging 3 and 4 works: a 3 becomes 4 and is not turned back.
        if (v >= 0 && v <= MAX_SUBR_NUMBER)
            SubrChain.StackEntries[i].value = table.Records[v].newNumber;
    }
}

void OutlineCommand::SelectIfHit() {
    // A mark left by a run counts as a hit. Clearing it matters because the extension methods
    // return at once for a marked command.
    if (Marked) {
        Hit = 1;
        Marked = 0;
    }
    if (Hit)
        SelectCommand();
}

void OutlineCommand::DeselectIfHit() {
    if (Hit)
        DeselectCommand();
    // The mark is dropped without becoming a hit, so deselection here follows Hit alone.
    Marked = 0;
}

void OutlineCommand::DeselectIfNotHit() {
    if (!Hit)
        DeselectCommand();
    Marked = 0;
}

void OutlineCommand::ToggleSelectionInRect(const RECT& r) {
    // Tests the end node with strict comparisons, so a node on the edge is outside. The y axis
    // points up, which makes bottom the smaller value.
    if (r.left < P1.x && P1.x < r.right && r.bottom < P1.y && P1.y < r.top) {
        if (!IsSelected()) {
            SelectCommand();
            NoteSubrSelection();
        } else {
            DeselectCommand();
        }
    }
}

void OutlineCommand::ExtendSelectionToSubrRun() {
    // A marked command already belongs to a run that was walked, so walking it again would add
    // nothing.
    if (Marked || !IsSelected())
        return;
    if (SubrChain.StackHasItems()) {
        int n = SubrChain.BottomValue();
        if (n > 0) {
            MarkSubrRunForward(n);
            MarkSubrRunBackward(n);
        }
        return;
    }
    // This command is outside any subroutine, but its end node is where the next command starts.
    // If a run begins there, it is taken along as a whole.
    OutlineCommand* next = NextCommand();
    if (next && IsPathKind(next->Kind) && next->SubrChain.StackHasItems() &&
        next->SubrChain.BottomValue() > 0)
        next->MarkSubrRunForward(next->SubrChain.BottomValue());
}

// Does the same as ExtendSelectionToSubrRun but starts from Hit, so it also works for commands
// that are not selected.
void OutlineCommand::ExtendHitToSubrRun() {
    if (Marked || !Hit)
        return;
    if (SubrChain.StackHasItems()) {
        int n = SubrChain.BottomValue();
        if (n > 0) {
            MarkSubrRunForward(n);
            MarkSubrRunBackward(n);
        }
        return;
    }
    OutlineCommand* next = NextCommand();
    if (next && IsPathKind(next->Kind) && next->SubrChain.StackHasItems() &&
        next->SubrChain.BottomValue() > 0)
        next->MarkSubrRunForward(next->SubrChain.BottomValue());
}

// The walks go iteratively: a long run must not deepen the call stack.
void OutlineCommand::MarkSubrRunForward(int n) {
    OutlineCommand* c = this;
    while (c) {
        if (c->SubrChain.StackIsEmpty())
            return;
        // Path commands continue the run whatever their outermost number; another command, such as
        // a stem, continues it only when its number is n.
        if (!(IsPathKind(c->Kind) || c->SubrChain.BottomValue() == n))
            return;
        c->Marked = 1;
        c = c->NextCommand();
    }
}

void OutlineCommand::MarkSubrRunBackward(int n) {
    OutlineCommand* c = this;
    while (c) {
        if (c->SubrChain.StackHasItems()) {
            if (!(IsSegmentKind(c->Kind) || c->SubrChain.BottomValue() == n))
                return;
            c->Marked = 1;
            c = c->PrevCommand();
            continue;
        }
        // The walk has stepped out of the run. The segment found here ends where the run starts,
        // so its end node belongs to the run's outline and is marked too.
        if (IsSegmentKind(c->Kind)) {
            c->Marked = 1;
        } else if (IsMovetoKind(c->Kind)) {
            // A run that starts right after a moveto begins at the closepath's end node, so the
            // closepath is marked in place of the moveto.
            int k = FindNextCommandByName(*c->Owner, c->IndexInList(),
                                          CharstringOperatorLiteral(CS_CLOSEPATH));
            if (k >= 0)
                c->Owner->CommandList[k]->Marked = 1;
        }
        return;
    }
}

void OutlineCommand::ShowItemsSelected(bool selected) {
    // The stored range may reach past a list that has since become shorter, so it is cut to the
    // present size.
    int end = std::min<int>(DisplayEnd, static_cast<int>(Owner->DisplayList.size()));
    for (int i = std::max<int>(DisplayFirst, 0); i < end; ++i) {
        if (selected)
            Owner->DisplayList[i]->SelectItem(Owner->CurrentDC);
        else
            Owner->DisplayList[i]->DeselectItem(Owner->CurrentDC);
    }
}

void OutlineCommand::SelectCommand() {
    // Selecting twice has no effect, which avoids redrawing items and setting Changed without
    // need.
    if (NotSelected == 1) {
        ShowItemsSelected(true);
        NotSelected = 0;
        Changed = 1;
    }
}

void OutlineCommand::AddToExtent() {
    int end = std::min<int>(DisplayEnd, static_cast<int>(Owner->DisplayList.size()));
    for (int i = std::max<int>(DisplayFirst, 0); i < end; ++i)
        Owner->DisplayList[i]->AddItemToExtent(*Owner);
}

void OutlineCommand::DeselectCommand() {
    if (NotSelected == 0) {
        ShowItemsSelected(false);
        NotSelected = 1;
        Changed = 1;
    }
}

void OutlineCommand::RepaintIfChanged() {
    // Drawing leaves Changed set; ClearChanged or a line's DrawCommand resets it.
    if (Changed)
        DrawDisplayItems(*Owner, Owner->CurrentDC, DisplayFirst, DisplayEnd);
}

void OutlineCommand::ClearChanged() {
    Changed = 0;
}

void OutlineCommand::MoveStartBy(int dx, int dy) {
    // Changes this command's own copy of the joint and tells no neighbour. SetPoints relies on
    // that: otherwise two neighbours would keep moving each other.
    P0 = {Clamp16(P0.x + dx), Clamp16(P0.y + dy)};
}

void OutlineCommand::MoveEndBy(int dx, int dy) {
    P1 = {Clamp16(P1.x + dx), Clamp16(P1.y + dy)};
}

void OutlineCommand::TransformStart() {
    Transformer.TransformPoint(P0.x, P0.y);
}

void OutlineCommand::TransformEnd() {
    Transformer.TransformPoint(P1.x, P1.y);
}

void OutlineCommand::MoveCommandBy(int dx, int dy) {
    P0 = {Clamp16(P0.x + dx), Clamp16(P0.y + dy)};
    P1 = {Clamp16(P1.x + dx), Clamp16(P1.y + dy)};
    DragPart = 0;
}

void OutlineCommand::SetPoints(int, int, int, int, int, int, int, int) {}
void OutlineCommand::SetAllPoints(const PointI16 (&)[8]) {}

namespace {

enum class NodeInsert { Line, Curve, HFlex, VFlex };

void PushDefaultFlex(bool horizontal, PointI16 node) {
    static const int h[14] = {100, 0, -70, 5, 40, 5, 30, 0, 30, 0, 40, -5, 30, -5};
    Operands.ClearOperands();
    for (int i = 0; i < 14; i += 2) {
        // The table holds dx, dy pairs for a horizontal flex. The vertical one swaps each pair, so
        // -70, 5 is pushed as 5, -70.
        Operands.PushOperand(horizontal ? h[i] : h[i + 1]);
        Operands.PushOperand(horizontal ? h[i + 1] : h[i]);
    }
    Operands.PushOperand(50);
    Operands.PushOperand(horizontal ? node.x + 100 : node.x);
    Operands.PushOperand(horizontal ? node.y : node.y + 100);
}

} // namespace

// Inserts the new command at `index`; `following` is the segment whose
// start moves (halfway towards its stored second point, or by the flex).
static bool InsertNewNode(OutlineCommand& self, NodeInsert what, int index,
                          OutlineCommand* following) {
    EditRecord& rec = *self.Owner;
    int hx = 0, hy = 0;
    if (following) {
        // For a line this is half its length: with a following line from 0, 0 to 100, 40 the new
        // line ends at 50, 20 and the old one starts there. For a curve P1 is the first control
        // point.
        hx = (following->P1.x - following->P0.x) / 2;
        hy = (following->P1.y - following->P0.y) / 2;
    }
    OwnedCommand added;
    int mx = 0, my = 0;
    switch (what) {
    case NodeInsert::Line:
        Operands.PushOperand(hx);
        Operands.PushOperand(hy);
        added = std::make_unique<LinetoCommand>(rec, KIND_RLINETO);
        mx = hx;
        my = hy;
        break;
    case NodeInsert::Curve: {
        Operands.ClearOperands();
        // Integer division loses a remainder: 50 / 3 is 16, so the curve spans 48. The following
        // start must move by that 48 and not by 50, or a gap would open.
        int sx = hx / 3, sy = hy / 3;
        for (int i = 0; i < 3; ++i) {
            Operands.PushOperand(sx);
            Operands.PushOperand(sy);
        }
        added = std::make_unique<CurvetoCommand>(rec, KIND_RRCURVETO);
        mx = 3 * sx;
        my = 3 * sy;
        break;
    }
    case NodeInsert::HFlex:
    case NodeInsert::VFlex: {
        bool horizontal = what == NodeInsert::HFlex;
        PushDefaultFlex(horizontal, rec.CurrentPoint);
        added = std::make_unique<FlexCommand>(rec, KIND_FLEX);
        mx = horizontal ? DEFAULT_FLEX_LENGTH : 0;
        my = horizontal ? 0 : DEFAULT_FLEX_LENGTH;
        break;
    }
    }
    OutlineCommand* inserted = rec.CommandList.AtInsert(index, std::move(added));
    if (following)
        following->MoveStartBy(mx, my);
    // The selection passes to the new node, so a further insertion continues behind it.
    self.DeselectCommand();
    inserted->SelectCommand();
    return true;
}

bool OutlineCommand::InsertAfterNode(int what, PointI16 node) {
    if (!IsSelected())
        return false;
    int i = IndexInList();
    OutlineCommand* following = NextCommand();
    // The last command has no following segment to share: nothing to insert.
    if (i < 0 || !following)
        return false;
    // The new command's constructor takes its start from the current point, so this must come
    // before the insertion.
    Owner->CurrentPoint = node;
    return InsertNewNode(*this, static_cast<NodeInsert>(what), i + 1, following);
}

bool InsertNodeBefore(OutlineCommand& self, int what, int index, OutlineCommand* following) {
    // Nothing is tested here: the caller checks the selection and sets the owner's current point
    // beforehand, as InsertAtSubpathStart does.
    return InsertNewNode(self, static_cast<NodeInsert>(what), index, following);
}

bool OutlineCommand::InsertCurveAfter() {
    return InsertAfterNode(static_cast<int>(NodeInsert::Curve), P1);
}
bool OutlineCommand::InsertHFlexAfter() {
    return InsertAfterNode(static_cast<int>(NodeInsert::HFlex), P1);
}
bool OutlineCommand::InsertVFlexAfter() {
    return InsertAfterNode(static_cast<int>(NodeInsert::VFlex), P1);
}
bool OutlineCommand::InsertLineAfter() {
    return InsertAfterNode(static_cast<int>(NodeInsert::Line), P1);
}

bool OutlineCommand::HitTestSegment(int, int) {
    return false;
}
bool OutlineCommand::HitTestEndPoint(int, int) {
    return false;
}
bool OutlineCommand::SplitAtClick(int, int) {
    return false;
}
bool OutlineCommand::SplitAtParameter(double) {
    return false;
}
bool OutlineCommand::InsertNodeAtClick(int, int) {
    return false;
}
bool OutlineCommand::InsertNodeAtPoint(double, int, int) {
    return false;
}

int OutlineCommand::CopyCommandTo(OutlineCommand& t) {
    // Overwrites what the clone's constructor derived from the current point and the call stack.
    // The display range is copied as well, so the clone refers to the source's items until it
    // builds its own. Changed is not copied.
    t.Owner = Owner;
    t.Kind = Kind;
    t.SubrChain = SubrChain;
    t.P0 = P0;
    t.P1 = P1;
    t.P2 = P2;
    t.P3 = P3;
    t.Name = Name;
    t.DisplayFirst = DisplayFirst;
    t.DisplayEnd = DisplayEnd;
    t.DragPart = DragPart;
    t.NotSelected = NotSelected;
    t.Hit = Hit;
    t.Marked = Marked;
    t.SourceIndex = SourceIndex;
    return 0;
}

int OutlineCommand::ConvertToCurves() {
    return -1;
}
int OutlineCommand::DecomposeSeac() {
    return -1;
}
int OutlineCommand::MoveAccentCommands(int, int) {
    return -1;
}
int OutlineCommand::SetAccentOffset(int, int) {
    return -1;
}
bool OutlineCommand::FindLaterIntersections(OutlineBuffer&, OutlineBuffer&, CutPointList&) {
    return false;
}
int OutlineCommand::InitCutSegment(OutlineBuffer&) {
    return -1;
}
bool OutlineCommand::IntersectWithSegment(OutlineBuffer&, OutlineBuffer&, CutPointList&) {
    return false;
}

void OutlineCommand::SelectWideningExtent() {
    // The class name bypasses overrides, so the shared selection runs whatever the kind.
    OutlineCommand::SelectCommand();
    AddToExtent();
}

void OutlineCommand::DeselectForRedraw() {
    // Must come before DeselectCommand, which clears the state tested here.
    if (IsSelected())
        HintDeselected = 1;
    OutlineCommand::DeselectCommand();
}

void OutlineCommand::RetireFromList() {
    int i = IndexInList();
    // Retiring keeps the object alive for the method that is still running on it, until
    // FreeRetired is called.
    if (i >= 0)
        Owner->CommandList.Retire(i);
}

void CommandDeleter::operator()(OutlineCommand* command) const {
    delete command;
}

bool DeleteSelectedCommand(OutlineCommand* command) {
    // The list is fetched first because the command may be gone after FreeRetired; it must not be
    // touched from then on.
    CommandCollection& list = command->Owner->CommandList;
    bool done = command->DeleteIfSelected();
    list.FreeRetired();
    return done;
}

int FindNextCommandByName(const EditRecord& record, int start, const std::string& pattern) {
    int count = static_cast<int>(record.CommandList.size());
    if (count == 0 || start > count - 1)
        return -1;
    // A negative start means the beginning here, whereas FindPrevCommandByName finds nothing for
    // one. The pattern may match any part of the name.
    for (int i = std::max(start, 0); i < count; ++i)
        if (record.CommandList[i]->Name.find(pattern) != std::string::npos)
            return i;
    return -1;
}

int FindPrevCommandByName(const EditRecord& record, int start, const std::string& pattern) {
    int count = static_cast<int>(record.CommandList.size());
    if (count == 0)
        return -1;
    if (start > count - 1)
        start = count - 1;
    for (int i = start; i >= 0; --i)
        if (record.CommandList[i]->Name.find(pattern) != std::string::npos)
            return i;
    return -1;
}

ExactPoint ExactPoint::Current(const EditRecord& r) {
    // The exact point counts while it still rounds to the current point. Two steps of 0.4 from 0
    // then reach 0.8 and round to 1, where rounded steps would stay at 0. Code that sets
    // CurrentPoint alone, as InsertAfterNode does, makes the two differ, and the whole-number
    // point wins.
    if (RoundToInt16(r.ExactPointX) == r.CurrentPoint.x &&
        RoundToInt16(r.ExactPointY) == r.CurrentPoint.y)
        return {r.ExactPointX, r.ExactPointY};
    return {static_cast<double>(r.CurrentPoint.x), static_cast<double>(r.CurrentPoint.y)};
}

PointI16 ExactPoint::Step(double dx, double dy) {
    x += dx;
    y += dy;
    return {RoundToInt16(x), RoundToInt16(y)};
}

void ExactPoint::MakeCurrent(EditRecord& r) const {
    // Both forms are written together so that the next call of Current finds them in agreement.
    r.ExactPointX = x;
    r.ExactPointY = y;
    r.CurrentPoint = {RoundToInt16(x), RoundToInt16(y)};
}

void PushDeltaOperands(int kind, int horizontalKind, int verticalKind, int dx, int dy) {
    // Pushes dx before dy because the constructors pop dy first. A horizontal kind gets dx alone
    // and a vertical one dy alone, so no operand is left on the stack.
    if (kind != verticalKind)
        Operands.PushOperand(dx);
    if (kind != horizontalKind)
        Operands.PushOperand(dy);
}
