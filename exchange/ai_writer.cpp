/*
 * Builds the Illustrator text of one character in memory and saves it as one file. WriteAiDocument
 * empties Text, resets the page transform and then appends header, optional drawings, outline and
 * trailer in that order. The drawings' coordinates pass through FormatAiPoint and
 * TransformAiPoint, so matrix, scale and offset are applied in one place. CreateAiOutput has to
 * come before CloseAiOutput, which does the actual saving; what is in Text at that moment is what
 * the file gets.
 */
#include "exchange/ai_writer.h"

#include "font/file_io.h"

#include "common/edit_record.h"
#include "common/text_routines.h"
#include "outline/outline_command.h"
#include "platform/kernel.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// String-table ranges of the two variants' fixed lines.
constexpr unsigned AI11_FIRST_LINE = 17001, AI11_BLOCK_FIRST = 17005, AI11_BLOCK_LAST = 17096;
constexpr unsigned AI11_TRAILER_FIRST = 17101, AI11_TRAILER_LAST = 17104;
constexpr unsigned AI3_FIRST_LINE = 18001, AI3_BLOCK_FIRST = 18007, AI3_BLOCK_LAST = 18909;
constexpr unsigned AI3_TRAILER_FIRST = 18921, AI3_TRAILER_LAST = 18929;

// Relies on the guide kinds being numbered in one unbroken run from KIND_DESCENDER to
// KIND_ASCENDER; a new kind numbered in between would be drawn as a guide line.
bool IsGuideKind(int kind) {
    return kind >= KIND_DESCENDER && kind <= KIND_ASCENDER;
}

bool IsStemKind(int kind) {
    return kind == KIND_HSTEM || kind == KIND_VSTEM;
}

bool IsHsbwKind(int kind) {
    return kind == KIND_HSBW;
}

// Whether the character has a command the drawing shows: a drawing of
// nothing writes not even its state lines.
bool HasCommand(const EditRecord& record, bool (*kind)(int)) {
    // Just the low byte of Kind holds the command, so it is masked before any comparison, here and
    // in the loops below.
    for (OutlineCommand* c : record.CommandList)
        if (kind(c->Kind & 0xFF))
            return true;
    return false;
}

} // namespace

AiWriter::AiWriter(EditRecord& record, const ExportOptionsBlock& options)
    : record_(record), options_(options) {
    // 0 selects AI 1.1 and 2 the variant without header and trailer; 1 and any other value end up
    // as AI 3.
    Variant = options.AIFormat == 0   ? AI_VARIANT_11
              : options.AIFormat == 2 ? AI_VARIANT_NONE
                                      : AI_VARIANT_3;
}

AiWriter::~AiWriter() = default;

// Notes the name and touches neither the disk nor Text, so it cannot fail.
int AiWriter::CreateAiOutput(const std::string& name) {
    name_ = name;
    open_ = true;
    return 0;
}

int AiWriter::CloseAiOutput() {
    if (!open_)
        return -1;
    // Cleared before the save, so a second close returns -1, and a failed save needs a new
    // CreateAiOutput before another try.
    open_ = false;
    // The old file stays whole until the new one is written and checked.
    const std::vector<uint8_t> bytes(Text.begin(), Text.end());
    return SaveFileSafely(name_, bytes) == FILE_OK ? 0 : -1;
}

// The matrix is in thousandths and is applied before scale and offset. With m = {1000, 0, 200,
// 1000}, scale 0.5 and offsets 200 and 300, the point (100, 700) becomes (240, 700) and then (320,
// 650) on the page.
void AiWriter::TransformAiPoint(double a, double b, double& x, double& y) const {
    x = a;
    y = b;
    if (!record_.IsStandardMatrix) {
        const int16_t* m = record_.MatrixPermille;
        x = (a * m[0] + b * m[2]) / 1000;
        y = (a * m[1] + b * m[3]) / 1000;
    }
    x = x * ScaleX + OffsetX;
    y = y * ScaleY + OffsetY;
}

// An empty operator leaves the text ending in a blank, so several points can be strung together on
// one line before the last one brings the operator.
void AiWriter::FormatAiPoint(std::string& text, double a, double b, const char* op) const {
    double x = 0, y = 0;
    TransformAiPoint(a, b, x, y);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f %.4f ", x, y);
    text += buffer;
    text += op;
}

void AiWriter::Line(const std::string& text) {
    Text += text;
    Text += "\r\n";
}

void AiWriter::Point(double a, double b, const char* op) {
    std::string text;
    FormatAiPoint(text, a, b, op);
    Line(text);
}

// Numbers without a text are skipped, so the ranges may have gaps.
void AiWriter::TableLines(unsigned first, unsigned last) {
    for (unsigned id = first; id <= last; ++id) {
        std::string text = LoadText(id);
        if (!text.empty())
            Line(text);
    }
}

