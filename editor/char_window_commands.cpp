// The character window's commands: each menu command, toolbar button and
// forwarded command goes to one handler, which calls the document's
// operation and makes the windows show the result; and the window requests
// (further windows, undo and redo, stems and guides, zoom).
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/clipboard_commands.h"
#include "document/composite_commands.h"
#include "document/document_dialogs.h"
#include "document/encoding_spacing.h"
#include "document/expand_commands.h"
#include "document/hinting_commands.h"
#include "document/subroutine_commands.h"
#include "document/transform_commands.h"
#include "editor/ai_paste.h"
#include "editor/char_edit_view.h"
#include "editor/char_window.h"
#include "editor/header_controls.h"
#include "exchange/background_layer.h"
#include "exchange/print_commands.h"
#include "font/clipboard_formats.h"
#include "font/glyph_names.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A handler's answer slot, as the document operations write it.
owl::Message AnswerRecord(HWND window) {
    // The document operations write their outcome into WParam; the handlers that test it take 1 as
    // done and leave the windows alone for anything else.
    owl::Message answer;
    answer.Receiver = window;
    return answer;
}

} // namespace

// ---------------------------------------------------------------------------
// Window operations shared by the commands

void CharWindow::LoadCharacterByName(const std::string& name) {
    // An empty name means nothing was chosen, so the loaded character and the views stay as they
    // are.
    if (name.empty())
        return;
    Document->LoadCharacter(name);
    Broadcast(UM_SELECTCHARINCOMBO);
    Broadcast(UM_INVALIDATEVIEW);
}

// Returns 2 when the user cancels and 1 in every other case. Callers must stop on 2, because the
// old character is then still loaded with its edits, and loading another one over it would lose
// them.
int CharWindow::QueryCloseCharacter() {
    // A drawing in progress belongs to this character: it ends before the
    // character is asked about, stored or replaced.
    View->EndArmedTools();
    int answer = Document->QuerySaveCharacter();
    // Sent before the cancel test, so the character combo is set again after a cancel as well.
    Broadcast(UM_SELECTCHARINCOMBO);
    if (answer == QUERY_ANSWER_CANCEL)
        return 2;
    // The command list may not exist or may have no window yet. Where it does, it is emptied so
    // that it shows no lines of the character just closed.
    if (CommandLines && CommandLines->Handle())
        SendMessage(CommandLines->Handle(), LB_RESETCONTENT, 0, 0);
    Perform(UM_REFRESH);
    return 1;
}

// Reached from UMExecCommand, this deletes the character picked in the chooser, which need not be
// the one loaded in this window; CMCharDelete is the counterpart for the menu.
void CharWindow::ChooserDeleteCharacter() {
    View->EndArmedTools();
    owl::Message answer = AnswerRecord(Handle());
    Document->DeleteChosenCharacter(answer);
    if (answer.WParam != 1)
        return;
    // Going through the command rather than the view keeps the rulers and the refresh of
    // FinishZoom in step with the new scale.
    Perform(WM_COMMAND, CM_ZOOMSTANDARD);
    for (UINT m : {UM_FILLCHARCOMBO, UM_INVALIDATEVIEW, UM_REFRESH})
        Broadcast(m);
}

void CharWindow::ChooserDuplicateCharacter() {
    owl::Message answer = AnswerRecord(Handle());
    Document->DuplicateCharacter(answer, Handle());
    if (answer.WParam != 1)
        return;
    Perform(WM_COMMAND, CM_ZOOMSTANDARD);
    for (UINT m : {UM_FILLCHARCOMBO, UM_INVALIDATEVIEW, UM_REFRESH})
        Broadcast(m);
}

void CharWindow::StartHStemTool() {
    ShowOutline();
    // The header button is a toggle, so it is pressed only while stems are hidden; pressing it
    // without this test would hide stems that are already shown, just when one is to be drawn.
    if (AppSettings && !AppSettings->Stems)
        PerformHeaderButton(ID_STEMSBUTTON);
    View->EnterHStemTool();
}

void CharWindow::StartVStemTool() {
    ShowOutline();
    if (AppSettings && !AppSettings->Stems)
        PerformHeaderButton(ID_STEMSBUTTON);
    View->EnterVStemTool();
}

// Sets the filled display whatever it was before, where CMFillOutline flips it. The button is
// repainted because it shows the state, and it is skipped while it has no window.
void CharWindow::ShowFilled() {
    View->SetFillDisplay();
    if (FillButton && FillButton->Handle())
        InvalidateRect(FillButton->Handle(), nullptr, TRUE);
}

// The counterpart of ShowFilled, called before tools and clicks that work on nodes and lines.
// Calling it when the outline is already shown changes nothing in the display mode.
void CharWindow::ShowOutline() {
    View->ClearFillDisplay();
    if (FillButton && FillButton->Handle())
        InvalidateRect(FillButton->Handle(), nullptr, TRUE);
}

