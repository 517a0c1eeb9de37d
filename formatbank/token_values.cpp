// The shape of a file's common reals learnt.
#include "formatbank/token_values.h"

namespace formatbank {

// A shape replaces the current one on its second miss with no other shape missed between, so one
// odd number does not displace it.
void RealShape::Missed(int integerCount, int decimalCount) {
  if (integerCount == otherIntegers && decimalCount == otherDecimals)
    Learn(integerCount, decimalCount);
  else
    otherIntegers = integerCount, otherDecimals = decimalCount;
}

void RealShape::Learn(int integerCount, int decimalCount) {
  integers = integerCount;
  decimals = decimalCount;
  length = integerCount + 1 + decimalCount;
  // Takes 1 to 8 bytes: 2 gives 0x8080, while 0 would shift by the full 64 bits.
  auto highBits = [](int bytes) { return 0x8080808080808080ULL >> (64 - 8 * bytes); };
  integerBits = highBits(integerCount);
  pointMask = 0xFFULL << (8 * integerCount);
  point = std::uint64_t{'.'} << (8 * integerCount);
  decimalBits = highBits(decimalCount + 1);
  decimalStop = 0x80ULL << (8 * decimalCount);
  stopMask = 0xFFULL << (8 * decimalCount);
  secondPoint = std::uint64_t{'.'} << (8 * decimalCount);
  integerShift = 64 - 8 * integerCount;
  decimalShift = 64 - 8 * decimalCount;
  scale = 1;
  for (int i = 0; i < decimalCount; ++i) scale *= 10;
  divisor = static_cast<double>(scale);
  // No real has zero integer digits, so the next shape must again miss twice.
  otherIntegers = 0;
}

}  // namespace formatbank
