// The batch runs over the font's kern pairs: adding a pair set and
// auto-kerning the whole table, loading a kern file, saving one.
#pragma once

#include <string>

class HarnessDocument;

// Adds the built-in set "tight", "normal" or "loose", or with "letters"
// every ordered pair of A-Z and a-z, then auto-kerns every pair of the
// table with the default settings; 1 for an unknown set or a failed run.
int KernSetRun(HarnessDocument& doc, const std::string& set);
// Loads the KRN, AFM or PFM file (by its extension or first bytes).
int KernLoadRun(HarnessDocument& doc, const std::string& path);
// Writes every pair as a KRN file.
int KernSaveRun(HarnessDocument& doc, const std::string& path);
