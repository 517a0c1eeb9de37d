// The fixed numbers of the geometry library: the tolerances of the objects it makes for itself and
// the thresholds of its degeneracy tests. Callers' objects carry their own tolerances instead.
#pragma once

namespace planemath {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// Precision of every temporary matrix, point, vector and segment the library makes; colinearity
// tolerance of arcs and circles.
inline constexpr double kOwnPrecision = 0.001;
// Distance tolerance of the working polygon of polygon intersection.
inline constexpr double kIntersectionDistPrec = 0.01;
// Precision of a point buffer's circle; distance tolerance of buffer arcs; floor of the area split.
inline constexpr double kFineTolerance = 0.0001;
// Box precision of point batches, vertical test of slopes, full-circle sweep, smallest doubled
// area.
inline constexpr double kMicroTolerance = 1e-6;
// Relative tolerance of the area split (times the target area).
inline constexpr double kAreaSplitRelTolerance = 1e-7;
// Smallest arc radius and chord; precision of buffer-outline segments and the orientation line.
inline constexpr double kNanoTolerance = 1e-9;
// Smallest squared segment length for a point-to-segment distance.
inline constexpr double kMinSqrSegmentLength = 1e-27;
// Smallest determinant magnitude of a line-line intersection (the smallest normal double).
inline constexpr double kMinLineDeterminant = 2.2250738585072014e-308;
// Area on one side of a line: the smallest direction component of the line.
inline constexpr double kAreaSplitMinDirection = 1.0;
// Parallel lines: reversed-edge and full-turn tolerances of the edge angle, in degrees.
inline constexpr double kReversedEdgeDegrees = 2.0;
inline constexpr double kFullTurnDegrees = 0.1;

}  // namespace planemath
