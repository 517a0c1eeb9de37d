// DIBitmap_cl: the per-depth routine table and the public operations that call through it. Each
// depth's routines are one template over the BMP row layout; the table is chosen once per bitmap,
// for its depth and storage, so a pixel costs one indirect call and no depth test.
// The row layout is RowPixels'.
#include <cstring>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"
#include "rasterkit/row_pixels.h"

// Gives access to pixels and rows of 1, 4, 8 and 24 bits, in memory or in a file, through one set
// of function pointers. InitFunctionPntrs must point routines_ at a table before the other calls
// can work. The memory routines address pixels_ directly. The file routines load the wanted band
// with ActualizeBuffer and reuse the memory routines on the row within that band; without a band
// buffer they read and write the file itself. When a row is put with an operation other than 0,
// MakePixelOp turns each pixel into a colour, mixes it and turns it back.
struct DIBitmap_cl::Routines {
  Pixel_un (*getPixel)(DIBitmap_cl&, std::uint32_t row, std::uint32_t column);
  void (*setPixel)(DIBitmap_cl&, std::uint32_t row, std::uint32_t column, const Pixel_un&);
  RGBQUAD (*getPixelClr)(const DIBitmap_cl&, const Pixel_un&);
  Pixel_un (*closestClr)(HPALETTE, const RGBQUAD&);
  void (*getRow)(DIBitmap_cl&, std::uint32_t row, std::uint32_t column, std::uint32_t count, std::uint32_t byteCount,
                 std::uint8_t* out);
  // Operation 0 replaces pixels and reads neither the palette nor the last bitmap, which is why
  // ConvertRows can pass a null palette. Codes 1 to 8 mix source and target.
  void (*putRow)(DIBitmap_cl&, std::uint32_t byteCount, const std::uint8_t* source, std::uint32_t count,
                 std::uint32_t row, std::uint32_t column, HPALETTE, std::uint8_t operation, const DIBitmap_cl*);
  void (*setRow)(std::uint32_t count, std::uint8_t* row, Pixel_un&);
  void (*setRowPixel)(std::uint8_t* row, const Pixel_un&, std::uint32_t column);
  Pixel_un (*getRowPixel)(const std::uint8_t* row, std::uint32_t column);
};

// The file routines call the memory routines of the same depth, so a change to GetRow or PutRow
// also changes what happens inside a band.
template <unsigned Bits>
struct DepthAccess {
  static constexpr unsigned kPerByte = RowPixels<Bits>::kPerByte;
  static constexpr unsigned kBytes = Bits == 24 ? 3 : 1;  // bytes holding one pixel
  static constexpr std::uint8_t kMask = RowPixels<Bits>::kMask;
  // Position of the depth in the name tables below, whose entries must stay in the order 1, 4, 8,
  // 24.
  static constexpr unsigned kIndex = Bits == 1 ? 0 : Bits == 4 ? 1 : Bits == 8 ? 2 : 3;

  // The routines' names, as their errors carry them.
  static const char* Name(const char* const (&names)[4]) { return names[kIndex]; }
  static constexpr const char* kGetFilePixel[4] = {"GetFilePixel1", "GetFilePixel4", "GetFilePixel8", "GetFilePixe24"};
  static constexpr const char* kSetFilePixel[4] = {"SetFilePixel1", "SetFilePixel4", "SetFilePixel8", "SetFilePixel24"};
  static constexpr const char* kGetFileRow[4] = {"GetFileRow1", "GetFileRow4", "GetFileRow8", "GetFileRow24"};
  static constexpr const char* kPutFileRow[4] = {"PutFileRow1", "PutFileRow4", "PutFileRow8", "PutFileRow24"};

  static std::uint32_t Bytes(std::uint32_t count) { return DIBitmap_cl::RowBytes(Bits, count); }
  // True when the column begins a byte, so that whole bytes can be copied. At 4 bits column 6 is
  // aligned and column 7 is not.
  static bool Aligned(std::uint32_t column) { return column % kPerByte == 0; }

