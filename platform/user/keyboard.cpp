// The German keyboard layout as Windows reports it: virtual-key codes, PC
// (set 1) scan codes and the Windows-1252 characters each key types without
// and with Shift and with AltGr. Both backends and TranslateMessage use it,
// so the program's German key tables see the character the user typed.
#include "platform/user/wm.h"

namespace platform::user {

namespace {

// clang-format off
const KeyInfo kKeys[] = {
    // digits row
    {VK_OEM_5, 0x29, false, '^', 0xB0, 0},
    {'1', 0x02, false, '1', '!', 0},
    {'2', 0x03, false, '2', '"', 0xB2},
    {'3', 0x04, false, '3', 0xA7, 0xB3},
    {'4', 0x05, false, '4', '$', 0},
    {'5', 0x06, false, '5', '%', 0},
    {'6', 0x07, false, '6', '&', 0},
    {'7', 0x08, false, '7', '/', '{'},
    {'8', 0x09, false, '8', '(', '['},
    {'9', 0x0A, false, '9', ')', ']'},
    {'0', 0x0B, false, '0', '=', '}'},
    {VK_OEM_4, 0x0C, false, 0xDF, '?', '\\'},
    {VK_OEM_6, 0x0D, false, 0xB4, '`', 0},
    {VK_BACK, 0x0E, false, 8, 8, 0},
    // upper letter row
    {VK_TAB, 0x0F, false, 9, 9, 0},
    {'Q', 0x10, false, 'q', 'Q', '@'},
    {'W', 0x11, false, 'w', 'W', 0},
    {'E', 0x12, false, 'e', 'E', 0x80},
    {'R', 0x13, false, 'r', 'R', 0},
    {'T', 0x14, false, 't', 'T', 0},
    {'Z', 0x15, false, 'z', 'Z', 0},
    {'U', 0x16, false, 'u', 'U', 0},
    {'I', 0x17, false, 'i', 'I', 0},
    {'O', 0x18, false, 'o', 'O', 0},
    {'P', 0x19, false, 'p', 'P', 0},
    {VK_OEM_1, 0x1A, false, 0xFC, 0xDC, 0},
    {VK_OEM_PLUS, 0x1B, false, '+', '*', '~'},
    {VK_RETURN, 0x1C, false, 13, 13, 0},
    // middle letter row
    {'A', 0x1E, false, 'a', 'A', 0},
    {'S', 0x1F, false, 's', 'S', 0},
    {'D', 0x20, false, 'd', 'D', 0},
    {'F', 0x21, false, 'f', 'F', 0},
    {'G', 0x22, false, 'g', 'G', 0},
    {'H', 0x23, false, 'h', 'H', 0},
    {'J', 0x24, false, 'j', 'J', 0},
    {'K', 0x25, false, 'k', 'K', 0},
    {'L', 0x26, false, 'l', 'L', 0},
    {VK_OEM_3, 0x27, false, 0xF6, 0xD6, 0},
    {VK_OEM_7, 0x28, false, 0xE4, 0xC4, 0},
    {VK_OEM_2, 0x2B, false, '#', '\'', 0},
    // lower letter row
    {VK_OEM_102, 0x56, false, '<', '>', '|'},
    {'Y', 0x2C, false, 'y', 'Y', 0},
    {'X', 0x2D, false, 'x', 'X', 0},
    {'C', 0x2E, false, 'c', 'C', 0},
    {'V', 0x2F, false, 'v', 'V', 0},
    {'B', 0x30, false, 'b', 'B', 0},
    {'N', 0x31, false, 'n', 'N', 0},
    {'M', 0x32, false, 'm', 'M', 0xB5},
    {VK_OEM_COMMA, 0x33, false, ',', ';', 0},
    {VK_OEM_PERIOD, 0x34, false, '.', ':', 0},
    {VK_OEM_MINUS, 0x35, false, '-', '_', 0},
    {VK_SPACE, 0x39, false, ' ', ' ', 0},
    {VK_ESCAPE, 0x01, false, 27, 27, 0},
    // modifiers and locks
    {VK_SHIFT, 0x2A, false, 0, 0, 0},
    {VK_CONTROL, 0x1D, false, 0, 0, 0},
    {VK_MENU, 0x38, false, 0, 0, 0},
    {VK_CAPITAL, 0x3A, false, 0, 0, 0},
    {VK_NUMLOCK, 0x45, false, 0, 0, 0},
    {VK_SCROLL, 0x46, false, 0, 0, 0},
    {VK_PAUSE, 0x45, true, 0, 0, 0},
    {VK_SNAPSHOT, 0x37, true, 0, 0, 0},
    // function keys
    {VK_F1, 0x3B, false, 0, 0, 0}, {VK_F2, 0x3C, false, 0, 0, 0}, {VK_F3, 0x3D, false, 0, 0, 0},
    {VK_F4, 0x3E, false, 0, 0, 0}, {VK_F5, 0x3F, false, 0, 0, 0}, {VK_F6, 0x40, false, 0, 0, 0},
    {VK_F7, 0x41, false, 0, 0, 0}, {VK_F8, 0x42, false, 0, 0, 0}, {VK_F9, 0x43, false, 0, 0, 0},
    {VK_F10, 0x44, false, 0, 0, 0}, {VK_F11, 0x57, false, 0, 0, 0}, {VK_F12, 0x58, false, 0, 0, 0},
    // keypad (Num Lock on)
    {VK_NUMPAD7, 0x47, false, '7', '7', 0}, {VK_NUMPAD8, 0x48, false, '8', '8', 0},
    {VK_NUMPAD9, 0x49, false, '9', '9', 0}, {VK_SUBTRACT, 0x4A, false, '-', '-', 0},
    {VK_NUMPAD4, 0x4B, false, '4', '4', 0}, {VK_NUMPAD5, 0x4C, false, '5', '5', 0},
    {VK_NUMPAD6, 0x4D, false, '6', '6', 0}, {VK_ADD, 0x4E, false, '+', '+', 0},
    {VK_NUMPAD1, 0x4F, false, '1', '1', 0}, {VK_NUMPAD2, 0x50, false, '2', '2', 0},
    {VK_NUMPAD3, 0x51, false, '3', '3', 0}, {VK_NUMPAD0, 0x52, false, '0', '0', 0},
    {VK_DECIMAL, 0x53, false, ',', ',', 0}, {VK_MULTIPLY, 0x37, false, '*', '*', 0},
    {VK_DIVIDE, 0x35, true, '/', '/', 0},
    // the block between the letters and the keypad
    {VK_INSERT, 0x52, true, 0, 0, 0}, {VK_DELETE, 0x53, true, 0, 0, 0},
    {VK_HOME, 0x47, true, 0, 0, 0}, {VK_END, 0x4F, true, 0, 0, 0},
    {VK_PRIOR, 0x49, true, 0, 0, 0}, {VK_NEXT, 0x51, true, 0, 0, 0},
    {VK_LEFT, 0x4B, true, 0, 0, 0}, {VK_UP, 0x48, true, 0, 0, 0},
    {VK_RIGHT, 0x4D, true, 0, 0, 0}, {VK_DOWN, 0x50, true, 0, 0, 0},
};
// clang-format on

bool IsLetterKey(UINT vk) {
    // Caps Lock acts on these keys alone. The three OEM keys carry ü, ö and ä; the ß key
    // (VK_OEM_4) is left out, so Caps Lock does not turn ß into '?'.
    return (vk >= 'A' && vk <= 'Z') || vk == VK_OEM_1 || vk == VK_OEM_3 || vk == VK_OEM_7;
}

// Windows-1252 codes 0x80..0x9F and their Unicode code points.
const uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

// Linear search in table order. The result points into the static table, so it stays valid and
// must not be freed; a key code without an entry gives null.
const KeyInfo* KeyByVk(UINT vk) {
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

// The scan code alone is ambiguous, so the extended flag has to match too: 0x35 is the minus key
// without it and the keypad's divide key with it, and 0x45 is Num Lock or Pause.
const KeyInfo* KeyByScan(BYTE scan, bool extended) {
    for (const KeyInfo& k : kKeys)
        if (k.scan == scan && k.extended == extended)
            return &k;
    return nullptr;
}

// Reverse lookup from a character to the key and modifiers that type it. The first match in table
// order wins, and within one key the plain character is tried before Shift and AltGr. The three
// outputs are written on success alone, so a caller must test the result before using them.
bool KeyForChar(BYTE code, const KeyInfo** key, bool* shift, bool* altgr) {
    // Main block first, so digits come from the digit row rather than the keypad.
    for (const KeyInfo& k : kKeys) {
        // The range also covers the keypad's operators. '+' is therefore found as VK_OEM_PLUS, '*'
        // as Shift with that same key, and '/' as Shift+7.
        if (k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE)
            continue;
        if (k.normal == code) {
            *key = &k;
            *shift = *altgr = false;
            return true;
        }
        // Keys that type the same code with and without Shift, such as Space and Tab, have already
        // returned above and are reported without Shift.
        if (k.shift == code && k.shift != k.normal) {
            *key = &k;
            *shift = true;
            *altgr = false;
            return true;
        }
        if (k.altgr == code) {
            *key = &k;
            *shift = false;
            *altgr = true;
            return true;
        }
    }
    return false;
}

// Returns the Windows-1252 code, or 0 when the key types nothing in this state. Alt without Ctrl
// has no influence here: the key gives its ordinary character.
BYTE CharForKey(UINT vk, bool shift, bool caps, bool ctrl, bool alt) {
    const KeyInfo* k = KeyByVk(vk);
    if (!k)
        return 0;
    // AltGr shows up as Ctrl and Alt together, so this test must come before the one for Ctrl.
    // Otherwise AltGr+Q would give control code 17 instead of '@'. Shift and Caps Lock are ignored
    // here.
    if (ctrl && alt)
        return k->altgr; // AltGr
    if (ctrl) {
        // Control codes follow the alphabet: Ctrl+A gives 1, Ctrl+C gives 3, Ctrl+Z gives 26.
        if (vk >= 'A' && vk <= 'Z')
            return static_cast<BYTE>(vk - 'A' + 1);
        // With Ctrl, Enter gives a line feed (10) instead of 13, and Backspace gives 127 instead
        // of 8.
        if (vk == VK_RETURN)
            return 10;
        if (vk == VK_BACK)
            return 127;
        if (vk == VK_SPACE)
            return ' ';
        return 0;
    }
    bool upper = shift;
    // Caps Lock inverts Shift rather than forcing capitals: with both on, A types 'a'. The digit
    // row ignores Caps Lock, so '1' does not become '!'.
    if (caps && IsLetterKey(vk))
        upper = !upper;
    return upper ? k->shift : k->normal;
}

// Decodes the one character at s and returns its Windows-1252 code or -1. A caller walking through
// a string advances by *consumed, which is 0 at the end of the string or for null, and otherwise
// at least 1, even when the result is -1.
int Utf8ToCp1252(const char* s, int* consumed) {
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    uint32_t cp;
    int n;
    if (!u || !u[0]) {
        *consumed = 0;
        return -1;
    }
    if (u[0] < 0x80) {
        cp = u[0];
        n = 1;
    } else if ((u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80) {
        // The bytes C3 A4 give (3 << 6) | 0x24 = 0xE4, which is ä. The continuation tests run left
        // to right and a terminating zero fails them, so a sequence cut off by the end of the
        // string is not read past its end.
        cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
        n = 2;
    } else if ((u[0] & 0xF0) == 0xE0 && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80) {
        // The euro sign, E2 82 AC, gives 0x2000 | 0x80 | 0x2C = 0x20AC, which the table below
        // turns into 0x80.
        cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
        n = 3;
    } else {
        *consumed = 1;
        // Stray continuation bytes and four-byte sequences end here too. Such a sequence is passed
        // one byte at a time, with -1 for each of its four bytes.
        return -1;
    }
    *consumed = n;
    // In these ranges Windows-1252 and Unicode agree. Code points 0x80 to 0x9F are left out
    // because the code page uses those bytes for other characters.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // Zero entries mark the five bytes without a character and are skipped. The index of a match
    // is its distance from 0x80.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && kCp1252High[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace platform::user
