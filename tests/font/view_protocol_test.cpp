// The font's table of attached documents and the protocol it drives them
// by, against stand-in documents that log every call and answer as told.
#include "font/type1_font.h"

#include "common/private_messages.h"
#include "platform/backend/headless.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

// The public fields are the answers a test sets beforehand. Logged calls read as the name, a space
// and the call, such as "b query". GetEditRecord and FirstWindow leave no entry, so a test can't
// see from the log whether the font asked for them.
class StandInDocument : public FontDocument {
  public:
    explicit StandInDocument(std::string name) : name_(std::move(name)) {}
    EditRecord* GetEditRecord() override { return &record; }
    int QuerySaveCharacter() override { return Note("query", queryAnswer); }
    void RebuildCommandList() override { Note("rebuild", 0); }
    void ReloadComposite() override { Note("composite", 0); }
    void RebuildViews() override { Note("views", 0); }
    void RefreshGuideCommands() override { Note("guides", 0); }
    int SuspendCharacter() override { return Note("suspend", suspendResult); }
    int ResumeCharacter() override { return Note("resume", resumeResult); }
    int CloseOtherViews(HWND keep) override {
        // Kept apart from the log, since the entry "close" doesn't say which window was to stay
        // open.
        keptWindow = keep;
        return Note("close", closeResult);
    }
    void CloseCharacterIfNamed(const std::string& n) override { Note("closechar " + n, 0); }
    HWND FirstWindow() override { return window; }

    EditRecord record;
    int queryAnswer = QUERY_ANSWER_NO;
    int suspendResult = 0;
    int resumeResult = 0;
    int closeResult = 0;
    HWND keptWindow = 0;
    HWND window = 0;

  private:
    // Logs before it answers, so a document that refuses or fails still appears as the last one
    // called.
    int Note(const std::string& what, int result) {
        CallLog().push_back(name_ + " " + what);
        return result;
    }
    std::string name_;
};

class ViewProtocol : public testing::Test {
  protected:
    void SetUp() override { CallLog().clear(); }
    // Attaching in this order puts a, b and c at entries 0, 1 and 2, which the expected call
    // orders rely on. The log is emptied afterwards so that it holds only what the test itself
    // triggers.
    void AttachAll() {
        for (StandInDocument* d : {&a, &b, &c})
            ASSERT_EQ(font->AttachView(d), 0);
        CallLog().clear();
    }
    std::vector<std::string> Log() { return CallLog(); }

    EditRecord first;
    // Built from the record above, so that record has to be declared first.
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(first);
    StandInDocument a{"a"}, b{"b"}, c{"c"};
};

TEST_F(ViewProtocol, AttachesEachDocumentOnceAndFollowsEntryZero) {
    EXPECT_EQ(font->AttachView(&a), 0);
    EXPECT_EQ(font->AttachView(&b), 0);
    // Cleared by hand so that the refused attach below has something to restore from entry 0.
    font->PrimaryRecord = nullptr;
    EXPECT_EQ(font->AttachView(&b), -1) << "attached already";
    EXPECT_EQ(font->ViewCount(), 2);
    EXPECT_EQ(font->PrimaryRecord, &a.record) << "refreshed even when refused";
    EXPECT_EQ(font->IndexOfView(&b), 1);
    EXPECT_EQ(font->IndexOfView(&c), -1);

    ASSERT_EQ(font->AttachView(&c), 0);
    // Makes the leaving document's record the active one. Detaching entry 0 then moves b and c
    // down one place, clears the freed last entry and points both record pointers at b.
    font->SetActiveRecord(&a.record);
    ASSERT_EQ(font->DetachView(&a), 0);
    EXPECT_EQ(font->ViewCount(), 2);
    EXPECT_EQ(font->Views[0].Document, &b);
    EXPECT_EQ(font->Views[1].Document, &c);
    EXPECT_EQ(font->Views[2].Document, nullptr);
    EXPECT_EQ(font->PrimaryRecord, &b.record);
    EXPECT_EQ(font->ActiveRecord, &b.record) << "the leaving record is not kept";
    EXPECT_EQ(font->DetachView(&a), -1);
}

TEST_F(ViewProtocol, TableHoldsElevenDocumentsAtMost) {
    std::vector<std::unique_ptr<StandInDocument>> docs;
    // One document more than the table takes, so the last is left over for the refused attach.
    for (int i = 0; i < MAX_FONT_VIEWS + 1; ++i)
        docs.push_back(std::make_unique<StandInDocument>(std::to_string(i)));
    for (int i = 0; i < MAX_FONT_VIEWS; ++i)
        EXPECT_EQ(font->AttachView(docs[static_cast<size_t>(i)].get()), 0);
    EXPECT_EQ(font->AttachView(docs.back().get()), -1);
    EXPECT_EQ(font->ViewCount(), MAX_FONT_VIEWS);
}

