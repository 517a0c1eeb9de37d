// The engine's memory functions and its small queries on a kind cursor's layer and on the map's
// view tree, for callers that reach the layer database only through the engine.
#pragma once

#include "layerstore/primitive.h"

// A block of size bytes from the run-time heap, or null (also for a negative size).
void* NX_malloc(int size);
// Frees the block *block points to (nothing when null) and sets *block to null.
void NX_free(void** block);
// Destroys a cursor made by CreatePrimitive or a kind's New; null is ignored.
void PrimitiveFree(TPrimitive* prim);

TLayer* GetLayer(TPrimitive* prim);
// The scale denominator of the cursor's layer.
double GetLayerScale(TPrimitive* prim);
// The bundle index of the current record's class; a free label (type 255) is drawn as a text,
// so it takes the index of the text class with its user index.
int GetViewIndex(TPrimitive* prim);
// The hidden classes of the layer's kind in its map's view tree, or null (also outside a map).
TBits* GetPrimitiveFilter(TLayer* layer, int kind);
// Empties the map's view cache of the layer's kind; 0.
int ClearCache(TLayer* layer, int kind);
