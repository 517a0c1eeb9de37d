// The ring walk of polygon forming.
#include "shapecore/ring_tracer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "planemath/polygon.h"
#include "shapecore/chain_graph.h"
#include "shapecore/engine_errors.h"

namespace {

constexpr int kCandidates = 3;
constexpr double kStrip = 0.001;     // half-width of the start search strip
constexpr double kInsideTol = 0.01;  // boundary tolerance of the acceptance test

// The highest crossing strictly below p of the vertical through p, and the side of the chain that
// faces p there (1 when the segment runs from right to left).
bool DownCrossing(const std::vector<TUPoint>& q, const TUPoint& p, double& y, int& side) {
  bool found = false;
  for (std::size_t k = 0; k + 1 < q.size(); ++k) {
    const TUPoint &a = q[k], &b = q[k + 1];
    if (!((a.x <= p.x && p.x < b.x) || (b.x <= p.x && p.x < a.x))) continue;
    const double cy = a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x);
    if (cy < p.y && (!found || cy > y)) {
      y = cy;
      side = a.x > b.x ? 1 : 0;
      found = true;
    }
  }
  return found;
}

}  // namespace

TRingTracer::TRingTracer(TChainGraph& graph, int polygonType) : graph_(graph), type_(polygonType) {}

TUWindow TRingTracer::StartStrip(const TChainGraph& graph, const TUPoint& p) {
  return {p.x - kStrip, graph.StripBottom(), p.x + kStrip, p.y + kStrip};
}

bool TRingTracer::Bounds(const TGraphChain& c) const {
  return c.Type >= type_ && c.Type <= kHighestBoundingType;
}

std::vector<TRingTracer::TCandidate> TRingTracer::FindStartChains(const TUPoint& p) {
  std::vector<TCandidate> kept;
  graph_.StripChains(StartStrip(graph_, p), [&](const TGraphChain& c, int order) {
    // Highest first: a chain whose quad tops out below all kept crossings cannot displace one.
    if (kept.size() == kCandidates && c.Quad.YMax < kept.back().Y) return false;
    if (!Bounds(c) || c.Points.size() < 2) return true;
    double y = 0;
    int side = 0;
    if (!DownCrossing(c.Points, p, y, side)) return true;
    const TNeighbourPGs& sides = c.Sides[static_cast<std::size_t>(type_)];
    if ((side == 1 ? sides.Right : sides.Left) != 0) return true;
    // Nearest first; of equal crossings the one earlier in the search stays first.
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const TCandidate& k) {
      return k.Y < y || (k.Y == y && k.Order > order);
    });
    kept.insert(at, {c.Info, y, side, order});
    if (kept.size() > kCandidates) kept.pop_back();
    return true;
  });
  return kept;
}

int TRingTracer::NextChainAtNode(int node, int arriving) {
  const std::vector<TChainInfo>& items = graph_.NodeChains(node);
  const auto k = std::find_if(items.begin(), items.end(),
                              [&](const TChainInfo& c) { return c.Chain == arriving; });
  if (k == items.end()) engine_error::Throw(engine_error::kNodeLacksChain);
  const double a0 = k->Angle;
  double best = 2 * std::numbers::pi;
  int taken = 0;
  for (const TChainInfo& item : items) {
    if (item.Chain == arriving) continue;
    double d = item.Angle - a0;
    if (d < 0) d += 2 * std::numbers::pi;
    if (d >= best) continue;
    const TGraphChain& c = graph_.Chain(item.Chain);
    if (!Bounds(c)) continue;
    const TNeighbourPGs& sides = c.Sides[static_cast<std::size_t>(type_)];
    if (sides.Left != 0 || sides.Right != 0) {
      const bool forward = c.First == c.Last ? c.CounterClockwise : c.First == node;
      if ((forward ? sides.Right : sides.Left) != 0) continue;
    }
    best = d;
    taken = item.Chain;
  }
  return taken;
}

