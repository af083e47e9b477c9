// What the tests of the glyph previews and the character dialogs share: a
// headless screen with the colour scheme, a URW font opened through a
// document from a copy in a scratch folder, a parent window standing in for
// the character window (it carries out the chooser's requests on the
// document), and user-level input helpers.
#pragma once

#include "common/colour_scheme.h"
#include "common/dialog_base.h"
#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "document/document_dialogs.h"
#include "editor/char_chooser_metrics.h"
#include "editor/editor_dialogs.h"
#include "font/clipboard_formats.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/menus.h"
#include "platform/user/modal.h"
#include "tests/support/test_env.h"
#include "tests/support/urw_fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyph_dialogs {

namespace hl = platform::headless;

// Stands in for the character window: the chooser's requests reach the
// document as the window's dispatch sends them.
class StandInWindow : public owl::Window {
  public:
    StandInWindow() : owl::Window(nullptr, "Character") {
        Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 1000;
        Attr.H = 740;
    }
    const char* ClassName() override { return "SV_FileWindow"; }

    CharDocument* Document = nullptr;
    std::vector<UINT> Requests; // UM_EXECCOMMAND ids, UM_NEWCHARWINDOW as 0
    int PreviewDoubleClicks = 0;
    int SampleClicks = 0;

    OWL_DECLARE_RESPONSE_TABLE()
    void UMExecCommand(owl::Message& msg) {
        const UINT id = static_cast<UINT>(msg.WParam);
        Requests.push_back(id);
        owl::Message result;
        if (!Document)
            return;
        if (id == 307)
            Document->DeleteChosenCharacter(result);
        else if (id == 121)
            Document->DuplicateCharacter(result, Handle());
        else if (id == 4032 && AppClipboard) {
            GlyphProgram program("", 1000);
            if (Document->Font->LoadCharstring(Document->Record->ChosenCharacterName, program) == 0)
                AppClipboard->PutClipboardCharacter(program);
        } else if (id == 2002 && AppClipboard) {
            // As the document's paste: the clipboard's glyph stored under
            // a new name, which becomes the chosen one.
            GlyphProgram program("pasted", 1000);
            if (AppClipboard->GetClipboardCharacter(program) == 0 &&
                Document->Font->StoreGlyph("pasted", program, true) == 0) {
                Document->Record->ChosenCharacterName = "pasted";
                ChooserMode = 1;
            }
        }
    }
    void UMNewCharWindow(owl::Message&) { Requests.push_back(0); }
    void UMPreviewDblClk(owl::Message&) { ++PreviewDoubleClicks; }
    void UMSampleClick(owl::Message&) { ++SampleClicks; }
};

inline OWL_DEFINE_RESPONSE_TABLE(StandInWindow, owl::Window,
                                 owl::OnMessage(UM_EXECCOMMAND, &StandInWindow::UMExecCommand),
                                 owl::OnMessage(UM_NEWCHARWINDOW, &StandInWindow::UMNewCharWindow),
                                 owl::OnMessage(UM_PREVIEWDBLCLK, &StandInWindow::UMPreviewDblClk),
                                 owl::OnMessage(UM_SAMPLEPREVIEWCLICK,
                                                &StandInWindow::UMSampleClick));

class GlyphDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::RegisterDialogClasses();
        platform::SetExternalLaunchMode(platform::ExternalLaunchMode::Record);
        platform::ClearRecordedLaunches();
        platform::test::ClearMessageBoxRecords();
        SetUpColourScheme();
        CreateDialogPositions();
        ComputeChooserCellSize();
        ChooserMode = 1;
        window = new StandInWindow();
        ASSERT_TRUE(window->Create());
        hl::RunUntilIdle();
        InstallEditorDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        SetDocumentDialogs(nullptr);
        delete AppClipboard;
        AppClipboard = nullptr;
        document.reset();
        delete window;
        FreeDialogPositions();
        FreeColorScheme();
    }
    // Opens a copy of the URW font with its PFM as the window's document.
    CharDocument& Open(const std::string& stem = "NimbusSans-Regular") {
        std::filesystem::path copy = dir.Copy(urw_fonts::PFB_DIR / (stem + ".pfb"));
        dir.Copy(tessaril_test::FixturePath("urw-pfm/" + stem + ".pfm"), stem + ".pfm");
        document = CharDocument::InitWithFontFile();
        EXPECT_EQ(document->OpenFontFile(copy.string()), 0);
        document->Record->OwnerWindow = window->Handle();
        window->Document = document.get();
        return *document;
    }
    EditRecord& Record() { return *document->Record; }
    Type1Font& Font() { return *document->Font; }
    // `act` works in the dialog of that template as the user would, once
    // what the last step set going (a command a menu posted) is done.
    void When(const char* templateName, std::function<void(HWND)> act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, templateName,
                                    [act](HWND dlg, const std::string&) {
                                        hl::RunUntilIdle();
                                        act(dlg);
                                    });
    }

    tessaril_test::ScratchFolder dir{"glyphdialogs"};
    std::unique_ptr<CharDocument> document;
    StandInWindow* window = nullptr;
};

// A click as the user makes it, and time for no double click to follow.
inline void ClickAt(int x, int y) {
    hl::Click(x, y);
    hl::Advance(600);
}
inline void Press(HWND dlg, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    hl::Advance(600);
}
inline void Key(UINT vk) {
    hl::PressKey(vk);
    hl::RunUntilIdle();
}
// A click on the menu bar's item at `barPosition`, then on the item of
// that command in the menu that opens (or in a submenu below it). The
// click is queued: the dialog's loop runs the menu after the step returns.
inline void ChooseFromMenu(HWND dlg, int barPosition, UINT command) {
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*",
                                [command](HWND, const std::string&) {
                                    EXPECT_TRUE(platform::ChooseMenuItem(command)) << command;
                                });
    RECT r;
    ASSERT_TRUE(platform::MenuBarItemRect(dlg, barPosition, &r));
    hl::MoveClock(600); // no double click with the click before
    hl::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
// The text of an edit or a drop-down combo's edit field replaced by typing:
// a click into it, Shift+Home from its end, then the keys.
inline void TypeInto(HWND dlg, int id, const std::string& text) {
    RECT r = platform::test::DlgItemScreenRect(dlg, id);
    ClickAt(r.left + 8, r.top + 6);
    Key(VK_END);
    hl::KeyDown(VK_SHIFT);
    hl::PressKey(VK_HOME);
    hl::KeyUp(VK_SHIFT);
    if (text.empty())
        hl::PressKey(VK_DELETE);
    else
        hl::TypeText(text.c_str());
    hl::RunUntilIdle();
}
inline std::string Text(HWND window) {
    char buffer[512] = "";
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}
inline std::string ItemText(HWND dlg, int id) {
    char buffer[512] = "";
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}
// The glyph preview among a dialog's children.
inline HWND PreviewOf(HWND dlg) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = "";
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == "SV_PreviewWindow")
            return c;
    }
    return 0;
}
// Client pixels of a window that differ from its top-left pixel's colour.
inline int InkPixels(HWND window) {
    RECT rc;
    GetClientRect(window, &rc);
    const uint32_t background = hl::ClientPixel(window, 1, 1);
    int ink = 0;
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            ink += hl::ClientPixel(window, x, y) != background;
    return ink;
}
// Leftmost and rightmost client column with ink; -1 for none.
inline std::pair<int, int> InkColumns(HWND window) {
    RECT rc;
    GetClientRect(window, &rc);
    const uint32_t background = hl::ClientPixel(window, 1, 1);
    int left = -1, right = -1;
    for (int x = 0; x < rc.right; ++x)
        for (int y = 0; y < rc.bottom; ++y)
            if (hl::ClientPixel(window, x, y) != background) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace glyph_dialogs
