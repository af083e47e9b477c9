// The character document behind the character windows of one font file:
// attached to the shared font, it opens the font's files, keeps the
// subroutine lists of the glyphs current and removes unused subroutines.
// The editing operations on the loaded character extend this class.
#pragma once

#include "document/document_base.h"
#include "document/undo_history.h"
#include "font/font_files.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"

#include <memory>
#include <string>
#include <vector>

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

    // --- the view protocol ---
    int QuerySaveCharacter() override;
    void RebuildCommandList() override;
    void ReloadComposite() override;
    void RebuildViews() override;
    void RefreshGuideCommands() override;
    int SuspendCharacter() override;
    int ResumeCharacter() override;
    void CloseCharacterIfNamed(const std::string& name) override;

    // Loads a glyph into the record's command list; -1 when it cannot be
    // read (the outline model's reader brings the body).
    virtual int LoadCharacter(const std::string& name);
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
    // The 11-byte block cleared and filled from the list's commands.
    virtual void ClassifyCommands(const std::vector<OutlineCommand*>& list, uint8_t* block);
    virtual void RebuildDisplayList();
    // UM_REDRAWVIEW, UM_REFRESH, UM_REFRESH to each view in list order.
    virtual void RedrawViews();
    virtual int CountClosepaths(int& count);
    // Reads the glyph of that name into the command list (guides and blue
    // zones inserted) and marks it loaded; the reader's result, or -1 and
    // nothing changed when the font has no such glyph.
    int ReadGlyphIntoCommandList(const std::string& name);
    // Lets every command encode itself and stores the bytes as the named
    // glyph (rescanned), as storing a character does without its
    // questions. 0, -1 when the charstring grew too long, or StoreGlyph's code.
    int StoreCommandsAsGlyph(const std::string& name);
    // Fills the font's GlyphMetrics records from every glyph, in encoding
    // order, for the AFM file. 0.
    virtual int CreateAfmFile(HWND window = 0);
    // The records by code 0..255, then the unencoded ones, in present order.
    virtual void SortGlyphsByEncoding();
    // Collections of the last seac read (the reader hands its lists
    // directly to the composite command; these stay empty until an
    // operation needs them).
    std::vector<OutlineCommand*> CompositeBaseList;
    std::vector<OutlineCommand*> CompositeAccentList;
    // --- end of the outline model's part ---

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

    Type1Font* Font = nullptr;
    // The document's undo steps (built when it attaches to its font).
    std::unique_ptr<UndoHistory> History;
    int LastOpenCode = 0; // LoadFontFiles' code of the last open, -1 for a later refusal
    uint8_t PendingCharacter = 0;
    std::string PendingName;

  protected:
    CharDocument() = default;
    // Start values, SubrDialogValue, the attachment to the font.
    void AttachTo(Type1Font* font);

  private:
    // A load that failed: no font, no character, no undo steps.
    void ForgetFontState();
    bool attached_ = false;
};
