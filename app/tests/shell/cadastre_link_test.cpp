// The cadastre databases of a map work on their own layer through the map document: a property
// takes the area of its formed polygon and follows it when the polygon is formed anew, a change of
// the register refreshes the labels of its polygon or point within a redaction, points are found
// by their number and class, and the cadastre's windows reach the databases.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "map_document_fixture.h"
#include "shapecore/polygon_forming.h"
#include "utils/tests/scripted_prompts.h"

namespace cadastre_link_test {

using namespace shell_test;

constexpr TUWindow kArea{-100, -100, 1000, 1000};
constexpr int kEkatte = 68134;
// Classes of the cadastre templates: a land property (number and owner labels), geodetic points
// of the working network and detail points (number label).
constexpr int kLandClass = 1, kNetworkPoint = 2, kDetailPoint = 4;

TSDImotCommonData Land(int district, int property) {
  TSDImotCommonData number;
  number.eknm = kEkatte;
  number.identm = district;
  number.identi = property;
  return number;
}

TSDGeosetData PointRow(const std::string& sheet, const std::string& number) {
  TSDGeosetData row;
  row.mapsheet = sheet;
  row.nomer = number;
  return row;
}

// The cadastre's windows as the main window gives them, recording what reached them.
class RecordingWindows : public ScriptedUserPrompts<CadastreWindows> {
public:
  bool EnterImot(CSDCadaster& database, const CadastrePrimitive& polygon) override {
    calls.push_back("imot " + std::to_string(database.Number) + " " + std::to_string(polygon.info));
    return answer;
  }
  bool EnterGeoset(CSDCadaster& database, const CadastrePrimitive& point, int layerId) override {
    calls.push_back("point " + std::to_string(layerId) + " " + std::to_string(point.info));
    return answer;
  }
  QWidget* GeosetEditor(CSDCadaster&, const CadastrePrimitive&, int, QWidget*) override { return nullptr; }
  void ShowImot(CSDCadaster& database, std::int32_t imotId) override {
    calls.push_back("show " + std::to_string(database.Number) + " " + std::to_string(imotId));
  }
  QToolBar* CadastreToolbar(CSDCadaster&) override { return nullptr; }
  std::optional<int> ShowFloorsSheet(CSDCadaster&) override { return std::nullopt; }
  void RunNewSgradaWizard(CSDCadaster&) override {}
  void ShowError(const std::string& message) override { calls.push_back("error " + message); }

  bool answer = false;
  std::vector<std::string> calls;
};

// A new map whose actual cadastre layer is current and in a redaction.
class CadastreLinkTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    map_ = &NewMap();
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    layer_ = map_->CurrentLayer;
  }
  static CSDCadaster& Cadastre(CMapDocument& map, int lid) { return *map.RegisterOf<CSDCadaster>(lid); }
  static double RegisterArea(CSDCadaster& cadastre, std::int32_t id) {
    TSDImotBaseData number;
    cadastre.Imoti().GetImotBase(id, number);
    return number.grarea;
  }
  // A formed land polygon of the layer's redaction: its Info.
  static int FormedLand(TLayer& layer, TUPoint corner, double width, double height) {
    const int info = PlacePolygon(layer, corner, width, height, kLandClass, CadastrePrimitive::kLand);
    EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    return info;
  }

  CMapDocument* map_ = nullptr;
  TLayer* layer_ = nullptr;  // of the actual cadastre
};

