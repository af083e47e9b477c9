// The auto-kerning engine: measures, band by band over the glyphs' height,
// the gap between the right edge of a left glyph and the left edge of a
// right glyph, condenses it into one measure, and finds the kern value that
// brings a pair's measure to that of pairs of the same font needing none.
#pragma once

#include "font/outline_buffer.h"
#include "outline/glyph_renderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class Type1Font;

// Bands -25..50 of 20 font units each: heights -500..1019.
constexpr int KERN_BAND_FIRST = -25;
constexpr int KERN_BAND_LAST = 50;
constexpr int KERN_BAND_COUNT = KERN_BAND_LAST - KERN_BAND_FIRST + 1;
constexpr int KERN_BAND_HEIGHT = 20;
// The measure used when no reference pair can be measured.
constexpr int KERN_DEFAULT_REFERENCE = 135;
// How far the solver searches: steps, and the kern values it tries.
constexpr int KERN_SOLVE_MAX_STEPS = 200;
constexpr int KERN_SOLVE_LIMIT = 500;
// The flatness the glyphs are rendered with for measuring.
constexpr int KERN_RENDER_FLATNESS = 50;

struct KernBandEntry {
    bool Valid = false;
    int16_t X = 0;
};
using KernProfile = std::array<KernBandEntry, KERN_BAND_COUNT>;

class AutoKerner {
  public:
    explicit AutoKerner(Type1Font& font);
    virtual ~AutoKerner() = default;
    AutoKerner(const AutoKerner&) = delete;
    AutoKerner& operator=(const AutoKerner&) = delete;

    // Renders both glyphs; -1 when a name has no code in the font encoding
    // or a glyph has no contour. Each glyph is rendered and profiled once;
    // its profiles are used again until the font's glyphs or subroutines,
    // the glyph snapshot in use or the record's matrix change.
    virtual int LoadPair(const std::string& left, const std::string& right);
    virtual void BuildLeftProfile();
    virtual void BuildRightProfile();
    virtual void ComputeGaps();
    virtual void ShiftGaps(int k);
    // The kern value that brings the loaded pair's measure to the target:
    // the value where the search crossed it, or the nearest one seen when
    // it could not be reached within the steps and range allowed.
    virtual int SolveKern(int target);
    // The pair's measure without kerning; -1 (measure 0) when it cannot be
    // loaded.
    virtual int MeasurePair(const std::string& left, const std::string& right, int& measure);
    virtual int LowerCaseReference();
    virtual int MixedCaseReference();
    virtual int UpperCaseReference();
    virtual void ClearProfile(KernProfile& profile);
    virtual int CountShiftedBands() const;
    // The quadratic harmonic mean of the shifted gaps (small gaps dominate).
    virtual double GapMeasure() const;

    const KernProfile& LeftProfile() const { return Left; }
    const KernProfile& RightProfile() const { return Right; }
    const KernProfile& GapProfile() const { return Gap; }
    int ValidGapCount() const { return ValidGaps; }

  private:
    // A glyph's profiles: its right edge per band (relative to its advance
    // width) for when it stands on the left, its left edge for the right.
    struct GlyphProfiles {
        bool HasContours = false;
        KernProfile AsLeft{}, AsRight{};
    };
    // What the cached profiles were measured from.
    struct ProfileSource {
        uint32_t Revision = 0;
        uint8_t Snapshot = 0;
        uint8_t StandardMatrix = 0;
        std::array<int16_t, 4> Matrix{};
        bool operator==(const ProfileSource&) const = default;
    };

    int AverageMeasure(const char* const (*pairs)[2], int count);
    int RoundedMeasure() const;
    int RoundedMeasureAt(int k) const;
    ProfileSource CurrentSource() const;
    const GlyphProfiles& ProfilesOf(const std::string& name);
    void ScanBands(const OutlineBuffer& glyph, bool rightmost, KernProfile& profile);

    Type1Font& Font;
    EditRecord& Record;
    std::unique_ptr<GlyphRenderer> Renderer;
    OutlineBuffer Glyph; // the glyph being profiled
    std::unordered_map<std::string, GlyphProfiles> Profiles;
    ProfileSource ProfilesSource;
    const GlyphProfiles* LeftLoaded = nullptr;
    const GlyphProfiles* RightLoaded = nullptr;
    KernProfile Left{}, Right{}, Gap{}, Shifted{};
    int16_t ValidGaps = 0;
    std::array<int16_t, KERN_BAND_COUNT> ValidGapValues{}; // the valid gaps in band order
};
