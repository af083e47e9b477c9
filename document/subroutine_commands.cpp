/*
 * Moves commands of the loaded character into and out of font subroutines, and creates, deletes,
 * inserts and previews those subroutines. Insertion goes through charstrings: the command list is
 * encoded as two halves around an anchor, freed, and read back with the new program between them.
 * A command's SubrChain tells which subroutines it was read from, while SelectedSubrStack lists
 * the calls touched by the selection and must be reset when chains change. Encoder is shared too,
 * so one program has to be stored from it before the next is encoded.
 */
#include "document/subroutine_commands.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/char_statistics.h"
#include "document/document_texts.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "document/path_editing.h"
#include "font/charstring_encoder.h"
#include "font/charstring_operators.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/user.h"

#include <memory>

namespace {

// Type 1 fonts reserve subroutines 0 to 3 for flex and hint replacement, so create, delete and
// insert refuse numbers below 4.
constexpr int FIRST_FREE_SUBR = 4;

// The commands of `program` read into the command list of a record of
// their own (commands find their neighbours there), so that the loaded
// character's reading state stays as it is.
void ReadApart(EditRecord& scratch, Type1Font* font, const GlyphProgram& program) {
    CharstringReader reader(scratch, font);
    reader.ResetCharstringReader();
    reader.ReadCharstring(scratch.CommandList, program);
}

// Summary of what a subroutine draws, kept for the record that shows it.
CommandSummary PreviewSummary;

// The preview's items and summary go with the dialog that showed them.
void ForgetPreview(EditRecord& r) {
    // PreviewSummary outlives the dialog, so the record's pointer to it is cleared; otherwise the
    // record would go on showing an old summary.
    FreeDisplayList(r.DrawingList);
    r.SubrSummary = nullptr;
}

void PutBackGuides(CharDocument& doc) {
    doc.InsertBlueZoneCommands();
    doc.InsertGuideCommands();
}

} // namespace

// Reads the program into a scratch record, takes each command out of its subroutines and encodes
// the list again, so that the result draws the same commands without calls. If the encoding fails,
// `program` has not been touched.
int FlattenGlyphProgram(Type1Font* font, GlyphProgram& program) {
    EditRecord scratch;
    {
        SubpathStateKeeper keep(scratch);
        ReadApart(scratch, font, program);
    }
    for (OutlineCommand* c : scratch.CommandList)
        c->RemoveFromSubrs();
    if (EncodeCommandList(scratch.CommandList) != 0)
        return -1;
    return Encoder.StoreEncoded(program) == 0 ? 0 : -1;
}

