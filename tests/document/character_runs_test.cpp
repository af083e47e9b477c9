// Runs over the character group and the whole font on a real font: the
// glyphs a finished run stored, and the font as it was after a run that
// was cancelled, refused or broken off by a glyph that cannot be stored.
#include "document/character_runs.h"

#include "document/char_document.h"
#include "font/font_files.h"
#include "outline/outline_command.h"
#include "tests/document/document_fixture.h"

using tessaril_test::DocumentTest;
using tessaril_test::GlyphBytes;
using tessaril_test::UrwFontDir;

namespace {

// Counts the glyphs it is told about and asks to stop after `stopAfter`.
class ScriptedProgress : public RunProgressSink {
  public:
    ScriptedProgress(int stopAfter, std::vector<int>& percents)
        : stopAfter_(stopAfter), percents_(percents) {}
    void SetProgress(int percent) override { percents_.push_back(percent); }
    bool CancelRequested() override { return ++polls_ == stopAfter_; }

  private:
    int stopAfter_;
    int polls_ = 0;
    std::vector<int>& percents_;
};

class CharacterRunTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
        font = doc->GetFont();
        std::string name;
        for (int more = font->FirstGlyphName(name); more == 0; more = font->NextGlyphName(name))
            everyGlyph.push_back(name);
    }
    void StopAfter(int polls) {
        doc->MakeRunProgress = [this, polls](HWND) {
            return std::make_unique<ScriptedProgress>(polls, percents);
        };
    }
    std::unique_ptr<CharDocument> doc;
    Type1Font* font = nullptr;
    std::vector<std::string> everyGlyph;
    std::vector<int> percents;
};

// A step that changes every glyph: the width hsbw writes.
void Widen(CharDocument& d, HWND) {
    d.GetEditRecord()->AdvanceX = static_cast<int16_t>(d.GetEditRecord()->AdvanceX + 7);
}

TEST_F(CharacterRunTest, GroupRunCancelledHalfWayLeavesEveryGlyphAsItWas) {
    const auto before = GlyphBytes(*font);
    std::vector<int> callers;
    for (int i = 0; i < font->GlyphCount; ++i)
        callers.push_back(font->GlyphAt(i)->CalledSubrCount());
    font->CharacterGroup = everyGlyph;
    StopAfter(font->GlyphCount / 2);

    EXPECT_EQ(doc->RunOnCharacterGroup({Widen, true, 0}, 0), -1);
    EXPECT_EQ(RunAborted, 1);
    EXPECT_EQ(static_cast<int>(percents.size()), font->GlyphCount / 2) << "stopped there";
    EXPECT_EQ(GlyphBytes(*font), before);
    EXPECT_EQ(font->FontModified, 0);
    EXPECT_EQ(UseGlyphSnapshot, 0);
    const EditRecord& r = *doc->GetEditRecord();
    EXPECT_EQ(r.CharacterLoaded, 0);
    EXPECT_TRUE(r.CommandList.empty());
    EXPECT_EQ(r.RunInputProgram, nullptr);
    // The restored glyphs still name their subroutines, so a purge keeps them.
    for (int i = 0; i < font->GlyphCount; ++i)
        EXPECT_EQ(font->GlyphAt(i)->CalledSubrCount(), callers[static_cast<size_t>(i)]);
    int removed = -1;
    doc->PurgeUnusedSubroutines(removed);
    EXPECT_EQ(removed, 0);
}

TEST_F(CharacterRunTest, FinishedRunsStoreTheMembersAndMarkTheFontModified) {
    const auto before = GlyphBytes(*font);
    font->CharacterGroup = {"A", "b", "notinthefont"};
    StopAfter(-1);
    ASSERT_EQ(doc->RunOnCharacterGroup({Widen, true, 0}, 0), 0);
    EXPECT_EQ(percents, (std::vector<int>{0, 33}));
    EXPECT_EQ(font->FontModified, 1);
    int16_t width = 0, sb = 0, oldWidth = 0;
    font->GetGlyphMetrics("A", width, sb);
    EXPECT_EQ(width, 667 + 7);
    auto after = GlyphBytes(*font);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after[name] != bytes, name == "A" || name == "b") << name;

    // Every glyph of the font, read and stored without a step, keeps its
    // outline (the t1batch run "store").
    percents.clear();
    ASSERT_EQ(doc->RunOnAllCharacters({nullptr, true, 0}, 0), 0);
    EXPECT_EQ(static_cast<int>(percents.size()), font->GlyphCount);
    font->GetGlyphMetrics("A", oldWidth, sb);
    EXPECT_EQ(oldWidth, 667 + 7);

    // An empty group visits every glyph, changes none, and the font counts
    // as modified all the same.
    font->FontModified = 0;
    font->CharacterGroup.clear();
    after = GlyphBytes(*font);
    ASSERT_EQ(doc->RunOnCharacterGroup({Widen, true, 0}, 0), 0);
    EXPECT_EQ(GlyphBytes(*font), after);
    EXPECT_EQ(font->FontModified, 1);
}

