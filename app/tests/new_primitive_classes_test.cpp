// The classes a user can give a new primitive, with the program's real windows over a map whose
// layers take the shipped class tables: each new-object command of the view opens the properties
// window on a list of groups, and every class of the layer's table of that kind stands in one of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include <set>
#include <string>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_wnd.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/layer.h"
#include "layerstore/user_objects.h"
#include "parcels_map_fixture.h"

namespace new_primitive_classes_test {

// The user indexes of the layer's classes of the kind.
std::set<int> Classes(TLayer& layer, int kind) {
  std::set<int> classes;
  TUserObjects& uo = *layer.Get_UO();
  for (bool row = uo.FindFirst(kind); row && uo.Get_PrimitiveType() == kind; row = uo.Next())
    classes.insert(uo.Get_UserIndex());
  return classes;
}

// The classes the window lists, group by group as the user chooses them.
std::set<int> Listed(TPrimitivePropsDlg& window) {
  std::set<int> listed;
  for (int group = 0; group < window.cbGroup->count(); ++group) {
    window.cbGroup->setCurrentIndex(group);
    emit window.cbGroup->activated(group);  // as the user's choice
    QApplication::processEvents();
    for (int row = 0; row < window.lbUO->count(); ++row) listed.insert(window.lbUO->RowObject(row).toInt());
  }
  return listed;
}

class NewPrimitiveClasses : public program_test::ParcelsMapTest {};

TEST_F(NewPrimitiveClasses, EveryClassOfTheLayersTableStandsInAGroupOfTheNewObjectWindow) {
  OpenParcelsMap(2);
  const struct {
    const char* command;
    int kind;
  } commands[] = {{"acNewChain", prim_kind::Chain},
                  {"acNewMarker", prim_kind::Polygon},
                  {"acNewSymbol", prim_kind::Symbol},
                  {"acNewText", prim_kind::Text},
                  {"acNewGeoPoint", prim_kind::GeoPoint}};
  for (const int lid : {kCadastreLid, kRegulationLid, kForestryLid}) {
    SCOPED_TRACE(lid);
    CMapDocument& map = *manager_->Document;
    TLayer* layer = map.GetLayer(lid, true);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(map.SetCurrentLayer(lid, true));
    widget_test::RunUntilQuiet();
    auto* view = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
    ASSERT_NE(view, nullptr);
    window_->Action("acWorldRedaction")->trigger();
    for (const auto& c : commands) {
      SCOPED_TRACE(c.command);
      view->AcListUpdate();
      QAction* action = view->Action(c.command);
      ASSERT_NE(action, nullptr);
      ASSERT_TRUE(action->isEnabled());
      action->trigger();
      QApplication::processEvents();
      TPrimitivePropsDlg* props = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<TPrimitivePropsDlg*>(w); found && found->isVisible()) props = found;
      ASSERT_NE(props, nullptr);
      const std::set<int> classes = Classes(*layer, c.kind);
      EXPECT_FALSE(classes.empty());
      EXPECT_GT(props->cbGroup->count(), 0) << "the groups of the kind";
      EXPECT_EQ(Listed(*props), classes);
      manager_->StopLocators();
      QApplication::processEvents();
    }
    window_->Action("acEndRedaction")->trigger();
  }
}

}  // namespace new_primitive_classes_test
