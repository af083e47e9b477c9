// The help-text table, the recent-file items and the grid marks of the
// frame's menus.
#include "shell/menu_state.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/settings_record.h"
#include "platform/resource.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// Command id -> string id of its help text; the Paste item and the recent
// files are answered in code.
constexpr std::pair<UINT, UINT> CommandHelp[] = {
    {101, 11},    {102, 12},    {103, 13},    {104, 14},    {105, 15},    {106, 16},
    {107, 17},    {111, 111},   {199, 19},    {201, 21},    {203, 23},    {301, 31},
    {302, 32},    {303, 33},    {304, 34},    {307, 37},    {309, 39},    {310, 310},
    {311, 311},   {312, 312},   {313, 313},   {314, 314},   {315, 315},   {316, 316},
    {350, 350},   {351, 351},   {352, 352},   {355, 355},   {357, 357},   {401, 41},
    {402, 42},    {405, 45},    {406, 46},    {407, 47},    {408, 48},    {501, 51},
    {502, 52},    {503, 53},    {505, 55},    {551, 551},   {552, 552},   {553, 553},
    {572, 572},   {601, 61},    {602, 62},    {603, 63},    {604, 64},    {605, 65},
    {606, 66},    {607, 67},    {608, 68},    {609, 69},    {701, 71},    {704, 74},
    {705, 75},    {706, 76},    {709, 79},    {771, 771},   {772, 772},   {773, 773},
    {774, 774},   {775, 775},   {776, 776},   {777, 777},   {778, 778},   {801, 81},
    {808, 88},    {809, 89},    {901, 91},    {902, 92},    {903, 93},    {904, 94},
    {911, 911},   {912, 912},   {913, 913},   {914, 914},   {915, 915},   {916, 916},
    {999, 99},    {1081, 1081}, {1082, 1082}, {1083, 1083}, {1084, 1084}, {1086, 1086},
    {3011, 3011}, {3012, 3012}, {3101, 3101}, {3102, 3102}, {3103, 3103}, {3104, 3104},
    {3105, 3105}, {3106, 3106}, {3841, 851},  {3842, 852},  {3843, 853},  {3844, 854},
    {3845, 855},  {3846, 856},  {3847, 857},  {3848, 858},  {3849, 859},  {3850, 860},
    {4031, 431},  {4032, 432},  {4033, 433},  {4091, 491},  {4092, 492},  {4093, 493},
    {4094, 494},  {4095, 495},  {5041, 541},  {5042, 542},  {5043, 543},  {5061, 561},
    {5062, 562},  {6061, 661},  {6062, 662},  {6063, 663},  {6064, 664},  {6065, 665},
    {6066, 666},  {6067, 667},  {6081, 681},  {6085, 685},  {6091, 691},  {6092, 692},
    {6093, 693},  {6094, 694},  {6095, 695},  {6096, 696},  {7011, 711},  {7012, 712},
    {7015, 715},  {7016, 716},  {7021, 721},  {7031, 731},  {7033, 733},  {24335, 84},
    {24336, 82},  {24337, 83},  {24338, 85},
};

// First item of a popup -> string id of the popup's help text.
constexpr std::pair<UINT, UINT> PopupHelp[] = {
    {111, 10}, {201, 20}, {301, 30}, {314, 300}, {572, 300}, {701, 70},  {705, 78},
    {709, 80}, {801, 80}, {901, 40}, {902, 90},  {904, 401}, {6085, 60},
};

// The recent-file items, separator included.
constexpr UINT FirstRecentItem = CM_RECENTSEPARATOR;
// The ids must run without a gap from the separator to the fifth file: RebuildRecentFileMenu adds
// k to the separator's id when it appends and walks this same range when it deletes. A
// RECENT_FILE_LIMIT above five would append items that the next rebuild does not delete.
constexpr UINT LastRecentItem = CM_RECENTFILE5;

} // namespace

UINT MenuHelpStringId(UINT command, ClipboardPasteKind clipboard) {
    if (command == CM_PASTE) {
        switch (clipboard) {
        case ClipboardPasteKind::Character:
            return 442;
        case ClipboardPasteKind::Commands:
            return 441;
        case ClipboardPasteKind::Nothing:
            return 440;
        }
    }
    // The range starts after the separator, so the five files share one text and the separator
    // itself gets none.
    if (command >= CM_RECENTFILE1 && command <= CM_RECENTFILE5)
        return 191;
    for (const auto& [id, text] : CommandHelp)
        if (id == command)
            return text;
    return 0;
}

// A popup has no command id of its own, so its first item stands for it: 901 gives string 40. If
// another command becomes the first item of a popup, PopupHelp needs an entry for it, or the popup
// loses its help text.
UINT PopupHelpStringId(UINT firstItemId) {
    for (const auto& [id, text] : PopupHelp)
        if (id == firstItemId)
            return text;
    return 0;
}

