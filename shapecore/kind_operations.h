// Operations over a primitive of any kind: changing its user object, deleting it, deleting what a
// window holds, and copying listed primitives into another layer by regenerating them. They
// dispatch on the kind cursor's table to the operations of each kind.
#pragma once

#include <functional>

#include "layerstore/primitive.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TPrimitiveRS;

// Called with the cursor on a record about to be deleted.
using TBeforeDelete = std::function<void(TPrimitive*)>;
// (kind code, source layer id, source Info, target layer id, new Info) after a copy was stored.
using TCopyNotify = std::function<void(int, int, int, int, int)>;

// True when the layer has the table of the primitive type (labels: the text table).
bool HasKindTable(TLayer& layer, int type);

// The result of the kind's change of user index; 0 without change for labels, nodes, rasters and
// images.
int MP_ChangeUserInd(TPrimitive* prim, int userIndex, int flag);
// Deletes the positioned record by its table; a node succeeds without change (nodes go with their
// chains); engine_error::kFailed for a table outside the kinds.
int DeletePrimitive(TPrimitive* prim, const TBeforeDelete& before);
int RS_Delete(TPrimitiveRS* rs);
// Deletes every visible and selectable record of the layer in the window, labels last. A record
// that cannot be deleted is kept whole and the run goes on; 0, the last such failure's code, the
// code that ended the run (nothing deleted then), or 20519 when the layer cannot be searched.
int QuadDeletePrimitive(TLayer* layer, const TUWindow* window, const TBeforeDelete& before);
// Copies the listed chains, polygons, symbols, texts and geodetic points of the source into the
// target's open redaction in one update group, forming the copied polygons at the end; 0 or the
// code of the failure that undid the copy.
int CopyPrimitives(TLayer* source, const TLocalArray<TPrimInfo, 0>* list, TLayer* target,
                   bool notify, const TCopyNotify& callback, bool split, int reserved);