bool TRingTracer::TraceFrom(const TCandidate& start, const TUPoint& p) {
  Ring.clear();
  Flags.assign(1, static_cast<std::uint8_t>(start.Side));
  std::vector<int>& nodes = nodes_;
  nodes.clear();
  int current = start.Chain, enter = 0, closing = 0;
  // Backing up never revisits a turn, so the walk ends; the bound only guards damaged data.
  long steps = 0;
  const long maxSteps = 64L * kRingLimit;
  auto tooLong = [] { engine_error::Throw(engine_error::kRingTooLong); };
  for (;;) {
    Ring.push_back(current);
    if (Ring.size() > static_cast<std::size_t>(kRingLimit) || ++steps > maxSteps) tooLong();
    const TGraphChain& c = graph_.Chain(current);
    int leave = 0;
    if (c.First == c.Last) {
      if (Ring.size() == 1) return Finish(p);
      Flags.push_back(c.CounterClockwise ? 1 : 0);
      leave = c.First;
    } else if (Ring.size() == 1) {
      leave = start.Side == 1 ? c.Last : c.First;
      closing = start.Side == 1 ? c.First : c.Last;
    } else {
      const bool forward = enter == c.First;
      Flags.push_back(forward ? 1 : 0);
      leave = forward ? c.Last : c.First;
    }
    if (leave == closing) return Finish(p);
    nodes.push_back(leave);
    int node = leave;
    int next = NextChainAtNode(node, current);
    while (next == 0 || next == Ring.back()) {
      const int removed = Ring.back();
      Ring.pop_back();
      nodes.pop_back();
      Flags.pop_back();
      if (Ring.empty()) return false;
      if (++steps > maxSteps) tooLong();
      node = nodes.back();
      next = NextChainAtNode(node, removed);
    }
    if (next == Ring.front()) {
      if (node != closing) {
        // Back at the start chain's leaving end: the start chain only led into the ring.
        Ring.erase(Ring.begin());
        Flags.erase(Flags.begin());
      }
      return Finish(p);
    }
    enter = node;
    current = next;
  }
}

bool TRingTracer::Finish(const TUPoint& p) {
  // A chain walked out and back (a dangling chain, a bridge) takes with it all between its passes.
  for (std::size_t i = 0; i < Ring.size();) {
    const auto later = std::find(Ring.begin() + i + 1, Ring.end(), Ring[i]);
    if (later == Ring.end()) {
      ++i;
      continue;
    }
    const auto j = later - Ring.begin();
    Ring.erase(Ring.begin() + i, Ring.begin() + j + 1);
    Flags.erase(Flags.begin() + i, Flags.begin() + j + 1);
  }
  if (Ring.empty()) return false;
  Outline.clear();
  for (std::size_t i = 0; i < Ring.size(); ++i) {
    const std::vector<TUPoint>& pts = graph_.Chain(Ring[i]).Points;
    const std::size_t skip = std::min<std::size_t>(i == 0 ? 0 : 1, pts.size());
    if (Flags[i] == 1)
      Outline.insert(Outline.end(), pts.begin() + skip, pts.end());
    else
      Outline.insert(Outline.end(), pts.rbegin() + skip, pts.rend());
  }
  const PlanePnt_st* ring = Outline.data();
  const int n = static_cast<int>(Outline.size());
  if (n < 3 || PlnPolygon_cl::NXMU_PntInPolygon(n, ring, {p.x, p.y}, kInsideTol) == 0) {
    Outline.clear();
    return false;
  }
  Area = PlnPolyline_cl::NXMU_Area(n, ring);
  Window = Transformhelpers::UWindow_OfPoints(ring, n);
  return true;
}

bool TRingTracer::Trace(const TUPoint& marker) {
  Ring.clear();
  Flags.clear();
  // Chains hold neighbour pairs for these types only.
  if (type_ < 0 || type_ > kHighestBoundingType) return false;
  for (const TCandidate& c : FindStartChains(marker)) {
    Outline.clear();
    if (TraceFrom(c, marker)) return true;
  }
  Ring.clear();
  Flags.clear();
  return false;
}
