// The program's options in one plain record (`Settings`, one instance
// reached through `AppSettings`); every folder reads it. The store that
// fills it from TESSARIL.INI and writes it back is in common/settings.h.
#pragma once

#include <cstdint>
#include <string>

constexpr int RECENT_FILE_LIMIT = 5;
constexpr int TEST_STRING_COUNT = 10;
constexpr int ALT_COLOR_COUNT = 17;

struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct PrintOptionsBlock {
    uint8_t PrintSubject = 0; // 0 the character, 1 the sample text
    uint8_t CharSizeMode = 0; // 0 automatic, 1 height for 1000 units, 2 for the cap height
    uint8_t StringSizeMode = 0;
    int16_t CharSize1000 = 180; // millimetres
    int16_t CharSizeCap = 120;
    int16_t StringSize1000 = 30;
    int16_t StringSizeCap = 20;
    uint8_t FillChar = 1;
    uint8_t Crosses = 1;
    uint8_t ComDots = 1;
    uint8_t HelpDots = 0;
    uint8_t Helplines = 1;
    uint8_t Stems = 1;
    uint8_t Coords = 1;
    int16_t FillPattern = -1; // 1..100 percent black, 0 white, -1 transparent
    uint8_t Kerning = 1;
};

struct ImportOptionsBlock {
    std::string ImportPath;     // folder of the import dialog (kept as typed)
    int16_t ScaleFromUnits = 0; // 0 total height, 1 total width, 2 millimetres
    int16_t ScaleFromValue = 100;
    int16_t ScaleToUnits = 0; // 0 cap height, 1 x-height, 2 1000 units, 3 units
    int16_t ScaleToValue = 1000;
    uint8_t ZeroShift = 1;
    uint8_t SetHSBW = 1;
    uint8_t DelPaths = 1;
    uint8_t GuideObjects = 0;
};

struct ExportOptionsBlock {
    uint8_t AIFormat = 1; // 0 AI 1.1, 1 AI 3, 2 BMP, 3 TIFF
    uint8_t Crosses = 1;
    uint8_t Helplines = 0;
    uint8_t Stems = 0;
    uint8_t hsbw = 0;
    int16_t RelBmpSize = 1000;
};

struct TraceOptionsBlock {
    int16_t LineTolerance = 2;
    int16_t CurveTolerance = 5;
    int16_t MinSize = 10;
    int16_t Smoothing = 0;
};

struct Settings {
    std::string Version;  // "2.0"
    int16_t ColorSet = 0; // 0 standard, 1 black and white, 2 alternative colours
    int16_t ListPos = 0;  // 0 command list at the left, 1 at the right
    uint8_t AutoFileOpen = 0;
    uint8_t AutoCharOpen = 0;
    uint8_t FillModeOn = 1;
    uint8_t ScrollBars = 0;
    uint8_t Scales = 0;
    uint8_t HelpLines = 1;
    uint8_t Stems = 1;
    uint8_t Blues = 0;
    uint8_t AbsComCoords = 0;
    uint8_t AutoUpdateIniFile = 1;
    uint8_t StatusLine = 1;
    uint8_t RequestFileSave = 1;
    uint8_t RequestCharSave = 0;
    uint8_t ExpandFileName = 1;
    uint8_t ComputeFontbox = 0;
    uint8_t ComputeHelplines = 0;
    uint8_t RemoveUnusedSubrs = 1;
    uint8_t MakeAFMFile = 0;
    uint8_t BtnMoveable = 0;
    std::string CopyrightPFB;               // at most 80 characters
    std::string CopyrightPFM;               // at most 60 characters
    uint8_t BtnStaticPos = 3;               // 1 top, 2 bottom, 3 left, 4 right
    int16_t UndoSteps = 10;                 // 1..99
    int16_t OldFiles = 0;                   // 0..5
    std::string OldFile[RECENT_FILE_LIMIT]; // recent font paths, most recent first
    int16_t WndPosX = 5;
    int16_t WndPosY = 5;
    int16_t WndWidth = 630;
    int16_t WndHeight = 470;
    uint8_t WndState = 2;                      // 0 maximized, 1 minimized, 2 normal
    std::string LoadCharString;                // at most 20 characters
    std::string PreviewString;                 // at most 20 characters
    std::string TestString[TEST_STRING_COUNT]; // at most 255 characters each
    int16_t KernStepWidth = 10;
    int16_t RelTeststringHeight = 250;
    uint8_t KernPairTop = 0;
    std::string KrnPath;   // folder of the kern table dialogs (kept as typed)
    std::string KrnFormat; // "KRN", "PFM" or "AFM"
    uint8_t AutoTeststringAdjust = 1;
    uint8_t RasterOn = 0;
    int16_t RasterWidth = 10;
    int16_t RasterOriginX = 0;
    int16_t RasterOriginY = 0;
    PrintOptionsBlock PrintOptions;
    ImportOptionsBlock ImportOptions;
    ExportOptionsBlock ExportOptions;
    std::string BmpPath; // folder of the background bitmap dialog (kept as typed)
    std::string BmpFormat;
    RgbColor AltColors[ALT_COLOR_COUNT];
    TraceOptionsBlock TraceOptions;
};

// The one record; null until the settings store is built.
extern Settings* AppSettings;
