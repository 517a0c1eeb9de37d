// Chain queries: picking, nearest vertex, point and line crossing, label texts, and the linear
// object of a chain with its joined points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "engine_fixture.h"
#include "shapecore/chain_queries.h"
#include "shapecore/engine_errors.h"
#include "utils/exception.h"

using namespace engine_test;

class QueryTest : public EngineFixture {
protected:
  std::vector<unsigned> Linear(int chain) {
    TLocalArray<unsigned int, 0> list;
    EXPECT_EQ(0, CH_FindConectedCHsInt(ch_, chain, &list));
    return std::vector<unsigned>(list.Items(), list.Items() + list.Count());
  }
  // Generates each named line without crossing and remembers its Info by name.
  void Make(const std::vector<std::pair<std::string, std::vector<PlanePnt_st>>>& lines) {
    for (const auto& [name, pts] : lines) {
      std::vector<std::uint32_t> made;
      ASSERT_EQ(0, Gen(pts, 1, false, false, &made)) << name;
      ASSERT_EQ(1u, made.size()) << name;
      named_[name] = static_cast<int>(made[0]);
    }
  }
  // The points in local grid coordinates.
  static std::vector<std::pair<double, double>> Local(const PlanePnt_st* p, int n) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < n; ++i)
      out.emplace_back(std::round((p[i].x - X0) * 1e6) / 1e6,
                       std::round((p[i].y - Y0) * 1e6) / 1e6);
    return out;
  }
  std::vector<std::pair<double, double>> Joined(const std::vector<std::string>& names) {
    TLocalArray<unsigned int, 0> list, infos;
    for (const std::string& n : names) list.Add(static_cast<unsigned>(named_.at(n)));
    infos.Add(99);
    TLocalArray<PlanePnt_st, 0> points;
    CH_ConectedCHsPnts(ch_, &list, &points, &infos);
    EXPECT_EQ(0, infos.Count());
    return Local(points.Items(), points.Count());
  }
  std::map<std::string, int> named_;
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
    EXPECT_EQ(c.code, CH_Find(ch_, &at, 1.0, nullptr, &info, &foot, &segment, &mode, nullptr));
    EXPECT_EQ(c.chain < 0 ? 0 : chains[c.chain].Info, info);
    if (c.code == 0) {
      EXPECT_EQ(info, ch_->Get_Info());
    }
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
  EXPECT_EQ((std::vector<unsigned>{
                static_cast<unsigned>(ring[0].Info), static_cast<unsigned>(ring[1].Info),
                static_cast<unsigned>(ring[2].Info), static_cast<unsigned>(ring[3].Info)}),
            Linear(ring[1].Info));
  const auto spur = Chains()[4].Info;
  EXPECT_EQ(std::vector<unsigned>{static_cast<unsigned>(spur)}, Linear(spur));
  TLocalArray<unsigned int, 0> three;
  for (int i = 0; i < 3; ++i) three.Add(static_cast<unsigned>(ring[i].Info));
  EXPECT_EQ(4, CH_ConectedCHsNumPnts(ch_, &three));
}

TEST_F(QueryTest, JoinedPointsFollowThePathAndStopWhereItBreaks) {
  Make({{"A", {P(0, 0), P(10, 0)}},
        {"B", {P(20, 0), P(10, 0)}},
        {"C", {P(20, 0), P(20, 10)}},
        {"D", {P(50, 50), P(60, 50)}},
        // Two loops at the far end of C, each stored against the way the join turns into it.
        {"L1", {P(20, 10), P(25, 15), P(15, 15), P(20, 10)}},
        {"L2", {P(20, 10), P(13, 15), P(24, 13), P(20, 10)}}});
  using Pts = std::vector<std::pair<double, double>>;
  const Pts abc{{0, 0}, {10, 0}, {20, 0}, {20, 10}};
  struct Case {
    std::vector<std::string> chains;
    Pts points;
  } cases[] = {
      {{"A"}, {{0, 0}, {10, 0}}},
      {{"A", "B", "C"}, abc},
      {{"B", "A"}, {{20, 0}, {10, 0}, {0, 0}}},
      {{"C", "B", "A"}, {{20, 10}, {20, 0}, {10, 0}, {0, 0}}},
      {{"A", "D"}, {}},
      {{"A", "B", "D", "C"}, {{0, 0}, {10, 0}, {20, 0}}},
      {{"A", "B", "C", "L1"}, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {25, 15}, {15, 15}, {20, 10}}},
      {{"A", "B", "C", "L2"}, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {24, 13}, {13, 15}, {20, 10}}},
      // A loop away from the join's end would leave a gap: the join stops before it.
      {{"A", "B", "L1", "C"}, {{0, 0}, {10, 0}, {20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chains));
    EXPECT_EQ(c.points, Joined(c.chains));
  }
}

