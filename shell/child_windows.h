// How the frame makes its MDI children: the builders of the two window
// classes (installed by the character and kerning windows' units, or by
// tests with stand-ins), the font Open dialog hook, the program's command
// line, and the globals of opening a file.
#pragma once

#include "common/program_handles.h"
#include "platform/owl.h"

#include <functional>
#include <string>
#include <vector>

class FrameWindow;
class CharDocument;
class Type1Font;
struct EditRecord;

// The next file to open as a character window (at most 255 characters).
extern std::string NextChildFileName;
// The program's command-line parameters (without the program's own name).
extern std::vector<std::string> ProgramArguments;

constexpr int CHAR_WINDOW_LIMIT = 10;
constexpr DWORD CHILD_MIN_FREE_MEMORY = 900000;
constexpr UINT CHILD_MIN_FREE_RESOURCES = 10; // percent

// Each builder makes the object of one kind of child (nullptr: none); the
// frame then creates its window through the application object.
struct ChildWindowBuilders {
    // ChildKind 0: a character window on the font file `path`.
    std::function<owl::MDIChild*(FrameWindow&, const std::string& path)> OpenFile;
    // ChildKind 1: the kerning window of a font, with its title.
    std::function<owl::MDIChild*(FrameWindow&, Type1Font*, const std::string& title)> Kerning;
    // ChildKind 2: a further view of a character document.
    std::function<owl::MDIChild*(FrameWindow&, CharDocument*)> NewView;
    // ChildKind 3: a further character window on an open font.
    std::function<owl::MDIChild*(FrameWindow&, Type1Font*, EditRecord*)> OnFont;
    // ChildKind 4: a character window on a new font.
    std::function<owl::MDIChild*(FrameWindow&)> NewFont;
    // The font Open dialog: runs modally with `fileName` as its buffer (it
    // starts with the mask) and the name offered first; returns 1 for OK.
    std::function<int(FrameWindow&, std::string& fileName, const std::string& offeredName)>
        OpenDialog;
    // The font and the edit record of a character document (its GetFont and
    // GetEditRecord).
    std::function<void(CharDocument*, Type1Font*& font, EditRecord*& record)> DocumentParts;
    // The printer set-up dialog ("SELECT_PRINTER"), run modally.
    std::function<int(FrameWindow&)> PrinterSetup;
};
extern ChildWindowBuilders ChildBuilders;
// Makes ChildBuilders.Kerning build the real kerning window.
void InstallKerningWindowBuilder();
// Installs the character window's builders (OpenFile, NewFont, OnFont,
// NewView, DocumentParts).
void InstallCharWindowBuilders();
// The font Open dialog (FILEOPEN), the builders' OpenDialog from the start.
int RunFontOpenDialog(FrameWindow& frame, std::string& fileName, const std::string& offeredName);

// The two references a child hands out on UM_GETEDITCONTEXT (lParam points
// to this).
struct EditContext {
    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
};

// The base name of a path: no folder, no extension.
std::string FileBaseName(const std::string& path);
