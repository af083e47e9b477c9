/*
 * Turns the path operators of a line-based drawing text, from a file or a memory block, into a
 * Type 1 charstring. Conversion needs two passes in a fixed order: load the text, let
 * MeasureImportExtent find the extent in source units, let ComputeImportScaling derive scale and
 * offset from it, then call ConvertAiPaths for the real glyph. Both passes run the same loop,
 * which splits off a line's operator, parses its numbers and emits relative commands. The
 * measuring_ flag tells them apart, and state_ carries the current point, the pen and the subpath
 * start from line to line. The output gathers in the shared Encoder, which each pass resets.
 */
#include "exchange/ai_reader.h"

#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "exchange/reader_support.h"
#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// 64 MiB, the limit handed to ReadWholeFile.
constexpr size_t AI_FILE_LIMIT = size_t{64} << 20;
constexpr size_t AI_LINE_LIMIT = 255;
// Source numbers beyond this are held at it: the scaling brings every
// outline into the glyph box, and the charstring deltas stay in 32 bits.
constexpr double AI_COORDINATE_LIMIT = 1e8;

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Rounds once, halves away from zero, into the range a charstring holds.
int32_t RoundCoordinate(double v) {
    // NaN and infinities have no integer value, so they become 0 before the cast.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(
        std::round(std::clamp(v, -AI_COORDINATE_LIMIT, AI_COORDINATE_LIMIT)));
}

// Callers subtract in 64 bits, so the difference cannot overflow before it is held to the 32-bit
// range.
void EncodeDelta(int64_t d) {
    Encoder.EncodeNumber(static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX)));
}

} // namespace

AiReader::AiReader(EditRecord& record, HWND owner, const ImportOptionsBlock& options)
    : record_(record), owner_(owner), options_(options) {}

// Answers -11 when the file is not found and -1 when it cannot be read. With the error_code form
// of exists, a failing lookup counts as not found instead of throwing.
int AiReader::OpenAiInput(const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::exists(name, ec))
        return -11;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes, AI_FILE_LIMIT))
        return -1;
    text_.assign(bytes.begin(), bytes.end());
    fileMode_ = true;
    position_ = 0;
    return 0;
}

// Copies the block, so the caller need not keep it. Clearing fileMode_ lets AtAiInputEnd stop at
// the trailer.
void AiReader::SetAiSourceBuffer(const char* block, size_t length) {
    text_.assign(block, block + length);
    fileMode_ = false;
    position_ = 0;
}

void AiReader::RewindAiInput() {
    position_ = 0;
}

// An empty line still answers true with an empty string; false means that no text is left.
bool AiReader::ReadAiLine(std::string& line) {
    line.clear();
    if (position_ >= text_.size())
        return false;
    size_t end = position_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
        ++end;
    // Only the first 255 characters of a longer line are kept, but position_ moves past the whole
    // line, so the rest is not taken for a line of its own.
    line.assign(text_.data() + position_, std::min(end - position_, AI_LINE_LIMIT));
    // Past the line's end: CR, LF or CR LF.
    position_ = end;
    if (position_ < text_.size() && text_[position_] == '\r')
        ++position_;
    if (position_ < text_.size() && text_[position_] == '\n')
        ++position_;
    return true;
}

bool AiReader::AtAiInputEnd(const std::string& lastLine) const {
    // A file is read to its last byte, whatever trailer lines it holds.
    if (position_ >= text_.size())
        return true;
    // The clipboard's text ends at its trailer, or else at the block's end.
    return !fileMode_ && lastLine.find("%%Trailer") != std::string::npos;
}

int AiReader::CloseAiInput() {
    text_.clear();
    return 0;
}

// Overwrites v with the unrounded result and returns the rounded one, so a caller that still needs
// the source value must save it first.
double AiReader::TransformImportX(double& v) const {
    v = v * ScaleX + OffsetX;
    return RoundCoordinate(v);
}

double AiReader::TransformImportY(double& v) const {
    v = v * ScaleY + OffsetY;
    return RoundCoordinate(v);
}

