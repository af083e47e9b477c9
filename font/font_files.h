// Opening a font from its PFB and PFM files and writing them back: the
// font's load, parse and write steps over the readers and writers of the
// file formats, and the defaults of a new font. The font's dictionary is the
// one its CurrentDictionary holds (made and freed by the font).
#pragma once

#include "font/font_dictionary.h"
#include "font/pfb_file.h"
#include "font/type1_font.h"

#include <string>

// Finds the PFB and its PFM (beside it, in ATM.INI's PFM_Dir, in a pfm
// subfolder; names matched without regard to case), reads the PFM into the
// active record and the kern pairs, and the PFB's text into PfbData.
// 0 or one of the LOAD_ codes.
int LoadFontFiles(Type1Font& font, const std::string& path);
// The message the opening document shows for a load code.
std::string LoadErrorText(int code);
// True when the loaded font's dictionary defines /Blend.
bool IsMultipleMaster(const Type1Font& font);
// Reads subroutines, glyphs and the dictionary out of PfbData, then frees
// it. 0, or -1 with the load message in `message`. A damaged file that
// yields fewer glyphs or subroutines than it declares still opens (0), with
// the text that says so in `message`.
int ParseFont(Type1Font& font, std::string& message);
// The font browser's reading: the PFB alone, no PFM looked for; the parse
// keeps only FontMatrix and Encoding of the dictionary.
int LoadBrowserFontFiles(Type1Font& font, const std::string& path);
int ParseBrowserFont(Type1Font& font, std::string& message);
// Frees PfbData without parsing.
void FreePfbData(Type1Font& font);

// The PFM kern buffer of the active record into the font's kern list (all
// selected), and back.
int KernBufferToList(Type1Font& font);
int KernListToBuffer(Type1Font& font);
// The document title: the PFB's file name without its extension.
std::string TitleFromPath(const std::string& path);

// The bytes of the PFB the font would write now. 0, or -1 with a message
// (a file larger than the loader opens).
int BuildPfbFile(Type1Font& font, std::vector<uint8_t>& bytes, std::string& message,
                 std::vector<uint8_t>* plainText = nullptr);
// The bytes of the PFM, its header refilled from the font.
std::vector<uint8_t> BuildPfmFile(Type1Font& font);
// The path the PFM is written to: the given path with ".pfm".
std::string PfmTargetPath(const std::string& path);

// Writes PFB and PFM together: both are written to temporary files and only
// then renamed over the old ones, so a failure leaves both as they were.
// 0, or -1 with the message to show.
int WritePfbAndPfm(Type1Font& font, const std::string& pfbPath, const std::string& pfmPath,
                   std::string& message);
// One file alone, as the font's WritePfb and WritePfm: 0 or -1.
int WritePfb(Type1Font& font, const std::string& path);
int WritePfm(Type1Font& font, const std::string& path);

// Fills a font made with InitFontForNew: names from NoName<counter>, a
// standard matrix, guide heights, .notdef and space, subroutines 0 to 3.
int InitNewFont(Type1Font& font, const std::string& path, int noNameCounter);

// Captions of the program's message boxes; load and file errors use the
// second.
constexpr const char* MESSAGE_CAPTION = "Tessaril - Message";
constexpr const char* ERROR_CAPTION = "Tessaril - Error ";

// Shown when a save fails.
constexpr const char* SAVE_PFB_ERROR_TEXT = "Error: Cannot save to PFB file.\r\n\n- Save aborted.";
constexpr const char* SAVE_PFM_ERROR_TEXT = "Error: Cannot save to PFM file.\r\n\n- Save aborted.";
constexpr const char* SAVE_TOO_LARGE_TEXT =
    "Error: Cannot save to PFB file.\r\n\n- The font is too large for a PFB file.\r\n\n"
    "- Save aborted.";

// Widths of codes 32..255 for the PFM, in 1000 units per em.
int ComputeWidths(Type1Font& font);
// MaxWidth and AvgWidth over those 224 widths.
int ComputeMaxAvgWidth(Type1Font& font);

// Results of WriteFontFiles.
constexpr int SAVE_OK = 0;
constexpr int SAVE_PFB_FAILED = -1;
constexpr int SAVE_PFM_FAILED = -2;

constexpr const char* SAVE_AFM_WARNING_TEXT = "Warning: Cannot save to AFM file.";
constexpr const char* SAVE_VERIFY_WARNING_TEXT =
    "Warning: File saved, but not readable without errors.";

// The save sequence. When the font has fewer glyphs than its damaged file
// declared, the user is asked first (No: SAVE_PFB_FAILED, nothing written
// and no message). When the
// folder of the PFB or of the PFM does not exist, the user is asked (a
// message box owned by the record's OwnerWindow) whether to write that file
// into the current folder instead; Cancel fails the save. Then PFB and PFM (written together, the
// old files replaced only when both are written), the AFM when MakeAFMFile is on, then the written
// font is read back and its glyph and subroutine counts compared. `messages` receives every error
// and warning to show, in order. The kern pairs stay as they are. After a save every attached
// document's record gets the font-level data of the active one.
int WriteFontFiles(Type1Font& font, const std::string& pfbPath, const std::string& pfmPath,
                   std::vector<std::string>& messages);
