// AFM or KRN text, and PFM bytes, through the kern-pair importers.
#include "font/afm_file.h"
#include "font/encoding_table.h"

namespace {
// Gives the same bytes to both importers without opening a file: each subclass exists to fill its
// reader's inherited data_ directly. The PFM reader runs second, on the list the AFM reader has
// already worked on.
class BytesAfmReader : public AfmKernReader {
  public:
    void Set(const uint8_t* d, size_t n) { data_.assign(d, d + n); }
};
class BytesPfmReader : public PfmKernReader {
  public:
    void Set(const uint8_t* d, size_t n) { data_.assign(d, d + n); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const EncodingTable encoding = MakeWinAnsiTable();
    KernPairList target;
    BytesAfmReader afm;
    afm.Set(data, size);
    afm.ReadKernPairs(target, encoding);
    BytesPfmReader pfm;
    pfm.Set(data, size);
    pfm.ReadKernPairs(target, encoding);
    return 0;
}
