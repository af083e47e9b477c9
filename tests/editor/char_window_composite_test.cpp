// A composite character built from the character window as the user builds
// it: Ctrl+E opens the Build Composite dialog, the names are typed, OK makes
// the seac glyph, and the saved font draws it in FreeType.
#include "tests/editor/char_window_fixture.h"

#include "editor/char_name_dialogs.h"
#include "font/charstring_operators.h"
#include "font/encoding_table.h"
#include "font/glyph_program.h"
#include "outline/outline_command.h"
#include "tests/editor/dialog_input.h"
#include "tests/outline/outline_test_support.h"

namespace {

using namespace tessaril_test;
using input::Press;
using input::TypeInto;

// Builds a composite through the real dialog and checks it in the open record, in the charstring
// held by the font and in the outlines FreeType reads from the saved file. Build queues its
// responder before the keys go out, because the dialog's modal loop runs while Keys is still
// working through the queue. The other test has its names refused, cancels from the same responder
// and expects the record and the glyph count to be as before.
class CharWindowComposite : public CharWindowRun {
  protected:
    // Ctrl+E with the three names typed into the dialog and OK clicked.
    void Build(const char* accent, const char* base, const char* composite) {
        bool opened = false;
        platform::AddModalResponder(platform::ModalKind::Dialog, "SEACBUILD",
                                    [&](HWND dlg, const std::string&) {
                                        opened = true;
                                        TypeInto(dlg, IDC_SEAC_COMPOSITE, composite);
                                        TypeInto(dlg, IDC_SEAC_ACCENT, accent);
                                        TypeInto(dlg, IDC_SEAC_BASE, base);
                                        Press(dlg, IDOK);
                                    });
        Keys({VK_CONTROL}, 'E');
        EXPECT_TRUE(opened);
    }
};

TEST_F(CharWindowComposite, CtrlEBuildsTheSeacFromTheTypedPartsAndTheSavedFontDrawsIt) {
    Type1Font& font = *window->Document->GetFont();
    int16_t width = 0, sb = 0, accentWidth = 0, asb = 0;
    // The metrics are taken from the parts before the build, so the expected charstring below does
    // not depend on the result. The accent's width comes along with the call but does not enter
    // the expected bytes.
    ASSERT_EQ(font.GetGlyphMetrics("A", width, sb), 0);
    ASSERT_EQ(font.GetGlyphMetrics("acute", accentWidth, asb), 0);
    // The font has its own Aacute: it is replaced only after the question.
    platform::test::AnswerMessageBox("already exists", IDOK);
    Build("acute", "A", "Aacute");
    EXPECT_EQ(BoxesWith("already exists"), 1);

    EXPECT_EQ(record->CharacterName, "Aacute");
    EXPECT_NE(Caption().find("'Aacute'"), std::string::npos) << Caption();
    char shown[64] = "";
    GetWindowText(window->CharCombo->Handle(), shown, sizeof shown);
    EXPECT_STREQ(shown, "Aacute");
    EXPECT_TRUE(record->IsCompositeFlag);
    // The build has put the glyph into the font already, which is why LoadCharstring below finds
    // it without a save and the record does not count as changed.
    EXPECT_FALSE(record->CharacterModified);
    int seacs = 0;
    for (const OutlineCommand* c : record->CommandList)
        if ((c->Kind & 0xFF) == KIND_SEAC) {
            ++seacs;
            EXPECT_TRUE(c->IsSelected());
        }
    EXPECT_EQ(seacs, 1);
    // sbx wx hsbw asb adx ady bchar achar seac, with the base's metrics.
    GlyphProgram stored("", 100);
    ASSERT_EQ(font.LoadCharstring("Aacute", stored), 0);
    // seac names its parts by their StandardEncoding codes, 65 for A and 194 for acute. The two
    // zeros are adx and ady, the accent's offsets in a new composite.
    auto expected = MakeCharstring("", {sb, width, Op{CS_HSBW}, asb, 0, 0,
                                        StandardEncodingTable.CodeOfName("A"),
                                        StandardEncodingTable.CodeOfName("acute"), Op{CS_SEAC}});
    EXPECT_EQ(BodyBytes(stored), BodyBytes(*expected));

    // Has to be read before the save, which writes to the same path.
    const Outlines before = ReadOutlines(pfb);
    platform::test::AnswerMessageBox("really want to save", IDOK);
    Command(CM_FILESAVE);
    const Outlines saved = ReadOutlines(pfb);
    // FreeType draws the base as it is and the accent moved as one piece.
    const std::vector<FT_Vector>& base = before.at("A");
    const std::vector<FT_Vector>& accent = before.at("acute");
    const std::vector<FT_Vector>& drawn = saved.at("Aacute");
    ASSERT_EQ(drawn.size(), base.size() + accent.size());
    for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_EQ(drawn[i].x, base[i].x) << i;
        EXPECT_EQ(drawn[i].y, base[i].y) << i;
    }
    // The shift is measured on the accent's first point, which follows the base's points in the
    // composite outline. The loop then holds the other accent points to the same shift and wants
    // no vertical movement, as ady is 0.
    const FT_Pos dx = drawn[base.size()].x - accent[0].x;
    for (size_t i = 0; i < accent.size(); ++i) {
        EXPECT_EQ(drawn[base.size() + i].x - accent[i].x, dx) << i;
        EXPECT_EQ(drawn[base.size() + i].y, accent[i].y) << i;
    }
    EXPECT_EQ(saved.at("A").size(), base.size());
}

TEST_F(CharWindowComposite, ARefusedNameKeepsTheDialogOpenAndCancelBuildsNothing) {
    Type1Font& font = *window->Document->GetFont();
    const int glyphs = font.GlyphCount;
    bool stayedOpen = false;
    // The name typed for the composite is also that of the accent, which is what brings up this
    // box. It needs its answer queued before OK is pressed.
    platform::test::AnswerMessageBox("Identical", IDOK);
    platform::AddModalResponder(platform::ModalKind::Dialog, "SEACBUILD",
                                [&](HWND dlg, const std::string&) {
                                    TypeInto(dlg, IDC_SEAC_COMPOSITE, "acute");
                                    TypeInto(dlg, IDC_SEAC_ACCENT, "acute");
                                    TypeInto(dlg, IDC_SEAC_BASE, "A");
                                    Press(dlg, IDOK);
                                    // By now the refusal's box has been answered, so a live handle
                                    // means that OK did not end the dialog.
                                    stayedOpen = IsWindow(dlg);
                                    Press(dlg, IDCANCEL);
                                });
    Keys({VK_CONTROL}, 'E');
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(BoxesWith("Identical character names"), 1);
    EXPECT_EQ(font.GlyphCount, glyphs);
    EXPECT_EQ(record->CharacterName, "A");
    EXPECT_FALSE(record->IsCompositeFlag);
}

} // namespace
