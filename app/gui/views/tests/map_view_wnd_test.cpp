// The application map view as a new user meets it: the main window opens a real map and makes the
// view, shows its menus and toolbars, and the user zooms with the wheel, pans with the middle
// button, stops a paint with Escape, sets scales, begins a redaction and draws a line in it with the
// new-object tool.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "app/gui/shell/cfg_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/new_primitive_tool.h"
#include "app/gui/views/prim_edit_locator.h"
#include "app/gui/views/prim_edit_tool.h"
#include "app/gui/views/scale_dlg.h"
#include "app/gui/views/view_windows.h"
#include "edkit/dialogs/bundles_editor_dlg.h"
#include "edkit/dialogs/dlg_groups.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_tx.h"
#include "map_view_fixture.h"
#include "platform/db/database.h"
#include "shapecore/texts.h"
#include "viewkit/input_locator.h"

namespace map_view_wnd_test {

using map_view_test::kMapSize;
using map_view_test::MapViewTest;

// How long a script may take before the test gives up on it rather than hang.

QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* a : actions)
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

QMenu* TopMenu(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions())
    if (a->text() == title && a->menu()) return a->menu();
  return nullptr;
}

TEST_F(MapViewTest, AnOpenedMapShowsTheMaximisedViewWithItsMenusAndToolbarsInTheMainWindow) {
  auto* child = qobject_cast<QMdiSubWindow*>(view_->parentWidget());
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->isMaximized());
  EXPECT_EQ(view_->windowTitle(), "Графичен изглед");
  EXPECT_TRUE(view_->IsActive());
  for (const char* name : {"TBVisibility", "TBNewObjects", "TBCommon", "TBChainTools", "TBPolygonTools",
                           "TBGeosetTools", "TBMapDrawOptions", "TBSelectTools", "TBHelp"}) {
    QToolBar* toolbar = view_->Toolbar(name);
    ASSERT_NE(toolbar, nullptr) << name;
    EXPECT_EQ(toolbar->parentWidget(), window_.get()) << name;
    EXPECT_TRUE(toolbar->isVisible()) << name;
    EXPECT_EQ(window_->toolBarArea(toolbar), std::string(name) == "TBHelp" ? Qt::BottomToolBarArea : Qt::TopToolBarArea)
        << name;
  }
  const QStringList buttons = Texts(view_->Toolbar("TBGeosetTools")->actions());
  EXPECT_EQ(buttons,
            QStringList({"Привличане на линии", "Привличане на линии в прозорец", "Въвеждане на видими точки"}));

  // The view's menus stand among the main window's by their group indexes.
  QStringList titles = Texts(window_->menuBar()->actions());
  EXPECT_EQ(titles, QStringList({"Карта", "Визуализация", "Редакция", "Инструменти", "Документи", "Настройки",
                                 "Изгледи", "Помощ"}));
  QMenu* show = TopMenu(window_->menuBar(), "Визуализация");
  ASSERT_NE(show, nullptr);
  const QStringList items = Texts(show->actions());
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items.first(), "Прозорец");
  EXPECT_LT(items.indexOf("Обновяване на изгледа"), items.indexOf("Мащаб на визуализация"));
  EXPECT_LT(items.indexOf("Мащаб на визуализация"), items.indexOf("Инструменти"));

  // A toolbar switched off stays hidden, also when the view is shown again.
  view_->Action("acTBGeosetTools")->trigger();
  EXPECT_FALSE(view_->Toolbar("TBGeosetTools")->isVisible());
  view_->Action("acTBGeosetTools")->trigger();
  EXPECT_TRUE(view_->Toolbar("TBGeosetTools")->isVisible());

  // Closed, the view takes its toolbars and menus home.
  ASSERT_TRUE(view_->Close());
  Settle();
  EXPECT_TRUE(manager_->Views.empty());
  EXPECT_EQ(window_->findChild<QToolBar*>("TBVisibility"), nullptr);
  EXPECT_EQ(Texts(window_->menuBar()->actions()).count("Инструменти"), 0);
}

