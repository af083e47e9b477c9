#include "tools/harness/harness.h"

#include "common/colour_scheme.h"
#include "font/file_io.h"
#include "font/font_files.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The headless answer to every message box: print its caption and text
// (without carriage returns) to stderr and press its default button, as a
// user pressing Enter would.
void PressDefaultButton(HWND box, const std::string& text) {
    char caption[256] = "";
    GetWindowText(box, caption, sizeof caption);
    std::string t = text;
    std::erase(t, '\r');
    std::fprintf(stderr, "%s: %s\n", caption, t.c_str());
    LRESULT def = SendMessage(box, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    if (HWND button = GetDlgItem(box, id)) {
        SendMessage(button, BM_CLICK, 0, 0);
    } else {
        SendMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
}

} // namespace

int ParseHarnessOptions(int argc, char** argv, const char* tool, const char* about,
                        HarnessOptions& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--no-purge] [--no-afm] IN.pfb OUT.pfb\n%s\n"
                        "  IN.pfb      the font to open, with its PFM beside it\n"
                        "  OUT.pfb     where to save it: OUT.pfb, OUT.pfm and OUT.afm\n"
                        "  --no-purge  keep unused subroutines\n"
                        "  --no-afm    write no AFM file\n",
                        tool, about);
            return 0;
        }
        if (arg == "--no-purge") {
            options.Purge = false;
        } else if (arg == "--no-afm") {
            options.Afm = false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s (see --help)\n", tool, arg.c_str());
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: %s [--no-purge] [--no-afm] IN.pfb OUT.pfb (see --help)\n",
                     tool);
        return 2;
    }
    options.In = files[0];
    options.Out = files[1];
    return -1;
}

void AnswerEveryMessageBox() {
    platform::AddModalResponder(platform::ModalKind::MessageBox, "*", PressDefaultButton, 1 << 20);
}

HarnessSettings::HarnessSettings(const HarnessOptions& options) {
    settings_.RemoveUnusedSubrs = options.Purge ? 1 : 0;
    settings_.MakeAFMFile = options.Afm ? 1 : 0;
    AppSettings = &settings_;
    // No screen: message boxes run on the headless backend, on a small screen
    // (a full-size one takes longer to set up than the font takes to read; a
    // message box larger than it still opens and is answered).
    setenv("TESSARIL_BACKEND", "headless", 1);
    platform::UseHeadlessBackend(320, 240);
    // The pens the frame makes: the engines measure outlines by them.
    SetUpColourScheme();
}

HarnessSettings::~HarnessSettings() {
    FreeColorScheme();
    AppSettings = nullptr;
}

HarnessDocument::HarnessDocument() {
    InitEditRecord();
    AttachTo(Type1Font::InitFontForFile(*Record).release());
}

HarnessDocument::~HarnessDocument() {
    FreeCharacter();
}

void HarnessDocument::AnswerMessageBoxes() {
    if (!answering_) {
        AnswerEveryMessageBox();
        answering_ = true;
    }
}

int HarnessDocument::ShowMessage(const DocumentMessage& message) {
    AnswerMessageBoxes();
    return CharDocument::ShowMessage(message);
}

void HarnessDocument::FreeCharacter() {
    FreeDisplayList(Record->DisplayList);
    Record->CommandList.FreeAll();
    Record->CharacterLoaded = 0;
}

int SaveAsRoundTrip(HarnessDocument& doc, const HarnessOptions& options) {
    if (options.Afm) {
        doc.CreateAfmFile();
    }
    if (options.Purge) {
        int removed = 0;
        doc.PurgeUnusedSubroutines(removed);
    }
    // The save asks when the target's folder is missing.
    if (!FolderExists(platform::FolderOf(options.Out))) {
        doc.AnswerMessageBoxes();
    }
    std::vector<std::string> messages;
    int code = WriteFontFiles(*doc.GetFont(), options.Out, options.Out, messages);
    for (const std::string& m : messages) {
        doc.ShowMessage({0, m.rfind("Error", 0) == 0 ? ERROR_CAPTION : MESSAGE_CAPTION, m});
    }
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        return 1;
    }
    return messages.empty() ? 0 : 1;
}
