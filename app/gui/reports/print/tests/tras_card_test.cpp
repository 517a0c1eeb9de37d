// The staking-out card as a user meets it: the main window's Word reports list the card built
// beside the program, its dialog hides while stations and points are picked by clicks on the real
// map view and shows again with the selected station drawn over the view, and "Печат" leaves the
// card in the reports folder, read back with python-docx. The mends: a close by the title bar ends
// the run, a given-up second station removes the line, a second station on the first one's spot
// and a polar point on its station are refused with a message.
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <cstdlib>
#include <optional>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/print/tras_card_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/gui/views/tests/map_view_fixture.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/user_objects.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/office_render.h"
#include "platform/docx/tests/template_builder.h"
#include "shapecore/polygon_forming.h"

namespace tras_card_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The geodetic points: the station with the other three visible from it; the last one has no
// register row.
constexpr TUPoint kA{350, 350}, kB{650, 350}, kC{350, 650}, kD{650, 650};
// Inside the small parcel, away from its sides.
constexpr TUPoint kInParcel{750, 150};
std::string Bookmarked(const std::string& name) {
  return "<w:bookmarkStart w:id=\"9\" w:name=\"" + name + "\"/>" + run("?") + "<w:bookmarkEnd w:id=\"9\"/>";
}
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class TrasCardTest : public map_view_test::MapViewTest {
protected:
  void SetUp() override {
    MapViewTest::SetUp();
    RegisterWordReports(windows_, *manager_, {{WordDialog::kTrasK, MakeTrasCard}});
    Map().Reports = std::make_unique<CMapReports>(Map(), *manager_);
    fs::create_directories(Templates());
    for (const char* file : {"tras.cfg", "tras.docx"})
      fs::copy_file(ExecutableFolder() / "Templates" / file, Templates() / file);
    CMapReports::Of(Map()).LoadTemplates(Templates().string() + "/");
    config_->ReportsPath = (dir_ / "reports").string() + "/";
    previousOpen_ = TWordReportForm::SetOpenDocument([this](const fs::path& file) {
      opened_.push_back(file);
      return true;
    });
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp_ = tmp;
    setenv("TMPDIR", dir_.c_str(), 1);
    fs::create_directories(ScratchFolder());
    Map().Name = "Село";
    PlaceFixture();
  }
  void TearDown() override {
    if (previousTmp_)
      setenv("TMPDIR", previousTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    TWordReportForm::SetOpenDocument(previousOpen_);
    MapViewTest::TearDown();
    SetMapReportsMaker({});
  }

  fs::path Templates() const { return dir_ / "templates"; }
  // A world point on a pixel's own spot, so that a click there finds a vertex placed on it.
  TUPoint OnPixel(TUPoint near) { return World(Device(near)); }

  void PlaceFixture() {
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    const int b = shell_test::PlacePoint(layer, kB, 1, 0);
    const int c = shell_test::PlacePoint(layer, kC, 1, 0);
    const int d = shell_test::PlacePoint(layer, kD, 1, 0);
    station_ = shell_test::PlacePoint(layer, kA, 1, 0);
    auto& points = static_cast<TPrimitiveGS&>(*layer.Get_Prim(prim_kind::GeoPoint));
    ASSERT_TRUE(points.FindRecord(station_));
    points.ModifyRecord();
    points.Set_VisiblePointsCount(3);
    int k = 0;
    for (const int visible : {b, c, d}) points.Set_VisiblePoints(k++, {visible, 0});
    points.PostRecord(true, true);
    // A chain that keeps its point numbers.
    e1_ = OnPixel({400, 500});
    e2_ = OnPixel({500, 500});
    TPrimitiveCH* ch = layer.Get_CH();
    ch->InsertRecord();
    ch->Set_PointsCount(2);
    ch->Set_Points(0, e1_);
    ch->Set_Points(1, e2_);
    ch->Set_PointsInfos(0, 501);
    ch->Set_PointsInfos(1, 502);
    ch->Set_Window({e1_.x, e1_.y, e2_.x, e2_.y});
    ch->PostRecord(true, true);
    const int parcel = shell_test::PlacePolygon(layer, {720, 120}, 60, 60, PolygonClass(layer), 2);
    ASSERT_NE(parcel, 0);
    ASSERT_EQ(PG_Forming(layer.Get_PG(), parcel), 0);
    layer.ApplyRedaction();
    Map().Map.UpdateExtent(true);
    CSDGeosets& geosets = Map().RegisterOf<CSDCadaster>(kCadastreLid)->Geosets();
    const std::pair<int, const char*> numbers[] = {{station_, "101"}, {b, "102"}, {c, "103"}};
    for (const auto& [info, number] : numbers) {
      TSDGeosetData data;
      data.nomer = number;
      geosets.AddGeoset(data, info);
    }
    view_->RedrawPanel();
    Settle();
  }
  static int PolygonClass(TLayer& layer) {
    TUserObjects* uo = layer.Get_UO();
    for (bool more = uo->First(); more; more = uo->Next())
      if (uo->Get_PrimitiveType() == prim_kind::Polygon) return uo->Get_UserIndex();
    return 0;
  }

  // Pixels of the colour around the world point.
  int Coloured(TUPoint at, QRgb colour) {
    const QImage picture = Picture();
    const QPoint centre = Device(at);
    int count = 0;
    for (int y = centre.y() - 15; y <= centre.y() + 15; ++y)
      for (int x = centre.x() - 15; x <= centre.x() + 15; ++x)
        if (picture.valid(x, y) && picture.pixel(x, y) == colour) ++count;
    return count;
  }
  // The one document the card left, as python-docx reads it.
  Lines OnlyDocument() {
    EXPECT_EQ(opened_.size(), 1u);
    return opened_.empty() ? Lines{} : runReader(DOCX_DUMP_SCRIPT, opened_.back());
  }
  // Pixels around the world point unlike the empty map's.
  int Ink(TUPoint at) {
    const QImage picture = Picture();
    const QRgb empty = picture.pixel(Device({950, 950}));
    const QPoint centre = Device(at);
    int count = 0;
    for (int y = centre.y() - 1; y <= centre.y() + 1; ++y)
      for (int x = centre.x() - 1; x <= centre.x() + 1; ++x) count += picture.pixel(x, y) != empty;
    return count;
  }
  // Opens the card from the Word reports of the "Документи" menu and plays the script.
  void RunCard(const QString& title = "Трасировъчен карнет") {
    emit Child<QMenu>("mnuReports")->aboutToShow();
    QAction* card = nullptr;
    for (QAction* item : Child<QMenu>("miRepsWord")->actions())
      if (item->text() == title) card = item;
    ASSERT_NE(card, nullptr);
    Run([&] { card->trigger(); });
  }
  void OnCard(std::function<void(TRepWordTrasKDlg&)> act) { OnDialog<TRepWordTrasKDlg>(std::move(act)); }
  static std::vector<std::string> Numbers(const TrasGS& station) {
    std::vector<std::string> numbers;
    for (const TrasPoint& p : station.Points) numbers.push_back((p.IsDetail ? "" : "г") + p.Number);
    return numbers;
  }
  static std::string Cell(TRepWordTrasKDlg& card, int row, int column) {
    QTableWidgetItem* item = card.gridGSs->item(row, column);
    return item ? item->text().toStdString() : std::string();
  }

  int station_ = 0;
  TUPoint e1_{}, e2_{};
  std::vector<fs::path> opened_;
  TWordReportForm::OpenDocument previousOpen_;
  std::optional<std::string> previousTmp_;
};

TEST_F(TrasCardTest, APolarCardOfStationsPicksAndParcelPointsFromTheDocumentsMenu) {
  int echoShown = 0, scale = 0;
  TRepWordTrasKDlg* shown = nullptr;
  bool hiddenWhilePicking = false;
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_EQ(card.windowTitle().toStdString(), "Трасировъчен карнет");
    EXPECT_FALSE(card.PrintButton().isEnabled());
    EXPECT_FALSE(card.acAddNode->isEnabled());
    EXPECT_FALSE(card.acDelete->isEnabled());
    EXPECT_TRUE(card.rgMethod->isEnabled());
    card.UserFields().item(0, 1)->setText("Улица 7");
    shown = &card;
    card.acAddPosochna->trigger();
  });
  Then([&] {
    if (!Waiting()) return false;
    hiddenWhilePicking = !shown->isVisible();
    return true;
  });
  ClickAt(kA);
  OnCard([&](TRepWordTrasKDlg& card) {
    ASSERT_EQ(card.Stations().size(), 1u);
    EXPECT_EQ(Numbers(card.Stations()[0]), (Lines{"г102", "г103", "г"})) << "the points visible from it";
    EXPECT_EQ(Cell(card, 0, 0), "101");
    EXPECT_EQ(Cell(card, 0, 1), "350");
    EXPECT_EQ(card.gridGSs->columnCount(), 3);
    EXPECT_TRUE(card.PrintButton().isEnabled());
    EXPECT_FALSE(card.rgMethod->isEnabled());
    echoShown = Coloured(kA, kRed);
    card.acAddNode->trigger();
  });
  ClickAt(e1_);
  ClickAt(e1_);
  ClickAt(e2_);
  ClickAt({950, 850});  // no vertex near
  Key(Qt::Key_Escape);
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_EQ(Numbers(card.Stations()[0]), (Lines{"г102", "г103", "г", "501", "502"}));
    card.acAddSmallPG->trigger();
  });
  ClickAt(kInParcel);
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_EQ(card.Stations()[0].Points.size(), 9u) << "the parcel's four vertices";
    card.acAddGS->trigger();
  });
  ClickAt(kA);
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_TRUE(Said("трасировъчната станция")) << "a polar point on its station";
    EXPECT_EQ(card.Stations()[0].Points.size(), 9u);
    card.PrintButton().click();
    scale = card.PictureScale();
    // Distances go with the direction lines; without lines and numbers nothing of the points is drawn.
    const int lineInk = Ink({450, 350});
    card.cbDirectionLines->click();
    EXPECT_FALSE(card.cbDistances->isChecked());
    EXPECT_FALSE(card.cbDistances->isEnabled());
    card.cbPntsNumbers->click();
    EXPECT_GT(lineInk, 0) << "the direction line to the point east of the station";
    EXPECT_EQ(Ink({450, 350}), 0);
    EXPECT_GT(Coloured(kA, kRed), 0) << "the station stays";
    card.cbPntsNumbers->click();
    card.cbDirectionLines->click();
    EXPECT_TRUE(card.cbDistances->isChecked());
    EXPECT_TRUE(card.cbDistances->isEnabled());
    card.CloseButton().click();
  });
  RunCard();
  EXPECT_TRUE(hiddenWhilePicking);
  EXPECT_GT(echoShown, 0) << "the selected station drawn over the view";
  view_->RedrawPanel();
  EXPECT_EQ(Coloured(kA, kRed), 0) << "the echo is gone with the card";
  EXPECT_FALSE(CMapReports::Of(Map()).Services()->OnPaint);

  const Lines lines = OnlyDocument();
  // On A4, no word of the table broken, as a word processor lays it out.
  if (!opened_.empty()) office_render::ExpectA4WithTablesWhole({opened_.back()}, {lines}, dir_ / "pdf", {false});
  const Lines paragraphs = linesOf(lines, "P:");
  ASSERT_GE(paragraphs.size(), 8u);
  EXPECT_EQ(paragraphs[0], "ТРАСИРОВЪЧЕН КАРНЕТ");
  EXPECT_EQ(paragraphs[1], "Обект: Улица 7");
  EXPECT_EQ(paragraphs[2], "Село, община  , област  , ЕКАТТЕ 68134");
  EXPECT_EQ(paragraphs[4], "Мащаб 1 : " + std::to_string(scale));
  EXPECT_EQ(paragraphs[5], "Трасировъчна станция № 101");
  EXPECT_EQ(paragraphs[6], "x = 350.000,[м], y = 350.000,[м]");
  EXPECT_EQ(linesOf(lines, "PICTURE:").size(), 1u);
  const Lines rows = linesOf(lines, "ROW:");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "Точка | X | Y | Ъгъл | Разстояние");
  // Geodetic points first by number, the one without a number after them; detail points by number.
  EXPECT_EQ(rows[1], "г.т. 102 | 350.000 | 650.000 | 100.0000 | 300.0000");
  EXPECT_EQ(rows[2], "г.т. 103 | 650.000 | 350.000 | 0.0000 | 300.0000");
  EXPECT_EQ(rows[3], "г.т.  | 650.000 | 650.000 | 50.0000 | 424.2641");
  Lines detail;
  for (std::size_t i = 4; i < rows.size(); ++i) detail.push_back(rows[i].substr(0, rows[i].find(' ')));
  EXPECT_EQ(detail, (Lines{"1", "2", "3", "4", "501", "502"}));
  EXPECT_EQ(rows[4], "1 | 120.000 | 720.000 | 135.4066 | 435.6604");
}

