// Illustrator path text, as the clipboard gives it, through the measuring,
// the scaling and the conversion into a charstring; every message box is
// answered.
#include "fuzz_picture.h"

#include "exchange/ai_reader.h"
#include "font/glyph_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        platform::UseHeadlessBackend(640, 480);
        return true;
    }();
    (void)ready;
    platform::test::AnswerMessageBox("", IDOK, 8);
    EditRecord record;
    record.GuideHeights.CapHeight = 700;
    ImportOptionsBlock options;
    AiReader reader(record, 0, options);
    reader.SetAiSourceBuffer(reinterpret_cast<const char*>(data), size);
    if (reader.MeasureImportExtent() == 0 && reader.ComputeImportScaling() == 0) {
        GlyphProgram program("", 100);
        reader.ConvertAiPaths(program);
    }
    platform::ClearModalResponders();
    return 0;
}