// Overwrites the public transform fields, so values set before WriteAiDocument are lost. 297.5 is
// half the page width of 595. An advance of 600 gives 297.5 - 150 = 147.5, and its middle, 300
// units or 150 points further on, lands at 297.5. Without a KIND_HSBW command the offset stays
// 200.
void AiWriter::SetAiDefaults() {
    OffsetX = 200;
    OffsetY = 300;
    ScaleX = ScaleY = 0.5;
    CrossSize = static_cast<int16_t>(std::lround(0.5 * 20));
    // The advance width centred on the A4 page.
    for (OutlineCommand* c : record_.CommandList)
        if ((c->Kind & 0xFF) == KIND_HSBW)
            OffsetX = 297.5 - 0.5 * (c->P1.x / 2.0);
}

void AiWriter::WriteAi11Header() {
    Header(AI11_FIRST_LINE, AI11_BLOCK_FIRST, AI11_BLOCK_LAST);
}

void AiWriter::WriteAi3Header() {
    Header(AI3_FIRST_LINE, AI3_BLOCK_FIRST, AI3_BLOCK_LAST);
}

void AiWriter::Header(unsigned firstLine, unsigned blockFirst, unsigned blockLast) {
    TableLines(firstLine, firstLine);
    Line("%%Creator: Tessaril 2.0 in Adobe Illustrator(TM) format");
    Line("%%Title: " + record_.FontNameString + " / " + record_.CharacterName);
    platform::DateTime now = platform::CurrentDateTime();
    char when[64];
    // The doubled percent signs are printf escapes: four of them print the two that begin a header
    // comment. The month stands before the day.
    std::snprintf(when, sizeof when, "%%%%CreationDate: (%d/%d/%04d) (%02d:%02d)", now.month,
                  now.day, now.year, now.hour, now.minute);
    Line(when);
    // The whole page, not the extent of the drawing; SetAiDefaults centres on the same width of
    // 595.
    Line("%%BoundingBox: 0 0 595 842");
    TableLines(blockFirst, blockLast);
}

// The dash argument carries both the array and its phase, as in "[5 2.5]0"; the operator d is
// added here.
void AiWriter::StateLines(const char* gray, const char* dash) {
    if (Variant == AI_VARIANT_3) {
        Line("0 A");
        Line("0 O");
    }
    Line(gray);
    Line(std::string("0 i 0 J 0 j 1 w 4 M ") + dash + " d");
}

// In AI 3 the trailing star marks the line as a guide, which the import uses to tell it from the
// outline.
void AiWriter::StrokeEnd() {
    Line(Variant == AI_VARIANT_3 ? "(S) *" : "S");
}

void AiWriter::WriteAiStems() {
    if (!HasCommand(record_, IsStemKind))
        return;
    StateLines("0.5 G", "[5 2.5]0");
    const BoxI16& box = record_.FontBBox;
    for (OutlineCommand* c : record_.CommandList) {
        int kind = c->Kind & 0xFF;
        if (!IsStemKind(kind))
            continue;
        int16_t sx = 0, sy = 0, ex = 0, ey = 0;
        c->GetStartPoint(sx, sy);
        c->GetEndPoint(ex, ey);
        Line("u");
        // A stem is drawn as its two edges across the whole font box. A horizontal stem from y 0
        // to y 50 gives one line at each height, both in one u/U group; a vertical one uses the x
        // values instead.
        for (int16_t at : {kind == KIND_HSTEM ? sy : sx, kind == KIND_HSTEM ? ey : ex}) {
            if (kind == KIND_HSTEM) {
                Point(box.left, at, "m");
                Point(box.right, at, "L");
            } else {
                Point(at, box.top, "m");
                Point(at, box.bottom, "L");
            }
            StrokeEnd();
        }
        Line("U");
    }
}

void AiWriter::WriteAiGuidelines() {
    if (!HasCommand(record_, IsGuideKind))
        return;
    StateLines("0.5 G", "[10 5]0");
    const BoxI16& box = record_.FontBBox;
    for (OutlineCommand* c : record_.CommandList) {
        if (!IsGuideKind(c->Kind & 0xFF))
            continue;
        int16_t x = 0, y = 0;
        c->GetStartPoint(x, y);
        Point(box.left, y, "m");
        // The overhang is in font units, before scaling: 2 * 10 = 20 units, or 10 points on the
        // page.
        Point(box.right + 2.0 * CrossSize, y, "L");
        StrokeEnd();
    }
}

void AiWriter::WriteAiWidthMarker() {
    if (!HasCommand(record_, IsHsbwKind))
        return;
    StateLines("0.5 G", "[10 5]0");
    const BoxI16& box = record_.FontBBox;
    for (OutlineCommand* c : record_.CommandList) {
        if ((c->Kind & 0xFF) != KIND_HSBW)
            continue;
        Line("u");
        // Two vertical lines, one at each point of the command, reaching 20 units below the font
        // box at the default cross size.
        for (int16_t x : {c->P0.x, c->P1.x}) {
            Point(x, box.top, "m");
            Point(x, box.bottom - 2.0 * CrossSize, "L");
            StrokeEnd();
        }
        Line("U");
    }
}

