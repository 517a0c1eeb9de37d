// libFuzzer target of the transformation's matrix file: the file is picked by the user, so any bytes
// must end in both matrices or in the one refusal, with the caller's matrices untouched; an accepted
// matrix has finite elements and an inverse, and what is accepted is written and read back alike.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "edkit/transform/transform_files.h"
#include "utils/exception.h"

namespace {

using control_points::TMatrix9;

// Half a unit of the last of the eleven decimals the file keeps, and a few units of the double's
// last place, where a large element holds fewer decimals than the file.
constexpr double kWrittenRounding = 0.5e-11;
constexpr double kLastPlaces = 4 * DBL_EPSILON;

bool Near(double read, double written) {
  return std::fabs(read - written) <= kWrittenRounding + kLastPlaces * std::fabs(written);
}

// In extended precision, so that the determinant of large elements neither overflows nor cancels
// the way the double one can.
long double Determinant(const TMatrix9& m) {
  const auto e = [&m](int i) { return static_cast<long double>(m[i]); };
  return e(0) * (e(4) * e(8) - e(5) * e(7)) - e(1) * (e(3) * e(8) - e(5) * e(6)) + e(2) * (e(3) * e(7) - e(4) * e(6));
}

void CheckAccepted(const TMatrix9& m) {
  for (double v : m)
    if (!std::isfinite(v)) __builtin_trap();
  if (Determinant(m) == 0) __builtin_trap();
}

bool Read(const std::string& bytes, TMatrix9& aphine, TMatrix9& helmert) {
  const TMatrix9 sentinel{7, 7, 7, 7, 7, 7, 7, 7, 7};
  aphine = helmert = sentinel;
  try {
    transform_files::ReadMatrixFile(bytes, aphine, helmert);
    return true;
  } catch (const Exception& e) {
    if (e.Message() != transform_files::kBadMatrixFile || aphine != sentinel || helmert != sentinel) __builtin_trap();
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMatrix9 aphine, helmert;
  if (!Read(std::string(reinterpret_cast<const char*>(data), size), aphine, helmert)) return 0;
  CheckAccepted(aphine);
  CheckAccepted(helmert);
  // Rounding to the file's decimals may leave a nearly singular matrix without its inverse; a
  // matrix read back must still be the one written.
  TMatrix9 again[2];
  if (!Read(transform_files::MatrixFileBytes(aphine, helmert), again[0], again[1])) return 0;
  for (int i = 0; i < 9; ++i)
    if (!Near(again[0][i], aphine[i]) || !Near(again[1][i], helmert[i])) __builtin_trap();
  return 0;
}
