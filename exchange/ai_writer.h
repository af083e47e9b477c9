// Writes the loaded character as an Illustrator (AI 1.1 or AI 3) EPS file:
// header comments, a small procedure set of our own that defines the
// operators the body uses, the optional stem, guide-line, width-marker and
// crop-mark drawings, the outline as Illustrator path operators and the
// trailer. The import reads the written path back.
#pragma once

#include "common/settings_record.h"

#include <cstdint>
#include <string>

struct EditRecord;

constexpr uint8_t AI_VARIANT_11 = 0;
constexpr uint8_t AI_VARIANT_3 = 1;
constexpr uint8_t AI_VARIANT_NONE = 2; // bitmap formats: no header or trailer

class AiWriter {
  public:
    AiWriter(EditRecord& record, const ExportOptionsBlock& options);
    virtual ~AiWriter();

    // Begins the file, which is written whole by CloseAiOutput: 0.
    virtual int CreateAiOutput(const std::string& name);
    // Font units through the font matrix and the page transform.
    virtual void TransformAiPoint(double a, double b, double& x, double& y) const;
    // Appends "x y " with four decimals each, then the operator.
    virtual void FormatAiPoint(std::string& text, double a, double b, const char* op) const;
    virtual void SetAiDefaults();
    virtual void WriteAi11Header();
    virtual void WriteAi3Header();
    virtual void WriteAiStems();
    virtual void WriteAiGuidelines();
    virtual void WriteAiCropMarks();
    virtual void WriteAiWidthMarker();
    virtual void WriteAiGlyphPath();
    virtual void WriteAi11Trailer();
    virtual void WriteAi3Trailer();
    virtual void WriteAiDocument();
    // Writes what the document holds to a temporary file beside the target,
    // checks it and renames it over the target: 0, or -1 when it could not
    // be written (the old file is then untouched).
    virtual int CloseAiOutput();

    uint8_t Variant = AI_VARIANT_3;
    double OffsetX = 200, OffsetY = 300, ScaleX = 0.5, ScaleY = 0.5;
    int16_t CrossSize = 10;
    // The document as written so far.
    std::string Text;

  private:
    void Line(const std::string& text);
    void Point(double a, double b, const char* op);
    // The lines of the string table from `first` to `last` that exist.
    void TableLines(unsigned first, unsigned last);
    void Header(unsigned firstLine, unsigned blockFirst, unsigned blockLast);
    void StateLines(const char* gray, const char* dash);
    void StrokeEnd();

    EditRecord& record_;
    ExportOptionsBlock options_;
    std::string name_;
    bool open_ = false; // between create and close
};
