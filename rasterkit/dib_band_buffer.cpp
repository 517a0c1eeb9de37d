// DIBitmap_cl: the band buffer of a file-backed bitmap. One band of consecutive rows is held in
// memory at a time; a band that was written to goes back to its place in the file before another
// takes the buffer or the buffer is dropped, so no written pixel is lost.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"

void DIBitmap_cl::FitToMemPartsSizes(std::uint32_t first, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t& budget, std::vector<DIBpartsSizes_st>& bands) const {
  bands.clear();
  if (width == 0) width = DIBwidth();
  if (height == 0) height = DIBheight();
  const std::uint32_t rowSize = RowBytesAlignedLong(BitCount(), width);
  if (budget == 0 || budget > kDefaultBudget) budget = kDefaultBudget;
  const std::uint32_t header = DIBheaderSize();
  budget = budget > header ? budget - header : 0;
  const std::uint64_t total = std::uint64_t{height} * rowSize;
  if (budget >= total) {
    budget = static_cast<std::uint32_t>(total);
    bands.push_back({first, first + height - 1, budget});
    return;
  }
  const std::uint32_t rowsPerBand = budget / rowSize;
  if (rowsPerBand == 0) throw NXRS_Err_cl(NXRS_NO_BAND, "FitToMemoryPartsSizes");
  const std::uint32_t count = (height + rowsPerBand - 1) / rowsPerBand;
  bands.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t begin = first + i * rowsPerBand;
    const std::uint32_t rows = std::min(rowsPerBand, height - i * rowsPerBand);
    bands.push_back({begin, begin + rows - 1, rows * rowSize});
  }
}

void DIBitmap_cl::InitBuffer(std::uint32_t& budget) {
  if (!IsFileBacked()) return;
  ClearBuffer();
  try {
    FitToMemPartsSizes(0, 0, 0, budget, bands_);
    if (fileHandle_ < 0) {
      fileHandle_ = DIBopen(fileName_);
      if (fileHandle_ < 0) throw NXRS_Err_cl(NXRS_OPEN, "SaveToFile");
    }
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(bands_.front().byteCount);
  } catch (...) {
    ReleaseBandBuffer();
    throw;
  }
}

void DIBitmap_cl::WriteBackBand(const char* operation) {
  if (currentBand_ < 0 || !bandWritten_) return;
  const DIBpartsSizes_st& band = bands_[static_cast<std::size_t>(currentBand_)];
  if (DIBwrite(fileHandle_, DIBfilePos(band.firstRow, 0), pixels_.get(), band.byteCount) != band.byteCount)
    throw NXRS_Err_cl(NXRS_SHORT_WRITE, operation);
  bandWritten_ = false;
}

void DIBitmap_cl::ActualizeBuffer(std::uint32_t& row, bool writeBack) {
  if (!HasBandBuffer()) throw NXRS_Err_cl(NXRS_NO_BAND_BUFFER, "ActualizeBuffer");
  if (currentBand_ >= 0) {
    const DIBpartsSizes_st& band = bands_[static_cast<std::size_t>(currentBand_)];
    if (row >= band.firstRow && row <= band.lastRow) {
      row -= band.firstRow;
      bandWritten_ = bandWritten_ || writeBack;
      return;
    }
  }
  // The first band whose last row is not below the row; the bands are in row order.
  const auto found = std::lower_bound(bands_.begin(), bands_.end(), row,
                                      [](const DIBpartsSizes_st& b, std::uint32_t r) { return b.lastRow < r; });
  if (found == bands_.end() || row < found->firstRow) throw NXRS_Err_cl(NXRS_PIXEL_OUTSIDE, "ActualizeBuffer");
  WriteBackBand("ActualizeBuffer");
  currentBand_ = -1;
  const std::uint64_t position = DIBfilePos(found->firstRow, 0);
  const std::size_t read = DIBread(fileHandle_, position, pixels_.get(), found->byteCount);
  if (read < found->byteCount) {
    // A band being written may lie past the end of a file cut short; only those bytes start as
    // zeros. A read that failed inside the file is an error: writing the band back would put
    // zeros over pixels that are there.
    struct stat info;
    const bool atEnd = ::fstat(fileHandle_, &info) == 0 && position + read >= static_cast<std::uint64_t>(info.st_size);
    if (!writeBack || !atEnd) throw NXRS_Err_cl(NXRS_SHORT_READ, "ActualizeBuffer");
    std::memset(pixels_.get() + read, 0, found->byteCount - read);
  }
  currentBand_ = static_cast<std::int32_t>(found - bands_.begin());
  bandWritten_ = writeBack;
  row -= found->firstRow;
}

void DIBitmap_cl::ClearBuffer() {
  if (bands_.empty()) return;
  WriteBackBand("ClearBuffer");
  ReleaseBandBuffer();
}

void DIBitmap_cl::ReleaseBandBuffer() {
  if (IsFileBacked()) pixels_.reset();
  bands_.clear();
  currentBand_ = -1;
  bandWritten_ = false;
}