TEST_F(MapViewTest, TheActiveOfTwoViewsIsTheOneTheFrameCounts) {
  window_->Action("acNewMapView")->trigger();
  Settle();
  ASSERT_EQ(manager_->Views.size(), 2u);
  auto* second = dynamic_cast<TMapViewWnd*>(manager_->Views[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsActive());
  second->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 1), selection_color::kHighlight, true);
  second->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 2), selection_color::kHighlight, true);
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 3), selection_color::kHighlight, true);
  Settle();
  auto* count = Child<QLabel>("StatusPanel3");
  view_->Activate();
  Settle();
  EXPECT_TRUE(view_->IsActive());
  EXPECT_EQ(count->text(), "Избрани: 1");
  second->Activate();
  Settle();
  EXPECT_EQ(count->text(), "Избрани: 2");
  // Each view's toolbars stand in the frame while it is active, and only then.
  EXPECT_EQ(second->Toolbar("TBCommon")->parentWidget(), window_.get());
  EXPECT_NE(view_->Toolbar("TBCommon")->parentWidget(), window_.get());
}

TEST_F(MapViewTest, ANewViewFitsTheWindowGivenBeforeItsFirstFitOrElseTheWholeMap) {
  struct Case {
    const char* what;
    std::optional<TUWindow> given;  // none: the whole map is fitted
  };
  const Case cases[] = {
      {"nothing given", std::nullopt},
      {"a window given at once", TUWindow{100, 200, 300, 250}},
  };
  for (const Case& c : cases) {
    auto* view = dynamic_cast<TMapViewWnd*>(window_->OpenNewMapView());
    ASSERT_NE(view, nullptr) << c.what;
    if (c.given) view->SetViewWindow(*c.given);
    Settle();
    // The whole of the window, and no more than it across one of its sides.
    const TUWindow fitted = c.given.value_or(Map().Map.Get_Extent());
    const TUWindow shown = view->ViewWindow();
    const double w = fitted.XMax - fitted.XMin, h = fitted.YMax - fitted.YMin;
    const double tolerance = 0.01 * std::max(w, h);
    EXPECT_LE(shown.XMin, fitted.XMin + tolerance) << c.what;
    EXPECT_LE(shown.YMin, fitted.YMin + tolerance) << c.what;
    EXPECT_GE(shown.XMax, fitted.XMax - tolerance) << c.what;
    EXPECT_GE(shown.YMax, fitted.YMax - tolerance) << c.what;
    const double across = std::min((shown.XMax - shown.XMin) / w, (shown.YMax - shown.YMin) / h);
    EXPECT_NEAR(across, 1.0, 0.02) << c.what;
  }
}

// A view shown whole at once after it opens (as the import does) draws the map once: its own fit
// to the size it got finds the picture made already.
TEST_F(MapViewTest, ANewViewShownWholeAtOnceDrawsTheMapOnce) {
  auto* view = dynamic_cast<TMapViewWnd*>(window_->OpenNewMapView());
  ASSERT_NE(view, nullptr);
  int draws = 0;
  const TPanelWst::TWstDrawEvent draw = view->Panel->OnDraw;
  view->Panel->OnDraw = [&](TPrimitives& drawer, const TUWindow* window) {
    ++draws;
    draw(drawer, window);
  };
  view->ShowWholeMap();
  Settle();
  EXPECT_EQ(draws, 1);
  const TUWindow extent = Map().Map.Get_Extent(), shown = view->ViewWindow();
  EXPECT_LE(shown.XMin, extent.XMin + 0.01 * kMapSize);
  EXPECT_GE(shown.XMax, extent.XMax - 0.01 * kMapSize);
}

