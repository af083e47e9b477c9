// Fonts and text: LOGFONT requests matched to font files (registered files
// first, then fontconfig), glyphs rendered by FreeType in monochrome so that
// pixels are deterministic, and TextOut, ExtTextOut, TabbedTextOut, extents
// and metrics on top of them.
#include "platform/gdi/gdi_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>
#include <unordered_map>

namespace platform::gdi {
namespace {

struct Glyph {
    // Offsets from the pen to the bitmap: left counts to the right, top counts upward from the
    // baseline to the first row.
    int left = 0, top = 0, width = 0, rows = 0;
    int advance = 0;
    std::vector<uint8_t> bits; // one byte per pixel: 1 = ink
};

// One font file at one pixel size, with the metrics the text calls report.
struct SizedFace {
    // Owned by this struct's cache entry but released explicitly in Shutdown; there is no
    // destructor that does it.
    FT_Face face = nullptr;
    int ascent = 0, descent = 0, internalLeading = 0;
    int aveWidth = 0, maxWidth = 0;
    int underlinePos = 1, underlineThick = 1; // below the baseline
    bool scalable = true;
    int weight = FW_NORMAL;
    bool italic = false, fixedPitch = false;
    std::string family;
    // Glyphs are rendered on first use. Run keeps pointers to the values, which works because an
    // unordered_map does not move its elements when it grows.
    std::unordered_map<uint32_t, Glyph> glyphs;
};

struct Registered {
    std::string path;
    int index;
    std::string family;
    int weight;
    bool italic;
};

struct FontSystem {
    FT_Library lib = nullptr;
    bool fcReady = false;
    std::vector<Registered> registered;
    // Depends on the registered list, so it is cleared whenever a file is registered or
    // unregistered.
    std::map<std::string, std::pair<std::string, int>> matches; // request -> file, face index
    std::map<std::string, std::unique_ptr<SizedFace>> sized;    // file|index|size -> face
};

FontSystem* fonts = nullptr;

// Faces go before the library that created them. The pointer is reset at the end, so the atexit
// call after an earlier ShutdownFonts finds nothing and returns.
void Shutdown() {
    if (!fonts) {
        return;
    }
    for (auto& [k, f] : fonts->sized) {
        if (f->face) {
            FT_Done_Face(f->face);
        }
    }
    fonts->sized.clear();
    if (fonts->lib) {
        FT_Done_FreeType(fonts->lib);
    }
    if (fonts->fcReady) {
        FcFini();
    }
    delete fonts;
    fonts = nullptr;
}

// Created on first use, with its clean-up registered at the same time. If fontconfig does not
// start, fcReady stays false and Match works with registered files only.
FontSystem& Fonts() {
    if (!fonts) {
        fonts = new FontSystem;
        FT_Init_FreeType(&fonts->lib);
        fonts->fcReady = FcInit() == FcTrue;
        std::atexit(Shutdown);
    }
    return *fonts;
}

std::string Lower(const char* s) {
    std::string r(s ? s : "");
    for (char& c : r) {
        // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
        // above 0x7F would be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return r;
}

// Windows face names the program's requests use, mapped to faces this desktop has.
const char* HostFamily(const LOGFONT& lf) {
    // Null means there is no mapping; Match then asks fontconfig for the name as given, and
    // HostFaceName returns it unchanged.
    std::string f = Lower(lf.lfFaceName);
    if (f == "courier" || f == "courier new" || f == "fixedsys" || f == "terminal") {
        return "DejaVu Sans Mono";
    }
    if (f == "tms rmn" || f == "times new roman" || f == "roman") {
        return "DejaVu Serif";
    }
    // Without a name the choice rests on lfPitchAndFamily: the low two bits hold the pitch, the
    // high four the family. Fixed pitch is tested first, so it wins even over FF_ROMAN.
    if (f.empty()) {
        BYTE family = lf.lfPitchAndFamily & 0xF0;
        if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) {
            return "DejaVu Sans Mono";
        }
        if (family == FF_ROMAN) {
            return "DejaVu Serif";
        }
        return "DejaVu Sans";
    }
    if (f == "system" || f == "helv" || f == "ms sans serif" || f == "ms shell dlg" ||
        f == "arial" || f == "helvetica") {
        return "DejaVu Sans";
    }
    return nullptr;
}

int WeightOf(FT_Face face) {
    // The OS/2 table gives a graded weight such as 300 or 600. The style flag only tells bold from
    // not bold, so it serves when the table is absent or its value is outside 100 to 1000.
    if (TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWeightClass >= 100 && os2->usWeightClass <= 1000) {
            return os2->usWeightClass;
        }
    }
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
}

// The file and face index for a request.
std::pair<std::string, int> Match(const LOGFONT& lf) {
    FontSystem& fs = Fonts();
    // FW_DONTCARE becomes normal before the key is built, so both requests share one cache entry.
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(lf.lfWeight);
    // The key holds each field that the search below reads. Height is left out because the file
    // does not depend on it. A new criterion in the search must be added here too, or different
    // requests would share a result.
    std::string key = Lower(lf.lfFaceName) + "|" + std::to_string(weight) + "|" +
                      std::to_string(lf.lfItalic ? 1 : 0) + "|" +
                      std::to_string(lf.lfPitchAndFamily);
    if (auto it = fs.matches.find(key); it != fs.matches.end()) {
        return it->second;
    }
    std::pair<std::string, int> result{"", 0};
    // Registered files carry the program's own faces.
    const Registered* best = nullptr;
    int bestScore = 0;
    for (const Registered& r : fs.registered) {
        if (strcasecmp(r.family.c_str(), lf.lfFaceName) != 0) {
            continue;
        }
        // A wrong slant costs as much as 500 units of weight. For an upright 700 request, an
        // italic 700 face scores 9500 and an upright 400 face 9700, so the upright one wins. On a
        // tie the face registered first stays.
        int score =
            10000 - std::abs(r.weight - weight) - ((r.italic != (lf.lfItalic != 0)) ? 500 : 0);
        if (!best || score > bestScore) {
            best = &r;
            bestScore = score;
        }
    }
    if (best) {
        result = {best->path, best->index};
    } else if (fs.fcReady) {
        const char* family = HostFamily(lf);
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family ? family : lf.lfFaceName));
        // Fontconfig has its own weight scale, so the 100 to 1000 style value is converted first.
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
            FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
        }
        // FcFontMatch expects a pattern that has been through both substitutions: the configured
        // rules and aliases, then defaults for what is still unset.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* m = FcFontMatch(nullptr, pat, &res);
        if (m) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(m, FC_INDEX, 0, &index);
                // The file string belongs to m, so it is copied into the result before m is
                // destroyed.
                result = {reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    // An unsuccessful search is stored as well, with an empty path, which Open turns into null.
    fs.matches[key] = result;
    return result;
}

