// DIBitmap_cl: new bitmaps of another colour depth made from a whole bitmap, in memory or in a new
// BMP file. Pixels are converted one to one, row by row through the band buffers of file-backed
// bitmaps; palettes are related once per call, never per pixel. A failed conversion leaves neither
// a result nor its file.
#include "rasterkit/band_lease.h"
#include "rasterkit/dibitmap.h"
#include "rasterkit/hpalette.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/raii_system_func.h"

void DIBitmap_cl::DropResult(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  result.reset();
  if (fileName.len()) DeleteDIB(fileName);
}

void DIBitmap_cl::ConvertRows(std::uint8_t bitCount, std::uint16_t colourCount, const RGBQUAD* palette,
                              std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName,
                              const std::function<void(std::uint32_t, const std::uint8_t*, std::uint8_t*)>& convertRow,
                              bool readRows) {
  result.reset();
  if (!HasStorage()) throw NXRS_Err_cl(NXRS_NO_STORAGE, "DIBitmap_cl");
  // Refused before anything is made: a failure deletes the named file.
  RefuseSourceFile(*this, fileName, "DIBitmap_cl");
  try {
    result = std::make_unique<DIBitmap_cl>(*this, fileName, bitCount, colourCount, palette);
    const BandLease sourceBand(*this);
    BandLease resultBand(*result);
    RAII_SystemFunc progress(hostWindow_);
    const float step = RAII_SystemFunc::Step(DIBheight());
    std::vector<std::uint8_t> in = readRows ? InitRow(DIBwidth()) : std::vector<std::uint8_t>(),
                              out = result->InitRow(DIBwidth());
    const auto inBytes = static_cast<std::uint32_t>(in.size()), outBytes = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t y = 0; y < DIBheight(); ++y) {
      if (readRows) GetRow(y, 0, DIBwidth(), inBytes, in.data());
      convertRow(y, readRows ? in.data() : nullptr, out.data());
      result->PutRow(outBytes, out.data(), DIBwidth(), y, 0, nullptr, 0, this);
      progress(RAII_SystemFunc::Percent(y + 1, step));
    }
    resultBand.Release();  // the last band reaches the file, or the failure is reported
  } catch (...) {
    DropResult(result, fileName);
    throw;
  }
}

void DIBitmap_cl::Convert(std::uint8_t bitCount, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  if (bitCount == BitCount()) {
    result =
        std::make_unique<DIBitmap_cl>(*this, fileName, fileName.len() ? DIB_ON_FILE : DIB_LOADED, nullptr, 0, 0, 0, 0);
    return;
  }
  if (BitCount() == 24) {
    const std::vector<RGBQUAD> base = BasePalette(bitCount);
    ConvertFrom24(bitCount, static_cast<std::uint16_t>(base.size()), base.data(), result, fileName);
    return;
  }
  std::vector<RGBQUAD> palette = palette_;
  auto count = numColors_;
  // Fewer bits hold fewer colours: keep a well-spread choice of them.
  if (bitCount < BitCount() && BasePalSize(bitCount) < count) {
    ReducePalette(count, palette.data(), BasePalSize(bitCount));
    count = BasePalSize(bitCount);
  }
  Convert(bitCount, count, palette.data(), 0, 0, result, fileName);
}

void DIBitmap_cl::Convert(std::uint8_t bitCount, std::uint16_t colourCount, RGBQUAD* palette, std::uint16_t weight,
                          std::uint8_t optimise, std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  if (bitCount == 24) {
    ConvertTo24(result, fileName);
    return;
  }
  if (BitCount() == 24) {
    ConvertFrom24(bitCount, colourCount, palette, result, fileName);
    return;
  }
  result.reset();
  std::vector<std::uint16_t> relation(numColors_);
  ColorMap(colourCount, palette, numColors_, palette_.data(), weight, relation.data());
  std::vector<RGBQUAD> kept;
  if (optimise) {
    OptimPal(colourCount, palette, numColors_, relation.data(), kept);
    palette = kept.data();
    colourCount = static_cast<std::uint16_t>(kept.size());
  }
  // An index past the palette has no colour; it becomes the first target colour.
  std::uint8_t table[256] = {};
  for (std::uint16_t i = 0; i < numColors_; ++i) table[i] = static_cast<std::uint8_t>(relation[i]);
  const std::uint32_t width = DIBwidth();
  ConvertRows(bitCount, colourCount, palette, result, fileName,
              [&](std::uint32_t, const std::uint8_t* in, std::uint8_t* out) {
                for (std::uint32_t c = 0; c < width; ++c)
                  result->SetRowPixel(out, Pixel_un::FromIndex(table[GetRowPixel(in, c).Index()]), c);
              });
}

void DIBitmap_cl::ConvertTo24(std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  if (BitCount() == 24) {
    result = std::make_unique<DIBitmap_cl>(*this, NxString(), DIB_LOADED, nullptr, 0, 0, 0, 0);
    return;
  }
  const std::uint32_t width = DIBwidth();
  ConvertRows(24, 0, nullptr, result, fileName, [&](std::uint32_t, const std::uint8_t* in, std::uint8_t* out) {
    for (std::uint32_t c = 0; c < width; ++c)
      result->SetRowPixel(out, Pixel_un::FromColour(GetPixelClr(GetRowPixel(in, c))), c);
  });
}

void DIBitmap_cl::ConvertFrom24(std::uint8_t bitCount, std::uint16_t colourCount, const RGBQUAD* palette,
                                std::unique_ptr<DIBitmap_cl>& result, const NxString& fileName) {
  const HPalette_cl target(colourCount, palette);
  const std::uint32_t width = DIBwidth();
  ConvertRows(bitCount, colourCount, palette, result, fileName,
              [&](std::uint32_t, const std::uint8_t* in, std::uint8_t* out) {
                for (std::uint32_t c = 0; c < width; ++c)
                  result->SetRowPixel(out, result->ClosestClr(target, GetPixelClr(GetRowPixel(in, c))), c);
              });
}
