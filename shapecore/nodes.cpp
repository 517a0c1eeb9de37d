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

namespace {

bool NearSegment(const TUPoint& p, const TUPoint& s, const TUPoint& e, double tolerance) {
  const double dx = e.x - s.x, dy = e.y - s.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (s.x + t * dx), p.y - (s.y + t * dy)) <= tolerance;
}

// Whether every vertex of a lies within the tolerance of the line b, walked from its end at a's
// first vertex. The walk goes on from the segment the last vertex was met on: lines that lie on
// each other meet in order, and only a vertex found nowhere ahead makes it look back.
bool VerticesOn(const TUPoint* a, int na, const TUPoint* b, int nb, bool reversed,
                double tolerance) {
  const int segments = nb - 1;
  const auto near = [&](const TUPoint& p, int k) {
    return reversed ? NearSegment(p, b[nb - 1 - k], b[nb - 2 - k], tolerance)
                    : NearSegment(p, b[k], b[k + 1], tolerance);
  };
  int j = 0;
  for (int i = 0; i < na; ++i) {
    int k = j;
    while (k < segments && !near(a[i], k)) ++k;
    if (k == segments) {
      for (k = 0; k < j && !near(a[i], k);) ++k;
      if (k == j) return false;
    }
    j = k;
  }
  return true;
}

}  // namespace

bool ChainsLieOnEachOther(const TUPoint* a, int na, const TUPoint* b, int nb, double tolerance) {
  if (na < 2 || nb < 2) return false;
  const bool forward =
      SamePoint(a[0], b[0], tolerance) && SamePoint(a[na - 1], b[nb - 1], tolerance);
  const bool backward =
      SamePoint(a[0], b[nb - 1], tolerance) && SamePoint(a[na - 1], b[0], tolerance);
  // A closed pair meets both ways: each way is tried.
  for (const bool reversed : {false, true}) {
    if (!(reversed ? backward : forward)) continue;
    if (VerticesOn(a, na, b, nb, reversed, tolerance) &&
        VerticesOn(b, nb, a, na, reversed, tolerance))
      return true;
  }
  return false;
}

TDuplicateVerdict DuplicateRule(const TChainInfo* entries, int count, double direction, int type,
                                const std::vector<TUPoint>& points, double tolerance,
                                const std::function<TListedChain(int chain)>& chainOf) {
  TDuplicateVerdict verdict;
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < count; ++i) {
    const TChainInfo& c = entries[i];
    if (std::fabs(c.Angle - direction) >= kSameDirection) continue;
    const TListedChain existing = chainOf(c.Chain);
    if (!ChainsLieOnEachOther(points.data(), n, existing.Points, existing.Count, tolerance))
      continue;
    if (type != 254 && (existing.Type == 254 || existing.Type < type)) {
      verdict.Replace = c.Chain;
    } else {
      verdict.Refused = true;
      verdict.RefusedBy = c.Chain;
      return verdict;
    }
  }
  return verdict;
}

int FindChainToReplace(TPrimitiveND& nd, TPrimitiveCH& ch, double direction, int type,
                       const std::vector<TUPoint>& points, double tolerance) {
  const int n = nd.Get_ChainsCount();
  const std::vector<TChainInfo> chains(nd.Get_ChainsPtr(), nd.Get_ChainsPtr() + n);
  const TDuplicateVerdict verdict =
      DuplicateRule(chains.data(), n, direction, type, points, tolerance, [&](int chain) {
        if (!ch.FindRecord(chain)) layer_error::Throw(layer_error::kDatabaseDamaged);
        return TListedChain{ch.Get_ChainType(), ch.Get_PointsPtr(), ch.Get_PointsCount()};
      });
  if (verdict.Refused) throw TDuplicateLine(verdict.RefusedBy);
  return verdict.Replace;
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
