// The values a reader's classified token carries (base_reader.h), and what the number and date
// scanners of text_scan.h remember of a file: the shape of its common reals, its last common date.
#pragma once

#include <cstdint>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

// The value fields of a classified token.
struct TokenValue {
  std::int64_t integer = 0;
  double real = 0.0;
  TDateTime date;
  int digitCount = 0;    // characters of the integer part, sign included (a text: its length)
  int decimalCount = 0;  // characters after the decimal point
};

// The shape of the common real numbers of a file, digits before and after the point: numbers
// written with fixed decimals, coordinates above all, mostly share it. A number can be tested
// for it in one step, without a search for where its digits end. None at first; a number of
// another shape replaces it when the next real of the file has that shape too, so that a lone
// height between coordinates leaves their shape in place.
struct RealShape {
  int integers = 0;
  int decimals = 0;
  int length = 0;  // the characters of such a number
  // Of the word at the number's start: the high bits of the integer digits' bytes, the byte after
  // them and the point it must be (none before a shape is known).
  std::uint64_t integerBits = 0;
  std::uint64_t pointMask = 0;
  std::uint64_t point = 1;
  // Of the word after the point: the high bits of the decimals' bytes and of the byte after
  // them, of these the one set (that byte is no digit), that byte and the point it must not be.
  std::uint64_t decimalBits = 0;
  std::uint64_t decimalStop = 0;
  std::uint64_t stopMask = 0;
  std::uint64_t secondPoint = 0;
  int integerShift = 0, decimalShift = 0;    // what leaves just the digits (DigitsValue)
  std::uint64_t scale = 1;                   // ten to the decimals
  double divisor = 1;                        // the same
  int otherIntegers = 0, otherDecimals = 0;  // the shape of the last real that was not of this one

  // A real of this shape was read.
  void Matched() { otherIntegers = 0; }
  // A real of another shape (1 to 7 digits on either side of the point) was read.
  void Missed(int integerCount, int decimalCount);

private:
  void Learn(int integerCount, int decimalCount);
};

// The last common date a scanner read, with its text: the dates of a file are mostly a few, and
// a text compared costs less than a date encoded.
struct DateMemo {
  char text[10];
  int length = 0;  // none yet
  TDateTime date;
};

}  // namespace formatbank