// Searches depth first, in menu order, and stops at the first usable id.
UINT FirstCommandOfPopup(HMENU popup) {
    int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(popup, i)) {
            if (UINT id = FirstCommandOfPopup(sub))
                return id;
            // A nested popup without any command is passed over, and the search goes on with the
            // next item at this level.
            continue;
        }
        UINT id = GetMenuItemID(popup, i);
        // Separators report id 0 and popup items report -1; neither is a command.
        if (id != 0 && id != static_cast<UINT>(-1))
            return id;
    }
    return 0;
}

std::string MenuHelpText(UINT selectedItem, HMENU selectedPopup, ClipboardPasteKind clipboard) {
    UINT stringId = 0;
    if (selectedItem != 0)
        stringId = MenuHelpStringId(selectedItem, clipboard);
    else if (selectedPopup != 0)
        stringId = PopupHelpStringId(FirstCommandOfPopup(selectedPopup));
    if (stringId == 0)
        return {};
    char text[256];
    LoadString(0, stringId, text, sizeof text);
    return text;
}

HMENU RecentFilePopup(HMENU bar, bool isStartMenu) {
    if (!isStartMenu) {
        // The buffer starts empty, so a failed GetMenuString compares as "no match" and position 0
        // is used. The comparison includes the ampersand: retitling the File popup in the resource
        // would break it.
        char text[16] = "";
        GetMenuString(bar, 1, text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, "&File") == 0)
            return GetSubMenu(bar, 1);
    }
    return GetSubMenu(bar, 0);
}

void RebuildRecentFileMenu(HMENU bar, bool isStartMenu, const Settings& settings) {
    HMENU file = RecentFilePopup(bar, isStartMenu);
    // Deleting by command also searches the bar's popups, and the inner loop repeats until
    // DeleteMenu fails, so duplicates of an id go too. This runs even when no File popup is found.
    for (UINT id = FirstRecentItem; id <= LastRecentItem; ++id)
        while (DeleteMenu(bar, id, MF_BYCOMMAND)) {
        }
    if (file == 0)
        return;
    // The platform's separators carry no id: the one above the list is the
    // File popup's last item once the files are gone (its own items end
    // with Exit).
    for (int last = GetMenuItemCount(file) - 1;
         last >= 0 && (GetMenuState(file, last, MF_BYPOSITION) & MF_SEPARATOR);
         last = GetMenuItemCount(file) - 1)
        DeleteMenu(file, last, MF_BYPOSITION);
    int count = settings.OldFiles;
    // The cap keeps the index into OldFile and the ids below within bounds; a count of zero or
    // less appends nothing, not even the separator.
    if (count > RECENT_FILE_LIMIT)
        count = RECENT_FILE_LIMIT;
    if (count > 0)
        AppendMenu(file, MF_SEPARATOR, CM_RECENTSEPARATOR, nullptr);
    for (int k = 1; k <= count; ++k) {
        // The path keeps its case: on a case-sensitive file system a
        // lower-cased name would name another file.
        std::string text = "&" + std::to_string(k) + " " + settings.OldFile[k - 1];
        AppendMenu(file, MF_STRING, CM_RECENTSEPARATOR + k, text.c_str());
    }
}

// Clears the whole range before setting one mark, so a mark from an earlier setting cannot stay.
// RasterOn is tested first: with the grid off the width does not matter. With it on, a width of 7
// matches no fixed choice and keeps the custom item.
void CheckGridMenu(HMENU bar, const Settings& settings) {
    for (UINT id = CM_GRIDOFF; id <= CM_GRIDCUSTOM; ++id)
        CheckMenuItem(bar, id, MF_BYCOMMAND | MF_UNCHECKED);
    UINT checked = CM_GRIDCUSTOM;
    if (!settings.RasterOn)
        checked = CM_GRIDOFF;
    else if (settings.RasterWidth == 2)
        checked = CM_GRID2;
    else if (settings.RasterWidth == 3)
        checked = CM_GRID3;
    else if (settings.RasterWidth == 4)
        checked = CM_GRID4;
    else if (settings.RasterWidth == 5)
        checked = CM_GRID5;
    else if (settings.RasterWidth == 10)
        checked = CM_GRID10;
    CheckMenuItem(bar, checked, MF_BYCOMMAND | MF_CHECKED);
}

