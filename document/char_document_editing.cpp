// The character document's edits of the loaded character: at the mouse, on
// the selection, path directions, numeric positioning and insertion. Each
// takes its undo step when it starts and records it only once something
// changed, so that a refused or cancelled edit leaves no empty step.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/command_editing.h"
#include "document/composite_commands.h"
#include "document/document_dialogs.h"
#include "document/path_direction.h"
#include "document/path_editing.h"
#include "document/subroutine_commands.h"
#include "font/font_dictionary.h"
#include "font/font_files.h"
#include "font/operand_stack.h"
#include "outline/glyph_geometry.h"
#include "outline/outline_command.h"
#include "outline/point_transformer.h"
#include "platform/user.h"

#include <algorithm>
#include <utility>

namespace {

// The mouse position of a tool message in font units.
void MouseToFontUnits(EditRecord& r, LPARAM position, int16_t& x, int16_t& y) {
    // The mouse position goes from device to logical coordinates through the glyph mapping, then
    // back through the font matrix. The mapping must be set before the two conversions, which read
    // it from the device context.
    HDC dc = GetDC(r.CanvasWindow);
    SetGlyphMapping(r, dc);
    POINT p = MAKEPOINT(position);
    int lx = DeviceToLogicalX(dc, p.x), ly = DeviceToLogicalY(dc, p.y);
    int16_t fx = 0, fy = 0;
    ApplyInverseFontMatrix(r, lx, ly, fx, fy);
    // The display works in eighths of font units.
    x = static_cast<int16_t>(fx / 8);
    // The division drops the fraction toward zero: 804 becomes 100 and -804 becomes -100.
    y = static_cast<int16_t>(fy / 8);
    ReleaseDC(r.CanvasWindow, dc);
}

// A device context with the glyph mapping for the time of an edit: the hit
// tests read the pick radius it stores.
struct GlyphDC {
    explicit GlyphDC(EditRecord& r) : Window(r.OwnerWindow), Dc(GetDC(r.OwnerWindow)) {
        SetGlyphMapping(r, Dc);
    }
    ~GlyphDC() { ReleaseDC(Window, Dc); }
    // A copy would release the same device context twice.
    GlyphDC(const GlyphDC&) = delete;
    GlyphDC& operator=(const GlyphDC&) = delete;
    HWND Window;
    HDC Dc;
};

// Expects the kind already cut to its low byte. NumericPositioning uses it to decide whether an
// edit marks the font or the character as modified.
bool IsGuideOrZoneKind(int k) {
    return k == KIND_HTEMP || k == KIND_VTEMP || (k >= KIND_DESCENDER && k <= KIND_ASCENDER) ||
           k == KIND_OTHERBLUE || k == KIND_BLUEVALUE;
}

// The wait cursor and the mouse held by the window for a long edit.
struct BusyWindow {
    // A null window is allowed: then only the cursor changes and no capture is taken or released.
    explicit BusyWindow(HWND window) : Window(window) {
        SetCursor(LoadCursor(0, IDC_WAIT));
        if (Window)
            SetCapture(Window);
    }
    ~BusyWindow() {
        if (Window)
            ReleaseCapture();
        // The arrow is set outright; the cursor from before is not remembered.
        SetCursor(LoadCursor(0, IDC_ARROW));
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    HWND Window;
};

// Both limits count pairs, so they stand for 14 and 10 numbers in the font dictionary.
constexpr int BLUE_VALUE_LIMIT = 7;
constexpr int OTHER_BLUE_LIMIT = 5;

// Expects low <= high, while the stored pairs may have their edges in either order. The edges
// belong to the zones, so zones that only touch overlap: (0, 10) and (10, 20) give true.
bool Overlaps(const BluePairs& pairs, int low, int high) {
    for (int i = 0; i < pairs.Count; ++i) {
        int a = std::min(pairs.Pairs[i][0], pairs.Pairs[i][1]);
        int b = std::max(pairs.Pairs[i][0], pairs.Pairs[i][1]);
        if (low <= b && a <= high)
            return true;
    }
    return false;
}

// Adds (low, high) and sorts the pairs by their lower edge; the new pair's
// index.
int InsertSorted(BluePairs& pairs, int16_t low, int16_t high) {
    // The caller must have checked that there is room for one more pair. With (-15, 0) and (700,
    // 715) stored, the pair (450, 460) is put at index 2, moves down to 1, and 1 is returned.
    int at = pairs.Count;
    pairs.Pairs[at][0] = low;
    pairs.Pairs[at][1] = high;
    ++pairs.Count;
    // One pass of insertion sort: the pairs before were sorted already
    // unless the file gave them otherwise, which the pass also mends.
    for (int i = 1; i < pairs.Count; ++i)
        for (int j = i; j > 0 && pairs.Pairs[j - 1][0] > pairs.Pairs[j][0]; --j) {
            std::swap(pairs.Pairs[j - 1][0], pairs.Pairs[j][0]);
            std::swap(pairs.Pairs[j - 1][1], pairs.Pairs[j][1]);
        }
    // The sort may have moved the new pair, so it is looked up by its values. Of equal pairs the
    // last one is returned; AddZone cannot produce them, as it refuses overlaps first.
    for (int i = 0; i < pairs.Count; ++i)
        if (pairs.Pairs[i][0] == low && pairs.Pairs[i][1] == high)
            at = i;
    return at;
}

} // namespace

// --- at the mouse and on the selection ---

int CharDocument::SplitCommandAtPoint(int16_t& x, int16_t& y, int& index) {
    // Set first, so that the caller finds -1 when there is no history or no segment at the point.
    // The segment is looked for before the undo step is taken, which spares a snapshot on a miss.
    index = -1;
    if (!History || FindSegmentAt(*Record, x, y) < 0)
        return -1;
    PendingUndoStep step(*History, UNDO_INSERT);
    if (SplitSegmentAtPoint(*Record, x, y, index) != 0)
        return -1;
    step.Commit();
    return 0;
}

namespace {

// The command of the node under the mouse (lParam of a view message), or -1.
int NodeAtMouse(EditRecord& r, LPARAM position) {
    int16_t x, y;
    MouseToFontUnits(r, position, x, y);
    return FindNodeAt(r, x, y);
}

} // namespace

void CharDocument::DivideAtPoint(LPARAM position) {
    int16_t x, y;
    MouseToFontUnits(*Record, position, x, y);
    int index;
    // SplitCommandAtPoint does not mark the character itself, so its caller does it here. The
    // display is rebuilt even if nothing was split.
    if (SplitCommandAtPoint(x, y, index) == 0)
        Record->CharacterModified = 1;
    RebuildDisplayList();
    RedrawViews();
}

// Deletes the node under the mouse by way of the selection: the command is isolated and selected,
// and the deletion then works on what is selected.
void CharDocument::PurgeAtPoint(LPARAM position) {
    EditRecord& r = *Record;
    int k = NodeAtMouse(r, position);
    if (k < 0 || !History)
        return;
    PendingUndoStep step(*History, UNDO_DELETE);
    IsolateCommand(r, k);
    r.CommandList[k]->SelectCommand();
    UpdateSelectionStatistics();
    GlyphDC dc(r);
    bool guides = false;
    // The deletion reports through this flag. It is cleared first so that a value left by an
    // earlier edit is not taken for this one's.
    FontMetricsChanged = 0;
    // Nothing was deleted: leaving here drops the undo step and releases the device context.
    if (!::DeleteSelectedElements(r, guides))
        return;
    if (FontMetricsChanged && Font)
        Font->FontModified = 1;
    step.Commit();
    // Guides and zones are shown in other views too, so the record's values go to the font and
    // those views are refreshed before this document rebuilds its own.
    if (guides && Font) {
        Font->PropagateFontInfo(this, r);
        Font->RefreshGuidesInViews();
        Font->RedrawOtherViews(this);
        RebuildViews();
    }
    r.CharacterModified = 1;
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::DeleteSelection(owl::Message& result) {
    EditRecord& r = *Record;
    // WParam tells the sender whether the deletion reported guides: 1 if so, 0 otherwise and on
    // every early return.
    result.WParam = 0;
    if (!History)
        return;
    PendingUndoStep step(*History, UNDO_DELETE);
    bool guides = false;
    {
        // The block gives the device context back before anything is redrawn, and also on the
        // return inside it.
        GlyphDC dc(r);
        FontMetricsChanged = 0;
        if (!::DeleteSelectedElements(r, guides))
            return;
    }
    if (FontMetricsChanged && Font)
        Font->FontModified = 1;
    step.Commit();
    result.WParam = guides ? 1 : 0;
    if (guides && Font) {
        Font->PropagateFontInfo(this, r);
        Font->RefreshGuidesInViews();
        Font->RedrawOtherViews(this);
        RebuildViews();
    }
    r.CharacterModified = 1;
    RebuildDisplayList();
    RedrawViews();
}

namespace {

// Common body of the three conversions, returning 0 or -1. Whether the selected segment can take
// the form is asked before the undo step is taken, so a refusal changes nothing and redraws
// nothing.
int Convert(CharDocument& doc, SegmentForm form) {
    EditRecord& r = *doc.GetEditRecord();
    if (!doc.History || !CanConvertSelectedSegment(r, form))
        return -1;
    PendingUndoStep step(*doc.History, UNDO_CHANGE);
    if (ConvertSelectedSegment(r, form) != 0)
        return -1;
    step.Commit();
    doc.RebuildDisplayList();
    doc.RedrawViews();
    return 0;
}

} // namespace

int CharDocument::ConvertNodeToLine(owl::Message&) {
    return Convert(*this, SegmentForm::Line);
}

int CharDocument::ConvertNodeToCurve(owl::Message&) {
    return Convert(*this, SegmentForm::Curve);
}

int CharDocument::ConvertNodeToFlex(owl::Message&) {
    return Convert(*this, SegmentForm::Flex);
}

int CharDocument::FlipSegmentAtPoint(int16_t& x, int16_t& y, int& index) {
    return ::FlipSegmentAtPoint(*Record, x, y, index);
}

void CharDocument::CollectHStems() {
    ::CollectHStems(*Record);
}

void CharDocument::CollectVStems() {
    ::CollectVStems(*Record);
}

// --- path direction and start node ---

void CharDocument::ReversePathDirection(owl::Message&, HWND window) {
    EditRecord& r = *Record;
    // This list only answers whether there is anything to reverse. ReverseSelectedPaths is given
    // the record, not the list.
    SelectedPathList paths;
    CollectSelectedPaths(r, paths);
    if (!r.CharacterLoaded || !History || paths.Numbers.empty())
        return;
    int result;
    PendingUndoStep step(*History, UNDO_REVERSE_PATH);
    {
        // The block ends before the result is handled, so the mouse and the cursor are free again
        // when the character is restored or redrawn.
        BusyWindow busy(window);
        result = ReverseSelectedPaths(r, window);
    }
    if (result == -99) {
        step.Restore(); // Escape: the character as it was, and no step
    } else {
        step.Commit();
        r.CharacterModified = 1;
    }
    RebuildDisplayList();
    RedrawViews();
}

// Runs the correction alone, without an undo step. CorrectPathDirections is the form that can be
// undone.
int CharDocument::FixPathDirections(owl::Message&, HWND window) {
    return ::FixPathDirections(*Record, window);
}

void CharDocument::CorrectPathDirections(owl::Message&, HWND window) {
    EditRecord& r = *Record;
    if (!r.CharacterLoaded || !History)
        return;
    // The count separates the outcomes: -99 restores the character, a count above 0 records the
    // step, and a run that reversed nothing leaves no step behind.
    int result, reversed = 0;
    // Kept so that a cancelled run also leaves the modified flag as it was found.
    uint8_t wasModified = r.CharacterModified;
    PendingUndoStep step(*History, UNDO_CORRECT_DIRECTION);
    {
        BusyWindow busy(window);
        result = ::FixPathDirections(r, window, &reversed);
    }
    if (result == -99) {
        step.Restore();
        r.CharacterModified = wasModified;
    } else if (reversed > 0) {
        step.Commit();
    }
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::SetStartNode(LPARAM position) {
    EditRecord& r = *Record;
    int k = NodeAtMouse(r, position);
    if (k < 0 || !History)
        return;
    PendingUndoStep step(*History, UNDO_SET_STARTPOINT);
    IsolateCommand(r, k);
    // The moveto is looked up before the rotation, while k still points at the clicked command.
    int moveto = FindPrevCommandByName(r, k, "move");
    if (RotatePathStart(r, k) != 0)
        return;
    step.Commit();
    r.CharacterModified = 1;
    ::DeselectAllCommands(r);
    // The command after the moveto now opens the path and becomes the selection: with the moveto
    // at 4 that is command 5. The test covers both a path without a moveto (-1) and a moveto at
    // the end of the list.
    if (moveto >= 0 && moveto + 1 < static_cast<int>(r.CommandList.size()))
        r.CommandList[moveto + 1]->SelectCommand();
    if (Font) {
        Font->PropagateFontInfo(this, r);
        Font->RefreshGuidesInViews();
        Font->RedrawOtherViews(this);
    }
    RebuildViews();
    RedrawViews();
}

// --- selection and numeric positioning ---

void CharDocument::SelectOutlineCommands(owl::Message&) {
    GlyphDC dc(*Record);
    ::SelectOutlineCommands(*Record);
}

// SelectOutlineCommands only changes the selection; the display is brought up to date here.
void CharDocument::SelectAll(owl::Message& result) {
    SelectOutlineCommands(result);
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::SelectPathSegments(owl::Message&) {
    ::SelectPathSegments(*Record);
}

// Works on the first selected command only. Movetos and endchar are turned away before a step is
// taken or the dialog opens.
void CharDocument::NumericPositioning(owl::Message&, HWND parent) {
    EditRecord& r = *Record;
    int p = ::FirstSelectedIndex(r);
    if (p < 0 || !History)
        return;
    int k = r.CommandList[p]->Kind & 0xFF;
    if (IsMovetoKind(k) || k == KIND_ENDCHAR)
        return;
    // Must be taken before the dialog opens: the dialog gets the record itself and can change it
    // before the user has confirmed.
    PendingUndoStep step(*History, UNDO_POSITIONING);
    int answer = Dialogs().RunCommandPositionDialog(parent, r, Font, p, IsFlexKind(k));
    if (answer != IDOK) {
        // What Test tried goes back, font-level values included.
        step.Restore();
        RebuildDisplayList();
        RedrawViews();
        return;
    }
    step.Commit();
    // Guides and zones mark the font and refresh the other views; any other command marks only the
    // character.
    if (IsGuideOrZoneKind(k)) {
        if (Font) {
            Font->FontModified = 1;
            Font->PropagateFontInfo(this, r);
            Font->RefreshGuidesInViews();
            Font->RedrawOtherViews(this);
        }
        // The range starts and ends at p, so just the positioned command is synchronised.
        SyncSelectionMarks(r.CommandList, p, p);
    } else {
        r.CharacterModified = 1;
    }
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::EditSelectedCommand(owl::Message& result, HWND parent, bool shifted) {
    int p = ::FirstSelectedIndex(*Record);
    if (p < 0)
        return;
    // A selected subroutine call is written out in the character; a seac
    // becomes its base and accent, or with Shift is positioned.
    if (SelectedSubrStack.StackCount() > 0) {
        ExpandSubroutine(*this);
        return;
    }
    if (Record->CommandList[p]->Kind == KIND_SEAC && !shifted) {
        DecomposeComposite(*this);
        return;
    }
    NumericPositioning(result, parent);
}

// NumericPositioning takes the first selected command, so everything is deselected and the seac
// selected before it is called. Without a seac nothing is selected and no dialog opens.
int CharDocument::PositionAccent(owl::Message& result, HWND parent) {
    EditRecord& r = *Record;
    if (!r.IsCompositeFlag)
        return 0;
    ::DeselectAllCommands(r);
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind == KIND_SEAC)
            c->SelectCommand();
    RebuildDisplayList();
    RedrawViews();
    NumericPositioning(result, parent);
    return 0;
}

// --- inserting ---

namespace {

// With segmentGuard set, two or more selected path commands refuse the insertion. Insertions that
// do not depend on a selected segment pass false.
bool CanInsertInto(CharDocument& doc, bool segmentGuard) {
    EditRecord& r = *doc.GetEditRecord();
    if (!doc.History || !doc.GetFont() || !doc.GetFont()->FontLoaded || !r.CharacterLoaded)
        return false;
    if (!segmentGuard)
        return true;
    // The counts may be older than the selection, so they are renewed before they are read.
    doc.UpdateSelectionStatistics();
    return r.SelectionStatistics.SelectedPathCommands < 2;
}

// The first command that takes the insertion after its selected node does it.
void InsertAfterNode(CharDocument& doc, bool (OutlineCommand::*insert)()) {
    // The kind of insertion comes in as a pointer to a member, so lines, curves and both flexes
    // share the guard, the undo step and the redraw.
    if (!CanInsertInto(doc, true))
        return;
    EditRecord& r = *doc.GetEditRecord();
    PendingUndoStep step(*doc.History, UNDO_INSERT);
    bool inserted = false;
    {
        GlyphDC dc(r);
        // The loop tests inserted as well as the size, so it ends as soon as a command has
        // inserted and the list has changed under it.
        for (size_t i = 0; i < r.CommandList.size() && !inserted; ++i)
            inserted = (r.CommandList[i]->*insert)();
    }
    if (!inserted)
        return;
    step.Commit();
    r.CharacterModified = 1;
    doc.RebuildDisplayList();
    doc.RedrawViews();
}

} // namespace

void CharDocument::InsertLineAfterSelected() {
    InsertAfterNode(*this, &OutlineCommand::InsertLineAfter);
}

void CharDocument::InsertCurveAfterSelected() {
    InsertAfterNode(*this, &OutlineCommand::InsertCurveAfter);
}

void CharDocument::InsertHFlexAfterSelected() {
    InsertAfterNode(*this, &OutlineCommand::InsertHFlexAfter);
}

void CharDocument::InsertVFlexAfterSelected() {
    InsertAfterNode(*this, &OutlineCommand::InsertVFlexAfter);
}

// A negative dy is allowed and puts the second edge below y: y 300 with dy -40 gives edges at 300
// and 260.
void CharDocument::InsertHStem(int y, int dy) {
    if (!CanInsertInto(*this, true))
        return;
    // The step is recorded at once instead of being left pending, and recording marks the
    // character as modified, so no flag is set here.
    RecordUndoStep(UNDO_INSERT);
    {
        GlyphDC dc(*Record);
        ::InsertHStem(*Record, y, dy);
    }
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::InsertVStem(int x, int dx) {
    if (!CanInsertInto(*this, true))
        return;
    RecordUndoStep(UNDO_INSERT);
    {
        GlyphDC dc(*Record);
        ::InsertVStem(*Record, x, dx);
    }
    RebuildDisplayList();
    RedrawViews();
}

void CharDocument::InsertHsbwCommand() {
    // A glyph takes exactly one hsbw: a second one could never be stored.
    if (!CanInsertInto(*this, false) || HasSideBearingCommand(*Record))
        return;
    RecordUndoStep(UNDO_INSERT);
    {
        GlyphDC dc(*Record);
        InsertHsbw(*Record);
    }
    RebuildDisplayList();
    RedrawViews();
}

namespace {

// Records the step without marking the character: what follows belongs to
// the font or to the view.
void RecordKeepingModified(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    // Recording a step changes this flag, so its value is taken before and put back after.
    uint8_t modified = r.CharacterModified;
    doc.RecordUndoStep(UNDO_INSERT);
    r.CharacterModified = modified;
}

void ShowLimit(CharDocument& doc, UINT id) {
    doc.ShowMessage({static_cast<int>(id), MESSAGE_CAPTION, LoadText(id)});
}

// A new zone (low, high) in the font's BlueValues or OtherBlues, kept
// sorted; false after a message when it cannot be added.
bool AddZone(CharDocument& doc, bool otherBlues, int low, int high) {
    // Up to the undo step the function only reads and shows messages, so every refusal leaves
    // font, character and history alone. The limit applies to the chosen list, but the overlap is
    // tested against both.
    Type1Font* font = doc.GetFont();
    FontDictionary* d = font ? font->CurrentDictionary.get() : nullptr;
    if (!d)
        return false;
    // A reference into the font's own dictionary: sorting the new pair in changes the font
    // directly.
    BluePairs& pairs = otherBlues ? d->OtherBlues : d->BlueValues;
    int limit = otherBlues ? OTHER_BLUE_LIMIT : BLUE_VALUE_LIMIT;
    if (pairs.Count >= limit) {
        ShowLimit(doc, otherBlues ? IDS_OTHER_BLUES_FULL : IDS_BLUE_VALUES_FULL);
        return false;
    }
    // Zones of one font never overlap, and none may be taller than
    // BlueScale allows (its height times BlueScale stays below 1).
    bool tooTall = d->BlueScalePresent && d->BlueScale > 0 && (high - low) * d->BlueScale >= 1;
    // With a BlueScale of 0.05 a zone 10 units high gives 0.5 and passes, while one of 30 gives
    // 1.5 and is refused.
    if (tooTall || Overlaps(d->BlueValues, low, high) || Overlaps(d->OtherBlues, low, high)) {
        ShowLimit(doc, IDS_BLUE_ZONE_OVERLAPS);
        return false;
    }
    if (!doc.GetFont()->FontLoaded || !doc.GetEditRecord()->CharacterLoaded || !doc.History)
        return false;
    // Comes before the zone is added and the font is marked, so that undoing returns to the state
    // without it.
    RecordKeepingModified(doc);
    font->FontModified = 1;
    EditRecord& r = *doc.GetEditRecord();
    ::DeselectAllCommands(r);
    int at = InsertSorted(pairs, Clamp16(low), Clamp16(high));
    font->PropagateFontInfo(&doc, r);
    font->RefreshGuidesInViews();
    font->RedrawOtherViews(&doc);
    doc.RebuildViews();
    // The new zone's command is looked for only after the views were rebuilt, by its kind and its
    // index in the sorted pairs.
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind == (otherBlues ? KIND_OTHERBLUE : KIND_BLUEVALUE) && c->EntryIndex == at)
            c->SelectCommand();
    doc.RebuildDisplayList();
    doc.RedrawViews();
    return true;
}

// Temporary guides are kept in the record and not in the font dictionary, in one list for each
// direction with its own limit.
void AddTempGuide(CharDocument& doc, bool horizontal, int position) {
    if (!CanInsertInto(doc, false))
        return;
    EditRecord& r = *doc.GetEditRecord();
    TempGuideList& list = horizontal ? r.HTempGuides : r.VTempGuides;
    if (list.Count >= TEMP_GUIDE_LIMIT) {
        ShowLimit(doc, horizontal ? IDS_HTEMP_GUIDES_FULL : IDS_VTEMP_GUIDES_FULL);
        return;
    }
    RecordKeepingModified(doc);
    ::DeselectAllCommands(r);
    // Guides are appended, not sorted, so the new one is always the last: with 2 guides it is
    // stored at index 2, Count becomes 3, and the loop below selects EntryIndex 2.
    list.Positions[list.Count++] = Clamp16(position);
    Type1Font* font = doc.GetFont();
    font->PropagateFontInfo(&doc, r);
    font->RefreshGuidesInViews();
    font->RedrawOtherViews(&doc);
    doc.RebuildViews();
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind == (horizontal ? KIND_HTEMP : KIND_VTEMP) && c->EntryIndex == list.Count - 1)
            c->SelectCommand();
    doc.RebuildDisplayList();
    doc.RedrawViews();
}

} // namespace

void CharDocument::AddBlueValue() {
    if (!CanInsertInto(*this, false))
        return;
    int16_t yc = 0;
    ViewCentreY(*Record, yc);
    // The zone is 20 units high around the middle of the view: a centre of 300 gives 290 to 310.
    // AddZone may still refuse it.
    AddZone(*this, false, yc - 10, yc + 10);
}

void CharDocument::AddOtherBlue() {
    // The place is fixed, so a second call is refused as an overlap while the first zone is still
    // there.
    AddZone(*this, true, -150, -100);
}

void CharDocument::AddHTempGuide(int y) {
    AddTempGuide(*this, true, y);
}

void CharDocument::AddVTempGuide(int x) {
    AddTempGuide(*this, false, x);
}

void CharDocument::InsertCommandDialog(HWND parent) {
    EditRecord& r = *Record;
    // The strict guard holds for every choice of the dialog, even for zones and guides, which do
    // not ask for it themselves.
    if (!CanInsertInto(*this, true))
        return;
    // Cleared first, so that a dialog closed without a choice leaves an empty text, which matches
    // no branch below, instead of repeating the last choice.
    r.InsertCommandChoice.clear();
    Dialogs().RunCommandInsertDialog(parent, r, Font);
    const std::string choice = r.InsertCommandChoice;
    int16_t cx = 0, cy = 0;
    // The centre of the view is where new stems and temporary guides go. A horizontal stem runs
    // down from it, by the negative standard width, and a vertical one to the right.
    ViewCentreX(r, cx);
    ViewCentreY(r, cy);
    if (choice == "line")
        InsertLineAfterSelected();
    else if (choice == "curve")
        InsertCurveAfterSelected();
    else if (choice == "hflex")
        InsertHFlexAfterSelected();
    else if (choice == "vflex")
        InsertVFlexAfterSelected();
    else if (choice == "hstem")
        InsertHStem(cy, -Font->GetStdHW());
    else if (choice == "vstem")
        InsertVStem(cx, Font->GetStdVW());
    else if (choice == "hsbw")
        InsertHsbwCommand();
    else if (choice == "blue value")
        AddBlueValue();
    else if (choice == "other blue")
        AddOtherBlue();
    else if (choice == "hTemp")
        AddHTempGuide(cy);
    else if (choice == "vTemp")
        AddVTempGuide(cx);
}
