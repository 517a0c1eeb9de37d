// Forming and nesting on in-memory copies of a window's chains, nodes and markers.
#include "shapecore/cached_forming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "layerstore/cache_manager.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "planemath/polygon.h"
#include "shapecore/chain_graph.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/ring_tracer.h"

namespace {

// A marker keeps at most this many crossings below it.
constexpr std::size_t kMaxCrossings = 19;
// A marker exactly below a chain end is moved this far to the left, so that its vertical meets
// one of the two chains at the end, not both.
constexpr double kEndShift = 1e-6;
// Below this the difference of two directions at a node is no turn.
constexpr float kSameAngle = 1e-4f;
// Neither type reaches chains_, so no ring holds such a chain; one of the second type still has
// its nodes read first.
constexpr int kFreeLine = 255, kNodesOnly = 254;
// The type a chain that bounds no polygon is kept under: below every polygon type.
constexpr int kNoPolygonType = -1;

struct TCachedChain {
  int Type;
  int First, Last;
  std::vector<PlanePnt_st> Points;
};

// One place where the vertical through a marker meets a chain at or below it. Side also serves as
// the first flag of the walk: a segment running leftwards below the marker has the marker on its
// right, so 1 means that the chain is followed in its own order.
struct TRayCrossing {
  double Y;
  int Chain;
  int Side;  // 1: the segment runs from right to left in the chain's order
};

// An unformed marker with the chains its ring may start from. At is a working position:
// FindCrossings can shift it, and ContainsMarker then tests the shifted place.
struct TMarker {
  int Info;
  int Type;
  PlanePnt_st At;
  std::vector<TRayCrossing> Crossings;  // highest first
};

// The chain record of a store: type, first node, last node, point count, points.
std::vector<std::uint8_t> EncodeChain(const TCachedChain& c) {
  const std::int32_t n = static_cast<std::int32_t>(c.Points.size());
  std::vector<std::uint8_t> data(1 + 3 * sizeof(std::int32_t) + n * sizeof(PlanePnt_st));
  std::uint8_t* p = data.data();
  *p++ = static_cast<std::uint8_t>(c.Type);
  for (std::int32_t v :
       {static_cast<std::int32_t>(c.First), static_cast<std::int32_t>(c.Last), n}) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
  }
  std::memcpy(p, c.Points.data(), n * sizeof(PlanePnt_st));
  return data;
}

// Visits every chain lying inside the window with its row read.
template <class F>
void ForEachChainInside(TPrimitiveCH& ch, const TUWindow& window, F&& visit) {
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, kSearchInside, nullptr); hit; hit = find.FindNext()) {
    const int n = ch.Get_PointsCount();
    const TUPoint* p = ch.Get_PointsPtr();
    TCachedChain c{ch.Get_ChainType(), ch.Get_FirstPointNode(), ch.Get_LastPointNode(), {}};
    c.Points.assign(p, p + n);
    visit(ch.Get_Info(), ch.Get_QuadWindow(), ch.Get_UserIndex(), std::move(c));
  }
}

float Normalized(float a) {
  constexpr float kFull = 2 * std::numbers::pi_v<float>;
  // fmod keeps the sign of its first operand, so a negative angle gets one full turn added here:
  // -90 degrees becomes 270.
  a = std::fmod(a, kFull);
  return a < 0 ? a + kFull : a;
}

// One run over one window. The order of the stages matters: crossings are sought only among chains
// left after the cutting, and rings start only from crossings. After the cutting neither chains_
// nor nodes_ changes, so pointers into them stay valid while rings are traced and stored. Loading
// happens before the operation is opened.
class TCachedForming {
public:
  TCachedForming(TPrimitivePG& pg, const TUWindow& window)
      : pg_(pg), layer_(*pg.Layer), window_(window) {}

