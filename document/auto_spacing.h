// The auto-spacer: finds side bearings by optical distance. The glyph is
// flattened once into an outline buffer and cut into horizontal bands of 20
// font units; per band the outline's leftmost and rightmost reach (the side
// profiles) is compared with a straight reference edge over the height
// range of the glyph's class, leaned by the italic angle. The distance is a
// mean over the common bands dominated by the closest ones; the searches
// shift the reference until that distance meets a target.
#pragma once

#include "common/edit_record.h"
#include "font/outline_buffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GlyphProgram;
class GlyphRenderer;
class Type1Font;

constexpr int SPACING_BAND_HEIGHT = 20;
constexpr int SPACING_EXTENT_MARGIN = 20;
constexpr int16_t SPACING_NORMAL_DISTANCE = 56;
// The distance in use by the spacing command.
constexpr int16_t SPACING_WIDE_DISTANCE = 90;
// The profiles' bands: band i covers y 20i .. 20i + 19, so the profiles
// span y -500 .. 1019.
constexpr int SPACING_FIRST_BAND = -25;
constexpr int SPACING_LAST_BAND = 50;
constexpr int SPACING_REFERENCE_CLASSES = 3; // capital, small letter, other
constexpr int SPACING_RESULT_NO_BANDS = -1;
constexpr int SPACING_RESULT_OVERLAP = -2;

// The standard optical distance of the spacing methods.
extern int16_t BaseDistance;

struct SpacingBand {
    uint8_t Valid = 0;
    int16_t X = 0;
    int16_t Y = 0; // the band's lower bound
};

// Bands SPACING_FIRST_BAND .. SPACING_LAST_BAND; what lies above or below
// them never enters a profile.
struct SpacingProfile {
    std::vector<SpacingBand> Bands =
        std::vector<SpacingBand>(SPACING_LAST_BAND - SPACING_FIRST_BAND + 1);
    const SpacingBand* Band(int i) const;
};

class AutoSpacer {
  public:
    AutoSpacer(EditRecord& record, Type1Font& font);
    virtual ~AutoSpacer();
    AutoSpacer(const AutoSpacer&) = delete;
    AutoSpacer& operator=(const AutoSpacer&) = delete;

    // 0, or -1 when the glyph is not encoded or draws nothing.
    virtual int LoadGlyphByName(const std::string& name);
    // 0, or -1 when the font has no such glyph or nothing is drawn.
    virtual int LoadGlyphFromProgram(const std::string& name, const GlyphProgram& program);
    virtual void MeasureXExtent();
    virtual void SetExtent(int16_t left, int16_t right);
    virtual void SetWideDistance();
    virtual void BuildLeftProfile();
    virtual void BuildRightProfile();
    virtual void ComputeLeftDiff();
    virtual void ComputeRightDiff();
    virtual void ShiftLeftProfile(int16_t s);
    virtual void ShiftRightProfile(int16_t s);
    virtual void BuildReferenceProfiles();
    // The horizontal move of the outline that puts the left reference at
    // x 0 when the left distance meets the target.
    virtual int16_t FindLeftSidebearing(int16_t target);
    // Where the right reference lies, relative to the current advance
    // width, when the right distance meets the target.
    virtual int16_t FindRightSidebearing(int16_t target);
    // The shift that makes the left and right distances equal.
    virtual int16_t BalanceSidebearings();
    virtual void ClearProfile(SpacingProfile& profile);
    virtual void RecordLeftBand(int band, int ylo, int yhi);
    virtual void RecordRightBand(int band, int ylo, int yhi);
    // SPACING_RESULT_OVERLAP, SPACING_RESULT_NO_BANDS or 0 with the distance
    // sqrt(n / sum 1/d^2) over the n common bands' gaps d.
    virtual int LeftDistance(double& distance);
    virtual int RightDistance(double& distance);

    EditRecord& Record;
    Type1Font& Font;
    std::unique_ptr<GlyphRenderer> Renderer;
    std::unique_ptr<OutlineBuffer> Buffer;
    SpacingProfile LeftProfile, RightProfile;
    SpacingProfile LeftDiff, RightDiff;
    SpacingProfile LeftShifted, RightShifted;
    SpacingProfile LeftReferences[SPACING_REFERENCE_CLASSES];
    SpacingProfile RightReferences[SPACING_REFERENCE_CLASSES];
    int16_t ExtentLeft = 0;
    int16_t ExtentRight = 1000;
    int16_t LeftBands = 0;
    int16_t RightBands = 0;
    uint8_t GlyphClass = 0;

  private:
    int FinishLoad(int rendered, const std::string& name);
    void BuildProfile(bool left);
    void RecordBand(SpacingProfile& profile, int band, int ylo, int yhi, bool left);
    // The distance of the side at shift s, rounded (0 on overlap).
    int RoundedDistance(bool left, int s);
};

// New side bearings of the glyph loaded into the spacer at `percent` of the
// base distance: 0 and both set, or -1 when a side has no band in common
// with its reference (the caller leaves the glyph as it is).
int AutoSpaceSidebearings(AutoSpacer& spacer, int percent, int16_t& lsb, int16_t& rsb);
