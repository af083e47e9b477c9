/*
 * Helpers the glyph tools share around one edit. The selection functions sort commands by kind and
 * name, the fit check encodes the list as a trial, and a run over many glyphs stops through the
 * global RunAborted once a result fails that check.
 */
#include "document/glyph_tools.h"

#include "common/private_messages.h"
#include "common/program_handles.h"
#include "document/char_document.h"
#include "document/document_texts.h"
#include "font/charstring_encoder.h"
#include "outline/charstring_reader.h"
#include "outline/outline_command.h"

#include <cstdint>
#include <limits>

namespace {

// A coordinate of exactly -32768 or 32767 counts as clipped, even if it was meant; 32766 passes.
bool AtRangeEdge(PointI16 p) {
    constexpr int16_t low = std::numeric_limits<int16_t>::min();
    constexpr int16_t high = std::numeric_limits<int16_t>::max();
    return p.x == low || p.x == high || p.y == low || p.y == high;
}

} // namespace

bool IsPathSegment(const OutlineCommand& c) {
    return IsSegmentKind(c.Kind & 0xFF) && c.Name != "sbw";
}

bool IsStemHint(const OutlineCommand& c) {
    const int k = c.Kind & 0xFF;
    // The name must begin with the stem word, so hstem3 matches as well as hstem.
    return (k == KIND_HSTEM || k == KIND_VSTEM) &&
           (c.Name.rfind("hstem", 0) == 0 || c.Name.rfind("vstem", 0) == 0);
}

void SelectOutlineOnly(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList) {
        if (IsPathSegment(*c) || IsMovetoKind(c->Kind & 0xFF) || IsStemHint(*c))
            c->SelectCommand();
        else
            c->DeselectCommand();
    }
}

void SelectPathSegmentsOnly(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        if (IsPathSegment(*c))
            c->SelectCommand();
}

bool CommandsFitGlyphProgram(const CommandCollection& list) {
    // Points are tested first because a clipped coordinate is still a valid number that could
    // encode without error. The encoding goes through the shared Encoder, so a caller must not
    // expect earlier contents to survive.
    for (OutlineCommand* c : list)
        if (AtRangeEdge(c->P0) || AtRangeEdge(c->P1) || AtRangeEdge(c->P2) || AtRangeEdge(c->P3))
            return false;
    return EncodeCommandList(list) == 0;
}

void SetHsbwPoints(EditRecord& record) {
    for (OutlineCommand* c : record.CommandList)
        if (c->Kind == KIND_HSBW)
            c->SetPoints(record.SidebearingX, 0, record.AdvanceX, 0, 0, 0, 0, 0);
}

int ShowToolMessage(CharDocument& doc, UINT id, UINT style, const std::string& text) {
    return doc.ShowMessage(
        {static_cast<int>(id), MessageCaption, text.empty() ? DocumentText(id) : text, style});
}

void ShowResultTooLarge(CharDocument& doc) {
    ShowToolMessage(doc, IDS_TOOL_RESULT_TOO_LARGE, MB_ICONEXCLAMATION | MB_OK);
}

void BreakOffWhenTooLarge(CharDocument& doc) {
    // Once a run is aborted nothing is encoded again and the message is not repeated.
    if (RunAborted || CommandsFitGlyphProgram(doc.GetEditRecord()->CommandList))
        return;
    ShowResultTooLarge(doc);
    RunAborted = 1;
}

void EndToolPreview(CharDocument& doc) {
    doc.EndPreviewUndo();
    if (doc.History)
        RefreshUndoState(*doc.History);
}
