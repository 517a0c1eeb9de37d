// The view cache: the block layout written for the rows a cached search reads, the frontier and
// the complete flag, caches that keep no blocks, polygon outlines taken from the cache, and rows
// written or deleted after a fill, which the cache forgets alone and reads again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

// The blocks a cached search answers over w, in its order, each header and kind data.
std::vector<std::string> Blocks(TMap& map, const TUWindow& w) {
  TCachedSearch s(&map);
  s.InitForward(w, 0, 0);
  std::vector<std::string> blocks;
  while (s.Next()) {
    const char* header = reinterpret_cast<const char*>(s.Get_Info());
    std::int32_t length = 0;
    std::memcpy(&length, header - 4, 4);
    blocks.emplace_back(header, static_cast<std::size_t>(length) - 4);
  }
  return blocks;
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

// A first fill of megabytes of blocks: the block grows by a share of itself, so that it is moved
// a few dozen times, and a stream emptied or cut down gives its memory back.
TEST(CacheStream, GrowsByAShareOfItselfAndKeepsItsBytes) {
  TCache c;
  std::vector<std::uint8_t> chunk(100);
  int grown = 0;
  std::int64_t capacity = c.Capacity();
  for (int i = 0; c.Size() < 2 * 1024 * 1024; ++i) {
    std::fill(chunk.begin(), chunk.end(), static_cast<std::uint8_t>(i));
    c.Write(chunk.data(), static_cast<std::int64_t>(chunk.size()));
    ASSERT_GE(c.Capacity(), c.Size());
    if (c.Capacity() != capacity) ++grown, capacity = c.Capacity();
  }
  EXPECT_LE(grown, 30) << "8 KB steps would move it about 256 times";
  const auto* bytes = static_cast<const std::uint8_t*>(c.Memory());
  for (std::int64_t at = 0; at < c.Size(); at += 4099)
    ASSERT_EQ(bytes[at], static_cast<std::uint8_t>(at / 100)) << at;
  c.SetSize(10);
  EXPECT_EQ(c.Size(), 10);
  EXPECT_LE(c.Capacity(), 8192);
  EXPECT_EQ(static_cast<const std::uint8_t*>(c.Memory())[0], 0);
  c.Clear();
  EXPECT_EQ(c.Capacity(), 0);
  EXPECT_EQ(c.Memory(), nullptr);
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

TEST_F(CacheTest, ASearchStoppedHalfwayLeavesNoRowCachedTwice) {
  // Rows of one XMin: a search stopped among them leaves its frontier there.
  Fill(*layer_, [&](Maker& m) {
    for (int i = 0; i < 4; ++i) m.Node({100.5, i + 0.5});
    m.Node({300.5, 0.5});
  });
  map_->GetPrim(layer_, prim_kind::Node)->Visible = 1;
  const TUWindow all{0, -10, 400, 10};
  {
    TCachedSearch stopped(map_.get());
    stopped.InitForward(all, 0, 0);
    ASSERT_TRUE(stopped.Next());
    ASSERT_TRUE(stopped.Next());
  }
  EXPECT_FALSE(CacheOf(prim_kind::Node).Complete);
  const std::vector<std::string> after = Blocks(*map_, all);
  EXPECT_EQ(after.size(), 5u);
  EXPECT_EQ(Blocks(*map_, all), after) << "drawn again from the cache";
  map_->ClearCache();
  EXPECT_EQ(Blocks(*map_, all), after) << "as read from the tables";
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

// Changes the row of the kind with this Info through the kind object, as the editing commands do.
void Edit(TLayer& layer, int kind, int info, const std::function<void(TPrimitive&)>& change) {
  TPrimitive* p = layer.Get_Prim(kind);
  ASSERT_TRUE(p->FindRecord(info));
  p->ModifyRecord();
  change(*p);
  p->PostRecord(true, true);
}

void MoveChain(TPrimitive& p, double x) {
  auto& ch = static_cast<TPrimitiveCH&>(p);
  const TUPoint a{x, 0.5}, b{x + 50, 5.5};
  ch.Set_Points(0, a);
  ch.Set_Points(1, b);
  ch.Set_Window({a.x, a.y, b.x, b.y});
}

// A chain, a node and a label every 100 units, the caches filled up to the middle: the right half
// lies past their frontiers.
class CacheEditTest : public CacheTest {
protected:
  static constexpr TUWindow kLeft{0, -10, 450, 10};
  static constexpr TUWindow kAll{-100, -100, 1100, 100};
  void SetUp() override {
    CacheTest::SetUp();
    Fill(*layer_, [&](Maker& m) {
      for (int i = 0; i < 10; ++i) {
        const double x = i * 100 + 0.5;
        chains_.push_back(m.Chain({{x, 0.5}, {x + 50, 5.5}}, 1).info);
        nodes_.push_back(m.Node({x, -5.5}).info);
        labels_.push_back(m.Label({x + 5, 2.5}, chains_.back()).info);
      }
    });
    for (int kind : {prim_kind::Label, prim_kind::Chain, prim_kind::Node})
      map_->GetPrim(layer_, kind)->Visible = 1;
    map_->GetPrim(layer_, prim_kind::Chain)->UOMask =
        std::make_unique<TBits>(TBits{false, false, true});
    layer_->BeginRedaction(kWholeQuad, "");
  }
  void TearDown() override {
    layer_->CancelRedaction();
    CacheTest::TearDown();
  }
  // The caches filled from the tables over the left half.
  void FillLeft() {
    map_->ClearCache();
    Blocks(*map_, kLeft);
  }
  std::vector<int> chains_, nodes_, labels_;
};

TEST_F(CacheEditTest, ARowWrittenOrDeletedIsReadAloneAndTheCacheAnswersAsTheTables) {
  struct Case {
    const char* what;
    int kind;  // whose cache must not be emptied
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"a line moved within the cached strip", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[1], [](TPrimitive& p) { MoveChain(p, 120.5); });
       }},
      {"a line moved past the frontier", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[2], [](TPrimitive& p) { MoveChain(p, 720.5); });
       }},
      {"a line moved from past the frontier into the strip", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[8], [](TPrimitive& p) { MoveChain(p, 250.5); });
       }},
      {"a line moved to the front of the strip", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[4], [](TPrimitive& p) { MoveChain(p, -20.5); });
       }},
      {"a line deleted", prim_kind::Chain,
       [&] {
         TPrimitiveCH& ch = *layer_->Get_CH();
         ASSERT_TRUE(ch.FindRecord(chains_[3]));
         ch.DeleteRecord();
       }},
      {"the line moved before deleted (its working copy)", prim_kind::Chain,
       [&] {
         TPrimitiveCH& ch = *layer_->Get_CH();
         ASSERT_TRUE(ch.FindRecord(chains_[1]));
         ch.DeleteRecord();
       }},
      {"a line added within the strip", prim_kind::Chain,
       [&] {
         Maker(*layer_).Chain({{60.5, 1.5}, {70.5, 2.5}}, 1);
         Maker(*layer_).Chain({{0.5, 0.5}, {50.5, 5.5}}, 1);  // the same quad as the first line
       }},
      {"a line added across the frontier", prim_kind::Chain,
       [&] {
         Maker(*layer_).Chain({{400.5, 1.5}, {500.5, 2.5}}, 1);
       }},
      {"a line added past the frontier", prim_kind::Chain,
       [&] {
         Maker(*layer_).Chain({{950.5, 1.5}, {960.5, 2.5}}, 1);
       }},
      {"a line given a hidden class", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[0], [](TPrimitive& p) { p.Set_UserIndex(2); });
       }},
      {"the hidden line shown again and written twice", prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[0], [](TPrimitive& p) { p.Set_UserIndex(1); });
         Edit(*layer_, prim_kind::Chain, chains_[0], [](TPrimitive& p) { MoveChain(p, 10.5); });
       }},
      {"neighbouring lines written together: moved, hidden, deleted, moved past the frontier",
       prim_kind::Chain,
       [&] {
         Edit(*layer_, prim_kind::Chain, chains_[0], [](TPrimitive& p) { MoveChain(p, 20.5); });
         Edit(*layer_, prim_kind::Chain, chains_[2], [](TPrimitive& p) { MoveChain(p, 330.5); });
         Edit(*layer_, prim_kind::Chain, chains_[4], [](TPrimitive& p) { MoveChain(p, 40.5); });
         Edit(*layer_, prim_kind::Chain, chains_[5], [](TPrimitive& p) { p.Set_UserIndex(2); });
         TPrimitiveCH& ch = *layer_->Get_CH();
         ASSERT_TRUE(ch.FindRecord(chains_[6]));
         ch.DeleteRecord();
         Edit(*layer_, prim_kind::Chain, chains_[7], [](TPrimitive& p) { MoveChain(p, 860.5); });
       }},
      {"a node moved", prim_kind::Node,
       [&] {
         Edit(*layer_, prim_kind::Node, nodes_[1], [](TPrimitive& p) {
           static_cast<TPrimitiveND&>(p).Set_Pos({150.5, -5.5});
           p.Set_Window({150.5, -5.5, 150.5, -5.5});
         });
       }},
      {"a label moved (a row of the text table)", prim_kind::Label,
       [&] {
         Edit(*layer_, prim_kind::Label, labels_[2], [](TPrimitive& p) {
           static_cast<TPrimitiveTX&>(p).Set_Pos({230.5, 3.5});
           p.Set_Window(Square({230.5, 3.5}));
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillLeft();
    const TCache& cache = CacheOf(c.kind);
    const std::int32_t frontier = cache.Frontier;
    c.edit();
    EXPECT_EQ(cache.Frontier, frontier) << "the cache is not emptied";
    // Over the left half (the cache alone), then the whole (the strips past the frontier too).
    const std::vector<std::string> left = Blocks(*map_, kLeft);
    const std::vector<std::string> all = Blocks(*map_, kAll);
    EXPECT_FALSE(cache.Stale());
    map_->ClearCache();
    EXPECT_EQ(left, Blocks(*map_, kLeft)) << "the left half as read from the tables";
    map_->ClearCache();
    EXPECT_EQ(all, Blocks(*map_, kAll)) << "the whole as read from the tables";
  }
}

TEST_F(CacheEditTest, MostOfAKindWrittenIsReadAgainWhole) {
  FillLeft();
  const TCache& cache = CacheOf(prim_kind::Node);
  const std::int32_t frontier = cache.Frontier;
  // Written many times over, the same few rows stay few.
  for (int round = 0; round < 100; ++round)
    Edit(*layer_, prim_kind::Node, nodes_[round % 2], [](TPrimitive& p) { p.Set_UserIndex(0); });
  EXPECT_EQ(cache.Frontier, frontier);
  layer_->ApplyRedaction();
  Fill(*layer_, [&](Maker& m) {
    for (int i = 0; i < 200; ++i) m.Node({i * 2 + 1.5, 7.5});
  });
  layer_->BeginRedaction(kWholeQuad, "");
  FillLeft();
  ASSERT_NE(cache.Frontier, TCache::kEmptyFrontier);
  TPrimitive& nd = *layer_->Get_ND();
  std::vector<int> all;
  for (bool hit = nd.FindFirst(kAll, 0, nullptr); hit; hit = nd.FindNext())
    all.push_back(nd.Get_Info());
  for (int info : all)
    Edit(*layer_, prim_kind::Node, info, [](TPrimitive& p) { p.Set_UserIndex(0); });
  EXPECT_EQ(cache.Frontier, TCache::kEmptyFrontier) << "emptied, to be read again at once";
  const std::vector<std::string> blocks = Blocks(*map_, kAll);
  map_->ClearCache();
  EXPECT_EQ(blocks, Blocks(*map_, kAll));
}

}  // namespace cache_test
