// The character window's background commands as the user works them: a
// picture file loaded behind the character through the bitmap dialog and
// its file dialog, drawn in the view, traced through the Autotrace dialog
// and taken back with Undo; the template dialog; Cancel restoring the layer.
#include "common/colour_scheme.h"
#include "exchange/autotrace_dialog.h"
#include "exchange/background_dialogs.h"
#include "exchange/background_layer.h"
#include "tests/editor/char_window_fixture.h"
#include "tests/editor/dialog_input.h"
#include "tests/exchange/picture_test_support.h"

#include <functional>
#include <string>

namespace {

using tessaril_test::input::ItemText;
using tessaril_test::input::Press;
using tessaril_test::input::TypeInto;

// "Tessaril" set in a serif face, 397 x 100 pixels: eleven contours, as
// potrace finds them.
constexpr const char* PICTURE = "pictures/netpbm.bmp";
constexpr int PICTURE_CONTOURS = 11;

uint32_t RgbOf(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class BackgroundTrace : public CharWindowRun {
  protected:
    void On(const char* name, const std::function<void(HWND)>& act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [act](HWND dlg, const std::string&) { act(dlg); });
    }
    BackgroundLayer& Layer() { return *window->View->Layer; }
    int Contours() {
        int n = 0;
        for (OutlineCommand* c : record->CommandList)
            n += c->Kind == KIND_CLOSEPATH;
        return n;
    }
    // View pixels in the colour of the background picture (every other one).
    int PicturePixels() {
        app->RunUntilIdle();
        const uint32_t ink = RgbOf(SchemeColours.BkGrdCharBmp);
        RECT rc;
        GetClientRect(ViewWindow(), &rc);
        int n = 0;
        for (int y = 0; y < rc.bottom; y += 2)
            for (int x = 0; x < rc.right; x += 2)
                n += hl::ClientPixel(ViewWindow(), x, y) == ink;
        return n;
    }
    // View > Bitmap..., Load file..., the file typed into the file dialog,
    // and then `inDialog` before OK.
    void LoadPicture(const fs::path& file, const std::function<void(HWND)>& inDialog = {}) {
        On("BMPLOAD", [file](HWND dlg) {
            TypeInto(dlg, ID_FILE_NAME, file.c_str());
            Press(dlg, IDOK);
        });
        On("BKGRD_BMP", [this, inDialog](HWND dlg) {
            Press(dlg, IDC_BITMAP_LOAD);
            description = ItemText(dlg, IDC_BITMAP_DESCRIPTION);
            if (inDialog)
                inDialog(dlg);
            Press(dlg, IDOK);
        });
        Command(CM_BACKGROUNDBITMAP);
    }
    // Tools > Autotrace..., then `act` in its dialog.
    void Autotrace(const std::function<void(HWND)>& act) {
        On("BMPTRACE", act);
        Command(CM_AUTOTRACE);
    }

    fs::path picture = fonts.Copy(tessaril_test::FixturePath(PICTURE));
    std::string description;
};

TEST_F(BackgroundTrace, APictureBehindTheCharacterIsTracedAndTheTraceUndoneInOneStep) {
    const int before = Contours();
    const size_t commands = record->CommandList.size();
    ASSERT_GT(before, 0);
    EXPECT_EQ(PicturePixels(), 0);

    // Shown 400 units high, the word fits the glyph's coordinates.
    LoadPicture(picture, [](HWND dlg) { TypeInto(dlg, IDC_BITMAP_HEIGHT, "400"); });
    EXPECT_EQ(description, " netpbm.bmp     397\xC3\x97"
                           "100");
    EXPECT_TRUE(Layer().HasBitmap);
    EXPECT_TRUE(Layer().ShowBitmap);
    EXPECT_EQ(Layer().BitmapWidth, 397);
    EXPECT_EQ(Layer().BitmapHeight, 100);
    EXPECT_GT(PicturePixels(), 2000);

    Autotrace([](HWND dlg) { Press(dlg, IDOK); });
    EXPECT_EQ(Contours(), before + PICTURE_CONTOURS);
    EXPECT_TRUE(record->CharacterModified);
    EXPECT_TRUE(window->TraceComplete);

    Keys({VK_MENU}, VK_BACK); // Alt+Backspace: Undo
    EXPECT_EQ(Contours(), before);
    EXPECT_EQ(record->CommandList.size(), commands);
    Keys({VK_SHIFT, VK_MENU}, VK_BACK); // and Redo
    EXPECT_EQ(Contours(), before + PICTURE_CONTOURS);
}

TEST_F(BackgroundTrace, OkAfterATestKeepsTheTestedTraceAsItsOwnUndoStep) {
    LoadPicture(picture);
    // A first trace: the step that Undo must leave alone.
    Autotrace([](HWND dlg) { Press(dlg, IDOK); });
    const int once = Contours();
    Autotrace([this, once](HWND dlg) {
        Press(dlg, IDC_TRACE_TEST);
        Press(dlg, IDC_TRACE_TEST); // a second trial replaces the first
        EXPECT_EQ(Contours(), once + PICTURE_CONTOURS);
        Press(dlg, IDOK);
    });
    EXPECT_EQ(Contours(), once + PICTURE_CONTOURS);
    Keys({VK_MENU}, VK_BACK);
    EXPECT_EQ(Contours(), once);

    Autotrace([this, once](HWND dlg) {
        Press(dlg, IDC_TRACE_TEST);
        EXPECT_EQ(Contours(), once + PICTURE_CONTOURS);
        Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(Contours(), once);
}

TEST_F(BackgroundTrace, AutotraceWithoutAPictureOffersTheBitmapDialog) {
    platform::test::AnswerMessageBox("A bitmap must be loaded", IDCANCEL);
    Command(CM_AUTOTRACE);
    EXPECT_EQ(BoxesWith("A bitmap must be loaded"), 1);

    // OK opens the bitmap dialog; the trace goes on with the loaded picture.
    const int before = Contours();
    platform::test::AnswerMessageBox("A bitmap must be loaded", IDOK);
    On("BMPLOAD", [this](HWND dlg) {
        TypeInto(dlg, ID_FILE_NAME, picture.c_str());
        Press(dlg, IDOK);
    });
    On("BKGRD_BMP", [](HWND dlg) {
        Press(dlg, IDC_BITMAP_LOAD);
        Press(dlg, IDOK);
    });
    Autotrace([](HWND dlg) { Press(dlg, IDOK); });
    EXPECT_EQ(Contours(), before + PICTURE_CONTOURS);
}

TEST_F(BackgroundTrace, TheTraceDialogRefusesValuesOutOfRangeAndCancelKeepsWhatTestStored) {
    LoadPicture(picture);
    const TraceOptionsBlock opening = AppSettings->TraceOptions;
    struct Case {
        int Field;
        const char* Text;
        const char* Message;
    } cases[] = {
        {IDC_TRACE_LINES, "0", "Line tolerance must be between 1 and 100"},
        {IDC_TRACE_CURVES, "101", "Curve tolerance must be between 1 and 100"},
        {IDC_TRACE_MIN_SIZE, "1x", "Total size must be between 1 and 100"},
        {IDC_TRACE_SMOOTHING, "11", "Smoothing must be between 0 and 10"},
    };
    const int before = Contours();
    Autotrace([&](HWND dlg) {
        for (const Case& c : cases) {
            const std::string kept = ItemText(dlg, c.Field);
            TypeInto(dlg, c.Field, c.Text);
            platform::test::AnswerMessageBox(c.Message, IDOK);
            Press(dlg, IDC_TRACE_TEST);
            EXPECT_EQ(BoxesWith(c.Message), 1) << c.Text;
            TypeInto(dlg, c.Field, kept.c_str());
        }
        EXPECT_EQ(Contours(), before); // nothing was traced
        // Smoothing 0 and tolerance 100 are taken and stored by Test; Cancel
        // leaves them stored, without checking what was typed after.
        TypeInto(dlg, IDC_TRACE_SMOOTHING, "0");
        TypeInto(dlg, IDC_TRACE_LINES, "100");
        Press(dlg, IDC_TRACE_TEST);
        EXPECT_EQ(AppSettings->TraceOptions.LineTolerance, 100);
        TypeInto(dlg, IDC_TRACE_CURVES, "101");
        Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(AppSettings->TraceOptions.LineTolerance, 100);
    EXPECT_EQ(AppSettings->TraceOptions.Smoothing, 0);
    EXPECT_EQ(AppSettings->TraceOptions.CurveTolerance, opening.CurveTolerance);
    EXPECT_EQ(Contours(), before);
}

TEST_F(BackgroundTrace, TheBitmapDialogScalesTheOffsetsWithTheHeightAndCancelRestoresTheLayer) {
    LoadPicture(picture, [](HWND dlg) {
        TypeInto(dlg, IDC_BITMAP_X, "100");
        TypeInto(dlg, IDC_BITMAP_Y, "-50");
        Press(dlg, IDC_LAYER_TEST);
        for (const char* refused : {"0", "2001"}) {
            TypeInto(dlg, IDC_BITMAP_HEIGHT, refused);
            platform::test::AnswerMessageBox("size must be between 1 and 2000", IDOK);
            Press(dlg, IDC_LAYER_TEST);
        }
        TypeInto(dlg, IDC_BITMAP_HEIGHT, "400");
    });
    EXPECT_EQ(BoxesWith("size must be between 1 and 2000"), 2);
    EXPECT_EQ(Layer().DisplayHeight, 400);
    EXPECT_EQ(Layer().BitmapOffsetX, 50);
    EXPECT_EQ(Layer().BitmapOffsetY, -25);

    // Changes tried with Test, the source switched and the picture hidden:
    // Cancel brings back every one.
    On("BKGRD_BMP", [](HWND dlg) {
        TypeInto(dlg, IDC_BITMAP_HEIGHT, "1200");
        Press(dlg, IDC_BITMAP_INVERTED);
        // The clipboard source, chosen in the dropped list.
        Press(dlg, IDC_BITMAP_SOURCE);
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_RETURN);
        hl::RunUntilIdle();
        EXPECT_EQ(ItemText(dlg, IDC_BITMAP_LOAD), "Paste   ");
        Press(dlg, IDC_LAYER_TEST);
        Press(dlg, IDC_BITMAP_SHOW);
        Press(dlg, IDCANCEL);
    });
    Command(CM_BACKGROUNDBITMAP);
    EXPECT_EQ(Layer().DisplayHeight, 400);
    EXPECT_EQ(Layer().BitmapOffsetX, 50);
    EXPECT_FALSE(Layer().InvertBitmap);
    EXPECT_TRUE(Layer().ShowBitmap);
    EXPECT_TRUE(Layer().BitmapFromFile);
    EXPECT_TRUE(Layer().HasBitmap);
    EXPECT_GT(PicturePixels(), 500);
}

TEST_F(BackgroundTrace, TheTemplateDialogChoosesAGlyphOfTheFontAndItsOffset) {
    On("BKGRD_CHAR", [](HWND dlg) {
        // The loaded character is chosen, three entries below the top.
        HWND list = GetDlgItem(dlg, IDC_TEMPLATE_GLYPHS);
        const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        std::vector<char> text(64);
        SendMessage(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
        EXPECT_STREQ(text.data(), " A");
        EXPECT_EQ(ItemText(dlg, IDC_TEMPLATE_DESCRIPTION), " A aus NimbusSans-Regular");
        Press(dlg, IDC_TEMPLATE_SHOW);
        tessaril_test::ClickListItem(list, selected + 1);
        EXPECT_EQ(ItemText(dlg, IDC_TEMPLATE_X), "   0");
        TypeInto(dlg, IDC_TEMPLATE_X, "2001");
        platform::test::AnswerMessageBox("Template offset X must be between", IDOK);
        Press(dlg, IDOK);
        TypeInto(dlg, IDC_TEMPLATE_X, "-120");
        Press(dlg, IDOK);
    });
    Keys({VK_CONTROL}, 'G');
    EXPECT_EQ(BoxesWith("Template offset X must be between"), 1);
    EXPECT_TRUE(Layer().ShowTemplate);
    EXPECT_EQ(Layer().TemplateOffsetX, -120);
    EXPECT_FALSE(Layer().TemplateName.empty());
    EXPECT_NE(Layer().TemplateName, "A");
    const std::string chosen = Layer().TemplateName;

    On("BKGRD_CHAR", [](HWND dlg) {
        TypeInto(dlg, IDC_TEMPLATE_Y, "300");
        Press(dlg, IDC_TEMPLATE_SHOW);
        Press(dlg, IDC_LAYER_TEST);
        Press(dlg, IDCANCEL);
    });
    Command(CM_TEMPLATE);
    EXPECT_TRUE(Layer().ShowTemplate);
    EXPECT_EQ(Layer().TemplateOffsetY, 0);
    EXPECT_EQ(Layer().TemplateName, chosen);
}

TEST_F(BackgroundTrace, ShowingABitmapWithNoneLoadedOpensTheFileDialogAtOnce) {
    On("BMPLOAD", [](HWND dlg) { Press(dlg, IDCANCEL); });
    On("BKGRD_BMP", [](HWND dlg) {
        Press(dlg, IDC_BITMAP_SHOW);
        EXPECT_EQ(ItemText(dlg, IDC_BITMAP_DESCRIPTION), "  Keine Vorlage geladen     ");
        Press(dlg, IDOK);
    });
    Command(CM_BACKGROUNDBITMAP);
    EXPECT_FALSE(Layer().HasBitmap);
}

TEST_F(BackgroundTrace, PicturesUnderOtherExtensionsAreKnownByTheirFirstBytes) {
    // A BMP file named otherwise loads; a PCX file named otherwise is refused.
    LoadPicture(fonts.Copy(tessaril_test::FixturePath(PICTURE), "word.img"));
    EXPECT_TRUE(Layer().HasBitmap);
    EXPECT_EQ(Layer().BitmapWidth, 397);

    platform::test::AnswerMessageBox("Cannot read file format.", IDOK);
    LoadPicture(fonts.Copy(tessaril_test::FixturePath("pictures/pillow-1bit.pcx"), "pcx.img"));
    EXPECT_EQ(BoxesWith("Cannot read file format."), 1);
}

TEST_F(BackgroundTrace, APastedBitmapIsShownUprightAndReducedToTheDisplayHeight) {
    // 40 x 1600, its upper half black, as a screenshot arrives: top line first.
    HBITMAP shot = CreateBitmap(40, 1600, 1, 1, nullptr);
    {
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, shot);
        PatBlt(dc, 0, 0, 40, 1600, WHITENESS);
        PatBlt(dc, 0, 0, 40, 800, BLACKNESS);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    ASSERT_EQ(SetClipboardData(CF_BITMAP, shot), shot);
    CloseClipboard();

    // The clipboard changed outside the program: the menus follow at the
    // window's next refresh, as after any command.
    SendMessage(window->Handle(), UM_REFRESH, 0, 0);
    Keys({VK_SHIFT}, VK_INSERT); // Edit > Paste
    ASSERT_TRUE(Layer().HasBitmap);
    EXPECT_TRUE(Layer().ShowBitmap);
    EXPECT_FALSE(Layer().BitmapFromFile);
    EXPECT_EQ(Layer().BitmapHeight, 800);
    EXPECT_EQ(Layer().BitmapWidth, 20);
    const tessaril_test::Picture shown = tessaril_test::LayerPicture(Layer());
    ASSERT_EQ(shown.height, 800);
    EXPECT_TRUE(shown.At(10, 10));   // the black half stays on top
    EXPECT_FALSE(shown.At(10, 790)); // and the white one below
    EXPECT_GT(PicturePixels(), 100);
}

} // namespace
