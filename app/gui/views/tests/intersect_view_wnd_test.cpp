// The polygon intersection view as the main window opens it over a map with parcels in two
// cadastre layers: the layer lists, the overlay inside a window drawn on the map view, the rows by
// property number, the show commands in their colours, the data command and its refusal, the export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <set>

#include "app/core/mapops/tests/edit_fixture.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/views/intersect_view_wnd.h"
#include "app/gui/views/map_view_site.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_export.h"
#include "formkit/save_rep_form.h"
#include "layerstore/prim_kind.h"
#include "map_view_fixture.h"
#include "utils/cp1251.h"

namespace intersect_view_wnd_test {

using map_view_test::MapViewTest;

constexpr TUWindow kShown{-10, -10, 110, 110};
const QRgb kYellow = qRgb(255, 255, 0);

QString LayerName(int lid) { return QString::fromUtf8(LayerKindTable[lid].name); }

// Open views from the main window, the map view first.
template <typename V>
V* OpenedView(CDocManager& manager) {
  for (CDocViewBase* view : manager.Views)
    if (auto* found = dynamic_cast<V*>(view)) return found;
  return nullptr;
}

// The map view's grid lines have parcels 1.1 [10,40]x[10,40] and 1.2 [10,40]x[60,90] among them in
// the cadastre; the project cadastre has 1.10 [30,50]x[35,70], over 50 m² of 1.1 and 100 m² of
// 1.2, and 1.20 [38,45]x[80,85], over 10 m² of 1.2.
class IntersectViewTest : public MapViewTest {
protected:
  void SetUp() override {
    MapViewTest::SetUp();
    CMapDocument& map = Map();
    auto lines = edit_test::Frame(10, 10, 40, 40);
    for (const auto& side : edit_test::Frame(10, 60, 40, 90)) lines.push_back(side);
    edit_test::BuildParcels(map, *map.GetLayer(kCadastreLid, true), lines,
                            {{{25, 25}, edit_test::Land(1, 1)}, {{25, 75}, edit_test::Land(1, 2)}});
    TLayer* project = map.GetLayer(kProjectCadastreLid, true);
    ASSERT_TRUE(project);
    // A layer is edited as the current one.
    ASSERT_TRUE(map.SetCurrentLayer(kProjectCadastreLid, true));
    lines = edit_test::Frame(30, 35, 50, 70);
    for (const auto& side : edit_test::Frame(38, 80, 45, 85)) lines.push_back(side);
    edit_test::BuildParcels(map, *project, lines,
                            {{{45, 50}, edit_test::Land(1, 10)}, {{42, 82}, edit_test::Land(1, 20)}});
    ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
    // The main window lists the new layer once the map is opened again; the view draws the
    // parcels before.
    Settle();
    const std::string folder = map.Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
    ASSERT_TRUE(window_->OpenMap(folder));
    view_ = OpenedView<TMapViewWnd>(*manager_);
    ASSERT_NE(view_, nullptr);
    Settle();
    view_->SetViewWindow(kShown);
    Settle();
  }

