// The font of the font browser and the open dialogs: the PFB alone (no PFM
// looked for), its subroutines and glyphs for the previews, and of the
// dictionary only FontMatrix and Encoding.
#pragma once

#include "font/type1_font.h"

class BrowserFont : public Type1Font {
  public:
    explicit BrowserFont(EditRecord& record) : Type1Font(record, FontOrigin::FromFile) {}
    int LoadFontFiles(const std::string& path) override;
    int ParseFont(std::string& message) override;
};
