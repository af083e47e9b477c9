// What the document tests share: a headless screen with no boxes recorded,
// fonts opened from copies in a scratch folder, and the bytes of every glyph.
#pragma once

#include "common/colour_scheme.h"
#include "document/char_document.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessaril_test {

class DocumentTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(640, 480);
        platform::test::ClearMessageBoxRecords();
    }
    void TearDown() override { platform::UseHeadlessBackend(640, 480); }
    // Opens a copy of the font with its committed PFM (by default the
    // PFM of the same name) beside it.
    std::unique_ptr<CharDocument> Open(const std::filesystem::path& src, std::string pfm = "") {
        if (pfm.empty())
            pfm = src.stem().string();
        std::filesystem::path copy = dir_.Copy(src);
        dir_.Copy(FixturePath("urw-pfm/" + pfm + ".pfm"), copy.stem().string() + ".pfm");
        auto doc = CharDocument::InitWithFontFile();
        EXPECT_EQ(doc->OpenFontFile(copy.string()), 0);
        return doc;
    }
    ScratchFolder dir_{"doctest"};
};

// With the colour scheme, whose outline pen marks the display items that
// count for the boxes of the outline.
class OutlineItemsTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetUpColourScheme();
    }
    void TearDown() override {
        FreeColorScheme();
        DocumentTest::TearDown();
    }
};

// Every glyph's bytes by name.
inline std::map<std::string, std::vector<uint8_t>> GlyphBytes(const Type1Font& font) {
    std::map<std::string, std::vector<uint8_t>> all;
    for (int i = 0; i < font.GlyphCount; ++i)
        if (const GlyphProgram* g = font.GlyphAt(i); g && g->Bytes())
            all[g->ProgramName].assign(g->Bytes(), g->Bytes() + g->Length());
    return all;
}

} // namespace tessaril_test
