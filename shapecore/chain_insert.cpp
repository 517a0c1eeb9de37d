// Storing one chain: clean the points, snap the ends to nodes (or plan new ones), check the node's
// duplicate rule before anything is written, then write nodes and the row.
#include "shapecore/chain_insert.h"

#include <algorithm>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/nodes.h"

void ExclCoincident(TPointList& list, double tolerance) {
  auto& p = list.Points;
  auto& v = list.Infos;
  const bool infos = !v.empty();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (kept > 0 && SamePoint(p[kept - 1], p[i], tolerance)) continue;
    p[kept] = p[i];
    if (infos) v[kept] = v[i];
    ++kept;
  }
  p.resize(kept);
  if (infos) v.resize(kept);
  if (kept > 2 && SamePoint(p.front(), p.back(), tolerance)) p.back() = p.front();
}

bool ExclColinear(TPointList& list, double eps, double distanceEps, double colinearEps) {
  auto& p = list.Points;
  if (p.size() < 3) return false;
  const PlnPolyline_cl settings(0, 1, eps, distanceEps, colinearEps);
  std::vector<TUPoint> kept(p);
  int32_t n = static_cast<int32_t>(kept.size());
  settings.NXMU_InternExclColinearPnts(n, kept.data());
  if (n == static_cast<int32_t>(p.size())) return false;
  kept.resize(n);
  if (!list.Infos.empty()) {
    // Douglas-Peucker keeps vertices unchanged and in order: find each among the originals.
    std::vector<std::int32_t> infos(n, 0);
    std::size_t j = 0;
    for (int32_t i = 0; i < n; ++i) {
      while (j < p.size() && (p[j].x != kept[i].x || p[j].y != kept[i].y)) ++j;
      if (j < p.size()) infos[i] = list.Infos[j++];
    }
    list.Infos.swap(infos);
  }
  p.swap(kept);
  return true;
}

namespace {

// How one end of the new chain meets the node table.
struct TEndPlan {
  int Node = 0;         // existing node, 0 for a new one
  bool Shared = false;  // the last end uses the node planned for the first end
  double Angle = 0;
  int Replace = 0;  // a chain that the new one replaces at the node
};

// Plans both ends; false when an end snapped onto a node and the list had to be cleaned again.
bool PlanEnds(TPrimitiveCH& ch, TPrimitiveND& nd, TPointList& list, int type, TEndPlan plan[2]) {
  TLayer& layer = *ch.Layer;
  const double de = layer.Get_DistanceEps();
  auto& p = list.Points;
  for (int end = 0; end < 2; ++end) {
    const std::size_t at = end == 0 ? 0 : p.size() - 1, next = end == 0 ? 1 : p.size() - 2;
    TEndPlan& e = plan[end];
    e = TEndPlan{};
    int node = 0;
    if (TNodeFinds::Find(nd, p[at], de, node)) {
      p[at] = nd.Get_Pos();
      if (SamePoint(p[next], p[at], de)) {
        // The chain's neighbouring vertex lies on the node it snaps to: drop it and retry.
        p.erase(p.begin() + next);
        if (!list.Infos.empty()) list.Infos.erase(list.Infos.begin() + next);
        ExclCoincident(list, de);
        if (p.size() < 2) engine_error::Throw(engine_error::kChainCollapsed);
        return false;
      }
      e.Node = node;
      e.Angle = LeavingAngle(p[at], p[next]);
      e.Replace = FindChainToReplace(nd, ch, e.Angle, type, p, de);
    } else {
      e.Angle = LeavingAngle(p[at], p[next]);
      e.Shared = end == 1 && plan[0].Node == 0 && SamePoint(p[at], p[0], de);
      if (e.Shared) p[at] = p[0];
    }
  }
  return true;
}

int NewNode(TPrimitiveND& nd, const TUPoint& at, const std::vector<TChainInfo>& chains) {
  nd.InsertRecord();
  try {
    const int info = nd.Get_Info();
    nd.Set_Pos(at);
    nd.Set_UserIndex(chains.size() > 1 ? 2 : 1);
    nd.Set_ChainsCount(static_cast<int>(chains.size()));
    for (std::size_t i = 0; i < chains.size(); ++i) nd.Set_Chains(static_cast<int>(i), chains[i]);
    nd.PostRecord(true, true);
    TNodeFinds::Added(nd, at, info);
    return info;
  } catch (...) {
    nd.PostRecord(false, false);
    throw;
  }
}

// Writes the planned node links of chain `info`; returns the first and last node.
void AttachEnds(TPrimitiveND& nd, int info, const TPointList& list, TEndPlan plan[2], int nodes[2],
                int& attached) {
  const auto& p = list.Points;
  for (int end = 0; end < 2; ++end) {
    const TEndPlan& e = plan[end];
    const TUPoint at = end == 0 ? p.front() : p.back();
    if (e.Shared) {
      // The first end made the node with this end on it already.
      nodes[1] = nodes[0];
    } else if (e.Node == 0) {
      std::vector<TChainInfo> ends{{info, e.Angle}};
      // A closed chain's second end joins the node its first end makes: the row is written once,
      // in its final state.
      if (end == 0 && plan[1].Shared) ends.push_back({info, plan[1].Angle});
      nodes[end] = NewNode(nd, at, ends);
    } else {
      nodes[end] = e.Node;
      if (!nd.FindRecord(e.Node)) engine_error::Throw(engine_error::kMissingRecord);
      AppendChainToNode(nd, info, e.Angle);
    }
    attached = end + 1;
  }
}

}  // namespace

