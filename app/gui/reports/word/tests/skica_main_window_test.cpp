// The Word sketches as a new user meets them: the Word reports of the main window's "Документи"
// list the templates built beside the program for the current layer; the property sketch finds a
// property by number, the sketches with regulation and of a self-contained object take the object
// picked on the map, and "Печат" leaves a document with its data in the reports folder.
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/apart_dialog.h"
#include "app/gui/reports/word/imot_reg_dialog.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "app/gui/reports/word/trgo_dialog.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/map.h"
#include "platform/docx/tests/independent_reader.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"

namespace skica_main_window_test {

namespace fs = std::filesystem;

class SkicaMainWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    RegisterWordReports(windows_, *manager_);
    fs::create_directories(config_->WordTemplatesPath);
    for (const char* name : {"skica", "trgo", "skica_reg", "reg_kontur", "apart"})
      for (const char* ext : {".cfg", ".docx"})
        fs::copy_file(ExecutableFolder() / "Templates" / (std::string(name) + ext),
                      fs::path(config_->WordTemplatesPath) / (std::string(name) + ext));
    config_->ReportsPath = (dir_ / "reports").string() + "/";
    previousOpen_ = TWordReportForm::SetOpenDocument([this](const fs::path& file) {
      opened_.push_back(file);
      return true;
    });
  }
  void TearDown() override {
    TWordReportForm::SetOpenDocument(previousOpen_);
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
  // A formed rectangle on the layer, committed: its Info.
  static int FormedPolygon(CMapDocument& map, TLayer& layer, TUPoint corner, double width, double height, int type) {
    layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const int info = shell_test::PlacePolygon(layer, corner, width, height, 1, type);
    EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    layer.ApplyRedaction();
    map.Map.UpdateExtent(true);
    return info;
  }
  // Property 502.123 on the cadastre layer and contour 12 with that parcel over it on the
  // regulation layer, the property assigned to it: the two polygons.
  static std::pair<int, int> RegulationMap(CMapDocument& map, int regpar) {
    EXPECT_TRUE(map.GetLayer(kCadastreLid, true));
    TLayer* regulationLayer = map.GetLayer(kRegulationLid, true);
    EXPECT_TRUE(regulationLayer);
    if (!regulationLayer) return {};
    const int contour = FormedPolygon(map, *regulationLayer, {1000, 2000}, 60, 30, 1);
    const int parcel = FormedPolygon(map, *map.GetLayer(kCadastreLid, true), {1000, 2000}, 40, 30, 2);
    TSDImotCommonData number;
    number.eknm = 1234;
    number.identm = 502;
    number.identi = 123;
    const std::int32_t property = map.RegisterOf<CSDCadaster>(kCadastreLid)->Imoti().AddImot(number, parcel);
    CSDRegulacia& regulation = *map.RegisterOf<CSDRegulacia>(kRegulationLid);
    TSDRegConturiData data;
    data.eknm = 1234;
    data.regnum = 1;
    data.regkv = 12;
    data.regpar = regpar;
    data.grarea = 1800;
    const std::int32_t id = regulation.Conturi().AddContur(data, contour);
    regulation.Otrejdania().AddOtrejdane({1234, id, property, 502, 123, 1100});
    return {parcel, contour};
  }
  // The report of the menu item run: "Избор...", the polygon picked on the map view, then
  // "Печат" and "Затвори"; `shown` sees the dialog after the pick. The document read back.
  template <class Dialog>
  std::vector<std::string> PickAndPrint(const std::string& item, int info, const std::function<void(Dialog&)>& shown) {
    QAction* report = WordItem(item);
    EXPECT_NE(report, nullptr) << item;
    if (!report) return {};
    if (views_.empty()) window_->OpenNewMapView();
    views_.front()->primitives = {info};
    int showings = 0;
    whenModal<Dialog>([&](Dialog* dialog) {
      ++showings;
      whenModal<Dialog>([&](Dialog* again) {
        ++showings;
        shown(*again);
        again->PrintButton().click();
        again->CloseButton().click();
      });
      dialog->PickButton().click();
    });
    report->trigger();
    EXPECT_EQ(showings, 2);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(opened_.size(), 1u);
    return opened_.empty() ? std::vector<std::string>{} : runReader(DOCX_DUMP_SCRIPT, opened_.back());
  }
  std::vector<fs::path> opened_;
  TWordReportForm::OpenDocument previousOpen_;
};

TEST_F(SkicaMainWindowTest, TheSketchOfTheDocumentsMenuFindsThePropertyAndLeavesItsDocumentInReports) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  ASSERT_NE(reports_test::LandProperty(map), 0);

  QAction* sketch = WordItem("Скица на имот");
  ASSERT_NE(sketch, nullptr);
  bool shown = false;
  whenModal<TRepWordSkicaDlg>([&](TRepWordSkicaDlg* dialog) {
    shown = true;
    dialog->edImotNomer->setText("502.123");
    dialog->FindButton->click();
    dialog->PrintButton().click();
    dialog->CloseButton().click();
  });
  sketch->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].parent_path(), fs::path(config_->ReportsPath).parent_path());
  const auto lines = runReader(DOCX_DUMP_SCRIPT, opened_[0]);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА №   на поземлен имот 502.123");
  EXPECT_EQ(lines[2], "P:Село, община  , област  , ЕКАТТЕ 01234");
}

