// DIBitmap_cl: construction, the description and placement, and the window arithmetic the other
// operations share.
#include "rasterkit/dibitmap.h"

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "rasterkit/nxrs_err.h"

// Builds a bitmap from a record, from a window of another bitmap, or as an unfilled sibling at
// another depth, and takes it apart again. SetHeader comes first on every building path, because
// placement, memory size and file layout are computed from the header it fills. Storage follows,
// either a memory block or a backing file, together with the routine table for the depth.
// CheckSizes, ConvertToPix and Round turn a caller's window into pixel bounds before pixels are
// copied. FreePrms is the common way back to the empty state, for the destructor, for reloading
// and after a failure.
DIBitmap_cl::DIBitmap_cl() = default;

DIBitmap_cl::DIBitmap_cl(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill,
                         std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  LoadFromDIB(source, fileName, mode, fill, x, y, width, height);
}

// The unnamed byte merely selects this overload. A size that rounds to 0 pixels is then taken by
// CheckSizes as running to the source's edge.
DIBitmap_cl::DIBitmap_cl(DIBitmap_cl& source, std::uint8_t, const NxString& fileName, DIB_create_en mode,
                         const RGBQUAD* fill, double x, double y, double width, double height) {
  std::uint32_t px, py, pw, ph;
  source.ConvertToPix(x, y, width, height, px, py, pw, ph);
  LoadFromDIB(source, fileName, mode, fill, px, py, pw, ph);
}

DIBitmap_cl::DIBitmap_cl(const DIBitmap_st& d) {
  CheckPalSize(d.bitCount, d.colourCount);
  SetHeader(d.width, d.height, d.bitCount, d.colourCount, d.palette);
  originX_ = d.originX;
  originY_ = d.originY;
  pixelSizeX_ = d.pixelSizeX;
  pixelSizeY_ = d.pixelSizeY;
  worldWidth_ = d.width * d.pixelSizeX;
  worldHeight_ = d.height * d.pixelSizeY;
  AllocatePixels();
  // Copies whole stored rows, so the record's rows must be padded to 4 bytes as well. Without
  // pixels the new memory stays uninitialised.
  if (d.pixels) std::memcpy(pixels_.get(), d.pixels, header_.biSizeImage);
  InitFunctionPntrs(true);
}

DIBitmap_cl::DIBitmap_cl(const DIBitmap_cl& source, const NxString& fileName, std::uint8_t bitCount,
                         std::uint16_t colourCount, const RGBQUAD* palette) {
  CheckPalSize(bitCount, colourCount);
  // The destructor does not run for a constructor that throws, so the handler has to close a file
  // opened here.
  try {
    SetHeader(source.DIBwidth(), source.DIBheight(), bitCount, colourCount, palette);
    CopyPlacement(source);
    if (fileName.len()) {
      RefuseSourceFile(source, fileName, "DIBitmap_cl");
      InitFunctionPntrs(false);
      CreateBackingFile(fileName);
    } else {
      AllocatePixels();
      InitFunctionPntrs(true);
    }
  } catch (...) {
    FreePrms();
    throw;
  }
}

DIBitmap_cl::~DIBitmap_cl() { FreePrms(); }

// Forgets the file handle without closing it and drops the band without writing it, so FreePrms
// does both beforehand.
void DIBitmap_cl::InitNullPrms() {
  numColors_ = 0;
  rowStride_ = 0;
  originX_ = originY_ = pixelSizeX_ = pixelSizeY_ = worldWidth_ = worldHeight_ = 0;
  header_ = {};
  palette_.clear();
  pixels_.reset();
  fileHandle_ = -1;
  fileName_.Clear();
  hostWindow_ = nullptr;
  bands_.clear();
  currentBand_ = -1;
  bandWritten_ = false;
  inMemory_ = true;
  routines_ = nullptr;
}

void DIBitmap_cl::FreePrms() {
  try {
    // Must come before DIBclose, since a band with unwritten pixels goes back through the open
    // handle.
    ClearBuffer();
  } catch (...) {
    // Freeing cannot fail; callers that must know that the last band reached the file call
    // ClearBuffer themselves first.
  }
  DIBclose(fileHandle_);
  InitNullPrms();
}

