// Character > Import and Character > Export of a character document: the
// dialogs, the Illustrator reader and the writers, the undo step of an
// import, the question before a file is overwritten and the reports.
#pragma once

#include "platform/owl/message.h"

#include <string>

class CharDocument;
namespace owl {
class Window;
}

// Imports an Illustrator file into the loaded character. The result word
// (also returned) is 2 when the dialog was cancelled, else the reader's
// code: 0, 23 (too many commands, nothing imported), -22 (no paths), -11
// (no such file), -1 (unreadable, or nothing to scale by).
int ImportCharacter(CharDocument& doc, owl::Message& result, owl::Window* owner);
// The same import without the dialog, from `path` with the settings' options.
int ImportCharacterFile(CharDocument& doc, const std::string& path, owl::Window* owner);
// Exports the loaded character. The result word is 2 when cancelled; the
// return value is 0 when a file was written, else negative (its message
// shown).
int ExportCharacter(CharDocument& doc, owl::Message& result, owl::Window* owner);
// The same export without the dialog, in the settings' format to `path`.
int ExportCharacterFile(CharDocument& doc, const std::string& path, owl::Window* owner);
