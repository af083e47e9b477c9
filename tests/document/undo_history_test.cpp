// The names of undo steps: cut to 32 characters, never inside a character,
// whether a step is added or replaces the steps that redo would return to.
#include "document/undo_history.h"

#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaril_test;

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

TEST(UndoStepNames, AreCutToThirtyTwoWholeCharacters) {
    struct Case {
        std::string name, kept;
    };
    const Case cases[] = {
        {Repeat("ü", 40), Repeat("ü", 32)},                    // two bytes each
        {Repeat("a", 31) + "–" + "bc", Repeat("a", 31) + "–"}, // three bytes across byte 32
        {"Überschneidungen", "Überschneidungen"},              // short names stay whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordWithCommands r;
        r.Record.CharacterLoaded = 1;
        UndoHistory history(r.Record, nullptr);
        history.PushSnapshot(c.name);
        std::string shown;
        history.GetUndoName(shown);
        EXPECT_EQ(shown, c.kept);

        // A second step, one undo, then a new step that replaces the redo tail.
        history.PushSnapshot("Knife");
        ASSERT_EQ(history.StepBack(), 0);
        ASSERT_TRUE(history.CanRedo());
        history.PushSnapshot(c.name);
        EXPECT_FALSE(history.CanRedo());
        EXPECT_EQ(history.Snapshots.back()->StepName, c.kept);
    }
}

} // namespace
