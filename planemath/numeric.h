// The small numeric helpers of the geometry library: rounding, signs with a tolerance, digit
// counts, a floating-point remainder and the degree/radian conversions.
#pragma once

#include <cstdint>

// Integer part of value + 0.5 (halves round up for non-negative values). A result outside the
// 16-bit range, or a value that is not a number, raises kErrUndocumented instead of wrapping.
void NXMU_Round(double value, int16_t& out);

// 1 above the tolerance, -1 below its negative, else 0.
int NXMU_DoubleSign(double value, float tolerance);

// The number of decimal digits of n; 0 for n = 0.
void NXMU_NumDigits(uint32_t n, uint8_t& digits);

// a - b * q with q = a / b truncated toward zero; the result keeps the sign of a. The quotient is
// kept in a double, so large ratios do not wrap.
double NXMU_DoubleMod(double a, double b);

double NXMU_DegToRad(double degrees);
double NXMU_RadToDeg(double radians);
