// Chain queries.
#include "shapecore/chain_queries.h"

#include <limits>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "planemath/polyline.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "utils/exception.h"

TUWindow* PntToWind(TUWindow* out, const PlanePnt_st* point, double d) {
  *out = {point->x - d, point->y - d, point->x + d, point->y + d};
  return out;
}

TUWindow* CH_Rect(TUWindow* out, int count, const PlanePnt_st* points) {
  static_assert(sizeof(TUPoint) == sizeof(PlanePnt_st));
  *out = PointsRect(reinterpret_cast<const TUPoint*>(points), count);
  return out;
}

double CH_GetLength(TPrimitiveCH* ch) { return ch->Get_ChainLenght(); }

int CH_Find(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
            std::int32_t* info, PlanePnt_st* foot, std::uint32_t* segment, std::uint8_t* mode) {
  *info = 0;
  TUWindow w;
  PntToWind(&w, point, eps);
  const double de = ch->Layer->Get_DistanceEps();
  double best = std::numeric_limits<double>::max();
  TFind find;
  for (bool hit = find.FindFirst(ch, w, 0, hidden); hit; hit = find.FindNext()) {
    const int n = ch->Get_PointsCount();
    if (n < 2) continue;
    const auto* p = reinterpret_cast<const PlanePnt_st*>(ch->Get_PointsPtr());
    PlnPolyline_cl line(static_cast<uint32_t>(n), 1, de, de, 0.001);
    for (int i = 0; i < n; ++i) line.NXMU_Add(p[i]);
    PlanePnt_st f;
    uint32_t s = 0;
    int position = 0;
    if (!line.NXMU_PntOnPlln(*point, eps, f, s, position)) continue;
    PlanePnt_st nearest;
    double distance = 0, t = 0;
    uint32_t ns = 0;
    line.NXMU_PntDist(*point, nearest, distance, ns, t, 0.001);
    if (distance < best) {
      best = distance;
      *info = ch->Get_Info();
      *foot = f;
      *segment = s;
      *mode = static_cast<std::uint8_t>(position);
    }
  }
  if (*info == 0) return 1;
  ch->FindRecord(*info);
  return 0;
}

int CH_Find2(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden) {
  std::int32_t info;
  PlanePnt_st foot;
  std::uint32_t segment;
  std::uint8_t mode;
  return CH_Find(ch, point, eps, hidden, &info, &foot, &segment, &mode);
}

namespace {

// Walks from chain c out through `node`, appending the chains of its linear object; true when the
// walk came back to c.
bool WalkLinearObject(TPrimitiveCH& ch, TPrimitiveND& nd, const TChainRow& c, int node,
                      std::vector<int>& out) {
  int current = c.Info, exit = node;
  for (;;) {
    if (!nd.FindRecord(exit)) engine_error::Throw(engine_error::kMissingRecord);
    if (nd.Get_ChainsCount() != 2) return false;
    const TChainInfo a = nd.Get_Chains(0), b = nd.Get_Chains(1);
    const int other = a.Chain == current ? b.Chain : a.Chain;
    if (other == c.Info) return true;
    if (other == current) return false;
    FindChainOrThrow(ch, other, engine_error::kMissingRecord);
    if (ch.Get_UserIndex() != c.UserIndex || ch.Get_ChainType() != c.Type) return false;
    out.push_back(other);
    const int first = ch.Get_FirstPointNode(), last = ch.Get_LastPointNode();
    exit = first == exit ? last : first;
    current = other;
  }
}

}  // namespace

int CH_FindConectedCHsInt(TPrimitiveCH* ch, int info, TLocalArray<unsigned int, 0>* list) {
  list->SetCount(0);
  try {
    FindChainOrThrow(*ch, info, engine_error::kMissingRecord);
    const TChainRow c = ReadChainRow(*ch);
    TPrimitiveND& nd = *ch->Layer->Get_ND();
    std::vector<int> before, after;
    const bool ring = WalkLinearObject(*ch, nd, c, c.First, before);
    if (!ring) WalkLinearObject(*ch, nd, c, c.Last, after);
    std::vector<int> path;
    if (ring) {
      path.push_back(c.Info);
      path.insert(path.end(), before.begin(), before.end());
    } else {
      path.assign(before.rbegin(), before.rend());
      path.push_back(c.Info);
      path.insert(path.end(), after.begin(), after.end());
    }
    for (int i : path) list->Add(static_cast<unsigned int>(i));
    ch->FindRecord(info);
    return 0;
  } catch (const Exception&) {
    return engine_error::kFailed;
  }
}

int CH_ConectedCHsNumPnts(TPrimitiveCH* ch, const TLocalArray<unsigned int, 0>* list) {
  int total = 0;
  for (int32_t i = 0; i < list->Count(); ++i) {
    FindChainOrThrow(*ch, static_cast<int>((*list)[i]), engine_error::kMissingRecord);
    total += ch->Get_PointsCount();
  }
  return total - (list->Count() > 0 ? list->Count() - 1 : 0);
}
