/*
 * Finds the wording of a message by its string id. LoadText is asked first, and the built-in table
 * answers only when that gives an empty text. An id known to neither yields an empty string, so
 * the caller sees no error, just a blank message.
 */
#include "document/document_texts.h"

#include "common/private_messages.h"
#include "common/text_routines.h"

#include <algorithm>
#include <iterator>

namespace {

struct IdText {
    // Id is the key that DocumentText compares; Text points to a literal, which lives as long as
    // the program.
    UINT Id;
    const char* Text;
};

// The search is linear and stops at the first match, so the order of the rows is free, but a
// second row with the same id would never be reached.
constexpr IdText Texts[] = {
    {PROGRESS_EXPAND, "Transforming characters of selected character group..."},
    {PROGRESS_SPACING, "Changing character widths in selected character group... "},
    {PROGRESS_HINTING, "Calculating hints in selected character group..."},
    {PROGRESS_TRANSFORM, "Moving characters of selected character group..."},
    {PROGRESS_HISTOGRAM, "Calculating histogram..."},
    {PROGRESS_SMALL_CAPS, "Calculating small caps..."},
    {PROGRESS_DECOMPOSE, "Decomposing composite characters (SEAC)..."},
    {PROGRESS_OUTLINE, "Creating outlines..."},
    {PROGRESS_MATCH_SPACING, "Adjusting composite character widths to their base character..."},
    {IDS_CREATING_FONT, "Creating new file..."},
    {IDS_CALCULATING_BBOX, "Calculating font bounding box..."},
    {IDS_OPENING_FILE, "Opening file..."},
    {IDS_CALCULATING_GUIDES, "Calculating guidelines..."},
    {IDS_NO_ASCENDER, "Cannot adjust Ascender.\r\n\nPrevious value restored."},
    {IDS_NO_CAP_HEIGHT, "Cannot adjust Cap Height.\r\n\nPrevious value restored."},
    {IDS_NO_X_HEIGHT, "Cannot adjust x-Height.\r\n\nPrevious value restored."},
    {IDS_NO_DESCENDER, "Cannot adjust Descender.\r\n\nPrevious value restored."},
    {IDS_CREATING_AFM, "Creating AFM file..."},
    {IDS_SAVE_CHARACTER_QUESTION, "Do you really want to save character?"},
    {IDS_CHARACTER_SAVED, "Character saved"},
};

} // namespace

std::string DocumentText(UINT id) {
    // An empty result counts as missing, so a blank entry in the string table cannot suppress the
    // built-in wording.
    std::string text = LoadText(id);
    if (!text.empty())
        return text;
    auto it = std::find_if(std::begin(Texts), std::end(Texts),
                           [id](const IdText& t) { return t.Id == id; });
    return it != std::end(Texts) ? it->Text : "";
}
