// The window-free services of the platform: profile (INI) files, the file
// layer the program's file code goes through, modules, memory blocks, system
// queries, the clock, help and the desktop's viewer.
#pragma once

#include "platform/resource.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Resource names and procedure addresses

// A resource or export named by number: the number travels in a name pointer.
inline const char* MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}
// True when a name pointer carries a number (below 0x10000) instead of text.
inline bool IS_INTRESOURCE(const char* name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

using FARPROC = void (*)(); // an exported procedure; cast to its real type before calling

// Procedure instances need no thunks here: the procedure itself is returned.
template <class Proc> Proc MakeProcInstance(Proc proc, HINSTANCE) {
    return proc;
}
// Nothing to free for a procedure instance.
template <class Proc> void FreeProcInstance(Proc) {}

// a * b / c in 64 bits, rounded to nearest with halves away from zero; -1 when c
// is 0 or the result does not fit in an int.
int MulDiv(int a, int b, int c);

// ---------------------------------------------------------------------------
// Profile files. Text is UTF-8. Section and key names match without regard to
// case. A private profile name without a '/' lives in the Windows directory;
// the file itself is found there without regard to case (TESSARIL.INI finds
// tessaril.ini). Values are trimmed of blanks and of one pair of enclosing
// quotes. Lines end at CR LF, LF or CR; a write keeps the file's first line
// break. Lines starting with ';' and lines without '=' are kept but are not
// keys. Each file is parsed once and read again only when it changed on disk
// (inode, size or time stamp). Every write that changes the file writes it
// once, to a temporary file that replaces the old one, so a failed write
// leaves the file as it was; a write that would make the file larger than
// 16 MiB (more than a profile may have) fails.

// Value of [section] key in WIN.INI; a null key lists the section's key names
// and a null section the section names (each NUL-terminated, a second NUL at the
// end). Returns the bytes copied without the final NUL; size-1 (lists: size-2)
// when cut to the buffer, or a little less where the cut would split a character.
int GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                     int size);
// Integer value of [section] key in WIN.INI (see GetPrivateProfileInt).
int GetProfileInt(const char* section, const char* key, int defaultValue);
// Writes [section] key=value in WIN.INI; a null value deletes the key, a null key
// the section. FALSE when the file cannot be written.
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// GetProfileString on the private profile `file`.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                            char* buffer, int size, const char* file);
// Integer value: an optional sign and the leading decimal digits (0 when none);
// the default when the key or the file is missing or the value is empty; values
// beyond the int range saturate.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// WriteProfileString on the private profile `file`; the file and the Windows
// directory are created when first written. Names or values holding a line
// break (or a name holding '=' or ']') are refused with FALSE.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

namespace platform {
// True when the private profile exists but cannot be read as one (unreadable,
// or larger than the 16 MiB a profile may have): its keys read as their
// defaults and every write to it fails, so that nothing is written over it.
bool ProfileUnreadable(const char* file);

// While one lives, private-profile writes change the kept copy of the file
// only (each is still checked and refused as it would be), and every file
// they changed is written once when the last batch ends, or at a flush
// (WritePrivateProfileString with all nulls). A file that cannot be written
// then is read again from disk. For saving many keys at once.
class ProfileWriteBatch {
  public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
    // Ends the batch: false when a file it changed could not be written.
    bool Commit();

  private:
    bool active_ = true;
};
} // namespace platform

// ---------------------------------------------------------------------------
// Directories and versions

// The Windows directory, $XDG_CONFIG_HOME/tessaril (~/.config/tessaril when unset).
// Returns its length, or the size needed (with the NUL) when the buffer is too small.
UINT GetWindowsDirectory(char* buffer, UINT size);
// The system directory: the user's home folder (the default folder for the
// program's kerning and bitmap files). Same return rule as GetWindowsDirectory.
UINT GetSystemDirectory(char* buffer, UINT size);
// Windows 3.10 on DOS 5.0: low byte 3, next byte 10, high word 0x0500.
DWORD GetVersion();

// ---------------------------------------------------------------------------
// Memory

constexpr UINT GMEM_FIXED = 0x0000;                  // a fixed block (treated as movable here)
constexpr UINT GMEM_MOVEABLE = 0x0002;               // a movable block reached through GlobalLock
constexpr UINT GMEM_ZEROINIT = 0x0040;               // the block starts zero-filled
constexpr UINT GMEM_DDESHARE = 0x2000;               // shareable block (no difference here)
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT; // movable and zero-filled

