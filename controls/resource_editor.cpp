// The dialog resource editor's custom-control interface: the class list, the
// class information with the default size and style, the style dialog and
// the style-flags text. The blocks are built anew for each call and freed by
// the caller (the style block by EditUpDownStyle itself).
#include "controls/svcc_internal.h"
#include "platform/gdi.h"
#include "platform/resource.h"

#if __has_include("platform/dialogs.h")
#include "platform/dialogs.h"
// Without the dialog header the dialog helpers drop out. EditUpDownStyle then still builds and
// frees its block but returns 0, and UpDownStyleDlgProc answers FALSE to every message.
#define SVCC_HAVE_DIALOGS 1
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace svcc {
namespace {

// Zero-filled, so whatever the builders below do not write, such as the class name field of the
// class list, reads as zero.
constexpr UINT SHARED_BLOCK = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;
constexpr const char* STYLE_PROP = "Prop";
constexpr int ID_TEXT_SIZE = 257; // id texts of the editor, terminator included

// Written bytewise because a field may sit at any offset and must be little-endian on every host:
// 0x8011 is stored as 11 80.
void Put16(BYTE* p, size_t at, WORD v) {
    p[at] = static_cast<BYTE>(v & 0xFF);
    p[at + 1] = static_cast<BYTE>(v >> 8);
}

void Put32(BYTE* p, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) {
        p[at + i] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
    }
}

// A zero-terminated text into a fixed field, cut at a character boundary so
// that the terminator always fits.
void PutText(BYTE* p, size_t at, size_t field, const char* text) {
    // A null text counts as empty. The field must be at least one byte long, since field - 1 would
    // wrap for zero.
    std::string_view s(text ? text : "");
    size_t n = platform::Utf8CutLength(s, field - 1);
    std::memcpy(p + at, s.data(), n);
    // Clears the whole rest of the field, not just one byte, so a shorter title leaves nothing of
    // a longer one behind it.
    std::memset(p + at + n, 0, field - n);
}

// The style block, private between EditUpDownStyle and its dialog: the style
// record's handle and the editor's two callbacks, kept as native pointers.
struct StyleBlock {
    HGLOBAL record = 0;
    SvccStrToIdProc strToId = nullptr;
    SvccIdToStrProc idToStr = nullptr;
};
constexpr size_t STYLEBLOCK_RECORD = 0;
// The callbacks follow the 16-bit handle directly and so lie unaligned, which is why they are
// copied with memcpy and not through a cast pointer. With 8-byte pointers the offsets are 2 and 10
// and the size is 18.
constexpr size_t STYLEBLOCK_STRTOID = 2;
constexpr size_t STYLEBLOCK_IDTOSTR = STYLEBLOCK_STRTOID + sizeof(void*);
constexpr size_t STYLEBLOCK_SIZE = STYLEBLOCK_IDTOSTR + sizeof(void*);

// The style record, locked for as long as the object lives; null when the
// handle is no block or too small for the fields the library uses.
class LockedRecord {
  public:
    explicit LockedRecord(HGLOBAL record) : record_(record) {
        data_ = static_cast<BYTE*>(GlobalLock(record));
        // A record that is too small is unlocked here at once. The null data_ then keeps the
        // destructor from unlocking it a second time and tells callers to stop.
        if (data_ && GlobalSize(record) < STYLEREC_SIZE) {
            GlobalUnlock(record);
            data_ = nullptr;
        }
    }
    ~LockedRecord() {
        if (data_) {
            GlobalUnlock(record_);
        }
    }
    // A copy would unlock the same handle twice.
    LockedRecord(const LockedRecord&) = delete;
    LockedRecord& operator=(const LockedRecord&) = delete;
    BYTE* get() const { return data_; }

  private:
    HGLOBAL record_;
    BYTE* data_ = nullptr;
};

#ifdef SVCC_HAVE_DIALOGS
WORD Get16(const BYTE* p, size_t at) {
    return static_cast<WORD>(p[at] | (p[at + 1] << 8));
}

DWORD Get32(const BYTE* p, size_t at) {
    // Starts at the highest byte and shifts down to the lowest: the bytes 01 00 01 10 give
    // 0x10010001.
    DWORD v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | p[at + i];
    }
    return v;
}