// Changes the settings only; the menus show the removal after RebuildRecentFileMenu has run on
// them.
int RemoveRecentFile(Settings& settings, int n) {
    int count = settings.OldFiles;
    if (count > RECENT_FILE_LIMIT)
        count = RECENT_FILE_LIMIT;
    if (n < 1 || n > count)
        return -1;
    // n counts from 1 and the array from 0. With four files and n = 2, entry 2 moves to 1 and
    // entry 3 to 2, then entry 3 is cleared and the count becomes 3. When n is the last file, the
    // loop does not run.
    for (int k = n; k < count; ++k)
        settings.OldFile[k - 1] = settings.OldFile[k];
    settings.OldFile[count - 1].clear();
    settings.OldFiles = static_cast<int16_t>(count - 1);
    return 0;
}

namespace {

// Control id -> string id of the control's status help.
constexpr std::pair<UINT, UINT> ControlHelp[] = {
    {102, 31},      {104, 31},      {103, 15},      {105, 65},      {106, 20317},   {107, 20318},
    {109, 32},      {10500, 71},    {10501, 75},    {10502, 20319}, {10503, 20320}, {10504, 711},
    {10505, 712},   {10506, 20322}, {10507, 721},   {10509, 20321}, {10901, 61},    {10902, 62},
    {10903, 63},    {10904, 64},    {10905, 431},   {10906, 20311}, {10907, 20312}, {10908, 20314},
    {10909, 20313}, {10910, 20315}, {10911, 20316}, {10912, 53},    {10913, 443},   {10914, 444},
    {10915, 91},    {10916, 440},   {10917, 48},    {10918, 491},   {10919, 492},   {10920, 493},
    {10921, 494},   {10922, 544},   {10931, 20310}, {10932, 20526}, {10933, 20527},
};

} // namespace

// Control ids have their own table because they overlap with command ids: 102 gives string 31 here
// but 12 in MenuHelpStringId.
UINT ControlHelpStringId(UINT controlId) {
    for (const auto& [id, text] : ControlHelp)
        if (id == controlId)
            return text;
    return 0;
}

// ---------------------------------------------------------------------------
// Character menu state

namespace {

// Compared for exact equality below, so a zoom that only comes close to 1.55 does not count as
// standard. The maximum is 16 times this value.
constexpr double STANDARD_ZOOM_FACTOR = 1.55;
constexpr double MAXIMUM_ZOOM_FACTOR = 24.8;

// A zero menu is skipped, which lets callers leave out the popup. EnableMenuItem ignores an id
// that the menu lacks, so one list can serve two menus with different items.
void Enable(HMENU menu, std::initializer_list<UINT> ids, bool on) {
    if (menu == 0)
        return;
    for (UINT id : ids)
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The same items in the bar and the command list's popup.
void EnableBoth(HMENU bar, HMENU popup, std::initializer_list<UINT> ids, bool on) {
    Enable(bar, ids, on);
    Enable(popup, ids, on);
}

// ModifyMenu replaces the item's flags along with its text, so the grayed and checked bits are
// read first and passed back. An id that is not in the menu is left alone.
void Retitle(HMENU menu, UINT id, const std::string& text) {
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return;
    ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), id,
               text.c_str());
}

} // namespace

