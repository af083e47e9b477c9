// The document's command list as the outline model builds it: a glyph read
// into commands, the list re-read from its own encoding, a composite read
// again, the list stored back as the glyph, and its classification.
#include "document/char_document.h"

#include "common/text_routines.h"
#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "font/operand_stack.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/endchar_commands.h"
#include "platform/user.h"

#include <algorithm>

namespace {

// Frees the record's display items and commands.
void FreeCharacter(EditRecord& r) {
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
}

} // namespace

// Returns -1 before the record is touched when there is no font or the glyph cannot be fetched.
// Past that point the character counts as loaded and unmodified whatever the reader returns, and
// the reader's result is handed on.
int CharDocument::ReadGlyphIntoCommandList(const std::string& name) {
    EditRecord& r = *Record;
    GlyphProgram program("", 1000);
    // A missing glyph leaves the loaded character as it is.
    if (!Font || Font->LoadCharstring(name, program) != 0)
        return -1;
    // The old character goes only now that the new charstring is held in program, so a failed
    // fetch costs nothing.
    FreeCharacter(r);
    int result;
    {
        GlyphDCScope drawing(r, r.OwnerWindow);
        CharstringReader reader(r, Font);
        reader.ResetCharstringReader();
        result = reader.ReadCharstring(r.CommandList, program);
        // Zones and guides join the same list although they are not in the charstring.
        // ClassifyCommands skips them by their kind.
        InsertBlueZoneCommands();
        InsertGuideCommands();
    }
    ClassifyCommands(r.CommandList, r.SubrScratchBlock);
    r.CharacterName = name;
    r.CharacterLoaded = 1;
    // A caller that reloads a changed character must save this flag and put it back, as
    // ReloadComposite does.
    r.CharacterModified = 0;
    return result;
}

// Checks the list, encodes it and hands the program to the font. It returns 0 or a store code and
// shows no message; StoreCharacter turns the code into text.
int CharDocument::StoreCommandsAsGlyph(const std::string& name) {
    EditRecord& r = *Record;
    // The kind alone does not make a command an sbw: its name must match too. One hsbw and one sbw
    // together count as 2 and are refused.
    const auto sidebearings =
        std::count_if(r.CommandList.begin(), r.CommandList.end(), [](const OutlineCommand* c) {
            return c->Kind == KIND_HSBW || (c->Kind == KIND_SBW && c->Name == "sbw");
        });
    if (sidebearings == 0)
        return STORE_NO_HSBW;
    if (sidebearings > 1)
        return STORE_SEVERAL_HSBW;
    GlyphProgram program(name, 1000);
    // StoreEncoded runs only after the list was encoded without error. A failure of either is
    // reported as too long.
    if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
        return STORE_TOO_LONG;
    int result = Font->StoreGlyph(name, program, true);
    // Both flags change only on success, so a refused character stays modified and
    // QuerySaveCharacter asks about it again.
    if (result == 0) {
        Font->FontModified = 1;
        r.CharacterModified = 0;
    }
    return result;
}

int CharDocument::StoreCharacter(const std::string& name) {
    const int code = StoreCommandsAsGlyph(name);
    if (code == 0)
        return 0;
    std::string why;
    // Stays 0 for the cases that have no message id of their own.
    int id = 0;
    switch (code) {
    case STORE_NO_HSBW:
        id = IDS_NO_HSBW;
        why = "contains no hsbw command";
        break;
    case STORE_SEVERAL_HSBW:
        id = IDS_SEVERAL_HSBW;
        why = "contains more than one hsbw command";
        break;
    case STORE_TOO_LONG:
        why = "does not fit one charstring of " + std::to_string(MAX_PROGRAM_BYTES) + " bytes";
        break;
    case STORE_TABLE_FULL:
        why = "does not fit: the font holds " + std::to_string(MAX_GLYPHS) + " characters";
        break;
    // This case brings its own full text and returns at once, so the common message below is not
    // shown as well. Only the first %1 is replaced by the name; a text without one is shown as
    // loaded.
    case STORE_SUBRS_FULL: {
        std::string text = LoadText(IDS_HINT_SUBRS_FULL);
        if (const size_t at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, name);
        ShowMessage({IDS_HINT_SUBRS_FULL, ERROR_CAPTION, text});
        return code;
    }
    default:
        why = "cannot be stored";
        break;
    }
    ShowMessage(
        {id, ERROR_CAPTION,
         "Error:\r\n\nCharacter \"" + name + "\" " + why + ".\r\n\n- Character not stored."});
    return code;
}

// Fills the list and nothing more: no zones or guides are inserted, the list is not classified,
// and the name and the loaded and modified flags keep their values.
int CharDocument::ReadProgramIntoCommandList(const GlyphProgram& program) {
    EditRecord& r = *Record;
    FreeCharacter(r);
    CharstringReader reader(r, Font);
    reader.ResetCharstringReader();
    return reader.ReadCharstring(r.CommandList, program);
}

