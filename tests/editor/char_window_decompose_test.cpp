// A composite built in the character window, its accent placed with the
// Positioning dialog and then decomposed: the saved outline is the one
// FreeType draws for a seac of the same parts and offsets.
#include "tests/editor/char_window_fixture.h"

#include "editor/char_name_dialogs.h"
#include "editor/command_position_dialogs.h"
#include "tests/editor/dialog_input.h"
#include "tests/support/t1utils.h"

#include <cstdio>

namespace {

using namespace tessaril_test;
using input::Press;
using input::TypeInto;

class CharWindowDecompose : public CharWindowRun {};

// t1disasm's text of the font with /Yacute made "tilde over Y" by seac with
// the offsets (adx, ady), the composite keeping Y's side bearing and width
// and seac the tilde's side bearing; assembled by t1asm. False without t1utils.
bool WriteSeacFont(const fs::path& from, const fs::path& to, int adx, int ady) {
    std::string text;
    if (!Disassemble(from, text))
        return false;
    auto hsbw = [&](const std::string& name, int& sb, int& width) {
        const size_t at = text.find("\n/" + name + " {\n\t");
        return at != std::string::npos &&
               std::sscanf(text.c_str() + at + name.size() + 5, "%d %d hsbw", &sb, &width) == 2;
    };
    int ysb = 0, ywidth = 0, tsb = 0, twidth = 0;
    if (!hsbw("Y", ysb, ywidth) || !hsbw("tilde", tsb, twidth))
        return false;
    const size_t at = text.find("\n/Yacute {\n");
    const size_t end = text.find("\t}ND", at);
    if (at == std::string::npos || end == std::string::npos)
        return false;
    text.replace(at, end - at,
                 "\n/Yacute {\n\t" + std::to_string(ysb) + " " + std::to_string(ywidth) +
                     " hsbw\n\t" + std::to_string(tsb) + " " + std::to_string(adx) + " " +
                     std::to_string(ady) + " 89 196 seac\n");
    return Assemble(text, to);
}

TEST_F(CharWindowDecompose, APositionedAccentDecomposesToFreeTypesSeacOutline) {
    const fs::path oracle = pfb.parent_path() / "Oracle.pfb";
    if (!WriteSeacFont(pfb, oracle, 125, 252))
        GTEST_SKIP() << "t1utils missing";
    const std::vector<FT_Vector> expected = ReadOutlines(oracle).at("Yacute");

    platform::AddModalResponder(platform::ModalKind::Dialog, "SEACBUILD",
                                [&](HWND dlg, const std::string&) {
                                    TypeInto(dlg, IDC_SEAC_COMPOSITE, "Ytilde");
                                    TypeInto(dlg, IDC_SEAC_ACCENT, "tilde");
                                    TypeInto(dlg, IDC_SEAC_BASE, "Y");
                                    Press(dlg, IDOK);
                                });
    Command(CM_COMPOSITENEW);
    ASSERT_EQ(record->CharacterName, "Ytilde");
    ASSERT_TRUE(record->IsCompositeFlag);

    bool positioned = false;
    platform::AddModalResponder(platform::ModalKind::Dialog, "COMPOSITION",
                                [&](HWND dlg, const std::string&) {
                                    positioned = true;
                                    TypeInto(dlg, IDC_POSITION_FIRST_EDIT, "125");
                                    TypeInto(dlg, IDC_POSITION_FIRST_EDIT + 1, "252");
                                    Press(dlg, IDC_POSITION_TEST); // seen first, then taken
                                    Press(dlg, IDOK);
                                });
    Command(CM_COMPOSITEPOSITION);
    ASSERT_TRUE(positioned);
    Command(CM_COMPOSITEEXPAND);
    EXPECT_FALSE(record->IsCompositeFlag);

    // Saving stores the changed character first.
    platform::test::AnswerMessageBox("has changed", IDYES);
    platform::test::AnswerMessageBox("really want to save", IDOK);
    Command(CM_FILESAVE);
    const std::vector<FT_Vector> plain = ReadOutlines(pfb).at("Ytilde");
    ASSERT_EQ(plain.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plain[i].x, expected[i].x) << i;
        EXPECT_EQ(plain[i].y, expected[i].y) << i;
    }
}

} // namespace
