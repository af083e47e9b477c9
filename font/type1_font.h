// The in-memory Type 1 font of one PFB file, shared by every character
// document of that file and by its kerning window: glyph and subroutine
// programs with their snapshots, encodings, per-glyph metrics, the character
// group, the kerning-window state and the kern pairs.
#pragma once

#include "common/edit_record.h"
#include "font/encoding_table.h"
#include "font/font_document.h"
#include "font/glyph_program.h"
#include "font/kern_pair_list.h"
#include "font/outline_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FontDictionary;
class PfbBuffer;
class PfbWriter;

constexpr int MAX_GLYPHS = 1000;
constexpr int MAX_SUBRS = 1000;
constexpr int MAX_FONT_VIEWS = 11;
constexpr int MAX_CHARSTRING_BYTES = 6400;
constexpr int GLYPH_METRICS_RECORDS = 1001;

// Glyph orders of SortGlyphs.
constexpr int GLYPH_SORT_WINDOWS_CODE = 0;
constexpr int GLYPH_SORT_NAME_LOWER_FIRST = 1;
constexpr int GLYPH_SORT_NAME_UPPER_FIRST = 2;
constexpr int GLYPH_SORT_SMALL_THEN_CAPITAL = 3;
constexpr int GLYPH_SORT_CAPITAL_THEN_SMALL = 4;
constexpr int GLYPH_SORT_TYPE_SMALL_FIRST = 5;
constexpr int GLYPH_SORT_TYPE_CAPITAL_FIRST = 6;

// Results of the store operations beyond 0 / -1.
constexpr int STORE_TABLE_FULL = -2; // 1000 glyphs or subroutines held already
constexpr int STORE_SUBRS_FULL = -6; // a glyph's hint sets need subroutines beyond MAX_SUBRS

// Size, time and name of a font file as found when it was loaded.
struct FileFindRecord {
    uint8_t Attributes = 0;
    int64_t Time = 0; // seconds since the epoch
    int64_t Size = 0; // bytes
    std::string Name;
};

struct FontViewEntry {
    FontDocument* Document = nullptr;
    uint8_t HasOpenCharacter = 0;
    std::string OpenCharacter;
};

// Metrics of one glyph for the AFM file (font units).
struct GlyphMetricsRecord {
    std::string GlyphName;
    int16_t AdvanceWidth = 0;
    int16_t CharCode = -1; // -1: not encoded
    int16_t llx = 0, lly = 0, urx = 0, ury = 0;
    uint8_t IsComposite = 0;
    std::string AccentName;
    std::string BaseName;
    int16_t AccentDx = 0, AccentDy = 0;
};

struct GlyphMetricsBlock {
    int16_t Count = 0;
    std::vector<GlyphMetricsRecord> Records =
        std::vector<GlyphMetricsRecord>(GLYPH_METRICS_RECORDS);
};

// How the font was made: opened from files or created new.
enum class FontOrigin { FromFile, New };

class Type1Font {
  public:
    Type1Font(EditRecord& record, FontOrigin origin);
    virtual ~Type1Font();
    Type1Font(const Type1Font&) = delete;
    Type1Font& operator=(const Type1Font&) = delete;

    static std::unique_ptr<Type1Font> InitFontForFile(EditRecord& record) {
        return std::make_unique<Type1Font>(record, FontOrigin::FromFile);
    }
    static std::unique_ptr<Type1Font> InitFontForNew(EditRecord& record) {
        return std::make_unique<Type1Font>(record, FontOrigin::New);
    }

    // --- files: the steps of font_files.h, dump_files.h and afm_file.h on
    // this font (one implementation there; BrowserFont replaces the two
    // virtual ones) ---
    virtual int LoadFontFiles(const std::string& path);
    virtual int ParseFont(std::string& message);
    bool IsMultipleMaster() const;
    int WritePfb(const std::string& path);
    int WritePfm(const std::string& path);
    // The AFM beside `pfbPath` from the GlyphMetrics records; 0 or -1.
    int WriteAfm(const std::string& pfbPath);
    int DumpPfb(std::string& path) const;
    int DumpPfm(std::string& path) const;
    int InitNewFont(const std::string& path, int noNameCounter);
    // May the font close? True when unmodified; otherwise the user is asked
    // whether to save it (Yes writes the files, No forgets the changes).
    // False after Cancel, and after a failed write, whose messages are shown:
    // the font then stays open with its changes.
    bool QuerySaveFont(EditRecord& record);
    // True while another document keeps the font open; else QuerySaveFont.
    bool CanCloseFontView(EditRecord& record);
    // The dictionary's StdHW or StdVW in font units; 50 when it has none.
    int16_t GetStdHW() const;
    int16_t GetStdVW() const;
    // BBoxCentreX/Y of the active record: the centre of its FontBBox in
    // 1/8 units (held within 16 bits).
    int CentreFromBBox();

    // --- state shared by both constructors ---
    int InitFontState();
    int ClearGlyphMetrics();
    int FreeEncodings();
    int FreeGlyphs();
    int FreeSubrs();