TEST_F(ViewProtocol, KnowsWhichOtherDocumentHasACharacterOpen) {
    AttachAll();
    // No entry has index 9, so reading 0 afterwards shows that the search writes the index even
    // when it finds nothing. A result of 0 means no other document has the character open, -1 that
    // one has.
    int index = 9;
    EXPECT_EQ(font->FindOpenCharacter(&a, "A", index), 0);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(font->SetOpenCharacter(&b, 1, "A"), 0);
    ASSERT_EQ(font->SetOpenCharacter(&c, 1, "A"), 0);
    EXPECT_EQ(font->FindOpenCharacter(&a, "A", index), -1);
    EXPECT_EQ(index, 2) << "the later entry";
    EXPECT_EQ(font->FindOpenCharacter(&c, "A", index), -1);
    EXPECT_EQ(index, 1) << "never the asking document";
    EXPECT_EQ(font->FindOpenCharacter(&a, "a", index), 0) << "names compare with case";
    EXPECT_EQ(font->FindOpenCharacter(&a, "", index), 0);
    ASSERT_EQ(font->SetOpenCharacter(&b, 0, ""), 0);
    // The name is passed along with an open flag of 0, yet the search below finds nothing: the
    // flag decides, not the name given.
    ASSERT_EQ(font->SetOpenCharacter(&c, 0, "A"), 0);
    EXPECT_EQ(font->FindOpenCharacter(&a, "A", index), 0) << "closing empties the name";
    StandInDocument stranger("x");
    EXPECT_EQ(font->SetOpenCharacter(&stranger, 1, "A"), -1);
}

TEST_F(ViewProtocol, CallsEachDocumentInItsOrderAndStopsWhereTold) {
    AttachAll();
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
        std::vector<std::string> calls;
    };
    // Only the first row reads this answer, so it can stay set for the whole table. Calls that
    // skip the asking document go up from entry 0; guides and closing a character reach all three
    // from the last entry down.
    b.queryAnswer = QUERY_ANSWER_CANCEL;
    const Case cases[] = {
        {"query others",
         [&] { return font->QuerySaveOtherViews(&a); },
         -1,
         {"b query"}}, // stops at the Cancel
        {"rebuild others",
         [&] { return font->ReloadOtherViews(&b); },
         0,
         {"a rebuild", "c rebuild"}},
        {"composites",
         [&] { return font->RefreshCompositesInOtherViews(&c); },
         0,
         {"a composite", "b composite"}},
        {"redraw others", [&] { return font->RedrawOtherViews(&a); }, 0, {"b views", "c views"}},
        {"guides",
         [&] { return font->RefreshGuidesInViews(); },
         0,
         {"c guides", "b guides", "a guides"}},
        {"close char",
         [&] { return font->CloseCharacterInViews("A"); },
         0,
         {"c closechar A", "b closechar A", "a closechar A"}},
    };
    for (const Case& k : cases) {
        CallLog().clear();
        EXPECT_EQ(k.call(), k.result) << k.what;
        EXPECT_EQ(Log(), k.calls) << k.what;
    }

    CallLog().clear();
    // Suspending goes upwards and ends at the first failure, so c is never asked.
    b.suspendResult = -1;
    EXPECT_EQ(font->SuspendOpenCharacters(), -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a suspend", "b suspend"}));
    CallLog().clear();
    EXPECT_EQ(font->ResumeOpenCharacters(), 0);
    b.resumeResult = -1;
    // The successful resume just before has logged three calls of its own, which would otherwise
    // mix with those of the failing run.
    CallLog().clear();
    EXPECT_EQ(font->ResumeOpenCharacters(), -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"c resume", "b resume", "a resume"}))
        << "every document is called even when one fails";

    CallLog().clear();
    // A nonzero answer ends the closing. It runs from the last entry down, so c and b are asked
    // and a is not.
    b.closeResult = 1;
    EXPECT_EQ(font->CloseOtherFontWindows(77), -1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"c close", "b close"}));
    EXPECT_EQ(c.keptWindow, 77);
}

