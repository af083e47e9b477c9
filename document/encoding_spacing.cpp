// The encoding and spacing operations of the character document.
#include "document/encoding_spacing.h"

#include "common/private_messages.h"
#include "common/window_routines.h"
#include "document/auto_spacing.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "document/glyph_tool_dialogs.h"
#include "document/path_editing.h"
#include "font/charstring_encoder.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"
#include "outline/glyph_renderer.h"
#include "outline/outline_command.h"
#include "outline/point_transformer.h"
#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Shared by the spacing dialog and the methods below. They read it afresh for each glyph, so it
// must not change while a group run is under way.
SpacingValuesRecord SpacingValues;

namespace {

// The spacer of the running spacing command; the methods make their own
// when they run outside it (the batch tool).
AutoSpacer* ActiveSpacer = nullptr;

constexpr int SPACING_FLATNESS = 10;
// Half of this goes on each side: a glyph box from 40 to 540 gets its references at 15 and 565.
constexpr int CENTRING_MARGIN = 50;

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t Clamp16(long v) {
    return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

EditRecord& RecordOf(CharDocument& document) {
    return *document.Record;
}

// The hsbw command holds its own copy of the side bearing and width, so this must follow any
// change of SidebearingX or AdvanceX, or the outline commands and the record disagree.
void SetSidebearingPoints(EditRecord& r) {
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind == KIND_HSBW)
            c->SetPoints(r.SidebearingX, 0, r.AdvanceX, 0, 0, 0, 0, 0);
}

// A negative width becomes 0. Only the record changes here; the hsbw gets the width when
// SetSidebearingPoints runs.
void SetAdvance(EditRecord& r, long width) {
    r.AdvanceX = Clamp16(std::max(0L, width));
}

// Prepares the move of every charstring command by (s, 0); the hint and
// moveto kinds leave their subroutines, since a shared subroutine cannot
// move with one glyph.
void PrepareMove(EditRecord& r, int s) {
    // Replaces whatever selection there was, so the whole glyph moves and not just the part that
    // happened to be selected.
    for (OutlineCommand* c : r.CommandList) {
        const int kind = c->Kind & 0xFF;
        if (kind >= 1 && kind <= 51)
            c->SelectCommand();
        else
            c->DeselectCommand();
    }
    KindSet kinds;
    for (int k :
         {KIND_HSTEM, KIND_VSTEM, KIND_VMOVETO, KIND_RMOVETO, KIND_HMOVETO, KIND_HFLEX, KIND_VFLEX})
        kinds.set(static_cast<size_t>(k));
    // Needs the selection made above, so the loop has to come first.
    DetachSelectedFromSubroutines(r, kinds);
    // Reset first, so that nothing left from an earlier transform is added to the offset. The
    // points themselves move only in ApplyMove.
    Transformer.ResetTransform();
    Transformer.SetMoveOffset(s, 0);
}

// Second half of PrepareMove: it uses the selection and offset set there and then clears both. The
// record's advance must be final before this call, because the hsbw is written from it first. The
// hsbw is left out of the move since its points were just set outright; moving it would shift it
// twice.
void ApplyMove(EditRecord& r, bool moved) {
    SetSidebearingPoints(r);
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind != KIND_HSBW && moved)
            c->TransformSelectedPoints();
    Transformer.ResetTransform();
    DeselectAllCommands(r);
}

// The hsbw's side bearing follows the outline's new left edge.
void Reanchor(CharDocument& document) {
    // The measuring result can be ignored: with nothing drawn, left comes back as 0 and the side
    // bearing becomes 0. The advance stays as it is.
    EditRecord& r = RecordOf(document);
    int16_t left = 0, black = 0, right = 0;
    MeasureHorizontalExtent(document, left, black, right);
    r.SidebearingX = left;
    SetSidebearingPoints(r);
}

