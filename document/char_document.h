// The character document behind the character windows of one font file:
// attached to the shared font, it opens the font's files, keeps the
// subroutine lists of the glyphs current and removes unused subroutines.
// The editing operations on the loaded character extend this class.
#pragma once

#include "document/char_statistics.h"
#include "document/character_runs.h"
#include "document/chooser_launcher.h"
#include "document/document_base.h"
#include "document/font_measures.h"
#include "document/undo_history.h"
#include "font/font_files.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/owl/message.h"

#include <memory>
#include <string>
#include <vector>

// 2 while a delete, duplicate or paste of the chooser is under way, 1
// otherwise; the character chooser reads it.
extern int16_t ChooserMode;
// The record of the font operation under way (open, new, spacing, guide
// lines, bounding box).
extern EditRecord* CurrentEditRecord;
// The subroutine number the subroutine dialogs work on.
extern int16_t SubrDialogValue;

// One message for the user: string id (0 when the font gave the text),
// caption, text and the box's icon and buttons (MB_ flags).
struct DocumentMessage {
    int StringId = 0;
    std::string Caption;
    std::string Text;
    UINT Style = MB_ICONEXCLAMATION | MB_OK;
};

class ShapePath;

// Refusals of StoreCharacter beyond the font's own StoreGlyph codes.
constexpr int STORE_NO_HSBW = -3;      // no hsbw or sbw: interpreters reject the glyph
constexpr int STORE_SEVERAL_HSBW = -4; // more than one hsbw or sbw
constexpr int STORE_TOO_LONG = -5;     // the commands do not fit one charstring

class CharDocument : public DocumentBase {
  public:
    // A document that opens a font from files (then OpenFontFile) or makes
    // a new one; both build the font, which the last document frees.
    static std::unique_ptr<CharDocument> InitWithFontFile();
    static std::unique_ptr<CharDocument> InitWithNewFont();
    // A further document on an open font: the font-level data of `source`
    // is copied into the new record.
    static std::unique_ptr<CharDocument> InitWithOpenFont(Type1Font& font, CharDocument& source);
    ~CharDocument() override;

    Type1Font* GetFont() { return Font; }

    // Loads the font's files: LoadFontFiles, the multiple-master refusal,
    // ParseFont, then every glyph's called subroutines. 0, or -1 after the
    // message was shown.
    virtual int OpenFontFile(const std::string& path);
    // Sets the font up as a new font under `path`. 0.
    virtual int CreateNewFont(const std::string& path);
    // File > Save, File > Save As: the optional passes (bounding box, guide
    // lines, AFM metrics, unused subroutines) in that order, then the files.
    // The result word is 1 when written, 2 when cancelled or failed; a
    // failed write keeps the font open and modified, and its messages say
    // why. The result word is also returned.
    virtual int SaveFontFile(owl::Message& result, HWND window);
    virtual int SaveFontFileAs(owl::Message& result, HWND window);
    // The File Info, File Parameter and File Header dialogs; the result word
    // as their Part gives it.
    virtual int ShowFileInfo(owl::Message& result, HWND window);
    virtual int EditFileParameters(owl::Message& result, HWND window);
    virtual void EditFileHeader(HWND window);
    // The last view may close once the character and the font were offered
    // for saving; true at once while other views remain.
    virtual bool CanCloseDocument();

    // --- font-wide computations (font_measures.cpp, afm_metrics.cpp) ---
    // The box over every glyph into CalculatedFontBox, with the progress
    // box; -1 when a save question was cancelled.
    virtual int CalculateFontBBox(HWND window);
    // The same without progress, into the record's FontBBox.
    virtual int UpdateFontBBoxOnSave(HWND window);
    // Guide heights from "d", "H", "x", "p" and the widths into
    // CalculatedGuides; a missing one is reported and keeps its value.
    virtual int CalculateGuidelines(HWND window);
    // The same, silently, into the record's GuideHeights.
    virtual int UpdateGuidelinesOnSave(HWND window);
    // Reads the glyph into the command list and display list, runs the
    // procedure and empties both again. 0.
    virtual int LoadGlyphForMeasure(const std::string& name, const MeasureProcedure& procedure);
    // Estimated size in bytes of the written font file.
    virtual int32_t EstimateFontFileSize() const;