// Unpadded bytes, rounded up to whole ones: 9 pixels of 1 bit give (9 + 7) / 8 = 2. The 64-bit sum
// keeps a width near 2^32 from wrapping when 7 or 1 is added. An unknown depth gives 0.
std::uint32_t DIBitmap_cl::RowBytes(std::uint8_t bitCount, std::uint32_t width) {
  switch (bitCount) {
    case 1: return static_cast<std::uint32_t>((std::uint64_t{width} + 7) / 8);
    case 4: return static_cast<std::uint32_t>((std::uint64_t{width} + 1) / 2);
    case 8: return width;
    case 24: return static_cast<std::uint32_t>(std::uint64_t{width} * 3);
    default: return 0;
  }
}

// Rounds up to the next multiple of 4, as BMP rows require: 5 pixels of 24 bits take 15 bytes,
// stored as 16.
std::uint32_t DIBitmap_cl::RowBytesAlignedLong(std::uint8_t bitCount, std::uint32_t width) {
  return static_cast<std::uint32_t>((std::uint64_t{RowBytes(bitCount, width)} + 3) / 4 * 4);
}

// SetHeader stores 0 in biClrUsed for a palette of the depth's full size, so 0 has to fall back to
// that size here.
std::uint16_t DIBitmap_cl::NumColors() const {
  if (header_.biClrUsed) return static_cast<std::uint16_t>(header_.biClrUsed);
  return BasePalSize(BitCount());
}

void DIBitmap_cl::SetHeader(std::uint32_t width, std::uint32_t height, std::uint8_t bitCount, std::uint16_t colourCount,
                            const RGBQUAD* palette) {
  // Rows of 3 x 2^31 bytes and images past 4 GiB have no BMP header to describe them.
  const std::uint64_t stride = (std::uint64_t{RowBytes(bitCount, width)} + 3) / 4 * 4;
  // Both checks precede the first assignment, so refused arguments leave the members untouched.
  if (BasePalSize(bitCount) == 0 && bitCount != 24) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "DIBitmap_cl");
  // The header's width and height are signed 32-bit fields and its image size is an unsigned one:
  // 70000 x 70000 pixels of 8 bits need 4,900,000,000 bytes and are refused.
  if (width > INT32_MAX || height > INT32_MAX || stride * height > UINT32_MAX)
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "DIBitmap_cl");
  numColors_ = colourCount;
  rowStride_ = static_cast<std::uint32_t>(stride);
  // A null palette gives an empty range, and the resize then makes all entries black. Otherwise
  // the pointer must supply colourCount entries.
  palette_.assign(palette, palette + (palette ? colourCount : 0));
  palette_.resize(colourCount, RGBQUAD{0, 0, 0, 0});
  header_ = {};
  header_.biSize = sizeof(BITMAPINFOHEADER);
  header_.biWidth = static_cast<std::int32_t>(width);
  header_.biHeight = static_cast<std::int32_t>(height);
  header_.biPlanes = 1;
  header_.biBitCount = bitCount;
  header_.biSizeImage = static_cast<std::uint32_t>(stride * height);
  header_.biClrUsed = (bitCount == 24 || colourCount == BasePalSize(bitCount)) ? 0 : colourCount;
}

// Needs SetHeader first, because the world size is computed from this bitmap's own width and
// height.
void DIBitmap_cl::CopyPlacement(const DIBitmap_cl& source) {
  originX_ = source.originX_;
  originY_ = source.originY_;
  pixelSizeX_ = source.pixelSizeX_;
  pixelSizeY_ = source.pixelSizeY_;
  worldWidth_ = DIBwidth() * pixelSizeX_;
  worldHeight_ = DIBheight() * pixelSizeY_;
}

