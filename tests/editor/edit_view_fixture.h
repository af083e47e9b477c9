// What the edit view tests share: a headless screen with the colour scheme,
// a URW font copied to a scratch folder and opened with "A" loaded, and a
// plain top window that hosts the view (and rulers) and notes every private
// message they send it.
#pragma once

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/window_routines.h"
#include "document/char_document.h"
#include "editor/char_edit_view.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/owl.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace tessaril_test {

struct SeenMessage {
    UINT msg;
    WPARAM wp;
};

// Stands in for the character window: it only notes what reaches it.
class ViewHost : public owl::Window {
  public:
    ViewHost() : owl::Window(nullptr, "host") {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = 900;
        Attr.H = 700;
    }
    const char* ClassName() override { return "EditViewTestHost"; }
    std::vector<SeenMessage> Seen;
    // The private messages seen, without the drags and refreshes that every
    // move and scroll brings, unless asked for.
    std::vector<UINT> Protocol(bool withMoves = true) const {
        std::vector<UINT> out;
        for (const SeenMessage& m : Seen)
            if (withMoves || (m.msg != UM_VIEWDRAG && m.msg != UM_REFRESH &&
                              m.msg != UM_REPAINTRULERS && m.msg != UM_TOOLHOVER))
                out.push_back(m.msg);
        return out;
    }

  protected:
    LRESULT DefaultProcedure(const owl::Message& msg) override {
        if (msg.Msg >= WM_USER || msg.Msg == WM_KEYDOWN || msg.Msg == WM_KEYUP)
            Seen.push_back({msg.Msg, msg.WParam});
        return owl::Window::DefaultProcedure(msg);
    }
};

class EditViewTest : public testing::Test {
  public:
    static constexpr int VIEW_W = 600, VIEW_H = 500;

  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1024, 768);
        platform::test::ClearMessageBoxRecords();
        SetUpColourScheme();
        std::filesystem::path src = UrwFontDir() / "NimbusSans-Regular.pfb";
        std::filesystem::path copy = dir_.Copy(src);
        dir_.Copy(FixturePath("urw-pfm/NimbusSans-Regular.pfm"), copy.stem().string() + ".pfm");
        doc = CharDocument::InitWithFontFile();
        ASSERT_EQ(doc->OpenFontFile(copy.string()), 0);
        ASSERT_EQ(doc->LoadCharacter("A"), 0);
        record = doc->GetEditRecord();
        app = std::make_unique<owl::Application>("editview");
        host = new ViewHost();
        view = new CharEditView(*record, doc->GetFont(), host);
        view->Attr.X = 40;
        view->Attr.Y = 30;
        view->Attr.W = VIEW_W;
        view->Attr.H = VIEW_H;
        view->FillDisplay = 0;
        app->MainWindow = host;
        ASSERT_TRUE(app->InitInstance());
        view->CentreOnFontBox();
        view->SyncViewState();
        view->RebuildCanvasItems();
        view->RedrawCanvas();
        Run();
        host->Seen.clear();
    }
    void TearDown() override {
        app.reset();
        doc.reset();
        FreeColorScheme();
        platform::UseHeadlessBackend(640, 480);
    }

    void Run() { platform::headless::RunUntilIdle(); }
    // The view's client point in screen pixels.
    POINT Screen(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(view->Handle(), &p);
        return p;
    }
    // A point in eighths (as the display items hold them) in client pixels.
    POINT DeviceOf(int x8, int y8) {
        view->SyncViewState();
        HDC dc = GetDC(view->Handle());
        SetGlyphMapping(*record, dc);
        POINT p{x8, y8};
        LPtoDP(dc, &p, 1);
        ReleaseDC(view->Handle(), dc);
        return p;
    }
    uint32_t Pixel(int x, int y) { return platform::headless::ClientPixel(view->Handle(), x, y); }
    // Client pixels of exactly this colour.
    int CountPixels(uint32_t rgb) {
        int n = 0;
        RECT rc;
        GetClientRect(view->Handle(), &rc);
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                n += Pixel(x, y) == rgb;
        return n;
    }

    ScratchFolder dir_{"editview"};
    std::unique_ptr<CharDocument> doc;
    EditRecord* record = nullptr;
    std::unique_ptr<owl::Application> app;
    ViewHost* host = nullptr;
    CharEditView* view = nullptr;
};

constexpr uint32_t RgbOf(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace tessaril_test