    // --- runs over a character group or the whole font (character_runs.cpp) ---
    // 0 when the run went through every glyph; -1 when it was refused (a save
    // question cancelled) or broken off (Cancel, a glyph that could not be
    // stored), in which case every glyph is as it was before the run.
    virtual int RunOnAllCharacters(const CharacterRun& run, HWND parent);
    virtual int RunOnCharacterGroup(const CharacterRun& run, HWND parent);
    // The character group dialog sets the font's group and direction switch.
    virtual void SelectCharacterGroup(HWND parent);
    // Makes the progress sink of each run and font-wide computation: the
    // BREAK box unless replaced (tests and the batch tool replace it).
    std::function<std::unique_ptr<RunProgressSink>(HWND)> MakeRunProgress = MakeProgressBox;
    int16_t RunCount = 0; // glyphs a run changed, for the runs that count

    // Every glyph scanned again for the subroutines it calls.
    virtual void RescanAllGlyphs();
    // Removes the subroutines from 4 on that no glyph calls, renumbering the
    // calls; `removed` tells how many (0 when a call could not be followed,
    // in which case nothing changed). 0.
    virtual int PurgeUnusedSubroutines(int& removed);
    // The menu command: suspends the open characters, purges, reports the
    // number removed and resumes. -1 when a save question was cancelled.
    virtual int RemoveUnusedSubroutines();

    // Shows a message in the custom-control kit's message box, owned by
    // the record's OwnerWindow, and keeps it in Messages. Returns the
    // button pressed.
    virtual int ShowMessage(const DocumentMessage& message);
    // A text in the help pane of the status line (UM_STATUSHELP to the
    // record's OwnerWindow); "" clears it.
    void ShowStatusText(const char* text);
    std::vector<DocumentMessage> Messages;
    // The wait cursor for a moment: what tells that a file was written.
    void SaveFlash();

    // --- the view protocol ---
    int QuerySaveCharacter() override;
    void RebuildCommandList() override;
    void ReloadComposite() override;
    void RebuildViews() override;
    void RefreshGuideCommands() override;
    int SuspendCharacter() override;
    int ResumeCharacter() override;
    void CloseCharacterIfNamed(const std::string& name) override;

    // Loads a glyph as the character (not when another document has it
    // loaded, when the font lacks it or the name is empty: -1).
    virtual int LoadCharacter(const std::string& name);
    // Not negative: free to load; negative: another document has it loaded,
    // and the user was offered to switch there.
    virtual int OpenCharacterByName(const std::string& name);
    // Character > Next, Previous: the neighbour in font order after the save
    // question (no wrap); with none loaded the first or the last glyph.
    virtual void NextCharacter(owl::Message& result);
    virtual void PreviousCharacter(owl::Message& result);
    // Character > Save: stores a modified character; the font is marked
    // modified and the undo steps go. StoreCharacter's code on a refusal
    // (the character stays loaded and modified), else 0.
    virtual int SaveCharacter(owl::Message& result);
    // Character > Save As: stored under the dialog's name (asked before a
    // glyph of that name is overwritten); the glyph of the old name stays.
    virtual int SaveCharacterAs(owl::Message& result, HWND window);
    // Character > Delete after the question; the answer in the result word.
    virtual int DeleteCharacter(owl::Message& result);
    // The chosen character (ChosenCharacterName) deleted after the question,
    // closed first in every document that has it loaded.
    virtual int DeleteChosenCharacter(owl::Message& result);
    // The chosen character (ChosenCharacterName) copied under the name of the
    // name dialog, which then becomes the chosen one; result word 1 or 2.
    virtual int DuplicateCharacter(owl::Message& result, HWND window);
    // Character > Insert New: 0 500 hsbw endchar under the dialog's name,
    // stored at once and loaded.
    virtual int InsertNewCharacter(owl::Message& result, HWND window);
    // Character > Rename: the loaded glyph takes the dialog's name, or, onto
    // an existing glyph, replaces it after a question.
    virtual int RenameCharacter(owl::Message& result, HWND window);
    // Forgets the loaded character and tells the font.
    virtual void CloseCharacter();
    // Detaches from the font and frees the record's lists; ReleaseFont also
    // frees the font when no document is left on it.
    virtual void DetachFromFont();
    virtual void ReleaseFont();

