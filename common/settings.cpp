// Reading and writing TESSARIL.INI, key by key, with the record's defaults.
#include "common/settings.h"

#include "common/text_routines.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <variant>
#include <vector>

// Set by the constructor of SettingsStore and cleared by its destructor, so it is null while no
// store exists.
SettingsStore* AppSettingsStore = nullptr;

namespace {

// The file's sections by the string ids of their names.
constexpr UINT TESSARIL = 10100;
constexpr UINT LAYOUT = 10200;
constexpr UINT ALT_COLORS = 10250;
constexpr UINT START_OPTIONS = 10300;
constexpr UINT SAVE_OPTIONS = 10400;
constexpr UINT FILES = 10500;
constexpr UINT KERNING = 10600;
constexpr UINT HINTING = 10700;
constexpr UINT PRINTER = 10800;
constexpr UINT CHAR_IMPORT = 10900;
constexpr UINT CHAR_EXPORT = 10920;
constexpr UINT BACKGROUND = 10950;
constexpr UINT TRACING = 10960;

// Keys the store reads or writes on their own besides the walk of the table.
constexpr UINT KEY_IDENTIFICATION = 10101;
// Named because WriteAllSettings writes this key alone when automatic updating is off.
constexpr UINT KEY_AUTO_UPDATE = 10403;

// Pairs a section's string id with the built-in name that IniName falls back on when the string
// table has no text for it.
struct Section {
    UINT Id;
    const char* Name;
};

const Section kSections[] = {{TESSARIL, "Tessaril"},        {LAYOUT, "Layout"},
                             {ALT_COLORS, "AltColors"},     {START_OPTIONS, "StartOptions"},
                             {SAVE_OPTIONS, "SaveOptions"}, {FILES, "Files"},
                             {KERNING, "Kerning"},          {HINTING, "Hinting"},
                             {PRINTER, "Printer"},          {CHAR_IMPORT, "CharImport"},
                             {CHAR_EXPORT, "CharExport"},   {BACKGROUND, "Background"},
                             {TRACING, "Tracing"}};

// One allowed word of a Choice key: the text stands in the file, the value in the record. Several
// lists share the type, so a value has meaning only within its own list.
struct Word {
    const char* text;
    int value;
};

// TakeWindowPlacement stores 0 or 2 directly, so these values must stay in step with it.
constexpr Word kWndState[] = {{"Maximized", 0}, {"Minimized", 1}, {"Normal", 2}};
constexpr Word kListPos[] = {{"left", 0}, {"right", 1}};
constexpr Word kColorSet[] = {{"Standard", 0}, {"B&W", 1}, {"Alternate", 2}};
// The values start at 1. A field holding 0 matches no word, so its default text is empty; if the
// key is missing too, the fallback of BtnStaticPos applies and the field becomes 3, "left".
constexpr Word kBtnPos[] = {{"top", 1}, {"bottom", 2}, {"left", 3}, {"right", 4}};
constexpr Word kSizeMode[] = {{"Auto", 0}, {"Units1000", 1}, {"CapHeight", 2}};
constexpr Word kAIFormat[] = {{"AI11", 0}, {"AI30", 1}, {"BMP", 2}, {"TIF", 3}};

// How a key's value is written and read.
enum class Form {
    Flag,   // "true" or "false"; any other text reads as false
    Number, // signed decimal, held within the key's range when read
    Text,   // kept in its case, cut to the key's length when read
    Path,   // kept as it stands
    Format, // a file format word: cut to the key's length and upper-cased when read
    Colour, // "red,green,blue"; parts that cannot be read keep their channels
    Choice, // one of the key's words, read without regard to case
    Fixed,  // a fixed text, written and never read into the record
};

// Where a key's value lives in a record.
using FieldRef = std::variant<uint8_t*, int16_t*, std::string*, RgbColor*>;
using FieldOf = FieldRef (*)(Settings&);

// Turns a member pointer into a plain function, so the key table can hold one address per key and
// apply it to whichever record it is given. The member's type selects the alternative of FieldRef,
// and a member of another type does not compile.
template <auto Member> FieldRef At(Settings& s) {
    return &(s.*Member);
}
// The same for one element of an array member. Index counts from 0 while the key names count from
// 1: "OldFile1" is Item<&Settings::OldFile, 0>.
template <auto Array, int Index> FieldRef Item(Settings& s) {
    return &(s.*Array)[Index];
}
// This and the next three helpers reach into a nested block of the record, so their member
// pointers belong to the block's type and not to Settings.
template <auto Member> FieldRef Print(Settings& s) {
    return &(s.PrintOptions.*Member);
}
template <auto Member> FieldRef Import(Settings& s) {
    return &(s.ImportOptions.*Member);
}
template <auto Member> FieldRef Export(Settings& s) {
    return &(s.ExportOptions.*Member);
}
template <auto Member> FieldRef Trace(Settings& s) {
    return &(s.TraceOptions.*Member);
}

// One key of the file. Reading takes the field's current value as the key's
// default, so a missing key keeps what the record holds.
struct SettingKey {
    UINT Section;
    UINT Key;
    const char* Name; // the built-in name, for a string table that lacks it
    Form Kind;
    // Null for Fixed keys, which have no place in the record; Read and Write must deal with those
    // before they call it.
    FieldOf Field = nullptr;
    // The default bounds are the whole range of int16_t, so a Number key without its own limits
    // accepts whatever its field can hold.
    int Low = -32768; // Number: the range a value read is held in
    int High = 32767; // Number: its top; Text and Format: the most characters
    std::span<const Word> Words = {};
    int Fallback = -1;           // Choice: the value when no word matches; -1 keeps the field
    const char* Fixed = nullptr; // Fixed: the text written
    bool Written = true;         // false: read, never written back
};

constexpr SettingKey Flag(UINT section, UINT key, const char* name, FieldOf field) {
    return {section, key, name, Form::Flag, field};
}
// Limits are given where the rest of the program depends on them, as with UndoSteps at 1 to 99: a
// file value of 150 is read as 99 and a value of 0 as 1.
constexpr SettingKey Number(UINT section, UINT key, const char* name, FieldOf field,
                            int low = -32768, int high = 32767) {
    return {section, key, name, Form::Number, field, low, high};
}
constexpr SettingKey Text(UINT section, UINT key, const char* name, FieldOf field, int chars,
                          bool written = true) {
    return {section, key, name, Form::Text, field, 0, chars, {}, -1, nullptr, written};
}
constexpr SettingKey Path(UINT section, UINT key, const char* name, FieldOf field) {
    return {section, key, name, Form::Path, field};
}
// The limit of 3 characters fits words such as "KRN" and "BMP"; a longer word in the file is cut,
// so "bmpx" is read as "BMP".
constexpr SettingKey Format(UINT section, UINT key, const char* name, FieldOf field) {
    return {section, key, name, Form::Format, field, 0, 3};
}
constexpr SettingKey Colour(UINT section, UINT key, const char* name, FieldOf field) {
    return {section, key, name, Form::Colour, field};
}
// The fallback decides what an unknown word does: a value of 0 or more replaces the field, while
// -1 leaves the field as it was. The span only refers to the words, so the list must outlive the
// table.
constexpr SettingKey Choice(UINT section, UINT key, const char* name, FieldOf field,
                            std::span<const Word> words, int fallback) {
    return {section, key, name, Form::Choice, field, 0, 0, words, fallback};
}
// Carries no field, so the text passed here is the only source of what is written.
constexpr SettingKey Fixed(UINT section, UINT key, const char* name, const char* text) {
    return {section, key, name, Form::Fixed, nullptr, 0, 0, {}, -1, text};
}

// Every key in the order of the file: the save writes them in this order.
const SettingKey kKeys[] = {
    Fixed(TESSARIL, KEY_IDENTIFICATION, "Identification", INI_IDENTIFICATION),
    Fixed(TESSARIL, 10103, "Version", "2.0"),
    Number(TESSARIL, 10104, "WndPosX", At<&Settings::WndPosX>),
    Number(TESSARIL, 10105, "WndPosY", At<&Settings::WndPosY>),
    Number(TESSARIL, 10106, "WndWidth", At<&Settings::WndWidth>),
    Number(TESSARIL, 10107, "WndHeight", At<&Settings::WndHeight>),
    Choice(TESSARIL, 10108, "WndState", At<&Settings::WndState>, kWndState, -1),
    Flag(TESSARIL, 10109, "RasterOn", At<&Settings::RasterOn>),
    Number(TESSARIL, 10110, "RasterWidth", At<&Settings::RasterWidth>),
    Number(TESSARIL, 10111, "RasterOriginX", At<&Settings::RasterOriginX>),
    Number(TESSARIL, 10112, "RasterOriginY", At<&Settings::RasterOriginY>),
    Number(TESSARIL, 10121, "UndoSteps", At<&Settings::UndoSteps>, 1, 99),
    Text(TESSARIL, 10304, "PreviewString", At<&Settings::PreviewString>, 20),

    Choice(LAYOUT, 10201, "ListPos", At<&Settings::ListPos>, kListPos, 0),
    Choice(LAYOUT, 10202, "ColorSet", At<&Settings::ColorSet>, kColorSet, 0),
    Flag(LAYOUT, 10204, "BtnMoveable", At<&Settings::BtnMoveable>),
    Choice(LAYOUT, 10205, "BtnStaticPos", At<&Settings::BtnStaticPos>, kBtnPos, 3),
    Flag(LAYOUT, 10206, "ScrollBars", At<&Settings::ScrollBars>),
    Flag(LAYOUT, 10213, "Scales", At<&Settings::Scales>),
    Flag(LAYOUT, 10207, "HelpLines", At<&Settings::HelpLines>),
    Flag(LAYOUT, 10209, "Stems", At<&Settings::Stems>),
    Flag(LAYOUT, 10210, "Blues", At<&Settings::Blues>),
    Flag(LAYOUT, 10212, "AbsComCoords", At<&Settings::AbsComCoords>),
    Flag(LAYOUT, 10211, "StatusLine", At<&Settings::StatusLine>),

    Colour(ALT_COLORS, 10251, "CharFill", Item<&Settings::AltColors, 0>),
    Colour(ALT_COLORS, 10252, "CharFillBorder", Item<&Settings::AltColors, 1>),
    Colour(ALT_COLORS, 10253, "Active", Item<&Settings::AltColors, 2>),
    Colour(ALT_COLORS, 10254, "Outline", Item<&Settings::AltColors, 3>),
    Colour(ALT_COLORS, 10255, "StartDot", Item<&Settings::AltColors, 4>),
    Colour(ALT_COLORS, 10256, "OutineDot", Item<&Settings::AltColors, 5>),
    Colour(ALT_COLORS, 10257, "BezierDot", Item<&Settings::AltColors, 6>),
    Colour(ALT_COLORS, 10258, "StemDot", Item<&Settings::AltColors, 7>),
    Colour(ALT_COLORS, 10259, "Stem", Item<&Settings::AltColors, 8>),
    Colour(ALT_COLORS, 10260, "Area", Item<&Settings::AltColors, 9>),
    Colour(ALT_COLORS, 10261, "Border", Item<&Settings::AltColors, 10>),
    Colour(ALT_COLORS, 10262, "Fontbox", Item<&Settings::AltColors, 11>),
    Colour(ALT_COLORS, 10263, "FontboxBorder", Item<&Settings::AltColors, 12>),
    Colour(ALT_COLORS, 10264, "BkGrdChar", Item<&Settings::AltColors, 13>),
    Colour(ALT_COLORS, 10265, "BkGrdCharBorder", Item<&Settings::AltColors, 14>),
    Colour(ALT_COLORS, 10266, "BkGrdCharBmp", Item<&Settings::AltColors, 15>),
    Colour(ALT_COLORS, 10267, "BkGrdCharBmpArea", Item<&Settings::AltColors, 16>),

    Flag(START_OPTIONS, 10301, "AutoFileOpen", At<&Settings::AutoFileOpen>),
    Flag(START_OPTIONS, 10302, "AutoCharOpen", At<&Settings::AutoCharOpen>),
    Flag(START_OPTIONS, 10303, "FillModeOn", At<&Settings::FillModeOn>),
    Text(START_OPTIONS, 10305, "LoadCharString", At<&Settings::LoadCharString>, 20),

    Flag(SAVE_OPTIONS, 10401, "RequestCharSave", At<&Settings::RequestCharSave>),
    Flag(SAVE_OPTIONS, 10402, "RequestFileSave", At<&Settings::RequestFileSave>),
    Flag(SAVE_OPTIONS, KEY_AUTO_UPDATE, "AutoUpdateIniFile", At<&Settings::AutoUpdateIniFile>),
    Flag(SAVE_OPTIONS, 10404, "ExpandFileName", At<&Settings::ExpandFileName>),
    Flag(SAVE_OPTIONS, 10405, "ComputeFontbox", At<&Settings::ComputeFontbox>),
    Flag(SAVE_OPTIONS, 10406, "ComputeHelplines", At<&Settings::ComputeHelplines>),
    Flag(SAVE_OPTIONS, 10407, "MakeAFMFile", At<&Settings::MakeAFMFile>),
    Flag(SAVE_OPTIONS, 10408, "RemoveUnusedSubrs", At<&Settings::RemoveUnusedSubrs>),
    // The generator texts are set by hand in the file; the program only reads them.
    Text(SAVE_OPTIONS, 10971, "CopyrightPFB", At<&Settings::CopyrightPFB>, 80, false),
    Text(SAVE_OPTIONS, 10972, "CopyrightPFM", At<&Settings::CopyrightPFM>, 60, false),

    Number(FILES, 10503, "OldFiles", At<&Settings::OldFiles>, 0, RECENT_FILE_LIMIT),
    Path(FILES, 10504, "OldFile1", Item<&Settings::OldFile, 0>),
    Path(FILES, 10505, "OldFile2", Item<&Settings::OldFile, 1>),
    Path(FILES, 10506, "OldFile3", Item<&Settings::OldFile, 2>),
    Path(FILES, 10507, "OldFile4", Item<&Settings::OldFile, 3>),
    Path(FILES, 10508, "OldFile5", Item<&Settings::OldFile, 4>),

    Number(KERNING, 10601, "KernStepWidth", At<&Settings::KernStepWidth>),
    Number(KERNING, 10602, "RelTeststringHeight", At<&Settings::RelTeststringHeight>),
    Flag(KERNING, 10603, "KernPairTop", At<&Settings::KernPairTop>),
    Flag(KERNING, 10604, "AutoTeststringAdjust", At<&Settings::AutoTeststringAdjust>),
    Text(KERNING, 10605, "TestString1", Item<&Settings::TestString, 0>, MAX_TEXT_CHARS),
    Text(KERNING, 10606, "TestString2", Item<&Settings::TestString, 1>, MAX_TEXT_CHARS),
    Text(KERNING, 10607, "TestString3", Item<&Settings::TestString, 2>, MAX_TEXT_CHARS),
    Text(KERNING, 10608, "TestString4", Item<&Settings::TestString, 3>, MAX_TEXT_CHARS),
    Text(KERNING, 10609, "TestString5", Item<&Settings::TestString, 4>, MAX_TEXT_CHARS),
    Text(KERNING, 10610, "TestString6", Item<&Settings::TestString, 5>, MAX_TEXT_CHARS),
    Text(KERNING, 10611, "TestString7", Item<&Settings::TestString, 6>, MAX_TEXT_CHARS),
    Text(KERNING, 10612, "TestString8", Item<&Settings::TestString, 7>, MAX_TEXT_CHARS),
    Text(KERNING, 10613, "TestString9", Item<&Settings::TestString, 8>, MAX_TEXT_CHARS),
    Text(KERNING, 10614, "TestString10", Item<&Settings::TestString, 9>, MAX_TEXT_CHARS),
    Path(KERNING, 10616, "KrnPath", At<&Settings::KrnPath>),
    Format(KERNING, 10617, "KrnFormat", At<&Settings::KrnFormat>),

    // Fixed values that nothing reads.
    Fixed(HINTING, 10701, "MaxTipLength", "2"),
    Fixed(HINTING, 10702, "MinPlateauLength", "40"),
    Fixed(HINTING, 10703, "Smoothness", "5"),

    Choice(PRINTER, 10801, "CharSizeMode", Print<&PrintOptionsBlock::CharSizeMode>, kSizeMode, -1),
    Number(PRINTER, 10803, "CharSizeCap", Print<&PrintOptionsBlock::CharSizeCap>),
    Number(PRINTER, 10802, "CharSize1000", Print<&PrintOptionsBlock::CharSize1000>),
    Choice(PRINTER, 10814, "StringSizeMode", Print<&PrintOptionsBlock::StringSizeMode>, kSizeMode,
           -1),
    Number(PRINTER, 10816, "StringSizeCap", Print<&PrintOptionsBlock::StringSizeCap>),
    Number(PRINTER, 10815, "StringSize1000", Print<&PrintOptionsBlock::StringSize1000>),
    Flag(PRINTER, 10804, "FillChar", Print<&PrintOptionsBlock::FillChar>),
    Flag(PRINTER, 10805, "Crosses", Print<&PrintOptionsBlock::Crosses>),
    Flag(PRINTER, 10806, "ComDots", Print<&PrintOptionsBlock::ComDots>),
    Flag(PRINTER, 10809, "HelpDots", Print<&PrintOptionsBlock::HelpDots>),
    Flag(PRINTER, 10807, "Helplines", Print<&PrintOptionsBlock::Helplines>),
    Flag(PRINTER, 10808, "Stems", Print<&PrintOptionsBlock::Stems>),
    Flag(PRINTER, 10813, "Coords", Print<&PrintOptionsBlock::Coords>),
    Flag(PRINTER, 10812, "Kerning", Print<&PrintOptionsBlock::Kerning>),
    Number(PRINTER, 10810, "FillPattern", Print<&PrintOptionsBlock::FillPattern>),

    Path(CHAR_IMPORT, 10901, "ImportPath", Import<&ImportOptionsBlock::ImportPath>),
    Number(CHAR_IMPORT, 10902, "ScaleFromUnits", Import<&ImportOptionsBlock::ScaleFromUnits>),
    Number(CHAR_IMPORT, 10903, "ScaleFromValue", Import<&ImportOptionsBlock::ScaleFromValue>),
    Number(CHAR_IMPORT, 10904, "ScaleToUnits", Import<&ImportOptionsBlock::ScaleToUnits>),
    Number(CHAR_IMPORT, 10905, "ScaleToValue", Import<&ImportOptionsBlock::ScaleToValue>),
    Flag(CHAR_IMPORT, 10906, "ZeroShift", Import<&ImportOptionsBlock::ZeroShift>),
    Flag(CHAR_IMPORT, 10907, "SetHSBW", Import<&ImportOptionsBlock::SetHSBW>),
    Flag(CHAR_IMPORT, 10908, "DelPaths", Import<&ImportOptionsBlock::DelPaths>),
    Flag(CHAR_IMPORT, 10909, "GuideObjects", Import<&ImportOptionsBlock::GuideObjects>),

    Choice(CHAR_EXPORT, 10925, "AIFormat", Export<&ExportOptionsBlock::AIFormat>, kAIFormat, -1),
    Flag(CHAR_EXPORT, 10921, "Crosses", Export<&ExportOptionsBlock::Crosses>),
    Flag(CHAR_EXPORT, 10922, "Helplines", Export<&ExportOptionsBlock::Helplines>),
    Flag(CHAR_EXPORT, 10923, "Stems", Export<&ExportOptionsBlock::Stems>),
    Flag(CHAR_EXPORT, 10924, "hsbw", Export<&ExportOptionsBlock::hsbw>),
    Number(CHAR_EXPORT, 10926, "RelBmpSize", Export<&ExportOptionsBlock::RelBmpSize>),

    Path(BACKGROUND, 10951, "BmpPath", At<&Settings::BmpPath>),
    Format(BACKGROUND, 10952, "BmpFormat", At<&Settings::BmpFormat>),

    Number(TRACING, 10961, "LineTolerance", Trace<&TraceOptionsBlock::LineTolerance>),
    Number(TRACING, 10962, "CurveTolerance", Trace<&TraceOptionsBlock::CurveTolerance>),
    Number(TRACING, 10963, "MinSize", Trace<&TraceOptionsBlock::MinSize>),
    Number(TRACING, 10964, "Smoothing", Trace<&TraceOptionsBlock::Smoothing>),
};

// Sample texts 2..10 by default, when the string table lacks them.
const char* const kDefaultTestStrings[] = {"Hamburgefonts",
                                           "Die Typographie",
                                           "Texas Avenue",
                                           "The quick brown fox",
                                           "Es ist schon ein Unterschied",
                                           "Zwei Boxk\u00e4mpfer",
                                           "Testwort",
                                           "Schriftenvielfalt",
                                           "Schrifteneinfalt."};

// Position i is the default of AltColors[i], the same index that the colour keys use: entry 2,
// pure red, belongs to "Active" and entry 9 to "Area". Inserting a colour means shifting both
// tables together.
const RgbColor kDefaultColors[ALT_COLOR_COUNT] = {
    {255, 255, 255}, {255, 255, 255}, {255, 0, 0},     {255, 255, 0}, {255, 255, 255},
    {255, 255, 0},   {180, 180, 180}, {255, 255, 255}, {60, 60, 60},  {59, 107, 149},
    {255, 255, 0},   {62, 59, 128},   {127, 127, 0},   {48, 80, 144}, {127, 127, 0},
    {190, 190, 190}, {0, 0, 127}};

constexpr int PATH_BUFFER_BYTES = 4096; // paths keep their length

// Changes only the letters a to z and leaves other bytes alone, so the result does not depend on
// the locale. Both sides of a comparison go through it to ignore case.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A plain cast would wrap, turning 40000 into -25536; here it becomes 32767.
int16_t ClampInt16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Gives the default folder for paths, ending in a slash so that a file name can be appended
// directly.
std::string SystemFolder() {
    char buffer[PATH_BUFFER_BYTES] = {};
    UINT n = GetSystemDirectory(buffer, sizeof buffer);
    // A result of 0 means failure, and one as large as the buffer or larger means that the path
    // did not fit. Both leave the folder empty, and the function then returns just "/".
    std::string folder = (n > 0 && n < sizeof buffer) ? std::string(buffer, n) : std::string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// A decimal number of any length, signed or not, as the low eight bits of its two's
// complement; false when the text is not such a number.
bool LowByteOfDecimal(const std::string& text, uint8_t& value) {
    // Skips one leading sign. An empty text or a sign alone leaves no digits and is refused, which
    // also makes the later look at text[0] valid.
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i >= text.size())
        return false;
    unsigned low = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // Masking after each digit keeps the sum small, so the length of the number cannot
        // overflow it, and the low eight bits stay right. "300" runs through 3 and 30 to 300,
        // which leaves 44.
        low = (low * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFF;
    }
    // Two's complement within eight bits: "-1" becomes 255. The mask is needed for "-0", where 256
    // - 0 would not fit a byte.
    if (text[0] == '-')
        low = (256 - low) & 0xFF;
    // The output is set only on success, so a caller's old value survives a text that is refused.
    value = static_cast<uint8_t>(low);
    return true;
}

// One pass over the file: reads or writes one key at a time.
class IniFile {
  public:
    // The file name is looked up once and kept, so all keys of one pass go to the same file.
    IniFile() : File(IniName(IDS_INI_FILE)) {}

