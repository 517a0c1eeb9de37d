// The chain edit commands.
#include "edkit/chain_commands.h"

#include <algorithm>
#include <cmath>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_edit.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_join.h"
#include "shapecore/chain_queries.h"
#include "shapecore/chain_vertices.h"
#include "shapecore/engine_errors.h"
#include "shapecore/line_crossings.h"
#include "shapecore/operation_scope.h"
#include "utils/local_array.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"
#include "utils/transform_helpers.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

using namespace edit_frame;

namespace {

// The lengthening picks its free end from farther away than the other commands pick.
constexpr int kLenghtenPixels = 8;
// CH_FreeNDLenghten's answer when there is nothing to lengthen at the point: no message.
constexpr int kNothingToLenghten = 1;
// Free chains, with and without nodes, take no part in the crossing of a window.
constexpr int kFreeWithNodes = 254, kFreeWithoutNodes = 255;
// The insertion of a crossing run cuts the new chain and the chains it crosses.
constexpr bool kCross = true, kSplitSelf = true;

PlanePnt_st Plane(const TUPoint& p) { return {p.x, p.y}; }

// The chain under the point: the kind table is left on it.
struct TChainPick {
  std::int32_t Info = 0;
  PlanePnt_st Foot{};
  std::uint32_t Segment = 0;
  std::uint8_t End = 0;
};

bool PickChain(TPrimitiveCH& ch, const TUPoint& point, double tolerance, const TBits* hidden, TChainPick& pick) {
  const PlanePnt_st at = Plane(point);
  return CH_Find(&ch, &at, tolerance, hidden, &pick.Info, &pick.Foot, &pick.Segment, &pick.End, nullptr) == 0;
}

// The shape of the three picking commands that work on the chain under the point: the visibility
// check, then each picked chain handed to `edit` with the area to draw anew.
using TChainEdit = std::function<int(TPrimitiveCH& ch, const TUPoint& point, const TChainPick& pick, double tolerance,
                                     TChangedArea& area)>;

int ChainPickCommand(TPanelWst& panel, TLayer& layer, QMenu* menu, int prompt, const TChainEdit& edit) {
  TBits* hidden = nullptr;
  if (!KindSelectable(layer, prim_kind::Chain, &hidden)) return kFailedResult;
  const double tolerance = PickTolerance(panel);
  TPrimitiveCH& ch = *layer.Get_CH();
  return PickLoop(panel, menu, edkit_string::Text(prompt), [&](const TUPoint& point) {
    TChainPick pick;
    if (!PickChain(ch, point, tolerance, hidden, pick)) return kNoCall;
    TChangedArea area;
    area.Add(ch.Get_Window());
    const int code = edit(ch, point, pick, tolerance, area);
    if (code != 0) {
      ShowCode(code);
      return code;
    }
    area.Refresh(panel, layer, {prim_kind::Chain, prim_kind::Node, prim_kind::Polygon});
    return code;
  });
}

// A detail run ends on a user break, raised or returned, as a cancel does.
int DetailOutcome(TPanelWst& panel, TLayer& layer, int code) {
  ClearAndRedraw(panel, layer);
  if (IsUserBreak(code)) return kBreakResult;
  ShowCode(code);
  return code;
}

int DetailCurrent(TPrimitiveCH& ch, TLayer& layer) {
  return OneUndoStep(layer, [&] { return CH_Detail(&ch, 0, layer.Get_DistanceEps()); });
}

// Runs a detail body, turning a raised user break into its outcome.
int DetailGuarded(TPanelWst& panel, TLayer& layer, const std::function<int()>& body) {
  return Guarded(
      [&] {
        try {
          return body();
        } catch (const std::exception& e) {
          if (!IsUserBreak(e)) throw;
          return DetailOutcome(panel, layer, Errors::kUserBreakCode);
        }
      },
      kFailedResult);
}

std::vector<int> ChainsOfWindow(TPrimitiveCH& ch, const TUWindow& window) {
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, 0, nullptr); hit; hit = find.FindNext()) infos.push_back(ch.Get_Info());
  return infos;
}

