// The owner-drawn command list over a real glyph: its lines and colours,
// repainting only what changed, mirroring the selection, and taking a
// selection made by clicking a line back to the commands.
#include "tests/editor/edit_view_fixture.h"

#include "editor/command_list_box.h"
#include "outline/outline_command.h"

#include <cstring>
#include <string>

namespace hl = platform::headless;
using namespace tessaril_test;

namespace {

// The window's part: it owns the list's lines and draws them.
class ListHost : public ViewHost {
  public:
    const char* ClassName() override { return "CommandListTestHost"; }
    EditRecord* Record = nullptr;
    HWND Canvas = 0;
    OWL_DECLARE_RESPONSE_TABLE()
    void Measure(owl::Message& msg) {
        // Windows sends the owner-draw messages to a list's parent, not to the list, so the host
        // has to answer them. A result of 1 reports the message as handled.
        MeasureCommandLine(*reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam));
        msg.Result = 1;
    }
    void Draw(owl::Message& msg) {
        DrawCommandLine(*reinterpret_cast<DRAWITEMSTRUCT*>(msg.LParam), COLOR_SET_STANDARD, 0);
        msg.Result = 1;
    }
    void Delete(owl::Message& msg) {
        // Each line's text hangs on its list item and is released here when the item is deleted or
        // the list destroyed.
        FreeCommandLine(*reinterpret_cast<DELETEITEMSTRUCT*>(msg.LParam));
        msg.Result = 1;
    }
    void Clicked(owl::Message& msg) {
        // In the 16-bit message layout the notification code is in the high word of LParam. Record
        // is null until SetUp has filled it in.
        if (HIWORD(static_cast<uintptr_t>(msg.LParam)) == LBN_SELCHANGE && Record)
            ApplyListSelection(GetDlgItem(Handle(), COMMAND_LIST_ID), *Record, Canvas);
    }
};
OWL_DEFINE_RESPONSE_TABLE(ListHost, ViewHost, owl::OnMessage(WM_MEASUREITEM, &ListHost::Measure),
                          owl::OnMessage(WM_DRAWITEM, &ListHost::Draw),
                          owl::OnMessage(WM_DELETEITEM, &ListHost::Delete),
                          owl::OnChild(COMMAND_LIST_ID, &ListHost::Clicked))

class CommandList : public EditViewTest {
  protected:
    void SetUp() override {
        // The order matters: the base class supplies the record and the view that the host refers
        // to, and the host must exist before the list, whose parent it is.
        platform::RegisterDialogClasses();
        EditViewTest::SetUp();
        // A second top window stands for the character window of the list.
        lhost = new ListHost();
        lhost->Record = record;
        lhost->Canvas = view->Handle();
        lhost->Attr.X = 0;
        ASSERT_TRUE(lhost->Create());
        list = CreateWindow("LISTBOX", "", COMMAND_LIST_STYLE, COMMAND_LIST_X, COMMAND_LIST_Y,
                            COMMAND_LIST_W, 120, lhost->Handle(),
                            static_cast<HMENU>(COMMAND_LIST_ID), 0, nullptr);
        ASSERT_TRUE(list);
        Run();
    }
    void TearDown() override {
        // The list is still 0 if SetUp stopped at an assertion before creating it; deleting a null
        // host does no harm.
        if (list)
            DestroyWindow(list); // its lines go back to the host first
        delete lhost;
        EditViewTest::TearDown();
    }
    std::string Line(int i) {
        // The item data is the pointer to the line's text. Copying it into a string lets a test
        // keep the old text across a refresh that replaces it.
        auto* text = reinterpret_cast<const char*>(SendMessage(list, LB_GETITEMDATA, i, 0));
        return text ? text : "";
    }
    int Count() { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); }
    // Whether a line shows a pixel of the colour.
    bool LineHas(int i, uint32_t rgb) {
        // Finds a colour only in a line that is scrolled into view and already painted, so callers
        // set the top index and call Run first. Pixels read as 0xRRGGBB, unlike a COLORREF: a fill
        // with RGB(255, 0, 0) is looked for as 0xFF0000.
        RECT r;
        SendMessage(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (hl::ClientPixel(list, x, y) == rgb)
                    return true;
        return false;
    }
    int IndexStarting(const char* prefix) {
        for (int i = 0; i < Count(); ++i)
            if (Line(i).rfind(prefix, 0) == 0)
                return i;
        return -1;
    }
    ListHost* lhost = nullptr;
    HWND list = 0;
};

