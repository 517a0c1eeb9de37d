// Raster image readers and the rotation's geometry. The pixels are written straight into the new
// bitmap's rows, so an image is held in memory once; a TIFF is read one strip at a time into one
// strip buffer reused for every strip.
#include "app/core/mapops/raster_loaders.h"

#include <QImage>
#include <QImageReader>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "planemath/numeric.h"
#include "planemath/plane_geometry.h"
#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"
#include "utils/exception.h"

namespace {

constexpr int kGreyLevels = 256;
constexpr std::uint8_t kIndexedBits = 8, kTrueColourBits = 24;
constexpr std::uint32_t kIndexedBytes = 1, kTrueColourBytes = 3;
// A colour map of 16-bit entries holds one of 256 or more; one of 8-bit entries none.
constexpr std::uint32_t kEightBitEntries = 256;
constexpr std::uint32_t kSixteenBitFull = 65535, kEightBitFull = 255;
constexpr double kMatrixPrecision = 0.001;
// The most pixel bytes a raster of the view may take, and the most bytes of pixels one stored byte
// can give under any compression a TIFF may use (deflate's best is about 1032, LZW's 4096 bytes
// of a 12-bit code) or pixels under JPEG's (a blank block of 64 in about a bit).
constexpr std::uint64_t kMostImageBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t kMostPacking = 4096;

[[noreturn]] void Refuse(const std::string& fileName, const char* reason) {
  throw Exception("Растерният файл '" + fileName + "' не може да бъде прочетен: " + reason);
}

std::vector<RGBQUAD> GreyRamp(bool minIsWhite) {
  std::vector<RGBQUAD> ramp(kGreyLevels);
  for (int i = 0; i < kGreyLevels; ++i) {
    const auto level = static_cast<std::uint8_t>(minIsWhite ? kGreyLevels - 1 - i : i);
    ramp[static_cast<std::size_t>(i)] = {level, level, level, 0};
  }
  return ramp;
}

// A bitmap at the origin with pixels of 1 by 1, its rows not yet written.
std::unique_ptr<DIBitmap_cl> NewImage(std::uint32_t width, std::uint32_t height, std::uint8_t bits,
                                      const std::vector<RGBQUAD>& palette) {
  DIBitmap_st description;
  description.width = width;
  description.height = height;
  description.bitCount = bits;
  description.colourCount = static_cast<std::uint16_t>(palette.size());
  description.palette = palette.empty() ? nullptr : palette.data();
  return std::make_unique<DIBitmap_cl>(description);
}

// Copies one top-down source row into the bitmap's row `row` counted from the top: rows are kept
// bottom-up, three-byte pixels turn from red, green, blue to blue, green, red, and the padding
// to 4 bytes is zeroed.
void PutRow(DIBitmap_cl& image, std::uint32_t row, const std::uint8_t* source, std::uint32_t bytes,
            std::uint32_t bytesPerPixel) {
  std::uint8_t* target = image.GetDIBdataRef() + std::uint64_t{image.DIBheight() - 1 - row} * image.RowBytes();
  if (bytesPerPixel == kTrueColourBytes) {
    for (std::uint32_t i = 0; i + 2 < bytes; i += kTrueColourBytes) {
      target[i] = source[i + 2];
      target[i + 1] = source[i + 1];
      target[i + 2] = source[i];
    }
  } else {
    std::memcpy(target, source, bytes);
  }
  std::memset(target + bytes, 0, image.RowBytes() - bytes);
}

// Closes the file however the read ends.
struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct TiffFree {
  void operator()(void* buffer) const { _TIFFfree(buffer); }
};

std::vector<RGBQUAD> TiffPalette(TIFF* tiff, std::uint16_t bitsPerSample, const std::string& fileName) {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) Refuse(fileName, "липсва палитра");
  const std::size_t count = std::size_t{1} << bitsPerSample;
  const bool sixteenBit = std::any_of(red, red + count, [](std::uint16_t v) { return v >= kEightBitEntries; }) ||
                          std::any_of(green, green + count, [](std::uint16_t v) { return v >= kEightBitEntries; }) ||
                          std::any_of(blue, blue + count, [](std::uint16_t v) { return v >= kEightBitEntries; });
  const auto level = [sixteenBit](std::uint16_t v) {
    return static_cast<std::uint8_t>(sixteenBit ? std::uint32_t{v} * kEightBitFull / kSixteenBitFull : v & 0xFF);
  };
  std::vector<RGBQUAD> palette(count);
  for (std::size_t i = 0; i < count; ++i) palette[i] = {level(blue[i]), level(green[i]), level(red[i]), 0};
  return palette;
}

}  // namespace

