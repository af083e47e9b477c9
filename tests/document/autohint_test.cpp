// The autohinter on hand-built outlines (either direction, width snapping,
// overlapping and too many stems, the commands it inserts) and on URW
// glyphs against the stems the fonts ship with.
#include "document/autohint.h"

#include "font/font_dictionary.h"
#include "font/font_files.h"
#include "font/operand_stack.h"
#include "font/type1_font.h"
#include "outline/glyph_renderer.h"
#include "outline/hint_commands.h"
#include "outline/outline_command.h"
#include "tests/font/charstring_builder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using tessaril_test::CsItem;
using tessaril_test::FixturePath;
using tessaril_test::MakeCharstring;
using tessaril_test::Op;
using tessaril_test::ScratchFolder;
using tessaril_test::UrwFontDir;

namespace {

using Stems = std::vector<HintStem>;

Stems Sorted(Stems s) {
    std::sort(s.begin(), s.end(), [](const HintStem& a, const HintStem& b) {
        return a.Low != b.Low ? a.Low < b.Low : a.High < b.High;
    });
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

class AutoHinterTest : public testing::Test {
  protected:
    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForNew(record);

    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(font->StoreSubr(font->SubrCount, *MakeCharstring("", {Op{CS_RETURN}})), 0);
    }
    // Closed rectangles, each counter-clockwise or, with `clockwise`, the
    // other way round.
    void AddBoxes(const std::string& name, const std::vector<std::array<int, 4>>& boxes,
                  bool clockwise = false) {
        std::vector<CsItem> items{0, 1000, Op{CS_HSBW}};
        int cx = 0, cy = 0;
        for (auto [x0, y0, x1, y1] : boxes) {
            items.insert(items.end(), {x0 - cx, y0 - cy, Op{CS_RMOVETO}});
            if (clockwise)
                items.insert(items.end(), {0, y1 - y0, Op{CS_RLINETO}, x1 - x0, 0, Op{CS_RLINETO},
                                           0, y0 - y1, Op{CS_RLINETO}});
            else
                items.insert(items.end(), {x1 - x0, 0, Op{CS_RLINETO}, 0, y1 - y0, Op{CS_RLINETO},
                                           x0 - x1, 0, Op{CS_RLINETO}});
            items.push_back(Op{CS_CLOSEPATH});
            // The current point stays at the last corner drawn.
            cx = clockwise ? x1 : x0, cy = clockwise ? y0 : y1;
        }
        items.push_back(Op{CS_ENDCHAR});
        ASSERT_EQ(font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
    }
    void Hint(AutoHinter& hinter, const std::string& name) {
        ASSERT_EQ(hinter.LoadHintGlyph(name), 0);
        hinter.HintLoadedOutline();
    }
};

TEST_F(AutoHinterTest, StemsAreFoundWhicheverWayTheOutlineRuns) {
    // An "H": two stems, a bar between them, and a counter-less square.
    std::vector<std::array<int, 4>> h{{80, 0, 170, 700}, {170, 320, 550, 400}, {550, 0, 640, 700}};
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        AddBoxes("H", h, clockwise);
        AddBoxes("square", {{0, 0, 100, 100}}, clockwise);
        AutoHinter hinter(record, *font);
        Hint(hinter, "H");
        EXPECT_EQ(hinter.HStems, (Stems{{320, 400}}));
        EXPECT_EQ(Sorted(hinter.VStems), (Stems{{80, 170}, {550, 640}}));
        Hint(hinter, "square");
        EXPECT_EQ(hinter.HStems, (Stems{{0, 100}}));
        EXPECT_EQ(hinter.VStems, (Stems{{0, 100}}));
    }
}

TEST_F(AutoHinterTest, CounterWallsPairWithinTheRingNotAcrossTheHole) {
    // A ring: outer box, counter-clockwise; inner box (the counter) clockwise.
    std::initializer_list<CsItem> items{0,
                                        1000,
                                        Op{CS_HSBW},
                                        100,
                                        0,
                                        Op{CS_RMOVETO},
                                        400,
                                        0,
                                        Op{CS_RLINETO},
                                        0,
                                        500,
                                        Op{CS_RLINETO},
                                        -400,
                                        0,
                                        Op{CS_RLINETO},
                                        Op{CS_CLOSEPATH},
                                        80,
                                        -420,
                                        Op{CS_RMOVETO},
                                        0,
                                        340,
                                        Op{CS_RLINETO},
                                        240,
                                        0,
                                        Op{CS_RLINETO},
                                        0,
                                        -340,
                                        Op{CS_RLINETO},
                                        Op{CS_CLOSEPATH},
                                        Op{CS_ENDCHAR}};
    ASSERT_EQ(font->StoreGlyph("o", *MakeCharstring("o", items), false), 0);
    AutoHinter hinter(record, *font);
    Hint(hinter, "o");
    EXPECT_EQ(Sorted(hinter.HStems), (Stems{{0, 80}, {420, 500}}));
    EXPECT_EQ(Sorted(hinter.VStems), (Stems{{100, 180}, {420, 500}}));
}

TEST_F(AutoHinterTest, NoPairFitsAndTheWholeGlyphTakesTheVerticalStem) {
    // A bar 300 tall and 300 wide: beyond the maximum width either way. No
    // horizontal stem; the vertical one covers the glyph's whole width.
    AddBoxes("bar", {{0, -10, 300, 290}});
    AutoHinter hinter(record, *font);
    Hint(hinter, "bar");
    EXPECT_TRUE(hinter.HStems.empty());
    EXPECT_EQ(hinter.VStems, (Stems{{0, 300}}));
    // Its bottom edge inside a blue zone takes a ghost hint above it.
    font->CurrentDictionary->BlueValues.Count = 1;
    font->CurrentDictionary->BlueValues.Pairs[0][0] = 0;
    font->CurrentDictionary->BlueValues.Pairs[0][1] = -15;
    Hint(hinter, "bar");
    EXPECT_EQ(hinter.HStems, (Stems{{-10, 10}}));
    // Without vertical stems wanted there is no fallback either.
    record.HintingBlock.VerticalStemsOn = 0;
    Hint(hinter, "bar");
    EXPECT_TRUE(hinter.VStems.empty());
}

TEST_F(AutoHinterTest, TheMaximumWidthHoldsWhateverWidthsTheFontLists) {
    // A stem 100 wide and a bold one 180 wide: the bold one lies beyond the
    // maximum 150 even when the font lists such widths.
    AddBoxes("II", {{100, 0, 200, 700}, {400, 0, 580, 700}});
    AutoHinter hinter(record, *font);
    Hint(hinter, "II");
    EXPECT_EQ(hinter.VStems, (Stems{{100, 200}}));
    record.HintingBlock.StemSnapV[0] = 176;
    record.HintingBlock.StemSnapVCount = 1;
    font->CurrentDictionary->StdVWPresent = true;
    font->CurrentDictionary->StdVW = 180;
    Hint(hinter, "II");
    EXPECT_EQ(hinter.VStems, (Stems{{100, 200}}));
    record.HintingBlock.MaxVStemWidth = 180;
    Hint(hinter, "II");
    EXPECT_EQ(Sorted(hinter.VStems), (Stems{{100, 200}, {400, 580}}));
}

// Within a group the stem is the pair whose edges' midpoints lie closest
// across (|y midpoint difference| for vertical edges), the first of equals.
TEST_F(AutoHinterTest, AGroupsStemIsThePairMostDirectlyAcross) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 2>> path; // from (x0, 0), closed back to it
        Stems expected;
    };
    const Case cases[] = {
        // A stem 60..140 on a foot serif reaching to x 0, its right side
        // broken by an arm. Left edges (ink after): x 0 (y 0..20, middle 10)
        // and x 60 (20..700, middle 360); right edges: x 140 (20..300, 160),
        // x 140 (340..700, 520), x 200 (0..20, 10), x 300 (300..340).
        // Within 10..150 and facing: 0-140 low (offset 150), 60-140 low
        // (200), 60-140 high (160), 60-200 (350); 0-140 high lies 320 apart
        // along the runs. All meet: one group, and 0-140 is closest across.
        {"serif tip",
         {{0, 0},
          {200, 0},
          {200, 20},
          {140, 20},
          {140, 300},
          {300, 300},
          {300, 340},
          {140, 340},
          {140, 700},
          {60, 700},
          {60, 20},
          {0, 20}},
         {{0, 140}}},
        // A stem 40..120 above a wider foot reaching to x 170: the left side
        // x 40 (0..400, middle 200) against x 120 (240..400, 320): offset
        // 120; against x 170 (0..240, 120): offset 80, the closer.
        {"terminal beyond",
         {{40, 0}, {170, 0}, {170, 240}, {120, 240}, {120, 400}, {40, 400}},
         {{40, 170}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CsItem> items{0, 400, Op{CS_HSBW}, c.path[0][0], c.path[0][1], Op{CS_RMOVETO}};
        for (size_t i = 1; i < c.path.size(); ++i)
            items.insert(items.end(), {c.path[i][0] - c.path[i - 1][0],
                                       c.path[i][1] - c.path[i - 1][1], Op{CS_RLINETO}});
        items.insert(items.end(), {Op{CS_CLOSEPATH}, Op{CS_ENDCHAR}});
        const std::string name = "g" + std::to_string(&c - cases);
        ASSERT_EQ(font->StoreGlyph(name, *MakeCharstring(name, items), false), 0);
        AutoHinter hinter(record, *font);
        Hint(hinter, name);
        EXPECT_EQ(hinter.VStems, c.expected);
    }
}

TEST_F(AutoHinterTest, EdgesFarApartAlongTheirRunsMakeNoStem) {
    // The left side of a low block (x 100) and the right side of a high one
    // (x 180) lie a stem's width apart, but 400 units apart in height: no
    // stem from them, so the vertical stem is the whole glyph's.
    AddBoxes("f", {{100, 0, 400, 100}, {-50, 500, 180, 600}});
    AutoHinter hinter(record, *font);
    Hint(hinter, "f");
    EXPECT_EQ(hinter.VStems, (Stems{{-50, 400}}));
}

TEST_F(AutoHinterTest, PairsThatDoNotFaceEachOtherJoinNoGroup) {
    // Stems 100..180 and 200..280 (y 0..300) and a small block 150..170
    // far above (y 800..900). Its left side x 150 and the right side x 280
    // are 130 apart, but 500 apart along their runs: that pair is never a
    // candidate, so it cannot join [100, 180] and [200, 280] into one group
    // (which would give one stem); each keeps its own.
    AddBoxes("n", {{100, 0, 180, 300}, {200, 0, 280, 300}, {150, 800, 170, 900}});
    AutoHinter hinter(record, *font);
    Hint(hinter, "n");
    EXPECT_EQ(Sorted(hinter.VStems), (Stems{{100, 180}, {200, 280}}));
}

TEST_F(AutoHinterTest, WidthsSnapToTheLastMatchingListedValue) {
    record.HintingBlock.StemSnapH[0] = 80;
    record.HintingBlock.StemSnapH[1] = 88;
    record.HintingBlock.StemSnapHCount = 2;
    AutoHinter hinter(record, *font);
    int snapped = 0;
    EXPECT_FALSE(hinter.SnapHStemWidth(84, snapped)); // tolerance 0: no snapping
    record.HintingBlock.HSnapTolerance = 5;
    const int cases[][2] = {{84, 88}, {76, 80}, {93, 88}};
    for (auto [width, expected] : cases) {
        ASSERT_TRUE(hinter.SnapHStemWidth(width, snapped)) << width;
        EXPECT_EQ(snapped, expected) << width;
    }
    EXPECT_FALSE(hinter.SnapHStemWidth(94, snapped));
}

TEST_F(AutoHinterTest, OverlappingOrTouchingStemsOfOneDirectionAreRefused) {
    AutoHinter hinter(record, *font);
    EXPECT_EQ(hinter.AddHStemHint(100, 50), 0);
    EXPECT_EQ(hinter.HStems, (Stems{{50, 100}}));
    EXPECT_EQ(hinter.AddHStemHint(100, 150), -1); // touching
    EXPECT_EQ(hinter.AddHStemHint(60, 70), -1);
    EXPECT_EQ(hinter.AddVStemHint(60, 70), 0); // the other direction is free
    EXPECT_EQ(hinter.AddHStemHint(101, 150), 0);
}

TEST_F(AutoHinterTest, TablesFullAreCountedNotOverrun) {
    // 130 small squares: 260 edges each way, beyond the edge table.
    std::vector<std::array<int, 4>> boxes;
    for (int i = 0; i < 130; ++i)
        boxes.push_back({(i % 13) * 60, (i / 13) * 60, (i % 13) * 60 + 30, (i / 13) * 60 + 30});
    AddBoxes("grid", boxes);
    AutoHinter hinter(record, *font);
    Hint(hinter, "grid");
    EXPECT_EQ(hinter.HEdges.size(), static_cast<size_t>(HINT_MAX_EDGES));
    EXPECT_EQ(hinter.Overflow.Edges, 8);
    EXPECT_LE(hinter.HStems.size(), static_cast<size_t>(HINT_MAX_STEMS));
    EXPECT_TRUE(hinter.Overflow.Any());
}

TEST_F(AutoHinterTest, HintsReplaceTheOldOnesRightAfterTheSidebearing) {
    CommandCollection list;
    auto make = [&](int16_t kind, const char* name) {
        Operands.PushOperand(0);
        Operands.PushOperand(0);
        std::unique_ptr<OutlineCommand> c;
        c = kind == KIND_HSTEM
                ? std::unique_ptr<OutlineCommand>(std::make_unique<HStemCommand>(record))
                : std::unique_ptr<OutlineCommand>(std::make_unique<VStemCommand>(record));
        if (name != nullptr)
            c->Name = name, c->Kind = KIND_HSBW;
        return c;
    };
    list.Insert(make(KIND_VSTEM, nullptr));
    list.Insert(make(KIND_VSTEM, "hsbw"));
    list.Insert(make(KIND_HSTEM, nullptr));
    InsertStemHints(record, list, {{0, 20}, {300, 380}}, {{80, 170}});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->Name, "hsbw");
    EXPECT_EQ(list[1]->Kind, KIND_HSTEM);
    EXPECT_EQ(list[1]->P0.y, 0);
    EXPECT_EQ(list[1]->P1.y, 20);
    EXPECT_EQ(list[2]->Kind, KIND_HSTEM);
    EXPECT_EQ(list[2]->P1.y, 380);
    EXPECT_EQ(list[3]->Kind, KIND_VSTEM);
    EXPECT_EQ(list[3]->P0.x, 80);
    EXPECT_EQ(list[3]->P1.x, 170);
}

