// The drawing's chains noded in memory, step for step as chain generation nodes them in a layer.
#include "drawlink/drawing_noder.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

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

// The side of the grids' smallest cells, in distance tolerances: a node search, two tolerances
// wide, meets mostly one cell, and nodes, never closer than the tolerance, are few to a cell.
constexpr double kNoderFinestCell = 16;
// The smallest cell whatever the tolerance, and the largest level: past them the cells' numbers
// would not fit their integers.
constexpr int kNoderLowestLevel = -30, kNoderHighestLevel = 40;
// The rows written between two calls of the caller's pulse.
constexpr std::size_t kNoderRowsBetweenPulses = 256;

// Unwinds the line under way once chain generation refused it (the reason in refusal_); a piece
// that lies on a chain already does not get this far.
struct Refused {};

TUWindow Grown(const TUWindow& w, double by) { return {w.XMin - by, w.YMin - by, w.XMax + by, w.YMax + by}; }

TUWindow WindowOf(const std::vector<TUPoint>& p) {
  return Transformhelpers::UWindow_OfPoints(p.data(), static_cast<int>(p.size()));
}

bool WindowsMeet(const TUWindow& a, const TUWindow& b) {
  return a.XMin <= b.XMax && b.XMin <= a.XMax && a.YMin <= b.YMax && b.YMin <= a.YMax;
}

// The order of the layer's window search: by the stored quad, then by Info.
auto SearchKey(const TUWindow& w, int info) {
  const TQuadWindow q = TTableOwner::WindToQuad(w);
  return std::make_tuple(q.XMin, q.YMin, q.XMax, q.YMax, info);
}

std::int64_t CellOf(double v, int level) { return static_cast<std::int64_t>(std::floor(std::ldexp(v, -level))); }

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

TDrawingNoder::Grid::Grid(double finest) : finest_(kNoderLowestLevel) {
  int exponent = 0;
  if (finest > std::ldexp(1.0, kNoderLowestLevel) && std::isfinite(finest)) {
    std::frexp(finest, &exponent);
    finest_ = std::clamp(exponent, kNoderLowestLevel, kNoderHighestLevel);
  }
}

std::size_t TDrawingNoder::Grid::CellHash::operator()(const Cell& c) const {
  std::uint64_t h = static_cast<std::uint64_t>(c.X) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<std::uint64_t>(c.Y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

int TDrawingNoder::Grid::LevelOf(const TUWindow& w) const {
  const double size = std::max(w.XMax - w.XMin, w.YMax - w.YMin);
  if (!(size > std::ldexp(1.0, finest_))) return finest_;
  int exponent = 0;
  std::frexp(size, &exponent);
  return std::min(exponent, kNoderHighestLevel);
}

void TDrawingNoder::Grid::Add(int info, const TUWindow& w) {
  const int level = LevelOf(w);
  Level& l = levels_[level];
  l.Cells[{CellOf(w.XMin, level), CellOf(w.YMin, level)}].push_back({info, w});
  ++l.Items;
  l.Width = std::max(l.Width, w.XMax - w.XMin);
  l.Height = std::max(l.Height, w.YMax - w.YMin);
}

void TDrawingNoder::Grid::Remove(int info, const TUWindow& w) {
  const int level = LevelOf(w);
  const auto l = levels_.find(level);
  if (l == levels_.end()) return;
  const auto cell = l->second.Cells.find({CellOf(w.XMin, level), CellOf(w.YMin, level)});
  if (cell == l->second.Cells.end()) return;
  auto& items = cell->second;
  const auto at = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.Info == info; });
  if (at == items.end()) return;
  items.erase(at);
  if (items.empty()) l->second.Cells.erase(cell);
  if (--l->second.Items == 0) levels_.erase(l);
}

