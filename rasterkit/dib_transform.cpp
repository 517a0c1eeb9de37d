// DIBitmap_cl: resampling through plane transformations. Every variant ends in MakeTransf, which
// places the new bitmap on the bounding box of the transformed area, inverts the transformation and
// samples the source at the centre of every new pixel, at the pixel the point falls in or, with
// smoothing, by a mean over neighbours. The sampling point moves by one addition per coordinate and
// pixel; a source in memory without smoothing is read straight from its rows.
#include <cmath>

#include "planemath/plane_geometry.h"
#include "rasterkit/band_lease.h"
#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"
#include "rasterkit/row_pixels.h"

namespace {

// The window's corners, in the order (min, min), (min, max), (max, max), (max, min).
PlanePnt_stArr Corners(const TUWindow& w) {
  PlanePnt_stArr corners;
  for (const PlanePnt_st& p : {PlanePnt_st{w.XMin, w.YMin}, PlanePnt_st{w.XMin, w.YMax}, PlanePnt_st{w.XMax, w.YMax},
                               PlanePnt_st{w.XMax, w.YMin}})
    corners.Add(p);
  return corners;
}

// Nearest-pixel sampling of one row from a source in memory, the depth known at compile time.
template <unsigned Bits>
void SampleRow(const std::uint8_t* pixels, std::uint32_t stride, double width, double height, double x, double y,
               double dx, double dy, std::uint32_t first, std::uint32_t count, const Pixel_un& background,
               std::uint8_t* out) {
  for (std::uint32_t c = first; c < first + count; ++c, x += dx, y += dy) {
    // Negative coordinates and NaN fail these tests, so truncation below meets only the image.
    const bool inside = x >= 0 && x < width && y >= 0 && y < height;
    const Pixel_un value =
        inside ? RowPixels<Bits>::Get(pixels + static_cast<std::size_t>(y) * stride, static_cast<std::uint32_t>(x))
               : background;
    RowPixels<Bits>::Set(out, value, c);
  }
}

using RowSampler = void (*)(const std::uint8_t*, std::uint32_t, double, double, double, double, double, double,
                            std::uint32_t, std::uint32_t, const Pixel_un&, std::uint8_t*);

// New pixels are sampled in tiles of this side. From a file-backed source the window under a tile
// is read once, where pixel by pixel through a band buffer a turned image would reload bands all
// along every row.
constexpr std::uint32_t kTile = 64;

RowSampler SamplerOf(std::uint8_t bits) {
  switch (bits) {
    case 1: return SampleRow<1>;
    case 4: return SampleRow<4>;
    case 8: return SampleRow<8>;
    default: return SampleRow<24>;
  }
}

constexpr double kOneThird = 1.0 / 3.0, kTwoThirds = 2.0 / 3.0;

// Where a coordinate falls in its pixel: the first index to take and whether the next is taken too.
struct Zone {
  std::int64_t first;
  bool both;
};

Zone ZoneOf(std::int64_t index, double fraction) {
  if (fraction < 0) {
    // Between -1 and 0: always the first row or column.
    fraction = 1 - fraction;
    index = -1;
  }
  if (fraction <= kOneThird) return {index, false};
  if (fraction >= kTwoThirds) return {index + 1, false};
  return {index, true};
}

}  // namespace

