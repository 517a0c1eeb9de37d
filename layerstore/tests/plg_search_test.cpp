// The polygon search: point-like kinds by their point, chains by how many of their points lie in
// the polygon, polygons without chains by their marker point; nodes never.
#include <gtest/gtest.h>

#include <algorithm>

#include "layerstore/layer_plg_search.h"
#include "map_fixture.h"
#include "planemath/polygon.h"

using namespace map_test;

class PlgSearchTest : public MapFixture {};

TEST_F(PlgSearchTest, HitsAreJudgedAgainstThePolygon) {
  MakeLayer(folder_ + "l/");
  map_->AddLayer(1, "Слой", folder_ + "l/");
  TLayer* layer = map_->GetLayer(1);
  Made inSymbol{}, outSymbol{}, inChain{}, halfChain{}, crossing{}, node{}, text{}, marker{};
  Fill(*layer, [&](Maker& m) {
    inSymbol = m.Symbol({50.5, 50.5});
    outSymbol = m.Symbol({150.5, 50.5});
    inChain = m.Chain({{10.5, 10.5}, {20.5, 20.5}});
    halfChain = m.Chain({{90.5, 10.5}, {120.5, 10.5}});
    crossing = m.Chain({{-10.5, 60.5}, {110.5, 60.5}});
    node = m.Node({30.5, 30.5});
    text = m.Text({70.5, 70.5}, "в");
    marker = m.Polygon({40.5, 80.5});
  });
  PlnPolygon_cl square(0, 1, 0.001, 0.01, 0.001);
  for (PlanePnt_st p : {PlanePnt_st{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}})
    square.NXMU_Add(p);
  auto found = [&](int flags) {
    std::vector<int> infos;
    TLayerPlgSearch s;
    EXPECT_TRUE(s.Init(layer, square, flags, 0));
    while (s.Next())
      infos.push_back(s.Get_Primitive()->Get_PrimitiveType() * 100000 +
                      s.Get_Primitive()->Get_Info());
    std::sort(infos.begin(), infos.end());
    return infos;
  };
  auto key = [](const Made& m) { return m.type * 100000 + m.info; };
  struct Case {
    int flags;
    std::vector<Made> expected;
  } cases[] = {
      {0, {inSymbol, inChain, halfChain, text, marker}},
      {1, {inSymbol, inChain, text, marker}},
      {2, {inSymbol, text, marker}},  // other values: chains refused, points judged alone
  };
  for (const Case& c : cases) {
    std::vector<int> expected;
    for (const Made& m : c.expected) expected.push_back(key(m));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found(c.flags), expected) << c.flags;
  }
}