// Opens a face at a size: `height` device pixels, negative for the character
// (em) height, positive for the cell height.
SizedFace* Open(const std::string& path, int index, int height) {
    FontSystem& fs = Fonts();
    // The sign of the height is part of the key, since -16 and 16 give different sizes of the same
    // file.
    std::string key = path + "|" + std::to_string(index) + "|" + std::to_string(height);
    if (auto it = fs.sized.find(key); it != fs.sized.end()) {
        return it->second.get();
    }
    auto sf = std::make_unique<SizedFace>();
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(fs.lib, path.c_str(), index, &face) != 0) {
        // The failure is remembered, so the same path, index and height are not tried again.
        fs.sized[key] = nullptr;
        return nullptr;
    }
    sf->face = face;
    sf->family = face->family_name ? face->family_name : "";
    sf->weight = WeightOf(face);
    sf->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    sf->fixedPitch = FT_IS_FIXED_WIDTH(face);
    sf->scalable = FT_IS_SCALABLE(face);
    int want = std::max(1, std::abs(height));
    if (sf->scalable) {
        int upem = face->units_per_EM ? face->units_per_EM : 1000;
        // Values are in font units. FreeType's descender is negative below the baseline, so it is
        // negated to match the OS/2 figures, which take precedence unless both are zero.
        int winAsc = face->ascender, winDesc = -face->descender;
        if (TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                winAsc = os2->usWinAscent;
                winDesc = os2->usWinDescent;
            }
        }
        // With no usable metrics the em is split 8 to 2 above and below the baseline; this also
        // keeps the division below from having a zero divisor.
        if (winAsc + winDesc <= 0) {
            winAsc = upem * 8 / 10;
            winDesc = upem * 2 / 10;
        }
        // Example with 1000 units per em, ascent 900 and descent 300. A cell height of 24 gives
        // ppem 24 * 1000 / 1200 = 20, ascent 18, descent 6 and internal leading 4. A height of -24
        // sets ppem to 24 directly, giving ascent 22, descent 7 and leading 5.
        int ppem = height < 0
                       ? want
                       : std::max(1, static_cast<int>(std::lround(static_cast<double>(want) * upem /
                                                                  (winAsc + winDesc))));
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
        sf->ascent = static_cast<int>(std::lround(static_cast<double>(winAsc) * ppem / upem));
        sf->descent = static_cast<int>(std::lround(static_cast<double>(winDesc) * ppem / upem));
        sf->internalLeading = std::max(0, sf->ascent + sf->descent - ppem);
        // FreeType gives the position as negative below the baseline, so it is negated. The
        // minimum of one pixel keeps the line clear of the baseline and visible at small sizes.
        sf->underlinePos = std::max(
            1, static_cast<int>(std::lround(-face->underline_position * ppem / double(upem))));
        sf->underlineThick = std::max(
            1, static_cast<int>(std::lround(face->underline_thickness * ppem / double(upem))));
    } else if (face->num_fixed_sizes > 0) {
        // A bitmap font: the strike closest to the request.
        int best = 0, bestD = 1 << 30;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            int h = face->available_sizes[i].height;
            int d = std::abs(h - want);
            // The strict comparison keeps the first of two equally close strikes. The sign of the
            // requested height plays no part for bitmap fonts.
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        FT_Select_Size(face, best);
        // These metrics are in 1/64 pixel. Shifting the negative descender before negating rounds
        // its size up: -160, or 2.5 pixels, becomes -3 and then 3.
        sf->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        sf->descent = static_cast<int>(-(face->size->metrics.descender >> 6));
        // Without vertical metrics the whole strike height counts as ascent, so lines still get a
        // height.
        if (sf->ascent + sf->descent <= 0) {
            sf->ascent = face->available_sizes[best].height;
        }
        sf->internalLeading = 0;
    }
    // Average width of the letters, the width dialog units are built on.
    int sum = 0, n = 0;
    for (const char* p = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"; *p; ++p) {
        FT_UInt gi = FT_Get_Char_Index(face, static_cast<FT_ULong>(*p));
        // Glyph index 0 means the font lacks the letter; it is left out so that the missing-glyph
        // box does not distort the average.
        if (gi && FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) == 0) {
            // Adding 32 rounds 1/64 pixel to the nearest whole one: 7.5 pixels is 480, and (480 +
            // 32) >> 6 is 8.
            int adv = static_cast<int>((face->glyph->advance.x + 32) >> 6);
            sum += adv;
            sf->maxWidth = std::max(sf->maxWidth, adv);
            ++n;
        }
    }
    // Half the divisor is added to round to nearest. A font with none of these letters gets half
    // the requested height instead.
    sf->aveWidth = n ? (sum + n / 2) / n : std::max(1, want / 2);
    if (face->size) {
        sf->maxWidth =
            std::max<int>(sf->maxWidth, static_cast<int>(face->size->metrics.max_advance >> 6));
    }
    // Taken before the move. The map keeps ownership and its entries stay until Shutdown, so
    // callers may hold the pointer but must not delete it.
    SizedFace* raw = sf.get();
    fs.sized[key] = std::move(sf);
    return raw;
}