  int Run() {
    LoadMarkers();
    if (markers_.empty()) return 0;
    LoadChains();
    if (chains_.empty()) return 1;
    PruneDanglingChains();
    FindCrossings();
    return RunOperation(layer_, GroupRule::Always, engine_error::kSystem, &pg_, [&] {
      bool tooLong = false;
      for (TMarker& m : markers_) {
        try {
          if (const std::optional<TRing> ring = Trace(m)) StoreInOwnStep(m, *ring);
        } catch (const Exception& e) {
          if (e.HelpContext() != engine_error::kRingTooLong) throw;
          tooLong = true;
        }
      }
      return tooLong ? engine_error::kRingTooLong : 0;
    });
  }

private:
  struct TRing {
    std::vector<int> Chains;
    std::vector<std::uint8_t> Flags;
  };

  void LoadMarkers() {
    TFind find;
    for (bool hit = find.FindFirst(&pg_, window_, kSearchInside, nullptr); hit;
         hit = find.FindNext())
      if (!pg_.Get_IsFormed()) {
        const TUPoint p = pg_.Get_Pos();
        markers_.push_back({pg_.Get_Info(), pg_.Get_PGType(), p, {}});
      }
  }

  // True when the node is in the node store, read from its table when first asked.
  bool ReadNode(TPrimitiveND& nd, int node, bool& readNow) {
    readNow = false;
    if (nodes_.contains(node)) return true;
    if (!nd.FindRecord(node)) return false;
    std::vector<TChainInfo>& items = nodes_[node];
    // The list takes every chain at the node, even one reaching out of the window. Such a chain
    // has no entry in chains_, and that is how NextCachedChain notices a gap.
    for (int i = 0; i < nd.Get_ChainsCount(); ++i) items.push_back(nd.Get_Chains(i));
    readNow = true;
    return true;
  }

  void RemoveItems(int node, int chain) {
    const auto at = nodes_.find(node);
    if (at == nodes_.end()) return;
    std::erase_if(at->second, [&](const TChainInfo& i) { return i.Chain == chain; });
  }

  void LoadChains() {
    TPrimitiveND& nd = *layer_.Get_ND();
    ForEachChainInside(*layer_.Get_CH(), window_,
                       [&](int info, const TQuadWindow&, int, TCachedChain c) {
                         if (c.Type == kFreeLine) return;
                         // As in the first forming, types above the highest bounding type bound no
                         // polygon.
                         if (c.Type > kHighestBoundingType && c.Type != kNodesOnly)
                           c.Type = kNoPolygonType;
                         bool firstNew = false, lastNew = false;
                         if (!ReadNode(nd, c.First, firstNew) || !ReadNode(nd, c.Last, lastNew))
                           return;
                         const auto alone = [&](int node) {
                           const auto& items = nodes_[node];
                           return items.size() == 1 && items[0].Chain == info;
                         };
                         // Passes over a chain that stands free at both ends. A closed chain is
                         // not caught here: its second lookup finds the node already stored, so
                         // lastNew is false.
                         if (firstNew && lastNew && alone(c.First) && alone(c.Last)) return;
                         if (c.Type == kNodesOnly) {
                           // Left in the lists, the chain would be missing from chains_ and make
                           // NextCachedChain give up at the node. If First equals Last and the
                           // list is emptied, the second pass only creates an empty entry and
                           // erases it again.
                           for (int node : {c.First, c.Last}) {
                             RemoveItems(node, info);
                             if (nodes_[node].empty()) nodes_.erase(node);
                           }
                           return;
                         }
                         // FindCrossings goes by this search order, which the unordered map does
                         // not keep, so crossings of equal height are ranked by it.
                         order_.push_back(info);
                         chains_.emplace(info, std::move(c));
                       });
  }