Pixel_un DIBitmap_cl::GetPixelDC(HPALETTE palette, double row, double column, const Pixel_un& background,
                                 const RGBQUAD& backgroundColour, std::uint8_t smooth) {
  if (smooth) return AproxPixel(palette, row, column, background, backgroundColour);
  if (!(row >= 0 && row < DIBheight() && column >= 0 && column < DIBwidth())) return background;
  return GetPixel(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

Pixel_un DIBitmap_cl::AproxPixel(HPALETTE palette, double row, double column, const Pixel_un& background,
                                 const RGBQUAD& backgroundColour) {
  const double ri = std::trunc(row), ci = std::trunc(column);
  if (!(ri >= 0 && ri < DIBheight() && ci >= 0 && ci < DIBwidth())) return background;
  const Zone r = ZoneOf(static_cast<std::int64_t>(ri), row - ri);
  const Zone c = ZoneOf(static_cast<std::int64_t>(ci), column - ci);
  const auto inside = [this](std::int64_t rr, std::int64_t cc) {
    return rr >= 0 && cc >= 0 && rr < DIBheight() && cc < DIBwidth();
  };
  if (!r.both && !c.both)
    return inside(r.first, c.first) ? GetPixel(static_cast<std::uint32_t>(r.first), static_cast<std::uint32_t>(c.first))
                                    : background;
  unsigned red = 0, green = 0, blue = 0, count = 0;
  for (std::int64_t rr = r.first; rr <= r.first + r.both; ++rr)
    for (std::int64_t cc = c.first; cc <= c.first + c.both; ++cc, ++count) {
      const RGBQUAD p = inside(rr, cc)
                            ? GetPixelClr(GetPixel(static_cast<std::uint32_t>(rr), static_cast<std::uint32_t>(cc)))
                            : backgroundColour;
      red += p.rgbRed;
      green += p.rgbGreen;
      blue += p.rgbBlue;
    }
  const unsigned shift = count == 4 ? 2 : 1;
  const RGBQUAD mean{static_cast<std::uint8_t>(blue >> shift), static_cast<std::uint8_t>(green >> shift),
                     static_cast<std::uint8_t>(red >> shift), 0};
  return ClosestClr(palette, mean);
}

void DIBitmap_cl::MakeTransf(TrMatrix33_cl& matrix, const PlanePnt_stArr& corners, std::unique_ptr<DIBitmap_cl>& result,
                             const NxString& fileName, const RGBQUAD* background, std::uint8_t smooth, double scaleX,
                             double scaleY) {
  result.reset();
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "MakeTransf");
  const HPalette_cl palette(numColors_, palette_.data());
  const RGBQUAD backgroundColour = background ? *background : RGBQUAD{0, 0, 0, 0};
  if (!(scaleX > 0)) scaleX = 1;
  if (!(scaleY > 0)) scaleY = 1;
  const PlaneBox_cl box(corners * matrix, 0.000001);
  const double psx = pixelSizeX_ * scaleX, psy = pixelSizeY_ * scaleY;

  // New pixel (c, r) -> the world point of its centre -> back through the transformation -> the
  // source's pixel coordinates (column, row), counted in the source's own pixel sizes.
  TrMatrix33_cl sampling;
  sampling.NXMU_Scale({psx, psy}, true);
  sampling.NXMU_Translate(box.NXMU_GetXmin() + psx / 2, box.NXMU_GetYmin() + psy / 2, false);
  matrix.NXMU_Reverse();
  sampling *= matrix;
  sampling.NXMU_Translate(-originX_, -originY_, false);
  sampling.NXMU_Scale({1 / pixelSizeX_, 1 / pixelSizeY_}, false);
  matrix = sampling;
  // A singular transformation failed above; an area thinner than half a pixel has no pixel.
  const double width = std::trunc(box.NXMU_Width() / psx + 0.5), height = std::trunc(box.NXMU_Height() / psy + 0.5);
  if (!(width >= 1 && height >= 1 && width <= INT32_MAX && height <= INT32_MAX))
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "MakeTransf");

  // Refused before anything is made: a failure deletes the named file.
  RefuseSourceFile(*this, fileName, "MakeTransf");
  try {
    DIBitmap_cl shape;
    shape.SetHeader(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), BitCount(), numColors_,
                    palette_.data());
    shape.originX_ = box.NXMU_GetXmin();
    shape.originY_ = box.NXMU_GetYmin();
    shape.pixelSizeX_ = psx;
    shape.pixelSizeY_ = psy;
    result = std::make_unique<DIBitmap_cl>(shape, fileName, BitCount(), numColors_, palette_.data());
    // New pixels are made tile by tile, so that the source pixels under a tile stay at hand in the
    // cache; a file-backed source is read window by window for them.
    const bool windows = IsFileBacked() && !HasBandBuffer();
    BandLease resultBand(*result);
    const Pixel_un backgroundValue = ClosestClr(palette, backgroundColour);
    RAII_SystemFunc progress(hostWindow_);
    const float step = RAII_SystemFunc::Step(result->DIBheight());
    const std::uint32_t width = result->DIBwidth(), height = result->DIBheight();
    std::vector<std::vector<std::uint8_t>> rows(std::min(kTile, height), result->InitRow(width));
    const auto byteCount = static_cast<std::uint32_t>(rows.front().size());
    const double dx = matrix(0, 0), dy = matrix(0, 1);
    // New pixels (r, first..first + count - 1) from `from`, whose pixel (0, 0) is source pixel (x0, y0).
    const auto sample = [&](DIBitmap_cl& from, double x0, double y0, std::uint32_t r, std::uint32_t first,
                            std::uint32_t count, std::uint8_t* out) {
      double x = matrix(2, 0) + r * matrix(1, 0) + first * dx - x0;
      double y = matrix(2, 1) + r * matrix(1, 1) + first * dy - y0;
      if (!smooth && !from.IsFileBacked() && from.pixels_) {
        SamplerOf(BitCount())(from.pixels_.get(), from.rowStride_, from.DIBwidth(), from.DIBheight(), x, y, dx, dy,
                              first, count, backgroundValue, out);
        return;
      }
      for (std::uint32_t c = first; c < first + count; ++c, x += dx, y += dy)
        result->SetRowPixel(out, from.GetPixelDC(palette, y, x, backgroundValue, backgroundColour, smooth), c);
    };
    for (std::uint32_t r0 = 0; r0 < height; r0 += static_cast<std::uint32_t>(rows.size())) {
      const auto strip = std::min(static_cast<std::uint32_t>(rows.size()), height - r0);
      for (std::uint32_t c0 = 0; c0 < width; c0 += kTile) {
        const std::uint32_t columns = std::min(kTile, width - c0);
        if (!windows) {
          for (std::uint32_t i = 0; i < strip; ++i) sample(*this, 0, 0, r0 + i, c0, columns, rows[i].data());
          continue;
        }
        // The source pixels under the tile's corners, two more around for the smoothing's neighbours.
        double xMin = HUGE_VAL, xMax = -HUGE_VAL, yMin = HUGE_VAL, yMax = -HUGE_VAL;
        for (const double rr : {double(r0), double(r0 + strip - 1)})
          for (const double cc : {double(c0), double(c0 + columns - 1)}) {
            const double x = matrix(2, 0) + rr * matrix(1, 0) + cc * dx, y = matrix(2, 1) + rr * matrix(1, 1) + cc * dy;
            xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
          }
        const double left = std::max(std::floor(xMin) - 2, 0.0),
                     right = std::min(std::floor(xMax) + 3, double(DIBwidth()));
        const double bottom = std::max(std::floor(yMin) - 2, 0.0),
                     top = std::min(std::floor(yMax) + 3, double(DIBheight()));
        if (!(left < right && bottom < top)) {
          for (std::uint32_t i = 0; i < strip; ++i)
            for (std::uint32_t c = c0; c < c0 + columns; ++c) result->SetRowPixel(rows[i].data(), backgroundValue, c);
          continue;
        }
        const auto window =
            QuietWindow(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(bottom),
                        static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(top - bottom));
        for (std::uint32_t i = 0; i < strip; ++i) sample(*window, left, bottom, r0 + i, c0, columns, rows[i].data());
      }
      for (std::uint32_t i = 0; i < strip; ++i) {
        result->PutRow(byteCount, rows[i].data(), width, r0 + i, 0, nullptr, 0, this);
        progress(RAII_SystemFunc::Percent(r0 + i + 1, step));
      }
    }
    resultBand.Release();  // the last band reaches the file, or the failure is reported
  } catch (...) {
    DropResult(result, fileName);
    throw;
  }
}