    // --- view protocol: the attached documents (entry 0 is the primary
    // view), driven in the orders the comments give ---
    // Appends the document (-1 when it is attached already); PrimaryRecord
    // follows entry 0 either way.
    int AttachView(FontDocument* document);
    // Removes the document's entry, later entries move up; -1 when absent.
    // With none left an open kerning window is told to close.
    int DetachView(FontDocument* document);
    int ViewCount() const { return AttachedViewCount; }
    // The document's entry (the last match) or -1.
    int IndexOfView(const FontDocument* document) const;
    // The character the document has open (flag 1) or closed (0, name
    // empty); -1 when the document is not attached.
    int SetOpenCharacter(FontDocument* document, uint8_t flag, const std::string& name);
    int SetActiveRecord(EditRecord* record);
    // -1 and the entry (the last one) when another document has the
    // non-empty name open; else 0 and index 0.
    int FindOpenCharacter(const FontDocument* document, const std::string& name, int& index) const;
    // Every other document, first to last, asked to save its character;
    // -1 at the first Cancel (later ones are not asked).
    int QuerySaveOtherViews(FontDocument* document);
    // The font-level fields of `record` into every other document's record.
    int PropagateFontInfo(FontDocument* document, const EditRecord& record);
    // Every other document, first to last, rebuilds its command list,
    // reloads its composite or rebuilds its views; then the kerning window
    // is refreshed.
    int ReloadOtherViews(FontDocument* document);
    int RefreshCompositesInOtherViews(FontDocument* document);
    int RedrawOtherViews(FontDocument* document);
    // Last to first, each document closes its windows but `window`; -1 at
    // the first refusal.
    int CloseOtherFontWindows(HWND window);
    // Last to first, each document closes its character of that name.
    int CloseCharacterInViews(const std::string& name);
    // First to first Cancel (-1): remember and ask to save each open character.
    int SuspendOpenCharacters();
    // Last to first, every document reopens its character; -1 when any failed.
    int ResumeOpenCharacters();
    // Last to first, guide and blue-zone commands from the font values.
    int RefreshGuidesInViews();
    // Entry 0's first window; -1 (window 0) when it is no window or there is
    // no document.
    int FirstViewWindow(HWND& window) const;

    // --- glyph and subroutine store ---
    // Index of the first glyph with this name; -1 when empty or absent.
    // Answered from a name index that every store, delete, sort and restore
    // keeps in step.
    int IndexOfGlyph(const std::string& name) const;
    // Builds the name index again; for code that fills GlyphTable or
    // changes a ProgramName directly.
    void RebuildGlyphIndex() const;
    // Copies the named glyph's bytes into the program (from the snapshot
    // while UseGlyphSnapshot is set); -1 when absent.
    int LoadCharstring(const std::string& name, GlyphProgram& program) const;
    int LoadSnapshotCharstring(const std::string& name, GlyphProgram& program) const;
    // Appends subroutine `number`'s bytes to the program; -1 (nothing
    // appended) when there is no such subroutine or the bytes do not fit.
    int LoadSubr(int number, GlyphProgram& program) const;
    // Stores a program as the named glyph (replacing or appending it). Every
    // later hint set written in place ("3 1 3 callothersubr pop callsubr"
    // and the set's stems) becomes the hint replacement of a subroutine that
    // holds exactly those stems and return: an existing one with these
    // bytes, or a new one at the end of the table. -1 when the name is empty
    // or the bytes do not fit, STORE_TABLE_FULL for a new glyph beyond
    // MAX_GLYPHS, STORE_SUBRS_FULL when the new subroutines would pass
    // MAX_SUBRS; nothing changes then.
    int StoreGlyph(const std::string& name, const GlyphProgram& program, bool rescan);
    // Stores a program as subroutine `number`, or as the next free number
    // when `number` is not in use; STORE_TABLE_FULL beyond MAX_SUBRS.
    int StoreSubr(int number, const GlyphProgram& program);
    int DeleteGlyph(const std::string& name);
    int DropLastSubr(int number);
    int FirstGlyphName(std::string& name);
    int NextGlyphName(std::string& name);
    int SortGlyphs(int mode);
    int InvalidateGlyphThumbnails();
    int SnapshotGlyphs();
    // Puts the snapshot's glyphs back (the count as it was then); -1 and
    // nothing changed when no snapshot was taken.
    int RestoreGlyphs();
    int DiscardGlyphSnapshot();
    int SnapshotSubrs();
    int RestoreSubrs();
    int DiscardSubrSnapshot();
    // The glyph or subroutine program itself (nullptr when absent), for the
    // interpreters that read without copying.
    const GlyphProgram* GlyphAt(int index) const;
    const GlyphProgram* SubrAt(int number) const;
    // The glyph program a load of this name reads (snapshot or current).
    const GlyphProgram* FindGlyphProgram(const std::string& name) const;
    // Grows with every change of a glyph or subroutine program, of the
    // glyph table or of a snapshot, so that what was measured from the
    // programs can tell whether it still holds. Code that changes programs
    // in place (not through the store) calls NoteGlyphsChanged.
    uint32_t GlyphRevision() const { return GlyphChanges; }
    void NoteGlyphsChanged() const { ++GlyphChanges; }