    // Returns the key's text, or def when the key is missing. The limit counts bytes including the
    // closing zero, so at most bytes - 1 of them arrive.
    std::string ReadText(UINT section, UINT key, const std::string& def, int bytes) {
        // The extra zero byte keeps the buffer terminated even if the call fills all the bytes it
        // was offered.
        std::vector<char> buffer(bytes + 1, 0);
        int n = GetPrivateProfileString(IniName(section).c_str(), IniName(key).c_str(), def.c_str(),
                                        buffer.data(), bytes, File.c_str());
        // The reported length is not taken on faith: it is held within the buffer, and strnlen
        // then stops at the first zero inside it.
        n = std::clamp(n, 0, bytes);
        return std::string(buffer.data(), strnlen(buffer.data(), n));
    }

    // Reads one key into its field. The field's present value serves as the default, so
    // SetDefaultSettings has to run first for missing keys to end up with sensible values.
    void Read(const SettingKey& k, Settings& s) {
        // This test must come before the call of k.Field, which is a null pointer for Fixed keys.
        if (k.Kind == Form::Fixed)
            return;
        FieldRef field = k.Field(s);
        switch (k.Kind) {
        case Form::Flag: {
            uint8_t& flag = *std::get<uint8_t*>(field);
            // A missing key returns the flag's own word and so changes nothing. A key that is
            // present must say "true" in some mix of case; "1" or "yes" turns the flag off.
            flag = Upper(ReadText(k.Section, k.Key, flag ? "true" : "false", TEXT_BUFFER_BYTES)) ==
                           "TRUE"
                       ? 1
                       : 0;
            break;
        }
        case Form::Number: {
            int16_t& number = *std::get<int16_t*>(field);
            // The result goes through a signed int, so a negative position comes back negative.
            int v = GetPrivateProfileInt(IniName(k.Section).c_str(), IniName(k.Key).c_str(), number,
                                         File.c_str());
            // The key's own range is applied first, and to the default as well: a field outside
            // its range is pulled in even when the key is missing.
            number = ClampInt16(std::clamp(v, k.Low, k.High));
            break;
        }
        case Form::Text: {
            std::string& text = *std::get<std::string*>(field);
            // Two limits apply in turn: the read stops at a number of bytes, then CutToChars
            // shortens the text to the key's own limit.
            text = CutToChars(ReadText(k.Section, k.Key, text, TEXT_BUFFER_BYTES), k.High);
            break;
        }
        case Form::Path: {
            std::string& path = *std::get<std::string*>(field);
            // Paths have their own buffer size and are not cut afterwards, since a shortened path
            // would name something else.
            path = ReadText(k.Section, k.Key, path, PATH_BUFFER_BYTES);
            break;
        }
        case Form::Format: {
            std::string& format = *std::get<std::string*>(field);
            format =
                Upper(CutToChars(ReadText(k.Section, k.Key, format, TEXT_BUFFER_BYTES), k.High));
            break;
        }
        case Form::Colour:
            ReadColour(k, *std::get<RgbColor*>(field));
            break;
        case Form::Choice:
            // Choice fields come in two widths. The byte is tried first and otherwise int16_t is
            // taken; std::get throws if the field is neither, which would mean a wrong entry in
            // the key table.
            if (auto* byte = std::get_if<uint8_t*>(&field))
                ReadChoice(k, **byte);
            else
                ReadChoice(k, *std::get<int16_t*>(field));
            break;
        case Form::Fixed:
            break;
        }
    }

