/*
 * Carries out the batch's three kern runs on the font the document has open. One run fills the
 * font's pair list, selects the whole list and hands it to the auto-kerner; the others pass the
 * font to the kern file loader or writer. Each turns its outcome into 0 or 1, and main stops at a
 * 1 before the later runs and the save.
 */
#include "tools/t1batch/kern_runs.h"

#include "font/encoding_table.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"
#include "kerning/auto_kern_mode.h"
#include "kerning/auto_kerner.h"
#include "kerning/builtin_kern_pairs.h"
#include "kerning/kern_amounts.h"
#include "kerning/kern_table_files.h"
#include "tools/harness/harness.h"

#include <cstdio>

namespace {

// Every ordered pair of A-Z and a-z the encoding names, at 0; the number
// left out because the list was full.
int AddLetterPairs(Type1Font& font) {
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += c;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += c;
    int missed = 0;
    // 52 letters give 52 * 52 = 2704 ordered pairs: AV and VA are separate, and AA counts too.
    for (char a : letters)
        for (char b : letters) {
            int first = font.FontEncoding->CodeOfName(std::string(1, a));
            int second = font.FontEncoding->CodeOfName(std::string(1, b));
            // A letter without a code is skipped and not counted as missed; the test must precede
            // the casts, which would turn -1 into code 255.
            if (first >= 0 && second >= 0 &&
                font.KernPairs->SetPair(static_cast<uint8_t>(first), static_cast<uint8_t>(second),
                                        0) < 0)
                ++missed;
        }
    font.FontModified = 1;
    return missed;
}

} // namespace

int KernSetRun(HarnessDocument& doc, const std::string& set) {
    Type1Font& font = *doc.GetFont();
    int missed = 0;
    if (set == "letters")
        missed = AddLetterPairs(font);
    else if (set == "tight")
        missed = AddBuiltinKernSet(font, BuiltinKernSet::Tight);
    else if (set == "normal")
        missed = AddBuiltinKernSet(font, BuiltinKernSet::Normal);
    else if (set == "loose")
        missed = AddBuiltinKernSet(font, BuiltinKernSet::Loose);
    else {
        // Reached before the pair list or the auto-kerning mode is touched.
        std::fprintf(stderr, "t1batch: no kern pair set %s\n", set.c_str());
        return 1;
    }
    // A full list is only reported: the run goes on with the pairs that fitted.
    if (missed > 0)
        std::printf("%d pairs did not fit into the kern pair list\n", missed);
    // The font was just opened: its auto-kerning settings are the defaults.
    AutoKernMode = AUTOKERN_AUTO;
    // Selecting comes after the adding, so that the new pairs are included with those already
    // listed.
    font.KernPairs->SelectAllPairs();
    AutoKerner kerner(font);
    KernReferences references;
    KernRunObserver quiet;
    return AutoKernTable(font, kerner, references, quiet) == 0 ? 0 : 1;
}

int KernLoadRun(HarnessDocument& doc, const std::string& path) {
    doc.AnswerMessageBoxes();
    return LoadKernFile(*doc.GetFont(), path, 0) == 0 ? 0 : 1;
}

int KernSaveRun(HarnessDocument& doc, const std::string& path) {
    Type1Font& font = *doc.GetFont();
    doc.AnswerMessageBoxes(); // replacing a file is asked first
    return SaveKernTableFile(font, path, *font.KernPairs, true, 0) == 0 ? 0 : 1;
}