TEST_F(MapViewTest, TheScaleMenuFollowsEveryViewScaleAndTakesAFreeOne) {
  QComboBox& combo = *view_->cbViewscale;
  EXPECT_EQ(Texts(view_->miViewscales->actions()),
            QStringList({"Друг...", "1:10000", "1:5000", "1:2000", "1:1000", "1:500"}));
  auto checked = [this] {
    view_->miViewscalesClick();
    for (QAction* a : view_->miViewscales->actions())
      if (a->isChecked()) return a->text();
    return QString();
  };
  EXPECT_EQ(checked(), "1:1000");
  // The box reads the scale the map is shown at, which none of these changes.
  const QString shown = combo.currentText();

  struct Case {
    const char* how;
    std::function<void()> act;
    int scale;
    const char* menu;
  };
  const auto pickMenu = [this](const char* text) {
    for (QAction* a : view_->miViewscales->actions())
      if (a->text() == text) a->trigger();
  };
  const auto typeScale = [this](const char* typed) {
    OnDialog<TScaleDlg>([typed](TScaleDlg& dialog) {
      dialog.edScale->setText(typed);
      dialog.bnOK->click();
    });
    Run([this] { view_->miOtherViewscale->trigger(); });
  };
  const Case cases[] = {
      {"the menu's 1:5000", [&] { pickMenu("1:5000"); }, 5000, "1:5000"},
      {"the menu's 1:500", [&] { pickMenu("1:500"); }, 500, "1:500"},
      {"a fixed scale typed", [&] { typeScale("2000"); }, 2000, "1:2000"},
      {"a free scale typed", [&] { typeScale("2500"); }, 2500, "Друг..."},
      {"a scale set elsewhere", [&] { view_->SetViewScale(10000); }, 10000, "1:10000"},
      {"a free scale set elsewhere", [&] { view_->SetViewScale(750); }, 750, "Друг..."},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(view_->ViewScale, c.scale) << c.how;
    EXPECT_EQ(Panel().Primitives().ViewScale(), c.scale) << c.how;
    EXPECT_EQ(checked(), c.menu) << c.how;
    EXPECT_EQ(combo.currentText(), shown) << c.how;
  }
}

TEST_F(MapViewTest, TheScaleBoxReadsTheScaleOfTheViewAndShowsTheMapAtTheOneChosen) {
  QComboBox& combo = *view_->cbViewscale;
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  EXPECT_EQ(entries, QStringList({"1:500", "1:1000", "1:2000", "1:5000", "1:10000"}));
  const auto read = [&] { return QString("1:%1").arg(std::lround(view_->CurrentScale())); };
  ASSERT_GT(view_->CurrentScale(), 0);
  EXPECT_EQ(combo.currentText(), read());
  const struct {
    const char* how;
    std::function<void()> act;
    int index;  // the entry shown; -1: a free scale as text
  } cases[] = {
      {"the entry 1:2000", [&] { combo.setCurrentIndex(2); }, 2},
      {"a zoom in",
       [&] {
         view_->SetViewWindow(view_windows::ZoomedAt(view_->ViewWindow(), {500, 500}, 0.7));
       },
       -1},
      {"the entry 1:500", [&] { combo.setCurrentIndex(0); }, 0},
      {"the whole map", [&] { view_->ShowWholeMap(); }, -1},
  };
  for (const auto& c : cases) {
    const double before = view_->CurrentScale();
    const double width = view_windows::Width(view_->ViewWindow());
    c.act();
    Settle();
    EXPECT_EQ(combo.currentIndex(), c.index) << c.how;
    EXPECT_EQ(combo.currentText(), c.index < 0 ? read() : combo.itemText(c.index)) << c.how;
    EXPECT_NEAR(view_windows::Width(view_->ViewWindow()) / width, view_->CurrentScale() / before, 1e-3) << c.how;
    if (c.index >= 0) {
      EXPECT_NEAR(view_->CurrentScale(), combo.itemText(c.index).mid(2).toDouble(), 0.5) << c.how;
    }
    EXPECT_EQ(view_->ViewScale, TBaseMapViewWnd::kInitialViewScale) << c.how << ": the texts' scale stays";
  }
}