const Glyph& GlyphOf(SizedFace& sf, uint32_t cp) {
    auto it = sf.glyphs.find(cp);
    if (it != sf.glyphs.end()) {
        return it->second;
    }
    Glyph g;
    FT_Face face = sf.face;
    // A character the font lacks gives index 0, so the font's own missing-glyph shape is rendered
    // and cached under cp.
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    // Each SizedFace has its own FT_Face, so the size chosen in Open is still set here. If loading
    // fails, an empty glyph with zero advance is cached and the character takes no room.
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.bits.assign(static_cast<size_t>(g.width) * g.rows, 0);
        for (int y = 0; y < g.rows; ++y) {
            // Rows are bm.pitch bytes apart, which can be more than the pixels need because of
            // padding.
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Monochrome bitmaps hold eight pixels per byte, leftmost in the highest bit: x =
                // 10 is byte 1, shifted right by 5. Bitmaps in other modes are read as one byte
                // per pixel and cut at 128.
                bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                               : row[x] >= 128;
                g.bits[static_cast<size_t>(y) * g.width + x] = ink ? 1 : 0;
            }
        }
    }
    return sf.glyphs.emplace(cp, std::move(g)).first->second;
}

// UTF-8 to code points; a malformed sequence gives U+FFFD and moves on a byte.
std::vector<uint32_t> Decode(const char* text, int count) {
    std::vector<uint32_t> out;
    if (!text) {
        return out;
    }
    // count is in bytes, not characters; a negative count means the text ends at its zero byte.
    size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        // The leading bits of the first byte give the length. Continuation bytes and invalid lead
        // bytes give 0 and end up in the last branch.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = 0xFFFD;
        if (len == 1) {
            cp = c;
        } else if (len > 1 && i + len <= n) {
            // The mask strips the length bits, leaving 5, 4 or 3 payload bits for lengths 2, 3 and
            // 4. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
            cp = c & (0x7F >> len);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            // Smallest code point allowed for each length. It rejects overlong forms: C0 80 would
            // decode to 0, below the 0x80 needed for two bytes. Surrogates and values above
            // 0x10FFFF are rejected too.
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
                cp = 0xFFFD;
                // Only the lead byte is consumed, so valid characters right after a broken
                // sequence are still decoded.
                len = 1;
            }
        } else {
            len = 1;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

SizedFace* FaceOf(DC& dc, LOGFONT* used = nullptr) {
    // A DC whose font handle does not resolve uses the stock system font. When `used` is given it
    // receives the request, because underline and strikeout are not part of the opened face.
    Object* o = GetObj(dc.st.font, OBJ_FONT);
    if (!o) {
        o = GetObj(Stock(SYSTEM_FONT), OBJ_FONT);
    }
    const LOGFONT& lf = o->font.log;
    if (used) {
        *used = lf;
    }
    int h = lf.lfHeight;
    int dev;
    if (h == 0) {
        dev = 16;
    } else {
        // Only the magnitude is scaled and the sign is put back afterwards, since Open reads it as
        // em height or cell height. The minimum of 1 keeps a strong reduction from turning into 0.
        dev = std::max(1, DeviceHeight(dc, std::abs(h)));
        if (h < 0) {
            dev = -dev;
        }
    }
    auto [path, index] = Match(lf);
    SizedFace* sf = Open(path, index, dev);
    // One more attempt with a different request at the same height. It can fail as well, so each
    // caller tests for null.
    if (!sf) {
        LOGFONT fallback;
        sf = Open(Match(fallback).first, Match(fallback).second, dev);
    }
    return sf;
}

// The two vectors run in parallel. The glyph pointers refer to the SizedFace's cache, so a run
// must not outlive its face.
struct Run {
    std::vector<const Glyph*> glyphs;
    std::vector<int> advances; // device pixels
    int width = 0;
};

Run Layout(DC& dc, SizedFace& sf, const std::vector<uint32_t>& cps, const int* dx) {
    Run r;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph& g = GlyphOf(sf, cps[i]);
        // dx replaces the font's own advances and is in logical units. It is indexed by decoded
        // code point, so a two-byte character uses one entry, and it must have an entry for each.
        int adv = dx ? DeviceWidth(dc, dx[i]) : g.advance;
        r.glyphs.push_back(&g);
        r.advances.push_back(adv);
        r.width += adv;
    }
    return r;
}

