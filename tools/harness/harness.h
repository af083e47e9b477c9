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

// Reads "[--no-purge] [--no-afm] IN.pfb OUT.pfb"; false (usage printed) otherwise.
bool ParseHarnessOptions(int argc, char** argv, const char* tool, HarnessOptions& options);

// Every setting at its default but the two the options give; installed as
// AppSettings, and the headless backend chosen, while the object lives.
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
