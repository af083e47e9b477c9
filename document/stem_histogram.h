// How often each stem width occurs in a font: every glyph is autohinted and
// each found stem of width 1..199 counted, by direction and by the class of
// the glyph's name (capital, small letter, other).
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

class AutoHinter;
class CharDocument;
class Type1Font;
struct EditRecord;

constexpr int HISTOGRAM_WIDTHS = 201;
constexpr int HISTOGRAM_CLASSES = 3;
constexpr int HISTOGRAM_HORIZONTAL = 0;
constexpr int HISTOGRAM_VERTICAL = 1;

struct StemHistogram {
    int16_t Counts[2][HISTOGRAM_CLASSES][HISTOGRAM_WIDTHS] = {};
    void Clear();
    // The count of one width over the classes whose flag is set.
    int Sum(int direction, int width, const bool (&classes)[HISTOGRAM_CLASSES]) const;
};

// What the histogram dialog shows: one direction (horizontal or vertical
// hints) and any of the three classes; every Hinting dialog resets it.
struct HistogramDisplayChoices {
    bool ShowHorizontal = true;
    bool ShowVertical = false;
    bool ShowClass[HISTOGRAM_CLASSES] = {true, false, false};
};
extern HistogramDisplayChoices HistogramDisplay;
void ResetHistogramDisplay();

// Adds the stems the hinter found last, for the glyph of that name.
void CountStems(StemHistogram& histogram, const AutoHinter& hinter, const std::string& name);
// Every glyph of the font as stored, with the record's hinting settings.
void CollectStemHistogram(EditRecord& record, Type1Font& font, StemHistogram& histogram);
// The same as a run over every character of the document (the progress box
// can stop it): 0, or -1 when it was refused or broken off.
int CalculateStemHistogram(CharDocument& document, StemHistogram& histogram, HWND window);
