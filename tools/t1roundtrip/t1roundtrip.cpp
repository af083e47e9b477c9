// t1roundtrip [--no-purge] [--no-afm] IN.pfb OUT.pfb
// Opens IN.pfb with its PFM as the editor's open command does, then saves
// it as OUT.pfb and OUT.pfm, removing unused subroutines first unless
// --no-purge is given. Silent with exit 0 on success; otherwise the code
// and the message on stderr and a non-zero exit.
#include "document/char_document.h"
#include "font/font_files.h"
#include "shell/settings_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each message the document would show, as "caption: text" on stderr.
void Report(const std::string& caption, const std::string& text) {
    std::string t = text;
    for (char& c : t) {
        if (c == '\r') {
            c = ' ';
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), t.c_str());
}

void ReportAll(const CharDocument& doc) {
    for (const DocumentMessage& m : doc.Messages) {
        Report(m.Caption, m.Text);
    }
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

    // Opened as the editor's open command opens a font (no recent-file list
    // here: there is no settings store).
    std::unique_ptr<CharDocument> doc = CharDocument::InitWithFontFile();
    if (doc->OpenFontFile(files[0]) != 0) {
        std::fprintf(stderr, "load %d\n", doc->LastOpenCode);
        ReportAll(*doc);
        return 1;
    }
    if (purge) {
        int removed = 0;
        doc->PurgeUnusedSubroutines(removed);
    }
    std::vector<std::string> messages;
    int code = WriteFontFiles(*doc->GetFont(), files[1], files[1], messages);
    for (const std::string& m : messages) {
        Report(MESSAGE_CAPTION, m);
    }
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        return 1;
    }
    doc.reset();
    AppSettings = nullptr;
    return messages.empty() ? 0 : 1;
}
