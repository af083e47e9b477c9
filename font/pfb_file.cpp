#include "font/pfb_file.h"

#include "font/dictionary_keys.h"
#include "font/file_io.h"
#include "font/glyph_program.h"

#include <algorithm>
#include <cstring>
#include <optional>

VMUsageRecord VMUsage;

void ResetVMUsage() {
    VMUsage = VMUsageRecord{};
}

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t p) {
    return static_cast<uint32_t>(b[p]) | (static_cast<uint32_t>(b[p + 1]) << 8) |
           (static_cast<uint32_t>(b[p + 2]) << 16) | (static_cast<uint32_t>(b[p + 3]) << 24);
}

// The clear text must end with "eexec" and its line end (CR, LF or CR LF).
bool EndsWithEexec(const uint8_t* text, size_t length) {
    size_t end = length;
    int lineEnd = 0;
    while (end > 0 && lineEnd < 2 && (text[end - 1] == '\r' || text[end - 1] == '\n')) {
        --end;
        ++lineEnd;
    }
    return lineEnd > 0 && end >= 5 && std::memcmp(text + end - 5, "eexec", 5) == 0;
}

} // namespace

int ReadPfbSegments(const std::vector<uint8_t>& file, std::vector<uint8_t>& text,
                    int32_t& clearTextLength) {
    text.clear();
    clearTextLength = 0;
    const size_t size = file.size();
    if (size < 6 || file[0] != PFB_SEGMENT_MARKER || file[1] != PFB_ASCII_SEGMENT) {
        return LOAD_PFB_INVALID;
    }
    uint32_t clearLength = Read32(file, 2);
    if (clearLength > size - 6) {
        return LOAD_PFB_INVALID;
    }
    if (!EndsWithEexec(file.data() + 6, clearLength)) {
        return LOAD_PFB_INVALID;
    }
    size_t pos = 6 + clearLength;
    // One or more binary segments follow; they make one encrypted part,
    // gathered behind the clear text and decrypted where it lies.
    std::vector<uint8_t> joined;
    joined.reserve(size - 6);
    joined.assign(file.begin() + 6, file.begin() + static_cast<long>(pos));
    while (pos + 2 <= size && file[pos] == PFB_SEGMENT_MARKER &&
           file[pos + 1] == PFB_BINARY_SEGMENT) {
        if (pos + 6 > size) {
            return LOAD_EEXEC_TOO_LONG;
        }
        uint32_t length = Read32(file, pos + 2);
        if (length > size - pos - 6) {
            return LOAD_EEXEC_TOO_LONG;
        }
        joined.insert(joined.end(), file.begin() + static_cast<long>(pos + 6),
                      file.begin() + static_cast<long>(pos + 6 + length));
        pos += 6 + length;
    }
    size_t encrypted = joined.size() - clearLength;
    if (encrypted < 4) {
        return LOAD_PFB_INVALID;
    }
    uint16_t key = EEXEC_KEY;
    DecryptBytes(joined.data() + clearLength, encrypted, key);
    text = std::move(joined);
    clearTextLength = static_cast<int32_t>(clearLength);
    return 0;
}

int LoadPfbText(const std::string& path, PfbBuffer& buffer, int32_t& clearTextLength) {
    std::vector<uint8_t> file;
    int r = ReadFileBytes(path, MAX_PFB_SIZE, file);
    if (r == FILE_NOT_FOUND) {
        return LOAD_PFB_NOT_FOUND;
    }
    if (r == FILE_TOO_LARGE) {
        return LOAD_PFB_TOO_LARGE;
    }
    if (r != FILE_OK) {
        return LOAD_PFB_INVALID;
    }
    std::vector<uint8_t> text;
    r = ReadPfbSegments(file, text, clearTextLength);
    if (r != 0) {
        return r;
    }
    buffer = PfbBuffer(std::move(text));
    return 0;
}

namespace {

// Builds the file in one growing byte array: positions are patched in place
// (segment lengths, the VMusage line) before it is saved.
class PfbWriter {
  public:
    explicit PfbWriter(const PfbContent& c) : c_(c), d_(*c.Dictionary) {}

    int Build(std::vector<uint8_t>& file, std::vector<uint8_t>* plainText);

