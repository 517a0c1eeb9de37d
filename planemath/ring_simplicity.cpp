// The sweep of Shamos and Hoey: edges enter a list ordered along the sweep line at their left end
// and leave it at their right end, and only edges that become next to each other in the list are
// tested; the first meeting of two edges is found before any other pair is misordered.
#include "planemath/ring_simplicity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace planemath {

namespace {

bool Before(const PlanePnt_st& p, const PlanePnt_st& q) {
  return p.x < q.x || (p.x == q.x && p.y < q.y);
}

double Cross(const PlanePnt_st& o, const PlanePnt_st& p, const PlanePnt_st& q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

// The square of the point's distance from the segment.
double SquaredDistance(const PlanePnt_st& p, const PlanePnt_st& a, const PlanePnt_st& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
  const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return ex * ex + ey * ey;
}

constexpr double kTwoTurnsLess = 3 * 3.141592653589793;

// Whether every edge turns the same way about the point, each vertex farther than the tolerance
// from the line through the point and the vertex before, over one turn in all. Then the edges lie
// in sectors about the point apart from each other and the ring is simple, as is every ring within
// half the tolerance of it. Linear, where the sweep sorts: a convex parcel, or a curved one
// star-shaped about a point inside, needs no more.
bool StarShaped(const PlanePnt_st* v, int32_t n, double tolerance, const PlanePnt_st& centre) {
  int sign = 0;
  double turn = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PlanePnt_st &p = v[i], &q = v[(i + 1) % n];
    const double ax = p.x - centre.x, ay = p.y - centre.y, bx = q.x - centre.x, by = q.y - centre.y;
    const double cross = ax * by - ay * bx;
    if (!(std::fabs(cross) > tolerance * (std::hypot(ax, ay) + std::hypot(bx, by)))) return false;
    const int side = cross > 0 ? 1 : -1;
    if (sign != 0 && side != sign) return false;
    sign = side;
    turn += std::atan2(std::fabs(cross), ax * bx + ay * by);
  }
  return turn < kTwoTurnsLess;
}

PlanePnt_st Mean(const PlanePnt_st* v, int32_t n) {
  PlanePnt_st mean{0, 0};
  for (int32_t i = 0; i < n; ++i) mean = {mean.x + v[i].x, mean.y + v[i].y};
  return {mean.x / n, mean.y / n};
}

struct TEdge {
  PlanePnt_st Left, Right;  // Left before Right
  double Slope;             // +inf for a vertical edge
};

class TSweep {
public:
  TSweep(const PlanePnt_st* v, int32_t n, double tolerance) : v_(v), n_(n), tolerance_(tolerance) {
    edges_.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      PlanePnt_st a = v[i], b = v[(i + 1) % n];
      if (Before(b, a)) std::swap(a, b);
      const double slope =
          a.x == b.x ? std::numeric_limits<double>::infinity() : (b.y - a.y) / (b.x - a.x);
      edges_.push_back({a, b, slope});
    }
  }

  bool Simple() {
    // The vertices in sweep order; at each, the edges that start there enter the list before
    // those that end there leave it, so that edges that touch there are listed together once. A
    // vertex met twice is a touch the sweep would see only as a tie.
    struct TVertex {
      PlanePnt_st At;
      int32_t Index;
    };
    std::vector<TVertex> vertices(static_cast<size_t>(n_));
    for (int32_t i = 0; i < n_; ++i) vertices[static_cast<size_t>(i)] = {v_[i], i};
    std::sort(vertices.begin(), vertices.end(),
              [](const TVertex& a, const TVertex& b) { return Before(a.At, b.At); });
    for (size_t k = 1; k < vertices.size(); ++k) {
      const PlanePnt_st &p = vertices[k - 1].At, &q = vertices[k].At;
      if (p.x == q.x && p.y == q.y) return false;
    }
    const auto order = [this](int32_t a, int32_t b) { return Below(a, b); };
    std::set<int32_t, decltype(order)> listed(order);
    std::vector<std::set<int32_t, decltype(order)>::iterator> place(static_cast<size_t>(n_),
                                                                    listed.end());
    const auto enter = [&](int32_t edge) {
      const auto it = listed.insert(edge).first;
      place[static_cast<size_t>(edge)] = it;
      return (it != listed.begin() && Meet(*std::prev(it), edge)) ||
             (std::next(it) != listed.end() && Meet(edge, *std::next(it)));
    };
    const auto leave = [&](int32_t edge) {
      const auto it = place[static_cast<size_t>(edge)];
      const auto next = std::next(it);
      const bool meet = it != listed.begin() && next != listed.end() && Meet(*std::prev(it), *next);
      listed.erase(it);
      return meet;
    };
    for (const TVertex& at : vertices) {
      const int32_t vertex = at.Index;
      sweep_ = at.At;
      // The edges before and after the vertex.
      const int32_t edges[] = {(vertex + n_ - 1) % n_, vertex};
      for (const int32_t edge : edges)
        if (IsLeft(edge, sweep_) && enter(edge)) return false;
      for (const int32_t edge : edges)
        if (!IsLeft(edge, sweep_) && leave(edge)) return false;
    }
    return true;
  }

private:
  bool IsLeft(int32_t edge, const PlanePnt_st& p) const {
    const PlanePnt_st& left = edges_[static_cast<size_t>(edge)].Left;
    return left.x == p.x && left.y == p.y;
  }