    // --- the outline model's part of the document: guide and blue-zone
    // commands, display list and broadcasts (char_document_views.cpp), the
    // command-list rebuild and counts (char_document_commands.cpp), the
    // AFM metrics pass (afm_metrics.cpp) ---
    // Blue-value zones, then other-blue zones, at the front of the list.
    virtual void InsertBlueZoneCommands();
    // Ascender, cap height, x-height, baseline, descender, then the
    // temporary guides, at the front of the list.
    virtual void InsertGuideCommands();
    virtual void RemoveBlueZoneCommands();
    virtual void RemoveHelplineCommands();
    // The classification of the list's commands (guides and zones left
    // out), and the same as the 11-byte block of the subroutine scratch.
    virtual void ClassifyCommands(const CommandCollection& list, CommandSummary& summary);
    virtual void ClassifyCommands(const CommandCollection& list, uint8_t* block);
    // The classification of what a glyph program draws.
    virtual void ClassifyGlyphProgram(const GlyphProgram& program, CommandSummary& summary);

    // --- command-list helpers and statistics (command_helpers.cpp) ---
    virtual int SelectAllCommands();
    virtual int DeselectAllCommands();
    // Index of the first or last selected command; -1 when none.
    virtual int FirstSelectedIndex() const;
    virtual int LastSelectedIndex() const;
    // Selects commands first..last of the list with their subroutine runs
    // and repaints what changed. 0.
    virtual int SyncSelectionMarks(CommandCollection& list, int first, int last);
    // Every selected flex becomes its two curves; 0 when one did, else -1.
    virtual int ConvertSelectedFlexToCurves();
    // The counts and dimensions cleared (the name stays).
    virtual void InitCharStatistics(CharStatisticsRecord& record);
    // The statistics of the named glyph: the loaded character as edited, any
    // other as stored; CalculatedFontBox holds its box afterwards. 0, or -1
    // when no outline can be measured (see CanMeasureOutlines).
    virtual int CollectCharStatistics(CharStatisticsRecord& record);
    // The dimensions of the loaded outline and its advance width. 0, or -1
    // when no outline can be measured (the dimensions stay 0).
    virtual int MeasureOutlineExtent(CharStatisticsRecord& record);
    // True when the colour scheme's outline pen exists, by which outline
    // items are told from marks; otherwise false after an error message, and
    // a run in progress is broken off (every glyph restored).
    bool CanMeasureOutlines();
    // Character > Statistics for the named glyph.
    virtual void ShowCharStatistics(const std::string& name, HWND parent);
    virtual void RebuildDisplayList();
    // UM_REDRAWVIEW, UM_REFRESH, UM_REFRESH to each view in list order.
    virtual void RedrawViews();
    // UM_REDRAWALL, UM_REFRESH to each view; UM_INVALIDATEVIEW to each (0).
    virtual void RepaintViews();
    virtual int InvalidateViews();
    // ExtentBox := the extent of the selected commands (empty for none).
    virtual void RecomputeExtents();
    // Every blue value, every guide height v becomes height - v.
    virtual void MirrorBlueZones(int height);
    virtual void MirrorGuideHeights(int height);
    virtual int CountClosepaths(int& count);
    // Reads the glyph of that name into the command list (guides and blue
    // zones inserted) and marks it loaded; the reader's result, or -1 and
    // nothing changed when the font has no such glyph.
    int ReadGlyphIntoCommandList(const std::string& name);
    // Lets every command encode itself and stores the bytes as the named
    // glyph (rescanned), without messages. 0; STORE_NO_HSBW or
    // STORE_SEVERAL_HSBW (a glyph needs exactly one hsbw or sbw),
    // STORE_TOO_LONG, or StoreGlyph's code; nothing is stored then.
    int StoreCommandsAsGlyph(const std::string& name);
    // StoreCommandsAsGlyph with a message that says why a refused character
    // was not stored; its code.
    virtual int StoreCharacter(const std::string& name);
    // Empties the command list and reads the program into it. The reader's
    // result.
    int ReadProgramIntoCommandList(const GlyphProgram& program);
    // Counts of the selection into the record's SelectionStatistics.
    virtual void UpdateSelectionStatistics();
    // Fills the font's GlyphMetrics records from every glyph, in encoding
    // order, for the AFM file. 0.
    virtual int CreateAfmFile(HWND window = 0);
    // The records by code 0..255, then the unencoded ones, in present order.
    virtual void SortGlyphsByEncoding();
    // Collections of the last seac read (the reader hands its lists
    // directly to the composite command; these stay empty until an
    // operation needs them).
    CommandCollection CompositeBaseList;
    CommandCollection CompositeAccentList;
    // --- end of the outline model's part ---

