// Path reversal through the commands' reversed encoding, and the rotation
// of a closed path's start node.
#include "document/path_direction.h"

#include "document/path_editing.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"
#include "outline/charstring_reader.h"
#include "outline/line_commands.h"
#include "outline/outline_command.h"

namespace {

bool Same(PointI16 a, PointI16 b) {
    return a.x == b.x && a.y == b.y;
}

// A drawing command of a path: lines, curves and flexes, the closepath
// left out. An sbw shares vlineto's kind, so its name tells them apart.
bool IsDrawingCommand(const OutlineCommand& c) {
    int k = c.Kind & 0xFF;
    return IsSegmentKind(k) && k != KIND_CLOSEPATH && c.Name != "sbw";
}

bool IsPlainLine(const OutlineCommand& c) {
    int k = c.Kind & 0xFF;
    return k >= KIND_RLINETO && k <= KIND_VLINETO && c.Name.find("lineto") != std::string::npos;
}

// m is a moveto and q the first closepath after it, with no other moveto
// or closepath in between: one closed path.
bool IsOneClosedPath(const EditRecord& r, int m, int q) {
    if (m < 0 || q <= m || q >= static_cast<int>(r.CommandList.size()))
        return false;
    if (!IsMovetoKind(r.CommandList[m]->Kind) || (r.CommandList[q]->Kind & 0xFF) != KIND_CLOSEPATH)
        return false;
    for (int i = m + 1; i < q; ++i) {
        const OutlineCommand& c = *r.CommandList[i];
        if (IsMovetoKind(c.Kind) || (c.Kind & 0xFF) == KIND_CLOSEPATH)
            return false;
    }
    return true;
}

OwnedCommand NewLine(EditRecord& r, PointI16 from, PointI16 to) {
    Operands.ClearOperands();
    Operands.PushOperand(to.x - from.x);
    Operands.PushOperand(to.y - from.y);
    r.CurrentPoint = from;
    return std::make_unique<LinetoCommand>(r, KIND_RLINETO);
}

PointI16 EndOf(OutlineCommand& c, PointI16 fallback) {
    int16_t x, y;
    return c.GetEndPoint(x, y) == 0 ? PointI16{x, y} : fallback;
}

// Decodes the reversed segments written into the Encoder, starting at
// `start`. False (and nothing in `out`) when the bytes do not fit a
// program or read as anything but drawing commands.
bool ReadReversedSegments(EditRecord& r, PointI16 start, CommandCollection& out) {
    if (Encoder.EncoderOverflowed())
        return false;
    GlyphProgram program("", Encoder.EncodedCount);
    if (Encoder.StoreEncoded(program) != 0)
        return false;
    PointI16 savedPoint = r.CurrentPoint;
    uint8_t savedMode = CharstringReadMode;
    Operands.ClearOperands();
    SubrCallStack.ResetBoundedStack();
    CharstringReadMode = 1;
    r.CurrentPoint = start;
    r.SubpathStart = start;
    CharstringReader reader(r, nullptr);
    int result = reader.ReadCharstring(out, program);
    CharstringReadMode = savedMode;
    r.CurrentPoint = savedPoint;
    bool good = result == 0;
    for (OutlineCommand* c : out)
        good = good && IsDrawingCommand(*c);
    if (!good)
        out.FreeAll();
    return good;
}

} // namespace

int InsertClosingLine(EditRecord& record, int index) {
    if (index < 1 || index >= static_cast<int>(record.CommandList.size()))
        return -1;
    OutlineCommand* close = record.CommandList[index];
    if ((close->Kind & 0xFF) != KIND_CLOSEPATH || Same(close->P0, close->P1))
        return -1;
    SubpathStateKeeper keep(record);
    PointI16 saved = record.CurrentPoint;
    OwnedCommand line = NewLine(record, close->P0, close->P1);
    record.CurrentPoint = saved;
    record.CommandList.AtInsert(index, std::move(line));
    close->P0 = close->P1;
    return 0;
}

