#include "document/composite_commands.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "document/document_texts.h"
#include "document/expand_commands.h"
#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "document/path_editing.h"
#include "font/charstring_encoder.h"
#include "font/charstring_operators.h"
#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "font/glyph_program.h"
#include "font/tool_dialog_values.h"
#include "outline/charstring_reader.h"
#include "outline/endchar_commands.h"
#include "outline/outline_command.h"

#include <map>

namespace {

constexpr size_t COMPOSITE_NAME_LIMIT = 20;

SeacCommand* FindSeac(const EditRecord& r, bool last = false) {
    SeacCommand* found = nullptr;
    for (OutlineCommand* c : r.CommandList)
        if ((c->Kind & 0xFF) == KIND_SEAC) {
            found = static_cast<SeacCommand*>(c);
            if (!last)
                break;
        }
    return found;
}

// The list encoded and read again as loading does, guides and zones added.
void ReadListAgain(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    GlyphProgram program("", 1000);
    EncodeCommandList(r.CommandList);
    Encoder.StoreEncoded(program);
    GlyphDCScope drawing(r, r.OwnerWindow);
    r.CurrentPoint = {0, 0};
    doc.ReadProgramIntoCommandList(program);
    doc.InsertBlueZoneCommands();
    doc.InsertGuideCommands();
}

int Info(CharDocument& doc, UINT id, const std::string& text = "") {
    return ShowToolMessage(doc, id, MB_ICONINFORMATION | MB_OK, text);
}

// The count of a whole-font composite run in its message.
void ReportCount(CharDocument& doc, UINT none, UINT one, UINT many) {
    const int n = doc.RunCount;
    if (n == 0)
        Info(doc, none);
    else if (n == 1)
        Info(doc, one);
    else
        Info(doc, many, DocumentText(IDS_THERE_WERE) + std::to_string(n) + DocumentText(many));
}

void StoreOrBreakOff(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (doc.StoreCharacter(r.CharacterName) != 0)
        RunAborted = 1;
    else
        ++doc.RunCount;
}

void DecomposeStep(CharDocument& doc, HWND) {
    if (DecomposeSeacCommand(*doc.GetEditRecord()) == 0)
        StoreOrBreakOff(doc);
}

void MatchSpacingStep(CharDocument& doc, HWND) {
    if (MatchCompositeWidth(doc) == 0)
        StoreOrBreakOff(doc);
}

void SmallCapsStep(CharDocument& doc, HWND) {
    EditRecord& r = *doc.GetEditRecord();
    if (SmallCapTargets(r.CharacterName).empty())
        return;
    DecomposeSeacCommand(r);
    SmallCapGlyph(doc);
}

} // namespace

bool HasComposite(const EditRecord& record) {
    return FindSeac(record) != nullptr;
}

int ValidateCompositeNames(CharDocument& doc, const std::string& accent, const std::string& base,
                           const std::string& composite) {
    Type1Font* font = doc.GetFont();
    if (!font || accent.empty() || base.empty() || composite.empty())
        return -1;
    if (font->IndexOfGlyph(accent) < 0 || font->IndexOfGlyph(base) < 0)
        return -1;
    return composite != accent && composite != base ? 0 : -1;
}

