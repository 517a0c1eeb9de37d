// Device-independent bitmaps: the 40-byte information header, colour-table entries, and decoding
// of the uncompressed formats (1, 4, 8, 16, 24 and 32 bits per pixel) into a QImage.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

struct TBitmapInfoHeader {
  std::uint32_t Size;  // of this header; the colour table follows it
  std::int32_t Width;
  std::int32_t Height;  // negative: rows run from the top
  std::uint16_t Planes;
  std::uint16_t BitCount;
  std::uint32_t Compression;  // 0: none
  std::uint32_t SizeImage;
  std::int32_t XPelsPerMeter;
  std::int32_t YPelsPerMeter;
  std::uint32_t ClrUsed;  // 0: the full table of the bit count
  std::uint32_t ClrImportant;
};
static_assert(sizeof(TBitmapInfoHeader) == 40);

struct TRgbQuad {
  std::uint8_t Blue;
  std::uint8_t Green;
  std::uint8_t Red;
  std::uint8_t Reserved;
};

namespace tools {

// Entries of the colour table the header calls for.
std::size_t ColourCount(const TBitmapInfoHeader& header);
// Bytes of the pixel rows (rows padded to four bytes).
std::size_t PixelBytes(const TBitmapInfoHeader& header);

// A null image for a format it does not know or pixel bytes shorter than the header says.
QImage DecodeDib(const TBitmapInfoHeader& header, const TRgbQuad* colours, const std::uint8_t* bits,
                 std::size_t bitsSize);

// A bitmap file image ("BM", the 14-byte file header, the information header, the colour table,
// the pixels at the file header's offset), every part checked against `size`.
QImage DecodeBitmapFile(const std::uint8_t* file, std::size_t size);

}  // namespace tools
