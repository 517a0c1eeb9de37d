// The polygon former. Forming runs on three in-memory object indexes of the window (chains,
// nodes, markers); the walk around a marker keeps the marker's face on its right by taking the
// sharpest right turn at every node, starting on the nearest chain below the marker. Every marker
// is written in an update group and a savepoint of its own inside one transaction of the run:
// under DirectWrite an update group undoes nothing, and the savepoint makes a failed marker leave
// no row changed.
#include "shapecore/polygon_former.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "formatbank/error_mngr_base.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/cache_manager.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/table_owner.h"
#include "layerstore/transaction.h"
#include "planemath/plane_geometry.h"
#include "planemath/polygon.h"
#include "platform/db/database.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/polygon_forming.h"

namespace {

// Chain types that never bound a polygon: 254 keeps its nodes, 255 has none.
constexpr std::uint8_t kFreeWithNodes = 254, kFreeWithoutNodes = 255;
constexpr int kHeldCrossings = 19;
// The polygon types a chain keeps a pair of sides for.
constexpr std::size_t kSideTypes = 6;
// A marker's x moves this much off a chain end point; also the near-vertical segment and the
// precision of the outline's window.
constexpr double kShift = 1e-6;
constexpr double kFullTurn = 6.283185307179586;
// The marker-in-ring test takes a segment as horizontal below this rise (a single-precision value).
constexpr float kFlatRise = 0.001f;
constexpr double kOutlinePrecision = 0.001, kOutlineDistance = 0.01, kOutlineColinear = 0.001;
constexpr int kOutlineGrowth = 100;
constexpr double kNoSurrounding = 1e20, kSurroundingFound = 1e19;
constexpr int kProgressCadence = 10, kPercent = 100;
constexpr int kCritical = 2;
constexpr const char* kFormingError = "Грешка при формиране на контур";
// Why a marker was not formed, for the caller's own report.
constexpr const char* kNoRing = "около маркера няма затворен контур от линии";
constexpr const char* kSideTaken = "линия от контура вече граничи от тази страна с друг контур";
constexpr const char* kNotStored = "контурът не можа да се запише";
constexpr const char* kSelfCrossing = "линиите се пресичат в точка (%.3f, %.3f)";
constexpr const char* kCrossedRing =
    "линия пресича контура в точка (%.3f, %.3f) без възел; пресечете линиите или поставете "
    "маркера другаде";
constexpr const char* kSplitRing =
    "линии в контура, които се допират или пресичат без възел, го делят от точка (%.3f, %.3f); "
    "пресечете линиите или поставете маркера другаде";
// Below this distance (metres) from the other segment's line an end counts as on it: a ring that
// touches itself at a node or runs back along its own points does not cross itself.
constexpr double kCrossingSlack = 1e-6;

// The records of the indexes, byte-packed as the index stores them, each followed by its array.
#pragma pack(push, 1)
struct CH_CacheData {
  std::uint8_t Type;
  std::int32_t First, Last, Count;
};
struct TPackedPoint {
  double x, y;
};
struct ND_CacheData {
  double X, Y;
  std::int32_t Count;
};
struct PG_MarkerData {
  std::uint8_t Type;
  double X, Y;
};
#pragma pack(pop)

TPackedPoint* PointsOf(CH_CacheData* c) { return reinterpret_cast<TPackedPoint*>(c + 1); }
TChainInfo* EntriesOf(ND_CacheData* n) { return reinterpret_cast<TChainInfo*>(n + 1); }

// One object index: records filed by Info.
template <class Record>
class TIndex {
public:
  void Add(int info, const TQuadWindow& quad, int userIndex,
           const std::vector<std::uint8_t>& block) {
    TCacheUnitInfo unit{quad.XMin, quad.YMin, quad.XMax, quad.YMax, Key(info), {}};
    std::memcpy(unit.User, &userIndex, sizeof userIndex);
    CCacheManager::Throw(cache_.Add(&unit, const_cast<std::uint8_t*>(block.data()),
                                    static_cast<unsigned long>(block.size()), false));
  }
  Record* Get(int info) {
    TCacheUnitInfo* unit = nullptr;
    void* data = nullptr;
    unsigned long size = 0;
    return cache_.Get(Key(info), &unit, &data, &size) == cache_result::Ok
               ? static_cast<Record*>(data)
               : nullptr;
  }
  void Delete(int info) { cache_.PhysDelete(Key(info)); }
  int Count() const { return cache_.GetCount(); }
  // Every entry once, with its Info.
  template <class F>
  void ForEach(F&& f) {
    TQuadWindow extent{};
    if (cache_.GetExtent(&extent) == cache_result::Ok) ForEachIn(extent, f);
  }
  // Every entry whose window meets the given one.
  template <class F>
  void ForEachIn(TQuadWindow extent, F&& f) {
    CCacheFind find(&cache_);
    TCacheUnitInfo* unit = nullptr;
    void* data = nullptr;
    unsigned long size = 0;
    for (int r = find.GetFirstObject(&extent, true, &unit, &data, &size); r == cache_result::Ok;
         r = find.GetNextObject(&unit, &data, &size))
      f(static_cast<int>(static_cast<std::int64_t>(unit->Key)), static_cast<Record*>(data));
  }

private:
  static std::uint64_t Key(int info) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(info));
  }
  CCacheManager cache_;
};

template <class Head, class Item>
std::vector<std::uint8_t> Block(const Head& head, const Item* items, std::size_t count) {
  std::vector<std::uint8_t> block(sizeof head + sizeof(Item) * count);
  std::memcpy(block.data(), &head, sizeof head);
  if (count > 0) std::memcpy(block.data() + sizeof head, items, sizeof(Item) * count);
  return block;
}

int Percent(double part, double whole) {
  return whole > 0 ? static_cast<int>(part / whole * kPercent) : kPercent;
}

// The progress of one operation: shown at its start, set to the end and hidden at every exit.
class TProgressRun {
public:
  TProgressRun(TProgressMngrBase* progress, bool interval) : progress_(progress) {
    if (!progress_) return;
    if (interval) progress_->SetInterval(0, kPercent);
    progress_->SetProgress(0);
    progress_->Show();
  }
  ~TProgressRun() {
    if (!progress_) return;
    try {
      progress_->SetProgress(kPercent);
      progress_->Hide();
    } catch (...) {
      // Closing the progress must not hide how the run ended.
    }
  }
  TProgressRun(const TProgressRun&) = delete;
  TProgressRun& operator=(const TProgressRun&) = delete;

  void Pulse() {
    if (progress_) progress_->Pulse();
  }
  bool Stopped() { return progress_ && progress_->IsStopped(); }
  void Set(int percent) {
    if (progress_) progress_->SetProgress(percent);
  }

private:
  TProgressMngrBase* progress_;
};

class TDirectWrite {
public:
  explicit TDirectWrite(TLayer& layer) : layer_(layer), saved_(layer.DirectWrite) {
    layer_.DirectWrite = 1;
  }
  ~TDirectWrite() { layer_.DirectWrite = saved_; }
  TDirectWrite(const TDirectWrite&) = delete;
  TDirectWrite& operator=(const TDirectWrite&) = delete;

private:
  TLayer& layer_;
  std::int32_t saved_;
};

// Runs the writes of a run in one transaction. The savepoint of each polygon decided what it left,
// so the transaction is committed however the run ends.
template <class F>
auto InRunTransaction(db::Database& database, F&& f) {
  TTransaction run(database);
  try {
    auto result = f();
    run.Commit();
    return result;
  } catch (...) {
    run.Commit();
    throw;
  }
}

// The writes of one polygon: an update group and a savepoint. Unless applied, the group is
// cancelled and the savepoint rolled back, so that no group stays open and no row is left changed.
class TPolygonWrite {
public:
  explicit TPolygonWrite(TLayer& layer) : layer_(layer), database_(*layer.Get_Database()) {
    database_.begin();
    layer_.BeginUpdate();
  }
  ~TPolygonWrite() {
    if (done_) return;
    try {
      Cancel();
    } catch (...) {
      // The failure that is passing is the one to report; the run's transaction ends it.
    }
  }
  TPolygonWrite(const TPolygonWrite&) = delete;
  TPolygonWrite& operator=(const TPolygonWrite&) = delete;

