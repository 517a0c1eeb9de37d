// The joining of the two chains that meet at a node into one chain, above the chain edits.
#pragma once

#include "layerstore/primitive.h"

class TPrimitiveND;

// Joins the two chains of the node (0: the current row) into one; 0, 20519 or the join's code.
int ND_JoinCHs(TPrimitiveND* nd, int info, int* newInfo);
// Joins the chains at every node inside the window whose class is not hidden. The joins are
// written as committed rows without undo, so they stay whatever becomes of the redaction. 0, or
// the code of the failure that ended the sweep (21131 when it carries none).
int ND_QuadJoinCHs(TPrimitiveND* nd, const TUWindow* window, const TBits* hidden);