  TIntersectViewWnd* OpenView() {
    window_->Action("acNewIntersectView")->trigger();
    Settle();
    return OpenedView<TIntersectViewWnd>(*manager_);
  }
  static QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
    return items;
  }
  // Draws the window on the map view and overlays the layers chosen.
  void Overlay(TIntersectViewWnd& view, TUPoint from, TUPoint to) {
    ClickAt(from);
    ClickAt(to);
    Run([&] { QTest::mouseClick(view.bnIntersect, Qt::LeftButton); });
    Settle();
  }
  // The grid's shown cells of every row, in the order of its columns, and the titles.
  static QStringList Row(const TDBHintGrid& grid, int row) {
    QStringList cells;
    const QHeaderView* header = grid.horizontalHeader();
    for (int place = 0; place < header->count(); ++place) {
      const int column = header->logicalIndex(place);
      if (!grid.isColumnHidden(column)) cells << grid.model()->index(row, column).data().toString();
    }
    return cells;
  }
  static std::multiset<std::string> Rows(const TDBHintGrid& grid) {
    std::multiset<std::string> rows;
    for (int row = 0; row < grid.model()->rowCount(); ++row) rows.insert(Row(grid, row).join(' ').toStdString());
    return rows;
  }
  static QStringList Titles(const TDBHintGrid& grid) {
    QStringList titles;
    const QHeaderView* header = grid.horizontalHeader();
    for (int place = 0; place < header->count(); ++place) {
      const int column = header->logicalIndex(place);
      if (!grid.isColumnHidden(column)) titles << grid.model()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
  }
  // The cell of the row whose shown texts begin with the two numbers, in the shown column.
  static QModelIndex Cell(const TDBHintGrid& grid, const QString& first, const QString& second, int place) {
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      const QStringList cells = Row(grid, row);
      if (cells.value(0) == first && cells.value(1) == second)
        return grid.model()->index(row, grid.horizontalHeader()->logicalIndex(place));
    }
    return {};
  }
  // A right click on the cell, and the menu's item clicked.
  void PopupCommand(TIntersectViewWnd& view, const QModelIndex& cell, const QString& item) {
    ASSERT_TRUE(cell.isValid());
    Then([item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return false;
      for (QAction* action : menu->actions())
        if (action->text() == item) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          return true;
        }
      ADD_FAILURE() << "no item " << item.toStdString();
      menu->close();
      return true;
    });
    TDBHintGrid& grid = *view.gridIsectResults;
    const QPoint at = grid.visualRect(cell).center();
    Run([&] {
      QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
      QApplication::sendEvent(grid.viewport(), &click);
    });
  }
  int Info(int lid, TUPoint at) {
    TPrimitivePG* pg = Map().Map.GetLayer(lid)->Get_PG();
    for (bool row = pg->FindFirst({-1000, -1000, 1000, 1000}, 1, nullptr); row; row = pg->FindNext()) {
      const TUWindow w = pg->Get_Window();
      if (pg->Get_IsFormed() && w.XMin < at.x && at.x < w.XMax && w.YMin < at.y && at.y < w.YMax) return pg->Get_Info();
    }
    return 0;
  }
  // The colours of the map view's highlights, by layer and polygon.
  std::map<std::pair<int, int>, std::uint32_t> Highlights() {
    std::map<std::pair<int, int>, std::uint32_t> shown;
    for (const THilightPrimInfo& entry : view_->Selection())
      shown[{entry.LayerId, entry.Info}] = static_cast<std::uint32_t>(entry.Color);
    return shown;
  }
};

TEST_F(MapViewTest, AMapWithOnePresentLayerLeavesTheSecondListAndTheButtonDisabled) {
  window_->Action("acNewIntersectView")->trigger();
  Settle();
  auto* view = OpenedView<TIntersectViewWnd>(*manager_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->cbMainLayer->count(), 1);
  EXPECT_EQ(view->cbMainLayer->currentIndex(), 0);
  EXPECT_FALSE(view->cbIntersectLayer->isEnabled());
  EXPECT_FALSE(view->bnIntersect->isEnabled());
  EXPECT_FALSE(view->btnPrint->isEnabled());
}

// The overlay and the reports reach the map view through what the view answers, not through its
// class: the map view answers its site and its commands, at the scale it shows; the overlay neither.
TEST_F(IntersectViewTest, OnlyTheMapViewAnswersTheMapsSiteAndCommands) {
  TIntersectViewWnd* overlay = OpenView();
  ASSERT_NE(overlay, nullptr);
  struct Case {
    const char* what;
    CDocViewBase* view;
    MapViewSite* site;
    MapViewCommands* commands;
  };
  const Case cases[] = {
      {"map view", view_, static_cast<MapViewSite*>(view_), static_cast<MapViewCommands*>(view_)},
      {"overlay", overlay, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.view->MapSite(), c.site);
    EXPECT_EQ(c.view->MapCommands(), c.commands);
  }
  for (const int scale : {500, 2000}) {
    view_->SetViewScale(scale);
    EXPECT_EQ(view_->MapSite()->ShownScale(), scale);
  }
}