TEST_F(MapViewTest, TheWheelZoomsAtTheCursorAndTheMiddleButtonDragsTheMap) {
  const QPoint at(Panel().width() / 3, Panel().height() / 3);
  const TUPoint under = World(at);
  const TUWindow before = view_->ViewWindow();
  for (int step = 0; step < 2; ++step) {
    QWheelEvent wheel(QPointF(at), QPointF(Panel().mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Panel(), &wheel);
  }
  Settle();
  const TUWindow zoomed = view_->ViewWindow();
  EXPECT_NEAR(zoomed.XMax - zoomed.XMin, (before.XMax - before.XMin) * 0.85 * 0.85, 1e-6);
  EXPECT_NEAR(World(at).x, under.x, 1e-6);
  EXPECT_NEAR(World(at).y, under.y, 1e-6);

  // Each move of the drag carries the map with the cursor; the release ends it.
  const QPoint from(200, 200), to(260, 170);
  const TUPoint grabbed = World(from);
  QTest::mousePress(&Panel(), Qt::MiddleButton, Qt::NoModifier, from);
  EXPECT_EQ(Panel().cursor().shape(), Qt::SizeAllCursor);
  QTest::mouseMove(&Panel(), QPoint(230, 185));
  Settle();
  EXPECT_NEAR(World(QPoint(230, 185)).x, grabbed.x, 1e-6) << "the map follows the cursor during the drag";
  QTest::mouseMove(&Panel(), to);
  QTest::mouseRelease(&Panel(), Qt::MiddleButton, Qt::NoModifier, to);
  Settle();
  EXPECT_NE(Panel().cursor().shape(), Qt::SizeAllCursor);
  EXPECT_NEAR(World(to).x, grabbed.x, 1e-6);
  EXPECT_NEAR(World(to).y, grabbed.y, 1e-6);
  const TUWindow dragged = view_->ViewWindow();
  EXPECT_NEAR(dragged.XMax - dragged.XMin, zoomed.XMax - zoomed.XMin, 1e-6) << "a drag does not zoom";

  // What the main window's exports of "the current window" read is the window the user left.
  auto* commands = dynamic_cast<MapViewCommands*>(manager_->GetActiveMapView());
  ASSERT_TRUE(commands);
  const std::optional<TUWindow> shown = commands->ShownWindow();
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->XMin, dragged.XMin, 1e-9);
  EXPECT_NEAR(shown->YMin, dragged.YMin, 1e-9);
  EXPECT_NEAR(shown->XMax, dragged.XMax, 1e-9);
  EXPECT_NEAR(shown->YMax, dragged.YMax, 1e-9);
}

TEST_F(MapViewTest, EscapeStopsAPaintAndOtherwiseClearsTheSelection) {
  AddFillLines();
  view_->ShowWholeMap();
  Settle();
  const QRect all = Panel().rect().adjusted(2, 2, -2, -2);
  const int whole = Ink(Picture(), all);
  ASSERT_GT(whole, 0);
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 1), selection_color::kHighlight, true);
  Settle();
  // An Escape that waits when the paint starts stops it at its first step, and leaves the selection.
  Map().Map.ClearCache();
  DuringNextPaint([this] { QTest::keyClick(&Panel(), Qt::Key_Escape); });
  Panel().Redraw();
  EXPECT_FALSE(view_->Painting);
  EXPECT_FALSE(view_->Busy);
  EXPECT_LT(Ink(Picture(), all), whole);
  EXPECT_EQ(view_->Selection().Count(), 1);
  // Idle, Escape clears the selection; the next paint is whole again.
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  EXPECT_EQ(view_->Selection().Count(), 0);
  Panel().Redraw();
  EXPECT_EQ(Ink(Picture(), all), whole);
}

TEST_F(MapViewTest, ALineDrawnInARedactionIsSeenAtOnce) {
  // The program runs the enabling whenever it goes idle; the test runs it at the points it checks.
  view_->AcListUpdate();
  ASSERT_FALSE(view_->Action("acNewChain")->isEnabled()) << "no redaction yet";
  // The main window asks the view for the redaction's window: two corners.
  ClickAt({100, 100});
  ClickAt({900, 900});
  Run([this] { window_->Action("acBeginRedaction")->trigger(); });
  ASSERT_TRUE(Map().CurrentLayer->Get_InRedaction());
  view_->AcListUpdate();
  ASSERT_TRUE(view_->Action("acNewChain")->isEnabled());
  ASSERT_TRUE(view_->Action("acZoomRedaction")->isEnabled());
  EXPECT_FALSE(view_->Action("acCopyToLayer")->isEnabled());

  const int chainsBefore = Chains();
  // Inside one cell of the grid, so that the line crosses nothing outside the redaction.
  const TUPoint a{120, 720}, b{180, 780};
  const QRect between = QRect(Device(a), Device(b)).normalized().adjusted(3, 3, -3, -3);
  const int inkBefore = Ink(Picture(), between);
  CNewPrimitiveTool& tool = view_->NewPrimitiveTool();
  QString helpDuring;
  bool windowDuring = false;
  int chainsMade = 0, inkMade = 0;
  ClickAt(a);
  ClickAt(b);
  Then([&] {
    helpDuring = view_->slHelp->text();
    windowDuring = tool.PropsWindow().isVisible();
    return true;
  });
  Key(Qt::Key_End);
  // The line is there and drawn while the tool waits for the next one.
  Then([&] {
    chainsMade = Chains();
    inkMade = Ink(Picture(), between);
    return true;
  });
  Key(Qt::Key_Escape);
  Run([&] {
    view_->Action("acNewChain")->trigger();
    ASSERT_EQ(Panel().Locator, &tool.Locator());
    EXPECT_TRUE(Until([&] { return !tool.Locator().Started; }));
  });
  EXPECT_FALSE(tool.Locator().Started) << "Escape ends the tool";
  EXPECT_EQ(chainsMade, chainsBefore + 1) << testing::PrintToString(messages_);
  EXPECT_GT(inkMade, inkBefore) << "the new line is in the picture at once";
  EXPECT_TRUE(windowDuring) << "the properties window is shown while the line is entered";
  EXPECT_FALSE(tool.PropsWindow().isVisible()) << "and hidden when the tool ends";
  EXPECT_EQ(Chains(), chainsMade);
  Panel().Redraw();
  EXPECT_GT(Ink(Picture(), between), inkBefore) << "and stays after a redraw";
  // The help bar listed the popup's choices, its sub-menus on a second line, while the line was entered.
  EXPECT_TRUE(helpDuring.contains("край-End | ")) << helpDuring.toStdString();
  EXPECT_EQ(helpDuring.count('\n'), 1) << helpDuring.toStdString();
  EXPECT_TRUE(view_->slHelp->text().isEmpty());
}

