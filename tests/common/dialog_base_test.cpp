// The dialog base: placement and remembered positions, the numeric edit
// texts and steppers driven by up-down button notifications (and by real
// presses on the spin button), and F1 reaching the dialog's Help button.
#include "common/dialog_base.h"

#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"

#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;

namespace {

constexpr int EDIT = 200;
constexpr int SPIN = 201;

// The child and visible styles are added here, so the callers pass only what is particular to a
// control.
platform::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x,
                                  int y, int cx, int cy) {
    platform::DialogItemTemplate it;
    it.className = cls;
    it.text = text;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

// The resources are built on the first call and live until the program ends. Start registers their
// address again for each test, so they must not be a local or temporary object.
platform::ModuleResources& TestResources() {
    static platform::ModuleResources res = [] {
        platform::ModuleResources r;
        platform::DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        t.caption = "Stepper";
        t.cx = 160;
        t.cy = 60;
        t.items = {
            Item("EDIT", "", EDIT, WS_BORDER | WS_TABSTOP, 10, 10, 40, 12),
            Item("UpDownButton", "", SPIN, 0, 52, 8, 8, 16),
            Item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 6, 50, 14),
            Item("BUTTON", "&Help", ID_HELP_BUTTON, WS_TABSTOP, 100, 24, 50, 14),
        };
        platform::NamedResource<platform::DialogTemplate> d;
        // The dialog's constructor and the modal responders both find the template by this name,
        // so all three must agree.
        d.id.name = "STEPTEST";
        d.value = t;
        r.dialogs.push_back(d);
        return r;
    }();
    return res;
}

// A dialog as the program's dialogs are written: its spin button steps the
// edit beside it; its Help button opens its page.
class StepDialog : public DialogBase {
  public:
    // A null position is allowed; the tests that do not look at placement pass nullptr.
    StepDialog(owl::Window* parent, DialogPosition* position)
        : DialogBase(parent, "STEPTEST", position) {}
    // Each test puts its own stepper call in here. Calling an empty std::function throws, hence
    // the check in IdSpin.
    std::function<void(const owl::Message&)> onSpin;
    OWL_DECLARE_RESPONSE_TABLE()
    void IdSpin(owl::Message& msg) {
        if (onSpin)
            onSpin(msg);
    }
    void IdHelpHere(owl::Message&) {
        // For HELP_KEY the last argument is the address of the keyword, passed as an integer. The
        // test reads the call back from the recorded launches.
        WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Dialoge"));
    }
};

OWL_DEFINE_RESPONSE_TABLE(StepDialog, DialogBase, owl::OnChild(SPIN, &StepDialog::IdSpin),
                          owl::OnChild(ID_HELP_BUTTON, &StepDialog::IdHelpHere));

// The class name is a plain field so that a test can change what the parent reports after its
// window has been created.
class Parent : public owl::Window {
  public:
    Parent() : owl::Window(nullptr, "Parent") {}
    const char* ClassName() override { return className; }
    const char* className = "SV_FileWindow";
};