  void Apply() {
    done_ = true;
    layer_.ApplyUpdate();
    database_.commit();
  }
  void Cancel() {
    done_ = true;
    try {
      layer_.CancelUpdate();
    } catch (...) {
      database_.rollback();
      throw;
    }
    database_.rollback();
  }

private:
  TLayer& layer_;
  db::Database& database_;
  bool done_ = false;
};

struct PGUnderChains {
  std::int32_t Polygon;
  PG_MarkerData* Marker;
  std::uint8_t Count;
  std::int32_t Chains[kHeldCrossings + 1];
  std::uint8_t Sides[kHeldCrossings + 1];
};

// One step of a ring: a chain and whether the ring runs along it as stored (1) or against it (0).
struct TRingStep {
  std::int32_t Chain;
  std::uint8_t Side;
};

// --- where a ring is crossed ---------------------------------------------------------------------
// The distance of c from the line through a and b, signed, positive on its left; 0 for a point
// segment.
double SideOf(const TUPoint& a, const TUPoint& b, const TUPoint& c) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  return length > 0 ? ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / length : 0.0;
}

double DistanceToSegment(const TUPoint& q, const TUPoint& a, const TUPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// Segments a-b and c-d cross where each passes the other's line by more than the slack; the
// crossing point, if they do.
std::optional<TUPoint> ProperCrossing(const TUPoint& a, const TUPoint& b, const TUPoint& c,
                                      const TUPoint& d) {
  const auto apart = [](double u, double v) {
    return (u > kCrossingSlack && v < -kCrossingSlack) ||
           (u < -kCrossingSlack && v > kCrossingSlack);
  };
  if (!apart(SideOf(a, b, c), SideOf(a, b, d))) return std::nullopt;
  const double u = SideOf(c, d, a), v = SideOf(c, d, b);
  if (!apart(u, v)) return std::nullopt;
  const double t = u / (u - v);
  return TUPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Where a line that meets a ring goes on from there: along the ring, into the face (the walk keeps
// the face on its right) or out of it; unknown where it does not meet the ring.
enum class TRun : std::uint8_t { Unknown, Along, In, Out };

bool Definite(TRun run) { return run == TRun::In || run == TRun::Out; }

// A ring's closed outline (its last point its first) and which of its points are nodes.
struct TRingOutline {
  std::vector<TUPoint> Points;
  std::vector<bool> Nodes;
};

// A chain of the layer near the ring that is no part of it.
struct TOtherLine {
  const TPackedPoint* Points;
  int Count;
  std::int32_t First, Last;  // its end nodes
  bool Inner;                // it may go into the face at a node of the ring
};

// Where the ring crosses itself, another line crosses it, or lines inside it that meet without a
// node join two of its points.
enum class TCrossingKind : std::uint8_t { Own, Other, Split };
struct TRingCrossing {
  TUPoint At;
  TCrossingKind Kind;
};

// The ring of a face: no segment of it crosses another, and no other line passes from outside it
// into the face without a node of the ring there, be it across a segment, through a point where
// the two meet, or after running along the ring a while. A line that only touches it, meets it at
// a node, or lies in the face whole (an island) is no crossing. Nor may lines that go into the face
// and meet each other there, at a node or without one, reach the ring at two points: they part the
// face where the walk, which turns only at nodes, goes on round it. A sweep along x over the
// ring's segments and the other lines' near it.
class TRingCrossings {
public:
  TRingCrossings(const TRingOutline& ring, const std::vector<TOtherLine>& others)
      : ring_(ring), others_(others) {}

  std::optional<TRingCrossing> Find() {
    const std::vector<TUPoint>& p = ring_.Points;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) segments_.push_back({p[i], p[i + 1], -1, i});
    for (std::size_t l = 0; l < others_.size(); ++l)
      for (int j = 1; j < others_[l].Count; ++j) {
        const TPackedPoint a = others_[l].Points[j - 1], b = others_[l].Points[j];
        if (a.x != b.x || a.y != b.y)
          segments_.push_back(
              {{a.x, a.y}, {b.x, b.y}, static_cast<int>(l), static_cast<std::size_t>(j - 1)});
      }
    std::sort(segments_.begin(), segments_.end(),
              [](const TSegment& a, const TSegment& b) { return MinX(a) < MinX(b); });
    const std::size_t ringSegments = p.size() < 2 ? 0 : p.size() - 1;
    std::vector<const TSegment*> active;
    for (const TSegment& s : segments_) {
      std::erase_if(active, [&](const TSegment* t) { return MaxX(*t) < MinX(s); });
      for (const TSegment* t : active) {
        if (std::max(s.A.y, s.B.y) < std::min(t->A.y, t->B.y) ||
            std::max(t->A.y, t->B.y) < std::min(s.A.y, s.B.y))
          continue;
        if (s.Line >= 0 && t->Line >= 0) continue;
        if (s.Line < 0 && t->Line < 0) {
          const std::size_t lo = std::min(s.Index, t->Index), hi = std::max(s.Index, t->Index);
          if (hi == lo + 1 || (lo == 0 && hi == ringSegments - 1)) continue;
          if (const auto at = ProperCrossing(s.A, s.B, t->A, t->B))
            return TRingCrossing{*at, TCrossingKind::Own};
          if (const auto touch = OwnTouch(s.Index, t->Index)) return touch;
          if (const auto touch = OwnTouch(t->Index, s.Index)) return touch;
          continue;
        }
        const TSegment& own = s.Line < 0 ? s : *t;
        const TSegment& other = s.Line < 0 ? *t : s;
        if (const auto at = ProperCrossing(own.A, own.B, other.A, other.B))
          return TRingCrossing{*at, TCrossingKind::Other};
        Meet(own.Index, other);
      }
      active.push_back(&s);
    }
    if (const std::optional<TUPoint> at = CrossingAtMeetings())
      return TRingCrossing{*at, TCrossingKind::Other};
    if (const std::optional<TUPoint> at = SplitAt())
      return TRingCrossing{*at, TCrossingKind::Split};
    return std::nullopt;
  }

private:
  struct TSegment {
    TUPoint A, B;
    int Line;           // the other line's index, -1 for the ring's own segment
    std::size_t Index;  // in the ring's outline or the other line
  };
  // A point where another line meets the ring, T along its segment, and where the line runs
  // before and after it.
  struct TMeeting {
    int Line;
    std::size_t Segment;
    double T;
    TRun Before, After;
    TUPoint At;
  };

  static double MinX(const TSegment& s) { return std::min(s.A.x, s.B.x); }
  static double MaxX(const TSegment& s) { return std::max(s.A.x, s.B.x); }
  static bool Near(const TUPoint& u, const TUPoint& v) {
    return std::hypot(u.x - v.x, u.y - v.y) <= kCrossingSlack;
  }

  // Where a vertex of ring segment i off the ring's nodes lies on its segment j, not next to it:
  // the ring passes there twice. Each pass there goes from the outside on to the inside of a pocket
  // of the outside, or from one face to another that only touches it. Where the pass at the vertex
  // stays out of the other pass's turn, it goes round a pocket, which the ring's area leaves out;
  // where it stays in it, the two faces are one ring; across, the ring crosses itself.
  std::optional<TRingCrossing> OwnTouch(std::size_t i, std::size_t j) {
    const std::vector<TUPoint>& p = ring_.Points;
    const TUPoint &a = p[j], &b = p[j + 1];
    for (const std::size_t k : {i, i + 1}) {
      const std::size_t vertex = k + 1 == p.size() ? 0 : k;
      const TUPoint& v = p[vertex];
      if (ring_.Nodes[vertex] || DistanceToSegment(v, a, b) > kCrossingSlack) continue;
      const TUPoint& before = p[vertex == 0 ? p.size() - 2 : vertex - 1];
      const TUPoint& after = p[vertex + 1];
      const auto run = [&](const TUPoint& to) {
        if (Near(v, a)) return RunAtVertex(j, to, false);
        if (Near(v, b)) return RunAtVertex(j + 1, to, false);
        return RunBySide(a, b, to);
      };
      const TRun from = run(before), to = run(after);
      // A spike of no width runs back along itself.
      if (!Definite(from) || !Definite(to) || (from == TRun::Out && to == TRun::Out)) continue;
      return TRingCrossing{v, from == to ? TCrossingKind::Split : TCrossingKind::Own};
    }
    return std::nullopt;
  }

  // Where the other segment meets ring segment i: an end of it on the segment (but a line's own
  // end at a node of the ring), or the ring's vertex i inside it.
  void Meet(std::size_t i, const TSegment& other) {
    const std::vector<TUPoint>& p = ring_.Points;
    const TUPoint &a = p[i], &b = p[i + 1];
    if (DistanceToSegment(a, other.A, other.B) <= kCrossingSlack && !Near(a, other.A) &&
        !Near(a, other.B)) {
      const double dx = other.B.x - other.A.x, dy = other.B.y - other.A.y;
      const double t = ((a.x - other.A.x) * dx + (a.y - other.A.y) * dy) / (dx * dx + dy * dy);
      meetings_.push_back(
          {other.Line, other.Index, t, RunAtVertex(i, other.A), RunAtVertex(i, other.B), a});
    }
    const int count = others_[static_cast<std::size_t>(other.Line)].Count;
    for (const bool atStart : {true, false}) {
      const TUPoint& end = atStart ? other.A : other.B;
      const TUPoint& far = atStart ? other.B : other.A;
      if (DistanceToSegment(end, a, b) > kCrossingSlack) continue;
      std::optional<std::size_t> vertex;
      if (Near(end, a))
        vertex = i;
      else if (Near(end, b))
        vertex = i + 2 == p.size() ? 0 : i + 1;
      const bool lineEnd =
          atStart ? other.Index == 0 : other.Index + 2 == static_cast<std::size_t>(count);
      if (vertex && ring_.Nodes[*vertex] && lineEnd) {
        if (others_[static_cast<std::size_t>(other.Line)].Inner &&
            RunAtVertex(*vertex, far) == TRun::In)
          inward_.push_back({other.Line, end});
        continue;
      }
      const TRun run = vertex ? RunAtVertex(*vertex, far) : RunBySide(a, b, far);
      meetings_.push_back({other.Line, other.Index, atStart ? 0.0 : 1.0,
                           atStart ? TRun::Unknown : run, atStart ? run : TRun::Unknown, end});
    }
  }

  static TRun RunBySide(const TUPoint& a, const TUPoint& b, const TUPoint& to) {
    const double side = SideOf(a, b, to);
    if (side < -kCrossingSlack) return TRun::In;
    return side > kCrossingSlack ? TRun::Out : TRun::Along;
  }

  // At a vertex the face is the turn clockwise from the ring's next segment to its previous one;
  // where the ring passes the point more than once (the foot of a spike, a hole touching its ring
  // at a node) it is every pass's turn together, and a run along any pass is along the ring.
  TRun RunAtVertex(std::size_t k, const TUPoint& to, bool allPasses = true) {
    const std::vector<TUPoint>& p = ring_.Points;
    const TUPoint& v = p[k];
    const auto along = [&](const TUPoint& w) {
      return std::fabs(SideOf(v, w, to)) <= kCrossingSlack &&
             (to.x - v.x) * (w.x - v.x) + (to.y - v.y) * (w.y - v.y) > 0;
    };
    const auto direction = [&](const TUPoint& w) { return std::atan2(w.y - v.y, w.x - v.x); };
    const auto clockwise = [](double from, double to) {
      return std::fmod(from - to + 2 * kFullTurn, kFullTurn);
    };
    const std::vector<std::size_t> one{k + 1 == p.size() ? 0 : k};
    const std::vector<std::size_t>& passes = allPasses ? PassesOf(k) : one;
    bool in = false;
    for (const std::size_t j : passes) {
      const TUPoint& before = p[j == 0 ? p.size() - 2 : j - 1];
      const TUPoint& after = p[j + 1];
      if (along(before) || along(after)) return TRun::Along;
      const double out = direction(after);
      const double face = clockwise(out, direction(before));
      // The tip of a spike of no width has no side to tell.
      if (face == 0 && passes.size() == 1) return TRun::Along;
      in |= clockwise(out, direction(to)) < face;
    }
    return in ? TRun::In : TRun::Out;
  }

  // The places in the outline (its closing point left out) of the point at k.
  const std::vector<std::size_t>& PassesOf(std::size_t k) {
    const std::vector<TUPoint>& p = ring_.Points;
    if (byPoint_.empty()) {
      for (std::size_t j = 0; j + 1 < p.size(); ++j) byPoint_.push_back(j);
      std::sort(byPoint_.begin(), byPoint_.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(p[a].x, p[a].y, a) < std::tie(p[b].x, p[b].y, b);
      });
    }
    const auto less = [&](std::size_t a, std::size_t b) {
      return std::tie(p[a].x, p[a].y) < std::tie(p[b].x, p[b].y);
    };
    const std::size_t at = k + 1 == p.size() ? 0 : k;
    const auto [from, to] = std::equal_range(byPoint_.begin(), byPoint_.end(), at, less);
    passes_.assign(from, to);
    return passes_;
  }

  // A line changes sides only where it meets the ring, and lines that end at one point off the
  // ring's nodes are one line there. A line that goes into the face and comes back to the point
  // where it went in (a spike of a neighbour's ring) leaves the face whole.
  std::optional<TUPoint> CrossingAtMeetings() {
    std::sort(meetings_.begin(), meetings_.end(), [](const TMeeting& a, const TMeeting& b) {
      return std::tie(a.Line, a.Segment, a.T, a.Before, a.After) <
             std::tie(b.Line, b.Segment, b.T, b.Before, b.After);
    });
    // A meeting at a vertex of the ring is found from both its segments.
    meetings_.erase(std::unique(meetings_.begin(), meetings_.end(),
                                [](const TMeeting& a, const TMeeting& b) {
                                  return std::tie(a.Line, a.Segment, a.T, a.Before, a.After) ==
                                         std::tie(b.Line, b.Segment, b.T, b.Before, b.After);
                                }),
                    meetings_.end());
    std::vector<std::pair<TUPoint, TRun>> ends;
    struct TSide {
      TRun Run;
      bool After;
      TUPoint At;
    };
    std::vector<TSide> sides;
    for (auto from = meetings_.begin(); from != meetings_.end();) {
      const auto to = std::find_if(from, meetings_.end(),
                                   [&](const TMeeting& m) { return m.Line != from->Line; });
      const TOtherLine& line = others_[static_cast<std::size_t>(from->Line)];
      const std::size_t last = static_cast<std::size_t>(line.Count - 2);
      sides.clear();
      for (auto m = from; m != to; ++m) {
        if (Definite(m->Before)) sides.push_back({m->Before, false, m->At});
        if (Definite(m->After)) sides.push_back({m->After, true, m->At});
      }
      TRun run = TRun::Unknown;
      for (std::size_t k = 0; k < sides.size(); ++k) {
        const TSide& side = sides[k];
        if (side.Run == TRun::In && side.After && k + 1 < sides.size() &&
            sides[k + 1].Run == TRun::In && !sides[k + 1].After && Near(side.At, sides[k + 1].At)) {
          ++k;
          continue;
        }
        if (Definite(run) && run != side.Run) return side.At;
        run = side.Run;
      }
      // The line's ends on the ring: the way it runs from there is the one it keeps throughout.
      const bool startOn = from->Segment == 0 && from->T == 0;
      const bool endOn = std::prev(to)->Segment == last && std::prev(to)->T == 1;
      if (Definite(run) && startOn) ends.push_back({{line.Points[0].x, line.Points[0].y}, run});
      if (Definite(run) && endOn)
        ends.push_back({{line.Points[last + 1].x, line.Points[last + 1].y}, run});
      from = to;
    }
    std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) {
      return std::tie(a.first.x, a.first.y) < std::tie(b.first.x, b.first.y);
    });
    for (std::size_t i = 1; i < ends.size(); ++i) {
      const auto &a = ends[i - 1], &b = ends[i];
      if (a.first.x == b.first.x && a.first.y == b.first.y && a.second != b.second) return b.first;
    }
    return std::nullopt;
  }

  // Where two segments cross or one's end lies on the other.
  static std::optional<TUPoint> MeetingPoint(const TSegment& s, const TSegment& t) {
    if (const auto at = ProperCrossing(s.A, s.B, t.A, t.B)) return at;
    for (const TUPoint* q : {&s.A, &s.B})
      if (DistanceToSegment(*q, t.A, t.B) <= kCrossingSlack) return *q;
    for (const TUPoint* q : {&t.A, &t.B})
      if (DistanceToSegment(*q, s.A, s.B) <= kCrossingSlack) return *q;
    return std::nullopt;
  }

  // Where the other lines meet one another: a sweep of their segments alone, wanted only where
  // lines go into the face from two points.
  void FindTouches() {
    std::vector<const TSegment*> active;
    for (const TSegment& s : segments_) {
      if (s.Line < 0) continue;
      std::erase_if(active, [&](const TSegment* t) { return MaxX(*t) < MinX(s); });
      for (const TSegment* t : active)
        if (t->Line != s.Line && std::max(s.A.y, s.B.y) >= std::min(t->A.y, t->B.y) &&
            std::max(t->A.y, t->B.y) >= std::min(s.A.y, s.B.y))
          if (const std::optional<TUPoint> at = MeetingPoint(s, *t))
            touches_.push_back({s.Line, t->Line, *at});
      active.push_back(&s);
    }
  }

  int Root(int line) {
    while (joined_[static_cast<std::size_t>(line)] != line) {
      int& up = joined_[static_cast<std::size_t>(line)];
      up = joined_[static_cast<std::size_t>(up)];
      line = up;
    }
    return line;
  }

  // Where lines that meet one another inside the face go into it from a second point of the ring.
  // Lines joined only at a point of the ring are not joined inside it.
  std::optional<TUPoint> SplitAt() {
    for (const TMeeting& m : meetings_)
      if (m.Before == TRun::In || m.After == TRun::In) inward_.push_back({m.Line, m.At});
    if (inward_.size() < 2) return std::nullopt;
    // The points of the ring a line runs along between are one place it meets the ring at: an
    // island with a side on the ring parts from the face only itself, which nesting takes off.
    std::map<std::pair<double, double>, int> placeOf;
    std::vector<int> places;
    const auto place = [&](const TUPoint& at) {
      const auto [it, added] =
          placeOf.emplace(std::pair{at.x, at.y}, static_cast<int>(places.size()));
      if (added) places.push_back(it->second);
      return it->second;
    };
    const auto top = [&](int k) {
      while (places[static_cast<std::size_t>(k)] != k) k = places[static_cast<std::size_t>(k)];
      return k;
    };
    for (std::size_t k = 0; k + 1 < meetings_.size(); ++k) {
      const TMeeting &m = meetings_[k], &next = meetings_[k + 1];
      if (m.Line == next.Line && m.After == TRun::Along && next.Before == TRun::Along)
        places[static_cast<std::size_t>(top(place(m.At)))] = top(place(next.At));
    }
    FindTouches();
    std::unordered_map<std::int32_t, std::pair<int, TUPoint>> atNode;
    for (std::size_t l = 0; l < others_.size(); ++l) {
      const TOtherLine& line = others_[l];
      const TPackedPoint ends[2] = {line.Points[0], line.Points[line.Count - 1]};
      for (int e = 0; e < 2; ++e) {
        const TUPoint at{ends[e].x, ends[e].y};
        const auto [it, added] =
            atNode.emplace(e == 0 ? line.First : line.Last, std::pair{static_cast<int>(l), at});
        if (!added) touches_.push_back({it->second.first, static_cast<int>(l), at});
      }
    }
    std::vector<TUPoint> contacts;
    for (std::size_t j = 0; j + 1 < ring_.Points.size(); ++j)
      if (ring_.Nodes[j]) contacts.push_back(ring_.Points[j]);
    for (const TMeeting& m : meetings_) contacts.push_back(m.At);
    for (const auto& [line, at] : inward_) contacts.push_back(at);
    std::sort(contacts.begin(), contacts.end(),
              [](const TUPoint& a, const TUPoint& b) { return a.x < b.x; });
    const auto onRing = [&](const TUPoint& q) {
      auto it = std::lower_bound(contacts.begin(), contacts.end(), q.x - kCrossingSlack,
                                 [](const TUPoint& c, double x) { return c.x < x; });
      for (; it != contacts.end() && it->x <= q.x + kCrossingSlack; ++it)
        if (Near(*it, q)) return true;
      return false;
    };
    joined_.resize(others_.size());
    for (std::size_t l = 0; l < joined_.size(); ++l) joined_[l] = static_cast<int>(l);
    for (const TTouch& t : touches_)
      if (!onRing(t.At)) joined_[static_cast<std::size_t>(Root(t.A))] = Root(t.B);
    std::unordered_map<int, std::pair<TUPoint, int>> first;
    for (const auto& [line, at] : inward_) {
      const int where = top(place(at));
      const auto [it, added] = first.emplace(Root(line), std::pair{at, where});
      if (!added && it->second.second != where && !Near(it->second.first, at)) return at;
    }
    return std::nullopt;
  }

  const TRingOutline& ring_;
  const std::vector<TOtherLine>& others_;
  std::vector<TSegment> segments_;
  std::vector<TMeeting> meetings_;
  std::vector<std::pair<int, TUPoint>> inward_;  // a line and where it goes into the face
  struct TTouch {
    int A, B;
    TUPoint At;
  };
  std::vector<TTouch> touches_;  // other lines meeting each other
  std::vector<int> joined_;      // the lines that meet off the ring, as a forest
  std::vector<std::size_t> byPoint_, passes_;
};