TEST_F(CharacterRunTest, AGlyphThatCannotBeStoredBreaksTheRunOffAndRestoresTheFont) {
    const auto before = GlyphBytes(*font);
    font->CharacterGroup = everyGlyph;
    StopAfter(-1);
    platform::test::AnswerMessageBox("not stored", IDOK, 1);
    // The tenth glyph loses its hsbw: no interpreter accepts such a program.
    int seen = 0;
    auto dropHsbw = [&seen](CharDocument& d, HWND) {
        if (++seen != 10)
            return Widen(d, 0);
        auto& list = d.GetEditRecord()->CommandList;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->Kind == KIND_HSBW) {
                list.FreeAt(i);
                break;
            }
    };
    EXPECT_EQ(doc->RunOnCharacterGroup({dropHsbw, true, 0}, 0), -1);
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(GlyphBytes(*font), before);
    ASSERT_EQ(doc->Messages.size(), 1u);
    EXPECT_EQ(doc->Messages[0].Text, "Error:\r\n\nCharacter \"" + everyGlyph[9] +
                                         "\" contains no hsbw command.\r\n\n- Character not "
                                         "stored.");
}

TEST_F(CharacterRunTest, AStepThatLeavesNoOutlineBreaksTheRunOffWithAMessage) {
    const auto before = GlyphBytes(*font);
    font->CharacterGroup = everyGlyph;
    StopAfter(-1);
    platform::test::AnswerMessageBox("no outline left", IDOK, 1);
    // The O loses every drawing command; a space has none to lose.
    auto emptyTheO = [](CharDocument& d, HWND) {
        EditRecord& r = *d.GetEditRecord();
        if (r.CharacterName != "O")
            return Widen(d, 0);
        auto& list = r.CommandList;
        for (size_t i = list.size(); i-- > 0;) {
            const int k = list[i]->Kind & 0xFF;
            if (k != KIND_HSBW && k != KIND_ENDCHAR && k < KIND_DESCENDER)
                list.FreeAt(i);
        }
    };
    EXPECT_EQ(doc->RunOnCharacterGroup({emptyTheO, true, 0}, 0), -1);
    EXPECT_EQ(GlyphBytes(*font), before);
    ASSERT_EQ(doc->Messages.size(), 1u);
    EXPECT_EQ(doc->Messages[0].Text, "\"O\" has no outline left after the operation.\r\n\n- "
                                     "Operation cancelled, every character left as it was.");
}

TEST_F(CharacterRunTest, ACancelledSaveQuestionRefusesTheRunBeforeAnythingChanged) {
    const auto before = GlyphBytes(*font);
    ASSERT_EQ(doc->LoadCharacter("A"), 0);
    doc->GetEditRecord()->CharacterModified = 1;
    platform::test::AnswerMessageBox("has changed", IDCANCEL, 1);
    int steps = 0;
    EXPECT_EQ(doc->RunOnAllCharacters({[&steps](CharDocument&, HWND) { ++steps; }, true, 0}, 0),
              -1);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(GlyphBytes(*font), before);
    EXPECT_EQ(doc->GetEditRecord()->CharacterLoaded, 1) << "the character stays open";
    EXPECT_EQ(doc->GetEditRecord()->CharacterName, "A");
}

TEST(CharacterGroup, NamesMatchOnlyWhole) {
    const std::vector<std::string> group{"A", "Aacute", "b"};
    EXPECT_TRUE(IsNameInGroup("Aacute", group));
    EXPECT_FALSE(IsNameInGroup("Aa", group));
    EXPECT_FALSE(IsNameInGroup("a", group));
    EXPECT_FALSE(IsNameInGroup("A", {}));
}

} // namespace