// Answers the operator only if it is a single character standing alone at the line's end: "10 20
// m" gives m, while "gsave" gives 0. A trailing asterisk marks a guide: "(10 20 m)*" loses the
// asterisk and the brackets, leaves "10 20 m" in line and sets guide.
char AiReader::SplitAiOperator(std::string& line, bool& guide) {
    guide = false;
    line = Trim(line);
    if (line.empty())
        return 0;
    if (line.back() == '*') {
        while (!line.empty() && line.back() == '*')
            line.pop_back();
        line = Trim(line);
        size_t a = line.find_first_not_of('(');
        line = a == std::string::npos ? std::string() : line.substr(a);
        while (!line.empty() && line.back() == ')')
            line.pop_back();
        line = Trim(line);
        guide = true;
        if (line.empty())
            return 0;
    }
    if (line.size() == 1 || line[line.size() - 2] == ' ')
        return line.back();
    return 0;
}

// Reads up to six blank-separated numbers as three points and answers how many it found. Tokens
// that are not wholly a finite number are skipped, and absent numbers count as 0. For "100 200 m"
// the first point is (100, 200), and the loop ends at the m because no blank follows it.
int AiReader::ParseAiNumbers(const std::string& line, AiCommand& command) const {
    double values[6] = {};
    int found = 0;
    size_t at = 0;
    while (found < 6 && at < line.size()) {
        size_t blank = line.find(' ', at);
        if (blank == std::string::npos)
            break; // the operator, with no blank behind it
        std::string token = line.substr(at, blank - at);
        at = blank + 1;
        if (token.empty())
            continue;
        char* end = nullptr;
        double v = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0' || !std::isfinite(v))
            continue;
        values[found++] = v;
    }
    for (int k = 0; k < 3; ++k) {
        double x = values[2 * k], y = values[2 * k + 1];
        // The source point is saved before the transform below overwrites x and y.
        command.sx[k] = std::clamp(x, -AI_COORDINATE_LIMIT, AI_COORDINATE_LIMIT);
        command.sy[k] = std::clamp(y, -AI_COORDINATE_LIMIT, AI_COORDINATE_LIMIT);
        // While measuring, the scale is not known yet, so the source numbers are only rounded.
        command.x[k] = measuring_ ? RoundCoordinate(x) : static_cast<int32_t>(TransformImportX(x));
        command.y[k] = measuring_ ? RoundCoordinate(y) : static_cast<int32_t>(TransformImportY(y));
    }
    return found;
}