// Renders a glyph and keeps every stem hint it states, those of its hint
// replacement subroutines included, made absolute.
class StemRecorder : public GlyphRenderer {
  public:
    using GlyphRenderer::GlyphRenderer;
    Stems H, V;

  protected:
    Step Operator(int op) override {
        if (op == CS_HSBW && Ops.OperandCount() >= 2) {
            double w = Ops.PopOperand();
            sbx_ = Ops.PopOperand();
            Ops.PushOperand(sbx_);
            Ops.PushOperand(w);
        } else if ((op == CS_HSTEM || op == CS_VSTEM) && Ops.OperandCount() >= 2) {
            int d = static_cast<int>(Ops.PopOperand());
            int at =
                static_cast<int>(Ops.PopOperand()) + (op == CS_VSTEM ? static_cast<int>(sbx_) : 0);
            (op == CS_HSTEM ? H : V)
                .push_back(HintStem{static_cast<int16_t>(std::min(at, at + d)),
                                    static_cast<int16_t>(std::max(at, at + d))});
        }
        return GlyphRenderer::Operator(op);
    }

  private:
    double sbx_ = 0;
};

struct Score {
    int found = 0, matched = 0, original = 0, recalled = 0;
};

bool Near(const HintStem& a, const HintStem& b) {
    return std::abs(a.Low - b.Low) <= 2 && std::abs(a.High - b.High) <= 2;
}

