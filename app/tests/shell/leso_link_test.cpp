// The forestry database of a map works on the forestry layer through the map document: a new
// forestry layer makes its tables, a sub-compartment takes the area of its polygon, the labels of
// its polygons and points come from the templates and the register, and the end of a redaction
// takes the rows of the primitives it deleted, also after a delete that failed once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "map_document_fixture.h"
#include "platform/db/database.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"

namespace leso_link_test {

using namespace shell_test;

constexpr TUWindow kArea{-100, -100, 1000, 1000};
// Classes of the forestry templates: a sub-compartment and a compartment (number label), a point of
// the working network (number label).
constexpr int kSubCompartmentClass = 7, kCompartmentClass = 8, kNetworkPoint = 2;

TSDPodotdelData Number(const char* dl, int otdel, const char* podotdel) {
  TSDPodotdelData d;
  d.DL = dl;
  d.OTDEL = otdel;
  d.PODOTDEL = podotdel;
  return d;
}

TSDGeosetData PointRow(const std::string& number) {
  TSDGeosetData row;
  row.nomer = number;
  return row;
}

// A new map whose forestry layer is current and in a redaction.
class LesoLinkTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    map_ = &NewMap();
    ASSERT_TRUE(map_->SetCurrentLayer(kForestryLid, true));
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    layer_ = map_->CurrentLayer;
    leso_ = &*map_->RegisterOf<CSDLeso>(kForestryLid);
  }
  int FormedPolygon(TUPoint corner, double width, double height, int userIndex, int pgType) {
    const int info = PlacePolygon(*layer_, corner, width, height, userIndex, pgType);
    EXPECT_EQ(0, PG_Forming(layer_->Get_PG(), info));
    return info;
  }
  std::vector<std::int64_t> Rows(const char* table) {
    return semantic::selectInts(*leso_->Database, std::string("SELECT GR_ID FROM ") + table + " ORDER BY GR_ID");
  }
  void DeletePolygon(int info) {
    ASSERT_TRUE(layer_->Get_PG()->FindRecord(info));
    ASSERT_EQ(0, PG_Delete(layer_->Get_PG()));
  }
  void DeletePoint(int info) {
    auto* gs = static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint));
    ASSERT_TRUE(gs->FindRecord(info));
    ASSERT_EQ(0, GS_Delete(gs));
  }

  CMapDocument* map_ = nullptr;
  TLayer* layer_ = nullptr;  // of the forestry plan
  CSDLeso* leso_ = nullptr;
};

TEST_F(LesoLinkTest, ANewForestryLayerLabelsItsSubCompartmentsAndPointsFromTheRegister) {
  EXPECT_TRUE(std::filesystem::exists(leso_->Folder + "tables.sqlite"));
  EXPECT_EQ(db::Database::open(leso_->Folder)->tableNames(), (std::vector<std::string>{"GEOSETS", "PODOTDELI"}));

  const int sub = FormedPolygon({0, 0}, 20, 30, kSubCompartmentClass, CSDLeso::kSubCompartment);
  const int compartment = FormedPolygon({100, 0}, 25, 40, kCompartmentClass, CSDLeso::kCompartment);
  const std::int32_t id = leso_->Podotdeli().AddPodotdel(Number("12", 5, "а"), sub);
  leso_->Podotdeli().AddPodotdel(Number("12", 5, ""), compartment);
  TSDPodotdelData stored;
  leso_->Podotdeli().GetPodotdel(id, stored);
  EXPECT_DOUBLE_EQ(stored.grarea, 600);  // the area of its polygon in the forestry layer

  GenerateLabels(*layer_, prim_kind::Polygon, sub);
  GenerateLabels(*layer_, prim_kind::Polygon, compartment);
  EXPECT_EQ(Labels(*layer_, prim_kind::Polygon, sub), std::vector<std::string>{"а;600.00"});
  EXPECT_EQ(Labels(*layer_, prim_kind::Polygon, compartment), std::vector<std::string>{"5;1000.00"});
  // A change of the register shows on the label at once.
  stored.PODOTDEL = "б";
  leso_->Podotdeli().EditPodotdel(id, stored, true);
  EXPECT_EQ(Labels(*layer_, prim_kind::Polygon, sub), std::vector<std::string>{"б;600.00"});

  const int point = PlacePoint(*layer_, {50, 50}, kNetworkPoint, 123.456);
  GenerateLabels(*layer_, prim_kind::GeoPoint, point);
  EXPECT_EQ(Labels(*layer_, prim_kind::GeoPoint, point), std::vector<std::string>{"x;x"});
  leso_->Geosets().AddGeoset(PointRow("501"), point);
  EXPECT_EQ(Labels(*layer_, prim_kind::GeoPoint, point), std::vector<std::string>{"501;123.46"});
  ASSERT_TRUE(map_->ApplyRedaction());
  EXPECT_EQ(Rows("PODOTDELI"), (std::vector<std::int64_t>{sub, compartment}));
}

