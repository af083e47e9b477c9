// The document's broadcasts to its views and the mirrored guide heights and
// blue zones, with the font's stem widths.
#include "document/char_document.h"

#include "common/private_messages.h"
#include "font/font_dictionary.h"
#include "platform/user.h"
#include "tests/document/document_fixture.h"

using tessaril_test::DocumentTest;
using tessaril_test::UrwFontDir;

namespace {

// One test attaches two listening windows to a document and compares the messages they log here
// with the expected order; the other mirrors guide heights and blue zones and reads the font's
// stem widths. The log is shared by both windows, which is what makes their relative order
// visible.
std::vector<std::pair<HWND, UINT>> Heard;

LRESULT Listening(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Messages below WM_USER come from the window system itself and would disturb the comparison,
    // so they are passed on without being logged.
    if (m >= WM_USER)
        Heard.emplace_back(h, m);
    return DefWindowProc(h, m, w, l);
}

class DocumentViewsTest : public DocumentTest {};

TEST_F(DocumentViewsTest, RepaintAndInvalidateReachEveryViewInListOrder) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Listening;
    wc.lpszClassName = "ViewListener";
    RegisterClass(&wc);
    auto doc = CharDocument::InitWithNewFont();
    HWND a = CreateWindow("ViewListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0, 0, nullptr);
    HWND b = CreateWindow("ViewListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0, 0, nullptr);
    doc->AttachViewWindow(a);
    doc->AttachViewWindow(b);
    // Cleared after attaching, so that just the two broadcasts are compared. No message loop runs
    // here, so the messages have to arrive during the calls.
    Heard.clear();
    doc->RepaintViews();
    EXPECT_EQ(doc->InvalidateViews(), 0);
    const std::vector<std::pair<HWND, UINT>> want{{a, UM_REDRAWALL},      {a, UM_REFRESH},
                                                  {b, UM_REDRAWALL},      {b, UM_REFRESH},
                                                  {a, UM_INVALIDATEVIEW}, {b, UM_INVALIDATEVIEW}};
    EXPECT_EQ(Heard, want);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(DocumentViewsTest, MirroringTurnsHeightsAndZonesAboutTheGivenHeight) {
    auto doc = Open(UrwFontDir() / "NimbusSans-Regular.pfb");
    EditRecord& r = *doc->GetEditRecord();
    r.GuideHeights.Ascender = 700;
    doc->MirrorGuideHeights(0);
    EXPECT_EQ(r.GuideHeights.Ascender, -700);
    EXPECT_EQ(r.GuideHeights.Baseline, 0);
    FontDictionary& d = *doc->GetFont()->CurrentDictionary;
    ASSERT_GT(d.BlueValues.Count, 0);
    // Saved before the mirroring overwrites it. A value v becomes the given height less v: with
    // 100, the -200 below turns into 300, not into the 400 of a reflection about 100.
    const int16_t low = d.BlueValues.Pairs[0][0];
    d.OtherBlues.Count = 1;
    d.OtherBlues.Pairs[0][0] = -220;
    d.OtherBlues.Pairs[0][1] = -200;
    d.OtherBlues.Pairs[1][0] = 7; // beyond the count: left alone
    doc->MirrorBlueZones(100);
    EXPECT_EQ(d.BlueValues.Pairs[0][0], 100 - low);
    EXPECT_EQ(d.OtherBlues.Pairs[0][1], 300);
    EXPECT_EQ(d.OtherBlues.Pairs[1][0], 7);

    ASSERT_EQ(doc->LoadCharacter("A"), 0);
    doc->RecomputeExtents();
    EXPECT_EQ(r.ExtentBox.left, EXTENT_EMPTY_LEFT) << "nothing selected";
    EXPECT_EQ(r.ExtentBox.right, EXTENT_EMPTY_RIGHT);

    EXPECT_EQ(doc->GetFont()->GetStdHW(), d.StdHWPresent ? d.StdHW : 50);
    // Without a standard width in the dictionary the answer is 50, whatever number the field still
    // holds.
    d.StdVWPresent = false;
    EXPECT_EQ(doc->GetFont()->GetStdVW(), 50);
}

} // namespace