// Draws a laid-out run with its left end at device x and its baseline at device y.
void DrawRun(DC& dc, SizedFace& sf, const Run& run, int x, int base, const LOGFONT& lf) {
    Paint ink;
    ink.kind = Paint::Solid;
    ink.color = ResolveColor(dc, dc.st.textColor);
    ink.rop2 = R2_COPYPEN;
    // Painted first, so that the glyphs and lines end up on top. It covers the cell from ascent to
    // descent across the total advance; ink that reaches outside that box is drawn without
    // background.
    if (dc.st.bkMode == OPAQUE) {
        Paint bk = ink;
        bk.color = ResolveColor(dc, dc.st.bkColor);
        FillDeviceRect(dc, x, base - sf.ascent, x + run.width, base + sf.descent, bk);
    }
    int pen = x;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        const Glyph& g = *run.glyphs[i];
        // Device y grows downward, so top is subtracted: with the baseline at 20 and top 9, the
        // first row is at 11.
        int gx = pen + g.left, gy = base - g.top;
        for (int yy = 0; yy < g.rows; ++yy) {
            const uint8_t* row = g.bits.data() + static_cast<size_t>(yy) * g.width;
            int xx = 0;
            // Neighbouring ink pixels are collected into one FillSpan call. The row 0 1 1 0 1
            // gives the spans 1..3 and 4..5, right end excluded.
            while (xx < g.width) {
                if (!row[xx]) {
                    ++xx;
                    continue;
                }
                int start = xx;
                while (xx < g.width && row[xx]) {
                    ++xx;
                }
                FillSpan(dc, gy + yy, gx + start, gx + xx, ink);
            }
        }
        // Uses the run's advance, not the glyph's own, so spacing from dx takes effect.
        pen += run.advances[i];
    }
    if (lf.lfUnderline) {
        int uy = base + sf.underlinePos;
        FillDeviceRect(dc, x, uy, x + run.width, uy + sf.underlineThick, ink);
    }
    if (lf.lfStrikeOut) {
        // The line sits a third of the ascent above the baseline, 4 pixels for an ascent of 12,
        // with the underline's thickness.
        int sy = base - std::max(1, sf.ascent / 3);
        FillDeviceRect(dc, x, sy, x + run.width, sy + sf.underlineThick, ink);
    }
}