  // --- one row buffer ---
  static Pixel_un GetRowPixel(const std::uint8_t* row, std::uint32_t c) { return RowPixels<Bits>::Get(row, c); }
  static void SetRowPixel(std::uint8_t* row, const Pixel_un& v, std::uint32_t c) { RowPixels<Bits>::Set(row, v, c); }
  // The mask is applied to the caller's own value, which therefore comes back changed. Bytes of
  // the row after the last of the count pixels are left as they were.
  static void SetRow(std::uint32_t count, std::uint8_t* row, Pixel_un& v) {
    v.bytes[0] &= kMask;
    if constexpr (Bits == 8) {
      std::memset(row, v.bytes[0], count);
    } else {
      for (std::uint32_t i = 0; i < count; ++i) SetRowPixel(row, v, i);
    }
  }
  // Pixels from column `from` of one row buffer to column `to` of another, one by one.
  static void MovePixels(const std::uint8_t* source, std::uint32_t from, std::uint8_t* target, std::uint32_t to,
                         std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) SetRowPixel(target, GetRowPixel(source, from + i), to + i);
  }
  // A 24-bit pixel is its own colour, so the palette matters only for the smaller depths. An index
  // without a palette entry gives black.
  static RGBQUAD GetPixelClr(const DIBitmap_cl& b, const Pixel_un& v) {
    if constexpr (Bits == 24) {
      return {v.bytes[0], v.bytes[1], v.bytes[2], 0};
    } else {
      // An index past the palette reads no memory outside it.
      return v.bytes[0] < b.palette_.size() ? b.palette_[v.bytes[0]] : RGBQUAD{0, 0, 0, 0};
    }
  }
  // At 24 bits the palette is not looked at and the colour is kept exactly.
  static Pixel_un ClosestClr(HPALETTE palette, const RGBQUAD& colour) {
    if constexpr (Bits == 24)
      return Pixel_un::FromColour(colour);
    else
      return Pixel_un::FromIndex(static_cast<std::uint8_t>(DIBitmap_cl::ClosestRGBQUAD(palette, colour)));
  }

  // --- pixels in memory (the whole image, or the band of a band buffer) ---
  static std::uint8_t* Stored(DIBitmap_cl& b, std::uint32_t row) {
    // The row counts from the start of what pixels_ holds: the image row for a bitmap in memory,
    // the row within the band for a file-backed one. The product is taken in size_t because large
    // images pass 32 bits: 70000 rows of 70000 bytes are 4.9 billion.
    return b.pixels_.get() + std::size_t{row} * b.rowStride_;
  }
  static Pixel_un GetPixel(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column) {
    return GetRowPixel(Stored(b, row), column);
  }
  static void SetPixel(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column, const Pixel_un& v) {
    SetRowPixel(Stored(b, row), v, column);
  }
  // The aligned path goes by byteCount and the other by count, so both must describe the same
  // pixels. The buffer from InitRow fits: for a full row it is rowStride_ bytes long, and the copy
  // then takes the padding along.
  static void GetRow(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column, std::uint32_t count,
                     std::uint32_t byteCount, std::uint8_t* out) {
    const std::uint8_t* stored = Stored(b, row);
    if (Aligned(column)) {
      // Multiplying before dividing serves every depth: column 6 at 4 bits is 6 * 1 / 2 = byte 3.
      std::memcpy(out, stored + std::size_t{column} * kBytes / kPerByte, byteCount);
    } else {
      // Clears the bits after the last pixel too, which MovePixels does not set.
      std::memset(out, 0, byteCount);
      MovePixels(stored, column, out, 0, count);
    }
  }
  static void PutRow(DIBitmap_cl& b, std::uint32_t byteCount, const std::uint8_t* source, std::uint32_t count,
                     std::uint32_t row, std::uint32_t column, HPALETTE palette, std::uint8_t operation,
                     const DIBitmap_cl* sourceBitmap) {
    std::uint8_t* stored = Stored(b, row);
    if (operation == 0) {
      // The count must fill whole bytes as well. Three 4-bit pixels at column 2 end in the middle
      // of a byte, and copying that byte would overwrite the pixel at column 5.
      if (Aligned(column) && Aligned(count))
        std::memcpy(stored + std::size_t{column} * kBytes / kPerByte, source, byteCount);
      else
        MovePixels(source, 0, stored, column, count);
      return;
    }
    Combine(b, source, count, stored, column, palette, operation, sourceBitmap);
  }
  // Pixel i of the source through the operation onto pixel column + i of the target row.
  static void Combine(const DIBitmap_cl& b, const std::uint8_t* source, std::uint32_t count, std::uint8_t* target,
                      std::uint32_t column, HPALETTE palette, std::uint8_t operation, const DIBitmap_cl* sourceBitmap) {
    for (std::uint32_t i = 0; i < count; ++i) {
      Pixel_un d = GetRowPixel(target, column + i);
      // Codes start at 1 and the table of operations at 0, so operation 3 becomes index 2, the XOR
      // entry.
      b.MakePixelOp(palette, static_cast<std::uint8_t>(operation - 1), sourceBitmap, GetRowPixel(source, i), d);
      SetRowPixel(target, d, column + i);
    }
  }

  // --- file-backed pixels: through the band buffer, or straight in the file ---
  static Pixel_un GetFilePixel(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column) {
    if (b.HasBandBuffer()) {
      try {
        // ActualizeBuffer turns its argument into the row within the band, so it gets a copy and
        // the image row stays available for the direct read below.
        std::uint32_t inBand = row;
        // Throws only for a row outside the band held in memory, so the direct read that follows
        // cannot miss pixels still waiting there to be written.
        b.ActualizeBuffer(inBand, false);
        return GetPixel(b, inBand, column);
      } catch (const NXRS_Err_cl&) {
        // The pixel may still be read where it lies in the file.
      }
    }
    std::uint8_t bytes[3];
    if (DIBitmap_cl::DIBread(b.fileHandle_, b.DIBfilePos(row, column), bytes, kBytes) != kBytes)
      throw NXRS_Err_cl(NXRS_SHORT_READ, Name(kGetFilePixel));
    // The bytes read begin at the byte holding the pixel, so only its place within that byte
    // counts.
    return GetRowPixel(bytes, column % kPerByte);
  }
  static void SetFilePixel(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column, const Pixel_un& v) {
    if (b.HasBandBuffer()) {
      std::uint32_t inBand = row;
      // Passing true marks the band as written, so that it goes back to the file before another
      // band replaces it. A failure here reaches the caller; there is no second try in the file as
      // there is for reading.
      b.ActualizeBuffer(inBand, true);
      SetPixel(b, inBand, column, v);
      return;
    }
    const std::uint64_t position = b.DIBfilePos(row, column);
    std::uint8_t bytes[3] = {};
    if constexpr (Bits < 8) {
      // The other pixels of the byte stay: read, merge, write back.
      if (DIBitmap_cl::DIBread(b.fileHandle_, position, bytes, 1) != 1)
        throw NXRS_Err_cl(Bits == 1 ? NXRS_SHORT_READ : NXRS_SHORT_WRITE, Name(kSetFilePixel));
    }
    SetRowPixel(bytes, v, column % kPerByte);
    if (DIBitmap_cl::DIBwrite(b.fileHandle_, position, bytes, kBytes) != kBytes)
      throw NXRS_Err_cl(NXRS_SHORT_WRITE, Name(kSetFilePixel));
  }
  static void GetFileRow(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column, std::uint32_t count,
                         std::uint32_t byteCount, std::uint8_t* out) {
    if (b.HasBandBuffer()) {
      try {
        std::uint32_t inBand = row;
        b.ActualizeBuffer(inBand, false);
        // Runs only after the band is in place. If loading it failed, out is still untouched and
        // ReadFileRow fills it.
        GetRow(b, inBand, column, count, byteCount, out);
        return;
      } catch (const NXRS_Err_cl&) {
        // The row may still be read where it lies in the file.
      }
    }
    ReadFileRow(b, row, column, count, byteCount, out);
  }
  // Reads past any band buffer. PutFileRow may call it because it has already returned when there
  // is one.
  static void ReadFileRow(DIBitmap_cl& b, std::uint32_t row, std::uint32_t column, std::uint32_t count,
                          std::uint32_t byteCount, std::uint8_t* out) {
    const std::uint64_t position = b.DIBfilePos(row, column);
    if (Aligned(column)) {
      if (DIBitmap_cl::DIBread(b.fileHandle_, position, out, byteCount) != byteCount)
        throw NXRS_Err_cl(NXRS_SHORT_READ, Name(kGetFileRow));
      return;
    }
    // The bytes that hold the columns, beginning inside the first of them.
    const std::uint32_t offset = column % kPerByte;
    // For column 13 and 10 pixels at 1 bit the offset is 5, and the 15 pixels from the start of
    // the byte take 2 bytes.
    std::vector<std::uint8_t> covering(Bytes(offset + count));
    if (DIBitmap_cl::DIBread(b.fileHandle_, position, covering.data(), covering.size()) != covering.size())
      throw NXRS_Err_cl(NXRS_SHORT_READ, Name(kGetFileRow));
    std::memset(out, 0, byteCount);
    MovePixels(covering.data(), offset, out, 0, count);
  }
  static void PutFileRow(DIBitmap_cl& b, std::uint32_t byteCount, const std::uint8_t* source, std::uint32_t count,
                         std::uint32_t row, std::uint32_t column, HPALETTE palette, std::uint8_t operation,
                         const DIBitmap_cl* sourceBitmap) {
    if (b.HasBandBuffer()) {
      std::uint32_t inBand = row;
      b.ActualizeBuffer(inBand, true);
      PutRow(b, byteCount, source, count, inBand, column, palette, operation, sourceBitmap);
      return;
    }
    // Widened to whole bytes: the pixels sharing the first and last byte with others are merged
    // into what the file holds.
    const std::uint32_t offset = column % kPerByte;
    const std::uint32_t first = column - offset;
    // At 1 bit, column 13 and count 10 give offset 5, first 8 and widened 22 / 8 * 8 = 16, so
    // columns 8 to 23 are read, changed and written back.
    const std::uint32_t widened = (offset + count + kPerByte - 1) / kPerByte * kPerByte;
    // Cut at the row's end, so that padding is not counted as pixels. The subtraction is unsigned
    // and needs a column inside the width.
    const std::uint32_t span = std::min(widened, b.DIBwidth() - first);
    // Nothing has to be merged when the span holds just the given pixels. This includes a last
    // byte that is only partly used: at 4 bits, column 4 of a row 5 wide gives widened 2 but span
    // 1.
    if (operation == 0 && span == count) {
      if (DIBitmap_cl::DIBwrite(b.fileHandle_, b.DIBfilePos(row, column), source, byteCount) != byteCount)
        throw NXRS_Err_cl(NXRS_SHORT_WRITE, Name(kPutFileRow));
      return;
    }
    std::vector<std::uint8_t> covering(Bytes(span));
    // Needed before the write to keep the neighbouring pixels and to give Combine its targets. A
    // row the file does not hold yet fails here with a short read.
    ReadFileRow(b, row, first, span, static_cast<std::uint32_t>(covering.size()), covering.data());
    if (operation == 0)
      MovePixels(source, 0, covering.data(), offset, count);
    else
      Combine(b, source, count, covering.data(), offset, palette, operation, sourceBitmap);
    if (DIBitmap_cl::DIBwrite(b.fileHandle_, b.DIBfilePos(row, first), covering.data(), covering.size()) !=
        covering.size())
      throw NXRS_Err_cl(NXRS_SHORT_WRITE, Name(kPutFileRow));
  }

  // Entries fill Routines by position, so both tables must follow its field order. The two differ
  // only in the pixel and row access; colours and row buffers do not depend on storage.
  static constexpr DIBitmap_cl::Routines kMemory = {GetPixel, SetPixel, GetPixelClr, ClosestClr, GetRow,
                                                    PutRow,   SetRow,   SetRowPixel, GetRowPixel};
  static constexpr DIBitmap_cl::Routines kFile = {GetFilePixel, SetFilePixel, GetPixelClr, ClosestClr, GetFileRow,
                                                  PutFileRow,   SetRow,       SetRowPixel, GetRowPixel};
};

