// The AFM metrics pass of a save: every glyph measured once (its curves by
// their extrema) to find its box, width, code and seac parts, the records
// then put in encoding order.
#include "document/char_document.h"

#include "document/document_texts.h"
#include "document/font_measures.h"
#include "font/encoding_table.h"
#include "font/glyph_names.h"
#include "outline/glyph_renderer.h"
#include "platform/user.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace {

int16_t Units(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Eighths to font units with the box's sides kept outside the points
// (truncating would pull every negative side one unit inwards).
int16_t FloorEighths(int32_t v) {
    return Units(v >= 0 ? v / 8 : -((-v + 7) / 8));
}
int16_t CeilEighths(int32_t v) {
    return Units(v >= 0 ? (v + 7) / 8 : -(-v / 8));
}

} // namespace

int CharDocument::CreateAfmFile(HWND window) {
    EditRecord& r = *Record;
    HCURSOR oldCursor = window ? SetCursor(LoadCursor(0, IDC_WAIT)) : 0;
    if (window)
        SetCapture(window);
    ShowStatusText(DocumentText(IDS_CREATING_AFM).c_str());
    const EncodingTable standardCopy = MakeStandardEncodingCopy();
    Font->ClearGlyphMetrics();
    GlyphMetricsBlock& metrics = *Font->GlyphMetrics;
    const EncodingTable* fontEncoding = Font->FontEncoding.get();
    const bool windowsLayout = fontEncoding && EncodingsEqual(*fontEncoding, WinAnsiTable);

    // The box is measured in the glyph's own units, whatever the matrix.
    int16_t savedPermille[6];
    std::copy(std::begin(r.MatrixPermille), std::end(r.MatrixPermille), savedPermille);
    const uint8_t savedStandard = r.IsStandardMatrix;
    const int16_t standard[6] = {1000, 0, 0, 1000, 0, 0};
    std::copy(std::begin(standard), std::end(standard), r.MatrixPermille);
    r.IsStandardMatrix = 1;

    const EncodingTable* codes = windowsLayout ? &standardCopy : fontEncoding;
    std::optional<EncodingCodeIndex> codeIndex;
    if (codes)
        codeIndex.emplace(*codes);

    GlyphRenderer renderer(r, *Font);
    OutlineBuffer buffer;
    std::string name;
    int k = 0;
    for (int more = Font->FirstGlyphName(name); more == 0 && k < GLYPH_METRICS_RECORDS;
         more = Font->NextGlyphName(name), ++k) {
        LastSeacBaseName.clear();
        LastSeacAccentName.clear();
        LastSeacAccentX = 0;
        LastSeacAccentY = 0;
        RenderedBox box;
        MeasureGlyphBox(r, renderer, buffer, name, box);
        GlyphMetricsRecord& m = metrics.Records[static_cast<size_t>(k)];
        if (!LastSeacBaseName.empty()) {
            m.IsComposite = 1;
            m.BaseName = LastSeacBaseName;
            m.AccentName = LastSeacAccentName;
            m.AccentDx = LastSeacAccentX;
            m.AccentDy = LastSeacAccentY;
        }
        m.GlyphName = name;
        if (!box.Empty()) {
            m.llx = FloorEighths(box.Left);
            m.lly = FloorEighths(box.Bottom);
            m.urx = CeilEighths(box.Right);
            m.ury = CeilEighths(box.Top);
        }
        m.AdvanceWidth = buffer.AdvanceWidth < 0 ? 0 : buffer.AdvanceWidth;
        m.CharCode = codeIndex ? static_cast<int16_t>(codeIndex->CodeOfName(name)) : -1;
        metrics.Count = static_cast<int16_t>(k + 1);
    }

    std::copy(std::begin(savedPermille), std::end(savedPermille), r.MatrixPermille);
    r.IsStandardMatrix = savedStandard;
    r.CharacterLoaded = 0;
    SortGlyphsByEncoding();
    ShowStatusText("");
    if (window) {
        ReleaseCapture();
        SetCursor(oldCursor);
    }
    return 0;
}

void CharDocument::SortGlyphsByEncoding() {
    GlyphMetricsBlock& old = *Font->GlyphMetrics;
    auto sorted = std::make_unique<GlyphMetricsBlock>();
    const int count = std::clamp<int>(old.Count, 0, GLYPH_METRICS_RECORDS);
    // By code, the records without a code last, each group in the order the
    // records had (a counting sort); a code past the table keeps no place.
    auto group = [](int16_t code) {
        return code < 0 ? ENCODING_CODES : std::min<int>(code, ENCODING_CODES + 1);
    };
    std::array<size_t, ENCODING_CODES + 2> start{};
    for (int i = 0; i < count; ++i) {
        int g = group(old.Records[static_cast<size_t>(i)].CharCode);
        if (g <= ENCODING_CODES)
            ++start[static_cast<size_t>(g) + 1];
    }
    for (size_t g = 1; g < start.size(); ++g)
        start[g] += start[g - 1];
    for (int i = 0; i < count; ++i) {
        GlyphMetricsRecord& m = old.Records[static_cast<size_t>(i)];
        int g = group(m.CharCode);
        if (g <= ENCODING_CODES)
            sorted->Records[start[static_cast<size_t>(g)]++] = std::move(m);
    }
    sorted->Count = old.Count;
    Font->GlyphMetrics = std::move(sorted);
}