    // --- undo (char_document_undo.cpp) ---
    // Records the loaded character under the step's name before a change.
    void RecordUndoStep(UINT id);
    // The preview history: made with the state before the preview, put back,
    // and dropped (0).
    virtual void BeginPreviewUndo();
    virtual void RestorePreviewUndo();
    virtual int EndPreviewUndo();
    // Edit > Undo, Edit > Redo: the character of the step before or after,
    // its selection, the views redrawn; nothing when there is no step.
    virtual void UndoEdit();
    virtual void RedoEdit();

    // --- path operations on the loaded character, each recording its undo
    // step in History (char_document_paths.cpp); results as the operations
    // in path_editing.h give them ---
    virtual int RemoveOverlaps(HWND window);
    virtual int CutWithKnife(HWND window, const ShapePath& path);
    // A finished drawing of the drawing tools, and the rectangle and
    // ellipse of their dialogs (drawn_paths.h).
    virtual int FinishDrawnPath(const ShapePath& path);
    virtual int InsertRectangle(ShapePath& path, HWND parent);
    virtual int InsertEllipse(ShapePath& path, HWND parent);

    // --- editing the loaded character at the mouse, on the selection and
    // by insertion (char_document_editing.cpp). Mouse positions are the
    // tool message's lParam: client pixels of the record's CanvasWindow.
    // Each operation records its undo step only once it changes something. ---
    // Divide tool: the segment under the mouse is split there.
    virtual void DivideAtPoint(LPARAM position);
    // The split in font units (Lines tool too): 0 with the new node in
    // (x, y) and the first half's index, -1 nothing under the point.
    virtual int SplitCommandAtPoint(int16_t& x, int16_t& y, int& index);
    // Purge tool: the command whose node is under the mouse is deleted.
    virtual void PurgeAtPoint(LPARAM position);
    // Edit > Delete. The result word is 1 when a guide or blue zone went.
    virtual void DeleteSelection(owl::Message& result);
    // Edit > Convert Type: 0 converted, -1 not (nothing recorded).
    virtual int ConvertNodeToLine(owl::Message& result);
    virtual int ConvertNodeToCurve(owl::Message& result);
    virtual int ConvertNodeToFlex(owl::Message& result);
    // Flip tool (the window records the step and starts the drag): 8 a
    // curve became a line, 9 a closepath got its line, 5 a line, -1 none.
    virtual int FlipSegmentAtPoint(int16_t& x, int16_t& y, int& index);
    virtual void CollectHStems();
    virtual void CollectVStems();

    // Edit > Path > Reverse Path Direction and Correct Path Directions;
    // Escape in the window's queue puts the character back as it was.
    virtual void ReversePathDirection(owl::Message& result, HWND window);
    virtual void CorrectPathDirections(owl::Message& result, HWND window);
    // 0, -99 stopped by Escape, -1 no character loaded.
    virtual int FixPathDirections(owl::Message& result, HWND window);
    // Set Start Node tool: the node under the mouse starts its path.
    virtual void SetStartNode(LPARAM position);

