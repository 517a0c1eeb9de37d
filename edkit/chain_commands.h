// The chain edit commands of a map view: remove a vertex, split a chain at a point, cut a chain
// (or every chain of a window) at its inner vertices, lengthen a chain from its free end to the
// nearest line, reverse a chain, and cross the chains of a window with one another. Each pick is
// one undo step; the crossing of a window is one undo step too.
#pragma once

#include <set>
#include <vector>

#include "shapecore/primitive_info.h"
#include "utils/coordinates.h"

class QMenu;
class TLayer;
class TPanelWst;
class TPrimitiveCH;
class TProgressMngrBase;

// Each returns the code of its last engine call when the user ends the input (0 when none was
// made) and 1 when the chains are hidden or after an exception.
int ECH_RemovePoint(TPanelWst* panel, TLayer* layer, QMenu* menu);
int ECH_Split(TPanelWst* panel, TLayer* layer, QMenu* menu);
int ECH_Lenghten(TPanelWst* panel, TLayer* layer, QMenu* menu);
int ECH_Reverse(TPanelWst* panel, TLayer* layer, QMenu* menu);
// 0 when done, 3 when cancelled or stopped, 1 when refused, or the engine's code.
int ECH_Detail(TPanelWst* panel, TLayer* layer, QMenu* menu);
int ECH_DetailQuad(TPanelWst* panel, TLayer* layer, QMenu* menu);

// Regenerates every chain of the window (free chains aside) that crosses a later one of the
// window, so that the engine cuts both at their crossings: after one run no two chains of the
// window cross, and a chain that crosses none keeps its number. All in one update group; a stop
// or a failure leaves the layer as it was; a failure is shown. The panel is not used.
void ECH_Cross(TPanelWst* panel, TLayer* layer, TUWindow window, TProgressMngrBase* progress);

// The indexes of the chains that cross a later chain of the list, by the engine's crossing rule
// at the layer's distance tolerance (a meeting at a node is none); the candidate pairs come from
// the chains' boxes.
std::set<int> CrossingChains(TPrimitiveCH& chains, const std::vector<ChainInfo>& list);