std::unique_ptr<DIBitmap_cl> LoadBmp(const std::string& fileName) {
  const NxString name(fileName.c_str());
  try {
    // The headers alone first: the library refuses a file shorter than the rows they claim.
    const DIBitmap_cl header(name, DIB_INFO_ONLY, nullptr, 0, 0, 0, 0);
    if (std::uint64_t{header.RowBytes()} * header.DIBheight() > kMostImageBytes)
      Refuse(fileName, "изображението е твърде голямо");
    return std::make_unique<DIBitmap_cl>(name, DIB_LOADED, nullptr, 0, 0, 0, 0);
  } catch (const NXRS_Err_cl&) {
    Refuse(fileName, "невалиден BMP или файлът е по-къс от изображението");
  }
}

std::unique_ptr<DIBitmap_cl> LoadJpeg(const std::string& fileName) {
  QImageReader reader(QString::fromStdString(fileName), "JPEG");
  const QSize size = reader.size();
  if (!size.isValid()) Refuse(fileName, "невалиден JPEG");
  const auto width = static_cast<std::uint32_t>(size.width());
  const auto height = static_cast<std::uint32_t>(size.height());
  // The header's size is checked before any pixel memory is taken: against what the view holds,
  // and against the file, of which a byte gives at most a few thousand pixels under any coding
  // (a decoder fills the rows a short file lacks, slowly, at any size it claims).
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels * kTrueColourBytes > kMostImageBytes) Refuse(fileName, "изображението е твърде голямо");
  std::error_code sizeError;
  const std::uint64_t fileSize = std::filesystem::file_size(fileName, sizeError);
  if (sizeError || fileSize * kMostPacking < pixels) Refuse(fileName, "файлът е по-къс от изображението");
  QImage decoded;
  if (!reader.read(&decoded) || decoded.width() != size.width() || decoded.height() != size.height())
    Refuse(fileName, "невалиден JPEG");
  std::unique_ptr<DIBitmap_cl> image;
  std::uint32_t bytesPerPixel = kTrueColourBytes;
  if (decoded.format() == QImage::Format_Grayscale8) {
    image = NewImage(width, height, kIndexedBits, GreyRamp(false));
    bytesPerPixel = kIndexedBytes;
  } else {
    decoded.convertTo(QImage::Format_RGB888);
    image = NewImage(width, height, kTrueColourBits, {});
  }
  for (std::uint32_t row = 0; row < height; ++row)
    PutRow(*image, row, decoded.constScanLine(static_cast<int>(row)), width * bytesPerPixel, bytesPerPixel);
  return image;
}

