// The regulation database of a map works on its own layer through the map document: a contour
// takes the area of its polygon in the regulation layer, and the end of a redaction of that layer
// takes the contours and points of the primitives deleted in it, keeps the others, and keeps its
// log when a deletion fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "map_document_fixture.h"
#include "raw_table_sql.h"
#include "shapecore/polygon_forming.h"

namespace regulation_link_test {

using namespace shell_test;

constexpr TUWindow kArea{-100, -100, 1000, 1000};
constexpr int kPlotClass = 1, kPointClass = 0;

TSDRegConturiData Contur(int block, int plot) {
  TSDRegConturiData d;
  d.eknm = 68134;
  d.regkv = block;
  d.regpar = plot;
  return d;
}

int FormedPlot(TLayer& layer, TUPoint corner, double width, double height) {
  const int info = PlacePolygon(layer, corner, width, height, kPlotClass, CSDRegulacia::kPlot);
  EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
  return info;
}

void Delete(TLayer& layer, int kind, int info) {
  TPrimitive* table = layer.Get_Prim(kind);
  ASSERT_TRUE(table->FindRecord(info));
  table->DeleteRecord();
}

// A new map with a regulation layer, current and in a redaction.
class RegulationLinkTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    map_ = &NewMap();
    map_->CreateKindLayer(kRegulationLid, nullptr);
    ASSERT_TRUE(map_->SetCurrentLayer(kRegulationLid, true));
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    layer_ = map_->CurrentLayer;
    regulation_ = &*map_->RegisterOf<CSDRegulacia>(kRegulationLid);
  }
  std::vector<std::int64_t> Ints(const std::string& sql) { return semantic::selectInts(*regulation_->Database, sql); }
  void RawSql(const std::string& sql) { shell_test::RawSql(regulation_->Folder + "tables.sqlite", sql); }

  CMapDocument* map_ = nullptr;
  TLayer* layer_ = nullptr;
  CSDRegulacia* regulation_ = nullptr;
};

TEST_F(RegulationLinkTest, AContourTakesTheAreaOfItsPolygonInTheRegulationLayer) {
  const int plot = FormedPlot(*layer_, {0, 0}, 20, 30);
  ASSERT_TRUE(map_->ApplyRedaction());
  // Whichever layer is current: the cadastre layer has no polygon of that Info.
  ASSERT_TRUE(map_->SetCurrentLayer(kCadastreLid, true));
  const std::int32_t id = regulation_->Conturi().AddContur(Contur(12, 4), plot);
  TSDRegConturiData stored;
  regulation_->Conturi().GetContur(id, stored);
  EXPECT_DOUBLE_EQ(stored.grarea, 600);
  EXPECT_EQ(regulation_->GetPrimitiveName(prim_kind::Polygon, plot), "12.IV");
}

TEST_F(RegulationLinkTest, EndOfRedactionTakesTheRowsOfDeletedPrimitivesOnly) {
  TLayer& layer = *layer_;
  const int kept = FormedPlot(layer, {0, 0}, 20, 20);
  const int gone = FormedPlot(layer, {40, 0}, 20, 20);
  const int keptPoint = PlacePoint(layer, {100, 100}, kPointClass, 0);
  const int gonePoint = PlacePoint(layer, {200, 100}, kPointClass, 0);
  regulation_->Conturi().AddContur(Contur(1, 1), kept);
  const std::int32_t goneId = regulation_->Conturi().AddContur(Contur(1, 2), gone);
  regulation_->Geosets().AddGeoset({}, keptPoint);
  regulation_->Geosets().AddGeoset({}, gonePoint);
  semantic::execSql(*regulation_->Database, "INSERT INTO RegOtrejdania (reg_id, cad_id) VALUES (:r, 5)",
                    {{"r", goneId}});
  Delete(layer, prim_kind::Polygon, gone);
  Delete(layer, prim_kind::GeoPoint, gonePoint);
  ASSERT_TRUE(map_->ApplyRedaction());
  EXPECT_EQ(Ints("SELECT gr_id FROM RegConturi"), std::vector<std::int64_t>{kept});
  EXPECT_EQ(Ints("SELECT GR_ID FROM GEOSETS"), std::vector<std::int64_t>{keptPoint});
  EXPECT_TRUE(Ints("SELECT reg_id FROM RegOtrejdania").empty());
  EXPECT_TRUE(regulation_->Conturi().InsertLog().empty());
  EXPECT_TRUE(regulation_->Geosets().InsertLog().empty());
}

TEST_F(RegulationLinkTest, AFailedDeletionIsShownAndKeepsTheLogForTheNextRedaction) {
  TLayer& layer = *layer_;
  const int gone = FormedPlot(layer, {40, 0}, 20, 20);
  const std::int32_t goneId = regulation_->Conturi().AddContur(Contur(1, 2), gone);
  semantic::execSql(*regulation_->Database, "INSERT INTO RegPriMesta (reg_id, cad_id) VALUES (:r, 5)", {{"r", goneId}});
  Delete(layer, prim_kind::Polygon, gone);
  RawSql("CREATE TRIGGER stuck BEFORE DELETE ON RegPriMesta BEGIN SELECT RAISE(ABORT, 'диск'); END");
  map_->ApplyRedaction();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("регулационен контур " + std::to_string(goneId)), std::string::npos) << messages_[0];
  EXPECT_EQ(Ints("SELECT gr_id FROM RegConturi"), std::vector<std::int64_t>{gone});
  EXPECT_EQ(regulation_->Conturi().InsertLog().size(), 1u);
  // The next redaction, once the fault is gone, finishes the work.
  RawSql("DROP TRIGGER stuck");
  ASSERT_TRUE(map_->BeginRedaction(kArea));
  ASSERT_TRUE(map_->ApplyRedaction());
  EXPECT_TRUE(Ints("SELECT gr_id FROM RegConturi").empty());
  EXPECT_TRUE(Ints("SELECT reg_id FROM RegPriMesta").empty());
}

}  // namespace regulation_link_test