// The chains of a run and its lines that bound no ring, copied once into buckets of a grid over
// their extent: the look for the lines near each ring is a few buckets.
class TLineGrid {
public:
  struct TLine {
    std::int32_t Info, First, Last, Count;
    std::uint8_t Type;
    bool Loose;
    std::size_t Offset;  // of its points
    TUWindow Extent;
  };

  void Build(TIndex<CH_CacheData>& chains, TIndex<CH_CacheData>& loose) {
    const auto add = [&](int info, CH_CacheData* c, bool isLoose) {
      const TPackedPoint* p = PointsOf(c);
      TUWindow e{p[0].x, p[0].y, p[0].x, p[0].y};
      for (int j = 1; j < c->Count; ++j)
        e = {std::min(e.XMin, p[j].x), std::min(e.YMin, p[j].y), std::max(e.XMax, p[j].x),
             std::max(e.YMax, p[j].y)};
      lines_.push_back({info, c->First, c->Last, c->Count, c->Type, isLoose, points_.size(), e});
      points_.insert(points_.end(), p, p + c->Count);
    };
    chains.ForEach([&](int info, CH_CacheData* c) { add(info, c, false); });
    loose.ForEach([&](int info, CH_CacheData* c) { add(info, c, true); });
    if (lines_.empty()) return;
    extent_ = lines_[0].Extent;
    for (const TLine& l : lines_)
      extent_ = {std::min(extent_.XMin, l.Extent.XMin), std::min(extent_.YMin, l.Extent.YMin),
                 std::max(extent_.XMax, l.Extent.XMax), std::max(extent_.YMax, l.Extent.YMax)};
    const double width = std::max(extent_.XMax - extent_.XMin, 1e-9);
    const double height = std::max(extent_.YMax - extent_.YMin, 1e-9);
    cell_ = std::sqrt(width * height / static_cast<double>(lines_.size()));
    columns_ = std::clamp(static_cast<int>(width / cell_) + 1, 1, 4096);
    rows_ = std::clamp(static_cast<int>(height / cell_) + 1, 1, 4096);
    buckets_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    for (std::size_t k = 0; k < lines_.size(); ++k)
      Cells(lines_[k].Extent, [&](std::vector<std::size_t>& bucket) { bucket.push_back(k); });
    seen_.assign(lines_.size(), 0);
  }

