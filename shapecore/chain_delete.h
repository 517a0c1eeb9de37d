// Deleting a chain row with what hangs on it: the polygons on its sides are dissolved and its ends
// are detached from their nodes, so that the network stays consistent.
#pragma once

class TPrimitiveCH;

// Deletes the current chain row.
void DeleteChain(TPrimitiveCH& ch);
// Dissolves the polygons of classes 0 to the type (at most 5) on both sides of the current chain.
void FreeChainPolygons(TPrimitiveCH& ch, int type);
void DetachChainNodes(TPrimitiveCH& ch);