void DIBitmap_cl::TransfDIB(const TrMatrix33_cl& matrix, const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result,
                            std::uint8_t smooth, double pixelSizeX, double pixelSizeY, const NxString& fileName,
                            const RGBQUAD* background) {
  TrMatrix33_cl copy(matrix);
  MakeTransf(copy, Corners(window), result, fileName, background, smooth, pixelSizeX / pixelSizeX_,
             pixelSizeY / pixelSizeY_);
}

void DIBitmap_cl::TransfDIB(TrMatrix33_cl& matrix, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                            const RGBQUAD* background, std::uint8_t smooth, double scaleX, double scaleY) {
  MakeTransf(matrix, Corners(GetDIBwind()), result, fileName, background, smooth, scaleX, scaleY);
}

void DIBitmap_cl::TransfFitted(bool helmert, const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints,
                               const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                               const RGBQUAD* background, std::uint8_t smooth, double pixelSizeX, double pixelSizeY) {
  const char* name = helmert ? "TransfHelmertDIB" : "TransfAphineDIB";
  result.reset();
  if (sourcePoints.Count() < 3 || targetPoints.Count() != sourcePoints.Count())
    throw NXRS_Err_cl(NXRS_CONTROL_POINTS, name);
  TrMatrix33_cl fit;
  if (helmert)
    fit.NXMU_Helmert(sourcePoints, targetPoints);
  else
    fit.NXMU_Aphine(sourcePoints, targetPoints);
  // No window (both x limits 0): the area the control points span.
  const bool noWindow = window.XMin == 0 && window.XMax == 0;
  MakeTransf(fit, noWindow ? sourcePoints : Corners(window), result, fileName, background, smooth,
             pixelSizeX / pixelSizeX_, pixelSizeY / pixelSizeY_);
}

void DIBitmap_cl::TransfAphineDIB(const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints,
                                  const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result,
                                  const NxString& fileName, const RGBQUAD* background, std::uint8_t smooth,
                                  double pixelSizeX, double pixelSizeY) {
  TransfFitted(false, sourcePoints, targetPoints, window, result, fileName, background, smooth, pixelSizeX, pixelSizeY);
}

void DIBitmap_cl::TransfHelmertDIB(const PlanePnt_stArr& sourcePoints, const PlanePnt_stArr& targetPoints,
                                   const TUWindow& window, std::unique_ptr<DIBitmap_cl>& result,
                                   const NxString& fileName, const RGBQUAD* background, std::uint8_t smooth,
                                   double pixelSizeX, double pixelSizeY) {
  TransfFitted(true, sourcePoints, targetPoints, window, result, fileName, background, smooth, pixelSizeX, pixelSizeY);
}

void DIBitmap_cl::RotateDIB(double angle, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                            const RGBQUAD* background, std::uint8_t smooth, double scaleX, double scaleY) {
  TrMatrix33_cl rotation;
  rotation.NXMU_Rotate(angle, true);
  TransfDIB(rotation, result, fileName, background, smooth, scaleX, scaleY);
}

void DIBitmap_cl::StretchDIB(std::uint32_t width, std::uint32_t height, std::unique_ptr<DIBitmap_cl>& result,
                             const NxString& fileName, std::uint8_t smooth) {
  if (width == 0 || height == 0) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "StretchDIB");
  TrMatrix33_cl identity;
  TransfDIB(identity, result, fileName, nullptr, smooth, double(DIBwidth()) / width, double(DIBheight()) / height);
}
