// Chain construction: chains built from a geometric description (an arc through three points, a
// full circle, parallel lines at multiples of a step) and the copy or move of the chains of a
// window into another layer, all inserted through chain generation so the network stays planar.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/chain_insert.h"
#include "utils/local_array.h"

class TPrimitiveCH;

// The points of the arc through the three points, `chord` apart; raises when no arc passes through
// them.
TPointList ArcLine(PlanePnt_st first, PlanePnt_st middle, PlanePnt_st last, double chord);
// The arc through the three points, points `chord` apart; the result of the generation, or 1 when
// no arc passes through them (colinear or coinciding points).
int CH_ArcGenerate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type, PlanePnt_st first,
                   PlanePnt_st middle, PlanePnt_st last, double chord, double eps, bool cross,
                   TLocalArray<unsigned int, 0>* list);
// The full circle as one closed chain; 1 when it cannot be built.
int CH_CircleGenerate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                      PlanePnt_st centre, double radius, double chord, double eps, bool cross,
                      TLocalArray<unsigned int, 0>* list);
// Parallels of the line at step, 2 step, ... (copies of them): side 0 on both sides, the left
// side first, 1 on the left only, anything else on the right only; then the line itself when
// asked. The list gets the new Infos in that order; 0, or the failure's code with nothing stored.
int CH_LinearObjectGen(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                       const PlanePnt_st* points, unsigned count, bool cross, bool splitSelf,
                       unsigned copies, std::uint8_t side, double step, double eps,
                       TLocalArray<unsigned int, 0>* list, bool withBaseLine);
// Copies (with `move`: moves) every chain of the window into the target's chain table. A chain
// whose copy cannot be stored is left out of the target and, when moving, kept in the source.
// 0 or the failure's code; a failed run keeps nothing.
int CH_CopyQuad(TPrimitiveCH* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveCH* target, bool move);
