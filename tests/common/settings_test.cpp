// Settings store: defaults, reading TESSARIL.INI key by key with the
// identification rule and value forms, writing all thirteen sections or only
// AutoUpdateIniFile, and the recent-file list. Each test has its own
// configuration folder.
#include "common/settings.h"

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
    store.LoadSettings();
    fs::remove_all(IniFolder());
    std::ofstream(IniFolder()) << "a file where the folder should be";
    EXPECT_EQ(store.SaveSettings(), -1);
    fs::remove(IniFolder());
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
