// Chain generation with crossing and splitting: find where the new line meets the chains around
// it, cut those chains and the new line there, and store every piece through InsertChain.
#include "shapecore/chain_generate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_delete.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/line_crossings.h"
#include "shapecore/nodes.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"

namespace {

// Foot of p on segment s-e: its parameter (clamped to the segment), the foot, the distance, and
// whether it is the start (1), the end (2) or inside (0), the ends taken within 0.001.
// PlaneSgm_cl::NXMU_PntDistInner is not used: it raises on a zero-length segment, which a chain
// being cut may hold for a moment, and it snaps to an end within a band of the parameter, so that
// the snap distance would grow with the segment; here it is 0.001 in metres on every segment.
int Foot(const TUPoint& s, const TUPoint& e, const TUPoint& p, double& t, TUPoint& foot,
         double& distance) {
  const double dx = e.x - s.x, dy = e.y - s.y, len2 = dx * dx + dy * dy;
  t = len2 > 0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  foot = {s.x + t * dx, s.y + t * dy};
  distance = std::hypot(p.x - foot.x, p.y - foot.y);
  if (SamePoint(foot, s, 0.001)) return 1;
  if (SamePoint(foot, e, 0.001)) return 2;
  return 0;
}

// Where segment s-e crosses a-b, their ends reaching out by eps in metres: the point and its
// parameters along each, clamped to the segments. Computed relative to s: national grid
// coordinates keep their millimetres. Not PlaneSgm_cl::NXMU_Intersection: its lines are parallel
// only below the smallest normal determinant, so nearly parallel segments metres long get a
// crossing made of round-off; here the test is relative to the lengths.
bool ProperCrossing(const TUPoint& s, const TUPoint& e, const TUPoint& a, const TUPoint& b,
                    double eps, TUPoint& x, double& t1, double& t2) {
  const double dx = e.x - s.x, dy = e.y - s.y, ex = b.x - a.x, ey = b.y - a.y;
  const double den = dx * ey - dy * ex;
  const double l1 = std::hypot(dx, dy), l2 = std::hypot(ex, ey);
  if (std::fabs(den) <= 1e-12 * l1 * l2) return false;
  const double ax = a.x - s.x, ay = a.y - s.y;
  const double t = (ax * ey - ay * ex) / den, u = (ax * dy - ay * dx) / den;
  if (t * l1 < -eps || t * l1 > l1 + eps || u * l2 < -eps || u * l2 > l2 + eps) return false;
  t1 = std::clamp(t, 0.0, 1.0);
  t2 = std::clamp(u, 0.0, 1.0);
  x = {s.x + t1 * dx, s.y + t1 * dy};
  return true;
}

}  // namespace

// The crossing rule of segment s-e (an existing chain) and a-b (the new line), de the layer's
// distance tolerance: an end of a-b within de of s-e meets it at its foot; otherwise the proper
// crossing, a point beyond an end by less than eps counting as on it. Crossings within de of an
// end of s-e become that end exactly, but for two ends that overshoot each other's segment.
bool SegmentCrossing(const TUPoint& s, const TUPoint& e, const TUPoint& a, const TUPoint& b,
                     double de, double eps, TUPoint& x, double& t1, double& t2) {
  double ta, tb, da, db;
  TUPoint fa, fb;
  const int pa = Foot(s, e, a, ta, fa, da);
  const int pb = Foot(s, e, b, tb, fb, db);
  if (da <= de || db <= de) {
    if (da <= de && db <= de) return false;  // the segments overlap: no crossing
    const bool atA = da <= de;
    t2 = atA ? 0 : 1;
    x = atA ? fa : fb;
    t1 = atA ? ta : tb;
    const int position = atA ? pa : pb;
    if (position != 0) {
      const TUPoint& lineEnd = atA ? a : b;
      const TUPoint& chainEnd = position == 1 ? s : e;
      // An end that overshoots a chain near the chain's end, the chain's end overshooting it too,
      // does not reach that end: the two meet where they cross, and both are cut there.
      if (!SamePoint(lineEnd, chainEnd, de) && ProperCrossing(s, e, a, b, 0, x, t1, t2))
        return true;
      x = chainEnd;
      t1 = position == 1 ? 0 : 1;
      return true;
    }
  } else {
    if (!ProperCrossing(s, e, a, b, eps, x, t1, t2)) return false;
  }
  if (SamePoint(x, s, de)) {
    x = s;
    t1 = 0;
  } else if (SamePoint(x, e, de)) {
    x = e;
    t1 = 1;
  }
  return true;
}