// Every -2 is returned before the old list is freed, so the commands survive a refusal, although
// the selection and subroutine membership may already have changed.
int InsertDecodedCommands(CharDocument& doc, const GlyphProgram& program, int subr) {
    EditRecord& r = *doc.GetEditRecord();
    CommandSummary summary;
    doc.ClassifyGlyphProgram(program, summary);
    r.SelectedCommandIndex = static_cast<int16_t>(FirstSelectedIndex(r));
    const int count = static_cast<int>(r.CommandList.size());
    if (count < 1)
        return -2;
    // The anchor is the last command that stays in front of the insertion. With 10 commands and no
    // special case it is 8: commands 0 to 8 go before and the endchar at 9 goes after. A program
    // of the OpenOnly sort continues a path, so it follows the first selected command instead.
    int anchor = summary.OpenOnly ? r.SelectedCommandIndex : count - 2;
    if (summary.OpenOnly && r.SelectedCommandIndex < 0)
        return -2;
    if (summary.StemsOnly) {
        // Stem hints go in front of the first moveto: with it at index 3 the anchor is 2. A
        // character without a moveto takes them right after its sbw.
        const int moveto = FindNextCommandByName(r, 0, "moveto");
        anchor = moveto >= 0 ? moveto - 1 : FindNextCommandByName(r, 0, "sbw");
        if (anchor < 0)
            return -2;
    }
    if (!summary.OpenOnly && anchor == count - 2 && anchor >= 0) {
        // The last drawing command before endchar must stand outside any
        // subroutine, or the inserted commands would land inside one.
        DeselectAllCommands(r);
        r.CommandList[static_cast<size_t>(anchor)]->SelectCommand();
        DetachSelectedFromSubroutines(r, AllKinds());
    }
    GlyphProgram before("", 100), after("", 100);
    Encoder.ResetEncoder();
    for (int i = 0; i <= anchor; ++i)
        r.CommandList[static_cast<size_t>(i)]->EncodeCommand();
    // Surplus closepaths in the program need a path to close, so the first half ends with a moveto
    // by 50, 50.
    if (summary.SurplusClosepaths) {
        Encoder.EncodeNumber(50);
        Encoder.EncodeNumber(50);
        Encoder.EncodeOperatorCode(CS_RMOVETO);
    }
    if (Encoder.StoreEncoded(before) != 0)
        return -2;
    Encoder.ResetEncoder();
    // A path the program leaves open is closed at the head of the second half, before any of the
    // old commands follow.
    if (summary.UnclosedPaths)
        Encoder.EncodeOperatorCode(CS_CLOSEPATH);
    for (int i = anchor + 1; i < count; ++i)
        r.CommandList[static_cast<size_t>(i)]->EncodeCommand();
    if (Encoder.StoreEncoded(after) != 0)
        return -2;

    // From here on the old commands exist only as the two encoded halves, which is why both had to
    // be stored successfully first.
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    GlyphDCScope drawing(r, r.OwnerWindow);
    CharstringReader reader(r, doc.GetFont());
    reader.ResetCharstringReader();
    reader.ReadCharstring(r.CommandList, before);
    const int fromBefore = static_cast<int>(r.CommandList.size());
    // Reading with the number on the call stack makes the new commands belong to that subroutine.
    // A negative `subr` inserts plain commands, and the pop is tied to a successful push to keep
    // the stack balanced.
    const bool pushed = subr >= 0 && SubrCallStack.PushTop(static_cast<int16_t>(subr)) > 0;
    const PointI16 saved = r.CurrentPoint;
    reader.ReadCharstring(r.CommandList, program);
    if (pushed)
        SubrCallStack.PopTop();
    const int inserted = static_cast<int>(r.CommandList.size()) - fromBefore;
    // Charstring coordinates are relative, so the second half starts where the insertion ended. If
    // the point was (100, 200) before and (160, 230) after, dx is -60 and dy is -30, which leads
    // back.
    const int dx = saved.x - r.CurrentPoint.x, dy = saved.y - r.CurrentPoint.y;
    reader.ReadCharstring(r.CommandList, after);
    const size_t listBefore = r.CommandList.size();
    PutBackGuides(doc);
    // The blue zones and guides are counted as standing at the front, so they shift the indexes.
    // With 4 of them, 10 commands read before and 5 inserted, `first` is 14 and `resume` is 19.
    const int front = static_cast<int>(r.CommandList.size() - listBefore);
    const int first = front + fromBefore;
    const int resume = first + inserted;
    const int last = static_cast<int>(r.CommandList.size()) - 2;
    // The commands behind the insertion were read from its end; they go back
    // to where they were.
    bool closed = false;
    for (int i = resume; i <= last; ++i) {
        OutlineCommand* c = r.CommandList[static_cast<size_t>(i)];
        const bool closepath = (c->Kind & 0xFF) == KIND_CLOSEPATH;
        // The first old command stays joined to the end of the insertion, so only its end moves
        // back; a closepath here needs no shift.
        if (i == resume) {
            if (closepath)
                closed = true;
            else
                c->MoveEndBy(dx, dy);
        } else if (closepath && !closed) {
            // This closepath ends at the start of a path begun before the insertion, which never
            // moved, so only its start is shifted. Later closepaths belong to wholly shifted paths
            // and move as a whole.
            c->MoveStartBy(dx, dy);
            closed = true;
        } else {
            c->MoveCommandBy(dx, dy);
        }
    }
    DeselectAllCommands(r);
    doc.SyncSelectionMarks(r.CommandList, first, resume - 1);
    doc.RebuildDisplayList();
    return 0;
}

// Records no undo step, and marks the character modified even when no command was in a subroutine.
int DetachAllFromSubroutines(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        c->RemoveFromSubrs();
    record.CharacterModified = 1;
    return 0;
}