// The device reference point turned into the run's left end and baseline.
void Place(DC& dc, SizedFace& sf, int width, POINT ref, int& left, int& base) {
    UINT a = dc.st.textAlign;
    left = ref.x;
    // TA_CENTER includes the TA_RIGHT bit, and TA_BASELINE includes the TA_BOTTOM bit. The
    // combined values must be compared in full and first, or centred text would be taken for
    // right-aligned and baseline text for bottom-aligned.
    if ((a & TA_CENTER) == TA_CENTER) {
        left = ref.x - width / 2;
    } else if (a & TA_RIGHT) {
        left = ref.x - width;
    }
    if ((a & TA_BASELINE) == TA_BASELINE) {
        base = ref.y;
    } else if (a & TA_BOTTOM) {
        base = ref.y - sf.descent;
    } else {
        // With top alignment the reference is the top of the cell, so the baseline lies one ascent
        // lower.
        base = ref.y + sf.ascent;
    }
}

// Moves the current position past text of a device width (TA_UPDATECP).
void Advance(DC& dc, int width) {
    UINT a = dc.st.textAlign;
    POINT d = ToDevice(dc, dc.st.pos.x, dc.st.pos.y);
    // Centred text leaves the current position where it was. Right-aligned text moves it left, to
    // the start of the text just drawn.
    if ((a & TA_CENTER) == TA_CENTER) {
        return;
    }
    d.x += (a & TA_RIGHT) ? -width : width;
    // The move is made in device units and converted back, so the next call starts at the pixel
    // where this text ended.
    dc.st.pos = ToLogical(dc, d.x, d.y);
}

// Narrows effClip to a rectangle for the lifetime of the object. Only the effective clip changes,
// not st.clip, and it must not be recomputed meanwhile, because the destructor puts the saved
// value back.
struct Clipped {
    DC& dc;
    Region saved;
    bool active = false;
    Clipped(DC& d, const RECT* r) : dc(d) {
        if (!r) {
            return;
        }
        POINT a = ToDevice(dc, r->left, r->top), b = ToDevice(dc, r->right, r->bottom);
        // effClip includes the DC's origin, so it is added to the rectangle before the two are
        // combined.
        Region box = Region::FromRect(a.x + dc.origin.x, a.y + dc.origin.y, b.x + dc.origin.x,
                                      b.y + dc.origin.y);
        saved = dc.effClip;
        dc.effClip = Combine(dc.effClip, box, RGN_AND);
        active = true;
    }
    ~Clipped() {
        if (active) {
            dc.effClip = std::move(saved);
        }
    }
};