void AiWriter::WriteAiCropMarks() {
    if (!HasCommand(record_, IsHsbwKind))
        return;
    StateLines("0 G", "[]0");
    const double s = CrossSize;
    for (OutlineCommand* c : record_.CommandList) {
        if ((c->Kind & 0xFF) != KIND_HSBW)
            continue;
        // One cross on the baseline at the origin and one at the advance width. The arms are
        // CrossSize font units long, 5 points on the page at the default scale.
        for (double x : {0.0, static_cast<double>(c->P1.x)}) {
            Line("u");
            Point(x - s, 0, "m");
            Point(x + s, 0, "l");
            Line("S");
            Point(x, -s, "m");
            Point(x, s, "l");
            Line("S");
            Line("U");
        }
    }
}

void AiWriter::WriteAiGlyphPath() {
    const std::string note = record_.CharacterName + " aus " + record_.FontNameString;
    if (Variant == AI_VARIANT_11) {
        Line("0 G");
        Line("0 i 0 J 0 j 1 w 4 M []0 d");
        Line("%%Note:" + note);
    } else {
        Line("0 A");
        Line("*u");
        Line("0 O");
        Line("0 g");
        Line("0 i 0 J 0 j 0 w 4 M []0 d");
        Line("%AI3_Note:" + note);
        Line("0 D");
    }
    // Stems, guide lines and the width command match no branch and write nothing here; their own
    // methods draw them.
    for (OutlineCommand* c : record_.CommandList) {
        int kind = c->Kind & 0xFF;
        int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, ex = 0, ey = 0;
        if (IsMovetoKind(kind)) {
            // The closepath branch ends this group, so the nesting depends on every moveto having
            // its closepath.
            Line("u");
            Point(c->P1.x, c->P1.y, "m");
        } else if (kind == KIND_RLINETO || kind == KIND_HLINETO || kind == KIND_VLINETO) {
            c->GetEndPoint(ex, ey);
            Point(ex, ey, "L");
        } else if (IsCurveKind(kind)) {
            c->GetControlPoints(x1, y1, x2, y2);
            c->GetEndPoint(ex, ey);
            std::string text;
            FormatAiPoint(text, x1, y1, "");
            FormatAiPoint(text, x2, y2, "");
            FormatAiPoint(text, ex, ey, "C");
            Line(text);
        } else if (IsFlexKind(kind) || kind == KIND_FLEX) {
            // A general flex draws the same two curves as its special forms.
            PointI16 p[8];
            // A flex whose points cannot be had is left out. Otherwise p[0] is the current point,
            // already on the path, and points 1 to 3 and 4 to 6 form the two curves.
            if (c->GetAllPoints(p) != 0)
                continue;
            std::string first, second;
            for (int k : {1, 2, 3})
                FormatAiPoint(first, p[k].x, p[k].y, k == 3 ? "c" : "");
            for (int k : {4, 5, 6})
                FormatAiPoint(second, p[k].x, p[k].y, k == 6 ? "C" : "");
            Line(first);
            Line(second);
        } else if (kind == KIND_CLOSEPATH) {
            // The line back to the start, unless the path is there already:
            // a zero-length line would come back from the import as a
            // degenerate command.
            c->GetEndPoint(ex, ey);
            if (c->P0.x != ex || c->P0.y != ey)
                Point(ex, ey, "L");
            Line(Variant == AI_VARIANT_11 ? "S" : "f");
            Line("U");
        }
    }
    // Ends the compound path begun with "*u", which lets inner contours cut holes in the fill.
    if (Variant == AI_VARIANT_3)
        Line("*U");
}

void AiWriter::WriteAi11Trailer() {
    TableLines(AI11_TRAILER_FIRST, AI11_TRAILER_LAST);
}

void AiWriter::WriteAi3Trailer() {
    TableLines(AI3_TRAILER_FIRST, AI3_TRAILER_LAST);
}

void AiWriter::WriteAiDocument() {
    // Starting from an empty text lets the document be written again with the same object.
    Text.clear();
    SetAiDefaults();
    if (Variant == AI_VARIANT_11)
        WriteAi11Header();
    else if (Variant == AI_VARIANT_3)
        WriteAi3Header();
    if (options_.Stems)
        WriteAiStems();
    if (options_.Helplines)
        WriteAiGuidelines();
    if (options_.hsbw)
        WriteAiWidthMarker();
    WriteAiGlyphPath();
    if (options_.Crosses)
        WriteAiCropMarks();
    if (Variant == AI_VARIANT_11)
        WriteAi11Trailer();
    else if (Variant == AI_VARIANT_3)
        WriteAi3Trailer();
}