TEST_F(TrasCardTest, AnOrthogonalLineRefusesItsSecondStationOnTheFirstAndGoesWhenItIsGivenUp) {
  int blue = 0;
  OnCard([&](TRepWordTrasKDlg& card) {
    card.rbOrthogonal->click();
    EXPECT_EQ(card.gridGSs->columnCount(), 6);
    EXPECT_EQ(card.rbSecond->text().toStdString(), "Абциса");
    card.acAddPosochna->trigger();
  });
  ClickAt(kA);
  ClickAt(kA);  // the second station on the first one's spot
  ClickAt(kB);
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_TRUE(Said("съвпада с първата"));
    ASSERT_EQ(card.Stations().size(), 1u);
    EXPECT_TRUE(card.Stations()[0].Points.empty()) << "no visible points on a line";
    EXPECT_EQ(Cell(card, 0, 3), "102");
    EXPECT_EQ(Cell(card, 0, 4), "350");
    EXPECT_EQ(Cell(card, 0, 5), "650");
    blue = Coloured(kB, kBlue);
    card.acAddPosochna->trigger();
  });
  ClickAt(kC);
  Key(Qt::Key_Escape);  // no second station
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_EQ(card.Stations().size(), 1u) << "the line without its second station is gone";
    EXPECT_EQ(card.gridGSs->rowCount(), 1);
    card.acAddGS->trigger();
  });
  ClickAt(kD);
  OnCard([&](TRepWordTrasKDlg& card) {
    card.rbSecond->click();
    card.PrintButton().click();
    card.acDelete->trigger();
    EXPECT_TRUE(card.Stations().empty());
    EXPECT_EQ(card.gridGSs->rowCount(), 1);
    EXPECT_EQ(Cell(card, 0, 0), "");
    EXPECT_EQ(Cell(card, 0, 3), "");
    EXPECT_TRUE(card.rgMethod->isEnabled()) << "the method is free again";
    EXPECT_FALSE(card.PrintButton().isEnabled());
    // The title bar's close ends the run: nothing is asked of the map again.
    card.close();
  });
  RunCard();
  EXPECT_GT(blue, 0) << "the second station drawn in blue";
  EXPECT_EQ(Panel().Locator, nullptr);
  const Lines lines = OnlyDocument();
  const Lines paragraphs = linesOf(lines, "P:");
  ASSERT_GE(paragraphs.size(), 7u);
  EXPECT_EQ(paragraphs[5], "Трасировъчна линия № 101 - № 102");
  EXPECT_EQ(paragraphs[6], "S = 300.000 [м]");
  EXPECT_EQ(linesOf(lines, "ROW:"),
            (Lines{"Точка | X | Y | Абциса | Ордината", "г.т.  | 650.000 | 650.000 | 300.000, 0.000 | 300.000"}));
}

