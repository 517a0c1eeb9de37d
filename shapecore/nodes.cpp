// Nodes: the joints of the line network, each listing the chains that leave it with their
// directions. Chains attach and detach only through these functions.
#include "shapecore/nodes.h"

#include <cmath>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/row_edit.h"

int ND_Find(TPrimitiveND* nd, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info) {
  const TUPoint p = *point;
  const TUWindow w{p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance};
  TFind find;
  for (bool hit = find.FindFirst(nd, w, kSearchInside, hidden); hit; hit = find.FindNext()) {
    if (SamePoint(nd->Get_Pos(), p, tolerance)) {
      *info = nd->Get_Info();
      return 0;
    }
  }
  return 1;
}

TUWindow* ND_GetWindow(TUWindow* out, TPrimitiveND* nd) {
  const TUPoint p = nd->Get_Pos();
  *out = {p.x, p.y, p.x, p.y};
  return out;
}

int FindChainToReplace(TPrimitiveND& nd, TPrimitiveCH& ch, double direction, int type) {
  const int n = nd.Get_ChainsCount();
  std::vector<TChainInfo> chains(nd.Get_ChainsPtr(), nd.Get_ChainsPtr() + n);
  int replace = 0;
  for (const TChainInfo& c : chains) {
    if (std::fabs(c.Angle - direction) >= kSameDirection) continue;
    if (type == 254) engine_error::Throw(engine_error::kDuplicateLine);
    if (!ch.FindRecord(c.Chain)) layer_error::Throw(layer_error::kDatabaseDamaged);
    const int existing = ch.Get_ChainType();
    if (existing == 254 || existing < type)
      replace = c.Chain;
    else
      engine_error::Throw(engine_error::kDuplicateLine);
  }
  return replace;
}

void AppendChainToNode(TPrimitiveND& nd, int chain, double direction) {
  EditRow(nd, [&] {
    const int n = nd.Get_ChainsCount();
    if (n == 1) nd.Set_UserIndex(2);
    nd.Set_ChainsCount(n + 1);
    nd.Set_Chains(n, {chain, direction});
  });
}

void DetachChain(TPrimitiveND& nd, int node, int chain) {
  if (!nd.FindRecord(node)) return;
  const int n = nd.Get_ChainsCount();
  std::vector<TChainInfo> chains(nd.Get_ChainsPtr(), nd.Get_ChainsPtr() + n);
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (chains[i].Chain == chain) {
      at = i;
      break;
    }
  // The node's own entries are all this chain's (one end, or both ends of a closed chain).
  bool onlyThis = n > 0;
  for (const TChainInfo& c : chains) onlyThis = onlyThis && c.Chain == chain;
  if (n == 0 || onlyThis) {
    DeleteLBs(nd, false);
    nd.DeleteRecord();
    return;
  }
  if (at < 0) return;
  EditRow(nd, [&] {
    chains.erase(chains.begin() + at);
    nd.Set_ChainsCount(n - 1);
    for (int i = 0; i < n - 1; ++i) nd.Set_Chains(i, chains[i]);
    if (n == 2) nd.Set_UserIndex(1);
  });
}