TEST_F(QueryTest, JoinedPointsOfAMissingChainRaise) {
  Make({{"A", {P(0, 0), P(10, 0)}}});
  TLocalArray<unsigned int, 0> list, infos;
  list.Add(static_cast<unsigned>(named_["A"]));
  list.Add(static_cast<unsigned>(named_["A"] + 100));
  TLocalArray<PlanePnt_st, 0> points;
  try {
    CH_ConectedCHsPnts(ch_, &list, &points, &infos);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(engine_error::kMissingRecord, e.HelpContext());
  }
}

TEST_F(QueryTest, PickedLinearObject) {
  Make({{"S", {P(0, 0), P(10, 0)}}, {"T", {P(10, 0), P(20, 0)}}, {"U", {P(20, 0), P(20, 10)}}});
  struct Case {
    PlanePnt_st at;
    int result;
    std::vector<std::string> chains;
  } cases[] = {{P(15, 0.1), 0, {"S", "T", "U"}}, {P(15, 5), 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TLocalArray<unsigned int, 0> list;
    int code = -1;
    EXPECT_EQ(c.result, CH_FindConectedCHs(ch_, &c.at, 0.5, nullptr, &list, &code));
    std::vector<unsigned> expected;
    for (const std::string& n : c.chains) expected.push_back(static_cast<unsigned>(named_[n]));
    EXPECT_EQ(expected, std::vector<unsigned>(list.Items(), list.Items() + list.Count()));
    EXPECT_EQ(c.result == 0 ? 0 : -1, code);
  }
}

TEST_F(QueryTest, StraightLineMeetsTheNearestChainBeyondItsPoint) {
  // Two walls across the line from (0,0) through (5,0), the far one starting on it, and a nearer
  // wall behind the first point, which the line does not reach.
  Make({{"X", {P(10, -5), P(10, 5)}},
        {"Y", {P(20, 0), P(20, 5), P(25, 5)}},
        {"Z", {P(-4, -5), P(-4, 5)}}});
  const PlanePnt_st a = P(0, 0), b = P(5, 0);
  const TUWindow all{X0 - 100, Y0 - 100, X0 + 100, Y0 + 100};
  const TUWindow onlyX{X0 + 8, Y0 - 1, X0 + 12, Y0 + 1};
  struct Case {
    const TUWindow* window;
    std::string excluded, chain;
    double x, distance;
    std::uint8_t atVertex;
  } cases[] = {
      {&all, "", "X", 10, 5, 0},
      {&all, "X", "Y", 20, 15, 1},
      {&onlyX, "X", "", 0, 0, 0},  // the only chain crossed is the excluded one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.excluded + "->" + c.chain);
    std::int32_t info = -1, zero = -1;
    std::uint32_t segment = 9;
    PlanePnt_st crossing{};
    double distance = -1;
    std::uint8_t atVertex = 9;
    const int code =
        CH_StraightPnt(ch_, c.window, c.excluded.empty() ? 0 : named_[c.excluded], &a, &b, nullptr,
                       0.001, &info, &segment, &crossing, &zero, &distance, &atVertex);
    if (c.chain.empty()) {
      EXPECT_EQ(engine_error::kFailed, code);
      continue;
    }
    ASSERT_EQ(0, code);
    EXPECT_EQ(named_[c.chain], info);
    EXPECT_EQ(0u, segment);
    EXPECT_EQ(0, zero);
    EXPECT_NEAR(X0 + c.x, crossing.x, 1e-6);
    EXPECT_NEAR(Y0, crossing.y, 1e-6);
    EXPECT_NEAR(c.distance, distance, 1e-6);
    EXPECT_EQ(c.atVertex, atVertex);
  }
}

TEST_F(QueryTest, FindWithAHitListAppendsNearestFirstAndKeepsTiesInSearchOrder) {
  layer_->LID = 3;
  Make({{"A", {P(0, 0.5), P(20, 0.5)}},
        {"B", {P(0, 0.2), P(10, 0.2)}},
        {"C", {P(0, -0.5), P(20, -0.5)}},
        {"D", {P(0, 3), P(20, 3)}}});
  const auto pick = [&](PlanePnt_st at, TLocalArray<TPrimInfo, 0>* hits) {
    std::int32_t info = 0;
    PlanePnt_st foot;
    std::uint32_t segment;
    std::uint8_t mode;
    EXPECT_EQ(0, CH_Find(ch_, &at, 1.0, nullptr, &info, &foot, &segment, &mode, hits));
    return info;
  };
  // A and C lie equally far from (15, 0): the first found wins, and it stays first in the hits.
  const int first = pick(P(15, 0), nullptr);
  ASSERT_TRUE(first == named_["A"] || first == named_["C"]);
  const int second = first == named_["A"] ? named_["C"] : named_["A"];
  TLocalArray<TPrimInfo, 0> hits;
  hits.Add({7, 5, 42});
  EXPECT_EQ(named_["B"], pick(P(5, 0), &hits));
  ASSERT_EQ(4, hits.Count());
  EXPECT_EQ(42, hits[0].Info);
  const int expected[] = {named_["B"], first, second};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(3, hits[i + 1].LayerId);
    EXPECT_EQ(1, hits[i + 1].Kind);
    EXPECT_EQ(expected[i], hits[i + 1].Info) << i;
  }
  // The table stays where the search ended, not on the nearest chain.
  EXPECT_NE(named_["B"], ch_->Get_Info());
}

