// Vector transformation of a layer: every primitive of the layer, or the selected ones, moved by a
// plane transformation (a 3x3 matrix on row vectors, as the affine and Helmert fits of the geometry
// library give it). The run holds the whole layer in one redaction and writes directly; polygons
// of what moved are left unformed at their moved markers, to be formed again from the moved chains.
#pragma once

#include "layerstore/layer.h"
#include "planemath/plane_geometry.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TProgressMngrBase;

// 1 when the layer is null; 0 when done; otherwise the code of the refused redaction, of the
// failure or of the user's stop (kUserBreakCode), the layer then as before the call.
int TransfromLayer(TLayer* layer, const TrMatrix33_cl& matrix, TProgressMngrBase* progress);
// The same for the listed symbols, geodetic points, texts, labels, chains and polygons (the layer
// id of an item is not looked at); chains are generated anew at their moved place.
int TransfromSelected(TLayer* layer, const TLocalArray<TPrimInfo, 0>* selection,
                      const TrMatrix33_cl& matrix, TProgressMngrBase* progress);
