// AFM files (Adobe font metrics text): the writer that describes a font on
// save, and the kern-pair importers of the kerning window, one for AFM and
// KRN text and one for PFM files. Written lines end with CR LF; importers
// only add pairs the target list does not have.
#pragma once

#include "common/edit_record.h"
#include "font/font_dictionary.h"
#include "font/kern_pair_list.h"
#include "font/type1_font.h"

#include <string>
#include <vector>

class AfmWriter {
  public:
    explicit AfmWriter(const EditRecord& record);
    virtual ~AfmWriter() = default;

    // The target is the path's folder and name with ".afm"; -1 when that
    // file exists and is read-only.
    virtual int OpenMetricsFile(const std::string& path);
    void WriteMetricsLine(const std::string& text);
    // Every named code 32..255 of the font encoding carries its Windows ANSI
    // name.
    bool IsStandardLayout() const;
    virtual int WriteMetricsHeader(const FontDictionary& dictionary);
    int WriteCharMetrics(const GlyphMetricsBlock& metrics);
    // The pairs in AFM order: first names ascending, under one first name
    // the second names descending, equal pairs latest first.
    std::vector<KernPair> SortAfmKernPairs(const KernPairList& list) const;
    // -1 and nothing written when no pair has both names.
    int WriteKernData(const KernPairList& list);
    int WriteComposites(const GlyphMetricsBlock& metrics);
    void WriteMetricsEnd();
    // Saves the text (temporary file, then renamed); 0 or -1.
    int CloseMetricsFile();

    const std::string& Text() const { return text_; }
    const std::string& TargetPath() const { return path_; }

  protected:
    int OpenTarget(const std::string& path, const std::string& extension);
    const std::string& NameOf(uint8_t code) const;

    const EditRecord& record_;
    std::string path_;
    std::string text_;
    bool open_ = false;
};

// The whole AFM of a font (the font's WriteAfm): 0 or -1.
int WriteAfmFile(const std::string& pfbPath, const EditRecord& record,
                 const FontDictionary& dictionary, const GlyphMetricsBlock& metrics,
                 const KernPairList& pairs);

// Results of the importers' OpenKernSource.
constexpr int KERN_SOURCE_MISSING = -1;
constexpr int KERN_SOURCE_TOO_SHORT = -2;
constexpr int KERN_SOURCE_UNREADABLE = -3;

class AfmKernReader {
  public:
    virtual ~AfmKernReader() = default;
    virtual int OpenKernSource(const std::string& path);
    // 0 when a pair line was usable, -1 without StartKernData, -2 when no
    // line was usable.
    virtual int ReadKernPairs(KernPairList& target, const EncodingTable& encoding);
    virtual void CloseKernSource();

    // What the last ReadKernPairs met: the pair lines it could read (names
    // and a value), and how many different names of them have no code in
    // the encoding, whose pairs it therefore left out.
    int PairLines() const { return pairLines_; }
    int UnencodedNames() const { return unencodedNames_; }

  protected:
    std::vector<uint8_t> data_;
    int pairLines_ = 0;
    int unencodedNames_ = 0;
};

class PfmKernReader : public AfmKernReader {
  public:
    // Pairs whose codes both have names in the encoding; 0 or -1 for a file
    // that is no PFM.
    int ReadKernPairs(KernPairList& target, const EncodingTable& encoding) override;
};
