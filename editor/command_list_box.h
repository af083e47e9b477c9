// The character window's command list: one owner-drawn line per outline
// command of the loaded character, kept in step with the command list and
// its selection. Each line's text is a buffer the list item owns; the
// window calls these on its list's messages.
#pragma once

#include "common/edit_record.h"
#include "platform/dialogs.h"
#include "platform/user.h"

#include <string>

constexpr int COMMAND_LIST_ID = 201;
constexpr int COMMAND_LINE_HEIGHT = 13; // pixels
constexpr int COMMAND_LINE_LIMIT = 50;  // characters of a line's text
constexpr DWORD COMMAND_LIST_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                     LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT |
                                     LBS_NOTIFY;
// Where the window's set-up first creates the list (its layout moves it).
constexpr int COMMAND_LIST_X = 7, COMMAND_LIST_Y = 100, COMMAND_LIST_W = 190, COMMAND_LIST_H = 200;

// The text of a command's line, cut to COMMAND_LINE_LIMIT bytes on a
// character boundary.
std::string CommandLineText(OutlineCommand& command);

// Brings the lines and their selection up to date with the record's
// commands; `firstSelected` is the first selected command's index (the
// list scrolls it 5 lines below its top). Only lines whose text changed
// are repainted when the count is the same.
void RefreshCommandList(HWND list, EditRecord& record, int firstSelected);
// WM_MEASUREITEM for the list.
void MeasureCommandLine(MEASUREITEMSTRUCT& item);
// WM_DRAWITEM for the list: the line in its colour with tab stops by its
// subroutine depth, in `font` when not 0.
void DrawCommandLine(const DRAWITEMSTRUCT& item, int colorSet, HFONT font);
// WM_DELETEITEM for the list: frees the line's buffer.
void FreeCommandLine(const DELETEITEMSTRUCT& item);
// The colour of a line (selected or not) in a colour set.
COLORREF CommandLineColour(const char* text, bool selected, int colorSet);
// The list's selection onto the commands: each selected line selects its
// command (and the rest of its subroutine call), every other one is
// deselected. Draws through a glyph DC of `canvas`; sets HintDeselected
// when a hint lost its selection.
void ApplyListSelection(HWND list, EditRecord& record, HWND canvas);
