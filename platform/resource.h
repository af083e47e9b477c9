// The resources of a module as the resource compiler (tools/rc) leaves them:
// strings, menu and dialog templates, accelerator tables, bitmaps, cursors and
// icons, registered per module at start-up and looked up by name or number
// without regard to case. The window manager and the raster turn the
// templates into real menus, dialogs, bitmaps and cursors.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The string with the id from the module's string table (0 or the program's
// handle: the program), cut to size-1 bytes at a character boundary; returns
// its length. A missing id gives "" and 0.
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);

namespace platform {

// A resource's name: a number (non-zero) or a text.
struct ResourceId {
    WORD number = 0;  // non-zero when named by number
    std::string name; // the text as written, when not a number
};

// One item of a menu or popup. Flags carry the values of the menu's MF_ bits.
struct MenuItemTemplate {
    enum : UINT {
        Grayed = 0x0001,       // shown gray and not selectable
        Inactive = 0x0002,     // not selectable
        Checked = 0x0008,      // check mark
        Popup = 0x0010,        // opens `items`
        MenuBarBreak = 0x0020, // new column with a divider
        MenuBreak = 0x0040,    // new column
        Separator = 0x0800,    // a divider line (no text, no id)
        Help = 0x4000,         // right-aligned in a menu bar
    };
    std::string text; // with '&' mnemonics, "\t" before a shortcut, "\x08" right alignment
    WORD id = 0;      // command id (0 for popups and separators)
    UINT flags = 0;   // the bits above
    std::vector<MenuItemTemplate> items; // a popup's items
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items; // the bar's (or the popup-holder's) items
};

// One row of an accelerator table. Flags carry the values of the FVIRTKEY family.
struct AcceleratorEntry {
    enum : BYTE {
        VirtKey = 0x01,  // `key` is a virtual-key code; otherwise a character code
        NoInvert = 0x02, // the menu bar item is not highlighted
        Shift = 0x04,    // with Shift (virtual keys only)
        Control = 0x08,  // with Ctrl (virtual keys only)
        Alt = 0x10,      // with Alt
    };
    BYTE flags = 0;   // the bits above
    WORD key = 0;     // virtual-key code or character code (1..255)
    WORD command = 0; // the command id sent
};

struct AcceleratorTemplate {
    std::vector<AcceleratorEntry> entries; // in the script's order; the first match wins
};

// One control of a dialog template; positions in dialog units.
struct DialogItemTemplate {
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a
                           // registered class
    std::string text;      // the text; for ICON controls the icon's name ("#n" for a number)
    int id = 0;            // the control id (-1 for statics without one)
    DWORD style = 0;       // WS_ and class styles (WS_CHILD | WS_VISIBLE included)
    DWORD exStyle = 0;     // WS_EX_ styles
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;                       // window and DS_ styles
    DWORD exStyle = 0;                     // WS_EX_ styles
    int x = 0, y = 0, cx = 0, cy = 0;      // dialog units
    std::string caption;                   // the title bar text
    int fontSize = 0;                      // FONT point size, 0 when the template names no font
    std::string fontFace;                  // FONT face name, "" when none
    std::string menu;                      // MENU resource name ("#n" for a number), "" when none
    std::string className;                 // CLASS window class, "" for the standard dialog class
    std::vector<DialogItemTemplate> items; // in the script's order (the tab order)
};

struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    std::vector<uint32_t> palette; // the text form's colours (0x00RRGGBB), empty for a PNG
    std::vector<uint8_t> indices;  // per pixel, its palette index (with the palette)
};

struct CursorResource {
    enum : uint8_t { Transparent = 0, Black = 1, White = 2, Inverse = 3 };
    int width = 0;
    int height = 0;
    int hotX = 0, hotY = 0;      // hot spot
    std::vector<uint8_t> pixels; // the values above, rows top-down
};

struct IconResource {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top-down
    std::vector<uint8_t> mask;    // per pixel: 1 transparent, 0 drawn
};

template <class T> struct NamedResource {
    ResourceId id;
    T value;
};

// Everything one module's script holds.
struct ModuleResources {
    std::string moduleName; // the script's module name, for messages
    std::vector<std::pair<WORD, std::string>> strings;
    std::vector<NamedResource<MenuTemplate>> menus;
    std::vector<NamedResource<AcceleratorTemplate>> accelerators;
    std::vector<NamedResource<DialogTemplate>> dialogs;
    std::vector<NamedResource<BitmapResource>> bitmaps;
    std::vector<NamedResource<CursorResource>> cursors;
    std::vector<NamedResource<IconResource>> icons;
};

// Registers a module's resources (kept by pointer; they stay until
// unregistered). From a library's static constructor during LoadLibrary they
// belong to that library, otherwise to the program.
void RegisterModuleResources(const ModuleResources* resources);
// The same for an explicit module (tests).
void RegisterModuleResources(HINSTANCE module, const ModuleResources* resources);
// The same for resources that `make` builds at their first lookup (what a
// compiled script registers, so that start-up does not build them).
void RegisterModuleResources(const ModuleResources& (*make)());
// The same with the strings made apart by `makeStrings` (and looked up only
// there), so that loading a text does not build the other resources.
void RegisterModuleResources(const ModuleResources& (*make)(),
                             const ModuleResources& (*makeStrings)());
// Forgets resources registered before (a library's static destructor).
void UnregisterModuleResources(const ModuleResources* resources);
void UnregisterModuleResources(const ModuleResources& (*make)());

// Lookups by name or MAKEINTRESOURCE number ("#n" is the number n); names
// match without regard to case. Module 0 means the program. Null when missing.
const std::string* FindStringResource(HINSTANCE module, UINT id);
const MenuTemplate* FindMenuTemplate(HINSTANCE module, const char* name);
const AcceleratorTemplate* FindAcceleratorTemplate(HINSTANCE module, const char* name);
const DialogTemplate* FindDialogTemplate(HINSTANCE module, const char* name);
const BitmapResource* FindBitmapResource(HINSTANCE module, const char* name);
const CursorResource* FindCursorResource(HINSTANCE module, const char* name);
const IconResource* FindIconResource(HINSTANCE module, const char* name);

} // namespace platform