void Tally(const Stems& ours, const Stems& theirs, Score& s) {
    s.found += static_cast<int>(ours.size());
    s.original += static_cast<int>(theirs.size());
    for (const HintStem& a : ours)
        s.matched += std::any_of(theirs.begin(), theirs.end(), [&](auto& b) { return Near(a, b); });
    for (const HintStem& b : theirs)
        s.recalled += std::any_of(ours.begin(), ours.end(), [&](auto& a) { return Near(a, b); });
}

class UrwHintTest : public testing::Test {
  protected:
    struct Loaded {
        EditRecord record;
        std::unique_ptr<Type1Font> font;
    };
    std::unique_ptr<Loaded> Open(const std::string& name) {
        auto l = std::make_unique<Loaded>();
        fs::path pfb = dir_.Copy(UrwFontDir() / (name + ".pfb"));
        dir_.Copy(FixturePath("urw-pfm/" + name + ".pfm"), name + ".pfm");
        l->font = Type1Font::InitFontForFile(l->record);
        EXPECT_EQ(LoadFontFiles(*l->font, pfb.string()), 0);
        std::string message;
        EXPECT_EQ(ParseFont(*l->font, message), 0) << message;
        return l;
    }
    ScratchFolder dir_{"autohint"};
};

TEST_F(UrwHintTest, StraightGlyphsGetExactlyTheFontsOwnStems) {
    auto l = Open("NimbusSans-Regular");
    AutoHinter hinter(l->record, *l->font);
    StemRecorder original(l->record, *l->font);
    for (const char* name : {"H", "I", "E", "L", "T", "l"}) {
        SCOPED_TRACE(name);
        OutlineBuffer b;
        b.BufferGlyphName = name;
        original.H.clear(), original.V.clear();
        ASSERT_EQ(original.RenderGlyph(l->record, b, 5, 0), 0);
        ASSERT_EQ(hinter.LoadHintGlyph(name), 0);
        hinter.HintLoadedOutline();
        EXPECT_EQ(Sorted(hinter.HStems), Sorted(original.H));
        EXPECT_EQ(Sorted(hinter.VStems), Sorted(original.V));
    }
}

