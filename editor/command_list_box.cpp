/*
 * Keeps an owner-drawn list box in step with a record's commands, one line to a command and in the
 * same order, so a line's index is also the command's index. RefreshCommandList carries text and
 * selection from the record to the list, and ApplyListSelection carries the selection back. Each
 * line's text lives in a heap buffer held as the item's data: the refresh allocates or overwrites
 * it, DrawCommandLine reads it, and FreeCommandLine releases it when the item is deleted.
 */
#include "editor/command_list_box.h"

#include "common/colour_scheme.h"
#include "common/gdi_handles.h"
#include "common/window_routines.h"
#include "font/operand_stack.h"
#include "outline/outline_command.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A line's buffer: COMMAND_LINE_LIMIT bytes and the terminator.
char* NewLineBuffer(const std::string& text) {
    // The size is fixed, not fitted to the text, so that a refresh can later overwrite the buffer
    // with a longer line. The text must already be within the limit, which CommandLineText
    // ensures.
    char* buffer = new char[COMMAND_LINE_LIMIT + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

char* LineBuffer(HWND list, int index) {
    LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<char*>(data);
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Each bar in the line counts as one level; DrawCommandLine picks its tab stops by the result.
int Depth(const char* text) {
    return static_cast<int>(std::count(text, text + std::strlen(text), '|'));
}

} // namespace

std::string CommandLineText(OutlineCommand& command) {
    std::string text;
    command.WriteCommandText(text);
    if (text.size() > static_cast<size_t>(COMMAND_LINE_LIMIT)) {
        // The byte at cut is the first to be dropped. If it is a continuation byte, cut moves back
        // to the lead byte, so the whole character goes: with C2 just inside the limit and A7 just
        // past it, both are removed.
        size_t cut = COMMAND_LINE_LIMIT;
        // Never split a UTF-8 sequence (the guide lines start with "§").
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

void RefreshCommandList(HWND list, EditRecord& record, int firstSelected) {
    if (!list)
        return;
    const CommandCollection& commands = record.CommandList;
    if (!record.CharacterLoaded || commands.empty()) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        return;
    }
    int count = static_cast<int>(commands.size());
    // With an unchanged count the lines are compared and only those that differ are rewritten and
    // repainted, which keeps the scroll position. Another count rebuilds the list.
    if (SendMessage(list, LB_GETCOUNT, 0, 0) == count) {
        GdiObject changed(CreateRectRgn(0, 0, 0, 0));
        bool any = false;
        for (int i = 0; i < count; ++i) {
            std::string text = CommandLineText(*commands[i]);
            char* buffer = LineBuffer(list, i);
            if (!buffer) {
                buffer = NewLineBuffer(text);
                SendMessage(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(buffer));
            } else if (text != buffer) {
                std::memcpy(buffer, text.c_str(), text.size() + 1);
            } else {
                continue;
            }
            RECT r{};
            if (SendMessage(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
                GdiObject line(CreateRectRgnIndirect(&r));
                CombineRgn(static_cast<HRGN>(changed.Get()), static_cast<HRGN>(changed.Get()),
                           static_cast<HRGN>(line.Get()), RGN_OR);
                any = true;
            }
        }
        if (any) {
            InvalidateRgn(list, static_cast<HRGN>(changed.Get()), TRUE);
            UpdateWindow(list);
        }
    } else {
        // The reset deletes the old items. In an owner-drawn list without stored strings, the
        // pointer given to LB_INSERTSTRING becomes the item's data, which is where LineBuffer
        // finds it again.
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < count; ++i)
            SendMessage(list, LB_INSERTSTRING, i,
                        reinterpret_cast<LPARAM>(NewLineBuffer(CommandLineText(*commands[i]))));
    }
    if (record.SelectionStatistics.SelectedCommands <= 0) {
        SendMessage(list, LB_SETSEL, FALSE, -1);
        return;
    }
    SendMessage(list, LB_SETTOPINDEX, std::max(0, firstSelected - 5), 0);
    // Selected lines are sent as ranges to save messages. A line already shown as selected does
    // not end a run: if 2, 3 and 4 are selected and 3 is already shown, the run opens at 2 and is
    // closed at 5 as the range 2 to 4.
    int runStart = -1;
    auto closeRun = [&](int last) {
        if (runStart >= 0)
            SendMessage(list, LB_SELITEMRANGE, TRUE, MAKELONG(runStart, last));
        runStart = -1;
    };
    for (int i = 0; i < count; ++i) {
        bool shown = SendMessage(list, LB_GETSEL, i, 0) > 0;
        if (commands[i]->IsSelected()) {
            if (!shown && runStart < 0)
                runStart = i;
        } else {
            closeRun(i - 1);
            if (shown)
                SendMessage(list, LB_SETSEL, FALSE, i);
        }
    }
    // A run that reaches the last line has no unselected line after it to close it.
    closeRun(count - 1);
}

void MeasureCommandLine(MEASUREITEMSTRUCT& item) {
    item.itemHeight = COMMAND_LINE_HEIGHT;
}

COLORREF CommandLineColour(const char* text, bool selected, int colorSet) {
    // Selection takes precedence over the colour set, and the colour set over the kind of command.
    // The kind is told by how the line begins, so a prefix further in does not count.
    if (selected)
        return SchemeColours.Active;
    if (colorSet == COLOR_SET_BLACK_WHITE)
        return RGB(192, 192, 192);
    static const char* const DRAWING[] = {"hline", "vline", "rrcur", "hvcur",
                                          "vhcur", "rline", "vflex", "hflex"};
    for (const char* d : DRAWING)
        if (StartsWith(text, d))
            return RGB(0, 0, 255);
    if (StartsWith(text, "seac"))
        return RGB(0, 0, 255);
    if (StartsWith(text, "\xC2\xA7")) // "§"
        return RGB(0, 0, 0);
    return RGB(192, 192, 192);
}

void DrawCommandLine(const DRAWITEMSTRUCT& item, int colorSet, HFONT font) {
    // A change of focus alone draws nothing.
    if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const char* text = reinterpret_cast<const char*>(item.itemData);
    if (!text || !item.hDC)
        return;
    HDC dc = item.hDC;
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    COLORREF oldColour = SetTextColor(dc, CommandLineColour(text, selected, colorSet));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
    // One row of tab stops for each depth, with deeper lines using the last row. Two bars choose
    // 40, 75, 130, 160, measured from x.
    static const int STOPS[4][4] = {
        {70, 110, 140, 180}, {40, 90, 150, 180}, {40, 75, 130, 160}, {40, 75, 110, 140}};
    int depth = std::min(Depth(text), 3);
    int x = item.rcItem.left + 6;
    int stops[4];
    for (int i = 0; i < 4; ++i)
        stops[i] = STOPS[depth][i];
    TabbedTextOut(dc, x, item.rcItem.top, text, static_cast<int>(std::strlen(text)), 4, stops, x);
    if (oldFont)
        SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

void FreeCommandLine(const DELETEITEMSTRUCT& item) {
    delete[] reinterpret_cast<char*>(item.itemData);
}

void ApplyListSelection(HWND list, EditRecord& record, HWND canvas) {
    if (!list || !record.CharacterLoaded)
        return;
    GlyphDCScope scope(record, canvas);
    SelectedSubrStack.ResetBoundedStack();
    const CommandCollection& commands = record.CommandList;
    // Everything is deselected and unhit before the list is read, so old hits cannot be selected
    // by the last loop.
    for (OutlineCommand* c : commands) {
        c->DeselectCommand();
        c->Hit = 0;
    }
    int lines = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        OutlineCommand* c = commands[i];
        // Commands without a line in the list are left deselected.
        if (i < lines && SendMessage(list, LB_GETSEL, i, 0) > 0) {
            c->SelectCommand();
            c->NoteSubrSelection();
        } else {
            c->DeselectCommand();
        }
    }
    // The extension runs once the whole selection is known, and the hits are turned into selection
    // after that.
    for (OutlineCommand* c : commands)
        c->ExtendSelectionToSubrRun();
    for (OutlineCommand* c : commands)
        c->SelectIfHit();
}
