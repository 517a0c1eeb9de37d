// The register's area of a parcel through the edits of its drawing in the program's map view: a
// parcel freed by the delete of its line keeps the area its property has; formed again round a
// new line, the property gets the new area.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/views/map_view_wnd.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "parcels_map_fixture.h"
#include "shapecore/chain_generate.h"
#include "shapecore/selected_prims.h"
#include "view_clicks.h"

namespace register_area_test {

class RegisterArea : public program_test::ParcelsMapTest {
protected:
  void SetUp() override {
    ParcelsMapTest::SetUp();
    ShowMainWindow();
  }

  // The area the register holds for the parcel 1.1.
  double RegisterAreaOfFirstParcel() {
    return std::stod(import_test::One(manager_->Document->RegisterOf(kCadastreLid)->Database,
                                      "SELECT GRAREA FROM IMOTI WHERE IDENTM = 1 AND IDENTI = 1"));
  }
  // The Info of the first primitive of the kind in the map, 0 without one.
  int First(TPrimitive* table) {
    TFind find;
    return find.FindFirst(table, {-1e7, -1e7, 1e7, 1e7}, 0, nullptr) ? table->Get_Info() : 0;
  }
};

TEST_F(RegisterArea, AFreedParcelKeepsItsRegisterAreaAndFormedAgainGivesItsNewOne) {
  OpenParcelsMap(1);
  widget_test::RunUntilQuiet();
  auto* view = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
  ASSERT_NE(view, nullptr);
  TLayer& layer = *manager_->Document->CurrentLayer;
  ASSERT_NEAR(RegisterAreaOfFirstParcel(), cad4_contour_map::kSide * cad4_contour_map::kSide, 1e-6);
  const int parcel = First(layer.Get_PG()), line = First(layer.Get_CH());
  ASSERT_NE(parcel, 0);
  ASSERT_NE(line, 0);

  // The parcel's line selected and deleted with "Изтриване на избраните": the parcel is freed.
  Act("acWorldRedaction")->trigger();
  ASSERT_TRUE(layer.Get_InRedaction());
  view->Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, line), selection_color::kHighlight, true);
  view->AcListUpdate();
  ASSERT_TRUE(view->Action("acDeleteSelected")->isEnabled());
  view->Action("acDeleteSelected")->trigger();
  widget_test::RunUntilQuiet();
  ASSERT_EQ(First(layer.Get_CH()), 0) << "the line is gone";
  ASSERT_TRUE(layer.Get_PG()->FindRecord(parcel));
  ASSERT_FALSE(layer.Get_PG()->Get_IsFormed());
  EXPECT_NEAR(RegisterAreaOfFirstParcel(), 400, 1e-6) << "the register keeps the area of the freed parcel";

  // A larger line round its marker, and the parcel formed with "Формиране на контур".
  const double x = cad4_contour_map::Left(0), y = cad4_contour_map::Bottom(0);
  const PlanePnt_st ring[] = {{x, y}, {x + 30, y}, {x + 30, y + 30}, {x, y + 30}, {x, y}};
  std::uint32_t* made = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(CH_Generate(layer.Get_CH(), 0, 2, ring, nullptr, 5, true, true, layer.Get_DistanceEps(), &made, &count), 0);
  delete[] made;
  view->AcListUpdate();
  {
    program_test::Clicks clicks(*view, {{x + cad4_contour_map::kSide / 2, y + cad4_contour_map::kSide / 2}}, true);
    view->Action("acPGForm")->trigger();
    EXPECT_TRUE(clicks.Done());
  }
  ASSERT_TRUE(layer.Get_PG()->FindRecord(parcel));
  ASSERT_TRUE(layer.Get_PG()->Get_IsFormed());
  EXPECT_NEAR(RegisterAreaOfFirstParcel(), 900, 1e-6);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace register_area_test