// The geodetic base sheet opens for its DialogType, and waits for a window before it prints.
TEST_F(SkicaMainWindowTest, TheGeodeticBaseSheetOfTheDocumentsMenuOpensItsDialogWaitingForAWindow) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  QAction* sheet = WordItem("Скица на точки от работна геодезична основа");
  ASSERT_NE(sheet, nullptr);
  bool shown = false;
  whenModal<TRepWordTRGODlg>([&](TRepWordTRGODlg* dialog) {
    shown = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Скица на точки от работна геодезична основа");
    EXPECT_FALSE(dialog->PrintButton().isEnabled());
    EXPECT_EQ(dialog->CloseButton().text().toStdString(), "Затвори");
    dialog->CloseButton().click();
  });
  sheet->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(opened_.empty());
}

// The contour picked on the regulation layer: its number shown, its document with the property
// assigned to it and that property's owner.
TEST_F(SkicaMainWindowTest, TheRegulationContourSketchTakesTheContourPickedOnTheMap) {
  CMapDocument& map = NewMap("Село", 1234);
  const auto [parcel, contour] = RegulationMap(map, 4);
  ASSERT_TRUE(map.SetCurrentLayer(kRegulationLid, true));
  const auto lines = PickAndPrint<TRepImotRegDlg>("Скица на регулационен контур", contour, [](TRepImotRegDlg& dialog) {
    EXPECT_TRUE(dialog.ContourMode());
    EXPECT_EQ(dialog.edImotNomer->text().toStdString(), "12.IV");
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА на УПИ 12.IV");
  EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                        "P:502.123 (район 502, имот 123, сграда 0, обект 0)  , площ 1200.0, отредена 1100.0") !=
              lines.end());
}

// The property picked on the cadastre layer of a map with regulation: its contours in the
// document.
TEST_F(SkicaMainWindowTest, ThePropertySketchWithRegulationTakesThePropertyPickedOnTheMap) {
  CMapDocument& map = NewMap("Село", 1234);
  const auto [parcel, contour] = RegulationMap(map, 0);
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  const auto lines = PickAndPrint<TRepImotRegDlg>("Скица на имот с регулация", parcel, [](TRepImotRegDlg& dialog) {
    EXPECT_FALSE(dialog.ContourMode());
    EXPECT_EQ(dialog.edImotNomer->text().toStdString(), "502.123");
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА №  на поземлен имот 502.123 с регулация");
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "ROW:1 | 12 |   | 12 | 1800.0 | 1100.0 | 0 |  ") != lines.end());
}

// The apartment picked on the floor scheme, the scheme the only layer shown meanwhile.
TEST_F(SkicaMainWindowTest, TheSelfContainedObjectSketchTakesTheApartmentPickedOnItsFloorScheme) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  const int outline = FormedPolygon(map, *map.CurrentLayer, {3000, 3000}, 10, 12, 2);
  CSDCadaster& cadastre = *map.RegisterOf<CSDCadaster>(kCadastreLid);
  TSDImotCommonData number;
  number.eknm = 1234;
  number.identm = 502;
  number.identi = 123;
  number.identn = 1;
  const std::int32_t building = cadastre.Imoti().AddImot(number, outline);
  number.identa = 7;
  const std::int32_t unit = cadastre.Imoti().AddImot(number, 0);
  TSDFloorData floor;
  floor.ImotID = building;
  floor.Etaj = 1;
  floor.Name = "Етаж 1";
  TLayer* scheme = map.GetFloorsLayer(cadastre.Floors().AddFloor(floor, true, true));
  ASSERT_TRUE(scheme);
  ASSERT_TRUE(map.BeginRedaction({2900, 2900, 3100, 3100}));
  int apartment = 0;
  const TUPoint inside{3005, 3006};
  ASSERT_EQ(0, PG_Generate(scheme->Get_PG(), &apartment, 1, &inside, CSDFloorsObject::kApartmentType));
  ASSERT_EQ(0, PG_Forming(scheme->Get_PG(), apartment));
  map.RegisterOf<CSDFloorsObject>(scheme->LID)->SetApartment(apartment, unit);
  ASSERT_TRUE(map.ApplyRedaction());

  const auto lines =
      PickAndPrint<TRepWordApartDlg>("Скица на самостоятелен обект", apartment, [&](TRepWordApartDlg& dialog) {
        EXPECT_EQ(dialog.edImotNomer->text().toStdString(), "502.123.1.7");
        EXPECT_EQ(map.Map.GetLayerItem(kCadastreLid)->Visible, 0);
        EXPECT_NE(map.Map.GetLayerItem(scheme->LID)->Visible, 0);
      });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА №   на самостоятелен обект 502.123.1.7");
  EXPECT_EQ(lines[3], "P:В сграда 502.123.1, в поземлен имот 502.123");
  EXPECT_NE(map.Map.GetLayerItem(kCadastreLid)->Visible, 0) << "every layer shown again";
}

}  // namespace skica_main_window_test