// Device position of the next tab stop after `at` (device, relative to the origin).
int NextTab(int at, int origin, int n, const int* tabs, int defaultTab) {
    int rel = at - origin;
    if (n <= 0 || !tabs) {
        // The result lies strictly beyond the current position: with stops every 40, rel 40 goes
        // to 80, so a tab at a stop still moves on.
        return origin + (rel / defaultTab + 1) * defaultTab;
    }
    // A single stop is a repeating interval: with a stop of 50, rel 120 goes to 150. Zero or less
    // falls back to the default, which also avoids dividing by zero.
    if (n == 1) {
        int step = tabs[0] > 0 ? tabs[0] : defaultTab;
        return origin + (rel / step + 1) * step;
    }
    // Takes the first stop past the position, so the stops are expected in ascending order.
    for (int i = 0; i < n; ++i) {
        if (tabs[i] > rel) {
            return origin + tabs[i];
        }
    }
    return at; // past the last stop: the text simply continues
}

// Width of tabbed text and, when `draw`, draws it; device units.
int Tabbed(DC& dc, SizedFace& sf, const std::vector<uint32_t>& cps, int n, const int* tabs,
           int left, int base, int origin, bool draw, const LOGFONT& lf) {
    int defaultTab = 8 * std::max(1, sf.aveWidth);
    int x = left;
    size_t i = 0;
    // The end position is allowed so that empty text and text ending in a tab still get a last,
    // empty segment; the break below is what ends the loop.
    while (i <= cps.size()) {
        size_t j = i;
        while (j < cps.size() && cps[j] != '\t') {
            ++j;
        }
        std::vector<uint32_t> seg(cps.begin() + i, cps.begin() + j);
        Run run = Layout(dc, sf, seg, nullptr);
        if (draw) {
            DrawRun(dc, sf, run, x, base, lf);
        }
        x += run.width;
        if (j >= cps.size()) {
            break;
        }
        int stop = NextTab(x, origin, n, tabs, defaultTab);
        // DrawRun paints the background only behind its own segment, so the gap up to the tab stop
        // is filled here.
        if (draw && dc.st.bkMode == OPAQUE && stop > x) {
            Paint bk;
            bk.kind = Paint::Solid;
            bk.color = ResolveColor(dc, dc.st.bkColor);
            FillDeviceRect(dc, x, base - sf.ascent, stop, base + sf.descent, bk);
        }
        x = stop;
        i = j + 1;
    }
    // Includes the gaps left by tabs. Measuring and drawing take the same path, and TabbedTextOut
    // needs that to place text by its measured width.
    return x - left;
}

} // namespace

void ShutdownFonts() {
    // The next call that needs a font builds the system afresh through Fonts; files registered
    // before are then forgotten.
    Shutdown();
}

// Applies the name mapping only; it neither opens a font nor checks that the face is installed.
std::string HostFaceName(const LOGFONT& lf) {
    const char* host = HostFamily(lf);
    return host ? host : lf.lfFaceName;
}

} // namespace platform::gdi

using namespace platform::gdi;

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                const int* dx) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return FALSE;
    }
    // A printer DC gets the undecoded text and skips the rest, including font lookup and
    // FinishDrawing.
    if (dc->printer) {
        PrinterText(*dc, x, y, text, count);
        return TRUE;
    }
    // Runs FinishDrawing on each return below, also when no font is found after the rectangle has
    // been filled. It is declared before the Clipped object, so effClip is already restored by the
    // time it runs.
    struct Finish {
        DC& dc;
        ~Finish() { FinishDrawing(dc); }
    } finish{*dc};
    // Comes before the font lookup and the text, so the rectangle is filled even for empty text
    // and lies beneath the glyphs.
    if ((options & ETO_OPAQUE) && rect) {
        POINT a = ToDevice(*dc, rect->left, rect->top),
              b = ToDevice(*dc, rect->right, rect->bottom);
        Paint bk;
        bk.kind = Paint::Solid;
        bk.color = ResolveColor(*dc, dc->st.bkColor);
        FillDeviceRect(*dc, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y), bk);
    }
    LOGFONT lf;
    SizedFace* sf = FaceOf(*dc, &lf);
    if (!sf) {
        return FALSE;
    }
    Clipped clip(*dc, (options & ETO_CLIPPED) ? rect : nullptr);
    std::vector<uint32_t> cps = Decode(text, count);
    Run run = Layout(*dc, *sf, cps, dx);
    // With TA_UPDATECP the text starts at the current position and the x and y arguments are
    // ignored.
    bool cp = (dc->st.textAlign & TA_UPDATECP) != 0;
    POINT ref = cp ? ToDevice(*dc, dc->st.pos.x, dc->st.pos.y) : ToDevice(*dc, x, y);
    int left, base;
    Place(*dc, *sf, run.width, ref, left, base);
    DrawRun(*dc, *sf, run, left, base, lf);
    if (cp) {
        Advance(*dc, run.width);
    }
    return TRUE;
}

