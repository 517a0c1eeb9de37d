// Read-only chain queries: windows, length, picking the chain under a point, and the linear object
// of a chain (the run of chains of one class joined through nodes of exactly two chains).
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "utils/local_array.h"

class TPrimitiveCH;

TUWindow* PntToWind(TUWindow* out, const PlanePnt_st* point, double d);
TUWindow* CH_Rect(TUWindow* out, int count, const PlanePnt_st* points);
double CH_GetLength(TPrimitiveCH* ch);
// 0 when a chain lies within eps of the point (the nearest; the first found wins a tie), 1 when
// none. Without a hit list the table is left on the chain found.
int CH_Find(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
            std::int32_t* info, PlanePnt_st* foot, std::uint32_t* segment, std::uint8_t* mode);
int CH_Find2(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden);
// The linear object of the chain in path order; 0, or 20520 on a failure.
int CH_FindConectedCHsInt(TPrimitiveCH* ch, int info, TLocalArray<unsigned int, 0>* list);
// The point count of the joined polyline of the listed chains; raises 20489 for a missing chain.
int CH_ConectedCHsNumPnts(TPrimitiveCH* ch, const TLocalArray<unsigned int, 0>* list);
