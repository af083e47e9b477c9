// The document's display list and view broadcasts, and the guide-line and
// blue-zone commands that stand at the front of every command list.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "common/window_routines.h"
#include "font/font_dictionary.h"
#include "font/operand_stack.h"
#include "outline/display_list.h"
#include "outline/guide_commands.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <algorithm>

namespace {

// Keeps the blue-zone and guide commands at the head of the document's command list, builds the
// display list from that list and tells the views to redraw. A command's values are pushed on
// Operands just before it is constructed, so push and construction must stay paired. Because
// insertion is at index 0, the last command inserted stands first. Blue zones are inserted before
// guides, which leaves the guides in front, then the BlueValues, then the OtherBlues. A change to
// the commands shows only after the display list is rebuilt and a message is sent to the views.
void InsertFront(EditRecord& r, OwnedCommand command) {
    r.CommandList.AtInsert(0, std::move(command));
}

// Removes and frees every command whose name contains the text.
void RemoveNamed(EditRecord& r, const std::string& text) {
    CommandCollection& list = r.CommandList;
    // Walks from the end, so freeing an entry does not shift those still to be visited. The match
    // is case-sensitive and finds the text anywhere in the name.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->Name.find(text) != std::string::npos)
            list.FreeAt(i);
}

// Holds the stored count within the array: a negative count gives 0 and one beyond the capacity
// gives the capacity, so loops over Pairs stay in bounds.
int PairCount(const BluePairs& pairs) {
    return std::clamp<int>(pairs.Count, 0, static_cast<int>(std::size(pairs.Pairs)));
}

} // namespace

void CharDocument::InsertBlueZoneCommands() {
    EditRecord& r = *Record;
    // Cleared before the font check, so the operand stack is empty even when no zones are
    // inserted.
    Operands.ClearOperands();
    if (!Font || !Font->CurrentDictionary)
        return;
    FontDictionary& d = *Font->CurrentDictionary;
    // Counts down so that pair 0, inserted last, ends up first of its group.
    for (int n = PairCount(d.OtherBlues) - 1; n >= 0; --n) {
        Operands.PushOperand(d.OtherBlues.Pairs[n][0]);
        // A zone is passed as its first edge and its extent: the pair -15, 0 pushes -15 and then
        // 15.
        Operands.PushOperand(d.OtherBlues.Pairs[n][1] - d.OtherBlues.Pairs[n][0]);
        InsertFront(r, std::make_unique<OtherBlueZone>(r, n, ZonesOf(d.OtherBlues)));
    }
    for (int n = PairCount(d.BlueValues) - 1; n >= 0; --n) {
        Operands.PushOperand(d.BlueValues.Pairs[n][0]);
        Operands.PushOperand(d.BlueValues.Pairs[n][1] - d.BlueValues.Pairs[n][0]);
        InsertFront(r, std::make_unique<BlueValueZone>(r, n, ZonesOf(d.BlueValues)));
    }
}

// Puts the temporary guides and then the five height guides in front of what the list holds.
// Within a group the order is reversed: of three horizontal temporary guides, index 2 stands
// before 1 and 0. The Ascender guide is inserted last and so heads the list.
void CharDocument::InsertGuideCommands() {
    EditRecord& r = *Record;
    const int hCount = std::clamp<int>(r.HTempGuides.Count, 0, TEMP_GUIDE_LIMIT);
    for (int i = 0; i < hCount; ++i) {
        Operands.PushOperand(r.HTempGuides.Positions[i]);
        InsertFront(r, std::make_unique<HTempGuide>(r, i));
    }
    const int vCount = std::clamp<int>(r.VTempGuides.Count, 0, TEMP_GUIDE_LIMIT);
    for (int i = 0; i < vCount; ++i) {
        Operands.PushOperand(r.VTempGuides.Positions[i]);
        InsertFront(r, std::make_unique<VTempGuide>(r, i));
    }
    const GuideHeightSet& g = r.GuideHeights;
    Operands.PushOperand(g.Descender);
    InsertFront(r, std::make_unique<DescenderGuide>(r));
    Operands.PushOperand(g.Baseline);
    InsertFront(r, std::make_unique<BaselineGuide>(r));
    Operands.PushOperand(g.XHeight);
    InsertFront(r, std::make_unique<XHeightGuide>(r));
    Operands.PushOperand(g.CapHeight);
    InsertFront(r, std::make_unique<CapHeightGuide>(r));
    Operands.PushOperand(g.Ascender);
    InsertFront(r, std::make_unique<AscenderGuide>(r));
}

