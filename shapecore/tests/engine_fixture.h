// A fresh layer per test in national grid coordinates (chains, nodes, polygons) inside an open
// redaction, with helpers that generate chains, read rows back and snapshot every stored row.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"

namespace engine_test {

// The layer's origin: a corner of the national grid, so that millimetres ride on large numbers.
inline constexpr double X0 = 8500000.0, Y0 = 4500000.0;
inline constexpr double kEps = 0.001;

inline PlanePnt_st P(double x, double y) { return {X0 + x, Y0 + y}; }

// Every stored row of the tables named, each with its table name and all its fields, for exact
// before/after comparisons.
using TStored = std::vector<std::vector<std::string>>;
inline TStored StoredRows(TLayer& layer, std::initializer_list<const char*> tables) {
  TStored all;
  for (const char* t : tables) {
    db::Query q(layer.Get_Database(), std::string("SELECT * FROM ") + t + " ORDER BY Info, RID");
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      std::vector<std::string> r{t};
      for (int f = 0; f < q.fieldCount(); ++f) r.push_back(q.field(f).asString());
      all.push_back(r);
    }
  }
  return all;
}

class EngineFixture : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("shapecore-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    path_ = folder_.string() + "/";
    TLayer::CreateLayerDatabase(path_.c_str(), {X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000}, 1000,
                                kEps, kEps, {300, 300}, 0, nullptr, 0, nullptr, 0x07);
    TUserObjects::CreateTable(path_.c_str(), 0, nullptr);
    layer_ = std::make_unique<TLayer>(path_.c_str(), 0);
    layer_->BeginRedaction(kQuad, "");
    ch_ = layer_->Get_CH();
  }

  void TearDown() override {
    layer_.reset();
    db::Database::open(path_)->disconnect();
    std::filesystem::remove_all(folder_);
  }

  // Generates the line; returns the code, the new Infos in `made`.
  int Gen(const std::vector<PlanePnt_st>& pts, int type = 1, bool cross = true,
          bool splitSelf = false, std::vector<std::uint32_t>* made = nullptr,
          const std::vector<std::int32_t>* infos = nullptr, int userIndex = 1) {
    std::uint32_t* out = nullptr;
    std::int32_t n = 0;
    const int code =
        CH_Generate(ch_, static_cast<std::int16_t>(userIndex), static_cast<std::uint8_t>(type),
                    pts.data(), infos ? infos->data() : nullptr, static_cast<int>(pts.size()),
                    cross, splitSelf, kEps, &out, &n);
    if (made && out) made->assign(out, out + n);
    delete[] out;
    return code;
  }

  // Every live chain row of the session, by Info.
  std::vector<TChainRow> Chains() {
    std::vector<TChainRow> rows;
    for (bool hit = ch_->FindFirst({X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000}, 0, nullptr); hit;
         hit = ch_->FindNext())
      rows.push_back(ReadChainRow(*ch_));
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.Info < b.Info; });
    return rows;
  }

  // The Info of the layer's only chain (0, and a failure, when it holds another number).
  int Only() {
    const auto c = Chains();
    EXPECT_EQ(1u, c.size());
    return c.empty() ? 0 : c[0].Info;
  }

  TChainRow Chain(int info) {
    EXPECT_TRUE(ch_->FindRecord(info));
    return ReadChainRow(*ch_);
  }

  struct TNode {
    TUPoint At;
    std::vector<int> Chains;
    int UserIndex;
  };
  std::vector<TNode> Nodes() {
    TPrimitiveND* nd = layer_->Get_ND();
    std::vector<TNode> nodes;
    for (bool hit = nd->FindFirst({X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000}, 0, nullptr); hit;
         hit = nd->FindNext()) {
      TNode n{nd->Get_Pos(), {}, nd->Get_UserIndex()};
      for (int i = 0; i < nd->Get_ChainsCount(); ++i) n.Chains.push_back(nd->Get_Chains(i).Chain);
      std::sort(n.Chains.begin(), n.Chains.end());
      nodes.push_back(n);
    }
    return nodes;
  }
  // The node at the point (of the local grid), or null.
  const TNode* NodeAt(const std::vector<TNode>& nodes, double x, double y) {
    for (const TNode& n : nodes)
      if (SamePoint(n.At, {X0 + x, Y0 + y}, 1e-6)) return &n;
    return nullptr;
  }

  // Every stored row of the three tables with all its fields, for exact before/after comparisons.
  using TStored = engine_test::TStored;
  TStored Stored() { return StoredRows(*layer_, {"CH", "ND", "PG"}); }

  static constexpr TQuadWindow kQuad{static_cast<int>(X0) - 1000, static_cast<int>(Y0) - 1000,
                                     static_cast<int>(X0) + 1000, static_cast<int>(Y0) + 1000};
  std::filesystem::path folder_;
  std::string path_;
  std::unique_ptr<TLayer> layer_;
  TPrimitiveCH* ch_ = nullptr;
};

}  // namespace engine_test