class Dialogs : public testing::Test {
  protected:
    void SetUp() override { Start(1024, 768); }
    // A module handle below 32 is an error code of LoadLibrary, and 0 means that the test loaded
    // nothing, so only real handles are freed.
    void TearDown() override {
        platform::ClearModalResponders();
        if (svcc >= 32)
            FreeLibrary(svcc);
        delete parent;
        parent = nullptr;
        platform::UseHeadlessBackend(1024, 768);
    }
    // Start can be called again within a test to get another screen size. It then replaces the
    // parent made by SetUp; on the first call parent is null and the delete does nothing.
    void Start(int w, int h) {
        platform::UseHeadlessBackend(w, h);
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        // The help tests count recorded calls, so each test has to begin with an empty record.
        platform::ClearRecordedLaunches();
        platform::RegisterModuleResources(platform::ProgramInstance(), &TestResources());
        // These globals must agree with the size given to the backend.
        ScreenWidth = w;
        ScreenHeight = h;
        delete parent;
        parent = new Parent();
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(parent->Create());
    }
    // Runs the dialog modally; `act` works in it as the user would, then it is ended with OK.
    int RunDialog(StepDialog& dialog, const std::function<void(HWND)>& act) {
        // Execute does not return until the dialog has ended, so the work to be done in it must be
        // registered beforehand. The responder holds references to act, which stay valid because
        // Execute returns before this function does.
        platform::AddModalResponder(platform::ModalKind::Dialog, "STEPTEST",
                                    [&](HWND dlg, const std::string&) {
                                        act(dlg);
                                        SendMessage(dlg, WM_COMMAND, IDOK, 0);
                                    });
        return dialog.Execute();
    }
    static std::string Text(HWND dlg, int id) {
        char buffer[64] = {};
        GetDlgItemText(dlg, id, buffer, sizeof buffer);
        return buffer;
    }
    static RECT Where(HWND dlg) {
        RECT r{};
        GetWindowRect(dlg, &r);
        return r;
    }

    Parent* parent = nullptr;
    HINSTANCE svcc = 0;
};

// The position object outlives both dialogs and carries the place from one to the other. The first
// dialog is moved to (123, 77) without changing its size, and the second must open exactly there.
TEST_F(Dialogs, FirstOpeningIsCentredThenTheLastPlaceIsKept) {
    DialogPosition position;
    RECT first{};
    {
        StepDialog dialog(parent, &position);
        EXPECT_EQ(RunDialog(dialog,
                            [&](HWND dlg) {
                                first = Where(dlg);
                                MoveWindow(dlg, 123, 77, first.right - first.left,
                                           first.bottom - first.top, TRUE);
                            }),
                  IDOK);
    }
    int w = first.right - first.left;
    // One pixel of tolerance covers the rounding when the width left over is odd.
    EXPECT_NEAR(first.left, (1024 - w) / 2, 1);
    EXPECT_EQ(position.Valid, 1);
    EXPECT_EQ(position.X, 123);
    EXPECT_EQ(position.Y, 77);
    StepDialog again(parent, &position);
    RECT second{};
    RunDialog(again, [&](HWND dlg) { second = Where(dlg); });
    EXPECT_EQ(second.left, 123);
    EXPECT_EQ(second.top, 77);
}

TEST_F(Dialogs, ARememberedPlaceOffTheScreenIsPulledBack) {
    // SetUp has already started a 1024 by 768 screen; this replaces it with one on which X = 700
    // lies beyond the right edge.
    Start(640, 480);
    DialogPosition position;
    position.Valid = 1;
    position.X = 700;
    position.Y = -30;
    StepDialog dialog(parent, &position);
    RECT r{};
    RunDialog(dialog, [&](HWND dlg) { r = Where(dlg); });
    // The dialog is moved only as far as needed: its right edge ends flush with the screen at 640,
    // and its top goes from -30 to 0.
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.top, 0);
}

TEST_F(Dialogs, PaintsItsBackgroundWithTheProgramsBrush) {
    DialogBackgroundBrush = CreateSolidBrush(RGB(200, 40, 40));
    StepDialog dialog(parent, nullptr);
    uint32_t background = 0;
    RunDialog(dialog, [&](HWND dlg) {
        // Painting happens when messages are processed, so the pixel can only be read after the
        // queue has run empty. Column 3 lies left of all the controls.
        hl::RunUntilIdle();
        background = hl::ClientPixel(dlg, 3, 40);
    });
    DeleteObject(DialogBackgroundBrush);
    DialogBackgroundBrush = 0;
    // The backend gives pixels as 0xRRGGBB, so 200, 40, 40 reads C8 28 28. A COLORREF would hold
    // the bytes the other way round.
    EXPECT_EQ(background, 0xC82828u);
}