void CharDocument::RemoveBlueZoneCommands() {
    RemoveNamed(*Record, "bluevalue");
    RemoveNamed(*Record, "otherblue");
}

void CharDocument::RemoveHelplineCommands() {
    RemoveNamed(*Record, "Helpline");
}

// Removal comes first, or the list would hold the zones twice. Without a current dictionary the
// old zones are still removed and no new ones follow, while the guides are inserted regardless.
void CharDocument::RefreshGuideCommands() {
    RemoveBlueZoneCommands();
    RemoveHelplineCommands();
    InsertBlueZoneCommands();
    InsertGuideCommands();
}

void CharDocument::RebuildDisplayList() {
    EditRecord& r = *Record;
    // The scope object lives to the end of the method, so it covers the building of every item.
    GlyphDCScope drawing(r, FirstWindow());
    // The old items go first, since the commands then fill the same list in command order.
    FreeDisplayList(r.DisplayList);
    for (OutlineCommand* c : r.CommandList)
        c->BuildDisplayItems(r.DisplayList);
}

void CharDocument::RedrawViews() {
    // SendMessage returns only after the window has handled the message. The handles are walked in
    // a copy, so a handler that changes Views does not alter them midway.
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i) {
        HWND v = views[static_cast<size_t>(i)];
        SendMessage(v, UM_REDRAWVIEW, 0, 0);
        SendMessage(v, UM_REFRESH, 0, 0);
        SendMessage(v, UM_REFRESH, 0, 0);
    }
}

// The display list is rebuilt before the broadcast, so views reacting to the message find items
// that match the current commands.
void CharDocument::RebuildViews() {
    RebuildDisplayList();
    BroadcastToViews(UM_CHARACTERCHANGED);
}

// Starts from reset extents because each selected command adds its own. With nothing selected they
// stay as reset.
void CharDocument::RecomputeExtents() {
    ResetExtents();
    for (OutlineCommand* c : Record->CommandList)
        if (c->IsSelected())
            c->AddToExtent();
}

void CharDocument::RepaintViews() {
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i) {
        HWND v = views[static_cast<size_t>(i)];
        SendMessage(v, UM_REDRAWALL, 0, 0);
        SendMessage(v, UM_REFRESH, 0, 0);
    }
}

int CharDocument::InvalidateViews() {
    BroadcastToViews(UM_INVALIDATEVIEW);
    return 0;
}

// Replaces each edge v by height - v in the font's dictionary: with height 700, -15 becomes 715,
// and a second call with 700 gives -15 again. The command list is not rebuilt here.
void CharDocument::MirrorBlueZones(int height) {
    if (!Font || !Font->CurrentDictionary)
        return;
    FontDictionary& d = *Font->CurrentDictionary;
    for (BluePairs* pairs : {&d.BlueValues, &d.OtherBlues})
        for (int n = 0; n < PairCount(*pairs); ++n)
            for (int16_t& v : pairs->Pairs[n])
                v = static_cast<int16_t>(height - v);
}

// Mirrors the five fixed heights only, not the temporary guides: with height 700, a baseline at 0
// moves to 700 and an ascender at 750 to -50.
void CharDocument::MirrorGuideHeights(int height) {
    GuideHeightSet& g = Record->GuideHeights;
    for (int16_t* v : {&g.Ascender, &g.CapHeight, &g.XHeight, &g.Baseline, &g.Descender})
        *v = static_cast<int16_t>(height - *v);
}