TEST_F(QueryTest, ClosestVertexIsNotLimitedByEps) {
  Make({{"A", {P(0, 0), P(10, 0), P(10, 10)}}, {"B", {P(30, 0), P(40, 0)}}});
  ASSERT_EQ(0, Gen({P(0, 20), P(9, 9)}, 1, false, false, nullptr, nullptr, 2));
  const int hiddenChain = Chains().back().Info;
  TBits hideClass2(3, false);
  hideClass2[2] = true;
  const TUWindow all{X0 - 100, Y0 - 100, X0 + 100, Y0 + 100};
  const TUWindow empty{X0 + 100, Y0 + 100, X0 + 200, Y0 + 200};
  struct Case {
    const TUWindow* window;
    PlanePnt_st at;
    double eps;
    const TBits* hidden;
    int result;
    int chain;
    std::uint32_t vertex;
  } cases[] = {
      {&all, P(9, 8), 1e-9, nullptr, 0, hiddenChain, 1},
      {&all, P(9, 8), 1e-9, &hideClass2, 0, named_["A"], 2},
      {&all, P(9, 8), 100, &hideClass2, 0, named_["A"], 2},
      {&all, P(33, 1), 1e-9, nullptr, 0, named_["B"], 0},
      {&empty, P(150, 150), 100, nullptr, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    std::int32_t info = 0, zero = -1;
    std::uint32_t vertex = 9;
    PlanePnt_st at{};
    double distance = 0;
    EXPECT_EQ(c.result, CH_ClosestVertex(ch_, c.window, &c.at, c.hidden, c.eps, &info, &vertex, &at,
                                         &zero, &distance));
    if (c.result == 1) {
      EXPECT_EQ(std::numeric_limits<double>::max(), distance);
      continue;
    }
    EXPECT_EQ(c.chain, info);
    EXPECT_EQ(c.vertex, vertex);
    EXPECT_EQ(0, zero);
    const TChainRow row = Chain(c.chain);
    EXPECT_EQ(row.Points[c.vertex].x, at.x);
    EXPECT_EQ(row.Points[c.vertex].y, at.y);
    EXPECT_NEAR(std::hypot(at.x - c.at.x, at.y - c.at.y), distance, 1e-9);
  }
}

TEST_F(QueryTest, ClosestPointGivesTheFootAndWhereOnTheSegmentItFalls) {
  Make({{"A", {P(0, 0), P(10, 0), P(10, 10)}}, {"B", {P(30, 0), P(40, 0)}}});
  const TUWindow all{X0 - 100, Y0 - 100, X0 + 100, Y0 + 100};
  struct Case {
    PlanePnt_st at;
    std::string chain;
    std::uint32_t segment;
    PlanePnt_st foot;
    std::uint8_t mode;  // 0 inside the segment, 1 at its start, 2 at its end
  } cases[] = {
      {P(4, 3), "A", 0, P(4, 0), 0},
      {P(12, 6), "A", 1, P(10, 6), 0},
      {P(-3, -4), "A", 0, P(0, 0), 1},
      {P(45, 1), "B", 0, P(40, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x - X0);
    std::int32_t info = 0, zero = -1;
    std::uint32_t segment = 9;
    PlanePnt_st foot{};
    double distance = 0;
    std::uint8_t mode = 9;
    ASSERT_EQ(0, CH_ClosestPnt(ch_, &all, &c.at, nullptr, 0, &info, &segment, &foot, &zero,
                               &distance, &mode));
    EXPECT_EQ(named_[c.chain], info);
    EXPECT_EQ(c.segment, segment);
    EXPECT_NEAR(c.foot.x, foot.x, 1e-6);
    EXPECT_NEAR(c.foot.y, foot.y, 1e-6);
    EXPECT_NEAR(std::hypot(c.foot.x - c.at.x, c.foot.y - c.at.y), distance, 1e-6);
    EXPECT_EQ(c.mode, mode);
    EXPECT_EQ(0, zero);
  }
  const TUWindow empty{X0 + 100, Y0 + 100, X0 + 200, Y0 + 200};
  const PlanePnt_st far = P(150, 150);
  std::int32_t info, zero;
  std::uint32_t segment;
  PlanePnt_st foot;
  double distance = 0;
  std::uint8_t mode;
  EXPECT_EQ(1, CH_ClosestPnt(ch_, &empty, &far, nullptr, 0, &info, &segment, &foot, &zero,
                             &distance, &mode));
}

TEST_F(QueryTest, WindowAnchorAndLabelTexts) {
  Make({{"A", {P(3, 4), P(-2, 7), P(5, 1)}}, {"L", {P(0, 0), P(7.5, 10)}}});
  ch_->FindRecord(named_["A"]);
  TUWindow w;
  CH_GetWindow(&w, ch_);
  EXPECT_EQ(X0 - 2, w.XMin);
  EXPECT_EQ(Y0 + 1, w.YMin);
  EXPECT_EQ(X0 + 5, w.XMax);
  EXPECT_EQ(Y0 + 7, w.YMax);
  PlanePnt_st anchor;
  CH_GetLBcoords(&anchor, ch_);
  EXPECT_EQ(X0 + 3, anchor.x);
  EXPECT_EQ(Y0 + 4, anchor.y);

  std::uint8_t count = 0;
  const TLBtypeInfo* table = nullptr;
  CH_LBtypesInfo(&count, &table);
  ASSERT_EQ(4, count);
  const char* names[] = {"Line number", "Line user number", "Length (m)", "Length (sm)"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(i + 1, table[i].Code);
    EXPECT_STREQ(names[i], table[i].Name);
  }

  ch_->FindRecord(named_["L"]);  // 12.5 m long
  const std::string info = std::to_string(named_["L"]);
  const std::pair<int, std::string> texts[] = {
      {0, info}, {1, info}, {2, ""}, {3, "12.50 m"}, {4, "1250.00 cm"}, {5, ""}, {255, ""}};
  for (const auto& [type, text] : texts) {
    std::string out = "stale";
    CH_GenLBString(ch_, static_cast<std::uint8_t>(type), out);
    EXPECT_EQ(text, out) << type;
  }
}