TEST_F(CommandList, LinesStartWithTheGuidesShowHsbwAndTakeTheirColours) {
    RefreshCommandList(list, *record, 0);
    Run();
    ASSERT_EQ(Count(), static_cast<int>(record->CommandList.size()));
    EXPECT_EQ(Line(0).rfind("\xC2\xA7 ", 0), 0u) << Line(0); // "§ "
    int hsbw = IndexStarting("hsbw");
    // Which line operators occur depends on the glyph, so any of the three will do for the colour
    // check.
    int line = IndexStarting("rline");
    if (line < 0)
        line = IndexStarting("hline");
    if (line < 0)
        line = IndexStarting("vline");
    ASSERT_GE(hsbw, 0);
    ASSERT_GE(line, 0);
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    Run();
    EXPECT_TRUE(LineHas(0, 0x000000)); // a guide line: black
    SendMessage(list, LB_SETTOPINDEX, hsbw, 0);
    Run();
    EXPECT_TRUE(LineHas(hsbw, 0xC0C0C0)); // side bearing: grey
    EXPECT_FALSE(LineHas(hsbw, 0x0000FF));
    SendMessage(list, LB_SETTOPINDEX, line, 0);
    Run();
    EXPECT_TRUE(LineHas(line, 0x0000FF)); // a drawing operator: blue

    struct Colour {
        const char* text;
        bool selected;
        int set;
        COLORREF expected;
    };
    // These cases call the colour function directly, without a window. A drawing operator loses
    // its blue behind a "|4" prefix or in the black and white set, and a selected line takes the
    // active colour even in that set.
    const Colour colours[] = {
        {"rrcurveto\t1\t2", false, COLOR_SET_STANDARD, RGB(0, 0, 255)},
        {"seac\t1", false, COLOR_SET_ALTERNATIVE, RGB(0, 0, 255)},
        {"|4\trline\t1\t2", false, COLOR_SET_STANDARD, RGB(192, 192, 192)},
        {"rline\t1\t2", false, COLOR_SET_BLACK_WHITE, RGB(192, 192, 192)},
        {"closepath", false, COLOR_SET_STANDARD, RGB(192, 192, 192)},
        {"closepath", true, COLOR_SET_BLACK_WHITE, SchemeColours.Active},
    };
    for (const Colour& c : colours)
        EXPECT_EQ(CommandLineColour(c.text, c.selected, c.set), c.expected) << c.text;
}

TEST_F(CommandList, AChangedCommandRepaintsOnlyItsLine) {
    RefreshCommandList(list, *record, 0);
    Run();
    int line = IndexStarting("rline");
    ASSERT_GE(line, 0);
    OutlineCommand* c = record->CommandList[static_cast<size_t>(line)];
    std::string before = Line(line);
    c->MoveEndBy(7, 3);
    // Paint the list over: what the refresh repaints comes back, the rest stays.
    SendMessage(list, LB_SETTOPINDEX, std::max(0, line - 2), 0);
    // Pending paints must be done before the red goes on; otherwise they would cover it and lines
    // the refresh never touched would look repainted.
    Run();
    RECT all;
    GetClientRect(list, &all);
    HDC dc = GetDC(list);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(list, dc);
    RefreshCommandList(list, *record, 0);
    Run();
    EXPECT_NE(Line(line), before);
    EXPECT_EQ(Line(line), CommandLineText(*c));
    EXPECT_FALSE(LineHas(line, 0xFF0000));
    int untouched = 0;
    // Five lines are looked at, from two above the changed one to two below. The changed line has
    // lost its red and one neighbour may have too, which leaves at least three.
    for (int i = std::max(0, line - 2); i < line + 3 && i < Count(); ++i)
        untouched += LineHas(i, 0xFF0000);
    EXPECT_GE(untouched, 3); // its neighbours' text did not change (one shares the moved point)
}

TEST_F(CommandList, SelectionOnTheCommandsIsMirroredWithTheFirstFiveLinesDown) {
    RefreshCommandList(list, *record, 0);
    const int n = Count();
    ASSERT_GT(n, 14);
    for (int first : {12, 2}) {
        SCOPED_TRACE(first);
        for (OutlineCommand* c : record->CommandList)
            c->NotSelected = 1;
        record->CommandList[first]->NotSelected = 0;
        record->CommandList[first + 1]->NotSelected = 0;
        // The flags are set directly here, so the count has to be set by hand as well.
        record->SelectionStatistics.SelectedCommands = 2;
        RefreshCommandList(list, *record, first);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(SendMessage(list, LB_GETSEL, i, 0) > 0, i == first || i == first + 1) << i;
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), std::max(0, first - 5));
    }
    // Two commands still have their flags set, yet nothing may be selected in the list: a count of
    // 0 alone is enough to clear it.
    record->SelectionStatistics.SelectedCommands = 0;
    RefreshCommandList(list, *record, 0);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(CommandList, ClickingALineSelectsItsCommandOnly) {
    RefreshCommandList(list, *record, 0);
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    Run();
    int line = IndexStarting("rline");
    ASSERT_GE(line, 0);
    SendMessage(list, LB_SETTOPINDEX, line, 0);
    Run();
    RECT r;
    SendMessage(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 20, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    // The click makes the list notify its parent, and the host's Clicked passes the list's
    // selection to the commands. The loop below goes over all of them, so a leftover selection
    // would show too.
    hl::Click(p.x, p.y);
    Run();
    for (int i = 0; i < static_cast<int>(record->CommandList.size()); ++i)
        EXPECT_EQ(record->CommandList[i]->IsSelected(), i == line) << i;
    EXPECT_EQ(static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)), COMMAND_LINE_HEIGHT);
}

TEST_F(CommandList, EmptiesWithoutACharacterAndCutsLongLines) {
    RefreshCommandList(list, *record, 0);
    ASSERT_GT(Count(), 0);
    // The commands stay in the record; clearing the flag alone must empty the list. The lengths
    // are then checked on the commands' texts, since the list has no lines left.
    record->CharacterLoaded = 0;
    RefreshCommandList(list, *record, 0);
    EXPECT_EQ(Count(), 0);
    record->CharacterLoaded = 1;
    for (OutlineCommand* c : record->CommandList)
        EXPECT_LE(CommandLineText(*c).size(), static_cast<size_t>(COMMAND_LINE_LIMIT));
}

} // namespace
