// Polygon markers: creating one with its labels, moving it, changing its type and class, deleting a
// polygon, and copying or moving the markers of a window to another layer. A marker is created and
// moved unformed; forming makes it an area.
#pragma once

#include "layerstore/primitive.h"

class TPrimitivePG;

// An unformed marker with the labels of its class; 0 and *info, or the failure's code (21131 when
// it has none).
int PG_Generate(TPrimitivePG* pg, int* info, int userIndex, const TUPoint* marker,
                char polygonType);
// Moves the marker (Info 0: the current row), unforming the polygon first; 0, 1 when the Info is
// not found, layer_error::kOutsideRedactionQuad when the polygon lies outside the redaction quad,
// else the failure's code.
int PG_SetCoords(TPrimitivePG* pg, int info, const TUPoint* marker);
// 0 (also when the Info is not found); engine_error::kFailed when the polygon cannot be unformed,
// or when it was changed but cannot be formed again with its new type; else the failure's code.
int PG_ChangeInd(TPrimitivePG* pg, int info, short userIndex, char polygonType);
// Deletes the positioned polygon with its labels; 0, engine_error::kFailed when it cannot be
// unformed.
int PG_Delete(TPrimitivePG* pg);
// Copies the markers of the window into the target's table (unformed); with `move` each source
// polygon whose copy was stored is deleted. 0 or the failure's code; nothing stays of a failed run.
int PG_CopyQuad(TPrimitivePG* source, const TUWindow* window, int mode, const TBits* filter,
                TPrimitivePG* target, bool move);

// For the operations that make markers inside a group of their own: inserts the marker and its
// labels; its Info.
int GenerateMarker(TPrimitivePG& pg, int userIndex, const TUPoint& marker, int polygonType);
