// The statistics of one glyph (Character > Statistics, and the measuring of
// the runs) and the classification of a command list or glyph program.
#pragma once

#include <cstdint>
#include <string>

constexpr int STATISTICS_SUBR_LIMIT = 21;

struct CharStatisticsRecord {
    std::string GlyphName; // set by the caller
    std::string KeyLabel;  // the label of its code in the font encoding
    int16_t PathCount = 0;
    int16_t CommandCount = 0; // kinds 1 to 9 and 13 to 42
    int16_t CurveCount = 0;
    int16_t LineCount = 0;
    int16_t FlexCount = 0;
    int16_t HintCount = 0;
    int16_t MemoryUsed = 0; // bytes of its charstring
    // The outline's extent in font units.
    int16_t Width = 0, LeftEdge = 0, RightEdge = 0;
    int16_t Height = 0, LowerEdge = 0, UpperEdge = 0;
    int16_t CharacterWidth = 0; // the advance of its hsbw
    int16_t LeftSidebearing = 0, RightSidebearing = 0;
    int16_t SubrCount = 0;
    int16_t SubrNumbers[STATISTICS_SUBR_LIMIT] = {}; // each subroutine it draws from, once
    uint8_t IsComposite = 0;
    std::string AccentName, BaseName;
};

struct CommandSummary {
    int16_t CompletePaths = 0; // the fewer of movetos and closepaths
    uint8_t HasOtherCommands = 0;
    uint8_t UnclosedPaths = 0;
    uint8_t SurplusClosepaths = 0;
    uint8_t HasStems = 0;
    uint8_t LeadingCommands = 0;  // other commands before the first path
    uint8_t TrailingCommands = 0; // other commands outside a path after one
    uint8_t OpenOnly = 0;         // segments only
    uint8_t PathsOnly = 0;        // closed paths only
    uint8_t StemsOnly = 0;        // hints only
};
