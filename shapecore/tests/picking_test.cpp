// Picking: the hits of every kind at known distances from the point, nearest first within a kind
// and in drawing order across kinds, ties, kinds and classes filtered out by the view tree, hidden
// layers, and a broken table reported as its error instead of "not found".
#include <gtest/gtest.h>

#include "label_fixture.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_sb.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/images.h"
#include "shapecore/picking.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/message_box.h"

namespace picking_test {

using namespace label_test;

constexpr int kSymbolClass = 4, kHiddenClass = 5;

std::vector<std::pair<int, int>> KindsAndInfos(const TPrimInfoArr& hits) {
  std::vector<std::pair<int, int>> out;
  for (const TPrimInfo& h : hits) out.emplace_back(h.Kind, h.Info);
  return out;
}

class PickingTest : public LabelFixture {
protected:
  TPrimitiveSB* Sb() { return static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)); }
  TPrimitiveTX* Tx() { return static_cast<TPrimitiveTX*>(layer_->Get_Kind(prim_kind::Text)); }
  TPrimitiveGS* Gs() { return static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint)); }
  TPrimitiveIX* Ix() { return static_cast<TPrimitiveIX*>(layer_->Get_Prim(prim_kind::Image)); }
  TLayerItem* Item() { return map_->GetLayer(layer_); }

  // Without a drawer every point kind's extent is the 2 by 2 square around its position.
  int Symbol(double x, double y, int userIndex = kSymbolClass) {
    const TUPoint at = P(x, y);
    int info = 0;
    EXPECT_EQ(0, SB_Generate(Sb(), &info, userIndex, &at, 0, 0));
    return info;
  }
  int Text(double x, double y) {
    const TUPoint at = P(x, y);
    int info = 0;
    EXPECT_EQ(0, TX_Generate(Tx(), &info, 3, &at, "т", 0, 0, 0));
    return info;
  }
  int Point(double x, double y) {
    const TGeoPoint p{X0 + x, Y0 + y, 0};
    int info = 0;
    EXPECT_EQ(0, GS_Generate(Gs(), &info, 5, &p, 0, 0, nullptr));
    return info;
  }
  int Image(double x, double y) {
    const TUPoint at = P(x, y);
    const char data[] = "BM";
    int info = 0;
    EXPECT_EQ(0, IX_Generate(Ix(), &info, image_type::kBitmap, &at, 4, 4, 0, 0, 2, data));
    return info;
  }

  int Pick(double x, double y, TPrimitive** prim, TPrimInfoArr* hits, bool backward = true) {
    const TUPoint at = P(x, y);
    return backward ? LR_FindBackward(layer_, &at, 0.5, prim, hits)
                    : LR_FindForward(layer_, &at, 0.5, prim, hits);
  }
};

TEST_F(PickingTest, KindFindsAnswerTheNearestAnchorAndListEveryHitNearestFirst) {
  const int far = Symbol(0.9, 0), near = Symbol(0.2, 0), outside = Symbol(3, 0);
  const TUPoint at = P(0, 0);
  int info = 0;
  // Inside an extent but far from its anchor still hits; the nearest anchor wins.
  ASSERT_EQ(0, SB_Find(Sb(), &at, 0.1, nullptr, &info, nullptr));
  EXPECT_EQ(near, info);
  EXPECT_EQ(near, Sb()->Get_Info());
  TPrimInfoArr hits;
  ASSERT_EQ(0, SB_Find(Sb(), &at, 0.1, nullptr, &info, &hits));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{4, near}, {4, far}}), KindsAndInfos(hits));
  EXPECT_EQ(layer_->LID, hits[0].LayerId);
  const TUPoint miss = P(10, 10);
  EXPECT_EQ(1, SB_Find(Sb(), &miss, 0.1, nullptr, &info, nullptr));
  EXPECT_EQ(0, info);
  (void)outside;

  // Equal distances: the first met by the search is the answer.
  const int left = Symbol(100, 0.5), right = Symbol(100, -0.5);
  const TUPoint between = P(100, 0);
  ASSERT_EQ(0, SB_Find(Sb(), &between, 0.1, nullptr, &info, nullptr));
  EXPECT_TRUE(info == left || info == right);
  const int first = info;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(0, SB_Find(Sb(), &between, 0.1, nullptr, &info, nullptr));
    EXPECT_EQ(first, info);
  }
}