  // Cuts off chains that end at a node of no other chain, and what hangs on them in turn.
  void PruneDanglingChains() {
    std::vector<int> ends;
    for (const auto& [node, items] : nodes_)
      if (items.size() == 1) ends.push_back(node);
    for (int node : ends) {
      for (auto at = nodes_.find(node); at != nodes_.end() && at->second.size() == 1;) {
        const int chain = at->second[0].Chain;
        const auto c = chains_.find(chain);
        at->second.clear();
        if (c == chains_.end()) break;
        const int other = c->second.First == node ? c->second.Last : c->second.First;
        RemoveItems(c->second.First, chain);
        RemoveItems(c->second.Last, chain);
        chains_.erase(c);
        at = nodes_.find(other);
      }
    }
  }

  // One pass over every segment for every marker: markers sorted by x meet only the segments
  // whose x range holds them.
  void FindCrossings() {
    std::vector<std::size_t> byX(markers_.size());
    for (std::size_t i = 0; i < byX.size(); ++i) byX[i] = i;
    std::ranges::sort(byX, {}, [&](std::size_t i) { return markers_[i].At.x; });
    for (int info : order_) {
      const auto c = chains_.find(info);
      if (c == chains_.end()) continue;
      const std::vector<PlanePnt_st>& p = c->second.Points;
      for (std::size_t s = 0; s + 1 < p.size(); ++s) {
        const PlanePnt_st& a = p[s];
        const PlanePnt_st& b = p[s + 1];
        if (a.x == b.x) continue;
        const bool rightToLeft = a.x > b.x;
        const PlanePnt_st& left = rightToLeft ? b : a;
        const PlanePnt_st& right = rightToLeft ? a : b;
        const bool rightIsEnd = (rightToLeft ? s == 0 : s + 2 == p.size());
        auto from = std::ranges::lower_bound(byX, left.x, {},
                                             [&](std::size_t i) { return markers_[i].At.x; });
        for (; from != byX.end() && markers_[*from].At.x <= right.x + kEndShift; ++from) {
          TMarker& m = markers_[*from];
          // Chains of a lower type than the marker do not bound its polygon, and a segment wholly
          // above the marker cannot meet the vertical going down.
          if (c->second.Type < m.Type || std::min(a.y, b.y) > m.At.y) continue;
          // The range is open on the left and closed on the right, so a vertex between two
          // segments counts once: with segments over 0 to 5 and 5 to 10, a marker at x = 5 meets
          // only the first.
          if (!(m.At.x > left.x && m.At.x <= right.x)) continue;
          if (m.At.x == right.x && rightIsEnd) {
            // Changes the marker itself, so later segments see the new place: below a chain end at
            // x = 10 it goes on with 9.999999. If the segment is narrower than the shift, the next
            // test passes it over.
            m.At.x -= kEndShift;
            if (!(m.At.x > left.x)) continue;
          }
          const double dx = right.x - left.x;
          // For a segment narrower than 1e-6 the division would magnify rounding errors, so its
          // upper end is taken, capped at the marker's height. Otherwise the height is
          // interpolated: from (0, 0) to (10, 5), a marker at x = 4 gives 2.
          const double y = std::abs(dx) < 1e-6
                               ? std::min(std::max(a.y, b.y), m.At.y)
                               : left.y + (right.y - left.y) * (m.At.x - left.x) / dx;
          if (y <= m.At.y) Insert(m, {y, info, rightToLeft ? 1 : 0});
        }
      }
    }
  }

  static void Insert(TMarker& m, const TRayCrossing& x) {
    // The new crossing goes in before the first lower one, so equal heights keep their order of
    // arrival: 4 put into 5, 4, 3 lands after the old 4. Past the limit the lowest is dropped, the
    // one Trace would try last.
    auto at = std::ranges::find_if(m.Crossings, [&](const TRayCrossing& c) { return c.Y < x.Y; });
    m.Crossings.insert(at, x);
    if (m.Crossings.size() > kMaxCrossings) m.Crossings.pop_back();
  }

  const TCachedChain* Cached(int chain) const {
    const auto c = chains_.find(chain);
    return c == chains_.end() ? nullptr : &c->second;
  }

