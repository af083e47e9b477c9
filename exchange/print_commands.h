// The print command of a character document: both engines, the Print
// dialog, the printer checks with their messages, the job and its result.
#pragma once

#include <string>

struct EditRecord;
class Type1Font;
namespace owl {
class Window;
}

// Prints the character `name` or the font's sample text, as the Print
// dialog chooses; 0, or the negative result of the step that stopped
// (its message already shown). Cancel in the dialog gives 2.
int PrintCharacter(EditRecord& record, Type1Font& font, const std::string& name,
                   owl::Window* owner);
// The kerning window's print: the same command with the sample text chosen.
int PrintSampleText(EditRecord& record, Type1Font& font, const std::string& name,
                    owl::Window* owner);