// Counts afresh on each call, so it must run again after the selection or the list has changed.
void CharDocument::UpdateSelectionStatistics() {
    EditRecord& r = *Record;
    SelectionCounts& s = r.SelectionStatistics;
    s = SelectionCounts{};
    if (r.CharacterLoaded) {
        bool previousSelected = false;
        OutlineCommand* last = nullptr;
        for (OutlineCommand* c : r.CommandList) {
            if (!c->IsSelected()) {
                previousSelected = false;
                continue;
            }
            const int kind = c->Kind & 0xFF;
            ++s.SelectedCommands;
            if ((kind >= KIND_RLINETO && kind <= KIND_CLOSEPATH) || kind == KIND_VHCURVETO ||
                kind == KIND_HVCURVETO || kind == KIND_HFLEX || kind == KIND_VFLEX)
                ++s.SelectedPathCommands;
            else if (kind == KIND_HSTEM || kind == KIND_VSTEM)
                ++s.SelectedStems;
            else if (kind == KIND_HTEMP || kind == KIND_VTEMP ||
                     (kind >= KIND_DESCENDER && kind <= KIND_ASCENDER))
                ++s.SelectedGuides;
            else if (kind == KIND_OTHERBLUE || kind == KIND_BLUEVALUE)
                ++s.SelectedBlueZones;
            // Overwritten by each selected command. The value is kept only if exactly one was
            // selected and becomes -1 for none or several.
            s.SinglePathKind = static_cast<int16_t>(kind);
            last = c;
            // A run is an unbroken row of selected commands. Selected, selected, not selected,
            // selected gives 3 commands and 2 runs.
            if (!previousSelected) {
                ++s.SelectedRuns;
                previousSelected = true;
            }
        }
        if (s.SelectedCommands != 1)
            s.SinglePathKind = -1;
        const bool segment =
            last && ((last->Kind >= KIND_RLINETO && last->Kind <= KIND_RRCURVETO) ||
                     last->Kind == KIND_VHCURVETO || last->Kind == KIND_HVCURVETO);
        if (s.SelectedCommands == 1 && segment) {
            int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            last->GetStartPoint(x0, y0);
            last->GetEndPoint(x1, y1);
            // Only the end points are compared, for curves as well. From (100, 0) to (100, 700) is
            // vertical; if both points coincide, both flags are set.
            s.SingleIsVertical = x0 == x1;
            s.SingleIsHorizontal = y0 == y1;
        }
    }
    // Taken outside the loaded test, so it is right even with no character open.
    s.SelectedSubrEntries = static_cast<int16_t>(SelectedSubrStack.StackCount());
}

int CharDocument::LoadCharacter(const std::string& name) {
    // The tests run from left to right, so OpenCharacterByName is reached only for a glyph the
    // loaded font has.
    if (!Font || !Font->FontLoaded || name.empty() || Font->IndexOfGlyph(name) < 0 ||
        OpenCharacterByName(name) < 0)
        return -1;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (ReadGlyphIntoCommandList(name) == -1) {
        SetCursor(old);
        return -1;
    }
    EditRecord& r = *Record;
    RebuildDisplayList();
    UpdateSelectionStatistics();
    r.CharacterNameText = name;
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
    Font->SetOpenCharacter(this, 1, name);
    return 0;
}

// Answers YES after a successful store, NO when nothing had to be saved or the user declined, and
// CANCEL when the user cancelled or the store failed. After CANCEL the character is still loaded;
// after the other two it has been freed and closed.
int CharDocument::QuerySaveCharacter() {
    EditRecord& r = *Record;
    int answer = QUERY_ANSWER_NO;
    if (r.CharacterLoaded && r.CharacterModified) {
        std::string text = "Character \"" + r.CharacterName +
                           "\" has changed.\r\n\n- Do you want to save changes?";
        answer = ShowMessage({IDS_SAVE_CHARACTER, "Tessaril-[" + r.PfbPath + "]", text,
                              MB_ICONQUESTION | MB_YESNOCANCEL});
        if (answer == IDCANCEL)
            return QUERY_ANSWER_CANCEL;
        if (answer == IDYES) {
            // A character that cannot be stored is not thrown away unasked.
            if (StoreCharacter(r.CharacterName) != 0)
                return QUERY_ANSWER_CANCEL;
            answer = QUERY_ANSWER_YES;
        } else {
            answer = QUERY_ANSWER_NO;
        }
    }
    if (r.CharacterLoaded) {
        FreeCharacter(r);
        CloseCharacter();
    }
    return answer;
}

void CharDocument::RebuildCommandList() {
    EditRecord& r = *Record;
    if (!r.CharacterLoaded)
        return;
    CharstringReader reader(r, Font);
    // An empty list goes on even after -1, so that it still receives its zones and guides.
    if (reader.RereadCommandList() == -1 && !r.CommandList.empty())
        return; // the list no longer fits one charstring: it stays as it was
    {
        GlyphDCScope drawing(r, r.OwnerWindow);
        InsertBlueZoneCommands();
        InsertGuideCommands();
    }
    ClassifyCommands(r.CommandList, r.SubrScratchBlock);
}