TEST_F(LesoLinkTest, TheEndOfARedactionTakesTheRowsOfDeletedPrimitivesAndAFailedDeleteIsDoneNextTime) {
  const int kept = FormedPolygon({0, 0}, 10, 10, kSubCompartmentClass, CSDLeso::kSubCompartment);
  const int gone = FormedPolygon({50, 0}, 10, 10, kSubCompartmentClass, CSDLeso::kSubCompartment);
  leso_->Podotdeli().AddPodotdel(Number("1", 1, "а"), kept);
  leso_->Podotdeli().AddPodotdel(Number("1", 1, "б"), gone);
  const int keptPoint = PlacePoint(*layer_, {200, 200}, kNetworkPoint, 0);
  const int gonePoint = PlacePoint(*layer_, {300, 200}, kNetworkPoint, 0);
  leso_->Geosets().AddGeoset(PointRow("1"), keptPoint);
  leso_->Geosets().AddGeoset(PointRow("2"), gonePoint);
  DeletePolygon(gone);
  DeletePoint(gonePoint);
  ASSERT_TRUE(map_->ApplyRedaction());
  EXPECT_EQ(Rows("PODOTDELI"), std::vector<std::int64_t>{kept});
  EXPECT_EQ(Rows("GEOSETS"), std::vector<std::int64_t>{keptPoint});

  // A delete that fails stops the pass with its message; the log keeps the row for the next one.
  ASSERT_TRUE(map_->BeginRedaction(kArea));
  const int again = FormedPolygon({500, 0}, 10, 10, kSubCompartmentClass, CSDLeso::kSubCompartment);
  const std::int32_t againRow = leso_->Podotdeli().AddPodotdel(Number("1", 1, "б"), again);
  DeletePolygon(again);
  semantic::execSql(*leso_->Database,
                    "CREATE TRIGGER fail BEFORE DELETE ON PODOTDELI BEGIN SELECT RAISE(ABORT, 'disk'); END");
  EXPECT_TRUE(map_->ApplyRedaction());  // the layer's edits are saved all the same
  EXPECT_TRUE(Said("Грешка при изтриване на подотдел с ID = " + std::to_string(againRow)));
  EXPECT_EQ(Rows("PODOTDELI"), (std::vector<std::int64_t>{kept, again}));
  EXPECT_EQ(leso_->Podotdeli().InsertLog().size(), 1u);

  semantic::execSql(*leso_->Database, "DROP TRIGGER fail");
  ASSERT_TRUE(map_->BeginRedaction(kArea));
  ASSERT_TRUE(map_->ApplyRedaction());
  EXPECT_EQ(Rows("PODOTDELI"), std::vector<std::int64_t>{kept});
  EXPECT_TRUE(leso_->Podotdeli().InsertLog().empty());
}

}  // namespace leso_link_test
