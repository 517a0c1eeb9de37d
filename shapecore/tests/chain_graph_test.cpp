// The chain graph of the ring walks: a chain's points and a node's chain list as a preloaded walk
// reads them equal those read row by row, for a big chain, an emptied list and rows whose count
// field promises more than their blob holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shapecore/chain_graph.h"
#include "shapecore/tests/engine_fixture.h"

namespace chain_graph_test {

using namespace engine_test;

using TPoints = std::vector<std::pair<double, double>>;
using TList = std::vector<std::pair<int, double>>;

TPoints PointsOf(const std::vector<TUPoint>& points) {
  TPoints out;
  for (const TUPoint& p : points) out.emplace_back(p.x, p.y);
  return out;
}

TList ListOf(const std::vector<TChainInfo>& chains) {
  TList out;
  // Copies: a packed member is no place for a reference to bind.
  for (const TChainInfo& c : chains) out.emplace_back(std::int32_t{c.Chain}, double{c.Angle});
  return out;
}

class ChainGraphTest : public EngineFixture {
protected:
  void Run(const std::string& sql) {
    db::Query q(layer_->Get_Database(), sql);
    q.exec();
  }
};

TEST_F(ChainGraphTest, APreloadReadsEveryListAsTheRowsHoldIt) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}));
  ASSERT_EQ(0, Gen({P(0, 0), P(-20, -20)}));
  ASSERT_EQ(0, Gen({P(-30, 30), P(-40, 40)}));
  // Six thousand points: a blob past the first room of a batch of rows.
  std::vector<PlanePnt_st> zigzag;
  for (int i = 0; i < 6000; ++i) zigzag.push_back(P(100 + i * 0.01, (i % 2) * 0.005));
  ASSERT_EQ(0, Gen(zigzag));

  std::map<int, TPoints> points;
  for (const TChainRow& row : Chains()) {
    TPoints p;
    for (const TUPoint& at : row.Points) p.emplace_back(at.x, at.y);
    points[row.Info] = p;
  }
  std::map<int, TList> lists;
  TPrimitiveND* nd = layer_->Get_ND();
  for (bool hit = nd->FindFirst({X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000}, 0, nullptr); hit;
       hit = nd->FindNext()) {
    TList& list = lists[nd->Get_Info()];
    for (int i = 0; i < nd->Get_ChainsCount(); ++i)
      list.emplace_back(std::int32_t{nd->Get_Chains(i).Chain}, double{nd->Get_Chains(i).Angle});
  }
  ASSERT_EQ(points.size(), 4u);
  ASSERT_GE(lists.size(), 4u);
  ASSERT_TRUE(std::any_of(points.begin(), points.end(),
                          [](const auto& c) { return c.second.size() == 6000; }));

  // Damaged rows: counts past their blobs, a count short of it, a chain without points, a node
  // without its list.
  const int promisesMore = points.begin()->first, emptied = std::next(points.begin())->first;
  const int shortCount = std::next(points.begin(), 2)->first;
  Run("UPDATE CH SET CHnumPnts = 1 WHERE Info = " + std::to_string(shortCount));
  points[shortCount].resize(1);
  const int longer = lists.begin()->first, listless = std::next(lists.begin())->first;
  Run("UPDATE CH SET CHnumPnts = CHnumPnts + 5 WHERE Info = " + std::to_string(promisesMore));
  Run("UPDATE CH SET CHpoints = x'', CHnumPnts = 3 WHERE Info = " + std::to_string(emptied));
  points[emptied].clear();
  Run("UPDATE ND SET NDnumCH = NDnumCH + 4 WHERE Info = " + std::to_string(longer));
  Run("UPDATE ND SET NDchains = NULL WHERE Info = " + std::to_string(listless));
  lists[listless].clear();

  for (bool preload : {true, false}) {
    SCOPED_TRACE(preload ? "preloaded" : "row by row");
    TChainGraph graph(*layer_);
    if (preload) graph.Preload({X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000});
    for (const auto& [info, expected] : points)
      EXPECT_EQ(PointsOf(graph.Chain(info).Points), expected) << info;
    for (const auto& [info, expected] : lists)
      EXPECT_EQ(ListOf(graph.NodeChains(info)), expected) << info;
  }
  // A chain read alone by the engine's row reader holds as much.
  EXPECT_TRUE(ch_->FindRecord(promisesMore));
  EXPECT_EQ(PointsOf(ReadChainRow(*ch_).Points), points[promisesMore]);
}

}  // namespace chain_graph_test