    // The counterpart of Read: each form is turned into text that Read understands, so a saved
    // value within its limits comes back unchanged.
    void Write(const SettingKey& k, Settings& s) {
        if (k.Kind == Form::Fixed) {
            Write(k.Section, k.Key, k.Fixed);
            return;
        }
        FieldRef field = k.Field(s);
        switch (k.Kind) {
        case Form::Flag:
            Write(k.Section, k.Key, *std::get<uint8_t*>(field) ? "true" : "false");
            break;
        case Form::Number:
            Write(k.Section, k.Key, std::to_string(*std::get<int16_t*>(field)));
            break;
        case Form::Text:
        case Form::Path:
        case Form::Format:
            Write(k.Section, k.Key, *std::get<std::string*>(field));
            break;
        case Form::Colour: {
            const RgbColor& c = *std::get<RgbColor*>(field);
            // The channels are bytes, but to_string promotes them to int, so they appear as
            // decimal numbers, as in "59,107,149".
            Write(k.Section, k.Key,
                  std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                      std::to_string(c.blue));
            break;
        }
        case Form::Choice:
            if (auto* byte = std::get_if<uint8_t*>(&field))
                WriteChoice(k, **byte);
            else
                WriteChoice(k, *std::get<int16_t*>(field));
            break;
        case Form::Fixed:
            break;
        }
    }