// Neither dialog is run, so the flag must be set during construction. It stays as it was for a
// dialog made before the parent's name changed.
TEST_F(Dialogs, KnowsWhetherItCameFromAKerningWindow) {
    StepDialog fromChar(parent, nullptr);
    EXPECT_EQ(fromChar.FromKernWindow, 0);
    parent->className = "SV_KernWindow";
    StepDialog fromKern(parent, nullptr);
    EXPECT_EQ(fromKern.FromKernWindow, 1);
}

// Numbers are right-aligned to four characters, and longer ones such as -12345 are kept whole. The
// signed forms put a plus before positive values but not before zero; 1000 also goes without it,
// since the sign would need a fifth character. 2.25 with one decimal gives 2.2, because the exact
// tie is rounded to the even digit.
TEST_F(Dialogs, NumericEditTexts) {
    StepDialog dialog(parent, nullptr);
    RunDialog(dialog, [&](HWND dlg) {
        struct Case {
            std::function<void()> set;
            const char* shown;
        } cases[] = {
            {[&] { dialog.SetEditInt(EDIT, 7); }, "   7"},
            {[&] { dialog.SetEditInt(EDIT, -12345); }, "-12345"},
            {[&] { dialog.SetEditSignedInt(EDIT, 5); }, "  +5"},
            {[&] { dialog.SetEditSignedInt(EDIT, 0); }, "   0"},
            {[&] { dialog.SetEditSignedInt(EDIT, -12); }, " -12"},
            {[&] { dialog.SetEditSignedInt(EDIT, 1000); }, "1000"},
            {[&] { dialog.SetEditReal(EDIT, 2.25, 1); }, " 2.2"},
            {[&] { dialog.SetEditReal(EDIT, 3, 0); }, "   3"},
            {[&] { dialog.SetEditSignedReal(EDIT, 1.5, 1); }, "+1.5"},
            {[&] { dialog.SetEditSignedReal(EDIT, -0.5, 1); }, "-0.5"},
            {[&] { dialog.SetEditSignedReal(EDIT, 0, 0); }, "   0"},
        };
        for (const Case& c : cases) {
            c.set();
            EXPECT_EQ(Text(dlg, EDIT), c.shown);
        }
    });
}

