// What the glyph tools (transform, expand, outline, small caps, composites,
// subroutines, clipboard) share: the names of the values they keep between
// uses, their undo step and message ids, and the check that a result still
// fits one glyph program.
#pragma once

#include "common/edit_record.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>

class CharDocument;
class OutlineCommand;

// Undo step names of the tools (string ids).
constexpr UINT UNDO_EXPAND_SUBR = 11202;
constexpr UINT UNDO_CREATE_SUBR = 11203;
constexpr UINT UNDO_DELETE_SUBR = 11204;
constexpr UINT UNDO_INSERT_SUBR = 11205;
constexpr UINT UNDO_PASTE = 11206;
constexpr UINT UNDO_DECOMPOSE = 11218;
constexpr UINT UNDO_IMPORT = 11225;
constexpr UINT UNDO_MATCH_SPACING = 11226;

// The slots of TransformValues (ToolDialogValues.TransformValues); the
// proportional flag is ToolDialogValues.TransformOption.
enum TransformSlot {
    TV_MOVE_X,
    TV_MOVE_Y,
    TV_ANGLE,
    TV_MIRROR_HORIZONTAL, // about a horizontal axis: y becomes x-height - y
    TV_MIRROR_VERTICAL,   // about a vertical axis: x becomes advance width - x
    TV_PROPORTIONAL,      // percent points; 0 is 100 %
    TV_HORIZONTAL,
    TV_VERTICAL,
    TV_SKEW_FIRST,
    TV_SKEW_SECOND,
};

// The Expand values, kept in ToolDialogValues: the option flags by slot.
enum ExpandOptionSlot { EO_ADJUST_WIDTH, EO_SET_HEIGHT, EO_SET_WIDTH };

// A line, curve, flex or closepath (an sbw shares a line's kind and is none).
bool IsPathSegment(const OutlineCommand& c);
// A stem hint (hstem, vstem and their three-stem forms).
bool IsStemHint(const OutlineCommand& c);
// Selects the outline of the loaded glyph: its movetos, path segments and
// stem hints (never guides, blue zones or the side bearing), nothing else.
void SelectOutlineOnly(EditRecord& record);
// Selects the path segments only (in addition to what is selected).
void SelectPathSegmentsOnly(EditRecord& record);

// True when every command of the list encodes within one glyph program and
// no point was held at the edge of the 16-bit range (a result clipped there
// is not what was asked for).
bool CommandsFitGlyphProgram(const CommandCollection& list);
// Every hsbw command takes the record's side bearing and advance width.
void SetHsbwPoints(EditRecord& record);
// A message box of the tools under MessageCaption: `text`, or the string
// of `id` when it is empty. The button pressed.
int ShowToolMessage(CharDocument& doc, UINT id, UINT style, const std::string& text = "");
// The message that a tool's result does not fit one glyph program.
void ShowResultTooLarge(CharDocument& doc);
// In a run: a glyph whose result does not fit breaks the run off (every
// glyph is restored) after the message.
void BreakOffWhenTooLarge(CharDocument& doc);
// Drops the document's preview history; the record's undo state is the
// document history's again.
void EndToolPreview(CharDocument& doc);
