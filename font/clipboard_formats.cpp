/*
 * Packs glyph programs, encodings and kern tables into byte blocks for the Windows clipboard and
 * unpacks them again, and also fetches a bitmap or Illustrator text from it. A copy collects its
 * fields in a Writer, whose Finish puts the header in front, and PutBlock places the result on the
 * clipboard. A paste copies the block out with GetBlock and parses it with a Reader, which checks
 * the header first. Writer calls and Reader calls must list the same fields in the same order,
 * since the bytes carry no field names. The format numbers registered by the constructor are what
 * the later calls use.
 */
#include "font/clipboard_formats.h"

#include "font/encoding_table.h"
#include "font/glyph_program.h"
#include "font/kern_pair_list.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"

#include <cstring>

// Null until it is assigned, so code that runs before that must not go through it.
ClipboardFormats* AppClipboard = nullptr;

namespace {

// Every private block starts with a tag and the length of what follows, so
// that a block of another format or a truncated one is recognised.
constexpr uint32_t TAG_COMMANDS = 0x434d5354;  // "TSMC"
// Written low byte first, 0x52484354 becomes the bytes 54 43 48 52, so the block begins with the
// letters TCHR.
constexpr uint32_t TAG_CHARACTER = 0x52484354; // "TCHR"
constexpr uint32_t TAG_ENCODING = 0x434e4554;  // "TENC"
constexpr uint32_t TAG_KERNING = 0x4e524b54;   // "TKRN"

// Appends values low byte first, whatever the processor's own byte order, and without padding
// between fields.
class Writer {
  public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v & 0xFF));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v & 0xFFFF));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Text(const std::string& s) {
        // The length has to fit its 16-bit prefix, so a longer text is cut and the prefix tells
        // the cut length.
        size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
        U16(static_cast<uint16_t>(n));
        out_.append(s, 0, n);
    }
    void Bytes(const uint8_t* p, size_t n) { out_.append(reinterpret_cast<const char*>(p), n); }
    // The tag, the payload's length, the payload.
    std::string Finish(uint32_t tag) {
        Writer head;
        head.U32(tag);
        // Counts the payload only, without the eight header bytes.
        head.U32(static_cast<uint32_t>(out_.size()));
        return head.out_ + out_;
    }

  private:
    std::string out_;
};

// Parses a block with one sticky failure flag: once a read runs past the limit, later reads fail
// too, so a caller may chain reads and test the result once. It keeps a reference to the string,
// which must outlive it.
class Reader {
  public:
    Reader(const std::string& in, uint32_t tag) : in_(in) {
        uint32_t t = 0, n = 0;
        // The header reads come first in the chain, so pos_ is 8 when the length is compared and
        // the subtraction cannot wrap. A length larger than the rest of the block means that it
        // was truncated.
        ok_ = U32(t) && U32(n) && t == tag && n <= in_.size() - pos_;
        end_ = ok_ ? pos_ + n : 0;
    }
    bool Ok() const { return ok_; }
    bool U8(uint8_t& v) {
        if (!ok_ || pos_ + 1 > Limit())
            return ok_ = false;
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t a = 0, b = 0;
        if (!U8(a) || !U8(b))
            return false;
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t a = 0, b = 0;
        if (!U16(a) || !U16(b))
            return false;
        v = a | (static_cast<uint32_t>(b) << 16);
        return true;
    }
    bool Text(std::string& s, size_t maxLength) {
        uint16_t n = 0;
        // The second test bounds what the caller accepts, the third what the payload still holds.
        if (!U16(n) || n > maxLength || pos_ + n > Limit())
            return ok_ = false;
        s.assign(in_, pos_, n);
        pos_ += n;
        return true;
    }
    bool Bytes(std::string& s, size_t n) {
        if (!ok_ || pos_ + n > Limit())
            return ok_ = false;
        s.assign(in_, pos_, n);
        pos_ += n;
        return true;
    }

  private:
    // While the constructor reads the header, end_ is still 0 and the whole block is the limit.
    // Afterwards the payload's end counts, which keeps reads out of the zero padding behind it; an
    // empty payload gives 8, so 0 stays free as the mark for not set.
    size_t Limit() const { return end_ ? end_ : in_.size(); }
    const std::string& in_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool ok_ = true;
};

constexpr size_t MAX_NAME = 255;

// The field order is name, font name, modified flag, program length, program bytes and, for
// commands only, the anchor. DecodeProgram reads the same order.
std::string EncodeProgram(const GlyphProgram& p, bool withFont, uint32_t tag) {
    Writer w;
    w.Text(p.ProgramName);
    // Cut to the 40 characters that DecodeProgram accepts; without a font an empty text keeps the
    // field in its place.
    w.Text(withFont ? p.SourceFontName.substr(0, 40) : std::string());
    w.U8(withFont ? 0 : p.ModifiedFlag);
    int length = p.Bytes() ? p.Length() : 0;
    w.U16(static_cast<uint16_t>(length));
    if (length > 0)
        w.Bytes(p.Bytes(), static_cast<size_t>(length));
    if (tag == TAG_COMMANDS) {
        // Where the copied commands were, so that a paste can put them back.
        w.U16(static_cast<uint16_t>(p.AnchorX));
        w.U16(static_cast<uint16_t>(p.AnchorY));
    }
    return w.Finish(tag);
}

