// Window searches over a map: a layer of 10 000 random objects of every kind and a small second
// layer, searched by layer, forwards, backwards and through the drawing caches, each compared with
// a brute-force scan of the objects as made, over a table of windows (random ones, points, empty
// regions, windows outside the layer and windows on object edges).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "layerstore/cache.h"
#include "layerstore/cached_search.h"
#include "layerstore/layer_search.h"
#include "layerstore/map_search.h"
#include "map_fixture.h"

namespace search_test {

using namespace map_test;

using Hit = std::tuple<int, int, int>;  // layer id, primitive type, Info

// The fill of layer 1 drops a candidate whose squares meet this region. Layer 2 is not bound by it
// and places an image at 450.5, 450.5.
constexpr TUWindow kHole{400, 400, 500, 500};  // no object reaches into it

// Both ends are closed, so boxes that share only an edge or a corner meet: a box ending at XMax 10
// meets a window starting at XMin 10. The windows laid on object edges depend on this.
bool Meets(const TQuadWindow& r, const TQuadWindow& q) {
  return r.XMin <= q.XMax && r.XMax >= q.XMin && r.YMin <= q.YMax && r.YMax >= q.YMin;
}

// Closed as well: an object whose edge lies on the window's edge still counts as inside.
bool Inside(const TQuadWindow& r, const TQuadWindow& q) {
  return r.XMin >= q.XMin && r.YMin >= q.YMin && r.XMax <= q.XMax && r.YMax <= q.YMax;
}

// The caller supplies the layer id because the hits of a layer search share it. Sorting makes the
// result independent of the search order, while an object returned twice stays twice in the list
// and breaks the comparison.
template <class Search>
std::vector<Hit> Collect(Search& s, int lid) {
  std::vector<Hit> hits;
  while (s.Next())
    hits.emplace_back(lid, s.Get_Primitive()->Get_PrimitiveType(), s.Get_Primitive()->Get_Info());
  std::sort(hits.begin(), hits.end());
  return hits;
}

// A map search crosses layers, so the layer id comes from the hit itself. After the sort, forward
// and backward runs compare with the same expected list.
std::vector<Hit> MapHits(TMapSearch& s) {
  std::vector<Hit> hits;
  while (s.Next())
    hits.emplace_back(s.Get_Primitive()->Layer->LID, s.Get_Primitive()->Get_PrimitiveType(),
                      s.Get_Primitive()->Get_Info());
  std::sort(hits.begin(), hits.end());
  return hits;
}

// Hits of a cached search; tableReads counts hits that came from a table.
std::vector<Hit> CachedHits(TCachedSearch& s, int& tableReads) {
  std::vector<Hit> hits;
  tableReads = 0;
  while (s.Next()) {
    // Type and Info are taken from Get_Info below because a hit answered from a cache has no
    // primitive to ask.
    if (s.Get_Primitive()) ++tableReads;
    hits.emplace_back(s.Get_Layer()->LID, s.Get_Info()->Type, s.Get_Info()->Info);
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

// The map and made_ are built once and shared through static members, so a test that changes view
// flags or masks has to put them back. made_ keeps the box of each object as it was made, which
// lets Expected work without any search code.
class SearchTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fixture_ = new Folders;
    // The fixed seed repeats the same objects from run to run with the same standard library, so a
    // failing window can be reproduced.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> coord(-200, 1000);
    std::uniform_real_distribution<double> step(-15, 15);
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_int_distribution<int> cls(0, 2);
    const TQuadWindow hole = TLayer::WindToQuad(kHole);
    TLayer& big = *map_->GetLayer(1);
    Fill(big, [&](Maker& m) {
      std::vector<int> chains;
      // Counts stored objects, not attempts: a continue below starts a new attempt without
      // reaching push_back.
      while (made_.size() < 10000) {
        const TUPoint p{coord(random), coord(random)};
        Made o{};
        switch (kind(random)) {
          case 0: {
            std::vector<TUPoint> pts{p};
            const int n = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < n; ++i)
              pts.push_back({pts.back().x + step(random), pts.back().y + step(random)});
            bool inHole = false;
            for (const TUPoint& a : pts) inHole |= Meets(TLayer::WindToQuad(Square(a)), hole);
            if (inHole) continue;
            o = m.Chain(pts, cls(random));
            chains.push_back(o.info);
            break;
          }
          default: {
            if (Meets(TLayer::WindToQuad(Square(p)), hole)) continue;
            // kind yields 0 to 7, so the remainder sends both 0 and 7 to Node, and nodes turn up
            // about twice as often as each other kind in this switch.
            switch (kind(random) % 7) {
              case 0: o = m.Node(p); break;
              case 1: o = m.Polygon(p); break;
              case 2: o = m.Symbol(p, cls(random)); break;
              case 3: o = m.Text(p, "текст"); break;
              case 4: o = m.Label(p, chains.empty() ? 1 : chains.back()); break;
              case 5: o = m.Geoset(p); break;
              default: o = m.Image(p, "img"); break;
            }
          }
        }
        made_.push_back({1, o});
      }
    });
    TLayer& small = *map_->GetLayer(2);
    Fill(small, [&](Maker& m) {
      made_.push_back({2, m.Chain({{100.5, 100.5}, {300.5, 120.5}})});
      // Lies in the hole of layer 1, so the window from 410 to 490 has an object in this layer
      // alone.
      made_.push_back({2, m.Image({450.5, 450.5}, "в дупката на другия слой")});
      made_.push_back({2, m.Symbol({2000.5, 2000.5})});
    });
    // Every kind but the raster tiles is visible.
    for (int i = 0; i < map_->Layers->Count(); ++i)
      for (auto& [name, item] : map_->Layers->Item(i)->Kinds) item->Visible = item->Kind != 7;
  }