// The text of a fixed field, which need not be terminated.
std::string GetText(const BYTE* p, size_t at, size_t field) {
    const char* s = reinterpret_cast<const char*>(p + at);
    return std::string(s, strnlen(s, field));
}

// Copies the values out, so the block is unlocked again on return. On false, `out` keeps its
// former contents.
bool ReadStyleBlock(HGLOBAL block, StyleBlock& out) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    if (!p) {
        return false;
    }
    bool ok = GlobalSize(block) >= STYLEBLOCK_SIZE;
    if (ok) {
        out.record = Get16(p, STYLEBLOCK_RECORD);
        std::memcpy(&out.strToId, p + STYLEBLOCK_STRTOID, sizeof(void*));
        std::memcpy(&out.idToStr, p + STYLEBLOCK_IDTOSTR, sizeof(void*));
    }
    GlobalUnlock(block);
    return ok;
}

void InitStyleDialog(HWND dialog, HGLOBAL block) {
    // Set before anything can fail, as StoreStyleDialog finds the block only through this
    // property. If the block or record cannot be read, the controls stay as the template made
    // them.
    SetProp(dialog, STYLE_PROP, block);
    StyleBlock sb;
    if (!ReadStyleBlock(block, sb)) {
        return;
    }
    LockedRecord rec(sb.record);
    if (!rec.get()) {
        return;
    }
    SetDlgItemText(dialog, IDC_UPDOWN_TITLE,
                   GetText(rec.get(), STYLEREC_TITLE, STYLEREC_TITLE_LENGTH).c_str());
    char idText[ID_TEXT_SIZE] = {};
    if (sb.idToStr) {
        sb.idToStr(Get16(rec.get(), STYLEREC_ID), idText, ID_TEXT_SIZE);
        // Ends the text even if the callback filled the buffer to its last byte; without a
        // callback the text is empty.
        idText[ID_TEXT_SIZE - 1] = 0;
    }
    SetDlgItemText(dialog, IDC_UPDOWN_ID, idText);
    DWORD style = Get32(rec.get(), STYLEREC_STYLE);
    CheckDlgButton(dialog, IDC_UPDOWN_VISIBLE, (style & WS_VISIBLE) ? 1 : 0);
    CheckDlgButton(dialog, IDC_UPDOWN_DISABLED, (style & WS_DISABLED) ? 1 : 0);
}

void StoreStyleDialog(HWND dialog) {
    StyleBlock sb;
    if (!ReadStyleBlock(static_cast<HGLOBAL>(GetProp(dialog, STYLE_PROP)), sb)) {
        return;
    }
    LockedRecord rec(sb.record);
    if (!rec.get()) {
        return;
    }
    char title[STYLEREC_TITLE_LENGTH] = {};
    GetDlgItemText(dialog, IDC_UPDOWN_TITLE, title, sizeof title);
    PutText(rec.get(), STYLEREC_TITLE, STYLEREC_TITLE_LENGTH, title);
    char idText[ID_TEXT_SIZE] = {};
    GetDlgItemText(dialog, IDC_UPDOWN_ID, idText, sizeof idText);
    if (sb.strToId) {
        // A text the editor cannot turn into an id leaves the id as it was.
        DWORD result = sb.strToId(idText);
        // The low word says whether the text was valid and the high word is the id: 0x012C0001
        // stores id 300.
        if (LOWORD(result) != 0) {
            Put16(rec.get(), STYLEREC_ID, HIWORD(result));
        }
    }
    DWORD style = 0;
    if (IsDlgButtonChecked(dialog, IDC_UPDOWN_VISIBLE)) {
        style |= WS_VISIBLE;
    }
    if (IsDlgButtonChecked(dialog, IDC_UPDOWN_DISABLED)) {
        style |= WS_DISABLED;
    }
    Put32(rec.get(), STYLEREC_STYLE, style);
}
#endif