int CreateComposite(CharDocument& doc, const std::string& accent, const std::string& base,
                    const std::string& composite) {
    EditRecord& r = *doc.GetEditRecord();
    Type1Font* font = doc.GetFont();
    if (composite.size() > COMPOSITE_NAME_LIMIT ||
        ValidateCompositeNames(doc, accent, base, composite) != 0)
        return 2;
    const int achar = StandardEncodingTable.CodeOfName(accent);
    const int bchar = StandardEncodingTable.CodeOfName(base);
    // seac names its parts by their StandardEncoding codes: a part without
    // one cannot be placed.
    if (achar < 0 || bchar < 0)
        return 2;
    if (font->IndexOfGlyph(composite) >= 0) {
        const std::string question =
            "Character \"" + composite + DocumentText(IDS_COMPOSITE_EXISTS);
        if (ShowToolMessage(doc, IDS_COMPOSITE_EXISTS, MB_ICONQUESTION | MB_OKCANCEL, question) !=
            IDOK)
            return 2;
    }
    if (doc.QuerySaveCharacter() == QUERY_ANSWER_CANCEL)
        return 2;
    int16_t width = 0, sbx = 0, accentWidth = 0, asb = 0;
    font->GetGlyphMetrics(base, width, sbx);
    font->GetGlyphMetrics(accent, accentWidth, asb);
    Encoder.ResetEncoder();
    Encoder.EncodeNumber(sbx);
    Encoder.EncodeNumber(width);
    Encoder.EncodeOperatorCode(CS_HSBW);
    for (int v : {int(asb), 0, 0, bchar, achar})
        Encoder.EncodeNumber(v);
    Encoder.EncodeOperatorCode(CS_SEAC);
    GlyphProgram program(composite, 1000);
    if (Encoder.StoreEncoded(program) != 0 || font->StoreGlyph(composite, program, true) != 0)
        return 2;
    font->FontModified = 1;
    if (doc.LoadCharacter(composite) != 0)
        return 2;
    for (OutlineCommand* c : r.CommandList)
        if ((c->Kind & 0xFF) == KIND_SEAC)
            c->SelectCommand();
    doc.RebuildDisplayList();
    doc.RedrawViews();
    doc.UpdateSelectionStatistics();
    return 1;
}

int InsertNewComposite(CharDocument& doc, HWND parent) {
    std::string accent, base, composite;
    if (Dialogs().RunSeacBuildDialog(parent, *doc.GetEditRecord(), doc.GetFont(), accent, base,
                                     composite) != IDOK)
        return 2;
    return CreateComposite(doc, accent, base, composite);
}

int DecomposeSeacCommand(EditRecord& record) {
    if (!record.IsCompositeFlag)
        return -1;
    int result = -1;
    while (SeacCommand* seac = FindSeac(record)) {
        seac->DecomposeSeac();
        record.IsCompositeFlag = 0;
        record.CharacterModified = 1;
        result = 0;
    }
    record.CommandList.FreeRetired();
    return result;
}

int DecomposeComposite(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (!HasComposite(r) || !doc.History)
        return -1;
    doc.RecordUndoStep(UNDO_DECOMPOSE);
    DeselectAllCommands(r);
    const int result = DecomposeSeacCommand(r);
    doc.RebuildDisplayList();
    doc.RedrawViews();
    return result;
}

int MatchCompositeWidth(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    SeacCommand* seac = r.IsCompositeFlag ? FindSeac(r) : nullptr;
    if (!seac)
        return -1;
    int16_t width = 0, sb = 0;
    if (doc.GetFont()->GetGlyphMetrics(seac->BaseName, width, sb) != 0)
        return -1;
    r.AdvanceX = width;
    r.SidebearingX = sb;
    SetHsbwPoints(r);
    r.CharacterModified = 1;
    return 0;
}

int MatchCompositeSpacing(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.IsCompositeFlag || !doc.History)
        return -1;
    doc.RecordUndoStep(UNDO_MATCH_SPACING);
    DeselectAllCommands(r);
    const int result = MatchCompositeWidth(doc);
    // Read again, the seac places its accent by the new side bearing.
    ReadListAgain(doc);
    doc.RebuildDisplayList();
    doc.RedrawViews();
    r.CharacterModified = 1;
    return result;
}

int DecomposeAllComposites(CharDocument& doc, HWND parent) {
    doc.RunCount = 0;
    if (doc.RunOnAllCharacters({DecomposeStep, false, PROGRESS_DECOMPOSE}, parent) != 0)
        return -1;
    ReportCount(doc, IDS_NO_COMPOSITE, IDS_COMPOSITE_DECOMPOSED, IDS_COMPOSITES_DECOMPOSED);
    return 0;
}

int MatchAllCompositeSpacing(CharDocument& doc, HWND parent) {
    doc.RunCount = 0;
    if (doc.RunOnAllCharacters({MatchSpacingStep, false, PROGRESS_MATCH_SPACING}, parent) != 0)
        return -1;
    ReportCount(doc, IDS_NO_COMPOSITE_ADJUSTED, IDS_COMPOSITE_ADJUSTED, IDS_COMPOSITES_ADJUSTED);
    return 0;
}

