// What the font asks of the character documents attached to it (the view
// protocol) and of its kerning window. Declared here, implemented by the
// character document and the kerning window.
#pragma once

#include "platform/wintypes.h"

#include <string>

struct EditRecord;

// Answers of QuerySaveCharacter.
constexpr int QUERY_ANSWER_CANCEL = 2;
constexpr int QUERY_ANSWER_YES = 6;
constexpr int QUERY_ANSWER_NO = 7;

class FontDocument {
  public:
    virtual ~FontDocument() = default;
    // The document's editing record.
    virtual EditRecord* GetEditRecord() = 0;
    // Asks to save a loaded, modified character and closes it; one of the answers above.
    virtual int QuerySaveCharacter() = 0;
    // Encodes the command list and reads it back (changed subroutines take effect).
    virtual void RebuildCommandList() = 0;
    // Reads a composite character again, keeping its accent offset.
    virtual void ReloadComposite() = 0;
    // Rebuilds the display list and refreshes every window of the document.
    virtual void RebuildViews() = 0;
    // Inserts the blue-zone and guide commands again from the font values.
    virtual void RefreshGuideCommands() = 0;
    // Remembers the loaded character and asks to save it; -1 on Cancel.
    virtual int SuspendCharacter() = 0;
    // Reloads the remembered character; -1 when a character is still loaded.
    virtual int ResumeCharacter() = 0;
    // Closes every window of the document but `keep`; non-zero at the first refusal.
    virtual int CloseOtherViews(HWND keep) = 0;
    // Closes the loaded character when it has this name.
    virtual void CloseCharacterIfNamed(const std::string& name) = 0;
    // The document's first window (0 when it has none).
    virtual HWND FirstWindow() = 0;
};

// What the font tells the kerning window of a font while one is open.
class KernWindowLink {
  public:
    virtual ~KernWindowLink() = default;
    // Glyphs changed: redraw the pair and the sample text.
    virtual void KernRefresh() = 0;
    // The last document of the font went: close.
    virtual void CloseKernWindow() = 0;
};