  static void TearDownTestSuite() {
    delete fixture_;
    // made_ outlives the fixture. Left filled, it would already hold 10 000 entries when the suite
    // is repeated in one process, and the fill loop would make nothing.
    made_.clear();
  }

  // Windows of every sort over the made objects.
  static std::vector<TUWindow> Windows() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-250, 1050);
    std::uniform_real_distribution<double> size(0, 250);
    std::vector<TUWindow> windows;
    for (int i = 0; i < 30; ++i) {
      const double x = coord(random), y = coord(random);
      windows.push_back({x, y, x + size(random), y + size(random)});
    }
    for (int i = 0; i < 5; ++i) {
      const double x = coord(random), y = coord(random);
      windows.push_back({x, y, x, y});  // a point
    }
    windows.push_back({410, 410, 490, 490});          // empty region
    windows.push_back({5000, 5000, 6000, 6000});      // right of everything
    windows.push_back({-9000, -9000, -8000, -8000});  // left of everything
    windows.push_back({-2000, -2000, 3000, 3000});    // everything
    for (int i = 0; i < 8; ++i) {
      // The largest index is 7 * 997 = 6979, so the samples come from layer 1, whose 10 000
      // objects were stored first.
      const TQuadWindow q = made_[static_cast<std::size_t>(i) * 997].second.quad;
      // Windows whose edges lie on an object's edges, on each side.
      windows.push_back({static_cast<double>(q.XMax), q.YMin + 0.5, q.XMax + 20.0, q.YMin + 30.0});
      // Shares only the corner point XMin, YMax with the object's box.
      windows.push_back({q.XMin - 20.0, static_cast<double>(q.YMax), q.XMin - 0.0, q.YMax + 10.0});
    }
    return windows;
  }

  // The reference result: one pass over made_ by box alone, sorted like the collected hits. A lid
  // of 0 takes both layers.
  static std::vector<Hit> Expected(const TUWindow& w, bool inside, int lid = 0) {
    const TQuadWindow q = TLayer::WindToQuad(w);
    std::vector<Hit> hits;
    for (const auto& [l, o] : made_)
      if ((lid == 0 || l == lid) && (inside ? Inside(o.quad, q) : Meets(o.quad, q)))
        hits.emplace_back(l, o.type, o.info);
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  // GoogleTest calls SetUp and TearDown only for tests it runs itself. This object is made by
  // hand, so its constructor and destructor call them.
  struct Folders : MapFixture {
    Folders() {
      SetUp();
      MakeLayer(folder_ + "big/");
      MakeLayer(folder_ + "small/");
      map_->AddLayer(1, "Голям", folder_ + "big/");
      map_->AddLayer(2, "Малък", folder_ + "small/");
      // Inside Folders the plain name map_ means the fixture's own member, hence the qualified
      // name. The raw pointer is valid only while fixture_ lives.
      SearchTest::map_ = map_.get();
    }
    std::string Folder() const { return folder_; }
    ~Folders() override { TearDown(); }
    // testing::Test leaves TestBody pure virtual; without a body here the class could not be
    // created.
    void TestBody() override {}
  };

  static inline Folders* fixture_ = nullptr;
  static inline TMap* map_ = nullptr;
  static inline std::vector<std::pair<int, Made>> made_;
};