std::vector<ChainInfo> CrossCandidates(TPrimitiveCH& ch, const TUWindow& window) {
  std::vector<ChainInfo> list;
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, 0, nullptr); hit; hit = find.FindNext()) {
    const int type = ch.Get_ChainType();
    if (type == kFreeWithNodes || type == kFreeWithoutNodes) continue;
    list.emplace_back(&ch);
  }
  return list;
}

TUWindow BoxOf(const ChainInfo& chain, double grow) {
  if (chain.PointsCount == 0) return {};
  TUWindow box = Transformhelpers::UWindow_OfPoints(chain.Points.get(), chain.PointsCount);
  return {box.XMin - grow, box.YMin - grow, box.XMax + grow, box.YMax + grow};
}

// A chain as the engine takes a new line: its points and the boxes of its segments.
struct TLineOfChain {
  std::vector<TUPoint> Points;
  std::vector<TUWindow> SegmentBoxes;
  explicit TLineOfChain(const ChainInfo& chain) : Points(chain.Points.get(), chain.Points.get() + chain.PointsCount) {
    for (std::size_t k = 1; k < Points.size(); ++k)
      SegmentBoxes.push_back(Transformhelpers::UWindow_OfPoints(&Points[k - 1], 2));
  }
};

// Whether the line, inserted again, would cut the chain or be cut by it, by the engine's own rule:
// chains that only meet at a node, or run along together between shared vertices, do not cross.
// The regeneration inserts at the layer's tolerance, both for distance and for the crossing.
bool ChainsCross(const TLineOfChain& line, const ChainInfo& chain, double eps) {
  std::vector<TLineCrossing> cuts, own;
  ChainCrossings(chain.Points.get(), chain.PointsCount, line.Points, line.SegmentBoxes, eps, eps, cuts, own);
  return !cuts.empty() || !own.empty();
}

// The buckets of a uniform grid over the boxes: a box is listed in every cell it covers, so that
// boxes that meet share a cell, and a chain is compared only with the chains of its cells.
class TBoxGrid {
public:
  explicit TBoxGrid(const std::vector<TUWindow>& boxes) : boxes_(boxes) {
    TUWindow all = boxes.front();
    double widths = 0, heights = 0;
    for (const TUWindow& b : boxes) {
      Transformhelpers::UWindow_Union(all, b, &all);
      widths += b.XMax - b.XMin;
      heights += b.YMax - b.YMin;
    }
    origin_ = {all.XMin, all.YMin};
    const double n = static_cast<double>(boxes.size());
    // Cells about as large as the boxes, and not many more cells than boxes.
    cell_ = std::max({widths / n, heights / n, kSmallestCell});
    const auto count = [&](double extent) { return std::max(1.0, std::ceil(extent / cell_)); };
    const double cells = count(all.XMax - all.XMin) * count(all.YMax - all.YMin);
    if (cells > kCellsPerBox * n) cell_ *= std::sqrt(cells / (kCellsPerBox * n));
    columns_ = static_cast<int>(count(all.XMax - all.XMin));
    rows_ = static_cast<int>(count(all.YMax - all.YMin));
    buckets_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
      ForCells(boxes[i], [&](std::vector<int>& bucket) { bucket.push_back(i); });
  }

  // The later boxes that meet box i, in list order.
  std::vector<int> LaterMeeting(int i, std::vector<int>& seenBy) {
    std::vector<int> later;
    const TUWindow& a = boxes_[i];
    ForCells(a, [&](std::vector<int>& bucket) {
      for (int j : bucket) {
        if (j <= i || seenBy[j] == i) continue;
        seenBy[j] = i;
        const TUWindow& b = boxes_[j];
        if (b.XMin <= a.XMax && b.XMax >= a.XMin && b.YMin <= a.YMax && b.YMax >= a.YMin) later.push_back(j);
      }
    });
    std::sort(later.begin(), later.end());
    return later;
  }

private:
  static constexpr double kSmallestCell = 1e-6;
  static constexpr double kCellsPerBox = 4;