void DIBitmap_cl::AllocatePixels() {
  pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(header_.biSizeImage);
  // Large images ask for huge pages: their first touch then faults once per 2 MB instead of once per
  // 4 KB, and reading them at scattered rows misses the address cache less. Only advice.
  constexpr std::uintptr_t kPage = 4096, kLarge = 8u << 20;
  // The 8 MiB threshold also ensures that whole pages lie between the rounded bounds below.
  if (header_.biSizeImage < kLarge) return;
  // madvise needs a page-aligned start. Rounding the start up and the end down keeps the advice
  // off neighbouring memory: 0x1010 becomes 0x2000.
  const auto begin = (reinterpret_cast<std::uintptr_t>(pixels_.get()) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(pixels_.get()) + header_.biSizeImage) & ~(kPage - 1);
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void DIBitmap_cl::RefuseSourceFile(const DIBitmap_cl& source, const NxString& name, const char* operation) {
  // Creating the result truncates its file: under the source's own name (however spelled) that
  // would destroy the pixels about to be copied.
  if (source.fileHandle_ < 0 || !source.fileName_.len()) return;
  // With an error code the comparison answers false instead of throwing when the named file does
  // not exist yet, so a new name passes.
  std::error_code error;
  if (std::filesystem::equivalent(static_cast<const char*>(name), static_cast<const char*>(source.fileName_), error))
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, operation);
}

void DIBitmap_cl::LoadFromDIB(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill,
                              std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  // The source must be another object, because this one is emptied before the source is read.
  FreePrms();
  // Replaces a size of 0 but does not clip: in a source 100 wide, x 90 with width 0 becomes 10,
  // while width 30 stays 30 with 20 columns outside.
  source.CheckSizes(x, y, false, width, height);
  if ((mode == DIB_ON_FILE || mode == DIB_LOADED) && !source.HasStorage())
    throw NXRS_Err_cl(NXRS_NO_STORAGE, "DIBitmap_cl");
  if (mode == DIB_ON_FILE && !fileName.len()) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "DIBitmap_cl");
  SetHeader(width, height, source.BitCount(), source.numColors_, source.palette_.data());
  // Keeps the source's own entry, since SetHeader would have turned an explicit full count into 0.
  header_.biClrUsed = source.header_.biClrUsed;
  pixelSizeX_ = source.pixelSizeX_;
  pixelSizeY_ = source.pixelSizeY_;
  originX_ = source.originX_ + x * pixelSizeX_;
  originY_ = source.originY_ + y * pixelSizeY_;
  worldWidth_ = width * pixelSizeX_;
  worldHeight_ = height * pixelSizeY_;
  hostWindow_ = source.hostWindow_;
  // Leaves the bitmap without pixels, file or routine table; QuietWindow relies on this and adds
  // memory and routines itself.
  if (mode == DIB_INFO_ONLY) return;
  try {
    LoadPixelsFromDIB(source, fileName, mode, fill, x, y);
  } catch (...) {
    FreePrms();
    throw;
  }
}

void DIBitmap_cl::LoadPixelsFromDIB(DIBitmap_cl& source, const NxString& fileName, DIB_create_en mode,
                                    const RGBQUAD* fill, std::uint32_t x, std::uint32_t y) {
  const std::uint32_t width = DIBwidth(), height = DIBheight();
  // Equal size and depth mean equal stride, so a whole image can be moved as one block instead of
  // row by row.
  const bool whole = x == 0 && y == 0 && width == source.DIBwidth() && height == source.DIBheight();
  if (mode == DIB_ON_FILE) {
    RefuseSourceFile(source, fileName, "DIBitmap_cl");
    InitFunctionPntrs(false);
    CreateBackingFile(fileName);
    // A file-backed source may have pixels_ too, but that is just its current band, so it must not
    // be written as the whole image.
    if (whole && source.pixels_ && !source.IsFileBacked()) {
      if (DIBwrite(fileHandle_, DIBfileBeginPos(), source.pixels_.get(), header_.biSizeImage) != header_.biSizeImage)
        throw NXRS_Err_cl(NXRS_SHORT_WRITE, "DIBitmap_cl");
    } else {
      CopyFrom(source, nullptr, fill, x, y, width, height, 0, 0, 0);
    }
    return;
  }
  InitFunctionPntrs(true);
  AllocatePixels();
  if (mode == DIB_LOADED) {
    // The fastest source that is complete is chosen: memory first, then the file. With a band
    // buffer the file may lack pixels not yet written back, so that case goes through CopyFrom.
    if (whole && !source.IsFileBacked()) {
      std::memcpy(pixels_.get(), source.pixels_.get(), header_.biSizeImage);
    } else if (whole && !source.HasBandBuffer()) {
      if (DIBread(source.fileHandle_, source.DIBfileBeginPos(), pixels_.get(), header_.biSizeImage) !=
          header_.biSizeImage)
        throw NXRS_Err_cl(NXRS_SHORT_READ, "DIBitmap_cl");
    } else {
      CopyFrom(source, nullptr, fill, x, y, width, height, 0, 0, 0);
    }
  } else if (mode >= DIB_FILLED) {
    SetDIBpixels(fill ? *fill : RGBQUAD{0, 0, 0, 0}, 0, 0, 0, 0, 0);
  }
}

