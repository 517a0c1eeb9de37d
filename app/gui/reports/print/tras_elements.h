// The staking-out card's computation: the stations, the points staked out from each, their polar
// or orthogonal elements and the order in which the card lists them. X of the card is the map's
// y (northing), Y the map's x (easting).
#pragma once

#include <string>
#include <vector>

#include "layerstore/prim_kind.h"
#include "utils/coordinates.h"

// A picked primitive: a station, a second station or a geodetic point.
struct PrimInfoGS {
  int Info = 0;  // 0: none
  int LID = -1;
  TUPoint Pos{0, 0};
  int PrimType = prim_kind::GeoPoint;
  std::string Number;
};

struct TrasPoint {
  TrasPoint(TUPoint pos, std::string number, bool isDetail)
      : Pos(pos), Foot(pos), Number(std::move(number)), IsDetail(isDetail) {}

  TUPoint Pos;
  double Dist = 0;       // polar: from the station; orthogonal: the ordinate
  double Angle = 0;      // radians from east, counter-clockwise, [0, 2pi), from the point's origin
  double Abscissa = 0;   // orthogonal: from the station to the foot
  double Abscissa2 = 0;  // orthogonal: from the second station to the foot
  TUPoint Foot;          // orthogonal: the foot of the perpendicular
  std::string Number;
  bool IsDetail;
};

enum class TrasMethod { kPolar, kOrthogonal };
enum class TrasSortMode { kByNumber = 0, kByAngle = 1, kByAbscissa = 2 };

struct TrasGS {
  PrimInfoGS Station;
  PrimInfoGS Station2;  // orthogonal only; Info 0 while there is none
  std::vector<TrasPoint> Points;

  // Points within a millimetre are the same point.
  bool Holds(const TUPoint& at) const;
  // Appends the point unless the station holds it; whether it was appended.
  bool Add(TrasPoint point);
};

// Two positions that are the same point of the card.
bool SamePoint(const TUPoint& a, const TUPoint& b);

// The elements of every point; the orthogonal method needs the second station, which must not lie
// on the station. Gives the number of points.
int CalcStation(TrasGS& station, TrasMethod method);

// The card's direction angle: grads clockwise from north, [0, 400).
double DirectionGrads(double angle);

// A strict weak order: geodetic before detail points; then numbers that both read as integers by
// value, an integer before a text, texts by the locale's comparison; or the direction angle; or
// the abscissa.
bool TrasPointLess(const TrasPoint& a, const TrasPoint& b, TrasSortMode mode);
// Stable: points of equal keys keep the order in which they were added.
void SortPoints(TrasGS& station, TrasSortMode mode);
// The sort of the card's choice: the second item is the abscissa in the orthogonal method, the
// angle in the polar one.
TrasSortMode SortModeOf(TrasMethod method, bool secondItem);

// The smallest window over the stations and their points (second stations do not count); false
// without a station.
bool CalcSketchWindow(const std::vector<TrasGS>& stations, TUWindow& window);
