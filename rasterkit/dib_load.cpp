// DIBitmap_cl::LoadFromFile: a bitmap from the pixel window of an uncompressed BMP file at 1, 4, 8
// or 24 bits. The library reads the layout it writes: the 14-byte file header, the 40-byte header,
// the palette, and the bottom-up rows directly after it. A file that does not hold what its header
// claims is refused before any pixel memory is taken.
#include <sys/stat.h>

#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"

// Opens a BMP file, checks its headers and size, and then keeps the file as storage, reads a
// window of it into memory, or takes the description alone. The order matters: header_ first
// describes the whole file, which the window check and the side file need, and is then set again
// to the window's size. From there on the file's own width and height travel as arguments. The
// open handle stays with the bitmap in DIB_ON_FILE mode and is closed in the others.
DIBitmap_cl::DIBitmap_cl(const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x,
                         std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  LoadFromFile(fileName, mode, fill, x, y, width, height);
}

// The bands depend on the file's depth and size, so a temporary description-only bitmap does the
// sum; a file that cannot be opened or is refused throws from its constructor.
void DIBitmap_cl::FitToMemPartsSizes(const NxString& fileName, std::uint32_t first, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t& budget,
                                     std::vector<DIBpartsSizes_st>& bands) {
  const DIBitmap_cl header(fileName, DIB_INFO_ONLY, nullptr, 0, 0, 0, 0);
  header.FitToMemPartsSizes(first, width, height, budget, bands);
}

void DIBitmap_cl::ReadFileHeaders(const NxString& fileName, std::uint32_t& fileWidth, std::uint32_t& fileHeight) {
  std::uint8_t fileHeader[14];
  if (DIBread(fileHandle_, 0, fileHeader, sizeof fileHeader) != sizeof fileHeader)
    throw NXRS_Err_cl(NXRS_SHORT_READ, "LoadFromFile");
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
  BITMAPINFOHEADER h;
  if (DIBread(fileHandle_, 14, &h, sizeof h) != sizeof h) throw NXRS_Err_cl(NXRS_SHORT_READ, "LoadFromFile");
  const auto bits = static_cast<std::uint8_t>(h.biBitCount);
  // Tested on the full 16-bit field, because bits keeps just the low byte: a depth of 264 would
  // pass there as 8.
  const bool depth = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24;
  // Top-down files (negative height) and empty images are not of the layout this library writes.
  if (h.biCompression != 0 || !depth || h.biWidth <= 0 || h.biHeight <= 0)
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
  // Zero colours used means the full palette of the depth, 256 at 8 bits and none at 24. The limit
  // is tested before the cast to 16 bits, which would turn 65792 into 256.
  const std::uint32_t colours = h.biClrUsed ? h.biClrUsed : BasePalSize(bits);
  if (colours > 256) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
  fileWidth = static_cast<std::uint32_t>(h.biWidth);
  fileHeight = static_cast<std::uint32_t>(h.biHeight);
  try {
    SetHeader(fileWidth, fileHeight, bits, static_cast<std::uint16_t>(colours), nullptr);
  } catch (const NXRS_Err_cl&) {
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
  }
  header_.biXPelsPerMeter = h.biXPelsPerMeter;
  header_.biYPelsPerMeter = h.biYPelsPerMeter;
  // With an empty palette the count is zero, and DIBread returns 0 without touching the file, so
  // the comparison still holds.
  const std::size_t paletteBytes = 4 * palette_.size();
  if (DIBread(fileHandle_, 54, palette_.data(), paletteBytes) != paletteBytes)
    throw NXRS_Err_cl(NXRS_SHORT_READ, "LoadFromFile");
  struct stat info;
  if (::fstat(fileHandle_, &info) != 0 ||
      static_cast<std::uint64_t>(info.st_size) < DIBfileBeginPos() + header_.biSizeImage)
    throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
  // ReadAuxFile derives the side file's name from this, so it has to be set before that call.
  fileName_ = fileName;
}

