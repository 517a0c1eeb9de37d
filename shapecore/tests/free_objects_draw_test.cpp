// The checking modes: which chains count as free by their type and polygon neighbours, that only
// they are drawn, and that only unformed polygons get a marker.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "shapecore/free_objects_draw.h"

namespace free_objects_draw_test {

using namespace draw_test;

struct Neighbours {
  int type;  // polygon type of the neighbour pair
  int left, right;
};

class FreeObjectsTest : public DrawFixture {
protected:
  // Sets the chain's type and neighbour pairs (others empty).
  void Shape(int info, int type, const std::vector<Neighbours>& pairs) {
    TLayer& layer = *map_->GetLayer(1);
    layer.BeginRedaction(map_test::kWholeQuad, "");
    TPrimitiveCH* ch = layer.Get_CH();
    ASSERT_TRUE(ch->FindRecord(info));
    ch->ModifyRecord();
    ch->Set_ChainType(type);
    for (int k = 0; k <= 5; ++k) ch->Set_ChainPGneighbours(k, {0, 0});
    for (const Neighbours& n : pairs) ch->Set_ChainPGneighbours(n.type, {n.left, n.right});
    ch->PostRecord(true, true);
    layer.ApplyRedaction();
  }
};

TEST_F(FreeObjectsTest, AChainIsFreeWhenItsTypeMissesAPolygon) {
  const struct {
    int type;
    std::vector<Neighbours> pairs;
    bool free;
  } cases[] = {
      {1, {}, true},           {1, {{1, 7, 0}}, false},  // a building on one side only
      {1, {{4, 0, 3}}, false}, {1, {{0, 5, 5}}, true},   // type 0 polygons do not count
      {2, {{2, 7, 0}}, true},                            // a property on one side only
      {2, {{2, 7, 8}}, false}, {2, {{3, 7, 0}, {2, 0, 8}}, false},
      {2, {{1, 7, 8}}, true},  {3, {{3, 7, 8}}, false},
      {3, {{4, 7, 0}}, true},  {4, {{4, 7, 8}}, false},
      {4, {{3, 7, 8}}, true},  {0, {}, false},
      {254, {}, false},        {255, {}, false},
  };
  int info = 0;
  MakeMap({[&info](map_test::Maker& m) { info = m.Chain({{20, 100}, {180, 100}}).info; }});
  for (const auto& c : cases) {
    Shape(info, c.type, c.pairs);
    TPrimitiveCH* ch = map_->GetLayer(1)->Get_CH();
    ASSERT_TRUE(ch->FindRecord(info));
    EXPECT_EQ(IsFreeChain(*ch), c.free) << "type " << c.type << " case " << (&c - cases);

    image_.fill(Qt::white);
    BeginPaint();
    int pulses = 0;
    EXPECT_EQ(DrawFreeChains(
                  *ch, drawer_, [&](std::int32_t) { ++pulses; }, bundles_,
                  static_cast<std::int32_t>(kBlue), 0),
              0);
    EndPaint();
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(At({100, 100}), c.free ? Rgb(kBlue) & 0xFFFFFF : 0xFFFFFFu) << "type " << c.type;
  }
}

TEST_F(FreeObjectsTest, OnlyUnformedPolygonsGetAMarker) {
  MakeMap({[this](map_test::Maker& m) {
    const int closed = m.Chain({{120, 120}, {180, 120}, {180, 180}, {120, 180}, {120, 120}}).info;
    m.Polygon({50, 50});
    TPrimitivePG* formed = map_->GetLayer(1)->Get_PG();
    formed->InsertRecord();
    formed->Set_Pos({150, 150});
    formed->Set_ChainsCount(1);
    formed->Set_Chains(0, closed);
    formed->Set_Window({120, 120, 180, 180});
    formed->PostRecord(true, true);
  }});
  TPrimitivePG* pg = map_->GetLayer(1)->Get_PG();
  BeginPaint();
  int pulses = 0;
  EXPECT_EQ(DrawFreePoligons(
                *pg, drawer_, [&](std::int32_t) { ++pulses; }, bundles_,
                static_cast<std::int32_t>(kBlue), 0),
            0);
  EndPaint();
  EXPECT_EQ(pulses, 2);
  EXPECT_GT(CountNear({50, 50}, 20, kBlue), 0);
  EXPECT_EQ(CountNear({150, 150}, 25, kBlue), 0);
}

}  // namespace free_objects_draw_test
