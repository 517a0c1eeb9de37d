// Chain queries. The window walks test each row through a polyline attached to the row's own point
// buffer, so that no points are copied on maps of many chains.
#include "shapecore/chain_queries.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "utils/exception.h"

namespace {

constexpr double kFar = std::numeric_limits<double>::max();

// A polyline with the layer's tolerances that borrows the current row's points; valid until the
// table moves.
class TRowLine {
public:
  explicit TRowLine(TPrimitiveCH& ch)
      : ch_(ch), line_(0, 1, ch.Layer->Get_DistanceEps(), ch.Layer->Get_DistanceEps(), 0.001) {}

  // False for a row without points.
  bool Load() {
    const int n = ch_.Get_PointsCount();
    if (n < 1) return false;
    line_.DataRef().Attach(ch_.Get_PointsPtr(), n);
    return true;
  }
  const PlnPolyline_cl& operator*() const { return line_; }

private:
  TPrimitiveCH& ch_;
  PlnPolyline_cl line_;
};

// Calls `test` for every chain of the window with points; the current row's polyline is loaded.
template <class Test>
void WalkWindow(TPrimitiveCH& ch, const TUWindow& window, const TBits* hidden, Test test) {
  TRowLine line(ch);
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, 0, hidden); hit; hit = find.FindNext())
    if (line.Load()) test(*line);
}

// The same walk where a numbered error of one chain only drops that chain.
template <class Test>
void WalkWindowTolerant(TPrimitiveCH& ch, const TUWindow& window, const TBits* hidden, Test test) {
  WalkWindow(ch, window, hidden, [&](const PlnPolyline_cl& line) {
    try {
      test(line);
    } catch (const Exception&) {
    }
  });
}

}  // namespace

TUWindow* PntToWind(TUWindow* out, const PlanePnt_st* point, double d) {
  *out = {point->x - d, point->y - d, point->x + d, point->y + d};
  return out;
}

TUWindow* CH_Rect(TUWindow* out, int count, const PlanePnt_st* points) {
  *out = Transformhelpers::UWindow_OfPoints(points, count);
  return out;
}

TUWindow* CH_GetWindow(TUWindow* out, TPrimitiveCH* ch) {
  PlaneBox_cl box(1e-6);
  box.NXMU_InitBox(ch->Get_PointsPtr(), ch->Get_PointsCount());
  *out = {box.NXMU_GetXmin(), box.NXMU_GetYmin(), box.NXMU_GetXmax(), box.NXMU_GetYmax()};
  return out;
}

double CH_GetLength(TPrimitiveCH* ch) { return ch->Get_ChainLenght(); }

PlanePnt_st* CH_GetLBcoords(PlanePnt_st* out, TPrimitiveCH* ch) {
  const TUPoint first = ch->Get_Points(0);
  *out = {first.x, first.y};
  return out;
}

void CH_LBtypesInfo(std::uint8_t* count, const TLBtypeInfo** table) {
  static constexpr TLBtypeInfo kTypes[] = {
      {1, "Line number"}, {2, "Line user number"}, {3, "Length (m)"}, {4, "Length (sm)"}};
  *count = static_cast<std::uint8_t>(std::size(kTypes));
  *table = kTypes;
}

void CH_GenLBString(TPrimitiveCH* ch, std::uint8_t type, std::string& text) {
  char buffer[64];
  switch (type) {
    case 0: std::snprintf(buffer, sizeof buffer, "%d", ch->Get_Info()); break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "%lu",
                    static_cast<unsigned long>(static_cast<std::uint32_t>(ch->Get_Info())));
      break;
    case 3: std::snprintf(buffer, sizeof buffer, "%.2lf m", CH_GetLength(ch)); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%.2lf cm", CH_GetLength(ch) * 100); break;
    default:  // type 2 comes from the map's label-text handler
      buffer[0] = '\0';
  }
  text = buffer;
}

