// Storing a character with hint replacement: unchanged it comes back byte
// for byte, its sets in the font's subroutines; a set that needs a new
// subroutine when the table is full keeps the glyph as it was and says so.
#include "font/charstring_operators.h"
#include "outline/hint_commands.h"
#include "tests/document/document_fixture.h"

#include <algorithm>

using platform::test::AnswerMessageBox;
using tessaril_test::DocumentTest;
using tessaril_test::FixturePath;
using tessaril_test::GlyphBytes;

namespace {

// The glyph's charstring behind its lenIV bytes.
std::vector<uint8_t> Body(const Type1Font& font, const std::string& name) {
    std::vector<uint8_t> all = GlyphBytes(font)[name];
    return {all.begin() + std::min<size_t>(LEN_IV, all.size()), all.end()};
}

class HintSetStoreTest : public DocumentTest {};

TEST_F(HintSetStoreTest, AFullSubroutineTableKeepsTheGlyphAndSaysSo) {
    auto doc = Open(FixturePath("type1/hintsubrs.pfb"), "NimbusSans-Bold");
    Type1Font& font = *doc->Font;
    const auto original = Body(font, "H");
    ASSERT_EQ(doc->LoadCharacter("H"), 0);
    ASSERT_EQ(doc->StoreCharacter("H"), 0);
    EXPECT_EQ(Body(font, "H"), original) << "an unchanged glyph keeps its bytes";
    const auto stored = GlyphBytes(font);

    GlyphProgram empty("", 8);
    const uint8_t ret[] = {0, 0, 0, 0, CS_RETURN};
    empty.LoadProgramBytes(ret, sizeof ret);
    while (font.SubrCount < MAX_SUBRS)
        ASSERT_EQ(font.StoreSubr(font.SubrCount, empty), 0);
    ASSERT_EQ(doc->StoreCharacter("H"), 0) << "its sets are in the font already";

    // Moving a stem of the later set asks for a subroutine of its own.
    EditRecord& r = *doc->Record;
    StemCommand* moved = nullptr;
    for (OutlineCommand* c : r.CommandList)
        if (auto* stem = dynamic_cast<StemCommand*>(c); stem && stem->StartsHintSet)
            moved = stem;
    ASSERT_NE(moved, nullptr);
    moved->MoveCommandBy(0, 10);
    r.CharacterModified = 1;
    AnswerMessageBox("1000 subroutines", IDOK, 1);
    EXPECT_EQ(doc->StoreCharacter("H"), STORE_SUBRS_FULL);
    const auto& boxes = platform::test::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Character \"H\" cannot be stored"), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(GlyphBytes(font), stored);
    EXPECT_EQ(font.SubrCount, MAX_SUBRS);
    EXPECT_EQ(r.CharacterModified, 1);
}

} // namespace