void ExpandSubroutine(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    doc.RecordUndoStep(UNDO_EXPAND_SUBR);
    DeselectAllCommands(r);
    // Stack entries count from 1. Number and sequence together pick out one call, so other calls
    // of the same subroutine keep their commands.
    for (int i = 1; i <= SelectedSubrStack.StackCount(); ++i) {
        const BoundedStackEntry& e = SelectedSubrStack.EntryAt(i);
        for (OutlineCommand* c : r.CommandList)
            if (c->DropSubrSelection(e.value, e.sequence) == 0)
                r.CharacterModified = 1;
    }
    SelectedSubrStack.ResetBoundedStack();
    doc.RedrawViews();
    r.CharacterModified = 1;
}

int SaveSubroutineDialog(CharDocument& doc, HWND parent) {
    EditRecord& r = *doc.GetEditRecord();
    doc.UpdateSelectionStatistics();
    // A subroutine replaces one unbroken stretch of the charstring, so the selection must form
    // exactly one run.
    if (r.SelectionStatistics.SelectedRuns != 1)
        return -1;
    Encoder.ResetEncoder();
    for (OutlineCommand* c : r.CommandList)
        if (c->IsSelected())
            c->EncodeCommand();
    // A subroutine has to end with a return, or the interpreter would not get back to the calling
    // glyph.
    Encoder.EncodeOperatorCode(CS_RETURN);
    GlyphProgram program("", 1000);
    if (Encoder.StoreEncoded(program) != 0) {
        ShowResultTooLarge(doc);
        return -1;
    }
    CommandSummary summary;
    doc.ClassifyGlyphProgram(program, summary);
    // The dialog works on the shared SubrDialogValue; it is loaded from the record and written
    // back afterwards, so the next opening starts with the last number.
    SubrDialogValue = r.SubrDialogNumber;
    int16_t created = -1;
    ToolDialogs().RunSubrSaveDialog(parent, r, doc.GetFont(), program, summary, SubrDialogValue,
                                    created);
    r.SubrDialogNumber = SubrDialogValue;
    ForgetPreview(r);
    return 0;
}

int CreateSubroutine(CharDocument& doc, int n, const GlyphProgram& program) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    // n may equal SubrCount, the next free number: with 10 subroutines, 4 to 9 are overwritten and
    // 10 is new.
    if (n < FIRST_FREE_SUBR || n > font->SubrCount || !doc.History)
        return -1;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    doc.RecordUndoStep(UNDO_CREATE_SUBR);
    if (font->StoreSubr(n, program) != 0) {
        SetCursor(old);
        ShowResultTooLarge(doc);
        return -1;
    }
    font->FontModified = 1;
    // Commands already read from subroutine n are skipped, so that n is not entered in their
    // chains a second time.
    for (OutlineCommand* c : r.CommandList)
        if (c->IsSelected() && c->SubrChain.BottomValue() != n)
            c->PutIntoSubr(n);
    SelectedSubrStack.ResetBoundedStack();
    for (OutlineCommand* c : r.CommandList)
        c->NoteSubrSelection();
    // Other views may show glyphs that call this subroutine, so they are reloaded before they are
    // redrawn.
    font->ReloadOtherViews(&doc);
    font->RedrawOtherViews(&doc);
    r.CharacterModified = 1;
    SetCursor(LoadCursor(0, IDC_ARROW));
    return 0;
}

// Callers A and B give "A, B"; an empty result means no glyph calls n, which DeleteSubroutine
// takes as leave to go on.
std::string SubrCallerNames(const Type1Font& font, int n) {
    std::string names;
    for (int i = 0; i < font.GlyphCount; ++i)
        if (const GlyphProgram* g = font.GlyphAt(i); g && g->CallsSubr(n))
            names += (names.empty() ? "" : ", ") + g->ProgramName;
    return names;
}

