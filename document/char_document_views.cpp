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

void InsertFront(EditRecord& r, OutlineCommand* command) {
    r.CommandList.insert(r.CommandList.begin(), command);
}

// Removes and frees every command whose name contains the text.
void RemoveNamed(EditRecord& r, const std::string& text) {
    auto& list = r.CommandList;
    auto keep = std::stable_partition(list.begin(), list.end(), [&](OutlineCommand* c) {
        return c->Name.find(text) == std::string::npos;
    });
    std::vector<OutlineCommand*> removed(keep, list.end());
    list.erase(keep, list.end());
    for (OutlineCommand* c : removed)
        delete c;
}

int PairCount(const BluePairs& pairs) {
    return std::clamp<int>(pairs.Count, 0, static_cast<int>(std::size(pairs.Pairs)));
}

} // namespace

void CharDocument::InsertBlueZoneCommands() {
    EditRecord& r = *Record;
    Operands.ClearOperands();
    if (!Font || !Font->CurrentDictionary)
        return;
    FontDictionary& d = *Font->CurrentDictionary;
    for (int n = PairCount(d.OtherBlues) - 1; n >= 0; --n) {
        Operands.PushOperand(d.OtherBlues.Pairs[n][0]);
        Operands.PushOperand(d.OtherBlues.Pairs[n][1] - d.OtherBlues.Pairs[n][0]);
        InsertFront(r, new OtherBlueZone(r, n, ZonesOf(d.OtherBlues)));
    }
    for (int n = PairCount(d.BlueValues) - 1; n >= 0; --n) {
        Operands.PushOperand(d.BlueValues.Pairs[n][0]);
        Operands.PushOperand(d.BlueValues.Pairs[n][1] - d.BlueValues.Pairs[n][0]);
        InsertFront(r, new BlueValueZone(r, n, ZonesOf(d.BlueValues)));
    }
}

void CharDocument::InsertGuideCommands() {
    EditRecord& r = *Record;
    const int hCount = std::clamp<int>(r.HTempGuides.Count, 0, TEMP_GUIDE_LIMIT);
    for (int i = 0; i < hCount; ++i) {
        Operands.PushOperand(r.HTempGuides.Positions[i]);
        InsertFront(r, new HTempGuide(r, i));
    }
    const int vCount = std::clamp<int>(r.VTempGuides.Count, 0, TEMP_GUIDE_LIMIT);
    for (int i = 0; i < vCount; ++i) {
        Operands.PushOperand(r.VTempGuides.Positions[i]);
        InsertFront(r, new VTempGuide(r, i));
    }
    const GuideHeightSet& g = r.GuideHeights;
    Operands.PushOperand(g.Descender);
    InsertFront(r, new DescenderGuide(r));
    Operands.PushOperand(g.Baseline);
    InsertFront(r, new BaselineGuide(r));
    Operands.PushOperand(g.XHeight);
    InsertFront(r, new XHeightGuide(r));
    Operands.PushOperand(g.CapHeight);
    InsertFront(r, new CapHeightGuide(r));
    Operands.PushOperand(g.Ascender);
    InsertFront(r, new AscenderGuide(r));
}

void CharDocument::RemoveBlueZoneCommands() {
    RemoveNamed(*Record, "bluevalue");
    RemoveNamed(*Record, "otherblue");
}

void CharDocument::RemoveHelplineCommands() {
    RemoveNamed(*Record, "Helpline");
}

void CharDocument::RefreshGuideCommands() {
    RemoveBlueZoneCommands();
    RemoveHelplineCommands();
    InsertBlueZoneCommands();
    InsertGuideCommands();
}

void CharDocument::RebuildDisplayList() {
    EditRecord& r = *Record;
    HWND view = FirstWindow();
    HDC dc = view ? GetDC(view) : 0;
    HDC saved = r.CurrentDC;
    r.CurrentDC = dc;
    if (dc)
        SetGlyphMapping(r, dc);
    FreeDisplayList(r.DisplayList);
    for (OutlineCommand* c : r.CommandList)
        c->BuildDisplayItems(r.DisplayList);
    if (dc)
        ReleaseDC(view, dc);
    r.CurrentDC = saved;
}

void CharDocument::RedrawViews() {
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i) {
        HWND v = views[static_cast<size_t>(i)];
        SendMessage(v, UM_REDRAWVIEW, 0, 0);
        SendMessage(v, UM_REFRESH, 0, 0);
        SendMessage(v, UM_REFRESH, 0, 0);
    }
}

void CharDocument::RebuildViews() {
    RebuildDisplayList();
    BroadcastToViews(UM_CHARACTERCHANGED);
}
