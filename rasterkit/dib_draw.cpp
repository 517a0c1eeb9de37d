// DIBitmap_cl: drawing on a QPainter device. A pixel window is stretched onto a device rectangle
// without smoothing (colour on colour); pixels in memory are drawn in one stretch straight from
// their rows, file-backed bitmaps and very large windows band by band. A window reaching past the
// image draws the part that covers it, on the device rectangle's matching part.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

namespace {

// Above this many pixels a window in memory is drawn in bands too.
constexpr std::uint64_t kOneStretchPixels = 128000000;
constexpr std::uint32_t kBandBudget = 300000;

// The colour table of a palette bitmap, every index of the depth defined.
QList<QRgb> ColourTable(const DIBitmap_cl& bitmap) {
  QList<QRgb> table(bitmap.BitCount() == 1 ? 2 : 256, qRgb(0, 0, 0));
  for (std::uint16_t i = 0; i < bitmap.GetDIBnumColors() && i < table.size(); ++i) {
    const RGBQUAD& c = bitmap.GetDIBpalette()[i];
    table[i] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  return table;
}

// Rows first..first + count - 1 of a bitmap in memory as an image, top row of the image being the
// bottom row of the bitmap. The image shares the rows; only 4 bits, which the device cannot read,
// are widened into a copy.
QImage RowsImage(DIBitmap_cl& bitmap, std::uint32_t first, std::uint32_t count) {
  const auto width = static_cast<int>(bitmap.DIBwidth());
  const auto stride = static_cast<qsizetype>(bitmap.RowBytes());
  const std::uint8_t* rows = bitmap.GetDIBdataRef() + std::size_t{first} * bitmap.RowBytes();
  switch (bitmap.BitCount()) {
    case 24: return QImage(rows, width, static_cast<int>(count), stride, QImage::Format_BGR888);
    case 8:
    case 1: {
      QImage image(rows, width, static_cast<int>(count), stride,
                   bitmap.BitCount() == 8 ? QImage::Format_Indexed8 : QImage::Format_Mono);
      image.setColorTable(ColourTable(bitmap));
      return image;
    }
    default: {
      QImage image(width, static_cast<int>(count), QImage::Format_Indexed8);
      image.setColorTable(ColourTable(bitmap));
      for (std::uint32_t r = 0; r < count; ++r) {
        const std::uint8_t* in = rows + std::size_t{r} * bitmap.RowBytes();
        std::uint8_t* out = image.scanLine(static_cast<int>(r));
        for (int c = 0; c < width; ++c) out[c] = (c % 2 ? in[c / 2] : in[c / 2] >> 4) & 0x0F;
      }
      return image;
    }
  }
}

// Stretches columns [column, column + width) of the image onto the device rectangle between the
// device rows top and bottom; the image's first row goes to the bottom.
void Stretch(QPainter& dc, const QImage& image, std::uint32_t column, std::uint32_t width, int left, int right, int top,
             int bottom) {
  if (right <= left || bottom <= top) return;
  dc.save();
  dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Bitmap rows run upwards: mirror the device vertically about the rectangle's middle.
  dc.translate(0, top + bottom);
  dc.scale(1, -1);
  dc.drawImage(QRect(left, top, right - left, bottom - top), image,
               QRect(static_cast<int>(column), 0, static_cast<int>(width), image.height()));
  dc.restore();
}

int DeviceRound(double value) { return static_cast<int>(DIBitmap_cl::Round(value)); }

}  // namespace

void DIBitmap_cl::DIBdraw(QPainter* dc, const TUWindow& window, int dstX, int dstY, int dstWidth, int dstHeight) {
  // Signed: a view left of or below the image has its corner at negative pixels.
  const std::int64_t x = Round((window.XMin - originX_) / pixelSizeX_);
  const std::int64_t y = Round((window.YMin - originY_) / pixelSizeY_);
  const std::int64_t width = Round((window.XMax - window.XMin) / pixelSizeX_);
  const std::int64_t height = Round((window.YMax - window.YMin) / pixelSizeY_);
  if (width <= 0 || height <= 0 || width > UINT32_MAX || height > UINT32_MAX) return;
  DIBdraw(dc, x, y, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), dstX, dstY, dstWidth,
          dstHeight);
}

