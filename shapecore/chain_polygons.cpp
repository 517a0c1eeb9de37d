// The polygon references on the two sides of a chain.
#include "shapecore/chain_polygons.h"

#include "layerstore/primitive_ch.h"
#include "shapecore/engine_errors.h"
#include "shapecore/row_edit.h"

namespace {

int SetSidePG(TPrimitiveCH* ch, int info, std::uint8_t polygonClass, std::int32_t polygon,
              bool left) {
  if (!ch->FindRecord(info)) return 1;
  EditRow(*ch, [&] {
    TNeighbourPGs pair = ch->Get_ChainPGneighbours(polygonClass);
    (left ? pair.Left : pair.Right) = polygon;
    ch->Set_ChainPGneighbours(polygonClass, pair);
  });
  return 0;
}

}  // namespace

int CH_SetLeftPG(TPrimitiveCH* ch, int info, std::uint8_t polygonClass, std::int32_t polygon) {
  return SetSidePG(ch, info, polygonClass, polygon, true);
}

int CH_SetRightPG(TPrimitiveCH* ch, int info, std::uint8_t polygonClass, std::int32_t polygon) {
  return SetSidePG(ch, info, polygonClass, polygon, false);
}

int ReplaceChainPG(TPrimitiveCH& ch, int chain, int polygonClass, int oldPG, int newPG) {
  if (!ch.FindRecord(chain)) return 1;
  EditRow(ch, [&] {
    TNeighbourPGs pair = ch.Get_ChainPGneighbours(polygonClass);
    if (pair.Left == oldPG)
      pair.Left = newPG;
    else if (pair.Right == oldPG)
      pair.Right = newPG;
    else
      engine_error::Throw(engine_error::kChainLacksPolygon);
    ch.Set_ChainPGneighbours(polygonClass, pair);
  });
  return 0;
}
