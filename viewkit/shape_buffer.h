// TShapeBuffer: the bytes of the line-shape file ("lnshapes.shp") in memory, unchanged, so that the
// pen can borrow them. The file: a u32 size of the whole file, the u16 magic 18003, the u16 shape
// count n, then n u32 offsets of the shape entries from the start of the file (little-endian).
#pragma once

#include <cstdint>
#include <filesystem>

#include "utils/memory_stream.h"

class TShapeBuffer : public TMemoryStream {
public:
  // Error 8199 for a file that is empty or no line-shape file; the buffer then keeps what it had,
  // so a pen that borrowed it stays valid.
  void LoadShapeFile(const std::filesystem::path& fileName);
  // The entry of a shape (1-based). Error 8200 when the buffer is empty, 8201 for a number outside
  // 1 to the count or above 255.
  const std::uint8_t* GetLineInfoPtr(int number) const;
  // Error 8200 when the buffer is empty.
  int Get_Count() const;

private:
  void CheckLoaded() const;
};
