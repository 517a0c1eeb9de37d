// The deletion of a chain row together with its polygons and node links.
#include "shapecore/chain_delete.h"

#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/nodes.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/row_edit.h"

void DeleteChain(TPrimitiveCH& ch) {
  DeleteLBs(ch, false);
  const int type = ch.Get_ChainType();
  // Every type but 254 and 255 is cut like a boundary chain, so it must be deletable like one:
  // otherwise a cut chain would stay beside its own pieces.
  if (IsTopological(type)) FreeChainPolygons(ch, type);
  if (HasNodes(type)) DetachChainNodes(ch);
  ch.DeleteRecord();
}

void FreeChainPolygons(TPrimitiveCH& ch, int type) {
  const int chain = ch.Get_Info();
  TPrimitivePG* pg = ch.Layer->Get_PG();
  for (int c = 0; c <= std::min(type, 5); ++c) {
    for (int side = 0; side < 2; ++side) {
      const TNeighbourPGs pair = ch.Get_ChainPGneighbours(c);
      const int polygon = side == 0 ? pair.Left : pair.Right;
      if (polygon == 0) continue;
      const int code = PG_Free(pg, polygon, chain);
      if (code != 0) engine_error::Throw(code);
      ReplaceChainPG(ch, chain, c, polygon, 0);
      FindChainOrThrow(ch, chain, engine_error::kMissingRecord);
    }
  }
}

void DetachChainNodes(TPrimitiveCH& ch) {
  const int chain = ch.Get_Info(), first = ch.Get_FirstPointNode(), last = ch.Get_LastPointNode();
  TPrimitiveND& nd = *ch.Layer->Get_ND();
  if (first != 0) DetachChain(nd, first, chain);
  if (last != 0) DetachChain(nd, last, chain);
}