// The limit is compared with the value before the step, which is why 9 can pass a maximum of 10.
// The grid steppers go to the next multiple of the step in the direction of travel: 12 goes to 15
// or 10, and 15, already on the grid, moves a full step to 20 or 10. Negative values follow the
// same direction, so -7 goes down to -10 and up to -5.
TEST_F(Dialogs, SteppersFollowTheirLimitsAndGrid) {
    enum Kind { Plain, Signed, Grid, SignedGrid };
    struct Case {
        Kind kind;
        // The starting value is text, so that empty and non-numeric contents can be tried as well.
        const char* before;
        WORD code;
        double min, max, def, step;
        const char* after;
    } cases[] = {
        {Plain, "9", UBN_UP, 0, 10, 5, 3, "  12"},   // one step short passes the maximum
        {Plain, "12", UBN_UP, 0, 10, 5, 3, "  10"},  // and comes back to it
        {Plain, "1", UBN_DOWN, 0, 10, 5, 3, "  -2"}, // likewise at the minimum
        {Plain, "-2", UBN_DOWN, 0, 10, 5, 3, "   0"},
        {Plain, "abc", UBN_DOWN, 0, 10, 5, 3, "   5"}, // no number: the default
        {Plain, "", UBN_UP, 0, 10, 5, 3, "   5"},
        {Plain, "4", 7, 0, 10, 5, 3, "4"}, // another code does nothing
        {Plain, " 2.5", UBN_UP, 0, 10, 1, 0.1, " 2.6"},
        {Signed, "3", UBN_UP, -10, 10, 0, 1, "  +4"},
        {Signed, "-1", UBN_UP, -10, 10, 0, 1, "   0"},
        {Grid, "12", UBN_UP, -100, 100, 0, 5, "  15"},
        {Grid, "12", UBN_DOWN, -100, 100, 0, 5, "  10"},
        {Grid, "15", UBN_UP, -100, 100, 0, 5, "  20"},
        {Grid, "15", UBN_DOWN, -100, 100, 0, 5, "  10"},
        {Grid, "-7", UBN_UP, -100, 100, 0, 5, "  -5"},
        {Grid, "-7", UBN_DOWN, -100, 100, 0, 5, " -10"},
        {Grid, "98", UBN_UP, -100, 100, 0, 5, " 100"},
        {SignedGrid, "12", UBN_UP, -100, 100, 0, 5, " +15"},
    };
    StepDialog dialog(parent, nullptr);
    RunDialog(dialog, [&](HWND dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.before) + " step " + std::to_string(c.step));
            // The handler is replaced for every case. It may refer to c because SendMessage runs
            // it before the loop moves on.
            dialog.onSpin = [&](const owl::Message& msg) {
                switch (c.kind) {
                case Plain:
                    dialog.StepRealEdit(msg, EDIT, c.min, c.max, c.def, c.step);
                    break;
                case Signed:
                    dialog.StepSignedRealEdit(msg, EDIT, c.min, c.max, c.def, c.step);
                    break;
                case Grid:
                    dialog.StepRealEditOnGrid(msg, EDIT, c.min, c.max, c.def, c.step);
                    break;
                case SignedGrid:
                    dialog.StepSignedRealEditOnGrid(msg, EDIT, c.min, c.max, c.def, c.step);
                    break;
                }
            };
            SetDlgItemText(dlg, EDIT, c.before);
            // The notification exactly as the spin button sends it.
            SendMessage(dlg, WM_COMMAND, SPIN, MAKELONG(GetDlgItem(dlg, SPIN), c.code));
            // The padding is part of the comparison. For the unknown code the text stays "4"
            // without padding, which shows that the edit was not even rewritten.
            EXPECT_EQ(Text(dlg, EDIT), c.after);
        }
    });
}

// With Shift held, the step of 0.1 is replaced by 1 while the number of decimals still follows the
// 0.1, so 2.5 becomes 3.5 and not 4.
TEST_F(Dialogs, ShiftStepsByOneAndKeepsTheDecimals) {
    StepDialog dialog(parent, nullptr);
    dialog.onSpin = [&](const owl::Message& msg) {
        dialog.StepRealEdit(msg, EDIT, 0, 100, 1, 0.1);
    };
    RunDialog(dialog, [&](HWND dlg) {
        SetDlgItemText(dlg, EDIT, "2.5");
        SetFocus(GetDlgItem(dlg, EDIT));
        hl::KeyDown(VK_SHIFT);
        // The key press has to be processed before the notification is sent, or Shift would not
        // yet count as held.
        hl::RunUntilIdle();
        // The control handle is left 0 here; the stepper needs only the notification code in the
        // high word.
        SendMessage(dlg, WM_COMMAND, SPIN, MAKELONG(0, UBN_UP));
        hl::KeyUp(VK_SHIFT);
        hl::RunUntilIdle();
        EXPECT_EQ(Text(dlg, EDIT), " 3.5");
    });
}

