// The map view's information, measuring and report-pick tools as the user meets them: started from
// the view's actions and the main window's report menu over a real map, driven by clicks, keys,
// the tool windows' pages and the locator's popup.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <stdexcept>

#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/reports/print/print_forms.h"
#include "app/gui/reports/print/rep_skica_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/filtered_select_dlg.h"
#include "app/gui/views/filtered_select_tool.h"
#include "app/gui/views/line_points_tool.h"
#include "app/gui/views/measures_tool.h"
#include "app/gui/views/measuring_dlg.h"
#include "app/gui/views/new_primitive_tool.h"
#include "app/gui/views/parallel_line_input.h"
#include "app/gui/views/primitive_info_dlg.h"
#include "app/gui/views/primitive_info_tool.h"
#include "app/gui/views/rep_map_tool.h"
#include "edkit/dialogs/parallel_line_dlg.h"
#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "edkit/point_lists/line_points_dlg.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/shown_whole.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/user_objects.h"
#include "map_view_fixture.h"
#include "planemath/tests/split_faces.h"
#include "shapecore/polygon_forming.h"
#include "viewkit/input_locator.h"

namespace map_view_tools_test {

using map_view_test::kMapSize;

// The polygon types of the two rectangles: the property sketch asks for the first.
constexpr int kPropertyType = 2, kBuildingType = 1;
constexpr int kPolygonClass = 1;
constexpr double kPointHeight = 12.5;
constexpr int kDeathAfterDays = 31;

class MapViewToolsTest : public map_view_test::MapViewTest {
protected:
  void SetUp() override {
    // The documents the main window opens get the program's report services.
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, *manager_);
    });
    MapViewTest::SetUp();
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    // Inside cells of the grid, clear of its lines.
    property_ = shell_test::PlacePolygon(layer, {320, 320}, 60, 60, kPolygonClass, kPropertyType);
    building_ = shell_test::PlacePolygon(layer, {520, 320}, 60, 60, kPolygonClass, kBuildingType);
    ASSERT_EQ(0, PG_Forming(layer.Get_PG(), property_));
    ASSERT_EQ(0, PG_Forming(layer.Get_PG(), building_));
    // On a crossing of the grid, so that a pick there finds two kinds.
    point_ = shell_test::PlacePoint(layer, {300, 600}, 0, kPointHeight);
    // The chain along y = 800 ends its life a month after it began.
    TPrimitive* ch = layer.Get_CH();
    for (bool more = ch->FindFirst({-1, 799, kMapSize + 1, 801}, 0, nullptr); more; more = ch->FindNext()) {
      if (static_cast<TPrimitiveCH*>(ch)->Get_Points(0).y != 800) continue;
      dying_ = ch->Get_Info();
      death_ = ch->Get_BirthDate() + kDeathAfterDays;
      ch->ModifyRecord();
      ch->Set_DeathDate(death_);
      ch->PostRecord(true, true);
      break;
    }
    layer.ApplyRedaction();
    Map().Map.UpdateExtent(true);
    Panel().Redraw();
    Settle();
    ASSERT_NE(0, dying_);
  }
  void TearDown() override {
    MapViewTest::TearDown();
    SetMapReportsMaker({});
  }

  // Runs the action, then waits until the locator that it started has stopped.
  void RunTool(const char* action, TLocator& locator) {
    Run([&] {
      view_->Action(action)->trigger();
      ASSERT_EQ(Panel().Locator, &locator);
      EXPECT_TRUE(Until([&] { return !locator.Started; }));
    });
    EXPECT_FALSE(locator.Started);
  }
  void Check(std::function<void()> check) {
    Then([check] {
      check();
      return true;
    });
  }
  void ShiftSpace() {
    Then([this] {
      if (!Waiting()) return false;
      // The key that brings Space carries the modifiers the tool reads.
      QTest::keyPress(&Panel(), Qt::Key_Shift, Qt::ShiftModifier);
      QTest::keyClick(&Panel(), Qt::Key_Space, Qt::ShiftModifier);
      QTest::keyRelease(&Panel(), Qt::Key_Shift, Qt::NoModifier);
      return true;
    });
  }
  void Item(const char* name) {
    Then([this, name] {
      if (!Waiting()) return false;
      view_->Comps().Item(name)->trigger();
      return true;
    });
  }
  static QString Short(TDateTime date) {
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(date));
    return QString::asprintf("%02d.%02d.%04d", day.day(), day.month(), day.year());
  }

  CPrimitiveInfoTool& Info() { return view_->PrimitiveInfoTool(); }
  CMeasuresTool& Measures() { return view_->MeasuresTool(); }
  TPrimitiveInfoDlg& InfoDlg() { return *Info().Dialog(); }

  int property_ = 0, building_ = 0, point_ = 0, dying_ = 0;
  TDateTime death_ = 0;
};

