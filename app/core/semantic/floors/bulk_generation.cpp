// The scope of a bulk fill of a layer.
#include "app/core/semantic/floors/bulk_generation.h"

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "shapecore/engine_errors.h"

TUWindow BulkGeneration::WholePlaneWindow() { return TLayer::QuadToWind(kWholePlane); }

void BulkGeneration::CheckInsertion(int code) {
  if (code == layer_error::kDatabaseDamaged || code == engine_error::kSystem) engine_error::Throw(code);
}

bool BulkGeneration::HoldsPrimitives(TLayer& layer) {
  for (int kind = prim_kind::Chain; kind <= prim_kind::Image; ++kind)
    if (TPrimitive* p = layer.Get_Prim(kind); p && p->Get_HasPrimitives()) return true;
  return false;
}

BulkGeneration::BulkGeneration(TLayer& layer, const char* title) : layer_(layer) {
  layer_.DirectWrite = 1;
  try {
    layer_.BeginRedaction(kWholePlane, title);
  } catch (...) {
    layer_.DirectWrite = 0;
    throw;
  }
  rows_.emplace(*layer_.Get_Database());
}

void BulkGeneration::Apply() {
  rows_->Commit();
  rows_.reset();
  if (layer_.Get_InRedaction()) layer_.ApplyRedaction();
  applied_ = true;
}

BulkGeneration::~BulkGeneration() {
  // Direct writing commits each row at once: only the transaction takes them back.
  rows_.reset();
  if (!applied_ && layer_.Get_InRedaction()) {
    try {
      layer_.CancelRedaction();
    } catch (...) {
      // The failure that left the scope is the one to report.
    }
  }
  try {
    layer_.ClosePrimTables();
  } catch (...) {
    // As above: closing is tidying, never the news.
  }
  layer_.DirectWrite = 0;
}
