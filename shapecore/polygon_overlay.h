// Overlays of a polygon with the polygons of another layer (shared areas, intersection rings,
// chains along the intersections) and the offset line of a polygon. Areas are net areas: a polygon
// counts without the polygons nested in it.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/polygon.h"
#include "utils/local_array.h"

class TPrimitiveCH;
class TPrimitivePG;

// The area of a polygon of the other layer (without its nested polygons) inside the given one.
struct PlgIntersPrms_st {
  std::int32_t Info;
  double Area;
};
// One polygon of the first layer with its shared areas.
struct PlgIntersPrms_cl {
  std::int32_t Info = 0;
  double Area = 0;
  TLocalArray<PlgIntersPrms_st, 0> Intersections;
};

// The polygons of B (filter on B) that share area with the positioned polygon A; with `sameType`
// only those of A's type.
void PG_Intersection(TPrimitivePG* a, TPrimitivePG* b, const TBits* filter,
                     TLocalArray<PlgIntersPrms_st, 0>* out, bool sameType);
// The same for the polygon with the Info (0: the current row); 0, 1 when it is not found.
int PG_IntersectionInfo(TPrimitivePG* a, int info, TPrimitivePG* b, const TBits* filter,
                        TLocalArray<PlgIntersPrms_st, 0>* out);
// One row per polygon of A in the window that shares area with B.
void PG_QuadIntersection(TPrimitivePG* a, const TUWindow* window, const TBits* filterA, int mode,
                         TPrimitivePG* b, const TBits* filterB,
                         TLocalArray<PlgIntersPrms_cl, 1>* out);
// The rings of the intersection of the positioned polygon's outline with the polygon.
void PG_Intersection2(TPrimitivePG* pg, const PlnPolygon_cl* polygon, PlnPolyline_clArr* out);
int PG_Intersection2Info(TPrimitivePG* pg, int info, const PlnPolygon_cl* polygon,
                         PlnPolyline_clArr* out);
// Generates chains in the target along the intersection of A with every polygon of B it meets;
// out lists those polygons. A ring whose chains cannot be stored (a line already there) is left
// out whole. 0, or the code of the failure that undid the whole run.
int PG_Intersection3(TPrimitivePG* a, TPrimitivePG* b, const TBits* filter, TPrimitiveCH* target,
                     short userIndex, char chainType, bool cross,
                     TLocalArray<unsigned int, 0>* out);
// The same for the polygon with the Info (0: the current row); 1 when it is not found.
int PG_Intersection3Info(TPrimitivePG* a, int info, TPrimitivePG* b, const TBits* filter,
                         TPrimitiveCH* target, short userIndex, char chainType, bool cross,
                         TLocalArray<unsigned int, 0>* out);
// PG_Intersection3 for every polygon of A in the window, in one update group of the target.
int PG_QuadIntersection2(TPrimitivePG* a, const TUWindow* window, const TBits* filterA, int mode,
                         TPrimitivePG* b, const TBits* filterB, TPrimitiveCH* target,
                         short userIndex, char chainType, bool cross);
// Generates in the target the offset line of the positioned polygon's outline at the distance
// (chord: the spacing of its round corners); the new Infos go to out. 0 or the failure's code.
int PG_Offset(TPrimitivePG* pg, double distance, double chord, TPrimitiveCH* target,
              short userIndex, char chainType, bool cross, TLocalArray<unsigned int, 0>* out);
