#include "editor/font_header.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/text_routines.h"
#include "document/char_document.h"
#include "font/browser_font.h"
#include "font/font_files.h"
#include "platform/kernel.h"

#include <algorithm>

namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// The clear-text segment's length from a PFB segment header.
size_t ClearTextLength(std::string_view bytes) {
    auto b = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(bytes[i])); };
    return b(2) | b(3) << 8 | b(4) << 16 | b(5) << 24;
}

// A lone CR or a lone LF becomes CR LF.
std::string UniformLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int FindInHeader(std::string_view buffer, std::string_view pattern, size_t start) {
    if (start > buffer.size())
        return -1;
    size_t at = buffer.find(pattern, start);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int FontNameFromHeader(std::string_view header, std::string& name) {
    int info = FindInHeader(header, "/FontInfo", 0);
    if (info < 0)
        return PEEK_NOT_TYPE1;
    int key = FindInHeader(header, "/FontName", static_cast<size_t>(info));
    // Many fonts (Computer Modern among them) give their name first.
    if (key < 0)
        key = FindInHeader(header, "/FontName", 0);
    if (key < 0)
        return PEEK_NOT_TYPE1;
    size_t p = static_cast<size_t>(key) + 9;
    while (p < header.size() && IsWhite(header[p]))
        ++p;
    if (p >= header.size() || header[p] != '/')
        return PEEK_NOT_TYPE1;
    size_t first = ++p;
    while (p < header.size() && !IsWhite(header[p]) && !IsDelimiter(header[p]))
        ++p;
    size_t length = p - first;
    // The name must end at white space inside what was read: a name cut
    // off by the end of the bytes, or run into a delimiter, is no name.
    if (length == 0 || length > HEADER_FONT_NAME_MAX || p >= header.size() || !IsWhite(header[p]))
        return PEEK_NOT_TYPE1;
    size_t after = p;
    while (after < header.size() && IsWhite(header[after]))
        ++after;
    if (header.substr(after, 3) != "def")
        return PEEK_NOT_TYPE1;
    name = std::string(header.substr(first, length));
    return PEEK_OK;
}

int PeekFontHeader(const std::string& path, std::string& fontName, bool& readOnly) {
    fontName.clear();
    readOnly = false;
    platform::FindData entry;
    if (!platform::GetFileData(path, entry) || (entry.attributes & platform::FA_DIRECTORY))
        return PEEK_NOT_FOUND;
    platform::File file;
    if (!file.Open(path))
        return PEEK_LOCKED;
    readOnly = platform::IsReadOnly(path);
    std::string bytes(PEEK_HEADER_BYTES, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    if (bytes.find("/Blend") != std::string::npos)
        return PEEK_MULTIPLE_MASTER;
    return FontNameFromHeader(bytes, fontName);
}

std::string FileHeaderText(std::string_view bytes) {
    if (bytes.size() < 8 || static_cast<uint8_t>(bytes[0]) != 0x80 || bytes[1] != 0x01 ||
        bytes[6] != '%' || bytes[7] != '!')
        return std::string();
    // Only the clear-text segment: what follows it is binary.
    size_t end = std::min(bytes.size(), 6 + ClearTextLength(bytes));
    std::string text(bytes.substr(8, end > 8 ? end - 8 : 0));
    // The edit takes no embedded terminator.
    std::replace(text.begin(), text.end(), '\0', '\1');
    size_t eexec = text.find("eexec");
    if (eexec != std::string::npos)
        text.resize(eexec + 5);
    // Header texts are ASCII or, in a Notice's ©, Windows-1252; the marker
    // is the program's own UTF-8.
    if (!platform::IsValidUtf8(text))
        text = platform::Cp1252ToUtf8(text);
    if (eexec != std::string::npos)
        text += LoadText(IDS_HEADER_ENCRYPTED_PART);
    return UniformLineEnds(text);
}

FontHeaderReader::FontHeaderReader() : Record(std::make_unique<EditRecord>()) {
    InitReaderRecord();
    Font = std::make_unique<BrowserFont>(*Record);
}

FontHeaderReader::~FontHeaderReader() {
    Font.reset();
    FreeReaderRecord();
}

void FontHeaderReader::InitReaderRecord() {
    EditRecord& r = *Record;
    r.CharacterLoaded = 0;
    r.CharacterModified = 0;
    r.UndoAvailable = 0;
    r.RedoAvailable = 0;
    r.IsStandardMatrix = 1;
    r.CharacterName.clear();
    r.DragPending = 0;
    r.HitSelectedNode = 0;
    r.HitUnselectedNode = 0;
}

void FontHeaderReader::FreeReaderRecord() {
    Record.reset();
}

int FontHeaderReader::LoadPreviewFont(const std::string& path) {
    // The readers work on the current record; the document that owns it
    // gets it back, since the reader's record goes with the dialog.
    EditRecord* previous = CurrentEditRecord;
    CurrentEditRecord = Record.get();
    Font->FreeGlyphs();
    Font->FreeSubrs();
    int result = -1;
    std::string message;
    if (Font->LoadFontFiles(path) >= 0 && !Font->IsMultipleMaster() &&
        Font->ParseFont(message) >= 0)
        result = 0;
    CurrentEditRecord = previous;
    return result;
}