// A new block of `bytes` (at most 1 GiB); 0 when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// The block's memory; counts a lock. Null for a bad handle.
void* GlobalLock(HGLOBAL block);
// Releases one lock; FALSE when no lock remains.
BOOL GlobalUnlock(HGLOBAL block);
// Frees the block: 0 on success, the handle itself when it was not a block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes, 0 for a bad handle.
DWORD GlobalSize(HGLOBAL block);
// Nothing to compact: returns the free memory as GetFreeSpace does.
DWORD GlobalCompact(DWORD minFree);

// Free memory in bytes: the host's MemAvailable (capped to 32 bits), or the test override.
DWORD GetFreeSpace(UINT flags);

constexpr UINT GFSR_SYSTEMRESOURCES = 0x0000; // the lower of the GDI and USER figures
constexpr UINT GFSR_GDIRESOURCES = 0x0001;    // free share of the drawing-object tables
constexpr UINT GFSR_USERRESOURCES = 0x0002;   // free share of the window and menu tables
// Percentage free of the platform's own handle tables, or the test override.
UINT GetFreeSystemResources(UINT kind);

// ---------------------------------------------------------------------------
// Clock, date and time, beeps

// Milliseconds since start-up from the platform clock (the window manager sets
// the source, see SetTickSource).
DWORD GetTickCount();
// Same as GetTickCount.
DWORD GetCurrentTime();
// Records the beep (see RecordedBeeps); no sound is made.
void MessageBeep(UINT type);

constexpr int SW_HIDE = 0;       // show command: hidden
constexpr int SW_SHOWNORMAL = 1; // show command: restored, activated
constexpr int SW_NORMAL = 1;     // same as SW_SHOWNORMAL
constexpr int SW_SHOW = 5;       // show command: in its present state, activated

// ---------------------------------------------------------------------------
// Modules

// Loads "NAME.DLL" as libname.so from the executable's folder and runs its
// start-up; the same library again counts a reference. 32 or more is the
// module's handle; below 32 an error: 2 not found, 11 not loadable, 20 its
// start-up refused. Names with a '/' are refused (2).
HINSTANCE LoadLibrary(const char* name);
// Drops a reference; the last runs the library's exit procedure and unloads it.
void FreeLibrary(HINSTANCE module);
// A procedure of a loaded module by name or by ordinal (MAKEINTRESOURCE);
// null when it has none.
FARPROC GetProcAddress(HINSTANCE module, const char* name);
// The program's handle for null, a loaded library's handle by its name
// ("SVCC", "SVCC.DLL", any case), 0 when none.
HINSTANCE GetModuleHandle(const char* name);
// The module's file path (the executable for the program's handle); returns
// the bytes copied, cut to the buffer.
int GetModuleFileName(HINSTANCE module, char* buffer, int size);

// ---------------------------------------------------------------------------
// Help and the desktop's viewer

constexpr UINT HELP_CONTEXT = 0x0001;    // a page by context number (opens the contents here)
constexpr UINT HELP_QUIT = 0x0002;       // the help viewer may close (nothing to do here)
constexpr UINT HELP_CONTENTS = 0x0003;   // the contents page
constexpr UINT HELP_INDEX = 0x0003;      // same as HELP_CONTENTS
constexpr UINT HELP_HELPONHELP = 0x0004; // help on help (the contents here)
constexpr UINT HELP_KEY = 0x0101;        // the page of a keyword (data: the keyword text)
constexpr UINT HELP_PARTIALKEY =
    0x0105; // the first keyword starting with the text; "" the contents

// Opens the help page for the command: pages are the program's HTML files in the
// help folder beside the executable, keywords found through help/index.txt
// (lines "keyword<TAB>page.html", UTF-8, case ignored), the contents page is
// index.html. An unknown keyword opens the contents. FALSE, after a message box
// naming the page, when the page is missing or the viewer (xdg-open) cannot be
// started or ends with an error at once.
BOOL WinHelp(HWND owner, const char* helpFile, UINT command, uintptr_t data);

constexpr int SE_ERR_FNF = 2;      // ShellExecute: file not found
constexpr int SE_ERR_NOASSOC = 31; // ShellExecute: nothing to open it with

