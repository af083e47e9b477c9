// The font's file operations: each forwards to the one implementation of the
// step in the readers and writers, so that callers holding a font (or a
// BrowserFont) reach them through the object.
#include "font/afm_file.h"
#include "font/browser_font.h"
#include "font/dump_files.h"
#include "font/font_dictionary.h"
#include "font/font_files.h"
#include "platform/dialogs.h"

#include <algorithm>

int Type1Font::LoadFontFiles(const std::string& path) {
    return ::LoadFontFiles(*this, path);
}

int Type1Font::ParseFont(std::string& message) {
    return ::ParseFont(*this, message);
}

bool Type1Font::IsMultipleMaster() const {
    return ::IsMultipleMaster(*this);
}

int Type1Font::WritePfb(const std::string& path) {
    return ::WritePfb(*this, path);
}

int Type1Font::WritePfm(const std::string& path) {
    return ::WritePfm(*this, path);
}

int Type1Font::WriteAfm(const std::string& pfbPath) {
    return WriteAfmFile(pfbPath, *ActiveRecord, *CurrentDictionary, *GlyphMetrics, *KernPairs);
}

int Type1Font::DumpPfb(std::string& path) const {
    return ::DumpPfb(*this, path);
}

int Type1Font::DumpPfm(std::string& path) const {
    return ::DumpPfm(*this, path);
}

int Type1Font::InitNewFont(const std::string& path, int noNameCounter) {
    return ::InitNewFont(*this, path, noNameCounter);
}

int Type1Font::CentreFromBBox() {
    EditRecord& r = *ActiveRecord;
    // (left + right) / 2 in eighths; a box near the int16 limits would
    // overflow the field, so the centre is held inside it.
    auto eighths = [](int a, int b) {
        return static_cast<int16_t>(std::clamp((a + b) * 4, -32768, 32767));
    };
    r.BBoxCentreX = eighths(r.FontBBox.left, r.FontBBox.right);
    r.BBoxCentreY = eighths(r.FontBBox.top, r.FontBBox.bottom);
    return 0;
}

int BrowserFont::LoadFontFiles(const std::string& path) {
    return LoadBrowserFontFiles(*this, path);
}

int BrowserFont::ParseFont(std::string& message) {
    return ParseBrowserFont(*this, message);
}

bool Type1Font::QuerySaveFont(EditRecord& record) {
    if (!FontModified)
        return true;
    const std::string text =
        "Do you want to save changes to file \"" + record.DocumentTitle + "\" ?";
    int answer = BWCCMessageBox(record.OwnerWindow, text.c_str(), MESSAGE_CAPTION,
                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO) {
        FontModified = 0;
        return true;
    }
    std::vector<std::string> messages;
    int written = WriteFontFiles(*this, record.PfbPath, record.PfmPath, messages);
    for (const std::string& m : messages) {
        const char* caption = m.rfind("Error", 0) == 0 ? ERROR_CAPTION : MESSAGE_CAPTION;
        BWCCMessageBox(record.OwnerWindow, m.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
    }
    // Closing after a failed write would lose the changes.
    return written == SAVE_OK;
}

bool Type1Font::CanCloseFontView(EditRecord& record) {
    return ViewCount() >= 2 || QuerySaveFont(record);
}

int16_t Type1Font::GetStdHW() const {
    return CurrentDictionary && CurrentDictionary->StdHWPresent ? CurrentDictionary->StdHW : 50;
}

int16_t Type1Font::GetStdVW() const {
    return CurrentDictionary && CurrentDictionary->StdVWPresent ? CurrentDictionary->StdVW : 50;
}