  // Every line whose extent meets the window, once.
  template <class F>
  void ForEachIn(const TUWindow& w, F&& f) {
    if (lines_.empty()) return;
    ++stamp_;
    Cells(w, [&](std::vector<std::size_t>& bucket) {
      for (const std::size_t k : bucket) {
        const TLine& l = lines_[k];
        if (seen_[k] == stamp_ || l.Extent.XMax < w.XMin || l.Extent.XMin > w.XMax ||
            l.Extent.YMax < w.YMin || l.Extent.YMin > w.YMax)
          continue;
        seen_[k] = stamp_;
        f(l);
      }
    });
  }

  const TPackedPoint* Points(const TLine& line) const { return points_.data() + line.Offset; }

private:
  template <class F>
  void Cells(const TUWindow& w, F&& f) {
    const auto column = [&](double x) {
      return std::clamp(static_cast<int>((x - extent_.XMin) / cell_), 0, columns_ - 1);
    };
    const auto row = [&](double y) {
      return std::clamp(static_cast<int>((y - extent_.YMin) / cell_), 0, rows_ - 1);
    };
    for (int r = row(w.YMin); r <= row(w.YMax); ++r)
      for (int c = column(w.XMin); c <= column(w.XMax); ++c)
        f(buckets_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(c)]);
  }

  std::vector<TLine> lines_;
  std::vector<TPackedPoint> points_;
  std::vector<std::vector<std::size_t>> buckets_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
  TUWindow extent_{};
  double cell_ = 1;
  int columns_ = 1, rows_ = 1;
};

