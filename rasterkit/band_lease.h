// BandLease: a band buffer that a file-backed bitmap without one holds for the length of one
// operation; a bitmap that has its own keeps it. Release writes a band that was written to back to
// the file and reports a failure; the destructor lets the buffer go after a failure.
#pragma once

#include "rasterkit/dibitmap.h"

class BandLease {
public:
  explicit BandLease(DIBitmap_cl& bitmap) {
    if (!bitmap.IsFileBacked() || bitmap.HasBandBuffer()) return;
    std::uint32_t budget = 0;
    bitmap.InitBuffer(budget);
    bitmap_ = &bitmap;
  }
  ~BandLease() {
    try {
      Release();
    } catch (...) {
      // Only after a failure, which is being reported already.
    }
  }
  BandLease(const BandLease&) = delete;
  BandLease& operator=(const BandLease&) = delete;

  void Release() {
    if (!bitmap_) return;
    DIBitmap_cl* bitmap = bitmap_;
    bitmap_ = nullptr;
    bitmap->ClearBuffer();
  }

private:
  DIBitmap_cl* bitmap_ = nullptr;
};
