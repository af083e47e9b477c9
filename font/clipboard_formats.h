// The program's clipboard object: it registers the private formats and the
// Illustrator text format, tells which formats the clipboard holds, and
// copies glyph programs, encodings and kern tables to and from it. The
// private blocks carry the contents in a byte layout of our own, written and
// read field by field, so a damaged or foreign block is refused.
#pragma once

#include "platform/wintypes.h"

#include <string>

class GlyphProgram;
class EncodingTable;
class KernPairList;

// Bytes of a private block: at least this many, more when the contents need it.
constexpr DWORD CLIPBOARD_BLOCK_BYTES = 10000;
constexpr size_t MAX_AI_CLIPBOARD_TEXT = 64000;

class ClipboardFormats {
  public:
    // Registers the five formats; `owner` opens the clipboard (0: no window).
    explicit ClipboardFormats(HWND owner);
    // Empties the clipboard when it holds a private format.
    virtual ~ClipboardFormats();
    ClipboardFormats(const ClipboardFormats&) = delete;
    ClipboardFormats& operator=(const ClipboardFormats&) = delete;

    virtual bool HasCommandsFormat() const;
    virtual bool HasEncodingFormat() const;
    virtual bool HasCharacterFormat() const;
    virtual bool HasKernTableFormat() const;
    virtual bool HasBitmapFormat() const;
    virtual bool HasAiFormat() const;
    // 0, or -1 (nothing changed on the clipboard or in the target).
    virtual int PutClipboardCommands(const GlyphProgram& source);
    virtual int GetClipboardCommands(GlyphProgram& target);
    virtual int PutClipboardEncoding(const EncodingTable& source);
    virtual int GetClipboardEncoding(EncodingTable& target);
    virtual int PutClipboardCharacter(const GlyphProgram& source);
    virtual int GetClipboardCharacter(GlyphProgram& target);
    virtual int PutClipboardKernTable(const KernPairList& source);
    virtual int GetClipboardKernTable(KernPairList& target);
    // The clipboard's bitmap (it stays the clipboard's) and its size; 0, or -1 with all zero.
    virtual int GetClipboardBitmap(HBITMAP& bitmap, int& width, int& height);
    // At most 64000 characters of the "ADOBE AI3" text; empty when there is none.
    virtual void GetClipboardAiText(std::string& text);

    HWND Owner = 0;
    UINT CommandsFormat = 0;
    UINT EncodingFormat = 0;
    UINT CharacterFormat = 0;
    UINT KernTableFormat = 0;
    UINT AiFormat = 0;

  private:
    int PutBlock(UINT format, const std::string& bytes);
    bool GetBlock(UINT format, std::string& bytes);
};

extern ClipboardFormats* AppClipboard;
