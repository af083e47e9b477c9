// The application loop's order with menus: the MDI system accelerators before
// the active table, the table's commands reaching the frame object, a grayed
// item's key doing nothing, and the frame's Window menu following the
// children.
#include "menu_fixture.h"
#include "platform/owl.h"

#include <memory>

using namespace menu_test;
namespace hl = platform::headless;

namespace {

// Filled by the frame's command handlers in the order they run; SetUp empties it.
std::vector<std::string> gNotes;

class LoopChild : public owl::MDIChild {
  public:
    LoopChild(owl::MDIFrame* frame, const char* title) : MDIChild(frame, title) {}
    const char* ClassName() override { return "MenuLoopChild"; }
};

class LoopFrame : public owl::MDIFrame {
  public:
    // The bar's third popup, Help, serves as the Window menu, so the child list is added below its
    // one item.
    LoopFrame(HMENU bar) : MDIFrame("Loop", bar, GetSubMenu(bar, 2)) {}
    const char* ClassName() override { return "MenuLoopFrame"; }
    owl::MDIChild* InitChild() override { return new LoopChild(this, title.c_str()); }
    // The title is stored first because InitChild, which CreateChild calls to make the object,
    // reads it. The cast holds because InitChild makes nothing but LoopChild objects.
    LoopChild* Open(const char* t) {
        title = t;
        return static_cast<LoopChild*>(CreateChild());
    }
    OWL_DECLARE_RESPONSE_TABLE()
    void Open(owl::Message&) { gNotes.push_back("open"); }
    void Save(owl::Message&) { gNotes.push_back("save"); }
    std::string title;
};
OWL_DEFINE_RESPONSE_TABLE(LoopFrame, owl::MDIFrame, owl::OnCommand(CM_OPEN, &LoopFrame::Open),
                          owl::OnCommand(CM_SAVE, &LoopFrame::Save))

class MenuLoopTest : public MenuTest {
  protected:
    // The resources come from the base class and must be there before LoadMenu. InitInstance
    // creates the main window, so the frame has to be set before it, and Handle() is used only
    // after it.
    void SetUp() override {
        MenuTest::SetUp();
        gNotes.clear();
        app = std::make_unique<owl::Application>("loop", kModule);
        bar = LoadMenu(kModule, "TEST_MENU");
        frame = new LoopFrame(bar);
        app->MainWindow = frame;
        ASSERT_TRUE(app->InitInstance());
        app->HAccTable = LoadAccelerators(kModule, "TEST_ACC");
        SetActiveWindow(frame->Handle());
        app->RunUntilIdle();
    }
    void TearDown() override {
        // The application goes first, while the backend and the resources that the base class
        // tears down are still in place.
        app.reset();
        MenuTest::TearDown();
    }
    std::unique_ptr<owl::Application> app;
    LoopFrame* frame = nullptr;
    HMENU bar = 0;
};

} // namespace

TEST_F(MenuLoopTest, TheActiveTableSendsItsCommandsToTheFrameObject) {
    ASSERT_EQ(GetMenu(frame->Handle()), bar);
    hl::PressKey(VK_F3);
    hl::PressKey(VK_F2); // Save is grayed in the bar: nothing
    app->RunUntilIdle();
    // Both keys were queued, and one note shows that F2 matched its row but was held back by the
    // gray item.
    EXPECT_EQ(gNotes, std::vector<std::string>{"open"});
    EnableMenuItem(bar, CM_SAVE, MF_BYCOMMAND | MF_ENABLED);
    hl::PressKey(VK_F2);
    app->RunUntilIdle();
    // The notes are not cleared between the two runs, so "open" is still in front.
    EXPECT_EQ(gNotes, (std::vector<std::string>{"open", "save"}));
}

TEST_F(MenuLoopTest, MdiSystemKeysComeBeforeTheTableAndTheWindowMenuFollows) {
    frame->Open("First");
    LoopChild* second = frame->Open("Second");
    app->RunUntilIdle();
    HMENU windowMenu = GetSubMenu(bar, 2);
    // The item of Help, a separator and two children: 1 + 1 + 2 = 4.
    ASSERT_EQ(GetMenuItemCount(windowMenu), 4);
    EXPECT_EQ(GetMenuState(windowMenu, owl::FIRST_MDI_CHILD_ID + 1, MF_BYCOMMAND), MF_CHECKED);
    // The handle is saved now because closing the child takes its window away before the check.
    HWND secondWindow = second->Handle();
    // The table has a row for Ctrl+F4 too. If it were asked first, the key would become CM_FIRST
    // and the child would stay open.
    hl::KeyDown(VK_CONTROL);
    hl::PressKey(VK_F4); // closes the active child
    hl::KeyUp(VK_CONTROL);
    app->RunUntilIdle();
    EXPECT_FALSE(IsWindow(secondWindow));
    EXPECT_EQ(GetMenuItemCount(windowMenu), 3);
    EXPECT_EQ(GetMenuState(windowMenu, owl::FIRST_MDI_CHILD_ID, MF_BYCOMMAND), MF_CHECKED);
}