BOOL TextOut(HDC h, int x, int y, const char* text, int count) {
    return ExtTextOut(h, x, y, 0, nullptr, text, count, nullptr);
}

LONG TabbedTextOut(HDC h, int x, int y, const char* text, int count, int tabPositions,
                   const int* tabStops, int tabOrigin) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return 0;
    }
    struct Finish {
        DC& dc;
        ~Finish() { FinishDrawing(dc); }
    } finish{*dc};
    LOGFONT lf;
    SizedFace* sf = FaceOf(*dc, &lf);
    if (!sf) {
        return 0;
    }
    std::vector<uint32_t> cps = Decode(text, count);
    bool cp = (dc->st.textAlign & TA_UPDATECP) != 0;
    POINT ref = cp ? ToDevice(*dc, dc->st.pos.x, dc->st.pos.y) : ToDevice(*dc, x, y);
    int origin = ToDevice(*dc, tabOrigin, 0).x;
    // The first pass only measures, because right and centre alignment need the full width before
    // the left end is known. Nothing is drawn, so the baseline can be 0.
    int width = Tabbed(*dc, *sf, cps, tabPositions, tabStops, ref.x, 0, origin, false, lf);
    int left, base;
    Place(*dc, *sf, width, ref, left, base);
    // The tab origin shifts by as much as the left end, so distances to the stops match the first
    // pass. Right-aligned text 100 wide at 300 starts at 200, and the origin moves by -100 too.
    Tabbed(*dc, *sf, cps, tabPositions, tabStops, left, base, origin + (left - ref.x), true, lf);
    if (cp) {
        Advance(*dc, width);
    }
    // Width goes in the low word and height in the high word, each cut to 16 bits.
    return MAKELONG(static_cast<WORD>(LogicalWidth(*dc, width)),
                    static_cast<WORD>(LogicalHeight(*dc, sf->ascent + sf->descent)));
}

BOOL GetTextExtentPoint(HDC h, const char* text, int count, SIZE* size) {
    DC* dc = GetDC_(h);
    if (!dc || !size) {
        return FALSE;
    }
    SizedFace* sf = FaceOf(*dc);
    if (!sf) {
        return FALSE;
    }
    Run run = Layout(*dc, *sf, Decode(text, count), nullptr);
    // Measured in device pixels with the real glyph advances and then converted, so it agrees with
    // what TextOut draws. The height is that of the cell and does not depend on the text.
    size->cx = LogicalWidth(*dc, run.width);
    size->cy = LogicalHeight(*dc, sf->ascent + sf->descent);
    return TRUE;
}

