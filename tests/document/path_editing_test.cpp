// Remove Overlaps as the document runs it: its undo step, refusals and
// Escape all leave the character exactly as it should be.
#include "document/path_editing.h"

#include "platform/backend/headless.h"
#include "platform/user.h"
#include "tests/outline/outline_test_support.h"

#include <gtest/gtest.h>

using namespace tessaril_test;

namespace {

// The second moveto starts from (0, 100), the last point drawn, so dx, -100 puts the copy's corner
// at (dx, 0). With 50 the squares share half their width; with 200 a gap of 100 lies between them.
std::unique_ptr<GlyphProgram> TwoSquares(int dx) {
    // hsbw, then a square and a copy moved by dx along its bottom edge.
    return MakeCharstring("squares",
                          {0,   500,   Op{13}, 0,   0,     Op{21}, 100, 0,     Op{5},  0,
                           100, Op{5}, -100,   0,   Op{5}, Op{9},  dx,  -100,  Op{21}, 100,
                           0,   Op{5}, 0,      100, Op{5}, -100,   0,   Op{5}, Op{9},  Op{14}});
}

struct Loaded : RecordWithCommands {
    explicit Loaded(const GlyphProgram& p) {
        Record.CharacterLoaded = 1;
        EXPECT_EQ(ReadInto(Record, nullptr, p), 0);
    }
};

TEST(RemoveOverlapsInDocument, AChangeRecordsOneUndoStepThatBringsTheOutlineBack) {
    auto p = TwoSquares(50);
    Loaded r(*p);
    auto before = Describe(r.Record.CommandList);
    // The history is tied to the record and starts empty, so the loading itself is no step that
    // could be undone.
    UndoHistory history(r.Record, nullptr);
    std::string message;
    ASSERT_EQ(RemoveOverlaps(r.Record, nullptr, history, 0, &message), 0) << message;
    EXPECT_NE(Describe(r.Record.CommandList), before);
    ASSERT_EQ(history.Snapshots.size(), 1u);
    EXPECT_EQ(r.Record.UndoStepName, "Overlaps...");
    EXPECT_TRUE(r.Record.UndoAvailable);
    EXPECT_EQ(r.Record.CharacterModified, 1);
    // Has to be taken before StepBack, which puts the old outline into the same record;
    // StepForward is then measured against it.
    auto after = Describe(r.Record.CommandList);
    ASSERT_EQ(history.StepBack(), 0);
    EXPECT_EQ(Describe(r.Record.CommandList), before);
    ASSERT_EQ(history.StepForward(), 0);
    EXPECT_EQ(Describe(r.Record.CommandList), after);
}

TEST(RemoveOverlapsInDocument, NothingToChangeRecordsNoUndoStep) {
    auto p = TwoSquares(200);
    Loaded r(*p);
    auto before = Describe(r.Record.CommandList);
    UndoHistory history(r.Record, nullptr);
    // Having nothing to do is a success and not a refusal: 0 comes back, but with no snapshot and
    // no modified mark.
    EXPECT_EQ(RemoveOverlaps(r.Record, nullptr, history, 0), 0);
    EXPECT_TRUE(history.Snapshots.empty());
    EXPECT_EQ(Describe(r.Record.CommandList), before);
    EXPECT_EQ(r.Record.CharacterModified, 0);
}

TEST(RemoveOverlapsInDocument, ACompositeIsRefusedWithAMessageAndLeftAlone) {
    auto p = TwoSquares(50);
    Loaded r(*p);
    // The overlap of 50 is one that would be removed in a plain glyph, so only this flag can cause
    // the refusal.
    r.Record.IsCompositeFlag = 1;
    auto before = Describe(r.Record.CommandList);
    UndoHistory history(r.Record, nullptr);
    std::string message;
    EXPECT_EQ(RemoveOverlaps(r.Record, nullptr, history, 0, &message), -1);
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(history.Snapshots.empty());
    EXPECT_EQ(Describe(r.Record.CommandList), before);
}

TEST(RemoveOverlapsInDocument, EscapeLeavesTheCharacterExactlyAsItWas) {
    namespace hl = platform::headless;
    platform::UseHeadlessBackend(640, 480);
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OverlapEscapeTest";
    RegisterClass(&wc);
    HWND w = CreateWindow("OverlapEscapeTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0,
                          nullptr);
    hl::RunUntilIdle();
    SetFocus(w);
    hl::RunUntilIdle();
    // The key goes to the focused window, hence the focus is set and settled first. No
    // RunUntilIdle follows, as that could consume the key before RemoveOverlaps gets to look for
    // it.
    hl::KeyDown(VK_ESCAPE);

    auto p = TwoSquares(50);
    Loaded r(*p);
    auto before = Describe(r.Record.CommandList);
    UndoHistory history(r.Record, nullptr);
    // An interrupted run answers -99, distinct from the -1 of a refusal, and must leave neither a
    // half-changed outline nor an undo step.
    EXPECT_EQ(RemoveOverlaps(r.Record, nullptr, history, w), -99);
    EXPECT_EQ(Describe(r.Record.CommandList), before);
    EXPECT_TRUE(history.Snapshots.empty());
    DestroyWindow(w);
}

TEST(DetachSelectedFromSubroutines, TheWholeCallOfASelectedCommandLeavesOthersStay) {
    TwoSubroutineCalls g;
    ASSERT_EQ(g.ReadResult, 0);
    auto& L = g.Record.CommandList;
    ASSERT_EQ(L.size(), 9u);
    // Indices 2 and 3 come from one call, 5 and 6 from the other. Unless all four start inside a
    // subroutine, the checks after the detaching prove nothing.
    for (int i : {2, 3, 5, 6})
        ASSERT_TRUE(L[i]->InSubr()) << i;
    // Only one half of the first call is selected. A call cannot be kept for part of its commands,
    // so index 2 has to be detached along with it.
    L[3]->SelectCommand();
    DetachSelectedFromSubroutines(g.Record, AllKinds());
    EXPECT_FALSE(L[2]->InSubr()) << "the unselected half of the same call";
    EXPECT_FALSE(L[3]->InSubr());
    EXPECT_TRUE(L[5]->InSubr()) << "the other call";
    EXPECT_TRUE(L[6]->InSubr());
    EXPECT_EQ(g.Record.CharacterModified, 1);
}

} // namespace