TEST_F(IntersectViewTest, TheMainWindowsCommandOpensTheViewWithItsLayerLists) {
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ViewKind, CDocViewBase::kIntersectionView);
  EXPECT_EQ(view->windowTitle(), "Сечения");
  EXPECT_TRUE(view->IsActive());
  EXPECT_EQ(view->size(), QSize(TIntersectViewWnd::kClientWidth, TIntersectViewWnd::kClientHeight));
  EXPECT_EQ(Items(*view->cbMainLayer), (QStringList{LayerName(kCadastreLid), LayerName(kProjectCadastreLid)}));
  EXPECT_EQ(view->cbMainLayer->currentData().toInt(), kCadastreLid);
  EXPECT_EQ(Items(*view->cbIntersectLayer), QStringList{LayerName(kProjectCadastreLid)});
  EXPECT_TRUE(view->bnIntersect->isEnabled());
  EXPECT_FALSE(view->btnPrint->isEnabled());
  // Another first layer: the second list is filled again without it, its first entry chosen.
  view->cbMainLayer->setCurrentIndex(1);
  EXPECT_EQ(Items(*view->cbIntersectLayer), QStringList{LayerName(kCadastreLid)});
  EXPECT_EQ(view->cbIntersectLayer->currentIndex(), 0);
  // The commands on rows do nothing before an overlay, and no menu comes.
  const auto before = Highlights();
  const QPoint at(5, 5);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->gridIsectResults->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->gridIsectResults->viewport(), &click);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  for (QAction* command : {view->miShowPolygon, view->miShowIsect, view->acShowWholeIsect, view->miPolygonData})
    command->trigger();
  EXPECT_EQ(Highlights(), before);
  EXPECT_EQ(Map().CurrentLID(), kCadastreLid);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(IntersectViewTest, TheOverlayListsThePairsInTheWindowDrawnByTheirNumbers) {
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  // A window over the lower parcel only: its pairs, the upper parcel's not.
  Overlay(*view, {0, 0}, {100, 48});
  EXPECT_TRUE(view->IsActive());
  const TDBHintGrid& grid = *view->gridIsectResults;
  EXPECT_EQ(Titles(grid), (QStringList{"От първи слой", "От втори слой", "Площ [кв. м]"}));
  EXPECT_EQ(Rows(grid), (std::multiset<std::string>{"1.1 1.10 50.000"}));
  EXPECT_TRUE(view->btnPrint->isEnabled());
  // The whole area: every pair, the earlier rows replaced.
  Overlay(*view, {0, 0}, {100, 100});
  EXPECT_EQ(Rows(grid), (std::multiset<std::string>{"1.1 1.10 50.000", "1.2 1.10 100.000", "1.2 1.20 10.000"}));
  // A window left without its second corner changes nothing.
  ClickAt({0, 0});
  Key(Qt::Key_Escape);
  Run([&] { QTest::mouseClick(view->bnIntersect, Qt::LeftButton); });
  EXPECT_EQ(Rows(grid).size(), 3u);
  // The project over the cadastre is another pair.
  view->cbMainLayer->setCurrentIndex(1);
  Overlay(*view, {0, 0}, {100, 100});
  EXPECT_EQ(Rows(grid), (std::multiset<std::string>{"1.10 1.1 50.000", "1.10 1.2 100.000", "1.20 1.2 10.000"}));
}