    // Each value reaches the file through this overload. A failure is only noted, and the
    // remaining keys are still tried.
    void Write(UINT section, UINT key, const std::string& value) {
        if (!WritePrivateProfileString(IniName(section).c_str(), IniName(key).c_str(),
                                       value.c_str(), File.c_str()))
            Failed = true;
    }

    // Stays true after the first failed write; WriteAllSettings looks at it once at the end.
    bool Failed = false;

  private:
    void ReadColour(const SettingKey& k, RgbColor& c) {
        // The default is empty instead of the present colour, so a missing key is recognised at
        // once and leaves all three channels alone.
        std::string v = ReadText(k.Section, k.Key, "", TEXT_BUFFER_BYTES);
        if (v.empty())
            return;
        uint8_t* channels[3] = {&c.red, &c.green, &c.blue};
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            // The last part takes the whole rest of the text, further commas included. In
            // "1,2,3,4" it is "3,4", which is no number, so blue keeps its value.
            size_t comma = i < 2 ? v.find(',', start) : std::string::npos;
            std::string part =
                v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Blanks around a number are dropped because LowByteOfDecimal refuses them. A part
            // made of blanks alone becomes empty and is refused too.
            size_t first = part.find_first_not_of(' ');
            size_t last = part.find_last_not_of(' ');
            part =
                first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
            uint8_t value = 0;
            // Each channel stands for itself: "300,x,7" sets red to 44, keeps green and sets blue
            // to 7.
            if (LowByteOfDecimal(part, value))
                *channels[i] = value;
            if (comma == std::string::npos)
                break; // channels that cannot be read keep their values
            start = comma + 1;
        }
    }

