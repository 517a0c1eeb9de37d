// Deleting a chain row with what hangs on it: the polygons on its sides are dissolved and its ends
// are detached from their nodes, so that the network stays consistent.
#pragma once

class TPrimitiveCH;

// Deletes the current chain row.
void DeleteChain(TPrimitiveCH& ch);
// Dissolves the polygons of classes 0 to the type (at most 5) on both sides of the current chain.
void FreeChainPolygons(TPrimitiveCH& ch, int type);
// In the chain's pair of the class, the side that holds `oldPG` gets `newPG`; 1 when the chain is
// missing, else 0; raises 20685 when neither side holds it.
int ReplaceChainPG(TPrimitiveCH& ch, int chain, int polygonClass, int oldPG, int newPG);
void DetachChainNodes(TPrimitiveCH& ch);