// Keeps the crossings ordered by segment and parameter. With `dropNear`, a crossing within eps
// (as a distance along the segment) of one already listed on the same segment is dropped. The
// distance, not the raw parameter, is compared: on a long segment a parameter difference of eps
// would merge crossings metres apart and leave a chain uncut where the other is cut.
void AddCrossing(std::vector<TLineCrossing>& list, const TLineCrossing& c, double segmentLength,
                 double eps, bool dropNear) {
  auto it = list.begin();
  for (; it != list.end(); ++it) {
    if (it->Segment > c.Segment) break;
    if (it->Segment < c.Segment) continue;
    if (dropNear && std::fabs(it->T - c.T) * segmentLength <= eps) return;
    if (it->T > c.T) break;
  }
  list.insert(it, c);
}

// The pieces of a line cut at its ordered crossings: point infos go with the points; a crossing
// at a vertex keeps the vertex's info (its point number), one between vertices has info 0.
std::vector<TPointList> CutAt(const TPointList& line, const std::vector<TLineCrossing>& cuts) {
  std::vector<TPointList> pieces;
  const bool infos = !line.Infos.empty();
  TPointList piece;
  auto add = [&](const TUPoint& p, std::int32_t info) {
    piece.Points.push_back(p);
    if (infos) piece.Infos.push_back(info);
  };
  const auto crossingInfo = [&](const TLineCrossing& c) -> std::int32_t {
    if (!infos) return 0;
    for (const std::size_t vertex : {c.Segment, c.Segment + 1})
      if (vertex < line.Points.size() && line.Points[vertex].x == c.At.x &&
          line.Points[vertex].y == c.At.y)
        return line.Infos[vertex];
    return 0;
  };
  std::size_t next = 0;  // the first point of the line not yet in a piece
  add(line.Points[0], infos ? line.Infos[0] : 0);
  next = 1;
  for (const TLineCrossing& c : cuts) {
    for (; next <= c.Segment; ++next) add(line.Points[next], infos ? line.Infos[next] : 0);
    const std::int32_t info = crossingInfo(c);
    add(c.At, info);
    pieces.push_back(std::move(piece));
    piece = {};
    add(c.At, info);
  }
  for (; next < line.Points.size(); ++next) add(line.Points[next], infos ? line.Infos[next] : 0);
  pieces.push_back(std::move(piece));
  return pieces;
}