// The library's cursor: through the resource loader when the window system has
// one, else made here from the cursor's pixels (rows padded to 16 bits).
HCURSOR LoadLibraryCursor(const char* name) {
    if (HCURSOR cursor = LoadCursor(LibraryInstance(), name)) {
        return cursor;
    }
    const platform::CursorResource* c = platform::FindCursorResource(LibraryInstance(), name);
    // The loops below index the pixels without further checks, so their number must match the
    // dimensions exactly.
    if (!c || c->width <= 0 || c->height <= 0 ||
        c->pixels.size() != static_cast<size_t>(c->width) * c->height) {
        return 0;
    }
    // Bytes per row, rounded up to whole 16-bit words: a width of 17 gives 32 / 16 * 2 = 4.
    const int rowBytes = (c->width + 15) / 16 * 2;
    std::vector<BYTE> andPlane(static_cast<size_t>(rowBytes) * c->height, 0);
    std::vector<BYTE> xorPlane(andPlane.size(), 0);
    for (int y = 0; y < c->height; ++y) {
        for (int x = 0; x < c->width; ++x) {
            uint8_t v = c->pixels[static_cast<size_t>(y) * c->width + x];
            // The leftmost pixel is the highest bit of its byte: x = 10 falls in byte 1 of the
            // row, bit 0x20.
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
            // The AND bit keeps the screen pixel and the XOR bit flips the outcome. Transparent is
            // 1/0, inverse 1/1, white 0/1, and any other value stays 0/0, which is black.
            if (v == platform::CursorResource::Transparent ||
                v == platform::CursorResource::Inverse) {
                andPlane[at] |= bit;
            }
            if (v == platform::CursorResource::White || v == platform::CursorResource::Inverse) {
                xorPlane[at] |= bit;
            }
        }
    }
    return CreateCursor(LibraryInstance(), c->hotX, c->hotY, c->width, c->height, andPlane.data(),
                        xorPlane.data());
}

} // namespace

HGLOBAL ListClasses(const char*, WORD, FARPROC, FARPROC) {
    HGLOBAL block = GlobalAlloc(SHARED_BLOCK, CLASSLIST_SIZE);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    if (!p) {
        // The allocation may succeed and the lock still fail; the block is then freed here, since
        // the caller gets only 0.
        if (block) {
            GlobalFree(block);
        }
        return 0;
    }
    Put16(p, CLASSLIST_COUNT, 1);
    Put32(p, CLASSLIST_INFO_PROC, SVCC_ORD_CLASSINFO);
    Put32(p, CLASSLIST_STYLE_PROC, SVCC_ORD_EDITSTYLE);
    Put32(p, CLASSLIST_FLAGS_PROC, SVCC_ORD_STYLEFLAGS);
    GlobalUnlock(block);
    return block;
}

