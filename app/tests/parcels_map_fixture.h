// The main window with the program's real windows over a map of parcels: a new map whose cadastre
// layer takes the parcels of a CAD4 file through "Карта > Импорт...", open with its view.
#pragma once

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/import/tests/import_driver.h"
#include "formkit/tests/events_quiet.h"
#include "program_fixture.h"

namespace program_test {

class ParcelsMapTest : public ProgramTest {
protected:
  // The main window shown at a laptop's size, as a user sees it.
  void ShowMainWindow() {
    window_->resize(1366, 768);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // A new map of the file's settlement with an empty cadastre layer, open in the main window with
  // that layer current and its view drawn, as a user sees it before importing; its folder.
  std::string OpenNewMap(const std::string& name) {
    CMapDocument& map = NewMap(name, cad4_contour_map::kEkatte);
    EXPECT_TRUE(map.GetLayer(kCadastreLid, true));
    const std::string folder = map.Path;
    EXPECT_TRUE(manager_->CloseDocument(true));
    EXPECT_TRUE(window_->OpenMap(folder));
    EXPECT_TRUE(manager_->Document->SetCurrentLayer(kCadastreLid, true));
    widget_test::RunUntilQuiet();
    return folder;
  }

  // The map of that many parcels from the origin on, and of the class lines beside them and in
  // other layers of the file, open; its folder.
  std::string OpenParcelsMap(int parcels = 30, cad4_contour_map::Origin origin = {},
                             const std::vector<cad4_contour_map::ClassLine>& classLines = {},
                             const std::vector<cad4_contour_map::LineLayer>& lineLayers = {}) {
    const std::string file = (dir_ / "parcels.cad").string();
    cad4_contour_map::Write(file, parcels, origin, classLines, lineLayers);
    const std::string folder = OpenNewMap("Село");
    ImportDriver driver(file);
    Act("acImport")->trigger();
    widget_test::RunUntilQuiet();
    EXPECT_EQ(manager_->Views.size(), 1u) << "the map's view, open again with the map";
    return folder;
  }
};

}  // namespace program_test