namespace {

// Whether q lies within de of the line of n points; the segments near segment `near` are tried
// first, as lines that run along each other meet there.
bool NearLine(const TUPoint& q, const TUPoint* p, std::size_t n, std::size_t near, double de) {
  const auto on = [&](std::size_t k) {
    const TUPoint &a = p[k], &b = p[k + 1];
    if (q.x < std::min(a.x, b.x) - de || q.x > std::max(a.x, b.x) + de ||
        q.y < std::min(a.y, b.y) - de || q.y > std::max(a.y, b.y) + de)
      return false;
    double t, distance;
    TUPoint foot;
    Foot(a, b, q, t, foot, distance);
    return distance <= de;
  };
  const std::size_t segments = n - 1;
  const std::size_t from = near >= 2 ? near - 2 : 0, to = std::min(segments, near + 3);
  for (std::size_t k = from; k < to; ++k)
    if (on(k)) return true;
  for (std::size_t k = 0; k < segments; ++k)
    if ((k < from || k >= to) && on(k)) return true;
  return false;
}

// Whether the two lines run along each other through their meeting point on segment k of the
// first (t its parameter there): both of its neighbours on each line, which an end of a line
// lacks, lie within de of the other line. They part nowhere there, and nothing is cut.
bool RunAlongThrough(const TUPoint* a, std::size_t na, std::size_t k, double t, const TUPoint* b,
                     std::size_t nb, std::size_t kb, double tb, double de) {
  const auto neighboursNear = [de](const TUPoint* p, std::size_t n, std::size_t k, double t,
                                   const TUPoint* other, std::size_t no, std::size_t hint) {
    // The meeting point is vertex k (t 0), vertex k + 1 (t 1), or inside segment k.
    const bool atStart = t == 0, atEnd = t == 1;
    if ((atStart && k == 0) || (atEnd && k + 2 == n)) return false;
    const std::size_t before = atEnd ? k : (atStart ? k - 1 : k);
    const std::size_t after = atStart ? k + 1 : (atEnd ? k + 2 : k + 1);
    return NearLine(p[before], other, no, hint, de) && NearLine(p[after], other, no, hint, de);
  };
  return neighboursNear(a, na, k, t, b, nb, kb) && neighboursNear(b, nb, kb, tb, a, na, k);
}

bool Listed(const std::vector<TLineCrossing>& list, const TUPoint& at) {
  return std::any_of(list.begin(), list.end(),
                     [&](const TLineCrossing& c) { return c.At.x == at.x && c.At.y == at.y; });
}

// Where the two lines part within the tolerance, which the crossing of their segments does not
// tell: the line's ends on the chain's inside where the line's end segment lies along the chain,
// and the chain's vertices on a segment of the line where the chain ends or leaves the line. The
// other line is cut there, and the chain at its vertex: a line that leaves a node along a chain
// and parts from it there is noded, the stretch they share one chain.
bool PartingPoints(const TUPoint* q, int m, const std::vector<TUPoint>& p,
                   const std::vector<TUWindow>& segBox, double de, double eps,
                   std::vector<TLineCrossing>& cuts, std::vector<TLineCrossing>& own) {
  const std::size_t n = p.size();
  bool recorded = false;
  for (const std::size_t end : {std::size_t{0}, n - 1}) {
    for (int j = 1; j < m; ++j) {
      double t, distance;
      TUPoint foot;
      if (Foot(q[j - 1], q[j], p[end], t, foot, distance) != 0 || distance > de) continue;
      if (SamePoint(foot, q[j - 1], de) || SamePoint(foot, q[j], de) || Listed(cuts, foot))
        continue;
      const double sl = std::hypot(q[j].x - q[j - 1].x, q[j].y - q[j - 1].y);
      AddCrossing(cuts, {static_cast<std::uint32_t>(j - 1), t, foot}, sl, eps, true);
      recorded = true;
      break;
    }
  }
  for (int j = 0; j < m; ++j) {
    const TUPoint& v = q[j];
    for (std::size_t i = 1; i < n; ++i) {
      const TUWindow& box = segBox[i - 1];
      if (v.x < box.XMin - de || v.x > box.XMax + de || v.y < box.YMin - de || v.y > box.YMax + de)
        continue;
      double t, distance;
      TUPoint foot;
      Foot(p[i - 1], p[i], v, t, foot, distance);
      if (distance > de || SamePoint(foot, p[i - 1], de) || SamePoint(foot, p[i], de)) continue;
      const bool inside = j > 0 && j < m - 1;
      if (inside && NearLine(q[j - 1], p.data(), n, i - 1, de) &&
          NearLine(q[j + 1], p.data(), n, i - 1, de))
        break;
      if (!Listed(own, v))
        AddCrossing(own, {static_cast<std::uint32_t>(i - 1), t, v}, 0, eps, false);
      if (inside && !Listed(cuts, v)) {
        AddCrossing(cuts, {static_cast<std::uint32_t>(j), 0, v}, 0, eps, false);
        recorded = true;
      }
      break;
    }
  }
  return recorded;
}

// Segments are tried in runs of this many, a run's box the union of its segments' boxes: pairs of
// runs whose boxes stay apart hold no pair of segments that meet, and the pairs left are still
// tried in the order of the plain double loop.
constexpr std::size_t kSegmentRun = 8;

bool BoxesMeet(const TUWindow& a, const TUWindow& b) {
  return !(a.XMax < b.XMin || a.XMin > b.XMax || a.YMax < b.YMin || a.YMin > b.YMax);
}

std::vector<TUWindow> RunBoxes(const std::vector<TUWindow>& boxes) {
  std::vector<TUWindow> runs;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TUWindow& b = boxes[i];
    if (i % kSegmentRun == 0) {
      runs.push_back(b);
      continue;
    }
    TUWindow& r = runs.back();
    r = {std::min(r.XMin, b.XMin), std::min(r.YMin, b.YMin), std::max(r.XMax, b.XMax),
         std::max(r.YMax, b.YMax)};
  }
  return runs;
}

