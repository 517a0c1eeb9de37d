// DIBitmap_cl: the eight raster operations that combine a source pixel with a stored one, and the
// pixel lookups by world coordinate that the raster view's cursor uses.
#include <algorithm>
#include <cstdlib>

#include "rasterkit/dibitmap.h"

namespace {

// Blue, green and red through a byte operation; the reserved byte stays.
template <class F>
void EachChannel(const RGBQUAD& s, RGBQUAD& d, F f) {
  // The functions get the stored channel first and the source second, which matters where only one
  // is inverted. They work on unsigned, so ~ also sets the bits above the low eight; the cast
  // drops them.
  d.rgbBlue = static_cast<std::uint8_t>(f(d.rgbBlue, s.rgbBlue));
  d.rgbGreen = static_cast<std::uint8_t>(f(d.rgbGreen, s.rgbGreen));
  d.rgbRed = static_cast<std::uint8_t>(f(d.rgbRed, s.rgbRed));
}

}  // namespace

void DIBitmap_cl::PixelOpOR(const RGBQUAD& s, RGBQUAD& d) {
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return dc | sc; });
}
void DIBitmap_cl::PixelOpAND(const RGBQUAD& s, RGBQUAD& d) {
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return dc & sc; });
}
void DIBitmap_cl::PixelOpXOR(const RGBQUAD& s, RGBQUAD& d) {
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return dc ^ sc; });
}
void DIBitmap_cl::PixelOpLight(const RGBQUAD& s, RGBQUAD& d) {
  // Grey levels are compared but the whole source pixel is copied, reserved byte included. On a
  // tie the stored pixel stays. Pure green (149) replaces pure red (76).
  if (GrayLevel(d) < GrayLevel(s)) d = s;
}
void DIBitmap_cl::PixelOpDark(const RGBQUAD& s, RGBQUAD& d) {
  if (GrayLevel(d) > GrayLevel(s)) d = s;
}
void DIBitmap_cl::PixelOpNotSrcErase(const RGBQUAD& s, RGBQUAD& d) {
  // Stored 0xF0 with source 0x0C gives 0x03.
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return ~(dc | sc); });
}
void DIBitmap_cl::PixelOpMergePaint(const RGBQUAD& s, RGBQUAD& d) {
  // Stored 0xF0 with source 0x0C gives 0x0F.
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return ~dc | sc; });
}
void DIBitmap_cl::PixelOpSrcErase(const RGBQUAD& s, RGBQUAD& d) {
  // Stored 0xF0 with source 0x0C gives 0x0C.
  EachChannel(s, d, [](unsigned dc, unsigned sc) { return ~dc & sc; });
}

// The weights add up to 1000, so the sum fits a byte.
std::uint8_t DIBitmap_cl::GrayLevel(const RGBQUAD& c) {
  // Each weighted channel is cut on its own, so pure white gives 254.
  return static_cast<std::uint8_t>(c.rgbRed * 299 / 1000 + c.rgbGreen * 587 / 1000 + c.rgbBlue * 114 / 1000);
}

// Nonzero means equal, unlike strcmp. At any other depth nothing matches, so UpdatePixCoords finds
// nothing.
int DIBitmap_cl::PixelCmp(const Pixel_un& a, const Pixel_un& b) const {
  switch (BitCount()) {
    case 1:
    case 4:
    case 8: return a.bytes[0] == b.bytes[0];
    case 24: return a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1] && a.bytes[2] == b.bytes[2];
    default: return 0;
  }
}

// When the point falls outside the bitmap, found is 0 and value keeps what the caller had in it.
void DIBitmap_cl::GetPixel(double x, double y, Pixel_un& value, std::uint8_t& found) {
  found = 0;
  const std::int64_t column = Round((x - originX_) / pixelSizeX_);
  if (column < 0 || column >= DIBwidth()) return;
  const std::int64_t row = Round((y - originY_) / pixelSizeY_);
  if (row < 0 || row >= DIBheight()) return;
  // The range tests come first because a negative index would wrap to a huge unsigned one here.
  value = GetPixel(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  found = 1;
}

// Searches the pixels within tolerance, in world units, for the nearest one equal to value.
// Without a match x and y stay unchanged.
void DIBitmap_cl::UpdatePixCoords(double& x, double& y, const Pixel_un& value, float tolerance, std::uint8_t& found) {
  found = 0;
  const double dx = x - originX_, dy = y - originY_;
  const std::int64_t width = DIBwidth(), height = DIBheight();
  std::int64_t c0 = Round((dx - tolerance) / pixelSizeX_);
  if (c0 >= width) return;
  std::int64_t r0 = Round((dy - tolerance) / pixelSizeY_);
  if (r0 >= height) return;
  std::int64_t c1 = Round((dx + tolerance) / pixelSizeX_);
  if (c1 < 0) return;
  std::int64_t r1 = Round((dy + tolerance) / pixelSizeY_);
  if (r1 < 0) return;
  const std::int64_t cc = Round(dx / pixelSizeX_), rc = Round(dy / pixelSizeY_);
  // Clamped only after the tests above have dropped windows wholly outside. With width 100,
  // columns -2..3 become 0..3. The centre cc, rc is not clamped, so distances count from the point
  // itself.
  c0 = std::max<std::int64_t>(c0, 0);
  r0 = std::max<std::int64_t>(r0, 0);
  c1 = std::min(c1, width - 1);
  r1 = std::min(r1, height - 1);
  std::int64_t bestColumn = 0, bestRow = 0, bestDistance = INT64_MAX;
  for (std::int64_t r = r0; r <= r1; ++r) {
    for (std::int64_t c = c0; c <= c1; ++c) {
      if (!PixelCmp(GetPixel(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)), value)) continue;
      // Distance is columns plus rows: 2 across and 1 up makes 3.
      const std::int64_t distance = std::llabs(c - cc) + std::llabs(r - rc);
      // Strict, so among equal distances the lowest row wins, then the lowest column.
      if (distance < bestDistance) {
        bestDistance = distance;
        bestColumn = c;
        bestRow = r;
        found = 1;
      }
    }
  }
  if (found && !(c0 == cc && r0 == rc)) {
    // The half moves the point to the pixel's centre: column 3, size 2, origin 10 gives 17.
    x = (bestColumn + 0.5) * pixelSizeX_ + originX_;
    y = (bestRow + 0.5) * pixelSizeY_ + originY_;
  }
}
