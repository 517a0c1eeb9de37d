// Insertions of the building sketch.
#include "app/core/semantic/floors/sketch_drawing.h"

#include "app/core/semantic/floors/bulk_generation.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/chain_generate.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"

namespace sketch {

// Wraps one generate call per primitive, on the layer's chain, text or symbol table, and hands its
// result to BulkGeneration::CheckInsertion, which decides whether it raises. The functions return
// nothing, so a caller does not learn from them that a primitive was dropped. They keep no state
// and may be called in any order.
void DrawLine(TLayer& layer, int userIndex, int chainType, const std::vector<TUPoint>& points,
              const std::int32_t* infos, double eps) {
  // The count comes from points alone, while infos goes on as a raw pointer. The casts narrow the
  // class to 16 bits and the chain type to 8, so larger numbers would not arrive intact.
  BulkGeneration::CheckInsertion(CH_Generate(layer.Get_CH(), static_cast<std::int16_t>(userIndex),
                                             static_cast<std::uint8_t>(chainType), points.data(), infos,
                                             static_cast<int>(points.size()), false, true, eps, nullptr, nullptr));
}

void DrawText(TLayer& layer, int userIndex, TUPoint at, const std::string& text, double rotation, int alignment) {
  // The info stays in this local, so the caller gets no handle to the text.
  int info = 0;
  BulkGeneration::CheckInsertion(TX_Generate(static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text)), &info,
                                             userIndex, &at, text.c_str(), rotation,
                                             static_cast<std::uint8_t>(alignment), 0));
}

void DrawSymbol(TLayer& layer, int userIndex, TUPoint at, double rotation, int alignment) {
  int info = 0;
  BulkGeneration::CheckInsertion(SB_Generate(static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol)), &info,
                                             userIndex, &at, rotation, static_cast<std::uint8_t>(alignment)));
}

}  // namespace sketch
