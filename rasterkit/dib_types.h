// The records of the bitmap library's interface: a pixel value, the description a bitmap is made
// from, the ways a bitmap made from a file or another bitmap holds its pixels, a band of rows, the
// placement of the side file and the BMP header.
#pragma once

#include <cstdint>

#include "utils/rgb_quad.h"

// A pixel value: byte 0 is the palette index for 1, 4 and 8 bits (bytes 1 and 2 mean nothing);
// blue, green and red for 24 bits, the order of a pixel in a BMP row.
struct Pixel_un {
  std::uint8_t bytes[3];

  static Pixel_un FromIndex(std::uint8_t index) { return {{index, 0, 0}}; }
  static Pixel_un FromColour(const RGBQUAD& c) { return {{c.rgbBlue, c.rgbGreen, c.rgbRed}}; }
  std::uint8_t Index() const { return bytes[0]; }
};

// What a bitmap is made from; the palette and the pixels are the caller's and are copied. Pixel rows
// run bottom-up, each padded to a multiple of 4 bytes.
struct DIBitmap_st {
  double originX = 0;
  double originY = 0;
  double pixelSizeX = 1;
  double pixelSizeY = 1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitCount = 0;
  std::uint16_t colourCount = 0;
  const RGBQUAD* palette = nullptr;
  const std::uint8_t* pixels = nullptr;
};

enum DIB_create_en {
  DIB_INFO_ONLY = 0,  // header, palette and placement only
  DIB_ON_FILE = 1,    // the pixels stay in a BMP file that the bitmap keeps open
  DIB_ALLOCATED = 2,  // pixels in memory, not set
  DIB_LOADED = 3,     // pixels in memory, copied from the source
  DIB_FILLED = 4,     // pixels in memory, one colour (black when none is given)
};

// One band of the band buffer: bitmap rows first..last, counted from the bottom.
struct DIBpartsSizes_st {
  std::uint32_t firstRow;
  std::uint32_t lastRow;
  std::uint32_t byteCount;
};

// The placement as the side file ".$NX" stores it: six doubles, nothing else.
struct AuxPrms_st {
  double originX;
  double originY;
  double pixelSizeX;
  double pixelSizeY;
  double worldWidth;
  double worldHeight;
};
static_assert(sizeof(AuxPrms_st) == 48);

// The 40-byte header of a device-independent bitmap, as BMP files store it (little-endian).
struct BITMAPINFOHEADER {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