// Parses the common fields into locals first, so a block that fails there is refused before the
// target is touched.
int DecodeProgram(const std::string& block, uint32_t tag, GlyphProgram& target) {
    Reader r(block, tag);
    std::string name, font, bytes;
    uint8_t modified = 0;
    uint16_t length = 0;
    if (!r.Ok() || !r.Text(name, MAX_NAME) || !r.Text(font, 40) || !r.U8(modified) ||
        !r.U16(length) || length > MAX_PROGRAM_BYTES || !r.Bytes(bytes, length))
        return -1;
    target.ClearProgram();
    if (length > 0 &&
        target.LoadProgramBytes(reinterpret_cast<const uint8_t*>(bytes.data()), length) != 0)
        return -1;
    // Set after ClearProgram and the load, so that the block's values are the ones that remain.
    target.ProgramName = name;
    if (tag == TAG_CHARACTER) {
        target.SourceFontName = font;
        target.ModifiedFlag = 0;
    } else {
        target.ModifiedFlag = modified;
        uint16_t x = 0, y = 0;
        // A block without the anchor pastes where it lands.
        if (!r.U16(x) || !r.U16(y))
            x = y = 0;
        // The anchor travels as 16 raw bits; the signed cast restores negatives, so -5 goes out as
        // 0xFFFB and returns as -5.
        target.AnchorX = static_cast<int16_t>(x);
        target.AnchorY = static_cast<int16_t>(y);
    }
    target.ThumbnailValid = 0;
    return 0;
}

} // namespace

ClipboardFormats::ClipboardFormats(HWND owner) : Owner(owner) {
    // Windows gives the same number for the same name throughout a session, so two running copies
    // of the program can exchange blocks. Changing a name cuts that exchange.
    CommandsFormat = RegisterClipboardFormat("Tessaril-Commands");
    EncodingFormat = RegisterClipboardFormat("Tessaril-EncodingVector");
    CharacterFormat = RegisterClipboardFormat("Tessaril-Character");
    KernTableFormat = RegisterClipboardFormat("Tessaril-KerningTable");
    AiFormat = RegisterClipboardFormat("ADOBE AI3");
}