// Reads the composite again from the font while keeping the accent position and the modified flag
// of the edited one.
void CharDocument::ReloadComposite() {
    EditRecord& r = *Record;
    if (!r.CharacterLoaded || !r.IsCompositeFlag)
        return;
    // The accent offset of the last seac command is kept over the reload.
    bool haveOffset = false;
    PointI16 offset;
    for (OutlineCommand* c : r.CommandList)
        if (c->Kind == KIND_SEAC)
            if (dynamic_cast<SeacCommand*>(c)) {
                // Each further seac overwrites the offset. The cast makes sure P0 is taken from a
                // real SeacCommand and not from another command that carries the kind.
                offset = c->P0;
                haveOffset = true;
            }
    // Name and flag are copied first because the read assigns the one and clears the other.
    std::string name = r.CharacterName;
    uint8_t modified = r.CharacterModified;
    ReadGlyphIntoCommandList(name);
    r.CharacterModified = modified;
    if (haveOffset)
        for (OutlineCommand* c : r.CommandList)
            if (c->Kind == KIND_SEAC)
                c->SetAccentOffset(offset.x, offset.y);
    RebuildDisplayList();
    RedrawViews();
}

// Walks the list once with two states: whether a moveto has been seen, and whether a path is open.
// Line, moveto, line, closepath, curve gives one complete path with both leading and trailing
// commands.
void CharDocument::ClassifyCommands(const CommandCollection& list, CommandSummary& summary) {
    summary = CommandSummary{};
    int movetos = 0, closepaths = 0;
    bool other = false, stems = false, leading = false, trailing = false;
    bool seenMoveto = false, inPath = false;
    for (const OutlineCommand* c : list) {
        int kind = c->Kind & 0xFF;
        // Guide lines and blue zones are no part of the outline.
        if (kind >= KIND_HTEMP)
            continue;
        if (kind == KIND_HSTEM || kind == KIND_VSTEM) {
            stems = true;
        } else if (IsMovetoKind(kind)) {
            ++movetos;
            seenMoveto = true;
            inPath = true;
        } else if (kind == KIND_CLOSEPATH) {
            ++closepaths;
            inPath = false;
        } else {
            other = true;
            if (!seenMoveto)
                leading = true;
            else if (!inPath)
                trailing = true;
        }
    }
    // The counts are compared, not the pairs matched: two movetos and one closepath give one
    // complete path and UnclosedPaths.
    const int complete = std::min(movetos, closepaths);
    summary.CompletePaths = static_cast<int16_t>(complete);
    summary.HasOtherCommands = other;
    summary.UnclosedPaths = closepaths < movetos;
    summary.SurplusClosepaths = closepaths > movetos;
    summary.HasStems = stems;
    // Leading and trailing have a meaning only beside a complete path. Lines without a moveto are
    // therefore no fault and end up as OpenOnly.
    summary.LeadingCommands = leading && complete > 0;
    summary.TrailingCommands = trailing && complete > 0;
    const bool anyFault = summary.UnclosedPaths || summary.SurplusClosepaths ||
                          summary.LeadingCommands || summary.TrailingCommands;
    // At most one of these three is set: the first two differ in complete, and the third needs
    // other to be false. Stems may stand beside open commands or paths without changing the
    // result.
    summary.OpenOnly = complete == 0 && other && !anyFault;
    summary.PathsOnly = complete > 0 && other && !anyFault;
    summary.StemsOnly = stems && !other && !anyFault;
}

void CharDocument::ClassifyCommands(const CommandCollection& list, uint8_t* block) {
    if (!block)
        return;
    CommandSummary s;
    ClassifyCommands(list, s);
    // The order of the bytes is the layout of the block, which must have room for
    // SUBR_SCRATCH_BYTES. The path count takes two bytes, low one first: 300 is stored as 0x2C,
    // 0x01.
    const uint8_t bytes[SUBR_SCRATCH_BYTES] = {static_cast<uint8_t>(s.CompletePaths & 0xFF),
                                               static_cast<uint8_t>((s.CompletePaths >> 8) & 0xFF),
                                               s.HasOtherCommands,
                                               s.UnclosedPaths,
                                               s.SurplusClosepaths,
                                               s.HasStems,
                                               s.LeadingCommands,
                                               s.TrailingCommands,
                                               s.OpenOnly,
                                               s.PathsOnly,
                                               s.StemsOnly};
    std::copy(std::begin(bytes), std::end(bytes), block);
}

int CharDocument::CountClosepaths(int& count) {
    // The result goes out through count; the return value is 0 in every case.
    count = static_cast<int>(
        std::count_if(Record->CommandList.begin(), Record->CommandList.end(),
                      [](const OutlineCommand* c) { return (c->Kind & 0xFF) == KIND_CLOSEPATH; }));
    return 0;
}
