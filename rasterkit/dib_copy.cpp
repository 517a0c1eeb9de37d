// DIBitmap_cl::CopyFrom: a window of one bitmap into a place of another, across depths and
// palettes, in memory or in backing files. Pixels are copied one to one; a whole-width copy between
// equal layouts is one block, everything else goes row by row.
#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

namespace {

// Whether pixel indices of the source must be translated to mean the same colours here.
bool RelationNeeded(const DIBitmap_cl& target, const DIBitmap_cl& source, const std::uint16_t* relation) {
  if (target.BitCount() == 24 || source.BitCount() == 24) return false;
  if (relation || target.GetDIBnumColors() != source.GetDIBnumColors()) return true;
  return std::memcmp(target.GetDIBpalette(), source.GetDIBpalette(), 4 * std::size_t{target.GetDIBnumColors()}) != 0;
}

}  // namespace

void DIBitmap_cl::CopyFrom(DIBitmap_cl& source, const std::uint16_t* relation, const RGBQUAD* fill, std::uint32_t sx,
                           std::uint32_t sy, std::uint32_t width, std::uint32_t height, std::uint32_t dx,
                           std::uint32_t dy, std::uint8_t operation) {
  const HPalette_cl palette(numColors_, palette_.data());
  CheckSizes(dx, dy, true, width, height);
  if (sx >= source.DIBwidth() || sy >= source.DIBheight()) throw NXRS_Err_cl(NXRS_CORNER_OUTSIDE, "CheckSizes");
  const std::uint32_t uncoveredWidth =
      sx + std::uint64_t{width} > source.DIBwidth() ? sx + width - source.DIBwidth() : 0;
  const std::uint32_t uncoveredHeight =
      sy + std::uint64_t{height} > source.DIBheight() ? sy + height - source.DIBheight() : 0;
  width -= uncoveredWidth;
  height -= uncoveredHeight;
  const bool relate = RelationNeeded(*this, source, relation);

  // One block when the rows are laid out alike and no pixel changes on the way. A band buffer
  // would hold rows that the file does not have yet, so files take part only without one.
  const bool sourceMemory = !source.IsFileBacked(), targetMemory = !IsFileBacked();
  const bool block = (sourceMemory || targetMemory) && sx == 0 && dx == 0 && width == source.DIBwidth() &&
                     width == DIBwidth() && rowStride_ == source.rowStride_ && BitCount() == source.BitCount() &&
                     !relate && operation == 0 && !source.HasBandBuffer() && !HasBandBuffer();
  if (block) {
    const std::size_t bytes = std::size_t{rowStride_} * height;
    if (sourceMemory && targetMemory) {
      std::memcpy(pixels_.get() + std::size_t{dy} * rowStride_, source.pixels_.get() + std::size_t{sy} * rowStride_,
                  bytes);
    } else if (targetMemory) {
      if (DIBread(source.fileHandle_, source.DIBfilePos(sy, 0), pixels_.get() + std::size_t{dy} * rowStride_, bytes) !=
          bytes)
        throw NXRS_Err_cl(NXRS_SHORT_READ, "CopyFrom");
    } else if (DIBwrite(fileHandle_, DIBfilePos(dy, 0), source.pixels_.get() + std::size_t{sy} * rowStride_, bytes) !=
               bytes) {
      throw NXRS_Err_cl(NXRS_SHORT_WRITE, "CopyFrom");
    }
  } else {
    RAII_SystemFunc progress(hostWindow_);
    const float step = RAII_SystemFunc::Step(height);
    std::vector<std::uint16_t> built;
    if (relate && !relation) {
      built.resize(source.numColors_);
      ColorMap(numColors_, palette_.data(), source.numColors_, source.palette_.data(), 0, built.data());
      relation = built.data();
    }
    // The table has one entry per source colour; an index past the palette has none.
    const auto related = [&](const Pixel_un& p) {
      return Pixel_un::FromIndex(p.Index() < source.numColors_ ? static_cast<std::uint8_t>(relation[p.Index()]) : 0);
    };
    const bool sameDepth = BitCount() == source.BitCount();
    std::vector<std::uint8_t> sourceRow = source.InitRow(width);
    std::vector<std::uint8_t> targetRow = sameDepth ? std::vector<std::uint8_t>() : InitRow(width);
    std::vector<std::uint8_t>& stored = sameDepth ? sourceRow : targetRow;
    for (std::uint32_t i = 0; i < height; ++i) {
      const unsigned percent = RAII_SystemFunc::Percent(i + 1, step);
      progress(percent);
      source.GetRow(sy + i, sx, width, static_cast<std::uint32_t>(sourceRow.size()), sourceRow.data());
      for (std::uint32_t c = 0; c < width && (relate || !sameDepth); ++c) {
        const Pixel_un p = source.GetRowPixel(sourceRow.data(), c);
        Pixel_un q = p;
        if (relate)
          q = related(p);
        else if (source.BitCount() == 24 && BitCount() != 24)
          q = Pixel_un::FromIndex(static_cast<std::uint8_t>(ClosestRGBQUAD(palette, source.GetPixelClr(p))));
        else if (BitCount() == 24)
          q = Pixel_un::FromColour(source.GetPixelClr(p));
        SetRowPixel(stored.data(), q, c);
      }
      PutRow(static_cast<std::uint32_t>(stored.size()), stored.data(), width, dy + i, dx, palette, operation, &source);
      progress(percent);
    }
  }
  const RGBQUAD background = fill ? *fill : RGBQUAD{0, 0, 0, 0};
  if (uncoveredWidth) SetDIBpixels(background, dx + width, dy, uncoveredWidth, height, 0);
  if (uncoveredHeight) SetDIBpixels(background, dx, dy + height, width + uncoveredWidth, uncoveredHeight, 0);
}

void DIBitmap_cl::CopyFrom(DIBitmap_cl& source, const std::uint16_t* relation, std::uint8_t, const RGBQUAD* fill,
                           double x, double y, double width, double height, double destinationX, double destinationY,
                           std::uint8_t) {
  std::uint32_t sx, sy, sw, sh;
  source.ConvertToPix(x - source.originX_, y - source.originY_, width, height, sx, sy, sw, sh);
  const auto dx = static_cast<std::uint32_t>(Round(destinationX / pixelSizeX_));
  const auto dy = static_cast<std::uint32_t>(Round(destinationY / pixelSizeY_));
  CopyFrom(source, relation, fill, sx, sy, sw, sh, dx, dy, 0);
}