// Recall and precision against the fonts' own stems, printed for the record
// and held above 85 % on the whole.
TEST_F(UrwHintTest, MostOfTheFontsOwnStemsAreFound) {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        names.emplace_back(1, c);
    for (const char* d :
         {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
        names.emplace_back(d);
    Score hAll, vAll;
    for (std::string fontName : {"NimbusSans-Regular", "NimbusRoman-Regular", "NimbusSans-Bold",
                                 "URWGothic-Book", "C059-Roman"}) {
        auto l = Open(fontName);
        AutoHinter hinter(l->record, *l->font);
        StemRecorder original(l->record, *l->font);
        Score h, v;
        for (const std::string& name : names) {
            OutlineBuffer b;
            b.BufferGlyphName = name;
            original.H.clear(), original.V.clear();
            ASSERT_EQ(original.RenderGlyph(l->record, b, 5, 0), 0) << name;
            ASSERT_EQ(hinter.LoadHintGlyph(name), 0) << name;
            hinter.HintLoadedOutline();
            EXPECT_FALSE(hinter.Overflow.Any()) << name;
            Tally(hinter.HStems, Sorted(original.H), h);
            Tally(hinter.VStems, Sorted(original.V), v);
        }
        std::printf("%s: horizontal recall %.1f %% precision %.1f %%, vertical recall %.1f %% "
                    "precision %.1f %%\n",
                    fontName.c_str(), 100.0 * h.recalled / h.original, 100.0 * h.matched / h.found,
                    100.0 * v.recalled / v.original, 100.0 * v.matched / v.found);
        for (Score* s : {&hAll, &vAll}) {
            const Score& add = s == &hAll ? h : v;
            s->found += add.found, s->matched += add.matched;
            s->original += add.original, s->recalled += add.recalled;
        }
    }
    std::printf("all: horizontal recall %.1f %% precision %.1f %%, vertical recall %.1f %% "
                "precision %.1f %%\n",
                100.0 * hAll.recalled / hAll.original, 100.0 * hAll.matched / hAll.found,
                100.0 * vAll.recalled / vAll.original, 100.0 * vAll.matched / vAll.found);
    // Both directions find the fonts' own stems: a lost pairing rule or a
    // wrong width limit falls well below these. Precision is lower, as the
    // whole-width vertical stem of a glyph without a vertical pair (A, V,
    // W) is rarely one of the font's.
    for (const Score* s : {&hAll, &vAll}) {
        EXPECT_GT(s->recalled * 100, s->original * 85);
        EXPECT_GT(s->matched * 100, s->found * 70);
    }
}

} // namespace
