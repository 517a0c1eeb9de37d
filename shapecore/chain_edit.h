// Editing existing chains: delete, split at a point, remove a vertex, reverse, change class, and
// join two chains at a node. Geometric edits delete the chain and insert
// its new geometry through chain generation, so the network stays planar.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "planemath/plane_types.h"
#include "utils/local_array.h"
#include "utils/transform_helpers.h"

class TLayer;
class TPrimitive;
class TPrimitiveCH;
struct TChainRow;
struct TPointList;

int CH_Delete(TPrimitiveCH* ch);
// Cuts the current chain at the point (within eps) into two chains meeting at a new node.
int CH_Split(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, std::int32_t* firstInfo,
             std::int32_t* secondInfo, std::int32_t* nodeInfo);
// Removes the inner vertex nearest to the point (within eps) of the chain under it.
int CH_RemovePoint(TPrimitiveCH* ch, const PlanePnt_st* point, double eps,
                   TLocalArray<unsigned int, 0>* list);
int CH_Reverse(TPrimitiveCH* ch);
int CH_ChangeInd(TPrimitiveCH* ch, int info, int userIndex, int type);

// Deletes the current chain and inserts the new geometry with its class, cutting on; the point
// infos are kept. `out` (may be null) receives the new Infos.
void RegenerateChain(TPrimitiveCH& ch, TPointList points, TLocalArray<unsigned int, 0>* out);
// The second half of it, for a chain deleted already: inserts the new geometry with the old row's
// class and tells the layer's split handler; the new Infos.
std::vector<std::uint32_t> ReinsertChain(TPrimitiveCH& ch, const TChainRow& old, TPointList points);
// Replaces chains a and b, which meet at the node point, by one chain; 0, engine_error::kFailed or
// layer_error::kOutsideRedactionQuad.
int JoinTwoChains(TPrimitiveCH& ch, int a, int b, const TUPoint& node, int* newInfo);

// Runs the writes of an operation without a group of its own in one transaction. Its rows belong to
// the caller's group whatever happens, so the transaction is committed on every path; on an error
// the pending row edit is dropped first and the error passes on.
void InCallersGroup(TLayer& layer, TPrimitive* pending, const std::function<void()>& body);