class TFormingRun {
public:
  TFormingRun(TPrimitivePG* pg, const TUWindow& window, TProgressRun& progress,
              formatbank::TErrorMngrBase2* errors, const CPolygonFormer::PolygonFormed& hook,
              const CPolygonFormer::PolygonRefused& refused)
      : pg_(pg),
        layer_(*pg->Layer),
        window_(window),
        progress_(progress),
        errors_(errors),
        hook_(hook),
        refused_(refused) {}

  // The reads of the loading share the run's transaction too: outside one, every row read would
  // take and drop the database file's lock.
  int Run() {
    return InRunTransaction(*layer_.Get_Database(), [&] {
      LoadMarkers();
      if (progress_.Stopped()) return CPolygonFormer::kStopped;
      LoadChains();
      if (progress_.Stopped()) return CPolygonFormer::kStopped;
      PruneDanglingChains();
      if (progress_.Stopped()) return CPolygonFormer::kStopped;
      FindChainsUnderMarkers();
      lines_.Build(chains_, loose_);
      if (progress_.Stopped()) return CPolygonFormer::kStopped;
      return FormMarkers();
    });
  }

private:
  // --- loading ----------------------------------------------------------------------------------
  void LoadMarkers() {
    TFind find;
    for (bool hit = find.FindFirst(pg_, window_, kSearchInside, nullptr); hit;
         hit = find.FindNext()) {
      if (pg_->Get_IsFormed()) continue;
      progress_.Pulse();
      if (progress_.Stopped()) return;
      const TUPoint at = pg_->Get_Pos();
      const PG_MarkerData marker{static_cast<std::uint8_t>(pg_->Get_PGType()), at.x, at.y};
      markers_.Add(pg_->Get_Info(), pg_->Get_QuadWindow(), pg_->Get_UserIndex(),
                   Block(marker, static_cast<const std::uint8_t*>(nullptr), 0));
    }
  }

  void LoadChains() {
    TPrimitiveCH* ch = layer_.Get_CH();
    TFind find;
    std::vector<TUPoint> points;
    for (bool hit = find.FindFirst(ch, window_, kSearchInside, nullptr); hit;
         hit = find.FindNext()) {
      const int type = ch->Get_ChainType();
      if (type == kFreeWithoutNodes) continue;
      const int info = ch->Get_Info(), first = ch->Get_FirstPointNode(),
                last = ch->Get_LastPointNode();
      if (!LoadEndNodes(first, last)) {
        // An isolated line bounds nothing, but one drawn across a ring still splits its face.
        if (type != kFreeWithNodes) {
          ch->CopyPoints(points);
          const CH_CacheData head{static_cast<std::uint8_t>(type), first, last,
                                  static_cast<std::int32_t>(points.size())};
          loose_.Add(info, ch->Get_QuadWindow(), 0, Block(head, points.data(), points.size()));
        }
        continue;
      }
      if (type == kFreeWithNodes) {
        RemoveFromNode(first, info);
        RemoveFromNode(last, info);
        continue;
      }
      ch->CopyPoints(points);
      TSides& sides = sides_[info];
      for (std::size_t t = 0; t < sides.size(); ++t)
        sides[t] = ch->Get_ChainPGneighbours(static_cast<int>(t));
      const CH_CacheData head{static_cast<std::uint8_t>(type), first, last,
                              static_cast<std::int32_t>(points.size())};
      chains_.Add(info, ch->Get_QuadWindow(), ch->Get_UserIndex(),
                  Block(head, points.data(), points.size()));
      progress_.Pulse();
      if (progress_.Stopped()) return;
    }
  }

  // False refuses the chain: an end node row is missing, or the chain is an isolated open one.
  bool LoadEndNodes(int a, int b) {
    const bool newA = nodes_.Get(a) == nullptr, newB = a != b && nodes_.Get(b) == nullptr;
    if (!newA && !newB) return true;
    TPrimitiveND* nd = layer_.Get_ND();
    struct TNew {
      int Info;
      TQuadWindow Quad;
      int UserIndex;
      std::vector<std::uint8_t> Block;
      int Chains;
    };
    std::vector<TNew> made;
    std::vector<TChainInfo> entries;
    for (auto [info, isNew] : {std::pair{a, newA}, std::pair{b, newB}}) {
      if (!isNew) continue;
      if (!nd->FindRecord(info)) return false;
      nd->CopyChains(entries);
      const TUPoint at = nd->Get_Pos();
      const ND_CacheData head{at.x, at.y, static_cast<std::int32_t>(entries.size())};
      made.push_back({info, nd->Get_QuadWindow(), nd->Get_UserIndex(),
                      Block(head, entries.data(), entries.size()), head.Count});
    }
    if (made.size() == 2 && made[0].Chains == 1 && made[1].Chains == 1) return false;
    for (const TNew& n : made) nodes_.Add(n.Info, n.Quad, n.UserIndex, n.Block);
    return true;
  }

  void RemoveFromNode(int node, int chain) {
    ND_CacheData* n = nodes_.Get(node);
    if (!n) return;
    TChainInfo* e = EntriesOf(n);
    const int count = n->Count;
    const int at = static_cast<int>(
        std::find_if(e, e + count, [&](const TChainInfo& c) { return c.Chain == chain; }) - e);
    if (at == count) return;
    if (count == 1) {
      nodes_.Delete(node);
      return;
    }
    std::memmove(e + at, e + at + 1, sizeof(TChainInfo) * static_cast<std::size_t>(count - at - 1));
    n->Count = count - 1;
  }

  // The chain leaves the walk, but stays among the lines a ring must not be crossed by.
  void RemoveChain(int chain) {
    CH_CacheData* c = chains_.Get(chain);
    if (!c) return;
    const int first = c->First, last = c->Last;
    const TPackedPoint* p = PointsOf(c);
    TUWindow extent{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int j = 1; j < c->Count; ++j)
      extent = {std::min(extent.XMin, p[j].x), std::min(extent.YMin, p[j].y),
                std::max(extent.XMax, p[j].x), std::max(extent.YMax, p[j].y)};
    loose_.Add(chain, TTableOwner::WindToQuad(extent), 0,
               Block(*c, p, static_cast<std::size_t>(c->Count)));
    RemoveFromNode(first, chain);
    RemoveFromNode(last, chain);
    chains_.Delete(chain);
  }

  // A path of chains that ends in a free node bounds nothing: it goes, node by node.
  void PruneDanglingChains() {
    std::vector<int> nodes;
    nodes.reserve(static_cast<std::size_t>(nodes_.Count()));
    nodes_.ForEach([&](int info, ND_CacheData*) { nodes.push_back(info); });
    for (int node : nodes) {
      const ND_CacheData* n = nodes_.Get(node);
      if (!n || n->Count != 1) continue;
      int chain = EntriesOf(const_cast<ND_CacheData*>(n))[0].Chain;
      while (const CH_CacheData* c = chains_.Get(chain)) {
        const int other = c->First == node ? c->Last : c->First;
        RemoveChain(chain);
        node = other;
        ND_CacheData* next = nodes_.Get(node);
        if (!next || next->Count != 1) break;
        chain = EntriesOf(next)[0].Chain;
        progress_.Pulse();
        if (progress_.Stopped()) return;
      }
    }
  }