  // The chain after `arriving` at the node turning right, or 0.
  int NextCachedChain(int node, int arriving, int type) const {
    // Takes the smallest turn measured from the arriving chain's angle. With that chain at 270
    // degrees and others at 0 and 180, the turns are 90 and 270, so the chain at 0 is chosen.
    const auto n = nodes_.find(node);
    if (n == nodes_.end()) return 0;
    const std::vector<TChainInfo>& items = n->second;
    const auto first = std::ranges::find(items, arriving, &TChainInfo::Chain);
    if (first == items.end()) return 0;
    const float a0 = Normalized(static_cast<float>(first->Angle));
    float best = 2 * std::numbers::pi_v<float>;
    int found = 0;
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (items.begin() + static_cast<std::ptrdiff_t>(j) == first) continue;
      const TCachedChain* c = Cached(items[j].Chain);
      // A chain at this node that is not in the store ends the search even if another would do,
      // because it might be the right turn itself. Its type is unknown here, so this test precedes
      // the type test.
      if (!c) return 0;
      if (c->Type < type) continue;
      const float d = static_cast<float>(items[j].Angle) - a0;
      if (std::abs(d) < kSameAngle) continue;
      const float turn = Normalized(d);
      if (turn < best) {
        // Both ends of a closed chain at the node: neither is a way on.
        if (j + 1 < items.size() && items[j + 1].Chain == items[j].Chain) {
          ++j;
          continue;
        }
        best = turn;
        found = items[j].Chain;
      }
    }
    return found;
  }

  std::optional<TRing> Trace(const TMarker& m) const {
    // The nearest chain may belong to something lying below the marker, such as an island, whose
    // ring closes without holding the marker. The next crossing down is then tried.
    for (const TRayCrossing& x : m.Crossings) {
      const TCachedChain* start = Cached(x.Chain);
      if (!start || start->Type < m.Type) continue;
      TRing ring;
      const std::optional<bool> closed = Walk(m, x, ring);
      if (!closed.has_value()) return std::nullopt;  // a chain of the walk is not cached
      if (*closed && ContainsMarker(m, ring)) return ring;
    }
    return std::nullopt;
  }

  // Walks from the crossing's chain keeping the polygon on the right: true when back at the start
  // chain, false when the walk fails, empty when a chain of it is missing from the store.
  std::optional<bool> Walk(const TMarker& m, const TRayCrossing& x, TRing& ring) const {
    const int c0 = x.Chain;
    int current = c0, flag = x.Side, arrivedAt = 0, startLeaving = 0;
    for (int step = 0;; ++step) {
      const TCachedChain* c = Cached(current);
      if (!c) return std::nullopt;
      // A closed chain is a whole ring by itself when the walk starts on it. Reached from another
      // chain it leads nowhere, so the walk fails.
      if (c->First == c->Last) {
        if (current != c0) return false;
        ring = {{current}, {static_cast<std::uint8_t>(flag)}};
        return true;
      }
      // Arriving at the last node means following the chain backwards, hence 0. On the first step
      // the crossing's side stands.
      if (step > 0) flag = arrivedAt == c->Last ? 0 : 1;
      // Checked before adding, so a ring holds at most kRingLimit chains. This also ends a walk
      // that circles without meeting its start chain; Run catches the throw for each marker.
      if (static_cast<int>(ring.Chains.size()) >= kRingLimit)
        engine_error::Throw(engine_error::kRingTooLong);
      ring.Chains.push_back(current);
      ring.Flags.push_back(static_cast<std::uint8_t>(flag));
      const int leaving = flag == 1 ? c->Last : c->First;
      if (step == 0) startLeaving = leaving;
      const int next = NextCachedChain(leaving, current, m.Type);
      if (next == 0) return false;
      // Coming back counts only at the start chain's other end. With A from node 1 to 2 and B from
      // 2 to 1, the walk leaves A at 2 and B at 1, so the ring closes. Meeting A again at node 2
      // would mean following it backwards, and the walk fails.
      if (next == c0) return !(step > 0 && leaving == startLeaving);
      arrivedAt = leaving;
      current = next;
    }
  }

  // Even-odd test of a ray from the marker towards +x over the ring's segments.
  bool ContainsMarker(const TMarker& m, const TRing& ring) const {
    int count = 0;
    for (int chain : ring.Chains) {
      const TCachedChain* c = Cached(chain);
      if (!c) return false;
      for (std::size_t s = 0; s + 1 < c->Points.size(); ++s) {
        const PlanePnt_st& a = c->Points[s];
        const PlanePnt_st& b = c->Points[s + 1];
        if (std::max(a.x, b.x) <= m.At.x) continue;
        const PlanePnt_st& low = a.y <= b.y ? a : b;
        const PlanePnt_st& high = a.y <= b.y ? b : a;
        // The lower end counts and the upper does not, so a vertex at the marker's height between
        // two rising segments is counted once, and a level segment not at all.
        if (!(m.At.y >= low.y && m.At.y < high.y)) continue;
        const bool bothRight = std::min(a.x, b.x) > m.At.x;
        const double dy = high.y - low.y;
        const bool crossRight =
            std::abs(dy) > 0.001 && low.x + (high.x - low.x) * (m.At.y - low.y) / dy > m.At.x;
        if (bothRight || crossRight) ++count;
      }
    }
    return count % 2 == 1;
  }

  // Stores the ring and the chains' sides; a marker that cannot be stored leaves nothing.
  void StoreInOwnStep(const TMarker& m, const TRing& ring) {
    const int code = RunOperation(layer_, GroupRule::Own, 0, &pg_, [&] {
      TPrimitiveCH& ch = *layer_.Get_CH();
      if (!ch.FindRecord(ring.Chains[0])) return 1;
      // The row is read anew, so a side taken by an earlier marker of this run is seen. When two
      // markers lie in one ring, the second finds the side facing the polygon occupied and is
      // refused.
      const TNeighbourPGs pair = ch.Get_ChainPGneighbours(m.Type);
      if ((ring.Flags[0] == 1 ? pair.Right : pair.Left) != 0) return 1;
      std::vector<PlanePnt_st> outline;
      for (std::size_t i = 0; i < ring.Chains.size(); ++i) {
        // Not null, because Walk adds a chain to the ring only after finding it in chains_. A node
        // joining two chains enters the outline twice, once from each.
        const std::vector<PlanePnt_st>& p = Cached(ring.Chains[i])->Points;
        if (ring.Flags[i] == 1)
          outline.insert(outline.end(), p.begin(), p.end());
        else
          outline.insert(outline.end(), p.rbegin(), p.rend());
      }
      const TUWindow window =
          Transformhelpers::UWindow_OfPoints(outline.data(), static_cast<int>(outline.size()));
      PlnPolygon_cl polygon = OutlinePolygon(outline);
      polygon.NXMU_ExclColinearPnts();
      if (!pg_.FindRecord(m.Info)) return 1;
      PG_SetCHs(&pg_, ring.Chains, polygon.NXMU_Area(), window);
      for (std::size_t i = 0; i < ring.Chains.size(); ++i) {
        const int r = ring.Flags[i] == 1 ? CH_SetRightPG(&ch, ring.Chains[i], m.Type, m.Info)
                                         : CH_SetLeftPG(&ch, ring.Chains[i], m.Type, m.Info);
        if (r != 0) engine_error::Throw(engine_error::kMissingRecord);
      }
      return 0;
    });
    // A refused row ends this marker only.
    (void)code;
  }

  TPrimitivePG& pg_;
  TLayer& layer_;
  TUWindow window_;
  std::vector<TMarker> markers_;
  std::unordered_map<int, TCachedChain> chains_;
  std::vector<int> order_;  // of the chain search
  std::unordered_map<int, std::vector<TChainInfo>> nodes_;
};

