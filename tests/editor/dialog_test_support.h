// What the editor's dialog tests share: a parent window of the character
// window's class, a control's text, a click on a control as the user makes
// it, and a fixture with a headless screen and settings of its own.
#pragma once

#include "common/settings_record.h"
#include "document/document_dialogs.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/owl.h"
#include "platform/user/modal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaril_test {

class DialogParent : public owl::Window {
  public:
    DialogParent() : owl::Window(nullptr, "Parent") {}
    const char* ClassName() override { return "SV_FileWindow"; }
};

// The shown parent the dialogs open over.
inline std::unique_ptr<DialogParent> MakeDialogParent() {
    auto parent = std::make_unique<DialogParent>();
    parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    EXPECT_TRUE(parent->Create());
    return parent;
}

// Every dialog a test expected was opened; none is expected any more.
inline void EndDialogTest() {
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    platform::ClearModalResponders();
    SetDocumentDialogs(nullptr);
}

inline std::string DlgText(HWND dlg, int id) {
    HWND item = GetDlgItem(dlg, id);
    std::vector<char> buffer(static_cast<size_t>(std::max(GetWindowTextLength(item), 0)) + 1);
    GetDlgItemText(dlg, id, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// A click at the middle of a dialog's control, and what follows it.
inline void PressDlgItem(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    platform::headless::Advance(600); // no two presses make a double click
}

// A click at the middle of a list box's item, scrolled into view first.
inline void ClickListItem(HWND list, int index) {
    SendMessage(list, LB_SETTOPINDEX, index, 0);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    platform::headless::Click(p.x, p.y);
    platform::headless::RunUntilIdle();
    platform::headless::Advance(600);
}

// A headless screen with a window to open dialogs over, settings of the
// test's own, and no dialog or box left unanswered at the end.
class EditorDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        AppSettings = &settings;
        savedDirectory = platform::CurrentDirectory();
        parent = std::make_unique<owl::Window>(nullptr, "Parent");
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(parent->Create());
    }
    void TearDown() override {
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        parent.reset();
        AppSettings = nullptr;
        platform::ChangeDirectory(savedDirectory);
    }
    // `act` works in the next dialog of that template, as the user would.
    void On(const char* name, const std::function<void(HWND)>& act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [act](HWND dlg, const std::string&) { act(dlg); });
    }

    Settings settings;
    std::string savedDirectory;
    std::unique_ptr<owl::Window> parent;
};

} // namespace tessaril_test
