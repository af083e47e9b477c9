// Character > Export and Character > Import as the user runs them: the
// dialogs filled by clicks and keys, a glyph exported and imported into
// another, and the export dialog's controls following the format.
#include "exchange/char_exchange_dialogs.h"
#include "tests/editor/char_window_fixture.h"
#include "tests/editor/dialog_input.h"

#include <fstream>

using namespace tessaril_test;

namespace {

// The path points of the outline, each relative to the first; a point
// that repeats the one before counts once.
std::vector<POINT> RelativePathPoints(const EditRecord& r) {
    std::vector<POINT> points;
    for (OutlineCommand* c : r.CommandList) {
        // Only the low byte of Kind is compared with the kind constants, so whatever the higher
        // bits hold cannot change which points are taken.
        int kind = c->Kind & 0xFF;
        std::vector<PointI16> own;
        // Movetos, closepath and the run from KIND_RLINETO to KIND_VLINETO give P1 alone, while a
        // curve gives all three of its points. A command of another kind leaves `own` empty and
        // adds nothing. The range test relies on the numeric order of the constants.
        if (IsMovetoKind(kind) || kind == KIND_CLOSEPATH ||
            (kind >= KIND_RLINETO && kind <= KIND_VLINETO))
            own = {c->P1};
        else if (IsCurveKind(kind))
            own = {c->P1, c->P2, c->P3};
        for (PointI16 p : own)
            points.push_back(POINT{p.x, p.y});
    }
    // std::unique drops equal neighbours only, so a point the path comes back to later stays:
    // (0,0) (0,0) (5,0) (0,0) becomes (0,0) (5,0) (0,0).
    points.erase(std::unique(points.begin(), points.end(),
                             [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    // Goes from the last point to the first, because points[0] is the value being subtracted and
    // must keep it until the end. With (10,20) (15,30), the second becomes (5,10) and then the
    // first (0,0). An empty list skips the loop.
    for (size_t i = points.size(); i-- > 0;) {
        points[i].x -= points[0].x;
        points[i].y -= points[0].y;
    }
    return points;
}

// Opens the combo box with a click and moves down `steps` entries from
// the first with the keys.
void ChooseComboEntry(HWND dlg, int id, int steps) {
    // Home makes the count independent of the entry selected before, so `steps` is the zero-based
    // index of the entry. Running until idle afterwards lets the dialog react to the choice before
    // the caller checks its controls.
    input::Press(dlg, id);
    hl::PressKey(VK_HOME);
    for (int i = 0; i < steps; ++i)
        hl::PressKey(VK_DOWN);
    hl::PressKey(VK_RETURN);
    hl::RunUntilIdle();
}

// IsWindowVisible also looks at the parents, so this is true only while the dialog itself is on
// screen.
bool Shown(HWND dlg, int id) {
    return IsWindowVisible(GetDlgItem(dlg, id));
}

class CharExchangeRun : public CharWindowRun {
  protected:
    void BeforeOpen() override {
        // Must be set before the window opens. The tests look for their exported files in this
        // same folder, and the import list shows what lies in it.
        AppSettings->ImportOptions.ImportPath = folder.path().string() + "/";
        svcc = LoadLibrary("SVCC.DLL"); // the scale's stepper
        // LoadLibrary reports failure with a value below 32, which is why the test here and the
        // one in TearDown compare with 32 and not with zero.
        ASSERT_GE(svcc, 32);
    }
    // The base class closes down first, so the library stays loaded until that is done. A handle
    // below 32 was never a loaded library and is not freed.
    void TearDown() override {
        CharWindowRun::TearDown();
        if (svcc >= 32)
            FreeLibrary(svcc);
    }
    HINSTANCE svcc = 0;
    tessaril_test::ScratchFolder folder{"charexchange"};
};

TEST_F(CharExchangeRun, AnExportedCharacterImportsIntoAnotherAsItsOutline) {
    ASSERT_EQ(record->CharacterName, "A");
    const std::vector<POINT> a = RelativePathPoints(*record);
    // The limits start reversed so that the first P1 sets both: P1.y values of 0, 700 and 300
    // would end as top 700 and bottom 0. KIND_ENDCHAR is left out so that its P1 cannot stretch
    // the range.
    int top = INT_MIN, bottom = INT_MAX;
    for (OutlineCommand* c : record->CommandList)
        if (IsPathKind(c->Kind & 0xFF) && (c->Kind & 0xFF) != KIND_ENDCHAR) {
            top = std::max<int>(top, c->P1.y);
            bottom = std::min<int>(bottom, c->P1.y);
        }
    // The responder has to be in place before the command, since the dialog is modal and Command
    // returns only once it has been closed.
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "CHAREXPORT", [](HWND dlg, const std::string&) {
            EXPECT_EQ(DlgText(dlg, IDC_EXPORT_FORMAT), " Adobe Illustrator 3");
            EXPECT_TRUE(Shown(dlg, IDC_EXPORT_CROSSES));
            EXPECT_FALSE(Shown(dlg, IDC_EXPORT_SCALE));
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_EXPORT_CROSSES), BST_CHECKED);
            input::Press(dlg, IDC_EXPORT_CROSSES); // the glyph alone
            // Typed without an extension; the dialog adds the one of the chosen format, so the
            // file is looked for as capital-a.ai.
            input::TypeInto(dlg, ID_FILE_NAME, "capital-a");
            PressDlgItem(dlg, IDOK);
        });
    Command(CM_CHAREXPORT);
    const fs::path file = folder.path() / "capital-a.ai";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(AppSettings->ExportOptions.Crosses, 0);

    window->LoadCharacterByName("B");
    app->RunUntilIdle();
    ASSERT_EQ(record->CharacterName, "B");
    // Taken from A's limits, as the record holds B from here on. The lambda below copies the
    // value.
    const int height = top - bottom;
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "CHARIMPORT", [height](HWND dlg, const std::string&) {
            EXPECT_FALSE(Shown(dlg, IDC_IMPORT_TO_VALUE));
            // Total height to units: the glyph's own height.
            ChooseComboEntry(dlg, IDC_IMPORT_TO_UNITS, 3);
            EXPECT_TRUE(Shown(dlg, IDC_IMPORT_TO_VALUE));
            input::TypeInto(dlg, IDC_IMPORT_TO_VALUE, std::to_string(height).c_str());
            HWND list = GetDlgItem(dlg, ID_FILE_LIST);
            // The scratch folder holds just the exported file, so item 0 is the right one to
            // click; the click then puts its name into the name box.
            ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
            ClickListItem(list, 0);
            EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "capital-a.ai");
            PressDlgItem(dlg, IDOK);
        });
    Command(CM_CHARIMPORT);
    EXPECT_EQ(AppSettings->ImportOptions.ScaleToUnits, 3);
    EXPECT_EQ(AppSettings->ImportOptions.ScaleToValue, height);
    const std::vector<POINT> b = RelativePathPoints(*record);
    // Stops the test on a different count, because the loop below indexes both lists with A's
    // size.
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Both outlines are relative to their own first point, so the place where the import puts
        // the glyph does not matter. One unit of difference per coordinate is allowed.
        EXPECT_NEAR(b[i].x, a[i].x, 1) << i;
        EXPECT_NEAR(b[i].y, a[i].y, 1) << i;
    }
    EXPECT_EQ(record->UndoStepName, "Import");
    EXPECT_EQ(record->CharacterModified, 1);
}