HGLOBAL GetUpDownClassInfo() {
    HGLOBAL block = GlobalAlloc(SHARED_BLOCK, CLASSINFO_SIZE);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    if (!p) {
        if (block) {
            GlobalFree(block);
        }
        return 0;
    }
    const bool large = IsLargeDialogFont();
    Put16(p, CLASSINFO_VERSION, 0x0100);
    Put16(p, CLASSINFO_TYPE_COUNT, 1);
    PutText(p, CLASSINFO_CLASS, CLASSINFO_CLASS_LENGTH, UPDOWN_CLASS);
    PutText(p, CLASSINFO_TITLE, CLASSINFO_TITLE_LENGTH, "UpDown");
    const size_t t = CLASSINFO_TYPES;
    Put16(p, t + CTLTYPE_TYPE, 0);
    // The size matches the bitmaps the button draws for the same font test. The high bit marks
    // pixels, so a width of 17 is stored as 0x8011 and 14 as 0x800E.
    Put16(p, t + CTLTYPE_WIDTH, static_cast<WORD>(CTLSIZE_PIXELS | (large ? 17 : 14)));
    Put16(p, t + CTLTYPE_HEIGHT, static_cast<WORD>(CTLSIZE_PIXELS | (large ? 24 : 20)));
    Put32(p, t + CTLTYPE_STYLE, UPDOWN_DEFAULT_STYLE);
    PutText(p, t + CTLTYPE_DESCRIPTION, CTLTYPE_DESCRIPTION_LENGTH, UPDOWN_CLASS);
    Put16(p, t + CTLTYPE_TOOLBOX_BITMAP, LoadLibraryBitmap(BMP_UPDOWN_TOOLBOX));
    Put16(p, t + CTLTYPE_DRAG_CURSOR, LoadLibraryCursor("CUR_UPDOWN"));
    GlobalUnlock(block);
    return block;
}

BOOL EditUpDownStyle(HWND parent, HGLOBAL styleRecord, SvccStrToIdProc strToId,
                     SvccIdToStrProc idToStr) {
    HGLOBAL block = GlobalAlloc(SHARED_BLOCK, STYLEBLOCK_SIZE);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    if (!p) {
        if (block) {
            GlobalFree(block);
        }
        return 0;
    }
    Put16(p, STYLEBLOCK_RECORD, styleRecord);
    std::memcpy(p + STYLEBLOCK_STRTOID, &strToId, sizeof(void*));
    std::memcpy(p + STYLEBLOCK_IDTOSTR, &idToStr, sizeof(void*));
    GlobalUnlock(block);

    int result = 0;
#ifdef SVCC_HAVE_DIALOGS
    // The focus is put back after the modal dialog, but only if that window still exists by then.
    HWND focus = GetFocus();
    result = DialogBoxParam(LibraryInstance(), UPDOWN_STYLE_DIALOG, parent, &UpDownStyleDlgProc,
                            static_cast<LPARAM>(block));
    if (focus && IsWindow(focus)) {
        SetFocus(focus);
    }
#else
    (void)parent;
#endif
    // Freed only once the dialog has ended, because its window property refers to this block until
    // then.
    GlobalFree(block);
    // Only OK ends the dialog with 1; Cancel's 0 and the -1 of a dialog that could not be made
    // both become 0.
    return result == 1 ? 1 : 0;
}

LRESULT UpDownStyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
#ifdef SVCC_HAVE_DIALOGS
    switch (message) {
    case WM_INITDIALOG:
        InitStyleDialog(dialog, static_cast<HGLOBAL>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // Must come before EndDialog, while the controls can still be read. Cancel skips it,
            // so the record stays untouched.
            StoreStyleDialog(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        RemoveProp(dialog, STYLE_PROP);
        return TRUE;
    default:
        return FALSE;
    }
#else
    (void)dialog, (void)message, (void)wParam, (void)lParam;
    return FALSE;
#endif
}

WORD GetUpDownStyleFlags(DWORD style, char* buffer, WORD maxLength) {
    // A zero maxLength must stop here: maxLength - 1 below would turn into a huge size and defeat
    // the cut.
    if (!buffer || maxLength == 0) {
        return 0;
    }
    // Only the low four bits choose the name. UPDOWN_DEFAULT_STYLE ends in 1 and gives
    // BS_DEFPUSHBUTTON, 16 characters; with a maxLength of 8 the buffer gets "BS_DEFP" and the
    // result is 7, the terminator not counted.
    const char* text = (style & 0x0F) == 1 ? "BS_DEFPUSHBUTTON" : "BS_PUSHBUTTON";
    // maxLength is the buffer's size: the text is cut so that its terminator fits.
    size_t n = std::min(std::strlen(text), static_cast<size_t>(maxLength - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return static_cast<WORD>(n);
}

} // namespace svcc