// The spacer of the running command, or one made for this glyph.
struct SpacerInUse {
    explicit SpacerInUse(CharDocument& document) {
        // Outside a running command a private spacer is made, and `own` frees it together with
        // this object. Otherwise `own` stays empty and the command keeps ownership.
        if (ActiveSpacer == nullptr) {
            own = std::make_unique<AutoSpacer>(RecordOf(document), *document.Font);
            own->SetWideDistance();
        }
        spacer = ActiveSpacer ? ActiveSpacer : own.get();
    }
    // The glyph as the commands draw it now: 0, or -1 when the spacer
    // refuses it (not in the font, nothing drawn).
    int Load(CharDocument& document) {
        // Encodes the current command list instead of reading the stored glyph, so unsaved edits
        // count. StoreEncoded takes what EncodeCommandList left in the shared Encoder, hence the
        // order; it is skipped if encoding fails.
        EditRecord& r = RecordOf(document);
        GlyphProgram program("", 1000);
        if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
            return -1;
        return spacer->LoadGlyphFromProgram(r.CharacterName, program);
    }
    std::unique_ptr<AutoSpacer> own;
    AutoSpacer* spacer = nullptr;
};

} // namespace

// Renders the commands and takes the smallest and largest x of the points. With width 600 and
// points from 50 to 520, left is 50, black 470 and right 80. With no points it returns -1, with
// left and right 0 and black the full width.
int MeasureHorizontalExtent(CharDocument& document, int16_t& left, int16_t& black, int16_t& right) {
    EditRecord& r = RecordOf(document);
    GlyphRenderer renderer(r, *document.Font);
    OutlineBuffer buffer;
    buffer.Reset();
    renderer.RenderCommandList(r, buffer, SPACING_FLATNESS, 0);
    const int n = buffer.ContourCount > 0 ? buffer.ContourStart(buffer.ContourCount) : 0;
    // A negative width in the buffer counts as not set, and the record's advance is used.
    const int width = buffer.AdvanceWidth >= 0 ? buffer.AdvanceWidth : r.AdvanceX;
    int result = -1;
    int lo = 0, hi = width;
    if (n > 0) {
        lo = hi = buffer.Points[0].x;
        for (int k = 1; k < n && k < static_cast<int>(buffer.Points.size()); ++k) {
            lo = std::min<int>(lo, buffer.Points[static_cast<size_t>(k)].x);
            hi = std::max<int>(hi, buffer.Points[static_cast<size_t>(k)].x);
        }
        result = 0;
    }
    left = Clamp16(lo);
    right = Clamp16(width - hi);
    // Taken from the clamped side bearings, so that the three parts add up to the width again.
    black = Clamp16(width - left - right);
    return result;
}

// Both checks come before the first change, so a glyph that cannot be loaded or measured keeps its
// outline and width.
void AutoSpaceGlyph(CharDocument& document) {
    EditRecord& r = RecordOf(document);
    SpacerInUse use(document);
    if (use.Load(document) != 0)
        return;
    int16_t lsb = 0, rsb = 0;
    if (AutoSpaceSidebearings(*use.spacer, SpacingValues.AutoPercent, lsb, rsb) != 0)
        return;
    int16_t left = 0, black = 0, right = 0;
    if (MeasureHorizontalExtent(document, left, black, right) != 0)
        return;
    // With lsb 40, left 55, rsb 45, right 60 and advance 600, the outline moves by -15 and the
    // advance becomes 600 - 15 - 15 = 570, which is 40 + 485 + 45.
    const int s = lsb - left;
    PrepareMove(r, s);
    SetAdvance(r, long{r.AdvanceX} + s + (rsb - right));
    ApplyMove(r, true);
    Reanchor(document);
}

void SetSidebearingsDirectly(CharDocument& document) {
    EditRecord& r = RecordOf(document);
    int16_t left = 0, black = 0, right = 0;
    // Nothing is drawn, so there is no left edge to place; the right side bearing alone becomes
    // the width.
    if (MeasureHorizontalExtent(document, left, black, right) != 0) {
        SetAdvance(r, SpacingValues.RightSidebearing);
        r.SidebearingX = 0;
        SetSidebearingPoints(r);
        return;
    }
    const int s = SpacingValues.LeftSidebearing - left;
    PrepareMove(r, s);
    SetAdvance(r, long{r.AdvanceX} + s + (SpacingValues.RightSidebearing - right));
    // No Reanchor is needed: moving by s puts the left edge exactly on this value.
    r.SidebearingX = SpacingValues.LeftSidebearing;
    ApplyMove(r, true);
}