  // --- the crossings below every marker --------------------------------------------------------
  void FindChainsUnderMarkers() {
    markers_.ForEach([&](int info, PG_MarkerData* m) {
      PGUnderChains u{};
      u.Polygon = info;
      u.Marker = m;
      under_.push_back(u);
    });
    crossingY_.assign(under_.size() * (kHeldCrossings + 1), 0.0);
    // The markers in the order of their x, so that a segment visits only the markers over it.
    byX_.resize(under_.size());
    for (std::size_t i = 0; i < byX_.size(); ++i) byX_[i] = static_cast<int>(i);
    std::sort(byX_.begin(), byX_.end(), [&](int a, int b) { return X(a) < X(b); });
    chains_.ForEach([&](int info, CH_CacheData* c) {
      progress_.Pulse();
      const TPackedPoint* p = PointsOf(c);
      for (int j = 1; j < c->Count; ++j)
        if (p[j - 1].x != p[j].x) CrossSegment(info, *c, j);
    });
  }

  double X(int marker) const { return under_[static_cast<std::size_t>(marker)].Marker->X; }

  void CrossSegment(int chain, CH_CacheData& c, int j) {
    const TPackedPoint* p = PointsOf(&c);
    const TPackedPoint a = p[j - 1], b = p[j];
    const bool rising = a.x < b.x;
    const int hiAt = rising ? j : j - 1;
    const double loX = rising ? a.x : b.x, hiX = rising ? b.x : a.x;
    const bool hiIsEnd = hiAt == 0 || hiAt == c.Count - 1;
    const std::uint8_t side = a.x >= b.x ? 1 : 0;
    auto from =
        std::upper_bound(byX_.begin(), byX_.end(), loX, [&](double x, int m) { return x < X(m); });
    std::vector<std::size_t>& shifted = shifted_;
    shifted.clear();
    for (auto it = from; it != byX_.end() && X(*it) <= hiX; ++it) {
      PGUnderChains& u = under_[static_cast<std::size_t>(*it)];
      PG_MarkerData& m = *u.Marker;
      if (c.Type < m.Type) continue;
      if (m.Y < a.y && m.Y < b.y) continue;
      if (m.X == hiX && hiIsEnd) {
        m.X -= kShift;
        shifted.push_back(static_cast<std::size_t>(it - byX_.begin()));
      }
      const double yc = std::fabs(b.x - a.x) >= kShift
                            ? b.y - (b.y - a.y) * (b.x - m.X) / (b.x - a.x)
                            : std::min(std::max(b.y, a.y), m.Y);
      if (m.Y < yc) continue;
      Insert(static_cast<std::size_t>(*it), yc, chain, side);
    }
    // A moved marker goes back to its place in the x order.
    for (std::size_t at : shifted)
      for (; at > 0 && X(byX_[at - 1]) > X(byX_[at]); --at) std::swap(byX_[at - 1], byX_[at]);
  }

  // Nearest below the marker first; a crossing that would come after the last one held is dropped.
  void Insert(std::size_t marker, double yc, int chain, std::uint8_t side) {
    PGUnderChains& u = under_[marker];
    double* ys = &crossingY_[marker * (kHeldCrossings + 1)];
    int at = 0;
    while (at < u.Count && ys[at] >= yc) ++at;
    if (at >= kHeldCrossings) return;
    for (int k = u.Count; k > at; --k) {
      ys[k] = ys[k - 1];
      u.Chains[k] = u.Chains[k - 1];
      u.Sides[k] = u.Sides[k - 1];
    }
    ys[at] = yc;
    u.Chains[at] = chain;
    u.Sides[at] = side;
    if (u.Count < kHeldCrossings) ++u.Count;
  }

  // --- forming ---------------------------------------------------------------------------------
  int FormMarkers() {
    const std::size_t n = under_.size();
    for (std::size_t i = 0; i < n; ++i) {
      FormMarker(under_[i]);
      if (i % kProgressCadence != 0) continue;
      progress_.Set(Percent(static_cast<double>(i), static_cast<double>(n)));
      if (progress_.Stopped()) return CPolygonFormer::kStopped;
    }
    return CPolygonFormer::kDone;
  }

  void FormMarker(const PGUnderChains& u) {
    if (!TraceRing(u)) {
      Report(u.Polygon, kFormingError, kNoRing);
      return;
    }
    const std::uint8_t type = u.Marker->Type;
    // Lines that cross without a node there let the walk go round more than one face, or round a
    // face and over another line's part of it: the area of such a ring is no face's.
    const TRingOutline outline = RingOutline();
    if (const std::optional<TRingCrossing> crossing =
            TRingCrossings(outline, OtherLines(outline.Points, type)).Find()) {
      const std::string reason = CrossingReason(*crossing);
      Report(u.Polygon, std::string(kFormingError) + ": " + reason, reason);
      return;
    }
    TPolygonWrite write(layer_);
    if (!SidesFree(type)) {
      write.Cancel();
      Report(u.Polygon, kFormingError, kSideTaken);
      return;
    }
    StartRingWhereItsOutlineJoins();
    if (!StoreRing(u.Polygon) || !SetNeighbours(u.Polygon, type)) {
      write.Cancel();
      Report(u.Polygon, kFormingError, kNotStored);
      return;
    }
    // Storing the ring left the polygon table on the polygon.
    if (hook_) hook_(pg_);
    write.Apply();
    TakeSides(u.Polygon, type);
  }

  static std::string CrossingReason(const TRingCrossing& crossing) {
    char reason[384];
    const char* text = crossing.Kind == TCrossingKind::Own     ? kSelfCrossing
                       : crossing.Kind == TCrossingKind::Other ? kCrossedRing
                                                               : kSplitRing;
    std::snprintf(reason, sizeof reason, text, crossing.At.x, crossing.At.y);
    return reason;
  }

  void Report(int polygon, const std::string& text, const std::string& reason) {
    if (errors_) errors_->AddGraphError(0, 0, layer_.LID, text, kCritical);
    if (refused_) refused_(polygon, reason);
  }

  // --- the walk ----------------------------------------------------------------------------------
  bool TraceRing(const PGUnderChains& u) {
    const std::uint8_t t = u.Marker->Type;
    const int bound = 2 * chains_.Count();
    for (int h = 0; h < u.Count; ++h) {
      ring_.clear();
      const int s = u.Chains[h];
      const std::uint8_t ss = u.Sides[h];
      const CH_CacheData* start = chains_.Get(s);
      if (!start) break;
      if (start->Type < t) continue;
      const int startExit = ss == 1 ? start->Last : start->First;
      int c = s, arrival = 0;
      std::uint8_t d = ss;
      bool found = false;
      for (int k = 1; k <= bound; ++k) {
        const CH_CacheData* cur = chains_.Get(c);
        if (!cur) {
          ring_.clear();
          return false;
        }
        std::optional<int> next;
        if (cur->First == cur->Last) {
          if (c != s) break;
          ring_.push_back({c, d});
          next = c;
        } else {
          if (k > 1) d = arrival == cur->Last ? 0 : 1;
          ring_.push_back({c, d});
          arrival = d == 1 ? cur->Last : cur->First;
          next = NextChain(c, arrival, t);
          if (!next) break;
        }
        if (*next == s) {
          if (k > 1 && startExit == arrival) break;
          found = MarkerInside(*u.Marker);
          break;
        }
        c = *next;
      }
      // A chain walked out and back (a bridge to an island, a line that ends inside the face)
      // takes with it all between its passes, as polygon forming does it.
      if (found && CutChainsWalkedTwice() && MarkerInside(*u.Marker)) return true;
    }
    ring_.clear();
    return false;
  }