TEST_F(CadastreLinkTest, PropertiesTakeTheAreaOfTheirPolygonInTheirOwnLayer) {
  CMapDocument& map = *map_;
  TLayer& layer = *layer_;
  CSDCadaster& actual = Cadastre(map, 0);

  // A property added for a formed polygon takes its area.
  const int formed = FormedLand(layer, {0, 0}, 20, 30);
  const std::int32_t first = actual.Imoti().AddImot(Land(1, 1), formed);
  EXPECT_DOUBLE_EQ(RegisterArea(actual, first), 600);

  // A property of a polygon formed later gets the area the forming computes.
  const int later = PlacePolygon(layer, {100, 0}, 12.5, 8, kLandClass, CadastrePrimitive::kLand);
  const std::int32_t second = actual.Imoti().AddImot(Land(1, 2), later);
  EXPECT_DOUBLE_EQ(RegisterArea(actual, second), 0);
  ASSERT_EQ(0, PG_Forming(layer.Get_PG(), later));
  EXPECT_DOUBLE_EQ(RegisterArea(actual, second), 100);
  ASSERT_TRUE(map.ApplyRedaction());

  // Each database reads its own layer, whichever is current: the auxiliary cadastre has no polygon
  // of that Info, the actual cadastre still has it.
  ASSERT_TRUE(map.SetCurrentLayer(18, true));
  CSDCadaster& auxiliary = Cadastre(map, 18);
  EXPECT_DOUBLE_EQ(RegisterArea(auxiliary, auxiliary.Imoti().AddImot(Land(1, 1), formed)), 0);
  EXPECT_DOUBLE_EQ(RegisterArea(actual, actual.Imoti().AddImot(Land(1, 3), formed)), 600);
}

TEST_F(CadastreLinkTest, ARegisterChangeRefreshesTheLabelsOfItsPrimitive) {
  CMapDocument& map = *map_;
  TLayer& layer = *layer_;
  CSDCadaster& cadastre = Cadastre(map, 0);

  const int polygon = FormedLand(layer, {0, 0}, 20, 20);
  const std::int32_t id = cadastre.Imoti().AddImot(Land(3, 14), polygon);
  GenerateLabels(layer, prim_kind::Polygon, polygon);
  // The owner label stays away while the property has no owner.
  EXPECT_EQ(Labels(layer, prim_kind::Polygon, polygon),
            std::vector<std::string>{ImotNumber::ImotNumberToStr(Land(3, 14))});
  cadastre.Imoti().ChangeImotNumber(id, Land(3, 15), true);
  EXPECT_EQ(Labels(layer, prim_kind::Polygon, polygon),
            std::vector<std::string>{ImotNumber::ImotNumberToStr(Land(3, 15))});

  // A point labelled before its register row has one shows it as soon as the row is written.
  const int point = PlacePoint(layer, {50, 50}, kNetworkPoint, 123.456);
  GenerateLabels(layer, prim_kind::GeoPoint, point);
  EXPECT_EQ(Labels(layer, prim_kind::GeoPoint, point), std::vector<std::string>{"x;x"});
  cadastre.Geosets().AddGeoset(PointRow("K-9", "501"), point);
  EXPECT_EQ(Labels(layer, prim_kind::GeoPoint, point), std::vector<std::string>{"501;123.46"});

  // Primitives the layer does not have.
  EXPECT_EQ(ThrownText([&] { cadastre.Imoti().RefreshImotLabel(polygon + 1000); }),
            "Грешка при опресняване на етикети.");
  EXPECT_EQ(ThrownText([&] { cadastre.Geosets().RefreshGeosetLabel(point + 1000); }),
            "Грешка при опресняване на етикети.");
  ASSERT_TRUE(map.ApplyRedaction());

  // Outside a redaction no label can change: a change that asks for the refresh is refused whole,
  // one that does not ask for it is written and leaves the label.
  EXPECT_EQ(ThrownText([&] { cadastre.Geosets().RefreshGeosetLabel(point); }),
            "Етикетът за тази геод. точка не може да бъде обновен автоматично.");
  EXPECT_EQ(ThrownText([&] { cadastre.Imoti().ChangeImotNumber(id, Land(3, 16), true); }),
            "Етикетът за този контур не може да бъде обновен автоматично.");
  TSDImotBaseData stored;
  cadastre.Imoti().GetImotBase(id, stored);
  EXPECT_EQ(stored.identi, 15);
  cadastre.Imoti().ChangeImotNumber(id, Land(3, 16), false);
  cadastre.Imoti().GetImotBase(id, stored);
  EXPECT_EQ(stored.identi, 16);
  EXPECT_EQ(Labels(layer, prim_kind::Polygon, polygon),
            std::vector<std::string>{ImotNumber::ImotNumberToStr(Land(3, 15))});
}