// A vertex of another layer's chain whose Info the current layer also has is not the current
// layer's: clicking it adds nothing (its vertex index lies beyond that chain's points).
TEST_F(TrasCardTest, DetailPointsComeFromTheCurrentLayersChainsOnly) {
  TLayer* other = Map().GetLayer(kDrawingsLid, true);
  ASSERT_NE(other, nullptr);
  const TUPoint far = OnPixel({150, 850});
  other->BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
  TPrimitiveCH* ch = other->Get_CH();
  ch->InsertRecord();
  ch->Set_PointsCount(5);
  for (int i = 0; i < 5; ++i) ch->Set_Points(i, {far.x - 40 + 10.0 * i, far.y});
  ch->Set_Window({far.x - 40, far.y, far.x, far.y});
  const int info = ch->Get_Info();
  ch->PostRecord(true, true);
  other->ApplyRedaction();
  Map().Map.UpdateExtent(true);
  ASSERT_TRUE(Map().CurrentLayer->Get_CH()->FindRecord(info)) << "the current layer has a chain of that Info";
  view_->RedrawPanel();
  Settle();
  OnCard([&](TRepWordTrasKDlg& card) { card.acAddPosochna->trigger(); });
  ClickAt(kD);
  OnCard([&](TRepWordTrasKDlg& card) {
    // A lone station without points: its picture's window is empty, the first scale listed.
    EXPECT_TRUE(card.Stations()[0].Points.empty());
    EXPECT_TRUE(card.PrintButton().isEnabled());
    card.PrintButton().click();
    EXPECT_EQ(card.PictureScale(), 200);
    card.acAddNode->trigger();
  });
  ClickAt(far);
  ClickAt(e1_);
  Key(Qt::Key_Escape);
  std::vector<std::string> numbers;
  OnCard([&](TRepWordTrasKDlg& card) {
    numbers = Numbers(card.Stations()[0]);
    card.CloseButton().click();
  });
  RunCard();
  EXPECT_EQ(numbers, Lines{"501"});
}