// The runs of `to` whose boxes meet each run of `from`, ascending; `onward`: the runs of one line,
// each with itself and those after it.
std::vector<std::vector<std::size_t>> MeetingRuns(const std::vector<TUWindow>& from,
                                                  const std::vector<TUWindow>& to, bool onward) {
  std::vector<std::vector<std::size_t>> meeting(from.size());
  for (std::size_t f = 0; f < from.size(); ++f)
    for (std::size_t t = onward ? f : 0; t < to.size(); ++t)
      if (BoxesMeet(from[f], to[t])) meeting[f].push_back(t);
  return meeting;
}

}  // namespace

bool ChainCrossings(const TUPoint* q, int m, const std::vector<TUPoint>& p,
                    const std::vector<TUWindow>& segBox, double de, double eps,
                    std::vector<TLineCrossing>& cuts, std::vector<TLineCrossing>& own) {
  const std::size_t n = p.size();
  bool recorded = false;
  if (m < 2 || n < 2) return false;
  const auto boxOf = [&](int j) {
    const TUPoint &s = q[j - 1], &e = q[j];
    return TUWindow{std::min(s.x, e.x) - de, std::min(s.y, e.y) - de, std::max(s.x, e.x) + de,
                    std::max(s.y, e.y) + de};
  };
  const auto tryPair = [&](int j, std::size_t i, const TUWindow& sb) {
    if (!BoxesMeet(segBox[i - 1], sb)) return;
    const TUPoint &s = q[j - 1], &e = q[j];
    TUPoint x;
    double t1, t2;
    if (!SegmentCrossing(s, e, p[i - 1], p[i], de, eps, x, t1, t2)) return;
    // A vertex the two share on a stretch they run along together (the common border of two
    // parcels drawn each whole) is no crossing.
    if ((t1 == 0 || t1 == 1) && (t2 == 0 || t2 == 1) &&
        RunAlongThrough(q, static_cast<std::size_t>(m), static_cast<std::size_t>(j - 1), t1,
                        p.data(), n, i - 1, t2, de))
      return;
    const bool atExistingEnd = (j == 1 && t1 == 0) || (j == m - 1 && t1 == 1);
    const bool atLineEnd = (i == 1 && t2 == 0) || (i == n - 1 && t2 == 1);
    if (!atExistingEnd) {
      AddCrossing(cuts, {static_cast<std::uint32_t>(j - 1), t1, x},
                  std::hypot(e.x - s.x, e.y - s.y), eps, true);
      recorded = true;
    }
    if (!atLineEnd) {
      const double nl = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
      AddCrossing(own, {static_cast<std::uint32_t>(i - 1), t2, x}, nl, eps, false);
    }
  };
  // A line that touches the chain only where they part (a line drawn along part of a chain) cuts
  // it all the same.
  const auto parting = [&] { return PartingPoints(q, m, p, segBox, de, eps, cuts, own); };
  // Short lines: every pair, as their runs would be one each.
  if (static_cast<std::size_t>(m) - 1 <= kSegmentRun && n - 1 <= kSegmentRun) {
    for (int j = 1; j < m; ++j) {
      const TUWindow sb = boxOf(j);
      for (std::size_t i = 1; i < n; ++i) tryPair(j, i, sb);
    }
    return parting() || recorded;
  }
  std::vector<TUWindow> chainBox(static_cast<std::size_t>(m) - 1);
  for (int j = 1; j < m; ++j) chainBox[j - 1] = boxOf(j);
  const auto meeting = MeetingRuns(RunBoxes(chainBox), RunBoxes(segBox), false);
  for (int j = 1; j < m; ++j)
    for (const std::size_t run : meeting[(j - 1) / kSegmentRun])
      for (std::size_t i = run * kSegmentRun + 1; i < n && i <= (run + 1) * kSegmentRun; ++i)
        tryPair(j, i, chainBox[j - 1]);
  return parting() || recorded;
}

