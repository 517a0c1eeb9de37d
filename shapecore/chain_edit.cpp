// Chain editing operations.
#include "shapecore/chain_edit.h"

#include <algorithm>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/transaction.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/row_edit.h"

namespace {

using engine_error::kFailed;

void ToList(const std::vector<std::uint32_t>& infos, TLocalArray<unsigned int, 0>* out) {
  if (!out) return;
  out->SetCount(0);
  for (std::uint32_t i : infos) out->Add(i);
}

void NotifySplit(TLayer& layer, int old, const std::vector<int>& made) {
  if (layer.OnSplitPrimitive)
    layer.OnSplitPrimitive(layer.LID, 1, old, made.data(), static_cast<int>(made.size()));
}

PlnPolyline_cl Polyline(const TChainRow& row, double eps) {
  PlnPolyline_cl line(static_cast<uint32_t>(row.Points.size()), 1, eps, eps, eps);
  for (const TUPoint& p : row.Points) line.NXMU_Add({p.x, p.y});
  return line;
}

bool InQuad(TPrimitiveCH& ch, const TChainRow& row) {
  return ch.InRedactionQuad(row.Points.data(), static_cast<unsigned>(row.Points.size()));
}

}  // namespace

void RegenerateChain(TPrimitiveCH& ch, TPointList points, TLocalArray<unsigned int, 0>* out) {
  const TChainRow row = ReadChainRow(ch);
  DeleteChain(ch);
  ToList(ReinsertChain(ch, row, std::move(points)), out);
}

std::vector<std::uint32_t> ReinsertChain(TPrimitiveCH& ch, const TChainRow& old,
                                         TPointList points) {
  std::vector<std::uint32_t> made;
  GenerateChain(ch, old.UserIndex, old.Type, std::move(points), true, true,
                ch.Layer->Get_DistanceEps(), made);
  NotifySplit(*ch.Layer, old.Info, std::vector<int>(made.begin(), made.end()));
  return made;
}

int CH_Delete(TPrimitiveCH* ch) {
  return RunOperation(*ch->Layer, GroupRule::Own, 0, ch, [&] {
    DeleteChain(*ch);
    return 0;
  });
}

int CH_Split(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, std::int32_t* firstInfo,
             std::int32_t* secondInfo, std::int32_t* nodeInfo) {
  *firstInfo = *secondInfo = *nodeInfo = 0;
  const TChainRow row = ReadChainRow(*ch);
  if (row.Points.size() < 2) return kFailed;
  if (!InQuad(*ch, row)) return layer_error::kOutsideRedactionQuad;
  const PlnPolyline_cl line = Polyline(row, 0.001);
  PlanePnt_st foot;
  uint32_t s = 0;
  int mode = 0;
  if (!line.NXMU_PntOnPlln(*point, eps, foot, s, mode)) return kFailed;
  const uint32_t n = static_cast<uint32_t>(row.Points.size());
  if ((mode == 1 && s == 0) || (mode == 2 && s == n - 2)) return kFailed;
  // A foot on a vertex cuts there: the vertex ends the first piece and starts the second.
  if (mode == 2) ++s;
  const TUPoint x{foot.x, foot.y};
  const bool infos = !row.Infos.empty();
  TPointList first, second;
  for (uint32_t i = 0; i <= s; ++i) {
    if (mode != 0 && i == s) break;
    first.Points.push_back(row.Points[i]);
    if (infos) first.Infos.push_back(row.Infos[i]);
  }
  first.Points.push_back(mode == 0 ? x : row.Points[s]);
  second.Points.push_back(mode == 0 ? x : row.Points[s]);
  if (infos) {
    first.Infos.push_back(mode == 0 ? 0 : row.Infos[s]);
    second.Infos.push_back(mode == 0 ? 0 : row.Infos[s]);
  }
  for (uint32_t i = s + 1; i < n; ++i) {
    second.Points.push_back(row.Points[i]);
    if (infos) second.Infos.push_back(row.Infos[i]);
  }
  return RunOperation(*ch->Layer, GroupRule::Always, kFailed, ch, [&] {
    DeleteChain(*ch);
    std::vector<std::uint32_t> a, b;
    GenerateChain(*ch, row.UserIndex, row.Type, std::move(first), false, false, 1e-9, a);
    GenerateChain(*ch, row.UserIndex, row.Type, std::move(second), false, false, 1e-9, b);
    *firstInfo = a.empty() ? 0 : static_cast<std::int32_t>(a[0]);
    *secondInfo = b.empty() ? 0 : static_cast<std::int32_t>(b[0]);
    if (*firstInfo != 0 && ch->FindRecord(*firstInfo)) *nodeInfo = ch->Get_LastPointNode();
    NotifySplit(*ch->Layer, row.Info, {*firstInfo, *secondInfo});
    return 0;
  });
}