    // Offers the word of the present value as the default, then looks for the word that was read.
    // The template serves both field widths.
    template <class T> void ReadChoice(const SettingKey& k, T& field) {
        std::string def;
        for (const Word& w : k.Words)
            if (w.value == field)
                def = w.text;
        std::string v = Upper(ReadText(k.Section, k.Key, def, TEXT_BUFFER_BYTES));
        // With the ColorSet words, "alternate" matches "Alternate" and stores 2. An unknown word
        // such as "Blue" runs through the loop and reaches the fallback, which for ColorSet is 0.
        for (const Word& w : k.Words) {
            if (v == Upper(w.text)) {
                field = static_cast<T>(w.value);
                return;
            }
        }
        if (k.Fallback >= 0)
            field = static_cast<T>(k.Fallback);
    }

    // Writes the word in the spelling of the table, so ColorSet 1 becomes "B&W" whatever case the
    // file had before.
    template <class T> void WriteChoice(const SettingKey& k, T field) {
        for (const Word& w : k.Words)
            if (w.value == field) {
                Write(k.Section, k.Key, w.text);
                return;
            }
        // A value outside the list writes nothing; the file keeps the old one.
    }

    std::string File;
};

} // namespace

// Gives the text for a file, section or key id. The string table comes first, and the built-in
// names step in when it has none. Reading and writing both ask here, so they agree on the names;
// an id known to neither gives an empty text.
std::string IniName(UINT id) {
    std::string text = LoadText(id);
    if (!text.empty())
        return text;
    if (id == IDS_INI_FILE)
        return "TESSARIL.INI";
    // Sections and keys share one number space, so an id used for both would give the section's
    // name.
    for (const Section& section : kSections)
        if (section.Id == id)
            return section.Name;
    for (const SettingKey& key : kKeys)
        if (key.Key == id)
            return key.Name;
    return std::string();
}

