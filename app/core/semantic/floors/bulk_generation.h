// BulkGeneration: the frame of every bulk fill of a layer (a floor scheme loaded, a building
// sketch drawn): direct writing on, a redaction over the whole plane, and all rows in one database
// transaction. Apply keeps the work; any other way out of the scope rolls the rows back and cancels
// the redaction, so the layer is as before. Either way the primitive tables are closed and direct
// writing is off at the end.
#pragma once

#include <optional>

#include "layerstore/transaction.h"
#include "utils/transform_helpers.h"

class TLayer;

class BulkGeneration {
public:
  // The whole plane of a bulk fill, short of the full 32-bit range.
  static constexpr int kPlaneLimit = 2147483646;
  static constexpr TQuadWindow kWholePlane{-kPlaneLimit, -kPlaneLimit, kPlaneLimit, kPlaneLimit};
  static TUWindow WholePlaneWindow();
  // Whether the layer holds any primitive at all.
  static bool HoldsPrimitives(TLayer& layer);
  // The result of one primitive's insertion: a refusal of the engine only leaves the primitive
  // out, a failure of the layer's storage (its database or its shared file) raises, so that the
  // fill is taken back whole and said to have failed.
  static void CheckInsertion(int code);

  // Raises when the redaction cannot begin; direct writing is off again then.
  BulkGeneration(TLayer& layer, const char* title);
  ~BulkGeneration();
  BulkGeneration(const BulkGeneration&) = delete;
  BulkGeneration& operator=(const BulkGeneration&) = delete;

  void Apply();

private:
  TLayer& layer_;
  std::optional<TTransaction> rows_;
  bool applied_ = false;
};