std::unique_ptr<DIBitmap_cl> LoadTiff(const std::string& fileName) {
  const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(fileName.c_str(), "r"));
  if (!tiff) Refuse(fileName, "файлът не може да бъде отворен");
  std::uint32_t width = 0, height = 0, rowsPerStrip = 0;
  std::uint16_t bitsPerSample = 1, samples = 1, photometric = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  if (width == 0 || height == 0) Refuse(fileName, "празно изображение");
  // Only whole bytes per pixel fit the rows: one (palette, grey) or three (RGB) of 8 bits, in
  // strips; anything else would be read past the rows it fills. Samples in planes of their own
  // give a scan line of one sample a pixel, which the sample count then refuses.
  if (TIFFIsTiled(tiff.get())) Refuse(fileName, "изображението е на плочки");
  const auto scanline = static_cast<std::uint64_t>(TIFFScanlineSize64(tiff.get()));
  const std::uint64_t bytesPerPixel = scanline / width;
  if (bitsPerSample != kIndexedBits || bytesPerPixel * width != scanline || bytesPerPixel != samples ||
      (bytesPerPixel != kIndexedBytes && bytesPerPixel != kTrueColourBytes))
    Refuse(fileName, "неподдържан формат на пикселите");
  const bool trueColour = bytesPerPixel == kTrueColourBytes;
  if (trueColour && photometric != PHOTOMETRIC_RGB) Refuse(fileName, "неподдържан цветови модел");

  // A strip the file holds no bytes of leaves its rows unread: such a file is refused before a
  // height it does not hold sizes the image. So is one whose strips cannot hold the rows its
  // header claims, uncompressed byte for byte, compressed at the most any method packs, and an
  // image beyond what the view holds in memory.
  rowsPerStrip = std::clamp(rowsPerStrip, std::uint32_t{1}, height);
  const std::uint64_t imageBytes = scanline * height;
  const std::uint32_t strips = TIFFNumberOfStrips(tiff.get());
  if (strips < (std::uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip) Refuse(fileName, "липсват ивици");
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
  // The reader may split one uncompressed strip into strips of its own sizes: the file's length
  // bounds them all.
  std::error_code sizeError;
  const std::uint64_t fileSize = std::filesystem::file_size(fileName, sizeError);
  std::uint64_t stored = 0;
  for (std::uint32_t strip = 0; strip < strips; ++strip) {
    const std::uint64_t count = TIFFGetStrileByteCount(tiff.get(), strip);
    if (count == 0) Refuse(fileName, "липсват ивици");
    if (sizeError || TIFFGetStrileOffset(tiff.get(), strip) + count > fileSize)
      Refuse(fileName, "файлът е по-къс от изображението");
    const std::uint64_t first = std::uint64_t{strip} * rowsPerStrip;
    const std::uint64_t rows = first < height ? std::min<std::uint64_t>(rowsPerStrip, height - first) : 0;
    if (compression == COMPRESSION_NONE && count < rows * scanline)
      Refuse(fileName, "файлът е по-къс от изображението");
    stored += count;
  }
  if (stored * kMostPacking < imageBytes) Refuse(fileName, "файлът е по-къс от изображението");
  if (imageBytes > kMostImageBytes) Refuse(fileName, "изображението е твърде голямо");

  std::vector<RGBQUAD> palette;
  if (photometric == PHOTOMETRIC_PALETTE)
    palette = TiffPalette(tiff.get(), bitsPerSample, fileName);
  else if (!trueColour)
    palette = GreyRamp(photometric == PHOTOMETRIC_MINISWHITE);
  std::unique_ptr<DIBitmap_cl> image = NewImage(width, height, trueColour ? kTrueColourBits : kIndexedBits, palette);

  const tmsize_t stripSize = TIFFStripSize(tiff.get());
  if (stripSize <= 0 || static_cast<std::uint64_t>(stripSize) < scanline * rowsPerStrip)
    Refuse(fileName, "невалиден размер на ивиците");
  const std::unique_ptr<std::uint8_t, TiffFree> strip(static_cast<std::uint8_t*>(_TIFFmalloc(stripSize)));
  if (!strip) throw Exception("Недъстатъчно памет");
  std::memset(strip.get(), 0, static_cast<std::size_t>(stripSize));
  for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
    const std::uint32_t rows = std::min(rowsPerStrip, height - first);
    const auto bytes = static_cast<tmsize_t>(scanline * rows);
    if (TIFFReadEncodedStrip(tiff.get(), TIFFComputeStrip(tiff.get(), first, 0), strip.get(), bytes) < 0)
      Refuse(fileName, "грешка при четене на ивица");
    for (std::uint32_t r = 0; r < rows; ++r)
      PutRow(*image, first + r, strip.get() + scanline * r, static_cast<std::uint32_t>(scanline),
             static_cast<std::uint32_t>(bytesPerPixel));
  }
  return image;
}

TrMatrix33_cl RotationAbout(const PlanePnt_st& centre, double degrees, bool clockwise) {
  TrMatrix33_cl matrix(kMatrixPrecision);
  const double angle = NXMU_DegToRad(clockwise ? -degrees : degrees);
  matrix.NXMU_Translate(-centre.x, -centre.y, true);
  matrix.NXMU_Rotate(angle, false);
  matrix.NXMU_Translate(centre.x, centre.y, false);
  return matrix;
}

double PickedAngle(const PlanePnt_st& p0, const PlanePnt_st& p1, const PlanePnt_st& p2) {
  const double a = PlanePnt_cl::NXMU_Dist(p2, p1), b = PlanePnt_cl::NXMU_Dist(p1, p0);
  const double c = PlanePnt_cl::NXMU_Dist(p2, p0);
  if (a == 0 || b == 0) throw Exception("Върхът на ъгъла съвпада с друга от посочените точки. Посочете ъгъла отново.");
  // Rounding may carry the cosine of a straight or a zero angle just past 1.
  const double cosine = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
  return NXMU_RadToDeg(std::acos(cosine));
}