// Creates the record and publishes both it and the store through the global pointers. The store
// owns the record; AppSettings only points to it. A second store would take both globals over.
SettingsStore::SettingsStore() : Owned(std::make_unique<Settings>()) {
    AppSettings = Owned.get();
    AppSettingsStore = this;
    Owned->ImportOptions.ScaleFromUnits = 0;
    Owned->ImportOptions.ScaleFromValue = 100;
    Owned->ImportOptions.ScaleToUnits = 0;
    Owned->ImportOptions.ScaleToValue = 1000;
}

// A global is cleared only if it still points here, so destroying an older store does not cut off
// a newer one. The record itself is freed after this body, when AppSettings no longer refers to
// it.
SettingsStore::~SettingsStore() {
    if (AppSettings == Owned.get())
        AppSettings = nullptr;
    if (AppSettingsStore == this)
        AppSettingsStore = nullptr;
}

// The defaults must come first, because reading uses the record as the default for each key. If
// the file does not identify itself, the result is -1 and the record holds pure defaults.
int SettingsStore::LoadSettings() {
    SetDefaultSettings();
    int result = ReadAllSettings();
    // Asked separately because -1 alone does not tell a missing file from one that cannot be read.
    // The message leaves the result as it is.
    if (platform::ProfileUnreadable(IniName(IDS_INI_FILE).c_str()))
        TellFileProblem(IDS_INI_UNREADABLE);
    return result;
}