TEST_F(IntersectViewTest, TheShowCommandsHighlightInTheirColours) {
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  Overlay(*view, {0, 0}, {100, 100});
  const TDBHintGrid& grid = *view->gridIsectResults;
  const int lower = Info(kCadastreLid, {25, 25}), project = Info(kProjectCadastreLid, {45, 50});
  ASSERT_NE(lower, 0);
  ASSERT_NE(project, 0);
  using Shown = std::map<std::pair<int, int>, std::uint32_t>;
  struct Case {
    const char* name;
    int place;  // the column clicked
    const char* item;
    Shown highlights;
  } cases[] = {
      {"the first polygon", 0, "Покажи на графиката", {{{kCadastreLid, lower}, TIntersectViewWnd::kFirstColour}}},
      {"the second polygon, the first cleared",
       1,
       "Покажи на графиката",
       {{{kProjectCadastreLid, project}, TIntersectViewWnd::kSecondColour}}},
      {"both and their intersection",
       1,
       "Покажи пресичане",
       {{{kCadastreLid, lower}, TIntersectViewWnd::kFirstColour},
        {{kProjectCadastreLid, project}, TIntersectViewWnd::kSecondColour}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupCommand(*view, Cell(grid, "1.1", "1.10", c.place), QString::fromUtf8(c.item));
    Settle();
    EXPECT_EQ(Highlights(), c.highlights);
  }

  // The intersection alone from the area's column, in yellow over its outline.
  view_->ClearSelection();
  Settle();
  PopupCommand(*view, Cell(grid, "1.1", "1.10", 2), "Покажи на графиката");
  EXPECT_TRUE(Highlights().empty());
  const QImage isect = Picture();
  EXPECT_EQ(isect.pixel(Device({35, 35})), kYellow);
  EXPECT_EQ(isect.pixel(Device({40, 37.5})), kYellow);
}

// A polygon too small to see in the view is brought to the middle of the map view, which is made
// the active window first, as "Покажи..." brings a property.
TEST_F(IntersectViewTest, ShowingAPolygonBringsItToTheMiddleOfTheActiveMapView) {
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  Overlay(*view, {0, 0}, {100, 100});
  const TDBHintGrid& grid = *view->gridIsectResults;
  const struct {
    const char* name;
    int place;
    TUPoint middle;  // of the polygon's square
  } cases[] = {{"the cadastre's parcel", 0, {25, 25}}, {"the project's parcel", 1, {40, 52.5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_->SetViewWindow({-5000, -5000, 5000, 5000});
    view->Activate();
    Settle();
    PopupCommand(*view, Cell(grid, "1.1", "1.10", c.place), "Покажи на графиката");
    Settle();
    EXPECT_TRUE(view_->IsActive());
    EXPECT_LT(view_->ViewWindow().XMax - view_->ViewWindow().XMin, 1000) << "zoomed onto the polygon";
    TDPoint at{};
    view_->Panel->WorldToDevicePnts(&c.middle, 1, &at);
    const QRect panel = view_->Panel->Get_ClientRect();
    EXPECT_NEAR(at.X, panel.x() + panel.width() / 2.0, 1);
    EXPECT_NEAR(at.Y, panel.y() + panel.height() / 2.0, 1);
  }
}

TEST_F(IntersectViewTest, TheDataCommandMakesThePolygonsLayerCurrentOrSaysItCannot) {
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  Overlay(*view, {0, 0}, {100, 100});
  const TDBHintGrid& grid = *view->gridIsectResults;
  // The project is current; the cadastre's polygon makes the cadastre current through the main window.
  ASSERT_TRUE(Map().SetCurrentLayer(kProjectCadastreLid, true));
  PopupCommand(*view, Cell(grid, "1.1", "1.10", 0), "Данни за този контур");
  EXPECT_EQ(Map().CurrentLID(), kCadastreLid);
  EXPECT_TRUE(messages_.empty());
  // An open redaction keeps the current layer: the command says so and stops.
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, 110, 110}));
  PopupCommand(*view, Cell(grid, "1.1", "1.10", 1), "Данни за този контур");
  EXPECT_EQ(Map().CurrentLID(), kCadastreLid);
  EXPECT_EQ(messages_, std::vector<std::string>{TIntersectViewWnd::kLayerRefused});
  // A polygon of the current layer needs no change.
  messages_.clear();
  PopupCommand(*view, Cell(grid, "1.1", "1.10", 0), "Данни за този контур");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(IntersectViewTest, TheExportWritesTheRowsUnderTheTitleOfTheTwoLayers) {
  EXPECT_EQ(TIntersectViewWnd::ExportTitle("Кадастър", "Проект"), "Сечение между 'Кадастър' и 'Проект'");
  TIntersectViewWnd* view = OpenView();
  ASSERT_NE(view, nullptr);
  Overlay(*view, {0, 0}, {100, 100});
  const std::string file = (dir_ / "isect.txt").string();
  const auto previous = GridExportHooks::SetSaveFileChooser(
      [file](QWidget*, const QString&, const QString&) { return QString::fromStdString(file); });
  const auto previousOpener = GridExportHooks::SetDocumentOpener([](const QString&) { return true; });
  QString title;
  OnDialog<TfrmSaveRep>([&](TfrmSaveRep& dialog) {
    title = dialog.Memo1->toPlainText();
    QTest::mouseClick(dialog.rbTextFile, Qt::LeftButton, {}, QPoint(5, 10));
    QMetaObject::invokeMethod(dialog.Save_SB, "click", Qt::QueuedConnection);
  });
  // The written file is told; a dialog that stays open after it is left.
  OnDialog<QMessageBox>([](QMessageBox& box) {
    box.accept();
    QTimer::singleShot(0, [] {
      if (frmSaveRep) QTest::mouseClick(frmSaveRep->Quit_SB, Qt::LeftButton);
    });
  });
  Run([&] { QTest::mouseClick(view->btnPrint, Qt::LeftButton); });
  GridExportHooks::SetSaveFileChooser(previous);
  GridExportHooks::SetDocumentOpener(previousOpener);
  EXPECT_EQ(title, TIntersectViewWnd::ExportTitle(LayerName(kCadastreLid), LayerName(kProjectCadastreLid)));
  std::ifstream in(file, std::ios::binary);
  const std::string text = cp1251::decode(std::string(std::istreambuf_iterator<char>(in), {}));
  for (const char* row : {"1.1", "1.10", "50.000", "1.2", "100.000", "1.20", "10.000"})
    EXPECT_NE(text.find(row), std::string::npos) << row << " in " << text;
}

}  // namespace intersect_view_wnd_test
