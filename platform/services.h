// Services around the windows: the clipboard with registered formats (and its
// bridge to the desktop's clipboard), files dropped from the desktop, font
// files added to the text renderer, and the bitmaps, icons and cursors of the
// resources.
#pragma once

#include "platform/user.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Clipboard

constexpr UINT CF_TEXT = 1;   // zero-terminated text in a global block
constexpr UINT CF_BITMAP = 2; // a device bitmap (HBITMAP)
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PRIVATEFIRST = 0x0200; // first of the per-owner formats
constexpr UINT CF_GDIOBJFIRST = 0x0300;  // first of the per-owner drawing-object formats

// Opens the clipboard for hwnd (0: no owner window); FALSE while another window or another
// program holds it open.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard(); // closes it; the data set since opening is now offered to everyone
// Frees every format's data and makes the opener the owner; FALSE when not opened.
BOOL EmptyClipboard();
// Places data (a global block; for CF_BITMAP a bitmap) under the format; the data then belong
// to the clipboard. Returns the handle, 0 when the clipboard is not open or data is 0.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data of the format while the clipboard is open (they stay the clipboard's); 0 if none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(
    UINT format); // a format is present (the clipboard need not be open)
// The number of a named format: the same name (compared without case) gives the same number,
// from 0xC000 up; 0 for an empty name.
UINT RegisterClipboardFormat(const char* name);
int GetClipboardFormatName(UINT format, char* buffer, int maxCount); // bytes copied, 0 if unknown
UINT EnumClipboardFormats(UINT format); // the format after `format` (0: the first); 0 at the end
int CountClipboardFormats();            // formats present
HWND GetClipboardOwner();               // the window that emptied the clipboard last
HWND GetOpenClipboardWindow();          // the window that has it open now

// ---------------------------------------------------------------------------
// Files dropped from the desktop

// Lets the window receive WM_DROPFILES (accept FALSE stops it).
void DragAcceptFiles(HWND hwnd, BOOL accept);
// Index 0xFFFF: the number of files. Otherwise copies the index-th path (UTF-8, cut to
// size-1 bytes at a character boundary) and returns its length; with a null buffer the length
// it needs without the terminator. 0 for a bad index or handle.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The drop point in the receiving window's client coordinates; TRUE when it lies in the client
// area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop); // frees the drop's data

// ---------------------------------------------------------------------------
// Font files

// Adds the font file's faces to the text renderer under the family names it carries. A
// relative name is looked for beside the executable, then in the current folder. Returns the
// number of faces added, 0 on failure. The same file again only counts a reference.
int AddFontResource(const char* fileName);
BOOL RemoveFontResource(const char* fileName); // drops one reference; FALSE when not added

// ---------------------------------------------------------------------------
// Bitmaps, icons and cursors of the resources

// A colour device bitmap from the module's BITMAP resource; 0 when missing. The caller deletes
// it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE module, const char* name);

#define IDI_APPLICATION (reinterpret_cast<const char*>(uintptr_t{32512})) // stock program icon
#define IDI_HAND (reinterpret_cast<const char*>(uintptr_t{32513}))        // stop sign
#define IDI_QUESTION (reinterpret_cast<const char*>(uintptr_t{32514}))    // question mark
#define IDI_EXCLAMATION (reinterpret_cast<const char*>(uintptr_t{32515})) // exclamation mark
#define IDI_ASTERISK (reinterpret_cast<const char*>(uintptr_t{32516}))    // information sign

// An icon from the module's ICON resource (module 0: a stock IDI_ icon); 0 when missing. The
// same name gives the same handle while the icon lives.
HICON LoadIcon(HINSTANCE module, const char* name);
BOOL DestroyIcon(HICON icon);                     // frees it (stock icons stay)
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon); // draws it with its mask at (x, y), logical

// ---------------------------------------------------------------------------
// Services for the backends and tests

namespace platform {

// A cursor from the module's CURSOR resource with its hot spot (through CreateCursor); 0 when
// missing. LoadCursor of a module uses it.
HCURSOR LoadResourceCursor(HINSTANCE module, const char* name);

// The desktop's clipboard text as the backends see it. The SDL2 backend's bridge uses SDL's
// clipboard; the headless backend's keeps a string that tests set.
struct HostClipboard {
    virtual ~HostClipboard() = default;
    virtual bool HasText() = 0;
    virtual std::string GetText() = 0;            // UTF-8
    virtual void SetText(const std::string&) = 0; // UTF-8
};
// Installs the bridge (nullptr: none; the clipboard is then in-process only). Not owned.
void SetHostClipboard(HostClipboard* host);
// The headless desktop clipboard: what "another program" copied last (tests set it).
HostClipboard& HeadlessHostClipboard();

// Pictures on the desktop's clipboard, which CF_BITMAP offers: a colour bitmap of the picture
// (transparent parts white).
struct HostPictures {
    virtual ~HostPictures() = default;
    // A number for the picture the clipboard's owner offers now, new with each offer; 0 when it
    // offers none. Answers from what has arrived, without waiting.
    virtual uint64_t PictureOffer() = 0;
    // The offered picture's bytes and type ("image/png", "image/bmp" or "image/tiff"); waits
    // for the owner a few seconds at most; false when it gives none.
    virtual bool FetchPicture(std::string& bytes, std::string& type) = 0;
};
// Installs the pictures' bridge (nullptr: none). Not owned.
void SetHostPictures(HostPictures* pictures);
// The pictures of an X11 display's CLIPBOARD selection (`display` null: $DISPLAY), read on a
// connection and a hidden window of their own; nullptr when the display cannot be opened or
// lacks the XFixes extension.
std::unique_ptr<HostPictures> OpenX11Pictures(const char* display);
// A picture file's bytes (PNG, BMP or TIFF, by `type` as above) as a colour device bitmap;
// 0 with the reason in `why` when it cannot be read.
HBITMAP PictureToBitmap(const std::string& bytes, const std::string& type, std::string* why);

// True when the text looks like Illustrator path text: a PostScript header comment
// ("%!PS-Adobe") with an Illustrator creator or prolog comment ("%%Creator", "%%AI"), and path
// operators (m, l, c, v, y and a painting operator such as f, F, s, S, b, B, n) on their lines.
bool LooksLikeIllustratorText(const std::string& text);

// Headless: another program puts data on the clipboard (the former contents are freed) or keeps
// the clipboard open so that OpenClipboard fails.
void InjectClipboardData(UINT format, const std::string& bytes); // a global block of the bytes
void InjectClipboardBitmap(HBITMAP bitmap); // the bitmap becomes the clipboard's
void HoldClipboardByOtherProgram(bool hold);

// Files dropped at a screen point: WM_DROPFILES is posted to the window there, or to its
// nearest ancestor that accepts files; nothing happens when none does. Returns the receiver.
HWND DropFiles(POINT screenPoint, const std::vector<std::string>& paths);

} // namespace platform