// Makes the loaded character its own background template, at offset zero. The layer keeps the
// name, so the template stays with that character when another one is loaded later.
void CharWindow::CharacterToTemplate() {
    BackgroundLayer& layer = *View->Layer;
    layer.TemplateFromFont = 1;
    layer.TemplateOffsetX = layer.TemplateOffsetY = 0;
    if (Record->CharacterLoaded) {
        layer.ShowTemplate = 1;
        layer.TemplateName = Record->CharacterName;
    } else {
        // CMCharToTemplate checks for a loaded character first, but the template and bitmap
        // commands with Shift held do not, so this branch is needed: it hides the template and
        // forgets its name.
        layer.ShowTemplate = 0;
        layer.TemplateName.clear();
    }
    Perform(UM_REDRAWVIEW);
}

// ---------------------------------------------------------------------------
// File

void CharWindow::CMFileSave(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->SaveFontFile(answer, Handle());
    // The answer is not looked at: the window is refreshed whether or not the file was written.
    Perform(UM_REFRESH);
}

void CharWindow::CMFileSaveAs(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->SaveFontFileAs(answer, Handle());
    // Saving under another name can change the title, so the caption is renewed before the general
    // refresh.
    Perform(UM_UPDATECAPTION);
    Perform(UM_REFRESH);
}

void CharWindow::CMFileClose(owl::Message&) {
    // The other windows of the font are dealt with first. A negative result means that the close
    // was stopped there, and this window then stays open too.
    if (Font->CloseOtherFontWindows(Handle()) < 0)
        return;
    // CanClose may still refuse, so the window is shut down only after it agrees.
    if (CanClose())
        ShutDownWindow();
}

void CharWindow::CMFileInfo(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->ShowFileInfo(answer, Handle());
    if (answer.WParam != 1)
        return;
    // File information can change the font's name, which the name field here and an open kerning
    // window both show; they are renewed only when the answer is 1.
    UpdateNameField();
    if (Font->KernWindowHandle)
        SendMessage(Font->KernWindowHandle, UM_KERNREFRESH, 0, 0);
}

void CharWindow::CMFileHeader(owl::Message&) {
    Document->EditFileHeader(Handle());
}

void CharWindow::CMFileParameters(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->EditFileParameters(answer, Handle());
}

// ---------------------------------------------------------------------------
// Edit

void CharWindow::CMUndo(owl::Message&) {
    // An armed tool may hold a half-drawn path or a picked node; it ends first so that it does not
    // go on working on an outline that the undo replaces.
    View->EndArmedTools();
    Document->UndoEdit();
    Perform(UM_REFRESH);
}

void CharWindow::CMRedo(owl::Message&) {
    // As for undo, no tool may stay armed across the change of outline.
    View->EndArmedTools();
    Document->RedoEdit();
    Perform(UM_REFRESH);
}

void CharWindow::CMSelectAll(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->SelectAll(answer);
    Perform(UM_REFRESH);
}