void DIBitmap_cl::LoadFromFile(const NxString& fileName, DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x,
                               std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  FreePrms();
  fileHandle_ = fileName.len() ? DIBopen(fileName) : -1;
  if (fileHandle_ < 0) throw NXRS_Err_cl(NXRS_OPEN, "LoadFromFile");
  try {
    std::uint32_t fileWidth, fileHeight;
    ReadFileHeaders(fileName, fileWidth, fileHeight);
    CheckSizes(x, y, false, width, height);
    const bool whole = x == 0 && y == 0 && width == fileWidth && height == fileHeight;
    // A file-backed bitmap uses the file's rows where they lie, so its header must describe the
    // whole image.
    if (mode == DIB_ON_FILE && !whole) throw NXRS_Err_cl(NXRS_BAD_ARGUMENT, "LoadFromFile");
    ReadAuxFile(fileWidth, fileHeight, width, height);
    // ReadAuxFile has set the origin of the whole image; the window's corner is added afterwards.
    // With origin 1000, pixel size 0.5 and x 20 the window begins at 1010.
    originX_ += x * pixelSizeX_;
    originY_ += y * pixelSizeY_;
    SetHeader(width, height, BitCount(), numColors_, palette_.data());
    LoadFilePixels(mode, fill, x, y, fileWidth, fileHeight);
  } catch (...) {
    // When the constructor throws, no destructor runs for this object, so what was taken so far
    // has to be released here.
    FreePrms();
    throw;
  }
}

void DIBitmap_cl::LoadFilePixels(DIB_create_en mode, const RGBQUAD* fill, std::uint32_t x, std::uint32_t y,
                                 std::uint32_t fileWidth, std::uint32_t fileHeight) {
  if (mode == DIB_ON_FILE) {
    InitFunctionPntrs(false);
    return;
  }
  if (mode != DIB_INFO_ONLY) {
    InitFunctionPntrs(true);
    AllocatePixels();
  }
  if (mode == DIB_LOADED) {
    // The whole image has the same row layout in file and memory, so one read fills it. A narrower
    // window's rows are not adjacent in the file and must be picked out row by row.
    if (x == 0 && y == 0 && DIBwidth() == fileWidth && DIBheight() == fileHeight) {
      if (DIBread(fileHandle_, DIBfileBeginPos(), pixels_.get(), header_.biSizeImage) != header_.biSizeImage)
        throw NXRS_Err_cl(NXRS_SHORT_READ, "LoadFromFile");
    } else {
      // The whole file as a description-only bitmap that reads this bitmap's open file.
      DIBitmap_cl file;
      file.SetHeader(fileWidth, fileHeight, BitCount(), numColors_, palette_.data());
      file.fileHandle_ = fileHandle_;
      file.InitFunctionPntrs(false);
      // Declared after file, so it is destroyed first, also when CopyFrom throws, and file's own
      // destructor no longer sees the handle.
      struct Lend {
        DIBitmap_cl& file;
        ~Lend() { file.fileHandle_ = -1; }  // the handle is this bitmap's to close
      } lend{file};
      CopyFrom(file, nullptr, fill, x, y, DIBwidth(), DIBheight(), 0, 0, 0);
    }
  }
  DIBclose(fileHandle_);
  // The pixels no longer depend on the file. Without a name IsOwnFile answers false, so a later
  // save under the old name creates the file anew.
  fileName_.Clear();
  if (mode >= DIB_FILLED) SetDIBpixels(fill ? *fill : RGBQUAD{0, 0, 0, 0}, 0, 0, 0, 0, 0);
}

// One unit per pixel with the origin at zero, the placement for which WriteAuxFile writes no side
// file.
void DIBitmap_cl::InitAuxPrms(std::uint32_t width, std::uint32_t height) {
  originX_ = originY_ = 0;
  pixelSizeX_ = pixelSizeY_ = 1;
  worldWidth_ = width;
  worldHeight_ = height;
}

void DIBitmap_cl::ReadAuxFile(std::uint32_t fileWidth, std::uint32_t fileHeight, std::uint32_t width,
                              std::uint32_t height) {
  InitAuxPrms(width, height);
  int handle = DIBopen(AuxFileName(fileName_));
  if (handle < 0) return;
  AuxPrms_st prms;
  const bool read = DIBread(handle, 0, &prms, sizeof prms) == sizeof prms;
  DIBclose(handle);
  // A side file of another size of image is not this file's.
  if (!read || fileWidth * prms.pixelSizeX != prms.worldWidth || fileHeight * prms.pixelSizeY != prms.worldHeight)
    return;
  originX_ = prms.originX;
  originY_ = prms.originY;
  pixelSizeX_ = prms.pixelSizeX;
  pixelSizeY_ = prms.pixelSizeY;
  worldWidth_ = width * pixelSizeX_;
  worldHeight_ = height * pixelSizeY_;
}