// A depth other than these four leaves both routines_ and inMemory_ as they were, and the caller
// is not told.
void DIBitmap_cl::InitFunctionPntrs(bool inMemory) {
  switch (BitCount()) {
    case 1: routines_ = inMemory ? &DepthAccess<1>::kMemory : &DepthAccess<1>::kFile; break;
    case 4: routines_ = inMemory ? &DepthAccess<4>::kMemory : &DepthAccess<4>::kFile; break;
    case 8: routines_ = inMemory ? &DepthAccess<8>::kMemory : &DepthAccess<8>::kFile; break;
    case 24: routines_ = inMemory ? &DepthAccess<24>::kMemory : &DepthAccess<24>::kFile; break;
    default: return;
  }
  inMemory_ = inMemory;
}

// Unlike SetPixel this does not check the position, so the caller must keep row and column inside
// the image.
Pixel_un DIBitmap_cl::GetPixel(std::uint32_t row, std::uint32_t column) {
  return routines_->getPixel(*this, row, column);
}

void DIBitmap_cl::SetPixel(std::uint32_t row, std::uint32_t column, const Pixel_un& value) {
  if (row >= DIBheight() || column >= DIBwidth()) throw NXRS_Err_cl(NXRS_PIXEL_OUTSIDE, "SetPixel");
  routines_->setPixel(*this, row, column, value);
}

