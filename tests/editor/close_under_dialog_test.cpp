// A close of the program that arrives while a dialog is open (the host
// window's close button, Alt+F4 taken by the desktop, SIGTERM) ends the
// dialog as its Cancel would and then closes the program as usual, with the
// save questions of a changed font.
#include "tests/editor/char_window_fixture.h"

#include <fstream>
#include <iterator>

namespace {

struct DialogByKey {
    const char* name;
    UINT held; // a modifier held with the key, or 0
    UINT key;
};

const DialogByKey kDialogs[] = {
    {"Hinting", VK_CONTROL, 'H'},
    {"Preferences", 0, VK_F9},
    {"Encoding", 0, VK_F8},
    {"Chooser", 0, VK_F5},
};

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CloseUnderDialog : public CharWindowRun, public testing::WithParamInterface<DialogByKey> {
  protected:
    // Opens the dialog with its key; once it shows, the host window's close is pressed.
    // Returns the template of the dialog that was open then.
    std::string CloseWhileOpen() {
        std::string shown;
        platform::AddModalResponder(platform::ModalKind::Dialog, "*",
                                    [&shown](HWND, const std::string& key) {
                                        shown = key;
                                        hl::HostCommand(SC_CLOSE);
                                    });
        OpenTheDialog();
        return shown;
    }
    void OpenTheDialog() {
        if (GetParam().held)
            Keys({GetParam().held}, GetParam().key);
        else
            Key(GetParam().key);
    }
    // Nudges a node of the character and stores it: the font is changed.
    void ChangeTheFont() {
        NudgeFirstLine();
        Key(VK_F2);
        hl::Advance(700); // the flash that says the character was stored
        ASSERT_FALSE(record->CharacterModified);
    }
};

} // namespace

TEST_P(CloseUnderDialog, EndsTheDialogAndThenTheProgram) {
    const std::string before = Bytes(pfb);
    platform::test::ClearMessageBoxRecords();
    EXPECT_FALSE(CloseWhileOpen().empty());
    app->RunUntilIdle();
    EXPECT_EQ(app->MainWindow, nullptr);
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), 0u);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(Bytes(pfb), before);
}

TEST_P(CloseUnderDialog, AsksTheSaveQuestionAfterTheDialogAndSavesOnYes) {
    ChangeTheFont();
    Outlines original = ReadOutlines(pfb);
    platform::test::ClearMessageBoxRecords();
    platform::test::AnswerMessageBox("", IDYES);
    platform::test::AnswerMessageBox("really want to save", IDOK);
    EXPECT_FALSE(CloseWhileOpen().empty());
    app->RunUntilIdle();
    EXPECT_EQ(app->MainWindow, nullptr);
    EXPECT_GE(platform::test::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    // FreeType sees the nudge in the saved font, and nothing else changed.
    Outlines saved = ReadOutlines(pfb);
    ASSERT_EQ(saved.size(), original.size());
    int differing = 0;
    for (const auto& [name, points] : original) {
        ASSERT_EQ(saved[name].size(), points.size()) << name;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x != saved[name][i].x || points[i].y != saved[name][i].y) {
                ++differing;
                EXPECT_EQ(name, "A");
                EXPECT_EQ(saved[name][i].x - points[i].x, 1);
            }
    }
    EXPECT_EQ(differing, 1);
}

TEST_P(CloseUnderDialog, CancelInTheSaveQuestionKeepsTheProgramAndItsFont) {
    ChangeTheFont();
    const std::string before = Bytes(pfb);
    platform::test::AnswerMessageBox("", IDCANCEL);
    EXPECT_FALSE(CloseWhileOpen().empty());
    app->RunUntilIdle();
    ASSERT_NE(app->MainWindow, nullptr);
    EXPECT_EQ(frame->GetActiveChild(), window);
    EXPECT_TRUE(IsWindowEnabled(frame->Handle()));
    EXPECT_EQ(Bytes(pfb), before);
    // The program goes on: Preferences opens and ends with its Cancel.
    std::string shown;
    platform::AddModalResponder(platform::ModalKind::Dialog, "*",
                                [&shown](HWND dialog, const std::string& key) {
                                    shown = key;
                                    platform::test::ClickDlgItem(dialog, IDCANCEL);
                                });
    Key(VK_F9);
    EXPECT_EQ(shown, "PREFS");
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_NE(app->MainWindow, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachDialog, CloseUnderDialog, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogByKey>& info) {
                             return std::string(info.param.name);
                         });

// The desktop takes Alt+F4 for itself: the program sees Alt go down, the host window's
// close, and Alt come up while the save question is shown.
TEST_F(CharWindowRun, AltF4TakenByTheDesktopShowsTheSaveQuestionWithNoMenuOverIt) {
    NudgeFirstLine();
    int questions = 0;
    size_t menusOpen = 0;
    platform::AddModalResponder(
        platform::ModalKind::MessageBox, "*",
        [&](HWND box, const std::string&) {
            ++questions;
            menusOpen += platform::OpenMenus().size();
            platform::test::ClickDlgItem(box, IDNO);
        },
        2);
    hl::KeyDown(VK_MENU);
    app->RunUntilIdle();
    hl::HostCommand(SC_CLOSE);
    hl::KeyUp(VK_MENU);
    app->RunUntilIdle();
    EXPECT_EQ(questions, 1); // the character's question; the font is unchanged
    EXPECT_EQ(menusOpen, 0u);
    EXPECT_EQ(app->MainWindow, nullptr);
}
