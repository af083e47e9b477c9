// KRN files, the program's kern table text: a title line, an empty line and
// the kern section of the AFM format, with all pairs or the selected ones.
#pragma once

#include "font/afm_file.h"

constexpr const char* KRN_TITLE = "TESSARIL KERNING TABLE";

class KrnWriter : public AfmWriter {
  public:
    using AfmWriter::AfmWriter;
    // The target is the path's folder and name with ".krn".
    int OpenMetricsFile(const std::string& path) override;
    int WriteMetricsHeader(const FontDictionary& dictionary) override;
    // -1 and nothing written when the list is empty; else 0.
    int WriteKernTable(const KernPairList& list, bool all);
};
