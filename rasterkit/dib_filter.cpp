// DIBitmap_cl::FilterDIB: convolution with a kernel of up to 5 x 5 weights into a new bitmap of the
// same depth and palette. The colours of the five source rows under the kernel are kept in a ring,
// so every source row is read and turned into colours once; cells of zero weight cost nothing, so
// a kernel with a zero outer ring is evaluated as 3 x 3.
#include <algorithm>

#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"

namespace {

struct Cell {
  int row, column;  // offsets from the output pixel
  int weight;
};

int Clamp(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void DIBitmap_cl::FilterDIB(const std::int16_t kernel[][5], std::uint8_t bias, std::unique_ptr<DIBitmap_cl>& result,
                            const NxString& fileName) {
  std::vector<Cell> cells;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      if (kernel[i][j] != 0) cells.push_back({i - 2, j - 2, kernel[i][j]});
  const HPalette_cl palette(numColors_, palette_.data());
  const auto width = static_cast<int>(DIBwidth()), height = static_cast<int>(DIBheight());
  std::vector<std::vector<RGBQUAD>> ring(5, std::vector<RGBQUAD>(DIBwidth()));
  std::vector<std::uint8_t> raw = InitRow(DIBwidth());
  int loaded = 0;  // rows below this one are in the ring
  ConvertRows(
      BitCount(), numColors_, palette_.data(), result, fileName,
      [&](std::uint32_t y, const std::uint8_t*, std::uint8_t* out) {
        const int r = static_cast<int>(y);
        for (; loaded <= std::min(r + 2, height - 1); ++loaded) {
          GetRow(static_cast<std::uint32_t>(loaded), 0, DIBwidth(), static_cast<std::uint32_t>(raw.size()), raw.data());
          std::vector<RGBQUAD>& colours = ring[static_cast<std::size_t>(loaded % 5)];
          for (int c = 0; c < width; ++c) colours[c] = GetPixelClr(GetRowPixel(raw.data(), c));
        }
        for (int c = 0; c < width; ++c) {
          int w = 0, red = 0, green = 0, blue = 0;
          for (const Cell& cell : cells) {
            const int rr = r + cell.row, cc = c + cell.column;
            if (rr < 0 || rr >= height || cc < 0 || cc >= width) continue;
            const RGBQUAD& p = ring[static_cast<std::size_t>(rr % 5)][static_cast<std::size_t>(cc)];
            w += cell.weight;
            red += cell.weight * p.rgbRed;
            green += cell.weight * p.rgbGreen;
            blue += cell.weight * p.rgbBlue;
          }
          if (w != 0 && w != 1) {
            red /= w;
            green /= w;
            blue /= w;
          }
          const RGBQUAD colour{static_cast<std::uint8_t>(Clamp(blue + bias)),
                               static_cast<std::uint8_t>(Clamp(green + bias)),
                               static_cast<std::uint8_t>(Clamp(red + bias)), 0};
          result->SetRowPixel(out, ClosestClr(palette, colour), static_cast<std::uint32_t>(c));
        }
      },
      false);
}