int DeleteSubroutine(CharDocument& doc, int n) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    // Subroutines are called by their position in the table, so only the last can go without
    // renumbering others: with 10 of them, just number 9.
    if (n < FIRST_FREE_SUBR || n != font->SubrCount - 1 || !doc.History)
        return -1;
    // A glyph calling it would be left drawing from a subroutine that is gone.
    const std::string callers = SubrCallerNames(*font, n);
    if (!callers.empty()) {
        ShowToolMessage(doc, IDS_SUBR_IN_USE, MB_ICONEXCLAMATION | MB_OK,
                        DocumentText(IDS_SUBR_IN_USE) + std::to_string(n) + ": " + callers);
        return -1;
    }
    doc.RecordUndoStep(UNDO_DELETE_SUBR);
    font->DropLastSubr(n);
    SelectedSubrStack.ResetBoundedStack();
    // Every command of the character read from it becomes a plain command.
    for (OutlineCommand* c : r.CommandList)
        for (int level = c->SubrChain.StackCount(); level > 0; --level)
            if (c->SubrChain.BottomValue() == n)
                c->SubrChain.PopBottom();
    doc.RebuildDisplayList();
    doc.RedrawViews();
    font->FontModified = 1;
    r.CharacterModified = 1;
    return 0;
}

int InsertSubroutine(CharDocument& doc, HWND parent) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    if (!r.CharacterLoaded || !doc.History)
        return 2;
    // With four subroutines or fewer, only reserved numbers exist and there is nothing to offer.
    if (font->SubrCount <= FIRST_FREE_SUBR) {
        ShowToolMessage(doc, IDS_NO_INSERTABLE_SUBR, MB_ICONEXCLAMATION | MB_OK);
        return 2;
    }
    SubrDialogValue = r.SubrDialogNumber;
    const int answer = ToolDialogs().RunSubrInsertDialog(parent, r, font, SubrDialogValue);
    r.SubrDialogNumber = SubrDialogValue;
    ForgetPreview(r);
    const int n = SubrDialogValue;
    // Nothing outside the table is ever inserted, whatever the dialog said.
    if (answer != IDOK || n < FIRST_FREE_SUBR || n >= font->SubrCount) {
        font->PropagateFontInfo(&doc, r);
        return 2;
    }
    GlyphProgram program("", 1000);
    program.ClearProgram();
    if (font->LoadSubr(n, program) != 0)
        return 2;
    // The step is opened before the insertion changes the list and committed only once it has
    // succeeded; a refusal leaves it uncommitted.
    PendingUndoStep step(*doc.History, UNDO_INSERT_SUBR);
    if (InsertDecodedCommands(doc, program, n) != 0)
        return 2;
    step.Commit();
    doc.RebuildDisplayList();
    doc.RedrawViews();
    r.CharacterModified = 1;
    font->PropagateFontInfo(&doc, r);
    return 0;
}

void DrawSubroutinePreview(CharDocument& doc, int n, HWND preview) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    FreeDisplayList(r.DrawingList);
    PreviewSummary = CommandSummary{};
    // The record gets the emptied summary before the number is checked, so a number outside the
    // table shows a blank preview, not the previous one.
    r.SubrSummary = &PreviewSummary;
    GlyphProgram program("", 1000);
    program.ClearProgram();
    if (!font || n < 0 || n >= font->SubrCount || font->LoadSubr(n, program) != 0)
        return;
    EditRecord scratch;
    HDC dc = preview ? GetDC(preview) : 0;
    const HDC saved = r.CurrentDC;
    if (dc)
        SetPreviewMapping(r, preview, dc);
    scratch.CurrentDC = r.CurrentDC;
    {
        SubpathStateKeeper keep(r);
        ReadApart(scratch, font, program);
    }
    // Summary and display items are both taken from the scratch commands, so this must happen
    // before the scratch record goes out of scope.
    doc.ClassifyCommands(scratch.CommandList, PreviewSummary);
    for (OutlineCommand* c : scratch.CommandList)
        c->BuildDisplayItems(r.DrawingList);
    // The items outlive the scratch record: they draw for the document's.
    for (DisplayItem* item : r.DrawingList)
        item->Owner = &r;
    // The record gets its own device context back before the preview's is released, so it is not
    // left holding a released handle.
    r.CurrentDC = saved;
    if (dc)
        ReleaseDC(preview, dc);
}