// A formed polygon of a nesting run.
struct TNestData {
  PlanePnt_st Marker;
  double Smallest;  // the area of the smallest container found
  double Area;
  int Info;
  int Container;
  int Type;
};

}  // namespace

int PG_QuadFormingNEW(TPrimitivePG* pg, const TUWindow* window) {
  return TCachedForming(*pg, *window).Run();
}

int PG_NestedNEW(TPrimitivePG* pg, const TUWindow* window) {
  std::vector<TNestData> data;
  for (int info : PolygonsOfWindow(pg, *window, kSearchInside, nullptr))
    if (pg->FindRecord(info) && pg->Get_IsFormed()) {
      const TUPoint p = pg->Get_Pos();
      data.push_back({p, 1e20, pg->Get_Area(), info, 0, pg->Get_PGType()});
    }
  // Each polygon in turn is tried as a container of the others, and the smallest wins whatever the
  // order. With nested areas 100, 50 and 10, the innermost first gets 100 and then 50; had 50 come
  // first, 100 would fail the Smallest test.
  for (TNestData& c : data) {
    if (!pg->FindRecord(c.Info)) continue;
    const int n = pg->Get_PolygonPointsCount();
    // Used through the whole inner loop, which therefore must not move pg to another row.
    const TUPoint* outline = pg->Get_PolygonPointsPtr();
    const TQuadWindow q = pg->Get_QuadWindow();
    for (TNestData& other : data) {
      // The area must be strictly smaller, so two polygons of equal area cannot contain each other
      // and containers cannot form a circle.
      if (&other == &c || other.Type != c.Type || !(other.Area < c.Area) ||
          !(other.Smallest > c.Area))
        continue;
      if (other.Marker.x < q.XMin || other.Marker.x > q.XMax || other.Marker.y < q.YMin ||
          other.Marker.y > q.YMax)
        continue;
      if (PlnPolygon_cl::NXMU_PntInPolygon(n, outline, other.Marker,
                                           pg->Layer->Get_DistanceEps()) == 0)
        continue;
      other.Container = c.Info;
      other.Smallest = c.Area;
    }
  }
  return RunOperation(*pg->Layer, GroupRule::Always, engine_error::kSystem, pg, [&] {
    TPrimitiveCH& ch = *pg->Layer->Get_CH();
    for (const TNestData& q : data) {
      if (q.Container == 0) continue;
      if (!pg->FindRecord(q.Info)) engine_error::Throw(engine_error::kMissingRecord);
      PG_SetSurrPG(pg, q.Info, q.Area, pg->Get_SurroundPG(), q.Container);
      if (!pg->FindRecord(q.Info)) engine_error::Throw(engine_error::kMissingRecord);
      const std::vector<std::int32_t> chains(pg->Get_ChainsPtr(),
                                             pg->Get_ChainsPtr() + pg->Get_ChainsCount());
      for (std::int32_t c : chains) {
        if (!ch.FindRecord(c)) engine_error::Throw(engine_error::kMissingRecord);
        const TNeighbourPGs pair = ch.Get_ChainPGneighbours(q.Type);
        if (pair.Left == q.Info)
          CH_SetRightPG(&ch, c, q.Type, q.Container);
        else if (pair.Right == q.Info)
          CH_SetLeftPG(&ch, c, q.Type, q.Container);
      }
    }
    return 0;
  });
}

void LoadLNs_inCache(CCacheManager* cache, TPrimitiveCH* ch, const TUWindow* window) {
  ForEachChainInside(
      *ch, *window, [&](int info, const TQuadWindow& q, int userIndex, TCachedChain c) {
        TCacheUnitInfo unit{q.XMin, q.YMin, q.XMax, q.YMax, static_cast<std::uint64_t>(info), {}};
        const auto ui = static_cast<std::int32_t>(userIndex);
        // The user index travels in the unit's user bytes, since the chain record has no place for
        // it.
        std::memcpy(unit.User, &ui, sizeof ui);
        std::vector<std::uint8_t> data = EncodeChain(c);
        CCacheManager::Throw(cache->Add(&unit, data.data(), data.size(), true));
      });
}
