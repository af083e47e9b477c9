// The readers of background pictures: uncompressed 1-bit BMP, PCX (2, 16
// and 256 colours) and bilevel TIFF. Each fills the layer, shows its own
// message box on failure and returns 0 on success or a negative value.
#pragma once

#include "common/private_messages.h"
#include "exchange/background_layer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace owl {
class Window;
}

// The texts of the PCX reader's failures.
extern const char* const PCX_CANNOT_OPEN;
extern const char* const PCX_READ_ERROR;
extern const char* const PCX_NOT_PCX;
extern const char* const PCX_TRUE_COLOUR;
extern const char* const PCX_NO_BITMAP;
extern const char* const PCX_ABORTED;

// Where a reader shows itself: the dialog that owns its message boxes and
// progress box (none: boxes without owner and no progress box).
struct ReaderHost {
    BackgroundLayer& Layer;
    owl::Window* Dialog = nullptr;
};

// 0; -1 not found, too short or cancelled; -2, -3, -11 invalid file; -12
// colour; -13 compressed.
int ReadBmpBackground(ReaderHost host, const std::string& path);
// 0 | -1.
int ReadPcxBackground(ReaderHost host, const std::string& path);
// 0 | -1.
int ReadTifBackground(ReaderHost host, const std::string& path);

// The picture types a file's first bytes name: 1 BMP, 3 TIFF, -1 unknown,
// -99 unreadable (its message shown).
int SniffBitmapType(owl::Window* dialog, const std::string& path);