void ChangeSpacingProportionally(CharDocument& document) {
    EditRecord& r = RecordOf(document);
    const SpacingValuesRecord& v = SpacingValues;
    int16_t left = 0, black = 0, right = 0;
    MeasureHorizontalExtent(document, left, black, right);
    // The three parts add up to the width, so this catches a width of zero or less. An empty glyph
    // with a positive width goes on below, its whole width counted as black.
    if (left + black + right <= 0) {
        SetAdvance(r, long{r.AdvanceX} * v.WidthPercent / 100 + v.WidthChange);
        r.SidebearingX = 0;
        SetSidebearingPoints(r);
        return;
    }
    // Example: parts 50, 400, 50, LeftChange 10, WidthPercent 110, WidthChange 20, the other
    // percents 100 and RightChange 0. Then a is 60, b 50, a2 66, m 460 and b2 55, so the width is
    // 581.
    const double a = left * v.LeftPercent / 100.0 + v.LeftChange;
    const double b = right * v.RightPercent / 100.0 + v.RightChange;
    const double a2 = a * v.WidthPercent / 100.0;
    const double m = black * v.WidthPercent / 100.0 + v.WidthChange;
    const double b2 = b * v.WidthPercent / 100.0;
    const long width = std::lrint(a2 + m + b2);
    // The outline is not scaled, so the growth of the black part becomes white space, half on each
    // side. In the example s is 16 + 30 = 46: left becomes 96, black stays 400 and right is 85.
    const int s = static_cast<int>(std::lrint((a2 - left) + (m - black) / 2));
    PrepareMove(r, s);
    SetAdvance(r, width);
    ApplyMove(r, true);
    Reanchor(document);
}

void SetFixedWidth(CharDocument& document) {
    EditRecord& r = RecordOf(document);
    int16_t left = 0, black = 0, right = 0;
    bool moved = false;
    if (SpacingValues.CentreCharacter &&
        MeasureHorizontalExtent(document, left, black, right) == 0) {
        SpacerInUse use(document);
        AutoSpacer& spacer = *use.spacer;
        // References a margin beyond the glyph's own box; the balance shift
        // then says how far its optical middle lies from the box's middle.
        spacer.SetExtent(Clamp16(left - CENTRING_MARGIN / 2),
                         Clamp16(left + black + CENTRING_MARGIN / 2));
        spacer.BuildReferenceProfiles();
        // A refusal ends the method before any change, so the advance stays as it was too.
        if (use.Load(document) != 0)
            return;
        // Each step builds on the one before: profiles of the loaded glyph, their differences to
        // the references, then the balance.
        spacer.BuildLeftProfile();
        spacer.BuildRightProfile();
        spacer.ComputeLeftDiff();
        spacer.ComputeRightDiff();
        const int m = spacer.BalanceSidebearings();
        // With m 0, left 50, black 400 and fixed width 600, s is 50, leaving 100 on both sides; m
        // then shifts the box off the exact middle.
        const int s = m - left + (SpacingValues.FixedWidth - black) / 2;
        PrepareMove(r, s);
        moved = true;
    }
    SetAdvance(r, SpacingValues.FixedWidth);
    if (moved) {
        ApplyMove(r, true);
    } else {
        SetSidebearingPoints(r);
    }
    Reanchor(document);
}

// Used by the preview and by the group run, so both space a glyph the same way. An unknown method
// changes nothing.
void SpaceGlyph(CharDocument& document) {
    switch (SpacingValues.Method) {
    case SPACING_METHOD_AUTO:
        AutoSpaceGlyph(document);
        break;
    case SPACING_METHOD_DIRECT:
        SetSidebearingsDirectly(document);
        break;
    case SPACING_METHOD_PROPORTIONAL:
        ChangeSpacingProportionally(document);
        break;
    case SPACING_METHOD_FIXED:
        SetFixedWidth(document);
        break;
    default:
        break;
    }
}