// Returns what WriteAllSettings returned, 0 or -1; the message is an addition, so the caller can
// still react to the failure.
int SettingsStore::SaveSettings() {
    int result = WriteAllSettings();
    if (result != 0)
        TellFileProblem(IDS_INI_UNWRITABLE);
    return result;
}

void SettingsStore::TellFileProblem(UINT textId) {
    // One message a run is enough: every later read or write fails alike.
    if (FileProblemTold)
        return;
    // Raised before the box opens, since the box handles messages while it waits and another load
    // or save could start meanwhile. Reading and writing share the flag, so a read message also
    // silences a later write message.
    FileProblemTold = true;
    std::string text = LoadText(textId);
    BWCCMessageBox(0, text.c_str(), "Tessaril - Message", MB_OK | MB_ICONEXCLAMATION);
}

// Resets the whole record, including the recent files and the window placement, so values not yet
// saved are lost. Returns -1 only when there is no record.
int SettingsStore::SetDefaultSettings() {
    if (!Owned)
        return -1;
    Settings& s = *Owned;
    s = Settings{};
    s.Version = "2.0";
    s.CopyrightPFB = "Generated by Tessaril 2.0";
    s.CopyrightPFM = "Generated by Tessaril 2.0";
    s.LoadCharString = "M";
    s.PreviewString = "Tessaril";
    s.TestString[0] = "Tessaril";
    // Starts at 1 because the first sample is set above. The built-in list has no entry for that
    // one, hence i - 1: sample 1 falls back on "Hamburgefonts" and sample 9 on
    // "Schrifteneinfalt.".
    for (int i = 1; i < TEST_STRING_COUNT; ++i) {
        std::string text = LoadText(IDS_TEST_STRING + i);
        s.TestString[i] = text.empty() ? kDefaultTestStrings[i - 1] : text;
    }
    s.KrnPath = SystemFolder();
    s.KrnFormat = "KRN";
    s.BmpPath = SystemFolder();
    s.BmpFormat = "BMP";
    s.ImportOptions.ImportPath = SystemFolder();
    SetDefaultColors();
    return 0;
}