RGBQUAD DIBitmap_cl::GetPixelClr(const Pixel_un& value) const { return routines_->getPixelClr(*this, value); }

Pixel_un DIBitmap_cl::ClosestClr(HPALETTE palette, const RGBQUAD& colour) const {
  return routines_->closestClr(palette, colour);
}

void DIBitmap_cl::GetRow(std::uint32_t row, std::uint32_t column, std::uint32_t count, std::uint32_t byteCount,
                         std::uint8_t* out) {
  routines_->getRow(*this, row, column, count, byteCount, out);
}

// The source must be packed at this bitmap's depth, because its pixels are read with this bitmap's
// routines; CopyFrom converts its rows first.
void DIBitmap_cl::PutRow(std::uint32_t byteCount, const std::uint8_t* source, std::uint32_t count, std::uint32_t row,
                         std::uint32_t column, HPALETTE palette, std::uint8_t operation,
                         const DIBitmap_cl* sourceBitmap) {
  routines_->putRow(*this, byteCount, source, count, row, column, palette, operation, sourceBitmap);
}

void DIBitmap_cl::SetRow(std::uint32_t count, std::uint8_t* row, Pixel_un& value) const {
  routines_->setRow(count, row, value);
}

void DIBitmap_cl::SetRowPixel(std::uint8_t* row, const Pixel_un& value, std::uint32_t column) const {
  routines_->setRowPixel(row, value, column);
}