// One handler for several edit commands, told apart by the command id. The operations that need
// path commands of the character's own are refused for a composite, which is built from other
// glyphs.
void CharWindow::CMEditCommand(owl::Message& msg) {
    const UINT id = msg.CommandId();
    const bool plain = !Record->IsCompositeFlag;
    owl::Message answer = AnswerRecord(Handle());
    switch (id) {
    case CM_DELETE:
        Document->DeleteSelection(answer);
        break;
    case CM_REVERSEPATH:
        Document->ReversePathDirection(answer, Handle());
        break;
    case CM_CORRECTDIRECTIONS:
        // A composite leaves here, before the document is called and without a refresh.
        if (!plain)
            return;
        Document->CorrectPathDirections(answer, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_NUMERICPOSITION:
        Document->NumericPositioning(answer, Handle());
        break;
    case CM_CONVERTTOLINE:
    case CM_CONVERTTOCURVE:
    case CM_CONVERTTOFLEX:
        if (!plain)
            return;
        // The case labels above admit three ids, so the last branch can only be the flex
        // conversion. An id added to those labels needs a test of its own here.
        if (id == CM_CONVERTTOLINE)
            Document->ConvertNodeToLine(answer);
        else if (id == CM_CONVERTTOCURVE)
            Document->ConvertNodeToCurve(answer);
        else
            Document->ConvertNodeToFlex(answer);
        break;
    case CM_INSERTCOMMAND:
        if (plain)
            Document->InsertCommandDialog(Handle());
        break;
    default:
        break;
    }
}

void CharWindow::CMSetStartNode(owl::Message& msg) {
    if (Record->IsCompositeFlag)
        return;
    // The tool picks a node, so the fill is taken off before it starts.
    ShowOutline();
    // This only arms the tool; the start node itself is set when the click comes back to
    // UMToolClick.
    View->EnterStartNodeTool(msg.WParam, msg.LParam);
}

// Takes the clicks of three tools, with the point packed in LParam. Any message that is neither
// the divide nor the purge click sets the start node, so a further click message routed here must
// get its own branch before the last one.
void CharWindow::UMToolClick(owl::Message& msg) {
    if (Record->IsCompositeFlag)
        return;
    ShowOutline();
    if (msg.Msg == UM_DIVIDECLICK)
        Document->DivideAtPoint(msg.LParam);
    else if (msg.Msg == UM_PURGECLICK)
        Document->PurgeAtPoint(msg.LParam);
    else
        Document->SetStartNode(msg.LParam);
    Perform(UM_REFRESH);
}

void CharWindow::CMRemoveOverlaps(owl::Message&) {
    Document->RemoveOverlaps(Handle());
    Perform(UM_REFRESH);
}

void CharWindow::CMDrawLines(owl::Message& msg) {
    // The toolbar button checks only that a character is loaded and relies on this test to keep
    // the tool off composites.
    if (!Record->CharacterLoaded || Record->IsCompositeFlag)
        return;
    ShowOutline();
    View->EnterLinesTool(msg.WParam, msg.LParam);
}

void CharWindow::CMHGuide(owl::Message& msg) {
    // Guides are not part of the outline, so unlike the drawing tools this one asks for no plain
    // character and leaves the fill as it is.
    View->EnterHGuideTool(msg.WParam, msg.LParam);
}

void CharWindow::CMVGuide(owl::Message& msg) {
    View->EnterVGuideTool(msg.WParam, msg.LParam);
}

// ---------------------------------------------------------------------------
// Character

void CharWindow::CMCharSelect(owl::Message&) {
    if (!Font->FontLoaded)
        return;
    View->EndArmedTools();
    // The chooser hands its pick back through this field; clearing it first keeps an earlier pick
    // from being taken for a new one.
    Record->ChosenCharacterName.clear();
    if (!Document->Chooser)
        return;
    int result = Document->Chooser->ChooseCharacter(Handle());
    if (result == 1) {
        // With Shift held the pick opens in a further window. The chosen name is left in the
        // record because UMNewCharWindow passes it on to the new document.
        if (IsShiftDown()) {
            Perform(UM_NEWCHARWINDOW);
            return;
        }
        // A copy, because closing and loading below work on the same record the name is read from.
        const std::string name = Record->ChosenCharacterName;
        // A negative result ends the command before the user is asked about the current character,
        // which stays loaded.
        if (Document->OpenCharacterByName(name) < 0)
            return;
        if (QueryCloseCharacter() == 2)
            return;
        LoadCharacterByName(name);
        // The list is filled before the selection is set, since an entry can be selected only once
        // it is in the list.
        Broadcast(UM_FILLCHARCOMBO);
        Broadcast(UM_SELECTCHARINCOMBO);
        Perform(UM_REFRESH);
        // Clicks still queued from the chooser, such as the second half of a double click, would
        // otherwise land on the new outline and select or move something there.
        DropQueuedClicks(View->Handle());
        DropQueuedClicks(Handle());
    } else if (ChooserMode == 1) {
        // Nothing was picked, but with ChooserMode at 1 the window does not keep its old command
        // list: it is emptied, and the loaded character, if there is one, is read again by name.
        Record->CommandList.FreeAll();
        if (Record->CharacterLoaded) {
            // The name is copied out first because LoadCharacter fills the record that holds it.
            const std::string name = Record->CharacterName;
            Document->LoadCharacter(name);
        }
        for (UINT m : {UM_FILLCHARCOMBO, UM_SELECTCHARINCOMBO, UM_INVALIDATEVIEW, UM_REFRESH})
            Broadcast(m);
        Perform(UM_REFRESH);
    }
}

void CharWindow::CMCharPrevious(owl::Message&) {
    View->EndArmedTools();
    // The document finds the neighbour and loads it. The answer is not read, so the combo and the
    // views are told to catch up even when there was no step to take.
    owl::Message answer = AnswerRecord(Handle());
    Document->PreviousCharacter(answer);
    Broadcast(UM_SELECTCHARINCOMBO);
    Broadcast(UM_INVALIDATEVIEW);
}

void CharWindow::CMCharNext(owl::Message&) {
    View->EndArmedTools();
    owl::Message answer = AnswerRecord(Handle());
    Document->NextCharacter(answer);
    Broadcast(UM_SELECTCHARINCOMBO);
    Broadcast(UM_INVALIDATEVIEW);
}

void CharWindow::CMCharSave(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->SaveCharacter(answer);
    Perform(UM_REFRESH);
}

void CharWindow::CMCharSaveAs(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->SaveCharacterAs(answer, Handle());
    // The character may now have a name the list lacks, so the combo is refilled before the entry
    // is selected.
    Broadcast(UM_FILLCHARCOMBO);
    Broadcast(UM_SELECTCHARINCOMBO);
    Perform(UM_REFRESH);
}

void CharWindow::CMCharClose(owl::Message&) {
    // After a cancel the views must not be rebuilt, as the character is still open.
    if (QueryCloseCharacter() == 2)
        return;
    Document->RebuildViews();
    Perform(UM_REFRESH);
}

void CharWindow::CMCharNew(owl::Message& msg) {
    owl::Message answer = AnswerRecord(Handle());
    // CMCharRename passes its own message on to this handler, so the command id decides here; any
    // id other than the rename inserts a new character.
    if (msg.CommandId() == CM_CHARRENAME)
        Document->RenameCharacter(answer, Handle());
    else
        Document->InsertNewCharacter(answer, Handle());
    if (answer.WParam != 1)
        return;
    // The order matters: the combo is filled before it selects, and the view is rebuilt from the
    // new commands before it is invalidated.
    for (UINT m : {UM_FILLCHARCOMBO, UM_SELECTCHARINCOMBO, UM_REBUILDVIEW, UM_INVALIDATEVIEW})
        Broadcast(m);
    Perform(UM_REFRESH);
}

void CharWindow::CMCharRename(owl::Message& msg) {
    CMCharNew(msg);
}

void CharWindow::CMCharDelete(owl::Message&) {
    owl::Message answer = AnswerRecord(Handle());
    Document->DeleteCharacter(answer);
    // Without an answer of 1 nothing was deleted, so the zoom, the combo and the views are left
    // alone.
    if (answer.WParam != 1)
        return;
    Perform(WM_COMMAND, CM_ZOOMSTANDARD);
    for (UINT m : {UM_FILLCHARCOMBO, UM_INVALIDATEVIEW, UM_REFRESH})
        Broadcast(m);
}

void CharWindow::CMSelectGroup(owl::Message&) {
    if (Font->FontLoaded)
        Document->SelectCharacterGroup(Handle());
    Perform(UM_REFRESH);
}

void CharWindow::CMCharStatistics(owl::Message& msg) {
    // A forwarded command concerns the character picked in the chooser, so none need be loaded
    // here; from the menu the loaded character is meant. In both cases a font must be loaded.
    bool forwarded = msg.Msg == UM_EXECCOMMAND;
    if (!Font->FontLoaded || (!forwarded && !Record->CharacterLoaded))
        return;
    Document->ShowCharStatistics(forwarded ? Record->ChosenCharacterName : Record->CharacterName,
                                 Handle());
}

// ---------------------------------------------------------------------------
// View and tools

void CharWindow::CMFillOutline(owl::Message&) {
    View->ToggleFillDisplay();
    if (FillButton && FillButton->Handle())
        InvalidateRect(FillButton->Handle(), nullptr, TRUE);
}

void CharWindow::CMRemoveUnusedSubrs(owl::Message&) {
    Document->RemoveUnusedSubroutines();
    Perform(UM_REFRESH);
}

void CharWindow::CMDecodePfb(owl::Message& msg) {
    std::string path = Record->PfbPath;
    // CMDecodePfm calls this handler with its own message, so the id chooses between the two
    // dumps; both start from the same path.
    if (msg.CommandId() == CM_DECODEPFM)
        Font->DumpPfm(path);
    else
        Font->DumpPfb(path);
}

void CharWindow::CMDecodePfm(owl::Message& msg) {
    CMDecodePfb(msg);
}

// ---------------------------------------------------------------------------
// Window requests

void CharWindow::CMKerningWindow(owl::Message&) {
    // A font has one kerning window at a time: an open one is brought to the front instead of
    // opening a second.
    if (Font->KernWindowOpen && Font->KernWindowHandle) {
        BringWindowToTop(Font->KernWindowHandle);
        return;
    }
    // Stored before the request is sent, so that the new window can already find out whether this
    // one is maximized.
    Font->KernWindowMaximized = IsZoomed(Handle()) ? 1 : 0;
    // SendMessage returns only after the frame has handled the request, so the document pointer is
    // valid throughout, and the font data is passed on below when the window has been dealt with.
    SendMessage(Frame()->Handle(), UM_OPENKERNWINDOW, Handle(), reinterpret_cast<LPARAM>(Document));
    Font->PropagateFontInfo(Document, *Record);
}

void CharWindow::CMNewCharWindow(owl::Message& msg) {
    View->SyncViewState();
    // A name left from an earlier choice would travel to the new document; CMCharSelect calls the
    // same request without clearing it, because there the name is wanted.
    Record->ChosenCharacterName.clear();
    UMNewCharWindow(msg);
}

void CharWindow::UMNewCharWindow(owl::Message&) {
    // The view's state is written back before anything is handed over, so that the new window
    // starts from what is on screen.
    View->SyncViewState();
    // The new document copies the font-level data, the chosen name included.
    Font->PropagateFontInfo(Document, *Record);
    SendMessage(Frame()->Handle(), UM_NEWCHARWINDOW, Handle(), reinterpret_cast<LPARAM>(Document));
    // Passed on a second time because the new document did not exist, or was not yet filled, at
    // the first call.
    Font->PropagateFontInfo(Document, *Record);
}

void CharWindow::CMNewView(owl::Message&) {
    View->SyncViewState();
    SendMessage(Frame()->Handle(), UM_NEWVIEW, Handle(), reinterpret_cast<LPARAM>(Document));
    Font->PropagateFontInfo(Document, *Record);
}

void CharWindow::CMToggleStems(owl::Message&) {
    // Pressing the header button keeps the button and the setting together; StartHStemTool and
    // StartVStemTool take the same way.
    PerformHeaderButton(ID_STEMSBUTTON);
}

void CharWindow::CMToggleGuides(owl::Message&) {
    PerformHeaderButton(ID_GUIDESBUTTON);
}

void CharWindow::CMCharToTemplate(owl::Message&) {
    if (!Record->CharacterLoaded)
        return;
    CharacterToTemplate();
    Perform(UM_REFRESH);
}

// ---------------------------------------------------------------------------
// Zoom

void CharWindow::FinishZoom(int result) {
    // The view answers 0 when the scale was changed. Anything else means that the picture is as
    // before, and redrawing it would only flicker.
    if (result != 0)
        return;
    Perform(UM_REDRAWVIEW);
    // The rulers are marked in font units, so their divisions depend on the scale as well.
    Perform(UM_REPAINTRULERS);
    Perform(UM_REFRESH);
}

void CharWindow::CMZoomIn(owl::Message&) {
    FinishZoom(View->ZoomIn());
}

void CharWindow::CMZoomOut(owl::Message&) {
    FinishZoom(View->ZoomOut());
}

void CharWindow::CMZoomStandard(owl::Message& msg) {
    // Shift or Ctrl turns the standard zoom into a fit to the window. The keys are read when the
    // command runs, so this also holds for handlers that send CM_ZOOMSTANDARD after a deletion.
    if (IsShiftDown() || IsCtrlDown()) {
        CMFitToWindow(msg);
        return;
    }
    FinishZoom(View->StandardZoom());
}

void CharWindow::CMMagnifier(owl::Message&) {
    View->MagnifierFromMenu();
}

void CharWindow::CMFitToWindow(owl::Message&) {
    if (!Record->CharacterLoaded)
        return;
    CharStatisticsRecord extent;
    Document->MeasureOutlineExtent(extent);
    int w = extent.Width, h = extent.Height;
    // An extent of zero both ways means there is nothing to fit. One zero alone goes on, as a
    // single level or upright line still has an extent the other way.
    if (w == 0 && h == 0)
        return;
    // Leaves about 3% free on each side. With edges 50 and 710 and a width of 660 the margin is
    // 20, giving 30 to 730. Heights count upwards, so the margin is added to the upper edge and
    // taken from the lower. Integer division leaves no margin for a size below 33.
    View->ZoomToFit(extent.LeftEdge - w / 33, extent.UpperEdge + h / 33, extent.RightEdge + w / 33,
                    extent.LowerEdge - h / 33);
    Perform(UM_REFRESH);
}

void CharWindow::CMZoomPreset(owl::Message& msg) {
    static const int percents[] = {50, 100, 200, 400, 800, 1600};
    // The preset ids must follow CM_ZOOM50 without gaps and in the order of the table: CM_ZOOM50 +
    // 3 gives index 3, which is 400 percent.
    int index = msg.CommandId() - CM_ZOOM50;
    // Keeps an id outside the presets from reading beyond the table; the 6 must change together
    // with the table's length.
    if (index < 0 || index >= 6)
        return;
    FinishZoom(View->SetZoomPercent(percents[index]));
}

// ---------------------------------------------------------------------------
// Toolbar buttons and forwarded commands

void CharWindow::UMToolbarButton(owl::Message& msg) {
    int closed = 0;
    // Dividing, purging, cutting and flipping need a closed path to work on, so their buttons do
    // nothing while this count is 0.
    Document->CountClosepaths(closed);
    bool loaded = Record->CharacterLoaded != 0;
    bool plain = loaded && !Record->IsCompositeFlag;
    const SelectionCounts& s = Record->SelectionStatistics;
    // Buttons that stand for a menu command send that command, so the checks and the refresh of
    // its handler apply to both.
    auto command = [this](UINT id) { Perform(WM_COMMAND, id); };
    switch (msg.WParam) {
    case TB_ZOOMIN:
        if (loaded)
            command(CM_ZOOMIN);
        break;
    case TB_ZOOMOUT:
        if (loaded)
            command(CM_ZOOMOUT);
        break;
    case TB_ZOOMSTANDARD:
        if (loaded)
            command(CM_ZOOMSTANDARD);
        break;
    case TB_MAGNIFIER:
        if (loaded && Record->ZoomFactor < MAX_ZOOM)
            View->EnterMagnifierTool(msg.WParam, msg.LParam);
        break;
    case TB_COPY:
        // Copying from the toolbar needs one unbroken run: three neighbouring commands are copied,
        // two separate groups are not.
        if (loaded && s.SelectedPathCommands > 0 && s.SelectedRuns == 1)
            command(CM_COPYCOMMANDS);
        break;
    case TB_HSTEM:
        if (loaded) {
            // Ctrl makes the stem button draw a guide, which is allowed on a composite too; a stem
            // needs a plain character.
            if (IsCtrlDown())
                command(CM_HGUIDE);
            else if (plain)
                StartHStemTool();
        }
        break;
    case TB_VSTEM:
        if (loaded) {
            if (IsCtrlDown())
                command(CM_VGUIDE);
            else if (plain)
                StartVStemTool();
        }
        break;
    case TB_INSERTLINE:
        if (loaded)
            Document->InsertLineAfterSelected();
        break;
    case TB_INSERTCURVE:
        if (loaded)
            Document->InsertCurveAfterSelected();
        break;
    case TB_DELETE:
        if (loaded)
            command(CM_DELETE);
        break;
    case TB_PASTE:
        // The button answers only to path commands on the clipboard, but CMPaste looks for other
        // formats first, so a clipboard that holds several is pasted by that order.
        if (loaded && AppClipboard && AppClipboard->HasCommandsFormat())
            command(CM_PASTE);
        break;
    case TB_DIVIDE:
        if (plain && closed > 0)
            View->EnterDivideTool(msg.WParam, msg.LParam);
        break;
    case TB_PURGE:
        if (plain && closed > 0)
            View->EnterPurgeTool(msg.WParam, msg.LParam);
        break;
    case TB_UNDO:
        // Undo depends on there being a step to take back, not on a loaded character.
        if (Record->UndoAvailable)
            command(CM_UNDO);
        break;
    case TB_LINES:
        if (loaded)
            command(CM_DRAWLINES);
        break;
    case TB_RECTANGLE:
        if (loaded)
            command(CM_DRAWRECTANGLE);
        break;
    case TB_ELLIPSE:
        if (loaded)
            command(CM_DRAWELLIPSE);
        break;
    case TB_KNIFE:
        if (plain && closed > 0)
            command(CM_KNIFE);
        break;
    case TB_FREEHAND:
        if (loaded)
            command(CM_DRAWFREEHAND);
        break;
    case TB_FLIP:
        if (plain && closed > 0)
            View->EnterFlipTool(msg.WParam, msg.LParam);
        break;
    default:
        break;
    }
}

void CharWindow::UMExecCommand(owl::Message& msg) {
    // Other windows of the font send their commands here with the id in WParam. Only ids listed
    // below are carried out; the rest are ignored, so a new forwarded command has to be added to
    // the list.
    UINT id = static_cast<UINT>(msg.WParam);
    switch (id) {
    case CM_FILECLOSE:
        // Closing may destroy the sender (a kerning window of this font)
        // inside its own SendMessage; it runs once the sender has unwound.
        PostMessage(Handle(), WM_COMMAND, id, 0);
        return;
    case CM_FILESAVE:
    case CM_FILESAVEAS:
    case CM_FILEINFO:
    case CM_FILEHEADER:
    case CM_FILEPARAMETERS:
    case CM_FONTBOX:
    case CM_FONTMATRIX:
    case CM_SPACING:
    case CM_ENCODING:
    case CM_HINTING:
    case CM_ZOOMSTANDARD:
    case CM_FILLOUTLINE:
    case CM_KERNINGWINDOW:
    case CM_DECODEPFB:
    case CM_DECODEPFM:
    case CM_SMALLCAPS:
    case CM_REMOVEUNUSEDSUBRS:
    case CM_COMPOSITEEXPANDALL:
        Perform(WM_COMMAND, id);
        return;
    case CM_CHARPRINT:
        // Subject 1 for a request from another window, where CMCharPrint uses 0.
        StartPrint(1);
        return;
    case 121:
        ChooserDuplicateCharacter();
        return;
    case CM_CHARDELETE:
        ChooserDeleteCharacter();
        return;
    case CM_CHARSTATISTICS:
        // Called directly instead of through WM_COMMAND, because the handler recognises a
        // forwarded request by the message number, which a new message would not keep.
        CMCharStatistics(msg);
        return;
    case 2002:
        ChooserPasteCharacter();
        return;
    case CM_COPYCHARACTER:
        ChooserCopyCharacter();
        return;
    case CM_HGUIDE:
        View->EnterHGuideTool(msg.WParam, msg.LParam);
        return;
    case CM_VGUIDE:
        View->EnterVGuideTool(msg.WParam, msg.LParam);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// Glyph tools, composites and subroutines

void CharWindow::CMGlyphTool(owl::Message& msg) {
    // These tools run their dialogs from here, while messages that apply a result, such as
    // UM_APPLYTRANSFORM, arrive in UMToolResult.
    switch (msg.CommandId()) {
    case CM_TRANSFORM:
        TransformCharacter(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_EXPAND:
        ExpandCharacter(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_MAKEOUTLINE:
        MakeOutline(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_SMALLCAPS:
        // The capital stays visible as the template behind its small cap.
        if (Record->CharacterLoaded && IsCapitalName(Record->CharacterName)) {
            View->Layer->ShowTemplate = 1;
            // The name is taken before MakeSmallCaps runs, while the capital is still known to be
            // the loaded character.
            View->Layer->TemplateName = Record->CharacterName;
            if (AppSettings)
                AppSettings->HelpLines = 1;
        }
        MakeSmallCaps(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_SUBRCREATE:
        SaveSubroutineDialog(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_SUBRINSERT:
        InsertSubroutine(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_SUBREXPAND:
        ExpandSubroutine(*Document);
        Perform(UM_REFRESH);
        break;
    case CM_SPACING:
        SpaceCharacter(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_ENCODING:
        EditEncoding(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    case CM_HINTING:
        HintCharacter(*Document, Handle());
        Perform(UM_REFRESH);
        break;
    default:
        break;
    }
}

void CharWindow::CMComposite(owl::Message& msg) {
    const UINT id = msg.CommandId();
    if (!Font->FontLoaded)
        return;
    // Making a new composite and expanding all of them work on the whole font; the other commands
    // need a loaded character.
    if (id != CM_COMPOSITENEW && id != CM_COMPOSITEEXPANDALL && !Record->CharacterLoaded)
        return;
    owl::Message answer = AnswerRecord(Handle());
    switch (id) {
    case CM_COMPOSITENEW:
        // The new glyph is the loaded one: the list, the caption and the views follow it.
        if (InsertNewComposite(*Document, Handle()) != 1)
            return;
        for (UINT m : {UM_FILLCHARCOMBO, UM_SELECTCHARINCOMBO, UM_REBUILDVIEW, UM_INVALIDATEVIEW})
            Broadcast(m);
        break;
    case CM_COMPOSITEPOSITION:
        Document->PositionAccent(answer, Handle());
        // Leaves at once, so the common refresh at the end is not run for this command.
        return;
    case CM_COMPOSITEEXPAND:
        DecomposeComposite(*Document);
        break;
    case CM_COMPOSITEEXPANDALL:
        DecomposeAllComposites(*Document, Handle());
        break;
    case CM_COMPOSITESPACING:
        MatchCompositeSpacing(*Document);
        break;
    case CM_COMPOSITESPACINGALL:
        MatchAllCompositeSpacing(*Document, Handle());
        break;
    default:
        return;
    }
    Perform(UM_REFRESH);
}

void CharWindow::UMToolResult(owl::Message& msg) {
    // Told apart by the message itself, not by a command id. No refresh is sent from here, unlike
    // in CMGlyphTool, which refreshes after its tools return.
    switch (msg.Msg) {
    case UM_APPLYTRANSFORM:
        ApplyTransform(*Document);
        break;
    case UM_APPLYEXPAND:
        ApplyExpand(*Document, Handle());
        break;
    case UM_APPLYOUTLINE:
        ApplyOutline(*Document, Handle());
        break;
    case UM_PREVIEWSUBR:
        // WParam is the subroutine's number and LParam the window that the preview is drawn in.
        DrawSubroutinePreview(*Document, static_cast<int>(msg.WParam),
                              static_cast<HWND>(msg.LParam));
        break;
    case UM_CREATESUBR:
        // LParam points at a program that belongs to the sender, which must keep it alive until
        // the call returns, so the message has to be sent and not posted. A null pointer creates
        // nothing.
        if (auto* program = reinterpret_cast<const GlyphProgram*>(msg.LParam))
            CreateSubroutine(*Document, static_cast<int>(msg.WParam), *program);
        break;
    case UM_DELETESUBR:
        DeleteSubroutine(*Document, static_cast<int>(msg.WParam));
        break;
    case UM_APPLYSPACING:
        ApplySpacing(*Document, Handle());
        break;
    case UM_APPLYHINTING:
        ApplyHinting(*Document, Handle());
        break;
    case UM_CALCHISTOGRAM:
        // The outcome goes back in Result, which reaches the caller only if the message was sent
        // and not posted.
        msg.Result = CalculateActiveStemHistogram(*Document, Handle());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Clipboard

void CharWindow::CMCopy(owl::Message& msg) {
    if (msg.CommandId() == CM_COPYCOMMANDS) {
        CopyCommands(*Document);
    } else {
        if (!Record->CharacterLoaded)
            return;
        CopyCharacter(*Document);
    }
    Perform(UM_REFRESH);
    StartHourglass();
}

void CharWindow::CMPaste(owl::Message&) {
    // A clipboard can hold several formats at once and the first match wins: an AI outline, then a
    // bitmap, then path commands, then a whole character. Changing the order changes what a mixed
    // clipboard pastes.
    if (AppClipboard && AppClipboard->HasAiFormat()) {
        PasteImport(*Document, Handle());
    } else if (AppClipboard && AppClipboard->HasBitmapFormat()) {
        // Anything but 0 means that no background was set, and the command ends without a refresh.
        if (PasteBitmapAsBackground() != 0)
            return;
    } else if (AppClipboard && AppClipboard->HasCommandsFormat()) {
        PasteCommands(*Document);
    } else if (AppClipboard && AppClipboard->HasCharacterFormat()) {
        // Only a result of 0 goes on to show the character; otherwise the chosen name need not
        // belong to a pasted one.
        if (PasteCharacter(*Document) != 0)
            return;
        ShowPastedCharacter();
    }
    Perform(UM_REFRESH);
}

void CharWindow::ShowPastedCharacter() {
    // The pasted character's name is expected here. It can be the character in this window, one
    // open in another document, or one open nowhere, and each case is shown differently.
    const std::string name = Record->ChosenCharacterName;
    if (!name.empty()) {
        int index = 0;
        if (Record->CharacterLoaded && name == Record->CharacterName) {
            // The font now holds the pasted version, so the old one on screen is closed without
            // QueryCloseCharacter; saving it at that point would write over the paste.
            Document->CloseCharacter();
            LoadCharacterByName(name);
        } else if (Font->FindOpenCharacter(Document, name, index) < 0) {
            // A negative result says the character is open in another document, and index is then
            // its place in Views.
            FontDocument* other = Font->Views[static_cast<size_t>(index)].Document;
            // Views can also hold documents of another kind, which have no character to reload and
            // are passed over.
            if (auto* shown = dynamic_cast<CharDocument*>(other)) {
                shown->CloseCharacter();
                // The document may have no window at the moment, so the focus moves only if there
                // is one.
                if (HWND first = shown->FirstWindow())
                    SetFocus(first);
                shown->LoadCharacter(name);
                SendMessage(Handle(), UM_INVALIDATEVIEW, 0, 0);
                SendMessage(Handle(), UM_REFRESH, 0, 0);
                shown->RebuildViews();
            }
            Document->RebuildViews();
        } else if (QueryCloseCharacter() != 2) {
            // Cancel keeps the character on screen and its edits; the
            // pasted one is in the font all the same.
            LoadCharacterByName(name);
        }
    }
    // Runs even if the user cancelled above: the font has the pasted character all the same, so
    // the lists and the other views must learn of it.
    Broadcast(UM_FILLCHARCOMBO);
    Broadcast(UM_SELECTCHARINCOMBO);
    Font->PropagateFontInfo(Document, *Record);
    Font->RedrawOtherViews(Document);
}

void CharWindow::ChooserCopyCharacter() {
    CopyNamedCharacter(*Document);
    Perform(UM_REFRESH);
    StartHourglass();
}

void CharWindow::ChooserPasteCharacter() {
    // The pasted character goes into the font without being shown; the one loaded here stays on
    // screen, where CMPaste would switch to the pasted one.
    PasteCharacter(*Document);
    Perform(UM_REFRESH);
}

// ---------------------------------------------------------------------------
// Print

void CharWindow::StartPrint(uint8_t subject) {
    // PrintCharacter is not given the subject as an argument, so it has to be in the print options
    // before the call. Without settings there is nowhere to put it and it is dropped.
    if (AppSettings)
        AppSettings->PrintOptions.PrintSubject = subject;
    PrintCharacter(*Record, *Font, Record->CharacterName, this);
}

void CharWindow::CMCharPrint(owl::Message&) {
    StartPrint(0);
}

// ---------------------------------------------------------------------------
// The font's box, guide heights and matrix

void CharWindow::CMFontBox(owl::Message&) {
    CurrentEditRecord = Record;
    if (Dialogs().RunFontBoxDialog(Handle(), *Record, Font) == IDOK) {
        // The old guide commands come out before the new ones go in; otherwise the character would
        // hold both sets.
        Document->RemoveHelplineCommands();
        Document->InsertGuideCommands();
        Font->FontModified = 1;
        MakeRecordActive();
        // The centre is worked out from the new box first, because the view then centres on it.
        Font->CentreFromBBox();
        View->CentreOnFontBox();
        // The other documents get the new values before their guides are refreshed and their views
        // redrawn, or they would draw the old ones.
        Font->PropagateFontInfo(Document, *Record);
        Font->RefreshGuidesInViews();
        Perform(UM_REBUILDALLVIEWS);
        Perform(UM_REDRAWALLVIEWS);
        Font->RedrawOtherViews(Document);
    }
    // Done after a cancel too, since the dialog lay over the view.
    InvalidateRect(View->Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
}

void CharWindow::CMFontMatrix(owl::Message&) {
    double saved[6];
    // The dialog works on the record's own matrix, so the six values are kept here to be put back
    // on a cancel.
    std::copy(std::begin(Record->FontMatrix), std::end(Record->FontMatrix), saved);
    if (Dialogs().RunFontMatrixDialog(Handle(), *Record, Font) == IDOK)
        Font->InvalidateGlyphThumbnails();
    else
        std::copy(std::begin(saved), std::end(saved), Record->FontMatrix);
    // Sent after a cancel as well; the derived values are then worked out from the restored matrix
    // and come out as they were.
    Perform(UM_FONTMATRIXCHANGED);
}

// ---------------------------------------------------------------------------
// Dialog results handed back to the window

void CharWindow::UMCalcFontBBox(owl::Message&) {
    Document->CalculateFontBBox(Handle());
}

void CharWindow::UMCalcGuidelines(owl::Message&) {
    Document->CalculateGuidelines(Handle());
}

void CharWindow::UMFontMatrixChanged(owl::Message&) {
    bool standard = true;
    static const int16_t identity[6] = {1000, 0, 0, 1000, 0, 0};
    for (int i = 0; i < 6; ++i) {
        // Brings the usual 0.001 to 1000: the matrix 0.001 0 0 0.001 0 0 becomes 1000 0 0 1000 0 0
        // and counts as standard, while a slant of 0.000212 becomes 212 and does not.
        double scaled = Record->FontMatrix[i] * 1000000.0;
        // Rounding keeps a product just under 1000 from being cut to 999. The limits come before
        // the cast because the target has 16 bits: 0.04 would give 40000 and is held at 32767.
        scaled = std::max(-32768.0, std::min(32767.0, std::round(scaled)));
        Record->MatrixPermille[i] = static_cast<int16_t>(scaled);
        // The rounded values are compared, so a difference too small to survive rounding still
        // counts as standard. The loop runs to the end even after a mismatch, because all six
        // values must be stored.
        standard = standard && Record->MatrixPermille[i] == identity[i];
    }
    Record->IsStandardMatrix = standard ? 1 : 0;
    UpdateWindow(Handle());
    // The views are rebuilt with the new matrix before they are redrawn, and the other documents
    // receive it before their own redraw.
    Perform(UM_REBUILDALLVIEWS);
    Perform(UM_REDRAWALLVIEWS);
    Font->PropagateFontInfo(Document, *Record);
    Font->RedrawOtherViews(Document);
}
