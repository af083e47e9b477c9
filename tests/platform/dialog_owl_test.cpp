// The class library's dialog objects run on the dialog manager: Execute makes
// the dialog from its template, Enter reaches the object's OK and the result
// comes back; a modeless dialog gets the keyboard interface from the loop hook.
#include "platform/owl.h"
#include "tests/platform/dialog_fixture.h"

using namespace dialog_test;

namespace {

class OwlDialogs : public DialogTest {};

TEST_F(OwlDialogs, ExecuteRunsTheTemplateAndEnterEndsWithOk) {
    Add("OWLDLG",
        Template("Owl", 150, 60,
                 {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12),
                  Item("BorBtn", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 30, 40, 14),
                  Item("BorBtn", "Cancel", IDCANCEL, WS_TABSTOP, 60, 30, 40, 14)}));
    owl::Dialog ok(nullptr, "OWLDLG");
    Script(platform::ModalKind::Dialog, "OWLDLG", {[](HWND d) {
               EXPECT_EQ(GetFocus(), GetDlgItem(d, 100));
               hl::PressKey(VK_RETURN);
           }});
    EXPECT_EQ(ok.Execute(), IDOK);
    owl::Dialog cancel(nullptr, "OWLDLG");
    Script(platform::ModalKind::Dialog, "OWLDLG", {[](HWND) { hl::PressKey(VK_ESCAPE); }});
    EXPECT_EQ(cancel.Execute(), IDCANCEL);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(OwlDialogs, AModelessObjectHearsItsWindowGo) {
    Add("OWLMODELESS",
        Template("Owl", 150, 60, {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12)}));
    owl::Dialog d(nullptr, "OWLMODELESS");
    ASSERT_TRUE(d.Create());
    HWND h = d.Handle();
    ASSERT_TRUE(IsWindow(h));
    DestroyWindow(h); // not through the object: WM_NCDESTROY unbinds it
    EXPECT_EQ(d.Handle(), 0);
}

TEST_F(OwlDialogs, TheLoopHookGivesModelessDialogsTheirKeys) {
    Add("MODELESS", Template("Modeless", 150, 60,
                             {Item("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 8, 8, 60, 12),
                              Item("EDIT", "", 101, WS_BORDER | WS_TABSTOP, 8, 24, 60, 12)}));
    HWND d = CreateDialogParam(0, "MODELESS", 0, RecordingProc, 0);
    ASSERT_TRUE(d);
    ShowWindow(d, SW_SHOWNORMAL);
    ASSERT_TRUE(owl::MessageLoopHooks().IsDialogMessage);
    hl::PressKey(VK_TAB);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (!owl::MessageLoopHooks().IsDialogMessage(d, m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
    DestroyWindow(d);
}

} // namespace
