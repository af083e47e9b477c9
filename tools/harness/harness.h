// What the round-trip tools share: their options, a character document that
// answers its own message boxes on the headless backend, and the save step
// that t1roundtrip performs.
#pragma once

#include "common/settings_record.h"
#include "document/char_document.h"

#include <string>

struct HarnessOptions {
    bool Purge = true; // remove unused subroutines before saving (--no-purge)
    bool Afm = true;   // write the AFM file (--no-afm)
    std::string In;
    std::string Out;
};

// Reads "[--no-purge] [--no-afm] IN.pfb OUT.pfb". Returns the exit code when the tool is to
// end at once: 0 after --help or -h (`about`, what the tool does, printed with the arguments),
// 2 with a message for an unknown option or a wrong number of files; -1 to go on.
int ParseHarnessOptions(int argc, char** argv, const char* tool, const char* about,
                        HarnessOptions& options);

// From now on every message box is printed as "caption: text" to stderr and answered with its
// default button, as a user pressing Enter would.
void AnswerEveryMessageBox();

// Every setting at its default but the two the options give; installed as
// AppSettings, the headless backend chosen and the colour scheme set up as
// the frame sets it up, while the object lives.
class HarnessSettings {
  public:
    explicit HarnessSettings(const HarnessOptions& options);
    ~HarnessSettings();

  private:
    Settings settings_;
};

// The document of the editor's open command; its message boxes are printed
// as "caption: text" and answered with their default button. The answer is
// registered with the first box, so a run without messages never builds a
// screen.
class HarnessDocument : public CharDocument {
  public:
    HarnessDocument();
    ~HarnessDocument() override;
    int ShowMessage(const DocumentMessage& message) override;
    // From now on every message box is printed and answered.
    void AnswerMessageBoxes();
    void FreeCharacter(); // the loaded character's commands and display items

  private:
    bool answering_ = false;
};

// The AFM pass and the purge as the options say, then WriteFontFiles to
// options.Out; its messages are shown. 0 when saved without a message, 1
// otherwise ("save CODE" printed when the save failed).
int SaveAsRoundTrip(HarnessDocument& doc, const HarnessOptions& options);