// Opens a file with the desktop's viewer (xdg-open PATH, no shell). When `file`
// names a Windows program (*.exe) the document in `parameters` is opened instead.
// A relative path is taken from `directory`. Above 32 on success; 2 when the file
// is missing, 31 when there is no viewer or the operation is not "open".
HINSTANCE ShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                       const char* directory, int showCommand);

namespace platform {

// ---------------------------------------------------------------------------
// Text

// Compares UTF-8 texts without regard to case (ASCII and the Latin letters of
// U+00C0..U+017F); <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
// True when the texts are equal without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);
// The length of `text` cut to at most `maxBytes` bytes without splitting a UTF-8 character.
size_t Utf8CutLength(std::string_view text, size_t maxBytes);
// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// Windows-1252 bytes as UTF-8 (the five unassigned codes become U+FFFD).
std::string Cp1252ToUtf8(std::string_view text);
// UTF-8 as Windows-1252 bytes; characters it lacks (and bad bytes) become `missing`.
std::string Utf8ToCp1252(std::string_view text, char missing = '?');

// ---------------------------------------------------------------------------
// Paths: POSIX paths as the user sees them, split and joined at '/', never
// changed in case.

struct PathParts {
    std::string folder;    // up to and with the last '/', or empty
    std::string name;      // the file name without its extension
    std::string extension; // from the last '.' of the file name ("" when none; a leading dot is
                           // part of the name)
};
// Splits a path into folder, name and extension.
PathParts SplitPath(const std::string& path);
// The part after the last '/'.
std::string FileNameOf(const std::string& path);
// The part up to and with the last '/' ("" when none).
std::string FolderOf(const std::string& path);
// folder + '/' + name, with no doubled '/'; `name` alone when the folder is empty.
std::string JoinPath(const std::string& folder, const std::string& name);
// The absolute form of a path: relative to the current directory, "." and ".."
// and doubled '/' resolved in the text (links not followed); a trailing '/' kept.
std::string FullPath(const std::string& path);
// The process's current directory (no trailing '/' except for the root).
std::string CurrentDirectory();
// Makes `path` the current directory; false when it is no directory.
bool ChangeDirectory(const std::string& path);

// The file in `folder` whose name equals `name` without regard to case (the
// exact spelling wins); the real name on disk, or nothing.
std::optional<std::string> FindNameNoCase(const std::string& folder, const std::string& name);
// `path` when it exists; otherwise the path with its last part replaced by the
// entry that matches it without regard to case, if there is one; else `path`.
std::string ResolvePathCase(const std::string& path);
// True when `name` matches the DOS-style mask ('*', '?'; "*.*" matches every
// name, "x.*" also "x") without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask);

// ---------------------------------------------------------------------------
// Files

constexpr BYTE FA_READONLY = 0x01;  // no write permission
constexpr BYTE FA_HIDDEN = 0x02;    // name starts with '.' ("." and ".." excepted)
constexpr BYTE FA_SYSTEM = 0x04;    // not a regular file or folder (device, socket, pipe)
constexpr BYTE FA_VOLUMEID = 0x08;  // never set here
constexpr BYTE FA_DIRECTORY = 0x10; // a folder
constexpr BYTE FA_ARCHIVE = 0x20;   // a regular file
constexpr BYTE FA_ANYFILE = 0x3F;   // every attribute

// A local date and time.
struct DateTime {
    int year = 1980;   // four digits
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int dayOfWeek = 2; // 0 Sunday .. 6 Saturday
};
// The DOS packed form: date in the high word ((year-1980)<<9 | month<<5 | day),
// time in the low word (hour<<11 | minute<<5 | second/2); clamped to 1980..2107.
DWORD PackDosDateTime(const DateTime& when);
// The local date and time of a host time stamp.
DateTime LocalDateTimeOf(std::time_t when);

// A directory entry as a find returns it.
struct FindData {
    BYTE attributes = 0;  // FA_ bits
    DWORD packedTime = 0; // modification time, DOS packed
    DateTime modified;    // modification time, local
    int64_t size = 0;     // bytes (0 for folders)
    std::string name;     // the name on disk
};

// The entry of one path (no wildcards); false when there is none.
bool GetFileData(const std::string& path, FindData& data);
// True when something (file or folder) exists at the path.
bool PathExists(const std::string& path);
// True when the path is a folder.
bool IsDirectory(const std::string& path);
// True when the file exists and may not be written: no write permission for
// this process or no write bit at all (so root sees it too).
bool IsReadOnly(const std::string& path);
// The file's size in bytes, -1 when it does not exist.
int64_t FileSize(const std::string& path);
// Deletes a file; false on failure (also through the failure hook).
bool RemoveFile(const std::string& path);
// Renames a file, replacing `to` when it exists; false on failure (also through the hook).
bool RenameFile(const std::string& from, const std::string& to);
// Gives a file a second name (a hard link); false where the file system has
// none, as on vfat or exFAT (also through the hook, checked against `newName`).
bool LinkFile(const std::string& existing, const std::string& newName);
// Creates a folder and the folders above it; false on failure.
bool MakeDirectories(const std::string& path);

// A directory search: all entries of the mask's folder whose names match the
// mask without regard to case, in case-insensitive name order. Entries with
// FA_HIDDEN, FA_SYSTEM or FA_DIRECTORY come only when `attributes` asks for
// them; "." and ".." are folders and come with FA_DIRECTORY.
class FileSearch {
  public:
    // Starts a search for `pathMask` (folder + mask; no folder: the current
    // directory); false when nothing matches.
    bool First(const std::string& pathMask, BYTE attributes, FindData& data);
    // The next match; false at the end.
    bool Next(FindData& data);

