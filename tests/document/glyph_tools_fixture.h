// What the glyph tool tests share: a document on a copy of a URW font with a
// glyph loaded, scripted answers for the tool dialogs, the font written out
// and drawn by FreeType, and the geometry of the loaded outline.
#pragma once

#include "document/glyph_tool_dialogs.h"
#include "document/glyph_tools.h"
#include "document/path_editing.h"
#include "font/font_files.h"
#include "font/glyph_program.h"
#include "font/subr_purge.h"
#include "font/tool_dialog_values.h"
#include "outline/outline_command.h"
#include "tests/document/document_fixture.h"
#include "tests/outline/outline_test_support.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <functional>
#include <map>

namespace tessaril_test {

// Answers each tool dialog with what the test says; `act` may preview or
// change values first, as the user would in the open dialog.
class ScriptedToolDialogs : public GlyphToolDialogs {
  public:
    std::function<int()> Answer = [] { return 2; };
    std::vector<std::string> Opened;
    int Run(const char* name) {
        Opened.push_back(name);
        return Answer();
    }
    int RunTransformDialog(HWND, EditRecord&, Type1Font*) override { return Run("PATHSHIFT"); }
    int RunExpandDialog(HWND, EditRecord&, Type1Font*) override { return Run("EXPAND"); }
    int RunOutlineDialog(HWND, EditRecord&, Type1Font*) override { return Run("OUTLINE"); }
    int RunSmallCapsDialog(HWND, EditRecord&, Type1Font*) override { return Run("SMALLCAPS"); }
    int RunSubrInsertDialog(HWND, EditRecord&, Type1Font*, int16_t& number) override {
        number = InsertNumber;
        return Run("SUBRINSERT");
    }
    int RunSubrSaveDialog(HWND, EditRecord&, Type1Font*, GlyphProgram& program,
                          const CommandSummary&, int16_t&, int16_t&) override {
        if (OnSave)
            OnSave(program);
        return Run("SUBRSAVE");
    }
    int16_t InsertNumber = 4;
    std::function<void(GlyphProgram&)> OnSave;
};

// A stand-in progress that asks to stop after `stopAfter` glyphs (never: 0).
class StopAfterProgress : public RunProgressSink {
  public:
    explicit StopAfterProgress(int stopAfter) : stopAfter_(stopAfter) {}
    void SetProgress(int) override {}
    bool CancelRequested() override { return ++polls_ == stopAfter_; }

  private:
    int stopAfter_;
    int polls_ = 0;
};

class GlyphToolTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The outline pen of the colour scheme marks what the extents measure.
        SetUpColourScheme();
        ResetToolDialogValues();
        SetGlyphToolDialogs(&dialogs);
    }
    void TearDown() override {
        SetGlyphToolDialogs(nullptr);
        FreeColorScheme();
        DocumentTest::TearDown();
    }
    void OpenFont(const char* stem) {
        doc = Open(UrwFontDir() / (std::string(stem) + ".pfb"));
        font = doc->GetFont();
        doc->MakeRunProgress = [this](HWND) {
            return std::make_unique<StopAfterProgress>(stopAfter);
        };
    }
    void Load(const std::string& name) {
        ASSERT_EQ(doc->LoadCharacter(name), 0) << name;
        record = doc->GetEditRecord();
    }
    // Every glyph whose name is in `names`, or every glyph.
    void GroupOf(const std::vector<std::string>& names) { font->CharacterGroup = names; }
    std::string Save() {
        const std::string out = (dir_.path() / ("out" + std::to_string(++saves) + ".pfb")).string();
        std::string message;
        EXPECT_EQ(WritePfbAndPfm(*font, out, out.substr(0, out.size() - 4) + ".pfm", message), 0)
            << message;
        return out;
    }

    ScriptedToolDialogs dialogs;
    std::unique_ptr<CharDocument> doc;
    Type1Font* font = nullptr;
    EditRecord* record = nullptr;
    int stopAfter = 0;
    int saves = 0;
};

// The outline geometry of the record (guides and zones left out).
inline std::vector<std::string> Outline(const EditRecord& r) {
    return Describe(r.CommandList);
}

// FreeType's view of a written font.
class FreeTypeFace {
  public:
    explicit FreeTypeFace(const std::string& path) {
        FT_Init_FreeType(&lib_);
        if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0)
            face_ = nullptr;
    }
    ~FreeTypeFace() {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    bool Ok() const { return face_ != nullptr; }
    // The glyph in font units; false when FreeType cannot load it.
    bool Load(const std::string& name) {
        FT_UInt index = FT_Get_Name_Index(face_, const_cast<char*>(name.c_str()));
        return index != 0 &&
               FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
    }
    const FT_Outline& GlyphOutline() const { return face_->glyph->outline; }
    // The glyph drawn at `ppem`, unhinted: its offset, size and pixel bytes.
    std::string Pixels(const std::string& name, int ppem) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem));
        FT_UInt index = FT_Get_Name_Index(face_, const_cast<char*>(name.c_str()));
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            return "none";
        const FT_Bitmap& b = face_->glyph->bitmap;
        std::string s = std::to_string(face_->glyph->bitmap_left) + "," +
                        std::to_string(face_->glyph->bitmap_top) + " " + std::to_string(b.width) +
                        "x" + std::to_string(b.rows) + ":";
        for (unsigned y = 0; y < b.rows; ++y)
            s.append(reinterpret_cast<const char*>(b.buffer) + static_cast<ptrdiff_t>(y) * b.pitch,
                     b.width);
        return s;
    }
    // The points of the glyph's outline in font units, "x,y" each.
    std::string Points(const std::string& name) {
        if (!Load(name))
            return "none";
        std::string s;
        const FT_Outline& o = GlyphOutline();
        for (int i = 0; i < o.n_points; ++i)
            s += std::to_string(o.points[i].x) + "," + std::to_string(o.points[i].y) + " ";
        return s + "w" + std::to_string(face_->glyph->advance.x);
    }

  private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// True when the program holds the operator (escaped: 12 op).
inline bool ProgramHasOperator(const GlyphProgram& p, int op, bool escaped) {
    CharstringTokenList list;
    if (!list.LoadProgramTokens(p))
        return false;
    for (const CharstringToken& t : list.Tokens)
        if (t.Kind == 1 && t.Value == op && (t.Escape != 0) == escaped)
            return true;
    return false;
}

} // namespace tessaril_test