// A station of the regulation plan's layer takes its number from the plan's register.
TEST_F(TrasCardTest, AStationOfTheRegulationPlanIsNumberedFromThePlansRegister) {
  TLayer* plan = Map().GetLayer(kRegulationLid, true);
  ASSERT_NE(plan, nullptr);
  plan->BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
  const int point = shell_test::PlacePoint(*plan, {150, 150}, 1, 0);
  plan->ApplyRedaction();
  Map().Map.UpdateExtent(true);
  auto* regulation = dynamic_cast<CSDRegulacia*>(Map().RegisterOf(kRegulationLid));
  ASSERT_NE(regulation, nullptr);
  TSDGeosetData data;
  data.nomer = "Р7";
  regulation->Geosets().AddGeoset(data, point);
  view_->RedrawPanel();
  Settle();
  std::string number, x;
  OnCard([&](TRepWordTrasKDlg& card) { card.acAddPosochna->trigger(); });
  ClickAt({150, 150});
  OnCard([&](TRepWordTrasKDlg& card) {
    number = Cell(card, 0, 0);
    x = Cell(card, 0, 2);
    card.CloseButton().click();
  });
  RunCard();
  EXPECT_EQ(number, "Р7");
  EXPECT_EQ(x, "150");
}

// The template has no picture size either: the card is made without a picture.
TEST_F(TrasCardTest, AStationBlockWithoutItsEndIsNamedAndNothingIsSaved) {
  const std::string block = "<w:bookmarkStart w:id=\"1\" w:name=\"TrasStat\"/>";
  writeTemplate(Templates() / "bez_kraj.docx",
                para(block + Bookmarked("TrasStatNo")) + para(run("край") + "<w:bookmarkEnd w:id=\"1\"/>"));
  CSISection settings("root");
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{{"Title", "Карнет без край"},
                                                                                   {"Hint", "-"},
                                                                                   {"Layers", "0"},
                                                                                   {"ImageWidth", "0"},
                                                                                   {"ImageHeight", "0"},
                                                                                   {"DialogType", "4"}})
    settings.SetRecord(key, value);
  ASSERT_TRUE(CSITextParser().WriteFile(Templates() / "bez_kraj.cfg", settings));
  CMapReports::Of(Map()).LoadTemplates(Templates().string() + "/");
  OnCard([&](TRepWordTrasKDlg& card) { card.acAddPosochna->trigger(); });
  ClickAt(kA);
  OnCard([&](TRepWordTrasKDlg& card) {
    EXPECT_FALSE(card.Print());
    EXPECT_EQ(card.Stations().size(), 1u) << "the stations stay";
    card.CloseButton().click();
  });
  RunCard("Карнет без край");
  EXPECT_TRUE(Said("TrasStatEnd")) << (messages_.empty() ? "" : messages_.back());
  EXPECT_TRUE(opened_.empty());
  std::error_code none;
  EXPECT_TRUE(fs::is_empty(config_->ReportsPath, none) || !fs::exists(config_->ReportsPath));
}

}  // namespace tras_card_test