void DIBitmap_cl::DIBdraw(QPainter* dc, std::int64_t srcX, std::int64_t srcY, std::uint32_t srcWidth,
                          std::uint32_t srcHeight, int dstX, int dstY, int dstWidth, int dstHeight) {
  if (!dc || srcWidth == 0 || srcHeight == 0 || dstWidth <= 0 || dstHeight <= 0) return;
  // The part of the window on the image, and where it lies on the device.
  const std::int64_t c0 = std::max<std::int64_t>(srcX, 0);
  const std::int64_t c1 = std::min<std::int64_t>(srcX + srcWidth, DIBwidth());
  const std::int64_t r0 = std::max<std::int64_t>(srcY, 0);
  const std::int64_t r1 = std::min<std::int64_t>(srcY + srcHeight, DIBheight());
  if (c0 >= c1 || r0 >= r1) return;
  const double perColumn = double(dstWidth) / srcWidth, perRow = double(dstHeight) / srcHeight;
  const int left = DeviceRound(dstX + (c0 - srcX) * perColumn);
  const int right = DeviceRound(dstX + (c1 - srcX) * perColumn);
  const double bottom = dstY + dstHeight - (r0 - srcY) * perRow;
  const int top = DeviceRound(dstY + dstHeight - (r1 - srcY) * perRow);
  const auto column = static_cast<std::uint32_t>(c0), width = static_cast<std::uint32_t>(c1 - c0);
  const auto row = static_cast<std::uint32_t>(r0), rows = static_cast<std::uint32_t>(r1 - r0);

  if (!IsFileBacked() && pixels_ && std::uint64_t{width} * rows < kOneStretchPixels) {
    Stretch(*dc, RowsImage(*this, row, rows), column, width, left, right, top, DeviceRound(bottom));
    return;
  }
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "DIBdraw");
  std::uint32_t budget = kBandBudget;
  std::vector<DIBpartsSizes_st> bands;
  FitToMemPartsSizes(row, width, rows, budget, bands);
  if (bands.empty()) throw NXRS_Err_cl(NXRS_NO_DRAW_BANDS, "DIBdraw");
  RAII_SystemFunc progress(hostWindow_);
  const float step = RAII_SystemFunc::Step(static_cast<unsigned>(bands.size()));
  const double perBand = (bands.front().lastRow - bands.front().firstRow + 1) * perRow;
  int deviceBottom = DeviceRound(bottom);
  double position = bottom;
  for (std::size_t i = 0; i < bands.size() && top < deviceBottom; ++i) {
    const DIBpartsSizes_st& band = bands[i];
    // The last band takes exactly what is left of the rectangle.
    position = i + 1 == bands.size() ? top : position - perBand;
    const auto part = QuietWindow(column, band.firstRow, width, band.lastRow - band.firstRow + 1);
    const int bandTop = DeviceRound(position);
    Stretch(*dc, RowsImage(*part, 0, part->DIBheight()), 0, width, left, right, bandTop, deviceBottom);
    deviceBottom = bandTop;
    progress(RAII_SystemFunc::Percent(static_cast<unsigned>(i + 1), step));
  }
}

QImage DIBitmap_cl::CreateDIBhandle() const {
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "CreateDIBhandle");
  if (header_.biSizeImage > 65520) throw NXRS_Err_cl(NXRS_TOO_LARGE, "CreateDIBhandle");
  if (IsFileBacked()) return {};
  auto& self = const_cast<DIBitmap_cl&>(*this);  // the shared rows are only read
  return RowsImage(self, 0, DIBheight()).mirrored(false, true).convertToFormat(QImage::Format_RGB32);
}

std::vector<std::uint8_t> DIBitmap_cl::GetDIBbmi() const {
  std::vector<std::uint8_t> block(BmiSize());
  std::memcpy(block.data(), &header_, sizeof header_);
  // A true-colour bitmap has no palette: nothing to copy, and no pointer to copy from.
  if (!palette_.empty()) std::memcpy(block.data() + sizeof header_, palette_.data(), 4 * palette_.size());
  return block;
}
