// The DXF model's geometry and number forms. The formats are written with std::to_chars, which
// knows no locale: a DXF file needs decimal points whatever the user's settings.
#include "drawlink/dxf_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace drawlink {

namespace {

// ThousandthsOut does not read this count: its scale of 1000 and its three written digits must
// change together with it.
constexpr int kFloatOutDecimals = 3;
constexpr int kFloatOutDigits = 15;
// From here on the 3 decimals would carry more than 15 significant digits.
constexpr double kFloatOutExact = 1e12;

}  // namespace

Point3D aPoint3D(double x, double y, double z) { return {x, y, z}; }

// An exact comparison without tolerance: points that differ by one rounding step are unequal, and
// a NaN coordinate equals nothing, itself included.
bool p1_eq_p2_3D(const Point3D& p1, const Point3D& p2) { return p1.x == p2.x && p1.y == p2.y && p1.z == p2.z; }

bool p1_eq_p2_2D(const Point3D& p1, const Point3D& p2) { return p1.x == p2.x && p1.y == p2.y; }

Point3D p1_minus_p2(const Point3D& p1, const Point3D& p2) { return {p1.x - p2.x, p1.y - p2.y, p1.z - p2.z}; }

Point3D p1_plus_p2(const Point3D& p1, const Point3D& p2) { return {p1.x + p2.x, p1.y + p2.y, p1.z + p2.z}; }

Point3D p1_x_n(const Point3D& p, double n) { return {p.x * n, p.y * n, p.z * n}; }

// Only a length of exactly 0 raises. That includes a vector so short that its squares underflow to
// 0.
Point3D normalize(const Point3D& p) {
  const double length = mag(p);
  if (length == 0) throw DXF_exception("Векторът е с нулева дължина и няма посока");
  return p1_x_n(p, 1 / length);
}

double mag(const Point3D& p) { return std::sqrt(sq_mag3D(p)); }

double sq_mag3D(const Point3D& p) { return p.x * p.x + p.y * p.y + p.z * p.z; }

double dist3D(const Point3D& p1, const Point3D& p2) { return std::sqrt(sq_dist3D(p1, p2)); }

double dist2D(const Point3D& p1, const Point3D& p2) { return std::sqrt(sq_dist2D(p1, p2)); }

double sq_dist3D(const Point3D& p1, const Point3D& p2) { return sq_mag3D(p1_minus_p2(p1, p2)); }

double sq_dist2D(const Point3D& p1, const Point3D& p2) {
  const double dx = p1.x - p2.x, dy = p1.y - p2.y;
  return dx * dx + dy * dy;
}

double dot(const Point3D& p1, const Point3D& p2) { return p1.x * p2.x + p1.y * p2.y + p1.z * p2.z; }

// Right-handed: WCS_X by WCS_Y gives WCS_Z. Parallel vectors give the zero vector, which normalize
// refuses.
Point3D cross(const Point3D& p1, const Point3D& p2) {
  return {p1.y * p2.z - p1.z * p2.y, p1.z * p2.x - p1.x * p2.z, p1.x * p2.y - p1.y * p2.x};
}

// q counts the steps in one unit: with q = 1000, 1.23456 becomes 1234.56, then 1235, then 1.235.
// With q = 4 the half 1.125 becomes 4.5, then 4, then 1.
double quantize(double c, double q) {
  if (q == 0) throw DXF_exception("Точността на координатите не може да е нула");
  return std::nearbyint(c * q) / q;  // the default rounding mode takes halves to the even one
}

Point3D set_accuracy(double q, const Point3D& p) { return {quantize(p.x, q), quantize(p.y, q), quantize(p.z, q)}; }

// The result has no side: left and right turns of the same size give the same value. The points
// (0,0), (1,0), (1,1) give the legs (1,0) and (0,1), cosine 0 and so a quarter turn; a straight
// continuation gives 0.
double angle(const Point3D& p1, const Point3D& p2, const Point3D& p3, bool use_z) {
  Point3D a = p1_minus_p2(p2, p1), b = p1_minus_p2(p3, p2);
  if (!use_z) a.z = b.z = 0;
  const double lengths = mag(a) * mag(b);
  if (lengths == 0) return 0;
  const double cosine = dot(a, b) / lengths;
  if (cosine < -1 || cosine > 1) return 0;
  return std::acos(cosine);
}