  // False when nothing of the ring is left.
  bool CutChainsWalkedTwice() {
    cut_.clear();
    for (std::size_t i = 0; i < ring_.size();) {
      const auto later =
          std::find_if(ring_.begin() + static_cast<std::ptrdiff_t>(i) + 1, ring_.end(),
                       [&](const TRingStep& s) { return s.Chain == ring_[i].Chain; });
      if (later == ring_.end()) {
        ++i;
        continue;
      }
      for (auto step = ring_.begin() + static_cast<std::ptrdiff_t>(i); step != later + 1; ++step)
        cut_.push_back(step->Chain);
      ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(i), later + 1);
    }
    std::sort(cut_.begin(), cut_.end());
    return !ring_.empty();
  }

  // The ring's points in its order, without the point two chains share written twice.
  TRingOutline RingOutline() {
    TRingOutline outline;
    std::vector<TUPoint>& points = outline.Points;
    for (const TRingStep& step : ring_) {
      CH_CacheData* c = chains_.Get(step.Chain);
      if (!c) continue;
      const TPackedPoint* p = PointsOf(c);
      for (int j = 0; j < c->Count; ++j) {
        const TPackedPoint q = p[step.Side == 1 ? j : c->Count - 1 - j];
        const bool node = j == 0 || j == c->Count - 1;
        if (points.empty() || points.back().x != q.x || points.back().y != q.y) {
          points.push_back({q.x, q.y});
          outline.Nodes.push_back(node);
        } else if (node) {
          outline.Nodes.back() = true;
        }
      }
    }
    return outline;
  }

  // The chains near the outline that could bound the marker's face and are no part of its ring.
  std::vector<TOtherLine> OtherLines(const std::vector<TUPoint>& outline, std::uint8_t type) {
    std::vector<TOtherLine> others;
    if (outline.empty()) return others;
    TUWindow extent{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const TUPoint& p : outline)
      extent = {std::min(extent.XMin, p.x), std::min(extent.YMin, p.y), std::max(extent.XMax, p.x),
                std::max(extent.YMax, p.y)};
    std::vector<std::int32_t> own;
    for (const TRingStep& step : ring_) own.push_back(step.Chain);
    std::sort(own.begin(), own.end());
    // The walk turns at a node into every chain there that goes into the face, but those it went
    // out along and back: only they, and the lines that bound no ring, may go in at a node.
    lines_.ForEachIn(extent, [&](const TLineGrid::TLine& line) {
      if (line.Type < type ||
          (!line.Loose && std::binary_search(own.begin(), own.end(), line.Info)))
        return;
      const bool inner = line.Loose || std::binary_search(cut_.begin(), cut_.end(), line.Info);
      others.push_back({lines_.Points(line), line.Count, line.First, line.Last, inner});
    });
    return others;
  }

  // The chain leaving node n with the smallest turn from the arriving chain c. Lines that leave a
  // node a hair apart are two lines, each bounding the sliver between them: every turn counts but
  // none at all, and the angles are compared as stored. Where nothing of the marker's type leaves
  // the node but closed chains hanging there, the arriving line ends inside the face (a spike
  // reaching an island's node): the walk turns back along it, and the chain walked twice is cut.
  std::optional<int> NextChain(int c, int node, std::uint8_t t) {
    ND_CacheData* n = nodes_.Get(node);
    if (!n) return std::nullopt;
    const TChainInfo* e = EntriesOf(n);
    const int count = n->Count;
    int i = 0;
    while (i < count && e[i].Chain != c) ++i;
    if (i == count) return std::nullopt;
    auto angle = [](double radians) { return radians < 0 ? radians + kFullTurn : radians; };
    const double a = angle(e[i].Angle);
    double best = kFullTurn;
    int candidate = -1;
    for (int j = 0; j < count; ++j) {
      if (j == i) continue;
      const CH_CacheData* other = chains_.Get(e[j].Chain);
      if (!other) return std::nullopt;
      if (other->Type < t) continue;
      double diff = angle(e[j].Angle) - a;
      if (diff == 0) continue;
      if (diff < 0) diff += kFullTurn;
      if (!(diff < best)) continue;
      if (j + 1 < count && e[j + 1].Chain == e[j].Chain) {
        ++j;
        continue;
      }
      best = diff;
      candidate = j;
    }
    if (candidate < 0) return c;
    return e[candidate].Chain;
  }

  // Crossings of the ray from the marker towards larger x with the ring's segments: odd is inside.
  // A ring chain gone from the index leaves the marker outside.
  bool MarkerInside(const PG_MarkerData& m) {
    int crossings = 0;
    for (const TRingStep& step : ring_) {
      CH_CacheData* c = chains_.Get(step.Chain);
      if (!c) return false;
      const TPackedPoint* p = PointsOf(c);
      for (int j = 1; j < c->Count; ++j) {
        const TPackedPoint a = p[j - 1], b = p[j];
        const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
        const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
        if (!(minY <= m.Y && m.Y < maxY && m.X < maxX)) continue;
        if (m.X <= minX || (std::fabs(b.y - a.y) > kFlatRise &&
                            b.x - (b.x - a.x) * (b.y - m.Y) / (b.y - a.y) > m.X))
          ++crossings;
      }
    }
    return crossings % 2 == 1;
  }

  // --- writing ---------------------------------------------------------------------------------
  // Every chain of the ring must have the side the polygon takes free for its type; a marker is
  // formed whole or not at all. The sides are the ones read with the chains and those the run gave.
  bool SidesFree(std::uint8_t type) {
    for (const TRingStep& step : ring_) {
      const auto at = sides_.find(step.Chain);
      if (at == sides_.end()) return false;
      const TNeighbourPGs pair = at->second.at(type);
      if ((step.Side == 1 ? pair.Right : pair.Left) != 0) return false;
    }
    return true;
  }

  void TakeSides(int polygon, std::uint8_t type) {
    for (const TRingStep& step : ring_) {
      TNeighbourPGs& pair = sides_[step.Chain].at(type);
      (step.Side == 1 ? pair.Right : pair.Left) = polygon;
    }
  }

  // The stored outline joins the ring's chains from the end of the first as stored, and turns the
  // first round when the second does not meet that end. A first chain walked against its direction
  // whose next chain meets both its ends (a ring round a hole that touches it at a node passes the
  // node twice) would start the outline at the wrong node: the ring starts at a chain that leaves
  // no doubt, where there is one.
  void StartRingWhereItsOutlineJoins() {
    const auto clear = [&](std::size_t k) {
      if (ring_[k].Side == 1) return true;
      const CH_CacheData* chain = chains_.Get(ring_[k].Chain);
      const CH_CacheData* next = chains_.Get(ring_[(k + 1) % ring_.size()].Chain);
      return chain && next && next->First != chain->Last && next->Last != chain->Last;
    };
    for (std::size_t k = 0; k < ring_.size(); ++k)
      if (clear(k)) {
        std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(k), ring_.end());
        return;
      }
  }

  bool StoreRing(int polygon) {
    PlnPolygon_cl outline(0, 1, kOutlinePrecision, kOutlineDistance, kOutlineColinear);
    PlanePnt_stArr& points = outline.DataRef();
    points.SetGrowth(kOutlineGrowth);
    std::vector<std::int32_t> list;
    list.reserve(ring_.size());
    for (const TRingStep& step : ring_) {
      CH_CacheData* c = chains_.Get(step.Chain);
      if (!c) return false;
      const TPackedPoint* p = PointsOf(c);
      for (int j = 0; j < c->Count; ++j) {
        const TPackedPoint q = p[step.Side == 1 ? j : c->Count - 1 - j];
        points.Add({q.x, q.y});
      }
      list.push_back(step.Chain);
    }
    const PlaneBox_cl box(points, kShift);
    const TUWindow window{box.NXMU_GetXmin(), box.NXMU_GetYmin(), box.NXMU_GetXmax(),
                          box.NXMU_GetYmax()};
    // The area of the ring's own points, as polygon forming takes it: leaving out the vertices
    // within the outline's tolerances of a straight line would change it by up to the tolerance
    // times the ring's length.
    if (!pg_->FindRecord(polygon)) return false;
    PG_SetCHs(pg_, list, outline.NXMU_Area(), window);
    return true;
  }

  bool SetNeighbours(int polygon, std::uint8_t type) {
    TPrimitiveCH* ch = layer_.Get_CH();
    for (const TRingStep& step : ring_) {
      const int code = step.Side == 1 ? CH_SetRightPG(ch, step.Chain, type, polygon)
                                      : CH_SetLeftPG(ch, step.Chain, type, polygon);
      if (code != 0) return false;
    }
    return true;
  }

  TPrimitivePG* pg_;
  TLayer& layer_;
  const TUWindow& window_;
  TProgressRun& progress_;
  formatbank::TErrorMngrBase2* errors_;
  const CPolygonFormer::PolygonFormed& hook_;
  const CPolygonFormer::PolygonRefused& refused_;
  TIndex<CH_CacheData> chains_;
  TIndex<CH_CacheData> loose_;  // chains that bound no ring: isolated, or pruned as dangling
  TLineGrid lines_;             // both, filed by place for the look round a ring
  TIndex<ND_CacheData> nodes_;
  TIndex<PG_MarkerData> markers_;
  std::vector<PGUnderChains> under_;
  std::vector<double> crossingY_;
  std::vector<int> byX_;
  std::vector<std::size_t> shifted_;
  std::vector<TRingStep> ring_;
  std::vector<std::int32_t> cut_;  // the chains the walk went out along and back, sorted
  using TSides = std::array<TNeighbourPGs, kSideTypes>;
  std::unordered_map<int, TSides> sides_;
};