  int Column(double x) const { return std::clamp(static_cast<int>((x - origin_.x) / cell_), 0, columns_ - 1); }
  int Row(double y) const { return std::clamp(static_cast<int>((y - origin_.y) / cell_), 0, rows_ - 1); }
  template <class F>
  void ForCells(const TUWindow& box, F&& visit) {
    for (int r = Row(box.YMin); r <= Row(box.YMax); ++r)
      for (int c = Column(box.XMin); c <= Column(box.XMax); ++c)
        visit(buckets_[static_cast<std::size_t>(r) * columns_ + c]);
  }

  const std::vector<TUWindow>& boxes_;
  TUPoint origin_{};
  double cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<int>> buckets_;
};

// Restores the layer's progress receiver however the crossing ends.
struct TPulseOff {
  TLayer& layer;
  TPulseReceiver* previous;
  explicit TPulseOff(TLayer& l) : layer(l), previous(l.SetPulseHandle(nullptr)) {}
  ~TPulseOff() { layer.SetPulseHandle(previous); }
};

// Deletes every chain of the set, then inserts each again, cutting on: each insertion cuts the
// chains already there, those of the set inserted before it among them, so that no crossing of the
// set is left; a stretch two lines share is kept once. A failed insertion raises, so that the
// caller's scope takes the whole run back.
int Regenerate(TPrimitiveCH& ch, const std::vector<ChainInfo>& list, const std::set<int>& crossing,
               TProgressMngrBase* progress) {
  const double eps = ch.Layer->Get_DistanceEps();
  for (int index : crossing) {
    if (!ch.FindRecord(list[index].Info)) Nxerrors::NxThrowError(engine_error::kFailed);
    const int code = CH_Delete(&ch);
    if (code != 0) Nxerrors::NxThrowError(code);
  }
  for (int index : crossing) {
    const ChainInfo& chain = list[index];
    std::vector<PlanePnt_st> points(chain.PointsCount);
    for (int i = 0; i < chain.PointsCount; ++i) points[i] = Plane(chain.Points[i]);
    TLocalArray<unsigned int, 0> made;
    const int code = CH_Generate2(&ch, static_cast<std::int16_t>(chain.UserIndex), chain.Type, points.data(),
                                  chain.PointsInfos.get(), chain.PointsCount, kCross, kSplitSelf, eps, &made,
                                  /*sharing=*/true);
    if (code != 0) Nxerrors::NxThrowError(code);
    if (!progress) continue;
    progress->IncProgress(1);
    if (progress->IsStopped()) throw EUserBreak();
  }
  return 0;
}

}  // namespace

int ECH_RemovePoint(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  return ChainPickCommand(
      *panel, *layer, menu, edkit_string::kRemovePoint,
      [](TPrimitiveCH& ch, const TUPoint&, const TChainPick& pick, double tolerance, TChangedArea& area) {
        TLocalArray<unsigned int, 0> changed;
        const int code = CH_RemovePoint(&ch, &pick.Foot, tolerance, &changed);
        if (code == 0) area.AddRows(ch, changed.Items(), changed.Count());
        return code;
      });
}

int ECH_Split(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  return ChainPickCommand(
      *panel, *layer, menu, edkit_string::kSplit,
      [](TPrimitiveCH& ch, const TUPoint& point, const TChainPick&, double tolerance, TChangedArea&) {
        // The engine is given the clicked point itself, not its foot on the chain.
        const PlanePnt_st at = Plane(point);
        std::int32_t first = 0, second = 0, node = 0;
        return CH_Split(&ch, &at, tolerance, &first, &second, &node);
      });
}

int ECH_Reverse(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  return ChainPickCommand(
      *panel, *layer, menu, edkit_string::kReverse,
      [](TPrimitiveCH& ch, const TUPoint&, const TChainPick&, double, TChangedArea&) { return CH_Reverse(&ch); });
}