TEST_F(PickingTest, TextFindsKeepToTheTableModeAndTheSecondPassSwitchesIt) {
  const int text = Text(0, 0);
  Gen({P(-5, 50), P(5, 50)});  // its labels lie near (0, 50)
  const std::vector<TLabelRow> labels = Labels();
  ASSERT_FALSE(labels.empty());
  const TUPoint onText = P(0, 0), onLabel = labels[0].Pos;
  int info = 0;
  Tx()->SetLBMode(0);
  ASSERT_EQ(0, TX_Find(Tx(), &onText, 0.1, nullptr, &info, nullptr));
  EXPECT_EQ(text, info);
  EXPECT_EQ(1, TX_Find(Tx(), &onLabel, 0.1, nullptr, &info, nullptr));
  ASSERT_EQ(0, TXLB_Find(Tx(), &onLabel, 0.1, nullptr, nullptr, &info));
  EXPECT_EQ(labels[0].Info, info);
  EXPECT_TRUE(Tx()->Get_LBMode());
  const TUPoint nowhere = P(500, 500);
  EXPECT_EQ(1, TXLB_Find(Tx(), &nowhere, 0.1, nullptr, nullptr, &info));
  EXPECT_TRUE(Tx()->Get_LBMode());  // no hit restores the mode
}

// A new text stores its unscaled extent and is drawn three times as large: a pick anywhere on
// the drawn box hits it, however far from its anchor, and nowhere beside it. Texts above and
// below in the same strip are not hit.
TEST_F(PickingTest, ATextIsPickedAnywhereOnItsDrawnBox) {
  UseDrawer();  // one unit per byte times 3, from the anchor to the right and up
  int info = 0;
  const TUPoint anchor = P(0, 0);
  ASSERT_EQ(0, TX_Generate(Tx(), &info, 3, &anchor, "дълъг надпис", 0, 0, 0));  // 23 bytes
  const int above = Text(30, 40), below = Text(30, -40);
  const struct {
    double x, y;
    int expected;
  } cases[] = {
      {1, 1, info}, {60, 1.5, info}, {68.8, 2.8, info}, {30, 1.5, info},  {70.6, 1.5, 0},
      {60, 3.6, 0}, {60, -0.6, 0},   {31, 42, above},   {31, -39, below},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const TUPoint at = P(c.x, c.y);
    int found = -1;
    Tx()->SetLBMode(0);  // the layer pick below leaves it in label mode
    EXPECT_EQ(c.expected ? 0 : 1, TX_Find(Tx(), &at, 0.5, nullptr, &found, nullptr));
    EXPECT_EQ(c.expected, found);
    TPrimitive* prim = nullptr;
    TPrimInfoArr hits;
    EXPECT_EQ(c.expected ? 0 : 1, Pick(c.x, c.y, &prim, &hits));
    std::vector<std::pair<int, int>> listed;
    if (c.expected) listed.emplace_back(prim_kind::Text, c.expected);
    EXPECT_EQ(listed, KindsAndInfos(hits));
  }
}

TEST_F(PickingTest, LayerPickVisitsTheKindsInDrawingOrder) {
  const int sb = Symbol(0.3, 0), tx = Text(0.1, 0), gs = Point(-0.2, 0);
  TPrimitive* prim = nullptr;
  TPrimInfoArr hits;
  // Backward: geodetic points, texts, labels, symbols; each kind's run nearest first.
  ASSERT_EQ(0, Pick(0, 0, &prim, &hits));
  EXPECT_EQ(nullptr, prim);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{6, gs}, {5, tx}, {4, sb}}), KindsAndInfos(hits));
  // Without a list the first kind visited answers, its table positioned.
  ASSERT_EQ(0, Pick(0, 0, &prim, nullptr));
  ASSERT_EQ(Gs(), prim);
  EXPECT_EQ(gs, Gs()->Get_Info());
  ASSERT_EQ(0, Pick(0, 0, &prim, nullptr, false));
  EXPECT_EQ(Sb(), prim);
  EXPECT_EQ(sb, Sb()->Get_Info());

  // Kinds not selectable and hidden classes are passed over.
  Item()->GetPrimitiveByType(prim_kind::GeoPoint)->Selectable = 0;
  Item()->GetPrimitiveByType(prim_kind::Symbol)->UOMask->assign(16, false);
  (*Item()->GetPrimitiveByType(prim_kind::Symbol)->UOMask)[kSymbolClass] = true;
  hits.SetCount(0);
  ASSERT_EQ(0, Pick(0, 0, &prim, &hits));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{5, tx}}), KindsAndInfos(hits));

  // A list that already holds entries answers 0 even when nothing new is hit.
  EXPECT_EQ(0, Pick(300, 300, &prim, &hits));
  EXPECT_EQ(1u, hits.Count());
  TPrimInfoArr empty;
  EXPECT_EQ(1, Pick(300, 300, &prim, &empty));
}