std::vector<TLineCrossing> SelfCrossings(const std::vector<TUPoint>& p, double de, double eps) {
  std::vector<TLineCrossing> cuts;
  const std::size_t n = p.size();
  if (n < 4) return cuts;
  // Segments whose boxes stay farther apart than both tolerances cannot meet.
  const double reach = std::max(de, eps) * 1.01 + 1e-9;
  std::vector<TUWindow> boxes(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const TUWindow w = Transformhelpers::UWindow_OfPoints(&p[i], 2);
    boxes[i] = {w.XMin - reach, w.YMin - reach, w.XMax + reach, w.YMax + reach};
  }
  const std::vector<TUWindow> runBoxes = RunBoxes(boxes);
  const auto meeting = MeetingRuns(runBoxes, runBoxes, true);
  for (std::size_t a = 0; a + 3 < n; ++a)
    for (const std::size_t run : meeting[a / kSegmentRun])
      for (std::size_t b = std::max(a + 2, run * kSegmentRun);
           b + 1 < n && b < (run + 1) * kSegmentRun; ++b) {
        if (!BoxesMeet(boxes[a], boxes[b])) continue;
        TUPoint x;
        double t1, t2;
        if (!SegmentCrossing(p[a], p[a + 1], p[b], p[b + 1], de, eps, x, t1, t2)) continue;
        AddCrossing(cuts, {static_cast<std::uint32_t>(a), t1, x}, 0, eps, false);
        AddCrossing(cuts, {static_cast<std::uint32_t>(b), t2, x}, 0, eps, false);
      }
  return cuts;
}

