// Roman numerals, bits and the published check-digit rules of EGN and BULSTAT.
#include "formkit/number_utils.h"

#include <array>
#include <vector>

namespace formkit {

std::string Roman(int n) {
  if (n >= 4000) return "toobig";
  // One, five and ten of each decimal place, from the units up.
  static constexpr std::array<const char*, 4> kOne = {"I", "X", "C", "M"};
  static constexpr std::array<const char*, 4> kFive = {"V", "L", "D", ""};
  static constexpr std::array<const char*, 4> kTen = {"X", "C", "M", ""};
  std::string out;
  for (int place = 3, scale = 1000; place >= 0 && n > 0; --place, scale /= 10) {
    const int digit = n / scale % 10;
    if (digit == 9) {
      out += std::string(kOne[place]) + kTen[place];
    } else if (digit == 4) {
      out += std::string(kOne[place]) + kFive[place];
    } else {
      if (digit >= 5) out += kFive[place];
      for (int k = 0; k < digit % 5; ++k) out += kOne[place];
    }
  }
  return out;
}

bool CheckBit(int a, int b) { return (a & b) == b; }

int SetBit(int a, int b) { return a | b; }

int ResetBit(int a, int b) { return a & ~b; }

bool CheckEGN(const std::string& s) {
  if (s.size() != 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // Weights 2, 4, 8 ... 512: modulo 11 they are the official 2, 4, 8, 5, 10, 9, 7, 3, 6.
  int sum = 0;
  for (int i = 1; i <= 9; ++i) sum += (s[i - 1] - '0') << i;
  const int r = sum % 11;
  const int last = s[9] - '0';
  return r == 10 ? last == 0 : r == last;
}

namespace {

// The weighted sum modulo 11, retried with the second weights when it is 10; 10 again counts as 0.
int checkDigit(const std::vector<int>& d, const std::vector<int>& first, const std::vector<int>& second,
               std::size_t from) {
  auto weighted = [&](const std::vector<int>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) sum += d[from + i] * weights[i];
    return sum % 11;
  };
  int r = weighted(first);
  if (r == 10) r = weighted(second) % 10;
  return r;
}

}  // namespace

bool CheckBulStat(const std::string& s) {
  // Non-digits become blanks; trimming and dropping the inner blanks leaves the digits alone.
  std::vector<int> d;
  for (char c : s)
    if (c >= '0' && c <= '9') d.push_back(c - '0');
  if (d.size() != 9 && d.size() != 13) return false;
  if (checkDigit(d, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8, 9, 10}, 0) != d[8]) return false;
  if (d.size() == 9) return true;
  return checkDigit(d, {2, 7, 3, 5}, {4, 9, 5, 7}, 8) == d[12];
}

}  // namespace formkit