TEST_F(PickingTest, AnImageAnswersAtOnceAndStaysOutOfTheList) {
  const int ix = Image(0, 0);
  Symbol(0, 0);
  Item()->GetPrimitiveByType(prim_kind::Image)->Visible = 1;
  TPrimitive* prim = nullptr;
  TPrimInfoArr hits;
  ASSERT_EQ(0, Pick(0, 0, &prim, &hits));
  ASSERT_EQ(Ix(), prim);
  EXPECT_EQ(ix, Ix()->Get_Info());
  EXPECT_EQ(0u, hits.Count());
}

// The engine shows nothing: the map views tell the user why a pick in the layer found nothing.
TEST_F(PickingTest, HiddenLayersAreRefusedWithoutAMessageInsideTheLayerAndAcrossTheMap) {
  Symbol(0, 0);
  std::vector<std::string> shown;
  const auto previous =
      MessageBoxes::SetPresenter([&](const std::string& text, const std::string& caption, int) {
        shown.push_back(caption + ": " + text);
        return MessageBoxes::IDOK;
      });
  Item()->Selectable = 0;
  TPrimitive* prim = nullptr;
  EXPECT_EQ(1, Pick(0, 0, &prim, nullptr));
  EXPECT_EQ(1, Pick(0, 0, &prim, nullptr, false));
  const TUPoint at = P(0, 0);
  EXPECT_EQ(1, FindBackward(map_->Layers.get(), &at, 0.5, &prim, nullptr));
  EXPECT_TRUE(shown.empty());
  Item()->Selectable = 1;
  EXPECT_EQ(0, FindBackward(map_->Layers.get(), &at, 0.5, &prim, nullptr));
  EXPECT_EQ(Sb(), prim);
  MessageBoxes::SetPresenter(previous);

  char lv = 9, ls = 9, kv = 9, ks = 9;
  TBits* mask = nullptr;
  EXPECT_EQ(1, LR_GetObjFilters(layer_, 9, &lv, &ls, &kv, &ks, &mask));
  EXPECT_EQ(0, lv + ls + kv + ks);
  ASSERT_EQ(0, LR_GetObjFilters(layer_, prim_kind::Node, &lv, &ls, &kv, &ks, &mask));
  EXPECT_EQ(1, lv);
  EXPECT_EQ(0, kv);  // nodes are not drawn by default
  EXPECT_EQ(Item()->GetPrimitiveByType(prim_kind::Node)->UOMask.get(), mask);
}

TEST_F(PickingTest, ABrokenTableIsReportedNotTakenForNothingFound) {
  db::Query(layer_->Get_Database(), "DROP TABLE SB").exec();
  TPrimitive* prim = nullptr;
  TPrimInfoArr hits;
  const int code = Pick(0, 0, &prim, &hits);
  EXPECT_GT(code, 1);
  const TUPoint at = P(0, 0);
  EXPECT_EQ(code, FindBackward(map_->Layers.get(), &at, 0.5, &prim, nullptr));
}

TEST_F(PickingTest, MapWideNearestSearches) {
  const TUWindow window{X0 - 10, Y0 - 10, X0 + 10, Y0 + 10};
  const TUPoint at = P(0, 0);
  TUPoint position{};
  double distance = 0;
  EXPECT_EQ(1, MP_SBNearestItem(map_.get(), &window, &at, 0, &position, &distance));
  EXPECT_EQ(std::numeric_limits<double>::max(), distance);
  Symbol(3, 4);
  Symbol(-1, 0);
  ASSERT_EQ(0, MP_SBNearestItem(map_.get(), &window, &at, 0, &position, &distance));
  EXPECT_DOUBLE_EQ(1, distance);
  EXPECT_DOUBLE_EQ(P(-1, 0).x, position.x);
  Point(0.3, 0.4);
  ASSERT_EQ(0, MP_GSNearestItem(map_.get(), &at, 1, &position, &distance));
  EXPECT_NEAR(0.5, distance, 1e-9);
  const TUPoint away = P(50, 50);
  EXPECT_EQ(1, MP_GSNearestItem(map_.get(), &away, 0.1, &position, &distance));
  const int text = Text(0, 0);
  TPrimitive* prim = nullptr;
  ASSERT_EQ(0, MP_TXFind(map_.get(), at, 0.1, &prim));
  EXPECT_EQ(text, prim->Get_Info());
}

}  // namespace picking_test
