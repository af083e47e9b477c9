#include "document/document_texts.h"

#include "shell/private_messages.h"
#include "shell/text_routines.h"

#include <algorithm>
#include <iterator>

namespace {

struct IdText {
    UINT Id;
    const char* Text;
};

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
    {20343, "Creating new file..."},
    {20356, "Calculating font bounding box..."},
    {20357, "Opening file..."},
    {20358, "Calculating guidelines..."},
    {20359, "Cannot adjust Ascender.\r\n\nPrevious value restored."},
    {20360, "Cannot adjust Cap Height.\r\n\nPrevious value restored."},
    {20361, "Cannot adjust x-Height.\r\n\nPrevious value restored."},
    {20362, "Cannot adjust Descender.\r\n\nPrevious value restored."},
    {20363, "Creating AFM file..."},
    {20368, "Do you really want to save character?"},
    {20369, "Character saved"},
};

} // namespace

std::string DocumentText(UINT id) {
    std::string text = LoadText(id);
    if (!text.empty())
        return text;
    auto it = std::find_if(std::begin(Texts), std::end(Texts),
                           [id](const IdText& t) { return t.Id == id; });
    return it != std::end(Texts) ? it->Text : "";
}
