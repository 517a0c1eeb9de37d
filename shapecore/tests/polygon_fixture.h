// The engine fixture with polygon markers, squares and a block of parcels, a second layer to copy
// and overlay into, and the check of a layer's topology that every polygon operation must keep.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "layerstore/find.h"
#include "shapecore/chain_row.h"
#include "shapecore/polygon_forming.h"

namespace engine_test {

// The whole layer, as the window searches see it.
inline constexpr TUWindow kGround{X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000};

// Every formed polygon is bounded by the chains it lists, each holding it on one side for its
// type, and its outline is closed; every side a chain holds names a formed polygon that lists the
// chain; every end of a chain with nodes is a node at the chain's end point that lists the chain,
// and every chain a node lists ends there.
inline void ExpectTopology(TLayer& layer, const TUWindow& ground = kGround) {
  TPrimitiveCH ch(&layer, true);
  TPrimitiveND nd(&layer, true);
  TPrimitivePG pg(&layer, true);
  TFind find;
  for (bool hit = find.FindFirst(&pg, ground, 0, nullptr); hit; hit = find.FindNext()) {
    if (!pg.Get_IsFormed()) continue;
    const int info = pg.Get_Info(), type = pg.Get_PGType();
    SCOPED_TRACE(testing::Message() << "polygon " << info);
    for (int i = 0; i < pg.Get_ChainsCount(); ++i) {
      ASSERT_TRUE(ch.FindRecord(pg.Get_Chains(i)));
      const TNeighbourPGs s = ch.Get_ChainPGneighbours(type);
      EXPECT_TRUE(s.Left == info || s.Right == info) << "chain " << pg.Get_Chains(i);
    }
    const int n = pg.Get_PolygonPointsCount();
    ASSERT_GE(n, 4);
    EXPECT_TRUE(SamePoint(pg.Get_PolygonPoints(0), pg.Get_PolygonPoints(n - 1), 1e-9));
  }
  for (bool hit = find.FindFirst(&ch, ground, 0, nullptr); hit; hit = find.FindNext()) {
    const TChainRow row = ReadChainRow(ch);
    SCOPED_TRACE(testing::Message() << "chain " << row.Info);
    for (int t = 0; t < 6; ++t) {
      const TNeighbourPGs s = ch.Get_ChainPGneighbours(t);
      for (int side : {s.Left, s.Right}) {
        if (side == 0) continue;
        ASSERT_TRUE(pg.FindRecord(side)) << "side " << side;
        EXPECT_EQ(t, pg.Get_PGType());
        const std::int32_t* c = pg.Get_ChainsPtr();
        EXPECT_NE(c + pg.Get_ChainsCount(), std::find(c, c + pg.Get_ChainsCount(), row.Info));
      }
    }
    if (!HasNodes(row.Type)) continue;
    for (auto [node, at] :
         {std::pair{row.First, row.Points.front()}, {row.Last, row.Points.back()}}) {
      ASSERT_TRUE(nd.FindRecord(node)) << "node " << node;
      EXPECT_TRUE(SamePoint(nd.Get_Pos(), at, 1e-9));
      bool listed = false;
      for (int i = 0; i < nd.Get_ChainsCount(); ++i) listed |= nd.Get_Chains(i).Chain == row.Info;
      EXPECT_TRUE(listed) << "node " << node;
    }
  }
  for (bool hit = find.FindFirst(&nd, ground, 0, nullptr); hit; hit = find.FindNext())
    for (int i = 0; i < nd.Get_ChainsCount(); ++i) {
      const TUPoint at = nd.Get_Pos();
      ASSERT_TRUE(ch.FindRecord(nd.Get_Chains(i).Chain));
      const TChainRow row = ReadChainRow(ch);
      EXPECT_TRUE(row.First == nd.Get_Info() || row.Last == nd.Get_Info());
      EXPECT_TRUE(
          SamePoint(row.First == nd.Get_Info() ? row.Points.front() : row.Points.back(), at, 1e-9));
    }
}

class PolygonFixture : public EngineFixture {
protected:
  void TearDown() override {
    for (auto& [path, layer] : others_) {
      layer.reset();
      db::Database::open(path)->disconnect();
      std::filesystem::remove_all(path);
    }
    EngineFixture::TearDown();
  }

  int Marker(double x, double y, int type = 0, TLayer* layer = nullptr) {
    TPrimitivePG* pg = (layer ? layer : layer_.get())->Get_PG();
    pg->InsertRecord();
    pg->Set_Pos({X0 + x, Y0 + y});
    pg->Set_PGType(type);
    pg->Set_Window({X0 + x, Y0 + y, X0 + x, Y0 + y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    return info;
  }
  TPrimitivePG* Polygon(int info, TLayer* layer = nullptr) {
    TPrimitivePG* pg = (layer ? layer : layer_.get())->Get_PG();
    EXPECT_TRUE(pg->FindRecord(info));
    return pg;
  }
  int Formed(double x, double y, int type = 0, TLayer* layer = nullptr) {
    const int info = Marker(x, y, type, layer);
    EXPECT_EQ(0, PG_Form(Polygon(info, layer)));
    return info;
  }
  void Square(double x, double y, double side, int type = 1, TPrimitiveCH* ch = nullptr) {
    const std::vector<PlanePnt_st> pts{P(x, y), P(x + side, y), P(x + side, y + side),
                                       P(x, y + side), P(x, y)};
    std::uint32_t* out = nullptr;
    std::int32_t n = 0;
    ASSERT_EQ(0, CH_Generate(ch ? ch : ch_, 1, static_cast<std::uint8_t>(type), pts.data(), nullptr,
                             5, true, true, kEps, &out, &n));
    delete[] out;
  }
  // Two by two parcels of 10 m, drawn as long lines that cut each other.
  void Block() {
    for (double v : {0.0, 10.0, 20.0}) {
      ASSERT_EQ(0, Gen({P(0, v), P(20, v)}));
      ASSERT_EQ(0, Gen({P(v, 0), P(v, 20)}));
    }
  }

  // Another layer over the same ground (0: the second, 1: the third), in a redaction of its own.
  TLayer& Other(std::size_t n = 0) {
    while (others_.size() <= n) {
      const std::string path =
          path_.substr(0, path_.size() - 1) + "-" + std::to_string(others_.size()) + "/";
      std::filesystem::remove_all(path);
      TLayer::CreateLayerDatabase(path.c_str(), {X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000}, 1000,
                                  kEps, kEps, {300, 300}, 0, nullptr, 0, nullptr, 0x07);
      TUserObjects::CreateTable(path.c_str(), 0, nullptr);
      others_.emplace_back(path, std::make_unique<TLayer>(path.c_str(), 0));
      others_.back().second->BeginRedaction(kQuad, "");
    }
    return *others_[n].second;
  }
  TStored OtherStored(std::size_t n = 0) { return StoredRows(Other(n), {"CH", "ND", "PG"}); }

  // The Infos of the polygons of a layer that are formed, and of all of them.
  std::vector<int> PolygonsOf(TLayer& layer, bool formedOnly, const TUWindow& ground = kGround) {
    std::vector<int> infos;
    TPrimitivePG* pg = layer.Get_PG();
    TFind find;
    for (bool hit = find.FindFirst(pg, ground, 0, nullptr); hit; hit = find.FindNext())
      if (!formedOnly || pg->Get_IsFormed()) infos.push_back(pg->Get_Info());
    std::ranges::sort(infos);
    return infos;
  }

  std::vector<std::pair<std::string, std::unique_ptr<TLayer>>> others_;
};

}  // namespace engine_test