ClipboardFormats::~ClipboardFormats() {
    // A bitmap or Illustrator text alone does not lead to emptying.
    if (HasCommandsFormat() || HasEncodingFormat() || HasCharacterFormat() ||
        HasKernTableFormat()) {
        if (OpenClipboard(Owner)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
}

bool ClipboardFormats::HasCommandsFormat() const {
    return IsClipboardFormatAvailable(CommandsFormat);
}
bool ClipboardFormats::HasEncodingFormat() const {
    return IsClipboardFormatAvailable(EncodingFormat);
}
bool ClipboardFormats::HasCharacterFormat() const {
    return IsClipboardFormatAvailable(CharacterFormat);
}
bool ClipboardFormats::HasKernTableFormat() const {
    return IsClipboardFormatAvailable(KernTableFormat);
}
bool ClipboardFormats::HasBitmapFormat() const {
    return IsClipboardFormatAvailable(CF_BITMAP);
}
bool ClipboardFormats::HasAiFormat() const {
    return IsClipboardFormatAvailable(AiFormat);
}

int ClipboardFormats::PutBlock(UINT format, const std::string& bytes) {
    // Contents of 300 bytes get a block of 10000, contents of 12000 get 12000.
    DWORD size = bytes.size() > CLIPBOARD_BLOCK_BYTES ? static_cast<DWORD>(bytes.size())
                                                      : CLIPBOARD_BLOCK_BYTES;
    // SetClipboardData wants memory allocated as moveable, hence the lock before it can be filled.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return -1;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return -1;
    }
    // Clears the whole block first, so that the part behind the contents holds zeros and not
    // leftover memory.
    std::memset(p, 0, size);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    if (!OpenClipboard(Owner)) {
        GlobalFree(block);
        return -1;
    }
    // Drops every format already there, so a copy of one kind replaces an earlier copy of another
    // kind.
    EmptyClipboard();
    // On success the system owns the block and it must not be freed here; only after a failure is
    // it still ours to free.
    if (!SetClipboardData(format, static_cast<HANDLE>(block))) {
        CloseClipboard();
        GlobalFree(block);
        return -1;
    }
    CloseClipboard();
    return 0;
}

bool ClipboardFormats::GetBlock(UINT format, std::string& bytes) {
    if (!OpenClipboard(Owner))
        return false;
    bool ok = false;
    // The handle belongs to the clipboard: it is copied while the clipboard is open and never
    // freed here.
    HANDLE data = GetClipboardData(format);
    if (data) {
        HGLOBAL block = static_cast<HGLOBAL>(data);
        DWORD size = GlobalSize(block);
        const void* p = GlobalLock(block);
        if (p) {
            // Takes the padding along as well; the length in the header tells the Reader where the
            // contents end.
            bytes.assign(static_cast<const char*>(p), size);
            GlobalUnlock(block);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

int ClipboardFormats::PutClipboardCommands(const GlyphProgram& source) {
    return PutBlock(CommandsFormat, EncodeProgram(source, false, TAG_COMMANDS));
}

int ClipboardFormats::GetClipboardCommands(GlyphProgram& target) {
    std::string block;
    if (!GetBlock(CommandsFormat, block))
        return -1;
    return DecodeProgram(block, TAG_COMMANDS, target);
}

int ClipboardFormats::PutClipboardCharacter(const GlyphProgram& source) {
    return PutBlock(CharacterFormat, EncodeProgram(source, true, TAG_CHARACTER));
}

int ClipboardFormats::GetClipboardCharacter(GlyphProgram& target) {
    std::string block;
    if (!GetBlock(CharacterFormat, block))
        return -1;
    return DecodeProgram(block, TAG_CHARACTER, target);
}

int ClipboardFormats::PutClipboardEncoding(const EncodingTable& source) {
    Writer w;
    // Writes 224 names without their codes; the position alone tells the code.
    for (int code = 32; code <= 255; ++code)
        w.Text(source.NameOfCode(code).substr(0, MAX_NAME));
    return PutBlock(EncodingFormat, w.Finish(TAG_ENCODING));
}

int ClipboardFormats::GetClipboardEncoding(EncodingTable& target) {
    std::string block;
    if (!GetBlock(EncodingFormat, block))
        return -1;
    Reader r(block, TAG_ENCODING);
    std::string names[224];
    // All names are read before the first SetName, so a damaged block leaves the target's encoding
    // as it was.
    for (auto& name : names)
        if (!r.Text(name, MAX_NAME))
            return -1;
    for (int code = 32; code <= 255; ++code)
        target.SetName(code, names[code - 32]);
    return 0;
}

int ClipboardFormats::PutClipboardKernTable(const KernPairList& source) {
    Writer w;
    // Held to the limit that the paste checks, so that a copied table is not refused for its
    // count.
    int count = source.PairCount() > MAX_KERN_PAIRS ? MAX_KERN_PAIRS : source.PairCount();
    w.U16(static_cast<uint16_t>(count));
    // PairAt counts from 1, unlike the loop that reads the pairs back.
    for (int i = 1; i <= count; ++i) {
        const KernPair& p = source.PairAt(i);
        w.U8(p.FirstCode);
        w.U8(p.SecondCode);
        // A negative value keeps its bits: -20 is stored as 0xFFEC, and the int16_t cast in the
        // paste makes it -20 again.
        w.U16(static_cast<uint16_t>(p.KernValue));
        w.U8(p.PairSelected ? 1 : 0);
    }
    return PutBlock(KernTableFormat, w.Finish(TAG_KERNING));
}

int ClipboardFormats::GetClipboardKernTable(KernPairList& target) {
    std::string block;
    if (!GetBlock(KernTableFormat, block))
        return -1;
    Reader r(block, TAG_KERNING);
    uint16_t count = 0;
    if (!r.U16(count) || count > MAX_KERN_PAIRS)
        return -1;
    // Collects the pairs in a list of its own, so that a block that breaks off midway adds nothing
    // to the target.
    KernPairList pasted;
    for (int i = 0; i < count; ++i) {
        uint8_t first = 0, second = 0, selected = 0;
        uint16_t value = 0;
        if (!r.U8(first) || !r.U8(second) || !r.U16(value) || !r.U8(selected))
            return -1;
        pasted.SetPairWithFlag(first, second, static_cast<int16_t>(value), selected);
    }
    target.AddMissingPairsFrom(pasted);
    return 0;
}

int ClipboardFormats::GetClipboardBitmap(HBITMAP& bitmap, int& width, int& height) {
    bitmap = 0;
    width = 0;
    height = 0;
    if (!OpenClipboard(Owner))
        return -1;
    int result = -1;
    HANDLE data = GetClipboardData(CF_BITMAP);
    if (data) {
        BITMAP info{};
        HBITMAP b = static_cast<HBITMAP>(data);
        // GetObject returns the number of bytes it filled in; anything but a full BITMAP leaves
        // the outputs at zero and the result at -1.
        if (GetObject(b, sizeof info, &info) == static_cast<int>(sizeof info)) {
            bitmap = b;
            width = info.bmWidth;
            height = info.bmHeight;
            result = 0;
        }
    }
    CloseClipboard();
    return result;
}

void ClipboardFormats::GetClipboardAiText(std::string& text) {
    text.clear();
    if (!OpenClipboard(Owner))
        return;
    HANDLE data = GetClipboardData(AiFormat);
    if (data) {
        HGLOBAL block = static_cast<HGLOBAL>(data);
        DWORD size = GlobalSize(block);
        const char* p = static_cast<const char*>(GlobalLock(block));
        if (p) {
            size_t n = 0;
            // The block may be larger than its text and need not end in a zero, so the size is
            // tested before each character is read.
            while (n < size && n < MAX_AI_CLIPBOARD_TEXT && p[n] != '\0')
                ++n;
            text.assign(p, n);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
}