  // The height of the edge where the sweep stands; a vertical edge stands at the sweep's point
  // within its span.
  double HeightAt(const TEdge& e) const {
    if (e.Left.x == e.Right.x) return std::clamp(sweep_.y, e.Left.y, e.Right.y);
    if (sweep_.x == e.Left.x) return e.Left.y;
    if (sweep_.x == e.Right.x) return e.Right.y;
    return e.Left.y + (sweep_.x - e.Left.x) * e.Slope;
  }

  bool Below(int32_t a, int32_t b) const {
    if (a == b) return false;
    const TEdge &ea = edges_[static_cast<size_t>(a)], &eb = edges_[static_cast<size_t>(b)];
    const double ya = HeightAt(ea), yb = HeightAt(eb);
    if (ya != yb) return ya < yb;
    if (ea.Slope != eb.Slope) return ea.Slope < eb.Slope;
    return a < b;
  }

  // Whether the two edges meet where a simple ring's edges do not.
  bool Meet(int32_t a, int32_t b) const {
    const TEdge &ea = edges_[static_cast<size_t>(a)], &eb = edges_[static_cast<size_t>(b)];
    const bool neighbours = (a + 1) % n_ == b || (b + 1) % n_ == a;
    if (neighbours) {
      // They share a vertex; they meet elsewhere only when one folds back along the other.
      const int32_t first = (a + 1) % n_ == b ? a : b;
      const PlanePnt_st &from = v_[first], &shared = v_[(first + 1) % n_],
                        &to = v_[(first + 2) % n_];
      // Clear of each other when each end lies farther than the tolerance from the other edge's
      // line, or, round an open corner, from the shared vertex.
      const double ax = from.x - shared.x, ay = from.y - shared.y, bx = to.x - shared.x,
                   by = to.y - shared.y;
      const double cross = ax * by - ay * bx, a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
      const double t2 = tolerance_ * tolerance_;
      if (ax * bx + ay * by <= 0 ? a2 > t2 && b2 > t2 : cross * cross > t2 * std::max(a2, b2))
        return false;
      return Near(from, shared, to) || Near(to, from, shared);
    }
    // Apart by more than the tolerance across or along the sweep: they cannot meet.
    if (eb.Left.x > ea.Right.x + tolerance_ || ea.Left.x > eb.Right.x + tolerance_ ||
        std::min(ea.Left.y, ea.Right.y) > std::max(eb.Left.y, eb.Right.y) + tolerance_ ||
        std::min(eb.Left.y, eb.Right.y) > std::max(ea.Left.y, ea.Right.y) + tolerance_)
      return false;
    const double d1 = Cross(ea.Left, ea.Right, eb.Left), d2 = Cross(ea.Left, ea.Right, eb.Right);
    const double d3 = Cross(eb.Left, eb.Right, ea.Left), d4 = Cross(eb.Left, eb.Right, ea.Right);
    if (((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) && ((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0)))
      return true;
    // One edge wholly farther than the tolerance from the other's line: no end is near.
    const double t2 = tolerance_ * tolerance_;
    const auto clear = [t2](double e1, double e2, const TEdge& e) {
      const double dx = e.Right.x - e.Left.x, dy = e.Right.y - e.Left.y,
                   length2 = dx * dx + dy * dy;
      return e1 * e2 > 0 && e1 * e1 > t2 * length2 && e2 * e2 > t2 * length2;
    };
    if (clear(d1, d2, ea) || clear(d3, d4, eb)) return false;
    return Near(eb.Left, ea.Left, ea.Right) || Near(eb.Right, ea.Left, ea.Right) ||
           Near(ea.Left, eb.Left, eb.Right) || Near(ea.Right, eb.Left, eb.Right);
  }

  bool Near(const PlanePnt_st& p, const PlanePnt_st& a, const PlanePnt_st& b) const {
    return SquaredDistance(p, a, b) <= tolerance_ * tolerance_;
  }

  const PlanePnt_st* v_;
  int32_t n_;
  double tolerance_;
  std::vector<TEdge> edges_;
  PlanePnt_st sweep_{};
};

}  // namespace

bool IsSimpleRing(const PlanePnt_st* v, int32_t n, double tolerance, const PlanePnt_st* inside) {
  if (n < 3) return false;
  if ((inside && StarShaped(v, n, tolerance, *inside)) || StarShaped(v, n, tolerance, Mean(v, n)))
    return true;
  return TSweep(v, n, tolerance).Simple();
}

}  // namespace planemath
