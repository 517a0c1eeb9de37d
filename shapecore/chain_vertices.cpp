// Vertex edits of chains. The point infos travel with their vertices through every re-insertion:
// they tie vertices to geodetic points, and an edit elsewhere on the chain must not cut that tie.
#include "shapecore/chain_vertices.h"

#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/pulse.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_insert.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"

namespace {

using engine_error::kFailed;
using engine_error::kMissingRecord;

// Whether the index and mode name a place of an n-point chain: a vertex for modes 1 and 2, a
// segment to insert into for mode 0.
bool ValidPlace(int index, int mode, int n) {
  if (mode < 0 || mode > 2 || index < 0) return false;
  return (mode == 1 ? index : index + 1) < n;
}

// Sets the vertex at `at`, or inserts the point before it; infos are made when the value needs one.
void PutPoint(TPointList& list, std::size_t at, const TUPoint& p, std::int32_t info, bool insert) {
  if (list.Infos.empty() && info != 0) list.Infos.assign(list.Points.size(), 0);
  const bool infos = !list.Infos.empty();
  if (insert) {
    list.Points.insert(list.Points.begin() + static_cast<std::ptrdiff_t>(at), p);
    if (infos) list.Infos.insert(list.Infos.begin() + static_cast<std::ptrdiff_t>(at), info);
  } else {
    list.Points[at] = p;
    if (infos) list.Infos[at] = info;
  }
}

// The node whose chains move with the vertex: the first node for vertex 0 named in mode 1, the
// last node for the last vertex named in mode 2. False for any other vertex and for a free line.
bool EndNode(const TChainRow& row, int index, int mode, int& node) {
  if (!HasNodes(row.Type)) return false;
  const int n = static_cast<int>(row.Points.size());
  if (mode == 1 && index == 0)
    node = row.First;
  else if (mode == 2 && index == n - 2)
    node = row.Last;
  else
    return false;
  return true;
}

// A copy of the node's chain list; raises engine_error::kMissingRecord when the node is missing.
std::vector<int> NodeChains(TPrimitiveCH& ch, int node) {
  TPrimitiveND& nd = *ch.Layer->Get_ND();
  if (node == 0 || !nd.FindRecord(node)) engine_error::Throw(kMissingRecord);
  std::vector<int> chains;
  // The record is packed: its number is copied out, never bound where it lies.
  for (int i = 0; i < nd.Get_ChainsCount(); ++i)
    chains.push_back(std::int32_t{nd.Get_Chains(i).Chain});
  return chains;
}

// The chain's points with every end that lies at the node set to the point.
TPointList MovedEnds(const TChainRow& row, int node, const TUPoint& p, std::int32_t info) {
  TPointList list{row.Points, row.Infos};
  if (row.First == node) PutPoint(list, 0, p, info, false);
  if (row.Last == node) PutPoint(list, list.Points.size() - 1, p, info, false);
  return list;
}

void Append(TLocalArray<unsigned int, 0>* list, const std::vector<std::uint32_t>& infos) {
  if (list)
    for (std::uint32_t i : infos) list->Add(i);
}

// A failed edit names no chain: the Infos of pieces made before the failure are undone or will be.
int Outcome(int code, TLocalArray<unsigned int, 0>* list) {
  if (code != 0 && list) list->SetCount(0);
  return code;
}

// An operation without a group of its own returns the code of a failure, engine_error::kFailed for
// one without a code, so that it never reads as success.
template <class F>
int RunInCallersGroup(TPrimitiveCH& ch, F&& body) {
  try {
    InCallersGroup(*ch.Layer, &ch, body);
    return 0;
  } catch (const EUserBreak&) {
    return Errors::kUserBreakCode;
  } catch (const Exception& e) {
    return e.HelpContext() != 0 ? e.HelpContext() : kFailed;
  }
}

// Both vertex moves refuse a point outside the redaction quad before anything changes: the
// re-insertion would meet it only after its rows were begun, and the layer and its undo store must
// stay untouched. 0 when the move may go on (the chain positioned, the list emptied).
int CheckVertexMove(TPrimitiveCH* ch, int info, int index, std::uint8_t mode, const TUPoint& p,
                    TLocalArray<unsigned int, 0>* list) {
  if (list) list->SetCount(0);
  if (info != 0 && !ch->FindRecord(info)) return kFailed;
  if (!ValidPlace(index, mode, ch->Get_PointsCount())) return kFailed;
  if (!ch->InRedactionQuad(&p, 1)) return layer_error::kOutsideRedactionQuad;
  return 0;
}

}  // namespace