// --- the tool window ------------------------------------------------------------------------------

TEST_F(MapViewToolsTest, TheInformationWindowStandsAtTheViewsTopRightInsideTheScreenEachTimeItShows) {
  const QRect screen = view_->screen()->geometry();
  struct Case {
    const char* name;
    int viewRight;  // where the main window puts the view's right edge on the screen
    bool clamped;   // the window would leave the screen and comes back inside
  } cases[] = {
      {"far from the edge", screen.left() + 400, false},
      {"near the right edge", screen.right() - 100, true},
      {"past the right edge", screen.right() + 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint viewAt = view_->mapToGlobal(QPoint(view_->width(), 0));
    window_->move(window_->pos() + QPoint(c.viewRight - viewAt.x(), 0));
    Settle();
    const QPoint corner = view_->mapToGlobal(QPoint(view_->width(), 0));
    QRect placed, replaced;
    QPoint moved;
    QSize client;
    QString caption;
    Check([&] {
      placed = Info().ToolWindow()->frameGeometry();
      client = Info().ToolWindow()->size();
      caption = Info().ToolWindow()->windowTitle();
      // Hidden and shown again, the window is fitted and placed anew.
      Info().ToolWindow()->hide();
      window_->move(window_->pos() + QPoint(0, 20));
      Settle();
      moved = view_->mapToGlobal(QPoint(view_->width(), 0));
      Info().ToolWindow()->show();
      Settle();
      replaced = Info().ToolWindow()->frameGeometry();
    });
    Key(Qt::Key_Escape);
    RunTool("acInfo", Info().Locator());
    EXPECT_EQ(caption, "Информация  за примитив");
    EXPECT_GE(client.width(), TPrimitiveInfoDlg::kClientWidth) << "the design size is the least one";
    EXPECT_GE(client.height(), TPrimitiveInfoDlg::kClientHeight);
    EXPECT_EQ(placed.top(), std::max(screen.top(), corner.y()));
    if (c.clamped) {
      EXPECT_EQ(placed.right(), screen.right());
    } else {
      EXPECT_EQ(placed.left(), corner.x());
    }
    EXPECT_GE(placed.left(), screen.left());
    EXPECT_EQ(replaced.top(), std::max(screen.top(), moved.y()));
    EXPECT_GT(moved.y(), corner.y());
    if (c.clamped) {
      EXPECT_EQ(replaced.right(), screen.right());
    } else {
      EXPECT_EQ(replaced.left(), moved.x());
    }
    EXPECT_EQ(Info().ToolWindow(), nullptr) << "the stop frees the tool window";
  }
}

TEST_F(MapViewToolsTest, TheSelectionNumberingAndParallelLineWindowsStandAtTheViewsTopRightOfTheMainWindow) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  const QRect screen = view_->screen()->geometry();
  const QPoint viewAt = view_->mapToGlobal(QPoint(view_->width(), 0));
  // Room right of the view for the widest of the windows.
  window_->move(window_->pos() + QPoint(screen.left() + 300 - viewAt.x(), 0));
  Settle();
  struct Case {
    const char* name;
    const char* action;
    bool pickChain;  // the window comes with the first chain picked
    std::function<CViewBaseTool&()> tool;
    std::function<QWidget*()> form;
  } cases[] = {
      {"filtered selection", "acWindowSelectFiltered", false,
       [this]() -> CViewBaseTool& { return view_->FilteredSelectTool(); },
       [this]() -> QWidget* { return view_->FilteredSelectTool().Window(); }},
      {"point numbering", "acCHPointNumbers", false, [this]() -> CViewBaseTool& { return view_->LinePointsTool(0); },
       [this]() -> QWidget* { return view_->LinePointsTool(0).Window(); }},
      {"parallel line", "acParalelLine", true, [this]() -> CViewBaseTool& { return view_->ParallelLineTool(); },
       [this]() -> QWidget* { return view_->ParallelLineTool().Window(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->Action(c.action)->trigger();
    Settle();
    if (c.pickChain) {
      // On the grid's vertical chain at x = 300.
      const QPoint at = Device({301, 650});
      QTest::mouseMove(&Panel(), at);
      QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
      Settle();
    }
    QWidget* window = c.tool().ToolWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(c.form(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(c.form()->window(), window) << "the form is hosted by the tool window";
    EXPECT_EQ(window->parentWidget(), view_->MainWindow());
    const QPoint corner = view_->mapToGlobal(QPoint(view_->width(), 0));
    const QRect placed = window->frameGeometry();
    EXPECT_EQ(placed.left(), corner.x());
    EXPECT_EQ(placed.top(), std::max(screen.top(), corner.y()));
    EXPECT_TRUE(screen.contains(placed));
    QTest::keyClick(&Panel(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(c.tool().ToolWindow(), nullptr) << "the stop frees the tool window";
    EXPECT_EQ(c.form(), nullptr);
  }
}

// --- primitive information ------------------------------------------------------------------------

TEST_F(MapViewToolsTest, TheInformationWindowShowsTheFieldsOfTheKindPickedAndSpaceStepsTheCandidates) {
  struct Case {
    const char* name;
    TUPoint click;
    int kind;
    QString typeLabel, type, otherLabel, other, deathDate;
    QStringList coords;  // empty: only counted
    int coordLines;
    bool angle;
  } cases[] = {
      {"a chain",
       {150, 100},
       prim_kind::Chain,
       "Тип: ",
       "",
       "Дължина:",
       "1000.000 м",
       "",
       {"100.000, 0.000 ", "100.000, 1000.000 "},
       2,
       true},
      {"a polygon",
       {350, 350},
       prim_kind::Polygon,
       "Клас: ",
       "Кадастрална единица",
       "Площ:",
       "3600.000 кв. м",
       "",
       {},
       4,
       false},
      {"a geodetic point",
       {300, 600},
       prim_kind::GeoPoint,
       "Тип: ",
       "",
       "Височина:",
       "12.500 м",
       "",
       {"600.000, 300.000 "},
       1,
       false},
      {"a deleted chain",
       {450, 800},
       prim_kind::Chain,
       "Тип: ",
       "",
       "Дължина:",
       "1000.000 м",
       Short(death_),
       {"800.000, 0.000 ", "800.000, 1000.000 "},
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(c.click);
    // The first candidate is shown; Space steps until the kind wanted comes.
    Then([&] {
      for (std::size_t i = 0; i < Info().Candidates().size() && Info().Candidates()[Info().Current()].Kind != c.kind;
           ++i)
        QTest::keyClick(&Panel(), Qt::Key_Space);
      return true;
    });
    TPrimitiveInfoDlg* dlg = nullptr;
    QString layer, primitive, typeLabel, type, otherLabel, other, death, angle, key;
    QStringList coords;
    bool otherShown = false, angleShown = false, deathEnabled = false, typeEnabled = false, selected = false;
    bool onScreen = false;
    int current = -1;
    QStringList cut;  // the boxes that do not show their texts whole
    Check([&] {
      dlg = Info().Dialog();
      ASSERT_TRUE(dlg);
      for (QLineEdit* box : dlg->findChildren<QLineEdit*>())
        if (box->isVisible() && !shown_whole::ShowsWhole(*box)) cut << box->objectName() + " '" + box->text() + "'";
      if (dlg->memoCoords->horizontalScrollBar()->maximum() > 0) cut << "memoCoords";
      onScreen = dlg->screen()->availableGeometry().contains(Info().ToolWindow()->frameGeometry());
      current = Info().Candidates()[Info().Current()].Kind;
      layer = dlg->edLayer->text();
      primitive = dlg->edPrimitive->text();
      key = dlg->edLayerstoreInfo->text();
      typeLabel = dlg->lbType->text();
      typeEnabled = dlg->lbType->isEnabled();
      type = dlg->edType->text();
      otherShown = dlg->edOther->isVisible();
      otherLabel = dlg->lbOther->text();
      other = dlg->edOther->text();
      death = dlg->edDeathDate->text();
      deathEnabled = dlg->lbDeathDate->isEnabled();
      coords = dlg->memoCoords->toPlainText().split('\n', Qt::SkipEmptyParts);
      angleShown = dlg->edAngle->isVisible();
      angle = dlg->edAngle->text();
      selected = view_->Selection().Count() == 1;
    });
    Key(Qt::Key_Escape);
    RunTool("acInfo", Info().Locator());
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    ASSERT_EQ(current, c.kind);
    EXPECT_FALSE(layer.isEmpty());
    EXPECT_FALSE(primitive.isEmpty());
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(typeLabel, c.typeLabel);
    EXPECT_EQ(typeEnabled, c.kind != prim_kind::GeoPoint);
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(otherShown);
    EXPECT_EQ(otherLabel, c.otherLabel);
    EXPECT_EQ(other, c.other);
    EXPECT_EQ(death, c.deathDate);
    EXPECT_EQ(deathEnabled, !c.deathDate.isEmpty());
    if (!c.coords.isEmpty()) {
      EXPECT_EQ(coords, c.coords);
    }
    EXPECT_GE(coords.size(), c.coordLines);
    EXPECT_EQ(angleShown, c.angle);
    if (c.angle) {
      EXPECT_EQ(angle, "100.000") << "along +x";
    }
    EXPECT_TRUE(selected) << "the shown primitive is highlighted alone";
    EXPECT_EQ(cut, QStringList{}) << "the window is as wide as its texts";
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(view_->Selection().Count(), 0) << "the stop clears the highlight";
    EXPECT_FALSE(view_->OnSpaceKey);
  }
}

TEST_F(MapViewToolsTest, AnEmptyPickEmptiesTheWindowAndShiftSpaceStepsToAnotherKind) {
  bool emptied = false, open = false;
  ClickAt({150, 150});
  Check([&] {
    emptied = Info().Candidates().empty() && InfoDlg().edLayer->text().isEmpty() && !InfoDlg().lbLayer->isEnabled() &&
              !InfoDlg().memoCoords->isVisible() && view_->Selection().Count() == 0;
    open = Info().ToolWindow() && Info().ToolWindow()->isVisible();
  });
  // The geodetic point on a crossing of two grid lines.
  ClickAt({300, 600});
  std::vector<int> kinds;
  std::vector<int> stepped;
  Check([&] {
    for (const TPrimInfo& p : Info().Candidates()) kinds.push_back(p.Kind);
    stepped.push_back(Info().Current());
  });
  ShiftSpace();
  Check([&] { stepped.push_back(Info().Current()); });
  Key(Qt::Key_Space);
  Check([&] { stepped.push_back(Info().Current()); });
  Key(Qt::Key_Escape);
  RunTool("acInfo", Info().Locator());
  EXPECT_TRUE(emptied);
  EXPECT_TRUE(open) << "the window stays open";
  ASSERT_EQ(std::count(kinds.begin(), kinds.end(), prim_kind::GeoPoint), 1);
  ASSERT_GE(std::count(kinds.begin(), kinds.end(), prim_kind::Chain), 2);
  ASSERT_EQ(stepped.size(), 3u);
  EXPECT_EQ(stepped[0], 0);
  // Shift+Space passes over the candidates of the first one's kind.
  std::size_t other = 1;
  while (other < kinds.size() && kinds[other] == kinds[0]) ++other;
  EXPECT_EQ(stepped[1], other == kinds.size() ? 0 : static_cast<int>(other));
  EXPECT_EQ(stepped[2], (stepped[1] + 1) % static_cast<int>(kinds.size()));
  EXPECT_TRUE(view_->slHelp->text().isEmpty()) << view_->slHelp->text().toStdString();
}

TEST_F(MapViewToolsTest, TheInformationActionSaysThatSpaceSteps) {
  QString help;
  Check([&] { help = view_->slHelp->text(); });
  Key(Qt::Key_Escape);
  RunTool("acInfo", Info().Locator());
  EXPECT_TRUE(help.endsWith("\n Следващ - Space")) << help.toStdString();
}

// --- measuring --------------------------------------------------------------------------------------

TEST_F(MapViewToolsTest, MeasuringFollowsItsPagesAndTheirSwitches) {
  // One unit a pixel from the origin: the clicks give the points exactly.
  const QRect client = Panel().Get_ClientRect();
  view_->SetViewWindow({0, 0, static_cast<double>(client.width()), static_cast<double>(client.height())});
  Settle();
  for (const TUPoint p : {TUPoint{110, 110}, TUPoint{190, 190}}) {
    const TUPoint back = World(Device(p));
    ASSERT_EQ(back.x, p.x);
    ASSERT_EQ(back.y, p.y);
  }
  // Points on the grid's free cells: the distance of A and B is 50 along y and 40 along x.
  const TUPoint a{110, 110}, b{150, 160}, c{190, 110}, d{150, 190}, e{120, 180};
  struct Step {
    std::vector<TUPoint> clicks;
    int page;  // -1: stays
    bool end;  // "Край" after the clicks
  };
  struct Expect {
    QString dist, deltaX, deltaY, angle, area;
    QString hint;
    unsigned count;
    bool endShown;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Expect expect;
  } cases[] = {
      {"two points measure their distance",
       {{{a, b}, -1, false}},
       {"64.031", "-50.000", "-40.000", "", "", "Измерване на разстояние: посочете 2 точки", 2, false}},
      {"area with five points switched to distance measures the first two",
       {{{}, TMeasuringDlg::kArea, false}, {{a, b, c, d, e}, TMeasuringDlg::kDistance, false}},
       {"64.031", "-50.000", "-40.000", "", "", "Измерване на разстояние: посочете 2 точки", 2, false}},
      {"one point switched to angle waits for two more",
       {{{a}, TMeasuringDlg::kAngle, false}, {{b, c}, -1, false}},
       {"", "", "", "85.911", "", "Измерване на ъгъл: посочете 3 точки", 3, false}},
      {"three points ended in area mode",
       {{{}, TMeasuringDlg::kArea, false}, {{a, b, c}, -1, true}},
       {"", "", "", "", "2000.000", "Измерване на площ: посочете до 60 точки", CMeasuresTool::kPoints, true}},
      {"two points ended in area mode leave the box empty",
       {{{}, TMeasuringDlg::kArea, false}, {{a, b}, -1, true}},
       {"", "", "", "", "", "Измерване на площ: посочете до 60 точки", CMeasuresTool::kPoints, true}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    for (const Step& s : cs.steps) {
      if (s.page >= 0) {
        // Before the clicks when no point is given yet, after them otherwise.
        auto page = [this, page = s.page] {
          QTabBar* tabs = Measures().Dialog()->Pages->tabBar();
          QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
          return true;
        };
        if (s.clicks.empty()) Then(page);
        for (const TUPoint& p : s.clicks) ClickAt(p);
        if (!s.clicks.empty()) Then(page);
      } else {
        for (const TUPoint& p : s.clicks) ClickAt(p);
      }
      if (s.end) Item("miIPTEnd");
    }
    Expect seen;
    Check([&] {
      TMeasuringDlg& dlg = *Measures().Dialog();
      seen = {dlg.edDist->text(),         dlg.edDeltaX->text(),
              dlg.edDeltaY->text(),       dlg.edAngle->text(),
              dlg.edArea->text(),         Measures().Locator().Hint(),
              Measures().Locator().Count, view_->Comps().Item("miIPTEnd")->isVisible()};
    });
    Key(Qt::Key_Escape);
    RunTool("acMeasuring", Measures().Locator());
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    EXPECT_EQ(seen.dist, cs.expect.dist);
    EXPECT_EQ(seen.deltaX, cs.expect.deltaX);
    EXPECT_EQ(seen.deltaY, cs.expect.deltaY);
    EXPECT_EQ(seen.area, cs.expect.area);
    EXPECT_EQ(seen.hint, cs.expect.hint);
    EXPECT_EQ(seen.count, cs.expect.count);
    EXPECT_EQ(seen.endShown, cs.expect.endShown);
    EXPECT_EQ(seen.angle, cs.expect.angle);
    // The stop frees the window and puts the popup's items back.
    EXPECT_EQ(Measures().Dialog(), nullptr);
    EXPECT_TRUE(view_->Comps().Item("miIPTEnd")->isVisible());
    EXPECT_FALSE(view_->Comps().Item("miIPTCancel")->isVisible());
  }
}

TEST_F(MapViewToolsTest, AMeasuredLineComesOffThePictureAndTheNextInputBegins) {
  const QRect client = Panel().Get_ClientRect();
  view_->SetViewWindow({0, 0, static_cast<double>(client.width()), static_cast<double>(client.height())});
  Settle();
  const TUPoint a{110, 110}, b{150, 160};
  // Around the middle of the segment, away from the grid and from the cross at the cursor.
  const QRect middle = QRect(Device({130, 135}) - QPoint(4, 4), QSize(9, 9));
  int during = 0, after = 0;
  unsigned left = 1;
  ClickAt(a);
  Then([&] {
    if (!Waiting()) return false;
    // The segment to the point about to be entered is drawn as it is entered.
    TDPoint to{Device(b).x(), Device(b).y()};
    bool reject = false;
    Measures().Locator().OnDPoint(Measures().Locator(), to, reject);
    during = Ink(Picture(), middle);
    Measures().Locator().OnDPoint(Measures().Locator(), to, reject);
    return true;
  });
  ClickAt(b);
  Check([&] {
    after = Ink(Picture(), middle);
    left = Measures().Locator().NCount();
  });
  Key(Qt::Key_Escape);
  RunTool("acMeasuring", Measures().Locator());
  EXPECT_GT(during, 0);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(left, 0u);
}

// --- failures in a tool's handlers ----------------------------------------------------------------

TEST_F(MapViewToolsTest, AFailureInAToolsHandlerIsShownAndTheToolGoesOn) {
  struct Case {
    const char* name;
    const char* action;
    TInputLocator* locator;
    std::vector<TUPoint> clicks;  // the last input fails, by the last click or by "Край"
    bool end;
  } cases[] = {
      {"a pick of the information tool", "acInfo", &Info().Locator(), {{150, 100}}, false},
      {"the area measured by \"Край\"",
       "acMeasuring",
       &Measures().Locator(),
       {{110, 110}, {150, 160}, {190, 110}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    bool fail = true;
    int actions = 0;
    std::function<void(TLocator&)> handler;
    Then([&] {
      handler = c.locator->OnAction;
      c.locator->OnAction = [&](TLocator& l) {
        if (std::exchange(fail, false)) throw std::runtime_error("Грешка при четене на слоя");
        ++actions;
        handler(l);
      };
      if (c.end) Measures().Dialog()->Pages->setCurrentIndex(TMeasuringDlg::kArea);
      return true;
    });
    for (int round = 0; round < 2; ++round) {
      for (const TUPoint& p : c.clicks) ClickAt(p);
      if (c.end) Item("miIPTEnd");
    }
    unsigned left = 1;
    bool running = false;
    Check([&] {
      left = c.locator->NCount();
      running = c.locator->Started;
      c.locator->OnAction = handler;
    });
    Key(Qt::Key_Escape);
    RunTool(c.action, *c.locator);
    EXPECT_EQ(messages_, std::vector<std::string>{"Грешка при четене на слоя"});
    EXPECT_EQ(actions, 1) << "the second input is taken as the first would have been";
    EXPECT_TRUE(running);
    EXPECT_EQ(left, 0u);
  }
}

// --- the report pick ---------------------------------------------------------------------------------

// The program's property sketch: its "Избор..." asks for the pick, and each run after it shows
// the property picked, or none.
class MapViewReportPickTest : public MapViewToolsTest {
protected:
  void SetUp() override {
    MapViewToolsTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterPrintForms(windows_);
    TSDImotCommonData number;
    number.eknm = Map().EKNM;
    number.identm = 502;
    number.identi = 123;
    CSDCadaster* cadastre = Map().RegisterOf<CSDCadaster>(Map().CurrentLID());
    ASSERT_NE(cadastre, nullptr);
    cadastre->Imoti().AddImot(number, property_);
  }
  // The user at the sketch dialog's next run: "Избор..." on the first, after which the map is
  // picked on; the property shown read and the dialog closed on the second.
  void AnswerSketch() {
    OnDialog<TRepSkicaDlg>([this](TRepSkicaDlg& dialog) {
      ++runs;
      QTest::mouseClick(dialog.BPolyChoose, Qt::LeftButton);
    });
  }
  void ReadSketch() {
    OnDialog<TRepSkicaDlg>([this](TRepSkicaDlg& dialog) {
      ++runs;
      if (view_) runsWhileLocating += Panel().Locator ? 1 : 0;
      shown.push_back(dialog.edImotNomer->text().toStdString());
      QTest::mouseClick(dialog.BClose, Qt::LeftButton);
    });
  }
  CRepMapTool& Tool() { return view_->RepMapTool(); }

  int runs = 0;
  std::vector<std::string> shown;  // the property number each run after the first showed
  int runsWhileLocating = 0;
};

TEST_F(MapViewReportPickTest, TheReportRunsAgainOnceAfterThePickOrTheGiveUpWithWhatWasPicked) {
  struct Case {
    const char* name;
    std::vector<TUPoint> clicks;
    bool escape;
    const char* shown;
  } cases[] = {
      {"the property after empty map and a building", {{150, 150}, {550, 350}, {350, 350}}, false, "502.123"},
      {"given up after a building", {{550, 350}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    shown.clear();
    AnswerSketch();
    for (const TUPoint& p : c.clicks) ClickAt(p);
    if (c.escape) Key(Qt::Key_Escape);
    ReadSketch();
    Run([&] {
      window_->Action("acRepSkicaImot")->trigger();
      EXPECT_EQ(Panel().Locator, &Tool().Locator());
      EXPECT_EQ(Tool().Locator().Hint(), "[Скица на поземлен имот]Посочете имот");
      EXPECT_TRUE(Until([&] { return !Tool().Locator().Started && runs >= 2; }));
    });
    Settle();
    EXPECT_FALSE(Tool().Locator().Started);
    EXPECT_EQ(runs, 2) << "once for the pick";
    EXPECT_EQ(runsWhileLocating, 0);
    EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  }
}

TEST_F(MapViewReportPickTest, AViewDestroyedWhileThePickRunsTellsTheReportOnce) {
  AnswerSketch();
  ReadSketch();
  window_->Action("acRepSkicaImot")->trigger();
  ASSERT_EQ(Panel().Locator, &Tool().Locator());
  ASSERT_EQ(runs, 1);
  delete view_->parentWidget();
  view_ = nullptr;
  EXPECT_EQ(runs, 1) << "told after the destruction, not inside it";
  EXPECT_TRUE(Until([&] { return runs >= 2; }));
  Settle();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(shown, std::vector<std::string>{""}) << "nothing was picked";
  EXPECT_TRUE(StepsDone());
}

// --- designing by area ------------------------------------------------------------------------------

TEST_F(MapViewToolsTest, ThePolygonMenusDesigningByAreaAsksForTheContourOnThePanel) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  QAction* action = view_->Action("acMakeAreaPolygon");
  ASSERT_TRUE(action->isEnabled());
  QString hint;
  Then([&] {
    if (!Waiting()) return false;
    hint = Panel().Locator->Hint();
    QTest::keyClick(&Panel(), Qt::Key_Escape);
    return true;
  });
  Run([&] { action->trigger(); });
  EXPECT_EQ(hint, "[Проектиране на контур по площ]Изберете контур");
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_EQ(Panel().Locator, nullptr);
}

// Numbers typed with the decimal comma, as everywhere in the program: the area of the cut and the
// distance of the parallel line.
TEST_F(MapViewToolsTest, DesigningByAreaCutsTheTypedAreaAlongASlantedDirectionPickedOnTheMap) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  ClickAt({350, 340});  // the property, 320 to 380 both ways
  OnDialog<TIA_MakeAreaPolygonDlg>([](TIA_MakeAreaPolygonDlg& d) { QTest::mouseClick(d.bnDirection, Qt::LeftButton); });
  // North-east, clear of the grid's lines.
  ClickAt({210, 250});
  ClickAt({250, 290});
  OnDialog<TIA_MakeAreaPolygonDlg>([](TIA_MakeAreaPolygonDlg& d) { QTest::mouseClick(d.bnPoint, Qt::LeftButton); });
  ClickAt({330, 370});  // in the north-western corner: the cut takes a triangle there
  TUPoint from{}, to{}, inner{};
  OnDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    from = d.DirectionFrom();
    to = d.DirectionTo();
    inner = d.InnerPoint();
    d.edArea->selectAll();
    QTest::keyClicks(d.edArea, "800,5");
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
    if (d.isVisible()) {
      ADD_FAILURE() << "the aid stayed open";
      d.reject();
    }
  });
  Run([&] { view_->Action("acMakeAreaPolygon")->trigger(); });
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_GT(std::fabs(to.x - from.x), 30);
  EXPECT_GT(std::fabs(to.y - from.y), 30);
  TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
  std::vector<std::pair<TUPoint, TUPoint>> cuts;
  TFind find;
  for (bool hit = find.FindFirst(ch, {0, 0, kMapSize, kMapSize}, 0, nullptr); hit; hit = find.FindNext())
    if (ch->Get_UserIndex() == TIA_MakeAreaPolygonDlg::kDividingUserIndex)
      cuts.emplace_back(ch->Get_Points(0), ch->Get_Points(ch->Get_PointsCount() - 1));
  ASSERT_EQ(cuts.size(), 1u);
  const auto [a, b] = cuts[0];
  const double cross = (b.x - a.x) * (to.y - from.y) - (b.y - a.y) * (to.x - from.x);
  EXPECT_NEAR(cross / (std::hypot(b.x - a.x, b.y - a.y) * std::hypot(to.x - from.x, to.y - from.y)), 0, 1e-9);
  // The contour that the cut makes around the inner point, as GEOS forms it.
  GEOSContextHandle_t geos = GEOS_init_r();
  const double area = split_faces::FaceArea(geos, {{320, 320}, {380, 320}, {380, 380}, {320, 380}, {320, 320}},
                                            {a.x, a.y}, {b.x, b.y}, {inner.x, inner.y});
  GEOS_finish_r(geos);
  EXPECT_NEAR(area, 800.5, 2e-4);
}

TEST_F(MapViewToolsTest, TheParallelLineTakesADistanceWithADecimalComma) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  view_->Action("acParalelLine")->trigger();
  Settle();
  // The grid's vertical chain at x = 300, which runs north.
  const QPoint at = Device({301, 650});
  QTest::mouseMove(&Panel(), at);
  QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  TParallelLineDlg* dlg = view_->ParallelLineTool().Window();
  ASSERT_NE(dlg, nullptr);
  const auto parallels = [this](double x) {
    TPrimitiveCH* ch = Map().CurrentLayer->Get_CH();
    int n = 0;
    TFind find;
    for (bool hit = find.FindFirst(ch, {x - 1, -1, x + 1, kMapSize + 1}, 0, nullptr); hit; hit = find.FindNext())
      n += std::fabs(ch->Get_Points(0).x - x) < 1e-9 && std::fabs(ch->Get_Points(1).x - x) < 1e-9;
    return n;
  };
  ASSERT_EQ(parallels(297.5), 0);
  dlg->edLineDist->selectAll();
  QTest::keyClicks(dlg->edLineDist, "2,5");
  QTest::mouseClick(dlg->bnGenerate, Qt::LeftButton);
  Settle();
  EXPECT_GT(parallels(297.5), 0) << "on the left of the chain, 2.5 m from it";
  EXPECT_EQ(parallels(302.5), 0);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
}

// --- the memory of the classes chosen last ------------------------------------------------------------

TEST_F(MapViewToolsTest, TheNewPrimitiveWindowRemembersTheClassChosenLastInTheConfiguration) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  view_->AcListUpdate();
  // Two chain classes in a group of their own.
  constexpr int kChainGroupCode = 201, kGroup = 2, kFirstClass = 901;
  TLayer& layer = *Map().CurrentLayer;
  {
    TUserObjects uo(&layer);
    auto add = [&](int kind, int userIndex, int group, int place, const char* name) {
      if (uo.FindRecord(kind, userIndex)) uo.Delete();
      uo.Insert();
      uo.Set_PrimitiveType(kind);
      uo.Set_UserIndex(userIndex);
      uo.Set_ViewIndex(0);
      uo.Set_Code(std::to_string(userIndex));
      uo.Set_GroupNum(place);
      uo.Set_Group(group);
      uo.Set_LabelsMask(0);
      uo.Set_Name(name);
      uo.Post(false);
    };
    add(kChainGroupCode, kGroup, 0, 0, "Граници");
    add(prim_kind::Chain, kFirstClass, kGroup, 0, "Имотна граница");
    add(prim_kind::Chain, kFirstClass + 1, kGroup, 1, "Ограда");
  }
  layer.ReadUserObjects();
  CNewPrimitiveTool& tool = view_->NewPrimitiveTool();
  ASSERT_NE(view_->LastSelectedPrimitive(), nullptr);
  view_->Action("acNewChain")->trigger();
  THintListBox* classes = tool.PropsWindow().lbUO;
  Settle();
  // The layer's own groups come first: the user chooses the one of the two classes.
  QComboBox* groups = tool.PropsWindow().cbGroup;
  ASSERT_GE(groups->findData(kGroup), 0);
  groups->setCurrentIndex(groups->findData(kGroup));
  emit groups->activated(groups->currentIndex());
  Settle();
  ASSERT_GE(classes->count(), 2);
  QTest::mouseClick(classes->viewport(), Qt::LeftButton, Qt::NoModifier,
                    classes->visualItemRect(classes->item(1)).center());
  const int chosen = tool.PropsWindow().UserIndex;
  tool.Locator().Stop();
  EXPECT_EQ(chosen, kFirstClass + 1);
  EXPECT_EQ(config_->LastSelected.GetLastUserIndex(prim_kind::Chain), chosen);
  EXPECT_EQ(config_->LastSelected.GetLastGroup(prim_kind::Chain), kGroup);
  // Another kind in between, then chains again: the class chosen last comes back.
  view_->Action("acNewSymbol")->trigger();
  tool.Locator().Stop();
  view_->Action("acNewChain")->trigger();
  EXPECT_EQ(tool.PropsWindow().UserIndex, chosen);
  tool.Locator().Stop();
}

}  // namespace map_view_tools_test
