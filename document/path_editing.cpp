// Selection, subroutine and flex helpers of the path operations, and the
// Remove Overlaps driver.
#include "document/path_editing.h"

#include "outline/flex_command.h"
#include "outline/knife.h"
#include "outline/outline_command.h"
#include "outline/remove_overlaps.h"
#include "platform/dialogs.h"
#include "platform/user.h"

KindSet AllKinds() {
    KindSet all;
    all.set();
    return all;
}

void DetachKindsFromSubroutines(EditRecord& record, const KindSet& kinds) {
    for (OutlineCommand* c : record.CommandList) {
        int k = c->Kind & 0xFF;
        if (k < 100 && kinds.test(k))
            c->RemoveFromSubrs();
    }
}

namespace {

// Takes every command out of each subroutine call that holds a command the
// test picks, until no picked command is left in a subroutine.
template <class Picked> void DetachCallsHolding(EditRecord& record, Picked picked) {
    // One subroutine call per pass. Every pass takes at least one entry off
    // a chain, so the passes are bounded by the entries there are.
    int entries = 0;
    for (const OutlineCommand* c : record.CommandList)
        entries += c->SubrChain.EntryCount;
    for (int pass = 0; pass <= entries; ++pass) {
        const OutlineCommand* noted = nullptr;
        for (OutlineCommand* c : record.CommandList) {
            if (c->InSubr() && picked(*c)) {
                noted = c;
                break;
            }
        }
        if (!noted)
            return;
        int number = noted->SubrChain.BottomValue();
        int sequence = noted->SubrChain.EntryAt(1).sequence;
        for (OutlineCommand* c : record.CommandList)
            if (c->DropSubrSelection(number, sequence) == 0)
                record.CharacterModified = 1;
    }
}

bool OfKinds(const OutlineCommand& c, const KindSet& kinds) {
    const int k = c.Kind & 0xFF;
    return k < 100 && kinds.test(k);
}

} // namespace

void DetachSelectedFromSubroutines(EditRecord& record, const KindSet& kinds) {
    DetachCallsHolding(
        record, [&](const OutlineCommand& c) { return c.IsSelected() && OfKinds(c, kinds); });
}

void DetachCallsHoldingKinds(EditRecord& record, const KindSet& kinds) {
    DetachCallsHolding(record, [&](const OutlineCommand& c) { return OfKinds(c, kinds); });
}

int FirstSelectedIndex(const EditRecord& record) {
    for (size_t i = 0; i < record.CommandList.size(); ++i)
        if (record.CommandList[i]->IsSelected())
            return static_cast<int>(i);
    return -1;
}

int LastSelectedIndex(const EditRecord& record) {
    for (size_t i = record.CommandList.size(); i-- > 0;)
        if (record.CommandList[i]->IsSelected())
            return static_cast<int>(i);
    return -1;
}

void SelectAllCommands(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        c->SelectCommand();
}

void DeselectAllCommands(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        c->DeselectCommand();
}

int ConvertSelectedFlexToCurves(EditRecord& record) {
    int result = -1;
    for (size_t i = 0; i < record.CommandList.size(); ++i) {
        OutlineCommand* c = record.CommandList[i];
        if (!dynamic_cast<FlexCommand*>(c) || !c->IsSelected())
            continue;
        if (c->ConvertToCurves() != 0)
            continue;
        // The two curves stand before the flex now.
        record.CommandList.FreeAt(i + 2);
        ++i;
        result = 0;
    }
    return result;
}

namespace {

int CountClosepathCommands(const EditRecord& record) {
    int n = 0;
    for (OutlineCommand* c : record.CommandList)
        if ((c->Kind & 0xFF) == KIND_CLOSEPATH)
            ++n;
    return n;
}

void Tell(HWND window, const std::string& text, std::string* message) {
    if (message)
        *message = text;
    if (window)
        BWCCMessageBox(window, text.c_str(), "Tessaril - Error ", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

namespace {

// The shared course of the two path cutters: the state before is kept, the
// character leaves its subroutines and flex, the cutter runs, and the undo
// step is recorded only when the character changed.
template <typename Cut>
int RunPathCutter(EditRecord& record, Type1Font* font, UndoHistory& history, HWND window,
                  UINT undoStep, std::string* message, Cut cut) {
    HCURSOR oldCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    UndoHistory preview(record, font);
    preview.PushSnapshot("");

    DetachKindsFromSubroutines(record, AllKinds());
    SelectAllCommands(record);
    ConvertSelectedFlexToCurves(record);
    DeselectAllCommands(record);

    bool changed = false;
    std::string why;
    int result = cut(changed, why);
    SetCursor(oldCursor);
    if (result != 0 || !changed) {
        // Nothing to keep: the character goes back exactly as it was.
        preview.RestoreCurrentSnapshot();
        if (result == CUT_REFUSED) {
            Tell(window, why, message);
            return -1;
        }
        return result == CUT_STOPPED ? CUT_STOPPED : (result == 0 ? 0 : -1);
    }
    // The undo step holds the character as it was before the operation.
    CommandCollection after;
    after.swap(record.CommandList);
    preview.RestoreCurrentSnapshot();
    RecordUndoStep(history, undoStep);
    record.CommandList = std::move(after);
    record.CharacterModified = 1;
    return 0;
}

} // namespace

int RemoveOverlaps(EditRecord& record, Type1Font* font, UndoHistory& history, HWND window,
                   std::string* message) {
    if (message)
        message->clear();
    if (!record.CharacterLoaded || CountClosepathCommands(record) < 1)
        return -1;
    if (record.IsCompositeFlag) {
        Tell(window, "Remove Overlaps does not work on a composite character.", message);
        return -1;
    }
    return RunPathCutter(record, font, history, window, UNDO_OVERLAPS, message,
                         [&](bool& changed, std::string& why) {
                             return OverlapRemover(record, window).Run(changed, why);
                         });
}

int CutWithKnife(EditRecord& record, Type1Font* font, UndoHistory& history, HWND window,
                 const ShapePath& path, std::string* message) {
    if (message)
        message->clear();
    if (!record.CharacterLoaded || CountClosepathCommands(record) < 1)
        return -1;
    if (record.IsCompositeFlag) {
        Tell(window, "The knife does not work on a composite character.", message);
        return -1;
    }
    PathKnife knife(record, window);
    if (!knife.SetKnifeLine(path))
        return -1;
    return RunPathCutter(record, font, history, window, UNDO_KNIFE, message,
                         [&](bool& changed, std::string& why) { return knife.Run(changed, why); });
}
