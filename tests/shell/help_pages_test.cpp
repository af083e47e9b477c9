// The help pages that come with the program: every keyword of the index
// reaches an existing page, keywords with blanks and umlauts included.
#include "platform/kernel.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(HelpPages, EveryKeywordOpensAnExistingPage) {
    std::filesystem::path folder = platform::HelpFolder();
    std::ifstream index(folder / "index.txt");
    ASSERT_TRUE(index) << folder;
    ASSERT_TRUE(std::filesystem::exists(folder / "index.html"));
    std::set<std::string> keys;
    std::string line;
    int lines = 0;
    while (std::getline(index, line)) {
        ++lines;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string key = line.substr(0, tab), page = line.substr(tab + 1);
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        EXPECT_TRUE(std::filesystem::exists(folder / page)) << page;
    }
    EXPECT_GT(lines, 0);
    // The keywords the frame's Help menu and the dialogs use.
    for (const char* key : {"Themen", "Menüpunkte", "Dialoge", "Button", "Verfahren", "Glossar"})
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST(HelpPages, KeywordsWithBlanksAndUmlautsReachTheirPage) {
    platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
    platform::ClearRecordedLaunches();
    WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("Über Tessaril"));
    WinHelp(0, "Tessaril.hlp", HELP_KEY, reinterpret_cast<uintptr_t>("numerische felder"));
    const auto& calls = platform::RecordedHelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::filesystem::path(calls[0].page).filename(), "about.html");
    EXPECT_EQ(std::filesystem::path(calls[1].page).filename(), "dialogs.html");
}

} // namespace