TEST_F(CharExchangeRun, TheExportDialogShowsTheBitmapSizeOfTheChosenFormat) {
    // A box 1000 wide and 1200 high. At a scale of 2.0 that gives the 2000 by 2400 pixels expected
    // below.
    record->FontBBox = BoxI16{0, 1200, 1000, 0};
    AppSettings->ExportOptions.RelBmpSize = 1900;
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "CHAREXPORT", [](HWND dlg, const std::string&) {
            ChooseComboEntry(dlg, IDC_EXPORT_FORMAT, 3);
            EXPECT_EQ(DlgText(dlg, IDC_EXPORT_FORMAT), " Tag Image Format TIF");
            EXPECT_FALSE(Shown(dlg, IDC_EXPORT_CROSSES));
            EXPECT_FALSE(Shown(dlg, IDC_EXPORT_ACCESSORIES));
            EXPECT_TRUE(Shown(dlg, IDC_EXPORT_SCALE));
            EXPECT_EQ(DlgText(dlg, ID_FILE_NAME), "*.tif");
            // The upper half of the stepper: 1.9 becomes 2.0.
            RECT spin = platform::test::DlgItemScreenRect(dlg, IDC_EXPORT_SCALE_SPIN);
            hl::Click((spin.left + spin.right) / 2, spin.top + 3);
            hl::Advance(600);
            EXPECT_EQ(DlgText(dlg, IDC_EXPORT_WIDTH), "2000");
            EXPECT_EQ(DlgText(dlg, IDC_EXPORT_HEIGHT), "2400");
            // One row of 2000 pixels at eight to a byte takes 250 bytes, and 2400 rows take
            // 600000; with the 186 added the dialog must show 600186.
            EXPECT_EQ(DlgText(dlg, IDC_EXPORT_FILE_SIZE), std::to_string(250 * 2400 + 186));
            PressDlgItem(dlg, IDCANCEL);
        });
    Command(CM_CHAREXPORT);
    // Cancel keeps what the dialog holds.
    EXPECT_EQ(AppSettings->ExportOptions.AIFormat, 3);
    EXPECT_EQ(AppSettings->ExportOptions.RelBmpSize, 2000);
}

