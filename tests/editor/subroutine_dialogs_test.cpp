// The subroutine dialogs on a real font, worked with clicks: the list from 4
// up with the remembered number selected, the preview asked of the parent,
// New making a subroutine of the selection and Delete taking the uncalled
// last one away, and the state texts that say what may be inserted.
#include "editor/subroutine_dialogs.h"

#include "document/char_document.h"
#include "document/subroutine_commands.h"
#include "editor/tool_dialog_provider.h"
#include "platform/user/modal.h"
#include "tests/document/glyph_tools_fixture.h"

namespace hl = platform::headless;
using namespace tessaril_test;

namespace {

// The character window's stand-in: it hands the dialogs' requests to the
// document as the window does.
class CharWindow : public owl::Window {
  public:
    explicit CharWindow(CharDocument& doc) : owl::Window(nullptr, "Char"), Doc(doc) {}
    const char* ClassName() override { return "SV_SubrDialogParent"; }
    // WParam is the subroutine number. It is recorded before the drawing is made, so the last
    // entry of previewed names the subroutine now shown.
    void Preview(owl::Message& m) {
        previewed.push_back(static_cast<int>(m.WParam));
        DrawSubroutinePreview(Doc, static_cast<int>(m.WParam), LOWORD(m.LParam));
    }
    // The LParam carries the address of the new program, which is read while the message is
    // handled, so the sender has to keep that program alive until then.
    void CreateSubr(owl::Message& m) {
        CreateSubroutine(Doc, static_cast<int>(m.WParam),
                         *reinterpret_cast<GlyphProgram*>(m.LParam));
    }
    void Delete(owl::Message& m) { DeleteSubroutine(Doc, static_cast<int>(m.WParam)); }
    // A reference, so the window has to go before the document does; TearDown keeps that order.
    CharDocument& Doc;
    std::vector<int> previewed;
    OWL_DECLARE_RESPONSE_TABLE()
};

OWL_DEFINE_RESPONSE_TABLE(CharWindow, owl::Window,
                          owl::OnMessage(UM_PREVIEWSUBR, &CharWindow::Preview),
                          owl::OnMessage(UM_CREATESUBR, &CharWindow::CreateSubr),
                          owl::OnMessage(UM_DELETESUBR, &CharWindow::Delete));

std::string Text(HWND dlg, int id) {
    char buffer[300] = {};
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

void Press(HWND dlg, int id) {
    // A failed ASSERT here leaves only Press: the caller's lambda runs on with its next step.
    ASSERT_TRUE(platform::test::ClickDlgItem(dlg, id)) << id;
    hl::Advance(600);
}

// Dark pixels the screen shows inside a window's rectangle.
int DarkPixelsOf(HWND h) {
    // The right and bottom edges lie outside the rectangle, hence the < in both loops.
    RECT r{};
    GetWindowRect(h, &r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint32_t p = hl::ScreenPixel(x, y);
            // The three channels together must stay under 240, an average of 80 each: 0x404040
            // sums to 192 and counts, 0xC0C0C0 sums to 576 and does not.
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x50)
                ++n;
        }
    return n;
}

// The dialog's other controls that reach into the button's rectangle.
std::vector<int> ControlsOver(HWND dlg, int buttonId) {
    RECT button{};
    GetWindowRect(GetDlgItem(dlg, buttonId), &button);
    std::vector<int> over;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(c, &r);
        // Strict comparisons, so controls that only touch do not meet: one whose right edge is 100
        // leaves a button starting at 100 free.
        bool meets = r.left < button.right && button.left < r.right && r.top < button.bottom &&
                     button.top < r.bottom;
        // The button is among the children walked here and would always meet itself.
        if (GetDlgCtrlID(c) != buttonId && meets)
            over.push_back(GetDlgCtrlID(c));
    }
    return over;
}

class SubrDialogTest : public GlyphToolTest {
  protected:
    void SetUp() override {
        GlyphToolTest::SetUp();
        platform::RegisterDialogClasses();
        InstallToolDialogs();
        OpenFont("NimbusSans-Regular");
        // The window binds to the document, so the font has to be open before this line.
        window = std::make_unique<CharWindow>(*doc);
        window->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(window->Create());
        Load("H");
    }
    void TearDown() override {
        // A responder still waiting means a dialog that was expected did not open, and the checks
        // in its lambda did not run. Without this line such a test would pass.
        EXPECT_EQ(platform::PendingModalResponders(), 0);
        platform::ClearModalResponders();
        window.reset();
        GlyphToolTest::TearDown();
    }
    // Selects `count` segments after the first moveto, from the `skip`th on.
    void SelectSegments(int skip, int count) {
        DeselectAllCommands(*record);
        int seen = 0;
        bool inPath = false;
        for (OutlineCommand* c : record->CommandList) {
            // Once a moveto is seen this stays true, so segments before the first one are neither
            // counted nor selected. The kind is compared by its low byte alone.
            inPath = inPath || IsMovetoKind(c->Kind & 0xFF);
            // The order of the conditions does the counting: seen moves on for segments only, and
            // count goes down only once skip is used up. With skip 1 and count 2 the first segment
            // is passed over, the second and third are selected, and the fourth finds count at 0.
            if (inPath && IsPathSegment(*c) && seen++ >= skip && count-- > 0)
                c->SelectCommand();
        }
        doc->UpdateSelectionStatistics();
    }
    // Call this before the dialog is opened, since opening it blocks until it closes. The action
    // has to close the dialog itself. It is copied into the responder and so outlives this call.
    void OnDialog(const char* name, std::function<void(HWND)> act) {
        platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                    [act](HWND dlg, const std::string&) { act(dlg); });
    }
    std::unique_ptr<CharWindow> window;
};

