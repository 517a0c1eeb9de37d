// The small scanning helpers shared by the tokenizer, the block grammar and the header sniffer:
// blanks, digits, trimming, the 32-bit range, and the scanner of the common number forms,
// [-]digits and [-]digits.digits with at most fifteen digits and nine decimals, and of the common
// dates. Internal to the library.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "formatbank/byte_words.h"
#include "formatbank/date_time.h"
#include "formatbank/symbol.h"
#include "formatbank/token_values.h"

namespace formatbank::scan {

// Tabs and NUL bytes are blanks already when the reader hands out a line.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view Trim(std::string_view s) {
  const char* begin = s.data();
  const char* end = begin + s.size();
  while (begin != end && IsBlank(*begin)) ++begin;
  while (end != begin && IsBlank(end[-1])) --end;
  return {begin, static_cast<std::size_t>(end - begin)};
}

// Whether a value fits the 32-bit integers of the callbacks.
inline bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// A real carried to an integer argument; a value out of range is the missing integer, never a cut.
inline int TruncateToInt(double value) {
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return kMissingInt;
  return static_cast<int>(value);
}

// A text without its first character when that is a double quote and without its last when that
// is one.
inline std::string_view WithoutQuotes(std::string_view t) {
  if (!t.empty() && t.front() == '"') t.remove_prefix(1);
  if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  return t;
}

using byte_words::Load8;
using byte_words::QuotesOrEscapes;