TEST_F(CharExchangeRun, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
    const fs::path file = folder.path() / "old.ai";
    // The temporary stream is closed at the end of the statement, so the four bytes are on disk
    // before the dialog looks for the file.
    std::ofstream(file) << "kept";
    auto exportAs = [&](int answer) {
        platform::AddModalResponder(platform::ModalKind::Dialog, "CHAREXPORT",
                                    [](HWND dlg, const std::string&) {
                                        input::TypeInto(dlg, ID_FILE_NAME, "old.ai");
                                        PressDlgItem(dlg, IDOK);
                                    });
        // Registered before the command as well, because the question comes up while the command
        // is still running.
        platform::test::AnswerMessageBox("already exists", answer);
        Command(CM_CHAREXPORT);
    };
    exportAs(IDNO);
    EXPECT_EQ(fs::file_size(file), 4u);
    exportAs(IDYES);
    // More than the four bytes of "kept" could ever give, so the old content was replaced by a
    // real export.
    EXPECT_GT(fs::file_size(file), 1000u);
}

TEST_F(CharExchangeRun, ImportsThatFindNoPathsAreToldAndChangeNothing) {
    const fs::path file = folder.path() / "empty.ai";
    // The one drawing operator is a moveto: it sets a current point, but no line or curve follows,
    // so there is no path to import.
    std::ofstream(file) << "%!PS-Adobe-3.0\n%%EndSetup\n0 0 m\n%%Trailer\n";
    const auto before = RelativePathPoints(*record);
    platform::AddModalResponder(platform::ModalKind::Dialog, "CHARIMPORT",
                                [](HWND dlg, const std::string&) {
                                    input::TypeInto(dlg, ID_FILE_NAME, "empty.ai");
                                    PressDlgItem(dlg, IDOK);
                                });
    platform::test::AnswerMessageBox("no points or paths", IDOK);
    Command(CM_CHARIMPORT);
    EXPECT_EQ(BoxesWith("no points or paths"), 1);
    EXPECT_EQ(RelativePathPoints(*record).size(), before.size());
    EXPECT_EQ(record->CharacterModified, 0);
}

} // namespace
