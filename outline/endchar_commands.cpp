// Endchar and seac composites.
#include "outline/endchar_commands.h"

#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "font/encoding_table.h"
#include "outline/display_list.h"
#include "outline/drag_feedback.h"
#include "outline/geometry_routines.h"
#include "outline/point_transformer.h"

#include <algorithm>

// --- endchar ---

EndcharCommand::EndcharCommand(EditRecord& owner, int16_t kind) : OutlineCommand(owner, kind) {
    Name = CharstringOperatorLiteral(CS_ENDCHAR);
}

// An endchar has no points, so it can't be hit: `Hit` is cleared, false is returned and hitX and
// hitY keep what the caller put there.
bool EndcharCommand::HitTestCommand(int, int, int16_t&, int16_t&, int) {
    Hit = 0;
    return false;
}

void EndcharCommand::ToggleSelectionInRect(const RECT&) {
    NotSelected = 1;
}
// Selecting, like deselecting, the rectangle toggle and the transform, leaves `NotSelected` at 1,
// so these calls can't make an endchar selected. `DeleteIfSelected` refuses as well, and the
// character keeps its terminator.
void EndcharCommand::SelectCommand() {
    NotSelected = 1;
}
void EndcharCommand::DeselectCommand() {
    NotSelected = 1;
}
bool EndcharCommand::TransformSelectedPoints() {
    NotSelected = 1;
    return false;
}
void EndcharCommand::MoveStartBy(int, int) {}
void EndcharCommand::MoveCommandBy(int, int) {
    DragPart = 0;
}

void EndcharCommand::WriteCommandText(std::string& text) {
    if (InSubr())
        WriteSubrPrefix(text);
    AppendTextField(CharstringOperatorLiteral(CS_ENDCHAR), text);
}

int EndcharCommand::EncodeCommand() {
    if (WritesOwnBytes())
        Encoder.EncodeOperatorCode(CS_ENDCHAR);
    return 0;
}

bool EndcharCommand::DeleteIfSelected() {
    return false;
}

int EndcharCommand::CloneCommand(CommandCollection& target) {
    auto* c = target.Insert(std::make_unique<EndcharCommand>(*Owner, Kind));
    return CopyCommandTo(*c);
}

// --- seac ---

SeacCommand::SeacCommand(EditRecord& owner, int16_t kind, CommandCollection baseCommands,
                         CommandCollection accentCommands, const std::string& baseName,
                         const std::string& accentName)
    : OutlineCommand(owner, kind), BaseCommands(std::move(baseCommands)),
      AccentCommands(std::move(accentCommands)), BaseName(baseName), AccentName(accentName) {
    Name = CharstringOperatorLiteral(CS_SEAC);
    // P0 is the accent's offset. It starts at zero with the accent commands as they were handed
    // in; `SetAccentOffset` then shifts both together.
    P0 = {0, 0};
}

void SeacCommand::BuildDisplayItems(DisplayItemList& list) {
    for (OutlineCommand* c : BaseCommands)
        c->BuildDisplayItems(list);
    // The range is opened after the base's items are in, so DisplayFirst to DisplayEnd covers the
    // accent alone. The box, and with it hit testing and rectangle selection, therefore ignores
    // the base.
    DisplayFirst = static_cast<int16_t>(list.size());
    for (OutlineCommand* c : AccentCommands)
        c->BuildDisplayItems(list);
    DisplayEnd = static_cast<int16_t>(list.size());
    SeacBoundingBox();
}

void SeacCommand::DrawCommand(HDC dc) {
    for (OutlineCommand* c : BaseCommands)
        c->DrawCommand(dc);
    for (OutlineCommand* c : AccentCommands)
        c->DrawCommand(dc);
}

// Gives the accent offset, not a point on an outline.
int SeacCommand::GetStartPoint(int16_t& x, int16_t& y) {
    x = P0.x;
    y = P0.y;
    return 0;
}

void SeacCommand::SelectCommand() {
    OutlineCommand::SelectCommand();
    // Only the accent's commands follow the selection, because only the accent can be moved; the
    // base keeps its state.
    for (OutlineCommand* c : AccentCommands)
        c->SelectCommand();
}

