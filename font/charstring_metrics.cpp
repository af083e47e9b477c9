// The font's charstring metrics interpreter: advance width and side bearing
// from hsbw or sbw, and the subroutines a glyph calls (through subroutines
// and seac components).
#include "font/type1_font.h"

#include "font/charstring_decoder.h"

// Interprets a glyph in one of two modes: Metrics stops at the first hsbw or sbw outside a seac
// part, while Scan runs on to collect the subroutines called. Results do not come back as return
// values but through shared state: the width and side bearing in the font's Metrics fields, the
// calls in the glyph this pointer names. RescanGlyph sets the pointer just for the length of its
// scan; while it is null, a scan records no calls.
GlyphProgram* GlyphBeingScanned = nullptr;

namespace {

class MetricsInterpreter : public CharstringInterpreter {
  public:
    enum class Mode { Metrics, Scan };
    MetricsInterpreter(Type1Font& font, Mode mode) : Font(font), WhatFor(mode) {}

  protected:
    // A null result makes the shared loop fail with CS_ERROR_BAD_SUBR, so a program too short to
    // hold its lenIV bytes counts as unfilled.
    const GlyphProgram* Subroutine(int number) override {
        const GlyphProgram* s = Font.SubrAt(number);
        if (!s || !s->Bytes() || s->Length() < LEN_IV)
            return nullptr;
        return s;
    }

    bool EnterSubroutine(int n) override {
        if (n == FLEX_START_SUBR) {
            CharstringReadMode = 0;
            return false;
        }
        if (n == FLEX_END_SUBR) {
            CharstringReadMode = 1;
            return false;
        }
        if (n == FLEX_POINT_SUBR || n == HINT_REPLACEMENT_SUBR)
            return false;
        // The subroutine is looked up first so that a bad number is not recorded before the run
        // fails on it. Calls made inside seac components land here too and are credited to the
        // composite glyph.
        if (WhatFor == Mode::Scan && GlyphBeingScanned && Subroutine(n))
            GlyphBeingScanned->AddCalledSubr(n);
        return true;
    }

    Step Operator(int op) override {
        switch (op) {
        case CS_HSTEM:
        case CS_VSTEM:
        case CS_VSTEM3:
        case CS_HSTEM3:
            DropOperands(op);
            return Step::Continue;
        case CS_ENDCHAR:
            return Step::Stop;
        case CS_HSBW:
            // A component's own hsbw must not replace the width and side bearing of the composite
            // glyph.
            if (Font.InSeacPart) {
                DropOperands(op);
                return Step::Continue;
            }
            // The width is on top of the stack: 50 600 hsbw gives width 600 and side bearing 50.
            Font.MetricsWidthX = PopInt16();
            Font.MetricsSidebearingX = PopInt16();
            return WhatFor == Mode::Metrics ? Step::Stop : Step::Continue;
        case CS_SBW:
            if (Font.InSeacPart) {
                DropOperands(op);
                return Step::Continue;
            }
            Ops.PopOperand(); // wy
            Font.MetricsWidthX = PopInt16();
            Ops.PopOperand(); // sby
            Font.MetricsSidebearingX = PopInt16();
            return WhatFor == Mode::Metrics ? Step::Stop : Step::Continue;
        case CS_SEAC: {
            // Operands come off in reverse of their written order, asb adx ady bchar achar.
            int achar = PopInt();
            int bchar = PopInt();
            Ops.PopOperand(); // ady
            Ops.PopOperand(); // adx
            Ops.PopOperand(); // asb
            if (InComponent) {
                PendingError = CS_ERROR_NESTED_SEAC;
                return Step::Stop;
            }
            Font.InSeacPart = 1;
            for (int code : {bchar, achar}) {
                const GlyphProgram* part =
                    Font.FindGlyphProgram(StandardEncodingTable.NameOfCode(code));
                // A component the font lacks is skipped without an error. A failing one has
                // already set PendingError through RunComponent, which ends the run once this
                // operator returns.
                if (part && RunComponent(*part) != 0)
                    break;
            }
            Font.InSeacPart = 0;
            return Step::Continue;
        }
        case CS_CALLOTHERSUBR:
            DropOperands(op); // its number and argument count; the arguments stay
            return Step::Continue;
        default:
            return Step::Continue;
        }
    }

  private:
    Type1Font& Font;
    Mode WhatFor;
};

} // namespace

int Type1Font::ReadCharstringMetrics(const GlyphProgram& program) {
    MetricsInterpreter interpreter(*this, MetricsInterpreter::Mode::Metrics);
    int result = interpreter.Run(program);
    InSeacPart = 0;
    if (result != 0) {
        // A broken charstring gives no metrics rather than half-read ones.
        MetricsWidthX = 0;
        MetricsSidebearingX = 0;
    }
    return result;
}

// Unlike ReadCharstringMetrics, an error here leaves the metrics and the calls gathered up to that
// point in place.
int Type1Font::ScanCharstring(const GlyphProgram& program) {
    MetricsInterpreter interpreter(*this, MetricsInterpreter::Mode::Scan);
    int result = interpreter.Run(program);
    InSeacPart = 0;
    return result;
}

int Type1Font::GetGlyphMetrics(const std::string& name, int16_t& width, int16_t& sidebearing) {
    width = 0;
    sidebearing = 0;
    int i = IndexOfGlyph(name);
    if (i < 0)
        return -1;
    // -1 marks a width not yet read. A charstring without hsbw or sbw therefore yields width 0 and
    // result -1; a negative width such as -50 is handed out as it is, but also with result -1.
    MetricsWidthX = -1;
    MetricsSidebearingX = -1;
    InSeacPart = 0;
    if (ActiveRecord)
        ActiveRecord->AccentMovePending = 0;
    int result = ReadCharstringMetrics(*GlyphTable[i]);
    if (result != 0)
        return result;
    width = MetricsWidthX == -1 ? 0 : MetricsWidthX;
    sidebearing = MetricsSidebearingX == -1 ? 0 : MetricsSidebearingX;
    return MetricsWidthX >= 0 ? 0 : -1;
}

int Type1Font::RescanGlyph(int index) {
    if (index < 0 || index >= GlyphCount || !GlyphTable[index])
        return -1;
    MetricsWidthX = -1;
    InSeacPart = 0;
    if (ActiveRecord)
        ActiveRecord->AccentMovePending = 0;
    GlyphProgram& glyph = *GlyphTable[index];
    // The old list goes first, otherwise subroutines the glyph no longer calls would stay listed.
    glyph.ClearCalledSubrs();
    GlyphBeingScanned = &glyph;
    int result = ScanCharstring(glyph);
    GlyphBeingScanned = nullptr;
    return result;
}