// Restores the colours alone and leaves the chosen ColorSet as it is. It uses the record without
// testing for it.
int SettingsStore::SetDefaultColors() {
    for (int i = 0; i < ALT_COLOR_COUNT; ++i)
        Owned->AltColors[i] = kDefaultColors[i];
    return 0;
}

// Records the frame's place for the next start. The rectangle is the normal one even when the
// window is maximized, so the restored size is not lost.
int SettingsStore::TakeWindowPlacement(const RECT& normal, bool maximized) {
    Settings& s = *Owned;
    // Only the stored position is moved to 0; the width still uses the original edges. With left =
    // -50 and right = 600 the position becomes 0 and the width 650.
    s.WndPosX = ClampInt16(std::max<LONG>(normal.left, 0));
    s.WndPosY = ClampInt16(std::max<LONG>(normal.top, 0));
    // At least 300 by 200, so that a collapsed window does not come back too small to use.
    s.WndWidth = ClampInt16(std::max<LONG>(normal.right - normal.left, 300));
    s.WndHeight = ClampInt16(std::max<LONG>(normal.bottom - normal.top, 200));
    s.WndState = maximized ? 0 : 2;
    return 0;
}

// Keeps the list with the newest file first. Returns 0 for a new file, -2 for one already listed
// and -1 for an empty path. The path must not refer to an entry of OldFile, because the shifts
// overwrite those before it is stored.
int SettingsStore::AddRecentFile(const std::string& path) {
    if (path.empty())
        return -1;
    Settings& s = *Owned;
    for (int k = 0; k < RECENT_FILE_LIMIT; ++k) {
        // An exact comparison, so the same file in another spelling or case counts as a new one.
        if (s.OldFile[k] == path) {
            // Closes the gap from the back, so that each entry is copied before it is overwritten.
            // Adding C to A, B, C finds k = 2 and gives C, A, B; the count stays the same.
            for (int i = k; i > 0; --i)
                s.OldFile[i] = s.OldFile[i - 1];
            s.OldFile[0] = path;
            return -2;
        }
    }
    // For a new file every entry moves down and the last one drops out.
    for (int i = RECENT_FILE_LIMIT - 1; i > 0; --i)
        s.OldFile[i] = s.OldFile[i - 1];
    s.OldFile[0] = path;
    // Once the list is full the count stays at the limit, which is also the upper bound used when
    // OldFiles is read.
    if (s.OldFiles < RECENT_FILE_LIMIT)
        ++s.OldFiles;
    return 0;
}

int SettingsStore::ReadAllSettings() {
    IniFile ini;
    std::string id = ini.ReadText(TESSARIL, KEY_IDENTIFICATION, "???", TEXT_BUFFER_BYTES);
    if (Upper(id) != Upper(INI_IDENTIFICATION))
        return -1;
    for (const SettingKey& key : kKeys)
        ini.Read(key, *Owned);
    return 0;
}

// Returns 0 only if every single write and the final commit succeeded.
int SettingsStore::WriteAllSettings() {
    IniFile ini;
    // Every key changed goes into the file in one write.
    platform::ProfileWriteBatch batch;
    // With automatic updating off, the other keys in the file stay as they are. The flag itself is
    // still written, since otherwise the next start would read the old "true" and save everything
    // again.
    if (!Owned->AutoUpdateIniFile) {
        ini.Write(SAVE_OPTIONS, KEY_AUTO_UPDATE, "false");
        // Commit stands first on purpose: with the operands swapped, an earlier failure would skip
        // it.
        return batch.Commit() && !ini.Failed ? 0 : -1;
    }
    for (const SettingKey& key : kKeys)
        if (key.Written)
            ini.Write(key, *Owned);
    return batch.Commit() && !ini.Failed ? 0 : -1;
}