TEST_F(MapViewTest, TheNewObjectAndEditActionsStartTheirToolsOnThePanel) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  CNewPrimitiveTool& tool = view_->NewPrimitiveTool();
  struct Case {
    const char* action;
    short kind;
    TNewPrimSubType subType;
    unsigned count;
  } cases[] = {
      {"acNewChain", prim_kind::Chain, nstPlain, CNewPrimitiveTool::kPoints},
      {"acNewArc", prim_kind::Chain, nstArc, CNewPrimitiveTool::kArcPoints},
      {"acNewCircle", prim_kind::Chain, nstCircle, CNewPrimitiveTool::kCirclePoints},
      {"acNewMarker", prim_kind::Polygon, nstPlain, 1},
      {"acNewSymbol", prim_kind::Symbol, nstPlain, 1},
      {"acNewText", prim_kind::Text, nstPlain, 1},
      {"acNewGeoPoint", prim_kind::GeoPoint, nstPlain, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_TRUE(view_->Action(c.action)->isEnabled());
    view_->Action(c.action)->trigger();
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    ASSERT_EQ(Panel().Locator, &tool.Locator());
    EXPECT_EQ(tool.Locator().Count, c.count);
    EXPECT_EQ(tool.PropsWindow().Kind, c.kind);
    EXPECT_EQ(tool.PropsWindow().SubType, c.subType);
    EXPECT_EQ(tool.PropsWindow().Layer, Map().CurrentLayer);
    EXPECT_TRUE(tool.PropsWindow().isVisible());
    tool.Locator().Stop();
    EXPECT_EQ(Panel().Locator, nullptr);
  }
  // The edit tool picks on the panel and says that Space steps to the next primitive.
  view_->Action("acPrimEdit")->trigger();
  ASSERT_EQ(Panel().Locator, &view_->PrimEditTool().Locator());
  EXPECT_TRUE(view_->slHelp->text().endsWith("\n Следващ - Space")) << view_->slHelp->text().toStdString();
  view_->PrimEditTool().Locator().Stop();
  EXPECT_EQ(Panel().Locator, nullptr);
  EXPECT_FALSE(view_->slHelp->text().contains("Space"));
}

TEST_F(MapViewTest, AViewRefusesToCloseWhileACommandRunsAndStaysActive) {
  Then([this] {
    if (!Waiting()) return false;
    messages_.clear();
    EXPECT_FALSE(view_->Close());
    EXPECT_EQ(messages_, std::vector<std::string>{ShellWindows::kFinishActiveCommands});
    EXPECT_TRUE(view_->IsActive());
    return true;
  });
  Key(Qt::Key_Escape);
  Run([this] { view_->Action("acZoomWindow")->trigger(); });
  EXPECT_EQ(manager_->Views.size(), 1u);
  // A height at or under 60 pixels is not taken.
  view_->parentWidget()->showNormal();
  view_->resize(view_->width(), 40);
  EXPECT_GT(view_->height(), TMapViewWnd::kRefusedHeight);
  EXPECT_TRUE(view_->Close());
  Settle();
  EXPECT_TRUE(manager_->Views.empty());
}