Pixel_un DIBitmap_cl::GetRowPixel(const std::uint8_t* row, std::uint32_t column) const {
  return routines_->getRowPixel(row, column);
}

namespace {

using PixelOp = void (*)(const RGBQUAD&, RGBQUAD&);

// The operation codes 1 to 8 of PutRow and of the fills name these, in this order.
constexpr PixelOp kPixelOps[8] = {DIBitmap_cl::PixelOpOR,         DIBitmap_cl::PixelOpAND,
                                  DIBitmap_cl::PixelOpXOR,        DIBitmap_cl::PixelOpLight,
                                  DIBitmap_cl::PixelOpDark,       DIBitmap_cl::PixelOpNotSrcErase,
                                  DIBitmap_cl::PixelOpMergePaint, DIBitmap_cl::PixelOpSrcErase};

}  // namespace

// The source pixel's colour is read with this bitmap's depth in the source bitmap's palette.
void DIBitmap_cl::MakePixelOp(HPALETTE palette, std::uint8_t opIndex, const DIBitmap_cl* sourceBitmap,
                              const Pixel_un& source, Pixel_un& destination) const {
  const RGBQUAD s = routines_->getPixelClr(sourceBitmap ? *sourceBitmap : *this, source);
  RGBQUAD d = GetPixelClr(destination);
  // The index is not checked, so PutRow's operation must lie within 0 to 8.
  kPixelOps[opIndex](s, d);
  // With a palette the mixed colour is rarely an exact entry, so the closest one is stored.
  destination = ClosestClr(palette, d);
}

std::vector<std::uint8_t> DIBitmap_cl::InitRow(std::uint32_t width, Pixel_un* fill) const {
  // A full-width row gets the stored stride, so that it can be moved together with its padding; a
  // narrower one gets only the bytes its pixels need. All bytes start at zero.
  std::vector<std::uint8_t> row(width == DIBwidth() ? rowStride_ : RowBytes(BitCount(), width));
  if (fill) SetRow(width, row.data(), *fill);
  return row;
}