  private:
    std::vector<FindData> found_;
    size_t next_ = 0;
};

// Counts the entries a search for the mask would return.
int CountMatches(const std::string& pathMask, BYTE attributes);

// A folder's listing for the directory list boxes.
struct DirListing {
    std::vector<std::string>
        folders; // sub-folders with ".." first (none at the root), case-insensitive order
    std::vector<std::string> files; // names matching the mask, case-insensitive order
};
// Lists `folder`: its sub-folders (hidden ones only with FA_HIDDEN in
// fileAttributes) and its files that match `mask` with the search rules of
// FileSearch for `fileAttributes`; false when the folder cannot be read.
bool ListDirectory(const std::string& folder, const std::string& mask, BYTE fileAttributes,
                   DirListing& listing);

// An open file. Reads and writes are buffered; Close reports a write that failed late.
class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading (or reading and writing); false when
    // it is missing, cannot be opened, or is read-only and writing was asked.
    bool Open(const std::string& path, bool forWriting = false);
    // Creates the file or empties an existing one, for writing; false when it
    // is read-only or cannot be made.
    bool Create(const std::string& path);
    // Reads up to `bytes`; returns how many came (0 at the end or on error).
    size_t Read(void* buffer, size_t bytes);
    // Reads one line (LF or CR LF, the break removed) keeping at most `maxBytes`
    // of it (the rest of a longer line is skipped); false at the end of the file.
    bool ReadLine(std::string& line, size_t maxBytes = 65536);
    // Writes all `bytes`; false when they could not be written.
    bool Write(const void* buffer, size_t bytes);
    // Writes the text.
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Moves to a byte offset from the start; false when it cannot.
    bool Seek(int64_t offset);
    // The current byte offset.
    int64_t Tell() const;
    // The file's size in bytes (with what is still buffered).
    int64_t Size();
    // Writes what is buffered and closes; false when anything failed since the open.
    bool Close();
    // True while open.
    bool IsOpen() const { return fd_ >= 0; }
    // The last error (an errno value), 0 when none.
    int Error() const { return error_; }
    // The path the file was opened with.
    const std::string& Path() const { return path_; }

  private:
    friend bool WriteFileReplacing(const std::string& path, std::string_view content);
    bool Flush();
    void WriteOut(const char* data, size_t bytes); // to the fd; failed_ and error_ on an error
    int fd_ = -1;
    bool writable_ = false;
    bool failed_ = false;
    int error_ = 0;
    int64_t pos_ = 0; // logical position
    std::string path_;
    std::vector<char> buffer_; // pending writes, or read-ahead
    size_t bufPos_ = 0;        // read position inside buffer_
    bool writing_ = false;     // buffer_ holds pending writes
};

// Writes a whole file through a temporary file in the same folder that then
// replaces it; the old file is untouched on failure.
bool WriteFileReplacing(const std::string& path, std::string_view content);
// Reads a whole file of at most `maxBytes`; false when missing, unreadable or larger.
bool ReadWholeFile(const std::string& path, std::string& content, size_t maxBytes = 64u << 20);