int CH_RemovePoint(TPrimitiveCH* ch, const PlanePnt_st* point, double eps,
                   TLocalArray<unsigned int, 0>* list) {
  TChainRow row = ReadChainRow(*ch);
  if (!InQuad(*ch, row)) return layer_error::kOutsideRedactionQuad;
  const PlnPolyline_cl line = Polyline(row, 0.001);
  uint32_t index = 0;
  double distance = 0;
  const std::size_t n = row.Points.size();
  if (n <= 2 || !line.NXMU_ClosestVertex(*point, eps, index, distance) || index == 0 ||
      index == n - 1)
    return engine_error::kNotApplicable;
  return RunOperation(*ch->Layer, GroupRule::Always, kFailed, ch, [&] {
    row.Points.erase(row.Points.begin() + index);
    if (!row.Infos.empty()) row.Infos.erase(row.Infos.begin() + index);
    RegenerateChain(*ch, {row.Points, row.Infos}, list);
    return 0;
  });
}

int CH_Reverse(TPrimitiveCH* ch) {
  return RunOperation(*ch->Layer, GroupRule::Always, 0, ch, [&] {
    const TChainRow row = ReadChainRow(*ch);
    ch->ModifyRecord();
    const int n = static_cast<int>(row.Points.size());
    for (int i = 0; i < n; ++i) ch->Set_Points(i, row.Points[n - 1 - i]);
    if (!row.Infos.empty())
      for (int i = 0; i < n; ++i) ch->Set_PointsInfos(i, row.Infos[n - 1 - i]);
    if (IsTopological(row.Type))
      for (int c = 0; c < 6; ++c) {
        const TNeighbourPGs pair = ch->Get_ChainPGneighbours(c);
        ch->Set_ChainPGneighbours(c, {pair.Right, pair.Left});
      }
    if (HasNodes(row.Type)) {
      ch->Set_FirstPointNode(row.Last);
      ch->Set_LastPointNode(row.First);
    }
    ch->PostRecord(true, true);
    return 0;
  });
}

int CH_ChangeInd(TPrimitiveCH* ch, int info, int userIndex, int type) {
  return RunOperation(*ch->Layer, GroupRule::Always, 0, ch, [&] {
    if (info != 0 && !ch->FindRecord(info)) return 0;
    const int present = ch->Get_ChainType();
    if (type != present && present < 6) FreeChainPolygons(*ch, present);
    ch->ModifyRecord();
    ch->Set_UserIndex(static_cast<std::int16_t>(userIndex));
    ch->Set_ChainType(type);
    ch->PostRecord(true, true);
    return 0;
  });
}

int JoinTwoChains(TPrimitiveCH& ch, int a, int b, const TUPoint& node, int* newInfo) {
  *newInfo = 0;
  if (a == b || !ch.FindRecord(a)) return kFailed;
  TChainRow ra = ReadChainRow(ch);
  if (!InQuad(ch, ra)) return layer_error::kOutsideRedactionQuad;
  if (!ch.FindRecord(b)) return kFailed;
  TChainRow rb = ReadChainRow(ch);
  if (rb.Type != ra.Type || rb.UserIndex != ra.UserIndex) return kFailed;
  if (!InQuad(ch, rb)) return layer_error::kOutsideRedactionQuad;
  const bool infos = !ra.Infos.empty() || !rb.Infos.empty();
  if (infos) {
    if (ra.Infos.empty()) ra.Infos.assign(ra.Points.size(), 0);
    if (rb.Infos.empty()) rb.Infos.assign(rb.Points.size(), 0);
  }
  const double de = ch.Layer->Get_DistanceEps();
  auto reverse = [](TChainRow& r) {
    std::reverse(r.Points.begin(), r.Points.end());
    std::reverse(r.Infos.begin(), r.Infos.end());
  };
  // Orient both so that a ends at the node and b begins there.
  if (!SamePoint(ra.Points.back(), node, de)) reverse(ra);
  if (!SamePoint(rb.Points.front(), node, de)) reverse(rb);
  TPointList joined{ra.Points, ra.Infos};
  joined.Points.insert(joined.Points.end(), rb.Points.begin() + 1, rb.Points.end());
  if (infos) joined.Infos.insert(joined.Infos.end(), rb.Infos.begin() + 1, rb.Infos.end());
  FindChainOrThrow(ch, a, engine_error::kMissingRecord);
  DeleteChain(ch);
  FindChainOrThrow(ch, b, engine_error::kMissingRecord);
  DeleteChain(ch);
  std::vector<std::uint32_t> made;
  GenerateChain(ch, ra.UserIndex, ra.Type, std::move(joined), false, false, 1e-9, made);
  *newInfo = made.empty() ? 0 : static_cast<std::int32_t>(made[0]);
  return 0;
}

void InCallersGroup(TLayer& layer, TPrimitive* pending, const std::function<void()>& body) {
  TTransaction transaction(*layer.Get_Database());
  try {
    body();
  } catch (...) {
    try {
      if (pending && pending->Get_Editing()) pending->PostRecord(false, true);
      // The undo store names every row written so far: they must stay.
      transaction.Commit();
    } catch (...) {
      // The failure being reported is the first one.
    }
    throw;
  }
  transaction.Commit();
}