TEST_F(ViewProtocol, CopiesFontLevelDataToTheOtherRecordsOnly) {
    AttachAll();
    // The source is b's own record, so a and c are the ones that must receive the values. Several
    // are set at high indexes, such as 255, where a copy that stops short would show.
    EditRecord& from = b.record;
    from.PfbPath = "/fonts/x.pfb";
    from.FontBBox = BoxI16{-50, 950, 1100, -250};
    from.FontMatrix[0] = 0.002;
    from.MatrixPermille[0] = 2000;
    from.PfmHeader[5] = 0x55;
    from.PfmNameBlock[255] = 7;
    from.CharWidths[255] = 612;
    from.HTempGuides.Count = 1;
    from.HTempGuides.Positions[0] = 480;
    from.HintingBlock.StemSnapH[3] = 91;
    from.ChosenCharacterName = "Adieresis";
    from.KernByteCount = 8;
    from.CharacterName = "B"; // the character is not font-level data
    a.record.CharacterName = "A";
    // Starts at 0 so that the final check shows the copying itself marks the font as loaded.
    font->FontLoaded = 0;
    ASSERT_EQ(font->PropagateFontInfo(&b, from), 0);
    for (StandInDocument* d : {&a, &c}) {
        const EditRecord& r = d->record;
        EXPECT_EQ(r.PfbPath, "/fonts/x.pfb");
        EXPECT_EQ(r.FontBBox.right, 1100);
        EXPECT_EQ(r.FontMatrix[0], 0.002);
        EXPECT_EQ(r.MatrixPermille[0], 2000);
        EXPECT_EQ(r.PfmHeader[5], 0x55);
        EXPECT_EQ(r.PfmNameBlock[255], 7);
        EXPECT_EQ(r.CharWidths[255], 612);
        EXPECT_EQ(r.HTempGuides.Positions[0], 480);
        EXPECT_EQ(r.HintingBlock.StemSnapH[3], 91);
        EXPECT_EQ(r.ChosenCharacterName, "Adieresis");
        EXPECT_EQ(r.KernByteCount, 8);
        EXPECT_EQ(r.PfmKernBuffer, from.PfmKernBuffer);
    }
    EXPECT_EQ(a.record.CharacterName, "A");
    EXPECT_EQ(font->FontLoaded, 1);
}

// A kerning window that records the messages the font sends it.
std::vector<UINT>& KernMessages() {
    // Separate from the call log and not emptied by SetUp, so the test clears it before each
    // stretch it checks.
    static std::vector<UINT> seen;
    return seen;
}
LRESULT KernProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Other messages, such as those sent while a window is created, stay out of the list. Recorded
    // ones still go on to the default handling.
    if (m == UM_KERNREFRESH || m == WM_CLOSE)
        KernMessages().push_back(m);
    return DefWindowProc(h, m, w, l);
}

TEST_F(ViewProtocol, TellsTheKerningWindowOfChangesAndTheLastDetach) {
    platform::UseHeadlessBackend(640, 480);
    WNDCLASS wc{};
    wc.lpfnWndProc = KernProc;
    wc.lpszClassName = "KernStandIn";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND kern =
        CreateWindow("KernStandIn", "kern", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(kern, 0);
    font->KernWindowHandle = kern;
    AttachAll();
    KernMessages().clear();
    font->RedrawOtherViews(&a);
    EXPECT_TRUE(KernMessages().empty()) << "no kerning window open";
    // The handle alone was not enough for the redraw above to send anything; this flag has to be
    // set too. Each call then sends one refresh, not one per document: three calls that each reach
    // b and c give three messages.
    font->KernWindowOpen = 1;
    font->ReloadOtherViews(&a);
    font->RefreshCompositesInOtherViews(&a);
    font->RedrawOtherViews(&a);
    EXPECT_EQ(KernMessages(), (std::vector<UINT>{UM_KERNREFRESH, UM_KERNREFRESH, UM_KERNREFRESH}));

    KernMessages().clear();
    font->DetachView(&a);
    font->DetachView(&b);
    EXPECT_TRUE(KernMessages().empty());
    // Detaching a and b still leaves a document, so nothing is sent. The last detach empties the
    // table, which closes the kerning window and leaves no primary record.
    font->DetachView(&c);
    EXPECT_EQ(KernMessages(), (std::vector<UINT>{static_cast<UINT>(WM_CLOSE)}));
    EXPECT_EQ(font->PrimaryRecord, nullptr);
    platform::UseHeadlessBackend(640, 480);
}

TEST_F(ViewProtocol, FirstViewWindowIsEntryZerosLiveWindow) {
    platform::UseHeadlessBackend(640, 480);
    HWND w = 0;
    EXPECT_EQ(font->FirstViewWindow(w), -1) << "no document";
    AttachAll();
    // A nonzero handle isn't enough: the call fails and w keeps its 0.
    a.window = 4321; // no such window
    EXPECT_EQ(font->FirstViewWindow(w), -1);
    EXPECT_EQ(w, 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ViewStandIn";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The window changes after attaching and is still found, so the font asks the document at each
    // call instead of keeping a handle from the attach.
    a.window = CreateWindow("ViewStandIn", "view", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    EXPECT_EQ(font->FirstViewWindow(w), 0);
    EXPECT_EQ(w, a.window);
    platform::UseHeadlessBackend(640, 480);
}

} // namespace