int ECH_Lenghten(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TBits* hidden = nullptr;
  if (!KindSelectable(*layer, prim_kind::Chain, &hidden)) return kFailedResult;
  const double tolerance = PickTolerance(*panel, kLenghtenPixels);
  TPrimitiveCH& ch = *layer->Get_CH();
  return PickLoop(*panel, menu, edkit_string::Text(edkit_string::kLenghten), [&](const TUPoint& point) {
    TUWindow window = panel->Primitives().Get_WorldWind();
    if (!ClipToRedaction(*layer, window)) {
      ShowCode(engine_error::kNotApplicable);
      return kNoCall;
    }
    const PlanePnt_st at = Plane(point);
    std::int32_t changed = 0;
    const int code = CH_FreeNDLenghten(&ch, &window, &at, hidden, tolerance, layer->Get_DistanceEps(), &changed);
    if (code == kNothingToLenghten) return code;
    if (code != 0) {
      ShowCode(code);
      return code;
    }
    TChangedArea area;
    area.AddRow(ch, changed);
    area.Refresh(*panel, *layer, {prim_kind::Chain, prim_kind::Node, prim_kind::Polygon});
    return code;
  });
}

int ECH_Detail(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TBits* hidden = nullptr;
  if (!KindSelectable(*layer, prim_kind::Chain, &hidden)) return kFailedResult;
  return DetailGuarded(*panel, *layer, [&] {
    const double tolerance = PickTolerance(*panel);
    TPrimitiveCH& ch = *layer->Get_CH();
    const QString prompt = edkit_string::Text(edkit_string::kDetail);
    TUPoint point{};
    for (;;) {
      if (!AskPoint(*panel, menu, prompt, point)) return kBreakResult;
      const PlanePnt_st at = Plane(point);
      if (CH_Find2(&ch, &at, tolerance, hidden) == 0) break;
    }
    return DetailOutcome(*panel, *layer, DetailCurrent(ch, *layer));
  });
}

int ECH_DetailQuad(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  if (!KindSelectable(*layer, prim_kind::Chain)) return kFailedResult;
  return DetailGuarded(*panel, *layer, [&] {
    TUWindow window{};
    if (Locatorinput::InputWindow(panel, menu, edkit_string::Text(edkit_string::kDetailQuad), enCrossLines, nullptr,
                                  false, window) != lcEnd)
      return kBreakResult;
    if (!ClipToRedaction(*layer, window)) return kFailedResult;
    TPrimitiveCH& ch = *layer->Get_CH();
    const std::vector<int> chains = ChainsOfWindow(ch, window);
    if (chains.empty()) return kFailedResult;
    for (int info : chains) {
      if (!ch.FindRecord(info)) continue;
      const int code = DetailCurrent(ch, *layer);
      if (code != 0) return DetailOutcome(*panel, *layer, code);
    }
    return DetailOutcome(*panel, *layer, 0);
  });
}

std::set<int> CrossingChains(TPrimitiveCH& ch, const std::vector<ChainInfo>& list) {
  std::set<int> crossing;
  if (list.size() < 2) return crossing;
  const double eps = ch.Layer->Get_DistanceEps();
  // Grown by the tolerance: the engine takes an end within it of a segment for a crossing.
  std::vector<TUWindow> boxes;
  boxes.reserve(list.size());
  for (const ChainInfo& c : list) boxes.push_back(BoxOf(c, 2 * eps));
  TBoxGrid grid(boxes);
  std::vector<int> seenBy(list.size(), -1);
  for (int i = 0; i + 1 < static_cast<int>(list.size()); ++i) {
    if (list[i].PointsCount < 2) continue;
    const TLineOfChain line(list[i]);
    for (int j : grid.LaterMeeting(i, seenBy))
      if (ChainsCross(line, list[j], eps)) {
        crossing.insert(i);
        break;
      }
  }
  return crossing;
}

void ECH_Cross(TPanelWst*, TLayer* layer, TUWindow window, TProgressMngrBase* progress) {
  Guarded(
      [&] {
        TPrimitiveCH& ch = *layer->Get_CH();
        const std::vector<ChainInfo> list = CrossCandidates(ch, window);
        if (list.empty()) return 0;
        const std::set<int> crossing = CrossingChains(ch, list);
        if (progress) {
          progress->SetInterval(0, static_cast<int>(crossing.size()));
          progress->SetProgress(0);
        }
        int code = 0;
        {
          TPulseOff pulses(*layer);
          code = RunOperation(*layer, GroupRule::Own, engine_error::kFailed, &ch,
                              [&] { return Regenerate(ch, list, crossing, progress); });
        }
        ClearCache(*layer);
        ShowCode(code);
        return code;
      },
      kFailedResult);
}
