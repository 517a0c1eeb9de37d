// The constructions of the coordinate-input aids: points from a base line by orthogonal
// coordinates, by an angle and a distance, by two angles or two distances, by offsets and polar
// coordinates, and the snapping radius of the nearest-object actions. Plain code: the dialogs read
// their fields and call these.
#pragma once

#include "utils/coordinates.h"
#include "utils/exception.h"

// The point at abscissa a along P1->P2 from P1 and ordinate o to the left of that direction (the
// direction turned counter-clockwise). Raises when P1 and P2 coincide or lie closer than
// aid_geometry::kMinBaseLength; the length of the base line goes to *length when given.
TUPoint& OrthoPoint(TUPoint& result, const TUPoint& p1, const TUPoint& p2, double a, double o,
                    double* length = nullptr);

namespace aid_geometry {

// Two points closer than this do not define a direction.
inline constexpr double kMinBaseLength = 0.01;
// Points this close count as one where the aids compare them.
inline constexpr double kSamePointTolerance = 0.001;
// The grads of a full turn are 400: grads × π × 0.005 gives radians.
inline constexpr double kRadiansPerGrad = 3.14159265358979323846 * 0.005;

// A refusal of the two-angle intersection: the directions are too close to parallel. The dialog
// marks the second angle's field.
class EParallelDirections : public Exception {
public:
  EParallelDirections();
};

// True when the two points are far enough apart for a base line (OrthoPoint would not raise).
bool DefinesLine(const TUPoint& p1, const TUPoint& p2);
bool SamePoint(const TUPoint& a, const TUPoint& b);

// The point at distance s from P1 whose direction is that of P1->P2 turned clockwise by alpha grads.
TUPoint TurnedPoint(const TUPoint& p1, const TUPoint& p2, double alpha, double s);
// dX is added to the northing (world y), dY to the easting (world x).
TUPoint OffsetPoint(const TUPoint& base, double dX, double dY);
// The direction angle alpha in grads is counted from the north clockwise.
TUPoint PolarPoint(const TUPoint& base, double alpha, double s);
// The meeting of the direction of P1->P2 turned clockwise by alpha1 at P1 and by alpha2 at P2.
TUPoint TwoAnglesPoint(const TUPoint& p1, const TUPoint& p2, double alpha1, double alpha2);
// The meeting of the circles of radius d1 about P1 and d2 about P2 on the right of P1->P2.
TUPoint TwoDistancesPoint(const TUPoint& p1, const TUPoint& p2, double d1, double d2);
// The point at distance s from the base in the direction of R1->R2 turned clockwise by alpha.
TUPoint LineAngleDistPoint(const TUPoint& base, const TUPoint& r1, const TUPoint& r2, double alpha, double s);

// Snapping radius: k device pixels of the view in world units, grown by the ratio of the nominal
// view scale to the scale the display shows.
inline constexpr int kObjectSnapPixels = 6;  // geodetic points and symbols
inline constexpr int kChainSnapPixels = 2;   // chain points and vertices
double SnapRadius(int pixels, double viewScale, double displayScale, double worldPerPixel);

}  // namespace aid_geometry