int InsertChain(TPrimitiveCH& ch, int userIndex, int type, TPointList list) {
  TLayer& layer = *ch.Layer;
  const double de = layer.Get_DistanceEps();
  // Only coincident points go: a vertex near the line through its neighbours may be where other
  // chains meet this one, and the area of every polygon on it keeps it.
  ExclCoincident(list, de);
  if (list.Points.size() < 2) return 0;
  if (!list.Infos.empty() && list.Infos.size() != list.Points.size()) list.Infos.clear();

  TPrimitiveND& nd = *layer.Get_ND();
  TEndPlan plan[2];
  if (HasNodes(type))
    while (!PlanEnds(ch, nd, list, type, plan)) {
    }

  const auto& p = list.Points;
  ch.InsertRecord();
  const int info = ch.Get_Info();
  int nodes[2] = {0, 0};
  int attached = 0;
  try {
    if (HasNodes(type)) AttachEnds(nd, info, list, plan, nodes, attached);
    ch.Set_UserIndex(static_cast<std::int16_t>(userIndex));
    ch.Set_ChainType(type);
    ch.Set_FirstPointNode(nodes[0]);
    ch.Set_LastPointNode(nodes[1]);
    const int n = static_cast<int>(p.size());
    ch.Set_PointsCount(n);
    for (int i = 0; i < n; ++i) ch.Set_Points(i, p[i]);
    if (!list.Infos.empty())
      for (int i = 0; i < n; ++i) ch.Set_PointsInfos(i, list.Infos[i]);
    ch.Set_Window(Transformhelpers::UWindow_OfPoints(p.data(), n));
    // Before the post, so that the labels' Infos are written with the row.
    if (const int mask = GetLBsMask(ch, ch.Get_UserIndex()))
      GenerateMaskLBs(ch, LabelAnchor(ch), info, mask);
    ch.PostRecord(true, true);
  } catch (...) {
    ch.PostRecord(false, false);
    try {
      if (attached >= 1) DetachChain(nd, nodes[0], info);
      if (attached >= 2 && !plan[1].Shared) DetachChain(nd, nodes[1], info);
    } catch (...) {
      // The caller's group undoes what is left.
    }
    throw;
  }
  // The chains that the new one replaces at its nodes go only now, when it holds the node.
  for (int end = 0; end < 2; ++end) {
    const int old = plan[end].Replace;
    if (old == 0 || (end == 1 && old == plan[0].Replace)) continue;
    if (ch.FindRecord(old)) DeleteChain(ch);
  }
  return info;
}