// The high bit of each byte of word that is no digit.
[[gnu::always_inline]] inline std::uint64_t NonDigits(std::uint64_t word) {
  const std::uint64_t x = word ^ 0x3030303030303030ULL;
  return (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The value of the first bytes of word, all digits, as many as the shift (64 less eight for each,
// 0 to 56) leaves. Shifted up, they are the last digits of an eight-digit number with leading
// zeros, which three steps sum.
[[gnu::always_inline]] inline std::uint64_t DigitsValue(std::uint64_t word, int shift) {
  // Bytes past the digits may borrow, but only upwards, into what the shift drops.
  std::uint64_t v = (word - 0x3030303030303030ULL) << shift;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
}

// Accumulates the run of digits from q into value, two a step (half the tests on the long
// coordinates), and returns where it stops; the run is known to end before a byte that is no
// digit (the reader's lines end so), so it needs no bound.
[[gnu::always_inline]] inline const char* TakeDigits(const char* q, std::uint64_t& value) {
  for (;;) {
    const unsigned first = static_cast<unsigned char>(q[0]) - unsigned{'0'};
    if (first > 9) return q;
    const unsigned second = static_cast<unsigned char>(q[1]) - unsigned{'0'};
    if (second > 9) {
      value = value * 10 + first;
      return q + 1;
    }
    value = value * 100 + (first * 10 + second);
    q += 2;
  }
}

// Reads a number of the common forms from p; returns where it stops, or nullptr when the text
// there is none of them (the full rules of TBaseReader::Classify decide then). Both parts stay
// exact in a double, so the quotient is the correctly rounded value. With kStopsAtEnd the byte at
// end is known to be no digit (the reader's lines end so), and runs of digits need no bound.
// Inlined where it is used: its results then stay in registers instead of going through memory.
template <bool kStopsAtEnd = false>
[[gnu::always_inline]] inline const char* ScanNumber(const char* p, const char* const end, TokenValue& v,
                                                     Symbol& symbol) {
  static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  auto digits = [end](const char* q, std::uint64_t& value) {
    if constexpr (kStopsAtEnd) return TakeDigits(q, value);
    for (; q < end; ++q) {
      const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    return q;
  };
  const char* const start = p;
  const bool negative = p < end && *p == '-';
  p += negative;
  const char* const intStart = p;
  std::uint64_t magnitude = 0;
  p = digits(p, magnitude);
  const auto intDigits = p - intStart;
  if (intDigits == 0 || intDigits > 15) return nullptr;
  const auto integer = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (p == end || *p != '.') {
    v = TokenValue{};
    v.digitCount = static_cast<int>(p - start);
    v.integer = integer;
    v.real = static_cast<double>(integer);
    symbol = symInteger;
    return p;
  }
  const char* const fraction = ++p;
  std::uint64_t mantissa = magnitude;
  p = digits(p, mantissa);
  const auto decimals = p - fraction;
  if (decimals == 0 || decimals > 9 || intDigits + decimals > 15 || (p < end && *p == '.')) return nullptr;
  const double real = static_cast<double>(mantissa) / kPow10[decimals];
  v = TokenValue{};
  v.digitCount = static_cast<int>(fraction - 1 - start);
  v.integer = integer;
  v.real = negative ? -real : real;
  v.decimalCount = static_cast<int>(decimals);
  symbol = symReal;
  return p;
}

// ScanNumber<true> where a 32-bit integer is expected: [-]digits, at most nine of them, not
// followed by a point. Returns where it stops, or nullptr, reading nothing, for any other text
// (ScanNumber then decides); digitCount counts the sign too.
[[gnu::always_inline]] inline const char* ScanBlockInt(const char* p, int& value, int& digitCount) {
  const bool negative = *p == '-';
  const char* const start = p + negative;
  std::uint64_t magnitude = 0;
  const char* const q = TakeDigits(start, magnitude);
  const auto digits = q - start;
  if (digits == 0 || digits > 9 || *q == '.') return nullptr;
  value = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
  digitCount = static_cast<int>(q - p);
  return q;
}

// The token value of an integer ScanBlockInt read.
[[gnu::always_inline]] inline TokenValue IntegerValue(int value, int digitCount) {
  TokenValue v;
  v.integer = value;
  v.real = value;
  v.digitCount = digitCount;
  return v;
}

// ScanNumber<true> over the reader's block, which has room for two words after its data, where
// a real number is expected: one of the file's common shape is read in one step, any other
// number by ScanNumber, and an unsigned real that could have a shape counts towards replacing it.
[[gnu::always_inline]] inline const char* ScanBlockReal(const char* p, const char* const end, TokenValue& v,
                                                        Symbol& symbol, RealShape& shape) {
  const std::uint64_t first = Load8(p);
  if ((NonDigits(first) & shape.integerBits) == 0 && (first & shape.pointMask) == shape.point) {
    const std::uint64_t second = Load8(p + shape.integers + 1);
    // Exactly the decimals of the shape, and no second point after them.
    if ((NonDigits(second) & shape.decimalBits) == shape.decimalStop &&
        (second & shape.stopMask) != shape.secondPoint) {
      const std::uint64_t integer = DigitsValue(first, shape.integerShift);
      const std::uint64_t mantissa = integer * shape.scale + DigitsValue(second, shape.decimalShift);
      v = TokenValue{};
      v.digitCount = shape.integers;
      v.integer = static_cast<std::int64_t>(integer);
      v.real = static_cast<double>(static_cast<std::int64_t>(mantissa)) / shape.divisor;
      v.decimalCount = shape.decimals;
      symbol = symReal;
      shape.Matched();
      return p + shape.length;
    }
  }
  const char* const stop = ScanNumber<true>(p, end, v, symbol);
  if (stop && symbol == symReal && *p != '-' && v.digitCount <= 7 && v.decimalCount <= 7)
    shape.Missed(v.digitCount, v.decimalCount);
  return stop;
}

// Reads a date of the common form, day.month.year with one or two digits for the day and the
// month and four for the year, as Classify would; returns where it stops (the caller checks what
// follows), or nullptr for any other text or a date that does not exist. The date read is noted
// in memo.
[[gnu::always_inline]] inline const char* ScanCommonDate(const char* p, const char* const end, TDateTime& date,
                                                         DateMemo& memo) {
  // The text of the last date again, up to a byte that ends the year's digits, is the same date.
  // A date has eight characters at least: one word and what is left of the year.
  const auto length = static_cast<std::size_t>(memo.length);
  if (length != 0 && static_cast<std::size_t>(end - p) >= length && Load8(p) == Load8(memo.text) &&
      (length < 9 || p[8] == memo.text[8]) && (length < 10 || p[9] == memo.text[9]) && !IsDigit(p[length])) {
    date = memo.date;
    return p + length;
  }
  const char* const start = p;
  int parts[3] = {};
  for (int k = 0; k < 3; ++k) {
    // One digit more than a part may have is enough to refuse it, and keeps the value small.
    const int most = k < 2 ? 2 : 4;
    int digits = 0;
    for (; p < end && IsDigit(*p) && digits <= most; ++digits) parts[k] = parts[k] * 10 + (*p++ - '0');
    if (k < 2 ? digits < 1 || digits > 2 || p == end || *p++ != '.' : digits != 4) return nullptr;
  }
  const auto encoded = EncodeDate(parts[2], parts[1], parts[0]);
  if (!encoded) return nullptr;
  date = *encoded;
  memo.length = static_cast<int>(p - start);
  std::memcpy(memo.text, start, static_cast<std::size_t>(memo.length));
  memo.date = date;
  return p;
}

}  // namespace formatbank::scan
