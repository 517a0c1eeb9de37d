// The graph source of the ring walk: rows read once, kept in memory, start strips from a bucket
// index over x.
#include "shapecore/chain_graph.h"

#include <algorithm>
#include <cmath>

#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "shapecore/blobs_with_rows.h"
#include "shapecore/engine_errors.h"

namespace {

// Signed area: positive for counter-clockwise points.
double SignedArea(const std::vector<TUPoint>& p) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    a += (p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i + 1].x - p[0].x) * (p[i].y - p[0].y);
  return a / 2;
}

bool Inside(const TQuadWindow& r, const TQuadWindow& q) {
  return r.XMin >= q.XMin && r.YMin >= q.YMin && r.XMax <= q.XMax && r.YMax <= q.YMax;
}

// The window test of a search that keeps rows meeting the quad.
bool Meets(const TQuadWindow& r, const TQuadWindow& q) {
  return r.XMin <= q.XMax && r.XMax >= q.XMin && r.YMin <= q.YMax && r.YMax >= q.YMin;
}

// Visits first the chains whose quads reach highest, those of one top in search order.
bool HigherFirst(const TGraphChain& a, int ia, const TGraphChain& b, int ib) {
  return a.Quad.YMax != b.Quad.YMax ? a.Quad.YMax > b.Quad.YMax : ia < ib;
}

}  // namespace

// The preloaded chains in search order, bucketed by the x range of their quads; each bucket lists
// its chains highest first.
class TChainGraph::TStripIndex {
public:
  TStripIndex(const TQuadWindow& quad, std::vector<const TGraphChain*> order)
      : quad_(quad), order_(std::move(order)) {
    const double span = static_cast<double>(quad_.XMax) - quad_.XMin + 1;
    const double wanted =
        std::clamp(2 * std::sqrt(static_cast<double>(order_.size())), 1.0, 4096.0);
    width_ = std::max(1.0, std::ceil(span / wanted));
    buckets_.resize(static_cast<std::size_t>(std::ceil(span / width_)));
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const TQuadWindow& r = order_[i]->Quad;
      for (std::size_t b = Bucket(r.XMin), e = Bucket(r.XMax); b <= e; ++b)
        buckets_[b].push_back(static_cast<int>(i));
    }
    heights_.assign(buckets_.size(), 0);
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
      std::ranges::sort(buckets_[b], [this](int x, int y) { return Higher(x, y); });
      for (int i : buckets_[b])
        heights_[b] = std::max(heights_[b], Quad(i).YMax - static_cast<std::int64_t>(Quad(i).YMin));
    }
  }

  bool Covers(const TQuadWindow& q) const { return Inside(q, quad_); }

  // Merges the buckets under the window, highest first; a chain listed by several comes out of
  // each at the same step and is visited once.
  void Visit(const TQuadWindow& q,
             const std::function<bool(const TGraphChain&, int)>& visit) const {
    const std::size_t first = Bucket(q.XMin), last = Bucket(q.XMax);
    // A chain whose top lies more than the bucket's tallest chain above the window's top starts
    // above the window too: each bucket is entered below those.
    std::vector<std::size_t> at(last - first + 1, 0);
    for (std::size_t k = 0; k < at.size(); ++k) {
      const std::vector<int>& bucket = buckets_[first + k];
      const std::int64_t limit = q.YMax + heights_[first + k];
      at[k] = static_cast<std::size_t>(
          std::ranges::partition_point(bucket, [&](int i) { return Quad(i).YMax > limit; }) -
          bucket.begin());
    }
    int previous = -1;
    for (;;) {
      int best = -1;
      std::size_t from = 0;
      for (std::size_t k = 0; k < at.size(); ++k) {
        const std::vector<int>& bucket = buckets_[first + k];
        if (at[k] < bucket.size() && (best < 0 || Higher(bucket[at[k]], best))) {
          best = bucket[at[k]];
          from = k;
        }
      }
      if (best < 0) return;
      ++at[from];
      if (best == previous) continue;
      previous = best;
      const TGraphChain& c = *order_[static_cast<std::size_t>(best)];
      if (c.Quad.YMax < q.YMin) return;  // so are all after it
      if (Meets(c.Quad, q) && !visit(c, best)) return;
    }
  }

private:
  const TQuadWindow& Quad(int i) const { return order_[static_cast<std::size_t>(i)]->Quad; }
  bool Higher(int a, int b) const {
    return HigherFirst(*order_[static_cast<std::size_t>(a)], a,
                       *order_[static_cast<std::size_t>(b)], b);
  }
  std::size_t Bucket(std::int32_t x) const {
    const double b = std::floor((static_cast<double>(x) - quad_.XMin) / width_);
    return static_cast<std::size_t>(std::clamp(b, 0.0, static_cast<double>(buckets_.size() - 1)));
  }

  TQuadWindow quad_;
  std::vector<const TGraphChain*> order_;
  double width_ = 1;
  std::vector<std::vector<int>> buckets_;
  std::vector<std::int64_t> heights_;  // of the tallest quad of each bucket
};

