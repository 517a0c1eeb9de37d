// Decoding of uncompressed device-independent bitmaps; rows run from the bottom unless the height
// is negative.
#include "tools/dib.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tools {
namespace {

// Turns an uncompressed bitmap into a 32-bit QImage, either from separate header, colour table and
// rows or from a whole file image. The file path only locates the parts and checks them against
// the file's size, then hands them to the same decoder as the other path. That decoder settles
// format and size before its pixel loop, which has no checks of its own except on colour indices.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr int kMaxSide = 1 << 15;

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool KnownFormat(const TBitmapInfoHeader& h) {
  const bool depth =
      h.BitCount == 1 || h.BitCount == 4 || h.BitCount == 8 || h.BitCount == 16 || h.BitCount == 24 || h.BitCount == 32;
  // These limits also bound the arithmetic: with both sides at most 32768, the row and pixel byte
  // counts and the cast of the height to int cannot overflow a 64-bit size.
  return depth && h.Compression == 0 && h.Width > 0 && h.Width <= kMaxSide && h.Height != 0 &&
         std::abs(static_cast<long long>(h.Height)) <= kMaxSide;
}

std::size_t RowBytes(const TBitmapInfoHeader& h) {
  // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
  // 31) / 32 = 4 words, so 16 bytes.
  return ((static_cast<std::size_t>(h.Width) * h.BitCount + 31) / 32) * 4;
}

QRgb ColourAt(const TRgbQuad* colours, std::size_t count, std::size_t index) {
  // A short colour table is allowed, so a pixel may name an entry past its end; it comes out
  // black.
  if (index >= count) return qRgb(0, 0, 0);
  const TRgbQuad& q = colours[index];
  return qRgb(q.Red, q.Green, q.Blue);
}

}  // namespace

std::size_t ColourCount(const TBitmapInfoHeader& header) {
  if (header.ClrUsed != 0) return header.ClrUsed;
  return header.BitCount <= 8 ? std::size_t{1} << header.BitCount : 0;
}

std::size_t PixelBytes(const TBitmapInfoHeader& header) {
  return RowBytes(header) * static_cast<std::size_t>(std::abs(static_cast<long long>(header.Height)));
}

QImage DecodeDib(const TBitmapInfoHeader& h, const TRgbQuad* colours, const std::uint8_t* bits, std::size_t bitsSize) {
  // KnownFormat has to come first, since PixelBytes is only meaningful for sides it has accepted.
  if (!KnownFormat(h) || bits == nullptr || PixelBytes(h) > bitsSize) return {};
  if (h.BitCount <= 8 && colours == nullptr) return {};
  const int width = h.Width;
  const int height = static_cast<int>(std::abs(static_cast<long long>(h.Height)));
  const std::size_t colourCount = ColourCount(h);
  QImage image(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    // With a positive height and 10 rows, image row 0 is read from stored row 9.
    const std::uint8_t* src = bits + RowBytes(h) * static_cast<std::size_t>(h.Height > 0 ? height - 1 - row : row);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int x = 0; x < width; ++x) {
      switch (h.BitCount) {
        // The leftmost pixel sits in the highest bit of its byte.
        case 1: dst[x] = ColourAt(colours, colourCount, (src[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: dst[x] = ColourAt(colours, colourCount, (src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
        case 8: dst[x] = ColourAt(colours, colourCount, src[x]); break;
        case 16: {  // 5-5-5
          const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
          dst[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 24: dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        default: dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
      }
    }
  }
  return image;
}

QImage DecodeBitmapFile(const std::uint8_t* file, std::size_t size) {
  if (file == nullptr || size < kFileHeaderBytes + sizeof(TBitmapInfoHeader) || file[0] != 'B' || file[1] != 'M')
    return {};
  TBitmapInfoHeader header;
  std::memcpy(&header, file + kFileHeaderBytes, sizeof header);
  const std::size_t pixels = U32(file + 10);
  const std::size_t table = kFileHeaderBytes + header.Size;
  if (header.Size < sizeof header || table > size || pixels > size) return {};
  const std::size_t colourCount = ColourCount(header);
  // Dividing the remaining bytes, rather than multiplying the header's count, keeps a huge count
  // from wrapping round and passing; it also limits the allocation below.
  if (colourCount > (size - table) / sizeof(TRgbQuad)) return {};
  // The colour table is copied out: its place in the file need not be aligned.
  std::vector<TRgbQuad> colours(colourCount);
  if (colourCount > 0) std::memcpy(colours.data(), file + table, colourCount * sizeof(TRgbQuad));
  return DecodeDib(header, colours.data(), file + pixels, size - pixels);
}

}  // namespace tools
