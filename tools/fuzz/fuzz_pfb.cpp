// A PFB file's bytes through the segment reader, the program parser, the
// dictionary parser and a rewrite.
#include "font/font_dictionary.h"
#include "font/pfb_file.h"
#include "font/pfb_parser.h"

// Takes one input from segments to parsed programs to a rebuilt font, stopping quietly with 0 at
// the first stage that refuses it. The rewritten bytes are not compared with anything; only the
// run itself counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> text;
    int32_t clearLength = 0;
    if (ReadPfbSegments(file, text, clearLength) != 0) {
        return 0;
    }
    PfbBuffer buffer(std::move(text));
    IsMultipleMasterText(buffer);
    ParsedFontProgram program;
    std::string message;
    if (ParseFontProgram(buffer, clearLength, program, message) != PARSE_OK) {
        return 0;
    }
    FontDictionary dictionary;
    ParseDictionary(buffer, dictionary, clearLength);
    // Holds the dictionary's address and is filled from pointers into program, so both have to
    // stay alive and unchanged until BuildPfb is done.
    PfbContent c;
    c.Dictionary = &dictionary;
    for (const ParsedProgram& s : program.Subrs) {
        c.Subrs.push_back({"", s.Bytes.data(), s.Bytes.size()});
    }
    for (const ParsedProgram& g : program.Glyphs) {
        c.Glyphs.push_back({g.Name, g.Bytes.data(), g.Bytes.size()});
    }
    std::vector<uint8_t> out;
    BuildPfb(c, out);
    return 0;
}