void ReversePath(EditRecord& record) {
    EditRecord& r = record;
    if (!r.CharacterLoaded)
        return;
    int p = FirstSelectedIndex(r);
    r.SelectedCommandIndex = static_cast<int16_t>(p);
    if (p < 0)
        return;
    int m = FindPrevCommandByName(r, p, "moveto");
    int q = FindNextCommandByName(r, p, "closepath");
    // Open paths, and a selection between two paths, are left alone.
    if (!IsOneClosedPath(r, m, q))
        return;

    DeselectAllCommands(r);
    for (int i = m + 1; i < q; ++i)
        r.CommandList[i]->SelectCommand();
    DetachSelectedFromSubroutines(r, AllKinds());
    DeselectAllCommands(r);

    // With the closing segment explicit the path ends exactly at its start,
    // so the reversal can start there too.
    if (InsertClosingLine(r, q) == 0)
        ++q;
    OutlineCommand* close = r.CommandList[q];
    int lastDrawing = -1;
    for (int i = m + 1; i < q; ++i)
        if (IsDrawingCommand(*r.CommandList[i]))
            lastDrawing = i;
    if (lastDrawing < 0)
        return;
    PointI16 start = EndOf(*r.CommandList[lastDrawing], close->P1);

    SubpathStateKeeper keep(r);
    Encoder.ResetEncoder();
    LastEmittedSubr = -1;
    for (int i = q - 1; i > m; --i)
        if (IsDrawingCommand(*r.CommandList[i]))
            r.CommandList[i]->EncodeCommandReversed();
    CommandCollection reversed;
    if (!ReadReversedSegments(r, start, reversed))
        return;

    // Hints inside the path keep their place at its front.
    CommandCollection body = r.CommandList.TakeRange(m + 1, q);
    for (size_t i = body.size(); i-- > 0;)
        if (IsDrawingCommand(*body[i]))
            body.FreeAt(i);
    close->P0 = reversed.empty() ? start : EndOf(*reversed.back(), start);
    body.AtInsertAll(body.size(), std::move(reversed));
    q = m + 1 + static_cast<int>(body.size());
    r.CommandList.AtInsertAll(m + 1, std::move(body));

    // The closepath draws the last line itself.
    OutlineCommand* before = r.CommandList[q - 1];
    if (q - 1 > m && IsPlainLine(*before)) {
        close->P0 = before->P0;
        r.CommandList.FreeAt(q - 1);
    }
}

int RotatePathStart(EditRecord& record, int k) {
    EditRecord& r = record;
    int count = static_cast<int>(r.CommandList.size());
    if (k < 0 || k >= count)
        return -1;
    int f = FindPrevCommandByName(r, k - 1, "move") + 1;
    int c = FindNextCommandByName(r, k, "close");
    if (f < 1 || c < 1 || c == k)
        return -1;
    // Command k must be a drawing command of the closed path that the moveto
    // before it opens.
    if (!IsOneClosedPath(r, f - 1, c) || !IsDrawingCommand(*r.CommandList[k]))
        return -1;
    int e = c - 1;
    OutlineCommand* oldClose = r.CommandList[c];
    PointI16 newStart = EndOf(*r.CommandList[k], r.CommandList[k + 1]->P0);

    SubpathStateKeeper keep(r);
    // From the node after k round to k: the rest of the path, its closing
    // segment as a line, then its start up to k; the old closepath is left
    // at f.
    CommandCollection path = r.CommandList.TakeRange(k + 1, e + 1);
    if (!Same(oldClose->P0, oldClose->P1))
        path.Insert(NewLine(r, oldClose->P0, oldClose->P1));
    path.AtInsertAll(path.size(), r.CommandList.TakeRange(f, k + 1));
    if (path.size() > 1 && IsPlainLine(*path.back()))
        path.FreeBack();
    r.CurrentPoint = newStart;
    for (size_t i = path.size(); i-- > 0;)
        if (IsDrawingCommand(*path[i])) {
            r.CurrentPoint = EndOf(*path[i], newStart);
            break;
        }
    auto* close = path.Insert(std::make_unique<ClosepathCommand>(r));
    close->P0 = r.CurrentPoint;
    close->P1 = newStart;

    r.CommandList.FreeAt(f);
    r.CommandList.AtInsertAll(f, std::move(path));
    return 0;
}
