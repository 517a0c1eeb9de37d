// Chain queries: picking the nearest chain and the linear object of a chain.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "shapecore/chain_queries.h"

using namespace engine_test;

class QueryTest : public EngineFixture {
protected:
  std::vector<unsigned> Linear(int chain) {
    TLocalArray<unsigned int, 0> list;
    EXPECT_EQ(0, CH_FindConectedCHsInt(ch_, chain, &list));
    return std::vector<unsigned>(list.Items(), list.Items() + list.Count());
  }
};

TEST_F(QueryTest, FindTakesTheNearestChainAndTheFirstOfEquals) {
  ASSERT_EQ(0, Gen({P(0, 0), P(10, 0)}));
  ASSERT_EQ(0, Gen({P(0, 2), P(10, 2)}));
  ASSERT_EQ(0, Gen({P(0, 1.5), P(10, 1.5)}));
  const auto chains = Chains();
  struct Case {
    double y;
    int code, chain;  // chain: index into chains, -1 none
  } cases[] = {{1.6, 0, 2}, {0.4, 0, 0}, {5, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const PlanePnt_st at = P(5, c.y);
    std::int32_t info = -1;
    PlanePnt_st foot;
    std::uint32_t segment;
    std::uint8_t mode;
    EXPECT_EQ(c.code, CH_Find(ch_, &at, 1.0, nullptr, &info, &foot, &segment, &mode));
    EXPECT_EQ(c.chain < 0 ? 0 : chains[c.chain].Info, info);
    if (c.code == 0) EXPECT_EQ(info, ch_->Get_Info());
  }
}

TEST_F(QueryTest, LinearObjectRunsThroughTwoChainNodesOfOneClass) {
  // A ring of four chains of one class through four two-chain nodes.
  for (const auto& [a, b] : std::vector<std::pair<PlanePnt_st, PlanePnt_st>>{
           {P(0, 0), P(10, 0)}, {P(10, 0), P(10, 10)}, {P(10, 10), P(0, 10)}, {P(0, 10), P(0, 0)}})
    ASSERT_EQ(0, Gen({a, b}, 1, false));
  const auto ring = Chains();
  const auto list = Linear(ring[2].Info);
  ASSERT_EQ(4u, list.size());
  EXPECT_EQ(static_cast<unsigned>(ring[2].Info), list[0]);
  // A third chain at a node stops the object there; another class stops it too.
  ASSERT_EQ(0, Gen({P(0, 0), P(-10, 0)}, 1, false));
  ASSERT_EQ(0, Gen({P(-10, 0), P(-20, 0)}, 1, false, false, nullptr, nullptr, 5));
  EXPECT_EQ((std::vector<unsigned>{static_cast<unsigned>(ring[0].Info),
                                   static_cast<unsigned>(ring[1].Info),
                                   static_cast<unsigned>(ring[2].Info),
                                   static_cast<unsigned>(ring[3].Info)}),
            Linear(ring[1].Info));
  const auto spur = Chains()[4].Info;
  EXPECT_EQ(std::vector<unsigned>{static_cast<unsigned>(spur)}, Linear(spur));
  TLocalArray<unsigned int, 0> three;
  for (int i = 0; i < 3; ++i) three.Add(static_cast<unsigned>(ring[i].Info));
  EXPECT_EQ(4, CH_ConectedCHsNumPnts(ch_, &three));
}
