// A running program with NimbusSans-Regular open in a stand-in character
// window, whose request opens the real kerning window; helpers that click
// its controls and press keys as the user does.
#pragma once

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "font/encoding_table.h"
#include "font/font_document.h"
#include "font/kern_pair_list.h"
#include "kerning/kern_window.h"
#include "kerning/pair_view.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/owl.h"
#include "platform/user/modal.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/main_application.h"
#include "tests/kerning/kern_fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kern_window_test {

namespace hl = platform::headless;

// The character window of the font as far as the kerning window needs one:
// it asks for the kerning window and takes the commands passed to it.
class CharWindowStandIn : public owl::MDIChild {
  public:
    explicit CharWindowStandIn(owl::MDIFrame* frame) : MDIChild(frame, "chars") {}
    const char* ClassName() override { return "SV_FileWindow"; }
    OWL_DECLARE_RESPONSE_TABLE()
    void UMExecCommand(owl::Message& msg) { Commands.push_back(static_cast<UINT>(msg.WParam)); }
    std::vector<UINT> Commands;
};

class DocumentStandIn : public FontDocument {
  public:
    EditRecord* Record = nullptr;
    HWND Window = 0;
    EditRecord* GetEditRecord() override { return Record; }
    int QuerySaveCharacter() override { return QUERY_ANSWER_NO; }
    void RebuildCommandList() override {}
    void ReloadComposite() override {}
    void RebuildViews() override {}
    void RefreshGuideCommands() override {}
    int SuspendCharacter() override { return 0; }
    int ResumeCharacter() override { return 0; }
    int CloseOtherViews(HWND) override { return 0; }
    void CloseCharacterIfNamed(const std::string&) override {}
    HWND FirstWindow() override { return Window; }
};

// The first child of `parent` whose window class is `className`.
HWND ChildOfClass(HWND parent, const char* className);

class KerningWindow : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the kerning window the way a character window asks for it.
    void OpenKernWindow(const std::string& sample = "AVATAR To");
    Type1Font& Font() { return *open->font; }
    EditRecord& Record() { return open->record; }
    HWND Kern() const { return kern ? kern->Handle() : 0; }
    HWND Item(int id) const { return GetDlgItem(Kern(), id); }
    // A click at the middle of a header control.
    void ClickControl(int id);
    void Key(UINT vk);
    // A key with a modifier held (VK_CONTROL, VK_SHIFT, VK_MENU).
    void KeyWith(UINT modifier, UINT vk);
    // The pair in the window, as "left right".
    std::string Pair() const;
    std::string AmountShown() const;
    int16_t StoredAmount(const std::string& left, const std::string& right) const;
    void SetStored(const std::string& left, const std::string& right, int16_t value);
    // A right-button drag of dx pixels in the pair view.
    void DragInPairView(int dx);
    // Answers the dialog of the template `name` when it opens.
    void OnDialog(const char* name, std::function<void(HWND)> act);
    // Chooses a command in the menu bar of the window `owner` (F10).
    static void ChooseFromMenu(HWND owner, UINT id);
    static void Press(HWND dialog, int id);
    static std::string Text(HWND dialog, int id);
    void Run() { app->RunUntilIdle(); }

    tessaril_test::ScratchFolder dir{"kernwin"};
    std::unique_ptr<kern_test::OpenFont> open;
    std::unique_ptr<MainApplication> app;
    FrameWindow* frame = nullptr;
    CharWindowStandIn* chars = nullptr;
    DocumentStandIn document;
    KernWindow* kern = nullptr;
};

} // namespace kern_window_test