    // Edit > Select All; every charstring command, every path segment.
    virtual void SelectAll(owl::Message& result);
    virtual void SelectOutlineCommands(owl::Message& result);
    virtual void SelectPathSegments(owl::Message& result);
    // Edit > Numeric Positioning: the first selected command's position
    // dialog; Cancel leaves the character and the font as they were and
    // records nothing.
    virtual void NumericPositioning(owl::Message& result, HWND parent);
    // A double click in the command list (Shift held: `shifted`).
    virtual void EditSelectedCommand(owl::Message& result, HWND parent, bool shifted = false);
    // Character > Composite Characters > Positioning. 0.
    virtual int PositionAccent(owl::Message& result, HWND parent);

    // Edit > Insert Command and the stem and guide tools.
    virtual void InsertLineAfterSelected();
    virtual void InsertCurveAfterSelected();
    virtual void InsertHFlexAfterSelected();
    virtual void InsertVFlexAfterSelected();
    virtual void InsertHStem(int y, int dy);
    virtual void InsertVStem(int x, int dx);
    virtual void InsertHsbwCommand();
    virtual void AddBlueValue();
    virtual void AddOtherBlue();
    virtual void AddHTempGuide(int y);
    virtual void AddVTempGuide(int x);
    virtual void InsertCommandDialog(HWND parent);

    Type1Font* Font = nullptr;
    // The character chooser's launcher: made by the documents that open or
    // make a font; a character window gives one to a further document or a
    // new view of this one.
    std::unique_ptr<CharChooser> Chooser;
    // The document's undo steps (built when it attaches to its font).
    std::unique_ptr<UndoHistory> History;
    // A second history while a tool or dialog previews its result; null
    // otherwise.
    std::unique_ptr<UndoHistory> PreviewHistory;
    int LastOpenCode = 0; // LoadFontFiles' code of the last open, -1 for a later refusal
    uint8_t PendingCharacter = 0;
    std::string PendingName;

  protected:
    CharDocument() = default;
    // Start values, SubrDialogValue, the attachment to the font.
    void AttachTo(Type1Font* font);

    // The character counts as unchanged and has no undo steps.
    void ForgetUndoSteps();
    // The percent and the glyph name in the status line's text pane.
    void ShowRunProgress(int percent, const std::string& name);
    // The text pane and the help pane cleared.
    void ClearStatusLine();
    // Every document's character suspended for a font-wide pass; on a
    // refusal they are resumed again and -1 is returned.
    int SuspendForFontPass();
    void ResumeAfterFontPass();

  private:
    void StepCharacter(owl::Message& result, int step);
    // The name dialog for the loaded character: 1 with a name, 0 when none is
    // loaded or the name is empty, -1 when cancelled (views invalidated).
    int AskLoadedCharacterName(HWND window, const char* title, std::string& name);
    // The character under its new name registered, shared and shown.
    void ShowUnderNewName();
    void FinishSavedCharacter(const char* status);
    // The name takes its WinAnsi code when the font encoding has it free.
    void AssignWinAnsiCode(const std::string& name);
    void RemoveCode(const std::string& name);
    void ShowFinalStatus(const char* text);
    void RefreshKerning();
    void ShowUndoneState(int stepped);
    int RunOverGlyphs(const CharacterRun& run, HWND parent, bool groupOnly);
    void MeasureGuideGlyphs();
    void RunSavePasses(HWND window);
    // Suspends, runs the passes, writes and resumes; 0 written, -1 not.
    int WriteFontWithPasses(HWND window, const std::string& pfbPath, const std::string& pfmPath);
    // A font just read or made: loaded, unmodified, no undo steps, its name
    // as the record's text.
    void TakeUpLoadedFont();
    // A load that failed: no font, no character, no undo steps.
    void ForgetFontState();
    bool attached_ = false;
};