TEST_F(CadastreLinkTest, PointsAreFoundByNumberAndClassInTheLayer) {
  CMapDocument& map = *map_;
  TLayer& layer = *layer_;
  CSDCadaster& cadastre = Cadastre(map, 0);
  // Two points share a number on two sheets; a third row names a point the layer never had.
  const int network = PlacePoint(layer, {10.25, 20.5}, kNetworkPoint, 0);
  const int detail = PlacePoint(layer, {300, 400.75}, kDetailPoint, 0);
  cadastre.Geosets().AddGeoset(PointRow("K-9", "7"), network);
  cadastre.Geosets().AddGeoset(PointRow("K-10", "7"), detail);
  cadastre.Geosets().AddGeoset(PointRow("K-9", "8"), detail + 1000);
  ASSERT_TRUE(map.ApplyRedaction());

  const struct {
    int userIndex;
    const char* number;
    std::optional<TUPoint> found;
  } cases[] = {
      {kNetworkPoint, "7", TUPoint{10.25, 20.5}}, {kDetailPoint, "7", TUPoint{300, 400.75}},
      {kDetailPoint + 1, "7", std::nullopt},  // no point of that class has the number
      {kNetworkPoint, "9", std::nullopt},     // a number the register does not know
      {kNetworkPoint, "8", std::nullopt},     // the row's point is not in the layer
  };
  CSDBase* current = map.GetCurrentSD();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.userIndex) + " " + c.number);
    TUPoint at{-1, -1};
    ASSERT_EQ(current->FindPointByNumber(c.userIndex, c.number, &at), c.found.has_value());
    const TUPoint expected = c.found.value_or(TUPoint{-1, -1});
    EXPECT_DOUBLE_EQ(at.x, expected.x);
    EXPECT_DOUBLE_EQ(at.y, expected.y);
  }
}

TEST_F(CadastreLinkTest, TheCadastreWindowsReachTheCadastreDatabases) {
  CMapDocument& map = *map_;
  TLayer& layer = *layer_;
  CSDBase* current = map.GetCurrentSD();
  const int polygon = PlacePolygon(layer, {0, 0}, 10, 10, kLandClass, CadastrePrimitive::kLand);
  TPrimitive* pg = layer.Get_PG();
  ASSERT_TRUE(pg->FindRecord(polygon));
  // Without windows a new polygon needs no data; with them the property dialog decides.
  EXPECT_TRUE(current->CreateDataForPrimitive(pg));
  RecordingWindows windows;
  static_cast<_CAppMapDocument&>(map).SetCadastreWindows(&windows);
  EXPECT_FALSE(current->CreateDataForPrimitive(pg));
  const std::int32_t id = Cadastre(map, 0).Imoti().AddImot(Land(2, 5), polygon);
  ASSERT_TRUE(pg->FindRecord(polygon));
  EXPECT_TRUE(current->ShowData(pg));
  const int point = PlacePoint(layer, {50, 50}, kDetailPoint, 0);
  TPrimitive* gs = layer.Get_Prim(prim_kind::GeoPoint);
  ASSERT_TRUE(gs->FindRecord(point));
  windows.answer = true;
  EXPECT_TRUE(current->CreateDataForPrimitive(gs));
  EXPECT_EQ(windows.calls,
            (std::vector<std::string>{"imot 0 " + std::to_string(polygon), "show 0 " + std::to_string(id),
                                      "point 0 " + std::to_string(point)}));
  // Taken away again, as when the main window closes.
  static_cast<_CAppMapDocument&>(map).SetCadastreWindows(nullptr);
  EXPECT_FALSE(current->ShowData(pg));
  EXPECT_EQ(windows.calls.size(), 3u);
}

}  // namespace cadastre_link_test
