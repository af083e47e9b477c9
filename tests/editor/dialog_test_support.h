// What the editor's dialog tests share: a parent window of the character
// window's class, a control's text, and a click on a control as the user
// makes it.
#pragma once

#include "document/document_dialogs.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/owl.h"
#include "platform/user/modal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    char buffer[64] = {};
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

// A click at the middle of a dialog's control, and what follows it.
inline void PressDlgItem(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    platform::headless::Advance(600); // no two presses make a double click
}

} // namespace tessaril_test