DWORD GetTextExtent(HDC h, const char* text, int count) {
    SIZE s;
    // Failure gives 0. Empty text on a working DC is different: its width is 0, but the height is
    // still reported.
    if (!GetTextExtentPoint(h, text, count, &s)) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

DWORD GetTabbedTextExtent(HDC h, const char* text, int count, int tabPositions,
                          const int* tabStops) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return 0;
    }
    LOGFONT lf;
    SizedFace* sf = FaceOf(*dc, &lf);
    if (!sf) {
        return 0;
    }
    // Start and tab origin are both 0, so the stops count from the beginning of the text. The
    // result matches TabbedTextOut only when its tab origin coincides with its start.
    int w = Tabbed(*dc, *sf, Decode(text, count), tabPositions, tabStops, 0, 0, 0, false, lf);
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(LogicalWidth(*dc, w)),
                 static_cast<WORD>(LogicalHeight(*dc, sf->ascent + sf->descent))));
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
    DC* dc = GetDC_(h);
    if (!dc || !tm) {
        return FALSE;
    }
    LOGFONT lf;
    SizedFace* sf = FaceOf(*dc, &lf);
    if (!sf) {
        return FALSE;
    }
    *tm = TEXTMETRIC{};
    tm->tmAscent = LogicalHeight(*dc, sf->ascent);
    tm->tmDescent = LogicalHeight(*dc, sf->descent);
    // Converted from the device sum, not added up from the two values above, so it matches the
    // height reported by the extent calls.
    tm->tmHeight = LogicalHeight(*dc, sf->ascent + sf->descent);
    tm->tmInternalLeading = LogicalHeight(*dc, sf->internalLeading);
    tm->tmAveCharWidth = LogicalWidth(*dc, sf->aveWidth);
    tm->tmMaxCharWidth = LogicalWidth(*dc, sf->maxWidth);
    tm->tmWeight = sf->weight;
    tm->tmItalic = sf->italic ? 1 : 0;
    // Underline and strikeout come from the request because they are drawn separately; weight and
    // italic above describe the face actually opened.
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The family comes from the request, the low bits from the opened face. Bit 0 works against
    // its Windows name TMPF_FIXED_PITCH: it is set for variable pitch.
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    tm->tmPitchAndFamily =
        static_cast<BYTE>(family | (sf->fixedPitch ? 0 : 1) | (sf->scalable ? 0x06 : 0));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int GetTextFace(HDC h, int count, char* face) {
    DC* dc = GetDC_(h);
    if (!dc) {
        return 0;
    }
    SizedFace* sf = FaceOf(*dc);
    if (!sf) {
        return 0;
    }
    // Without a buffer the result is the size needed, terminator included; with one it is the
    // number of bytes copied, without it. For "Sans" that is 5 without a buffer, and a count of 3
    // stores "Sa" and returns 2.
    if (!face) {
        return static_cast<int>(sf->family.size()) + 1;
    }
    // Must come before the subtraction below, since count - 1 would turn into a huge size_t for a
    // count of 0.
    if (count <= 0) {
        return 0;
    }
    size_t n = std::min(sf->family.size(), static_cast<size_t>(count - 1));
    std::memcpy(face, sf->family.data(), n);
    face[n] = 0;
    return static_cast<int>(n);
}

int platform::RegisterFontFile(const char* path) {
    if (!path) {
        return 0;
    }
    FontSystem& fs = Fonts();
    FT_Face face = nullptr;
    // With index -1 FreeType only checks the file and reports how many faces it holds; the faces
    // themselves are opened one by one in the loop.
    if (FT_New_Face(fs.lib, path, -1, &face) != 0) {
        return 0;
    }
    long faces = face->num_faces;
    FT_Done_Face(face);
    int added = 0;
    // At most 64 faces of a collection are taken. A face that fails to open is skipped without
    // giving up the others.
    for (long i = 0; i < faces && i < 64; ++i) {
        if (FT_New_Face(fs.lib, path, i, &face) != 0) {
            continue;
        }
        // Match finds registered faces by family name, so one without a name could not be
        // selected. Only the description is kept; Open loads the face again when it is needed.
        if (face->family_name) {
            fs.registered.push_back(Registered{path, static_cast<int>(i), face->family_name,
                                               WeightOf(face),
                                               (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
            ++added;
        }
        FT_Done_Face(face);
    }
    // A request already answered by fontconfig may now belong to this file, so earlier answers are
    // dropped.
    fs.matches.clear();
    return added;
}

bool platform::UnregisterFontFile(const char* path) {
    // Tests the pointer directly instead of calling Fonts, so that nothing is created just to find
    // it empty.
    if (!path || !fonts) {
        return false;
    }
    auto& r = fonts->registered;
    // The path must be spelled exactly as it was at registration. Each face of the file is
    // removed, also when it was registered more than once.
    auto it =
        std::remove_if(r.begin(), r.end(), [&](const Registered& x) { return x.path == path; });
    bool any = it != r.end();
    r.erase(it, r.end());
    // Only the request cache is dropped. Faces already opened stay in `sized`, so SizedFace
    // pointers in use remain valid.
    fonts->matches.clear();
    return any;
}