    // --- charstring metrics ---
    // Width and side bearing from the program's hsbw or sbw; 0 or a
    // charstring error (metrics then 0).
    int ReadCharstringMetrics(const GlyphProgram& program);
    // Records every subroutine above 3 the program calls in GlyphBeingScanned;
    // 0 or a charstring error.
    int ScanCharstring(const GlyphProgram& program);
    // 0, -1 (no glyph, no hsbw or sbw, or a negative width) or a charstring
    // error; width and side bearing are 0 on failure.
    int GetGlyphMetrics(const std::string& name, int16_t& width, int16_t& sidebearing);
    // Scans glyph `index` again for the subroutines it calls; 0 or a
    // charstring error (the list then holds what was found before it).
    int RescanGlyph(int index);

    // --- data ---
    EditRecord* ActiveRecord = nullptr;
    std::array<std::unique_ptr<GlyphProgram>, MAX_GLYPHS + 1> GlyphTable;
    std::array<std::unique_ptr<GlyphProgram>, MAX_GLYPHS + 1> GlyphSnapshotTable;
    std::array<std::unique_ptr<GlyphProgram>, MAX_SUBRS + 1> SubrTable;
    std::array<std::unique_ptr<GlyphProgram>, MAX_SUBRS + 1> SubrSnapshotTable;
    int16_t GlyphCount = 0;
    int16_t SubrCount = 0;
    // The glyphs a damaged file declared when fewer could be read, else 0: a
    // save with fewer glyphs asks first. A save clears it.
    int16_t DeclaredGlyphCount = 0;
    // Likewise the kern pairs a damaged PFM declared when fewer could be
    // read, else 0.
    uint16_t DeclaredKernPairCount = 0;
    int32_t ClearTextLength = 0; // clear-text segment length from the PFB header
    int32_t NameIterator = 0;    // glyph index or PFB position of a name iteration
    FileFindRecord PfbFindRecord;
    FileFindRecord PfmFindRecord;
    std::string PfbPathText;
    std::unique_ptr<PfbBuffer> PfbData;                // the PFB while it is loaded and parsed
    PfbWriter* PfbOutput = nullptr;                    // the PFB output builder
    std::unique_ptr<FontDictionary> CurrentDictionary; // made by the constructor
    // Working fields of the metrics interpreter.
    uint8_t InSeacPart = 0;
    int16_t MetricsWidthX = -1;
    int16_t MetricsSidebearingX = -1;
    std::array<FontViewEntry, MAX_FONT_VIEWS> Views;
    int16_t AttachedViewCount = 0;
    uint8_t FontLoaded = 0;
    uint8_t FontModified = 0;
    std::unique_ptr<EncodingTable> FontEncoding;
    std::unique_ptr<EncodingTable> LoadedEncoding;
    std::unique_ptr<OutlineBuffer> KernLeftGlyph;
    std::unique_ptr<OutlineBuffer> KernRightGlyph;
    std::unique_ptr<std::array<uint8_t, SUBR_SCRATCH_BYTES>> SubrScratchBlock;
    // Kerning-window state.
    uint8_t KernWindowOpen = 0;
    HWND KernWindowHandle = 0;
    KernWindowLink* KernWindow = nullptr; // the open kerning window, told of changes
    uint8_t KerningShown = 1;
    uint8_t KernWindowMaximized = 0;
    int16_t CurrentKernAmount = 0;
    int16_t KernStep = 10;
    std::string SampleText;
    EditRecord* PrimaryRecord = nullptr;
    uint8_t UnderlineShown = 0;
    int16_t AutoKernIntensity = 100;
    // Computed amounts below this are left at 0: smaller ones are mostly
    // the measure's scatter on pairs that need no kerning.
    int16_t AutoKernMinimum = 10;
    int16_t AutoKernMaximum = 200;
    int16_t FixedKernAmount = 0;
    int16_t RelativeKernChange = 100;
    int16_t AbsoluteKernChange = 0;
    std::unique_ptr<KernPairList> KernPairs;
    int32_t PfbWrittenLength = 0; // position of the VMusage line in the written PFB
    std::unique_ptr<GlyphMetricsBlock> GlyphMetrics;
    std::vector<std::string> CharacterGroup;
    uint8_t GroupCorrectDirections = 0;

  private:
    // Name to the index of its first glyph, for GlyphCount entries.
    mutable std::unordered_map<std::string, int> GlyphIndex;
    mutable int IndexedCount = 0;
    mutable uint32_t GlyphChanges = 0;
    std::unique_ptr<uint8_t[]> PfmKernStorage; // the records' shared PFM kern buffer
    // Counts when the snapshots were taken; -1 while there is no snapshot.
    int SnapshotGlyphCount = -1;
    int SnapshotSubrCount = -1;
};

// Glyph loads read the snapshot table while set (runs over a character group).
extern uint8_t UseGlyphSnapshot;
// The program whose called-subroutine set ScanCharstring fills.
extern GlyphProgram* GlyphBeingScanned;
