// The editing record of one character document, shared by all its windows:
// the editing state of the loaded character and the document's copy of the
// font-level data. A plain record; the font and the outline model read and
// write it, and name the types it points to only by declaration here.
#pragma once

#include "platform/wintypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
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

// Frees a command through its virtual destructor. Defined with the commands,
// so that this record can own them while naming their type only.
struct CommandDeleter {
    CommandDeleter() = default;
    template <class T> CommandDeleter(const std::default_delete<T>&) {}
    void operator()(OutlineCommand* command) const;
};
using OwnedCommand = std::unique_ptr<OutlineCommand, CommandDeleter>;

// An ordered list of outline commands that owns them: freeing the list, or a
// command's place in it, frees the command. Reading goes by index or
// range-for and gives plain pointers; commands enter and leave only as
// owned pointers, so none is freed by hand.
class CommandCollection {
    using Storage = std::vector<OwnedCommand>;

  public:
    // Iterates the commands as plain pointers.
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = OutlineCommand*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = OutlineCommand*;
        const_iterator() = default;
        explicit const_iterator(Storage::const_iterator at) : at_(at) {}
        OutlineCommand* operator*() const { return at_->get(); }
        OutlineCommand* operator[](difference_type n) const { return at_[n].get(); }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return a.at_ - b.at_;
        }
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

      private:
        Storage::const_iterator at_;
    };

    CommandCollection() = default;
    CommandCollection(CommandCollection&&) noexcept = default;
    CommandCollection& operator=(CommandCollection&& other) noexcept {
        if (this != &other) {
            FreeAll();
            items_ = std::move(other.items_);
            retired_ = std::move(other.retired_);
        }
        return *this;
    }
    ~CommandCollection() { FreeAll(); }
    void swap(CommandCollection& other) noexcept {
        items_.swap(other.items_);
        retired_.swap(other.retired_);
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void reserve(size_t n) { items_.reserve(n); }
    OutlineCommand* operator[](size_t i) const { return items_[i].get(); }
    OutlineCommand* at(size_t i) const { return items_.at(i).get(); }
    OutlineCommand* front() const { return items_.front().get(); }
    OutlineCommand* back() const { return items_.back().get(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }
    // Position of the command; -1 when the list does not hold it.
    int IndexOf(const OutlineCommand* command) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == command)
                return static_cast<int>(i);
        return -1;
    }

    // Appends the command; gives it back as a plain pointer.
    template <class T, class D> T* Insert(std::unique_ptr<T, D> command) {
        T* raw = command.get();
        items_.emplace_back(std::move(command));
        return raw;
    }
    // Inserts the command before `index` (clamped to 0..size()).
    template <class T, class D> T* AtInsert(ptrdiff_t index, std::unique_ptr<T, D> command) {
        T* raw = command.get();
        items_.emplace(items_.begin() + Clamped(index), std::move(command));
        return raw;
    }
    // Moves every command of `other` before `index`, in order.
    void AtInsertAll(ptrdiff_t index, CommandCollection&& other) {
        items_.insert(items_.begin() + Clamped(index),
                      std::make_move_iterator(other.items_.begin()),
                      std::make_move_iterator(other.items_.end()));
        other.items_.clear();
    }
    // Takes the command at `index` out without freeing it: the caller owns it.
    OwnedCommand AtDelete(size_t index) {
        OwnedCommand taken = std::move(items_[index]);
        items_.erase(items_.begin() + static_cast<ptrdiff_t>(index));
        return taken;
    }
    // Takes the commands [first, last) out, in order, into a list of their own.
    CommandCollection TakeRange(size_t first, size_t last) {
        CommandCollection taken;
        auto a = items_.begin() + static_cast<ptrdiff_t>(first);
        auto b = items_.begin() + static_cast<ptrdiff_t>(last);
        taken.items_.assign(std::make_move_iterator(a), std::make_move_iterator(b));
        items_.erase(a, b);
        return taken;
    }
    // Frees the command at `index`, or the commands [first, last).
    void FreeAt(size_t index) { AtDelete(index); }
    void FreeRange(size_t first, size_t last) { TakeRange(first, last); }
    void FreeBack() { FreeAt(items_.size() - 1); }
    // Takes the command at `index` out but keeps it alive until FreeRetired
    // (or the list's end): a command that takes itself out of its list is
    // still running when it does.
    void Retire(size_t index) { retired_.push_back(AtDelete(index)); }
    void FreeRetired() { retired_.clear(); }
    // Frees every command. Each leaves the list before it is freed, so that
    // a destructor looking at the list finds it consistent.
    void FreeAll() {
        while (!items_.empty())
            FreeBack();
        FreeRetired();
    }

  private:
    ptrdiff_t Clamped(ptrdiff_t index) const {
        return index < 0 ? 0 : std::min(index, static_cast<ptrdiff_t>(items_.size()));
    }

    Storage items_;
    Storage retired_;
};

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
    CommandCollection AuxiliaryList;
    CommandCollection CommandList;         // outline, guide and blue-zone commands in order
    std::vector<DisplayItem*> DisplayList; // items built from CommandList
    std::vector<DisplayItem*> DrawingList; // items of the subroutine preview
    PointI16 CurrentPoint;                 // charstring current point
    PointI16 SubpathStart;                 // start of the open subpath
    double ExactPointX = 0;                // CurrentPoint before rounding: a glyph
    double ExactPointY = 0;                // that moves by fractions keeps them
    int16_t SidebearingX = 0;              // from hsbw or sbw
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
