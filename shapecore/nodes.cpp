// Nodes: the joints of the line network, each listing the chains that leave it with their
// directions. Chains attach and detach only through these functions.
#include "shapecore/nodes.h"

#include <algorithm>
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
#include "utils/nx_errors.h"

int ND_Find(TPrimitiveND* nd, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info) {
  const TUPoint p = *point;
  const TUWindow w{p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance};
  if (!nd->Layer->RunMayFind(prim_kind::Node, w)) return 1;
  TFind find;
  for (bool hit = find.FindFirst(nd, w, kSearchInside, hidden); hit; hit = find.FindNext()) {
    if (SamePoint(nd->Get_Pos(), p, tolerance)) {
      *info = nd->Get_Info();
      return 0;
    }
  }
  return 1;
}

namespace {

thread_local TNodeFinds* innermostFinds = nullptr;

}  // namespace

TNodeFinds::TNodeFinds(TPrimitiveND& nd) : nd_(nd), outer_(innermostFinds) {
  innermostFinds = this;
}

TNodeFinds::~TNodeFinds() { innermostFinds = outer_; }

template <class F>
void TNodeFinds::ForEachOf(TPrimitiveND& nd, F&& f) {
  for (TNodeFinds* finds = innermostFinds; finds; finds = finds->outer_)
    if (&finds->nd_ == &nd) f(finds->found_);
}

bool TNodeFinds::Find(TPrimitiveND& nd, const TUPoint& at, double tolerance, int& node) {
  TNodeFinds* kept = nullptr;
  for (TNodeFinds* finds = innermostFinds; finds && !kept; finds = finds->outer_)
    if (&finds->nd_ == &nd) kept = finds;
  auto same = [&](const TFound& f) {
    return f.At.x == at.x && f.At.y == at.y && f.Tolerance == tolerance;
  };
  if (kept) {
    const auto f = std::find_if(kept->found_.begin(), kept->found_.end(), same);
    if (f != kept->found_.end()) {
      if (f->Node == 0) return false;
      if (nd.FindRecord(f->Node)) {
        node = f->Node;
        return true;
      }
      kept->found_.erase(f);
    }
  }
  const bool found = ND_Find(&nd, &at, tolerance, nullptr, &node) == 0;
  if (kept) kept->found_.push_back({at, tolerance, found ? node : 0});
  return found;
}

void TNodeFinds::Added(TPrimitiveND& nd, const TUPoint& at, int node) {
  // The search from a point meets a node right at it (away from the clamped edges of the quads):
  // where nothing was found at that point, the new node is what is found now. Elsewhere a node can
  // only be found from points within the tolerance of it; twice that, for round-off.
  constexpr double kUnclamped = 1e9;
  const bool met = std::fabs(at.x) < kUnclamped && std::fabs(at.y) < kUnclamped;
  ForEachOf(nd, [&](std::vector<TFound>& found) {
    for (TFound& f : found)
      if (met && f.Node == 0 && f.At.x == at.x && f.At.y == at.y) f.Node = node;
    std::erase_if(found, [&](const TFound& f) {
      return f.Node != node && SamePoint(f.At, at, 2 * f.Tolerance);
    });
  });
}

void TNodeFinds::Removed(TPrimitiveND& nd, int node) {
  // Where another node was found first, it still is.
  ForEachOf(nd, [&](std::vector<TFound>& found) {
    std::erase_if(found, [&](const TFound& f) { return f.Node == node; });
  });
}

void TNodeFinds::Forget(TPrimitiveND& nd) {
  ForEachOf(nd, [](std::vector<TFound>& found) { found.clear(); });
}

TUWindow* ND_GetWindow(TUWindow* out, TPrimitiveND* nd) {
  const TUPoint p = nd->Get_Pos();
  *out = {p.x, p.y, p.x, p.y};
  return out;
}

TDuplicateLine::TDuplicateLine(int chain)
    : Exception(Nxerrors::NxErrorMsg(engine_error::kDuplicateLine), engine_error::kDuplicateLine),
      chain_(chain) {}

int FindChainToReplace(TPrimitiveND& nd, TPrimitiveCH& ch, double direction, int type) {
  const int n = nd.Get_ChainsCount();
  std::vector<TChainInfo> chains(nd.Get_ChainsPtr(), nd.Get_ChainsPtr() + n);
  int replace = 0;
  for (const TChainInfo& c : chains) {
    if (std::fabs(c.Angle - direction) >= kSameDirection) continue;
    if (type == 254) throw TDuplicateLine(0);
    if (!ch.FindRecord(c.Chain)) layer_error::Throw(layer_error::kDatabaseDamaged);
    const int existing = ch.Get_ChainType();
    if (existing == 254 || existing < type)
      replace = c.Chain;
    else
      throw TDuplicateLine(c.Chain);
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
    TNodeFinds::Removed(nd, node);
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
