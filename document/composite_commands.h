// Composite (seac) characters: building one from a base and an accent,
// decomposing it into the commands of its parts, giving it its base's width
// and side bearing, the whole-font Expand All and Adjust All, and the small
// caps made from the capitals with the Expand machinery.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <vector>

class CharDocument;
struct EditRecord;

// True when the record's command list holds a seac command.
bool HasComposite(const EditRecord& record);
// 0 when the three names are set, accent and base are glyphs of the font
// and the composite is neither of them; -1 otherwise.
int ValidateCompositeNames(CharDocument& doc, const std::string& accent, const std::string& base,
                           const std::string& composite);
// Stores "sbx wx hsbw asb 0 0 bchar achar seac" under the composite's name
// (sbx, wx of the base, asb the accent's side bearing) after the question
// when the name exists, and loads it with the seac selected. 1 created, 2
// cancelled or refused.
int CreateComposite(CharDocument& doc, const std::string& accent, const std::string& base,
                    const std::string& composite);
// Composite Characters > Insert New: the Build Composite dialog, then
// CreateComposite.
int InsertNewComposite(CharDocument& doc, HWND parent);
// The seac replaced by the commands of its parts; 0 decomposed, -1 not.
int DecomposeSeacCommand(EditRecord& record);
// The menu command, with the undo step "Decompose Composite".
int DecomposeComposite(CharDocument& doc);
// The hsbw takes the base's side bearing and width; 0, -1 for no composite
// or a base the font lacks.
int MatchCompositeWidth(CharDocument& doc);
// The menu command, with the undo step "Match Spacing"; the list is read
// again so that the accent follows the new side bearing.
int MatchCompositeSpacing(CharDocument& doc);
// Expand All and Adjust All: the run over every glyph and the count in a
// message; -1 when the run was refused or broken off (no message then).
int DecomposeAllComposites(CharDocument& doc, HWND parent);
int MatchAllCompositeSpacing(CharDocument& doc, HWND parent);

// The capitals that get a small cap and the lowercase names receiving it;
// an empty list for any other name.
const std::vector<std::string>& SmallCapTargets(const std::string& capital);
// Tools > Make Small Caps: the message without a loaded capital; OK turns
// the capital into its small cap (undo step "Small Caps"); the whole-file
// button makes the small cap of every capital of the font. The dialog's
// result, 0 without a capital, -1 for a result that does not fit.
int MakeSmallCaps(CharDocument& doc, HWND parent);
// The dialog's Test.
void ApplySmallCaps(CharDocument& doc, HWND window);
// The run step: the loaded capital expanded and stored under each of its
// lowercase names (nothing for other glyphs).
void SmallCapGlyph(CharDocument& doc);
// The current commands stored under the name (added when the font lacks
// it); 0, or the store's refusal code (the run is then broken off).
int StoreSmallCap(CharDocument& doc, const std::string& name);
// The whole-font small caps run (as the dialog's whole-file button).
int RunSmallCapsOverFont(CharDocument& doc, HWND parent);