// Operations the failure hook can make fail.
enum class FileOp { Open, Create, Write, Close, Rename, Delete, Link };
// Test hook: when the predicate answers true for an operation on a path, the
// operation fails as on a read-only or full file system. Null removes it.
void SetFileFailureHook(std::function<bool(FileOp, const std::string& path)> predicate);
// Test hook: the next `count` operations of this kind fail.
void FailNext(FileOp op, int count = 1);
// Removes every failure set by the hooks above.
void ClearFileFailures();

// ---------------------------------------------------------------------------
// Modules: what a library does when it loads

using ModuleStartup = BOOL (*)(HINSTANCE module); // start-up; FALSE refuses the load
using ModuleExit = int (*)(int reason);           // exit procedure (WEP), reason 0 on FreeLibrary
// Called from a library's static constructor: LoadLibrary runs `startup` (may
// be null) once the library is in, FreeLibrary runs `exit` (may be null).
void RegisterModuleEntry(ModuleStartup startup, ModuleExit exit);
// Called from a library's static constructor: its exports by ordinal (and name,
// may be null) for GetProcAddress.
struct ModuleExport {
    WORD ordinal;     // the export's number
    const char* name; // its name, or null
    FARPROC proc;     // the procedure
};
void RegisterModuleOrdinals(const ModuleExport* exports, size_t count);
// The module a library's static constructors belong to while LoadLibrary loads
// it; the program's handle otherwise.
HINSTANCE ModuleBeingLoaded();
// The program's own module handle.
HINSTANCE ProgramInstance();
// The folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();
// Test hook: LoadLibrary of `name` (any case, with or without extension; null
// for every name) fails with `code` (below 32); code 0 removes the failure.
void FailLoadLibrary(const char* name, HINSTANCE code);

// ---------------------------------------------------------------------------
// System figures the window and drawing tables report

enum class ResourceTable { Windows, Menus, DrawingObjects };
// Called by the window manager and the raster whenever a table's use changes.
void ReportTableUse(ResourceTable table, size_t used, size_t capacity);
// Test hook: GetFreeSystemResources(kind) answers `percent`; nullopt removes it.
void SetFreeSystemResourcesOverride(UINT kind, std::optional<UINT> percent);
// Test hook: GetFreeSpace answers `bytes`; nullopt removes it.
void SetFreeSpaceOverride(std::optional<DWORD> bytes);
// Test hook: GetVersion answers `version`; nullopt removes it.
void SetVersionOverride(std::optional<DWORD> version);

// The clock behind GetTickCount: the window manager's clock sets it (the
// headless backend's controllable clock); null restores the steady clock.
void SetTickSource(std::function<DWORD()> source);
// The local date and time now (or the test override).
DateTime CurrentDateTime();
// Test hook: CurrentDateTime answers `when`; nullopt restores the system clock.
void SetDateTimeOverride(std::optional<DateTime> when);

// The beep types passed to MessageBeep, oldest first.
const std::vector<UINT>& RecordedBeeps();
void ClearRecordedBeeps(); // forgets the recorded beeps

// ---------------------------------------------------------------------------
// Help and viewer: launch or record

enum class ExternalLaunchMode { Launch, Record };
// Launch (the default) runs xdg-open; Record only records the calls (tests).
void SetExternalLaunchMode(ExternalLaunchMode mode);
// Test hook: in Record mode, whether WinHelp and ShellExecute report success (default true).
void SetRecordedLaunchSucceeds(bool succeeds);
// The help folder (default: "help/" beside the executable); empty restores the default.
void SetHelpFolder(const std::string& folder);
std::string HelpFolder(); // the help folder, with a trailing '/'

struct HelpCall {
    HWND owner = 0;
    std::string file;   // the help file as passed
    UINT command = 0;   // HELP_ command
    std::string key;    // the keyword text (HELP_KEY, HELP_PARTIALKEY), else ""
    uintptr_t data = 0; // the data as passed
    std::string page;   // the page that would open ("" for HELP_QUIT)
};
const std::vector<HelpCall>& RecordedHelpCalls(); // WinHelp calls made in Record mode
struct ShellCall {
    HWND owner = 0;
    std::string operation, file, parameters, directory;
    int showCommand = 0;
    std::string opened; // the path handed to the viewer
};
const std::vector<ShellCall>& RecordedShellCalls(); // ShellExecute calls made in Record mode
void ClearRecordedLaunches();                       // forgets both records

} // namespace platform