TEST_F(MapViewTest, SuspendedActionsDoNothingAndADeleteDuringAPaintWaitsForItsStop) {
  // Disabled controls: the list is suspended, an action triggered does not run its command.
  view_->DisableControls();
  view_->Action("acZoomWindow")->trigger();
  EXPECT_EQ(Panel().Locator, nullptr);
  view_->EnableControls();

  AddFillLines();
  TUWindow window{-10, -10, kMapSize + 10, kMapSize + 10};
  ASSERT_TRUE(Map().BeginRedaction(window));
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 1), selection_color::kHighlight, true);
  const int chainsBefore = Chains();
  Map().Map.ClearCache();
  // The shell enables the controls during the paint, and the user deletes the selection then.
  bool paintingAtDelete = false;
  int chainsDuringPaint = -1;
  DuringNextPaint([&] {
    paintingAtDelete = view_->Painting;
    view_->EnableControls();
    view_->AcListUpdate();
    EXPECT_TRUE(view_->Action("acDeleteSelected")->isEnabled());
    EXPECT_FALSE(view_->Action("acNewChain")->isEnabled()) << "editing waits for the paint";
    view_->Action("acDeleteSelected")->trigger();
    chainsDuringPaint = Chains();
  });
  Panel().Redraw();
  EXPECT_TRUE(paintingAtDelete);
  EXPECT_EQ(chainsDuringPaint, chainsBefore) << "nothing deleted under the drawing";
  Settle();
  EXPECT_EQ(Chains(), chainsBefore - 1);
  EXPECT_EQ(view_->Selection().Count(), 0);
}

// A paint lets events through, and the import closes the map by force from among them (from its
// modal loop, or by making the new map's document): the window and the map the paint draws stay
// until it has unwound, and go then; the map opens again and draws whole.
TEST_F(MapViewTest, AMapClosedByForceDuringAPaintGoesOnceThePaintHasUnwound) {
  AddFillLines();
  const std::string folder = Map().Path;
  struct Case {
    const char* what;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"forced close", [this] { EXPECT_TRUE(manager_->CloseDocument(true)); }},
      {"new document", [this] { EXPECT_NE(manager_->NewDocument(), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect all = Panel().rect().adjusted(2, 2, -2, -2);
    view_->ShowWholeMap();
    Settle();
    const int whole = Ink(Picture(), all);
    ASSERT_GT(whole, 0);
    QPointer<TMapViewWnd> view(view_);
    const std::weak_ptr<db::Database> layerTables = Map().CurrentLayer->Get_Database();
    bool painting = false, keptDuringPaint = false;
    Map().Map.ClearCache();
    DuringNextPaint([&] {
      painting = view_->Painting;
      c.close();
      keptDuringPaint = view && !layerTables.expired();
    });
    Panel().Redraw();
    view_ = nullptr;
    EXPECT_TRUE(painting);
    EXPECT_TRUE(keptDuringPaint) << "the window and the map it draws stay while the paint is on the stack";
    EXPECT_TRUE(manager_->Views.empty());
    EXPECT_FALSE(manager_->IsDocumentOpen());
    Settle();
    EXPECT_TRUE(view.isNull()) << "the window goes after the paint";
    EXPECT_TRUE(layerTables.expired()) << "and the map with it";

    ASSERT_TRUE(window_->OpenMap(folder));
    ASSERT_EQ(manager_->Views.size(), 1u);
    view_ = dynamic_cast<TMapViewWnd*>(manager_->Views[0]);
    ASSERT_NE(view_, nullptr);
    view_->ShowWholeMap();
    Settle();
    EXPECT_EQ(Ink(Picture(), all), whole);
  }
}

TEST_F(MapViewTest, TheVectorTransformationWithoutALayerSaysSo) {
  TLayer* layer = Map().CurrentLayer;
  Map().CurrentLayer = nullptr;
  view_->AcListUpdate();
  EXPECT_TRUE(view_->Action("acVectorTransform")->isEnabled());
  EXPECT_FALSE(view_->Action("acPointSelectPrims")->isEnabled());
  messages_.clear();
  view_->Action("acVectorTransform")->trigger();
  EXPECT_EQ(messages_, std::vector<std::string>{"Няма зададен текущ слой!"});
  Map().CurrentLayer = layer;
}

TEST_F(MapViewTest, TheSettingsOpenTheGroupsAndBundlesOfTheCurrentLayer) {
  OnDialog<TDlgGroups>([](TDlgGroups& dialog) {
    EXPECT_NE(dialog.MapBundles, nullptr);
    dialog.reject();
  });
  Run([this] { window_->Action("acGroupUO")->trigger(); });
  OnDialog<TBundlesEditorDlg>([](TBundlesEditorDlg& dialog) { dialog.reject(); });
  Run([this] { window_->Action("acDBundles")->trigger(); });
  EXPECT_FALSE(Said("още не е включен"));
}

TEST_F(MapViewTest, TheConfigurationsDrawingLimitsDecideWhatTheWholeMapShows) {
  // A text and a short line (some 40 pixels) in cells of the grid, the whole map shown (more than
  // 1000 m wide).
  TLayer& layer = *Map().CurrentLayer;
  layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
  int text = 0;
  const TUPoint textAt{150, 350};
  ASSERT_EQ(
      TX_Generate(static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text)), &text, 0, &textAt, "ПАРЦЕЛ", 0, 0, 0),
      0);
  shell_test::PlaceLine(layer, {520, 520}, {560, 560});
  layer.ApplyRedaction();
  view_->ShowWholeMap();
  Settle();
  const QRect textArea = QRect(Device({120, 380}), Device({190, 320})).normalized();
  // The middle of the line, away from the nodes at its ends.
  const QRect lineArea = QRect(Device({535, 545}), Device({545, 535})).normalized();
  const QRect gridArea = QRect(Device({295, 260}), Device({305, 240})).normalized();
  // Through "Конфигурация...": the largest window width for texts and the smallest object size.
  auto configure = [&](const char* minPix, const char* minDx) {
    OnDialog<TCfgDlg>([minPix, minDx](TCfgDlg& d) {
      d.edMinPix->setText(minPix);
      d.edMinDx->setText(minDx);
      d.OKBtn->click();
    });
    Run([&] { window_->Action("acConfig")->trigger(); });
    Settle();
  };
  const struct {
    const char *minPix, *minDx;
    bool text, line;
  } cases[] = {{"0", "100000", true, true}, {"0", "10", false, true}, {"60", "100000", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.minPix) + " " + c.minDx);
    configure(c.minPix, c.minDx);
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    EXPECT_EQ(Panel().Primitives().MinObjectSize, std::atoi(c.minPix));
    const QImage picture = Picture();
    EXPECT_EQ(Ink(picture, textArea) > 0, c.text);
    EXPECT_EQ(Ink(picture, lineArea) > 0, c.line);
    EXPECT_GT(Ink(picture, gridArea), 0) << "the long lines of the grid are drawn whatever the limits";
  }
}

