// The scanner of the common number forms of the exchange files, [-]digits and [-]digits.digits
// with at most fifteen digits and nine decimals, shared by the tokenizer and the record scanners
// of the block grammar. Internal to the library.
#pragma once

#include <cstdint>

#include "formatbank/base_reader.h"

namespace formatbank::plain {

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
    for (; kStopsAtEnd || q < end; ++q) {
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

}  // namespace formatbank::plain
