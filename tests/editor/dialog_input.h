// What the dialog tests do as a user: click a control, type over a field.
#pragma once

#include "platform/backend/headless.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessaril_test::input {

inline std::string ItemText(HWND dlg, int id) {
    char buffer[256] = {};
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

// A click at the middle of the control; no two presses make a double click.
inline void Press(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    platform::headless::Advance(600);
}

// Clicks into the field, selects its text and types over it.
inline void TypeInto(HWND dlg, int id, const char* text) {
    namespace hl = platform::headless;
    Press(dlg, id);
    hl::PressKey(VK_END);
    hl::KeyDown(VK_SHIFT);
    hl::PressKey(VK_HOME);
    hl::KeyUp(VK_SHIFT);
    hl::TypeText(text);
    hl::RunUntilIdle();
    ASSERT_EQ(ItemText(dlg, id), text);
}

} // namespace tessaril_test::input

#include "common/colour_scheme.h"
#include "common/dialog_base.h"
#include "document/document_dialogs.h"
#include "editor/editor_dialogs.h"
#include "platform/kernel.h"
#include "platform/user/modal.h"

namespace tessaril_test::input {

// A headless screen with the editor's dialogs and the up-down button
// library; the test's own windows go before TearDown ends.
class HeadlessDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        CreateDialogPositions();
        InstallEditorDialogs();
        // The pens the frame makes, by which the dialogs' figures are measured.
        SetUpColourScheme();
        svcc = LoadLibrary("SVCC.DLL");
        ASSERT_GE(svcc, 32) << "libsvcc.so beside the tests";
    }
    void TearDown() override {
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        SetDocumentDialogs(nullptr);
        FreeDialogPositions();
        FreeColorScheme();
        if (svcc >= 32)
            FreeLibrary(svcc);
    }
    // The responder for the template; `act` works in the dialog.
    static void Answer(const char* templateName, const std::function<void(HWND)>& act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, templateName,
                                    [act](HWND dlg, const std::string&) { act(dlg); });
    }
    HINSTANCE svcc = 0;
};

} // namespace tessaril_test::input

#include "document/char_document.h"
#include "tests/support/test_env.h"

namespace tessaril_test::input {

// The same with a document on a copy of NimbusSans.
class NimbusDialogTest : public HeadlessDialogTest {
  protected:
    void SetUp() override {
        HeadlessDialogTest::SetUp();
        auto copy = dir.Copy(tessaril_test::UrwFontDir() / "NimbusSans-Regular.pfb");
        dir.Copy(tessaril_test::FixturePath("urw-pfm/NimbusSans-Regular.pfm"));
        doc = CharDocument::InitWithFontFile();
        ASSERT_EQ(doc->OpenFontFile(copy.string()), 0);
    }
    void TearDown() override {
        doc.reset();
        HeadlessDialogTest::TearDown();
    }
    tessaril_test::ScratchFolder dir{"editordlg"};
    std::unique_ptr<CharDocument> doc;
};

} // namespace tessaril_test::input
