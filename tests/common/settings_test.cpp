// Settings store: defaults, reading TESSARIL.INI key by key with the
// identification rule and value forms, writing all thirteen sections or only
// AutoUpdateIniFile, and the recent-file list. Each test has its own
// configuration folder.
#include "common/settings.h"

#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public testing::Test {
  protected:
    SettingsTest() : config("settings") {
        tessaril_test::SetConfigHome(config.path());
        fs::create_directories(IniFolder());
    }
    fs::path IniFolder() const { return config.path() / "tessaril"; }
    fs::path IniPath() const { return IniFolder() / "TESSARIL.INI"; }
    void WriteIni(const std::string& text) { std::ofstream(IniPath()) << text; }
    std::string ReadIni() const {
        std::ifstream in(IniPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Value(const char* section, const char* key) {
        char buffer[4096] = {};
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, "TESSARIL.INI");
        return buffer;
    }
    static std::string Ours(const std::string& body) {
        return "[Tessaril]\nIdentification=Tessaril Configuration File\n" + body;
    }

    tessaril_test::ScratchFolder config;
    SettingsStore store;
    Settings& s = store.Record();
};

TEST_F(SettingsTest, WithoutAFileEveryFieldKeepsItsDefault) {
    EXPECT_EQ(AppSettings, &s);
    EXPECT_EQ(store.LoadSettings(), -1);
    EXPECT_EQ(s.Version, "2.0");
    EXPECT_EQ(s.UndoSteps, 10);
    EXPECT_EQ(s.WndWidth, 630);
    EXPECT_EQ(s.LoadCharString, "M");
    EXPECT_EQ(s.TestString[0], "Tessaril");
    EXPECT_EQ(s.TestString[1], "Hamburgefonts");
    EXPECT_EQ(s.TestString[9], "Schrifteneinfalt.");
    EXPECT_EQ(s.KrnFormat, "KRN");
    EXPECT_EQ(s.KrnPath.back(), '/');
    EXPECT_EQ(s.AltColors[9].red, 59);
    EXPECT_EQ(s.AltColors[16].blue, 127);
    EXPECT_EQ(s.PrintOptions.FillPattern, -1);
    EXPECT_EQ(s.ExportOptions.AIFormat, 1);
    EXPECT_EQ(s.TraceOptions.CurveTolerance, 5);
}

TEST_F(SettingsTest, AFirstExitWritesAllThirteenSections) {
    store.LoadSettings();
    ASSERT_EQ(store.SaveSettings(), 0);
    for (const char* section :
         {"Tessaril", "Layout", "AltColors", "StartOptions", "SaveOptions", "Files", "Kerning",
          "Hinting", "Printer", "CharImport", "CharExport", "Background", "Tracing"})
        EXPECT_NE(ReadIni().find(std::string("[") + section + "]"), std::string::npos) << section;
    EXPECT_EQ(Value("Tessaril", "Identification"), "Tessaril Configuration File");
    EXPECT_EQ(Value("Hinting", "MaxTipLength"), "2");
    EXPECT_EQ(Value("Hinting", "MinPlateauLength"), "40");
    EXPECT_EQ(Value("Hinting", "Smoothness"), "5");
    EXPECT_EQ(Value("SaveOptions", "CopyrightPFB"), "<missing>");
    EXPECT_EQ(Value("SaveOptions", "CopyrightPFM"), "<missing>");
    EXPECT_EQ(Value("AltColors", "OutineDot"), "255,255,0");
    EXPECT_EQ(Value("Layout", "BtnStaticPos"), "left");
    EXPECT_EQ(Value("Printer", "CharSizeMode"), "Auto");

    SettingsStore again;
    EXPECT_EQ(again.LoadSettings(), 0);
    EXPECT_EQ(again.Record().TestString[5], s.TestString[5]);
    EXPECT_EQ(again.Record().KrnPath, s.KrnPath);
}

TEST_F(SettingsTest, ReadsOnlyAFileThatIdentifiesItself) {
    WriteIni("[Tessaril]\nIdentification=tessaril configuration file\nWndPosX=77\n");
    EXPECT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.WndPosX, 77);
    WriteIni("[Tessaril]\nIdentification=Tessaril Configuration\nWndPosX=88\n");
    EXPECT_EQ(store.LoadSettings(), -1);
    EXPECT_EQ(s.WndPosX, 5) << "not even the window position is read";
}

