// Dialog objects on the real dialog manager: templates with edit fields and
// buttons, typed and clicked as a user would, modal and modeless.
#include "platform/owl.h"
#include "tests/platform/dialog_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialog_test;
using platform::ModalKind;

constexpr int ID_NAME = 100;

std::vector<std::string> journal;

// A dialog of the program's kind: it fills its field on set-up, reads it back
// on OK, and refuses to close while the field is empty.
class NameDialog : public owl::Dialog {
  public:
    NameDialog(owl::Window* parent, const char* name) : Dialog(parent, name) {
        field = new owl::Control(this, ID_NAME);
    }
    void TransferData(owl::TransferDirection d) override {
        char buf[64] = {};
        if (d == owl::TransferDirection::SetData) {
            SetWindowText(field->Handle(), value.c_str());
        } else {
            GetWindowText(field->Handle(), buf, sizeof buf);
            value = buf;
        }
    }
    bool CanClose() override {
        char buf[64] = {};
        GetWindowText(field->Handle(), buf, sizeof buf);
        journal.push_back(std::string("close test ") + buf);
        return buf[0] != 0;
    }
    owl::Control* field;
    std::string value = "Grotesk";
};

class OwlDialogManagerTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        journal.clear();
        Add("NAMEDLG",
            Template(
                "Name", 160, 60,
                {Item("EDIT", "", ID_NAME, WS_BORDER | WS_TABSTOP, 8, 8, 100, 12),
                 Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 30, 50, 14),
                 Item("BorBtn", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 70, 30, 50, 14)}));
        app = std::make_unique<owl::Application>("test");
    }
    void TearDown() override {
        app.reset();
        DialogTest::TearDown();
    }
    std::unique_ptr<owl::Application> app;
};

TEST_F(OwlDialogManagerTest, ModalDialogTransfersItsFieldAndOkWaitsForTheCloseTest) {
    NameDialog dialog(nullptr, "NAMEDLG");
    Script(ModalKind::Dialog, "NAMEDLG",
           {[&](HWND h) {
                EXPECT_EQ(Text(h, ID_NAME), "Grotesk"); // set up from the object
                EXPECT_EQ(dialog.field->Handle(), GetDlgItem(h, ID_NAME));
                SetDlgItemText(h, ID_NAME, "");
                ClickItem(h, IDOK); // refused: the field is empty
            },
            [&](HWND h) {
                EXPECT_TRUE(IsWindow(h));
                SetDlgItemText(h, ID_NAME, "Antiqua");
                hl::PressKey(VK_RETURN); // the default button
            }});
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dialog.value, "Antiqua");
    EXPECT_EQ(journal, (std::vector<std::string>{"close test ", "close test Antiqua"}));
    EXPECT_EQ(dialog.Handle(), 0);
}

TEST_F(OwlDialogManagerTest, EscapeCancelsWithoutReadingTheField) {
    NameDialog dialog(nullptr, "NAMEDLG");
    Script(ModalKind::Dialog, "NAMEDLG", {[&](HWND h) {
               SetDlgItemText(h, ID_NAME, "changed");
               hl::PressKey(VK_ESCAPE);
           }});
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(dialog.value, "Grotesk");
    EXPECT_TRUE(journal.empty());
}

TEST_F(OwlDialogManagerTest, ModelessDialogGetsItsKeysThroughTheApplicationLoop) {
    auto* dialog = new NameDialog(nullptr, "NAMEDLG");
    ASSERT_TRUE(dialog->Create());
    HWND h = dialog->Handle();
    ShowWindow(h, SW_SHOWNORMAL);
    EXPECT_TRUE(app->RunUntilIdle());
    EXPECT_EQ(app->KBHandlerWnd, h);
    hl::PressKey(VK_ESCAPE); // only the loop's dialog step turns this into Cancel
    EXPECT_TRUE(app->RunUntilIdle());
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dialog->Handle(), 0);
    EXPECT_EQ(app->KBHandlerWnd, 0);
    delete dialog; // its builder frees it
}

} // namespace
