// The scrambler of string_scrambler.h. A block of the start number and the text combined with a fixed
// key is laid row by row into a 6 x 6 grid padded with filler digits, read out column by column and
// written as two letters per byte ('A' plus each half of the byte).
#include "formkit/string_scrambler.h"

#include <array>
#include <string_view>

#include "utils/cp1251.h"

namespace formkit {

namespace {

constexpr std::string_view kKey = "KADASTARPLANM";  // 13 ASCII letters
constexpr int kSide = 6;
constexpr int kCells = kSide * kSide;
constexpr std::size_t kMaxBlock = kCells - 1;  // the last cell holds the block's length
constexpr char kNibbleBase = 'A';
constexpr int kPairBase = 17 * kNibbleBase;  // the first letter plus 16 times the second, less this
constexpr int kPairKeyOffset = 3;

using Grid = std::array<unsigned char, kCells>;

unsigned char keyed(unsigned char c, int u, std::size_t i) {
  return static_cast<unsigned char>(c ^ kKey[(u + i) % kKey.size()]);
}

}  // namespace

std::string fCodeStr(const std::string& s) {
  if (s.empty()) return {};
  const std::string bytes = cp1251::encode(s);
  const unsigned code = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
  const std::string filler = std::to_string(code * 7919u + 104729u);
  const int k = (filler[1] - '0') * 10 + (filler[2] - '0');
  const int u = k % 10;

  std::string block(1, static_cast<char>(k));
  for (std::size_t i = 1; i <= bytes.size() && block.size() < kMaxBlock; ++i)
    block += static_cast<char>(keyed(static_cast<unsigned char>(bytes[i - 1]), u, i));

  Grid grid{};
  for (int cell = 0; cell < kCells; ++cell) grid[cell] = static_cast<unsigned char>(filler[cell % filler.size()]);
  for (std::size_t i = 0; i < block.size(); ++i) grid[i] = static_cast<unsigned char>(block[i]);
  grid[kCells - 1] = static_cast<unsigned char>(block.size());

  std::string out;
  out.reserve(2 * kCells);
  for (int column = 0; column < kSide; ++column)
    for (int row = 0; row < kSide; ++row) {
      const unsigned char b = grid[row * kSide + column];
      out += static_cast<char>(kNibbleBase + (b >> 4));
      out += static_cast<char>(kNibbleBase + (b & 0x0F));
    }
  return out;
}

void CodeStr(std::string& s) { s = fCodeStr(s); }

std::string fDecodeStr(const std::string& s) {
  if (s.size() <= 2) return {};
  Grid grid{};
  for (int n = 0; n < kCells && 2 * n + 1 < static_cast<int>(s.size()); ++n) {
    const int high = static_cast<unsigned char>(s[2 * n]) - kNibbleBase;
    const int low = static_cast<unsigned char>(s[2 * n + 1]) - kNibbleBase;
    const int column = n / kSide, row = n % kSide;
    grid[row * kSide + column] = static_cast<unsigned char>((high << 4) | (low & 0x0F));
  }
  const std::size_t length = std::min<std::size_t>(grid[kCells - 1], kMaxBlock);
  if (length == 0) return {};
  const int u = grid[0] % 10;
  std::string bytes;
  for (std::size_t i = 1; i < length; ++i) bytes += static_cast<char>(keyed(grid[i], u, i));
  return cp1251::decode(bytes);
}

void DecodeStr(std::string& s) { s = fDecodeStr(s); }

std::string ADecodeStr(const std::string& key, const std::string& s) {
  if (key.empty() || s.empty()) return {};
  std::string bytes;
  for (std::size_t i = 2, pair = 0; i + 1 < s.size(); i += 2, ++pair) {
    const int value = static_cast<unsigned char>(s[i]) + 16 * static_cast<unsigned char>(s[i + 1]) - kPairBase;
    bytes += static_cast<char>(value ^ static_cast<unsigned char>(key[(pair + kPairKeyOffset) % key.size()]));
  }
  return cp1251::decode(bytes);
}

}  // namespace formkit
