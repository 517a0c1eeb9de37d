// DIBitmap_cl: painting a pixel window with one value, plainly or through a pixel operation, and
// the test whether a square block has one colour.
#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

// Paints by building one packed row of the fill value and putting it on the rows of the window in
// turn, from y upwards. Both public entries test storage and window before any pixel is written,
// and a colour is first turned into the nearest palette value; SetDIBpixelsIn itself checks
// nothing and relies on them. IsHomogenPart goes the other way, reading a block row by row until a
// pixel differs.
void DIBitmap_cl::SetDIBpixels(const RGBQUAD& colour, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height, std::uint8_t operation) {
  const HPalette_cl palette(numColors_, palette_.data());
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "SetDIBpixels");
  CheckSizes(x, y, true, width, height);
  SetDIBpixelsIn(ClosestClr(palette, colour), x, y, width, height, operation);
}

void DIBitmap_cl::SetDIBpixels(const Pixel_un& value, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height, std::uint8_t operation) {
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "SetDIBpixels");
  CheckSizes(x, y, true, width, height);
  SetDIBpixelsIn(value, x, y, width, height, operation);
}

void DIBitmap_cl::SetDIBpixelsIn(const Pixel_un& value, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                 std::uint32_t height, std::uint8_t operation) {
  const HPalette_cl palette(numColors_, palette_.data());
  RAII_SystemFunc progress(hostWindow_);
  Pixel_un fill = value;
  const std::vector<std::uint8_t> row = InitRow(width, &fill);
  const auto byteCount = static_cast<std::uint32_t>(row.size());
  const float step = RAII_SystemFunc::Step(height);
  for (std::uint32_t r = y; r < y + height; ++r) {
    PutRow(byteCount, row.data(), width, r, x, palette, operation, this);
    progress(RAII_SystemFunc::Percent(r - y + 1, step));
  }
}

// Answers -1 when the corner lies off the image, 1 for a block of one colour and 0 otherwise.
// After a 0, value may already hold the block's first pixel, so use it on 1 alone.
std::int16_t DIBitmap_cl::IsHomogenPart(std::uint32_t x, std::uint32_t y, std::uint32_t size, Pixel_un& value) {
  if (x >= DIBwidth() || y >= DIBheight()) return -1;
  if (size == 0) return 0;  // an empty block has no colour to answer
  if (size == 1) {
    value = GetPixel(y, x);
    return 1;
  }
  // A block reaching past the edge is not homogeneous: x 98 with size 4 on 100 columns gives 102.
  // The sum is taken in 64 bits so it cannot wrap.
  if (std::uint64_t{x} + size > DIBwidth() || std::uint64_t{y} + size > DIBheight()) return 0;
  std::vector<std::uint8_t> row = InitRow(size);
  const auto byteCount = static_cast<std::uint32_t>(row.size());
  for (std::uint32_t r = y; r < y + size; ++r) {
    GetRow(r, x, size, byteCount, row.data());
    if (r == y) value = GetRowPixel(row.data(), 0);
    for (std::uint32_t c = 0; c < size; ++c)
      if (!PixelCmp(GetRowPixel(row.data(), c), value)) return 0;
  }
  return 1;
}
