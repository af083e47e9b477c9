// The moveto command and the derivation of its delta.
#include "outline/moveto_command.h"

#include "common/settings_record.h"
#include "common/text_routines.h"
#include "font/charstring_encoder.h"

MovetoCommand::MovetoCommand(EditRecord& owner, int16_t kind) : OutlineCommand(owner, kind) {
    P0 = owner.CurrentPoint;
    double dx = 0, dy = 0;
    switch (kind) {
    case KIND_VMOVETO:
        Name = "vmoveto";
        dy = Operands.PopOperand();
        break;
    case KIND_HMOVETO:
        Name = "hmoveto";
        dx = Operands.PopOperand();
        break;
    default:
        Name = "rmoveto";
        dy = Operands.PopOperand();
        dx = Operands.PopOperand();
        break;
    }
    ExactPoint at = ExactPoint::Current(owner);
    if (owner.ReadingComponent && owner.AccentMovePending) {
        // The accent's first move is relative to the composite's side-bearing point.
        at = {static_cast<double>(owner.SidebearingX), static_cast<double>(owner.SidebearingY)};
        owner.AccentMovePending = 0;
    }
    P1 = at.Step(dx, dy);
    at.MakeCurrent(owner);
    owner.SubpathStart = P1;
    SubpathOpen = 1;
}

void MovetoCommand::BuildDisplayItems(DisplayItemList& list) {
    DisplayFirst = DisplayEnd = static_cast<int16_t>(list.size());
}

void MovetoCommand::DeriveDelta(int& dx, int& dy) {
    EditRecord& r = *Owner;
    int i = IndexInList();
    PointI16 sideBearing{r.SidebearingX, r.SidebearingY};
    // Where the move starts: the end of the last real segment before it. A
    // moveto has no end point of its own, so empty subpaths (a moveto right
    // after a moveto) are passed over instead of reading as (0, 0).
    P0 = sideBearing;
    for (int k = FindPrevCommandByName(r, i - 1, "to"); k >= 0;
         k = FindPrevCommandByName(r, k - 1, "to")) {
        int16_t x, y;
        if (r.CommandList[k]->GetEndPoint(x, y) == 0) {
            P0 = {x, y};
            break;
        }
    }
    // Where it moves to: the start of the next segment that has one (a
    // zero-length line answers none and writes nothing).
    P1 = sideBearing;
    for (int k = i < 0 ? -1 : FindNextCommandByName(r, i + 1, "to"); k >= 0;
         k = FindNextCommandByName(r, k + 1, "to")) {
        int16_t x, y;
        OutlineCommand* n = r.CommandList[k];
        if (IsMovetoKind(n->Kind)) {
            P1 = P0; // an empty subpath: the next moveto makes the move
            break;
        }
        if (n->GetStartPoint(x, y) == 0) {
            P1 = {x, y};
            break;
        }
    }
    dx = P1.x - P0.x;
    dy = P1.y - P0.y;
}

void MovetoCommand::WriteCommandText(std::string& text) {
    int dx, dy;
    DeriveDelta(dx, dy);
    if (InSubr())
        WriteSubrPrefix(text);
    bool abs = CommandSettings().AbsComCoords;
    if (dx != 0 && dy != 0) {
        AppendTextField("rmove", text);
        if (!abs) {
            AppendNumberField(dx, text);
            AppendNumberField(dy, text);
        }
    } else if (dx == 0 && dy != 0) {
        AppendTextField("vmove", text);
        if (!abs)
            AppendNumberField(dy, text);
    } else {
        AppendTextField("hmove", text);
        if (!abs)
            AppendNumberField(dx, text);
    }
    if (abs)
        AppendPointField(P1.x, P1.y, text);
}

int MovetoCommand::EncodeCommand() {
    if (!WritesOwnBytes())
        return 0;
    int dx, dy;
    DeriveDelta(dx, dy);
    if (dx != 0 && dy != 0) {
        Encoder.EncodeNumber(dx);
        Encoder.EncodeNumber(dy);
        Encoder.EncodeOperator(21);
    } else if (dx == 0 && dy != 0) {
        Encoder.EncodeNumber(dy);
        Encoder.EncodeOperator(4);
    } else {
        Encoder.EncodeNumber(dx);
        Encoder.EncodeOperator(22);
    }
    return 0;
}

bool MovetoCommand::HitTestCommand(int, int, int16_t&, int16_t&, int) {
    Hit = 0;
    return false;
}

void MovetoCommand::ToggleSelectionInRect(const RECT&) {
    NotSelected = 1;
}

bool MovetoCommand::TransformSelectedPoints() {
    NotSelected = 1;
    return false;
}

void MovetoCommand::SelectCommand() {
    NotSelected = 0;
}

void MovetoCommand::DeselectCommand() {
    NotSelected = 1;
}

bool MovetoCommand::DeleteIfSelected() {
    return false;
}

int MovetoCommand::CloneCommand(CommandCollection& target) {
    // The constructor pops its delta: give it this move's own.
    PushDeltaOperands(Kind, KIND_HMOVETO, KIND_VMOVETO, P1.x - P0.x, P1.y - P0.y);
    auto* c = target.Insert(std::make_unique<MovetoCommand>(*Owner, Kind));
    return CopyCommandTo(*c);
}