TChainGraph::TChainGraph(TLayer& layer) : layer_(layer) {}

TChainGraph::~TChainGraph() = default;

TGraphChain& TChainGraph::Store(TPrimitiveCH& ch) {
  const int info = ch.Get_Info();
  const auto [at, fresh] = chains_.try_emplace(info);
  TGraphChain& c = at->second;
  if (!fresh) return c;
  c.Info = info;
  c.Type = ch.Get_ChainType();
  c.First = ch.Get_FirstPointNode();
  c.Last = ch.Get_LastPointNode();
  c.Quad = ch.Get_PrimKey();
  // A chain of another type never bounds a polygon nor gets a side: a walk reads no more of it
  // than its type, and its row is not kept for writing.
  if (c.Type > kHighestBoundingType) return c;
  c.Row = ch.Keep();
  for (int t = 0; t < 6; ++t) c.Sides[static_cast<std::size_t>(t)] = ch.Get_ChainPGneighbours(t);
  ch.CopyPoints(c.Points);
  c.CounterClockwise = SignedArea(c.Points) > 0;
  c.Rid = ch.Get_RID();
  c.DeathHS = ch.Get_DeathHSinfo();
  return c;
}

void TChainGraph::Preload(const TUWindow& window) {
  TPrimitiveCH& ch = *layer_.Get_CH();
  std::vector<const TGraphChain*> order;
  TFind find;
  {
    // The point infos too: a chain's row is kept for its new version, which then binds them.
    const TBlobsWithRows points(ch, {ch_field::CHpoints, ch_field::CHpointsInfos});
    for (bool hit = find.FindFirst(&ch, window, 0, nullptr); hit; hit = find.FindNext())
      order.push_back(&Store(ch));
  }
  TPrimitiveND& nd = *layer_.Get_ND();
  const TBlobsWithRows chains(nd, {nd_field::NDchains});
  for (bool hit = find.FindFirst(&nd, window, 0, nullptr); hit; hit = find.FindNext()) {
    const auto [at, fresh] = nodes_.try_emplace(nd.Get_Info());
    if (fresh) nd.CopyChains(at->second);
  }
  index_ = std::make_unique<TStripIndex>(TLayer::WindToQuad(window), std::move(order));
}

const TGraphChain& TChainGraph::Chain(int info) {
  const auto it = chains_.find(info);
  if (it != chains_.end()) return it->second;
  TPrimitiveCH& ch = *layer_.Get_CH();
  if (!ch.FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
  return Store(ch);
}

const std::vector<TChainInfo>& TChainGraph::NodeChains(int node) {
  const auto it = nodes_.find(node);
  if (it != nodes_.end()) return it->second;
  TPrimitiveND& nd = *layer_.Get_ND();
  if (!nd.FindRecord(node)) engine_error::Throw(engine_error::kMissingRecord);
  std::vector<TChainInfo>& items = nodes_[node];
  nd.CopyChains(items);
  return items;
}

void TChainGraph::StripChains(const TUWindow& window,
                              const std::function<bool(const TGraphChain&, int)>& visit) {
  const TQuadWindow q = TLayer::WindToQuad(window);
  if (index_ && index_->Covers(q)) return index_->Visit(q, visit);
  std::vector<const TGraphChain*> found;
  TPrimitiveCH& ch = *layer_.Get_CH();
  TFind find;
  for (bool hit = find.FindFirst(&ch, window, 0, nullptr); hit; hit = find.FindNext())
    found.push_back(&Store(ch));
  std::vector<int> order(found.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::ranges::sort(order, [&](int a, int b) {
    return HigherFirst(*found[static_cast<std::size_t>(a)], a, *found[static_cast<std::size_t>(b)],
                       b);
  });
  for (int i : order)
    if (!visit(*found[static_cast<std::size_t>(i)], i)) return;
}

void TChainGraph::TakeSide(int chain, int type, bool right, int polygon) {
  TGraphChain& c = chains_.at(chain);
  TNeighbourPGs& s = c.Sides.at(static_cast<std::size_t>(type));
  (right ? s.Right : s.Left) = polygon;
  if (!c.Changed) changed_.push_back(&c);
  c.Changed = true;
}

double TChainGraph::StripBottom() const {
  return layer_.Get_InRedaction() ? layer_.Get_RedactionQuad().YMin : layer_.Get_Window().YMin;
}