bool finite_point(const Point3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The corners only ever move outwards, so a caller starts the maximum very low and the minimum
// very high. A box that held no point stays inverted, which is how an empty drawing can be told.
void max_bound(Point3D& b, const Point3D& p) {
  if (!finite_point(p)) return;
  if (p.x > b.x) b.x = p.x;
  if (p.y > b.y) b.y = p.y;
  if (p.z > b.z) b.z = p.z;
}

void min_bound(Point3D& b, const Point3D& p) {
  if (!finite_point(p)) return;
  if (p.x < b.x) b.x = p.x;
  if (p.y < b.y) b.y = p.y;
  if (p.z < b.z) b.z = p.z;
}

double dmin(double a, double b) { return a < b ? a : b; }
double dmax(double a, double b) { return a > b ? a : b; }
int imin(int a, int b) { return a < b ? a : b; }
int imax(int a, int b) { return a > b ? a : b; }

Matrix XRotateMatrix(double cosang, double sinang) {
  Matrix m = identity;
  m[1][1] = cosang, m[1][2] = -sinang, m[2][1] = sinang, m[2][2] = cosang;
  return m;
}

// The sines sit opposite to those of the X and Z matrices because the cycle of axes runs from z to
// x. With cosine 0 and sine 1, (1, 0, 0) goes to (0, 0, 1), still clockwise seen from the tip of
// the axis.
Matrix YRotateMatrix(double cosang, double sinang) {
  Matrix m = identity;
  m[0][0] = cosang, m[0][2] = sinang, m[2][0] = -sinang, m[2][2] = cosang;
  return m;
}

Matrix ZRotateMatrix(double cosang, double sinang) {
  Matrix m = identity;
  m[0][0] = cosang, m[0][1] = -sinang, m[1][0] = sinang, m[1][1] = cosang;
  return m;
}

Matrix ScaleMatrix(const Point3D& s) {
  Matrix m = identity;
  m[0][0] = s.x, m[1][1] = s.y, m[2][2] = s.z;
  return m;
}

Matrix TranslateMatrix(const Point3D& t) {
  Matrix m = identity;
  m[3][0] = t.x, m[3][1] = t.y, m[3][2] = t.z;
  return m;
}

Matrix MatrixMultiply(const Matrix& A, const Matrix& B) {
  // The loops add into the result, so it must start as zeros. As a separate matrix it also lets a
  // caller assign the product over one of the factors.
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i][j] += A[i][k] * B[k][j];
  return r;
}

// Each axis fills a row, so a point becomes x·Ax + y·Ay + z·Az and the origin stays in place. The
// axes are taken as given, neither normalised nor checked for right angles.
Matrix CreateTransformation(const Point3D& Ax, const Point3D& Ay, const Point3D& Az) {
  Matrix m = identity;
  const Point3D* axes[] = {&Ax, &Ay, &Az};
  for (int row = 0; row < 3; ++row) m[row][0] = axes[row]->x, m[row][1] = axes[row]->y, m[row][2] = axes[row]->z;
  return m;
}

Point3D TransformPoint(const Matrix& M, const Point3D& p) {
  return {p.x * M[0][0] + p.y * M[1][0] + p.z * M[2][0] + M[3][0],
          p.x * M[0][1] + p.y * M[1][1] + p.z * M[2][1] + M[3][1],
          p.x * M[0][2] + p.y * M[1][2] + p.z * M[2][2] + M[3][2]};
}

// The axis must have unit length, as nothing here normalises it. The sense is that of the
// single-axis matrices: for WCS_Z the result equals ZRotateMatrix of the same cosine and sine.
Matrix RotationAxis(const Point3D& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  Matrix m = identity;
  m[0][0] = x * x + (1 - x * x) * c, m[0][1] = x * y * t - z * s, m[0][2] = x * z * t + y * s;
  m[1][0] = x * y * t + z * s, m[1][1] = y * y + (1 - y * y) * c, m[1][2] = y * z * t - x * s;
  m[2][0] = x * z * t - y * s, m[2][1] = y * z * t + x * s, m[2][2] = z * z + (1 - z * z) * c;
  return m;
}

// The result may point at own, outer or buffer, so it is valid only as long as the one it points
// at. The buffer is left untouched unless both matrices are present.
pMatrix update_transformations(pMatrix own, pMatrix outer, Matrix& buffer) {
  if (!own) return outer;
  if (!outer) return own;
  buffer = MatrixMultiply(*own, *outer);
  return &buffer;
}

