// The document's command list as the outline model builds it: a glyph read
// into commands, the list re-read from its own encoding, a composite read
// again, the list stored back as the glyph, and its classification.
#include "document/char_document.h"

#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/endchar_commands.h"
#include "platform/user.h"

#include <algorithm>

namespace {

// Frees the record's display items and commands.
void FreeCharacter(EditRecord& r) {
    FreeDisplayList(r.DisplayList);
    FreeCommands(r.CommandList);
}

} // namespace

int CharDocument::ReadGlyphIntoCommandList(const std::string& name) {
    EditRecord& r = *Record;
    GlyphProgram program("", 1000);
    // A missing glyph leaves the loaded character as it is.
    if (!Font || Font->LoadCharstring(name, program) != 0)
        return -1;
    FreeCharacter(r);
    HDC dc = r.OwnerWindow ? GetDC(r.OwnerWindow) : 0;
    HDC saved = r.CurrentDC;
    r.CurrentDC = dc;
    if (dc)
        SetGlyphMapping(r, dc);
    CharstringReader reader(r, Font);
    reader.ResetCharstringReader();
    int result = reader.ReadCharstring(r.CommandList, program);
    InsertBlueZoneCommands();
    InsertGuideCommands();
    if (dc)
        ReleaseDC(r.OwnerWindow, dc);
    r.CurrentDC = saved;
    ClassifyCommands(r.CommandList, r.SubrScratchBlock);
    r.CharacterName = name;
    r.CharacterLoaded = 1;
    r.CharacterModified = 0;
    return result;
}

int CharDocument::StoreCommandsAsGlyph(const std::string& name) {
    EditRecord& r = *Record;
    GlyphProgram program(name, 1000);
    if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(program) != 0)
        return -1;
    int result = Font->StoreGlyph(name, program, true);
    if (result == 0) {
        Font->FontModified = 1;
        r.CharacterModified = 0;
    }
    return result;
}

int CharDocument::LoadCharacter(const std::string& name) {
    if (ReadGlyphIntoCommandList(name) == -1)
        return -1;
    Font->SetOpenCharacter(this, 1, name);
    RebuildDisplayList();
    return 0;
}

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
            if (StoreCommandsAsGlyph(r.CharacterName) != 0)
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
    if (reader.RereadCommandList() == -1 && !r.CommandList.empty())
        return; // the list no longer fits one charstring: it stays as it was
    HDC dc = r.OwnerWindow ? GetDC(r.OwnerWindow) : 0;
    HDC saved = r.CurrentDC;
    r.CurrentDC = dc;
    if (dc)
        SetGlyphMapping(r, dc);
    InsertBlueZoneCommands();
    InsertGuideCommands();
    if (dc)
        ReleaseDC(r.OwnerWindow, dc);
    r.CurrentDC = saved;
    ClassifyCommands(r.CommandList, r.SubrScratchBlock);
}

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
                offset = c->P0;
                haveOffset = true;
            }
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

void CharDocument::ClassifyCommands(const std::vector<OutlineCommand*>& list, uint8_t* block) {
    if (!block)
        return;
    std::fill(block, block + SUBR_SCRATCH_BYTES, 0);
    int movetos = 0, closepaths = 0;
    bool other = false, stems = false, leading = false, trailing = false;
    bool seenMoveto = false, inPath = false;
    for (const OutlineCommand* c : list) {
        int kind = c->Kind & 0xFF;
        bool stem = kind == KIND_HSTEM || kind == KIND_VSTEM;
        bool moveto = IsMovetoKind(kind);
        bool closepath = kind == KIND_CLOSEPATH;
        // Guide lines and blue zones are no part of the outline.
        if (kind >= KIND_HTEMP)
            continue;
        if (stem)
            stems = true;
        if (moveto) {
            ++movetos;
            seenMoveto = true;
            inPath = true;
        } else if (closepath) {
            ++closepaths;
            inPath = false;
        } else if (!stem) {
            other = true;
            if (!seenMoveto)
                leading = true;
            else if (!inPath)
                trailing = true;
        }
    }
    int complete = std::min(movetos, closepaths);
    bool unclosed = closepaths < movetos;
    bool surplus = closepaths > movetos;
    leading = leading && complete > 0;
    trailing = trailing && complete > 0;
    bool anyFault = unclosed || surplus || leading || trailing;
    block[0] = static_cast<uint8_t>(complete & 0xFF);
    block[1] = static_cast<uint8_t>((complete >> 8) & 0xFF);
    block[2] = other;
    block[3] = unclosed;
    block[4] = surplus;
    block[5] = stems;
    block[6] = leading;
    block[7] = trailing;
    block[8] = complete == 0 && other && !anyFault;
    block[9] = complete > 0 && other && !anyFault;
    block[10] = stems && !other && !anyFault;
}

int CharDocument::CountClosepaths(int& count) {
    count = static_cast<int>(
        std::count_if(Record->CommandList.begin(), Record->CommandList.end(),
                      [](const OutlineCommand* c) { return (c->Kind & 0xFF) == KIND_CLOSEPATH; }));
    return 0;
}
