// Bitmaps, icons and cursors made from a module's resources, and font files
// added to the text renderer.
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// One static set of resources, built on first use, is registered under a made-up module handle
// before each fixture test and taken away after it. The tests load bitmaps, icons and cursors from
// it by name and compare pixels, handles and failures with what the set holds. The font test
// stands apart from the fixture and works on a copied file in a scratch folder.
constexpr HINSTANCE kModule = 0x0778;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Registration passes the address of this object, and tests read their expected pixels from it, so
// it is a function static that outlives each test.
platform::ModuleResources& Resources() {
    static platform::ModuleResources res = [] {
        platform::ModuleResources r;
        r.moduleName = "objects";
        platform::NamedResource<platform::BitmapResource> bmp;
        bmp.id.name = "BM_TEST";
        bmp.value.width = 3;
        bmp.value.height = 2;
        bmp.value.pixels = {kRed, kGreen, kBlue, 0xFFFFFF, 0x000000, kRed};
        r.bitmaps.push_back(bmp);
        platform::NamedResource<platform::BitmapResource> bad;
        bad.id.name = "BM_BAD"; // fewer pixels than its size says
        bad.value.width = 4;
        bad.value.height = 4;
        bad.value.pixels = {kRed};
        r.bitmaps.push_back(bad);
        platform::NamedResource<platform::IconResource> icon;
        icon.id.name = "ICO_TEST";
        icon.value.width = 2;
        icon.value.height = 2;
        // Pixels and mask run row by row from the top: the upper row is blue and masked blue, the
        // lower one red and masked blue.
        icon.value.pixels = {kBlue, kBlue, kRed, kBlue};
        icon.value.mask = {0, 1, 0, 1}; // the right column is transparent
        r.icons.push_back(icon);
        platform::NamedResource<platform::CursorResource> cur;
        cur.id.name = "CUR_TEST";
        cur.value.width = 16;
        cur.value.height = 16;
        cur.value.hotX = 7;
        cur.value.hotY = 8;
        // 256 is 16 times 16. The loop then blackens column 7 of each row, the column the hot spot
        // lies in.
        cur.value.pixels.assign(256, platform::CursorResource::Transparent);
        for (int i = 0; i < 16; ++i)
            cur.value.pixels[i * 16 + 7] = platform::CursorResource::Black;
        r.cursors.push_back(cur);
        return r;
    }();
    return res;
}

class ResourceObjectsTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(320, 240);
        platform::RegisterModuleResources(kModule, &Resources());
    }
    void TearDown() override { platform::UnregisterModuleResources(&Resources()); }
};

} // namespace

TEST_F(ResourceObjectsTest, LoadBitmapKeepsThePixels) {
    // The lower-case name must find "BM_TEST", so the lookup ignores case.
    HBITMAP bmp = LoadBitmap(kModule, "bm_test");
    ASSERT_NE(bmp, 0);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(platform::ReadBitmapPixels(bmp, &w, &h, &px));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px, Resources().bitmaps[0].value.pixels);
    DeleteObject(bmp);
    // A bitmap that gives 1 pixel where 4 by 4 needs 16 is refused with 0, the same result as for
    // an unknown name.
    EXPECT_EQ(LoadBitmap(kModule, "BM_BAD"), 0);
    EXPECT_EQ(LoadBitmap(kModule, "BM_NONE"), 0);
}

TEST_F(ResourceObjectsTest, DrawIconLeavesItsTransparentPixels) {
    HICON icon = LoadIcon(kModule, "ICO_TEST");
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(kModule, "ico_test"), icon); // one handle per icon
    HDC mem = CreateCompatibleDC(0);
    // The canvas starts all green, so a pixel that is still green afterwards was not drawn on.
    std::vector<uint32_t> green(16, kGreen);
    HBITMAP canvas = platform::CreateBitmapFromPixels(4, 4, 32, green.data());
    HGDIOBJ old = SelectObject(mem, canvas);
    ASSERT_TRUE(DrawIcon(mem, 1, 1, icon));
    // The canvas leaves the device context before it is read and deleted; GDI does not delete a
    // bitmap that is still selected.
    SelectObject(mem, old);
    int w, h;
    std::vector<uint32_t> px;
    ASSERT_TRUE(platform::ReadBitmapPixels(canvas, &w, &h, &px));
    // Drawn at 1,1 on a canvas 4 wide, icon pixel 0,0 lands at index 5 and pixel 1,0 at index 6.
    EXPECT_EQ(px[1 * 4 + 1], kBlue);
    EXPECT_EQ(px[1 * 4 + 2], kGreen); // masked
    EXPECT_EQ(px[2 * 4 + 1], kRed);
    EXPECT_EQ(px[2 * 4 + 2], kGreen);
    EXPECT_EQ(px[0], kGreen);
    DeleteObject(canvas);
    DeleteDC(mem);
    EXPECT_TRUE(DestroyIcon(icon));
    // Two LoadIcon calls gave the same handle, yet one DestroyIcon ends it: the loads are not
    // counted.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_NE(LoadIcon(0, IDI_APPLICATION), 0);
    EXPECT_EQ(LoadIcon(kModule, "ICO_NONE"), 0);
}

TEST_F(ResourceObjectsTest, ModuleCursorsComeFromTheResources) {
    HCURSOR cursor = LoadCursor(kModule, "CUR_TEST");
    ASSERT_NE(cursor, 0);
    SetCursor(cursor);
    // SetCursor must make exactly this handle the current one, with no copy in between.
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_EQ(LoadCursor(kModule, "CUR_NONE"), 0);
    EXPECT_NE(LoadCursor(0, IDC_WAIT), 0);
}

TEST(FontResource, AddedFileIsCountedAndRemovedOnce) {
    tessaril_test::ScratchFolder folder("fontres");
    auto copy = folder.Copy("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb", "Screen.pfb");
    EXPECT_EQ(AddFontResource((folder.path() / "missing.fon").c_str()), 0);
    EXPECT_EQ(AddFontResource(""), 0);
    int faces = AddFontResource(copy.c_str());
    ASSERT_GT(faces, 0);
    // DOS-style names match the file without regard to case.
    EXPECT_EQ(AddFontResource((folder.path() / "SCREEN.PFB").c_str()), faces);
    // Both successful adds count for the same file, the one by its own name and the one in
    // capitals. So two removals succeed and the third finds nothing left.
    EXPECT_TRUE(RemoveFontResource(copy.c_str()));
    EXPECT_TRUE(RemoveFontResource(copy.c_str()));
    EXPECT_FALSE(RemoveFontResource(copy.c_str()));
}
