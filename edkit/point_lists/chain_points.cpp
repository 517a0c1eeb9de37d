// Listing chain vertices for numbering and writing their numbers.
#include "edkit/point_lists/chain_points.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "edkit/edit_frame.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "shapecore/operation_scope.h"
#include "shapecore/row_edit.h"

namespace chain_points {
namespace {

constexpr int kMetresPerScaleStep = 1000;
constexpr double kShortChainFactor = 2.0;
constexpr int kTwoPoints = 2;
// The code a failed write answers when its exception carries none.
constexpr int kCodeless = 1;

bool Same(const TUPoint& a, const TUPoint& b) {
  return std::fabs(a.x - b.x) <= kSamePosition && std::fabs(a.y - b.y) <= kSamePosition;
}

// End points already listed, found within kSamePosition: each is filed under its cell of that
// size, and a lookup looks into the cell and its neighbours, so that two points of one end never
// miss each other across a cell border.
class TEndPointSet {
public:
  // True when the point was new (and is now kept).
  bool Insert(const TUPoint& p) {
    const long long cx = Cell(p.x), cy = Cell(p.y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (auto [it, end] = cells_.equal_range(Key(cx + dx, cy + dy)); it != end; ++it)
          if (Same(it->second, p)) return false;
    cells_.emplace(Key(cx, cy), p);
    return true;
  }

private:
  static long long Cell(double v) { return static_cast<long long>(std::floor(v / kSamePosition)); }
  static std::size_t Key(long long cx, long long cy) {
    return std::hash<long long>()(cx) ^ (std::hash<long long>()(cy) * 0x9E3779B97F4A7C15ULL);
  }
  std::unordered_multimap<std::size_t, TUPoint> cells_;
};

QString NumberText(TPrimitiveCH& ch, int index) {
  if (!ch.Get_PointsInfosPtr()) return {};
  return QString::number(ch.Get_PointsInfos(index));
}

TListedVertex Listed(TPrimitiveCH& ch, int info, int index) {
  const TUPoint p = ch.Get_Points(index);
  return {{info, index, p}, QString::asprintf("%.3lf; %.3lf", p.y, p.x), NumberText(ch, index)};
}

bool TooShort(TPrimitiveCH& ch, int viewScale) {
  if (ch.Get_PointsCount() != kTwoPoints) return false;
  const TUPoint a = ch.Get_Points(0), b = ch.Get_Points(1);
  const double limit = kShortChainFactor * (viewScale / kMetresPerScaleStep);
  return std::hypot(b.x - a.x, b.y - a.y) < limit;
}

// Sets the number at the chain's ends that lie at the position (an end shared at a node).
void NumberEndsAt(TPrimitiveCH& ch, const TUPoint& at, int number) {
  const int last = ch.Get_PointsCount() - 1;
  for (int index : {0, last})
    if (Same(ch.Get_Points(index), at)) EditRow(ch, [&] { ch.Set_PointsInfos(index, number); });
}

}  // namespace

std::vector<TListedVertex> ListChains(TLayer& layer, const std::vector<int>& infos, int viewScale) {
  std::vector<TListedVertex> rows;
  TEndPointSet ends;
  TPrimitiveCH* ch = layer.Get_CH();
  for (int info : infos) {
    if (!ch->FindRecord(info) || TooShort(*ch, viewScale)) continue;
    const int count = ch->Get_PointsCount();
    const bool free = ch->Get_ChainType() == kFreeChainType;
    for (int i = 0; i < count; ++i) {
      const bool end = i == 0 || i == count - 1;
      if (end && !free && !ends.Insert(ch->Get_Points(i))) continue;
      rows.push_back(Listed(*ch, info, i));
    }
  }
  return rows;
}

std::vector<TListedVertex> ListPoints(TLayer& layer, const std::vector<ChainPoint>& points) {
  std::vector<TListedVertex> rows;
  TPrimitiveCH* ch = layer.Get_CH();
  for (const ChainPoint& p : points)
    if (ch->FindRecord(p.Info) && p.Index >= 0 && p.Index < ch->Get_PointsCount())
      rows.push_back(Listed(*ch, p.Info, p.Index));
  return rows;
}

std::optional<int> ParseNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const int n = trimmed.toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

bool SaveNumber(TLayer& layer, const ChainPoint& point, int number) {
  TPrimitiveCH* ch = layer.Get_CH();
  const int code = RunOperation(layer, GroupRule::Always, kCodeless, ch, [&] {
    if (!ch->FindRecord(point.Info)) return kCodeless;
    const int last = ch->Get_PointsCount() - 1;
    const bool end = point.Index == 0 || point.Index == last;
    const int node = !end ? 0 : point.Index == 0 ? ch->Get_FirstPointNode() : ch->Get_LastPointNode();
    TPrimitiveND* nd = layer.Get_ND();
    if (node == 0 || !nd->FindRecord(node)) {
      EditRow(*ch, [&] { ch->Set_PointsInfos(point.Index, number); });
      return 0;
    }
    std::vector<TChainInfo> chains;
    nd->CopyChains(chains);
    for (const TChainInfo& meeting : chains)
      if (ch->FindRecord(std::abs(meeting.Chain))) NumberEndsAt(*ch, point.Pos, number);
    return 0;
  });
  edit_frame::ClearCache(layer, prim_kind::Chain);
  return code == 0;
}

}  // namespace chain_points