void ApplySpacing(CharDocument& document, HWND window) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (window)
        SetCapture(window);
    // Undoing the previous preview first keeps repeated tests from adding up: 110 percent applied
    // twice would otherwise give 121.
    if (document.PreviewHistory)
        document.RestorePreviewUndo();
    document.RebuildDisplayList();
    SpaceGlyph(document);
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    if (window)
        ReleaseCapture();
    document.RebuildDisplayList();
    document.RedrawViews();
}

int SpaceCharacter(CharDocument& document, HWND parent) {
    EditRecord& r = RecordOf(document);
    auto spacer = std::make_unique<AutoSpacer>(r, *document.Font);
    spacer->BuildReferenceProfiles();
    spacer->SetWideDistance();
    // Shared by each glyph of the command, so the reference profiles are built once and not per
    // glyph.
    ActiveSpacer = spacer.get();
    CurrentEditRecord = &r;
    PreviewedCommand command;
    // The callbacks capture locals by reference, so they must not be called after this function
    // returns.
    command.RunDialog = [&] { return Dialogs().RunSpacingDialog(parent, r, document.Font); };
    command.Apply = [&] { ApplySpacing(document, parent); };
    command.UndoId = UNDO_SPACING;
    command.GroupRun.Step = [](CharDocument& d, HWND) {
        // Composites are passed over in the group run only; ApplySpacing makes no such check.
        if (!d.Record->IsCompositeFlag)
            SpaceGlyph(d);
    };
    command.GroupRun.ProgressTextId = PROGRESS_SPACING;
    const int result = RunPreviewedCommand(document, parent, command);
    // Must be cleared before the local spacer is destroyed, or the next SpacerInUse would pick up
    // a dangling pointer.
    ActiveSpacer = nullptr;
    return result;
}

int EditEncoding(CharDocument& document, HWND parent) {
    EditRecord& r = RecordOf(document);
    // The record's own encoding wins over the font's, and the edits go straight into the table
    // chosen here.
    EncodingTable* encoding = r.FontEncoding ? r.FontEncoding : document.Font->FontEncoding.get();
    if (encoding == nullptr)
        return IDCANCEL;
    EncodingWorkCopy.Clear();
    // Names stay whole: a shortened one would name no glyph once it is copied back.
    for (int code = 32; code < ENCODING_CODES; ++code)
        EncodingWorkCopy.SetName(code, encoding->NameOfCode(code));
    const int result = Dialogs().RunEncodingDialog(parent, r, document.Font, EncodingWorkCopy);
    if (result != IDOK)
        return result;
    // A full copy, since the loop overwrites the table and moving the kern pairs needs both the
    // old and the new codes.
    const EncodingTable before = *encoding;
    for (int code = 32; code < ENCODING_CODES; ++code) {
        const std::string& name = EncodingWorkCopy.NameOfCode(code);
        // Only a real difference marks the font as modified, so OK without edits leaves the flag
        // alone.
        if (name != encoding->NameOfCode(code)) {
            document.Font->FontModified = 1;
            encoding->SetName(code, name);
        }
    }
    // A kern pair belongs to its two glyphs, wherever they are now encoded.
    if (document.Font->KernPairs && encoding == document.Font->FontEncoding.get() &&
        before.GlyphNames != encoding->GlyphNames)
        document.Font->KernPairs->MovePairsToCodes(before, *encoding);
    document.Font->PropagateFontInfo(&document, r);
    document.Font->RedrawOtherViews(&document);
    // A name left in the record asks for that character to be opened. Cancelling the save question
    // keeps the current one, and the views are rebuilt either way.
    if (!r.ChosenCharacterName.empty()) {
        if (document.QuerySaveCharacter() != IDCANCEL)
            document.LoadCharacter(r.ChosenCharacterName);
        document.RebuildViews();
    }
    return result;
}
