// The editing record of one character document, shared by all its windows:
// the editing state of the loaded character and the document's copy of the
// font-level data. A plain record; the font and the outline model read and
// write it, and name the types it points to only by declaration here.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class OutlineCommand;
class DisplayItem;
class GlyphProgram;
class EncodingTable;
struct OutlineBuffer;
struct CommandSummary;

constexpr int TEMP_GUIDE_LIMIT = 20;
constexpr int STEM_SNAP_LIMIT = 12;
constexpr int PFM_HEADER_BYTES = 117;
constexpr int PFM_EXTENSION_BYTES = 30;
constexpr int PFM_EXTTEXTMETRIC_BYTES = 52;
constexpr int PFM_NAME_BLOCK_BYTES = 256;
constexpr int PFM_KERN_BUFFER_BYTES = 40000; // 10000 pairs of first, second, int16 amount
constexpr int SUBR_SCRATCH_BYTES = 11;
constexpr int16_t EXTENT_EMPTY_LEFT = 20000;
constexpr int16_t EXTENT_EMPTY_TOP = -20000;
constexpr int16_t EXTENT_EMPTY_RIGHT = -20000;
constexpr int16_t EXTENT_EMPTY_BOTTOM = 20000;

struct PointI16 {
    int16_t x = 0;
    int16_t y = 0;
};

// left, top, right, bottom (for a font box: llx, ury, urx, lly).
struct BoxI16 {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// Positions of the temporary guide lines of one direction.
struct TempGuideList {
    int16_t Count = 0;
    int16_t Positions[TEMP_GUIDE_LIMIT] = {};
};

// Heights of the guide lines in font units, then the font's widths.
struct GuideHeightSet {
    int16_t Ascender = 0;
    int16_t CapHeight = 0;
    int16_t XHeight = 0;
    int16_t Baseline = 0; // always 0
    int16_t Descender = 0;
    int16_t MaxWidth = 0;
    int16_t AvgWidth = 0;
};

// Autohinting parameters (edited by the hinting dialog).
struct HintingValues {
    uint8_t VerticalStemsOn = 1;
    int16_t MinVStemWidth = 10;
    int16_t MaxVStemWidth = 150;
    int16_t StemSnapV[STEM_SNAP_LIMIT] = {};
    int16_t StemSnapVCount = 0;
    int16_t VSnapTolerance = 0;
    uint8_t HorizontalStemsOn = 1;
    int16_t MinHStemHeight = 10;
    int16_t MaxHStemHeight = 150;
    int16_t StemSnapH[STEM_SNAP_LIMIT] = {};
    int16_t StemSnapHCount = 0;
    int16_t HSnapTolerance = 0;
    uint8_t SerifHintsOn = 0;
    int16_t SerifHeight = 25;
    uint8_t GhostHintsOn = 1;
    int16_t GhostWidth = 20;
    uint8_t HintSerifFlag = 0;     // the PFM says roman family, variable pitch
    uint8_t HintSansSerifFlag = 0; // otherwise
};

// Counts of the current selection, refreshed before the menus are.
struct SelectionCounts {
    int16_t SelectedCommands = 0;
    int16_t SelectedPathCommands = 0; // kinds 5-9, 30, 31, 41, 42
    int16_t SinglePathKind = -1;      // kind when exactly one is selected
    int16_t SelectedStems = 0;
    int16_t SelectedGuides = 0;
    int16_t SelectedBlueZones = 0;
    int16_t SelectedSubrEntries = 0; // entries of SelectedSubrStack
    int16_t SelectedRuns = 0;        // runs of consecutive selected commands
    uint8_t SingleIsHorizontal = 0;
    uint8_t SingleIsVertical = 0;
};

struct EditRecord {
    // --- the loaded character ---
    std::vector<OutlineCommand*> AuxiliaryList;
    std::vector<OutlineCommand*> CommandList; // outline, guide and blue-zone commands in order
    std::vector<DisplayItem*> DisplayList;    // items built from CommandList
    std::vector<DisplayItem*> DrawingList;    // items of the subroutine preview
    PointI16 CurrentPoint;                    // charstring current point
    PointI16 SubpathStart;                    // start of the open subpath
    int16_t SidebearingX = 0;                 // from hsbw or sbw
    int16_t SidebearingY = 0;
    int16_t AdvanceX = 0;
    int16_t AdvanceY = 0;
    int16_t SeacAdx = 0; // accent offset of a seac
    int16_t SeacAdy = 0;
    int16_t SeacAsb = 0;          // accent side bearing of a seac
    uint8_t IsCompositeFlag = 0;  // the loaded character is a seac composite
    uint8_t ReadingComponent = 0; // a seac component is being read
    uint8_t AccentMovePending = 0;
    BoxI16 ExtentBox{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT,
                     EXTENT_EMPTY_BOTTOM}; // 1/8 units
    uint8_t* SubrScratchBlock = nullptr;   // 11 bytes owned by the font
    int16_t LastSubrNumber = 4;
    std::string CharacterName;             // empty when none is loaded
    std::string CharacterNameText;         // initial name of the name dialogs
    std::string EnteredName;               // name entered in a name dialog
    uint8_t NewCharacterFlag = 0;          // the new name is not yet in the font
    std::string InsertCommandChoice;       // command kind chosen for insertion
    int16_t SubrDialogNumber = 4;          // first subroutine of the subroutine dialogs
    CommandSummary* SubrSummary = nullptr; // classification of the previewed subroutine

