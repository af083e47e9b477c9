// The glyph renderer: charstrings flattened into outline buffers.
#include "outline/glyph_renderer.h"

#include "font/charstring_encoder.h"
#include "font/encoding_table.h"
#include "font/operand_stack.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"
#include "outline/glyph_geometry.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cmath>

// Seac() sets all four for each composite it accepts. A seac met inside a component is refused
// before it reaches them, so they go on describing the outer one.
std::string LastSeacBaseName;
std::string LastSeacAccentName;
int16_t LastSeacAccentX = 0;
int16_t LastSeacAccentY = 0;

namespace {

// Curves are subdivided in 1/2048 font unit (eighths with eight more bits),
// so that halving loses nothing visible; coordinates beyond the 16-bit
// range are held there, and the sums stay inside 32 bits.
constexpr int SUBDIVISION_SHIFT = 11;
// The largest held coordinate is 32767 * 2048 = 67,106,816, so the sum of two in Mid() is about
// 134 million and fits in 32 bits.
constexpr int SUBDIVISION_SCALE = 1 << SUBDIVISION_SHIFT;
constexpr double COORDINATE_LIMIT = 32767;

// NaN and infinities become 0 here: std::clamp would let a NaN through, and converting one to an
// integer is undefined.
double Held(double v) {
    return std::isfinite(v) ? std::clamp(v, -COORDINATE_LIMIT, COORDINATE_LIMIT) : 0;
}

// Rounded to nearest, halves away from zero (as std::round, without the call).
inline int32_t RoundAway(double v) {
    // The cast cuts toward zero, so half is added on the side away from it: 2.5 gives 3 and -2.5
    // gives -3. The caller must have limited v to the 32-bit range first.
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

int32_t ToEighths(double v) {
    return RoundAway(Held(v) * 8);
}

int32_t ToUnits(double v) {
    return RoundAway(Held(v));
}

int32_t ToSubdivision(double v) {
    return RoundAway(Held(v) * SUBDIVISION_SCALE);
}

// A subdivision value in output units (2^shift subdivision units each),
// halves away from zero on both sides of 0.
inline int32_t FromSubdivision(int32_t m, int shift) {
    // For shift 11 and m = -3072 (one and a half units below 0) the magnitude is 3072; adding 1024
    // gives 4096, the shift gives 2, and the sign is put back for -2.
    int32_t sign = m >> 31; // 0 or -1
    int32_t magnitude = (m ^ sign) - sign;
    int32_t r = (magnitude + (int32_t{1} << (shift - 1))) >> shift;
    return (r ^ sign) - sign;
}

// Values outside 16 bits stick at the nearest end; a plain cast would wrap a far right point to
// the far left.
int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

} // namespace

GlyphRenderer::GlyphRenderer(EditRecord& owner, Type1Font& font)
    : CharstringInterpreter(Operands), Record(&owner), Font(font) {}

int GlyphRenderer::RenderGlyph(EditRecord& record, OutlineBuffer& buffer, int flatness,
                               uint8_t eighths) {
    // The name is looked up before Begin() resets the buffer that carries it. A missing glyph
    // arrives in Render() as a null program, so the buffer is still reset.
    return Render(record, buffer, flatness, eighths, Font.FindGlyphProgram(buffer.BufferGlyphName));
}

int GlyphRenderer::RenderProgram(EditRecord& record, OutlineBuffer& buffer, int flatness,
                                 uint8_t eighths, const GlyphProgram& program) {
    return Render(record, buffer, flatness, eighths, &program);
}

// Puts every per-glyph field back to its start, so one renderer can draw many glyphs in turn. Box
// and ExtremaOnly belong to the caller and are left alone, so a box keeps growing from glyph to
// glyph until the caller replaces it.
void GlyphRenderer::Begin(EditRecord& record, OutlineBuffer& buffer, int flatness,
                          uint8_t eighths) {
    Record = &record;
    Target = &buffer;
    // A flatness of 0 or less would subdivide every curve to the deepest level.
    Flatness = flatness <= 0 ? RENDER_DEFAULT_FLATNESS : std::min(flatness, 32767);
    Eighths = eighths == 1;
    // The cap of 32767 on Flatness keeps this product inside 32 bits. The default 10 gives 20480,
    // and the tolerance stays in font units whether or not eighths are written.
    Tolerance = Flatness * SUBDIVISION_SCALE;
    // One output unit is 2^11 = 2048 subdivision units, or 2^8 = 256 when eighths are written.
    OutputShift = Eighths ? SUBDIVISION_SHIFT - 3 : SUBDIVISION_SHIFT;
    Width = 0;
    OriginX = OriginY = 0;
    CurrentX = CurrentY = 0;
    ContourStartX = ContourStartY = 0;
    ContourOpen = false;
    StartPending = false;
    ContourPoints = 0;
    HaveLast = false;
    InSeac = false;
    AccentPending = false;
    Full = false;
    buffer.Reset();
    CharstringReadMode = 1;
}

int GlyphRenderer::Render(EditRecord& record, OutlineBuffer& buffer, int flatness, uint8_t eighths,
                          const GlyphProgram* program) {
    Begin(record, buffer, flatness, eighths);
    if (!program)
        return -1;
    int result = Run(*program);
    // Full has to be looked at again because not every path passes it on: a Flex is drawn from
    // EnterSubroutine(), and endchar returns before Operator() sets PendingError.
    if (Full)
        result = RENDER_ERROR_BUFFER_FULL;
    // A program that stops in the middle of a Flex leaves the mode at 0, so it is put back for
    // whoever reads a charstring next.
    CharstringReadMode = 1;
    // An advance of -1 is the sign of a missing glyph, so a real width of -1 is reported as 0. The
    // advance is in font units even when the points are in eighths.
    buffer.AdvanceWidth = Width == -1 ? 0 : Width;
    if (!record.IsStandardMatrix)
        ApplyFontMatrixToOutline();
    return result;
}

int GlyphRenderer::RenderCommandList(EditRecord& record, OutlineBuffer& buffer, int flatness,
                                     uint8_t eighths) {
    GlyphProgram program("", 1000);
    // The commands go into the shared Encoder first and are copied into the program only when all
    // of them could be encoded.
    if (EncodeCommandList(record.CommandList) != 0 || Encoder.StoreEncoded(program) != 0) {
        // Rendering is skipped, but the buffer must still be reset, or the caller would find the
        // previous glyph's outline in it.
        Begin(record, buffer, flatness, eighths);
        return -1;
    }
    return RenderProgram(record, buffer, flatness, eighths, program);
}

const GlyphProgram* GlyphRenderer::Subroutine(int number) {
    const GlyphProgram* s = Font.SubrAt(number);
    // An entry shorter than its LEN_IV lead-in bytes cannot hold a charstring, so it counts as
    // absent.
    if (!s || !s->Bytes() || s->Length() < LEN_IV)
        return nullptr;
    return s;
}

// The Flex and hint replacement numbers are dealt with here and answer false; any other number
// answers true as an ordinary subroutine.
bool GlyphRenderer::EnterSubroutine(int number) {
    switch (number) {
    case FLEX_START_SUBR:
        // While the mode is 0 the moveto operators leave their distances on the stack, where
        // FinishFlex() collects them.
        CharstringReadMode = 0;
        return false;
    case FLEX_END_SUBR:
        // Outside a Flex there are no collected points to draw.
        if (CharstringReadMode == 0)
            FinishFlex();
        CharstringReadMode = 1;
        return false;
    // Nothing to do for a Flex point: the moveto before it has already left its pair on the stack.
    case FLEX_POINT_SUBR:
    case HINT_REPLACEMENT_SUBR:
        return false;
    default:
        return true;
    }
}

// Operands come off the stack last one first, the reverse of their order in the charstring. Hints
// are popped and dropped so that they do not lie beneath the operands of later operators.
CharstringInterpreter::Step GlyphRenderer::Operator(int op) {
    OperandStack& s = Ops;
    switch (op) {
    case CS_HSTEM:
    case CS_VSTEM:
        s.PopOperand();
        s.PopOperand();
        break;
    case CS_VSTEM3:
    case CS_HSTEM3:
        for (int i = 0; i < 6; ++i)
            s.PopOperand();
        break;
    case CS_HSBW:
        // A component's own width and side bearing are dropped, so the composite keeps its advance
        // and Seac() alone decides where the accent starts.
        if (InSeac) {
            s.PopOperand();
            s.PopOperand();
            break;
        }
        Width = PopInt16();
        // hsbw carries no vertical side bearing, so OriginY stays as it was, which is 0 after
        // Begin().
        OriginX = s.PopOperand();
        CurrentX = OriginX;
        CurrentY = OriginY;
        break;
    case CS_SBW: {
        if (InSeac) {
            for (int i = 0; i < 4; ++i)
                s.PopOperand();
            break;
        }
        s.PopOperand(); // wy
        Width = PopInt16();
        OriginY = s.PopOperand();
        OriginX = s.PopOperand();
        CurrentX = OriginX;
        CurrentY = OriginY;
        break;
    }
    case CS_RMOVETO:
    case CS_HMOVETO:
    case CS_VMOVETO:
        if (CharstringReadMode == 0) {
            // Inside a Flex the points stay on the stack as relative pairs.
            if (op == CS_HMOVETO) {
                // dx is already on the stack, so pushing 0 completes the pair (dx, 0).
                s.PushOperand(0);
            } else if (op == CS_VMOVETO) {
                // The 0 belongs beneath dy, so dy is lifted off and pushed again on top of it.
                double dy = s.PopOperand();
                s.PushOperand(0);
                s.PushOperand(dy);
            }
            break;
        }
        // A moveto ends the contour before it even without a closepath; this must happen before
        // DoMoveTo() replaces the start point.
        if (ContourOpen)
            CloseContour();
        if (op == CS_RMOVETO) {
            double dy = s.PopOperand();
            double dx = s.PopOperand();
            DoMoveTo(dx, dy);
        } else if (op == CS_HMOVETO) {
            DoMoveTo(s.PopOperand(), 0);
        } else {
            DoMoveTo(0, s.PopOperand());
        }
        break;
    case CS_RLINETO: {
        double dy = s.PopOperand();
        double dx = s.PopOperand();
        DoLineTo(dx, dy);
        break;
    }
    case CS_HLINETO:
        DoLineTo(s.PopOperand(), 0);
        break;
    case CS_VLINETO:
        DoLineTo(0, s.PopOperand());
        break;
    case CS_RRCURVETO: {
        double d[6];
        for (int i = 5; i >= 0; --i)
            d[i] = s.PopOperand();
        FlattenCurve(d[0], d[1], d[2], d[3], d[4], d[5]);
        break;
    }
    case CS_VHCURVETO: {
        double dx3 = s.PopOperand(), dy2 = s.PopOperand(), dx2 = s.PopOperand();
        double dy1 = s.PopOperand();
        FlattenCurve(0, dy1, dx2, dy2, dx3, 0);
        break;
    }
    case CS_HVCURVETO: {
        double dy3 = s.PopOperand(), dy2 = s.PopOperand(), dx2 = s.PopOperand();
        double dx1 = s.PopOperand();
        FlattenCurve(dx1, 0, dx2, dy2, 0, dy3);
        break;
    }
    case CS_CLOSEPATH:
        CloseContour();
        break;
    case CS_ENDCHAR:
        if (ContourOpen)
            CloseContour();
        return Step::Stop;
    case CS_SEAC:
        Seac();
        break;
    case CS_CALLOTHERSUBR: {
        // The othersubr number is looked at and put back. Blend() takes its operands only for 14
        // to 18; for other numbers everything stays on the stack.
        double top = s.PopOperand();
        s.PushOperand(top);
        if (top >= 14 && top <= 18)
            Blend();
        break;
    }
    default:
        break; // dotsection, pop, setcurrentpoint and unknown codes
    }
    // Passes the overflow on as an error, without replacing one that is already pending.
    if (Full && PendingError == 0)
        PendingError = RENDER_ERROR_BUFFER_FULL;
    return Step::Continue;
}

void GlyphRenderer::DoMoveTo(double dx, double dy) {
    if (AccentPending) {
        // The accent's first moveto counts from the accent's origin, not from where the base
        // glyph's path ended. Later movetos are relative to the current point again.
        CurrentX = OriginX + dx;
        CurrentY = OriginY + dy;
        AccentPending = false;
    } else {
        CurrentX += dx;
        CurrentY += dy;
    }
    ContourStartX = CurrentX;
    ContourStartY = CurrentY;
    ContourOpen = true;
    // The start is written with the first segment, so that a moveto that
    // another moveto follows leaves no stray point in the next contour.
    StartPending = true;
    ContourPoints = 0;
}

// Answers false once the buffer is full, so that callers give up before they move the current
// point.
bool GlyphRenderer::StartSegment() {
    if (!ContourOpen) {
        // A path without a moveto starts where the current point is.
        ContourStartX = CurrentX;
        ContourStartY = CurrentY;
        ContourOpen = true;
        StartPending = true;
        ContourPoints = 0;
    }
    if (StartPending) {
        StartPending = false;
        AddOutlinePoint(ContourStartX, ContourStartY);
    }
    return !Full;
}

void GlyphRenderer::DoLineTo(double dx, double dy) {
    if (!StartSegment())
        return;
    // The position is kept unrounded and each point is rounded by itself, so errors do not add up:
    // three steps of 0.4 from 0 are written as 0, 1 and 1.
    CurrentX += dx;
    CurrentY += dy;
    AddOutlinePoint(CurrentX, CurrentY);
}

void GlyphRenderer::CloseContour() {
    if (!ContourOpen)
        return;
    ContourOpen = false;
    // After a bare moveto nothing has been written, so there is no contour to end.
    if (StartPending || ContourPoints < 2) {
        StartPending = false;
        return;
    }
    // The start point is written again as the last point, without comparing it with the one
    // before, so that the contour ends where it began.
    if (!AddOutlinePoint(ContourStartX, ContourStartY))
        return;
    if (!Target->CloseContour())
        Overflow();
    ContourPoints = 0;
}

bool GlyphRenderer::AddOutlinePoint(double x, double y) {
    if (Eighths)
        return AddConverted(ToEighths(x), ToEighths(y));
    return AddConverted(ToUnits(x), ToUnits(y));
}

inline bool GlyphRenderer::AddConverted(int32_t x, int32_t y) {
    if (Full)
        return false;
    if (!Target->AddPoint(Saturate16(x), Saturate16(y))) {
        Overflow();
        return false;
    }
    // The box is passed the values from before the 16-bit limit: x = 5000 in eighths counts as
    // 40000 here, while the buffer holds 32767.
    if (Box)
        Box->Add(x, y);
    ++ContourPoints;
    HaveLast = true;
    LastX = x;
    LastY = y;
    return true;
}

void GlyphRenderer::Overflow() {
    // Stays set until the next Begin(); AddConverted() refuses points from here on.
    Full = true;
}

void GlyphRenderer::FlattenCurve(double dx1, double dy1, double dx2, double dy2, double dx3,
                                 double dy3) {
    if (!StartSegment())
        return;
    double x0 = CurrentX, y0 = CurrentY;
    double x1 = x0 + dx1, y1 = y0 + dy1;
    double x2 = x1 + dx2, y2 = y1 + dy2;
    double x3 = x2 + dx3, y3 = y2 + dy3;
    // The subdivision works on limited integer copies, while the doubles above keep the exact end
    // for the next segment.
    const int32_t q[8] = {ToSubdivision(x0), ToSubdivision(y0), ToSubdivision(x1),
                          ToSubdivision(y1), ToSubdivision(x2), ToSubdivision(y2),
                          ToSubdivision(x3), ToSubdivision(y3)};
    if (ExtremaOnly) {
        const double xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
        AddCurveExtrema(xs, ys);
    } else {
        Subdivide(q, 0);
    }
    CurrentX = x3;
    CurrentY = y3;
    // The last midpoint may already round to the curve's end. The end is converted the same way
    // and written only if it differs, so no point is doubled there.
    int32_t ex = Eighths ? ToEighths(x3) : ToUnits(x3);
    int32_t ey = Eighths ? ToEighths(y3) : ToUnits(y3);
    if (!HaveLast || LastX != ex || LastY != ey)
        AddConverted(ex, ey);
}

namespace {

// Parameters in (0, 1) where the cubic's coordinate has a turning point:
// the roots of its derivative, (a - 2b + c) t^2 + 2 (b - a) t + a = 0.
int TurningPoints(const double p[4], double* t) {
    const double a = p[1] - p[0], b = p[2] - p[1], c = p[3] - p[2];
    const double qa = a - 2 * b + c, qb = 2 * (b - a);
    int n = 0;
    auto keep = [&](double v) {
        // The ends t = 0 and t = 1 are left out, since StartSegment() and FlattenCurve() see to
        // the curve's end points.
        if (v > 0 && v < 1)
            t[n++] = v;
    };
    // Without a square term the formula below would divide by 0. For p = 0, 100, 100, 0 the
    // differences are 100, 0, -100, so qa = 0 and qb = -200, which gives t = 0.5, where CubicAt()
    // answers 75.
    if (std::abs(qa) < 1e-12) {
        if (std::abs(qb) > 1e-12)
            keep(-a / qb);
        return n;
    }
    const double d = qb * qb - 4 * qa * a;
    if (d < 0)
        return 0;
    const double r = std::sqrt(d);
    keep((-qb + r) / (2 * qa));
    keep((-qb - r) / (2 * qa));
    return n;
}

double CubicAt(const double p[4], double t) {
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

} // namespace

void GlyphRenderer::AddCurveExtrema(const double x[4], const double y[4]) {
    // Each coordinate has at most two turning points, so four places are enough. The y parameters
    // are stored directly behind the x ones.
    double t[4];
    const int nx = TurningPoints(x, t);
    const int n = nx + TurningPoints(y, t + nx);
    // At most four parameters: ordered by insertion, so the points follow the curve.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && t[j] < t[j - 1]; --j)
            std::swap(t[j], t[j - 1]);
    for (int i = 0; i < n; ++i)
        AddOutlinePoint(CubicAt(x, t[i]), CubicAt(y, t[i]));
}

namespace {

// Halves toward zero, the same on both sides of 0, so that a mirrored curve
// gives mirrored points.
inline int32_t Mid(int32_t a, int32_t b) {
    // A shift would round down instead: -3 and 0 give -1 here, the mirror of 3 and 0 giving 1,
    // where a shift would give -2.
    return (a + b) / 2;
}

} // namespace

// Midpoint subdivision, left half first, without recursion: the pending
// midpoints and right halves wait on a stack at most FLATTEN_MAX_LEVEL deep.
void GlyphRenderer::Subdivide(const int32_t q[8], int level) {
    struct Pending {
        int32_t mx, my;
        int32_t right[8];
        int level;
        bool goRight;
    };
    // An entry is pushed only while next is below FLATTEN_MAX_LEVEL, and the waiting entries have
    // rising levels, so the array cannot overflow.
    Pending stack[FLATTEN_MAX_LEVEL + 1];
    int depth = 0;
    int32_t c[8];
    std::copy(q, q + 8, c);
    const int32_t tol = Tolerance;
    // Compares a half's two ends along each axis instead of measuring its distance from a chord.
    // With flatness 10, a half reaching exactly 10 units is not split further.
    auto far = [tol](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        return std::abs(ax - bx) > tol || std::abs(ay - by) > tol;
    };
    for (;;) {
        if (Full)
            return;
        int next = level + 1;
        // Averaging neighbours three times gives the curve's point at its middle and the control
        // points of both halves. For x = 0, 100, 100, 0 the rounds are 50, 100, 50, then 75, 75,
        // then 75.
        int32_t m01x = Mid(c[0], c[2]), m01y = Mid(c[1], c[3]);
        int32_t m12x = Mid(c[2], c[4]), m12y = Mid(c[3], c[5]);
        int32_t m23x = Mid(c[4], c[6]), m23y = Mid(c[5], c[7]);
        int32_t m012x = Mid(m01x, m12x), m012y = Mid(m01y, m12y);
        int32_t m123x = Mid(m23x, m12x), m123y = Mid(m23y, m12y);
        int32_t mx = Mid(m012x, m123x), my = Mid(m012y, m123y);
        bool deeper = next < FLATTEN_MAX_LEVEL;
        // The first two levels split whatever the size, so even a tiny curve gives 1 + 2 + 4 = 7
        // midpoints while the buffer has room. The maximum level ends the splitting of a very long
        // one.
        bool goLeft = deeper && (next < FLATTEN_MIN_LEVEL || far(c[0], c[1], mx, my));
        bool goRight = deeper && (next < FLATTEN_MIN_LEVEL || far(c[6], c[7], mx, my));
        if (goLeft) {
            // The midpoint comes after everything in the left half, so it is put aside with the
            // right half until the left is finished.
            Pending& p = stack[depth++];
            p.mx = mx;
            p.my = my;
            p.right[0] = mx;
            p.right[1] = my;
            p.right[2] = m123x;
            p.right[3] = m123y;
            p.right[4] = m23x;
            p.right[5] = m23y;
            p.right[6] = c[6];
            p.right[7] = c[7];
            p.level = next;
            p.goRight = goRight;
            c[2] = m01x;
            c[3] = m01y;
            c[4] = m012x;
            c[5] = m012y;
            c[6] = mx;
            c[7] = my;
            level = next;
            continue;
        }
        AddConverted(FromSubdivision(mx, OutputShift), FromSubdivision(my, OutputShift));
        if (goRight) {
            // The left half needs no more points, so work goes on in the right one. Its end point,
            // c[6] and c[7], is the same as before and stays.
            c[0] = mx;
            c[1] = my;
            c[2] = m123x;
            c[3] = m123y;
            c[4] = m23x;
            c[5] = m23y;
            level = next;
            continue;
        }
        // Back up to the nearest midpoint still to be written.
        bool resumed = false;
        while (depth > 0) {
            Pending& p = stack[--depth];
            AddConverted(FromSubdivision(p.mx, OutputShift), FromSubdivision(p.my, OutputShift));
            if (p.goRight) {
                std::copy(p.right, p.right + 8, c);
                level = p.level;
                resumed = true;
                break;
            }
        }
        if (!resumed)
            return;
    }
}

void GlyphRenderer::FinishFlex() {
    OperandStack& s = Ops;
    s.PopOperand(); // end y
    s.PopOperand(); // end x
    // The stack holds seven pairs with these three values on top, so they must go before the pairs
    // can be read.
    s.PopOperand(); // Flex height: always drawn as its two curves
    double dx[8], dy[8];
    for (int i = 7; i >= 1; --i) {
        dy[i] = s.PopOperand();
        dx[i] = s.PopOperand();
    }
    // Pair 1 leads to the Flex reference point and pair 2 from there to the first control point,
    // so the two are added: 50 and then -40 put the control point 10 from the start.
    FlattenCurve(dx[1] + dx[2], dy[1] + dy[2], dx[3], dy[3], dx[4], dy[4]);
    FlattenCurve(dx[5], dy[5], dx[6], dy[6], dx[7], dy[7]);
}

void GlyphRenderer::Seac() {
    OperandStack& s = Ops;
    int achar = PopInt();
    int bchar = PopInt();
    double ady = s.PopOperand();
    double adx = s.PopOperand();
    double asb = s.PopOperand();
    // The operands are already off the stack at this point; one level of components is the limit.
    if (InComponent) {
        PendingError = CS_ERROR_NESTED_SEAC;
        return;
    }
    LastSeacAccentY = RoundToInt16(ady);
    // This is the shift of the accent's own origin, so its side bearing asb is taken off. With
    // OriginX 50, adx 120 and asb 30 it is 140.
    LastSeacAccentX = RoundToInt16(adx + OriginX - asb);
    InSeac = true;
    LastSeacBaseName = StandardEncodingTable.NameOfCode(bchar);
    if (!LastSeacBaseName.empty()) {
        // A missing base draws nothing.
        if (const GlyphProgram* base = Font.FindGlyphProgram(LastSeacBaseName))
            RunComponent(*base);
    }
    LastSeacAccentName = StandardEncodingTable.NameOfCode(achar);
    if (PendingError == 0 && !LastSeacAccentName.empty()) {
        if (const GlyphProgram* accent = Font.FindGlyphProgram(LastSeacAccentName)) {
            // The accent's hsbw is ignored while InSeac is set, so OriginX + adx directly gives
            // the accent's side-bearing point, and the first moveto starts from there.
            AccentPending = true;
            OriginX += adx;
            OriginY += ady;
            RunComponent(*accent);
            OriginX -= adx;
            OriginY -= ady;
            // An accent without any moveto would leave this set, and a later moveto would then
            // jump to the origin.
            AccentPending = false;
        }
    }
    InSeac = false;
}

void GlyphRenderer::Blend() {
    OperandStack& s = Ops;
    int number = PopInt();
    if (number == 18) {
        // Six results are beyond this renderer: the operands stay.
        s.PushOperand(number);
        MessageBeep(0);
        return;
    }
    s.PopOperand(); // argument count
    // Numbers 14 to 17 give 1 to 4 results, which is what the arrays of four hold; 18 has already
    // returned.
    int results = number - 13;
    double master7[4] = {};
    for (int r = results - 1; r >= 0; --r) {
        // Each result has seven distances, popped from master 8 down to 2, and only the one for
        // master 7 is kept. Number 15 takes 14 distances and 2 base values and leaves 2 results.
        for (int m = BLEND_MASTER_COUNT; m >= 2; --m) {
            double d = s.PopOperand();
            if (m == 7)
                master7[r] = d;
        }
    }
    double base[4] = {};
    for (int r = results - 1; r >= 0; --r)
        base[r] = s.PopOperand();
    // Pushed in order, so the last result is on top. The pop operator does nothing in Operator(),
    // so the results are already in place for what follows.
    for (int r = 0; r < results; ++r)
        s.PushOperand(base[r] + master7[r]);
}

void GlyphRenderer::ApplyFontMatrixToOutline() {
    OutlineBuffer& b = *Target;
    // The count ends with the last closed contour; points of an unfinished one are not
    // transformed.
    int total = b.ContourStart(b.ContourCount);
    for (int i = 0; i < total; ++i) {
        // Copied first, because the results are written into the same point and the new y may
        // depend on the old x.
        int x = b.Points[i].x, y = b.Points[i].y;
        ApplyFontMatrix(*Record, x, y, b.Points[i].x, b.Points[i].y);
    }
    // The advance is scaled by the horizontal factor in thousandths: 500 with a factor of 800
    // becomes 400.
    b.AdvanceWidth = Saturate16(MulDiv(b.AdvanceWidth, Record->MatrixPermille[0], 1000));
}
