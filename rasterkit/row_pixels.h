// RowPixels: one pixel of a BMP row at a depth known at compile time. Column c lies in byte c / 8
// at bit 7 - c mod 8 (1 bit, leftmost pixel in the most significant bit), in byte c / 2 in the high
// nibble for even c (4 bits), in byte c (8 bits), in bytes 3c..3c + 2 as blue, green, red (24 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rasterkit/dib_types.h"

template <unsigned Bits>
struct RowPixels {
  static constexpr unsigned kPerByte = Bits < 8 ? 8 / Bits : 1;  // pixels sharing a byte
  static constexpr std::uint8_t kMask = Bits < 8 ? (1u << Bits) - 1 : 0xFF;

  static Pixel_un Get(const std::uint8_t* row, std::uint32_t c) {
    if constexpr (Bits == 24) {
      const std::uint8_t* p = row + 3 * std::size_t{c};
      return {{p[0], p[1], p[2]}};
    } else if constexpr (Bits == 8) {
      return Pixel_un::FromIndex(row[c]);
    } else {
      const unsigned shift = (kPerByte - 1 - c % kPerByte) * Bits;
      return Pixel_un::FromIndex(static_cast<std::uint8_t>((row[c / kPerByte] >> shift) & kMask));
    }
  }
  static void Set(std::uint8_t* row, const Pixel_un& v, std::uint32_t c) {
    if constexpr (Bits == 24) {
      std::memcpy(row + 3 * std::size_t{c}, v.bytes, 3);
    } else if constexpr (Bits == 8) {
      row[c] = v.bytes[0];
    } else {
      const unsigned shift = (kPerByte - 1 - c % kPerByte) * Bits;
      std::uint8_t& byte = row[c / kPerByte];
      byte = static_cast<std::uint8_t>((byte & ~(kMask << shift)) | ((v.bytes[0] & kMask) << shift));
    }
  }
};
