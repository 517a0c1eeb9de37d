// The block scan: every form the processor has gives the bytes and line ends of the byte-by-byte
// form, over blocks of every length around the vector runs and with line ends packed closely.
#include "formatbank/block_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace formatbank::scan {
namespace block_scan_test {

struct Scanned {
  std::string bytes;
  std::vector<std::size_t> ends;
};

Scanned Scan(ScanForm form, std::string bytes) {
  std::vector<std::size_t> ends(bytes.size() + kLineEndSlack);
  ends.resize(ScanBlockAs(form, bytes.data(), bytes.size(), ends.data()));
  return {bytes, ends};
}

// Blocks of the given length whose bytes are drawn from an alphabet rich in what the scan looks for.
std::string Block(std::size_t length, std::uint32_t& seed) {
  static const char kAlphabet[] = {'\n', '\n', '\n', '\t', '\0', ' ', 'a', '1', '\r', '\xC8', '\xFF', ';'};
  std::string bytes(length, ' ');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = kAlphabet[(seed >> 24) % sizeof kAlphabet];
  }
  return bytes;
}

TEST(BlockScanTest, EveryFormAsByteByByte) {
  std::uint32_t seed = 11;
  for (const ScanForm form : {ScanForm::Sse2, ScanForm::Avx2}) {
    if (!HasScanForm(form)) continue;
    for (std::size_t length = 0; length <= 300; ++length) {
      const std::string bytes = Block(length, seed);
      const Scanned want = Scan(ScanForm::Bytes, bytes);
      const Scanned got = Scan(form, bytes);
      EXPECT_EQ(got.bytes, want.bytes) << "form " << static_cast<int>(form) << ", length " << length;
      EXPECT_EQ(got.ends, want.ends) << "form " << static_cast<int>(form) << ", length " << length;
    }
  }
}

TEST(BlockScanTest, BytesByteByByte) {
  const Scanned s = Scan(ScanForm::Bytes, std::string("a\tb\0c\n\nd\r\n", 10));
  EXPECT_EQ(s.bytes, "a b c\n\nd\r\n");
  EXPECT_EQ(s.ends, (std::vector<std::size_t>{5, 6, 9}));
}

TEST(BlockScanTest, RunsFullOfLineEnds) {
  // Every byte a line end: more than the four a run notes without a branch.
  const std::string bytes(256, '\n');
  std::vector<std::size_t> all(bytes.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  for (const ScanForm form : {ScanForm::Bytes, ScanForm::Sse2, ScanForm::Avx2}) {
    if (!HasScanForm(form)) continue;
    EXPECT_EQ(Scan(form, bytes).ends, all) << "form " << static_cast<int>(form);
  }
}

}  // namespace block_scan_test
}  // namespace formatbank::scan
