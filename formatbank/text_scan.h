// The small scanning helpers shared by the tokenizer, the block grammar and the header sniffer:
// blanks, digits, trimming, the 32-bit range, and the scanner of the common number forms,
// [-]digits and [-]digits.digits with at most fifteen digits and nine decimals. Internal to the
// library.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "formatbank/base_reader.h"

namespace formatbank::scan {

// Tabs and NUL bytes are blanks already when the reader hands out a line.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a value fits the 32-bit integers of the callbacks.
inline bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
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
    if constexpr (kStopsAtEnd) {
      // Two digits a step: half the loop's tests on the long coordinates.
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

}  // namespace formatbank::scan
