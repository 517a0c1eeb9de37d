// Attraction of chain vertices to geodetic points. Rows are read first and written only when a
// vertex moves: a sweep over a window must not take for change (and lock against the other
// workstations) every chain that it merely looks at.
#include "shapecore/chain_attract.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_insert.h"
#include "shapecore/chain_queries.h"
#include "shapecore/chain_row.h"
#include "shapecore/row_edit.h"

namespace {

// The positions of the geodetic points that point infos name, each looked up once. The point
// table is opened only when a vertex is tied at all.
class TGSPositions {
public:
  explicit TGSPositions(TLayer& layer) : layer_(layer) {}

  // The position of the geodetic point with that Info; false when there is none.
  bool Find(std::int32_t info, TUPoint& at) {
    if (info <= 0) return false;
    if (!gs_) gs_ = static_cast<TPrimitiveGS*>(layer_.Get_Kind(prim_kind::GeoPoint));
    if (!gs_) return false;
    auto it = known_.find(info);
    if (it == known_.end()) {
      std::optional<TUPoint> p;
      if (gs_->FindRecord(info)) p = gs_->Get_Pos();
      it = known_.emplace(info, p).first;
    }
    if (!it->second) return false;
    at = *it->second;
    return true;
  }

private:
  TLayer& layer_;
  TPrimitiveGS* gs_ = nullptr;
  std::unordered_map<std::int32_t, std::optional<TUPoint>> known_;
};

// The current chain's points with every tied vertex that lies farther than the tolerance from its
// geodetic point moved onto it; false when none moves.
bool Attracted(TPrimitiveCH& ch, TGSPositions& gs, double tolerance, std::vector<TUPoint>& out) {
  TChainRow row = ReadChainRow(ch);
  bool moved = false;
  for (std::size_t i = 0; i < row.Infos.size(); ++i) {
    TUPoint at;
    if (!gs.Find(row.Infos[i], at) || SamePoint(row.Points[i], at, tolerance)) continue;
    row.Points[i] = at;
    moved = true;
  }
  if (moved) out.swap(row.Points);
  return moved;
}

// Writes the points into the current row with the window that they span, so that window searches
// find the chain where it now lies.
void WritePoints(TPrimitiveCH& ch, const std::vector<TUPoint>& points) {
  EditRow(ch, [&] {
    for (std::size_t i = 0; i < points.size(); ++i) ch.Set_Points(static_cast<int>(i), points[i]);
    ch.Set_Window(
        Transformhelpers::UWindow_OfPoints(points.data(), static_cast<int>(points.size())));
  });
}

}  // namespace

int CH_AttractToGS(TPrimitiveCH* ch, int info, double tolerance, std::int32_t* result) {
  *result = 0;
  if (info != 0 && !ch->FindRecord(info)) return 1;
  TGSPositions gs(*ch->Layer);
  std::vector<TUPoint> points;
  if (!Attracted(*ch, gs, tolerance, points)) return 0;
  InCallersGroup(*ch->Layer, ch, [&] { WritePoints(*ch, points); });
  return 0;
}

int CH_QuadAttractToGS(TPrimitiveCH* ch, const TUWindow* window, const TBits* hidden, int flags,
                       double tolerance) {
  TGSPositions gs(*ch->Layer);
  // Collected first: rows written during the search would come back to it as working copies.
  std::vector<std::pair<int, std::vector<TUPoint>>> moves;
  TFind find;
  for (bool hit = find.FindFirst(ch, *window, flags, hidden); hit; hit = find.FindNext()) {
    std::vector<TUPoint> points;
    if (Attracted(*ch, gs, tolerance, points))
      moves.emplace_back(ch->Get_Info(), std::move(points));
  }
  InCallersGroup(*ch->Layer, ch, [&] {
    for (const auto& [chain, points] : moves)
      if (ch->FindRecord(chain)) WritePoints(*ch, points);
  });
  return 0;
}

void AttractChainsToGS(TPrimitiveCH& ch, int gs, const TUPoint& at, double distance,
                       double tolerance) {
  // Refused before anything changes: the re-insertions would meet it only after rows were begun.
  if (!ch.InRedactionQuad(&at, 1)) layer_error::Throw(layer_error::kOutsideRedactionQuad);
  const PlanePnt_st g{at.x, at.y};
  TUWindow window;
  PntToWind(&window, &g, distance);
  // Collected first: every re-insertion changes the chain table under the search.
  std::vector<std::pair<int, std::uint32_t>> tied;
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, 0, nullptr); hit; hit = find.FindNext()) {
    const TChainRow row = ReadChainRow(ch);
    if (row.Infos.empty()) continue;
    // Built point by point: the list constructor would drop vertices and shift the indexes.
    PlnPolyline_cl line(static_cast<uint32_t>(row.Points.size()));
    for (const TUPoint& p : row.Points) line.NXMU_Add({p.x, p.y});
    std::uint32_t vertex = 0;
    double d = 0;
    const bool onPoint = line.NXMU_ClosestVertex(g, tolerance, vertex, d);
    if (onPoint || d >= distance || row.Infos[vertex] != gs) continue;
    tied.emplace_back(row.Info, vertex);
  }
  InCallersGroup(*ch.Layer, &ch, [&] {
    for (const auto& [chain, vertex] : tied) {
      if (!ch.FindRecord(chain)) continue;
      const TChainRow row = ReadChainRow(ch);
      TPointList list{row.Points, row.Infos};
      list.Points[vertex] = at;
      RegenerateChain(ch, std::move(list), nullptr);
    }
  });
}
