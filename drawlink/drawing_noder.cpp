// The drawing's chains noded in memory, step for step as chain generation nodes them in a layer.
#include "drawlink/drawing_noder.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/table_owner.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/line_crossings.h"
#include "shapecore/nodes.h"
#include "utils/exception.h"

namespace drawlink {

namespace {

// The grid's cell, in metres: about a parcel's side, so that a search meets a few cells.
constexpr double kNoderCell = 32;
// A window over more cells than this is kept in one list that every search walks.
constexpr double kNoderWideCells = 1024;
// The rows written between two calls of the caller's pulse.
constexpr std::size_t kNoderRowsBetweenPulses = 256;

// Unwinds the line under way once chain generation refused it (the reason in refusal_); a
// duplicate that is a shared edge does not get this far.
struct Refused {};

TUWindow Grown(const TUWindow& w, double by) { return {w.XMin - by, w.YMin - by, w.XMax + by, w.YMax + by}; }

TUWindow WindowOf(const std::vector<TUPoint>& p) {
  return Transformhelpers::UWindow_OfPoints(p.data(), static_cast<int>(p.size()));
}

bool QuadsMeet(const TQuadWindow& a, const TQuadWindow& b) {
  return a.XMin <= b.XMax && b.XMin <= a.XMax && a.YMin <= b.YMax && b.YMin <= a.YMax;
}

bool WindowsMeet(const TUWindow& a, const TUWindow& b) {
  return a.XMin <= b.XMax && b.XMin <= a.XMax && a.YMin <= b.YMax && b.YMin <= a.YMax;
}

// The order of the layer's window search: by the stored quad, then by Info.
auto SearchKey(const TUWindow& w, int info) {
  const TQuadWindow q = TTableOwner::WindToQuad(w);
  return std::make_tuple(q.XMin, q.YMin, q.XMax, q.YMax, info);
}

std::int64_t CellOf(double v) { return static_cast<std::int64_t>(std::floor(v / kNoderCell)); }

bool WideWindow(const TUWindow& w) {
  const double cells = (double(CellOf(w.XMax) - CellOf(w.XMin)) + 1) * (double(CellOf(w.YMax) - CellOf(w.YMin)) + 1);
  return !(cells <= kNoderWideCells);
}

template <class F>
void ForCellsOf(const TUWindow& w, F&& f) {
  for (std::int64_t x = CellOf(w.XMin); x <= CellOf(w.XMax); ++x)
    for (std::int64_t y = CellOf(w.YMin); y <= CellOf(w.YMax); ++y)
      f((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y));
}

}  // namespace

struct TDrawingNoder::EndPlan {
  int Node = 0;
  bool Shared = false;
  double Angle = 0;
  int Replace = 0;
};

struct TDrawingNoder::Crossed {
  int Info;
  std::vector<TLineCrossing> Cuts;
};

// --- the grid ------------------------------------------------------------------------------

void TDrawingNoder::Grid::Add(int info, const TUWindow& w) {
  if (WideWindow(w)) return wide_.push_back(info);
  ForCellsOf(w, [&](std::uint64_t key) { cells_[key].push_back(info); });
}

void TDrawingNoder::Grid::Remove(int info, const TUWindow& w) {
  if (WideWindow(w)) {
    std::erase(wide_, info);
    return;
  }
  ForCellsOf(w, [&](std::uint64_t key) { std::erase(cells_[key], info); });
}

void TDrawingNoder::Grid::Collect(const TUWindow& w, std::vector<int>& out) const {
  out = wide_;
  if (WideWindow(w)) {
    for (const auto& [key, cell] : cells_) out.insert(out.end(), cell.begin(), cell.end());
  } else {
    ForCellsOf(w, [&](std::uint64_t key) {
      const auto found = cells_.find(key);
      if (found != cells_.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    });
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// --- the store -----------------------------------------------------------------------------

TDrawingNoder::TDrawingNoder(double distanceEps, double colinearEps) : de_(distanceEps), ce_(colinearEps) {}

void TDrawingNoder::TouchChain(int info) {
  if (chainsBefore_.contains(info)) return;
  const auto found = chains_.find(info);
  chainsBefore_[info] = found == chains_.end() ? std::nullopt : std::optional<Chain>(found->second);
}

void TDrawingNoder::TouchNode(int info) {
  if (nodesBefore_.contains(info)) return;
  const auto found = nodes_.find(info);
  nodesBefore_[info] = found == nodes_.end() ? std::nullopt : std::optional<Node>(found->second);
}

void TDrawingNoder::PutChain(int info, Chain chain) {
  TouchChain(info);
  chain.Window = WindowOf(chain.Points);
  chainGrid_.Add(info, chain.Window);
  chains_[info] = std::move(chain);
}

void TDrawingNoder::EraseChain(int info) {
  TouchChain(info);
  const auto found = chains_.find(info);
  if (found == chains_.end()) return;
  chainGrid_.Remove(info, found->second.Window);
  chains_.erase(found);
}

TDrawingNoder::Node& TDrawingNoder::NodeToChange(int info) {
  TouchNode(info);
  return nodes_.at(info);
}

void TDrawingNoder::EraseNode(int info) {
  TouchNode(info);
  const auto found = nodes_.find(info);
  if (found == nodes_.end()) return;
  nodeGrid_.Remove(info, {found->second.Pos.x, found->second.Pos.y, found->second.Pos.x, found->second.Pos.y});
  nodes_.erase(found);
}

void TDrawingNoder::Undo() {
  for (auto& [info, before] : chainsBefore_) {
    if (const auto now = chains_.find(info); now != chains_.end()) {
      chainGrid_.Remove(info, now->second.Window);
      chains_.erase(now);
    }
    if (before) {
      chainGrid_.Add(info, before->Window);
      chains_[info] = std::move(*before);
    }
  }
  for (auto& [info, before] : nodesBefore_) {
    if (const auto now = nodes_.find(info); now != nodes_.end()) {
      const TUPoint p = now->second.Pos;
      nodeGrid_.Remove(info, {p.x, p.y, p.x, p.y});
      nodes_.erase(now);
    }
    if (before) {
      const TUPoint p = before->Pos;
      nodeGrid_.Add(info, {p.x, p.y, p.x, p.y});
      nodes_[info] = std::move(*before);
    }
  }
}

void TDrawingNoder::Searched(const TUWindow& w) const {
  reach_ = searched_ ? TUWindow{std::min(reach_.XMin, w.XMin), std::min(reach_.YMin, w.YMin),
                                std::max(reach_.XMax, w.XMax), std::max(reach_.YMax, w.YMax)}
                     : w;
  searched_ = true;
}

std::vector<int> TDrawingNoder::ChainsIn(const TUWindow& box) const {
  Searched(box);
  std::vector<int> found;
  chainGrid_.Collect(box, found);
  const TQuadWindow quad = TTableOwner::WindToQuad(box);
  std::erase_if(found, [&](int info) { return !QuadsMeet(TTableOwner::WindToQuad(chains_.at(info).Window), quad); });
  std::sort(found.begin(), found.end(),
            [&](int a, int b) { return SearchKey(chains_.at(a).Window, a) < SearchKey(chains_.at(b).Window, b); });
  return found;
}

bool TDrawingNoder::FindNode(const TUPoint& at, int& node) const {
  const TUWindow window{at.x - de_, at.y - de_, at.x + de_, at.y + de_};
  Searched(window);
  std::vector<int> found;
  nodeGrid_.Collect(window, found);
  std::erase_if(found, [&](int info) { return !SamePoint(nodes_.at(info).Pos, at, de_); });
  if (found.empty()) return false;
  const auto key = [&](int info) {
    const TUPoint p = nodes_.at(info).Pos;
    return SearchKey({p.x, p.y, p.x, p.y}, info);
  };
  node = *std::min_element(found.begin(), found.end(), [&](int a, int b) { return key(a) < key(b); });
  return true;
}

// --- chain generation ------------------------------------------------------------------------

bool TDrawingNoder::FindChainToReplace(int node, double direction, int type, const std::vector<TUPoint>& points,
                                       int& replace) {
  const std::vector<TChainInfo>& entries = nodes_.at(node).Chains;
  const TDuplicateVerdict verdict =
      DuplicateRule(entries.data(), static_cast<int>(entries.size()), direction, type, points, de_, [&](int info) {
        const Chain& c = chains_.at(info);
        return TListedChain{c.Type, c.Points.data(), static_cast<int>(c.Points.size())};
      });
  replace = verdict.Replace;
  if (!verdict.Refused) return true;
  refusal_ = Refusal::Duplicate;
  duplicateOf_ = verdict.RefusedBy;
  return false;
}

TDrawingNoder::Plan TDrawingNoder::PlanEnds(TPointList& list, int type, double eps, EndPlan plan[2]) {
  auto& p = list.Points;
  for (int end = 0; end < 2; ++end) {
    const std::size_t at = end == 0 ? 0 : p.size() - 1, next = end == 0 ? 1 : p.size() - 2;
    EndPlan& e = plan[end];
    e = EndPlan{};
    int node = 0;
    if (FindNode(p[at], node)) {
      p[at] = nodes_.at(node).Pos;
      if (SamePoint(p[next], p[at], de_)) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(next));
        if (!list.Infos.empty()) list.Infos.erase(list.Infos.begin() + static_cast<std::ptrdiff_t>(next));
        ExclCoincident(list, de_);
        ExclColinear(list, eps, de_, ce_);
        if (p.size() < 2) {
          refusal_ = Refusal::Collapsed;
          return Plan::Refused;
        }
        return Plan::Again;
      }
      e.Node = node;
      e.Angle = LeavingAngle(p[at], p[next]);
      if (!FindChainToReplace(node, e.Angle, type, p, e.Replace)) return Plan::Refused;
    } else {
      e.Angle = LeavingAngle(p[at], p[next]);
      e.Shared = end == 1 && plan[0].Node == 0 && SamePoint(p[at], p[0], de_);
      if (e.Shared) p[at] = p[0];
    }
  }
  return Plan::Planned;
}

void TDrawingNoder::AppendChainToNode(int node, int chain, double direction) {
  Node& n = NodeToChange(node);
  if (n.Chains.size() == 1) n.UserIndex = 2;
  n.Chains.push_back({chain, direction});
}

void TDrawingNoder::DetachChain(int node, int chain) {
  const auto found = nodes_.find(node);
  if (found == nodes_.end()) return;
  const auto& chains = found->second.Chains;
  const bool onlyThis = !chains.empty() && std::all_of(chains.begin(), chains.end(),
                                                       [&](const TChainInfo& c) { return c.Chain == chain; });
  if (chains.empty() || onlyThis) return EraseNode(node);
  const auto at = std::find_if(chains.begin(), chains.end(), [&](const TChainInfo& c) { return c.Chain == chain; });
  if (at == chains.end()) return;
  const std::ptrdiff_t index = at - chains.begin();
  Node& n = NodeToChange(node);
  if (n.Chains.size() == 2) n.UserIndex = 1;
  n.Chains.erase(n.Chains.begin() + index);
}

void TDrawingNoder::DeleteChain(int info) {
  const Chain& c = chains_.at(info);
  const int first = c.First, last = c.Last;
  if (HasNodes(c.Type)) {
    if (first != 0) DetachChain(first, info);
    if (last != 0) DetachChain(last, info);
  }
  EraseChain(info);
}

int TDrawingNoder::InsertChain(int userIndex, int type, TPointList list, double eps) {
  ExclCoincident(list, de_);
  ExclColinear(list, eps, de_, ce_);
  if (list.Points.size() < 2) return 0;
  EndPlan plan[2];
  if (HasNodes(type)) {
    Plan planned = Plan::Again;
    while (planned == Plan::Again) planned = PlanEnds(list, type, eps, plan);
    if (planned == Plan::Refused) return 0;
  }
  const auto& p = list.Points;
  const int info = ++lastChain_;
  int nodes[2] = {0, 0};
  if (HasNodes(type)) {
    for (int end = 0; end < 2; ++end) {
      const EndPlan& e = plan[end];
      const TUPoint at = end == 0 ? p.front() : p.back();
      if (e.Shared) {
        nodes[1] = nodes[0];
        if (nodes_.contains(nodes[0])) AppendChainToNode(nodes[0], info, e.Angle);
      } else if (e.Node == 0) {
        nodes[end] = ++lastNode_;
        TouchNode(nodes[end]);
        nodes_[nodes[end]] = Node{at, 1, {{info, e.Angle}}};
        nodeGrid_.Add(nodes[end], {at.x, at.y, at.x, at.y});
      } else {
        nodes[end] = e.Node;
        AppendChainToNode(e.Node, info, e.Angle);
      }
    }
  }
  PutChain(info, Chain{userIndex, type, p, nodes[0], nodes[1], {}});
  lastMade_ = info;
  for (int end = 0; end < 2; ++end) {
    const int old = plan[end].Replace;
    if (old == 0 || (end == 1 && old == plan[0].Replace)) continue;
    if (chains_.contains(old)) DeleteChain(old);
  }
  return info;
}

int TDrawingNoder::ExistingChain(TPointList piece, double eps, int likely) const {
  ExclCoincident(piece, de_);
  ExclColinear(piece, eps, de_, ce_);
  const auto& p = piece.Points;
  if (p.size() < 2) return 0;
  const auto runsThrough = [&](const Chain& c) {
    return IsTopological(c.Type) && ChainsLieOnEachOther(c.Points.data(), static_cast<int>(c.Points.size()), p.data(),
                                                         static_cast<int>(p.size()), de_);
  };
  if (const auto found = chains_.find(likely); likely != 0 && found != chains_.end() && runsThrough(found->second))
    return likely;
  for (const int info : ChainsIn(Grown(WindowOf(p), de_)))
    if (runsThrough(chains_.at(info))) return info;
  return 0;
}

int TDrawingNoder::InsertPiece(int userIndex, int type, TPointList piece, double eps, bool share) {
  const int info = InsertChain(userIndex, type, piece, eps);
  if (refusal_ == Refusal::Collapsed) {
    refusal_ = Refusal::None;
  } else if (refusal_ == Refusal::Duplicate && share) {
    if (const int existing = ExistingChain(std::move(piece), eps, duplicateOf_)) {
      refusal_ = Refusal::None;
      lastMade_ = existing;
    }
  }
  if (refusal_ != Refusal::None) throw Refused{};
  return info;
}

void TDrawingNoder::InsertCrossingChain(int userIndex, int type, TPointList line, double eps, bool share) {
  ExclCoincident(line, de_);
  const auto& p = line.Points;
  const std::size_t n = p.size();
  if (n < 2) return;
  const TUWindow box = Grown(WindowOf(p), de_);
  std::vector<TUWindow> segBox(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) segBox[i] = Transformhelpers::UWindow_OfPoints(&p[i], 2);

  std::vector<Crossed> met;
  std::vector<TLineCrossing> own;
  for (const int info : ChainsIn(box)) {
    const Chain& c = chains_.at(info);
    if (!IsTopological(c.Type) || c.Points.size() < 2) continue;
    Crossed cut{info, {}};
    if (ChainCrossings(c.Points.data(), static_cast<int>(c.Points.size()), p, segBox, de_, eps, cut.Cuts, own))
      met.push_back(std::move(cut));
  }

  // Existing chains first: the new line's pieces then find the nodes made at the crossings.
  for (Crossed& crossed : met) {
    const auto found = chains_.find(crossed.Info);
    if (found == chains_.end()) continue;
    const Chain row = found->second;
    DeleteChain(crossed.Info);
    for (TPointList& piece : CutAt({row.Points, {}}, crossed.Cuts))
      InsertPiece(row.UserIndex, row.Type, std::move(piece), eps, false);
  }
  for (TPointList& piece : CutAt(line, own)) InsertPiece(userIndex, type, std::move(piece), eps, share);
}

void TDrawingNoder::SplitSelfCrossings(int userIndex, int type, TPointList line, double eps, bool share) {
  const auto& p = line.Points;
  const std::size_t n = p.size();
  // Only segments whose boxes come within both tolerances can meet; the pairs are still tried in
  // the order of the plain double loop, so that crossings at the same place list alike.
  const double reach = std::max(de_, eps) * 1.01 + 1e-9;
  Grid segments;
  std::vector<TUWindow> boxes(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    boxes[i] = Grown(Transformhelpers::UWindow_OfPoints(&p[i], 2), reach);
    segments.Add(static_cast<int>(i), boxes[i]);
  }
  std::vector<TLineCrossing> cuts;
  std::vector<int> near;
  for (std::size_t a = 0; a + 3 < n; ++a) {
    segments.Collect(boxes[a], near);
    for (const int found : near) {
      const auto b = static_cast<std::size_t>(found);
      if (b < a + 2 || b + 1 >= n || !WindowsMeet(boxes[a], boxes[b])) continue;
      TUPoint x;
      double t1, t2;
      if (!SegmentCrossing(p[a], p[a + 1], p[b], p[b + 1], de_, eps, x, t1, t2)) continue;
      AddCrossing(cuts, {static_cast<std::uint32_t>(a), t1, x}, 0, eps, false);
      AddCrossing(cuts, {static_cast<std::uint32_t>(b), t2, x}, 0, eps, false);
    }
  }
  if (cuts.empty()) return InsertCrossingChain(userIndex, type, std::move(line), eps, share);
  for (TPointList& piece : CutAt(line, cuts)) InsertCrossingChain(userIndex, type, std::move(piece), eps, share);
}

int TDrawingNoder::Generate(int userIndex, int type, std::vector<TUPoint> points, bool cross, bool splitSelf,
                            bool share, double eps) {
  lastMade_ = 0;
  refusal_ = Refusal::None;
  chainsBefore_.clear();
  nodesBefore_.clear();
  try {
    TPointList line{std::move(points), {}};
    ExclCoincident(line, de_);
    if (line.Points.size() < 2) {
    } else if (!cross || !IsTopological(type)) {
      InsertChain(userIndex, type, std::move(line), eps);
    } else if (splitSelf && line.Points.size() > 3) {
      SplitSelfCrossings(userIndex, type, std::move(line), eps, share);
    } else {
      InsertCrossingChain(userIndex, type, std::move(line), eps, share);
    }
  } catch (const Refused&) {
    // Told by refusal_.
  }
  const int code = refusal_ == Refusal::Duplicate   ? engine_error::kDuplicateLine
                   : refusal_ == Refusal::Collapsed ? engine_error::kChainCollapsed
                                                    : 0;
  if (code != 0) Undo();
  chainsBefore_.clear();
  nodesBefore_.clear();
  return code;
}

// --- the rows ------------------------------------------------------------------------------

std::map<int, int> TDrawingNoder::Write(TPrimitiveCH& ch, TPrimitiveND& nd, const std::function<void()>& pulse) const {
  std::size_t written = 0;
  const auto wrote = [&] {
    if (++written % kNoderRowsBetweenPulses == 0) pulse();
  };
  TLayerInfoFile& counters = ch.Layer->Get_InfoFile();
  // The layer's session covers the whole plane: no one else takes Infos of its tables meanwhile,
  // so the chains take the next ones in order. Checked at each row all the same.
  std::map<int, int> chainInfo, nodeInfo;
  int next = counters.Get_MaxInfo(prim_kind::Chain);
  for (const auto& [info, chain] : chains_) chainInfo[info] = ++next;
  const auto taken = [](int expected, int got) {
    if (got != expected)
      throw Exception("Номерата на обектите в слоя се промениха по време на импорта (" + std::to_string(got) +
                      " вместо " + std::to_string(expected) + ")");
  };
  for (const auto& [info, node] : nodes_) {
    nd.InsertRecord();
    try {
      nodeInfo[info] = nd.Get_Info();
      nd.Set_Pos(node.Pos);
      nd.Set_UserIndex(node.UserIndex);
      nd.Set_ChainsCount(static_cast<int>(node.Chains.size()));
      for (std::size_t i = 0; i < node.Chains.size(); ++i)
        nd.Set_Chains(static_cast<int>(i), {chainInfo.at(node.Chains[i].Chain), node.Chains[i].Angle});
      nd.PostRecord(true, true);
    } catch (...) {
      nd.PostRecord(false, false);
      throw;
    }
    wrote();
  }
  const auto nodeOf = [&](int info) { return info == 0 ? 0 : nodeInfo.at(info); };
  for (const auto& [info, chain] : chains_) {
    ch.InsertRecord();
    try {
      taken(chainInfo.at(info), ch.Get_Info());
      ch.Set_UserIndex(static_cast<std::int16_t>(chain.UserIndex));
      ch.Set_ChainType(chain.Type);
      ch.Set_FirstPointNode(nodeOf(chain.First));
      ch.Set_LastPointNode(nodeOf(chain.Last));
      const int n = static_cast<int>(chain.Points.size());
      ch.Set_PointsCount(n);
      for (int i = 0; i < n; ++i) ch.Set_Points(i, chain.Points[i]);
      ch.Set_Window(chain.Window);
      ch.PostRecord(true, true);
    } catch (...) {
      ch.PostRecord(false, false);
      throw;
    }
    wrote();
  }
  return chainInfo;
}

}  // namespace drawlink