void DIBitmap_cl::GetDIBprms(double& originX, double& originY, double& pixelSizeX, double& pixelSizeY,
                             double& worldWidth, double& worldHeight) const {
  originX = originX_;
  originY = originY_;
  pixelSizeX = pixelSizeX_;
  pixelSizeY = pixelSizeY_;
  worldWidth = worldWidth_;
  worldHeight = worldHeight_;
}

TUWindow DIBitmap_cl::GetDIBwind() const {
  return {originX_, originY_, originX_ + worldWidth_, originY_ + worldHeight_};
}

void DIBitmap_cl::GetAuxPrms(AuxPrms_st& prms) const {
  prms = {originX_, originY_, pixelSizeX_, pixelSizeY_, worldWidth_, worldHeight_};
}

void DIBitmap_cl::CheckSizes(std::uint32_t x, std::uint32_t y, bool clip, std::uint32_t& width,
                             std::uint32_t& height) const {
  const std::uint32_t w = DIBwidth(), h = DIBheight();
  // Must precede the subtractions below, which would wrap for a corner beyond the edge. An empty
  // bitmap therefore refuses every corner.
  if (x >= w || y >= h) throw NXRS_Err_cl(NXRS_CORNER_OUTSIDE, "CheckSizes");
  if (width == 0) width = w - x;
  if (height == 0) height = h - y;
  if (clip) {
    // Comparing with w - x avoids the sum x + width, which could overflow.
    if (width > w - x) width = w - x;
    if (height > h - y) height = h - y;
  }
}

std::int64_t DIBitmap_cl::Round(double value) {
  // Beyond the 64-bit range (and for NaN) no pixel can be meant; the far end stands in.
  constexpr double kLimit = 9.2e18;
  // The negated test also catches NaN, for which every comparison is false, so NaN ends at the
  // negative limit.
  if (!(value > -kLimit)) return -static_cast<std::int64_t>(kLimit);
  if (!(value < kLimit)) return static_cast<std::int64_t>(kLimit);
  // The cast cuts toward zero, so half is added away from zero first: 2.5 becomes 3 and -2.5
  // becomes -3.
  return static_cast<std::int64_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Takes distances from the origin, which is not subtracted here. With pixels of 0.5, a distance of
// 10.2 gives 20.4 and so pixel 20. Position and size are rounded separately.
void DIBitmap_cl::ConvertToPix(double dx, double dy, double dw, double dh, std::uint32_t& px, std::uint32_t& py,
                               std::uint32_t& pw, std::uint32_t& ph) const {
  px = static_cast<std::uint32_t>(Round(dx / pixelSizeX_));
  py = static_cast<std::uint32_t>(Round(dy / pixelSizeY_));
  pw = static_cast<std::uint32_t>(Round(dw / pixelSizeX_));
  ph = static_cast<std::uint32_t>(Round(dh / pixelSizeY_));
}

std::unique_ptr<DIBitmap_cl> DIBitmap_cl::QuietWindow(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                      std::uint32_t height) {
  // Takes over header, palette and placement without copying pixels, because a loading mode would
  // copy them while the host window is still set.
  auto window = std::make_unique<DIBitmap_cl>(*this, NxString(), DIB_INFO_ONLY, nullptr, x, y, width, height);
  // Has to be cleared before CopyFrom, so that the copy finds no host to report to.
  window->hostWindow_ = nullptr;
  window->AllocatePixels();
  window->InitFunctionPntrs(true);
  window->CopyFrom(*this, nullptr, nullptr, x, y, width, height, 0, 0, 0);
  return window;
}
