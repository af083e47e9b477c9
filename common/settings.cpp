// Reading and writing TESSARIL.INI, key by key, with the record's defaults.
#include "common/settings.h"

#include "common/text_routines.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

SettingsStore* AppSettingsStore = nullptr;

namespace {

// The names of the file, its sections and keys as the string table holds them.
const std::map<UINT, const char*>& BuiltInNames() {
    static const std::map<UINT, const char*> names = {
        {10000, "TESSARIL.INI"},
        {10100, "Tessaril"},
        {10101, "Identification"},
        {10103, "Version"},
        {10104, "WndPosX"},
        {10105, "WndPosY"},
        {10106, "WndWidth"},
        {10107, "WndHeight"},
        {10108, "WndState"},
        {10109, "RasterOn"},
        {10110, "RasterWidth"},
        {10111, "RasterOriginX"},
        {10112, "RasterOriginY"},
        {10121, "UndoSteps"},
        {10304, "PreviewString"},
        {10200, "Layout"},
        {10201, "ListPos"},
        {10202, "ColorSet"},
        {10204, "BtnMoveable"},
        {10205, "BtnStaticPos"},
        {10206, "ScrollBars"},
        {10207, "HelpLines"},
        {10209, "Stems"},
        {10210, "Blues"},
        {10211, "StatusLine"},
        {10212, "AbsComCoords"},
        {10213, "Scales"},
        {10250, "AltColors"},
        {10251, "CharFill"},
        {10252, "CharFillBorder"},
        {10253, "Active"},
        {10254, "Outline"},
        {10255, "StartDot"},
        {10256, "OutineDot"},
        {10257, "BezierDot"},
        {10258, "StemDot"},
        {10259, "Stem"},
        {10260, "Area"},
        {10261, "Border"},
        {10262, "Fontbox"},
        {10263, "FontboxBorder"},
        {10264, "BkGrdChar"},
        {10265, "BkGrdCharBorder"},
        {10266, "BkGrdCharBmp"},
        {10267, "BkGrdCharBmpArea"},
        {10300, "StartOptions"},
        {10301, "AutoFileOpen"},
        {10302, "AutoCharOpen"},
        {10303, "FillModeOn"},
        {10305, "LoadCharString"},
        {10400, "SaveOptions"},
        {10401, "RequestCharSave"},
        {10402, "RequestFileSave"},
        {10403, "AutoUpdateIniFile"},
        {10404, "ExpandFileName"},
        {10405, "ComputeFontbox"},
        {10406, "ComputeHelplines"},
        {10407, "MakeAFMFile"},
        {10408, "RemoveUnusedSubrs"},
        {10971, "CopyrightPFB"},
        {10972, "CopyrightPFM"},
        {10500, "Files"},
        {10503, "OldFiles"},
        {10504, "OldFile1"},
        {10505, "OldFile2"},
        {10506, "OldFile3"},
        {10507, "OldFile4"},
        {10508, "OldFile5"},
        {10600, "Kerning"},
        {10601, "KernStepWidth"},
        {10602, "RelTeststringHeight"},
        {10603, "KernPairTop"},
        {10604, "AutoTeststringAdjust"},
        {10605, "TestString1"},
        {10606, "TestString2"},
        {10607, "TestString3"},
        {10608, "TestString4"},
        {10609, "TestString5"},
        {10610, "TestString6"},
        {10611, "TestString7"},
        {10612, "TestString8"},
        {10613, "TestString9"},
        {10614, "TestString10"},
        {10616, "KrnPath"},
        {10617, "KrnFormat"},
        {10700, "Hinting"},
        {10701, "MaxTipLength"},
        {10702, "MinPlateauLength"},
        {10703, "Smoothness"},
        {10800, "Printer"},
        {10801, "CharSizeMode"},
        {10802, "CharSize1000"},
        {10803, "CharSizeCap"},
        {10804, "FillChar"},
        {10805, "Crosses"},
        {10806, "ComDots"},
        {10807, "Helplines"},
        {10808, "Stems"},
        {10809, "HelpDots"},
        {10810, "FillPattern"},
        {10812, "Kerning"},
        {10813, "Coords"},
        {10814, "StringSizeMode"},
        {10815, "StringSize1000"},
        {10816, "StringSizeCap"},
        {10900, "CharImport"},
        {10901, "ImportPath"},
        {10902, "ScaleFromUnits"},
        {10903, "ScaleFromValue"},
        {10904, "ScaleToUnits"},
        {10905, "ScaleToValue"},
        {10906, "ZeroShift"},
        {10907, "SetHSBW"},
        {10908, "DelPaths"},
        {10909, "GuideObjects"},
        {10920, "CharExport"},
        {10921, "Crosses"},
        {10922, "Helplines"},
        {10923, "Stems"},
        {10924, "hsbw"},
        {10925, "AIFormat"},
        {10926, "RelBmpSize"},
        {10950, "Background"},
        {10951, "BmpPath"},
        {10952, "BmpFormat"},
        {10960, "Tracing"},
        {10961, "LineTolerance"},
        {10962, "CurveTolerance"},
        {10963, "MinSize"},
        {10964, "Smoothing"},
    };
    return names;
}

// Sample texts 2..10 by default (string ids 20102..20110).
const char* const kDefaultTestStrings[] = {"Hamburgefonts",
                                           "Die Typographie",
                                           "Texas Avenue",
                                           "The quick brown fox",
                                           "Es ist schon ein Unterschied",
                                           "Zwei Boxk\u00e4mpfer",
                                           "Testwort",
                                           "Schriftenvielfalt",
                                           "Schrifteneinfalt."};

const RgbColor kDefaultColors[ALT_COLOR_COUNT] = {
    {255, 255, 255}, {255, 255, 255}, {255, 0, 0},     {255, 255, 0}, {255, 255, 255},
    {255, 255, 0},   {180, 180, 180}, {255, 255, 255}, {60, 60, 60},  {59, 107, 149},
    {255, 255, 0},   {62, 59, 128},   {127, 127, 0},   {48, 80, 144}, {127, 127, 0},
    {190, 190, 190}, {0, 0, 127}};

constexpr int PATH_BUFFER_BYTES = 4096; // paths keep their length

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int16_t ClampInt16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

std::string SystemFolder() {
    char buffer[PATH_BUFFER_BYTES] = {};
    UINT n = GetSystemDirectory(buffer, sizeof buffer);
    std::string folder = (n > 0 && n < sizeof buffer) ? std::string(buffer, n) : std::string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

struct Word {
    const char* text;
    int value;
};

// One pass over the file: the helpers read or write one key each.
class IniFile {
  public:
    IniFile() : File(IniName(IDS_INI_FILE)) {}

    std::string ReadText(UINT section, UINT key, const std::string& def, int bytes) {
        std::vector<char> buffer(bytes + 1, 0);
        int n = GetPrivateProfileString(IniName(section).c_str(), IniName(key).c_str(), def.c_str(),
                                        buffer.data(), bytes, File.c_str());
        n = std::clamp(n, 0, bytes);
        return std::string(buffer.data(), strnlen(buffer.data(), n));
    }
    void Flag(UINT section, UINT key, uint8_t& field) {
        std::string v = ReadText(section, key, field ? "true" : "false", TEXT_BUFFER_BYTES);
        field = Upper(v) == "TRUE" ? 1 : 0;
    }
    void Int(UINT section, UINT key, int16_t& field) {
        field = ClampInt16(GetPrivateProfileInt(IniName(section).c_str(), IniName(key).c_str(),
                                                field, File.c_str()));
    }
    void Text(UINT section, UINT key, std::string& field, int maxChars) {
        field = CutToChars(ReadText(section, key, field, TEXT_BUFFER_BYTES), maxChars);
    }
    void Path(UINT section, UINT key, std::string& field) {
        field = ReadText(section, key, field, PATH_BUFFER_BYTES);
    }
    void Format(UINT section, UINT key, std::string& field) {
        field = Upper(CutToChars(ReadText(section, key, field, TEXT_BUFFER_BYTES), 3));
    }
    void Color(UINT section, UINT key, RgbColor& c) {
        std::string v = ReadText(section, key, "", TEXT_BUFFER_BYTES);
        if (v.empty())
            return;
        uint8_t* channels[3] = {&c.red, &c.green, &c.blue};
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            size_t comma = i < 2 ? v.find(',', start) : std::string::npos;
            std::string part =
                v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            size_t first = part.find_first_not_of(' ');
            size_t last = part.find_last_not_of(' ');
            part =
                first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
            int16_t value = 0;
            int error = -1;
            if (!part.empty() && part.find('#') == std::string::npos)
                ParseRadixNumber(part, value, error); // a plain decimal number
            if (error == 0)
                *channels[i] = static_cast<uint8_t>(value & 0xFF);
            if (comma == std::string::npos)
                break; // channels that cannot be read keep their values
            start = comma + 1;
        }
    }
    template <class T>
    void Enum(UINT section, UINT key, T& field, std::initializer_list<Word> words, int fallback) {
        std::string def;
        for (const Word& w : words)
            if (w.value == field)
                def = w.text;
        std::string v = Upper(ReadText(section, key, def, TEXT_BUFFER_BYTES));
        for (const Word& w : words) {
            if (v == Upper(w.text)) {
                field = static_cast<T>(w.value);
                return;
            }
        }
        if (fallback >= 0)
            field = static_cast<T>(fallback);
    }

    void Write(UINT section, UINT key, const std::string& value) {
        if (!WritePrivateProfileString(IniName(section).c_str(), IniName(key).c_str(),
                                       value.c_str(), File.c_str()))
            Failed = true;
    }
    void WriteFlag(UINT section, UINT key, uint8_t v) { Write(section, key, v ? "true" : "false"); }
    void WriteInt(UINT section, UINT key, int v) { Write(section, key, std::to_string(v)); }
    void WriteColor(UINT section, UINT key, const RgbColor& c) {
        Write(section, key,
              std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
    }
    template <class T>
    void WriteEnum(UINT section, UINT key, T field, std::initializer_list<Word> words) {
        for (const Word& w : words)
            if (w.value == field) {
                Write(section, key, w.text);
                return;
            }
        // A value outside the list writes nothing; the file keeps the old one.
    }

    bool Failed = false;

  private:
    std::string File;
};

const std::initializer_list<Word> kWndState = {{"Maximized", 0}, {"Minimized", 1}, {"Normal", 2}};
const std::initializer_list<Word> kListPos = {{"left", 0}, {"right", 1}};
const std::initializer_list<Word> kColorSet = {{"Standard", 0}, {"B&W", 1}, {"Alternate", 2}};
const std::initializer_list<Word> kBtnPos = {{"top", 1}, {"bottom", 2}, {"left", 3}, {"right", 4}};
const std::initializer_list<Word> kSizeMode = {{"Auto", 0}, {"Units1000", 1}, {"CapHeight", 2}};
const std::initializer_list<Word> kAIFormat = {{"AI11", 0}, {"AI30", 1}, {"BMP", 2}, {"TIF", 3}};

} // namespace

std::string IniName(UINT id) {
    std::string text = LoadText(id);
    if (!text.empty())
        return text;
    auto it = BuiltInNames().find(id);
    return it == BuiltInNames().end() ? std::string() : std::string(it->second);
}

SettingsStore::SettingsStore() : Owned(std::make_unique<Settings>()) {
    AppSettings = Owned.get();
    AppSettingsStore = this;
    Owned->ImportOptions.ScaleFromUnits = 0;
    Owned->ImportOptions.ScaleFromValue = 100;
    Owned->ImportOptions.ScaleToUnits = 0;
    Owned->ImportOptions.ScaleToValue = 1000;
}

SettingsStore::~SettingsStore() {
    if (AppSettings == Owned.get())
        AppSettings = nullptr;
    if (AppSettingsStore == this)
        AppSettingsStore = nullptr;
}

int SettingsStore::LoadSettings() {
    SetDefaultSettings();
    return ReadAllSettings();
}

int SettingsStore::SaveSettings() {
    return WriteAllSettings();
}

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
    for (int i = 1; i < TEST_STRING_COUNT; ++i) {
        std::string text = LoadText(20101 + i);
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

int SettingsStore::SetDefaultColors() {
    for (int i = 0; i < ALT_COLOR_COUNT; ++i)
        Owned->AltColors[i] = kDefaultColors[i];
    return 0;
}

int SettingsStore::TakeWindowPlacement(const RECT& normal, bool maximized) {
    Settings& s = *Owned;
    s.WndPosX = ClampInt16(std::max<LONG>(normal.left, 0));
    s.WndPosY = ClampInt16(std::max<LONG>(normal.top, 0));
    s.WndWidth = ClampInt16(std::max<LONG>(normal.right - normal.left, 300));
    s.WndHeight = ClampInt16(std::max<LONG>(normal.bottom - normal.top, 200));
    s.WndState = maximized ? 0 : 2;
    return 0;
}

int SettingsStore::AddRecentFile(const std::string& path) {
    if (path.empty())
        return -1;
    Settings& s = *Owned;
    for (int k = 0; k < RECENT_FILE_LIMIT; ++k) {
        if (s.OldFile[k] == path) {
            for (int i = k; i > 0; --i)
                s.OldFile[i] = s.OldFile[i - 1];
            s.OldFile[0] = path;
            return -2;
        }
    }
    for (int i = RECENT_FILE_LIMIT - 1; i > 0; --i)
        s.OldFile[i] = s.OldFile[i - 1];
    s.OldFile[0] = path;
    if (s.OldFiles < RECENT_FILE_LIMIT)
        ++s.OldFiles;
    return 0;
}

int SettingsStore::ReadAllSettings() {
    Settings& s = *Owned;
    IniFile ini;
    std::string id = ini.ReadText(10100, 10101, "???", TEXT_BUFFER_BYTES);
    if (Upper(id) != Upper(INI_IDENTIFICATION))
        return -1;
    ini.ReadText(10100, 10103, s.Version, TEXT_BUFFER_BYTES); // read and ignored
    ini.Int(10100, 10104, s.WndPosX);
    ini.Int(10100, 10105, s.WndPosY);
    ini.Int(10100, 10106, s.WndWidth);
    ini.Int(10100, 10107, s.WndHeight);
    ini.Enum(10100, 10108, s.WndState, kWndState, -1);
    ini.Flag(10100, 10109, s.RasterOn);
    ini.Int(10100, 10110, s.RasterWidth);
    ini.Int(10100, 10111, s.RasterOriginX);
    ini.Int(10100, 10112, s.RasterOriginY);
    ini.Text(10100, 10304, s.PreviewString, 20);
    ini.Int(10100, 10121, s.UndoSteps);
    s.UndoSteps = std::clamp<int16_t>(s.UndoSteps, 1, 99);

    ini.Enum(10200, 10201, s.ListPos, kListPos, 0);
    ini.Enum(10200, 10202, s.ColorSet, kColorSet, 0);
    ini.Flag(10200, 10204, s.BtnMoveable);
    ini.Enum(10200, 10205, s.BtnStaticPos, kBtnPos, 3);
    ini.Flag(10200, 10206, s.ScrollBars);
    ini.Flag(10200, 10213, s.Scales);
    ini.Flag(10200, 10207, s.HelpLines);
    ini.Flag(10200, 10209, s.Stems);
    ini.Flag(10200, 10210, s.Blues);
    ini.Flag(10200, 10212, s.AbsComCoords);
    ini.Flag(10200, 10211, s.StatusLine);

    for (int i = 0; i < ALT_COLOR_COUNT; ++i)
        ini.Color(10250, 10251 + i, s.AltColors[i]);

    ini.Flag(10300, 10301, s.AutoFileOpen);
    ini.Flag(10300, 10302, s.AutoCharOpen);
    ini.Flag(10300, 10303, s.FillModeOn);
    ini.Text(10300, 10305, s.LoadCharString, 20);

    ini.Flag(10400, 10401, s.RequestCharSave);
    ini.Flag(10400, 10402, s.RequestFileSave);
    ini.Flag(10400, 10403, s.AutoUpdateIniFile);
    ini.Flag(10400, 10404, s.ExpandFileName);
    ini.Flag(10400, 10405, s.ComputeFontbox);
    ini.Flag(10400, 10406, s.ComputeHelplines);
    ini.Flag(10400, 10407, s.MakeAFMFile);
    ini.Flag(10400, 10408, s.RemoveUnusedSubrs);
    ini.Text(10400, 10971, s.CopyrightPFB, 80);
    ini.Text(10400, 10972, s.CopyrightPFM, 60);

    ini.Int(10500, 10503, s.OldFiles);
    s.OldFiles = std::clamp<int16_t>(s.OldFiles, 0, RECENT_FILE_LIMIT);
    for (int i = 0; i < RECENT_FILE_LIMIT; ++i)
        ini.Path(10500, 10504 + i, s.OldFile[i]);

    ini.Int(10600, 10601, s.KernStepWidth);
    ini.Int(10600, 10602, s.RelTeststringHeight);
    ini.Flag(10600, 10603, s.KernPairTop);
    ini.Flag(10600, 10604, s.AutoTeststringAdjust);
    for (int i = 0; i < TEST_STRING_COUNT; ++i)
        ini.Text(10600, 10605 + i, s.TestString[i], MAX_TEXT_CHARS);
    ini.Path(10600, 10616, s.KrnPath);
    ini.Format(10600, 10617, s.KrnFormat);

    PrintOptionsBlock& p = s.PrintOptions;
    ini.Enum(10800, 10801, p.CharSizeMode, kSizeMode, -1);
    ini.Int(10800, 10803, p.CharSizeCap);
    ini.Int(10800, 10802, p.CharSize1000);
    ini.Enum(10800, 10814, p.StringSizeMode, kSizeMode, -1);
    ini.Int(10800, 10816, p.StringSizeCap);
    ini.Int(10800, 10815, p.StringSize1000);
    ini.Flag(10800, 10804, p.FillChar);
    ini.Flag(10800, 10805, p.Crosses);
    ini.Flag(10800, 10806, p.ComDots);
    ini.Flag(10800, 10809, p.HelpDots);
    ini.Flag(10800, 10807, p.Helplines);
    ini.Flag(10800, 10808, p.Stems);
    ini.Flag(10800, 10813, p.Coords);
    ini.Int(10800, 10810, p.FillPattern);
    ini.Flag(10800, 10812, p.Kerning);

    ImportOptionsBlock& im = s.ImportOptions;
    ini.Path(10900, 10901, im.ImportPath);
    ini.Int(10900, 10902, im.ScaleFromUnits);
    ini.Int(10900, 10903, im.ScaleFromValue);
    ini.Int(10900, 10904, im.ScaleToUnits);
    ini.Int(10900, 10905, im.ScaleToValue);
    ini.Flag(10900, 10906, im.ZeroShift);
    ini.Flag(10900, 10907, im.SetHSBW);
    ini.Flag(10900, 10908, im.DelPaths);
    ini.Flag(10900, 10909, im.GuideObjects);

    ExportOptionsBlock& ex = s.ExportOptions;
    ini.Enum(10920, 10925, ex.AIFormat, kAIFormat, -1);
    ini.Flag(10920, 10921, ex.Crosses);
    ini.Flag(10920, 10922, ex.Helplines);
    ini.Flag(10920, 10923, ex.Stems);
    ini.Flag(10920, 10924, ex.hsbw);
    ini.Int(10920, 10926, ex.RelBmpSize);

    ini.Path(10950, 10951, s.BmpPath);
    ini.Format(10950, 10952, s.BmpFormat);

    TraceOptionsBlock& t = s.TraceOptions;
    ini.Int(10960, 10961, t.LineTolerance);
    ini.Int(10960, 10962, t.CurveTolerance);
    ini.Int(10960, 10963, t.MinSize);
    ini.Int(10960, 10964, t.Smoothing);
    return 0;
}

int SettingsStore::WriteAllSettings() {
    const Settings& s = *Owned;
    IniFile ini;
    if (!s.AutoUpdateIniFile) {
        ini.WriteFlag(10400, 10403, 0);
        return ini.Failed ? -1 : 0;
    }
    ini.Write(10100, 10101, INI_IDENTIFICATION);
    ini.Write(10100, 10103, "2.0");
    ini.WriteInt(10100, 10104, s.WndPosX);
    ini.WriteInt(10100, 10105, s.WndPosY);
    ini.WriteInt(10100, 10106, s.WndWidth);
    ini.WriteInt(10100, 10107, s.WndHeight);
    ini.WriteEnum(10100, 10108, s.WndState, kWndState);
    ini.WriteFlag(10100, 10109, s.RasterOn);
    ini.WriteInt(10100, 10110, s.RasterWidth);
    ini.WriteInt(10100, 10111, s.RasterOriginX);
    ini.WriteInt(10100, 10112, s.RasterOriginY);
    ini.WriteInt(10100, 10121, s.UndoSteps);
    ini.Write(10100, 10304, s.PreviewString);

    ini.WriteEnum(10200, 10201, s.ListPos, kListPos);
    ini.WriteEnum(10200, 10202, s.ColorSet, kColorSet);
    ini.WriteFlag(10200, 10204, s.BtnMoveable);
    ini.WriteEnum(10200, 10205, s.BtnStaticPos, kBtnPos);
    ini.WriteFlag(10200, 10206, s.ScrollBars);
    ini.WriteFlag(10200, 10213, s.Scales);
    ini.WriteFlag(10200, 10207, s.HelpLines);
    ini.WriteFlag(10200, 10209, s.Stems);
    ini.WriteFlag(10200, 10210, s.Blues);
    ini.WriteFlag(10200, 10212, s.AbsComCoords);
    ini.WriteFlag(10200, 10211, s.StatusLine);

    for (int i = 0; i < ALT_COLOR_COUNT; ++i)
        ini.WriteColor(10250, 10251 + i, s.AltColors[i]);

    ini.WriteFlag(10300, 10301, s.AutoFileOpen);
    ini.WriteFlag(10300, 10302, s.AutoCharOpen);
    ini.WriteFlag(10300, 10303, s.FillModeOn);
    ini.Write(10300, 10305, s.LoadCharString);

    ini.WriteFlag(10400, 10401, s.RequestCharSave);
    ini.WriteFlag(10400, 10402, s.RequestFileSave);
    ini.WriteFlag(10400, 10403, s.AutoUpdateIniFile);
    ini.WriteFlag(10400, 10404, s.ExpandFileName);
    ini.WriteFlag(10400, 10405, s.ComputeFontbox);
    ini.WriteFlag(10400, 10406, s.ComputeHelplines);
    ini.WriteFlag(10400, 10407, s.MakeAFMFile);
    ini.WriteFlag(10400, 10408, s.RemoveUnusedSubrs);

    ini.WriteInt(10500, 10503, s.OldFiles);
    for (int i = 0; i < RECENT_FILE_LIMIT; ++i)
        ini.Write(10500, 10504 + i, s.OldFile[i]);

    ini.WriteInt(10600, 10601, s.KernStepWidth);
    ini.WriteInt(10600, 10602, s.RelTeststringHeight);
    ini.WriteFlag(10600, 10603, s.KernPairTop);
    ini.WriteFlag(10600, 10604, s.AutoTeststringAdjust);
    for (int i = 0; i < TEST_STRING_COUNT; ++i)
        ini.Write(10600, 10605 + i, s.TestString[i]);
    ini.Write(10600, 10616, s.KrnPath);
    ini.Write(10600, 10617, s.KrnFormat);

    // Fixed values that nothing reads.
    ini.Write(10700, 10701, "2");
    ini.Write(10700, 10702, "40");
    ini.Write(10700, 10703, "5");

    const PrintOptionsBlock& p = s.PrintOptions;
    ini.WriteEnum(10800, 10801, p.CharSizeMode, kSizeMode);
    ini.WriteInt(10800, 10803, p.CharSizeCap);
    ini.WriteInt(10800, 10802, p.CharSize1000);
    ini.WriteEnum(10800, 10814, p.StringSizeMode, kSizeMode);
    ini.WriteInt(10800, 10816, p.StringSizeCap);
    ini.WriteInt(10800, 10815, p.StringSize1000);
    ini.WriteFlag(10800, 10804, p.FillChar);
    ini.WriteFlag(10800, 10805, p.Crosses);
    ini.WriteFlag(10800, 10806, p.ComDots);
    ini.WriteFlag(10800, 10809, p.HelpDots);
    ini.WriteFlag(10800, 10807, p.Helplines);
    ini.WriteFlag(10800, 10808, p.Stems);
    ini.WriteFlag(10800, 10813, p.Coords);
    ini.WriteFlag(10800, 10812, p.Kerning);
    ini.WriteInt(10800, 10810, p.FillPattern);

    const ImportOptionsBlock& im = s.ImportOptions;
    ini.Write(10900, 10901, im.ImportPath);
    ini.WriteInt(10900, 10902, im.ScaleFromUnits);
    ini.WriteInt(10900, 10903, im.ScaleFromValue);
    ini.WriteInt(10900, 10904, im.ScaleToUnits);
    ini.WriteInt(10900, 10905, im.ScaleToValue);
    ini.WriteFlag(10900, 10906, im.ZeroShift);
    ini.WriteFlag(10900, 10907, im.SetHSBW);
    ini.WriteFlag(10900, 10908, im.DelPaths);
    ini.WriteFlag(10900, 10909, im.GuideObjects);

    const ExportOptionsBlock& ex = s.ExportOptions;
    ini.WriteEnum(10920, 10925, ex.AIFormat, kAIFormat);
    ini.WriteFlag(10920, 10921, ex.Crosses);
    ini.WriteFlag(10920, 10922, ex.Helplines);
    ini.WriteFlag(10920, 10923, ex.Stems);
    ini.WriteFlag(10920, 10924, ex.hsbw);
    ini.WriteInt(10920, 10926, ex.RelBmpSize);

    ini.Write(10950, 10951, s.BmpPath);
    ini.Write(10950, 10952, s.BmpFormat);

    const TraceOptionsBlock& t = s.TraceOptions;
    ini.WriteInt(10960, 10961, t.LineTolerance);
    ini.WriteInt(10960, 10962, t.CurveTolerance);
    ini.WriteInt(10960, 10963, t.MinSize);
    ini.WriteInt(10960, 10964, t.Smoothing);
    return ini.Failed ? -1 : 0;
}
