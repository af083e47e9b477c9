// t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, then saves
// it as OUT.pfb and OUT.pfm, removing unused subroutines first unless
// --no-purge is given. Silent with exit 0 on success; otherwise the code
// and the message on stderr and a non-zero exit.
#include "font/font_files.h"
#include "font/subr_purge.h"
#include "shell/settings_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Report(const std::string& text) {
    std::string t = text;
    for (char& c : t) {
        if (c == '\r') {
            c = ' ';
        }
    }
    std::fprintf(stderr, "Tessaril - Message: %s\n", t.c_str());
}

int Usage() {
    std::fprintf(stderr, "usage: t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool purge = true;
    bool afm = true;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-purge") == 0) {
            purge = false;
        } else if (std::strcmp(argv[i], "--no-afm") == 0) {
            afm = false;
        } else if (argv[i][0] == '-') {
            return Usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    Settings settings;
    settings.RemoveUnusedSubrs = purge ? 1 : 0;
    // The AFM needs each glyph's metrics pass, which the outline model
    // brings; until then no AFM is written.
    (void)afm;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;

    EditRecord record;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(record);
    int code = LoadFontFiles(*font, files[0]);
    if (code != 0) {
        std::fprintf(stderr, "load %d\n", code);
        Report(LoadErrorText(code));
        return 1;
    }
    if (IsMultipleMaster(*font)) {
        FreePfbData(*font);
        std::fprintf(stderr, "load -1\n");
        Report("Error:\r\n\n- File is a multiple master font.");
        return 1;
    }
    std::string message;
    if (ParseFont(*font, message) != 0) {
        std::fprintf(stderr, "parse -1\n");
        Report(message);
        return 1;
    }
    if (purge) {
        int removed = 0;
        PurgeUnusedSubrs(*font, removed);
    }
    std::vector<std::string> messages;
    code = WriteFontFiles(*font, files[1], files[1], messages);
    for (const std::string& m : messages) {
        Report(m);
    }
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        return 1;
    }
    AppSettings = nullptr;
    return messages.empty() ? 0 : 1;
}