int CH_Find(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
            std::int32_t* info, PlanePnt_st* foot, std::uint32_t* segment, std::uint8_t* mode,
            TLocalArray<TPrimInfo, 0>* hits) {
  struct TCandidate {
    std::int32_t Info;
    double Distance;
  };
  std::vector<TCandidate> candidates;
  *info = 0;
  TUWindow w;
  PntToWind(&w, point, eps);
  double best = kFar;
  WalkWindow(*ch, w, hidden, [&](const PlnPolyline_cl& line) {
    if (line.NXMU_GetNumPnts() < 2) return;
    PlanePnt_st f;
    uint32_t s = 0;
    int position = 0;
    if (!line.NXMU_PntOnPlln(*point, eps, f, s, position)) return;
    PlanePnt_st nearest;
    double distance = 0, t = 0;
    uint32_t ns = 0;
    line.NXMU_PntDist(*point, nearest, distance, ns, t, 0.001);
    if (hits) candidates.push_back({ch->Get_Info(), distance});
    if (distance < best) {
      best = distance;
      *info = ch->Get_Info();
      *foot = f;
      *segment = s;
      *mode = static_cast<std::uint8_t>(position);
    }
  });
  if (*info == 0) return 1;
  if (!hits) {
    ch->FindRecord(*info);
    return 0;
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const TCandidate& a, const TCandidate& b) { return a.Distance < b.Distance; });
  for (const TCandidate& c : candidates) hits->Add({ch->Layer->LID, 1, c.Info});
  return 0;
}

int CH_Find2(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden) {
  std::int32_t info;
  PlanePnt_st foot;
  std::uint32_t segment;
  std::uint8_t mode;
  return CH_Find(ch, point, eps, hidden, &info, &foot, &segment, &mode, nullptr);
}

int CH_ClosestVertex(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* point,
                     const TBits* hidden, double eps, std::int32_t* info, std::uint32_t* vertex,
                     PlanePnt_st* at, std::int32_t* zero, double* distance) {
  *distance = kFar;
  WalkWindowTolerant(*ch, *window, hidden, [&](const PlnPolyline_cl& line) {
    std::uint32_t index = 0;
    double d = 0;
    line.NXMU_ClosestVertex(*point, eps, index, d);  // its within-eps verdict is not a limit here
    if (!(d < *distance)) return;
    *distance = d;
    *info = ch->Get_Info();
    *vertex = index;
    *at = line[static_cast<int32_t>(index)];
    *zero = 0;
  });
  return *distance == kFar ? 1 : 0;
}

int CH_ClosestPnt(TPrimitiveCH* ch, const TUWindow* window, const PlanePnt_st* point,
                  const TBits* hidden, double /*unused*/, std::int32_t* info,
                  std::uint32_t* segment, PlanePnt_st* foot, std::int32_t* zero, double* distance,
                  std::uint8_t* mode) {
  *distance = kFar;
  WalkWindowTolerant(*ch, *window, hidden, [&](const PlnPolyline_cl& line) {
    PlanePnt_st f;
    double d = 0, t = 0;
    std::uint32_t s = 0;
    const int position = line.NXMU_PntDist(*point, f, d, s, t, 0.001);
    if (!(d < *distance)) return;
    *distance = d;
    *info = ch->Get_Info();
    *segment = s;
    *foot = f;
    *mode = static_cast<std::uint8_t>(position);
    *zero = 0;
  });
  return *distance == kFar ? 1 : 0;
}

int CH_StraightPnt(TPrimitiveCH* ch, const TUWindow* window, std::int32_t excluded,
                   const PlanePnt_st* a, const PlanePnt_st* b, const TBits* hidden, double eps,
                   std::int32_t* info, std::uint32_t* segment, PlanePnt_st* crossing,
                   std::int32_t* zero, double* distance, std::uint8_t* atVertex) {
  const PlaneLine_cl ray(*a, *b, 0.001);
  const double de = ch->Layer->Get_DistanceEps();
  *distance = kFar;
  PlanePnt_stArr points;
  IntArr segments;
  WalkWindow(*ch, *window, hidden, [&](const PlnPolyline_cl& line) {
    if (ch->Get_Info() == excluded) return;
    line.NXMU_Intersection(ray, eps, true, points, segments);
    if (points.Count() == 0) return;
    const double d = PlanePnt_cl::NXMU_Dist(*b, points[0]);
    if (!(d < *distance)) return;
    *distance = d;
    *crossing = points[0];
    *info = ch->Get_Info();
    *segment = static_cast<std::uint32_t>(segments[0]);
    *zero = 0;
    *atVertex = PlanePnt_cl::IsEqual(points[0], line[segments[0]], de) ? 1 : 0;
  });
  return *distance == kFar ? engine_error::kFailed : 0;
}