void AiReader::Measure(double x, double y) {
    // The first point sets all four edges. Otherwise the initial zeros would count as a point, and
    // an outline from 100 to 300 would seem to start at 0.
    if (!measured_) {
        MinX = MaxX = x;
        MinY = MaxY = y;
        measured_ = true;
        return;
    }
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

// Writes a command relative to the pen. A move is held back until the first line or curve needs
// it, so a move with nothing drawn after it leaves no bytes.
void AiReader::EmitAiCommand(const AiCommand& c) {
    if (c.kind == AiCommand::Close) {
        if (state_.subpathOpen)
            Encoder.EncodeOperator(CS_CLOSEPATH);
        // The pen stays at the last point drawn: closepath does not move the current point in a
        // Type 1 charstring, and the next rmoveto is measured from there.
        state_.subpathOpen = false;
        return;
    }
    if (!state_.subpathOpen) {
        EncodeDelta(int64_t{state_.startX} - state_.penX);
        EncodeDelta(int64_t{state_.startY} - state_.penY);
        Encoder.EncodeOperator(CS_RMOVETO);
        // The move counts as a command of its own, while closepath does not count.
        ++state_.commandCount;
        state_.subpathOpen = true;
        state_.penX = state_.startX;
        state_.penY = state_.startY;
        if (measuring_)
            Measure(state_.sourceStartX, state_.sourceStartY);
    }
    if (c.kind == AiCommand::Line) {
        EncodeDelta(int64_t{c.x[0]} - state_.penX);
        EncodeDelta(int64_t{c.y[0]} - state_.penY);
        Encoder.EncodeOperator(CS_RLINETO);
        state_.penX = c.x[0];
        state_.penY = c.y[0];
        if (measuring_)
            Measure(c.sx[0], c.sy[0]);
    } else {
        // Each pair is relative to the point before it. From (0, 0) through (0, 50) and (50, 100)
        // to (100, 100) this writes 0 50 50 50 50 0.
        EncodeDelta(int64_t{c.x[0]} - c.p0x);
        EncodeDelta(int64_t{c.y[0]} - c.p0y);
        EncodeDelta(int64_t{c.x[1]} - c.x[0]);
        EncodeDelta(int64_t{c.y[1]} - c.y[0]);
        EncodeDelta(int64_t{c.x[2]} - c.x[1]);
        EncodeDelta(int64_t{c.y[2]} - c.y[1]);
        Encoder.EncodeOperator(CS_RRCURVETO);
        state_.penX = c.x[2];
        state_.penY = c.y[2];
        // The extent of the curve itself, not of its control points.
        if (measuring_)
            for (int k = 1; k <= 16; ++k) {
                // Samples the cubic at sixteenths. t = 0 is left out because the start was
                // measured as the end of the previous command or by the move, and k = 16 gives the
                // end point exactly.
                double t = k / 16.0, u = 1 - t;
                double x = u * u * u * c.p0sx + 3 * u * u * t * c.sx[0] + 3 * u * t * t * c.sx[1] +
                           t * t * t * c.sx[2];
                double y = u * u * u * c.p0sy + 3 * u * u * t * c.sy[0] + 3 * u * t * t * c.sy[1] +
                           t * t * t * c.sy[2];
                Measure(x, y);
            }
    }
    ++state_.commandCount;
}

int AiReader::ConvertAiPaths(GlyphProgram& program) {
    Encoder.ResetEncoder();
    // A Type 1 interpreter starts the path at the side bearing: the first
    // move is measured from there, so that the outline lands where it was
    // drawn.
    int32_t sideBearing = 0;
    // Only a conversion that replaces the glyph's paths writes a complete charstring, from hsbw
    // here to endchar below. Otherwise just the path commands are stored.
    if (!measuring_ && options_.DelPaths) {
        if (options_.SetHSBW) {
            // Bearing and width are the outline's transformed left and right edges: with scale 1
            // and no offset, an extent of 100 to 600 gives 100 600 hsbw. The calls convert MinX
            // and MaxX in place.
            sideBearing = static_cast<int32_t>(TransformImportX(MinX));
            Encoder.EncodeNumber(sideBearing);
            Encoder.EncodeNumber(static_cast<int32_t>(TransformImportX(MaxX)));
        } else {
            Encoder.EncodeNumber(0);
            Encoder.EncodeNumber(800);
        }
        Encoder.EncodeOperator(CS_HSBW);
    }
    state_ = PathState{};
    state_.penX = sideBearing;
    RewindAiInput();
    PathState mark;
    uint16_t markEncoded = Encoder.EncodedCount;
    bool setupSeen = false;
    std::string line;
    // Point k of the command becomes point `from`, or the current point (-1).
    auto take = [&](AiCommand& c, int k, int from) {
        c.x[k] = from < 0 ? state_.curX : c.x[from];
        c.y[k] = from < 0 ? state_.curY : c.y[from];
        c.sx[k] = from < 0 ? state_.sourceX : c.sx[from];
        c.sy[k] = from < 0 ? state_.sourceY : c.sy[from];
    };
    auto moveTo = [&](const AiCommand& c, int k) {
        state_.curX = c.x[k];
        state_.curY = c.y[k];
        state_.sourceX = c.sx[k];
        state_.sourceY = c.sy[k];
    };
    while (state_.commandCount < AI_MAX_COMMANDS && ReadAiLine(line)) {
        std::string text = Trim(line);
        // Everything up to the %%EndSetup line is skipped, so operators in the prolog are not
        // taken for paths. A text without that line yields no commands and ends with -22.
        if (!setupSeen) {
            setupSeen = text == "%%EndSetup";
        } else {
            bool guide = false;
            char op = SplitAiOperator(text, guide);
            AiCommand c;
            c.p0x = state_.curX;
            c.p0y = state_.curY;
            c.p0sx = state_.sourceX;
            c.p0sy = state_.sourceY;
            switch (op) {
            case 'm':
                ParseAiNumbers(text, c);
                moveTo(c, 0);
                state_.startX = c.x[0];
                state_.startY = c.y[0];
                state_.sourceStartX = c.sx[0];
                state_.sourceStartY = c.sy[0];
                // State and encoded length are marked together, before the held-back move is
                // written, so going back to the mark removes that move as well.
                mark = state_;
                markEncoded = Encoder.EncodedCount;
                break;
            case 'c':
            case 'C':
            case 'v':
            case 'V':
            case 'y':
            case 'Y':
                ParseAiNumbers(text, c);
                c.kind = AiCommand::Curve;
                // Points move up from the last to the first, so none is overwritten before it is
                // read. With the current point at (0, 0), "10 20 30 40 v" becomes (0, 0), (10,
                // 20), (30, 40).
                if (op == 'v' || op == 'V') { // x2 y2 x3 y3: C1 is the current point
                    take(c, 2, 1);
                    take(c, 1, 0);
                    take(c, 0, -1);
                } else if (op == 'y' || op == 'Y') { // x1 y1 x3 y3: C2 is the end
                    // "10 20 30 40 y" becomes (10, 20), (30, 40), (30, 40).
                    take(c, 2, 1);
                }
                EmitAiCommand(c);
                moveTo(c, 2);
                break;
            case 'l':
            case 'L':
                ParseAiNumbers(text, c);
                c.kind = AiCommand::Line;
                EmitAiCommand(c);
                moveTo(c, 0);
                break;
            case 'f':
            case 'F':
            case 'b':
            case 'B':
            case 's':
            case 'S':
            case 'n':
            case 'N':
                c.kind = AiCommand::Close;
                EmitAiCommand(c);
                // Pen and length go back together; with only one restored, the next delta would
                // start from the wrong point.
                if (guide && !options_.GuideObjects) {
                    // A helper object leaves the charstring again.
                    state_ = mark;
                    Encoder.EncodedCount = markEncoded;
                }
                break;
            default:
                break;
            }
        }
        // Tests the line as read, since SplitAiOperator has changed the copy in text.
        if (AtAiInputEnd(line))
            break;
    }
    // The text or the command limit can end the loop in the middle of a subpath.
    if (state_.subpathOpen) {
        Encoder.EncodeOperator(CS_CLOSEPATH);
        state_.subpathOpen = false;
    }
    if (!measuring_ && options_.DelPaths)
        Encoder.EncodeOperator(CS_ENDCHAR);
    if (Encoder.StoreEncoded(program) != 0)
        return 23; // too long for one charstring: as for too many commands
    // A drawn subpath counts at least two commands, its move and one line or curve, so fewer means
    // that nothing was drawn.
    if (state_.commandCount < 2)
        return -22;
    // One call can add two commands and step over the limit, hence the comparison with >=.
    return state_.commandCount >= AI_MAX_COMMANDS ? 23 : 0;
}

// Runs a whole conversion into a scratch program that is thrown away; only the extent and the
// result code are kept. measuring_ is cleared at the end so that the next conversion applies the
// scale.
int AiReader::MeasureImportExtent() {
    measuring_ = true;
    measured_ = false;
    MinX = MaxX = MinY = MaxY = 0;
    GlyphProgram scratch("", 1000);
    int result = ConvertAiPaths(scratch);
    Width = MaxX - MinX;
    Height = MaxY - MinY;
    measuring_ = false;
    return result;
}

void AiReader::Inform(UINT id) const {
    std::string text = LoadText(id);
    BWCCMessageBox(owner_, text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
}

// The scale is a product: from brings the chosen source measure to 1000 units, to brings 1000 to
// the target. A height of 500 and a cap height of 700 give 2 * 0.7 = 1.4, so the drawing becomes
// 700 high. A missing measure is reported and answered with -1, before scale or offset has
// changed.
int AiReader::ComputeImportScaling() {
    double from = 1;
    switch (options_.ScaleFromUnits) {
    case 0:
    case 1: {
        double measure = options_.ScaleFromUnits == 0 ? Height : Width;
        // Written as a negation so that NaN is refused as well.
        if (!(measure > 0)) {
            Inform(IDS_IMPORT_NO_EXTENT);
            return -1;
        }
        from = 1000 / measure;
        break;
    }
    case 2:
        if (options_.ScaleFromValue <= 0) {
            Inform(IDS_IMPORT_NO_MILLIMETRES);
            return -1;
        }
        // Millimetres become points at 72 to the inch: 25.4 mm are 72 points, so from is 1000 /
        // 72.
        from = 1000 / (options_.ScaleFromValue * 72 / 25.4);
        break;
    default:
        break;
    }
    double to = 1;
    switch (options_.ScaleToUnits) {
    case 0:
    case 1: {
        int height = options_.ScaleToUnits == 0 ? record_.GuideHeights.CapHeight
                                                : record_.GuideHeights.XHeight;
        if (height <= 0) {
            Inform(IDS_IMPORT_NO_TARGET_HEIGHT);
            return -1;
        }
        to = height / 1000.0;
        break;
    }
    case 2:
        to = 1;
        break;
    case 3:
        if (options_.ScaleToValue <= 0) {
            Inform(IDS_IMPORT_NO_TARGET_HEIGHT);
            return -1;
        }
        to = options_.ScaleToValue / 1000.0;
        break;
    default:
        break;
    }
    ScaleX = ScaleY = from * to;
    // Both axes shrink by the same factor to keep the proportions: a width of 2500 gives f = 0.8.
    // The height check below uses the reduced scale and can only shrink further, so the width
    // stays within its limit.
    if (Width * ScaleX > 2000) {
        Inform(IDS_IMPORT_TOO_WIDE);
        double f = 2000 / (Width * ScaleX);
        ScaleX *= f;
        ScaleY *= f;
    }
    if (Height * ScaleY > 2000) {
        Inform(IDS_IMPORT_TOO_HIGH);
        double f = 2000 / (Height * ScaleY);
        ScaleX *= f;
        ScaleY *= f;
    }
    // Offsets are in glyph units, so they are computed after the scale is final. With MinX 100 and
    // scale 1.4 the shift is -140, which puts the left edge at 0.
    OffsetX = options_.ZeroShift ? -(MinX * ScaleX) : 0;
    OffsetY = options_.ZeroShift ? -(MinY * ScaleY) : 0;
    // Each edge in turn, on the offsets as the checks before left them.
    auto keepInside = [&](double edge, bool beyondMax, UINT id, double& offset) {
        // Edges may lie from -1000 to 2100. One at 2300 has an excess of 200 and moves the outline
        // back by 200; one at -1200 has -200 and moves it forward by 200.
        double excess = beyondMax ? edge - 2100 : edge + 1000;
        if (beyondMax ? excess > 0 : excess < 0) {
            Inform(id);
            offset -= excess;
        }
    };
    // The outline is at most 2000 wide and high in a span of 3100, so correcting one edge does not
    // push the opposite one out.
    keepInside(MaxX * ScaleX + OffsetX, true, IDS_IMPORT_TOO_RIGHT, OffsetX);
    keepInside(MinX * ScaleX + OffsetX, false, IDS_IMPORT_TOO_LEFT, OffsetX);
    keepInside(MaxY * ScaleY + OffsetY, true, IDS_IMPORT_TOO_HIGH_UP, OffsetY);
    keepInside(MinY * ScaleY + OffsetY, false, IDS_IMPORT_TOO_LOW, OffsetY);
    return 0;
}
