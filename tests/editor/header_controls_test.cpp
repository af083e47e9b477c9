// Header controls hand keys to their owner, show their help while the right
// button is held, and give the focus back when a push button is released.
#include "editor/header_controls.h"

#include "common/private_messages.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/owl.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace hl = platform::headless;

namespace {

// One noted message. Only the number and WPARAM are kept, because the tests compare nothing else.
struct Seen {
    UINT msg;
    WPARAM wp;
};
// Which list an entry is in tells which window got the message, and the order within a list is the
// order of arrival. Both outlive a single test, so SetUp empties them before any window exists.
std::vector<Seen> FrameSeen, PanelSeen;

// The main window. It notes the two help messages and the request to give the focus back.
class Top : public owl::Window {
  public:
    Top() : owl::Window(nullptr, "top") {
        Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        Attr.W = 600;
        Attr.H = 400;
    }
    const char* ClassName() override { return "HeaderTestTop"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Note(owl::Message& msg) { FrameSeen.push_back({msg.Msg, msg.WParam}); }
};
OWL_DEFINE_RESPONSE_TABLE(Top, owl::Window, owl::OnMessage(UM_CONTROLHELP, &Top::Note),
                          owl::OnMessage(UM_CONTROLHELPCLEAR, &Top::Note),
                          owl::OnMessage(UM_FOCUSCLIENT, &Top::Note))

class Panel : public owl::Window {
  public:
    explicit Panel(owl::Window* parent) : owl::Window(parent, "") {
        Attr.Style = WS_CHILD | WS_VISIBLE;
        Attr.W = 500;
        Attr.H = 300;
    }
    const char* ClassName() override { return "HeaderTestPanel"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void Note(owl::Message& msg) { PanelSeen.push_back({msg.Msg, msg.WParam}); }
};
// Keys and the popup request land in the same list, so a test must pick by message number or look
// at the last entry.
OWL_DEFINE_RESPONSE_TABLE(Panel, owl::Window, owl::OnMessage(WM_KEYDOWN, &Panel::Note),
                          owl::OnMessage(UM_GRIDPOPUP, &Panel::Note))

class HeaderControls : public testing::Test {
  protected:
    // The backend and the dialog classes must be there before the application and its windows. The
    // controls are only constructed here; their handles are used after InitInstance has run and
    // the queue is idle.
    void SetUp() override {
        platform::UseHeadlessBackend(800, 600);
        platform::RegisterDialogClasses();
        FrameSeen.clear();
        PanelSeen.clear();
        app = std::make_unique<owl::Application>("header");
        top = new Top();
        panel = new Panel(top);
        combo = new PanelComboBox(panel, 52, 10, 10, 120, 100, CBS_DROPDOWNLIST, 20);
        grid = new PanelButton(panel, 10931, "Grid", 150, 10, 40, 20, false);
        app->MainWindow = top;
        ASSERT_TRUE(app->InitInstance());
        app->RunUntilIdle();
    }
    void TearDown() override { app.reset(); }
    // The middle of a window in screen pixels, which is what the headless mouse calls take. A
    // button from x 150 to 190 on the screen gives 170.
    POINT Centre(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::unique_ptr<owl::Application> app;
    Top* top = nullptr;
    Panel* panel = nullptr;
    PanelComboBox* combo = nullptr;
    PanelButton* grid = nullptr;
};

} // namespace

TEST_F(HeaderControls, KeysTypedIntoTheComboReachItsOwnerAndChangeNothing) {
    for (const char* item : {"A", "X"})
        SendMessage(combo->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // "A" is selected and "X" is the other item, so a combo that acted on the typed X itself would
    // move the selection from 0 to 1.
    SendMessage(combo->Handle(), CB_SETCURSEL, 0, 0);
    SetFocus(combo->Handle());
    hl::PressKey('X');
    hl::PressKey(VK_DELETE);
    app->RunUntilIdle();
    EXPECT_EQ(SendMessage(combo->Handle(), CB_GETCURSEL, 0, 0), 0); // still "A"
    // The whole list is compared, so a key that is lost, doubled or out of order fails the test.
    std::vector<WPARAM> keys;
    for (const Seen& s : PanelSeen)
        if (s.msg == WM_KEYDOWN)
            keys.push_back(s.wp);
    EXPECT_EQ(keys, (std::vector<WPARAM>{'X', VK_DELETE}));
}

TEST_F(HeaderControls, HelpShowsWhileTheRightButtonIsHeldAndReleaseReturnsTheFocus) {
    POINT p = Centre(grid->Handle());
    hl::MouseDown(p.x, p.y, 1);
    app->RunUntilIdle();
    // An ASSERT, since the next lines index the list and must not run when it is empty.
    ASSERT_EQ(FrameSeen.size(), 1u);
    EXPECT_EQ(FrameSeen[0].msg, UM_CONTROLHELP);
    EXPECT_EQ(FrameSeen[0].wp, 10931u);
    hl::MouseUp(p.x, p.y, 1);
    app->RunUntilIdle();
    ASSERT_EQ(FrameSeen.size(), 2u);
    EXPECT_EQ(FrameSeen[1].msg, UM_CONTROLHELPCLEAR);

    // The help messages go, so that the count below covers the click alone. PanelSeen is not
    // cleared, which is why only its last entry is checked.
    FrameSeen.clear();
    hl::Click(p.x, p.y);
    app->RunUntilIdle();
    ASSERT_FALSE(PanelSeen.empty());
    EXPECT_EQ(PanelSeen.back().msg, UM_GRIDPOPUP); // the grid button opens its popup
    ASSERT_EQ(FrameSeen.size(), 1u);
    EXPECT_EQ(FrameSeen[0].msg, UM_FOCUSCLIENT);
    EXPECT_EQ(FrameSeen[0].wp, grid->Handle());
}