void TDrawingNoder::Grid::Collect(const TUWindow& w, std::vector<int>& out) const {
  out.clear();
  const auto take = [&](const std::vector<Item>& items) {
    for (const Item& item : items)
      if (WindowsMeet(item.Window, w)) out.push_back(item.Info);
  };
  for (const auto& [level, l] : levels_) {
    // A little more than the widest window below the search's: a window that ends where the search
    // begins meets it, whatever the rounding of its width.
    const double slack = std::ldexp(1.0, level - 20);
    const std::int64_t x0 = CellOf(w.XMin - l.Width - slack, level), x1 = CellOf(w.XMax, level);
    const std::int64_t y0 = CellOf(w.YMin - l.Height - slack, level), y1 = CellOf(w.YMax, level);
    // A window over more cells than the level holds walks what it holds.
    if ((double(x1 - x0) + 1) * (double(y1 - y0) + 1) > double(l.Cells.size())) {
      for (const auto& [cell, items] : l.Cells)
        if (cell.X >= x0 && cell.X <= x1 && cell.Y >= y0 && cell.Y <= y1) take(items);
      continue;
    }
    for (std::int64_t x = x0; x <= x1; ++x)
      for (std::int64_t y = y0; y <= y1; ++y)
        if (const auto found = l.Cells.find({x, y}); found != l.Cells.end()) take(found->second);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// --- the store -----------------------------------------------------------------------------

TDrawingNoder::TDrawingNoder(double distanceEps)
    : de_(distanceEps), chainGrid_(kNoderFinestCell * distanceEps), nodeGrid_(kNoderFinestCell * distanceEps) {}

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
  // The layer's search meets the chains whose stored quads meet the box's, a few more than these;
  // those it meets besides lie off the box and neither cross a line in it nor run along one.
  std::vector<int> found;
  chainGrid_.Collect(box, found);
  std::vector<std::pair<decltype(SearchKey(box, 0)), int>> keyed;
  keyed.reserve(found.size());
  for (const int info : found) keyed.push_back({SearchKey(chains_.at(info).Window, info), info});
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) found[i] = keyed[i].second;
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

TDrawingNoder::Plan TDrawingNoder::PlanEnds(TPointList& list, int type, EndPlan plan[2]) {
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

int TDrawingNoder::InsertChain(int userIndex, int type, TPointList list) {
  ExclCoincident(list, de_);
  if (list.Points.size() < 2) return 0;
  EndPlan plan[2];
  if (HasNodes(type)) {
    Plan planned = Plan::Again;
    while (planned == Plan::Again) planned = PlanEnds(list, type, plan);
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

int TDrawingNoder::ExistingChain(TPointList piece, int likely) const {
  ExclCoincident(piece, de_);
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

int TDrawingNoder::InsertPiece(int userIndex, int type, const TPointList& piece, double eps, bool ofTheLine) {
  const int info = InsertChain(userIndex, type, piece);
  if (refusal_ == Refusal::Collapsed) {
    refusal_ = Refusal::None;
  } else if (refusal_ == Refusal::Duplicate) {
    if (const int existing = ExistingChain(piece, duplicateOf_)) {
      if (ofTheLine && repeated_ == 0) repeated_ = duplicateOf_;
      refusal_ = Refusal::None;
      lastMade_ = existing;
    }
  }
  if (refusal_ != Refusal::None) throw Refused{};
  if (ofTheLine && info != 0) lineStored_ = true;
  return info;
}

void TDrawingNoder::InsertCrossingChain(int userIndex, int type, TPointList line, double eps) {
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
    for (const TPointList& piece : CutAt({row.Points, {}}, crossed.Cuts))
      InsertPiece(row.UserIndex, row.Type, piece, eps, false);
  }
  for (const TPointList& piece : CutAt(line, own)) InsertPiece(userIndex, type, piece, eps, true);
}

void TDrawingNoder::SplitSelfCrossings(int userIndex, int type, TPointList line, double eps) {
  const std::vector<TLineCrossing> cuts = SelfCrossings(line.Points, de_, eps);
  if (cuts.empty()) return InsertCrossingChain(userIndex, type, std::move(line), eps);
  for (TPointList& piece : CutAt(line, cuts)) InsertCrossingChain(userIndex, type, std::move(piece), eps);
}

int TDrawingNoder::Generate(int userIndex, int type, std::vector<TUPoint> points, bool cross, bool splitSelf,
                            bool share, double eps) {
  lastMade_ = 0;
  refusal_ = Refusal::None;
  lineStored_ = false;
  repeated_ = 0;
  chainsBefore_.clear();
  nodesBefore_.clear();
  try {
    TPointList line{std::move(points), {}};
    ExclCoincident(line, de_);
    if (line.Points.size() < 2) {
    } else if (!cross || !IsTopological(type)) {
      InsertChain(userIndex, type, std::move(line));
    } else {
      if (splitSelf && line.Points.size() > 3)
        SplitSelfCrossings(userIndex, type, std::move(line), eps);
      else
        InsertCrossingChain(userIndex, type, std::move(line), eps);
      // Without sharing, a line all of whose pieces are chains already is their duplicate.
      if (!share && !lineStored_ && repeated_ != 0) {
        refusal_ = Refusal::Duplicate;
        duplicateOf_ = repeated_;
      }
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
