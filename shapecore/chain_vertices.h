// Vertex edits of chains: cutting a chain at every inner vertex, setting, inserting or moving one
// vertex (at an end node the ends of every chain of that node move with it) and dropping colinear
// vertices. Each edit re-inserts the chain through chain generation, so the network stays planar.
#pragma once

#include <cstdint>

#include "planemath/plane_types.h"
#include "utils/local_array.h"
#include "utils/transform_helpers.h"

class TPrimitiveCH;

// Cuts the chain (0: the current one) at every inner vertex into two-point chains, one undo step
// per cut; 0 (also for a missing chain), 1 when a piece is lost, or the failing cut's code.
int CH_Detail(TPrimitiveCH* ch, int info, double eps);

// Mode 1 sets vertex `index`, mode 2 vertex index + 1, mode 0 inserts the point after vertex
// `index`; the point gets `pointInfo`. An end vertex at a node moves the ends of all the node's
// chains. `list` (may be null) receives the Infos of the re-inserted chains. No group of its own:
// the rows join the caller's group. 0, engine_error::kMissingRecord, engine_error::kFailed or the
// code of the re-insertion.
int CH_SetPnt(TPrimitiveCH* ch, int info, int index, const PlanePnt_st* point,
              std::int32_t pointInfo, std::uint8_t mode, TLocalArray<unsigned int, 0>* list);
// The same as one undo step; at an end node every chain leaves the node before any is re-inserted.
int CH_MovePnt(TPrimitiveCH* ch, int info, int index, const PlanePnt_st* point,
               std::int32_t pointInfo, std::uint8_t mode, TLocalArray<unsigned int, 0>* list);
// Drops the current chain's colinear vertices at a tolerance above the layer's; 0,
// layer_error::kOutsideRedactionQuad or engine_error::kFailed.
int CH_ExcludeColinPnts(TPrimitiveCH* ch, double tolerance);

// The current chain with one vertex set or inserted as for CH_SetPnt, regenerated; `out` (may be
// null) receives the new Infos. Raises engine_error::kFailed when the index and mode name no place
// of the chain.
void SetChainPoint(TPrimitiveCH& ch, int index, const TUPoint& point, std::int32_t pointInfo,
                   int mode, TLocalArray<unsigned int, 0>* out);
