// What the cadastre database reads of a real layer's primitives, and its labels drawn from them.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "imoti_fixture.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"

namespace cadastre_primitive_test {

constexpr int kPolygonsAndPoints = (1 << (3 - 1)) | (1 << (6 - 1));

class CadastrePrimitiveTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    const std::string path = folder("000");
    TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0,
                                nullptr, kPolygonsAndPoints);
    TUserObjects::CreateTable(path.c_str(), 0, nullptr);
    layer = std::make_unique<TLayer>(path.c_str(), 0);
    layer->BeginRedaction({-1000, -1000, 2000, 2000}, "");
  }
  void TearDown() override {
    layer.reset();
    SemanticTest::TearDown();
  }

  std::unique_ptr<TLayer> layer;
};

TEST_F(CadastrePrimitiveTest, PolygonAndPointAsTheHooksReadThem) {
  TPrimitivePG* pg = layer->Get_PG();
  pg->InsertRecord();
  pg->Set_Pos({10, 10});
  pg->Set_Window({10, 10, 10, 10});
  pg->Set_PGType(CadastrePrimitive::kLand);
  pg->Set_UserIndex(5);
  const int polygonInfo = pg->Get_Info();
  pg->PostRecord(true, true);
  auto* gs = static_cast<TPrimitiveGS*>(layer->Get_Kind(6));
  gs->InsertRecord();
  gs->Set_Pos({20, 20});
  gs->Set_Window({20, 20, 20, 20});
  gs->Set_Height(512.346);
  gs->Set_UserIndex(23);
  const int pointInfo = gs->Get_Info();
  gs->PostRecord(true, true);

  ASSERT_TRUE(pg->FindRecord(polygonInfo));
  const CadastrePrimitive polygon = CadastrePrimitive::Of(pg);
  EXPECT_EQ(polygon.kind, 3);
  EXPECT_EQ(polygon.info, polygonInfo);
  EXPECT_EQ(polygon.polygonType, CadastrePrimitive::kLand);
  EXPECT_EQ(polygon.userIndex, 5);
  EXPECT_EQ(polygon.primitive, pg);
  ASSERT_TRUE(gs->FindRecord(pointInfo));
  const CadastrePrimitive point = CadastrePrimitive::Of(gs);
  EXPECT_EQ(point.kind, 6);
  EXPECT_EQ(point.userIndex, 23);
  EXPECT_DOUBLE_EQ(point.height, 512.346);
  EXPECT_EQ(CadastrePrimitive::Of(nullptr).kind, -1);

  // The label hooks of the map document on the same cursors.
  FakeMap map;
  CSDCadaster cadaster(nullptr, &map);
  cadaster.Open(newCadastre(), 0);
  cadaster.Imoti().AddImot(number(1, 23), polygonInfo);
  {
    db::Table points(cadaster.Database, "GEOSETS");
    points.open();
    points.append();
    points.fieldByName("NOMER").setString("105");
    points.fieldByName("GR_ID").setInt(pointInfo);
    points.post();
  }
  TUPoint at{};
  unsigned view = 0;
  unsigned char alignment = 0, decoration = 0;
  double rotation = 0;
  std::string text;
  cadaster.GetLabelText(pg, CSDCadaster::kNumberLabel, at, view, alignment, rotation, decoration, text);
  EXPECT_EQ(text, "1.23");
  EXPECT_EQ(view, 8u);
  cadaster.GetLabelText(gs, CSDCadaster::kNumberLabel, at, view, alignment, rotation, decoration, text);
  EXPECT_EQ(text, "105;512.35");
  EXPECT_EQ(view, 3u);
  EXPECT_EQ(decoration, 2);
}

}  // namespace cadastre_primitive_test
