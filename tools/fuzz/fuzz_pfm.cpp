// A PFM file's bytes through the reader and the writer.
#include "font/pfm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    PfmData pfm;
    if (ParsePfm(file, pfm) == 0) {
        std::vector<uint8_t> out = BuildPfm(pfm);
        PfmData back;
        if (ParsePfm(out, back) != 0) {
            __builtin_trap(); // what the writer makes must read back
        }
    }
    return 0;
}
