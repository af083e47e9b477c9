// The file-name dialog: folders and files listed with a mask, folders and
// masks typed into the name entered, the default extension, double clicks
// and the OK button following the name edit.
#include "common/file_dialog_base.h"

#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace hl = platform::headless;
namespace fs = std::filesystem;

namespace {

// Unlike captions, which these tests never read, the ids matter: they are the ones FileDialogBase
// looks for.
platform::DialogItemTemplate Item(const char* cls, int id, DWORD style, int x, int y, int cx,
                                  int cy) {
    platform::DialogItemTemplate it;
    it.className = cls;
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

platform::ModuleResources& TestResources() {
    static platform::ModuleResources res = [] {
        platform::ModuleResources r;
        // Two templates come out of one layout. SAVETEST lacks the file list, which is how the
        // dialog is tried with folders only.
        for (bool withFiles : {true, false}) {
            platform::DialogTemplate t;
            t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
            t.caption = "Open";
            t.cx = 220;
            t.cy = 120;
            t.items = {
                Item("EDIT", ID_FILE_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 6, 150, 12),
                Item("STATIC", ID_FOLDER_TEXT, SS_LEFT, 6, 22, 150, 10),
                Item("LISTBOX", ID_FOLDER_LIST, LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL, 82,
                     36, 74, 76),
                Item("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 164, 6, 50, 14),
                Item("BUTTON", IDCANCEL, WS_TABSTOP, 164, 24, 50, 14),
            };
            // LBS_NOTIFY is needed for the double-click notification, and LBS_SORT gives the fixed
            // order that the tests compare with.
            if (withFiles)
                t.items.push_back(Item("LISTBOX", ID_FILE_LIST,
                                       LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL, 6, 36, 70,
                                       76));
            platform::NamedResource<platform::DialogTemplate> d;
            d.id.name = withFiles ? "FILETEST" : "SAVETEST";
            d.value = t;
            r.dialogs.push_back(d);
        }
        return r;
    }();
    return res;
}

// Every test gets a scratch folder with a.pfb, B.PFB, c.afm and d.afm, and a subfolder Sub holding
// e.pfb. The expected lists below all follow from these names.
class FileDialog : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterModuleResources(platform::ProgramInstance(), &TestResources());
        ScreenWidth = 1024;
        ScreenHeight = 768;
        // The current directory belongs to the whole process, so it is remembered here and put
        // back in TearDown, while the scratch folder object still exists.
        saved = platform::CurrentDirectory();
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before a dialog lists it.
        for (const char* name : {"a.pfb", "B.PFB", "c.afm", "d.afm"})
            std::ofstream(folder.path() / name) << "x";
        fs::create_directory(folder.path() / "Sub");
        std::ofstream(folder.path() / "Sub" / "e.pfb") << "x";
        parent = new owl::Window(nullptr, "Parent");
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(parent->Create());
    }
    void TearDown() override {
        platform::ClearModalResponders();
        delete parent;
        platform::ChangeDirectory(saved);
        platform::UseHeadlessBackend(1024, 768);
    }
    // The buffer goes in as the starting path or mask and comes back holding the chosen path after
    // OK. The result tells how the dialog ended: IDOK if act made it accept a name, otherwise
    // IDCANCEL from the responder below.
    int Run(const char* name, std::string& buffer, const std::function<void(HWND)>& act) {
        FileDialogBase dialog(parent, name, &buffer, nullptr);
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [&](HWND dlg, const std::string&) {
                                        act(dlg);
                                        // A dialog that has accepted a name may already be hidden
                                        // or destroyed, and only one that is still showing is
                                        // cancelled. Without this a test that leaves the dialog
                                        // open would never return from Execute.
                                        if (IsWindow(dlg) && IsWindowVisible(dlg))
                                            SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
                                    });
        return dialog.Execute();
    }
    static std::vector<std::string> List(HWND dlg, int id) {
        std::vector<std::string> items;
        int n = static_cast<int>(SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
        // A count of 0 or LB_ERR, which is -1, skips the loop and gives an empty list.
        for (int i = 0; i < n; ++i) {
            char buffer[256] = {};
            SendDlgItemMessage(dlg, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
            items.push_back(buffer);
        }
        return items;
    }
    static std::string Text(HWND dlg, int id) {
        char buffer[256] = {};
        GetDlgItemText(dlg, id, buffer, sizeof buffer);
        return buffer;
    }
    // The command goes straight to the dialog and not through the button, so it arrives even if
    // the button is disabled.
    static void Ok(HWND dlg) { SendMessage(dlg, WM_COMMAND, IDOK, 0); }
    std::string Folder() const { return folder.path().string(); }

    tessaril_test::ScratchFolder folder{"file-dialog"};
    std::string saved;
    owl::Window* parent = nullptr;
};

using Items = std::vector<std::string>;

// The starting path is split at its last slash into the folder text and the name edit. The mask
// ignores case, so *.pfb also finds B.PFB, and it does not filter the folders.
TEST_F(FileDialog, ListsTheFilesOfTheMaskAndTheFolders) {
    std::string buffer = Folder() + "/*.pfb";
    EXPECT_EQ(Run("FILETEST", buffer,
                  [&](HWND dlg) {
                      EXPECT_EQ(List(dlg, ID_FILE_LIST), (Items{"a.pfb", "B.PFB"}));
                      EXPECT_EQ(List(dlg, ID_FOLDER_LIST), (Items{"[..]", "[Sub]"}));
                      EXPECT_EQ(Text(dlg, ID_FILE_NAME), "*.pfb");
                      EXPECT_EQ(Text(dlg, ID_FOLDER_TEXT), Folder());
                  }),
              IDCANCEL);
}

// The default extension comes from the starting name. Here that is a mask, so nothing is appended
// and newfont stays as typed.
TEST_F(FileDialog, ANameWithoutExtensionGetsNoneFromAMask) {
    std::string buffer = Folder() + "/*.pfb";
    EXPECT_EQ(Run("FILETEST", buffer,
                  [&](HWND dlg) {
                      SetDlgItemText(dlg, ID_FILE_NAME, "newfont");
                      Ok(dlg);
                  }),
              IDOK);
    EXPECT_EQ(buffer, Folder() + "/newfont");
}

// The starting file table.krn supplies .krn, so Tight becomes Tight.krn.
TEST_F(FileDialog, ABareNameGetsTheExtensionOfTheStartingFile) {
    std::string buffer = Folder() + "/table.krn";
    EXPECT_EQ(Run("FILETEST", buffer,
                  [&](HWND dlg) {
                      SetDlgItemText(dlg, ID_FILE_NAME, "Tight");
                      Ok(dlg);
                  }),
              IDOK);
    // The name keeps its case: the file system tells Tight from tight.
    EXPECT_EQ(buffer, Folder() + "/Tight.krn");
}

TEST_F(FileDialog, AFolderOrAMaskTypedIsEnteredAndTheDialogStays) {
    std::string buffer = Folder() + "/*.pfb";
    EXPECT_EQ(Run("FILETEST", buffer,
                  [&](HWND dlg) {
                      SetDlgItemText(dlg, ID_FILE_NAME, "Sub");
                      Ok(dlg);
                      // ASSERT leaves only this lambda, after which Run still closes the dialog.
                      ASSERT_TRUE(IsWindowVisible(dlg));
                      EXPECT_EQ(Text(dlg, ID_FOLDER_TEXT), Folder() + "/Sub");
                      EXPECT_EQ(List(dlg, ID_FILE_LIST), (Items{"e.pfb"}));
                      SetDlgItemText(dlg, ID_FILE_NAME, "../*.afm");
                      Ok(dlg);
                      ASSERT_TRUE(IsWindowVisible(dlg));
                      EXPECT_EQ(List(dlg, ID_FILE_LIST), (Items{"c.afm", "d.afm"}));
                      EXPECT_EQ(Text(dlg, ID_FILE_NAME), "*.afm");
                      // A folder that does not exist changes nothing.
                      SetDlgItemText(dlg, ID_FILE_NAME, "nowhere/*.afm");
                      Ok(dlg);
                      // The missing folder must neither close the dialog nor change the list left
                      // by the step before.
                      EXPECT_TRUE(IsWindowVisible(dlg));
                      EXPECT_EQ(List(dlg, ID_FILE_LIST), (Items{"c.afm", "d.afm"}));
                  }),
              IDCANCEL);
}

TEST_F(FileDialog, DoubleClicksEnterFoldersAndChooseFiles) {
    std::string buffer = Folder() + "/*.pfb";
    EXPECT_EQ(Run("FILETEST", buffer,
                  [&](HWND dlg) {
                      HWND folders = GetDlgItem(dlg, ID_FOLDER_LIST);
                      // The list is sorted with [..] at index 0, so [Sub] is at 1. Selecting by
                      // message sends no notification, so the double click is sent separately.
                      SendMessage(folders, LB_SETCURSEL, 1, 0); // [Sub]
                      SendMessage(dlg, WM_COMMAND, ID_FOLDER_LIST, MAKELONG(folders, LBN_DBLCLK));
                      EXPECT_EQ(List(dlg, ID_FILE_LIST), (Items{"e.pfb"}));
                      HWND files = GetDlgItem(dlg, ID_FILE_LIST);
                      SendMessage(files, LB_SETCURSEL, 0, 0);
                      SendMessage(dlg, WM_COMMAND, ID_FILE_LIST, MAKELONG(files, LBN_DBLCLK));
                      hl::RunUntilIdle();
                  }),
              IDOK);
    // The path is put together from the folder entered and the file chosen, not from the folder
    // the dialog started in.
    EXPECT_EQ(buffer, Folder() + "/Sub/e.pfb");
}

TEST_F(FileDialog, OkFollowsTheNameEdit) {
    std::string buffer = Folder() + "/*.pfb";
    Run("FILETEST", buffer, [&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, ID_FILE_NAME);
        SetFocus(edit);
        // The range 0 to -1 selects the whole text, so a single Delete empties the edit.
        SendMessage(edit, EM_SETSEL, 0, -1);
        hl::PressKey(VK_DELETE);
        // The key is handled only when the queue runs, and the button changes in response to the
        // edit's own notification.
        hl::RunUntilIdle();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        hl::TypeText("x");
        hl::RunUntilIdle();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    });
}

// With no file list in the template the dialog must still fill the folders and accept the starting
// name, giving the path back unchanged.
TEST_F(FileDialog, WithoutAFileListOnlyFoldersAreListed) {
    std::string buffer = Folder() + "/font.pfb";
    EXPECT_EQ(Run("SAVETEST", buffer,
                  [&](HWND dlg) {
                      EXPECT_EQ(List(dlg, ID_FOLDER_LIST), (Items{"[..]", "[Sub]"}));
                      EXPECT_EQ(Text(dlg, ID_FILE_NAME), "font.pfb");
                      Ok(dlg);
                  }),
              IDOK);
    EXPECT_EQ(buffer, Folder() + "/font.pfb");
}

TEST_F(FileDialog, PathPieces) {
    EXPECT_EQ(FileNameOf("/a/b/c.pfb"), "c.pfb");
    EXPECT_EQ(FileNameOf("c.pfb"), "c.pfb");
    // The extension starts at the first dot of the file name, so c.tar.gz gives .tar.gz and not
    // .gz. Dots in folder names do not count, which the a.b folder checks here and in the next
    // line.
    EXPECT_EQ(ExtensionOf("/a.b/c.tar.gz"), ".tar.gz");
    EXPECT_EQ(ExtensionOf("/a.b/c"), "");
    EXPECT_TRUE(HasWildcards("/x/?.pfb"));
    EXPECT_FALSE(HasWildcards("/x/a.pfb"));
}

} // namespace