namespace {

// The value in thousandths, rounded as to_chars rounds its decimals, written with integers: a
// drawing of a million vertices spends most of its writing here. Below the limit a half is a
// double, and the rounded product lies on the same side of every half as the exact one: only a
// product that rounds onto a half is left undecided. False for it and for NaN, nothing written.
bool ThousandthsOut(char*& out, double d) {
  constexpr double kScale = 1000;
  const double product = d * kScale, n = std::nearbyint(product);
  // The negated test also catches NaN, for which every comparison is false. 0.0625 gives the
  // product 62.5, exactly on a half, and is left to the caller.
  if (!(std::fabs(product - n) < 0.5)) return false;
  // The caller admits magnitudes below 1e12 only, so the thousandths stay within 1e15 and fit the
  // integer.
  auto whole = static_cast<std::uint64_t>(std::fabs(n));
  // The sign comes from the rounded value: -0.0004 rounds to a negative zero, which is not below
  // 0, and is written as 0.000.
  if (n < 0) *out++ = '-';
  // 12.3456 arrives here as 12346: 12 goes before the point and the remainder 346 after it, digit
  // by digit so that leading zeros are kept.
  out = std::to_chars(out, out + kFloatOutRoom, whole / 1000).ptr;
  whole %= 1000;
  *out++ = '.';
  *out++ = static_cast<char>('0' + whole / 100);
  *out++ = static_cast<char>('0' + whole / 10 % 10);
  *out++ = static_cast<char>('0' + whole % 10);
  return true;
}

}  // namespace

char* float_out(char* out, double d) {
  if (!(std::fabs(d) >= kFloatOutExact)) {  // also NaN, written as to_chars spells it
    // On success out has been moved past the text and is itself the end. On failure it has not
    // moved, so the slower conversion starts at the same place.
    if (ThousandthsOut(out, d)) return out;
    char* end = std::to_chars(out, out + kFloatOutRoom, d, std::chars_format::fixed, kFloatOutDecimals).ptr;
    // A value that rounds to zero carries no sign.
    if (*out == '-' && d > -0.0005) {
      // The text moves one place left over its own sign; source and target overlap, hence memmove.
      std::memmove(out, out + 1, end - out - 1);
      --end;
    }
    return end;
  }
  // Infinity has to leave here: its text has no exponent for the search below to find.
  if (std::isinf(d)) return std::to_chars(out, out + kFloatOutRoom, d).ptr;
  // "d.dddddddddddddde+X": the 15 digits rounded, then laid out with the point after the exponent.
  char mantissa[40];
  char* const end =
      std::to_chars(mantissa, mantissa + sizeof mantissa, d, std::chars_format::scientific, kFloatOutDigits - 1).ptr;
  const char* digits = mantissa;
  if (*digits == '-') *out++ = *digits++;
  const char* e = static_cast<const char*>(std::memchr(digits, 'e', end - digits));
  int exponent = 0;
  // from_chars accepts a minus but no plus, so a plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  std::string significant(1, digits[0]);
  significant.append(digits + 2, e);
  // Places past the significant digits read as 0, which fills out large numbers and the last
  // decimals.
  const auto digit = [&significant](int i) { return i < static_cast<int>(significant.size()) ? significant[i] : '0'; };
  int i = 0;
  // The exponent plus one digits go before the point, and i runs on into the decimals.
  // 1234567890123.4567 has the digits 123456789012346 and exponent 12, so 13 digits are followed
  // by .460.
  for (; i <= exponent; ++i) *out++ = digit(i);
  *out++ = '.';
  for (int k = 0; k < kFloatOutDecimals; ++k) *out++ = digit(i++);
  return out;
}

// The text has no terminating zero, so the returned end alone gives its length.
std::string float_out(double d) {
  char text[kFloatOutRoom];
  return std::string(text, float_out(text, d));
}

std::string default_real_text(double d) {
  constexpr int kWidth = 23, kExponentDigits = 4;
  char text[40];
  char* const end = std::to_chars(text, text + sizeof text, d, std::chars_format::scientific, kFloatOutDigits - 1).ptr;
  const char* e = static_cast<const char*>(std::memchr(text, 'e', end - text));
  if (!e) return std::string(text, end);  // infinity or NaN
  // The exponent's digits without its sign, which is copied separately; to_chars writes at least
  // two of them, and zeros bring them to four.
  const std::string exponent(e + 2, static_cast<const char*>(end));
  std::string out(static_cast<const char*>(text), e);
  out += 'E';
  out += e[1];
  out += std::string(kExponentDigits - std::min<int>(kExponentDigits, exponent.size()), '0') + exponent;
  // A negative number fills the 23 characters exactly and a positive one gets one leading space.
  return out.size() < kWidth ? std::string(kWidth - out.size(), ' ') + out : out;
}

// The coordinates are rounded to 3 decimals, so points closer than that can give the same text.
std::string Point3DToStr(const Point3D& p) {
  return "(" + float_out(p.x) + ", " + float_out(p.y) + ", " + float_out(p.z) + ")";
}

std::string BoolToStr(bool b) { return b ? "TRUE" : "FALSE"; }

}  // namespace drawlink