const std::vector<std::string>& SmallCapTargets(const std::string& capital) {
    static const std::map<std::string, std::vector<std::string>> table = [] {
        std::map<std::string, std::vector<std::string>> t;
        for (char c = 'A'; c <= 'Z'; ++c)
            t[std::string(1, c)] = {std::string(1, static_cast<char>(c - 'A' + 'a'))};
        t["I"] = {"i", "dotlessi"};
        for (const char* name :
             {"Adieresis",   "Aacute",    "Agrave",      "Acircumflex", "Aring",       "Atilde",
              "AE",          "Edieresis", "Eacute",      "Egrave",      "Ecircumflex", "Idieresis",
              "Iacute",      "Igrave",    "Icircumflex", "Odieresis",   "Oacute",      "Ograve",
              "Ocircumflex", "OE",        "Otilde",      "Udieresis",   "Uacute",      "Ugrave",
              "Ucircumflex", "Eth",       "Oslash",      "Lslash",      "Ccedilla",    "Ntilde",
              "Ydieresis",   "Yacute",    "Thorn"}) {
            std::string lower = name;
            // Only the first letter (and the second of the ligatures) changes case.
            lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
            if (lower == "aE" || lower == "oE")
                lower[1] = static_cast<char>(lower[1] - 'A' + 'a');
            t[name] = {lower};
        }
        return t;
    }();
    static const std::vector<std::string> none;
    auto it = table.find(capital);
    return it != table.end() ? it->second : none;
}

void SmallCapGlyph(CharDocument& doc) {
    EditRecord& r = *doc.GetEditRecord();
    const std::string capital = r.CharacterName;
    if (!IsCapitalName(capital) || SmallCapTargets(capital).empty())
        return;
    ExpandExtents extents;
    extents.Before.GlyphName = extents.After.GlyphName = capital;
    doc.MeasureOutlineExtent(extents.Before);
    SelectOutlineOnly(r);
    ExpandGlyph(doc, extents);
    for (const std::string& name : SmallCapTargets(capital))
        if (StoreSmallCap(doc, name) != 0) {
            RunAborted = 1;
            break;
        }
    r.CharacterName = capital;
}

int StoreSmallCap(CharDocument& doc, const std::string& name) {
    EditRecord& r = *doc.GetEditRecord();
    r.CharacterName = name;
    return doc.StoreCharacter(name);
}

int RunSmallCapsOverFont(CharDocument& doc, HWND parent) {
    return doc.RunOnAllCharacters({SmallCapsStep, false, PROGRESS_SMALL_CAPS, true}, parent);
}

void ApplySmallCaps(CharDocument& doc, HWND window) {
    if (IsCapitalName(doc.GetEditRecord()->CharacterName))
        ApplyExpand(doc, window);
}

int MakeSmallCaps(CharDocument& doc, HWND parent) {
    EditRecord& r = *doc.GetEditRecord();
    if (!r.CharacterLoaded || !IsCapitalName(r.CharacterName) || !doc.History) {
        Info(doc, IDS_SMALL_CAPS_NEED_CAPITAL);
        return 0;
    }
    SelectOutlineOnly(r);
    ExpandExtents extents;
    extents.Before.GlyphName = extents.After.GlyphName = r.CharacterName;
    doc.CollectCharStatistics(extents.Before);
    CurrentExpandExtents = &extents;
    doc.BeginPreviewUndo();
    int result = ToolDialogs().RunSmallCapsDialog(parent, r, doc.GetFont());
    doc.RestorePreviewUndo();
    doc.RebuildDisplayList();
    if (result == IDOK) {
        PendingUndoStep step(*doc.History, UNDO_SMALL_CAPS);
        ApplySmallCaps(doc, parent);
        if (CommandsFitGlyphProgram(r.CommandList)) {
            step.Commit();
            r.CharacterModified = 1;
        } else {
            doc.RestorePreviewUndo();
            doc.RebuildDisplayList();
            doc.RedrawViews();
            ShowResultTooLarge(doc);
            result = -1;
        }
    } else if (result == ID_WHOLE_FILE) {
        EndToolPreview(doc);
        CurrentExpandExtents = nullptr;
        RunSmallCapsOverFont(doc, parent);
        return result;
    } else {
        doc.RebuildDisplayList();
        doc.RedrawViews();
    }
    EndToolPreview(doc);
    CurrentExpandExtents = nullptr;
    return result;
}
