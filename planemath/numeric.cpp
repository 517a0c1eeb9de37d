// The numeric helpers of the geometry library.
#include "planemath/numeric.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "planemath/constants.h"
#include "planemath/math_error.h"

void NXMU_Round(double value, int16_t& out) {
  const double rounded = std::trunc(value + 0.5);
  // Written as a negated range test so that NaN fails it too. 32767.4 passes as 32767, while
  // 32767.5 becomes 32768 and raises.
  if (!(rounded >= std::numeric_limits<int16_t>::min() &&
        rounded <= std::numeric_limits<int16_t>::max())) {
    char message[128];
    std::snprintf(message, sizeof message, "MATH: %g не се побира в 16-битово цяло число", value);
    planemath::RaiseError(planemath::kErrUndocumented, message);
  }
  // The conversion is defined only for values in range, hence the check first.
  out = static_cast<int16_t>(rounded);
}

// A value exactly at the tolerance counts as zero.
int NXMU_DoubleSign(double value, float tolerance) {
  if (value > tolerance) return 1;
  if (value < -tolerance) return -1;
  return 0;
}

// Ten digits at most for 32 bits, so the 8-bit counter suffices.
void NXMU_NumDigits(uint32_t n, uint8_t& digits) {
  digits = 0;
  for (; n != 0; n /= 10) ++digits;
}

// For a = -7 and b = 3 the quotient truncates to -2, giving -1.
double NXMU_DoubleMod(double a, double b) { return a - b * std::trunc(a / b); }

double NXMU_DegToRad(double degrees) { return degrees * planemath::kPi * (1.0 / 180.0); }

double NXMU_RadToDeg(double radians) { return radians * 180.0 * (1.0 / planemath::kPi); }
