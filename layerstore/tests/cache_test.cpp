// The view cache: the block layout written for the rows a cached search reads, the frontier and
// the complete flag, caches that keep no blocks, and polygon outlines taken from the cache.
#include <gtest/gtest.h>

#include <cstring>

#include "layerstore/cache.h"
#include "layerstore/cached_search.h"
#include "map_fixture.h"

namespace cache_test {

using namespace map_test;

template <class T>
T At(const TCache& c, std::int64_t offset) {
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(c.Memory()) + offset, sizeof v);
  return v;
}

int Count(TMap& map, const TUWindow& w) {
  TCachedSearch s(&map);
  s.InitForward(w, 0, 0);
  int n = 0;
  while (s.Next()) ++n;
  return n;
}

class CacheTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "l/");
    map_->AddLayer(1, "Слой", folder_ + "l/");
    layer_ = map_->GetLayer(1);
  }
  TCache& CacheOf(int kind) { return *map_->GetPrim(layer_, kind)->Cache; }
  TLayer* layer_ = nullptr;
};

TEST_F(CacheTest, BlocksHoldHeaderAndKindData) {
  Made chain{}, text{};
  Fill(*layer_, [&](Maker& m) {
    chain = m.Chain({{10.5, 10.5}, {20.5, 15.5}, {30.5, 12.5}}, 2);
    text = m.Text({50.5, 50.5}, "ул. Шипка");
    m.Image({60.5, 60.5}, "img");
  });
  EXPECT_EQ(Count(*map_, {0, 0, 100, 100}), 3);
  const TCache& c = CacheOf(1);
  ASSERT_GT(c.Size(), 0);
  const std::int32_t length = At<std::int32_t>(c, 0);
  // Length, 32-byte header, n, n points, m = 0 (no point infos).
  EXPECT_EQ(length, 4 + 32 + 4 + 3 * 16 + 4);
  EXPECT_EQ(length, c.Size());
  const auto h = At<TCacheObjInfo>(c, 4);
  EXPECT_EQ(h.Type, 1);
  EXPECT_EQ(h.Info, chain.info);
  EXPECT_EQ(h.UserIndex, 2);
  EXPECT_EQ(h.XMin, chain.quad.XMin);
  EXPECT_EQ(h.YMax, chain.quad.YMax);
  EXPECT_EQ(At<std::int32_t>(c, 36), 3);
  EXPECT_DOUBLE_EQ(At<double>(c, 40 + 16), 20.5);
  // Texts: alignment, rotation, position, label type, then the text with its zero.
  const TCache& t = CacheOf(5);
  const std::string utf8 = "ул. Шипка";
  const std::int64_t textAt = 36 + 4 + 8 + 16 + 4;
  EXPECT_EQ(std::string(static_cast<const char*>(t.Memory()) + textAt), utf8);
  EXPECT_EQ(At<std::int32_t>(t, 0), textAt + static_cast<std::int64_t>(utf8.size()) + 1);
  // Images keep no blocks.
  EXPECT_EQ(CacheOf(8).Size(), 0);
}

TEST_F(CacheTest, FrontierCompletenessAndReuse) {
  Fill(*layer_, [&](Maker& m) {
    for (int i = 0; i < 10; ++i) m.Node({i * 100.0 + 0.5, 0.5});
  });
  map_->GetPrim(layer_, 2)->Visible = 1;
  TCache& c = CacheOf(2);
  EXPECT_EQ(c.Frontier, TCache::kEmptyFrontier);
  EXPECT_EQ(Count(*map_, {0, -10, 250, 10}), 3);
  EXPECT_TRUE(c.Complete);
  EXPECT_EQ(c.Frontier, TLayer::WindToQuad({0, -10, 250, 10}).XMax + 1);
  const std::int64_t filled = c.Size();
  // Left of the frontier: from memory only, nothing appended.
  EXPECT_EQ(Count(*map_, {90, -10, 110, 10}), 1);
  EXPECT_EQ(c.Size(), filled);
  // Right of it: only the new strip is read and appended.
  EXPECT_EQ(Count(*map_, {0, -10, 650, 10}), 7);
  EXPECT_EQ(c.Size(), filled / 3 * 7);
  c.Init();
  EXPECT_EQ(c.Size(), 0);
  EXPECT_FALSE(c.FindFirst({0, 0, 100, 100}));
  EXPECT_TRUE(c.Reach);
}

TEST_F(CacheTest, PolygonOutlines) {
  Made pg{};
  Fill(*layer_, [&](Maker& m) { pg = m.Polygon({5.5, 5.5}); });
  EXPECT_EQ(Count(*map_, {0, 0, 10, 10}), 1);
  TLocalArray<PlanePnt_st, 0> points;
  points.Add({1, 1});
  EXPECT_TRUE(CacheOf(3).GetPGPnts(pg.info, points));  // not formed: no points
  EXPECT_EQ(points.Count(), 0);
  EXPECT_FALSE(CacheOf(3).GetPGPnts(pg.info + 1000, points));
}

}  // namespace cache_test