TEST_F(SubrDialogTest, NewMakesTheFragmentASubroutineAndDeleteTakesItAway) {
    // The count before New is also the number the new subroutine gets, because numbers start at 0.
    const int first = font->SubrCount;
    SelectSegments(1, 2); // two lines inside the path: a fragment
    OnDialog("SUBRSAVE", [&](HWND dlg) {
        Press(dlg, IDC_SUBR_NEW);
        EXPECT_EQ(font->SubrCount, first + 1);
        const LRESULT count = SendDlgItemMessage(dlg, IDC_SUBR_LIST, LB_GETCOUNT, 0, 0);
        // Row 0 stands for number 4. With 10 subroutines before, the new one is number 10, the
        // list has 11 - 4 = 7 rows, and the new one sits in row 6, the last.
        EXPECT_EQ(count, first + 1 - 4);
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_SUBR_LIST, LB_GETCURSEL, 0, 0), count - 1);
        EXPECT_EQ(window->previewed.back(), first);
        EXPECT_EQ(Text(dlg, IDC_SUBR_STATE), "path fragment - overwritable");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SUBR_OVERWRITE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SUBR_DELETE))) << "last, uncalled";
        for (int id : {ID_HELP_BUTTON, IDC_SUBR_NEW, IDC_SUBR_OVERWRITE, IDC_SUBR_DELETE, IDCANCEL})
            EXPECT_EQ(ControlsOver(dlg, id), std::vector<int>{}) << id;
        Press(dlg, IDC_SUBR_DELETE);
        EXPECT_EQ(font->SubrCount, first);
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_SUBR_LIST, LB_GETCOUNT, 0, 0), first - 4);
        Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(SaveSubroutineDialog(*doc, window->Handle()), 0);
}

TEST_F(SubrDialogTest, TheInsertDialogShowsTheRememberedNumberAndWhatMayBeInserted) {
    // A fragment subroutine to insert, made through the document.
    SelectSegments(1, 2);
    // The number that New will give to the fragment below.
    const int n = font->SubrCount;
    dialogs.OnSave = nullptr;
    OnDialog("SUBRSAVE", [&](HWND dlg) {
        Press(dlg, IDC_SUBR_NEW);
        Press(dlg, IDCANCEL);
    });
    ASSERT_EQ(SaveSubroutineDialog(*doc, window->Handle()), 0);
    ASSERT_EQ(font->SubrCount, n + 1);

    // Set by hand as the remembered number, so the dialog should open with row n - 4 selected.
    record->SubrDialogNumber = static_cast<int16_t>(n);
    SelectSegments(4, 1); // one line selected: a fragment goes after it
    OnDialog("SUBRINSERT", [&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_SUBR_LIST, LB_GETCURSEL, 0, 0), n - 4);
        EXPECT_EQ(window->previewed.back(), n);
        EXPECT_FALSE(record->DrawingList.empty()) << "the preview has its items";
        EXPECT_EQ(Text(dlg, IDC_SUBR_STATE), "path fragment - insertable after selected command");
        // The state text leaves the buttons alone: Help shows its face.
        for (int id : {ID_HELP_BUTTON, IDC_SUBR_INSERT, IDCANCEL})
            EXPECT_EQ(ControlsOver(dlg, id), std::vector<int>{}) << id;
        EXPECT_GT(DarkPixelsOf(GetDlgItem(dlg, ID_HELP_BUTTON)), 15) << "the label \"Hilfe\"";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SUBR_INSERT)));
        EXPECT_EQ(Text(dlg, IDC_SUBR_CALLERS), "");
        Press(dlg, IDC_SUBR_INSERT);
    });
    ASSERT_EQ(InsertSubroutine(*doc, window->Handle()), 0);
    EXPECT_EQ(record->SubrDialogNumber, n);

    // Three selected commands give no single place to insert after, so the same fragment that went
    // in above is now refused.
    SelectSegments(0, 3);
    OnDialog("SUBRINSERT", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, IDC_SUBR_STATE),
                  "path fragment - currently cannot be inserted (more commands selected)");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SUBR_INSERT)));
        // Row 1 is subroutine 5. The row differs from the remembered n, so the last check can tell
        // a number handed back from one left alone.
        SendDlgItemMessage(dlg, IDC_SUBR_LIST, LB_SETCURSEL, 1, 0);
        Press(dlg, IDCANCEL);
    });
    // Cancel returns 2 here, where a finished insertion returned 0.
    EXPECT_EQ(InsertSubroutine(*doc, window->Handle()), 2);
    EXPECT_EQ(record->SubrDialogNumber, 5) << "Cancel hands back the selected number";
}

} // namespace
