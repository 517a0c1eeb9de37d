// Chain joins: merging the linear object of a chain into one chain, and lengthening a chain from
// its free end along its end segment until it meets the nearest other chain.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

class TPrimitiveCH;

// Merges the linear object of the current chain into one chain, keeping the point infos; the
// nodes between its chains disappear. 0 or engine_error::kFailed (also for an object of one chain).
int CH_ItemsJoin(TPrimitiveCH* ch);
// Picks the chain at the point (pick tolerance, hidden classes) by its first or last segment and
// moves that free end onto the nearest crossing of the segment's line, beyond the end, with a chain
// of the window (line tolerance); *info receives the lengthened chain's first new Info.
// 0, engine_error::kMissingRecord, engine_error::kFailed, engine_error::kNeedFreeNode or the code
// of the re-insertion.
int CH_FreeNDLenghten(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* pick,
                      const TBits* hidden, double pickTolerance, double lineTolerance,
                      std::int32_t* info);