    // --- state flags ---
    uint8_t CharacterLoaded = 0;
    uint8_t CharacterModified = 0;
    uint8_t DragPending = 0;
    uint8_t HitSelectedNode = 0;
    uint8_t HitUnselectedNode = 0;
    uint8_t HitHandle = 0;
    uint8_t UndoAvailable = 0;
    uint8_t RedoAvailable = 0;
    uint8_t Untitled = 0; // never written under a name
    uint8_t FillMode = 0; // the glyph is shown filled

    // --- the view ---
    HWND OwnerWindow = 0;     // owner of message boxes, status receiver
    HWND CanvasWindow = 0;    // drawing area of the first view
    HDC CurrentDC = 0;        // context used while items are drawn
    double ZoomFactor = 1.0;  // 1: the client width shows 2000 units
    PointI16 ScrollOrigin;    // 1/8 units, shown at the view's centre
    int16_t MarkerSize = 0;   // 1/8 units
    int16_t HitTolerance = 0; // 1/8 units
    int16_t VisibleLeft = 0;  // 1/8 units
    int16_t VisibleRight = 0;
    int16_t VisibleTop = 0;
    int16_t VisibleBottom = 0;
    int16_t SelectedCommandIndex = 0;
    std::string UndoStepName; // at most 32 characters
    std::string RedoStepName;
    SelectionCounts SelectionStatistics;

    // --- the font-level copy (kept equal across a font's documents) ---
    std::string PfbPath;
    std::string PfmPath;
    std::string FontNameText;
    std::string DocumentTitle; // base name of the PFB
    std::string PfmPathText;
    std::string FontNameString;
    std::string GlyphRDToken; // a blank and the token
    std::string GlyphNDToken;
    std::string SubrRDToken;
    std::string SubrNPToken;
    GlyphProgram* RunInputProgram = nullptr; // copied only
    BoxI16 FontBBox{-100, 900, 1000, -300};
    BoxI16 FontBBoxCopy{-100, 900, 1000, -300};
    GuideHeightSet GuideHeights;
    TempGuideList HTempGuides;
    TempGuideList VTempGuides;
    double FontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    double FontMatrixCopy[6] = {0.001, 0, 0, 0.001, 0, 0};
    int16_t MatrixPermille[6] = {1000, 0, 0, 1000, 0, 0}; // entries x 1,000,000 rounded
    int16_t MatrixPermilleCopy[6] = {1000, 0, 0, 1000, 0, 0};
    uint8_t IsStandardMatrix = 1;
    uint8_t PfmHeader[PFM_HEADER_BYTES] = {}; // in the PFM file's layout
    uint8_t PfmExtension[PFM_EXTENSION_BYTES] = {};
    uint8_t PfmExtTextMetric[PFM_EXTTEXTMETRIC_BYTES] = {};
    uint8_t* PfmKernBuffer = nullptr; // PFM_KERN_BUFFER_BYTES, shared, freed by the font
    uint8_t PfmNameBlock[PFM_NAME_BLOCK_BYTES] = {};
    int16_t NameBlockLength = 0;
    int16_t FaceNameLength = 0;
    int16_t FontNameLength = 0;
    int32_t KernByteCount = 0; // up to 40000
    std::string FaceName;
    std::string PostScriptName;
    int16_t CharWidths[256] = {};          // advance widths indexed by code
    EncodingTable* FontEncoding = nullptr; // the font's objects
    EncodingTable* LoadedEncoding = nullptr;
    OutlineBuffer* KernLeftGlyph = nullptr;
    OutlineBuffer* KernRightGlyph = nullptr;
    HintingValues HintingBlock;
    int16_t BBoxCentreX = 300; // 1/8 units
    int16_t BBoxCentreY = 400;
    std::string ChosenCharacterName; // copied only
};
