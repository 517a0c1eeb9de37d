// The small 3D toolkit under the DXF drawing model, its reader and its writer: a point record, a
// 4x4 row-vector transformation, vector arithmetic, the matrices of rotation, scaling, translation
// and object coordinate systems, bounding boxes, and the text forms of numbers in DXF files.
#pragma once

#include <array>
#include <string>

#include "utils/exception.h"

namespace drawlink {

// The error of the drawing model: a step it cannot take (a zero vector to normalise, a layer name
// already in use), with its message.
class DXF_exception : public Exception {
public:
  using Exception::Exception;
};

struct Point3D {
  double x = 0, y = 0, z = 0;
};

// m[row][column]. Points are row vectors: (x, y, z, 1) times the matrix, so the translation sits
// in row 3 and A·B applies A first, then B. No perspective division.
using Matrix = std::array<std::array<double, 4>, 4>;
// A matrix that may be absent: null means no transformation.
using pMatrix = const Matrix*;

inline constexpr Point3D origin3D{0, 0, 0};
inline constexpr Point3D WCS_X{1, 0, 0};
inline constexpr Point3D WCS_Y{0, 1, 0};
inline constexpr Point3D WCS_Z{0, 0, 1};
inline constexpr Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Point3D aPoint3D(double x, double y, double z);
bool p1_eq_p2_3D(const Point3D& p1, const Point3D& p2);
bool p1_eq_p2_2D(const Point3D& p1, const Point3D& p2);
Point3D p1_minus_p2(const Point3D& p1, const Point3D& p2);
Point3D p1_plus_p2(const Point3D& p1, const Point3D& p2);
Point3D p1_x_n(const Point3D& p, double n);
// Raises DXF_exception for the zero vector, which has no direction.
Point3D normalize(const Point3D& p);
double mag(const Point3D& p);
double sq_mag3D(const Point3D& p);
double dist3D(const Point3D& p1, const Point3D& p2);
double dist2D(const Point3D& p1, const Point3D& p2);
double sq_dist3D(const Point3D& p1, const Point3D& p2);
double sq_dist2D(const Point3D& p1, const Point3D& p2);
double dot(const Point3D& p1, const Point3D& p2);
Point3D cross(const Point3D& p1, const Point3D& p2);
// Each coordinate to the nearest multiple of 1/q, halves to the even one; q must not be 0.
double quantize(double c, double q);
Point3D set_accuracy(double q, const Point3D& p);
// The turn in radians between p2 − p1 and p3 − p2; 0 for a zero-length leg.
double angle(const Point3D& p1, const Point3D& p2, const Point3D& p3, bool use_z);
// Whether every coordinate is finite: a point a file can hold.
bool finite_point(const Point3D& p);
// Widen the box corner b to hold p; a point that is not finite widens nothing.
void max_bound(Point3D& b, const Point3D& p);
void min_bound(Point3D& b, const Point3D& p);
double dmin(double a, double b);
double dmax(double a, double b);
int imin(int a, int b);
int imax(int a, int b);

// Turns points clockwise by the angle (row vectors): pass the cosine and sine of the negated angle
// to turn counter-clockwise.
Matrix XRotateMatrix(double cosang, double sinang);
Matrix YRotateMatrix(double cosang, double sinang);
Matrix ZRotateMatrix(double cosang, double sinang);
Matrix ScaleMatrix(const Point3D& s);
Matrix TranslateMatrix(const Point3D& t);
// A·B: A applied first.
Matrix MatrixMultiply(const Matrix& A, const Matrix& B);
// Carries object coordinates along the three axes into world coordinates.
Matrix CreateTransformation(const Point3D& Ax, const Point3D& Ay, const Point3D& Az);
Point3D TransformPoint(const Matrix& M, const Point3D& p);
Matrix RotationAxis(const Point3D& axis, double angle);
// An entity's own matrix combined with that of its context: null when both are null, the one
// present when the other is null, else own·outer written into the caller's buffer. Each caller
// keeps its own buffer, so that a nested insert never overwrites the matrix its parent still uses.
pMatrix update_transformations(pMatrix own, pMatrix outer, Matrix& buffer);

// The longest text float_out writes.
inline constexpr int kFloatOutRoom = 400;
// Fixed notation with exactly 3 decimals, at most 15 significant digits (the places past them
// written as zeros), always with a decimal point: 1234.5 gives 1234.500. Writes at out, returns
// the end.
char* float_out(char* out, double d);
std::string float_out(double d);
// The runtime's default text of a real: 15 significant digits in scientific notation with a sign
// and four digits of exponent, right-aligned in 23 characters (" 1.00000000000000E+0000").
std::string default_real_text(double d);
std::string Point3DToStr(const Point3D& p);
std::string BoolToStr(bool b);

}  // namespace drawlink