void SeacCommand::DeselectCommand() {
    // Tested before the base class call, while the old selection can still be read.
    if (IsSelected())
        HintDeselected = 1;
    OutlineCommand::DeselectCommand();
    for (OutlineCommand* c : AccentCommands)
        c->DeselectCommand();
}

// The accent's whole box is the target, so the point handed back is the click itself, clamped to
// 16 bits, and not a node.
bool SeacCommand::HitTestCommand(int x, int y, int16_t& hitX, int16_t& hitY, int) {
    if (!PointInSeacBox(x, y)) {
        Hit = 0;
        return false;
    }
    Hit = 1;
    if (IsSelected())
        Owner->HitSelectedNode = 1;
    else
        Owner->HitUnselectedNode = 1;
    hitX = Clamp16(x);
    hitY = Clamp16(y);
    P1 = {hitX, hitY};
    return true;
}

void SeacCommand::ToggleSelectionInRect(const RECT& rect) {
    // Refreshed first, so the test uses the current display list and tolerance. The box has y
    // upwards: its top is the larger value.
    SeacBoundingBox();
    RECT box{SeacBox.left, SeacBox.top, SeacBox.right, SeacBox.bottom};
    if (!RectsOverlap(box, rect))
        return;
    if (IsSelected())
        DeselectCommand();
    else
        SelectCommand();
}

bool SeacCommand::TransformSelectedPoints() {
    if (!IsSelected())
        return false;
    Owner->DragPending = 0;
    // Only the move part of the transformer is used. Accent commands and P0 get the same shift,
    // which keeps the written offset true to the drawn accent: P0 (120, 200) moved by (10, -5)
    // becomes (130, 195).
    int16_t dx = Transformer.MoveX, dy = Transformer.MoveY;
    ConstrainToAxis(dx, dy);
    MoveAccentCommands(dx, dy);
    P0 = {Clamp16(P0.x + dx), Clamp16(P0.y + dy)};
    Owner->CharacterModified = 1;
    return false;
}

// Previews the move without changing a point. It applies `ConstrainToAxis` as
// `TransformSelectedPoints` does, so the preview and the result agree.
void SeacCommand::AddDragFeedback(int dx, int dy) {
    if (!IsSelected())
        return;
    int16_t cx = Clamp16(dx), cy = Clamp16(dy);
    ConstrainToAxis(cx, cy);
    for (OutlineCommand* c : AccentCommands) {
        int k = c->Kind & 0xFF;
        if (k == 5 || k == 6 || k == 7 || k == 9) {
            Feedback.AddFeedbackLine(c->P0.x + cx, c->P0.y + cy, c->P1.x + cx, c->P1.y + cy, 1);
            Feedback.AddFeedbackSquare(c->P1.x + cx, c->P1.y + cy, 1);
        } else if (IsCurveKind(k)) {
            Feedback.AddFeedbackCurve(c->P0.x + cx, c->P0.y + cy, c->P1.x + cx, c->P1.y + cy,
                                      c->P2.x + cx, c->P2.y + cy, c->P3.x + cx, c->P3.y + cy, 1);
            Feedback.AddFeedbackCircle(c->P3.x + cx, c->P3.y + cy, 1);
        } else if (IsFlexKind(k)) {
            // A flex is previewed as a straight line from its start to its end, not as its two
            // curves.
            int16_t ex, ey;
            c->GetEndPoint(ex, ey);
            Feedback.AddFeedbackLine(c->P0.x + cx, c->P0.y + cy, ex + cx, ey + cy, 1);
            Feedback.AddFeedbackCircle(ex + cx, ey + cy, 1);
        }
    }
}

void SeacCommand::WriteCommandText(std::string& text) {
    AppendTextField("|seac " + BaseName + "+" + AccentName + " " + std::to_string(P0.x) + " " +
                        std::to_string(P0.y),
                    text);
}