void SetChainPoint(TPrimitiveCH& ch, int index, const TUPoint& point, std::int32_t pointInfo,
                   int mode, TLocalArray<unsigned int, 0>* out) {
  const TChainRow row = ReadChainRow(ch);
  if (!ValidPlace(index, mode, static_cast<int>(row.Points.size()))) engine_error::Throw(kFailed);
  TPointList list{row.Points, row.Infos};
  PutPoint(list, static_cast<std::size_t>(mode == 1 ? index : index + 1), point, pointInfo,
           mode == 0);
  RegenerateChain(ch, std::move(list), out);
}

int CH_Detail(TPrimitiveCH* ch, int info, double eps) {
  if (info != 0 && !ch->FindRecord(info)) return 0;
  const int initial = ch->Get_PointsCount();
  TPulseScope pulses(*ch->Layer, prim_kind::Chain, ch->Get_Window());
  for (int split = 1; ch->Get_PointsCount() > 2; ++split) {
    const TUPoint v = ch->Get_Points(1);
    const PlanePnt_st at{v.x, v.y};
    std::int32_t first = 0, second = 0, node = 0;
    const int code = CH_Split(ch, &at, eps, &first, &second, &node);
    if (code != 0) return code;
    ch->Layer->PulseFunc(split * 100 / initial);
    if (second == 0 || !ch->FindRecord(second)) return 1;
  }
  return 0;
}

int CH_SetPnt(TPrimitiveCH* ch, int info, int index, const PlanePnt_st* point,
              std::int32_t pointInfo, std::uint8_t mode, TLocalArray<unsigned int, 0>* list) {
  const TUPoint p{point->x, point->y};
  if (const int refused = CheckVertexMove(ch, info, index, mode, p, list)) return refused;
  const int code = RunInCallersGroup(*ch, [&] {
    const TChainRow row = ReadChainRow(*ch);
    int node = 0;
    if (!EndNode(row, index, mode, node))
      return SetChainPoint(*ch, index, p, pointInfo, mode, list);
    const std::vector<int> chains = NodeChains(*ch, node);
    for (std::size_t k = 0; k < chains.size(); ++k) {
      // A closed chain is listed once per end; its second entry is gone after the first.
      if (!ch->FindRecord(chains[k])) {
        if (k == 0) engine_error::Throw(kMissingRecord);
        continue;
      }
      const TChainRow at = ReadChainRow(*ch);
      DeleteChain(*ch);
      Append(list, ReinsertChain(*ch, at, MovedEnds(at, node, p, pointInfo)));
    }
  });
  return Outcome(code, list);
}

int CH_MovePnt(TPrimitiveCH* ch, int info, int index, const PlanePnt_st* point,
               std::int32_t pointInfo, std::uint8_t mode, TLocalArray<unsigned int, 0>* list) {
  const TUPoint p{point->x, point->y};
  if (const int refused = CheckVertexMove(ch, info, index, mode, p, list)) return refused;
  const int code = RunOperation(*ch->Layer, GroupRule::Always, kFailed, ch, [&] {
    const TChainRow row = ReadChainRow(*ch);
    int node = 0;
    if (!EndNode(row, index, mode, node)) {
      SetChainPoint(*ch, index, p, pointInfo, mode, list);
      return 0;
    }
    // All chains leave the node before any returns, so that none is cut at the old node by another.
    std::vector<TChainRow> moved;
    for (int c : NodeChains(*ch, node)) {
      if (!ch->FindRecord(c)) continue;
      moved.push_back(ReadChainRow(*ch));
      DeleteChain(*ch);
    }
    for (const TChainRow& r : moved)
      Append(list, ReinsertChain(*ch, r, MovedEnds(r, node, p, pointInfo)));
    return 0;
  });
  return Outcome(code, list);
}

int CH_ExcludeColinPnts(TPrimitiveCH* ch, double tolerance) {
  TLayer& layer = *ch->Layer;
  const TChainRow row = ReadChainRow(*ch);
  if (layer.Get_ColinearEps() >= tolerance || row.Points.size() <= 2) return kFailed;
  if (!ch->InRedactionQuad(row.Points.data(), static_cast<unsigned>(row.Points.size())))
    return layer_error::kOutsideRedactionQuad;
  const int code = RunOperation(layer, GroupRule::Always, kFailed, ch, [&] {
    TPointList list{row.Points, row.Infos};
    if (ExclColinear(list, 0.001, layer.Get_DistanceEps(), tolerance))
      RegenerateChain(*ch, std::move(list), nullptr);
    return 0;
  });
  return code == 0 ? 0 : kFailed;
}
