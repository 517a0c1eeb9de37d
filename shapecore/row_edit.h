// The one way the engine changes a positioned row of any kind, and a second polygon cursor of a
// layer that lives as long as the scope that needs it.
#pragma once

#include "layerstore/primitive.h"
#include "layerstore/primitive_pg.h"

// Lets f change the row in edit and posts it; a failure drops the edit (with the version it set
// aside) and passes on.
template <class F>
void PostEdit(TPrimitive& row, F&& f) {
  try {
    f();
    row.PostRecord(true, true);
  } catch (...) {
    row.PostRecord(false, true);
    throw;
  }
}

// Edits the positioned row, lets f change it and posts it.
template <class F>
void EditRow(TPrimitive& row, F&& f) {
  row.ModifyRecord();
  PostEdit(row, f);
}

struct TPolygonCursor {
  explicit TPolygonCursor(TLayer* layer) : pg(TPrimitivePG::New(layer, true)) {}
  ~TPolygonCursor() { TPrimitivePG::Delete(pg); }
  TPolygonCursor(const TPolygonCursor&) = delete;
  TPolygonCursor& operator=(const TPolygonCursor&) = delete;
  TPrimitivePG* pg;
};
