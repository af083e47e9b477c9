// A TIF file's bytes through the background reader, into a layer on the
// headless screen; every message box is answered.
#include "fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzPictureReader(data, size, ".tif", ReadTifBackground);
}
