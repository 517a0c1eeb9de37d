// The geodetic point that a new one would update: what GS_Generate looks for before it inserts.
#pragma once

#include "shapecore/geodetic_points.h"

// The point GS_Generate would update instead of inserting one (same class, within the layer's
// distance tolerance in space); 0 when there is none. Moves the table's cursor.
int GS_FindCoinciding(TPrimitiveGS* gs, int userIndex, const TGeoPoint* point);
