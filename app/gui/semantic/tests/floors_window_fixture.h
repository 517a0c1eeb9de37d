// The floor-scheme windows over a real map made by the main window: a formed building of the
// cadastre with its property, real map views registered, and schemes added straight to the table.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/views/map_view_windows.h"
#include "app/tests/shell/floors_fixture.h"
#include "layerstore/layer.h"
#include "shapecore/polygon_forming.h"
#include "utils/message_box.h"

namespace semwin_test {

class FloorsWindowTest : public CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    RegisterMapViewWindows(windows_, *manager_);
    map = &NewMap();
    building = AddBuilding(floors_test::Number(1, 2, 3), {0, 0}, 5, 1);
  }
  // A formed building polygon of the cadastre layer and its property with its floor counts.
  std::int32_t AddBuilding(const TSDImotCommonData& number, TUPoint corner, int et, int et1) {
    EXPECT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
    EXPECT_TRUE(map->BeginRedaction(floors_test::kArea));
    TLayer& layer = *map->CurrentLayer;
    const int polygon =
        shell_test::PlacePolygon(layer, corner, 20, 10, floors_test::kBuildingClass, CadastrePrimitive::kBuilding);
    EXPECT_EQ(0, PG_Forming(layer.Get_PG(), polygon));
    const std::int32_t id = Cadaster().Imoti().AddImot(number, polygon);
    EXPECT_TRUE(map->ApplyRedaction());
    TSDImotSgradaData data;
    Cadaster().Imoti().GetImotSgrada(id, data);
    data.et = et, data.et1 = et1;
    Cadaster().Imoti().EditImotSgrada(id, data, false);
    return id;
  }
  std::int32_t AddFloor(std::int32_t imotId, int etaj, const std::string& name, double begDate = 40000.25,
                        bool contour = false) {
    TSDFloorData floor;
    floor.ImotID = imotId, floor.Etaj = etaj, floor.Name = name;
    floor.BegDate.Set(begDate);
    return Cadaster().Floors().AddFloor(floor, true, contour);
  }
  TSDFloorData Stored(std::int32_t id) {
    TSDFloorData floor;
    Cadaster().Floors().GetFloor(id, floor);
    return floor;
  }
  std::string Graph(std::int32_t floorId) {
    const auto blob = Cadaster().Floors().GetFloorGraph(floorId);
    std::string bytes(blob->size(), '\0');
    blob->read(bytes.data(), bytes.size());
    return bytes;
  }
  // The box shown with the text, null when none was.
  const ShownBox* Asked(const std::string& text) const {
    for (const ShownBox& box : boxes_)
      if (box.text == text) return &box;
    return nullptr;
  }

  CMapDocument* map = nullptr;
  std::int32_t building = 0;
};

}  // namespace semwin_test
