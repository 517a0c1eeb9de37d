// Tests on eight bytes at a time, shared by the readers' scanners and the writers' output, which
// look for the same bytes. Internal to the library.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace formatbank::byte_words {

// The eight bytes from p, the first in the lowest byte.
[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each byte of word that is a double quote or a backslash, and of those above the
// first such byte maybe more: the lowest one is exact.
[[gnu::always_inline]] inline std::uint64_t QuotesOrEscapes(std::uint64_t word) {
  auto zeros = [](std::uint64_t x) { return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL; };
  return zeros(word ^ 0x2222222222222222ULL) | zeros(word ^ 0x5C5C5C5C5C5C5C5CULL);
}

}  // namespace formatbank::byte_words