TEST_F(SearchTest, EverySearchEqualsABruteForceScan) {
  int scanned = 0;
  for (const TUWindow& w : Windows()) {
    const std::vector<Hit> expected = Expected(w, false);
    scanned += static_cast<int>(expected.size());
    {
      TLayerSearch s;
      ASSERT_TRUE(s.Init(map_->GetLayer(1), w, 0, 1));
      EXPECT_EQ(Collect(s, 1), Expected(w, false, 1)) << w.XMin << " " << w.YMin;
    }
    TMapSearch forward(map_);
    forward.InitForward(w, 0, 1);
    EXPECT_EQ(MapHits(forward), expected) << w.XMin << " " << w.YMin;
    TMapSearch backward(map_);
    backward.InitBackward(w, 0, 1);
    EXPECT_EQ(MapHits(backward), expected) << "backwards " << w.XMin << " " << w.YMin;
    TMapSearch inside(map_);
    inside.InitForward(w, kSearchInside, 1);
    EXPECT_EQ(MapHits(inside), Expected(w, true)) << "inside " << w.XMin << " " << w.YMin;

    int reads = 0;
    TCachedSearch cached(map_);
    cached.InitForward(w, 0, 1);
    // Earlier windows may have filled part of the caches, so this first pass checks the hits but
    // not the number of table reads.
    EXPECT_EQ(CachedHits(cached, reads), expected) << "cached " << w.XMin << " " << w.YMin;
    // The same window again: answered from the caches, images (which keep no blocks) aside.
    TCachedSearch again(map_);
    again.InitBackward(w, 0, 1);
    EXPECT_EQ(CachedHits(again, reads), expected) << "cached again " << w.XMin;
    const auto images = std::count_if(expected.begin(), expected.end(),
                                      [](const Hit& h) { return std::get<1>(h) == 8; });
    // CachedHits restarts its count, so reads covers the second pass only: a window without images
    // must give 0.
    EXPECT_EQ(reads, images) << w.XMin << " " << w.YMin;
  }
  EXPECT_GT(scanned, 10000);  // the windows reach a good part of the objects
}

TEST_F(SearchTest, ViewFlagsAndHiddenClassesNarrowTheSearch) {
  TLayerItem* big = map_->GetLayerItem(1);
  TPrimitiveItem* chains = big->GetPrimitiveByType(1);
  TPrimitiveItem* nodes = big->GetPrimitiveByType(2);
  chains->UOMask->assign(3, false);
  (*chains->UOMask)[1] = true;
  // Mask 3 must leave out items that are visible but not selectable, here the nodes of layer 1 and
  // the whole of layer 2. The true bit above hides only chains of class 1.
  nodes->Selectable = 0;
  map_->GetLayerItem(2)->Selectable = 0;
  map_->ClearCache();
  const TUWindow w{0, 0, 600, 600};
  std::vector<Hit> expected;
  for (const auto& [lid, o] : made_) {
    if (lid != 1 || !Meets(o.quad, TLayer::WindToQuad(w)) || o.type == 2) continue;
    if (o.type == 1) {
      TPrimitiveCH* ch = map_->GetLayer(1)->Get_CH();
      ASSERT_TRUE(ch->FindRecord(o.info));
      if (ch->Get_UserIndex() == 1) continue;
    }
    expected.emplace_back(lid, o.type, o.info);
  }
  std::sort(expected.begin(), expected.end());
  TMapSearch s(map_);
  s.InitForward(w, 0, 3);
  EXPECT_EQ(MapHits(s), expected);
  int reads = 0;
  TCachedSearch c(map_);
  c.InitForward(w, 0, 3);
  EXPECT_EQ(CachedHits(c, reads), expected);

  // Mask 0 admits every kind item, the raster tiles too (there are none).
  TMapSearch all(map_);
  all.InitForward(w, 0, 0);
  // The nodes that mask 3 shut out are admitted again, so the count must grow.
  EXPECT_GT(MapHits(all).size(), expected.size());

  // The other tests share this map, so the mask and flags are opened again and the caches emptied.
  chains->UOMask->assign(3, false);
  nodes->Selectable = 1;
  map_->GetLayerItem(2)->Selectable = 1;
  map_->ClearCache();
}

// The walk steps over layers, not objects: the chain of layer 2 starts at 100.5, outside the
// window from 0 to 10, yet its layer is visited. Backwards puts layer 2 before layer 1.
TEST_F(SearchTest, TypeWalkVisitsEachLayerOnce) {
  TMapSearchPrim s(map_);
  ASSERT_TRUE(s.InitBackward({0, 0, 10, 10}, 1, 0, 1));
  std::vector<int> lids;
  while (s.Next()) {
    lids.push_back(s.Get_Primitive()->Layer->LID);
    EXPECT_EQ(s.Get_Primitive()->Get_PrimitiveType(), 1);
    // Compares pointers: the search exposes the mask of the kind item itself, not a copy.
    EXPECT_EQ(s.UOMask, map_->GetLayerItem(lids.back())->GetPrimitiveByType(1)->UOMask.get());
  }
  EXPECT_EQ(lids, (std::vector<int>{2, 1}));
}

TEST_F(SearchTest, ALayerOutsideTheMapHasNoSearch) {
  // Uses the folder of layer 2 but is a separate object; sharing a folder with a listed layer is
  // not enough for Init.
  TLayer alone((fixture_->Folder() + "small/").c_str(), 0);
  TLayerSearch s;
  EXPECT_FALSE(s.Init(&alone, {0, 0, 1000, 1000}, 0, 0));
  alone.Map = map_;  // a map that does not list it
  EXPECT_FALSE(s.Init(&alone, {0, 0, 1000, 1000}, 0, 0));
  EXPECT_FALSE(s.Next());
}

}  // namespace search_test
