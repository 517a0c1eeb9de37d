// The node operations: finding a node at a point, a node's window, and the attachment of chain
// ends to nodes that chain generation and deletion rely on (node_joins.h joins a node's chains).
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"

class TPrimitiveND;
class TPrimitiveCH;

// 0 when a node lies at the point within the tolerance (the first met by the window search; the
// table is positioned on it and *info is its Info), 1 when none.
int ND_Find(TPrimitiveND* nd, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info);
TUWindow* ND_GetWindow(TUWindow* out, TPrimitiveND* nd);

// Two chains leave a node in the same direction below this difference of angles (0.01 degree).
inline constexpr double kSameDirection = 0.000174533;

// The chain that a new chain of `type` leaving the positioned node in `direction` replaces (0 when
// none); raises 20522 for a duplicate it may not replace, 12289 when a listed chain is missing.
int FindChainToReplace(TPrimitiveND& nd, TPrimitiveCH& ch, double direction, int type);
// Appends (chain, direction) to the positioned node and posts it.
void AppendChainToNode(TPrimitiveND& nd, int chain, double direction);
// Removes the chain from the node; a node left without chains is deleted. A missing node or a chain
// not in its list changes nothing.
void DetachChain(TPrimitiveND& nd, int node, int chain);
