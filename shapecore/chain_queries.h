// Read-only chain queries: windows, length, label texts, picking the chain under a point, the
// nearest vertex, point and line crossing among the chains of a window, and the linear object of a
// chain (the run of chains of one class joined through nodes of exactly two chains) with its
// joined points. Several leave the chain table on a chain, which the callers rely on.
#pragma once

#include <cstdint>
#include <string>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TPrimitiveCH;

// One entry of a kind's label-type table.
struct TLBtypeInfo {
  std::uint8_t Code;
  const char* Name;
};

TUWindow* PntToWind(TUWindow* out, const PlanePnt_st* point, double d);
TUWindow* CH_Rect(TUWindow* out, int count, const PlanePnt_st* points);
// The bounding box of the current chain's points.
TUWindow* CH_GetWindow(TUWindow* out, TPrimitiveCH* ch);
double CH_GetLength(TPrimitiveCH* ch);
// The anchor of a chain label: the current chain's first point.
PlanePnt_st* CH_GetLBcoords(PlanePnt_st* out, TPrimitiveCH* ch);
void CH_LBtypesInfo(std::uint8_t* count, const TLBtypeInfo** table);
// The label text of the type for the current chain; unknown types give an empty text.
void CH_GenLBString(TPrimitiveCH* ch, std::uint8_t type, std::string& text);

// 0 when a chain lies within eps of the point (the nearest; the first found wins a tie), 1 when
// none. Without a hit list the table is left on the chain found; with one, every chain within eps
// is appended to it nearest first and the table stays where the search ended.
int CH_Find(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
            std::int32_t* info, PlanePnt_st* foot, std::uint32_t* segment, std::uint8_t* mode,
            TLocalArray<TPrimInfo, 0>* hits);
int CH_Find2(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden);

// The vertex nearest to the point among the chains of the window (eps does not limit it); 0 when
// found, 1 when the window holds no chain (the distance is then the largest double).
int CH_ClosestVertex(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* point,
                     const TBits* hidden, double eps, std::int32_t* info, std::uint32_t* vertex,
                     PlanePnt_st* at, std::int32_t* zero, double* distance);
// The point nearest to the given one on the chains of the window; 0 when found, 1 when none.
int CH_ClosestPnt(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* point,
                  const TBits* hidden, double unused, std::int32_t* info, std::uint32_t* segment,
                  PlanePnt_st* foot, std::int32_t* zero, double* distance, std::uint8_t* mode);
// The crossing nearest to b of the line from a through b, met at or beyond b, with the chains of
// the window but the excluded one; 0 when found, engine_error::kFailed when none.
int CH_StraightPnt(TPrimitiveCH* ch, const TUWindow* window, std::int32_t excluded,
                   const PlanePnt_st* a, const PlanePnt_st* b, const TBits* hidden, double eps,
                   std::int32_t* info, std::uint32_t* segment, PlanePnt_st* crossing,
                   std::int32_t* zero, double* distance, std::uint8_t* atVertex);

// Picks the chain under the point and fills the list with its linear object; 1 when nothing is
// picked, else 0 with the result of CH_FindConectedCHsInt in `code`.
int CH_FindConectedCHs(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
                       TLocalArray<unsigned int, 0>* list, int* code);
// The linear object of the chain in path order; 0, or engine_error::kFailed on a failure.
int CH_FindConectedCHsInt(TPrimitiveCH* ch, int info, TLocalArray<unsigned int, 0>* list);
// The joined polyline of the listed chains, each oriented to go on from where the previous one
// ended; the join stops at a chain that does not go on. The point-info list is emptied. Raises
// engine_error::kMissingRecord for a missing chain.
void CH_ConectedCHsPnts(TPrimitiveCH* ch, const TLocalArray<unsigned int, 0>* list,
                        TLocalArray<PlanePnt_st, 0>* points, TLocalArray<unsigned int, 0>* infos);
// The point count of the joined polyline of the listed chains; raises engine_error::kMissingRecord
// for a missing chain.
int CH_ConectedCHsNumPnts(TPrimitiveCH* ch, const TLocalArray<unsigned int, 0>* list);
