// Chain point numbering on the edit commands' map: chains sharing nodes list a shared end once
// and its number reaches every chain there, free chains list both ends, the short-chain rule
// follows the view scale, and a vertex outside the redaction is not written.
#include "edkit/point_lists/chain_points.h"
#include "edit_fixture.h"
#include "layerstore/primitive_ch.h"

#include <algorithm>

namespace chain_points_test {

using edit_test::EditFixture;

class ChainPoints : public EditFixture {
protected:
  static std::vector<QString> Keys(const std::vector<TListedVertex>& rows) {
    std::vector<QString> keys;
    for (const auto& r : rows) keys.push_back(r.key);
    return keys;
  }
  int NumberAt(int chain, int index) {
    TPrimitiveCH* ch = layer->Get_CH();
    EXPECT_TRUE(ch->FindRecord(chain));
    return ch->Get_PointsInfosPtr() ? ch->Get_PointsInfos(index) : 0;
  }
  static constexpr int kScale = 1000;
};

TEST_F(ChainPoints, ChainsSharingANodeListTheSharedEndOnce) {
  const auto rows = chain_points::ListChains(*layer, {made.a, made.b, made.c}, kScale);
  EXPECT_EQ(Keys(rows),
            (std::vector<QString>{"20.000; 20.000", "20.000; 80.000", "60.000; 80.000", "20.000; 130.000"}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].point.Info, made.b);
  EXPECT_EQ(rows[2].point.Index, 1);
  EXPECT_EQ(rows[3].point.Info, made.c);
}

TEST_F(ChainPoints, FreeChainsListBothEndsWhateverEndsThere) {
  const int free = Line({{80, 20}, {100, 40}}, chain_points::kFreeChainType);
  ASSERT_NE(free, 0);
  const auto rows = chain_points::ListChains(*layer, {made.a, free, made.c}, kScale);
  EXPECT_EQ(Keys(rows), (std::vector<QString>{"20.000; 20.000", "20.000; 80.000", "20.000; 80.000", "40.000; 100.000",
                                              "20.000; 130.000"}));
}

TEST_F(ChainPoints, ShortTwoPointChainsFollowTheViewScale) {
  const int shortChain = Line({{20, 140}, {21.5, 140}});
  ASSERT_NE(shortChain, 0);
  struct Case {
    int scale;
    std::size_t rows;
  };
  for (const Case& c : {Case{1000, 0}, Case{500, 2}, Case{100, 2}}) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(chain_points::ListChains(*layer, {shortChain}, c.scale).size(), c.rows);
  }
  // Only whole metres of the thousandth count: 1:1999 still has the limit of 2 m.
  const int longer = Line({{20, 130}, {22.5, 130}});
  EXPECT_EQ(chain_points::ListChains(*layer, {longer}, 1999).size(), 2u);
  EXPECT_EQ(chain_points::ListChains(*layer, {longer}, 2000).size(), 0u);
  // A longer chain of two points and one that is not found.
  EXPECT_EQ(chain_points::ListChains(*layer, {made.d, 999999}, 1000).size(), 2u);
}

TEST_F(ChainPoints, AnEndNumberGoesToEveryChainAtTheNodeAndAnInnerOneToItsVertex) {
  const auto rows = chain_points::ListChains(*layer, {made.a, made.ring}, kScale);
  ASSERT_EQ(rows[1].point.Info, made.a);
  ASSERT_EQ(rows[1].point.Index, 1);
  ASSERT_TRUE(chain_points::SaveNumber(*layer, rows[1].point, 7));
  EXPECT_EQ(NumberAt(made.a, 1), 7);
  EXPECT_EQ(NumberAt(made.b, 0), 7);
  EXPECT_EQ(NumberAt(made.c, 0), 7);
  EXPECT_EQ(NumberAt(made.b, 1), 0);
  EXPECT_EQ(NumberAt(made.a, 0), 0);

  const ChainPoint inner{made.ring, 2, {60, 120}};
  ASSERT_TRUE(chain_points::SaveNumber(*layer, inner, 12));
  EXPECT_EQ(NumberAt(made.ring, 2), 12);
  EXPECT_EQ(NumberAt(made.ring, 1), 0);
  EXPECT_EQ(chain_points::ListPoints(*layer, {inner})[0].number, "12");
}

TEST_F(ChainPoints, AVertexThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  const ChainPoint outside{made.outside, 0, {170, 40}};
  EXPECT_FALSE(chain_points::SaveNumber(*layer, outside, 5));
  EXPECT_EQ(NumberAt(made.outside, 0), 0);
  // The layer goes on taking numbers afterwards.
  EXPECT_TRUE(chain_points::SaveNumber(*layer, {made.d, 1, {120, 60}}, 3));
  EXPECT_EQ(NumberAt(made.d, 1), 3);
}

TEST_F(ChainPoints, EndsWithinAThousandthAreOneEndAcrossACellBorder) {
  // Rows written as given: the engine would join such ends at one node.
  const auto raw = [this](TUPoint a, TUPoint b) {
    TPrimitiveCH* ch = layer->Get_CH();
    ch->InsertRecord();
    ch->Set_ChainType(1);
    ch->Set_PointsCount(2);
    ch->Set_Points(0, a);
    ch->Set_Points(1, b);
    ch->Set_Window({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    ch->PostRecord(true, true);
    return ch->Get_Info();
  };
  struct Case {
    const char* name;
    TUPoint end, start;
    std::size_t rows;
  };
  // 100 and 30 are borders of the thousandth cells.
  const Case cases[] = {
      {"across x", {99.9996, 30.0002}, {100.0004, 30.0002}, 3},
      {"across x and y", {99.9996, 29.9996}, {100.0004, 30.0004}, 3},
      {"inside one cell", {100.0002, 30.0002}, {100.0008, 30.0008}, 3},
      {"just apart across x", {99.9994, 30.0002}, {100.0006, 30.0002}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int left = raw({95, c.end.y}, c.end);
    const int right = raw(c.start, {105, c.start.y});
    EXPECT_EQ(chain_points::ListChains(*layer, {left, right}, kScale).size(), c.rows);
  }
}

TEST(ChainPointNumbers, CellsAreIntegersOrEmpty) {
  struct Case {
    const char* text;
    std::optional<int> number;
  };
  for (const Case& c : {Case{"", 0}, Case{"  ", 0}, Case{" 12 ", 12}, Case{"-3", -3}, Case{"1.5", std::nullopt},
                        Case{"12a", std::nullopt}, Case{"абв", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(chain_points::ParseNumber(QString::fromUtf8(c.text)), c.number);
  }
}

}  // namespace chain_points_test