TEST_F(SettingsTest, ReadsFlagsNumbersAndWordsInTheirForms) {
    WriteIni(Ours("RasterOn=True\nUndoSteps=0\nWndState=normal\n"
                  "[Layout]\nScrollBars=TRUE\nScales=1\nStems=yes\nBtnStaticPos=middle\n"
                  "ColorSet=Grey\nListPos=RIGHT\n"
                  "[Printer]\nCharSizeMode=capheight\nStringSizeMode=bogus\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.RasterOn, 1);
    EXPECT_EQ(s.ScrollBars, 1);
    EXPECT_EQ(s.Scales, 0);
    EXPECT_EQ(s.Stems, 0);
    EXPECT_EQ(s.UndoSteps, 1);
    EXPECT_EQ(s.WndState, 2);
    EXPECT_EQ(s.BtnStaticPos, 3);
    EXPECT_EQ(s.ColorSet, 0);
    EXPECT_EQ(s.ListPos, 1);
    EXPECT_EQ(s.PrintOptions.CharSizeMode, 2);
    EXPECT_EQ(s.PrintOptions.StringSizeMode, 0) << "an unknown word keeps the value";

    WriteIni(Ours("UndoSteps=500\nWndState=Hidden\nWndPosX=99999\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.UndoSteps, 99);
    EXPECT_EQ(s.WndState, 2);
    EXPECT_EQ(s.WndPosX, 32767) << "numbers beyond 16 bits are held at the limit";
}

TEST_F(SettingsTest, ReadsColoursChannelByChannel) {
    WriteIni(Ours("[AltColors]\nCharFill=300,word,-1\nActive=10,20\nOutline=\nStem=1\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.AltColors[0].red, 44);
    EXPECT_EQ(s.AltColors[0].green, 255) << "a part that is no number keeps its channel";
    EXPECT_EQ(s.AltColors[0].blue, 255);
    EXPECT_EQ(s.AltColors[2].red, 10);
    EXPECT_EQ(s.AltColors[2].green, 20);
    EXPECT_EQ(s.AltColors[2].blue, 0) << "channels without a value keep theirs";
    EXPECT_EQ(s.AltColors[3].green, 255);
    EXPECT_EQ(s.AltColors[8].red, 1);
    EXPECT_EQ(s.AltColors[8].green, 60);
}

TEST_F(SettingsTest, WideColourPartsGiveTheirLowEightBitsAndAreWrittenBackAsRead) {
    // 16777472 = 2^24 + 256 + 0; 4294967295 = 2^32 - 1; 99999999999999999999 ends in 0xFF
    // (10^20 - 1 = 0x56BC75E2D630FFFFF).
    WriteIni(Ours("[AltColors]\nCharFill=16777472,4294967295,-70000\n"
                  "Active=99999999999999999999,+513,-0\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.AltColors[0].red, 0);
    EXPECT_EQ(s.AltColors[0].green, 255);
    EXPECT_EQ(s.AltColors[0].blue, 144) << "-70000 = ...FEEE90 in two's complement";
    EXPECT_EQ(s.AltColors[2].red, 255);
    EXPECT_EQ(s.AltColors[2].green, 1);
    EXPECT_EQ(s.AltColors[2].blue, 0);
    ASSERT_EQ(store.SaveSettings(), 0);
    EXPECT_EQ(Value("AltColors", "CharFill"), "0,255,144");
    EXPECT_EQ(Value("AltColors", "Active"), "255,1,0");
}

TEST_F(SettingsTest, PathsKeepTheirCaseAndLength) {
    const std::string longPath = "/home/User/Fonts/" + std::string(120, 'X') + "/Garamond.PFB";
    WriteIni(Ours("PreviewString=MixedCase\n[Kerning]\nKrnPath=/home/User/Kern/\nKrnFormat=afm\n"
                  "[Files]\nOldFiles=1\nOldFile1=" +
                  longPath +
                  "\n[Background]\nBmpPath=/Data/Bitmaps/\n"
                  "[CharImport]\nImportPath=/Data/AI/\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.KrnPath, "/home/User/Kern/");
    EXPECT_EQ(s.KrnFormat, "AFM");
    EXPECT_EQ(s.OldFile[0], longPath);
    EXPECT_EQ(s.BmpPath, "/Data/Bitmaps/");
    EXPECT_EQ(s.ImportOptions.ImportPath, "/Data/AI/");
    EXPECT_EQ(s.PreviewString, "MixedCase");
    ASSERT_EQ(store.SaveSettings(), 0);
    EXPECT_EQ(Value("Files", "OldFile1"), longPath);
    EXPECT_EQ(Value("Kerning", "KrnPath"), "/home/User/Kern/");
}

TEST_F(SettingsTest, CutsTextFieldsToTheirLength) {
    WriteIni(Ours("PreviewString=abcdefghijklmnopqrstuvwxyz\n"
                  "[StartOptions]\nLoadCharString=\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
                  "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
                  "\u00e4\u00e4\u00e4\n"));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.PreviewString, "abcdefghijklmnopqrst");
    EXPECT_EQ(s.LoadCharString.size(), 40u) << "20 characters of two bytes each";
}

// Every key of the file in the order a save writes it: the value a file
// gives, and the value the save writes back (null: not in the given file, or
// never written).
struct KeyCase {
    const char* section;
    const char* key;
    const char* given;
    const char* written;
};

const KeyCase kEveryKey[] = {
    {"Tessaril", "Identification", "tessaril configuration file", "Tessaril Configuration File"},
    {"Tessaril", "Version", "1.5", "2.0"},
    {"Tessaril", "WndPosX", "17", "17"},
    {"Tessaril", "WndPosY", "23", "23"},
    {"Tessaril", "WndWidth", "801", "801"},
    {"Tessaril", "WndHeight", "602", "602"},
    {"Tessaril", "WndState", "minimized", "Minimized"},
    {"Tessaril", "RasterOn", "TRUE", "true"},
    {"Tessaril", "RasterWidth", "25", "25"},
    {"Tessaril", "RasterOriginX", "-3", "-3"},
    {"Tessaril", "RasterOriginY", "4", "4"},
    {"Tessaril", "UndoSteps", "42", "42"},
    {"Tessaril", "PreviewString", "Quick Fox", "Quick Fox"},
    {"Layout", "ListPos", "Right", "right"},
    {"Layout", "ColorSet", "b&w", "B&W"},
    {"Layout", "BtnMoveable", "true", "true"},
    {"Layout", "BtnStaticPos", "BOTTOM", "bottom"},
    {"Layout", "ScrollBars", "true", "true"},
    {"Layout", "Scales", "true", "true"},
    {"Layout", "HelpLines", "false", "false"},
    {"Layout", "Stems", "no", "false"},
    {"Layout", "Blues", "true", "true"},
    {"Layout", "AbsComCoords", "true", "true"},
    {"Layout", "StatusLine", "false", "false"},
    {"AltColors", "CharFill", "1,2,3", "1,2,3"},
    {"AltColors", "CharFillBorder", "4, 5 ,6", "4,5,6"},
    {"AltColors", "Active", "7,8,9", "7,8,9"},
    {"AltColors", "Outline", "10,11,12", "10,11,12"},
    {"AltColors", "StartDot", "13,14,15", "13,14,15"},
    {"AltColors", "OutineDot", "16,17,18", "16,17,18"},
    {"AltColors", "BezierDot", "19,20,21", "19,20,21"},
    {"AltColors", "StemDot", "22,23,24", "22,23,24"},
    {"AltColors", "Stem", "25,26,27", "25,26,27"},
    {"AltColors", "Area", "28,29,30", "28,29,30"},
    {"AltColors", "Border", "31,32,33", "31,32,33"},
    {"AltColors", "Fontbox", "34,35,36", "34,35,36"},
    {"AltColors", "FontboxBorder", "37,38,39", "37,38,39"},
    {"AltColors", "BkGrdChar", "40,41,42", "40,41,42"},
    {"AltColors", "BkGrdCharBorder", "43,44,45", "43,44,45"},
    {"AltColors", "BkGrdCharBmp", "46,47,48", "46,47,48"},
    {"AltColors", "BkGrdCharBmpArea", "256,257,258", "0,1,2"},
    {"StartOptions", "AutoFileOpen", "true", "true"},
    {"StartOptions", "AutoCharOpen", "true", "true"},
    {"StartOptions", "FillModeOn", "false", "false"},
    {"StartOptions", "LoadCharString", "Aring", "Aring"},
    {"SaveOptions", "RequestCharSave", "true", "true"},
    {"SaveOptions", "RequestFileSave", "false", "false"},
    {"SaveOptions", "AutoUpdateIniFile", "True", "true"},
    {"SaveOptions", "ExpandFileName", "false", "false"},
    {"SaveOptions", "ComputeFontbox", "true", "true"},
    {"SaveOptions", "ComputeHelplines", "true", "true"},
    {"SaveOptions", "MakeAFMFile", "true", "true"},
    {"SaveOptions", "RemoveUnusedSubrs", "false", "false"},
    {"SaveOptions", "CopyrightPFB", "Drawn by hand", nullptr},
    {"SaveOptions", "CopyrightPFM", "Spaced by hand", nullptr},
    {"Files", "OldFiles", "5", "5"},
    {"Files", "OldFile1", "/f/One.pfb", "/f/One.pfb"},
    {"Files", "OldFile2", "/f/two.pfb", "/f/two.pfb"},
    {"Files", "OldFile3", "/f/three.pfb", "/f/three.pfb"},
    {"Files", "OldFile4", "/f/four.pfb", "/f/four.pfb"},
    {"Files", "OldFile5", "/f/five.pfb", "/f/five.pfb"},
    {"Kerning", "KernStepWidth", "20", "20"},
    {"Kerning", "RelTeststringHeight", "400", "400"},
    {"Kerning", "KernPairTop", "true", "true"},
    {"Kerning", "AutoTeststringAdjust", "false", "false"},
    {"Kerning", "TestString1", "Sample one", "Sample one"},
    {"Kerning", "TestString2", "Sample two", "Sample two"},
    {"Kerning", "TestString3", "Sample three", "Sample three"},
    {"Kerning", "TestString4", "Sample four", "Sample four"},
    {"Kerning", "TestString5", "Sample five", "Sample five"},
    {"Kerning", "TestString6", "Sample six", "Sample six"},
    {"Kerning", "TestString7", "Sample seven", "Sample seven"},
    {"Kerning", "TestString8", "Sample eight", "Sample eight"},
    {"Kerning", "TestString9", "Sample nine", "Sample nine"},
    {"Kerning", "TestString10", "Sample ten", "Sample ten"},
    {"Kerning", "KrnPath", "/k/Kern/", "/k/Kern/"},
    {"Kerning", "KrnFormat", "pfm", "PFM"},
    {"Hinting", "MaxTipLength", nullptr, "2"},
    {"Hinting", "MinPlateauLength", nullptr, "40"},
    {"Hinting", "Smoothness", nullptr, "5"},
    {"Printer", "CharSizeMode", "units1000", "Units1000"},
    {"Printer", "CharSizeCap", "111", "111"},
    {"Printer", "CharSize1000", "222", "222"},
    {"Printer", "StringSizeMode", "capheight", "CapHeight"},
    {"Printer", "StringSizeCap", "33", "33"},
    {"Printer", "StringSize1000", "44", "44"},
    {"Printer", "FillChar", "false", "false"},
    {"Printer", "Crosses", "false", "false"},
    {"Printer", "ComDots", "false", "false"},
    {"Printer", "HelpDots", "true", "true"},
    {"Printer", "Helplines", "false", "false"},
    {"Printer", "Stems", "false", "false"},
    {"Printer", "Coords", "false", "false"},
    {"Printer", "Kerning", "false", "false"},
    {"Printer", "FillPattern", "50", "50"},
    {"CharImport", "ImportPath", "/i/Drawings/", "/i/Drawings/"},
    {"CharImport", "ScaleFromUnits", "2", "2"},
    {"CharImport", "ScaleFromValue", "150", "150"},
    {"CharImport", "ScaleToUnits", "3", "3"},
    {"CharImport", "ScaleToValue", "900", "900"},
    {"CharImport", "ZeroShift", "false", "false"},
    {"CharImport", "SetHSBW", "false", "false"},
    {"CharImport", "DelPaths", "false", "false"},
    {"CharImport", "GuideObjects", "true", "true"},
    {"CharExport", "AIFormat", "tif", "TIF"},
    {"CharExport", "Crosses", "false", "false"},
    {"CharExport", "Helplines", "true", "true"},
    {"CharExport", "Stems", "true", "true"},
    {"CharExport", "hsbw", "true", "true"},
    {"CharExport", "RelBmpSize", "500", "500"},
    {"Background", "BmpPath", "/b/Scans/", "/b/Scans/"},
    {"Background", "BmpFormat", "tif", "TIF"},
    {"Tracing", "LineTolerance", "7", "7"},
    {"Tracing", "CurveTolerance", "8", "8"},
    {"Tracing", "MinSize", "9", "9"},
    {"Tracing", "Smoothing", "3", "3"},
};

// The file of the cases, one section after another in their order.
std::string FileOf(bool written) {
    std::string text;
    std::string section;
    for (const KeyCase& c : kEveryKey) {
        const char* value = written ? c.written : c.given;
        if (value == nullptr)
            continue;
        if (section != c.section) {
            text += (text.empty() ? "[" : "\n[") + std::string(c.section) + "]\n";
            section = c.section;
        }
        text += std::string(c.key) + "=" + value + "\n";
    }
    return text;
}

TEST_F(SettingsTest, EveryKeyReadIsWrittenBackInItsPlaceAndForm) {
    WriteIni(FileOf(false));
    ASSERT_EQ(store.LoadSettings(), 0);
    EXPECT_EQ(s.CopyrightPFB, "Drawn by hand") << "read, never written";
    EXPECT_EQ(s.CopyrightPFM, "Spaced by hand");
    fs::remove(IniPath());
    ASSERT_EQ(store.SaveSettings(), 0);
    EXPECT_EQ(ReadIni(), FileOf(true));
}

TEST_F(SettingsTest, WithoutAutoUpdateOnlyThatKeyIsWritten) {
    store.LoadSettings();
    s.AutoUpdateIniFile = 0;
    s.WndPosX = 123;
    ASSERT_EQ(store.SaveSettings(), 0);
    EXPECT_EQ(Value("SaveOptions", "AutoUpdateIniFile"), "false");
    EXPECT_EQ(Value("Tessaril", "WndPosX"), "<missing>");
    EXPECT_EQ(Value("Tessaril", "Identification"), "<missing>");
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndTheRestIsStillTried) {
    platform::UseHeadlessBackend(640, 480);
    platform::test::ClearMessageBoxRecords();
    store.LoadSettings();
    fs::remove_all(IniFolder());
    std::ofstream(IniFolder()) << "a file where the folder should be";
    platform::test::AnswerMessageBox("TESSARIL.INI cannot be written", IDOK);
    EXPECT_EQ(store.SaveSettings(), -1);
    EXPECT_EQ(store.SaveSettings(), -1); // told once
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    fs::remove(IniFolder());
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsToldOnceAndTheDefaultsStay) {
    platform::UseHeadlessBackend(640, 480);
    platform::test::ClearMessageBoxRecords();
    // Larger than a settings file may be: never read, never written over.
    std::string huge = Ours("WndPosX=77\n") + std::string(17u << 20, ';');
    WriteIni(huge);
    platform::test::AnswerMessageBox("TESSARIL.INI cannot be read", IDOK);
    EXPECT_EQ(store.LoadSettings(), -1);
    EXPECT_EQ(s.WndPosX, 5);
    EXPECT_EQ(store.SaveSettings(), -1);
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(fs::file_size(IniPath()), huge.size());
}

TEST_F(SettingsTest, WindowPlacementIsHeldWithinItsLimits) {
    store.TakeWindowPlacement(RECT{-20, 40, 200, 100}, false);
    EXPECT_EQ(s.WndPosX, 0);
    EXPECT_EQ(s.WndPosY, 40);
    EXPECT_EQ(s.WndWidth, 300);
    EXPECT_EQ(s.WndHeight, 200);
    EXPECT_EQ(s.WndState, 2);
    store.TakeWindowPlacement(RECT{10, 10, 810, 610}, true);
    EXPECT_EQ(s.WndWidth, 800);
    EXPECT_EQ(s.WndState, 0);
}

TEST_F(SettingsTest, RecentFilesMoveUpOrPushTheOldestOut) {
    store.LoadSettings();
    EXPECT_EQ(store.AddRecentFile(""), -1);
    for (const char* p : {"/f/5.pfb", "/f/4.pfb", "/f/3.pfb", "/f/2.pfb", "/f/1.pfb"})
        EXPECT_EQ(store.AddRecentFile(p), 0);
    EXPECT_EQ(s.OldFiles, 5);
    EXPECT_EQ(store.AddRecentFile("/f/3.pfb"), -2);
    const char* order[] = {"/f/3.pfb", "/f/1.pfb", "/f/2.pfb", "/f/4.pfb", "/f/5.pfb"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.OldFile[i], order[i]);
    EXPECT_EQ(store.AddRecentFile("/f/3.PFB"), 0) << "another case is another file";
    EXPECT_EQ(s.OldFile[0], "/f/3.PFB");
    EXPECT_EQ(s.OldFile[4], "/f/4.pfb");
    EXPECT_EQ(s.OldFiles, 5);
}

} // namespace
