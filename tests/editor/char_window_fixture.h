// The character window as a user drives it: the program started with a
// copied URW font on its command line, the first window's record at hand,
// and the menus, keys and clicks that reach it through the real queue.
#pragma once

#include "common/edit_record.h"
#include "common/file_dialog_base.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "editor/char_chooser.h"
#include "editor/char_edit_view.h"
#include "editor/char_window.h"
#include "editor/editor_dialogs.h"
#include "editor/header_controls.h"
#include "editor/rulers.h"
#include "font/type1_font.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/services.h"
#include "platform/user/modal.h"
#include "shell/app_globals.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/main_application.h"
#include "shell/status_line.h"
#include "tests/editor/dialog_test_support.h"
#include "tests/support/test_env.h"
#include "tests/support/urw_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace hl = platform::headless;
namespace fs = std::filesystem;

constexpr const char* FONT = "NimbusSans-Regular";

// Every glyph's outline points in font units, as FreeType reads the file.
using Outlines = std::map<std::string, std::vector<FT_Vector>>;

inline Outlines ReadOutlines(const fs::path& pfb) {
    Outlines result;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return result;
    FT_Face face = nullptr;
    if (FT_New_Face(library, pfb.c_str(), 0, &face) == 0) {
        for (FT_Long i = 0; i < face->num_glyphs; ++i) {
            char name[128] = "";
            FT_Get_Glyph_Name(face, static_cast<FT_UInt>(i), name, sizeof name);
            if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE) != 0)
                continue;
            const FT_Outline& o = face->glyph->outline;
            result[name].assign(o.points, o.points + o.n_points);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return result;
}

class CharWindowRun : public testing::Test {
  protected:
    void SetUp() override {
        tessaril_test::SetConfigHome(config.path());
        InstallScreen();
        platform::RegisterDialogClasses();
        platform::test::ClearMessageBoxRecords();
        InitUtilityDefaults();
        InstallEditorDialogs();
        pfb = fonts.Copy(urw_fonts::PFB_DIR / (std::string(FONT) + ".pfb"));
        fonts.Copy(tessaril_test::FixturePath(std::string("urw-pfm/") + FONT + ".pfm"));
        ChildBuilders = {};
        ChildBuilders.OpenDialog = RunFontOpenDialog;
        InstallCharWindowBuilders();
        ProgramArguments = {StartFile().string()};
        app = std::make_unique<MainApplication>("Tessaril");
        ASSERT_TRUE(app->InitInstance());
        frame = static_cast<FrameWindow*>(app->MainWindow);
        AppSettings->AutoCharOpen = 0;
        AppSettings->AutoFileOpen = 0;
        AppSettings->LoadCharString = "A";
        AppSettings->RasterOn = 0;
        AppSettings->Scales = 1;
        BeforeOpen();
        app->RunUntilIdle();
        window = dynamic_cast<CharWindow*>(frame->GetActiveChild());
        if (!Opens())
            return;
        ASSERT_NE(window, nullptr);
        record = window->Record;
    }
    // The screen the program runs on.
    virtual void InstallScreen() { platform::UseHeadlessBackend(1024, 768); }
    virtual fs::path StartFile() { return pfb; }
    virtual bool Opens() { return true; }
    void TearDown() override {
        // Whatever a test left changed is thrown away at the end.
        platform::test::AnswerMessageBox("", IDNO, 20);
        app.reset();
        platform::ClearModalResponders();
        ChildBuilders = {};
        ProgramArguments.clear();
    }
    // Before the frame opens the file on its start-up.
    virtual void BeforeOpen() {}

    // The command as the user chooses it in the menu bar, opened with F10.
    void Command(UINT id) {
        ASSERT_NE(GetMenuState(GetMenu(frame->Handle()), id, MF_BYCOMMAND), UINT(-1)) << id;
        platform::AddModalResponder(
            platform::ModalKind::PopupMenu, "*",
            [id](HWND, const std::string&) { EXPECT_TRUE(platform::ChooseMenuItem(id)) << id; });
        hl::PressKey(VK_F10);
        app->RunUntilIdle();
    }
    void Key(UINT vk) {
        hl::PressKey(vk);
        app->RunUntilIdle();
    }
    void Keys(std::initializer_list<UINT> held, UINT vk) {
        for (UINT k : held)
            hl::KeyDown(k);
        hl::PressKey(vk);
        for (UINT k : held)
            hl::KeyUp(k);
        app->RunUntilIdle();
    }

    HWND ViewWindow() const { return window->View->Handle(); }
    // The screen point where a glyph point (font units) is drawn.
    POINT ScreenPointOf(int x, int y) {
        window->View->SyncViewState();
        GlyphDCScope dc(*record, ViewWindow());
        POINT p{LogicalToDeviceX(record->CurrentDC, x * 8),
                LogicalToDeviceY(record->CurrentDC, y * 8)};
        ClientToScreen(ViewWindow(), &p);
        return p;
    }
    // Font units per device pixel along x at the present zoom.
    double UnitsPerPixel() {
        window->View->SyncViewState();
        GlyphDCScope dc(*record, ViewWindow());
        return (DeviceToLogicalX(record->CurrentDC, 1000) -
                DeviceToLogicalX(record->CurrentDC, 0)) /
               8000.0;
    }
    std::vector<std::string> ListLines() {
        std::vector<std::string> lines;
        HWND list = window->CommandLines->Handle();
        int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            auto* text = reinterpret_cast<const char*>(SendMessage(list, LB_GETITEMDATA, i, 0));
            lines.push_back(text ? text : "");
        }
        return lines;
    }
    std::string Caption() {
        char text[256] = "";
        GetWindowText(window->Handle(), text, sizeof text);
        return text;
    }
    // The first line command of the character, whose end node the tests drag.
    OutlineCommand* FirstLine() {
        for (OutlineCommand* c : record->CommandList)
            if (c->Kind == KIND_RLINETO || c->Kind == KIND_HLINETO || c->Kind == KIND_VLINETO)
                return c;
        return nullptr;
    }
    // Clicks the end node of the first line command and nudges it one unit to the right.
    void NudgeFirstLine() {
        if (window->View->FillDisplay)
            Key(VK_SPACE);
        OutlineCommand* line = FirstLine();
        ASSERT_NE(line, nullptr);
        ClickAt(ScreenPointOf(line->P1.x, line->P1.y));
        Key(VK_RIGHT);
        ASSERT_TRUE(record->CharacterModified);
    }
    void Drag(POINT from, POINT to) {
        hl::MouseMove(from.x, from.y);
        hl::MouseDown(from.x, from.y);
        app->RunUntilIdle();
        for (int i = 1; i <= 4; ++i)
            hl::MouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        app->RunUntilIdle();
        hl::MouseUp(to.x, to.y);
        app->RunUntilIdle();
        hl::Advance(600); // no double click with the next press
    }
    void ClickAt(POINT p) {
        hl::MouseMove(p.x, p.y);
        hl::Click(p.x, p.y);
        app->RunUntilIdle();
        hl::Advance(600);
    }
    int BoxesWith(const std::string& part) {
        int n = 0;
        for (const auto& box : platform::test::MessageBoxRecords())
            if (box.text.find(part) != std::string::npos)
                ++n;
        return n;
    }

    tessaril_test::ScratchFolder config{"charwin-config"};
    tessaril_test::ScratchFolder fonts{"charwin-fonts"};
    fs::path pfb;
    std::unique_ptr<MainApplication> app;
    FrameWindow* frame = nullptr;
    CharWindow* window = nullptr;
    EditRecord* record = nullptr;
};
