// Chain joins. Both end in the re-insertion of one chain, so the merged or lengthened line is cut
// where it meets others and gets fresh nodes and labels.
#include "shapecore/chain_join.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_insert.h"
#include "shapecore/chain_queries.h"
#include "shapecore/chain_row.h"
#include "shapecore/chain_vertices.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"

namespace {

using engine_error::kFailed;
using engine_error::kMissingRecord;

// The joined points with the infos of the chains' vertices. Joining copies vertices exactly, so
// each point finds its info by position; at a shared node a non-zero info wins. No infos when no
// chain has any.
TPointList WithInfos(const TLocalArray<PlanePnt_st, 0>& joined,
                     const std::vector<TChainRow>& rows) {
  TPointList line;
  line.Points.reserve(static_cast<std::size_t>(joined.Count()));
  for (int32_t i = 0; i < joined.Count(); ++i) line.Points.push_back({joined[i].x, joined[i].y});
  std::map<std::pair<double, double>, std::int32_t> tie;
  for (const TChainRow& r : rows)
    for (std::size_t i = 0; i < r.Infos.size(); ++i) {
      std::int32_t& v = tie[{r.Points[i].x, r.Points[i].y}];
      if (v == 0) v = r.Infos[i];
    }
  if (tie.empty()) return line;
  for (const TUPoint& p : line.Points) {
    const auto it = tie.find({p.x, p.y});
    line.Infos.push_back(it == tie.end() ? 0 : it->second);
  }
  return line;
}

}  // namespace

int CH_ItemsJoin(TPrimitiveCH* ch) {
  const int code = RunOperation(*ch->Layer, GroupRule::Always, kFailed, ch, [&] {
    TLocalArray<unsigned int, 0> object;
    if (CH_FindConectedCHsInt(ch, ch->Get_Info(), &object) != 0 || object.Count() < 2)
      return kFailed;
    TLocalArray<PlanePnt_st, 0> joined;
    TLocalArray<unsigned int, 0> unused;
    CH_ConectedCHsPnts(ch, &object, &joined, &unused);
    // A join that stopped short would lose the chains beyond it with their deletion.
    if (joined.Count() != CH_ConectedCHsNumPnts(ch, &object)) engine_error::Throw(kFailed);
    std::vector<TChainRow> rows;
    for (int32_t k = 0; k < object.Count(); ++k) {
      FindChainOrThrow(*ch, static_cast<int>(object[k]), kMissingRecord);
      rows.push_back(ReadChainRow(*ch));
    }
    TPointList line = WithInfos(joined, rows);
    for (std::size_t k = 1; k < rows.size(); ++k) {
      FindChainOrThrow(*ch, rows[k].Info, kMissingRecord);
      DeleteChain(*ch);
    }
    FindChainOrThrow(*ch, rows[0].Info, kMissingRecord);
    RegenerateChain(*ch, std::move(line), nullptr);
    return 0;
  });
  return code == 0 ? 0 : kFailed;
}

int CH_FreeNDLenghten(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* pick,
                      const TBits* hidden, double pickTolerance, double lineTolerance,
                      std::int32_t* info) {
  PlanePnt_st foot;
  std::uint32_t segment = 0;
  std::uint8_t mode = 0;
  if (CH_Find(ch, pick, pickTolerance, hidden, info, &foot, &segment, &mode, nullptr) != 0)
    return kFailed;
  const TChainRow row = ReadChainRow(*ch);
  const std::size_t n = row.Points.size();
  bool first;
  if (n == 2) {
    const auto distance = [&](const TUPoint& p) {
      return std::hypot(p.x - pick->x, p.y - pick->y);
    };
    first = distance(row.Points[0]) <= distance(row.Points[1]);
  } else if (segment == 0 || segment == n - 2) {
    first = segment == 0;
  } else {
    return engine_error::kNeedFreeNode;
  }
  const std::size_t tip = first ? 0 : n - 1, inner = first ? 1 : n - 2;
  const int node = first ? row.First : row.Last;
  TPrimitiveND& nd = *ch->Layer->Get_ND();
  if (node == 0 || !nd.FindRecord(node)) return kMissingRecord;
  if (nd.Get_ChainsCount() != 1) return engine_error::kNeedFreeNode;

  const PlanePnt_st from{row.Points[inner].x, row.Points[inner].y};
  const PlanePnt_st to{row.Points[tip].x, row.Points[tip].y};
  std::int32_t met = 0, zero = 0;
  std::uint32_t metSegment = 0;
  PlanePnt_st x;
  double distance = 0;
  std::uint8_t atVertex = 0;
  const int found = CH_StraightPnt(ch, window, row.Info, &from, &to, hidden, lineTolerance, &met,
                                   &metSegment, &x, &zero, &distance, &atVertex);
  if (found != 0) return found;
  // Refused before anything changes, like a vertex moved out of the redaction.
  const TUPoint reach{x.x, x.y};
  if (!ch->InRedactionQuad(&reach, 1)) return layer_error::kOutsideRedactionQuad;
  return RunOperation(*ch->Layer, GroupRule::Always, kFailed, ch, [&] {
    FindChainOrThrow(*ch, row.Info, kMissingRecord);
    TLocalArray<unsigned int, 0> made;
    SetChainPoint(*ch, static_cast<int>(tip), reach, 0, 1, &made);
    *info = made.Count() > 0 ? static_cast<std::int32_t>(made[0]) : 0;
    return 0;
  });
}
