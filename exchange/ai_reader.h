// Reads the paths of Illustrator (AI 3 / EPS) text, from a file or from the
// clipboard's ADOBE AI3 block, measures them, scales them by the import
// options and encodes them as a Type 1 charstring.
#pragma once

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct EditRecord;
class GlyphProgram;

constexpr int AI_MAX_COMMANDS = 500;

struct AiCommand {
    enum Kind : uint8_t { Curve = 1, Line = 2, Close = 3 };
    uint8_t kind = Line;
    int32_t p0x = 0, p0y = 0;
    int32_t x[3] = {}, y[3] = {}; // C1, C2, P3 of a curve; the line's end in [0]
    // The same points as the source gives them, for measuring.
    double p0sx = 0, p0sy = 0, sx[3] = {}, sy[3] = {};
};

class AiReader {
  public:
    AiReader(EditRecord& record, HWND owner, const ImportOptionsBlock& options);
    virtual ~AiReader() = default;

    // -11 no such file, -1 unreadable, else 0 (file mode).
    virtual int OpenAiInput(const std::string& name);
    // Memory mode over the block (the clipboard's text).
    virtual void SetAiSourceBuffer(const char* block, size_t length);
    virtual void RewindAiInput();
    // False at the end of the input.
    virtual bool ReadAiLine(std::string& line);
    virtual bool AtAiInputEnd(const std::string& lastLine) const;
    // The result of a dry conversion; the extent of the paths is kept.
    virtual int MeasureImportExtent();
    // 0, or -1 when there is nothing to scale by (its message shown).
    virtual int ComputeImportScaling();
    virtual double TransformImportX(double& v) const;
    virtual double TransformImportY(double& v) const;
    // The numbers of a line: the count found (at most six are kept).
    virtual int ParseAiNumbers(const std::string& line, AiCommand& command) const;
    virtual void EmitAiCommand(const AiCommand& command);
    // The operator character of the line (0 for none); a trailing "*" marks a guide.
    static char SplitAiOperator(std::string& line, bool& guide);
    // 0, 23 when there were AI_MAX_COMMANDS or more commands, -22 fewer than two.
    virtual int ConvertAiPaths(GlyphProgram& program);
    virtual int CloseAiInput();
    virtual int FinishAiImport() { return 0; }

    double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0, Width = 0, Height = 0;

  private:
    void Measure(double x, double y);
    void Inform(UINT id) const;

    EditRecord& record_;
    HWND owner_;
    ImportOptionsBlock options_;
    std::vector<char> text_;
    size_t position_ = 0;
    bool fileMode_ = false;
    bool measuring_ = false;
    bool measured_ = false;
    // Where the path stands: what a guide path's end puts back.
    struct PathState {
        int32_t startX = 0, startY = 0, curX = 0, curY = 0, penX = 0, penY = 0;
        double sourceStartX = 0, sourceStartY = 0, sourceX = 0, sourceY = 0;
        int commandCount = 0;
        bool subpathOpen = false;
    } state_;
};