TEST_F(MapViewTest, EveryToolbarButtonShowsItsIconInTheRowsOfTheLayoutOnCommonScreens) {
  // Row 0 the main window's own toolbars, row 1 and row 2 the view's, in that order from the top.
  const std::vector<std::vector<const char*>> rows = {
      {"TBStandard", "TBCurrentLayer", "TBFilters"},
      {"TBVisibility", "TBNewObjects", "TBCommon"},
      {"TBChainTools", "TBPolygonTools", "TBGeosetTools", "TBMapDrawOptions", "TBSelectTools"}};
  for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    window_->resize(screen);
    Settle();
    int rowTop = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int top = window_->findChild<QToolBar*>(rows[r][0])->geometry().top();
      EXPECT_GT(top, rowTop) << "row " << r << " stands below the one before";
      rowTop = top;
      int left = -1;
      for (const char* name : rows[r]) {
        SCOPED_TRACE(name);
        auto* bar = window_->findChild<QToolBar*>(name);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(window_->toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_EQ(bar->geometry().top(), top) << "in its row";
        EXPECT_GT(bar->geometry().left(), left) << "in the layout's order";
        left = bar->geometry().left();
        auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_FALSE(more && more->isVisible()) << "no button hides behind the overflow arrow";
        for (QAction* action : bar->actions()) {
          if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
          SCOPED_TRACE(action->objectName().toStdString());
          EXPECT_FALSE(action->icon().isNull());
          EXPECT_FALSE(action->toolTip().isEmpty());
          QWidget* button = bar->widgetForAction(action);
          ASSERT_NE(button, nullptr);
          EXPECT_TRUE(button->isVisible());
          EXPECT_TRUE(bar->rect().contains(button->geometry()));
        }
      }
    }
  }
}

}  // namespace map_view_wnd_test