// Works from coarse to fine, and a later call overrides an earlier one: first whether a character
// is loaded, then the selection, then the composite case. Item 501, for example, is enabled for a
// loaded character, set again by the number of selected commands, and grayed at the end for a
// composite. Moving a block changes the result.
void ApplyCharacterMenuState(HMENU bar, HMENU popup, const EditRecord& r,
                             const ClipboardContents& clip, const Settings& settings) {
    const SelectionCounts& s = r.SelectionStatistics;
    const bool loaded = r.CharacterLoaded != 0;
    Enable(bar, {102, 103, 104, 201, 203, 301, 7021, 7031}, true);
    Enable(bar, {106}, !r.Untitled);
    if (loaded) {
        Enable(bar,
               {3011, 3012, 302, 303, 304, 316, 313, 315, 307, 355, 350, 4032, 314, 311, 309, 605,
                609},
               true);
        EnableBoth(bar, popup,
                   {401, 408, 4094, 4093, 4095, 4091, 4092, 405, 4033, 505, 501, 5061, 5062, 6081},
                   true);
        // Item 603 is grayed only when zoom and both scroll coordinates are already standard;
        // scrolling away from the box centre at zoom 1.55 enables it again.
        bool standard = r.ZoomFactor == STANDARD_ZOOM_FACTOR && r.ScrollOrigin.x == r.BBoxCentreX &&
                        r.ScrollOrigin.y == r.BBoxCentreY;
        Enable(bar, {603}, !standard);
        Enable(bar, {604}, r.ZoomFactor < MAXIMUM_ZOOM_FACTOR);
    } else {
        Enable(bar,
               {3011, 3012, 302, 303, 304, 316, 313, 315, 307, 355, 4032, 314, 311, 350, 603, 609,
                604, 605},
               false);
        // This list is longer than the enabling one: it also grays 402, 406, 407, 502, 4031 and
        // 551 to 553, which the selection block sets only when a character is loaded.
        EnableBoth(bar, popup, {401, 408, 4094, 4093, 4095, 4091, 4092, 405, 4033, 402, 501,
                                505, 502, 5061, 5062, 406,  407,  4031, 551, 552,  553, 6081},
                   false);
    }

    const char* paste = "&Paste   \tShift + Ins  ";
    // The order is the precedence when the clipboard holds several formats. The first three need a
    // loaded character, so with none loaded, a clipboard holding both commands and a character is
    // labelled as a character.
    if (loaded && clip.Bitmap)
        paste = "&Paste <Bitmap>    \tShift+Ins  ";
    else if (loaded && clip.AiPath)
        paste = "&Paste <AI path>    \tShift+Ins  ";
    else if (loaded && clip.Commands)
        paste = "&Paste <Command(s)>\tShift+Ins  ";
    else if (clip.Character)
        paste = "&Paste <Character> \tShift+Ins  ";
    Retitle(bar, CM_PASTE, paste);
    Enable(bar, {404}, (loaded && clip.Commands) || clip.Character || clip.Bitmap || clip.AiPath);
    // The popup's item accepts commands alone, while the bar's item also accepts the other three
    // formats.
    Enable(popup, {404}, loaded && clip.Commands);

    if (loaded) {
        // With nothing selected only 502 of these four is enabled, with one command all four, and
        // with three commands only 503 and 406.
        EnableBoth(bar, popup, {503, 406}, s.SelectedCommands > 0);
        EnableBoth(bar, popup, {501}, s.SelectedCommands == 1);
        EnableBoth(bar, popup, {502}, s.SelectedCommands <= 1);
        bool toLine = false, toCurve = false, toFlex = false;
        // Conversions apply to exactly one selected path command; with none or several, the three
        // flags stay false and their items are grayed.
        if (s.SelectedPathCommands == 1) {
            // Kind 6 marked horizontal offers curve and flex but not line; kind 8 that is neither
            // horizontal nor vertical offers line only; kinds 41 and 42 offer line and curve but
            // not flex.
            int k = s.SinglePathKind;
            toLine = k == 8 || k == 30 || k == 31 || k == 41 || k == 42;
            toCurve = (k >= 5 && k <= 7) || k == 41 || k == 42;
            toFlex = ((k >= 5 && k <= 8) || k == 30 || k == 31) &&
                     (s.SingleIsHorizontal || s.SingleIsVertical);
        }
        EnableBoth(bar, popup, {5041}, toLine);
        EnableBoth(bar, popup, {5042}, toCurve);
        EnableBoth(bar, popup, {5043}, toFlex);
        EnableBoth(bar, popup, {407, 402}, s.SelectedPathCommands > 0);
        EnableBoth(bar, popup, {551}, s.SelectedSubrEntries > 0);
        // Needs the selection to be one run as well as to contain a path command: two separate
        // runs gray 4031 and 552, while 407 and 402 stay enabled.
        EnableBoth(bar, popup, {4031}, s.SelectedPathCommands > 0 && s.SelectedRuns == 1);
        EnableBoth(bar, popup, {552}, s.SelectedRuns == 1);
        EnableBoth(bar, popup, {553}, true);
        // Must follow the selection lines, which would otherwise enable these items again. Item
        // 503 is not in the list and keeps the state the selection gave it.
        if (r.IsCompositeFlag) {
            Enable(bar, {3103, 3102, 3105}, true);
            Enable(bar, {311, 309, 313, 315}, false);
            EnableBoth(bar, popup, {404, 401,  405,  402,  501, 502,  406,  407,  551,  552,
                                    553, 5041, 5042, 5043, 408, 4093, 4095, 4091, 4092, 4033},
                       false);
        } else {
            Enable(bar, {3103, 3102, 3105}, false);
        }
    }

    // The step names come from the record, so both texts are rebuilt on each call, whether or not
    // a character is loaded.
    Retitle(bar, CM_UNDO, "&Undo:       " + r.UndoStepName + "\tAlt+Back");
    Retitle(bar, CM_REDO, "Redo:        " + r.RedoStepName);
    Enable(bar, {901}, r.UndoAvailable != 0);
    Enable(bar, {903}, r.RedoAvailable != 0);
    // The toggle's mark and the grid choices both follow RasterOn, so they are updated together
    // and cannot disagree.
    CheckMenuItem(bar, CM_GRIDTOGGLE,
                  MF_BYCOMMAND | (settings.RasterOn ? MF_CHECKED : MF_UNCHECKED));
    CheckGridMenu(bar, settings);
}