TEST_F(Dialogs, HoldingTheSpinButtonStepsOncePerPressThenRepeats) {
    // The other tests send the notification themselves, but this one needs a working spin control,
    // so the library is loaded before the dialog is created. TearDown frees it.
    svcc = LoadLibrary("SVCC.DLL");
    ASSERT_GE(svcc, 32) << "libsvcc.so beside the tests";
    StepDialog dialog(parent, nullptr);
    dialog.onSpin = [&](const owl::Message& msg) { dialog.StepRealEdit(msg, EDIT, 0, 100, 0, 1); };
    RunDialog(dialog, [&](HWND dlg) {
        ASSERT_NE(GetDlgItem(dlg, SPIN), 0);
        SetDlgItemText(dlg, EDIT, "0");
        RECT spin = platform::test::DlgItemScreenRect(dlg, SPIN);
        // Two pixels below the top edge is within the upper half of the button, which steps up.
        int x = (spin.left + spin.right) / 2, upper = spin.top + 2;
        hl::MouseDown(x, upper);
        hl::RunUntilIdle();
        EXPECT_EQ(Text(dlg, EDIT), "   1"); // with the press
        // The clock stops one millisecond short of the repeat delay, so the next advance of 1 pins
        // the delay at exactly 500 ms.
        hl::Advance(499);
        EXPECT_EQ(Text(dlg, EDIT), "   1");
        hl::Advance(1);
        EXPECT_EQ(Text(dlg, EDIT), "   2"); // after 500 ms
        hl::Advance(50);
        EXPECT_EQ(Text(dlg, EDIT), "   3"); // then every 50 ms
        // 100 ms hold two repeats of 50 ms, taking the value from 3 to 5.
        hl::Advance(100);
        EXPECT_EQ(Text(dlg, EDIT), "   5");
        hl::MouseUp(x, upper);
        hl::RunUntilIdle();
        // This wait would be long enough for another first repeat, so an unchanged value proves
        // that the release stopped the timer.
        hl::Advance(500);
        EXPECT_EQ(Text(dlg, EDIT), "   5");
        // A click on the lower half steps down once.
        hl::Click(x, spin.bottom - 3);
        hl::RunUntilIdle();
        EXPECT_EQ(Text(dlg, EDIT), "   4");
    });
}

TEST_F(Dialogs, F1PerformsTheHelpButtonOnce) {
    HelpHookHandle = SetWindowsHookEx(WH_MSGFILTER, HelpHookProc, 0, 0);
    StepDialog dialog(parent, nullptr);
    // Two responders are queued for the same dialog. The first presses F1 and leaves the dialog
    // open, so that its message loop can pass the key to the message filter hook; the second then
    // ends it with OK.
    platform::AddModalResponder(platform::ModalKind::Dialog, "STEPTEST",
                                [&](HWND dlg, const std::string&) {
                                    SetFocus(GetDlgItem(dlg, EDIT));
                                    hl::PressKey(VK_F1);
                                });
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "STEPTEST",
        [&](HWND dlg, const std::string&) { SendMessage(dlg, WM_COMMAND, IDOK, 0); });
    dialog.Execute();
    // The hook is removed before the checks, because a failing ASSERT leaves the test at once and
    // would keep it installed for the tests that follow.
    UnhookWindowsHookEx(HelpHookHandle);
    HelpHookHandle = 0;
    const auto& calls = platform::RecordedHelpCalls();
    // The exact count shows that one key press gives one help call, and it guards the access to
    // calls[0] below.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HELP_KEY);
    EXPECT_EQ(calls[0].key, "Dialoge");
    EXPECT_EQ(calls[0].file, "Tessaril.hlp");
    EXPECT_NE(calls[0].page.find("dialogs.html"), std::string::npos);
}

TEST_F(Dialogs, F1WhileAHelpRequestRunsStartsNoSecond) {
    // This flag marks a help request as running. The fixture does not reset it, so the test has to
    // clear it itself.
    HelpHookBusy = 1;
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_F1;
    HelpHookHandle = SetWindowsHookEx(WH_MSGFILTER, HelpHookProc, 0, 0);
    // The hook procedure is called directly with a made-up F1 message, without any dialog. A
    // result of 0 means that the message was not swallowed.
    EXPECT_EQ(HelpHookProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&m)), 0);
    HelpHookBusy = 0;
    UnhookWindowsHookEx(HelpHookHandle);
    HelpHookHandle = 0;
    EXPECT_TRUE(platform::RecordedHelpCalls().empty());
}

} // namespace