int CH_FindConectedCHs(TPrimitiveCH* ch, const PlanePnt_st* point, double eps, const TBits* hidden,
                       TLocalArray<unsigned int, 0>* list, int* code) {
  if (CH_Find2(ch, point, eps, hidden) != 0) return 1;
  *code = CH_FindConectedCHsInt(ch, ch->Get_Info(), list);
  return 0;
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

namespace {

// The ends and the points of one chain of a join.
struct TJoinChain {
  int First = 0, Last = 0;
  std::vector<TUPoint> Points;
};

TJoinChain ReadJoinChain(TPrimitiveCH& ch, unsigned int info) {
  FindChainOrThrow(ch, static_cast<int>(info), engine_error::kMissingRecord);
  TJoinChain c{ch.Get_FirstPointNode(), ch.Get_LastPointNode(), {}};
  const int n = ch.Get_PointsCount();
  if (n > 0) c.Points.assign(ch.Get_PointsPtr(), ch.Get_PointsPtr() + n);
  return c;
}

// Appends the chain's points in the chosen direction, without the first of them when it repeats
// the joined line's last point.
void AppendChain(PlanePnt_stArr& out, const TJoinChain& c, bool reversed, bool skipFirst) {
  const int n = static_cast<int>(c.Points.size());
  for (int i = skipFirst ? 1 : 0; i < n; ++i) {
    const TUPoint& p = c.Points[reversed ? n - 1 - i : i];
    out.Add({p.x, p.y});
  }
}

double ToFullTurn(double a) { return a < 0 ? a + 2 * std::numbers::pi : a; }

// A loop at the join's end node goes on by the end whose first segment turns less, counted
// counter-clockwise from the direction back along the joined line.
bool ReverseLoop(const PlanePnt_stArr& joined, const TJoinChain& loop) {
  const int n = static_cast<int>(loop.Points.size());
  if (n < 2 || joined.Count() < 2) return false;
  const PlanePnt_st& q1 = joined[joined.Count() - 1];
  const PlanePnt_st& q2 = joined[joined.Count() - 2];
  const double a1 = LeavingAngle(loop.Points[0], loop.Points[1]);
  const double a2 = LeavingAngle(loop.Points[n - 1], loop.Points[n - 2]);
  const double a3 = LeavingAngle({q1.x, q1.y}, {q2.x, q2.y});
  return ToFullTurn(a1 - a3) > ToFullTurn(a2 - a3);
}

}  // namespace

void CH_ConectedCHsPnts(TPrimitiveCH* ch, const TLocalArray<unsigned int, 0>* list,
                        TLocalArray<PlanePnt_st, 0>* points, TLocalArray<unsigned int, 0>* infos) {
  points->SetCount(0);
  infos->SetCount(0);
  const int count = list->Count();
  if (count == 0) return;
  const TJoinChain c0 = ReadJoinChain(*ch, (*list)[0]);
  if (count == 1) {
    AppendChain(*points, c0, false, false);
    return;
  }
  const TJoinChain c1 = ReadJoinChain(*ch, (*list)[1]);
  const auto touchesC1 = [&](int node) { return node == c1.First || node == c1.Last; };
  bool reversed;
  if (touchesC1(c0.Last)) {
    reversed = false;
  } else if (touchesC1(c0.First)) {
    reversed = true;
  } else {
    return;
  }
  int end = reversed ? c0.First : c0.Last;
  AppendChain(*points, c0, reversed, false);
  reversed = c1.Last == end;
  AppendChain(*points, c1, reversed, true);
  end = reversed ? c1.First : c1.Last;
  for (int k = 2; k < count; ++k) {
    const TJoinChain c = ReadJoinChain(*ch, (*list)[k]);
    if (c.First == c.Last) {
      // A loop elsewhere would leave a gap in the line.
      if (c.First != end) return;
      reversed = ReverseLoop(*points, c);
    } else if (c.First == end) {
      reversed = false;
      end = c.Last;
    } else if (c.Last == end) {
      reversed = true;
      end = c.First;
    } else {
      return;
    }
    AppendChain(*points, c, reversed, true);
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
