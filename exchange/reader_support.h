// What the picture readers share: the whole file in memory, little- and
// big-endian fields, the message box and the status text with progress box.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BackgroundLayer;
class ProgressDialog;
namespace owl {
class Window;
}

// The file's bytes; false when it cannot be opened or read, or holds more
// than `limit` bytes (`tooLarge` set then).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit,
                   bool* tooLarge = nullptr);

inline uint16_t LittleWord(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LittleLong(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Shows a reader's failure with the exclamation icon.
void ShowReaderText(owl::Window* dialog, const std::string& text);
void ShowReaderMessage(owl::Window* dialog, UINT id);

// The status text and progress box of one read; both go with the object.
class ReadProgress {
  public:
    ReadProgress(BackgroundLayer& layer, owl::Window* dialog, UINT statusId);
    ~ReadProgress();
    // Sets the percentage; false when the user pressed Cancel.
    bool Step(int percent);

  private:
    BackgroundLayer& layer_;
    ProgressDialog* box_ = nullptr;
};