namespace {

// Whether an existing chain lies on the piece, either way, within the layer's distance tolerance,
// once the piece is cleaned as a stored chain is. The chain `likely` (0:
// none) is tried first: a chain that matches lies inside the piece's box, where the search would
// meet it, so the answer is the same without the search.
bool IsExistingChain(TPrimitiveCH& ch, TPointList piece, int likely) {
  TLayer& layer = *ch.Layer;
  const double de = layer.Get_DistanceEps();
  ExclCoincident(piece, de);
  const auto& p = piece.Points;
  if (p.size() < 2) return false;
  const auto runsThrough = [&] {
    return IsTopological(ch.Get_ChainType()) &&
           ChainsLieOnEachOther(ch.Get_PointsPtr(), ch.Get_PointsCount(), p.data(),
                                static_cast<int>(p.size()), de);
  };
  if (likely != 0 && ch.FindRecord(likely) && runsThrough()) return true;
  TUWindow box = Transformhelpers::UWindow_OfPoints(p.data(), static_cast<int>(p.size()));
  box = {box.XMin - de, box.YMin - de, box.XMax + de, box.YMax + de};
  TFind find;
  for (bool hit = find.FindFirst(&ch, box, 0, nullptr); hit; hit = find.FindNext())
    if (runsThrough()) return true;
  return false;
}

// A piece whose snapped ends meet collapses to nothing: that is no loss of geometry, as it lies
// within the tolerance. A piece that is a chain already (the common edge of two areas side by
// side, the stretch a line drawn along a chain shares with it, the two sides of a spike cut at its
// tip) is that chain and is not stored again; `repeated` receives the first such chain. Every
// other failure of a piece fails the whole operation.
int InsertPiece(TPrimitiveCH& ch, int userIndex, int type, const TPointList& piece, double eps,
                int& repeated) {
  try {
    return InsertChain(ch, userIndex, type, piece);
  } catch (const TDuplicateLine& duplicate) {
    if (!IsExistingChain(ch, piece, duplicate.Chain())) throw;
    if (repeated == 0) repeated = duplicate.Chain();
    return 0;
  } catch (const Exception& e) {
    if (e.HelpContext() == engine_error::kChainCollapsed) return 0;
    throw;
  }
}

// An existing chain met by the new line, with its crossings.
struct TCutChain {
  TChainRow Row;
  std::vector<TLineCrossing> Cuts;
};

void CutExisting(TPrimitiveCH& ch, std::vector<TCutChain>& met, double eps) {
  // What a piece of a chain met repeats is no repetition of the new line's.
  int repeated = 0;
  TLayer& layer = *ch.Layer;
  // The pieces of a chain met are not the new line: the days its caller gave are not theirs.
  const TNewRowDaysScope theirOwn(ch, {});
  for (std::size_t k = 0; k < met.size(); ++k) {
    layer.PulseFunc(static_cast<int>(k * 100 / met.size()));
    const TChainRow& row = met[k].Row;
    // A chain that an earlier piece replaced at a node is gone already.
    if (!ch.FindRecord(row.Info)) continue;
    DeleteChain(ch);
    std::vector<int> made;
    for (TPointList& piece : CutAt({row.Points, row.Infos}, met[k].Cuts))
      made.push_back(InsertPiece(ch, row.UserIndex, row.Type, piece, eps, repeated));
    if (layer.OnSplitPrimitive) {
      layer.OnSplitPrimitive(layer.LID, 1, row.Info, made.data(), static_cast<int>(made.size()));
      // The receiver may change nodes in its own ways.
      TNodeFinds::Forget(*layer.Get_ND());
    }
  }
  layer.PulseFunc(100);
}

void InsertCrossingChain(TPrimitiveCH& ch, int userIndex, int type, TPointList line, double eps,
                         std::vector<std::uint32_t>& out, int& repeated) {
  TLayer& layer = *ch.Layer;
  const double de = layer.Get_DistanceEps();
  ExclCoincident(line, de);
  const auto& p = line.Points;
  const std::size_t n = p.size();
  if (n < 2) return;

  TUWindow box = Transformhelpers::UWindow_OfPoints(p.data(), static_cast<int>(n));
  box = {box.XMin - de, box.YMin - de, box.XMax + de, box.YMax + de};
  std::vector<TUWindow> segBox(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) segBox[i] = Transformhelpers::UWindow_OfPoints(&p[i], 2);

  TPulseScope pulses(layer, prim_kind::Chain, box);
  std::vector<TCutChain> met;
  std::vector<TLineCrossing> own;
  // A run that wrote no chain near the line, into a layer that had none, meets none.
  const bool near = layer.RunMayFind(prim_kind::Chain, box);
  TFind find;
  for (bool hit = near && find.FindFirst(&ch, box, 0, nullptr); hit; hit = find.FindNext()) {
    layer.PulseFunc(ch.Get_Window());
    const int existingType = ch.Get_ChainType();
    if (!IsTopological(existingType) || ch.Get_PointsCount() < 2) continue;
    const int m = ch.Get_PointsCount();
    TCutChain cut;
    if (ChainCrossings(ch.Get_PointsPtr(), m, p, segBox, de, eps, cut.Cuts, own)) {
      cut.Row = ReadChainRow(ch);
      met.push_back(std::move(cut));
    }
  }
  layer.PulseFunc(100);

  // Existing chains first: the new line's pieces then find the nodes made at the crossings.
  if (!met.empty()) CutExisting(ch, met, eps);
  const auto pieces = CutAt(line, own);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    layer.PulseFunc(static_cast<int>(k * 100 / (own.size() + 1)));
    const int info = InsertPiece(ch, userIndex, type, pieces[k], eps, repeated);
    if (info != 0) out.push_back(static_cast<std::uint32_t>(info));
  }
}

void SplitSelfCrossings(TPrimitiveCH& ch, int userIndex, int type, TPointList line, double eps,
                        std::vector<std::uint32_t>& out, int& repeated) {
  const std::vector<TLineCrossing> cuts =
      SelfCrossings(line.Points, ch.Layer->Get_DistanceEps(), eps);
  if (cuts.empty())
    return InsertCrossingChain(ch, userIndex, type, std::move(line), eps, out, repeated);
  for (TPointList& piece : CutAt(line, cuts))
    InsertCrossingChain(ch, userIndex, type, std::move(piece), eps, out, repeated);
}

}  // namespace