// A formed polygon of the surrounding pass: its window, its full area (the outline's) and, once
// a test needed it, its outline.
struct PG_CalcData {
  TQuadWindow Quad;
  std::vector<PlanePnt_st> Outline;
  double Best;
  double Area;
  std::int32_t Polygon;
  std::int32_t Surrounding;
  std::uint8_t Type;
};

// The surrounding pass over the formed polygons of a window: each polygon P offers itself to the
// polygons whose ring lies in its own, the smallest containing one winning. The area moved off
// P is the nested polygon's full one, so that P keeps its outline less the outlines nested in it.
class TSurroundingRun {
public:
  TSurroundingRun(TPrimitivePG* pg, const TUWindow& window, TProgressRun& progress)
      : pg_(pg),
        layer_(*pg->Layer),
        window_(window),
        progress_(progress),
        range_(3.0 * layer_.Get_CH()->GetPrimitivesCount()) {}

  void Run() {
    InRunTransaction(*layer_.Get_Database(), [&] {
      ListFormed();
      FindSurrounding();
      Write();
      return CPolygonFormer::kDone;
    });
  }

private:
  void Step() {
    if (++steps_ % kProgressCadence == 0) progress_.Set(Percent(steps_, range_));
  }

  void ListFormed() {
    TFind find;
    for (bool hit = find.FindFirst(pg_, window_, kSearchInside, nullptr); hit;
         hit = find.FindNext()) {
      if (!pg_->Get_IsFormed()) continue;
      PG_CalcData e{pg_->Get_QuadWindow(),
                    {},
                    kNoSurrounding,
                    pg_->Get_FullArea(),
                    pg_->Get_Info(),
                    0,
                    static_cast<std::uint8_t>(pg_->Get_PGType())};
      // A row without its full area: the outline gives it.
      if (!(e.Area > 0)) {
        e.Outline = CurrentOutline();
        e.Area = std::fabs(PlnPolyline_cl::NXMU_Area(static_cast<std::int32_t>(e.Outline.size()),
                                                     e.Outline.data()));
      }
      list_.push_back(std::move(e));
      Step();
    }
    byX_.resize(list_.size());
    for (std::size_t i = 0; i < byX_.size(); ++i) byX_[i] = i;
    std::sort(byX_.begin(), byX_.end(), [&](std::size_t a, std::size_t b) {
      return list_[a].Quad.XMin < list_[b].Quad.XMin;
    });
  }

  void FindSurrounding() {
    for (PG_CalcData& outer : list_) {
      const TQuadWindow box = outer.Quad;
      std::optional<PlnPolygon_cl> ring;
      auto from =
          std::lower_bound(byX_.begin(), byX_.end(), box.XMin,
                           [&](std::size_t e, std::int32_t x) { return list_[e].Quad.XMin < x; });
      for (auto it = from; it != byX_.end() && list_[*it].Quad.XMin <= box.XMax; ++it) {
        PG_CalcData& e = list_[*it];
        if (e.Type != outer.Type || e.Polygon == outer.Polygon) continue;
        if (e.Area >= outer.Area || e.Best <= outer.Area || !Within(e.Quad, box)) continue;
        if (!ring) ring = Ring(OutlineOf(outer));
        if (!RingInside(OutlineOf(e), *ring)) continue;
        e.Surrounding = outer.Polygon;
        e.Best = outer.Area;
      }
      Step();
    }
  }

  // The windows are whole units rounded outward: a ring in another has its window in the other's.
  static bool Within(const TQuadWindow& inner, const TQuadWindow& outer) {
    return inner.XMin >= outer.XMin && inner.XMax <= outer.XMax && inner.YMin >= outer.YMin &&
           inner.YMax <= outer.YMax;
  }

  std::vector<PlanePnt_st> CurrentOutline() {
    const TUPoint* points = pg_->Get_PolygonPointsPtr();
    std::vector<PlanePnt_st> outline(static_cast<std::size_t>(pg_->Get_PolygonPointsCount()));
    for (std::size_t i = 0; i < outline.size(); ++i) outline[i] = {points[i].x, points[i].y};
    return outline;
  }
  const std::vector<PlanePnt_st>& OutlineOf(PG_CalcData& e) {
    if (e.Outline.empty() && pg_->FindRecord(e.Polygon)) e.Outline = CurrentOutline();
    return e.Outline;
  }

  static PlnPolygon_cl Ring(const std::vector<PlanePnt_st>& outline) {
    PlnPolygon_cl ring(0, 1, kOutlinePrecision, kOutlineDistance, kOutlineColinear);
    for (const PlanePnt_st& p : outline) ring.NXMU_Add(p);
    return ring;
  }

  // Whether the outline lies in the ring: no vertex, nor the middle of a side, is outside it, and
  // one is inside. The rings of a layer meet only at their chains, so a ring that touches the other
  // from outside has a side outside it, and one whose points all lie on the other's outline is a
  // hole the other's walk went round, already out of its area.
  static bool RingInside(const std::vector<PlanePnt_st>& points, const PlnPolygon_cl& ring) {
    bool inside = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PlanePnt_st& a = points[i];
      const PlanePnt_st& b = points[(i + 1) % points.size()];
      for (const PlanePnt_st& q : {a, PlanePnt_st{(a.x + b.x) / 2, (a.y + b.y) / 2}}) {
        const int where = ring.NXMU_PntInPolygon(q);
        if (where == 0) return false;
        inside |= where == 1;
      }
    }
    return inside;
  }

  void Write() {
    for (const PG_CalcData& e : list_) {
      if (e.Best < kSurroundingFound && e.Best > e.Area) WriteSurrounding(e);
      Step();
    }
  }

  // The inner polygon's chains that have it on one side and nothing on the other get the
  // surrounding polygon there.
  void WriteSurrounding(const PG_CalcData& e) {
    if (!pg_->FindRecord(e.Polygon)) return;
    const int old = pg_->Get_SurroundPG();
    const std::vector<std::int32_t> chains(pg_->Get_ChainsPtr(),
                                           pg_->Get_ChainsPtr() + pg_->Get_ChainsCount());
    TPolygonWrite write(layer_);
    PG_SetSurrPG(pg_, e.Polygon, e.Area, old, e.Surrounding);
    TPrimitiveCH* ch = layer_.Get_CH();
    for (std::int32_t chain : chains) {
      if (!ch->FindRecord(chain)) continue;
      const TNeighbourPGs pair = ch->Get_ChainPGneighbours(e.Type);
      if (pair.Left == e.Polygon && pair.Right == 0)
        CH_SetRightPG(ch, chain, e.Type, e.Surrounding);
      else if (pair.Right == e.Polygon && pair.Left == 0)
        CH_SetLeftPG(ch, chain, e.Type, e.Surrounding);
    }
    write.Apply();
  }

  TPrimitivePG* pg_;
  TLayer& layer_;
  const TUWindow& window_;
  TProgressRun& progress_;
  const double range_;
  int steps_ = 0;
  std::vector<PG_CalcData> list_;
  std::vector<std::size_t> byX_;
};

}  // namespace

int CPolygonFormer::FormPolygons(TPrimitivePG* polygons, const TUWindow& window) {
  if (polygons->GetPrimitivesCount() == 0) return kDone;
  TLayer& layer = *polygons->Layer;
  if (layer.Get_CH()->GetPrimitivesCount() == 0) return kFailed;
  try {
    TProgressRun progress(progress_, true);
    TDirectWrite direct(layer);
    TFormingRun run(polygons, window, progress, errors_, polygonFormed_, polygonRefused_);
    return run.Run();
  } catch (...) {
    return kFailed;
  }
}

int CPolygonFormer::SetSurroundingPolygons(TPrimitivePG* polygons, const TUWindow& window) {
  TProgressRun progress(progress_, false);
  TSurroundingRun(polygons, window, progress).Run();
  progress.Set(kPercent);
  return kDone;
}