  private:
    void AppendByte(uint8_t b) { out_.push_back(b); }
    void AppendText(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void Line(std::string_view s) {
        AppendText(s);
        AppendByte('\r');
    }
    void PrivateLine(std::string_view s) {
        AppendText(s);
        AppendByte('\n');
    }
    void WriteEntryBytes(const PfbContent::Program& p);
    // The keys of one dictionary in the table's order, and the size
    // written in front of it.
    void WriteKeys(DictionaryPart part);
    void WriteKey(const FontKey& key);
    void KeyLine(const FontKey& key, std::string_view text);
    int EntryCount(DictionaryPart part) const;
    const std::vector<std::string>& Extras(DictionaryPart part) const;
    void WriteFontInfo();
    void WriteEncoding();
    void WriteFontMatrix();
    void WriteFontBBox();
    void WriteErode();
    void PatchVMUsage(size_t position);

    void EncryptPrivatePart(size_t eexecStart, size_t clearEnd, std::vector<uint8_t>* plainText);

    const PfbContent& c_;
    const FontDictionary& d_;
    std::vector<uint8_t> out_;
    // Where the programs' plain bytes lie in out_; they get their own
    // encryption in the same pass as the eexec encryption.
    std::vector<std::pair<size_t, size_t>> programs_;
};

void PfbWriter::WriteEntryBytes(const PfbContent::Program& p) {
    programs_.emplace_back(out_.size(), p.Length);
    out_.insert(out_.end(), p.Bytes, p.Bytes + p.Length);
}

// The eexec encryption of out_ from eexecStart on, each program encrypted
// with the charstring key first. Both ciphers run in one pass over a
// program: each step waits on the one before it, so the two chains overlap
// where two passes would wait twice. plainText, when given, holds the clear
// text and the private part with the programs encrypted.
void PfbWriter::EncryptPrivatePart(size_t eexecStart, size_t clearEnd,
                                   std::vector<uint8_t>* plainText) {
    uint8_t* plain = nullptr;
    size_t shift = eexecStart - (clearEnd - 6); // out_ position q is plain[q - shift]
    if (plainText != nullptr) {
        plainText->assign(out_.begin() + 6, out_.begin() + static_cast<long>(clearEnd));
        plainText->insert(plainText->end(), out_.begin() + static_cast<long>(eexecStart),
                          out_.end());
        plain = plainText->data();
    }
    uint8_t* b = out_.data();
    uint16_t outer = EEXEC_KEY;
    size_t pos = eexecStart;
    for (const auto& [at, length] : programs_) {
        EncryptBytes(b + pos, at - pos, outer);
        uint32_t r = outer;
        uint32_t k = CHARSTRING_KEY;
        for (size_t q = at; q < at + length; ++q) {
            // As in EncryptBytes: each key's own product is off its chain.
            uint32_t c1 = b[q] ^ ((k >> 8) & 0xFFu);
            k = c1 * CIPHER_C1 + (k * CIPHER_C1 + CIPHER_C2);
            uint32_t c2 = c1 ^ ((r >> 8) & 0xFFu);
            r = c2 * CIPHER_C1 + (r * CIPHER_C1 + CIPHER_C2);
            if (plain != nullptr) {
                plain[q - shift] = static_cast<uint8_t>(c1);
            }
            b[q] = static_cast<uint8_t>(c2);
        }
        outer = static_cast<uint16_t>(r);
        pos = at + length;
    }
    EncryptBytes(b + pos, out_.size() - pos, outer);
}

void PfbWriter::WriteKeys(DictionaryPart part) {
    for (const FontKey& key : FontKeys()) {
        if (key.Part == part) {
            WriteKey(key);
        }
    }
}

void PfbWriter::WriteKey(const FontKey& key) {
    switch (key.Form) {
    case KeyForm::FontInfo:
        WriteFontInfo();
        return;
    case KeyForm::Encoding:
        WriteEncoding();
        return;
    case KeyForm::Matrix:
        WriteFontMatrix();
        return;
    case KeyForm::Box:
        WriteFontBBox();
        return;
    case KeyForm::Erode:
        WriteErode();
        return;
    case KeyForm::OtherSubrs:
        AppendText(OtherSubrsText());
        return;
    case KeyForm::Extras:
        for (const std::string& extra : Extras(key.Part)) {
            KeyLine(key, extra);
        }
        return;
    case KeyForm::Subrs:
        return; // written after the dictionary, with the programs
    default:
        break;
    }
    if (std::optional<std::string> value = WrittenKeyValue(key, d_)) {
        KeyLine(key, std::string("/") + key.Name + key.Before + *value + key.After);
    }
}

void PfbWriter::KeyLine(const FontKey& key, std::string_view text) {
    if (key.Part == DictionaryPart::Private && !key.ClearLineEnd) {
        PrivateLine(text);
    } else {
        Line(text);
    }
}

int PfbWriter::EntryCount(DictionaryPart part) const {
    // The font dictionary has room for one entry more than it gets, as its
    // written size has always had.
    int n = part == DictionaryPart::FontDict ? 1 : 0;
    for (const FontKey& key : FontKeys()) {
        if (key.Part != part || key.Count == KeyCount::Never) {
            continue;
        }
        if (key.Count == KeyCount::Always) {
            ++n;
        } else if (key.Form == KeyForm::Extras) {
            n += static_cast<int>(Extras(part).size());
        } else if (std::optional<std::string> value = WrittenKeyValue(key, d_)) {
            n += key.Count != KeyCount::NotEmpty || !value->empty();
        }
    }
    return n;
}

const std::vector<std::string>& PfbWriter::Extras(DictionaryPart part) const {
    switch (part) {
    case DictionaryPart::FontInfo:
        return d_.ExtraFontInfo;
    case DictionaryPart::Private:
        return d_.ExtraPrivate;
    case DictionaryPart::FontDict:
        break;
    }
    return d_.ExtraFontDict;
}

void PfbWriter::WriteFontInfo() {
    Line("/FontInfo " + std::to_string(EntryCount(DictionaryPart::FontInfo)) + " dict dup begin");
    WriteKeys(DictionaryPart::FontInfo);
    Line("end readonly def");
}

void PfbWriter::WriteEncoding() {
    if (c_.StandardEncoding) {
        Line("/Encoding StandardEncoding def");
        return;
    }
    Line("/Encoding 256 array");
    Line("0 1 255 {1 index exch /.notdef put} for");
    for (int code = 0; code < 256; ++code) {
        const std::string& name = c_.Encoding[static_cast<size_t>(code)];
        if (!name.empty() && name != ".notdef") {
            Line("dup " + std::to_string(code) + " /" + name + " put");
        }
    }
    Line("readonly def");
}

void PfbWriter::WriteFontMatrix() {
    std::string s = "/FontMatrix [";
    for (int k = 0; k < 6; ++k) {
        s += (k ? " " : "") + FormatNineDecimals(c_.FontMatrix[k]);
    }
    Line(s + "] readonly def");
}

void PfbWriter::WriteFontBBox() {
    Line("/FontBBox{" + std::to_string(c_.FontBBox[0]) + " " + std::to_string(c_.FontBBox[1]) +
         " " + std::to_string(c_.FontBBox[2]) + " " + std::to_string(c_.FontBBox[3]) +
         "}readonly def");
}

void PfbWriter::WriteErode() {
    PrivateLine("/Erode{");
    PrivateLine("6.5 dup 3 -1 roll 0.1 mul exch 0.5 sub mul cvi sub dup mul");
    PrivateLine((d_.StdVWPresent ? std::to_string(d_.StdVW) : std::string("80")) +
                " 0 dtransform dup mul exch dup mul add");
    PrivateLine("le{pop pop 1.0 1.0}{pop pop 0.0 1.5}ifelse}def");
}

void PfbWriter::PatchVMUsage(size_t position) {
    int32_t minimum = static_cast<int32_t>(out_.size()) - 2048;
    int32_t maximum = minimum + 6892;
    VMUsage = {true, minimum, maximum};
    char text[32];
    std::snprintf(text, sizeof text, "%6d %6d", static_cast<int>(minimum),
                  static_cast<int>(maximum));
    std::string s(text);
    if (s.size() == 13) {
        std::copy(s.begin(), s.end(), out_.begin() + static_cast<long>(position + 11));
    }
}

int PfbWriter::Build(std::vector<uint8_t>& file, std::vector<uint8_t>* plainText) {
    // Room for the whole file, so that it is never moved while it grows:
    // the programs with their entry text, and the dictionaries.
    size_t expected = 65536;
    for (const PfbContent::Program& p : c_.Subrs) {
        expected += p.Length + 32;
    }
    for (const PfbContent::Program& g : c_.Glyphs) {
        expected += g.Length + g.Name.size() + 32;
    }
    out_.reserve(std::min<size_t>(expected, static_cast<size_t>(MAX_PFB_SIZE) + 65536));
    const uint8_t header1[] = {PFB_SEGMENT_MARKER, PFB_ASCII_SEGMENT, 0, 0, 0, 0};
    out_.insert(out_.end(), std::begin(header1), std::end(header1));
    // A comment ends at the line's end: a line break in a value would put the
    // rest of it into the program.
    std::string first = "%!PS-AdobeFont-1.0: " + d_.FontName + " " +
                        (d_.VersionPresent ? d_.Version : std::string("001.001"));
    std::replace_if(
        first.begin(), first.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    Line(first);
    Line(FormatCreationDate(c_.CreationTime));
    size_t vmUsageLine = out_.size();
    Line("%%VMusage:  32000  32000");
    std::string copyright = "% " + c_.CopyrightComment;
    Line(copyright);
    // The font's own header comments (its title, copyright and licence
    // notices) follow; a line the writer gives already is not doubled.
    for (const std::string& comment : d_.HeaderComments) {
        if (comment != copyright) {
            Line(comment);
        }
    }
    Line(std::to_string(EntryCount(DictionaryPart::FontDict)) + " dict begin");
    WriteKeys(DictionaryPart::FontDict);
    Line("currentdict end");
    Line("currentfile eexec");
    size_t clearEnd = out_.size();
    const uint8_t header2[] = {PFB_SEGMENT_MARKER, PFB_BINARY_SEGMENT, 0, 0, 0, 0};
    out_.insert(out_.end(), std::begin(header2), std::end(header2));
    size_t eexecStart = out_.size();
    out_.insert(out_.end(), {0, 0, 0, 0, '\r'});
    PrivateLine("dup /Private " + std::to_string(EntryCount(DictionaryPart::Private)) +
                " dict dup begin");
    WriteKeys(DictionaryPart::Private);
    PrivateLine("/Subrs " + std::to_string(c_.Subrs.size()) + " array");
    static const uint8_t returnOnly[] = {0, 0, 0, 0, 11};
    for (size_t i = 0; i < c_.Subrs.size(); ++i) {
        PfbContent::Program p = c_.Subrs[i];
        if (p.Bytes == nullptr || p.Length == 0) {
            // A number the font never defined still gets an entry.
            p.Bytes = returnOnly;
            p.Length = sizeof returnOnly;
        }
        AppendText("dup " + std::to_string(i) + " " + std::to_string(p.Length) + " RD ");
        WriteEntryBytes(p);
        PrivateLine(" NP");
        if (out_.size() > static_cast<size_t>(MAX_PFB_SIZE)) {
            return PFB_BUILD_TOO_LARGE;
        }
    }
    PrivateLine("ND");
    PrivateLine("2 index /CharStrings " + std::to_string(c_.Glyphs.size()) + " dict dup begin");
    for (const PfbContent::Program& g : c_.Glyphs) {
        if (g.Name.empty() || g.Bytes == nullptr || g.Length == 0) {
            continue; // nothing a PostScript interpreter could use
        }
        AppendText("/" + std::string(g.Name) + " " + std::to_string(g.Length) + " RD ");
        WriteEntryBytes(g);
        PrivateLine(" ND");
        if (out_.size() > static_cast<size_t>(MAX_PFB_SIZE)) {
            return PFB_BUILD_TOO_LARGE;
        }
    }
    PrivateLine("end");
    PrivateLine("end");
    PrivateLine("readonly put");
    PrivateLine("noaccess put");
    PrivateLine("dup/FontName get exch definefont pop");
    PrivateLine("mark currentfile closefile");
    size_t eexecEnd = out_.size();
    // Segment lengths, all 32 bits of them.
    uint32_t l1 = static_cast<uint32_t>(clearEnd - 6);
    uint32_t l2 = static_cast<uint32_t>(eexecEnd - eexecStart);
    for (int k = 0; k < 4; ++k) {
        out_[2 + static_cast<size_t>(k)] = static_cast<uint8_t>(l1 >> (8 * k));
        out_[clearEnd + 2 + static_cast<size_t>(k)] = static_cast<uint8_t>(l2 >> (8 * k));
    }
    EncryptPrivatePart(eexecStart, clearEnd, plainText);
    const uint8_t header3[] = {PFB_SEGMENT_MARKER, PFB_ASCII_SEGMENT, 0x14, 0x02, 0x00, 0x00};
    out_.insert(out_.end(), std::begin(header3), std::end(header3));
    for (int i = 0; i < 8; ++i) {
        Line(std::string(64, '0'));
    }
    Line("cleartomark");
    out_.push_back(PFB_SEGMENT_MARKER);
    out_.push_back(PFB_EOF_SEGMENT);
    if (out_.size() > static_cast<size_t>(MAX_PFB_SIZE)) {
        return PFB_BUILD_TOO_LARGE;
    }
    PatchVMUsage(vmUsageLine);
    file = std::move(out_);
    return PFB_BUILD_OK;
}

} // namespace

int BuildPfb(const PfbContent& content, std::vector<uint8_t>& file,
             std::vector<uint8_t>* plainText) {
    file.clear();
    if (content.Dictionary == nullptr) {
        return PFB_BUILD_NO_DICTIONARY;
    }
    PfbWriter writer(content);
    return writer.Build(file, plainText);
}