TPointList PointListOf(const PlanePnt_st* points, const std::int32_t* infos, int count) {
  TPointList list;
  if (count <= 0 || !points) return list;
  list.Points.resize(count);
  std::memcpy(list.Points.data(), points, sizeof(TUPoint) * count);
  if (infos) list.Infos.assign(infos, infos + count);
  return list;
}

void GenerateChain(TPrimitiveCH& ch, int userIndex, int type, TPointList line, bool cross,
                   bool splitSelf, double eps, std::vector<std::uint32_t>& out, bool shareEdges) {
  out.clear();
  TNodeFinds finds(*ch.Layer->Get_ND());
  ExclCoincident(line, ch.Layer->Get_DistanceEps());
  if (line.Points.size() < 2) return;
  if (!cross || !IsTopological(type)) {
    const int info = InsertChain(ch, userIndex, type, std::move(line));
    if (info != 0) out.push_back(static_cast<std::uint32_t>(info));
    return;
  }
  int repeated = 0;
  if (splitSelf && line.Points.size() > 3)
    SplitSelfCrossings(ch, userIndex, type, std::move(line), eps, out, repeated);
  else
    InsertCrossingChain(ch, userIndex, type, std::move(line), eps, out, repeated);
  // A line all of whose pieces are chains already repeats them: plain generation refuses it, as it
  // refuses the duplicate it would not cut.
  if (!shareEdges && out.empty() && repeated != 0) throw TDuplicateLine(repeated);
}

int CH_Generate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                const PlanePnt_st* points, const std::int32_t* infos, int count, bool cross,
                bool splitSelf, double eps, std::uint32_t** newInfos, std::int32_t* newCount) {
  std::vector<std::uint32_t> made;
  const int code = RunOperation(*ch->Layer, GroupRule::Always, 0, ch, [&] {
    GenerateChain(*ch, userIndex, type, PointListOf(points, infos, count), cross, splitSelf, eps,
                  made);
    return 0;
  });
  if (code == 0 && newInfos && newCount) {
    *newInfos = new std::uint32_t[made.size()];
    std::copy(made.begin(), made.end(), *newInfos);
    *newCount = static_cast<std::int32_t>(made.size());
  }
  return code;
}

int CH_GenerateSharing(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                       const PlanePnt_st* points, int count, bool cross, bool splitSelf,
                       double eps) {
  std::vector<std::uint32_t> made;
  return RunOperation(*ch->Layer, GroupRule::Always, 0, ch, [&] {
    GenerateChain(*ch, userIndex, type, PointListOf(points, nullptr, count), cross, splitSelf, eps,
                  made, true);
    return 0;
  });
}

bool CH_RepeatsChain(TPrimitiveCH* ch, const PlanePnt_st* points, int count, double eps) {
  return ch && IsExistingChain(*ch, PointListOf(points, nullptr, count), 0);
}

int CH_Generate2(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                 const PlanePnt_st* points, const std::int32_t* infos, int count, bool cross,
                 bool splitSelf, double eps, TLocalArray<unsigned int, 0>* list, bool sharing) {
  std::vector<std::uint32_t> made;
  list->SetCount(0);
  const int code = RunOperation(*ch->Layer, GroupRule::Own, 0, ch, [&] {
    GenerateChain(*ch, userIndex, type, PointListOf(points, infos, count), cross, splitSelf, eps,
                  made, sharing);
    return 0;
  });
  for (std::uint32_t info : made) list->Add(info);
  return code;
}

int CH_Intersection(TPrimitiveCH* ch, const PlaneSgm_cl& first, const PlanePnt_st& a,
                    const PlanePnt_st& b, double eps, PlanePnt_st& x, double& t1, double& t2) {
  TUPoint at;
  const bool met =
      SegmentCrossing({first.Start().x, first.Start().y}, {first.End().x, first.End().y},
                      {a.x, a.y}, {b.x, b.y}, ch->Layer->Get_DistanceEps(), eps, at, t1, t2);
  if (met) x = {at.x, at.y};
  return met ? 1 : 0;
}
