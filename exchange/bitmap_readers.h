// The readers of background pictures: uncompressed 1-bit BMP, PCX (2, 16
// and 256 colours) and bilevel TIFF. Each fills the layer, shows its own
// message box on failure and returns 0 on success or a negative value.
#pragma once

#include "exchange/background_layer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace owl {
class Window;
}

// Messages of the readers (string table).
constexpr UINT IDS_BMP_NOT_FOUND = 20406;
constexpr UINT IDS_BMP_INVALID = 20407;
constexpr UINT IDS_BMP_COLOUR = 20408;
constexpr UINT IDS_BMP_COMPRESSED = 20409;
constexpr UINT IDS_BMP_READING = 20410;
constexpr UINT IDS_PCX_READING = 20450;
constexpr UINT IDS_TIF_NOT_FOUND = 20497;
constexpr UINT IDS_TIF_INVALID = 20498;
constexpr UINT IDS_TIF_UNREADABLE = 20499;
constexpr UINT IDS_TIF_NOT_TIFF = 20500;
constexpr UINT IDS_TIF_COMPRESSION = 20501;
constexpr UINT IDS_TIF_COLOUR = 20502;
constexpr UINT IDS_TIF_TOO_LARGE = 20503;
constexpr UINT IDS_TIF_READING = 20504;
constexpr UINT IDS_TIF_TILED = 21101;
constexpr UINT IDS_TIF_DAMAGED = 21102;
constexpr UINT IDS_BMP_TOO_LARGE = 21103;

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