int SeacCommand::EncodeCommand() {
    // Operands go out before the operator, in the order seac expects. The glyph names are written
    // as their standard encoding codes.
    Encoder.EncodeNumber(Owner->SeacAsb);
    Encoder.EncodeNumber(P0.x);
    Encoder.EncodeNumber(P0.y);
    Encoder.EncodeNumber(StandardEncodingTable.CodeOfName(BaseName));
    Encoder.EncodeNumber(StandardEncodingTable.CodeOfName(AccentName));
    Encoder.EncodeOperatorCode(CS_SEAC);
    return 0;
}

bool SeacCommand::DeleteIfSelected() {
    if (!IsSelected())
        return false;
    RetireFromList();
    CommandCollection& list = Owner->CommandList;
    // The list must still end in an endchar. The composite ended the character itself, so one is
    // added unless the last remaining command already is one.
    if (list.empty() || (list.back()->Kind & 0xFF) != KIND_ENDCHAR)
        list.Insert(std::make_unique<EndcharCommand>(*Owner));
    return true;
}

int SeacCommand::CloneCommand(CommandCollection& target) {
    // The components are cloned too, into lists that the new composite takes over, so the copy and
    // the source share no commands.
    CommandCollection base, accent;
    base.reserve(10);
    accent.reserve(10);
    for (OutlineCommand* c : BaseCommands)
        c->CloneCommand(base);
    for (OutlineCommand* c : AccentCommands)
        c->CloneCommand(accent);
    auto* s = target.Insert(std::make_unique<SeacCommand>(*Owner, Kind, std::move(base),
                                                          std::move(accent), BaseName, AccentName));
    return CopyCommandTo(*s);
}

int SeacCommand::DecomposeSeac() {
    CommandCollection& list = Owner->CommandList;
    // The base's endchar is not carried over; it goes with the composite.
    size_t carried = BaseCommands.empty() ? 0 : BaseCommands.size() - 1;
    // A base of 12 commands hands over 11, then the accent follows whole and its last command ends
    // the list. The accent's points already include the offset, so nothing is shifted here.
    list.AtInsertAll(list.size(), BaseCommands.TakeRange(0, carried));
    list.AtInsertAll(list.size(), std::move(AccentCommands));
    RetireFromList();
    return 0;
}

// Leaves P0 alone; the caller must change it by the same amount.
int SeacCommand::MoveAccentCommands(int dx, int dy) {
    for (OutlineCommand* c : AccentCommands)
        c->MoveCommandBy(dx, dy);
    return 0;
}

int SeacCommand::SetAccentOffset(int x, int y) {
    // The shift is the difference from the old offset, so it must be taken before P0 is
    // overwritten. From (100, 50) to (130, 40) the accent moves by (30, -10); repeating the call
    // moves it by nothing.
    MoveAccentCommands(x - P0.x, y - P0.y);
    P0 = {Clamp16(x), Clamp16(y)};
    return 0;
}

void SeacCommand::SeacBoundingBox() {
    // Starts inside out, so the first item sets every side, and left > right afterwards means that
    // no item was added.
    BoxI16 box{20000, -20000, -20000, 20000};
    // The recorded range can be older than the display list, so its end is cut to the list's
    // present size.
    int end = std::min<int>(DisplayEnd, static_cast<int>(Owner->DisplayList.size()));
    for (int i = std::max<int>(DisplayFirst, 0); i < end; ++i)
        Owner->DisplayList[i]->AddItemToContourBox(box);
    int tol = Owner->HitTolerance;
    if (box.left > box.right) {
        // No outline items: a box that nothing lies in.
        SeacBox = {1, -1, -1, 1};
        return;
    }
    // Items are in eighths of a font unit. The tolerance widens the box before the division: left
    // 800 with tolerance 16 gives 98, right 1600 gives 202.
    SeacBox.left = Clamp16((box.left - tol) / 8);
    SeacBox.top = Clamp16((box.top + tol) / 8);
    SeacBox.right = Clamp16((box.right + tol) / 8);
    SeacBox.bottom = Clamp16((box.bottom - tol) / 8);
}

bool SeacCommand::PointInSeacBox(int x, int y) {
    SeacBoundingBox();
    return SeacBox.left <= x && x <= SeacBox.right && SeacBox.bottom <= y && y <= SeacBox.top;
}
